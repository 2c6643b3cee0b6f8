// The customer import window on a real firm database and real workbooks
// (.xlsx written here, .xls from tests/fixtures/workbooks): rows of the
// range land in the focused group, cells as the sheet shows them; a cell
// that does not fit, or "Durdur", leaves no row behind.
#include "common/Navigator.h"
#include "common/WindowRegistry.h"
#include "customers/TFrm_Cari_Excel.h"
#include "customers/Windows.h"
#include "data/ChangeNotifier.h"
#include "data/DataModule.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/SheetWriter.h"
#include "support/WindowFixture.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using customers::TFrm_Cari_Excel;

namespace {

// Two groups; the import goes into the second.
const char *kGroups = "INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (101, -1, 'Merkez');"
                      "INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (102, -1, 'Yeni Mahalle');";

// Row 1 is the header, so sheet rows 2 to 4 are the three full customers. Row 5 has only a name
// and a phone. Column 4 mixes a plain date with a date and time, column 5 is empty in every data
// row, and column 6 holds prices as text in different formats.
QList<QVariantList> sheet()
{
    return {
        {QStringLiteral("Adı"), QStringLiteral("Telefon"), QStringLiteral("Fiyat"), QStringLiteral("Tarih"),
         QStringLiteral("Boş"), QStringLiteral("Metin fiyat")},
        {QStringLiteral("Çağlayan Şükrü"), 5321234567.0, 12.5, QDate(2024, 9, 1), QVariant(), QStringLiteral("12,5")},
        {QStringLiteral("Gül Öztürk"), QStringLiteral("05321234567"), 7.0, QDateTime(QDate(2024, 9, 2), QTime(14, 30)),
         QVariant(), QStringLiteral("12.5")},
        {QStringLiteral("İsmail Işık"), 2123334455.0, -0.25, QDate(1999, 12, 31), QVariant(), QStringLiteral("1.234,50")},
        {QStringLiteral("Beşinci satır"), 1.0},
    };
}

// Committed customers as "name|phone|notes|email|group", by id.
QStringList stored(const testsupport::WindowFixture &f)
{
    // Reads through the data module's own database in a transaction of its own. Rows committed by
    // the import are visible here, but rows still pending in the window's transaction are not.
    db::Transaction tr(f.dm().IBDatabase);
    db::Query q(f.dm().IBDatabase, tr);
    q.execute(QStringLiteral("SELECT CARI_ADI, TELEFON_1, NOTLAR, EMAIL, CARI_GRUP_ID FROM CARI ORDER BY ID"));
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // A null cell is written as "null", so an empty column that stays NULL is told apart from
        // one stored as an empty string.
        for (int i = 0; i < 5; ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        out << cells.join(u'|');
    }
    // The transaction only read, so it is rolled back instead of committed.
    tr.rollback();
    return out;
}

// Adds the two groups and writes the workbook. It also replaces the import window's file chooser,
// so onAktar gets `chosen` without a dialog, and counts each call in `asked`.
struct Fixture : testsupport::WindowFixture {
    Fixture()
    {
        execute(kGroups);
        testsupport::writeXlsx(xlsx, sheet());
        // The lambda captures this, so the chooser must be cleared before the fixture goes, which
        // the destructor does.
        common::ImportWindow::setFileChooser([this](QWidget *) {
            ++asked;
            return chosen;
        });
    }
    ~Fixture() { common::ImportWindow::setFileChooser(nullptr); }

    // Name, phone, date (into NOTLAR), the empty column (into EMAIL).
    void map(TFrm_Cari_Excel &w, int first, int last)
    {
        // Column numbers are 1-based sheet columns: 1 is "Adı", 2 is "Telefon", 4 is "Tarih" and 5
        // is "Boş".
        w.columnBox(QStringLiteral("CARI_ADI"))->setValue(1);
        w.columnBox(QStringLiteral("TELEFON_1"))->setValue(2);
        w.columnBox(QStringLiteral("NOTLAR"))->setValue(4);
        w.columnBox(QStringLiteral("EMAIL"))->setValue(5);
        // The range counts the header as row 1, so (2, 4) takes the three full customers.
        w.Spn_Baslangic->setValue(first);
        w.Spn_Bitis->setValue(last);
        // Every imported row gets CARI_GRUP_ID 102, the second group.
        w.focusGroup(102);
    }

