/*
 * Order card dialog: one order's header, lines and collections, read and written inside a
 * RecordSession transaction the constructor starts. OpenNewOrder and OpenExistingOrder refuse
 * while g_card points at an open card, open the header and then openDetails; the first showEvent
 * fills lookups and widgets. Operator edits return through setHeaderValue, postDateTime and
 * onCustomerChosen, which ignore signals while m_loading is set or before CardShown, so filling
 * the widgets never writes back. save() posts and commits, discard() cancels, and both end in
 * closeCard, which sets m_closing; closeEvent and reject need that flag before they let the dialog
 * go.
 */
#include "orders/TFrm_Siparis_Kart.h"

#include "common/Command.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Values.h"
#include "orders/CustomerChooser.h"
#include "orders/EditGrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-scope function; it
// makes the :/orders resources, including the fallback picture, available.
static void initOrderResources()
{
    Q_INIT_RESOURCE(orders);
}

namespace orders {

namespace {
// QPointer turns null by itself when the card is deleted, so a card destroyed without closeCard
// does not block the next one.
QPointer<TFrm_Siparis_Kart> g_card;

using F = data::CellFormatter::Kind;

// CARI_ID null or -1 both mean no customer and give true; 42 gives false.
bool isNoCustomer(const QVariant &v)
{
    return db::isNullValue(v) || v.toLongLong() == -1;
}

void setMemo(QPlainTextEdit *memo, const QVariant &v)
{
    const QString text = v.toString();
    // Setting the same text again would move the operator's cursor.
    if (memo->toPlainText() != text)
        memo->setPlainText(text);
}
} // namespace

// Null when no card is open.
TFrm_Siparis_Kart *TFrm_Siparis_Kart::current()
{
    return g_card.data();
}

// True, after telling the operator, when a card already exists; callers then build nothing.
bool TFrm_Siparis_Kart::refuseSecond(QWidget *parent)
{
    if (!g_card)
        return false;
    common::Prompt::instance().info(parent, refusalText());
    return true;
}

// CustomizeWindowHint with only the title hint leaves out the close button, and the card stays on
// top of other windows.
TFrm_Siparis_Kart::TFrm_Siparis_Kart(data::TFrm_DataModule &dm, common::Navigator *navigator, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_dm(dm), m_navigator(navigator)
{
    initOrderResources();
    setObjectName(QStringLiteral("Frm_Siparis_Kart"));
    setWindowTitle(QStringLiteral("Sipariş Bilgisi"));
    // Connected before the session: the operator decides about the order
    // before the session drops what was not saved.
    connect(&dm, &data::TFrm_DataModule::aboutToDisconnect, this, &TFrm_Siparis_Kart::onDisconnecting);
    m_session = std::make_unique<data::RecordSession>(dm);
    m_session->transaction().ensureStarted();
    buildDatasets();
    buildUi();
    wireControls();
    applyFormats();
    // Short reads along the name index, in the card's transaction.
    auto read = [this](const QString &sql, const QString &name, int count) {
        QVector<CustomerChooser::Entry> names;
        db::Query q(m_dm.IBDatabase, m_session->transaction());
        q.prepare(sql.arg(count));
        q.setParam(QStringLiteral("N"), name);
        q.execute();
        while (q.next())
            names.push_back({q.value(0).toLongLong(), q.value(1).toString()});
        return names;
    };
    cbCari->setSource(
        [read](const QString &prefix) -> std::optional<CustomerChooser::Entry> {
            // The first source finds the first name starting with the typed prefix, limit 1, or
            // nullopt when none does.
            const auto found = read(QStringLiteral("select first %1 ID, CARI_ADI from cari where cari_adi starting with :N order by cari_adi"), prefix, 1);
            return found.isEmpty() ? std::nullopt : std::optional(found.first());
        },
        [read](const QString &from, int count) {
            // The second pages through names alphabetically from a given name onward, count at a
            // time.
            return read(QStringLiteral("select first %1 ID, CARI_ADI from cari where cari_adi >= :N order by cari_adi"), from, count);
        });
    // The navigator's host window is watched for its close button; with no navigator nothing is
    // watched.
    m_host = navigator ? navigator->host() : nullptr;
    if (m_host)
        m_host->installEventFilter(this);
}

TFrm_Siparis_Kart::~TFrm_Siparis_Kart()
{
    // closeCard may already have cleared g_card; it is cleared here only while it still points at
    // this card.
    if (g_card == this)
        g_card = nullptr;
    // The grids read the session's datasets: they go first.
    delete grdStok;
    delete grdSatir;
    delete grdTahsilat;
    m_session.reset();
}

qint64 TFrm_Siparis_Kart::orderId() const
{
    // -1 when the header is closed or has no current row.
    return Tbl_Siparis->isActive() && Tbl_Siparis->currentRow() >= 0 ? Tbl_Siparis->keyValue().toLongLong() : -1;
}

data::CellFormatter TFrm_Siparis_Kart::formatter() const
{
    // Money and quantity decimals come from the data module's settings, so the stock dialog shows
    // numbers the same way as this card.
    return data::CellFormatter(m_dm.para_ondalik_format, m_dm.miktar_ondalik_format);
}

// --- entry points -------------------------------------------------------------

TFrm_Siparis_Kart *TFrm_Siparis_Kart::OpenNewOrder(data::TFrm_DataModule &dm, common::Navigator *navigator, int kaynak,
                                                   qint64 cariId, const QString &hatNo, const QString &telefon, QWidget *parent)
{
    // Returns null and builds nothing while another card is open.
    if (refuseSecond(parent))
        return nullptr;
    // unique_ptr owns the card until it is shown, so if a step below throws the card is deleted
    // and g_card is never set.
    std::unique_ptr<TFrm_Siparis_Kart> card(new TFrm_Siparis_Kart(dm, navigator, parent));
    card->NewOrderMode = true;
    db::Dataset *h = card->Tbl_Siparis;
    // The header is opened on id -1 before the insert; afterwards the parameter is moved to the
    // new row's key, so it matches the row the dataset now holds.
    h->setParam(QStringLiteral("id"), -1);
    h->open();
    h->insert();
    const QVariant id = h->keyValue();
    h->setParam(QStringLiteral("id"), id);
    // The number is kept in m_orderNumber so save() can write the counter back with it.
    card->m_orderNumber = dm.Fis_No(2);
    h->setValue(QStringLiteral("SIPARIS_NO"), card->m_orderNumber);
    h->setValue(QStringLiteral("KAYNAK"), kaynak);
    h->setValue(QStringLiteral("CARI_ID"), cariId);
    if (!hatNo.isEmpty())
        h->setValue(QStringLiteral("HATNO"), hatNo);
    if (!telefon.isEmpty())
        h->setValue(QStringLiteral("TELEFON"), telefon);
    // The new header is posted at once, still inside the uncommitted transaction, and noted for
    // the save scope; the details then open on its key.
    h->post();
    card->noteWritten(QStringLiteral("SIPARIS"), id);
    card->openDetails();
    // g_card is set only once every step above has succeeded.
    g_card = card.get();
    TFrm_Siparis_Kart *shown = card.release();
    // WA_DeleteOnClose hands ownership to Qt, so the close() in closeCard also deletes the card.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    return shown;
}

TFrm_Siparis_Kart *TFrm_Siparis_Kart::OpenExistingOrder(data::TFrm_DataModule &dm, common::Navigator *navigator, qint64 id,
                                                        bool modal, QWidget *parent)
{
    if (refuseSecond(parent))
        return nullptr;
    std::unique_ptr<TFrm_Siparis_Kart> card(new TFrm_Siparis_Kart(dm, navigator, parent));
    db::Dataset *h = card->Tbl_Siparis;
    h->setParam(QStringLiteral("id"), id);
    h->open();
    // When no order has that id the operator is told, and the unique_ptr deletes the unused card
    // on return.
    if (h->isEmpty()) {
        common::Prompt::instance().info(parent, QStringLiteral("Kayıt bulunamadı !"));
        return nullptr;
    }
    card->openDetails();
    g_card = card.get();
    TFrm_Siparis_Kart *shown = card.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    // Non-modal, the card is returned shown with the header not in edit mode; modal, the header
    // goes into edit and exec runs until the card closes.
    if (!modal) {
        shown->show();
        return shown;
    }
    h->edit();
    shown->exec(); // the card deletes itself when it closes
    // The modal path hands no pointer back, because the card deletes itself once closed.
    return nullptr;
}

void TFrm_Siparis_Kart::openDetails()
{
    // Lines and collections are bound to the current header key, so the header must already be on
    // its row.
    const QVariant id = Tbl_Siparis->keyValue();
    for (db::Dataset *ds : {Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat}) {
        ds->setParam(QStringLiteral("id"), id);
        ds->open();
    }
}

void TFrm_Siparis_Kart::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs only for the first show of a card that is not closing; later shows keep what is on
    // screen.
    if (CardShown || m_closing)
        return;
    common::runCommand(this, [this] {
        // The lookup tables are opened before loadLookups and loadGroups read them.
        for (db::Dataset *ds : {Tbl_Personel, Tbl_TeslimYeri, Tbl_Odeme})
            ds->open();
        loadLookups();
        loadGroups();
    });
    pgSiparis->setCurrentIndex(0);
    loadHeader();
    loadCustomerPanel();
    updateCollectionsSum();
    // CardShown is set only after every widget is filled, so the change signals caused by loading
    // are not written back to the header.
    CardShown = true;
    cbCari->setFocus();
}

// --- showing the rows ---------------------------------------------------------

void TFrm_Siparis_Kart::loadLookups()
{
    // The earlier flag is saved and restored rather than cleared, so a call made during another
    // load leaves m_loading set for the caller.
    const bool loading = m_loading;
    m_loading = true;
    cbPersonel->clear();
    // Index 0 is an empty entry with a null value, meaning no courier.
    cbPersonel->addItem(QString(), QVariant());
    for (int r = 0; r < Tbl_Personel->rowCount(); ++r)
        cbPersonel->addItem(Tbl_Personel->value(r, QStringLiteral("PERSONEL")).toString(), Tbl_Personel->value(r, QStringLiteral("ID")));
    auto labels = [](db::Dataset *ds, const QString &name) {
        QList<data::ValueLabel> l;
        for (int r = 0; r < ds->rowCount(); ++r)
            l.append({ds->value(r, QStringLiteral("ID")), ds->value(r, name).toString()});
        return l;
    };
    // The collections grid shows names instead of ids for TESLIM_YERI and ODEME_TIPI through these
    // id-to-text lists.
    m_collectionsModel->setLookup(QStringLiteral("TESLIM_YERI"), labels(Tbl_TeslimYeri, QStringLiteral("TESLIM_YERI")));
    m_collectionsModel->setLookup(QStringLiteral("ODEME_TIPI"), labels(Tbl_Odeme, QStringLiteral("ODEME_TIPI")));
    m_loading = loading;
}

void TFrm_Siparis_Kart::loadGroups()
{
    // Items are built in one pass and linked in a second, so a parent row may come after its
    // children: rows A with null parent and B with parent A give A at the top and B under it, in
    // either order.
    Tbl_StokGrup->open();
    tvStokGrup->clear();
    QHash<qint64, QTreeWidgetItem *> items;
    QList<QPair<qint64, qint64>> links;
    for (int r = 0; r < Tbl_StokGrup->rowCount(); ++r) {
        const qint64 id = Tbl_StokGrup->value(r, QStringLiteral("PR_ID")).toLongLong();
        auto *item = new QTreeWidgetItem(QStringList{Tbl_StokGrup->value(r, QStringLiteral("PR_NAME")).toString()});
        item->setData(0, Qt::UserRole, id);
        items.insert(id, item);
        const QVariant parent = Tbl_StokGrup->value(r, QStringLiteral("PR_PARENT"));
        links.append({id, db::isNullValue(parent) ? -1 : parent.toLongLong()});
    }
    // A null PR_PARENT became -1, which finds no item, and a row naming itself as parent is not
    // made its own child; both go to the top level.
    for (const auto &[id, parent] : links) {
        QTreeWidgetItem *item = items.value(id);
        if (QTreeWidgetItem *p = (parent != id ? items.value(parent) : nullptr))
            p->addChild(item);
        else
            tvStokGrup->addTopLevelItem(item);
    }
    tvStokGrup->expandAll();
    // With no groups no item can become current, so onGroupChanged is called directly and reads
    // the stock list for PR_ID -1.
    if (tvStokGrup->topLevelItemCount() > 0)
        tvStokGrup->setCurrentItem(tvStokGrup->topLevelItem(0));
    else
        onGroupChanged();
}

void TFrm_Siparis_Kart::onGroupChanged()
{
    common::runCommand(this, [this] {
        QTreeWidgetItem *item = tvStokGrup->currentItem();
        Tbl_StokListe->close();
        // The list is closed before the parameter changes; -1 is bound when no group is selected.
        Tbl_StokListe->setParam(QStringLiteral("PR_ID"), item ? item->data(0, Qt::UserRole) : QVariant(-1));
        Tbl_StokListe->open();
        // The first stock row is selected only when there is one.
        if (!Tbl_StokListe->isEmpty())
            grdStok->goToRecord(0);
    });
}

void TFrm_Siparis_Kart::loadHeader()
{
    // Does nothing without a current header row.
    if (!Tbl_Siparis->isActive() || Tbl_Siparis->currentRow() < 0)
        return;
    const bool loading = m_loading;
    // m_loading stops the widgets' change handlers from writing back the values set below.
    m_loading = true;
    const data::CellFormatter fmt = formatter();
    auto v = [this](const char *field) { return Tbl_Siparis->value(QString::fromLatin1(field)); };

    const QDate date = data::CellFormatter::dateOf(v("TARIH"));
    // A missing date shows today and a missing time 00:00 on screen only; because of m_loading the
    // header keeps its null.
    edTarih->setDate(date.isValid() ? date : QDate::currentDate());
    const QTime time = data::CellFormatter::timeOf(v("SAAT"));
    edSaat->setTime(time.isValid() ? time : QTime(0, 0));
    const QVariant cari = v("CARI_ID");
    cbCari->setCurrent(isNoCustomer(cari) ? -1 : cari.toLongLong(), v("CARI_ADI").toString());
    const QVariant durum = v("DURUM");
    // DURUM is one-based: 1 selects the first entry, and null leaves the box without a selection.
    cbDurum->setCurrentIndex(db::isNullValue(durum) ? -1 : durum.toInt() - 1);
    setMemo(memTeslimAdresi, v("TESLIMAT_ADRESI"));
    setMemo(memAdresTarifi, v("ADRES_TARIFI"));
    setMemo(memNotlar, v("NOTLAR"));
    // memNotlar and memSiparisNotlar both show NOTLAR.
    setMemo(memSiparisNotlar, v("NOTLAR"));
    edCariKodu->setText(v("CARI_KODU").toString());
    edTelefon->setText(v("TELEFON").toString());
    edHatNo->setText(v("HATNO").toString());
    lblSiparisNo->setText(v("SIPARIS_NO").toString());
    lblAraToplam->setText(fmt.text(F::Money, v("ARA_TOPLAM")));
    lblKdv->setText(fmt.text(F::Money, v("KDV")));
    lblToplam->setText(fmt.text(F::Money, v("TOPLAM")));
    lblSiparisToplam->setText(fmt.text(F::Money, v("TOPLAM")));
    lblTahsilat->setText(fmt.text(F::Money, v("TAHSILAT")));
    lblSiparisBakiye->setText(fmt.text(F::Money, v("BAKIYE")));

    const QVariant courier = v("PERSONEL_ID");
    // Index 0, the empty entry, stays when PERSONEL_ID is null or matches no listed courier; with
    // duplicate entries the last match wins.
    int at = 0;
    for (int i = 1; i < cbPersonel->count(); ++i)
        if (!db::isNullValue(courier) && db::compareValues(cbPersonel->itemData(i), courier) == 0)
            at = i;
    cbPersonel->setCurrentIndex(at);
    const QDate delivered = data::CellFormatter::dateOf(v("TESLIM"));
    // An empty delivery date or time shows the control's minimum value.
    edTeslim->setDate(delivered.isValid() ? delivered : edTeslim->minimumDate());
    const QTime deliveredAt = data::CellFormatter::timeOf(v("TESLIM_SAAT"));
    edTeslimSaat->setTime(deliveredAt.isValid() ? deliveredAt : edTeslimSaat->minimumTime());
    edTeslimSuresi->setText(v("TESLIM_SURESI").toString());
    chkTahsilEdildi->setChecked(data::CellFormatter::isTrue(v("TAHSIL_EDILDI")));
    chkTeslimEdildi->setChecked(data::CellFormatter::isTrue(v("TESLIM_EDILDI")));
    chkYazdirildi->setChecked(data::CellFormatter::isTrue(v("YAZDIRILDI")));
    m_loading = loading;

    // The picture is reloaded only when the customer differs from the one last loaded, e.g.
    // m_photoCustomer 7 and CARI_ID 9, or 7 and -1 after the customer is cleared.
    const qint64 customer = isNoCustomer(cari) ? -1 : cari.toLongLong();
    if (customer != m_photoCustomer)
        loadPhoto();
}

void TFrm_Siparis_Kart::loadCustomerPanel()
{
    // Without an open report row every field is an empty QVariant, which clears the labels and the
    // notes.
    const bool shown = Tbl_Cari_Rapor->isActive() && !Tbl_Cari_Rapor->isEmpty();
    auto v = [&](const char *field) { return shown ? Tbl_Cari_Rapor->value(QString::fromLatin1(field)) : QVariant(); };
    lblTelefonNo->setText(v("TELEFON_1").toString());
    // ",0.00 ;-,0.00 ": two decimals whatever the money setting.
    lblBakiye->setText(data::CellFormatter(data::NumberFormat(2), m_dm.miktar_ondalik_format).text(F::Money, v("BAKIYE")));
    setMemo(memCariNotlar, v("NOTLAR"));
}

void TFrm_Siparis_Kart::loadPhoto()
{
    const QVariant cari = Tbl_Siparis->value(QStringLiteral("CARI_ID"));
    // Records whose picture is shown, -1 for none, for loadHeader's comparison.
    m_photoCustomer = isNoCustomer(cari) ? -1 : cari.toLongLong();
    QPixmap picture;
    const QByteArray bytes = Tbl_Siparis->value(QStringLiteral("RESIM")).toByteArray();
    QString source = QStringLiteral("cari");
    // Sources in order: the header's RESIM bytes, then Resim_Yok.jpeg beside the program, then the
    // copy built into the resources; unreadable RESIM bytes count as none.
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        source = QStringLiteral("yok");
        // The shop may put a picture of its own beside the program.
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Resim_Yok.jpeg");
        if (!QFile::exists(beside) || !picture.load(beside))
            picture.load(QStringLiteral(":/orders/Resim_Yok.jpeg"));
    }
    // resimKaynagi records the case taken: "cari" for the customer's own picture, "yok" for a
    // fallback.
    imgResim->setProperty("resimKaynagi", source);
    // Scaled to the label less 4 pixels each way, keeping proportions.
    imgResim->setPixmap(picture.scaled(imgResim->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString TFrm_Siparis_Kart::lineTitle(int record) const
{
    // The name alone without a note; with name "A" and note " b " the title is "A  (b)" after
    // trimming and singleLine.
    const QString name = Tbl_Siparis_Satir->value(record, QStringLiteral("STOK_ADI")).toString();
    const QString note = Tbl_Siparis_Satir->value(record, QStringLiteral("SATIR_ACIKLAMA")).toString().trimmed();
    return note.isEmpty() ? name : name + QStringLiteral("  (") + data::CellFormatter::singleLine(note) + u')';
}

void TFrm_Siparis_Kart::updateCollectionsSum()
{
    // Rows whose TUTAR is null or cannot be converted are skipped.
    db::Decimal sum(0, 2);
    for (int r = 0; r < Tbl_Siparis_Tahsilat->rowCount(); ++r)
        if (auto d = db::toDecimal(Tbl_Siparis_Tahsilat->value(r, QStringLiteral("TUTAR"))))
            sum = sum + *d;
    // ",0.00"
    lblTahsilatToplam->setText(data::NumberFormat(2).format(sum).trimmed());
}

// --- the operator's edits of the header -------------------------------------

void TFrm_Siparis_Kart::setHeaderValue(const QString &field, const QVariant &value)
{
    // Ignored while loading and before the first show; the value stays in the edited header row
    // until a later post or save.
    if (m_loading || !CardShown)
        return;
    common::runCommand(this, [&] { Tbl_Siparis->setValue(field, value); });
}

// Dates and times are posted at once: the database works out the delivery
// time from them.
void TFrm_Siparis_Kart::postDateTime(const QString &field, const QVariant &value)
{
    // A value equal to the stored one posts nothing, whether both are null or both hold the same
    // value; a change from null to a date, or between two dates, is written and posted.
    if (m_loading || !CardShown)
        return;
    const QVariant stored = Tbl_Siparis->value(field);
    if (db::isNullValue(stored) == db::isNullValue(value) && (db::isNullValue(value) || db::compareValues(stored, value) == 0))
        return;
    common::runCommand(this, [&] {
        Tbl_Siparis->setValue(field, value);
        postHeader();
    });
    // Re-read after posting so the delivery time worked out by the database shows.
    loadHeader();
}

void TFrm_Siparis_Kart::postHeader()
{
    // edit() only when not already editing, so pending field changes go out in the same post.
    if (!Tbl_Siparis->isEditing())
        Tbl_Siparis->edit();
    Tbl_Siparis->post();
    // Each post is recorded for the save scope to touch at commit.
    noteWritten(QStringLiteral("SIPARIS"), Tbl_Siparis->keyValue());
    loadHeader();
}

void TFrm_Siparis_Kart::refreshHeader()
{
    // Pending edits are posted, not thrown away; only an unmodified header is cancelled and
    // re-read.
    if (Tbl_Siparis->isEditing() && Tbl_Siparis->isModified()) {
        postHeader();
        return;
    }
    Tbl_Siparis->cancel();
    Tbl_Siparis->refreshRow();
    loadHeader();
}

void TFrm_Siparis_Kart::noteWritten(const QString &table, const QVariant &key)
{
    // Duplicates are kept, and each entry is touched at save.
    m_written.append({table, key});
}

void TFrm_Siparis_Kart::openCustomerReport(qint64 id)
{
    // Reopened with the new customer id bound as p1.
    Tbl_Cari_Rapor->close();
    Tbl_Cari_Rapor->setParam(QStringLiteral("p1"), id);
    Tbl_Cari_Rapor->open();
    loadCustomerPanel();
}

void TFrm_Siparis_Kart::onCustomerChosen(qint64 id)
{
    // Ignored before the first show and while loadHeader is setting the box.
    if (!CardShown || m_loading)
        return;
    common::runCommand(this, [&] {
        Tbl_Siparis->setValue(QStringLiteral("CARI_ID"), id);
        // The database fills the address, directions and courier from the customer.
        postHeader();
        // -1 clears the customer: the header is posted, the panel emptied and no phone written.
        if (id == -1) {
            Tbl_Cari_Rapor->close();
            loadCustomerPanel();
            return;
        }
        // In the card's transaction: the balance counts this order as posted so far.
        openCustomerReport(id);
        // The phone comes from the report's TELEFON_1, or null when the report has no row, and is
        // posted in a second step.
        Tbl_Siparis->setValue(QStringLiteral("TELEFON"),
                              Tbl_Cari_Rapor->isEmpty() ? QVariant() : Tbl_Cari_Rapor->value(QStringLiteral("TELEFON_1")));
        postHeader();
    });
    // The header is redrawn after both posts, so the values the database filled in show.
    loadHeader();
}

void TFrm_Siparis_Kart::onCariKart()
{
    // Read before the customer card opens; the same id re-reads the report afterwards.
    const QVariant cari = Tbl_Siparis->value(QStringLiteral("CARI_ID"));
    if (isNoCustomer(cari)) {
        common::Prompt::instance().info(this, QStringLiteral("Rehber Kaydı Bulunamadı !"));
        return;
    }
    if (!m_navigator)
        return;
    m_navigator->open(common::nav::CustomerCard, {{QStringLiteral("id"), cari.toLongLong()}}, this);
    // The customer may have been changed there: name, phone, picture, notes.
    common::runCommand(this, [&] {
        // -2 is neither -1 nor a customer id that loadHeader compares against, so the picture is
        // reloaded even for the same customer.
        m_photoCustomer = -2;
        refreshHeader();
        // The report is re-read only if it was open.
        if (Tbl_Cari_Rapor->isActive())
            openCustomerReport(cari.toLongLong());
    });
}

void TFrm_Siparis_Kart::onCariAra()
{
    // The search window only shows: the order keeps its customer.
    if (m_navigator)
        m_navigator->open(common::nav::CustomerSearch, {}, this);
}

void TFrm_Siparis_Kart::onCariEkle()
{
    if (!m_navigator)
        return;
    // The order's phone is handed to the new customer card.
    const QVariant saved = m_navigator->open(common::nav::CustomerCard,
                                             {{QStringLiteral("id"), -1},
                                              {QStringLiteral("origin"), 5}, // the order card
                                              {QStringLiteral("phone"), Tbl_Siparis->value(QStringLiteral("TELEFON"))}},
                                             this);
    // Left without saving: the order keeps its customer.
    if (!saved.isValid() || saved.toLongLong() <= 0)
        return;
    // A positive id is kept in NewCustomerId and made the order's customer, as if picked from the
    // box.
    NewCustomerId = saved.toLongLong();
    onCustomerChosen(NewCustomerId);
}

// --- saving and leaving -------------------------------------------------------

void TFrm_Siparis_Kart::onKaydet()
{
    save();
}

bool TFrm_Siparis_Kart::save()
{
    // saved becomes true only at the end of the lambda, so a refusal or anything that stops the
    // lambda early leaves it false and the card open.
    bool saved = false;
    common::runCommand(this, [&] {
        if (Tbl_Siparis->isEditing())
            postHeader();
        // The counter first: a save refused for want of a customer has
        // already used the number, and a second "Kaydet" writes it again.
        if (NewOrderMode && !Tbl_Siparis->value(QStringLiteral("SIPARIS_NO")).toString().isEmpty()) {
            // Only for a new order that already has a number.
            m_dm.PendingOrderNumber = m_orderNumber;
            m_dm.WriteBackCounter(2);
        }
        // The customer check comes after the counter but before anything is committed; the card
        // stays open with focus on the customer box.
        if (isNoCustomer(Tbl_Siparis->value(QStringLiteral("CARI_ID")))) {
            common::Prompt::instance().info(this, QStringLiteral("Cari hesap Seçiniz !"));
            cbCari->setFocus();
            return;
        }
        // A failed commit keeps every row posted before it.
        data::SaveScope scope(*m_session, data::SaveScope::Finish::Retaining, data::SaveScope::OnError::UndoScope);
        // Lines first, then collections, then the header, all in one scope.
        scope.post(*Tbl_Siparis_Satir);
        scope.post(*Tbl_Siparis_Tahsilat);
        scope.post(*Tbl_Siparis);
        // Each header post noted by noteWritten is touched in the same scope.
        for (const auto &[table, key] : std::as_const(m_written))
            scope.touch(table, key);
        scope.commit();
        // Cleared only after the commit, so a failed save touches the same keys again on the next
        // try.
        m_written.clear();
        saved = true;
    });
    // closeCard runs outside runCommand, and only after a completed commit.
    if (saved)
        closeCard();
    return saved;
}

void TFrm_Siparis_Kart::onIptal()
{
    discard();
}

void TFrm_Siparis_Kart::discard()
{
    // Pending edits on all three datasets are cancelled before the session is cancelled.
    for (db::Dataset *ds : {Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat, Tbl_Siparis})
        ds->cancel();
    // Closes the card even when the connection is gone: nothing is kept then.
    common::runCommand(this, [this] { m_session->cancel(); });
    m_written.clear();
    closeCard();
}

void TFrm_Siparis_Kart::closeCard()
{
    // m_closing is set first: closeEvent and reject let the dialog go only with it set, and
    // showEvent and the disconnect handler check it.
    m_closing = true;
    NewOrderMode = false;
    CardShown = false;
    NewCustomerId = -1;
    // The datasets are closed before close(), while the session still exists.
    for (db::Dataset *ds : {Tbl_Siparis, Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat})
        ds->close();
    // Clearing g_card here lets a new card open even before this one is deleted.
    if (g_card == this)
        g_card = nullptr;
    if (m_host)
        m_host->removeEventFilter(this);
    // With WA_DeleteOnClose, which both entry points set, this also deletes the card.
    close();
}

void TFrm_Siparis_Kart::closeEvent(QCloseEvent *event)
{
    // No close button: only "Kaydet" and "İptal" end the card.
    if (!m_closing) {
        // A close asked for while the card is not closing is refused.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrm_Siparis_Kart::reject()
{
    // Escape and any other reject do nothing while the card is open.
    if (m_closing)
        QDialog::reject();
}

bool TFrm_Siparis_Kart::askKeepOnExit()
{
    // Answering yes returns save()'s result, so a refused save keeps the card open and gives
    // false; answering no discards and gives true.
    if (common::Prompt::instance().confirm(this, QStringLiteral("Tamamlanmayan siparişiniz var.\r\nSiparişi kaydetmek istiyor musunuz?"),
                                           QStringLiteral("Onay")))
        return save();
    discard();
    return true;
}

void TFrm_Siparis_Kart::onDisconnecting()
{
    // Already closing: there is nothing to ask.
    if (m_closing)
        return;
    // The operator is leaving the program with the card open ("Çıkış"). At
    // the end of a run that was stopped (the main window already gone) no
    // one is asked and nothing is kept.
    if (m_host && m_host->isVisible() && askKeepOnExit())
        return;
    // Reached when the host is hidden or gone, or when the operator chose to save and the save did
    // not go through; the card is then discarded.
    discard();
}

bool TFrm_Siparis_Kart::eventFilter(QObject *watched, QEvent *event)
{
    // The main window's close button with the card open.
    if (watched == m_host && event->type() == QEvent::Close && event->spontaneous() && !m_closing) {
        // When the save on yes did not go through, the close is ignored and the event consumed, so
        // the main window stays open with the card; otherwise the close goes on.
        if (!askKeepOnExit()) {
            event->ignore();
            return true;
        }
        return false;
    }
    // The Delete key in the courier box returns it to the empty entry and writes a null
    // PERSONEL_ID while the card is shown and not loading; the key itself is swallowed.
    if (watched == cbPersonel && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        cbPersonel->setCurrentIndex(0);
        setHeaderValue(QStringLiteral("PERSONEL_ID"), QVariant());
        return true;
    }
    // Everything else gets the default handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace orders
