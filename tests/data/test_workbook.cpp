// The workbook reader on real files: the same shop's sheet as .xlsx (with
// shared and with inline strings, written here) and as .xls (written by
// tests/fixtures/workbooks/make_xls.py) reads the same texts; crafted files
// fail with a message instead of a crash or a flood of memory.
#include "data/SheetImport.h"
#include "data/Workbook.h"
#include "support/SheetWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

using data::Workbook;

namespace {

QString fixture(const QString &name)
{
    // Every fixture path is built from KURYON_SOURCE_DIR, so the tests can run from any build
    // directory as long as that variable points at the source tree.
    return qEnvironmentVariable("KURYON_SOURCE_DIR") + QStringLiteral("/tests/fixtures/workbooks/") + name;
}

// The rows make_xls.py writes, for the .xlsx twins.
QList<QVariantList> shopRows()
{
    // Row 1 is the header and rows 2 to 4 are data, which is why readsTheShopsSheet expects four
    // rows. The same phone appears once as a number and once as text, a pure date sits beside a
    // date with a time, column 5 is always empty, and column 6 holds numbers written as text in
    // three different ways.
    return {
        {QStringLiteral("Adı"), QStringLiteral("Telefon"), QStringLiteral("Fiyat"), QStringLiteral("Tarih"),
         QStringLiteral("Boş"), QStringLiteral("Metin fiyat")},
        {QStringLiteral("Çağlayan Şükrü"), 5321234567.0, 12.5, QDate(2024, 9, 1), QVariant(), QStringLiteral("12,5")},
        {QStringLiteral("Gül Öztürk"), QStringLiteral("05321234567"), 7.0, QDateTime(QDate(2024, 9, 2), QTime(14, 30)),
         QVariant(), QStringLiteral("12.5")},
        {QStringLiteral("İsmail Işık"), 2123334455.0, -0.25, QDate(1999, 12, 31), QVariant(), QStringLiteral("1.234,50")},
    };
}

// A zip archive of deflated parts, written by hand so a test can pack
// whatever it likes.
// lie: the directory claims each part holds 100 bytes.
void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts, bool lie = false)
{
    // Every zip field is little-endian: le16 writes the low byte first, and le32 writes the low
    // 16-bit half first, so 0x04034b50 is stored as the bytes 50 4b 03 04.
    auto le16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    auto le32 = [&](QByteArray &b, quint32 v) { le16(b, quint16(v & 0xffff)); le16(b, quint16(v >> 16)); };
    QByteArray out, dir;
    for (const auto &part : parts) {
        // The output buffer is compressBound plus some slack, so one deflate call with Z_FINISH
        // can finish the stream. The buffer is then cut down to total_out.
        QByteArray packed(int(compressBound(uLong(part.second.size()))) + 64, '\0');
        z_stream zs{};
        // Negative window bits make deflate emit a raw stream with no zlib header or trailer,
        // which is the form zip method 8 stores.
        deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(part.second.constData()));
        zs.avail_in = uInt(part.second.size());
        zs.next_out = reinterpret_cast<Bytef *>(packed.data());
        zs.avail_out = uInt(packed.size());
        deflate(&zs, Z_FINISH);
        packed.resize(int(zs.total_out));
        deflateEnd(&zs);
        // The CRC is taken over the unpacked bytes, which is what a reader checks after inflating.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(part.second.constData()), uInt(part.second.size())));
        const QByteArray name = part.first.toUtf8();
        // The central directory needs the position of this part's local header, and the local
        // header is about to be appended at the current end of out.
        const quint32 offset = quint32(out.size());
        // One lambda writes both header kinds. The central header adds a "version made by" field
        // at the front, and after the name length it adds comment length, disk number, attributes
        // and the local header's offset. Both headers carry version 20, flag 0x800 (names in
        // UTF-8), method 8, and a zero time and date.
        auto header = [&](QByteArray &b, bool central) {
            le32(b, central ? 0x02014b50 : 0x04034b50);
            if (central)
                le16(b, 20);
            le16(b, 20); le16(b, 0x800); le16(b, 8); le16(b, 0); le16(b, 0);
            // With lie set, both headers claim 100 unpacked bytes whatever the part really holds.
            // The reader's 1 MB cap must then stop on the bytes it actually inflates, not on the
            // declared size.
            le32(b, crc); le32(b, quint32(packed.size())); le32(b, lie ? 100 : quint32(part.second.size()));
            le16(b, quint16(name.size())); le16(b, 0);
            if (central) {
                le16(b, 0); le16(b, 0); le16(b, 0); le32(b, 0); le32(b, offset);
            }
            b.append(name);
        };
        header(out, false);
        out.append(packed);
        header(dir, true);
    }
    // The end-of-central-directory record follows: its signature, disk numbers 0 and 0, the entry
    // count twice, the directory's size and offset, and an empty comment.
    const quint32 dirOffset = quint32(out.size());
    out.append(dir);
    le32(out, 0x06054b50); le16(out, 0); le16(out, 0);
    le16(out, quint16(parts.size())); le16(out, quint16(parts.size()));
    le32(out, quint32(dir.size())); le32(out, dirOffset); le16(out, 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(out);
}

