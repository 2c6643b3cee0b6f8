/*
 * Builds the "Stok Dolum" window on top of PairWindow: a place lookup, the base's product lookup,
 * a quantity box and an "En Fazla" label. An existing main row seeds the place and the empties
 * count. storeFields writes the widgets into the main row. copyToCounter then mirrors quantity,
 * product and place into the counter row and ties it to the main row's key. showLimits fills the
 * limit label.
 */
#include "stock/TFrm_Stok_Dolum.h"

#include "data/DataModule.h"
#include "db/Dataset.h"
#include "common/LookupCombo.h"
#include "stock/MovementRows.h"
#include "common/NumberBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace stock {

namespace {
// Column names that the main row and the counter row both use, so one constant serves each side of
// the pair.
const QString Place = QStringLiteral("TESLIM_YERI");
const QString Product = QStringLiteral("STOK_ID");
const QString Empties = QStringLiteral("ALINAN_BOS");
} // namespace

TFrm_Stok_Dolum::TFrm_Stok_Dolum(data::TFrm_DataModule &dm, qint64 mainId, QWidget *parent)
    : PairWindow(dm, Filling, mainId, parent)
{
    auto *heading = new QLabel(QStringLiteral("Dolum yapılacak ürünü ve yeri seçiniz:"), this);
    m_place = new common::LookupCombo(this);
    m_place->setObjectName(QStringLiteral("Grp_Islem_Yeri"));
    // m_places is dereferenced here, so it has to be set by the time this constructor body runs.
    // Each entry shows TESLIM_YERI and carries its ID as the value.
    m_place->fill(*m_places, QStringLiteral("ID"), QStringLiteral("TESLIM_YERI"));
    auto *form = new QFormLayout;
    addField(form, QStringLiteral("İşlem Yeri :"), m_place);
    // m_product is not created in this class, so it is only placed in the form here.
    addField(form, QStringLiteral("Ürün :"), m_product);

    auto *amount = new QGroupBox(QStringLiteral("Miktar"), this);
    auto *line = new QLabel(QStringLiteral("Bu yerde bulunan kaç adet boş ürünü doldurmak istediğinizi giriniz:"), amount);
    line->setWordWrap(true);
    m_quantity = quantityBox(QStringLiteral("Ed_Miktar"));
    m_limit = new QLabel(amount);
    m_limit->setObjectName(QStringLiteral("Lbl_En_Fazla"));
    m_limit->setMinimumWidth(60);
    m_limit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *row = new QHBoxLayout;
    auto *quantityLabel = new QLabel(QStringLiteral("Miktar :"), amount);
    quantityLabel->setBuddy(m_quantity);
    row->addWidget(quantityLabel);
    row->addWidget(m_quantity, 1);
    row->addWidget(new QLabel(QStringLiteral("En Fazla :"), amount));
    row->addWidget(m_limit);
    auto *amountLayout = new QVBoxLayout(amount);
    amountLayout->addWidget(line);
    amountLayout->addLayout(row);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(amount);
    layout->addLayout(saveButtons<PairWindow>(this, &PairWindow::onKaydet, &PairWindow::onIptal));

    // Only a row that was read fills the boxes. The quantity shown is the empties used
    // (ALINAN_BOS), not a full-unit count.
    if (found()) {
        m_place->setValue(m_main->value(Place));
        m_quantity->setValue(m_main->value(Empties));
    }
    finishPair(QStringLiteral("TFrm_Stok_Dolum"), QStringLiteral("Stok Dolum"), m_place);
}

bool TFrm_Stok_Dolum::storeFields()
{
    // An untouched box gives an empty QVariant, which passes the check. A changed box whose text
    // is refused gives no value, and the method returns before any field is written.
    const std::optional<QVariant> quantity = m_quantity->isChanged() ? m_quantity->takeValue() : std::optional<QVariant>(QVariant());
    if (!quantity)
        return false;
    m_main->setValue(Place, m_place->value());
    m_main->setValue(Product, m_product->value());
    // An untouched quantity leaves the stored ALINAN_BOS as it was, so an edit without typing
    // keeps the old count.
    if (m_quantity->isChanged())
        m_main->setValue(Empties, *quantity);
    return true;
}

void TFrm_Stok_Dolum::copyToCounter(db::Dataset &counter)
{
    // As many full units in as empties were used up.
    counter.setValue(QStringLiteral("MIKTAR"), m_main->value(Empties));
    counter.setValue(Product, m_main->value(Product));
    counter.setValue(Place, m_main->value(Place));
    // ANA_HESAP_ID points the counter row back at the main row's key.
    counter.setValue(QStringLiteral("ANA_HESAP_ID"), m_main->keyValue());
}

void TFrm_Stok_Dolum::showLimits()
{
    // The limit is the figure limit() gives for "BOS", shown right-aligned beside the quantity.
    m_limit->setText(limit(QStringLiteral("BOS")));
}

} // namespace stock
