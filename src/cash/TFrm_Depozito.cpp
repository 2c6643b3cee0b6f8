/*
 * Edits one deposit row in the window's own session. The constructor opens a copy of the stock
 * voucher dataset limited to the id and kind 6, then fills the boxes from it. On Kaydet,
 * postFields writes the boxes into the row and posts it, and goneOnSave checks that the row is
 * still there. The save then stops with a prompt while product, direction or quantity is empty or
 * zero, and commits only when all three are set. Only the five columns named in the constructor
 * are written back. A static guard refuses a second window while one exists.
 */
#include "cash/TFrm_Depozito.h"

#include "common/Command.h"
#include "common/LookupCombo.h"
#include "common/NumberBox.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cash {

// Set by the constructor. A QPointer clears itself when the window is destroyed, so open() refuses
// only while a window is alive.
QPointer<TFrm_Depozito> TFrm_Depozito::s_open;

namespace {
// Counts as missing for the save check: an invalid or null value, or one that common::decimalOf
// reads as zero. So a direction of 0 counts too. A value decimalOf cannot read is not counted as
// missing.
bool isEmptyOrZero(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    const std::optional<db::Decimal> d = common::decimalOf(v);
    return d && *d == db::Decimal::fromInt(0);
}
} // namespace

TFrm_Depozito::Result TFrm_Depozito::open(data::TFrm_DataModule &dm, qint64 id, QWidget *parent)
{
    if (s_open)
        return Result::AlreadyOpen;
    TFrm_Depozito w(dm, id, parent);
    return w.run();
}

TFrm_Depozito::TFrm_Depozito(data::TFrm_DataModule &dm, qint64 id, QWidget *parent)
    : VoucherDialog(dm, parent)
{
    s_open = this;
    m_id = id;

    m_ds = m_session->copy(*dm.Tbl_Stok_Fis);
    // Only a deposit row is ever written here, and only what the window shows.
    m_ds->addSql(QStringLiteral("where siparis_stok.id = :ID and siparis_stok.islem_yeri = 6"));
    // CARI_ADI is read for the label but is not among these columns, so it is never written.
    m_ds->setWrittenColumns({QStringLiteral("STOK_ID"), QStringLiteral("GIRIS_CIKIS"), QStringLiteral("ALINAN_BOS"),
                             QStringLiteral("TARIH"), QStringLiteral("SAAT")});
    m_ds->setParam(QStringLiteral("ID"), id);
    m_ds->open();
    // With no row for the id, the form is still built, but the boxes stay empty.
    m_found = !m_ds->isEmpty();
    m_products = lookup(QStringLiteral("select id, stok_adi from stok order by id"));
    m_quantity = new common::NumberBox(dm.para_ondalik_format, this);
    build();
    if (!m_found)
        return;
    m_customer->setText(m_ds->value(QStringLiteral("CARI_ADI")).toString());
    showWhen();
    m_product->setValue(m_ds->value(QStringLiteral("STOK_ID")));
    // findData returns -1 for any stored value other than 1 or 2, and qMax turns that into the
    // blank first item.
    m_direction->setCurrentIndex(qMax(0, m_direction->findData(m_ds->value(QStringLiteral("GIRIS_CIKIS")).toInt())));
    m_quantity->setValue(m_ds->value(QStringLiteral("ALINAN_BOS")));
}

void TFrm_Depozito::build()
{
    m_customer = named(new QLabel(this), "Lb_Cari_Adi");
    m_customer->setWordWrap(true);
    QFont bold = m_customer->font();
    bold.setBold(true);
    m_customer->setFont(bold);
    QHBoxLayout *when = makeWhenBoxes();
    m_product = named(new common::LookupCombo(this), "Cb_Urun");
    m_product->fill(*m_products, QStringLiteral("ID"), QStringLiteral("STOK_ADI"));
    m_direction = named(new QComboBox(this), "Cb_Alinan_Verilen");
    // Data 0 means no choice. postFields writes it as null, so the save check catches it.
    m_direction->addItem(QString(), 0);
    m_direction->addItem(QStringLiteral("Alınan"), 1);
    m_direction->addItem(QStringLiteral("Verilen"), 2);
    m_quantity->setObjectName(QStringLiteral("Ed_Miktar"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tarih :"), when);
    form->addRow(QStringLiteral("Ürün :"), m_product);
    form->addRow(QStringLiteral("Alınan/Verilen :"), m_direction);
    form->addRow(QStringLiteral("Miktar :"), m_quantity);

    QHBoxLayout *buttons = makeButtons();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_customer);
    layout->addLayout(form);
    layout->addLayout(buttons);
    finishBuild(QStringLiteral("TFrm_Depozito"), QStringLiteral("Zimmet(Depozito) İşlemleri"));
}

bool TFrm_Depozito::postFields()
{
    QVariant date, time;
    if (!readWhen(date, time))
        return false;
    // An unchanged box gives an empty value and the column keeps what was read. A changed box
    // whose text is refused gives no value, so the method returns before edit() and nothing is
    // posted.
    const std::optional<QVariant> quantity = m_quantity->isChanged() ? m_quantity->takeValue() : std::optional<QVariant>(QVariant());
    if (!quantity)
        return false;
    m_ds->edit();
    m_ds->setValue(QStringLiteral("TARIH"), date);
    m_ds->setValue(QStringLiteral("SAAT"), time);
    m_ds->setValue(QStringLiteral("STOK_ID"), m_product->value());
    const int direction = m_direction->currentData().toInt();
    m_ds->setValue(QStringLiteral("GIRIS_CIKIS"), direction > 0 ? QVariant(direction) : QVariant());
    if (m_quantity->isChanged())
        m_ds->setValue(QStringLiteral("ALINAN_BOS"), *quantity);
    m_ds->post();
    return true;
}

void TFrm_Depozito::onKaydet()
{
    common::runCommand(this, [&] {
        if (!postFields())
            return;
        if (goneOnSave(QStringLiteral("SIPARIS_STOK")))
            return;
        // The row stays posted, not committed, while something is missing.
        common::Prompt &prompt = common::Prompt::instance();
        // Returns true after prompting and focusing the box, which ends the save while the row
        // stays posted.
        const auto missing = [&](const QString &field, const QString &text, QWidget *box) {
            if (!isEmptyOrZero(m_ds->value(field)))
                return false;
            prompt.info(this, text);
            box->setFocus();
            return true;
        };
        // Checked in this order and stopping at the first gap. With product and direction both
        // blank, only the product prompt shows, and the product box gets the focus.
        if (missing(QStringLiteral("STOK_ID"), productMissingText(), m_product)
            || missing(QStringLiteral("GIRIS_CIKIS"), directionMissingText(), m_direction)
            || missing(QStringLiteral("ALINAN_BOS"), quantityMissingText(), m_quantity))
            return;
        // A refused commit (the server gone) keeps the window and what was typed.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Close, data::SaveScope::OnError::UndoScope);
        // Re-reads the posted row before its STOK_ID is taken for the stock table below.
        m_ds->refreshRow();
        save.touch(QStringLiteral("SIPARIS_STOK"), m_id);
        // Passes both the deposit row and the product's stock row to the scope before the commit.
        save.touch(QStringLiteral("STOK"), m_ds->value(QStringLiteral("STOK_ID")));
        save.commit();
        done(Accepted);
    });
}

} // namespace cash
