// The list grid on a real firm database: the filter row with Turkish
// letters, sorting and row numbers, nested grouping with sums, the footer,
// Enter and the filter row, the layout file and the column chooser.
#include "GridTestData.h"

#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "common/TFrm_Kolon_Ayarla.h"
#include "db/Query.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using common::GridColumn;
using common::GridModel;
using common::ListGrid;
using gridtest::OrdersDb;
using gridtest::shown;

namespace {
// Drops repeated names and sorts them, so the comparison does not depend on row order or on how
// many orders a name has.
QStringList sortedDistinct(QStringList l)
{
    l.removeDuplicates();
    l.sort();
    return l;
}
} // namespace

class TestListGrid : public QObject {
    Q_OBJECT
private slots:
    // One scripted prompt for the whole run. init empties it, and cleanup fails any test that
    // leaves a message behind, showing the texts joined by '|'. A test that expects a message must
    // clear it itself.
    void initTestCase() { m_prompt = &common::ScriptedPrompt::installNew(); }
    void init() { m_prompt->clear(); }
    void cleanup() { QVERIFY2(m_prompt->messages().isEmpty(), qPrintable(m_prompt->texts().join(u'|'))); }
    void filterIsTurkishAware_data();
    void filterIsTurkishAware();
    void typingInTheFilterRowFiltersAndEnterDoesNothingElse();
    void focusFilterClearsAndPutsTheCursorInTheCell();
    void filterCellsTakeWhatTheColumnHolds();
    void failedFilterKeepsTheRowsAndClearingBringsAllBack();
    void rowNumbersFollowSortingAndFiltering();
    void hiddenKeyColumnSortsByDefault();
    void nestedGroupingSumsEveryGroup();
    void footerCountsAndSumsWhatIsShown();
    void cellsShowTheColumnFormats();
    void enterAndDoubleClickRequestAnEdit();
    void layoutTravelsThroughTheFile();
    void missingOrBrokenLayoutKeepsTheDesign();
    void restoreReadsFilterAndSummarySettings();
    void columnChooserHidesAndShowsAtOnce();
    void jumpingFarReadsTheRowsInOneGo();

private:
    common::ScriptedPrompt *m_prompt = nullptr;
};

void TestListGrid::filterIsTurkishAware_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Each case runs in memory (0) and paged by two (2), so the grid's own filtering and the
    // database's must fold Turkish letters the same way.
    for (int page : {0, 2}) {
        const QByteArray mode = page ? "paged" : "in memory";
        QTest::newRow(mode + ": ş finds Ş") << page << QStringLiteral("şiş") << QStringList{QStringLiteral("ŞİŞLİ SU")};
        QTest::newRow(mode + ": istanbul finds İSTANBUL") << page << QStringLiteral("istanbul") << QStringList{QStringLiteral("İSTANBUL GAZ")};
        QTest::newRow(mode + ": ığdır finds IĞDIR") << page << QStringLiteral("ığdır") << QStringList{QStringLiteral("IĞDIR TİCARET")};
        QTest::newRow(mode + ": upper finds lower") << page << QStringLiteral("AYŞE YIL") << QStringList{QStringLiteral("ayşe yılmaz")};
        QTest::newRow(mode + ": çağ finds ÇAĞ") << page << QStringLiteral("çağ") << QStringList{QStringLiteral("ÇAĞLAR ÖZ")};
        QTest::newRow(mode + ": no match") << page << QStringLiteral("xyz") << QStringList{};
    }
}

void TestListGrid::filterIsTurkishAware()
{
    QFETCH(int, pageSize);
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    OrdersDb db;
    auto ds = db.orders(pageSize);
    auto grid = gridtest::makeGrid(ds.get());
    // The filter must become exactly one dataset filter entry. Clearing it empties the dataset
    // filter, and after reading the rest all six orders are back.
    grid->setFilterText(QStringLiteral("CARI_ADI"), typed);
    QCOMPARE(sortedDistinct(shown(*grid, QStringLiteral("CARI_ADI"))), names);
    QCOMPARE(ds->filter().size(), 1);
    grid->clearFilter();
    QVERIFY(ds->filter().isEmpty());
    grid->model()->fetchAllRows();
    QCOMPARE(grid->model()->rowCount(), 6);
}

