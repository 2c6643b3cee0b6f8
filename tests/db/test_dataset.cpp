// Datasets on a real database: the four statements, editing with re-reads,
// failures, master-detail, filtering, sorting (Turkish alphabet) and
// on-demand fetching page by page.
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/Decimal.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QCollator>
#include <QSignalSpy>
#include <QtTest>

using namespace db;
using testsupport::ScratchDb;

namespace {
// ITEM_TOTAL sets TOTAL = QTY * PRICE on every insert and update, reading NULL as 0. This gives
// the seed totals 1 × 10 = 10, 2 × 5 = 10 and 1 × 3... rather 3 × 1 = 3. The generator restarts at
// 100, so the first value it hands out is 101.
const char *kSchema = R"(
CREATE SEQUENCE GEN_ITEM_ID;
CREATE TABLE GRP (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));
CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, GRP_ID INTEGER, NAME VARCHAR(20),
                   QTY NUMERIC(18,4), PRICE NUMERIC(18,6), TOTAL NUMERIC(18,6));
SET TERM ^ ;
CREATE TRIGGER ITEM_TOTAL FOR ITEM BEFORE INSERT OR UPDATE AS
BEGIN
  NEW.TOTAL = COALESCE(NEW.QTY, 0) * COALESCE(NEW.PRICE, 0);
END^
SET TERM ; ^
INSERT INTO GRP VALUES (1, 'Su');
INSERT INTO GRP VALUES (2, 'Tüp');
INSERT INTO ITEM (ID, GRP_ID, NAME, QTY, PRICE) VALUES (1, 1, 'İSTANBUL', 1, 10);
INSERT INTO ITEM (ID, GRP_ID, NAME, QTY, PRICE) VALUES (2, 1, 'Şişli', 2, 5);
INSERT INTO ITEM (ID, GRP_ID, NAME, QTY, PRICE) VALUES (3, 2, 'IĞDIR', 3, 1);
ALTER SEQUENCE GEN_ITEM_ID RESTART WITH 100;
)";

// s is declared before tr, so the connection is made before the transaction and outlives it.
// items() ties each dataset to ITEM, with ID as its key and GEN_ITEM_ID as its generator.
struct Fixture {
    ScratchDb s;
    Transaction tr{s.conn};
    Fixture() { s.conn.executeScript(QString::fromUtf8(kSchema)); }
    std::unique_ptr<Dataset> items(const QString &sql = QStringLiteral("select * from item order by id"))
    {
        auto ds = std::make_unique<Dataset>(s.conn, tr);
        ds->setSelectSql(sql);
        ds->setUpdateTable(QStringLiteral("ITEM"), QStringLiteral("ID"), QStringLiteral("GEN_ITEM_ID"));
        return ds;
    }
    // count runs in its own transaction, so it sees only committed rows. That is why the tests
    // that use it commit with commitRetaining first.
    qint64 count(const QString &where)
    {
        Transaction other(s.conn);
        return Query::scalar(s.conn, other, QStringLiteral("select count(*) from item where ") + where).toLongLong();
    }
};
// People in a Turkish alphabet, times that share a millisecond, equal
// amounts and NULLs in every sorted column, and a notes blob.
const char *kPeople = R"(
CREATE TABLE PERSON (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), T TIME, AMOUNT NUMERIC(18,2),
                     NOTE BLOB SUB_TYPE TEXT);
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 250) DO BEGIN
    INSERT INTO PERSON VALUES (:I,
      CASE WHEN MOD(:I, 17) = 0 THEN NULL ELSE
        TRIM(DECODE(MOD(:I, 12), 0, 'Celik', 1, 'Çağrı', 2, 'Ilgaz', 3, 'ışık', 4, 'İbrahim', 5, 'ilker',
                            6, 'Ömer', 7, 'Sahin', 8, 'Şahin', 9, 'celik', 10, 'ŞAHİN', 'Zeynep')) END,
      DECODE(MOD(:I, 5), 0, NULL, 1, TIME '10:00:00.1231', 2, TIME '10:00:00.1238', 3, TIME '10:00:00.1240',
                         TIME '23:59:59.9995'),
      CASE WHEN MOD(:I, 13) = 0 THEN NULL ELSE MOD(:I, 7) END,
      'not ' || :I);
    I = I + 1;
  END
END^
SET TERM ; ^
)";

