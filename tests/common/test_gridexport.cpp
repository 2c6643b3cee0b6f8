// "Excel'e Aktar" on a real firm database: the workbook written is read back
// from the file (an .xlsx is a zip of XML parts) and must hold what the grid
// shows.
#include "GridTestData.h"

#include "common/GridExport.h"
#include "common/ListGrid.h"
#include "common/Prompt.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

using gridtest::OrdersDb;

namespace {

// Streams one member of the workbook through the external unzip -p, so unzip must be on PATH. If
// it does not finish within 30 seconds, or fails to start, the result is empty; the readers then
// see no elements and readSheet returns no rows.
QByteArray zipPart(const QString &file, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    if (!unzip.waitForFinished(30000))
        return {};
    return unzip.readAllStandardOutput();
}

// Turns the leading letters of a cell reference into a zero-based column, stopping at the first
// non-letter: "C7" gives 3-1 = 2, and "AB12" gives 1*26+2 = 28, then 27. Only uppercase letters
// map correctly, and a reference with no letters gives -1.
int columnOf(QStringView ref)
{
    int col = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        col = col * 26 + (ch.unicode() - u'A' + 1);
    }
    return col - 1;
}

// The first worksheet as rows of cell texts (numbers as written).
QList<QStringList> readSheet(const QString &file)
{
    // Shared strings are kept in file order, because cells of type "s" store an index into this
    // list.
    QStringList shared;
    QXmlStreamReader ss(zipPart(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();

    QList<QStringList> rows;
    QXmlStreamReader x(zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // type and col are set at each c element and stay set until its v or inline t is read, which
    // always comes after them.
    QString type;
    int col = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("row")) {
            rows.append(QStringList());
        } else if (x.name() == QLatin1String("c")) {
            type = x.attributes().value(QLatin1String("t")).toString();
            col = columnOf(x.attributes().value(QLatin1String("r")));
        } else if (x.name() == QLatin1String("v") || x.name() == QLatin1String("t")) {
            QString text = x.readElementText();
            if (type == QLatin1String("s"))
                text = shared.value(text.toInt());
            QStringList &row = rows.last();
            // Cells can be omitted from a row; padding with empty strings keeps each later cell at
            // the column its reference names.
            while (row.size() <= col)
                row << QString();
            row[col] = text;
        }
    }
    return rows;
}

} // namespace

class TestGridExport : public QObject {
    Q_OBJECT
private slots:
    // One scripted prompt serves the whole test case; init clears its messages so each test only
    // sees its own.
    void initTestCase() { m_prompt = &common::ScriptedPrompt::installNew(); }
    void init() { m_prompt->clear(); }
    void filteredGridWritesTheShownRowsOnly();
    void groupsAreWrittenExpandedWithTheirSums();
    void dialogKeepsTheNameAndReplacesWithoutAsking();
    void cancelDoesNothingAndFailuresSayWhy();

private:
    common::ScriptedPrompt *m_prompt = nullptr;
};