void TestListGrid::typingInTheFilterRowFiltersAndEnterDoesNothingElse()
{
    OrdersDb db;
    auto ds = db.orders(2);
    auto grid = gridtest::makeGrid(ds.get());
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    // Counts editRequested so the test can show that Enter in a filter cell never emits it.
    QSignalSpy edits(grid.get(), &ListGrid::editRequested);

    auto *edit = qobject_cast<QLineEdit *>(grid->filterEditor(QStringLiteral("CARI_ADI")));
    QVERIFY(edit);
    QCOMPARE(edit->placeholderText(), QStringLiteral("Arama ve filtreleme  için tıklayınız ..."));
    QVERIFY(!grid->filterEditor(QStringLiteral("#"))); // "#" has no filter cell
    edit->setFocus();
    // Typing leaves a pending filter, so QTRY_COMPARE waits until it is applied and only IĞDIR
    // TİCARET is left.
    gridtest::type(edit, QStringLiteral("ığdır"));
    QCOMPARE(edit->text(), QStringLiteral("ığdır"));
    QTRY_COMPARE(shown(*grid, QStringLiteral("CARI_ADI")), QStringList{QStringLiteral("IĞDIR TİCARET")});

    // Both Return and Enter must neither request an edit nor take focus out of the filter cell.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(edits.count(), 0);
    QVERIFY(edit->hasFocus());

    // A choice column filters by the value behind the label.
    grid->clearFilter();
    // The "Anons Edildi" label selects orders 6 and 3. Adding YAZDIRILDI "Evet" leaves no row.
    // Clearing DURUM leaves only the printed filter, which matches order 5 alone.
    grid->setFilterText(QStringLiteral("DURUM"), QStringLiteral("Anons Edildi"));
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")), (QStringList{QStringLiteral("000006"), QStringLiteral("000003")}));
    grid->setFilterText(QStringLiteral("YAZDIRILDI"), QStringLiteral("Evet"));
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")), QStringList{});
    grid->setFilterText(QStringLiteral("DURUM"), QString());
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")), QStringList{QStringLiteral("000005")});
}

void TestListGrid::focusFilterClearsAndPutsTheCursorInTheCell()
{
    OrdersDb db;
    auto ds = db.orders(0);
    auto grid = gridtest::makeGrid(ds.get());
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("gaz"));
    // With "gaz", two orders show. focusFilter on another column clears every filter, so all six
    // return, and both the stored text and the editor for CARI_ADI become empty.
    QCOMPARE(grid->model()->rowCount(), 2);

    grid->focusFilter(QStringLiteral("ACIK_ADRES"));
    QCOMPARE(grid->model()->rowCount(), 6);
    QCOMPARE(grid->filterText(QStringLiteral("CARI_ADI")), QString());
    QCOMPARE(qobject_cast<QLineEdit *>(grid->filterEditor(QStringLiteral("CARI_ADI")))->text(), QString());
    // Focus moves through the event loop, so the check waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), grid->filterEditor(QStringLiteral("ACIK_ADRES")));
}

void TestListGrid::filterCellsTakeWhatTheColumnHolds()
{
    OrdersDb db;
    auto ds = db.orders(2);
    auto grid = gridtest::makeGrid(ds.get());
    // Reads the maxLength of a column's filter editor.
    auto limit = [&](const char *key) { return qobject_cast<QLineEdit *>(grid->filterEditor(QLatin1String(key)))->maxLength(); };
    QCOMPARE(limit("CARI_ADI"), 200);   // VARCHAR(200)
    QCOMPARE(limit("SIPARIS_NO"), 50);  // VARCHAR(50)
    QCOMPARE(limit("ACIK_ADRES"), 250); // VARCHAR(500): the cap
    QCOMPARE(limit("TARIH"), 100);      // not text: the cap
    auto *name = qobject_cast<QLineEdit *>(grid->filterEditor(QStringLiteral("CARI_ADI")));
    // Typing 300 letters keeps 200, and applying the pending filter stores those 200. No name
    // matches them.
    gridtest::type(name, QString(300, u'a'));
    QCOMPARE(name->text().size(), 200);
    grid->applyPendingFilter();
    QCOMPARE(grid->filterText(QStringLiteral("CARI_ADI")).size(), 200);
    QCOMPARE(grid->model()->rowCount(), 0);
}