// The table holds ids 1 to 250. NAME is NULL where id mod 17 = 0 and otherwise one of twelve names
// chosen by id mod 12. T is NULL where id mod 5 = 0. AMOUNT is NULL where id mod 13 = 0 and
// otherwise id mod 7, so 0 to 6. The TR_TR collation is created after the table, for
// setTextCollation to use.
struct People {
    ScratchDb s;
    Transaction tr{s.conn};
    People()
    {
        s.conn.executeScript(QString::fromUtf8(kPeople));
        s.conn.executeScript(QStringLiteral("CREATE COLLATION TR_TR FOR UTF8 FROM UNICODE 'LOCALE=tr_TR'"));
    }
    std::unique_ptr<Dataset> people(const QString &sql, int pageSize)
    {
        auto ds = std::make_unique<Dataset>(s.conn, tr);
        ds->setSelectSql(sql);
        ds->setUpdateTable(QStringLiteral("PERSON"));
        ds->setTextCollation(QStringLiteral("TR_TR"));
        ds->setPageSize(pageSize);
        return ds;
    }
};

QList<qint64> ids(Dataset &ds)
{
    QList<qint64> out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.value(r, QStringLiteral("ID")).toLongLong();
    return out;
}

QStringList names(Dataset &ds)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.value(r, QStringLiteral("NAME")).toString();
    return out;
}
} // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void statementsFollowTheRule();
    void insertTakesKeyAtOnceAndPostReReadsDerivedValues();
    void failedPostKeepsEditStateAndTheRow();
    void rollbackRetainingRemovesAnInsertedRow();
    void cancelAndDelete();
    void updateNeverBlanksColumnsTheListDidNotRead();
    void masterDetailReReadsOnMove();
    void localFilterIsTurkishAwareAndSortIsStable();
    void millionRowSelectShowsFirstRowsOnly();
    void pagedFilterAndSortRunInTheDatabase();
    void pagesReadByKeyJoinUpToOneRead_data();
    void pagesReadByKeyJoinUpToOneRead();
    void rowsChangedHereDoNotBreakTheNextPage();
    void sortAndFilterSetBeforeTheFirstOpen();
    void textSortsInTurkishAlphabet();
    void notesSortByTextInMemoryOnly();
    void failedFilterOrSortLeavesTheListAsItWas();
    void longFilterPatternIsNoError();
};

void TestDataset::statementsFollowTheRule()
{
    Fixture f;
    auto ds = f.items(QStringLiteral("select * from item where grp_id = :G order by id"));
    ds->setParam(QStringLiteral("G"), 1);
    ds->open();
    QCOMPARE(ds->insertSql(), QStringLiteral("INSERT INTO ITEM (ID, GRP_ID, NAME, QTY, PRICE, TOTAL) VALUES (:ID, :GRP_ID, :NAME, :QTY, :PRICE, :TOTAL)"));
    QCOMPARE(ds->updateSql(), QStringLiteral("UPDATE ITEM SET GRP_ID = :GRP_ID, NAME = :NAME, QTY = :QTY, PRICE = :PRICE, TOTAL = :TOTAL WHERE ID = :OLD_ID"));
    QCOMPARE(ds->deleteSql(), QStringLiteral("DELETE FROM ITEM WHERE ID = :OLD_ID"));
    QCOMPARE(ds->refreshSql().simplified(), QStringLiteral("select * from item where (grp_id = :G) AND (ITEM.ID = :OLD_ID)"));
    ds->setExcludedColumns({QStringLiteral("total")});
    QVERIFY(!ds->insertSql().contains(QStringLiteral("TOTAL")));
}

void TestDataset::insertTakesKeyAtOnceAndPostReReadsDerivedValues()
{
    Fixture f;
    auto ds = f.items();
    ds->open();
    QCOMPARE(ds->rowCount(), 3);
    ds->insert();
    QCOMPARE(ds->state(), Dataset::State::Insert);
    QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), 101); // the generator was restarted at 100
    ds->setValue(QStringLiteral("NAME"), QStringLiteral("Damacana"));
    ds->setValue(QStringLiteral("QTY"), QVariant::fromValue(Decimal(25, 1)));
    ds->setValue(QStringLiteral("PRICE"), QStringLiteral("12.40"));
    ds->post();
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(ds->value(QStringLiteral("TOTAL")).value<Decimal>(), Decimal(31, 0));
    ds->edit();
    ds->setValue(QStringLiteral("QTY"), 3);
    ds->post();
    QCOMPARE(ds->value(QStringLiteral("TOTAL")).value<Decimal>(), Decimal(372, 1));
    QCOMPARE(ds->rowCount(), 4);
}

