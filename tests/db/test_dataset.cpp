// Datasets on a real database: the four statements, editing with re-reads,
// failures, master-detail, filtering, sorting and on-demand fetching.
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/Decimal.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QSignalSpy>
#include <QtTest>

using namespace db;
using testsupport::ScratchDb;

namespace {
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
    qint64 count(const QString &where)
    {
        Transaction other(s.conn);
        return Query::scalar(s.conn, other, QStringLiteral("select count(*) from item where ") + where).toLongLong();
    }
};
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

QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