void TestGridExport::filteredGridWritesTheShownRowsOnly()
{
    OrdersDb db;
    auto ds = db.orders(2); // paged: the export reads every row that passes
    auto grid = gridtest::makeGrid(ds.get());
    grid->setColumnVisible(grid->columnIndex(QStringLiteral("ACIK_ADRES")), false);
    grid->moveColumn(QStringLiteral("CARI_ADI"), 0);
    // The lowercase filter matches customer 1's uppercase dotted-I name, so orders 5 and 1 pass,
    // newest first.
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("istanbul"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("siparis.xlsx"));
    QString error;
    QVERIFY2(common::exportGridToXlsx(*grid, file, &error), qPrintable(error));
    const QList<QStringList> rows = readSheet(file);
    QCOMPARE(rows.size(), 1 + 2 + 1); // header, the two orders, the footer

    QStringList captions;
    // The expected header is built from the grid's shown columns in shown order, so the hidden
    // address column is absent.
    for (const QString &k : grid->shownColumns())
        captions << grid->columns()[grid->columnIndex(k)].caption;
    QCOMPARE(rows[0], captions);
    QCOMPARE(captions.first(), QStringLiteral("#"));
    // Moving to index 0 places the column first in the middle band; the row number and status stay
    // ahead in the left band, so its caption lands at index 2.
    QCOMPARE(captions.at(2), QStringLiteral("Adı/Ünvanı")); // moved to the front of the middle band
    QVERIFY(!captions.contains(QStringLiteral("Açık Adres")));

    auto cell = [&](int row, const QString &caption) { return rows[row].value(captions.indexOf(caption)); };
    QCOMPARE(cell(1, QStringLiteral("#")), QStringLiteral("1"));
    QCOMPARE(cell(1, QStringLiteral("Adı/Ünvanı")), QStringLiteral("İSTANBUL GAZ"));
    QCOMPARE(cell(1, QStringLiteral("Durumu")), QStringLiteral("Tamamlandı"));
    QCOMPARE(cell(1, QStringLiteral("Sipariş No")), QStringLiteral("000005"));
    // Order 5 has 5 units at 10, a total of 50, written as a plain number.
    QCOMPARE(cell(1, QStringLiteral("Sipariş Tutarı")), QStringLiteral("50"));
    // The check column is written as the number 1, while the flag column is written as its shown
    // text.
    QCOMPARE(cell(1, QStringLiteral("Yazdırıldı")), QStringLiteral("1"));
    QCOMPARE(cell(1, QStringLiteral("Teslim Edildi")), QStringLiteral("Hayır"));
    QCOMPARE(cell(2, QStringLiteral("Sipariş No")), QStringLiteral("000001"));
    // The only cash entry belongs to order 1 with amount 4.
    QCOMPARE(cell(2, QStringLiteral("Tahsilat")), QStringLiteral("4"));
    // The date is written as a number, so the cell holds a numeric date value instead of text.
    QVERIFY(cell(2, QStringLiteral("Tarih")).toDouble() > 45000); // a date, not a text
    // The footer row counts the two exported orders.
    QCOMPARE(cell(3, QStringLiteral("#")), QStringLiteral("2"));  // the footer's count
    for (const QStringList &r : rows)
        QVERIFY(!r.contains(QStringLiteral("ŞİŞLİ SU")));

    // An existing file is replaced.
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("şişli"));
    QVERIFY(common::exportGridToXlsx(*grid, file));
    QCOMPARE(readSheet(file).size(), 1 + 1 + 1);
    QCOMPARE(readSheet(file)[1].value(captions.indexOf(QStringLiteral("Adı/Ünvanı"))), QStringLiteral("ŞİŞLİ SU"));
}

void TestGridExport::groupsAreWrittenExpandedWithTheirSums()
{
    OrdersDb db;
    auto ds = db.orders(0);
    QList<common::GridColumn> cols = gridtest::columns();
    // Turning off the row-number footer keeps the last row a group sum row, so the walk below ends
    // with a sum.
    cols[0].footer = common::GridColumn::Summary::None;
    auto grid = gridtest::makeGrid(ds.get(), cols);
    grid->setGrouping({QStringLiteral("DURUM")});
    grid->collapseAll(); // the file shows every group open all the same

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gruplu.xlsx"));
    QVERIFY(common::exportGridToXlsx(*grid, file));
    const QList<QStringList> rows = readSheet(file);
    const int total = grid->shownColumns().indexOf(QStringLiteral("TOPLAM"));
    const int number = grid->shownColumns().indexOf(QStringLiteral("SIPARIS_NO"));
    QStringList walk;
    // Row 0 is the header. After that, a first cell with " : " is a group heading, an empty order
    // number marks a group sum row, and anything else is an order row.
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        if (row.value(0).contains(QLatin1String(" : ")))
            walk << row.value(0);
        else if (row.value(number).isEmpty())
            walk << QStringLiteral("= ") + row.value(total);
        else
            walk << row.value(number);
    }
    // Status 1 holds orders 4, 2, 1, with a sum of 40+20+10 = 70. Status 2 holds 6 and 3, with
    // 60+30 = 90. Status 3 holds 5, with 50. Every group is written open despite collapseAll.
    QCOMPARE(walk, (QStringList{"Durumu : Yeni Çağrı", "000004", "000002", "000001", "= 70",
                                "Durumu : Anons Edildi", "000006", "000003", "= 90",
                                "Durumu : Tamamlandı", "000005", "= 50"}));
}

