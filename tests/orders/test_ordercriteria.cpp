// The order tab's criteria and commands over a real firm database: every
// criterion bound (dates, times of day on every day, status, source, the
// name anywhere with Turkish letters, quotes and wildcards literal), a
// backwards range, showing the tab, "Tümünü Sil" and "Kayıt Sil", the
// commands that open other windows, and grouping by "Durum" and "Kaynak"
// in the database over a list larger than one page.
#include "common/GridTestData.h"

#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "db/Query.h"
#include "db/Values.h"
#include "orders/CriteriaPanel.h"
#include "orders/OrderListPage.h"
#include "support/WindowFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using common::GridModel;
using orders::OrderListPage;

namespace {

// Two more customers and orders for the name cases.
const char *kMore = R"(
INSERT INTO CARI (ID, CARI_KODU, CARI_ADI, BOLGE_ID) VALUES (6, 'C006', 'ŞAHİN %5_SU', 1);
INSERT INTO CARI (ID, CARI_KODU, CARI_ADI, BOLGE_ID) VALUES (7, 'C007', 'O''NEIL IŞIK', 1);
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID) VALUES (7, '000007', 1, 4, '2024-03-04', '08:00:00', 6);
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID) VALUES (8, '000008', 2, 4, '2024-03-04', '23:59:30', 7);
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID) VALUES (9, '000009', 2, 1, '2024-03-04', '09:00:00', -1);
)";

// The fixture builds the firm database, opens an OrderListPage on the data module, and routes the
// page's commands through a Navigator on a hidden host widget. Its destructor fails the test if
// any prompt message is left over, so a test that expects a message checks it and then calls
// prompt.clear().
struct Fixture : testsupport::WindowFixture {
    QWidget host;
    // Members are built in the order they are declared, so host exists before nav takes its
    // address, and nav exists before the page is given it.
    common::Navigator nav{&dm(), &host};
    std::unique_ptr<OrderListPage> page;
    QList<common::NavRequest> requests;

    Fixture()
    {
        // kOrders supplies orders 1 to 6 and kMore adds orders 7 to 9, so the "no criteria" row
        // lists nine orders. Order 9 has CARI_ID -1, which means it has no customer.
        execute(gridtest::kOrders);
        execute(kMore);
        page = std::make_unique<OrderListPage>(dm(), &nav);
        page->resize(1200, 600);
    }
    ~Fixture()
    {
        // A message counts here even if the test already checked it, so prompt.clear() must come
        // after the check.
        if (!prompt.messages().isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("unexpected messages: ") + prompt.texts().join(u'|')), __FILE__, __LINE__);
    }
    common::ListGrid *grid() const { return page->grid(); }
    orders::OrderCriteria &criteria() const { return page->criteria(); }
    // An empty string gives an invalid QDate, which leaves that end of the range open.
    void range(const QString &from, const QString &to)
    {
        criteria().ftarih = QDate::fromString(from, Qt::ISODate);
        criteria().etarih = QDate::fromString(to, Qt::ISODate);
        criteria().notify();
    }
    // The order numbers listed, as shown, after a "Sorgula".
    QStringList query()
    {
        // The string "failed" cannot equal any expected list, so a refused query makes the
        // comparison fail instead of matching an empty result.
        if (!page->onSorgula())
            return {QStringLiteral("failed")};
        // Rows past the first page are fetched first; otherwise a page-sized list would be
        // compared.
        grid()->model()->fetchAllRows();
        QStringList ids;
        for (const QString &no : gridtest::shown(*grid(), QStringLiteral("SIPARIS_NO")))
            ids << QString::number(no.toInt());
        return ids;
    }
    QVariant scalar(const QString &sql, const QHash<QString, QVariant> &params = {}) const
    {
        // The scalar uses its own connection and transaction, separate from the page's. It reads
        // what is stored, as another workstation would.
        db::Connection c;
        c.open(data::paramsFor(firmPath, cred));
        db::Transaction tr(c);
        return db::Query::scalar(c, tr, sql, params);
    }
    void handle(const QString &what, QVariant result = {})
    {
        // The result is captured by value. Each request of that kind is recorded in order and
        // answered with the same result.
        nav.setHandler(what, [this, result](const common::NavRequest &r) {
            requests << r;
            return result;
        });
    }
};

} // namespace

