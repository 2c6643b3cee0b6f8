// The order tab's list on the company data module over a real firm
// database: its columns and bands, the query on its criteria, printed rows
// in red, group sums of the money columns (in memory and from the
// database), its commands, its registration and layout file, the money
// format following the settings, and the re-read after a committed save.
#include "common/GridTestData.h"

#include "common/Command.h"
#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "common/TFrm_Kolon_Ayarla.h"
#include "common/WindowRegistry.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "orders/OrderListPage.h"
#include "orders/Windows.h"
#include "support/WindowFixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using common::GridColumn;
using common::GridModel;

namespace {
// A firm with six orders, and nothing said to the operator by the end.
struct Fixture : testsupport::WindowFixture {
    Fixture() { execute(gridtest::kOrders); }
    // The orders of every day.
    static void everyDay(orders::OrderListPage &page)
    {
        // Clearing both dates lifts the date limit of the first show (today only), and notify()
        // publishes the new range to whatever listens to the criteria.
        page.criteria().ftarih = page.criteria().etarih = QDate();
        page.criteria().notify();
    }
    // The check runs when the fixture is destroyed, so an unread message fails the test after its
    // own checks; a test that expects a message must clear the prompt first, as the re-read test
    // does.
    ~Fixture() { checkSilent(); }
    void checkSilent() const
    {
        // The failure text joins every message with '|' so all of them appear in the log, not just
        // the first.
        if (!prompt.messages().isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("unexpected messages: ") + prompt.texts().join(u'|')), __FILE__, __LINE__);
    }
};