// A workbook with one sheet holding the given sheet XML.
void writeCraftedXlsx(const QString &path, const QByteArray &sheet, bool lie)
{
    // The package has a workbook listing one sheet as rId1, a relationships part that points rId1
    // at sheet1.xml, and the sheet itself. No shared-strings part is written, so any cell with
    // t="s" refers to a text that does not exist.
    writeZip(path, {{QStringLiteral("xl/workbook.xml"),
                     "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                    {QStringLiteral("xl/_rels/workbook.xml.rels"),
                     "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                     "</Relationships>"},
                    {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}},
             lie);
}

} // namespace

class TestWorkbook : public QObject {
    Q_OBJECT
private slots:
    void readsTheShopsSheet_data();
    void readsTheShopsSheet();
    void numberTexts_data();
    void numberTexts();
    void importNumbers_data();
    void importNumbers();
    void hostileFilesFail_data();
    void hostileFilesFail();
};

void TestWorkbook::readsTheShopsSheet_data()
{
    // Each format must give exactly the texts in the cells table below. Only the .xls case reads
    // the fixture from disk; the two .xlsx cases write a twin into a temporary directory.
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx, shared strings") << "xlsx";
    QTest::newRow("xlsx, inline strings") << "xlsx-inline";
    QTest::newRow("xls") << "xls";
}

void TestWorkbook::readsTheShopsSheet()
{
    QFETCH(QString, format);
    QTemporaryDir dir;
    QString path = fixture(QStringLiteral("musteriler.xls"));
    if (format != u"xls") {
        // No extension: the reader goes by the content.
        path = dir.filePath(QStringLiteral("musteriler"));
        testsupport::writeXlsx(path, shopRows(), format == u"xlsx-inline", {{QStringLiteral("okunmaz")}});
    }
    auto book = Workbook::open(path);
    QCOMPARE(book->rowCount(), 4);
    // Rows and columns are 1-based. Numbers use the decimal comma and lose no digits, dates read
    // as dd.MM.yyyy, and a date with a time adds hh:mm:ss. Addresses outside the sheet (row 5,
    // column 200, row 0) read as empty rather than failing.
    const struct {
        int row, column;
        const char *text;
    } cells[] = {
        {1, 1, "Adı"},
        {2, 1, "Çağlayan Şükrü"},
        {2, 2, "5321234567"},  // a phone typed as a number: its digits
        {2, 3, "12,5"},        // the program's decimal comma
        {2, 4, "01.09.2024"},  // a date
        {2, 5, ""},            // empty
        {2, 6, "12,5"},        // text stays as typed
        {3, 2, "05321234567"}, // a phone typed as text keeps its zero
        {3, 3, "7"},
        {3, 4, "02.09.2024 14:30:00"},
        {3, 6, "12.5"},
        {4, 1, "İsmail Işık"},
        {4, 2, "2123334455"},
        {4, 3, "-0,25"},
        {4, 4, "31.12.1999"},
        {4, 6, "1.234,50"},
        {5, 1, ""}, // below the sheet
        {1, 200, ""},
        {0, 1, ""},
    };
    for (const auto &c : cells)
        QVERIFY2(book->cell(c.row, c.column) == QString::fromUtf8(c.text),
                 qPrintable(QStringLiteral("(%1,%2) %3").arg(c.row).arg(c.column).arg(book->cell(c.row, c.column))));
    // After close the book keeps no cells, so a cell that held a name now reads as an empty
    // string.
    book->close();
    QCOMPARE(book->cell(2, 1), QString());
}

void TestWorkbook::numberTexts_data()
{
    // Integral doubles print every digit with no exponent (1e20 gives 21 digits). 0.1 + 0.2 prints
    // in its shortest form, 0,3, and negative zero prints without a sign.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("phone") << 5321234567.0 << "5321234567";
    QTest::newRow("fraction") << 12.5 << "12,5";
    QTest::newRow("binary tail") << 0.1 + 0.2 << "0,3";
    QTest::newRow("negative") << -1234567.891 << "-1234567,891";
    QTest::newRow("huge") << 1e20 << "100000000000000000000";
    QTest::newRow("zero") << -0.0 << "0";
}