class TestOrderCriteria : public QObject {
    Q_OBJECT
private slots:
    void criteriaAreBound_data();
    void criteriaAreBound();
    void backwardsRangeShowsNothingAndSaysSo();
    void showingTheTabStartsOnToday();
    void editorsShareTheRecordAndDeleteClears();
    void deleteAllTakesOnlyWhatIsShown();
    void deleteAllIsOneTransaction();
    void deleteOneDeletedElsewhere();
    void commandsOpenTheirWindows();
    void groupsByStatusThenSourceInTheDatabase();
};

// Status and source 0 mean no filter for that field. Expected lists are order numbers, newest
// first.
void TestOrderCriteria::criteriaAreBound_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("times"); // "HH:mm-HH:mm", either side may be empty
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    const QStringList all{"9", "8", "7", "6", "5", "4", "3", "2", "1"};
    QTest::newRow("no criteria") << "" << "" << "" << 0 << 0 << "" << all;
    // One-sided date bounds filter nothing: "start only" and "end only" both list all nine orders,
    // so a date range applies only when both ends are set.
    QTest::newRow("start only") << "2024-03-02" << "" << "" << 0 << 0 << "" << all;
    QTest::newRow("end only") << "" << "2024-03-01" << "" << 0 << 0 << "" << all;
    QTest::newRow("two days") << "2024-03-01" << "2024-03-02" << "" << 0 << 0 << "" << QStringList{"4", "3", "2", "1"};
    QTest::newRow("one day") << "2024-03-04" << "2024-03-04" << "" << 0 << 0 << "" << QStringList{"9", "8", "7"};
    // Every day of the range, the last minute included.
    QTest::newRow("time of day") << "2024-03-01" << "2024-03-04" << "09:00-11:30" << 0 << 0 << ""
                                 << QStringList{"9", "3", "2", "1"};
    // With no dates, the time window still applies to every day. Order 8 at 23:59:30 falls inside
    // 23:00-23:59, so the end minute covers its seconds.
    QTest::newRow("to the day's end") << "" << "" << "23:00-23:59" << 0 << 0 << "" << QStringList{"8"};
    // "09:00-" leaves the end time invalid, and a one-sided time filters nothing. Order 7 at 08:00
    // is still listed.
    QTest::newRow("one-sided time") << "2024-03-04" << "2024-03-04" << "09:00-" << 0 << 0 << ""
                                    << QStringList{"9", "8", "7"};
    QTest::newRow("status") << "" << "" << "" << 1 << 0 << "" << QStringList{"9", "4", "2", "1"};
    // Order 9 has status 1 and source 2, so it passes both filters together.
    QTest::newRow("status and source") << "" << "" << "" << 1 << 2 << "" << QStringList{"9", "2"};
    QTest::newRow("name anywhere") << "" << "" << "" << 0 << 0 << "su" << QStringList{"7", "2"};
    // These rows fold case the Turkish way: ş/Ş, ı/I and i/İ must match.
    QTest::newRow("şahin finds ŞAHİN") << "" << "" << "" << 0 << 0 << "şahin" << QStringList{"7"};
    QTest::newRow("ışık finds IŞIK") << "" << "" << "" << 0 << 0 << "ışık" << QStringList{"8"};
    QTest::newRow("istanbul finds İSTANBUL") << "" << "" << "" << 0 << 0 << "istanbul" << QStringList{"5", "1"};
    QTest::newRow("lower case in the data") << "" << "" << "" << 0 << 0 << "AYŞE" << QStringList{"4"};
    QTest::newRow("quote") << "" << "" << "" << 0 << 0 << "o'neil" << QStringList{"8"};
    // A string shaped like SQL finds nothing, and the check after the query shows it never reached
    // the statement text.
    QTest::newRow("quote, no match") << "" << "" << "" << 0 << 0 << "x' or 1=1 --" << QStringList{};
    // "%" and "_" are matched literally. "%5" finds only order 7's customer 'ŞAHİN %5_SU'. "_%"
    // finds nothing, though as wildcards it would match every name.
    QTest::newRow("percent literal") << "" << "" << "" << 0 << 0 << "%5" << QStringList{"7"};
    QTest::newRow("underscore literal") << "" << "" << "" << 0 << 0 << "5_s" << QStringList{"7"};
    QTest::newRow("wildcards alone") << "" << "" << "" << 0 << 0 << "_%" << QStringList{};
}