void TestListGrid::failedFilterKeepsTheRowsAndClearingBringsAllBack()
{
    // R divides by zero on order 3: the first page (orders 6 and 5) never
    // reaches it, a filter by R makes the database evaluate it.
    OrdersDb db;
    db::Dataset ds(db.firm.conn, db.tr);
    QString sql = QString::fromUtf8(gridtest::kSelect);
    // Adds R right after bolge.BOLGE, which requires that exact text with its trailing space in
    // kSelect. 100 / (ID - 3) fails only for order 3.
    sql.replace(QStringLiteral("bolge.BOLGE "), QStringLiteral("bolge.BOLGE, 100 / (siparis.ID - 3) as R "));
    ds.setSelectSql(sql);
    ds.setUpdateTable(QStringLiteral("SIPARIS"));
    ds.setPageSize(2); // paged: the database filters
    ds.open();
    QList<common::GridColumn> cols = gridtest::columns();
    for (common::GridColumn &c : cols)
        c.footer = common::GridColumn::Summary::None; // a footer sum would read every row
    cols << common::GridColumn::integer(QStringLiteral("R"), QStringLiteral("R"));
    auto grid = gridtest::makeGrid(&ds, cols);
    grid->resize(900, 60); // room for the first page only: nothing reads on to order 3
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("i")); // every name but order 6's
    const QStringList before = shown(*grid, QStringLiteral("SIPARIS_NO"));
    // The first filtered page is orders 5 and 4; order 6's name has no "i".
    QCOMPARE(before, (QStringList{"000005", "000004"}));

    // A filter on R makes the database evaluate it for order 3. The failure must show one error
    // prompt, keep the dataset open and keep the rows shown before.
    grid->setFilterText(QStringLiteral("R"), QStringLiteral("5"));
    QCOMPARE(m_prompt->messages().size(), 1);
    QCOMPARE(m_prompt->last().kind, common::Prompt::Kind::Error);
    QVERIFY(!m_prompt->last().text.isEmpty());
    // Cleared here so that cleanup does not fail the test on the expected error.
    m_prompt->clear();
    QVERIFY(ds.isActive());
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")), before);

    // Clearing reloads without any filter: the first page is orders 6 and 5, more rows can be
    // read, and no new error appears.
    grid->clearFilter();
    QVERIFY(ds.filter().isEmpty());
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")), (QStringList{"000006", "000005"}));
    QVERIFY(grid->model()->canFetchMoreRows());
    QVERIFY(m_prompt->messages().isEmpty());
}