void TestDataset::failedPostKeepsEditStateAndTheRow()
{
    Fixture f;
    auto ds = f.items();
    ds->open();
    ds->setValue(QStringLiteral("QTY"), 7);
    ds->post(); // succeeds: 7 x 10
    ds->setValue(QStringLiteral("NAME"), QStringLiteral("bu ad yirmi karakterden uzun"));
    QVERIFY_THROWS_EXCEPTION(Error, ds->post());
    QCOMPARE(ds->state(), Dataset::State::Edit);
    QCOMPARE(ds->value(QStringLiteral("NAME")).toString(), QStringLiteral("bu ad yirmi karakterden uzun"));
    ds->setValue(QStringLiteral("QTY"), QStringLiteral("on iki"));
    ds->setValue(QStringLiteral("NAME"), QStringLiteral("kısa"));
    try {
        ds->post();
        QFAIL("a number that does not parse was accepted");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("conversion"), Qt::CaseInsensitive), qPrintable(e.message()));
    }
    ds->cancel();
    QCOMPARE(ds->value(QStringLiteral("NAME")).toString(), QStringLiteral("İSTANBUL"));
    // The transaction holds exactly what succeeded.
    QCOMPARE(Query::scalar(f.s.conn, f.tr, QStringLiteral("select qty from item where id = 1")).value<Decimal>(), Decimal(7, 0));
}

void TestDataset::rollbackRetainingRemovesAnInsertedRow()
{
    Fixture f;
    auto ds = f.items();
    ds->open();
    ds->insert();
    ds->setValue(QStringLiteral("NAME"), QStringLiteral("geçici"));
    ds->post();
    QCOMPARE(Query::scalar(f.s.conn, f.tr, QStringLiteral("select count(*) from item")).toLongLong(), 4);
    f.tr.rollbackRetaining();
    ds->reopen();
    QCOMPARE(ds->rowCount(), 3);
    QVERIFY(!ds->locate(QStringLiteral("NAME"), QStringLiteral("geçici")));
}

void TestDataset::cancelAndDelete()
{
    Fixture f;
    auto ds = f.items();
    ds->open();
    ds->insert();
    ds->cancel();
    QCOMPARE(ds->rowCount(), 3);
    QVERIFY(ds->locate(QStringLiteral("ID"), 2));
    ds->deleteRow();
    QCOMPARE(ds->rowCount(), 2);
    QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), 3);
    f.tr.commitRetaining();
    QCOMPARE(f.count(QStringLiteral("id = 2")), 0);
}

void TestDataset::updateNeverBlanksColumnsTheListDidNotRead()
{
    Fixture f;
    auto ds = f.items(QStringLiteral("select id, name from item order by id"));
    ds->open();
    ds->setValue(QStringLiteral("NAME"), QStringLiteral("Yeni"));
    ds->post();
    f.tr.commitRetaining();
    QCOMPARE(f.count(QStringLiteral("id = 1 and qty = 1 and price = 10 and name = 'Yeni'")), 1);
}

void TestDataset::masterDetailReReadsOnMove()
{
    Fixture f;
    Dataset groups(f.s.conn, f.tr);
    groups.setSelectSql(QStringLiteral("select * from grp order by id"));
    auto ds = f.items(QStringLiteral("select * from item where grp_id = :PR_ID order by id"));
    ds->setMaster(&groups, QStringLiteral("ID"), QStringLiteral("PR_ID"));
    groups.open();
    ds->open();
    QCOMPARE(ds->rowCount(), 2);
    groups.setCurrentRow(1);
    QCOMPARE(ds->rowCount(), 1);
    QCOMPARE(ds->value(QStringLiteral("NAME")).toString(), QStringLiteral("IĞDIR"));
}