void TestGridExport::dialogKeepsTheNameAndReplacesWithoutAsking()
{
    OrdersDb db;
    auto ds = db.orders(0);
    auto grid = gridtest::makeGrid(ds.get());
    QTemporaryDir dir;
    const QString typed = dir.filePath(QStringLiteral("liste"));
    QString last;
    QStringList filters;
    QString preset;
    // runExportDialog blocks in the modal dialog, so the answer is queued with a zero timer that
    // runs inside that dialog's event loop. It records the filters and preset name, checks the
    // suffix and overwrite option, then selects the name and accepts.
    auto answer = [&](const QString &name) {
        QTimer::singleShot(0, [&, name] {
            auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            filters = dlg->nameFilters();
            QCOMPARE(dlg->defaultSuffix(), QStringLiteral("xlsx"));
            QVERIFY(dlg->testOption(QFileDialog::DontConfirmOverwrite));
            preset = dlg->selectedFiles().value(0);
            dlg->selectFile(name);
            static_cast<QDialog *>(dlg)->accept();
        });
    };
    // answer must be queued before runExportDialog is called, because the call does not return
    // until the dialog closes.
    answer(typed);
    QVERIFY(common::runExportDialog(nullptr, *grid, last));
    QCOMPARE(filters, QStringList{QStringLiteral("Microsoft Excel Belgesi (*.xlsx)")});
    // The typed name had no extension, so the default suffix is appended and the full path is
    // stored back into last.
    QCOMPARE(last, typed + QStringLiteral(".xlsx"));
    QVERIFY(QFileInfo::exists(last));
    // The file holds the header, all six orders and the footer.
    QCOMPARE(readSheet(last).size(), 1 + 6 + 1);

    // The next export starts from that name and replaces the file silently.
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("ığdır"));
    answer(last);
    QVERIFY(common::runExportDialog(nullptr, *grid, last));
    // The dialog opened with the previous export's full name already selected.
    QCOMPARE(preset, dir.filePath(QStringLiteral("liste.xlsx")));
    QCOMPARE(readSheet(last).size(), 1 + 1 + 1);
    // No prompt was raised although the file already existed, matching the DontConfirmOverwrite
    // option checked above.
    QVERIFY(m_prompt->messages().isEmpty());
}

void TestGridExport::cancelDoesNothingAndFailuresSayWhy()
{
    OrdersDb db;
    auto ds = db.orders(0);
    auto grid = gridtest::makeGrid(ds.get());
    QString last = QStringLiteral("/tmp/eski.xlsx");
    // Closing the modal dialog is a cancel; the export must return false and leave last unchanged.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QVERIFY(!common::runExportDialog(nullptr, *grid, last));
    QCOMPARE(last, QStringLiteral("/tmp/eski.xlsx"));
    QVERIFY(m_prompt->messages().isEmpty());

    QTemporaryDir dir;
    // The parent folders do not exist, so the write must fail, give an error starting with the
    // Turkish text, and leave no file.
    const QString nowhere = dir.filePath(QStringLiteral("olmayan/klasor/liste.xlsx"));
    QString error;
    QVERIFY(!common::exportGridToXlsx(*grid, nowhere, &error));
    QVERIFY(error.startsWith(QStringLiteral("Excel dosyası yazılamadı !")));
    QVERIFY(!QFileInfo::exists(nowhere));
}

QTEST_MAIN(TestGridExport)
#include "test_gridexport.moc"