void TestOrderCriteria::criteriaAreBound()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, times);
    QFETCH(int, status);
    QFETCH(int, source);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    Fixture f;
    f.range(from, to);
    // An empty times string splits into one empty part, so t.value(1) is empty and both times come
    // out invalid.
    const QStringList t = times.split(u'-');
    f.criteria().fsaat = QTime::fromString(t.value(0), QStringLiteral("HH:mm"));
    f.criteria().esaat = QTime::fromString(t.value(1), QStringLiteral("HH:mm"));
    f.criteria().durum = status;
    f.criteria().kaynak = source;
    f.criteria().cari = name;
    f.criteria().notify();
    QCOMPARE(f.query(), expected);
    // Nothing typed reaches the statement's text.
    const QString sql = f.dm().Tbl_Siparis_Liste->selectSql();
    // The name and dates are passed as parameters. Neither the typed text nor any "2024" date may
    // appear in the SELECT.
    if (!name.isEmpty())
        QVERIFY(!sql.contains(name, Qt::CaseInsensitive));
    QVERIFY(!sql.contains(QStringLiteral("2024")));
}

void TestOrderCriteria::backwardsRangeShowsNothingAndSaysSo()
{
    Fixture f;
    f.range(QStringLiteral("2024-03-03"), QStringLiteral("2024-03-01"));
    QCOMPARE(f.query(), QStringList());
    // A backwards range lists nothing and shows exactly one message. That message is cleared so
    // the fixture's destructor does not fail.
    QCOMPARE(f.prompt.texts(), QStringList{orders::backwardsRangeText()});
    f.prompt.clear();
}

void TestOrderCriteria::showingTheTabStartsOnToday()
{
    Fixture f;
    // Moving orders 2, 5 and 6 to today gives the first showing three rows to list.
    f.execute("UPDATE SIPARIS SET TARIH = CURRENT_DATE WHERE ID IN (2, 5, 6)");
    f.page->show(); // the first showing: today's orders, newest first
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    QCOMPARE(gridtest::shown(*f.grid(), QStringLiteral("SIPARIS_NO")), (QStringList{"000006", "000005", "000002"}));
    QCOMPARE(f.page->criteriaEditors()->edFTarih->date(), QDate::currentDate());
    // Another range, a filter typed: showing the tab again starts over.
    f.range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-04"));
    f.criteria().durum = 2;
    f.criteria().notify();
    // Order 6 would match status 2 in this range, but its date is now today.
    QCOMPARE(f.query(), QStringList{"3"}); // 6 is today's now
    f.grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("çağlar"));
    // A new showing empties the grid filter and resets both dates to today but keeps the status.
    // Of today's orders 2, 5 and 6, only 6 has status 2.
    f.page->pageShown();
    QCOMPARE(f.grid()->filterText(QStringLiteral("CARI_ADI")), QString());
    QCOMPARE(f.criteria().ftarih, QDate::currentDate());
    QCOMPARE(f.criteria().etarih, QDate::currentDate());
    QCOMPARE(gridtest::shown(*f.grid(), QStringLiteral("SIPARIS_NO")), QStringList{"000006"}); // the status stays
}