void TestDataset::localFilterIsTurkishAwareAndSortIsStable()
{
    Fixture f;
    auto ds = f.items();
    ds->open();
    DatasetModel model(ds.get());
    const QList<QPair<QString, QStringList>> cases{
        {QStringLiteral("istanbul"), {QStringLiteral("İSTANBUL")}},
        {QStringLiteral("ığdır"), {QStringLiteral("IĞDIR")}},
        {QStringLiteral("ş"), {QStringLiteral("İSTANBUL"), QStringLiteral("Şişli")}},
        {QStringLiteral("xyz"), {}},
    };
    for (const auto &c : cases) {
        ds->setFilter({{QStringLiteral("NAME"), c.first}});
        QStringList got;
        for (int r = 0; r < model.rowCount(); ++r)
            got << model.data(model.index(r, ds->fieldIndex(QStringLiteral("NAME")))).toString();
        QCOMPARE(got, c.second);
    }
    ds->setFilter({});
    ds->setSort(QStringLiteral("TOTAL"), Qt::DescendingOrder);
    QCOMPARE(ds->value(0, QStringLiteral("ID")).toLongLong(), 1); // 10
    QCOMPARE(ds->value(2, QStringLiteral("ID")).toLongLong(), 3); // 3
}

void TestDataset::millionRowSelectShowsFirstRowsOnly()
{
    Fixture f;
    Dataset ds(f.s.conn, f.tr);
    // A million rows made by the database itself: six joins of ten.
    const QString ten = QStringLiteral("(select 0 n from rdb$database union all select 1 from rdb$database union all "
                                       "select 2 from rdb$database union all select 3 from rdb$database union all "
                                       "select 4 from rdb$database union all select 5 from rdb$database union all "
                                       "select 6 from rdb$database union all select 7 from rdb$database union all "
                                       "select 8 from rdb$database union all select 9 from rdb$database)");
    ds.setSelectSql(QStringLiteral("select a.n + 10*b.n + 100*c.n + 1000*d.n + 10000*e.n + 100000*g.n as k "
                                   "from %1 a cross join %1 b cross join %1 c cross join %1 d cross join %1 e cross join %1 g")
                        .arg(ten));
    ds.setPageSize(50);
    ds.open();
    QCOMPARE(ds.rowCount(), 50);
    QVERIFY(ds.canFetchMore());
    DatasetModel model(&ds);
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 100);
}

void TestDataset::pagedFilterAndSortRunInTheDatabase()
{
    Fixture f;
    {
        Query ins(f.s.conn, f.tr);
        ins.prepare(QStringLiteral("insert into item (id, grp_id, name, qty, price) values (:i, 1, :n, 1, :i)"));
        for (int i = 10; i < 130; ++i) {
            ins.setParam(QStringLiteral("i"), i);
            ins.setParam(QStringLiteral("n"), i % 2 ? QStringLiteral("çift değil %1").arg(i) : QStringLiteral("Çİft %1").arg(i));
            ins.execute();
        }
    }
    auto ds = f.items(QStringLiteral("select item.*, grp.name as grup from item left join grp on grp.id = item.grp_id order by item.id desc"));
    ds->setPageSize(20);
    ds->open();
    QCOMPARE(ds->value(0, QStringLiteral("ID")).toLongLong(), 129);
    ds->setFilter({{QStringLiteral("NAME"), QStringLiteral("ÇIFT 1")}});
    // "Çİft 1.." rows whose number starts with 1: 10,12,..18 and 100..128 (even)
    QCOMPARE(ds->rowCount(), 20);
    QVERIFY(ds->canFetchMore());
    ds->fetchAll();
    QCOMPARE(ds->rowCount(), 5 + 15);
    QCOMPARE(ds->value(0, QStringLiteral("ID")).toLongLong(), 128);
    // A search without letters the folding produces is compared on the
    // plain upper-case text; Turkish letters around it do not matter.
    ds->setFilter({{QStringLiteral("NAME"), QStringLiteral("ft 1")}});
    ds->fetchAll();
    QCOMPARE(ds->rowCount(), 20);
    ds->setFilter({{QStringLiteral("NAME"), QStringLiteral("ÇIFT 1")}});
    ds->setSort(QStringLiteral("PRICE"), Qt::AscendingOrder);
    QCOMPARE(ds->value(0, QStringLiteral("ID")).toLongLong(), 10);
    // Both terms must hold. Every inserted row is in group 1 ("Su"), and "değil 12" leaves the odd
    // ids 121, 123, 125, 127 and 129.
    ds->setFilter({{QStringLiteral("GRUP"), QStringLiteral("su")}, {QStringLiteral("NAME"), QStringLiteral("değil 12")}});
    ds->fetchAll();
    QCOMPARE(ds->rowCount(), 5); // 121..129 odd
    // A joined column nobody matches, and one few rows match.
    ds->setFilter({{QStringLiteral("GRUP"), QStringLiteral("yok böyle")}});
    QCOMPARE(ds->rowCount(), 0);
    ds->setFilter({{QStringLiteral("GRUP"), QStringLiteral("TÜP")}});
    QCOMPARE(ds->rowCount(), 1); // item 3 only
    // A pattern longer than the column is no error, it just finds nothing.
    ds->setFilter({{QStringLiteral("NAME"), QStringLiteral("bu metin yirmi karakterden uzun")}});
    QCOMPARE(ds->rowCount(), 0);
}