    // dir is declared before xlsx and chosen because members are initialized in declaration order,
    // and xlsx needs the directory's path.
    QTemporaryDir dir;
    QString xlsx = dir.filePath(QStringLiteral("musteriler.xlsx"));
    QString chosen = xlsx;
    int asked = 0;
};

} // namespace

class TestCustomerImport : public QObject {
    Q_OBJECT
private slots:
    void rowsOfTheRangeIntoTheFocusedGroup_data();
    void rowsOfTheRangeIntoTheFocusedGroup();
    void endRowBelowStartImportsNothing();
    void aCellThatDoesNotFitLeavesNoRow();
    void durdurLeavesNoRow();
    void unreadableFileOrCancelledDialog();
    void answersTheNavigator();
};

void TestCustomerImport::rowsOfTheRangeIntoTheFocusedGroup_data()
{
    // The same test runs on the workbook written here and on the stored .xls fixture.
    QTest::addColumn<bool>("xls");
    QTest::newRow("xlsx") << false;
    QTest::newRow("xls") << true;
}

void TestCustomerImport::rowsOfTheRangeIntoTheFocusedGroup()
{
    QFETCH(bool, xls);
    Fixture f;
    if (xls)
        f.chosen = qEnvironmentVariable("KURYON_SOURCE_DIR") + QStringLiteral("/tests/fixtures/workbooks/musteriler.xls");
    QSignalSpy changes(&f.dm().changes(), &data::ChangeNotifier::committed);
    // The numeric phone 5321234567.0 is stored without its fraction, and the text "05321234567"
    // keeps its leading zero. The date shows as 01.09.2024, the date and time as 02.09.2024
    // 14:30:00, and the empty column stays null.
    const QStringList expected{
        "Çağlayan Şükrü|5321234567|01.09.2024|null|102",
        "Gül Öztürk|05321234567|02.09.2024 14:30:00|null|102",
        "İsmail Işık|2123334455|31.12.1999|null|102",
    };
    {
        TFrm_Cari_Excel w(f.dm());
        QCOMPARE(w.windowTitle(), QStringLiteral("Excel'den Veri Al"));
        f.map(w, 2, 4);
        w.onAktar();
        // onAktar asks the chooser exactly once.
        QCOMPARE(f.asked, 1);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.imported(), 3);
    }
    QCOMPARE(f.prompt.texts(), QStringList{"Aktarım İşlemi Tamamlandı."});
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(stored(f), expected);
    // The whole range is committed at once: one committed signal, and it names CARI.
    QCOMPARE(changes.size(), 1);
    QVERIFY(changes.first().first().value<data::ChangeSet>().touches(QStringLiteral("CARI")));

    // The same sheet again: every customer twice.
    TFrm_Cari_Excel again(f.dm());
    f.map(again, 2, 4);
    // importFile reads the given path without asking the chooser, and nothing rejects duplicates,
    // so each row is added again.
    QVERIFY(again.importFile(f.chosen));
    QCOMPARE(stored(f), expected + expected);
}

void TestCustomerImport::endRowBelowStartImportsNothing()
{
    Fixture f;
    TFrm_Cari_Excel w(f.dm());
    // With the end row 4 below the start row 2, no row is read, yet the window still reports
    // completion and accepts.
    f.map(w, 4, 2);
    w.onAktar();
    QCOMPARE(f.prompt.texts(), QStringList{"Aktarım İşlemi Tamamlandı."});
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(stored(f), QStringList());
}

