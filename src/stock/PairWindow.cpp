/*
 * Holds the part shared by the transfer and filling windows. In its own record session it opens
 * the main row, the counter rows pointing to it, the places and the product stock list. A new pair
 * is inserted and posted at once. An existing key is accepted only if it names a main row of this
 * kind. Product and quantity edits pass through followChange, which posts the main row. onKaydet
 * re-reads the counter, makes it again if gone, copies the main row's values into it and commits
 * both. onIptal cancels the session.
 */
#include "stock/PairWindow.h"

#include "common/Command.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "common/LookupCombo.h"
#include "stock/MovementRows.h"
#include "common/NumberBox.h"

namespace stock {

namespace {
const QString Id = QStringLiteral("ID");
const QString Kind = QStringLiteral("ISLEM_YERI");
const QString Direction = QStringLiteral("GIRIS_CIKIS");
const QString Main = QStringLiteral("ANA_HESAP_ID");
} // namespace

QString PairWindow::counterRecreatedText()
{
    return QStringLiteral("Bu işlemin karşı kaydı bulunamadığı için yeniden oluşturuldu.");
}

QString PairWindow::mainMissingText()
{
    return QStringLiteral("Bu kaydın ana kaydı bulunamadı, düzenlenemez !");
}

PairWindow::PairWindow(data::TFrm_DataModule &dm, int kind, qint64 mainId, QWidget *parent)
    : StockDialog(parent), m_dm(dm), m_session(std::make_unique<data::RecordSession>(dm)), m_kind(kind)
{
    m_main = openMovementRow(*m_session, mainId);
    m_counter = m_session->create();
    // Counter rows are selected by main key and kind in key order. counterId and onKaydet use the
    // first row, the lowest key when there are several.
    m_counter->setSelectSql(QStringLiteral("select * from siparis_stok where ana_hesap_id = :MAIN and islem_yeri = :KIND order by id"));
    // Writes to SIPARIS_STOK, with new keys drawn from GEN_SIPARIS_STOK_ID.
    m_counter->setUpdateTable(QStringLiteral("SIPARIS_STOK"), Id, QStringLiteral("GEN_SIPARIS_STOK_ID"));
    m_counter->setParam(QStringLiteral("KIND"), kind);
    if (mainId < 0) {
        // Both rows posted at once; "İptal" takes them back together.
        m_main->insert();
        // The key is taken after insert and set as the ID parameter, so the dataset's statement
        // names the new row.
        m_mainId = m_main->keyValue();
        m_main->setParam(Id, m_mainId);
        m_main->setValue(Kind, kind);
        // The main row is written with direction 2 and the counter row with direction 1.
        m_main->setValue(Direction, 2);
        m_main->post();
        m_counter->setParam(QStringLiteral("MAIN"), m_mainId);
        m_counter->open();
        m_counter->insert();
        m_counter->setValue(Kind, kind);
        m_counter->setValue(Direction, 1);
        m_counter->setValue(Main, m_mainId);
        m_counter->post();
        m_new = true;
        m_found = true;
    } else {
        m_mainId = mainId;
        // Only a main row of this kind: a key that names anything else is
        // left alone.
        m_found = !m_main->isEmpty() && m_main->value(Kind).toInt() == kind && isNullValue(m_main->value(Main));
        m_counter->setParam(QStringLiteral("MAIN"), mainId);
        m_counter->open();
    }
    m_places = openPlaces(*m_session);
    m_products = m_session->create();
    m_products->setSelectSql(data::stockLevelSelect() + QStringLiteral("order by stok.id"));
    m_products->open();

    m_product = new common::LookupCombo(this);
    m_product->setObjectName(QStringLiteral("Grp_Urun"));
    m_product->fill(*m_products, Id, QStringLiteral("STOK_ADI"));
    // The product is preselected only for a found pair; otherwise the combo stays empty.
    if (m_found)
        m_product->setValue(m_main->value(QStringLiteral("STOK_ID")));
    connect(m_product, &common::LookupCombo::valueChosen, this, [this] { common::runCommand(this, [this] { followChange(); }); });
}

PairWindow::~PairWindow() = default;

QVariant PairWindow::counterId() const
{
    // Reads row 0; invalid when the counter dataset is closed or empty.
    return m_counter->isActive() && !m_counter->isEmpty() ? m_counter->value(0, Id) : QVariant();
}

bool PairWindow::counterMissing() const
{
    return !counterId().isValid();
}

common::NumberBox *PairWindow::quantityBox(const QString &objectName)
{
    auto *box = new common::NumberBox(m_dm.miktar_ondalik_format, this);
    box->setObjectName(objectName);
    connect(box, &common::NumberBox::valueEdited, this, [this] { common::runCommand(this, [this] { followChange(); }); });
    return box;
}

void PairWindow::finishPair(const QString &objectName, const QString &caption, QWidget *first)
{
    finish(objectName, caption);
    showLimits();
    first->setFocus();
}

QString PairWindow::limit(const QString &field) const
{
    const QVariant product = m_product->value();
    if (isNullValue(product))
        return {};
    // A linear search of the product list. The result is empty when no product is chosen, when the
    // product is missing, when BOS is null, or when the field is not a decimal.
    for (int r = 0; r < m_products->rowCount(); ++r) {
        if (m_products->value(r, Id).toLongLong() != product.toLongLong())
            continue;
        // A product that never moved has no figures (the empties are NULL then).
        if (isNullValue(m_products->value(r, QStringLiteral("BOS"))))
            return {};
        const std::optional<db::Decimal> v = common::decimalOf(m_products->value(r, field));
        return v ? m_dm.miktar_ondalik_format.format(*v).trimmed() : QString();
    }
    return {};
}

void PairWindow::followChange()
{
    m_main->edit();
    // If a box refuses its text, the main row stays in edit unposted and the figures are not
    // refreshed.
    if (!storeFields())
        return;
    m_main->post();
    showLimits();
}

void PairWindow::onKaydet()
{
    common::runCommand(this, [&] {
        m_main->edit();
        if (!storeFields())
            return;
        // What this transaction holds now: a failed earlier attempt may have
        // taken a counter row back.
        m_counter->close();
        m_counter->open();
        // A refused save keeps the rows and what was typed: the operator
        // may try again or cancel.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Close, data::SaveScope::OnError::UndoScope);
        save.post(*m_main);
        // An empty counter is inserted again with the kind, direction 1, main key, and the main
        // row's date and time. Otherwise its first row is edited. copyToCounter fills it in either
        // case.
        const bool recreate = m_counter->isEmpty();
        if (recreate) {
            m_counter->insert();
            m_counter->setValue(Kind, m_kind);
            m_counter->setValue(Direction, 1);
            m_counter->setValue(Main, m_mainId);
            m_counter->setValue(QStringLiteral("TARIH"), m_main->value(QStringLiteral("TARIH")));
            m_counter->setValue(QStringLiteral("SAAT"), m_main->value(QStringLiteral("SAAT")));
        } else {
            m_counter->first();
            m_counter->edit();
        }
        copyToCounter(*m_counter);
        save.post(*m_counter);
        save.commit();
        // The notice comes only after the commit, so it is never shown for a save that failed.
        if (recreate)
            common::Prompt::instance().info(this, counterRecreatedText());
        // Reached only after the commit. A refused box returns from the lambda earlier and leaves
        // the window open.
        done(Accepted);
    });
}

void PairWindow::onIptal()
{
    common::runCommand(this, [&] { m_session->cancel(); });
    done(Rejected);
}

} // namespace stock
