// The layout file is outside input: crafted files (a huge column count,
// absurd widths, unknown and repeated keys, garbage grouping, summaries and
// choice filters, a very long filter line) give a layout clamped to the
// grid's real columns, never a stalled or broken grid.
#include "GridTestData.h"

#include "common/GridLayoutState.h"
#include "common/ListGrid.h"
#include "common/Prompt.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using common::GridColumn;
using common::GridLayoutState;

namespace {

// Flattens a state into one comparable line. Columns are written as key/width/visible, with "-"
// for unset optionals. Filters longer than 20 characters are written as their length, so a
// 250-character filter reads "CARI_ADI:250". Filters and sums are sorted, so the text does not
// depend on the container's iteration order.
QString describe(const std::optional<GridLayoutState> &state)
{
    if (!state)
        return QStringLiteral("none");
    QStringList cols;
    for (const GridLayoutState::Column &c : state->columns)
        cols << QStringLiteral("%1/%2/%3").arg(c.key, c.width ? QString::number(*c.width) : QStringLiteral("-"),
                                              c.visible ? (*c.visible ? QStringLiteral("on") : QStringLiteral("off")) : QStringLiteral("-"));
    QStringList filters;
    for (auto it = state->filters.cbegin(); it != state->filters.cend(); ++it)
        filters << QStringLiteral("%1:%2").arg(it.key()).arg(it.value().size() > 20 ? QString::number(it.value().size()) : it.value());
    filters.sort();
    QStringList sums;
    for (auto it = state->summaries.cbegin(); it != state->summaries.cend(); ++it)
        sums << it.key() + u':'
                    + (it.value() == GridColumn::Summary::Sum     ? QStringLiteral("Sum")
                       : it.value() == GridColumn::Summary::Count ? QStringLiteral("Count")
                                                                  : QStringLiteral("None"));
    sums.sort();
    return QStringLiteral("columns %1; grouping %2; filters %3; sums %4")
        .arg(cols.join(u','), state->grouping.join(u','), filters.join(u','), sums.join(u','));
}

void write(const QString &file, const QByteArray &text)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

class TestGridLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_prompt = &common::ScriptedPrompt::installNew(); }
    void craftedFilesAreClamped_data();
    void craftedFilesAreClamped();
    void craftedFileRestoresAtOnceOnARealList();

private:
    common::ScriptedPrompt *m_prompt = nullptr;
};

void TestGridLayout::craftedFilesAreClamped_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("read");
    // Every row except "no version" starts with this header; without Version the read gives no
    // state at all.
    const QByteArray head = "[Layout]\nVersion=1\n";
    const QByteArray longLine = "CARI_ADI=" + QByteArray(100000, 'a') + "\n";

    // Only entry 1 exists, and a size of two billion must neither stall the read nor add phantom
    // columns.
    QTest::newRow("huge size") << head + "[Columns]\n1\\Key=CARI_ADI\n1\\Width=250\n1\\Visible=true\nsize=2000000000\n"
                               << "columns CARI_ADI/250/on; grouping ; filters ; sums ";
    QTest::newRow("negative, huge, tiny and garbage widths")
        << head + "[Columns]\n1\\Key=CARI_ADI\n1\\Width=-40\n2\\Key=TARIH\n2\\Width=99999999999\n"
                  "3\\Key=SAAT\n3\\Width=3\n4\\Key=TOPLAM\n4\\Width=geniş\nsize=4\n"
        << "columns CARI_ADI/-/-,TARIH/2000/-,SAAT/16/-,TOPLAM/-/-; grouping ; filters ; sums ";
    QTest::newRow("unknown keys and sections")
        << head + "Renk=mor\n[Columns]\n1\\Key=YOK\n2\\Key=ACIK_ADRES\n2\\Band=Hiçbiri\n2\\Visible=belki\n2\\Yukseklik=9\n"
                  "size=2\n[Baska]\nA=1\n"
        << "columns ACIK_ADRES/-/-; grouping ; filters ; sums ";
    QTest::newRow("duplicate keys: the first counts")
        << head + "[Columns]\n1\\Key=TARIH\n1\\Width=90\n2\\Key=tarih\n2\\Width=300\n2\\Visible=false\n3\\Key=SAAT\nsize=3\n"
        << "columns TARIH/90/-,SAAT/-/-; grouping ; filters ; sums ";
    QTest::newRow("entries not numbered 1, 2, ...")
        << head + "[Columns]\n0\\Key=TARIH\n-1\\Key=SAAT\nx\\Key=TOPLAM\n007\\Key=KAYNAK\n2\\Key=DURUM\n"
        << "columns DURUM/-/-; grouping ; filters ; sums ";
    QTest::newRow("garbage grouping")
        << head + "Grouping=YOK, KAYNAK, kaynak, #, , DURUM, \"\\x1\"\n[Columns]\n1\\Key=DURUM\n"
        << "columns DURUM/-/-; grouping KAYNAK,DURUM; filters ; sums ";
    QTest::newRow("filters and summaries a column can take")
        << head + "[Columns]\n1\\Key=DURUM\n[Filter]\nDURUM=7\nKAYNAK=2\nYAZDIRILDI=Belki\nTESLIM_EDILDI=True\n#=1\nYOK=x\n"
                  "[Summary]\nTOPLAM=Sumx\nTAHSILAT=count\nYOK=sum\n"
        << "columns DURUM/-/-; grouping ; filters KAYNAK:2,TESLIM_EDILDI:True; sums TAHSILAT:Count";
    QTest::newRow("very long filter line")
        << head + "[Columns]\n1\\Key=DURUM\n[Filter]\n" + longLine
        << "columns DURUM/-/-; grouping ; filters CARI_ADI:250; sums ";
    QTest::newRow("no version") << QByteArray("[Columns]\n1\\Key=DURUM\n") << "none";
    // With no known column left, the whole file is rejected even though its header is valid.
    QTest::newRow("no known column") << head + "[Columns]\n1\\Key=YOK\nsize=2000000000\n" << "none";
}

