/*
 * Provides the customer sub-tabs on one base panel that owns a read-only dataset bound to the
 * focused customer's id, a list grid and a command bar. The base decides when to read: a new
 * subject or a show reads again. A read asked for while hidden is only marked stale and runs on
 * the next show. A commit that touches any of the panel's tables reads again with the current row
 * kept. The ledger panel adds note, collection, payment, edit and delete commands over a union of
 * cash rows and orders, and the order panel lists either order lines or orders and opens them on
 * the order card.
 */
#include "cash/CustomerPanels.h"

#include "cash/CashQuery.h"
#include "cash/TFrm_Cari_Fis.h"
#include "cash/TFrm_Kasa_Fis.h"
#include "common/OrderCodes.h"
#include "common/Command.h"
#include "common/GridExport.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/ChangeNotifier.h"
#include "data/DataModule.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace cash {

using common::GridColumn;
using Band = GridColumn::Band;
using Summary = GridColumn::Summary;

// --- the common part

CustomerPanel::CustomerPanel(data::TFrm_DataModule &dm, common::Navigator &navigator, const QString &sql,
                             const QStringList &tables, QWidget *parent)
    : common::PagePanel(parent), m_dm(dm), m_navigator(navigator), m_tables(tables)
{
    // The dataset is read-only and uses the module's shared database and transaction; each
    // subclass's statement takes its one parameter, id, from read().
    m_ds = new db::Dataset(dm.IBDatabase, dm.IBTransaction, this);
    m_ds->setSelectSql(sql);
    m_ds->setReadOnly(true);
    m_grid = new common::ListGrid(this);
    m_grid->setNumberFormats(dm.para_ondalik_format, dm.miktar_ondalik_format);
    // Number formats are applied now and again whenever the module changes them.
    connect(&dm, &data::TFrm_DataModule::formatsChanged, this,
            [this] { m_grid->setNumberFormats(m_dm.para_ondalik_format, m_dm.miktar_ondalik_format); });
    // Every commit is reported here; onCommitted drops those that touch none of m_tables.
    connect(&dm.changes(), &data::ChangeNotifier::committed, this, &CustomerPanel::onCommitted);

    m_bar = new QHBoxLayout;
    // The stretch comes first and Excel after it, so the bar starts as stretch then Excel, which
    // is what addCommand's count() - 2 relies on.
    m_bar->addStretch(1);
    auto *excel = new QPushButton(common::GridIcons::themed(QStringLiteral("x-office-spreadsheet"), QIcon()),
                                  QStringLiteral("Excel'e Aktar"), this);
    excel->setObjectName(QStringLiteral("Btn_Excel"));
    excel->setAutoDefault(false);
    connect(excel, &QPushButton::clicked, this,
            [this] { common::runCommand(this, [&] { common::runExportDialog(this, *m_grid, common::lastExportName()); }); });
    m_bar->addWidget(excel);
    // Excel is listed with the other commands so that command() can find it by caption too.
    m_commands << excel;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(m_bar);
    layout->addWidget(m_grid, 1);
}

QPushButton *CustomerPanel::addCommand(const QString &icon, const QString &caption, std::function<void()> action)
{
    auto *b = new QPushButton(common::GridIcons::themed(icon, QIcon()), caption, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, std::move(action));
    // Before the stretch that keeps "Excel'e Aktar" at the right edge.
    m_bar->insertWidget(m_bar->count() - 2, b);
    m_commands << b;
    return b;
}