void TestDataset::pagesReadByKeyJoinUpToOneRead_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sortColumn");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("byKey");
    const QString all = QStringLiteral("select * from person order by id desc");
    const int asc = Qt::AscendingOrder, desc = Qt::DescendingOrder;
    QTest::newRow("statement's own order") << all << QString() << asc << QString() << true;
    QTest::newRow("name, Turkish") << all << QStringLiteral("NAME") << asc << QString() << true;
    QTest::newRow("name descending") << all << QStringLiteral("NAME") << desc << QString() << true;
    QTest::newRow("time, ties within a millisecond") << all << QStringLiteral("T") << asc << QString() << true;
    QTest::newRow("time descending") << all << QStringLiteral("T") << desc << QString() << true;
    QTest::newRow("amount, filtered") << all << QStringLiteral("AMOUNT") << desc << QStringLiteral("a") << true;
    QTest::newRow("two keys of the statement, no unique one")
        << QStringLiteral("select * from person order by person.amount, t desc nulls first") << QString() << asc << QString() << true;
    QTest::newRow("repeated names: conditions on the table")
        << QStringLiteral("select person.id, person.name, person.t, person.name from person order by person.id")
        << QStringLiteral("T") << desc << QString() << true;
    QTest::newRow("an expression: by offset")
        << QStringLiteral("select * from person order by char_length(name) desc, id") << QString() << asc << QString() << false;
}

void TestDataset::pagesReadByKeyJoinUpToOneRead()
{
    // Seven rows a page, each started after the last row read, must give
    // exactly what one read of the same order gives.
    QFETCH(QString, sql);
    QFETCH(QString, sortColumn);
    QFETCH(int, order);
    QFETCH(QString, filter);
    QFETCH(bool, byKey);
    People p;
    auto paged = p.people(sql, 7);
    auto whole = p.people(sql, 100000);
    for (Dataset *ds : {paged.get(), whole.get()}) {
        if (!sortColumn.isEmpty())
            ds->setSort(sortColumn, Qt::SortOrder(order));
        if (!filter.isEmpty())
            ds->setFilter({{QStringLiteral("NAME"), filter}});
        ds->open();
    }
    QCOMPARE(paged->rowCount(), 7);
    paged->fetchAll();
    QCOMPARE(paged->pagesByKey(), byKey);
    QVERIFY(whole->rowCount() > 100);
    QCOMPARE(ids(*paged), ids(*whole));
}

void TestDataset::rowsChangedHereDoNotBreakTheNextPage()
{
    // A row inserted, one deleted, one edited in place and one moved to the
    // end by an edit, each after the first page: every row of the table is
    // then shown once, and again after a new read.
    for (const QString &sql : {QStringLiteral("select * from person order by amount, id"),
                               QStringLiteral("select * from person order by char_length(name), id")}) {
        People p;
        auto ds = p.people(sql, 10);
        ds->open();
        ds->insert();
        ds->setValue(QStringLiteral("ID"), 1000);
        ds->setValue(QStringLiteral("AMOUNT"), 5);
        ds->setValue(QStringLiteral("NAME"), QStringLiteral("Yeni"));
        ds->post();
        QVERIFY(ds->locate(QStringLiteral("ID"), ds->value(3, QStringLiteral("ID"))));
        ds->deleteRow();
        ds->setCurrentRow(0); // stays where it is
        ds->setValue(QStringLiteral("T"), QTime(12, 0));
        ds->post();
        ds->setCurrentRow(4);
        ds->setValue(QStringLiteral("AMOUNT"), 6);
        ds->setValue(QStringLiteral("NAME"), QStringLiteral("Sona Kalan"));
        ds->post();
        const qint64 stored = Query::scalar(p.s.conn, p.tr, QStringLiteral("select count(*) from person")).toLongLong();
        ds->fetchAll();
        const QList<qint64> shown = ids(*ds);
        QCOMPARE(QSet<qint64>(shown.begin(), shown.end()).size(), shown.size());
        QCOMPARE(qint64(shown.size()), stored);
        // Read again, the rows posted here are where the database sorts them.
        ds->reopen();
        ds->fetchAll();
        QCOMPARE(qint64(ds->rowCount()), stored);
    }
}