void TestOrderCriteria::editorsShareTheRecordAndDeleteClears()
{
    Fixture f;
    // Both pages read the same criteria record from the data module, so an edit in one page's
    // editors appears in the other's.
    OrderListPage other(f.dm(), &f.nav); // the record is one per data module
    orders::CriteriaPanel *a = f.page->criteriaEditors();
    orders::CriteriaPanel *b = other.criteriaEditors();
    a->edCari->setText(QStringLiteral("şahin"));
    // The combo index is the status code: index 2 is "Anons Edildi", stored as durum 2, and index
    // 0 means no status.
    a->cbDurum->setCurrentIndex(2);
    a->edFSaat->setText(QStringLiteral("08:30"));
    a->edESaat->setText(QStringLiteral("12:00"));
    a->edFTarih->setDate(QDate(2024, 3, 1));
    QCOMPARE(b->edCari->text(), QStringLiteral("şahin"));
    QCOMPARE(b->cbDurum->currentText(), QStringLiteral("Anons Edildi"));
    QCOMPARE(b->edFSaat->text(), QStringLiteral("08:30"));
    QCOMPARE(b->edFTarih->date(), QDate(2024, 3, 1));
    QCOMPARE(f.criteria().durum, 2);
    QCOMPARE(f.criteria().esaat, QTime(12, 0));

    // Delete clears the field behind each editor in the shared record. The end time is not
    // cleared, because its editor is not in this list.
    for (QWidget *w : std::initializer_list<QWidget *>{b->edCari, b->cbDurum, b->edFSaat, b->edFTarih})
        QTest::keyClick(w, Qt::Key_Delete);
    QCOMPARE(f.criteria().cari, QString());
    QCOMPARE(f.criteria().durum, 0);
    QVERIFY(!f.criteria().fsaat.isValid());
    QVERIFY(!f.criteria().ftarih.isValid());
    QCOMPARE(a->edCari->text(), QString());
    QCOMPARE(a->cbDurum->currentIndex(), 0);
}

void TestOrderCriteria::deleteAllTakesOnlyWhatIsShown()
{
    Fixture f;
    // The page is shown so that the list reads again after the commit. The empty list checked
    // later depends on that.
    f.page->show(); // a shown list reads again after the commit
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    f.range(QStringLiteral("2024-03-03"), QStringLiteral("2024-03-04"));
    QCOMPARE(f.query(), (QStringList{"9", "8", "7", "6", "5"}));
    // The filter keeps orders 8, 7 and 5 of the five listed. Only those are deleted.
    f.grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("ş")); // ŞAHİN, IŞIK, İSTANBUL (folded)
    f.prompt.answer(false);
    f.page->deleteAllButton()->click();
    // Answering no deletes nothing, so all nine orders remain.
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from siparis")).toInt(), 9);
    f.prompt.answer(true);
    f.page->deleteAllButton()->click();
    QCOMPARE(f.prompt.texts(), (QStringList{"Kayıtların tümünü silmek istiyor musunuz ?", "Kayıtların tümünü silmek istiyor musunuz ?"}));
    f.prompt.clear();
    QCOMPARE(f.scalar(QStringLiteral("select list(id) from (select id from siparis order by id)")).toString(),
             QStringLiteral("1,2,3,4,6,9"));
    // After the re-read the filter still hides orders 9 and 6, which remain but do not match "ş".
    QCOMPARE(gridtest::shown(*f.grid(), QStringLiteral("SIPARIS_NO")), QStringList()); // read again
    f.grid()->setFilterText(QStringLiteral("CARI_ADI"), QString());
    QCOMPARE(gridtest::shown(*f.grid(), QStringLiteral("SIPARIS_NO")), (QStringList{"000009", "000006"}));

    // One day: only that day's orders go; an empty list deletes nothing.
    f.range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-01"));
    QCOMPARE(f.query(), (QStringList{"2", "1"}));
    f.prompt.answer(true);
    f.page->deleteAllButton()->click();
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from siparis where tarih = '2024-03-01'")).toInt(), 0);
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from siparis")).toInt(), 4);
    // A second delete on the now empty list asks nothing and only reports that no record was
    // found.
    f.page->deleteAllButton()->click();
    QCOMPARE(f.prompt.texts().last(), QStringLiteral("Kayıt Bulunumadı !"));
    f.prompt.clear();
}