void TestGridLayout::craftedFilesAreClamped()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, read);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("GrdCagri"));
    write(file, text);
    // The read is clamped against the grid's real column definitions, which is how unknown keys,
    // values and widths are recognised.
    QCOMPARE(describe(GridLayoutState::read(file, gridtest::columns())), read);
}

void TestGridLayout::craftedFileRestoresAtOnceOnARealList()
{
    gridtest::OrdersDb db;
    auto ds = db.orders(2);
    auto grid = gridtest::makeGrid(ds.get());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("GrdCagri"));
    // One file combines an oversized width, a negative width, an unknown grouping key, a huge size
    // and a 5000-character filter.
    write(file, "[Layout]\nVersion=1\nGrouping=YOK\n[Columns]\n1\\Key=CARI_ADI\n1\\Width=2000000000\n2\\Key=TARIH\n2\\Width=-1\n"
                "size=2000000000\n[Filter]\nCARI_ADI=" + QByteArray(5000, 'z') + "\n");
    QVERIFY(grid->restoreLayout(file));
    const int name = grid->columnIndex(QStringLiteral("CARI_ADI"));
    // The width is clamped both in the grid and in the header of the view that shows the column.
    QCOMPARE(grid->columnWidth(name), GridLayoutState::MaxWidth);
    QCOMPARE(grid->viewOf(QStringLiteral("CARI_ADI"))->header()->sectionSize(name), GridLayoutState::MaxWidth);
    // A negative width is dropped, so the column keeps its designed width.
    QCOMPARE(grid->columnWidth(grid->columnIndex(QStringLiteral("TARIH"))), 80); // as designed
    QVERIFY(grid->grouping().isEmpty());
    // The filter is cut to what the cell takes (VARCHAR(200)), and the
    // database takes it.
    QCOMPARE(grid->filterText(QStringLiteral("CARI_ADI")), QString(200, u'z'));
    QCOMPARE(qobject_cast<QLineEdit *>(grid->filterEditor(QStringLiteral("CARI_ADI")))->text().size(), 200);
    // Restoring the crafted file raised no message to the operator.
    QVERIFY(m_prompt->messages().isEmpty());
    QVERIFY(ds->isActive());
    // The dataset stayed open with the 200-character filter applied, and no customer matches it.
    QCOMPARE(grid->model()->rowCount(), 0);
    grid->clearFilter();
    // With a page size of 2, rows arrive in pages, so all rows are fetched before counting the six
    // orders.
    grid->model()->fetchAllRows();
    QCOMPARE(grid->model()->rowCount(), 6);
}

QTEST_MAIN(TestGridLayout)
#include "test_gridlayout.moc"
