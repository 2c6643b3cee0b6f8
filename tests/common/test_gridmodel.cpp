// The grid model on a real database: groups by the exact value in Turkish
// alphabetical order (the order the database's tr_TR collation gives), each
// with its own sum; and Qt's model checker over a flat, a grouped and an
// on-demand (paged) list while rows are read, filtered, sorted and changed.
#include "common/GridColumn.h"
#include "common/GridModel.h"
#include "common/GroupTree.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <memory>

using common::GridColumn;
using common::GridModel;

namespace {

// Names that differ only in Ç/Ş/İ/ı or in case, in Turkish alphabetical
// order; name n has two rows, n and 10 * n, so its group sums 11 * n.
const QStringList kNames{
    QStringLiteral("Celik Ofis"), QStringLiteral("Çağrı"),  QStringLiteral("çelik ofis"),
    QStringLiteral("ÇELİK OFİS"), QStringLiteral("Ilgaz"),  QStringLiteral("ışık"),
    QStringLiteral("İbrahim"),    QStringLiteral("ilker"),  QStringLiteral("Ömer"),
    QStringLiteral("Sahin"),      QStringLiteral("Şahin"),
};

// Builds a scratch database with a MUSTERI table and a TR_TR collation, writes 22 rows in one
// transaction and commits it, then keeps a second transaction open. Every dataset and query in
// these tests reads through that second transaction.
struct NamesDb {
    testsupport::ScratchDb s;
    std::unique_ptr<db::Transaction> tr;
    NamesDb()
    {
        // The TR_TR collation is not used by the grid itself; groupOrderAgreesWithTheDatabase
        // orders by it to check that kNames is in the database's own Turkish order.
        s.conn.executeScript(QStringLiteral(
            "CREATE TABLE MUSTERI (ID INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), TUTAR NUMERIC(15,2));\n"
            "CREATE COLLATION TR_TR FOR UTF8 FROM UNICODE 'LOCALE=tr_TR';"));
        db::Transaction w(s.conn);
        db::Query q(s.conn, w);
        q.prepare(QStringLiteral("INSERT INTO MUSTERI (ID, ADI, TUTAR) VALUES (:ID, :ADI, :TUTAR)"));
        // Stored in reverse so that no order comes from the table itself.
        int id = 0;
        // n runs from 11 down to 1 while id climbs. So "Şahin" (n = 11) gets ID 1 with 11 and ID 2
        // with 110, and "Celik Ofis" (n = 1) gets ID 21 with 1 and ID 22 with 10, which sum to 11.
        for (int n = static_cast<int>(kNames.size()); n >= 1; --n) {
            for (int times : {1, 10}) {
                q.setParam(QStringLiteral("ID"), ++id);
                q.setParam(QStringLiteral("ADI"), kNames[n - 1]);
                q.setParam(QStringLiteral("TUTAR"), n * times);
                q.execute();
            }
        }
        w.commit();
        // Opened only after the commit, so it sees the committed rows. It lives as long as
        // NamesDb, which must outlive every dataset made by rows().
        tr = std::make_unique<db::Transaction>(s.conn);
    }
    // A dataset in ID order, which is the reverse of kNames, so any Turkish order the model shows
    // must come from the model. A page size of 0 reads everything in memory; a positive size
    // pages.
    std::unique_ptr<db::Dataset> rows(int pageSize)
    {
        auto ds = std::make_unique<db::Dataset>(s.conn, *tr);
        ds->setSelectSql(QStringLiteral("SELECT ID, ADI, TUTAR FROM MUSTERI ORDER BY ID"));
        // Names the table that the edit, post and deleteRow calls in the checker tests write to.
        ds->setUpdateTable(QStringLiteral("MUSTERI"));
        ds->setPageSize(pageSize);
        ds->open();
        return ds;
    }
};

// Row number, key, name and amount columns. The Sum on TUTAR is what puts a total in each group's
// footer row, which groupsAndSums reads.
QList<GridColumn> columns()
{
    return {
        GridColumn::rowNumber(),
        GridColumn::integer(QStringLiteral("No"), QStringLiteral("ID")),
        GridColumn::text(QStringLiteral("Adı"), QStringLiteral("ADI")),
        GridColumn::money(QStringLiteral("Tutar"), QStringLiteral("TUTAR")).withGroupSummary(GridColumn::Summary::Sum),
    };
}

// Group captions and their sums, in the order shown.
QStringList groupsAndSums(const GridModel &m)
{
    // For each top-level group, joins its caption and the amount in its last child row into one
    // line, e.g. "Adı : Celik Ofis = 11,00 ", including the trailing space the money format
    // leaves.
    QStringList out;
    const int amount = m.columnOf(QStringLiteral("TUTAR"));
    for (int g = 0; g < m.rowCount(); ++g) {
        const QModelIndex group = m.index(g, 0);
        // Takes the group's last child as its footer. This only holds while the footer row follows
        // the group's data rows.
        const QModelIndex footer = m.index(m.rowCount(group) - 1, amount, group);
        out << m.groupCaption(group) + QStringLiteral(" = ") + footer.data().toString();
    }
    return out;
}

} // namespace

