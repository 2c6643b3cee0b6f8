/*
 * Builds the two list tabs under the product list, each a ListGrid with its own command bar and an
 * Excel export button. The movement grid shows the data module's movement dataset. The order grid
 * shows the data module's order dataset, whose statement the constructor replaces with orderLines.
 * Editing a row dispatches on its ISLEM_YERI kind to a voucher window, a transfer or filling
 * window, or a navigator card. While one of those windows runs, m_windowOpen makes further window
 * commands return at once. detach and attach cut and restore both lists' master link to the
 * product list.
 */
#include "stock/MovementTabs.h"

#include "common/Command.h"
#include "common/GridExport.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "stock/MovementRows.h"
#include "stock/TFrm_Stok_Aktar.h"
#include "stock/TFrm_Stok_Dolum.h"
#include "stock/TFrm_Stok_Fis.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

using common::GridColumn;

namespace {
// Field names of movement rows; Id lower-cased is also the detail field of the master link and the
// key passed to navigator cards.
const QString Id = QStringLiteral("ID");
const QString Kind = QStringLiteral("ISLEM_YERI");
const QString Order = QStringLiteral("SIPARIS_ID");

// A command that is ignored while one of the windows it opens is open.
struct WindowGuard {
    // The destructor clears the flag on every way out of the scope, including an exception passing
    // through, so a command is never left blocked.
    explicit WindowGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~WindowGuard() { m_flag = false; }
    bool &m_flag;
};
} // namespace

// The hidden ID column is the default sort, so rows appear in key order until the user sorts
// otherwise.
QList<GridColumn> MovementTabs::movementColumns()
{
    // Maps the stored ISLEM_YERI values 1 to 6 to captions; any other value has no entry here.
    const QList<GridColumn::MapEntry> kinds{
        {OrderLine, QStringLiteral("Sipariş"), {}},  {Increase, QStringLiteral("Ürün Arttır"), {}},
        {Decrease, QStringLiteral("Ürün Azalt"), {}}, {Transfer, QStringLiteral("Aktarım"), {}},
        {Filling, QStringLiteral("Dolum"), {}},       {Deposit, QStringLiteral("Zimmet"), {}},
    };
    // GIRIS_CIKIS 1 shows "Giriş" and 2 shows "Çıkış", each with its own coloured dot.
    const QList<GridColumn::MapEntry> directions{
        {1, QStringLiteral("Giriş"), common::GridIcons::dot(QColor(0x2e, 0x9b, 0x3e))},
        {2, QStringLiteral("Çıkış"), common::GridIcons::dot(QColor(0xd0, 0x30, 0x30))},
    };
    return {
        GridColumn::integer(QStringLiteral("ID"), Id).hidden().sortedByDefault(),
        GridColumn::mapped(QStringLiteral("İşlem"), Kind, kinds, 100),
        GridColumn::date(QStringLiteral("Tarih"), QStringLiteral("TARIH")),
        GridColumn::text(QStringLiteral("Teslim Yeri"), QStringLiteral("TESLIM"), 150),
        GridColumn::mapped(QStringLiteral("Giriş/Çıkış"), QStringLiteral("GIRIS_CIKIS"), directions, 90),
        GridColumn::quantity(QStringLiteral("Giriş Miktar"), QStringLiteral("GIRIS_MIKTAR"), 90),
        GridColumn::quantity(QStringLiteral("Çıkış Miktar"), QStringLiteral("CIKIS_MIKTAR"), 90),
    };
}