void TestOrderCriteria::deleteAllIsOneTransaction()
{
    Fixture f;
    // The database refuses one of the day's orders.
    f.execute("CREATE EXCEPTION E_TEST_SILME 'silinemez';");
    // A trigger refuses to delete order 1 with the exception text "silinemez".
    f.execute("SET TERM ^ ; CREATE TRIGGER T_TEST_SILME FOR SIPARIS BEFORE DELETE AS BEGIN "
              "IF (OLD.ID = 1) THEN EXCEPTION E_TEST_SILME; END^ SET TERM ; ^");
    f.range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-01"));
    QCOMPARE(f.query(), (QStringList{"2", "1"})); // 2 goes first, then 1 fails
    f.prompt.answer(true);
    f.page->deleteAllButton()->click();
    // The two messages are the confirmation and the database error.
    QCOMPARE(f.prompt.messages().size(), 2);
    QVERIFY(f.prompt.texts().last().contains(QStringLiteral("silinemez")));
    f.prompt.clear();
    // Order 2 was deleted before order 1 failed, yet both remain, so the whole delete was rolled
    // back.
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from siparis where tarih = '2024-03-01'")).toInt(), 2);
    QCOMPARE(f.query(), (QStringList{"2", "1"}));
}

void TestOrderCriteria::deleteOneDeletedElsewhere()
{
    Fixture f;
    f.range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-02"));
    QCOMPARE(f.query(), (QStringList{"4", "3", "2", "1"}));
    f.grid()->goToRow(1); // order 3
    // Another workstation deletes it meanwhile.
    f.execute("DELETE FROM SIPARIS WHERE ID = 3");
    f.prompt.answer(true);
    f.page->deleteButton()->click();
    // Only the confirmation is shown. The missing row raises no error, and the list reads again
    // without order 3.
    QCOMPARE(f.prompt.texts(), QStringList{"Bu kaydı silmek istiyor musunuz ?"});
    f.prompt.clear();
    QCOMPARE(gridtest::shown(*f.grid(), QStringLiteral("SIPARIS_NO")), (QStringList{"000004", "000002", "000001"}));
    // An order of its own: asked, deleted, read again.
    f.prompt.answer(true);
    // After the re-read the list is 4, 2, 1 with the cursor still on row 1, so this delete removes
    // order 2.
    f.page->deleteButton()->click();
    f.prompt.clear();
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from siparis where id in (2, 3)")).toInt(), 0);
    QCOMPARE(f.query(), (QStringList{"4", "1"}));
}

