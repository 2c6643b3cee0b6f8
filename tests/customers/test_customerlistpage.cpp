// The "Cariler" page on a real firm database: columns and bands, balances
// and the last order on their edge cases, the group tree (sub-groups kept
// out of a group's list), the tree toggle, the "Sipariş Vermeyenler"
// filters, deleting with the usage check (also a customer someone else just
// deleted), a filter with LIKE's own characters, and the commands that go
// through the navigator and the shell.
#include "customers/CustomerListData.h"

#include "common/Command.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/PagePanel.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "common/WindowRegistry.h"
#include "customers/CustomerListPage.h"
#include "customers/Windows.h"
#include "data/DataModule.h"
#include "data/SaveScope.h"
#include "db/Query.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using common::GridColumn;
using common::Prompt;
using customers::CustomerListFilter;
using customers::CustomerListPage;

namespace {

// Loads the firm data, then builds the page on a navigator parented to host and shows it at
// 1200x600. page is a unique_ptr so a test can drop it and build one through the registry.
struct Fixture : testsupport::WindowFixture {
    QWidget host;
    // nav is initialized from host, which works only because host is declared above it.
    common::Navigator nav{&dm(), &host};
    std::unique_ptr<CustomerListPage> page;
    QList<common::NavRequest> requests;

    Fixture()
    {
        execute(customertest::kFirm);
        // The page is built after the data is loaded, so its first read sees the seeded customers.
        page = std::make_unique<CustomerListPage>(dm(), nav);
        page->resize(1200, 600);
        page->show();
    }
    common::ListGrid *grid() const { return page->grid(); }
    db::Dataset *list() const { return dm().Tbl_Cari_Liste; }
    QStringList names() const
    {
        // Fetches every row before reading the shown names, so rows not yet fetched are not
        // missed.
        grid()->model()->fetchAllRows();
        return gridtest::shown(*grid(), QStringLiteral("CARI_ADI"));
    }
    // Records what the page asks the navigator for, answering `result`.
    void handle(const QString &what, QVariant result = {})
    {
        // result is captured by value, so each handler answers the value it was set up with.
        nav.setHandler(what, [this, result](const common::NavRequest &r) {
            requests << r;
            return result;
        });
    }
    void goTo(const QString &name)
    {
        // The row index is the position in the names shown, so goTo follows the current sort and
        // filter.
        const int row = names().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        grid()->goToRow(row);
    }
    qint64 customers() const
    {
        // Counts through a separate connection, so only committed customers count.
        db::Connection c;
        c.open(data::paramsFor(firmPath, cred));
        db::Transaction tr(c);
        return db::Query::scalar(c, tr, QStringLiteral("select count(*) from cari")).toLongLong();
    }
};

QString daysAgo(int n)
{
    // Same dd.MM.yyyy form as the grid shows for SON_SIPARIS_TARIH.
    return QDate::currentDate().addDays(-n).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

class TestCustomerListPage : public QObject {
    Q_OBJECT
private slots:
    void columnsBandsAndCommands();
    void balancesAndLastOrder();
    void groupListExcludesSubgroups();
    void dormancyFilters_data();
    void dormancyFilters();
    void treeToggleListsEveryone();
    void sortingByBalanceKeepsTheFigures();
    void deleteChecksUsage_data();
    void deleteChecksUsage();
    void deleteOfACustomerDeletedElsewhere();
    void filterMatchesLikeCharactersLiterally();
    void commandsGoThroughTheNavigator();
    void mailToTheCustomer();
    void registeredOnTheCustomerTab();
    void subTabsFilledByOtherLibraries();
};

void TestCustomerListPage::columnsBandsAndCommands()
{
    QStringList left, middle, right;
    for (const GridColumn &c : CustomerListPage::columns()) {
        // Each column goes into one of three lists by its band. Any band other than Left and Right
        // counts as the middle.
        QStringList &band = c.band == GridColumn::Band::Left ? left : c.band == GridColumn::Band::Right ? right : middle;
        band << QStringLiteral("%1=%2/%3").arg(c.caption, c.field).arg(c.width);
    }
    QCOMPARE(left, QStringList{"Adı/Ünvanı=CARI_ADI/191"});
    QCOMPARE(middle, (QStringList{"Müşteri Kodu=CARI_KODU/73", "Telefon=TELEFON_1/80", "Adres=ACIK_ADRES/204",
                                  "Bölge=BOLGE/150", "Borçu=BORC/75", "Alacağı=ALACAK/75", "Notlar=NOTLAR/35",
                                  "Son Sipariş Gün=SON_SIPARIS_GUN/80"}));
    QCOMPARE(right, (QStringList{"Son Sipariş=SON_SIPARIS_TARIH/65", "Bakiye=BAKIYE/75"}));

    Fixture f;
    QStringList bar;
    // Each command is looked up by its caption; the caption is also the failure text.
    for (const char *c : {"Cari (Müşteri) Ekle", "Düzenle", "Kayıt Sil", "Kayıt Ara", "Notlar", "E-Posta Gönder",
                          "İşlemler", "Sipariş Vermeyenler"})
        QVERIFY2(f.page->command(QString::fromUtf8(c)), c);
    auto captions = [](QMenu *m) {
        QStringList out;
        for (QAction *a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    };
    QCOMPARE(captions(f.page->operationsMenu()), (QStringList{"Grup Düzenle", "Excel'den Aktar", "|", "Tümünü Göster"}));
    QCOMPARE(captions(f.page->dormantMenu()),
             (QStringList{"Son 30 gündür", "Son 60 gündür", "Son 90 gündür", "Hiç Vermeyenler", "Tümü"}));
    QCOMPARE(f.page->subTabs()->count(), 3);
    QCOMPARE(f.page->subTabs()->tabText(1), QStringLiteral("Sipariş Hareketleri"));
    QCOMPARE(f.page->excelButton()->text(), QStringLiteral("Excel'e Aktar"));
    // The name carries the customer icon; the day count its unit.
    const QModelIndex first = f.grid()->model()->index(0, f.grid()->columnIndex(QStringLiteral("CARI_ADI")));
    QVERIFY(!first.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerListPage::balancesAndLastOrder()
{
    Fixture f;
    f.page->toggleTree(); // every customer
    const QStringList fields{"CARI_ADI", "BORC", "ALACAK", "BAKIYE", "SON_SIPARIS_TARIH", "SON_SIPARIS_GUN"};
    QStringList rows;
    f.grid()->model()->fetchAllRows();
    // rowCount is read after fetchAllRows above, so it covers the whole list.
    for (int r = 0; r < f.list()->rowCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields)
            cells << gridtest::shown(*f.grid(), field).value(r);
        rows << cells.join(u'|');
    }
    // Bakiye is Borçu minus Alacağı: 50,00 − 15,00 = 35,00 for Ayşe and 0,00 − 7,00 = -7,00 for
    // "%50 Su". The day count is the number of days since the last order, as in 35 Gün for an
    // order 35 days ago.
    const QStringList expected{
        // the cancelled order counts: its amount and its date
        QStringLiteral("Ayşe|50,00 |15,00 |35,00 |%1|35 Gün").arg(daysAgo(35)),
        QStringLiteral("Şükrü|10,00 |0,00 |10,00 |%1|70 Gün").arg(daysAgo(70)),
        QStringLiteral("Gülşen|0,00 |0,00 |0,00 ||"), // nothing at all: no date, no day count
        QStringLiteral("Ömer|10,00 |0,00 |10,00 |%1|0 Gün").arg(daysAgo(0)),
        QStringLiteral("%50 Su|0,00 |7,00 |-7,00 ||"),
        QStringLiteral("Tüp_Gaz|0,00 |0,00 |0,00 ||"), // a deposit is no money
        QStringLiteral("O'Neil|0,00 |0,00 |0,00 |%1|100 Gün").arg(daysAgo(100)),
    };
    QCOMPARE(rows, expected);
}

void TestCustomerListPage::groupListExcludesSubgroups()
{
    Fixture f;
    QTreeWidget *tree = f.page->groupTree();
    // Top level in key order, "Site" under "Bireysel".
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Bireysel"));
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Site"));
    QCOMPARE(tree->topLevelItem(2)->text(0), QStringLiteral("Boş"));
    // The page opens on the first top-level group.
    QCOMPARE(f.page->currentGroup(), 1);
    // Şükrü is in "Site" (3), under "Bireysel" (1), so he is not listed for group 1.
    QCOMPARE(f.names(), (QStringList{"Ayşe", "Gülşen", "Ömer", "%50 Su", "O'Neil"}));
    f.page->selectGroup(3);
    QCOMPARE(f.names(), QStringList{"Şükrü"});
    f.page->selectGroup(4);
    QCOMPARE(f.names(), QStringList());
    // The list's PR_ID parameter follows the selected group even when no row matches.
    QCOMPARE(f.list()->param(QStringLiteral("PR_ID")).toLongLong(), 4);
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerListPage::dormancyFilters_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("byGroup");
    QTest::addColumn<QStringList>("names");
    // The filter goes through the data table as an int and is cast back in the test.
    const int d30 = int(CustomerListFilter::Dormant30), d60 = int(CustomerListFilter::Dormant60),
              d90 = int(CustomerListFilter::Dormant90), never = int(CustomerListFilter::NeverOrdered);
    // Nobody without orders is dormant; nobody with an order today "never ordered".
    QTest::newRow("30, all") << d30 << false << QStringList{"Ayşe", "Şükrü", "O'Neil"};
    QTest::newRow("60, all") << d60 << false << QStringList{"Şükrü", "O'Neil"};
    QTest::newRow("90, all") << d90 << false << QStringList{"O'Neil"};
    QTest::newRow("never, all") << never << false << QStringList{"Gülşen", "%50 Su", "Tüp_Gaz"};
    // Group 1 leaves out Şükrü (group 3) and Tüp_Gaz.
    QTest::newRow("30, group") << d30 << true << QStringList{"Ayşe", "O'Neil"};
    QTest::newRow("never, group") << never << true << QStringList{"Gülşen", "%50 Su"};
    QTest::newRow("all, group") << int(CustomerListFilter::All) << true
                                << QStringList{"Ayşe", "Gülşen", "Ömer", "%50 Su", "O'Neil"};
}

void TestCustomerListPage::dormancyFilters()
{
    QFETCH(int, filter);
    QFETCH(bool, byGroup);
    QFETCH(QStringList, names);
    Fixture f;
    // Rows without a group run with the tree hidden, so every customer is in range.
    if (!byGroup)
        f.page->toggleTree();
    f.page->ReloadCustomerList(CustomerListFilter(filter));
    QCOMPARE(f.names(), names);
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerListPage::treeToggleListsEveryone()
{
    Fixture f;
    f.page->ReloadCustomerList(CustomerListFilter::Dormant90);
    f.page->treeToggleAction()->trigger();
    QVERIFY(!f.page->isTreeShown());
    QVERIFY(!f.page->groupTree()->isVisible());
    QCOMPARE(f.page->treeToggleAction()->text(), QStringLiteral("Gruplandır"));
    QCOMPARE(f.page->listFilter(), CustomerListFilter::All); // the filter is dropped
    QCOMPARE(f.names(), (QStringList{"Ayşe", "Şükrü", "Gülşen", "Ömer", "%50 Su", "Tüp_Gaz", "O'Neil"}));
    // Hiding the tree also closes the group list dataset.
    QVERIFY(!f.dm().Tbl_Cari_Grup_Liste->isActive());

    f.page->treeToggleAction()->trigger();
    QVERIFY(f.page->isTreeShown());
    QCOMPARE(f.page->treeToggleAction()->text(), QStringLiteral("Tümünü Göster"));
    // Showing the tree again lists the first group, as on opening.
    QCOMPARE(f.names(), (QStringList{"Ayşe", "Gülşen", "Ömer", "%50 Su", "O'Neil"}));
}

void TestCustomerListPage::sortingByBalanceKeepsTheFigures()
{
    Fixture f;
    f.page->toggleTree();
    f.grid()->sortBy(QStringLiteral("BAKIYE"), Qt::DescendingOrder);
    // Descending balance: 35, then 10 and 10, then the three zeros, then -7. Equal balances appear
    // in the order listed.
    QCOMPARE(f.names(), (QStringList{"Ayşe", "Şükrü", "Ömer", "Gülşen", "Tüp_Gaz", "O'Neil", "%50 Su"}));
    QCOMPARE(gridtest::shown(*f.grid(), QStringLiteral("BAKIYE")).first(), QStringLiteral("35,00 "));
    // A filter on a figure over the sorted list.
    f.grid()->setFilterText(QStringLiteral("BORC"), QStringLiteral("10"));
    QCOMPARE(f.names(), (QStringList{"Şükrü", "Ömer"}));
    f.grid()->setFilterText(QStringLiteral("BORC"), QString());
    // A dormancy reload keeps the grid sorted by balance; Şükrü (10) still comes before O'Neil
    // (0).
    f.page->ReloadCustomerList(CustomerListFilter::Dormant60);
    QCOMPARE(f.names(), (QStringList{"Şükrü", "O'Neil"}));
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerListPage::deleteChecksUsage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("deleted");
    // Each row names what the customer's records hold and whether that still allows the delete.
    QTest::newRow("a collection and order lines") << "Ayşe" << false;
    QTest::newRow("a cash row, no order line") << "%50 Su" << false;
    QTest::newRow("a stock movement, no cash row") << "Tüp_Gaz" << false;
    QTest::newRow("an order header without lines") << "O'Neil" << true;
    QTest::newRow("nothing") << "Gülşen" << true;
}

void TestCustomerListPage::deleteChecksUsage()
{
    QFETCH(QString, name);
    QFETCH(bool, deleted);
    Fixture f;
    f.page->toggleTree();
    f.goTo(name);
    // The first answer is "no": the question is asked, and all 7 customers remain.
    f.prompt.answer(false);
    f.page->command(QStringLiteral("Kayıt Sil"))->click();
    QCOMPARE(f.prompt.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz ?"));
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(f.customers(), 7);

    f.prompt.clear();
    f.prompt.answer(true);
    // The slot is called directly here, after the button click above, so both paths ask the same
    // question.
    f.page->onKayitSil();
    if (deleted) {
        QCOMPARE(f.prompt.texts(), QStringList{"Bu kaydı silmek istiyor musunuz ?"});
        QCOMPARE(f.customers(), 6);
        QVERIFY(!f.names().contains(name)); // committed, and the list read again
    } else {
        QCOMPARE(f.prompt.texts(), (QStringList{"Bu kaydı silmek istiyor musunuz ?", "İşlem gören kayıt silinemez !"}));
        QCOMPARE(f.prompt.last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(f.prompt.last().icon, Prompt::Icon::Information);
        QCOMPARE(f.customers(), 7);
    }
}

void TestCustomerListPage::deleteOfACustomerDeletedElsewhere()
{
    Fixture f;
    f.page->toggleTree();
    f.goTo(QStringLiteral("Gülşen"));
    // The row is removed behind the page's back. The page still asks once, shows no error, and
    // reads the list again without Gülşen.
    f.execute("DELETE FROM CARI WHERE ID = 3"); // another workstation
    f.prompt.answer(true);
    f.page->onKayitSil();
    QCOMPARE(f.prompt.texts(), QStringList{"Bu kaydı silmek istiyor musunuz ?"});
    QCOMPARE(f.names(), (QStringList{"Ayşe", "Şükrü", "Ömer", "%50 Su", "Tüp_Gaz", "O'Neil"}));
    QCOMPARE(f.customers(), 6);

    // An empty list: nothing to delete, edit, or write notes to.
    f.prompt.clear();
    // Back to the grouped view, then the empty group 4.
    f.page->toggleTree();
    f.page->selectGroup(4);
    f.page->onKayitSil();
    f.page->onDuzenle();
    f.page->onNotlar();
    // Texts and captions are compared exactly: the first two are "Bulunumadı" with "Bilgi", the
    // notes one is "bulunamadı" with "Uyarı".
    QCOMPARE(f.prompt.texts(), (QStringList{"Kayıt Bulunumadı !", "Kayıt Bulunumadı !", "Kayıt bulunamadı !"}));
    QCOMPARE(f.prompt.messages().at(0).caption, QStringLiteral("Bilgi"));
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
}

void TestCustomerListPage::filterMatchesLikeCharactersLiterally()
{
    Fixture f;
    f.page->toggleTree();
    const struct {
        const char *typed;
        QStringList names;
    } cases[] = {{"%", {"%50 Su"}}, {"_", {"Tüp_Gaz"}}, {"'", {"O'Neil"}}, {"p_g", {"Tüp_Gaz"}}, {"%5", {"%50 Su"}}};
    for (const auto &c : cases) {
        f.grid()->setFilterText(QStringLiteral("CARI_ADI"), QString::fromUtf8(c.typed));
        QCOMPARE(f.names(), c.names);
    }
    // "Kayıt Ara" clears the filter and puts the cursor in the name's cell.
    f.page->activateWindow();
    // The page must be the active window for the focus check below.
    QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
    f.page->command(QStringLiteral("Kayıt Ara"))->click();
    QCOMPARE(f.grid()->filterText(QStringLiteral("CARI_ADI")), QString());
    QCOMPARE(f.names().size(), 7);
    QCOMPARE(QApplication::focusWidget(), f.grid()->filterEditor(QStringLiteral("CARI_ADI")));
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerListPage::commandsGoThroughTheNavigator()
{
    Fixture f;
    using namespace common;
    // The card's handler answers 4, the id of the saved customer, and the list puts its cursor on
    // that row.
    f.handle(nav::CustomerCard, 4);
    f.handle(nav::Notes);
    f.handle(nav::CustomerGroups);

    // A new customer is filed in the group under the tree cursor; a dormancy
    // filter goes first; the saved customer gets the cursor.
    f.page->ReloadCustomerList(customers::CustomerListFilter::Dormant30);
    f.page->command(QStringLiteral("Cari (Müşteri) Ekle"))->click();
    QCOMPARE(f.page->listFilter(), CustomerListFilter::All);
    QCOMPARE(f.requests.last().what, nav::CustomerCard);
    // A new customer is asked for with id -1 and the current group, 1.
    QCOMPARE(f.requests.last().id(), -1);
    QCOMPARE(f.requests.last().arg(QStringLiteral("groupId")).toLongLong(), 1);
    QCOMPARE(f.list()->keyValue().toLongLong(), 4);

    f.goTo(QStringLiteral("Gülşen"));
    f.page->command(QStringLiteral("Düzenle"))->click();
    QCOMPARE(f.requests.last().id(), 3);
    emit f.grid()->editRequested(); // Enter or a double click
    // Add, "Düzenle" and editRequested make three requests, so Enter or a double click is another
    // edit.
    QCOMPARE(f.requests.size(), 3);

    f.page->command(QStringLiteral("Notlar"))->click();
    QCOMPARE(f.requests.last().what, nav::Notes);
    // Notes are asked for with kind 1 and the customer's id.
    QCOMPARE(f.requests.last().arg(QStringLiteral("kind")).toInt(), 1);
    QCOMPARE(f.requests.last().id(), 3);

    f.page->selectGroup(3);
    f.page->operationsMenu()->actions().at(0)->trigger(); // "Grup Düzenle"
    QCOMPARE(f.requests.last().what, nav::CustomerGroups);
    QCOMPARE(f.requests.last().arg(QStringLiteral("groupId")).toLongLong(), 3);
    // Return in the group tree opens the group editor too.
    QTest::keyClick(f.page->groupTree(), Qt::Key_Return);
    QCOMPARE(f.requests.last().what, nav::CustomerGroups);
    QVERIFY(f.prompt.messages().isEmpty());

    // No import handler in this fixture: the navigator's notice.
    f.page->operationsMenu()->actions().at(1)->trigger();
    QCOMPARE(f.prompt.last().text, Navigator::notAvailableText(nav::CustomerImport));
}

void TestCustomerListPage::mailToTheCustomer()
{
    Fixture f;
    f.page->toggleTree();
    // Customer 4 gets an address with &, a space, ?, = and #. Customer 7 gets an empty string.
    f.execute("UPDATE CARI SET EMAIL = 'ali&veli @example.com?cc=x#y' WHERE ID = 4; UPDATE CARI SET EMAIL = '' WHERE ID = 7");
    // The page is read again so the changed addresses reach the list.
    f.page->reRead();
    auto mail = [&](const QString &name) {
        f.goTo(name);
        f.shell.clear();
        f.page->command(QStringLiteral("E-Posta Gönder"))->click();
        // Returns the first URL handed to the shell, fully encoded, or an empty string when none
        // was.
        return f.shell.calls().isEmpty() ? QString() : f.shell.calls().first().url.toString(QUrl::FullyEncoded);
    };
    // The name goes with the address, quoted and encoded like it.
    QCOMPARE(mail(QStringLiteral("Ayşe")), QStringLiteral("mailto:%22Ay%C5%9Fe%22%20%3Cayse@example.com%3E?body=%20"));
    // What the address holds cannot add fields of its own.
    QCOMPARE(mail(QStringLiteral("Ömer")),
             QStringLiteral("mailto:%22%C3%96mer%22%20%3Cali%26veli%20@example.com%3Fcc%3Dx%23y%3E?body=%20"));
    // An empty address still starts a mail; none at all does not.
    QCOMPARE(mail(QStringLiteral("O'Neil")), QStringLiteral("mailto:?body=%20"));
    QVERIFY(f.prompt.messages().isEmpty());
    QCOMPARE(mail(QStringLiteral("Gülşen")), QString());
    QCOMPARE(f.prompt.last().text, QStringLiteral("E-Posta Bulunamadı !"));
    QCOMPARE(f.prompt.last().icon, Prompt::Icon::Warning);
}

void TestCustomerListPage::registeredOnTheCustomerTab()
{
    common::WindowRegistry registry;
    customers::registerWindows(registry);
    QCOMPARE(registry.pages().size(), 1);
    QCOMPARE(registry.pages().first().tab, common::MainTab::Cariler);
    QVERIFY(registry.handlers().contains(common::nav::CustomerGroups));
    Fixture f;
    // The page's layout key for saved grid settings.
    QCOMPARE(f.page->layoutKey(), QStringLiteral("GrdRehber"));

    // A save elsewhere (a customer renamed) shows at once, the row kept.
    f.page->selectGroup(1);
    f.goTo(QStringLiteral("Ömer"));
    {
        // Commits on the data module's main transaction and marks customer 4 of CARI as changed.
        // The page re-reads at once and keeps the cursor on key 4.
        data::SaveScope save(f.dm().IBTransaction, f.dm().changes());
        db::Query q(f.dm().IBDatabase, f.dm().IBTransaction);
        q.execute(QStringLiteral("update cari set cari_adi = 'Ömer Bey' where id = 4"));
        save.touch(QStringLiteral("CARI"), 4);
        save.commit();
    }
    QCOMPARE(f.names(), (QStringList{"Ayşe", "Gülşen", "Ömer Bey", "%50 Su", "O'Neil"}));
    QCOMPARE(f.list()->keyValue().toLongLong(), 4);
}

namespace {
// A sub-tab panel as another library registers it: notes what it is told.
class NotingPanel : public common::PagePanel {
public:
    using common::PagePanel::PagePanel;
    // Each hook appends to told, so a test can check the order of the calls.
    void setSubject(qint64 id) override { told << QString::number(id); }
    void panelShown() override { told << QStringLiteral("shown"); }
    void panelLeft() override { told << QStringLiteral("left"); }
    QStringList told;
};
} // namespace

// The page makes the panels registered for it, each on the sub-tab of its
// caption, and tells them the focused customer and the tab changes.
void TestCustomerListPage::subTabsFilledByOtherLibraries()
{
    Fixture f;
    common::WindowRegistry registry;
    customers::registerWindows(registry);
    QPointer<NotingPanel> orders;
    // Only this panel is registered for the customer list page. The "stok.liste" one is for
    // another page.
    registry.addPanel(QStringLiteral("cari.liste"), QStringLiteral("Siparişler"),
                      [&](const common::PageContext &, QWidget *parent) { return orders = new NotingPanel(parent); });
    registry.addPanel(QStringLiteral("stok.liste"), QStringLiteral("Cari Hareketler"),
                      [](const common::PageContext &, QWidget *parent) { return new NotingPanel(parent); });
    // The old page goes first, so the new page is the only one on the navigator.
    f.page.reset();
    const common::PageContext context{f.dm(), f.nav};
    // The cast relies on the registry's only page being the customer list, which
    // registeredOnTheCustomerTab checks.
    f.page.reset(static_cast<CustomerListPage *>(registry.pages().first().create(context, nullptr)));
    QVERIFY(orders);
    QCOMPARE(f.page->subTabs()->widget(2), orders.data());
    QCOMPARE(f.page->panel(2), orders.data());
    // The page's own tab at 0 is not a panel.
    QVERIFY(!f.page->panel(0));
    QCOMPARE(f.page->subTabs()->tabText(2), QStringLiteral("Siparişler"));
    f.page->show();
    f.page->selectGroup(1);
    f.goTo(QStringLiteral("Ömer"));
    // Moving to Ömer tells the panel his id, 4.
    QCOMPARE(orders->told.last(), QStringLiteral("4"));
    f.page->subTabs()->setCurrentIndex(2);
    f.page->subTabs()->setCurrentIndex(1);
    // Switching to tab 2 and then away calls panelShown, then panelLeft.
    QCOMPARE(orders->told.mid(orders->told.size() - 2), (QStringList{"shown", "left"}));
}

QTEST_MAIN(TestCustomerListPage)
#include "test_customerlistpage.moc"