QList<GridColumn> MovementTabs::orderColumns()
{
    // KDV_DURUM 2 shows "DAHİL" and 1 shows "HARİÇ".
    const QList<GridColumn::MapEntry> vat{{2, QStringLiteral("DAHİL"), {}}, {1, QStringLiteral("HARİÇ"), {}}};
    return {
        GridColumn::integer(QStringLiteral("ID"), Id).hidden().sortedByDefault(),
        GridColumn::date(QStringLiteral("Tarih"), QStringLiteral("TARIH")),
        GridColumn::text(QStringLiteral("Adı/Ünvanı"), QStringLiteral("CARI_ADI"), 200),
        GridColumn::text(QStringLiteral("Teslim Yeri"), QStringLiteral("TESLIMYERI"), 130),
        GridColumn::quantity(QStringLiteral("Miktar"), QStringLiteral("MIKTAR"), 70),
        GridColumn::quantity(QStringLiteral("Boş Alınan"), QStringLiteral("ALINAN_BOS"), 80),
        GridColumn::money(QStringLiteral("Birim Fiyat"), QStringLiteral("BIRIM_FIYAT"), 90),
        GridColumn::mapped(QStringLiteral("KDV Durum"), QStringLiteral("KDV_DURUM"), vat, 80),
        GridColumn::money(QStringLiteral("KDV"), QStringLiteral("KDV"), 80),
        GridColumn::money(QStringLiteral("Tutar"), QStringLiteral("SATIR_TUTAR"), 90),
    };
}

// The left joins keep rows that have no order, customer or place, with those columns null. "1=1"
// lets every further condition start with "and". The :id parameter has the same name as the detail
// field that attach gives the master link.
QStringList MovementTabs::orderLines()
{
    // Every row of the product but deposits: order lines with their order
    // and customer, vouchers, transfers and fillings without.
    return {QStringLiteral("select"),
            QStringLiteral("siparis_stok.*,"),
            QStringLiteral("siparis.tarih,"),
            QStringLiteral("siparis.durum,"),
            QStringLiteral("siparis.saat,"),
            QStringLiteral("teslim_yeri.teslim_yeri as teslimyeri,"),
            QStringLiteral("cari.cari_adi,"),
            QStringLiteral("cari.cari_kodu"),
            QStringLiteral("from siparis_stok"),
            QStringLiteral("left join siparis on (siparis_stok.siparis_id = siparis.id)"),
            QStringLiteral("left join cari on (siparis.cari_id = cari.id)"),
            QStringLiteral("left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id)"),
            QStringLiteral("where 1=1 and islem_yeri<> 6"),
            QStringLiteral("and siparis_stok.stok_id=:id")};
}

