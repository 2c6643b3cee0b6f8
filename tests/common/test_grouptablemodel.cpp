// Where a group stands in its tree (orphans, loops, chains ending at a
// missing group), and the tree model over a real group table: the shape,
// Qt's model checker, read-only without a rename callback, renaming with one.
#include "common/GroupTableModel.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <memory>

using common::GroupTableModel;

namespace {

using Parents = QHash<qint64, qint64>;

// Lists the rows under parent, comma-separated, with each row's children in brackets after it,
// recursively. For example "Su[Damacana,Pet]".
QString outline(const QAbstractItemModel *m, const QModelIndex &parent = {})
{
    QStringList parts;
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, 0, parent);
        QString s = i.data().toString();
        if (m->rowCount(i) > 0)
            s += u'[' + outline(m, i) + u']';
        parts << s;
    }
    return parts.join(u',');
}

} // namespace

class TestGroupTableModel : public QObject {
    Q_OBJECT
private slots:
    // Each row maps group id to named parent, with -1 meaning top level, and gives the parent
    // expected to be shown.
    void shownParents_data()
    {
        QTest::addColumn<Parents>("named");
        QTest::addColumn<Parents>("shown");
        QTest::newRow("tree") << Parents{{1, -1}, {2, 1}, {3, 2}} << Parents{{1, -1}, {2, 1}, {3, 2}};
        // Group 2 names the absent group 9 and moves to the top level. Group 3 keeps 2 as its
        // parent because 2 exists.
        QTest::newRow("missing parent: only the orphan moves up")
            << Parents{{2, 9}, {3, 2}} << Parents{{2, -1}, {3, 2}};
        QTest::newRow("own parent") << Parents{{4, 4}} << Parents{{4, -1}};
        // Groups 1 and 2 name each other and both go to the top level. Group 3, under 1, is also
        // shown at the top level; group 5 is unchanged.
        QTest::newRow("loop and a group hanging from it")
            << Parents{{1, 2}, {2, 1}, {3, 1}, {5, -1}} << Parents{{1, -1}, {2, -1}, {3, -1}, {5, -1}};
    }
    void shownParents()
    {
        QFETCH(Parents, named);
        QFETCH(Parents, shown);
        QCOMPARE(common::shownGroupParents(named), shown);
    }

    void modelOverTable()
    {
        testsupport::ScratchDb s;
        s.conn.executeScript(QStringLiteral(
            "CREATE TABLE GRUP (PR_ID INTEGER NOT NULL PRIMARY KEY, PR_PARENT INTEGER, PR_NAME VARCHAR(40));"));
        // Inserted out of key order. 4 has a NULL parent, 5 names the absent group 6, and 7 and 8
        // name each other.
        s.conn.executeScript(QStringLiteral(
            "INSERT INTO GRUP VALUES (3, 1, 'Pet');\n"
            "INSERT INTO GRUP VALUES (1, -1, 'Su');\n"
            "INSERT INTO GRUP VALUES (2, 1, 'Damacana');\n"
            "INSERT INTO GRUP VALUES (4, NULL, 'Tüp');\n"
            "INSERT INTO GRUP VALUES (5, 6, 'Yetim');\n"
            "INSERT INTO GRUP VALUES (7, 8, 'Döngü A');\n"
            "INSERT INTO GRUP VALUES (8, 7, 'Döngü B');"));
        db::Transaction tr(s.conn);
        db::Dataset ds(s.conn, tr);
        ds.setSelectSql(QStringLiteral("SELECT PR_ID, PR_PARENT, PR_NAME FROM GRUP"));
        ds.open();
        ds.fetchAll();

        GroupTableModel readOnly(&ds);
        QAbstractItemModelTester checker(&readOnly, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The NULL parent, the missing parent and the loop all end up at the top level. Under Su,
        // Damacana comes before Pet even though Pet was inserted first.
        QCOMPARE(outline(&readOnly), QStringLiteral("Su[Damacana,Pet],Tüp,Yetim,Döngü A,Döngü B"));
        // Key to index, index to parent key, and index to dataset row and back must all agree for
        // the same group.
        const QModelIndex pet = readOnly.indexOfKey(3);
        QCOMPARE(readOnly.keyOf(readOnly.parent(pet)), 1);
        QCOMPARE(readOnly.indexOfRow(readOnly.datasetRow(pet)), pet);
        // Built without a rename callback: the item is not editable and setData refuses.
        QVERIFY(!(readOnly.flags(pet) & Qt::ItemIsEditable));
        QVERIFY(!readOnly.setData(pet, QStringLiteral("Pet Şişe")));

        QList<QPair<int, QString>> renamed;
        // Records each call and reports success. setData succeeds, and the callback receives the
        // dataset row of the renamed group and the new name.
        GroupTableModel editable(&ds, [&](int row, const QString &name) {
            renamed << qMakePair(row, name);
            return true;
        });
        const QModelIndex pet2 = editable.indexOfKey(3);
        QVERIFY(editable.flags(pet2) & Qt::ItemIsEditable);
        QVERIFY(editable.setData(pet2, QStringLiteral("Pet Şişe")));
        QCOMPARE(renamed, (QList<QPair<int, QString>>{{editable.datasetRow(pet2), QStringLiteral("Pet Şişe")}}));
    }
};

QTEST_MAIN(TestGroupTableModel)
#include "test_grouptablemodel.moc"