// An order as a card window would hold it: its own transaction, the row by id.
db::Dataset *orderCard(data::RecordSession &session, qint64 id)
{
    // The dataset comes from the session, so it shares the session's transaction and can be posted
    // through a SaveScope opened on that same session.
    db::Dataset *card = session.create();
    card->setSelectSql(QStringLiteral("select * from siparis where id = :id"));
    // Names the table, key column and generator that writes go to; the inserts and edits posted in
    // the save test depend on it.
    card->setUpdateTable(QStringLiteral("SIPARIS"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_ID"));
    // An id of -1 selects no row, which gives the insert case an open, empty dataset to insert
    // into.
    card->setParam(QStringLiteral("id"), id);
    card->open();
    return card;
}
} // namespace

class TestOrderListPage : public QObject {
    Q_OBJECT
private slots:
    void columnsAndBands();
    void queryListsEveryOrderNewestFirst();
    void groupsSumTheMoneyColumns();
    void columnChooserCommand();
    void registeredOnTheOrderTabWithItsLayoutFile();
    void moneyFollowsTheSettings();
    void reReadsAfterACommittedSaveKeepingTheRow();
};

// Sorts each column into its band's list as caption, or caption=field when it has a field, so the
// order inside each band is checked too; any band other than Left and Right counts as the middle.
void TestOrderListPage::columnsAndBands()
{
    const QList<GridColumn> cols = orders::OrderListPage::columns();
    QStringList left, middle, right;
    for (const GridColumn &c : cols) {
        QStringList &band = c.band == GridColumn::Band::Left ? left : c.band == GridColumn::Band::Right ? right : middle;
        band << c.caption + (c.field.isEmpty() ? QString() : u'=' + c.field);
    }
    QCOMPARE(left, (QStringList{"#", "Durumu=DURUM"}));
    QCOMPARE(middle, (QStringList{"Sipariş No=SIPARIS_NO", "Tarih=TARIH", "Saat=SAAT", "Müşteri Kodu=CARI_KODU",
                                  "Adı/Ünvanı=CARI_ADI", "Hat No=HATNO", "Telefon No=TELEFON", "Notlar=NOTLAR",
                                  "Bölge=BOLGE", "Açık Adres=ACIK_ADRES", "Adres Tarifi=ADRES_TARIFI",
                                  "Teslim Edildi=TESLIM_EDILDI", "Teslimatçı=PERSONEL", "Tahsil Edildi=TAHSIL_EDILDI",
                                  "Kaynak=KAYNAK"}));
    QCOMPARE(right, (QStringList{"Yazdırıldı=YAZDIRILDI", "Sipariş Tutarı=TOPLAM", "Tahsilat=TAHSILAT", "Sipariş Bakiye=BAKIYE"}));
    // The leading '#' column has no field and takes no sorting, filtering or focus.
    QVERIFY(!cols[0].sortable && !cols[0].filterable && !cols[0].focusable);
}

void TestOrderListPage::queryListsEveryOrderNewestFirst()
{
    Fixture f;
    orders::OrderListPage page(f.dm());
    QCOMPARE(page.excelButton()->text(), QStringLiteral("Excel'e Aktar"));
    QCOMPARE(page.columnsButton()->text(), QStringLiteral("Kolon Gizle"));
    page.resize(1000, 500);
    page.show(); // the first show reads the list: today's orders, none here
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    db::Dataset *ds = f.dm().Tbl_Siparis_Liste;
    QVERIFY(ds->isActive());
    // The dataset must run exactly the statement the page reports.
    QCOMPARE(ds->sqlLines(), page.statement());
    QCOMPARE(ds->rowCount(), 0);
    Fixture::everyDay(page);
    // With both dates empty the statement is the base select plus only ORDER BY ID DESC, with no
    // date condition.
    QVERIFY(page.onSorgula());
    QCOMPARE(ds->sqlLines(), orders::OrderListPage::baseSelectLines() + QStringList{QStringLiteral("      ORDER BY ID DESC ")});

    common::ListGrid *grid = page.grid();
    // Pulls in every page of the paged list so shown() sees all six rows.
    grid->model()->fetchAllRows();
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("SIPARIS_NO")),
             (QStringList{"000006", "000005", "000004", "000003", "000002", "000001"}));
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("DURUM")).first(), QStringLiteral("Anons Edildi"));
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("BOLGE")).first(), QStringLiteral("Merkez"));
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("KAYNAK")).at(1), QStringLiteral("Kullanıcı"));
    // Money in the firm's format (two decimals in a new firm).
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("BAKIYE")).last(), QStringLiteral("6,00 "));

    GridModel *m = grid->model();
    const int name = grid->columnIndex(QStringLiteral("CARI_ADI"));
    // In ID DESC order row 1 is order 5; a printed order paints its name red, while an unprinted
    // one has no foreground role at all.
    QCOMPARE(m->index(1, name).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red)); // order 5 was printed
    QVERIFY(!m->index(0, name).data(Qt::ForegroundRole).isValid());

    // The Turkish-aware filter goes to the database for this paged list.
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("ığdır"));
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("SIPARIS_NO")), QStringList{"000003"});
    // The name filter is cleared first; left in place, the next filter could only narrow its
    // single row.
    grid->setFilterText(QStringLiteral("CARI_ADI"), QString());
    grid->setFilterText(QStringLiteral("TESLIM_EDILDI"), QStringLiteral("Hayır"));
    grid->model()->fetchAllRows();
    // All six orders stay under the 'Hayır' filter on TESLIM_EDILDI.
    QCOMPARE(m->rowCount(), 6);
}