MovementTabs::MovementTabs(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent)
    : QTabWidget(parent), m_dm(dm), m_navigator(navigator)
{
    setObjectName(QStringLiteral("PageHareket"));
    // The data module's order dataset is reused rather than a new one made. It is closed and its
    // statement cleared before the orderLines pieces are added one by one.
    db::Dataset *orders = dm.Tbl_Siparisler;
    orders->close();
    orders->clearSql();
    for (const QString &line : orderLines())
        orders->addSql(line);

    m_moves = new common::ListGrid(this);
    m_moves->setObjectName(QStringLiteral("grdHareket"));
    m_moves->setColumns(movementColumns());
    m_moves->setDataset(dm.Tbl_Stok_Hareket);
    m_orders = new common::ListGrid(this);
    m_orders->setObjectName(QStringLiteral("grdSiparisler"));
    m_orders->setColumns(orderColumns());
    m_orders->setDataset(orders);
    // This runs only after both grids exist, because applyFormats dereferences both m_moves and
    // m_orders.
    applyFormats();

    // Each command is made without a parent; makeTab then reparents it into its tab.
    QWidget *movesTab = makeTab(m_moves,
                                {command("Btn_Urun_Arttir", QStringLiteral("list-add"), QStringLiteral("Ürün Arttır"), &MovementTabs::onUrunArttir),
                                 command("Btn_Urun_Azalt", QStringLiteral("list-remove"), QStringLiteral("Ürün Azalt"), &MovementTabs::onUrunAzalt),
                                 command("Btn_Aktarim", QStringLiteral("go-next"), QStringLiteral("Aktarım"), &MovementTabs::onAktarim),
                                 command("Btn_Dolum", QStringLiteral("view-refresh"), QStringLiteral("Dolum"), &MovementTabs::onDolum),
                                 command("Btn_Hareket_Duzenle", QStringLiteral("document-edit"), QStringLiteral("Düzenle"), &MovementTabs::onHareketDuzenle),
                                 command("Btn_Hareket_Sil", QStringLiteral("edit-delete"), QStringLiteral("Kayıt Sil"), &MovementTabs::onHareketSil),
                                 command("Btn_Hareket_Ara", QStringLiteral("edit-find"), QStringLiteral("Kayıt Ara"), &MovementTabs::onHareketAra)},
                                QColor(0xe3, 0xf4, 0xe0));
    QWidget *ordersTab = makeTab(m_orders,
                                 {command("Btn_Siparis_Ekle", QStringLiteral("list-add"), QStringLiteral("Sipariş Ekle"), &MovementTabs::onSiparisEkle),
                                  command("Btn_Siparis_Duzenle", QStringLiteral("document-edit"), QStringLiteral("Düzenle"), &MovementTabs::onSiparisDuzenle),
                                  command("Btn_Siparis_Ara", QStringLiteral("edit-find"), QStringLiteral("Kayıt Ara"), &MovementTabs::onSiparisAra)},
                                 QColor(0xe0, 0xec, 0xfa));
    // The add order must match the Tab enum: index 0 is Movements and index 1 is Orders.
    // reloadShown and reReadShown depend on this.
    addTab(movesTab, QStringLiteral("Ürün Hareketleri"));
    addTab(ordersTab, QStringLiteral("Sipariş Kayıtları"));

    // Connected only after both tabs exist, so adding them reads nothing. Each later switch clears
    // the newly shown list's filter and reads it again.
    connect(this, &QTabWidget::currentChanged, this, [this] { reloadShown(); });
    // A grid's edit request does the same as its "Düzenle" button, including that button's checks.
    connect(m_moves, &common::ListGrid::editRequested, this, &MovementTabs::onHareketDuzenle);
    connect(m_orders, &common::ListGrid::editRequested, this, &MovementTabs::onSiparisDuzenle);
    // Both grids take new number formats whenever the data module announces a change.
    connect(&dm, &data::TFrm_DataModule::formatsChanged, this, &MovementTabs::applyFormats);
}

// A null slot leaves the button unconnected. makeTab uses this for the Excel button, which it
// connects to its own lambda.
QPushButton *MovementTabs::command(const char *name, const QString &icon, const QString &caption, void (MovementTabs::*slot)())
{
    auto *b = new QPushButton(common::GridIcons::themed(icon, QIcon()), caption);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (slot)
        connect(b, &QPushButton::clicked, this, slot);
    return b;
}

// Command buttons sit on the left. The stretch pushes the Excel button to the right edge. The grid
// takes all remaining height (stretch 1).
QWidget *MovementTabs::makeTab(common::ListGrid *grid, const QList<QPushButton *> &commands, const QColor &tint)
{
    auto *tab = new QWidget(this);
    tab->setAutoFillBackground(true);
    QPalette p = tab->palette();
    p.setColor(QPalette::Window, tint);
    tab->setPalette(p);
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : commands) {
        b->setParent(tab);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    auto *excel = command("Btn_Excel", QStringLiteral("x-office-spreadsheet"), QStringLiteral("Excel'e Aktar"), nullptr);
    excel->setParent(tab);
    // The lambda captures the grid pointer, so each tab's Excel button exports its own grid.
    connect(excel, &QPushButton::clicked, this,
            [this, grid] { common::runCommand(this, [&] { common::runExportDialog(this, *grid, common::lastExportName()); }); });
    bar->addWidget(excel);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(grid, 1);
    return tab;
}

// Money format first, then quantity format, for both grids.
void MovementTabs::applyFormats()
{
    for (common::ListGrid *g : {m_moves, m_orders})
        g->setNumberFormats(m_dm.para_ondalik_format, m_dm.miktar_ondalik_format);
}

void MovementTabs::reloadShown()
{
    // Any tab index other than Orders, including -1 for no tab, selects the movement grid.
    common::ListGrid *grid = currentIndex() == Orders ? m_orders : m_moves;
    common::runCommand(this, [&] {
        // The filter is cleared before the read, so the freshly read rows are shown unfiltered.
        // Closing and then opening reads the list from the start rather than keeping the current
        // row.
        grid->clearFilter();
        db::Dataset *ds = grid->dataset();
        ds->close();
        ds->open();
    });
}