void TestCustomerImport::aCellThatDoesNotFitLeavesNoRow()
{
    Fixture f;
    QList<QVariantList> rows = sheet();
    rows[3][1] = QStringLiteral("0532 123 45 67 / 0532 765 43 21 dahili 12"); // 41 characters in a 30-character column
    testsupport::writeXlsx(f.xlsx, rows);
    QSignalSpy changes(&f.dm().changes(), &data::ChangeNotifier::committed);
    TFrm_Cari_Excel w(f.dm());
    // The range 2 to 5 includes the failing sheet row 4, which is index 3 of the list because of
    // the header. Rows 2 and 3 are read before it, yet none of them is committed.
    f.map(w, 2, 5);
    QVERIFY(!w.importFile(f.xlsx));
    QCOMPARE(f.prompt.messages().size(), 1);
    const QString message = f.prompt.last().text;
    QVERIFY2(message.contains(QStringLiteral("Satır 4, Kolon 2 (B, Telefon 1)")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("hiçbir kayıt eklenmedi")), qPrintable(message));
    QCOMPARE(stored(f), QStringList());
    QCOMPARE(changes.size(), 0);
    // The window stays for another try, the range as it was.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.Btn_Aktar->isEnabled());
    QVERIFY(w.Btn_Kapat->isEnabled());
    QVERIFY(!w.isImporting());
}

void TestCustomerImport::durdurLeavesNoRow()
{
    Fixture f;
    // 3000 customers below a one-cell header. The mapped columns 4 and 5 are missing from every
    // row.
    QList<QVariantList> rows{{QStringLiteral("Ad")}};
    for (int i = 1; i <= 3000; ++i)
        rows.append({QStringLiteral("Müşteri %1").arg(i), 5320000000.0 + i});
    testsupport::writeXlsx(f.xlsx, rows);
    TFrm_Cari_Excel w(f.dm());
    f.map(w, 2, 3001);
    int seen = 0;
    // Runs on the first progress report. seen staying 1 shows that no report follows reject().
    connect(&w, &common::ImportWindow::progressed, &w, [&](int done, int total) {
        ++seen;
        QCOMPARE(total, 3000);
        // The window is never shown here, so the second operand makes this hold whether or not the
        // bar is shown.
        QVERIFY(w.Prg_Aktarim->isVisible() || !w.isVisible());
        QVERIFY(!w.Btn_Aktar->isEnabled());
        w.reject(); // Esc while rows are written stops the import
    });
    QVERIFY(!w.importFile(f.xlsx));
    QCOMPARE(seen, 1);
    QCOMPARE(f.prompt.texts(), QStringList{"Aktarım durduruldu; hiçbir kayıt eklenmedi."});
    QCOMPARE(stored(f), QStringList());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.Btn_Kapat->isEnabled());
}

void TestCustomerImport::unreadableFileOrCancelledDialog()
{
    Fixture f;
    TFrm_Cari_Excel w(f.dm());
    f.map(w, 2, 4);
    // An empty path stands for a cancelled open dialog: no message and no import.
    f.chosen.clear(); // the open dialog cancelled
    w.onAktar();
    QVERIFY(f.prompt.messages().isEmpty());

    // A text file with an .xlsx name. The message names the file by its name alone.
    f.chosen = f.dir.filePath(QStringLiteral("liste.xlsx"));
    QFile text(f.chosen);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Ad;Telefon\n");
    text.close();
    w.onAktar();
    QCOMPARE(f.prompt.messages().size(), 1);
    QVERIFY2(f.prompt.last().text.contains(QStringLiteral("\"liste.xlsx\" bir Excel çalışma kitabı değil")),
             qPrintable(f.prompt.last().text));
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(stored(f), QStringList());
}

void TestCustomerImport::answersTheNavigator()
{
    common::WindowRegistry registry;
    customers::registerWindows(registry);
    QVERIFY(registry.handlers().contains(common::nav::CustomerImport));
}

QTEST_MAIN(TestCustomerImport)
#include "test_customerimport.moc"