void TestListGrid::rowNumbersFollowSortingAndFiltering()
{
    OrdersDb db;
    auto ds = db.orders(2);
    auto grid = gridtest::makeGrid(ds.get());
    grid->model()->fetchAllRows();
    // Row numbers count the shown rows from 1. The statement's own order puts 000006 first.
    QCOMPARE(shown(*grid, QStringLiteral("#")), (QStringList{"1", "2", "3", "4", "5", "6"}));
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")).first(), QStringLiteral("000006"));

    // sortBy passes the sort to the dataset. Ascending by total gives orders 1 to 6, while the "#"
    // numbers still run 1 to 6 by position.
    grid->sortBy(QStringLiteral("TOPLAM"), Qt::AscendingOrder);
    QCOMPARE(ds->sortColumn(), QStringLiteral("TOPLAM"));
    grid->model()->fetchAllRows();
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")), (QStringList{"000001", "000002", "000003", "000004", "000005", "000006"}));
    QCOMPARE(shown(*grid, QStringLiteral("#")), (QStringList{"1", "2", "3", "4", "5", "6"}));

    grid->sortBy(QStringLiteral("SIPARIS_NO"), Qt::AscendingOrder);
    // The DURUM filter "1" matches by the stored value, leaving orders 1, 2 and 4, numbered 1 to
    // 3.
    grid->setFilterText(QStringLiteral("DURUM"), QStringLiteral("1"));
    grid->model()->fetchAllRows();
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")), (QStringList{"000001", "000002", "000004"}));
    QCOMPARE(shown(*grid, QStringLiteral("#")), (QStringList{"1", "2", "3"}));

    // A header click sorts; the "#" header does not.
    auto *view = grid->viewOf(QStringLiteral("SIPARIS_NO"));
    // A click on the column that is already sorted ascending turns it descending, so 000004 comes
    // first among the filtered orders.
    emit view->header()->sectionClicked(grid->columnIndex(QStringLiteral("SIPARIS_NO")));
    QCOMPARE(ds->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")).first(), QStringLiteral("000004"));
    // A click on the "#" header leaves the sort column as it was.
    emit grid->viewOf(QStringLiteral("#"))->header()->sectionClicked(grid->columnIndex(QStringLiteral("#")));
    QCOMPARE(ds->sortColumn(), QStringLiteral("SIPARIS_NO"));

    // The same with the mouse on the caption row of a shown grid.
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QHeaderView *header = grid->viewOf(QStringLiteral("CARI_ADI"))->header();
    const int nameColumn = grid->columnIndex(QStringLiteral("CARI_ADI"));
    // 10 pixels into the section and 5 from the top keeps the click on the caption.
    const QPoint caption(header->sectionViewportPosition(nameColumn) + 10, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, caption);
    QCOMPARE(ds->sortColumn(), QStringLiteral("CARI_ADI"));
}

void TestListGrid::hiddenKeyColumnSortsByDefault()
{
    OrdersDb db;
    auto ds = db.orders(0); // the statement reads newest first
    QList<GridColumn> cols = gridtest::columns();
    // A hidden key column marked as the default sort orders the rows by ID ascending, orders 1 to
    // 6, without showing that column.
    cols << GridColumn::integer(QStringLiteral("ID"), QStringLiteral("ID")).hidden().sortedByDefault();
    auto grid = gridtest::makeGrid(ds.get(), cols);
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")), (QStringList{"000001", "000002", "000003", "000004", "000005", "000006"}));
    QVERIFY(!grid->shownColumns().contains(QStringLiteral("ID")));
}

void TestListGrid::nestedGroupingSumsEveryGroup()
{
    OrdersDb db;
    auto ds = db.orders(2); // paged: the database gives the groups
    auto grid = gridtest::makeGrid(ds.get());
    // Grouped on a paged dataset, the groups come from the database while unread rows remain. The
    // DURUM column is hidden while it groups.
    grid->setGrouping({QStringLiteral("DURUM"), QStringLiteral("KAYNAK")});
    QVERIFY(grid->model()->groupsInDatabase());
    QVERIFY(ds->canFetchMore());
    grid->expandAll(); // every group's rows
    QCOMPARE(grid->grouping(), (QStringList{"DURUM", "KAYNAK"}));
    QVERIFY(!grid->isColumnVisible(grid->columnIndex(QStringLiteral("DURUM"))));

    // Walk the tree as shown: caption or footer sums or order number.
    GridModel *m = grid->model();
    const int total = grid->columnIndex(QStringLiteral("TOPLAM"));
    const int paid = grid->columnIndex(QStringLiteral("TAHSILAT"));
    QStringList walk;
    // Visits group, footer and data rows in the order shown. The indent is two spaces per group
    // level.
    m->forEachRow([&](const QModelIndex &i) {
        const QString indent(m->groupLevel(i) * 2, u' ');
        switch (m->rowKind(i)) {
        case GridModel::RowKind::Group:
            walk << indent + m->groupCaption(i);
            break;
        case GridModel::RowKind::GroupFooter:
            walk << indent + QStringLiteral("= ") + i.siblingAtColumn(total).data().toString() + u'/' + i.siblingAtColumn(paid).data().toString();
            break;
        case GridModel::RowKind::Data:
            walk << indent + i.siblingAtColumn(grid->columnIndex(QStringLiteral("SIPARIS_NO"))).data().toString();
            break;
        }
    });
    // Each footer sums the rows of its own group. For example, Yeni Çağrı's Telefon orders 4 and 1
    // give 50,00 total with 4,00 paid, and with Kullanıcı's 20,00 the outer footer shows 70,00.
    // The three outer totals add up to the 210,00 the footer test expects.
    const QStringList expected{
        "Durumu : Yeni Çağrı",
        "  Kaynak : Telefon",
        "    000004", "    000001",
        "  = 50,00 /4,00 ",
        "  Kaynak : Kullanıcı",
        "    000002",
        "  = 20,00 /0,00 ",
        "= 70,00 /4,00 ",
        "Durumu : Anons Edildi",
        "  Kaynak : Telefon",
        "    000006", "    000003",
        "  = 90,00 /0,00 ",
        "= 90,00 /0,00 ",
        "Durumu : Tamamlandı",
        "  Kaynak : Kullanıcı",
        "    000005",
        "  = 50,00 /0,00 ",
        "= 50,00 /0,00 ",
    };
    QCOMPARE(walk, expected);
    // Row numbers follow the grouped order.
    QCOMPARE(shown(*grid, QStringLiteral("#")), (QStringList{"1", "2", "3", "4", "5", "6"}));

    // The views show the groups expanded; a closed group stays closed when
    // the rows are read again.
    auto *view = grid->middleView();
    // The first group is closed by hand. After the rows are read again, it is still closed and the
    // second group is still open.
    const QModelIndex first = m->index(0, 0);
    QVERIFY(view->isExpanded(first));
    grid->setExpanded(first, false);
    ds->reopen();
    QVERIFY(!grid->isExpanded(m->index(0, 0)));
    QVERIFY(grid->isExpanded(m->index(1, 0)));

    // Filtering a grouped list regroups what is left.
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("istanbul"));
    QCOMPARE(m->rowCount(), 2); // Yeni Çağrı, Tamamlandı
    QCOMPARE(shown(*grid, QStringLiteral("SIPARIS_NO")), (QStringList{"000001", "000005"}));

    // Ungrouping shows the column again.
    grid->removeGrouping(QStringLiteral("DURUM"));
    QCOMPARE(grid->grouping(), QStringList{"KAYNAK"});
    QVERIFY(grid->isColumnVisible(grid->columnIndex(QStringLiteral("DURUM"))));
    grid->clearGrouping();
    QVERIFY(!m->isGrouped());
    QCOMPARE(m->rowCount(), 2);
}