void MovementTabs::reReadShown()
{
    db::Dataset *ds = (currentIndex() == Orders ? m_orders : m_moves)->dataset();
    // An inactive list stays closed; only a list already open is read again.
    if (ds->isActive())
        ds->reopen();
}

void MovementTabs::detach()
{
    for (db::Dataset *ds : {m_moves->dataset(), m_orders->dataset()})
        ds->setMaster(nullptr, {}, {});
}

void MovementTabs::attach()
{
    // Master is the product list. The master field is "ID" and the detail field is "id", the name
    // of the :id parameter in orderLines.
    for (db::Dataset *ds : {m_moves->dataset(), m_orders->dataset()})
        ds->setMaster(m_dm.Tbl_Stok_Liste, Id, Id.toLower());
}

bool MovementTabs::restoreLayouts(const QString &productFile)
{
    // Both layouts are always tried, even when the first fails, because each result is stored
    // before the &&. For a product file "P", the files used are "PHareket" and "PSiparis".
    const bool a = m_moves->restoreLayout(productFile + QStringLiteral("Hareket"));
    const bool b = m_orders->restoreLayout(productFile + QStringLiteral("Siparis"));
    return a && b;
}

bool MovementTabs::storeLayouts(const QString &productFile) const
{
    // As in restoreLayouts, both stores are attempted before their results are combined.
    const bool a = m_moves->storeLayout(productFile + QStringLiteral("Hareket"));
    const bool b = m_orders->storeLayout(productFile + QStringLiteral("Siparis"));
    return a && b;
}

// --- "Ürün Hareketleri"

void MovementTabs::newVoucher(int kind)
{
    // A second command while a window is open is ignored rather than queued.
    if (m_windowOpen)
        return;
    WindowGuard guard(m_windowOpen);
    common::runCommand(this, [&] {
        // Each window is modal over the top-level window and is destroyed when its block ends.
        QWidget *over = window();
        // Key -1 asks each window for a new row. Filling, and any kind other than Increase,
        // Decrease or Transfer, opens the filling window.
        if (kind == Increase || kind == Decrease) {
            TFrm_Stok_Fis w(m_dm, -1, kind == Increase ? TFrm_Stok_Fis::Direction::Increase : TFrm_Stok_Fis::Direction::Decrease, over);
            w.exec();
        } else if (kind == Transfer) {
            TFrm_Stok_Aktar w(m_dm, -1, over);
            w.exec();
        } else {
            TFrm_Stok_Dolum w(m_dm, -1, over);
            w.exec();
        }
    });
}

// The four add commands differ only in the kind they pass to newVoucher.
void MovementTabs::onUrunArttir()
{
    newVoucher(Increase);
}

void MovementTabs::onUrunAzalt()
{
    newVoucher(Decrease);
}

void MovementTabs::onAktarim()
{
    newVoucher(Transfer);
}

void MovementTabs::onDolum()
{
    newVoucher(Filling);
}

void MovementTabs::editPair(int kind, qint64 rowId, const QVariant &mainId)
{
    // The counter row opens its pair's main row.
    const qint64 main = isNullValue(mainId) ? rowId : mainId.toLongLong();
    // Held through the PairWindow base, so one found/exec path serves both window kinds.
    std::unique_ptr<PairWindow> w;
    if (kind == Transfer)
        w = std::make_unique<TFrm_Stok_Aktar>(m_dm, main, window());
    else
        w = std::make_unique<TFrm_Stok_Dolum>(m_dm, main, window());
    // found is false when the main row is absent, or is not a main row of this kind.
    if (!w->found()) {
        // Nothing to keep in step with: the row is left as it is.
        common::Prompt::instance().info(window(), PairWindow::mainMissingText());
        return;
    }
    w->exec();
}