class TestGridModel : public QObject {
    Q_OBJECT
private slots:
    void groupsAreExactValuesInTurkishOrder();
    void groupOrderAgreesWithTheDatabase();
    void modelCheckerFlat();
    void modelCheckerGrouped();
    void modelCheckerPaged();
};

void TestGridModel::groupsAreExactValuesInTurkishOrder()
{
    NamesDb db;
    // The same groups and sums are expected with every row in memory (0) and with rows paged three
    // at a time (3).
    for (int pageSize : {0, 3}) {
        auto ds = db.rows(pageSize);
        GridModel m;
        m.setColumns(columns());
        m.setDataset(ds.get());
        m.setGrouping({m.columnOf(QStringLiteral("ADI"))});
        QStringList expected;
        // Name n is expected with the sum 11 * n. For example "Şahin", n = 11, gives "Adı : Şahin
        // = 121,00 ". Names that differ only in case or dotted letters stay separate groups.
        for (int n = 1; n <= kNames.size(); ++n)
            expected << QStringLiteral("Adı : %1 = %2,00 ").arg(kNames[n - 1]).arg(11 * n);
        QCOMPARE(groupsAndSums(m), expected);
    }
}

void TestGridModel::groupOrderAgreesWithTheDatabase()
{
    NamesDb db;
    QStringList fromDb;
    db::Query q(db.s.conn, *db.tr);
    // DISTINCT first, then an order under the TR_TR collation. Matching kNames shows the list is
    // already in the database's order.
    q.execute(QStringLiteral("SELECT ADI FROM (SELECT DISTINCT ADI FROM MUSTERI) ORDER BY ADI COLLATE TR_TR"));
    while (q.next())
        fromDb << q.value(0).toString();
    QCOMPARE(fromDb, kNames);

    // Reversed first so the sort has to reorder everything. GroupTree::compare must then give back
    // exactly the database order.
    QStringList shuffled = kNames;
    std::reverse(shuffled.begin(), shuffled.end());
    std::sort(shuffled.begin(), shuffled.end(), [](const QString &a, const QString &b) { return common::GroupTree::compare(a, b) < 0; });
    QCOMPARE(shuffled, fromDb);
}