void TestListGrid::footerCountsAndSumsWhatIsShown()
{
    OrdersDb db;
    auto ds = db.orders(2);
    QList<GridColumn> cols = gridtest::columns();
    cols[10].withFooter(GridColumn::Summary::Sum); // Sipariş Tutarı
    auto grid = gridtest::makeGrid(ds.get(), cols);
    // Paged with rows still unread, yet "#" counts all six orders and TOPLAM sums all of them.
    // CARI_ADI has no summary, so its footer is empty.
    QVERIFY(ds->canFetchMore()); // the database counts and sums the rows not read
    QCOMPARE(grid->footerText(QStringLiteral("#")), QStringLiteral("6"));
    QCOMPARE(grid->footerText(QStringLiteral("TOPLAM")), QStringLiteral("210,00 "));
    QCOMPARE(grid->footerText(QStringLiteral("CARI_ADI")), QString());

    // The footer follows the filter: two orders, 60,00.
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("gaz"));
    QCOMPARE(grid->footerText(QStringLiteral("#")), QStringLiteral("2"));
    QCOMPARE(grid->footerText(QStringLiteral("TOPLAM")), QStringLiteral("60,00 "));

    // The firm's money format applies to the footer too.
    grid->setNumberFormats(data::NumberFormat(3), data::NumberFormat(0));
    // With a money format of three decimals, the same sum shows as 60,000.
    QCOMPARE(grid->footerText(QStringLiteral("TOPLAM")), QStringLiteral("60,000 "));
}

