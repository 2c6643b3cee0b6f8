/*
 * Builds the transfer window on PairWindow. It holds two place combos filled from m_places, the
 * product field, and the full and empty quantity boxes, each with its "En Fazla" label. An
 * existing transfer, when found, fills the fields from m_main. The overrides write the window into
 * the main row (storeFields), mirror it into the counter row with the places swapped
 * (copyToCounter), and fill the two limit labels (showLimits).
 */
#include "stock/TFrm_Stok_Aktar.h"

#include "data/DataModule.h"
#include "db/Dataset.h"
#include "common/LookupCombo.h"
#include "stock/MovementRows.h"
#include "common/NumberBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace stock {

namespace {
// These are the movement row's column names, used for both the main and the counter row.
// copyToCounter swaps From and To.
const QString From = QStringLiteral("TESLIM_YERI");
const QString To = QStringLiteral("KARSI_HESAP");
const QString Product = QStringLiteral("STOK_ID");
const QString Full = QStringLiteral("MIKTAR");
const QString Empties = QStringLiteral("ALINAN_BOS");

QLabel *limitLabel(QWidget *parent, const QString &objectName)
{
    auto *l = new QLabel(parent);
    l->setObjectName(objectName);
    // Right-aligned at a minimum width, so each figure keeps a steady place as it changes.
    l->setMinimumWidth(60);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

TFrm_Stok_Aktar::TFrm_Stok_Aktar(data::TFrm_DataModule &dm, qint64 mainId, QWidget *parent)
    : PairWindow(dm, Transfer, mainId, parent)
{
    auto *heading = new QLabel(QStringLiteral("Çıkış yeri, giriş yeri ve ürünü seçiniz:"), this);
    m_from = new common::LookupCombo(this);
    m_from->setObjectName(QStringLiteral("Grp_Cikis_Yeri"));
    // Both combos list the same places, keyed by ID and showing the TESLIM_YERI column.
    m_from->fill(*m_places, QStringLiteral("ID"), QStringLiteral("TESLIM_YERI"));
    m_to = new common::LookupCombo(this);
    m_to->setObjectName(QStringLiteral("Grp_Giris_Yeri"));
    m_to->fill(*m_places, QStringLiteral("ID"), QStringLiteral("TESLIM_YERI"));
    auto *form = new QFormLayout;
    addField(form, QStringLiteral("Çıkış Yeri :"), m_from);
    addField(form, QStringLiteral("Giriş Yeri :"), m_to);
    addField(form, QStringLiteral("Ürün :"), m_product);

    auto *amount = new QGroupBox(QStringLiteral("Miktar"), this);
    auto *line = new QLabel(QStringLiteral("Giriş yerinden çıkış yerine girdiğiniz miktar kadar aktarılacaktır."), amount);
    line->setWordWrap(true);
    m_full = quantityBox(QStringLiteral("Ed_Dolu"));
    m_empties = quantityBox(QStringLiteral("Ed_Bos"));
    m_fullLimit = limitLabel(amount, QStringLiteral("Lbl_Dolu_En_Fazla"));
    m_emptiesLimit = limitLabel(amount, QStringLiteral("Lbl_Bos_En_Fazla"));
    auto *grid = new QGridLayout;
    auto *fullLabel = new QLabel(QStringLiteral("Dolu :"), amount);
    fullLabel->setBuddy(m_full);
    auto *emptiesLabel = new QLabel(QStringLiteral("Boş :"), amount);
    emptiesLabel->setBuddy(m_empties);
    grid->addWidget(fullLabel, 0, 0);
    grid->addWidget(m_full, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("En Fazla :"), amount), 0, 2);
    grid->addWidget(m_fullLimit, 0, 3);
    grid->addWidget(emptiesLabel, 1, 0);
    grid->addWidget(m_empties, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("En Fazla :"), amount), 1, 2);
    grid->addWidget(m_emptiesLimit, 1, 3);
    auto *amountLayout = new QVBoxLayout(amount);
    amountLayout->addWidget(line);
    amountLayout->addLayout(grid);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(amount);
    layout->addLayout(saveButtons<PairWindow>(this, &PairWindow::onKaydet, &PairWindow::onIptal));

    // For a new transfer the places and quantities start empty.
    if (found()) {
        m_from->setValue(m_main->value(From));
        m_to->setValue(m_main->value(To));
        m_full->setValue(m_main->value(Full));
        m_empties->setValue(m_main->value(Empties));
    }
    finishPair(QStringLiteral("TFrm_Stok_Aktar"), QStringLiteral("Stok Aktarım"), m_from);
}

bool TFrm_Stok_Aktar::storeFields()
{
    // An untouched box yields an empty QVariant, which counts as accepted. A changed box whose
    // takeValue returns no value stops the store before anything is written. Example: an invalid
    // "Dolu" entry returns false and leaves m_main unchanged.
    const std::optional<QVariant> full = m_full->isChanged() ? m_full->takeValue() : std::optional<QVariant>(QVariant());
    if (!full)
        return false;
    const std::optional<QVariant> empties = m_empties->isChanged() ? m_empties->takeValue() : std::optional<QVariant>(QVariant());
    if (!empties)
        return false;
    m_main->setValue(From, m_from->value());
    m_main->setValue(To, m_to->value());
    m_main->setValue(Product, m_product->value());
    // Quantities are written only when edited, so an unchanged box keeps the row's existing value.
    if (m_full->isChanged())
        m_main->setValue(Full, *full);
    if (m_empties->isChanged())
        m_main->setValue(Empties, *empties);
    return true;
}

void TFrm_Stok_Aktar::copyToCounter(db::Dataset &counter)
{
    // The quantities and the product are copied as they stand; only the two places are exchanged.
    counter.setValue(Full, m_main->value(Full));
    counter.setValue(Empties, m_main->value(Empties));
    counter.setValue(Product, m_main->value(Product));
    // The counter row books the units in where the main row books them out.
    counter.setValue(From, m_main->value(To));
    counter.setValue(To, m_main->value(From));
}

void TFrm_Stok_Aktar::showLimits()
{
    // Both texts come from PairWindow's limit helper, read for the DOLU and the BOS column.
    m_fullLimit->setText(limit(QStringLiteral("DOLU")));
    m_emptiesLimit->setText(limit(QStringLiteral("BOS")));
}

} // namespace stock