void TestGridModel::modelCheckerFlat()
{
    NamesDb db;
    auto ds = db.rows(0);
    GridModel m;
    // Attached before columns and dataset are set, so every reset, insert and remove the model
    // emits from then on is checked.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setColumns(columns());
    m.setDataset(ds.get());
    // Flat: each of the 11 names has two rows.
    QCOMPARE(m.rowCount(), 2 * kNames.size());
    ds->setFilter({{QStringLiteral("ADI"), QStringLiteral("çelik")}});
    QCOMPARE(m.rowCount(), 6); // folded: Celik, çelik, ÇELİK
    ds->setSort(QStringLiteral("TUTAR"), Qt::DescendingOrder);
    ds->setFilter({});
    // An edit under a descending sort with the filter just cleared. The tester checks the change
    // signals that post produces.
    ds->setCurrentRow(2);
    ds->edit();
    ds->setValue(QStringLiteral("TUTAR"), 5);
    ds->post();
    // Closing the dataset must empty the model.
    ds->close();
    QCOMPARE(m.rowCount(), 0);
    // Reopened and then detached. The model has to drop an open dataset and stay consistent for
    // the tester.
    ds->open();
    m.setDataset(nullptr);
}

void TestGridModel::modelCheckerGrouped()
{
    NamesDb db;
    auto ds = db.rows(0);
    GridModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setColumns(columns());
    m.setDataset(ds.get());
    // Two levels, name then amount. The top level still counts one group per name.
    m.setGrouping({m.columnOf(QStringLiteral("ADI")), m.columnOf(QStringLiteral("TUTAR"))});
    QCOMPARE(m.rowCount(), kNames.size());
    ds->setFilter({{QStringLiteral("ADI"), QStringLiteral("şahin")}});
    QCOMPARE(m.rowCount(), 2); // Sahin and Şahin
    ds->setFilter({});
    // A changed value moves its row to another group.
    ds->setCurrentRow(0);
    ds->edit();
    ds->setValue(QStringLiteral("ADI"), QStringLiteral("Yeni"));
    ds->post();
    QCOMPARE(m.rowCount(), kNames.size() + 1);
    // Deletes the current row. The count of 21 after reopen and ungrouping shows the delete
    // reached the table inside the open transaction.
    ds->deleteRow();
    ds->reopen();
    m.setGrouping({});
    QCOMPARE(m.rowCount(), 2 * kNames.size() - 1);
}

void TestGridModel::modelCheckerPaged()
{
    NamesDb db;
    // Four rows per page: the model starts with exactly one page.
    auto ds = db.rows(4);
    GridModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setColumns(columns());
    m.setDataset(ds.get());
    QCOMPARE(m.rowCount(), 4);
    QVERIFY(m.canFetchMoreRows());
    // One more page gives 8 rows. fetchUpTo(13) may stop at a page boundary past 13, so only a
    // lower bound is checked.
    m.fetchMoreRows();
    QCOMPARE(m.rowCount(), 8);
    m.fetchUpTo(13);
    QVERIFY(m.rowCount() >= 13);
    // A filter and a sort, then fetchAllRows must leave nothing more to read.
    ds->setFilter({{QStringLiteral("ADI"), QStringLiteral("i")}});
    ds->setSort(QStringLiteral("ADI"), Qt::AscendingOrder);
    m.fetchAllRows();
    QVERIFY(!m.canFetchMoreRows());
    // Grouping takes the groups from the database and reads nothing more;
    // ungrouping pages on from there.
    ds->setFilter({});
    // Rows read so far in the unfiltered paged list. Grouping must not change this count, and
    // ungrouping shows exactly these rows again.
    const int held = ds->rowCount();
    m.setGrouping({m.columnOf(QStringLiteral("ADI"))});
    QVERIFY(m.groupsInDatabase());
    QVERIFY(ds->canFetchMore());
    QCOMPARE(ds->rowCount(), held);
    QCOMPARE(m.rowCount(), kNames.size());
    m.setGrouping({});
    QCOMPARE(m.rowCount(), held);
    // Reading the rest brings back all 22 rows.
    m.fetchAllRows();
    QCOMPARE(m.rowCount(), 2 * kNames.size());
}

QTEST_MAIN(TestGridModel)
#include "test_gridmodel.moc"