void TestDataset::sortAndFilterSetBeforeTheFirstOpen()
{
    People p;
    auto sorted = p.people(QStringLiteral("select * from person order by id"), 20);
    sorted->setSort(QStringLiteral("amount"), Qt::DescendingOrder);
    sorted->open();
    QCOMPARE(sorted->value(0, QStringLiteral("AMOUNT")).value<Decimal>(), Decimal(6, 0));
    auto filtered = p.people(QStringLiteral("select * from person order by id"), 20);
    filtered->setFilter({{QStringLiteral("name"), QStringLiteral("şahin")}});
    filtered->open();
    filtered->fetchAll();
    QCOMPARE(filtered->rowCount(), Query::scalar(p.s.conn, p.tr, QStringLiteral(
        "select count(*) from person where name in ('Sahin', 'Şahin', 'ŞAHİN')")).toInt());
}

void TestDataset::textSortsInTurkishAlphabet()
{
    const QStringList alphabet{
        QStringLiteral("celik"), QStringLiteral("Celik"), QStringLiteral("Çağrı"), QStringLiteral("Ilgaz"),
        QStringLiteral("ışık"), QStringLiteral("İbrahim"), QStringLiteral("ilker"), QStringLiteral("Ömer"),
        QStringLiteral("Sahin"), QStringLiteral("Şahin"), QStringLiteral("ŞAHİN"), QStringLiteral("Zeynep")};
    People p;
    const QString one = QStringLiteral("select * from person where id between 1 and 12 order by id");
    for (int pageSize : {0, 3}) { // in memory; in the database, three a page
        auto ds = p.people(one, pageSize);
        ds->open();
        ds->setSort(QStringLiteral("NAME"), Qt::AscendingOrder);
        ds->fetchAll();
        QCOMPARE(names(*ds), alphabet);
        ds->setSort(QStringLiteral("NAME"), Qt::DescendingOrder);
        ds->fetchAll();
        QStringList reversed(alphabet.rbegin(), alphabet.rend());
        QCOMPARE(names(*ds), reversed);
    }
    // The words the collation must agree on, and the locale in memory too.
    const QStringList words{QStringLiteral("Celik"), QStringLiteral("Çağrı"), QStringLiteral("Ilgaz"), QStringLiteral("ışık"),
                            QStringLiteral("İbrahim"), QStringLiteral("ilker"), QStringLiteral("Ömer"), QStringLiteral("Sahin"),
                            QStringLiteral("Şahin")};
    QCollator tr(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Each neighbouring pair must compare as less both in QCollator's Turkish locale and in the
    // database's TR_TR collation, so sorting in memory and in the database give the same order.
    for (int i = 0; i + 1 < words.size(); ++i) {
        QVERIFY2(tr.compare(words[i], words[i + 1]) < 0, qPrintable(words[i]));
        const qint64 less = Query::scalar(p.s.conn, p.tr,
            QStringLiteral("select count(*) from rdb$database where cast(:A as varchar(20)) collate tr_tr < cast(:B as varchar(20)) collate tr_tr"),
            {{QStringLiteral("A"), words[i]}, {QStringLiteral("B"), words[i + 1]}}).toLongLong();
        QVERIFY2(less == 1, qPrintable(words[i]));
    }
    // A database without the collation still sorts, by the column's own.
    auto plain = p.people(one, 3);
    plain->setTextCollation(QStringLiteral("YOK_BOYLE"));
    plain->setSort(QStringLiteral("NAME"), Qt::AscendingOrder);
    plain->open();
    plain->fetchAll();
    QCOMPARE(plain->rowCount(), 12);
    QCOMPARE(plain->value(11, QStringLiteral("NAME")).toString(), QStringLiteral("Şahin")); // in bytes Ş comes last
}

void TestDataset::notesSortByTextInMemoryOnly()
{
    People p;
    const QString sql = QStringLiteral("select * from person where id in (2, 10, 100) order by id");
    auto local = p.people(sql, 0);
    local->open();
    local->setSort(QStringLiteral("NOTE"), Qt::AscendingOrder);
    QCOMPARE(ids(*local), (QList<qint64>{10, 100, 2})); // "not 10" < "not 100" < "not 2"
    auto paged = p.people(sql, 20);
    paged->open();
    QVERIFY(!paged->canSortBy(QStringLiteral("NOTE")));
    QVERIFY_THROWS_EXCEPTION(Error, paged->setSort(QStringLiteral("NOTE"), Qt::AscendingOrder));
    QVERIFY(paged->isActive());
    QVERIFY(paged->sortColumn().isEmpty());
    QCOMPARE(ids(*paged), (QList<qint64>{2, 10, 100}));
    // One set before the columns were known is left out of the statement.
    auto early = p.people(sql, 20);
    early->setSort(QStringLiteral("NOTE"), Qt::DescendingOrder);
    early->open();
    QCOMPARE(ids(*early), (QList<qint64>{2, 10, 100}));
}

void TestDataset::failedFilterOrSortLeavesTheListAsItWas()
{
    // R divides by zero on item 3, which the first page never reaches but
    // a filter or a sort by R does.
    Fixture f;
    const QString sql = QStringLiteral("select id, name, 100 / (qty - 3) as r from item order by id");
    auto ds = f.items(sql);
    ds->setPageSize(2);
    ds->open();
    QVERIFY_THROWS_EXCEPTION(Error, ds->setSort(QStringLiteral("R"), Qt::AscendingOrder));
    ds->setFilter({{QStringLiteral("NAME"), QStringLiteral("ş")}}); // items 1 and 2
    ds->setCurrentRow(1);
    const QVector<Dataset::FilterTerm> before = ds->filter();
    QVERIFY_THROWS_EXCEPTION(Error, ds->setFilter({{QStringLiteral("R"), QStringLiteral("5")}}));
    QVERIFY(ds->isActive());
    QCOMPARE(ds->filter().size(), 1);
    QCOMPARE(ds->filter()[0].column, before[0].column);
    QVERIFY(ds->sortColumn().isEmpty());
    QCOMPARE(ds->rowCount(), 2);
    QCOMPARE(ds->currentRow(), 1);
    QCOMPARE(ds->value(1, QStringLiteral("NAME")).toString(), QStringLiteral("Şişli"));
    // Clearing re-reads, also a list whose very first open failed.
    ds->setFilter({});
    QCOMPARE(ds->rowCount(), 2);
    auto failed = f.items(sql);
    failed->setPageSize(2);
    failed->setFilter({{QStringLiteral("R"), QStringLiteral("5")}});
    QVERIFY_THROWS_EXCEPTION(Error, failed->open());
    QVERIFY(!failed->isActive());
    // Clearing the filter on a dataset whose first open failed opens it, showing item 1 first.
    failed->setFilter({});
    QVERIFY(failed->isActive());
    QCOMPARE(failed->value(0, QStringLiteral("NAME")).toString(), QStringLiteral("İSTANBUL"));

    // The connection gone (the attachment ended by another one): the filter
    // fails and the rows held stay.
    {
        // A second connection deletes every other attachment through mon$attachments, which ends
        // the fixture's own connection.
        Connection other;
        other.open(f.s.conn.params());
        Transaction otr(other);
        Query kill(other, otr);
        kill.execute(QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
        otr.commit();
    }
    QVERIFY_THROWS_EXCEPTION(Error, ds->setFilter({{QStringLiteral("NAME"), QStringLiteral("ş")}}));
    QVERIFY(ds->isActive());
    QCOMPARE(ds->rowCount(), 2);
    // The filter was cleared above, so an empty filter here is the state from before the failing
    // call.
    QVERIFY(ds->filter().isEmpty());
}

void TestDataset::longFilterPatternIsNoError()
{
    // Longer than the column, than the pattern's usual VARCHAR(1000), than
    // any VARCHAR: nothing matches, nothing fails; on a text blob too.
    People p;
    for (int length : {31, 999, 1200, 9000}) {
        for (const QString &column : {QStringLiteral("NAME"), QStringLiteral("NOTE")}) {
            auto ds = p.people(QStringLiteral("select * from person order by id"), 20);
            ds->open();
            ds->setFilter({{column, QString(length, u'ş')}});
            QVERIFY(ds->isActive());
            QCOMPARE(ds->rowCount(), 0);
            ds->setFilter({{column, QStringLiteral("ot 12")}}); // and a short one still finds
            QCOMPARE(ds->rowCount(), column == QStringLiteral("NOTE") ? 11 : 0);
        }
    }
}

QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