void TestListGrid::cellsShowTheColumnFormats()
{
    OrdersDb db;
    auto ds = db.orders(0);
    auto grid = gridtest::makeGrid(ds.get());
    // Rows whose YAZDIRILDI is "True" get a red foreground.
    grid->setRowColorWhen(QStringLiteral("YAZDIRILDI"), QStringLiteral("True"), Qt::red);
    GridModel *m = grid->model();
    // Row 1 is order 5: status 3, source 2, printed, 50.
    auto cell = [&](const QString &key, int role = Qt::DisplayRole) { return m->index(1, grid->columnIndex(key)).data(role); };
    QCOMPARE(cell(QStringLiteral("DURUM")).toString(), QStringLiteral("Tamamlandı"));
    QVERIFY(!cell(QStringLiteral("DURUM"), Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(cell(QStringLiteral("KAYNAK")).toString(), QStringLiteral("Kullanıcı"));
    QCOMPARE(cell(QStringLiteral("TARIH")).toString(), QStringLiteral("03.03.2024"));
    QCOMPARE(cell(QStringLiteral("SAAT")).toString(), QStringLiteral("13:50"));
    QCOMPARE(cell(QStringLiteral("TOPLAM")).toString(), QStringLiteral("50,00 "));
    QCOMPARE(cell(QStringLiteral("TESLIM_EDILDI")).toString(), QStringLiteral("Hayır"));
    QCOMPARE(cell(QStringLiteral("YAZDIRILDI"), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The printed row is red in its other cells too, here the name.
    QCOMPARE(cell(QStringLiteral("CARI_ADI"), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(!m->index(0, 5).data(Qt::ForegroundRole).isValid()); // not printed

    // A direct update to the table does not show until refreshRow re-reads the current row, which
    // is why row 1 is made current first.
    db::Query(db.firm.conn, db.tr).execute(QStringLiteral("update siparis set teslim_edildi = 'True' where id = 5"));
    ds->setCurrentRow(1);
    ds->refreshRow();
    QCOMPARE(cell(QStringLiteral("TESLIM_EDILDI")).toString(), QStringLiteral("Evet"));
    QVERIFY(!cell(QStringLiteral("TESLIM_EDILDI"), Qt::DecorationRole).value<QIcon>().isNull());
}

void TestListGrid::enterAndDoubleClickRequestAnEdit()
{
    OrdersDb db;
    auto ds = db.orders(0);
    auto grid = gridtest::makeGrid(ds.get());
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QSignalSpy edits(grid.get(), &ListGrid::editRequested);
    auto *view = grid->middleView();
    view->setFocus();
    // Setting the current row on the dataset moves the grid's current row. Return on a data row
    // requests one edit.
    ds->setCurrentRow(2);
    QCOMPARE(grid->currentRow(), 2);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(edits.count(), 1);

    // A single click makes row 4 current. The double-click adds one edit request and leaves row 4
    // current.
    const QModelIndex cell = grid->model()->index(4, grid->columnIndex(QStringLiteral("CARI_ADI")));
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(ds->currentRow(), 4);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(edits.count(), 2);
    QCOMPARE(ds->currentRow(), 4);

    // On a group row Enter opens or closes the group instead.
    grid->setGrouping({QStringLiteral("DURUM")});
    const QModelIndex group = grid->model()->index(0, grid->columnIndex(QStringLiteral("CARI_ADI")));
    view->selectionModel()->setCurrentIndex(group, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(grid->isExpanded(group));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!grid->isExpanded(group));
    QCOMPARE(edits.count(), 2);
}

void TestListGrid::layoutTravelsThroughTheFile()
{
    OrdersDb db;
    auto ds = db.orders(2);
    QTemporaryDir dir;
    // The Ayarlar folder does not exist yet, and storeLayout still has to succeed.
    const QString file = dir.filePath(QStringLiteral("Ayarlar/GrdCagri"));
    // A grid without a dataset gives the designed column order.
    const QStringList designed = gridtest::makeGrid(nullptr)->shownColumns();
    {
        auto grid = gridtest::makeGrid(ds.get());
        grid->setColumnVisible(grid->columnIndex(QStringLiteral("ACIK_ADRES")), false);
        grid->setColumnWidth(grid->columnIndex(QStringLiteral("CARI_ADI")), 250);
        grid->moveColumn(QStringLiteral("TARIH"), 0);
        grid->setGrouping({QStringLiteral("KAYNAK")});
        grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("gaz"));
        QVERIFY(grid->storeLayout(file));
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The file holds the column layout but neither the filter key nor its text.
    QVERIFY(text.contains("Columns"));
    QVERIFY(!text.contains("Filter")); // the layout only
    QVERIFY(!text.contains("gaz"));

    // A new grid starts from the design, not from the file.
    auto grid = gridtest::makeGrid(ds.get());
    QCOMPARE(grid->shownColumns(), designed);
    QVERIFY(grid->restoreLayout(file));
    // Expected after restore: the address hidden, KAYNAK hidden because it groups, and TARIH
    // placed right before SIPARIS_NO.
    QStringList expected = designed;
    expected.removeAll(QStringLiteral("ACIK_ADRES"));
    expected.removeAll(QStringLiteral("KAYNAK")); // grouped
    expected.removeAll(QStringLiteral("TARIH"));
    expected.insert(expected.indexOf(QStringLiteral("SIPARIS_NO")), QStringLiteral("TARIH"));
    QCOMPARE(grid->shownColumns(), expected);
    QCOMPARE(grid->grouping(), QStringList{QStringLiteral("KAYNAK")});
    QCOMPARE(grid->columnWidth(grid->columnIndex(QStringLiteral("CARI_ADI"))), 250);
    // The restored width reaches the view's header as well as the grid.
    QCOMPARE(grid->viewOf(QStringLiteral("CARI_ADI"))->header()->sectionSize(grid->columnIndex(QStringLiteral("CARI_ADI"))), 250);
    QVERIFY(grid->viewOf(QStringLiteral("ACIK_ADRES"))->isColumnHidden(grid->columnIndex(QStringLiteral("ACIK_ADRES"))));
    QCOMPARE(grid->filterText(QStringLiteral("CARI_ADI")), QString());
    // The filter is not restored, so all six orders fall into the two source groups.
    QCOMPARE(grid->model()->rowCount(), 2); // Telefon, Kullanıcı groups of all six orders

    // The column comes back through the grid; resetting returns to the design.
    grid->resetLayout();
    QCOMPARE(grid->shownColumns(), designed);
    QVERIFY(grid->grouping().isEmpty());
}

void TestListGrid::missingOrBrokenLayoutKeepsTheDesign()
{
    QTemporaryDir dir;
    auto grid = gridtest::makeGrid(nullptr);
    const QStringList designed = grid->shownColumns();
    // A missing file returns false and leaves the design untouched.
    QVERIFY(!grid->restoreLayout(dir.filePath(QStringLiteral("yok"))));
    QCOMPARE(grid->shownColumns(), designed);

    const QString broken = dir.filePath(QStringLiteral("bozuk"));
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Bytes that are not a settings file must also fail without changing the columns.
    f.write("\x01\x02 bu bir ayar dosyası değil\n[[[\n");
    f.close();
    QVERIFY(!grid->restoreLayout(broken));
    QCOMPARE(grid->shownColumns(), designed);

    // A folder where the file should be cannot be read either.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("klasor")));
    // A folder at the file's path cannot be read as a layout and is refused.
    QVERIFY(!grid->restoreLayout(dir.filePath(QStringLiteral("klasor"))));
    QCOMPARE(grid->shownColumns(), designed);
}

void TestListGrid::restoreReadsFilterAndSummarySettings()
{
    OrdersDb db;
    auto ds = db.orders(0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("GrdCagri"));
    auto grid = gridtest::makeGrid(ds.get());
    QVERIFY(grid->storeLayout(file));
    {
        // The grid does not write these keys itself. They are added by hand, and the scope closes
        // the settings so they are on disk before the restore.
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("Filter/CARI_ADI"), QStringLiteral("ığdır"));
        s.setValue(QStringLiteral("Summary/TOPLAM"), QStringLiteral("Sum"));
    }
    auto other = gridtest::makeGrid(ds.get());
    QVERIFY(other->restoreLayout(file));
    // The restored filter leaves IĞDIR TİCARET, and the restored Sum makes the TOPLAM footer total
    // that one order, 30,00.
    QCOMPARE(shown(*other, QStringLiteral("CARI_ADI")), QStringList{QStringLiteral("IĞDIR TİCARET")});
    QCOMPARE(other->footerText(QStringLiteral("TOPLAM")), QStringLiteral("30,00 "));
}

void TestListGrid::columnChooserHidesAndShowsAtOnce()
{
    OrdersDb db;
    auto ds = db.orders(0);
    auto grid = gridtest::makeGrid(ds.get());
    const int address = grid->columnIndex(QStringLiteral("ACIK_ADRES"));
    grid->setColumnVisible(address, false);

    common::TFrm_Kolon_Ayarla dlg(grid.get());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Kolon Gizle/Göster"));
    QCOMPARE(dlg.closeButton()->text(), QStringLiteral("Kapat"));
    QListWidget *list = dlg.list();
    // One list item per column, with the same caption and checked only where the column is
    // visible.
    QCOMPARE(list->count(), grid->columnCount());
    for (int c = 0; c < grid->columnCount(); ++c) {
        QCOMPARE(list->item(c)->text(), grid->columns()[c].caption);
        QCOMPARE(list->item(c)->checkState() == Qt::Checked, c != address);
    }

    QTreeView *view = grid->viewOf(QStringLiteral("ACIK_ADRES"));
    // Checking an item shows the column at once, in the grid and in its view, with no OK button.
    list->item(address)->setCheckState(Qt::Checked);
    QVERIFY(grid->isColumnVisible(address));
    QVERIFY(!view->isColumnHidden(address));

    const int status = grid->columnIndex(QStringLiteral("DURUM"));
    // Unchecking hides the column in its view and drops it from shownColumns.
    list->item(status)->setCheckState(Qt::Unchecked);
    QVERIFY(grid->viewOf(QStringLiteral("DURUM"))->isColumnHidden(status));
    QVERIFY(!grid->shownColumns().contains(QStringLiteral("DURUM")));

    // Every column hidden leaves an empty grid; they come back the same way.
    for (int c = 0; c < list->count(); ++c)
        list->item(c)->setCheckState(Qt::Unchecked);
    QVERIFY(grid->shownColumns().isEmpty());
    for (int c = 0; c < list->count(); ++c)
        list->item(c)->setCheckState(Qt::Checked);
    QCOMPARE(grid->shownColumns().size(), grid->columnCount());

    // The close button hides the dialog.
    dlg.show();
    QTest::mouseClick(dlg.closeButton(), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
}

void TestListGrid::jumpingFarReadsTheRowsInOneGo()
{
    OrdersDb db;
    // Enough rows that paging matters: 300 more orders.
    {
        // The 300 extra orders are committed in their own transaction, giving 306 rows, so row 250
        // exists.
        db::Transaction tr(db.firm.conn);
        db::Query q(db.firm.conn, tr);
        q.prepare(QStringLiteral("insert into siparis (siparis_no, kaynak, durum, cari_id) values (:NO, 1, 1, 1)"));
        for (int i = 0; i < 300; ++i) {
            // Order numbers X0000 to X0299.
            q.setParam(QStringLiteral("NO"), QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0')));
            q.execute();
        }
        tr.commit();
    }
    // Pages of 20. The footer sum is removed so that nothing forces every row to be read.
    auto ds = db.orders(20);
    QList<GridColumn> cols = gridtest::columns();
    cols[0].footer = GridColumn::Summary::None; // a footer would read every row
    auto grid = gridtest::makeGrid(ds.get(), cols);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    // Showing the grid reads only the first pages.
    QVERIFY(ds->rowCount() < 100);
    // Jumping to row 250 reads up to it in one go: at least 251 rows and at most one page past
    // them. The row becomes current in both the dataset and the grid and lies inside the viewport.
    grid->goToRow(250);
    QCOMPARE(ds->currentRow(), 250);
    QCOMPARE(grid->currentRow(), 250);
    QVERIFY(ds->rowCount() >= 251 && ds->rowCount() <= 251 + 20);
    const QModelIndex cur = grid->middleView()->currentIndex();
    QCOMPARE(cur.row(), 250);
    const QModelIndex shownCell = cur.siblingAtColumn(grid->columnIndex(QStringLiteral("SIPARIS_NO")));
    QVERIFY(grid->middleView()->viewport()->rect().intersects(grid->middleView()->visualRect(shownCell)));
    // The bands scroll together.
    QTRY_COMPARE(grid->viewOf(QStringLiteral("#"))->verticalScrollBar()->value(),
                 grid->middleView()->verticalScrollBar()->value());
    // Row numbers start at 1, so index 250 shows 251.
    QCOMPARE(grid->model()->index(250, 0).data().toString(), QStringLiteral("251"));
}

QTEST_MAIN(TestListGrid)
#include "test_listgrid.moc"