void TestOrderListPage::groupsSumTheMoneyColumns()
{
    Fixture f;
    orders::OrderListPage page(f.dm());
    Fixture::everyDay(page);
    page.onSorgula();
    common::ListGrid *grid = page.grid();
    grid->setGrouping({QStringLiteral("DURUM")});
    GridModel *m = grid->model();
    // Once grouped on DURUM the top-level rows are groups, and row 0 is the 'Yeni Çağrı' group.
    const QModelIndex newCalls = m->index(0, 0);
    QCOMPARE(m->groupCaption(newCalls), QStringLiteral("Durumu : Yeni Çağrı"));
    // The footer is the group's last child, and its money cells hold the group sums.
    const QModelIndex footer = m->index(m->rowCount(newCalls) - 1, 0, newCalls);
    QCOMPARE(m->rowKind(footer), GridModel::RowKind::GroupFooter);
    auto sum = [&](const char *key) { return footer.siblingAtColumn(grid->columnIndex(QLatin1String(key))).data().toString(); };
    // 70,00 − 4,00 = 66,00: within this group the balance sum equals the total sum minus the
    // collection sum.
    QCOMPARE(sum("TOPLAM"), QStringLiteral("70,00 "));
    QCOMPARE(sum("TAHSILAT"), QStringLiteral("4,00 "));
    QCOMPARE(sum("BAKIYE"), QStringLiteral("66,00 "));
    // Columns that are not money get an empty footer cell.
    QCOMPARE(sum("CARI_ADI"), QString());
}

void TestOrderListPage::columnChooserCommand()
{
    Fixture f;
    orders::OrderListPage page(f.dm());
    common::ListGrid *grid = page.grid();
    const int phone = grid->columnIndex(QStringLiteral("TELEFON"));
    bool seen = false;
    // The zero-delay timer fires inside the modal loop that the click below starts, so it finds
    // the chooser as the active modal widget; without it the click would block the test.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<common::TFrm_Kolon_Ayarla *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        seen = true;
        // The chooser's list is indexed like the grid's columns, so item phone is the TELEFON
        // entry.
        dlg->list()->item(phone)->setCheckState(Qt::Unchecked);
        QVERIFY(!grid->isColumnVisible(phone)); // at once, before the window closes
        dlg->closeButton()->click();
    });
    page.columnsButton()->click();
    // seen proves the timer body ran; a QVERIFY failing inside the lambda only returns from the
    // lambda.
    QVERIFY(seen);
    QVERIFY(!grid->isColumnVisible(phone));
    // The view that shows TELEFON must hide the column as well, not only the grid's visibility
    // flag.
    QVERIFY(grid->viewOf(QStringLiteral("TELEFON"))->isColumnHidden(phone));
}

void TestOrderListPage::registeredOnTheOrderTabWithItsLayoutFile()
{
    Fixture f;
    common::WindowRegistry registry;
    orders::registerWindows(registry);
    // Registration adds two pages: the order list first and one on the GunlukSiparis tab last.
    QCOMPARE(registry.pages().size(), 2);
    QCOMPARE(registry.pages().last().tab, common::MainTab::GunlukSiparis);
    const common::PageEntry &entry = registry.pages().first();
    QCOMPARE(entry.tab, common::MainTab::Siparis);
    common::Navigator nav(&f.dm(), nullptr);
    QWidget host;
    // The factory parents the page on host, which then owns it and deletes it at the end of the
    // test.
    common::ListPage *page = entry.create({f.dm(), nav}, &host);
    QVERIFY(qobject_cast<orders::OrderListPage *>(page));
    QCOMPARE(page->parentWidget(), &host);
    // layoutKey names the file under which the grid's layout is stored.
    QCOMPARE(page->layoutKey(), QStringLiteral("GrdCagri"));
    // Visibility is checked relative to the page because the page itself is never shown.
    QVERIFY(page->queryButton()->isVisibleTo(page));
}

void TestOrderListPage::moneyFollowsTheSettings()
{
    Fixture f;
    orders::OrderListPage page(f.dm());
    Fixture::everyDay(page);
    page.onSorgula();
    common::ListGrid *grid = page.grid();
    grid->model()->fetchAllRows();
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("BAKIYE")).last(), QStringLiteral("6,00 "));
    db::Dataset *settings = f.dm().Tbl_Tanimlar;
    settings->edit();
    settings->setValue(QStringLiteral("PARA_ONDALIK"), 3);
    settings->post();
    // Para_Ondalik() runs after the post so the module takes up the new decimals; the grid then
    // shows 6,000 instead of 6,00 with no new query.
    f.dm().Para_Ondalik();
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("BAKIYE")).last(), QStringLiteral("6,000 "));
}