void MovementTabs::onHareketDuzenle()
{
    db::Dataset *ds = m_moves->dataset();
    // With no current row, or with a window already open, the command does nothing and shows no
    // message.
    if (!ds->isActive() || ds->isEmpty() || ds->currentRow() < 0 || m_windowOpen)
        return;
    WindowGuard guard(m_windowOpen);
    // Kind and key are read before the lambda runs, from the row current when the command started.
    const int kind = ds->value(Kind).toInt();
    const qint64 id = ds->value(Id).toLongLong();
    common::runCommand(this, [&] {
        switch (kind) {
        // An order line opens its order card. An order line without an order key gets only a
        // message.
        case OrderLine: {
            const QVariant order = ds->value(Order);
            if (isNullValue(order))
                common::Prompt::instance().info(window(), QStringLiteral("Kayıt Bulunumadı !"));
            else
                m_navigator.open(common::nav::OrderCard, {{Id.toLower(), order}}, window());
            break;
        }
        case Increase:
        case Decrease: {
            // The voucher is edited only if its row is found; otherwise a message is shown and
            // nothing is written.
            TFrm_Stok_Fis w(m_dm, id, kind == Increase ? TFrm_Stok_Fis::Direction::Increase : TFrm_Stok_Fis::Direction::Decrease,
                            window());
            if (w.found())
                w.exec();
            else
                common::Prompt::instance().info(window(), QStringLiteral("Kayıt Bulunumadı !"));
            break;
        }
        // Transfers and fillings are edited through their pair, never as a single row.
        case Transfer:
        case Filling:
            editPair(kind, id, ds->value(QStringLiteral("ANA_HESAP_ID")));
            break;
        // A deposit opens the deposit voucher card with the movement row's own key.
        case Deposit:
            m_navigator.open(common::nav::DepositVoucher, {{Id.toLower(), id}}, window());
            break;
        // Unknown kinds are ignored silently.
        default:
            break;
        }
    });
}

void MovementTabs::onHareketSil()
{
    db::Dataset *ds = m_moves->dataset();
    // An inactive list returns silently; an open but empty list gets a message instead.
    if (!ds->isActive())
        return;
    common::Prompt &prompt = common::Prompt::instance();
    if (ds->isEmpty() || ds->currentRow() < 0) {
        prompt.info(window(), QStringLiteral("Silinecek kayıt bulunumadı !"));
        return;
    }
    // Order lines are refused here. They belong to their order and are not deleted from this list.
    if (ds->value(Kind).toInt() == OrderLine) {
        prompt.info(window(), QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"));
        return;
    }
    if (!prompt.confirmDelete(window(), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?")))
        return;
    // Only this row: the other row of a pair stays.
    common::runCommand(this, [&] {
        data::SaveScope save(m_dm.Tr_Kayit, m_dm.changes(), data::SaveScope::Finish::Retaining,
                             data::SaveScope::OnError::UndoScope);
        save.remove(*ds);
        save.commit();
    });
}

void MovementTabs::onHareketAra()
{
    // The search box targets the place column.
    m_moves->focusFilter(QStringLiteral("TESLIM"));
}

// --- "Sipariş Kayıtları"

void MovementTabs::onSiparisEkle()
{
    // Opens a new order with customerId -1.
    m_navigator.open(common::nav::NewOrder, {{QStringLiteral("customerId"), -1}}, window());
}

void MovementTabs::onSiparisDuzenle()
{
    db::Dataset *ds = m_orders->dataset();
    // A voucher, transfer or filling has no order to open.
    const QVariant order = ds->isActive() && ds->currentRow() >= 0 ? ds->value(Order) : QVariant();
    // The || stops at the first true test. When the list is inactive or has no current row, the
    // order is invalid, so Kind is never read from it.
    if (isNullValue(order) || ds->value(Kind).toInt() != OrderLine) {
        common::Prompt::instance().info(window(), QStringLiteral("Kayıt Bulunumadı !"));
        return;
    }
    m_navigator.open(common::nav::OrderCard, {{Id.toLower(), order}}, window());
}

void MovementTabs::onSiparisAra()
{
    // The search box targets the customer name column.
    m_orders->focusFilter(QStringLiteral("CARI_ADI"));
}

} // namespace stock