void TestWorkbook::numberTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Workbook::numberText(value), text);
}

void TestWorkbook::importNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value"); // empty: refused
    QTest::newRow("comma") << "12,5" << "12.5";
    QTest::newRow("point") << "12.5" << "12.5";
    QTest::newRow("shop's grouping") << "1.234,50" << "1234.50";
    QTest::newRow("blanks") << " 7 " << "7";
    QTest::newRow("negative") << "-0,25" << "-0.25";
    QTest::newRow("word") << "on iki" << "";
    QTest::newRow("two commas") << "1,2,3" << "";
    QTest::newRow("percent") << "%18" << "";
}

void TestWorkbook::importNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    const auto n = data::readImportNumber(text);
    QCOMPARE(n ? n->toString() : QString(), value);
}

void TestWorkbook::hostileFilesFail_data()
{
    // Each row is a sheet XML packed as the only worksheet, together with the part of the message
    // the error must contain. An empty sheet stands for a plain text file saved with an .xlsx name
    // instead.
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("message");
    // 8 MB of nothing that packs into a few kB: stopped at the 1 MB cap.
    QTest::newRow("zip bomb") << QByteArray("<worksheet><sheetData>") + QByteArray(8 << 20, ' ') << "çok büyük";
    QTest::newRow("zip bomb that lies about its size") << QByteArray("<worksheet><sheetData>") + QByteArray(8 << 20, ' ')
                                                       << "çok büyük";
    QTest::newRow("cell past the last column") << QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"
                                                             "</sheetData></worksheet>")
                                               << "geçersiz hücre adresi";
    QTest::newRow("row past the last row") << QByteArray("<worksheet><sheetData><row r=\"99999999\"/></sheetData></worksheet>")
                                           << "geçersiz satır numarası";
    // A huge dimension alone costs nothing: the cells are kept sparse.
    QTest::newRow("too many cells") << [] {
        QByteArray xml = "<worksheet><dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\">";
        // 300 inline cells against the cell cap of 100 that hostileFilesFail sets.
        for (int c = 1; c <= 300; ++c)
            xml += "<c t=\"inlineStr\"><is><t>x</t></is></c>";
        return xml + "</row></sheetData></worksheet>";
    }() << "hücreden fazlasını";
    QTest::newRow("truncated XML") << QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1") << "bozuk";
    // Six levels of tenfold expansion: a is 10 characters, so f would be 10^6 characters, far
    // above the 10000-character text cap. The empty message matches any text, so this row only
    // demands a WorkbookError that names the file.
    QTest::newRow("entity expansion") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\">"
                                                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                                    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                                                    "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                                                    "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
                                                    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&f;</t>"
                                                    "</is></c></row></sheetData></worksheet>")
                                      << "";
    QTest::newRow("not a workbook") << QByteArray() << "Excel çalışma kitabı değil";
    // Index 7 points into a shared-strings table that writeCraftedXlsx never writes.
    QTest::newRow("shared string out of range") << QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c>"
                                                              "</row></sheetData></worksheet>")
                                                << "olmayan bir metne";
}

void TestWorkbook::hostileFilesFail()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kotu.xlsx"));
    if (sheet.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Ad;Telefon\nAli;532\n");
    } else {
        // Only the row whose data tag contains "lies" writes the false sizes.
        writeCraftedXlsx(path, sheet, QByteArray(QTest::currentDataTag()).contains("lies"));
    }
    // The caps are 1 MB per inflated part (1 << 20 = 1048576 bytes), 100 cells and 10000 text
    // characters. All the hostile rows are built to cross one of these.
    Workbook::Limits limits;
    limits.partBytes = 1 << 20;
    limits.cells = 100;
    limits.textChars = 10000;
    try {
        // Opening must throw. If it opens instead, the failure reports how long A1 came out, which
        // shows how far an expansion got.
        auto book = Workbook::open(path, limits);
        QFAIL(qPrintable(QStringLiteral("opened; A1 = %1 characters").arg(book->cell(1, 1).size())));
    } catch (const data::WorkbookError &e) {
        // Every message starts with the quoted file name and a space, so the user can tell which
        // file failed.
        QVERIFY2(e.message().startsWith(QStringLiteral("\"kotu.xlsx\" ")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "test_workbook.moc"