void TestOrderListPage::reReadsAfterACommittedSaveKeepingTheRow()
{
    Fixture f;
    db::Dataset *ds = f.dm().Tbl_Siparis_Liste;
    // Pages of two rows: after the re-read the cursor's order lies beyond
    // the first page.
    ds->setPageSize(2);
    orders::OrderListPage page(f.dm());
    Fixture::everyDay(page);
    page.onSorgula();
    page.resize(1000, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    common::ListGrid *grid = page.grid();
    // In ID DESC order row 2 is order 4.
    grid->goToRow(2);
    QCOMPARE(ds->keyValue().toLongLong(), 4);

    // A card beside the list adds an order and changes order 4, in one save.
    data::RecordSession session(f.dm());
    // The new order and the change to order 4 are posted in one SaveScope and committed together;
    // runCommand reports whether the command succeeded.
    QVERIFY(common::runCommand(nullptr, [&] {
        db::Dataset *card = orderCard(session, -1);
        card->insert();
        card->setValue(QStringLiteral("SIPARIS_NO"), QStringLiteral("000007"));
        card->setValue(QStringLiteral("CARI_ID"), 2);
        data::SaveScope save(session);
        save.post(*card);
        db::Dataset *other = orderCard(session, 4);
        other->edit();
        other->setValue(QStringLiteral("HATNO"), QStringLiteral("9"));
        save.post(*other);
        save.commit();
    }));
    // Order 000007 comes first in ID DESC order, which pushes order 4 from row 2 to row 3, past
    // the two-row first page, so keeping the cursor needs a further page.
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("SIPARIS_NO")).mid(0, 2), (QStringList{"000007", "000006"}));
    QCOMPARE(ds->keyValue().toLongLong(), 4); // the cursor stays on its order, now a row lower
    QCOMPARE(grid->currentRow(), 3);
    // The re-read brings in the HATNO change made through the card's transaction.
    QCOMPARE(ds->value(QStringLiteral("HATNO")).toString(), QStringLiteral("9"));

    // A refused save changes nothing the list shows and reads nothing again.
    const int rows = ds->rowCount();
    QVERIFY(!common::runCommand(nullptr, [&] {
        db::Dataset *card = orderCard(session, 4);
        card->edit();
        // The server refuses this 40-character phone, so runCommand returns false.
        card->setValue(QStringLiteral("TELEFON"), QString(40, u'5'));
        data::SaveScope save(session);
        save.post(*card);
        save.commit();
    }));
    QCOMPARE(f.prompt.messages().size(), 1); // the server's message
    // Clearing the prompt stops the fixture's destructor check from failing on this expected
    // message.
    f.prompt.clear();
    QCOMPARE(ds->rowCount(), rows);
    QCOMPARE(ds->keyValue().toLongLong(), 4);

    // A hidden page reads again when it is shown next.
    page.hide();
    QVERIFY(common::runCommand(nullptr, [&] {
        db::Dataset *card = orderCard(session, 6);
        card->edit();
        card->setValue(QStringLiteral("HATNO"), QStringLiteral("8"));
        data::SaveScope save(session);
        save.post(*card);
        save.commit();
    }));
    // After the insert, row 1 is order 6; while the page is hidden the commit does not update the
    // list, so the old HATNO is still there.
    QVERIFY(ds->value(1, QStringLiteral("HATNO")).toString() != QStringLiteral("8"));
    page.show();
    // Showing the page again reads the list and brings in the new value, with the cursor still on
    // order 4.
    QCOMPARE(ds->value(1, QStringLiteral("HATNO")).toString(), QStringLiteral("8"));
    QCOMPARE(ds->keyValue().toLongLong(), 4);
}

QTEST_MAIN(TestOrderListPage)
#include "test_orderlistpage.moc"