void TestOrderCriteria::commandsOpenTheirWindows()
{
    Fixture f;
    for (const QString &what : {common::nav::OrderCard, common::nav::NewOrder, common::nav::CustomerCard, common::nav::DayEndReport})
        f.handle(what);
    f.range(QStringLiteral("2030-01-01"), QStringLiteral("2030-01-01"));
    QCOMPARE(f.query(), QStringList());
    for (QPushButton *b : {f.page->editButton(), f.page->deleteButton(), f.page->deleteAllButton(), f.page->accountButton()})
        b->click();
    // On an empty list, each of the four commands says no record was found and sends no request.
    QCOMPARE(f.prompt.texts(), QStringList(4, QStringLiteral("Kayıt Bulunumadı !")));
    f.prompt.clear();

    f.range(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-04"));
    QCOMPARE(f.query(), (QStringList{"9", "8", "7"}));
    // Order 9 lists first and has CARI_ID -1, so the customer card cannot open.
    f.page->accountButton()->click(); // order 9 has no customer
    QCOMPARE(f.prompt.texts(), QStringList{"Rehber Kaydı Bulunamadı !"});
    f.prompt.clear();
    // Row 1 is order 8, whose customer is 7. The account, edit and Enter commands therefore send
    // 7, 8 and 8.
    f.grid()->goToRow(1);
    f.page->accountButton()->click();
    f.page->editButton()->click();
    emit f.grid()->editRequested(); // Enter or a double click
    f.page->newOrderButton()->click();
    f.page->dayEndButton()->click();
    QCOMPARE(f.requests.size(), 5);
    QCOMPARE(f.requests[0].what, common::nav::CustomerCard);
    QCOMPARE(f.requests[0].id(), 7);
    QCOMPARE(f.requests[1].what, common::nav::OrderCard);
    QCOMPARE(f.requests[1].id(), 8);
    QCOMPARE(f.requests[2].id(), 8);
    QCOMPARE(f.requests[3].what, common::nav::NewOrder);
    // A new order is requested with customerId -1, even though the cursor is on an order that has
    // a customer.
    QCOMPARE(f.requests[3].arg(QStringLiteral("customerId")).toInt(), -1);
    QCOMPARE(f.requests[4].what, common::nav::DayEndReport);
    QCOMPARE(f.page->dayEndButton()->text(), QStringLiteral("Gün Sonu\nRaporu"));

    // "Kayıt Ara": the filter emptied, the cursor in the customer code's cell.
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    f.grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("ş"));
    f.page->searchButton()->click();
    QCOMPARE(f.grid()->filterText(QStringLiteral("CARI_ADI")), QString());
    QCOMPARE(QApplication::focusWidget(), f.grid()->filterEditor(QStringLiteral("CARI_KODU")));
}