// A linear search on the exact caption: the first match wins, and an unknown caption gives
// nullptr.
QPushButton *CustomerPanel::command(const QString &caption) const
{
    for (QPushButton *b : m_commands)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void CustomerPanel::setSubject(qint64 id)
{
    // The same customer is read again only when a read is still owed, such as one deferred while
    // hidden.
    if (id == m_subject && !m_stale)
        return;
    m_subject = id;
    // Marked stale before read() so that a hidden panel remembers it owes a read for the new
    // customer.
    m_stale = true;
    read();
}

void CustomerPanel::panelShown()
{
    // A show always reads again, even for the same customer, and drops any filter typed last time.
    m_grid->clearFilter();
    m_stale = true;
    read();
}

void CustomerPanel::panelLeft()
{
    m_grid->clearFilter();
}

void CustomerPanel::read(bool keepRow)
{
    // A hidden panel does no database work; showEvent catches up later.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    // The parameter is set on every read, so it stays -1 until a customer is chosen.
    m_ds->setParam(QStringLiteral("id"), m_subject);
    // Only a read that asks to keep the row, on a dataset that is already open, reopens it;
    // otherwise the set is closed and opened afresh.
    if (keepRow && m_ds->isActive()) {
        m_ds->reopen();
        return;
    }
    m_ds->close();
    m_ds->open();
}

void CustomerPanel::showEvent(QShowEvent *event)
{
    common::PagePanel::showEvent(event);
    // Catches up a read that was owed since a hide, a subject change or a commit.
    if (m_stale)
        common::runCommand(this, [this] { read(); });
}

void CustomerPanel::onCommitted(const data::ChangeSet &changes)
{
    // For example, the ledger lists KASA among its tables, so a saved cash voucher makes it read
    // again, while a commit touching only other tables leaves it alone.
    if (!changes.touchesAny(m_tables))
        return;
    m_stale = true;
    // read(true) keeps the user on their row after a save made elsewhere.
    common::runCommand(this, [this] { read(true); });
}

void CustomerPanel::searchIn(const QString &field)
{
    // The filter is emptied first so the search starts over all the rows.
    m_grid->clearFilter();
    m_grid->setFocus();
    m_grid->focusFilter(field);
}

bool CustomerPanel::hasRow() const
{
    // All three checks are needed: an open but empty set, or one with no current row, has nothing
    // to act on.
    return m_ds->isActive() && !m_ds->isEmpty() && m_ds->currentRow() >= 0;
}

// --- "Cari Hareketler"

QList<GridColumn> LedgerPanel::columns()
{
    // The union's order rows carry type 0. Here 8 and 9 are worded as the note commands rather
    // than as escrow.
    QList<GridColumn::MapEntry> types{{0, QStringLiteral("Sipariş"), QIcon()}};
    for (int t : {1, 2})
        types.append({t, movementLabel(t), QIcon()});
    types.append({8, QStringLiteral("Borçlandır"), QIcon()});
    types.append({9, QStringLiteral("Alacaklandır"), QIcon()});
    // Order rows carry gelir_gider 2, so they show as a debt.
    const QList<GridColumn::MapEntry> side{{2, QStringLiteral("Borç"), QIcon()}, {1, QStringLiteral("Alacak"), QIcon()}};
    return {
        GridColumn::integer(QStringLiteral("ID"), QStringLiteral("ID")).hidden(),
        GridColumn::date(QStringLiteral("Tarih"), QStringLiteral("TARIH"), 70),
        GridColumn::time(QStringLiteral("Saat"), QStringLiteral("SAAT"), 45),
        GridColumn::text(QStringLiteral("Evrak No"), QStringLiteral("EVRAK_NO"), 75),
        GridColumn::text(QStringLiteral("İşlem Yeri"), QStringLiteral("TESLIM_YERI"), 100),
        GridColumn::mapped(QStringLiteral("Hareket Tipi"), QStringLiteral("HAREKET_TIPI"), types, 100),
        GridColumn::mapped(QStringLiteral("Borç/Alacak"), QStringLiteral("GELIR_GIDER"), side, 75),
        GridColumn::money(QStringLiteral("Alacağı"), QStringLiteral("GELIR"), 85),
        GridColumn::money(QStringLiteral("Borcu"), QStringLiteral("GIDER"), 85),
        GridColumn::text(QStringLiteral("Açıklama"), QStringLiteral("ACIKLAMA"), 140),
    };
}

// The order half fills the cash columns with constants: ID is the negated order id, KASA_ID,
// ISLEM_YERI and HAREKET_TIPI are 0, and GIDER is the order total. "order by 5, 6, 3, 4" sorts by
// tarih, saat, siparis_id and kasa_id, so order 12 with KASA_ID 0 comes before a collection of
// order 12 at the same date and time.
QString LedgerPanel::statement()
{
    // "union all": the two halves never hold the same row, so nothing need
    // be sorted away; the order is by date and time, an order before its
    // collections.
    return QStringLiteral(
        "select kasa.id as id, kasa.cari_id, kasa.siparis_id, kasa.id as kasa_id, kasa.tarih, kasa.saat, kasa.evrak_no, "
        "kasa.gelir_gider, kasa.gelir, kasa.gider, kasa.islem_yeri, kasa.ozel_alan_1, kasa.ozel_alan_2, kasa.aciklama, "
        "kasa.hareket_tipi, teslim_yeri.teslim_yeri as teslim_yeri "
        "from kasa left join teslim_yeri on (kasa.teslim_yeri = teslim_yeri.id) where kasa.cari_id = :id "
        "union all "
        "select -siparis.id, siparis.cari_id, siparis.id, 0, siparis.tarih, siparis.saat, '', "
        "2, 0, siparis.toplam, 0, '', '', '', 0, '' "
        "from siparis where siparis.cari_id = :id "
        "order by 5, 6, 3, 4");
}

// A commit to any of these tables makes the ledger read again: its cash rows, orders and their
// lines, and the place names it joins.
LedgerPanel::LedgerPanel(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent)
    : CustomerPanel(dm, navigator, statement(),
                    {QStringLiteral("KASA"), QStringLiteral("SIPARIS"), QStringLiteral("SIPARIS_STOK"), QStringLiteral("TESLIM_YERI")},
                    parent)
{
    setObjectName(QStringLiteral("LedgerPanel"));
    grid()->setObjectName(QStringLiteral("grdCariHareket"));
    grid()->setColumns(columns());
    grid()->setDataset(dataset());
    addCommand(QStringLiteral("list-remove"), QStringLiteral("Borçlandır"), [this] { onBorclandir(); });
    addCommand(QStringLiteral("list-add"), QStringLiteral("Alacaklandır"), [this] { onAlacaklandir(); });
    addCommand(QStringLiteral("go-down"), QStringLiteral("Tahsilat"), [this] { onTahsilat(); });
    addCommand(QStringLiteral("go-up"), QStringLiteral("Ödeme"), [this] { onOdeme(); });
    addCommand(QStringLiteral("document-edit"), QStringLiteral("Düzenle"), [this] { onDuzenle(); });
    addCommand(QStringLiteral("edit-delete"), QStringLiteral("Kayıt Sil"), [this] { onKayitSil(); });
    addCommand(QStringLiteral("edit-find"), QStringLiteral("Kayıt Ara"), [this] { onKayitAra(); });
    connect(grid(), &common::ListGrid::editRequested, this, &LedgerPanel::onDuzenle);
}

void LedgerPanel::onBorclandir()
{
    // With no customer chosen (-1) the note and voucher commands do nothing.
    if (subject() >= 0)
        common::runCommand(window(), [this] {
            TFrm_Cari_Fis::openNew(m_dm, m_navigator, TFrm_Cari_Fis::Note::Debit, subject(), window());
        });
}

void LedgerPanel::onAlacaklandir()
{
    if (subject() >= 0)
        common::runCommand(window(), [this] {
            TFrm_Cari_Fis::openNew(m_dm, m_navigator, TFrm_Cari_Fis::Note::Credit, subject(), window());
        });
}

void LedgerPanel::onTahsilat()
{
    if (subject() >= 0)
        common::runCommand(window(), [this] {
            // -1 asks for a new voucher, preset with this customer and the collection type;
            // onOdeme does the same with the payment type.
            TFrm_Kasa_Fis::open(m_dm, m_navigator, -1, window(), subject(), CustomerCollection);
        });
}

void LedgerPanel::onOdeme()
{
    if (subject() >= 0)
        common::runCommand(window(), [this] {
            TFrm_Kasa_Fis::open(m_dm, m_navigator, -1, window(), subject(), CustomerPayment);
        });
}

void LedgerPanel::onDuzenle()
{
    // An empty ledger has nothing to open, and says nothing.
    if (!hasRow())
        return;
    db::Dataset *ds = dataset();
    // Read before the command runs; on an order row KASA_ID is 0.
    const qint64 row = ds->value(QStringLiteral("KASA_ID")).toLongLong();
    const int origin = ds->value(QStringLiteral("ISLEM_YERI")).toInt();
    common::runCommand(window(), [&] {
        TFrm_Kasa_Fis::Result result = TFrm_Kasa_Fis::Result::Cancelled;
        // ISLEM_YERI picks the form. Origins 0 (the union's order rows) and 2 open the order card
        // modally on SIPARIS_ID and return without checking a result.
        switch (origin) {
        case 0:
        case 2:
            m_navigator.open(common::nav::OrderCard,
                             {{QStringLiteral("id"), ds->value(QStringLiteral("SIPARIS_ID"))}, {QStringLiteral("modal"), true}},
                             window());
            return;
        case 4:
            // A note opens as a note: the cash voucher has no type for it.
            result = TFrm_Cari_Fis::openRow(m_dm, m_navigator, row, window());
            break;
        default:
            result = TFrm_Kasa_Fis::open(m_dm, m_navigator, row, window());
            break;
        }
        // A row removed elsewhere since the last read gives NotFound: the user is told, and the
        // list is read again in place.
        if (result == TFrm_Kasa_Fis::Result::NotFound) {
            common::Prompt::instance().info(window(), emptyText());
            read(true);
        }
    });
}

void LedgerPanel::onKayitSil()
{
    db::Dataset *ds = dataset();
    // An inactive set does nothing silently; an open one with no current row explains why.
    if (!ds->isActive())
        return;
    common::Prompt &prompt = common::Prompt::instance();
    if (!hasRow()) {
        prompt.info(window(), nothingToDeleteText());
        return;
    }
    // Order rows (ISLEM_YERI 0) can be removed only through the order itself.
    if (ds->value(QStringLiteral("ISLEM_YERI")).toInt() == 0) {
        prompt.info(window(), orderEntryText());
        return;
    }
    if (!prompt.confirmDelete(window(), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?")))
        return;
    // KASA_ID is used rather than ID, since only cash rows get this far and on those both match.
    const QVariant id = ds->value(QStringLiteral("KASA_ID"));
    common::runCommand(window(), [&] {
        qint64 removed = 0;
        {
            // The delete and its two touches form one save: commit() ends it, and on an error the
            // scope's own work is undone.
            data::SaveScope save(m_dm.IBTransaction, m_dm.changes(), data::SaveScope::Finish::Retaining,
                                 data::SaveScope::OnError::UndoScope);
            // Only this customer's row: one moved to another customer
            // meanwhile is not this entry any more.
            db::Query q(m_dm.IBDatabase, m_dm.IBTransaction);
            q.prepare(QStringLiteral("delete from kasa where id = :ID and cari_id = :CARI"));
            q.setParam(QStringLiteral("ID"), id);
            q.setParam(QStringLiteral("CARI"), subject());
            q.execute();
            // Zero rows means the entry is gone or now belongs to another customer.
            removed = q.rowsAffected();
            // KASA and this customer are marked as changed; KASA is one of this panel's tables, so
            // the commit's notice reaches onCommitted.
            save.touch(QStringLiteral("KASA"), id);
            save.touch(QStringLiteral("CARI"), subject());
            save.commit();
        }
        // Checked only after the scope has closed, so the message and the new read come after the
        // save has finished.
        if (removed == 0) {
            common::Prompt::instance().info(window(), emptyText());
            read(true);
        }
    });
}

void LedgerPanel::onKayitAra()
{
    // A ledger search starts in the document number's filter box.
    searchIn(QStringLiteral("EVRAK_NO"));
}

// --- "Sipariş Hareketleri" and "Siparişler"

QList<GridColumn> OrderPanel::lineColumns()
{
    // KDV_DURUM 2 reads as VAT included and 1 as VAT excluded.
    const QList<GridColumn::MapEntry> vat{{2, QStringLiteral("DAHİL"), QIcon()}, {1, QStringLiteral("HARİÇ"), QIcon()}};
    return {
        GridColumn::integer(QStringLiteral("ID"), QStringLiteral("ID")).hidden().sortedByDefault(),
        GridColumn::date(QStringLiteral("Tarih"), QStringLiteral("TARIH"), 75),
        GridColumn::text(QStringLiteral("Ürün Adı"), QStringLiteral("STOK_ADI"), 183),
        GridColumn::text(QStringLiteral("Teslim Yeri"), QStringLiteral("TESLIMYERI"), 113),
        GridColumn::quantity(QStringLiteral("Miktar"), QStringLiteral("MIKTAR"), 79),
        GridColumn::money(QStringLiteral("Birim Fiyat"), QStringLiteral("BIRIM_FIYAT"), 78),
        GridColumn::mapped(QStringLiteral("KDV Durum"), QStringLiteral("KDV_DURUM"), vat, 62),
        GridColumn::money(QStringLiteral("KDV"), QStringLiteral("KDV"), 51).notFocusable(),
        GridColumn::money(QStringLiteral("Tutar"), QStringLiteral("SATIR_TUTAR"), 75).withFooter(Summary::Sum),
    };
}

QList<GridColumn> OrderPanel::orderColumns()
{
    const QList<GridColumn::MapEntry> status = common::orderStatusEntries();
    const QList<GridColumn::MapEntry> source = common::orderSourceEntries();
    return {
        GridColumn::integer(QStringLiteral("ID"), QStringLiteral("ID")).hidden().sortedByDefault(),
        GridColumn::mapped(QStringLiteral("Durumu"), QStringLiteral("DURUM"), status, 90).inBand(Band::Left),
        GridColumn::date(QStringLiteral("Tarih"), QStringLiteral("TARIH"), 75),
        GridColumn::time(QStringLiteral("Saat"), QStringLiteral("SAAT"), 50),
        GridColumn::text(QStringLiteral("Hat No"), QStringLiteral("HATNO"), 65),
        GridColumn::text(QStringLiteral("Telefon No"), QStringLiteral("TELEFON"), 95),
        GridColumn::text(QStringLiteral("Notlar"), QStringLiteral("NOTLAR"), 200),
        GridColumn::flag(QStringLiteral("Teslim Edildi"), QStringLiteral("TESLIM_EDILDI"), 65),
        GridColumn::text(QStringLiteral("Teslimatçı"), QStringLiteral("PERSONEL"), 150),
        GridColumn::flag(QStringLiteral("Tahsil Edildi"), QStringLiteral("TAHSIL_EDILDI"), 65),
        GridColumn::mapped(QStringLiteral("Kaynak"), QStringLiteral("KAYNAK"), source, 85),
        GridColumn::money(QStringLiteral("Sipariş Tutarı"), QStringLiteral("TOPLAM"), 75).inBand(Band::Right),
        GridColumn::money(QStringLiteral("Tahsilat"), QStringLiteral("TAHSILAT"), 75).inBand(Band::Right),
        GridColumn::money(QStringLiteral("Sipariş Bakiye"), QStringLiteral("BAKIYE"), 75).inBand(Band::Right),
    };
}

QString OrderPanel::statement(Kind kind)
{
    // Both kinds read by the customer id. Lines take the order's date and time under their own
    // names, so the line's own TARIH keeps its name.
    if (kind == Lines)
        // Every line of the customer's orders; deposits (kind 6) are no order.
        return QStringLiteral(
            "select siparis_stok.*, siparis.tarih as siparis_tarih, siparis.durum, siparis.saat as siparis_saat, "
            "teslim_yeri.teslim_yeri as teslimyeri, stok.stok_adi, stok.stok_kodu "
            "from siparis_stok "
            "left join siparis on (siparis_stok.siparis_id = siparis.id) "
            "left join stok on (siparis_stok.stok_id = stok.id) "
            "left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id) "
            "where 1=1 and siparis_stok.islem_yeri<>6 and siparis_stok.cari_id=:id "
            "order by siparis_stok.id");
    return QStringLiteral(
        "select siparis.*, personel.personel from siparis "
        "left join personel on (siparis.personel_id = personel.id) "
        "where 1=1 and siparis.cari_id=:id "
        "order by siparis.id");
}

// STOK and PERSONEL are among the tables because product and courier names are joined into the
// rows.
OrderPanel::OrderPanel(data::TFrm_DataModule &dm, common::Navigator &navigator, Kind kind, QWidget *parent)
    : CustomerPanel(dm, navigator, statement(kind),
                    {QStringLiteral("SIPARIS"), QStringLiteral("SIPARIS_STOK"), QStringLiteral("STOK"),
                     QStringLiteral("TESLIM_YERI"), QStringLiteral("PERSONEL")},
                    parent),
      m_kind(kind)
{
    setObjectName(kind == Lines ? QStringLiteral("OrderLinesPanel") : QStringLiteral("OrdersPanel"));
    grid()->setObjectName(kind == Lines ? QStringLiteral("grdSiparisHareket") : QStringLiteral("grdSiparisler"));
    grid()->setColumns(kind == Lines ? lineColumns() : orderColumns());
    grid()->setDataset(dataset());
    addCommand(QStringLiteral("list-add"), QStringLiteral("Sipariş Ekle"), [this] { onSiparisEkle(); });
    addCommand(QStringLiteral("document-edit"), QStringLiteral("Düzenle"), [this] { onDuzenle(); });
    addCommand(QStringLiteral("edit-find"), QStringLiteral("Kayıt Ara"), [this] { onKayitAra(); });
    connect(grid(), &common::ListGrid::editRequested, this, &OrderPanel::onDuzenle);
}

void OrderPanel::onSiparisEkle()
{
    // With no customer chosen nothing opens; otherwise the new order starts on this customer.
    if (subject() >= 0)
        m_navigator.open(common::nav::NewOrder, {{QStringLiteral("customerId"), subject()}}, window());
}

void OrderPanel::onDuzenle()
{
    // Unlike the ledger, an empty list here says so.
    if (!hasRow()) {
        common::Prompt::instance().info(window(), emptyText());
        return;
    }
    // A line opens its order through SIPARIS_ID, and an order through its own ID. A line whose
    // SIPARIS_ID is null is refused like an empty list.
    const QVariant order = dataset()->value(m_kind == Lines ? QStringLiteral("SIPARIS_ID") : QStringLiteral("ID"));
    if (order.isNull()) {
        common::Prompt::instance().info(window(), emptyText());
        return;
    }
    m_navigator.open(common::nav::OrderCard, {{QStringLiteral("id"), order}}, window());
}

void OrderPanel::onKayitAra()
{
    // Lines search from the product name and orders from HATNO.
    searchIn(m_kind == Lines ? QStringLiteral("STOK_ADI") : QStringLiteral("HATNO"));
}

} // namespace cash
