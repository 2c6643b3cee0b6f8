/*
 * Edits one stock movement voucher in its own RecordSession. The constructor reads the row by id.
 * A new row is instead inserted and posted at once with its kind and direction, while an existing
 * row sets the direction from its kind. build lays out the widgets for that direction and posts
 * the row again through postFields each time the product or the quantity changes. onKaydet posts,
 * checks place then product, and commits through a SaveScope. onIptal cancels the session.
 */
#include "stock/TFrm_Stok_Fis.h"

#include "common/Command.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "common/LookupCombo.h"
#include "stock/MovementRows.h"
#include "common/NumberBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

namespace {
const QString Place = QStringLiteral("TESLIM_YERI");
const QString Product = QStringLiteral("STOK_ID");
const QString Quantity = QStringLiteral("MIKTAR");
} // namespace

QString TFrm_Stok_Fis::placeMissingText()
{
    return QStringLiteral("İşlem yeri seçiniz !");
}

QString TFrm_Stok_Fis::productMissingText()
{
    return QStringLiteral("Ürün seçiniz !");
}

TFrm_Stok_Fis::TFrm_Stok_Fis(data::TFrm_DataModule &dm, qint64 id, Direction direction, QWidget *parent)
    : StockDialog(parent), m_session(std::make_unique<data::RecordSession>(dm)), m_direction(direction)
{
    // Every dataset comes from m_session, so one commit or cancel covers the voucher and its
    // lookups together.
    m_ds = openMovementRow(*m_session, id);
    if (id < 0) {
        // Posted at once, so the voucher has its key; "İptal" takes it back.
        m_ds->insert();
        m_id = m_ds->keyValue();
        // The parameter is moved to the new key so that the dataset, when read again, finds the
        // row just inserted rather than the id -1 it was opened with.
        m_ds->setParam(QStringLiteral("ID"), m_id);
        m_ds->setValue(QStringLiteral("ISLEM_YERI"), static_cast<int>(direction));
        // GIRIS_CIKIS is a separate code from ISLEM_YERI. An increase stores 1 and a decrease
        // stores 2, while ISLEM_YERI holds the enum value 2 or 3.
        m_ds->setValue(QStringLiteral("GIRIS_CIKIS"), direction == Direction::Increase ? 1 : 2);
        m_ds->post();
        m_found = true;
    } else {
        // An id with no row leaves m_found false; the widgets are then built but not filled.
        m_found = !m_ds->isEmpty();
        m_id = id;
        // Editing keeps the voucher's kind and direction.
        if (m_found)
            m_direction = m_ds->value(QStringLiteral("ISLEM_YERI")).toInt() == 3 ? Direction::Decrease : Direction::Increase;
    }
    m_places = openPlaces(*m_session);
    m_products = m_session->create();
    m_products->setSelectSql(QStringLiteral("select id, stok_adi from stok order by id"));
    m_products->open();

    // The box is made before build, which only names it and sets its minimum.
    m_quantity = new common::NumberBox(dm.para_ondalik_format, this);
    // build reads m_direction for its texts, so the direction has to be settled before this call,
    // including the value read from an existing row.
    build();
    if (m_found) {
        m_place->setValue(m_ds->value(Place));
        m_product->setValue(m_ds->value(Product));
        m_quantity->setValue(m_ds->value(Quantity));
    }
}

TFrm_Stok_Fis::~TFrm_Stok_Fis() = default;