void TestOrderCriteria::groupsByStatusThenSourceInTheDatabase()
{
    Fixture f;
    db::Dataset *ds = f.dm().Tbl_Siparis_Liste;
    // With two rows per page, the dataset holds fewer rows than its result. After the reopen there
    // is more to fetch, and that state is what the grouping must not disturb.
    ds->setPageSize(2); // the list holds less than its whole result
    QCOMPARE(f.query().size(), 9);
    ds->reopen();
    QVERIFY(ds->canFetchMore());
    GridModel *m = f.grid()->model();
    f.page->onGroupEntry(QStringLiteral("DURUM"));
    f.page->onGroupEntry(QStringLiteral("KAYNAK")); // nested inside
    QCOMPARE(f.grid()->grouping(), (QStringList{"DURUM", "KAYNAK"}));
    QVERIFY(m->groupsInDatabase());
    // Still only two rows are read: the group rows and their sums come from the database, not from
    // reading the whole list.
    QCOMPARE(ds->rowCount(), 2); // not read whole

    // Every group's sums as the database gives them.
    const int total = f.grid()->columnIndex(QStringLiteral("TOPLAM"));
    const int paid = f.grid()->columnIndex(QStringLiteral("TAHSILAT"));
    QStringList captions;
    int groups = 0;
    // Each group caption is collected with one space per level. At each inner group footer (level
    // 1), the footer's sums are compared with sums taken straight from SIPARIS.
    m->forEachRow([&](const QModelIndex &i) {
        if (m->rowKind(i) == GridModel::RowKind::Group)
            captions << QString(m->groupLevel(i), u' ') + m->groupCaption(i);
        if (m->rowKind(i) != GridModel::RowKind::GroupFooter || m->groupLevel(i) != 1)
            return;
        ++groups;
        const QModelIndex group = i.parent();
        const QString statusText = m->groupCaption(group.parent()).section(QStringLiteral(" : "), 1);
        const QString sourceText = m->groupCaption(group).section(QStringLiteral(" : "), 1);
        // The caption text is mapped back to its code as position plus one. For example, "Anons
        // Edildi" gives durum 2 and "Kullanıcı" gives kaynak 2.
        const int d = QStringList{"Yeni Çağrı", "Anons Edildi", "Tamamlandı", "İptal"}.indexOf(statusText) + 1;
        const int k = QStringList{"Telefon", "Kullanıcı"}.indexOf(sourceText) + 1;
        const QHash<QString, QVariant> p{{QStringLiteral("D"), d}, {QStringLiteral("K"), k}};
        const QString where = QStringLiteral(" from siparis where durum = :D and kaynak = :K");
        QCOMPARE(m->groupSummaryValue(i, total).value<db::Decimal>(),
                 *db::toDecimal(f.scalar(QStringLiteral("select coalesce(sum(toplam), 0)") + where, p)));
        QCOMPARE(m->groupSummaryValue(i, paid).value<db::Decimal>(),
                 *db::toDecimal(f.scalar(QStringLiteral("select coalesce(sum(tahsilat), 0)") + where, p)));
    });
    QCOMPARE(captions, (QStringList{"Durumu : Yeni Çağrı", " Kaynak : Telefon", " Kaynak : Kullanıcı",
                                    "Durumu : Anons Edildi", " Kaynak : Telefon",
                                    "Durumu : Tamamlandı", " Kaynak : Kullanıcı",
                                    "Durumu : İptal", " Kaynak : Telefon", " Kaynak : Kullanıcı"}));
    // Four status groups hold six status-and-source groups, and each of those six had its sums
    // checked.
    QCOMPARE(groups, 6);
    // The outer group adds up its inner ones.
    const QModelIndex newCalls = m->index(0, 0);
    // The last child of the first status group is its footer. Its total equals the sum over every
    // status-1 order, across both sources.
    const QModelIndex newFooter = m->index(m->rowCount(newCalls) - 1, 0, newCalls);
    QCOMPARE(m->groupSummaryValue(newFooter, total).value<db::Decimal>(),
             *db::toDecimal(f.scalar(QStringLiteral("select sum(toplam) from siparis where durum = 1"))));

    // Opening a group reads its rows, newest first, numbered after the
    // groups before it.
    const QModelIndex phone = m->index(0, 0, newCalls); // Yeni Çağrı / Telefon: orders 4 and 1
    // Yeni Çağrı / Telefon holds orders 4 and 1. Its rows are not read until it is opened.
    QVERIFY(m->groupNeedsRows(phone));
    f.grid()->setExpanded(phone, true);
    const QModelIndex opened = m->index(0, 0, m->index(0, 0));
    QVERIFY(f.grid()->isExpanded(opened));
    QVERIFY(!m->groupNeedsRows(opened));
    const int no = f.grid()->columnIndex(QStringLiteral("SIPARIS_NO"));
    QCOMPARE(m->index(0, no, opened).data().toString(), QStringLiteral("000004"));
    QCOMPARE(m->index(1, no, opened).data().toString(), QStringLiteral("000001"));
    QCOMPARE(m->rowKind(m->index(2, 0, opened)), GridModel::RowKind::GroupFooter);
    QCOMPARE(m->index(1, 0, opened).data().toString(), QStringLiteral("2"));

    // "Durum" again: ungrouped, its column shown again; then no grouping.
    f.page->onGroupEntry(QStringLiteral("DURUM"));
    QCOMPARE(f.grid()->grouping(), QStringList{"KAYNAK"});
    QVERIFY(f.grid()->isColumnVisible(f.grid()->columnIndex(QStringLiteral("DURUM"))));
    QCOMPARE(m->groupCaption(m->index(1, 0)), QStringLiteral("Kaynak : Kullanıcı"));
    // An empty entry removes every grouping level.
    f.page->onGroupEntry(QString());
    QVERIFY(f.grid()->grouping().isEmpty());
    QVERIFY(f.grid()->isColumnVisible(f.grid()->columnIndex(QStringLiteral("KAYNAK"))));
    m->fetchAllRows();
    // Once ungrouped and fully fetched, the list holds nine rows, so no order is repeated or lost.
    QCOMPARE(gridtest::shown(*f.grid(), QStringLiteral("SIPARIS_NO")).size(), 9); // each order once
}

QTEST_MAIN(TestOrderCriteria)
#include "test_ordercriteria.moc"