void TFrm_Stok_Fis::build()
{
    const bool up = m_direction == Direction::Increase;
    m_heading = new QLabel(up ? QStringLiteral("Stok miktarını arttırmak istediğiniz yeri ve ürünü seçiniz:")
                              : QStringLiteral("Stok miktarını eksiltmek istediğiniz yeri ve ürünü seçiniz:"),
                           this);
    m_place = new common::LookupCombo(this);
    m_place->setObjectName(QStringLiteral("Grp_Islem_Yeri"));
    m_place->fill(*m_places, QStringLiteral("ID"), QStringLiteral("TESLIM_YERI"));
    m_product = new common::LookupCombo(this);
    m_product->setObjectName(QStringLiteral("Grp_Urun"));
    m_product->fill(*m_products, QStringLiteral("ID"), QStringLiteral("STOK_ADI"));
    auto *form = new QFormLayout;
    addField(form, QStringLiteral("İşlem Yeri :"), m_place);
    addField(form, QStringLiteral("Ürün :"), m_product);

    auto *amount = new QGroupBox(QStringLiteral("Miktar"), this);
    m_explanation = new QLabel(up ? QStringLiteral("Ürünün miktarını girdiğiniz sayı kadar arttırabilirsiniz :")
                                  : QStringLiteral("Ürünün miktarını girdiğiniz sayı kadar azaltabilirsiniz :"),
                               amount);
    m_quantity->setObjectName(QStringLiteral("Ed_Miktar"));
    // A quantity below 1 is outside the box's range.
    m_quantity->setMinimum(db::Decimal::fromInt(1));
    auto *amountForm = new QFormLayout;
    addField(amountForm, QStringLiteral("Miktar :"), m_quantity);
    auto *amountLayout = new QVBoxLayout(amount);
    amountLayout->addWidget(m_explanation);
    amountLayout->addLayout(amountForm);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(form);
    layout->addWidget(amount);
    layout->addLayout(saveButtons(this, &TFrm_Stok_Fis::onKaydet, &TFrm_Stok_Fis::onIptal));

    // The row follows the product and the quantity as they change, so the
    // database's own figures are there at once.
    connect(m_product, &common::LookupCombo::valueChosen, this, [this] { common::runCommand(this, [this] { postFields(); }); });
    // Each product choice or quantity edit posts the row at once through postFields, wrapped in
    // runCommand like the buttons.
    connect(m_quantity, &common::NumberBox::valueEdited, this, [this] { common::runCommand(this, [this] { postFields(); }); });
    finish(QStringLiteral("TFrm_Stok_Fis"), QStringLiteral("Stok İşlemler"));
    m_place->setFocus();
}

bool TFrm_Stok_Fis::postFields()
{
    // Same pattern as the save path: a refused quantity returns false before edit(), so the row is
    // not put into edit state.
    std::optional<QVariant> quantity = m_quantity->isChanged() ? m_quantity->takeValue() : std::optional<QVariant>(QVariant());
    if (!quantity)
        return false;
    m_ds->edit();
    m_ds->setValue(Place, m_place->value());
    m_ds->setValue(Product, m_product->value());
    if (m_quantity->isChanged())
        m_ds->setValue(Quantity, *quantity);
    m_ds->post();
    // The box is reloaded from the posted row, so it shows the value the dataset holds after the
    // post rather than the typed text.
    m_quantity->setValue(m_ds->value(Quantity));
    return true;
}

void TFrm_Stok_Fis::onKaydet()
{
    common::runCommand(this, [&] {
        if (!postFields())
            return;
        // The voucher stays posted, not committed, while something is missing.
        common::Prompt &prompt = common::Prompt::instance();
        // Place is checked before product. With both missing, only the place message shows, and
        // focus goes to the place lookup.
        if (isNullValue(m_ds->value(Place))) {
            prompt.info(this, placeMissingText());
            m_place->setFocus();
            return;
        }
        if (isNullValue(m_ds->value(Product))) {
            prompt.info(this, productMissingText());
            m_product->setFocus();
            return;
        }
        // Close and UndoScope are the modes this scope is built with. The voucher's key is touched
        // in SIPARIS_STOK before the commit.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Close, data::SaveScope::OnError::UndoScope);
        save.touch(QStringLiteral("SIPARIS_STOK"), m_id);
        save.commit();
        // The dialog is accepted only when commit returns without throwing.
        done(Accepted);
    });
}

void TFrm_Stok_Fis::onIptal()
{
    // Cancelling the session also drops a voucher that the constructor inserted and posted.
    common::runCommand(this, [&] { m_session->cancel(); });
    done(Rejected);
}

} // namespace stock
