// kuryon-admin print: an order slip and the day-end report to PDF, read
// back with pdftotext; the refusals write no file; printing here leaves the
// order's printed mark alone.
#include "ReportShop.h"
#include "data/Bootstrap.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {
// Outcome of one admin run; exitCode is -1 unless the process ended normally, so a crashed run
// never passes as exit code 0.
struct Result {
    int exitCode = -1;
    QString out, err;
};
} // namespace

// Every slot runs the admin executable as a separate process against the one firm database built
// in initTestCase, and they share m_folder, m_firmPath and m_options, so initTestCase must run
// first.
class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void orderSlip();
    void orderSlipFromTheHomesTemplate();
    void dayEnd();
    void refusals_data();
    void refusals();

private:
    Result admin(const QStringList &args);
    static QString pdfText(const QString &path);

    // Holds the data folder, the firm database, the templates and the PDFs, and lives for the
    // whole run so files written by one slot are still there for the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder, m_firmPath;
    // Arguments placed before every admin command line; empty except in server mode, where they
    // name the password file.
    QStringList m_options;
};

void TestPrint::initTestCase()
{
    m_dir = testsupport::makeTempDir();
    m_folder = testsupport::dataFolderFor(m_dir->path());
    // The data folder must exist before addFirm; addFirm returns the firm's folder name, and the
    // database path is derived from that.
    data::initDataFolder(m_folder, testsupport::credentials());
    const QString yol = data::addFirm(m_folder, QStringLiteral("F1"), QStringLiteral("Şirin Su Ürünleri"), testsupport::credentials());
    m_firmPath = data::firmDatabasePath(m_folder, yol);
    // A connection of its own loads the shop fixture script, so the data is in the database before
    // any admin run opens it.
    db::Connection c;
    c.open(data::paramsFor(m_firmPath, testsupport::credentials()));
    c.executeScript(QString::fromUtf8(reporttest::kShop));
    // In server mode the admin runs get the database password from a file named by
    // --db-password-file, which must be written here before the first run.
    if (testsupport::serverMode()) {
        QFile pw(m_dir->filePath(QStringLiteral("db-password")));
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write(testsupport::credentials().password.toUtf8());
        m_options = {QStringLiteral("--db-password-file"), pw.fileName()};
    }
}

Result TestPrint::admin(const QStringList &args)
{
    QProcess p;
    // m_options comes first, then the command, so the password option precedes "print".
    p.start(QStringLiteral(KURYON_ADMIN), m_options + args);
    // Waits up to 120 seconds; output and error are read only after the process ends.
    p.waitForFinished(120000);
    // A crashed run reports -1; otherwise the real exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString TestPrint::pdfText(const QString &path)
{
    QProcess p;
    // -layout keeps the items of one printed line together on one text line, which the regular
    // expression in orderSlip relies on; "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestPrint::orderSlip()
{
    const QString pdf = m_dir->filePath(QStringLiteral("siparis.pdf"));
    const Result r = admin({QStringLiteral("print"), m_folder, QStringLiteral("F1"), QStringLiteral("order"), QStringLiteral("000007"),
                            QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QString text = pdfText(pdf);
    // Checked one at a time, so a failure names the missing string and shows the whole extracted
    // text.
    for (const char *expected : {"Şirin Su Ürünleri", "SİPARİŞ FİŞİ", "000007", "10.12.2026", "ŞİŞLİ SU", "Kurye Ömer",
                                 "Şişli Merkez Mah. Ilgaz Sk. 4", "Çiçekçinin üstü", "Damacana 19 L", "Pet Su 0,5 L",
                                 "Şişe Çay Bardağı", "240,00", "150,00", "30,00", "420,00", "100,00", "320,00", "Zili çalmayın",
                                 "Sayfa 1 / 1"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + u'\n' + text));
    // the three lines, each with quantity and price
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Şişe Çay Bardağı\\s+4\\s+Adet\\s+7,50\\s+30,00"))));
    // the fonts travel with the file
    QProcess fonts;
    // pdffonts lists one font per line after two header lines; each font must be embedded so the
    // slip shows the same glyphs without the fonts installed.
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    fonts.waitForFinished();
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    QVERIFY2(list.contains(QStringLiteral("LiberationSans")) || list.contains(QStringLiteral("Arial")), qPrintable(list));
    // mid(2) skips the column header and the dashed separator line.
    for (const QString &line : list.split(u'\n', Qt::SkipEmptyParts).mid(2)) {
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        // Counted from the right because font names and types can contain spaces, and the last
        // five columns are emb, sub, uni, object and generation; so the fifth from the end is the
        // embedded flag.
        QVERIFY2(cols.size() > 5 && cols[cols.size() - 5] == QLatin1String("yes"), qPrintable(line)); // embedded
    }
    // printing from the command line is not the operator's printout
    db::Connection c;
    // A fresh connection reads committed state after the admin process has ended.
    c.open(data::paramsFor(m_firmPath, testsupport::credentials()));
    db::Transaction tr(c);
    // YAZDIRILDI may be NULL, which COALESCE turns into 'False'; anything but 'True' passes,
    // meaning the print command did not set the mark.
    QVERIFY(db::Query::scalar(c, tr, QStringLiteral("SELECT COALESCE(YAZDIRILDI, 'False') FROM SIPARIS WHERE ID = 1")).toString()
            != QLatin1String("True"));
}

// With --home, the template at <home>/Rapor/Rp1.xml is used instead of the built-in order slip;
// the title band's Rp2 field comes out as "Damacana 19 L", the first item line that orderSlip
// checks.
void TestPrint::orderSlipFromTheHomesTemplate()
{
    const QString home = m_dir->filePath(QStringLiteral("ev"));
    // mkpath creates the home folder and its Rapor subfolder in one call.
    QDir().mkpath(home + QStringLiteral("/Rapor"));
    QFile f(home + QStringLiteral("/Rapor/Rp1.xml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"(<report><band type="reportTitle" height="10"><text w="150">ÖZEL ŞABLON [Rp1."SIPARIS_NO"] [Rp2."STOK_ADI"]</text></band></report>)");
    f.close();
    const QString pdf = m_dir->filePath(QStringLiteral("ozel.pdf"));
    const Result r = admin({QStringLiteral("print"), m_folder, QStringLiteral("F1"), QStringLiteral("order"), QStringLiteral("000007"),
                            QStringLiteral("--pdf"), pdf, QStringLiteral("--home"), home});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("ÖZEL ŞABLON 000007 Damacana 19 L")));
}

void TestPrint::dayEnd()
{
    const QString pdf = m_dir->filePath(QStringLiteral("gunsonu.pdf"));
    // The day-end command takes a from and a to date in ISO form; the same day for both limits the
    // report to that one day.
    const Result r = admin({QStringLiteral("print"), m_folder, QStringLiteral("F1"), QStringLiteral("day-end"), QStringLiteral("2026-12-10"),
                            QStringLiteral("2026-12-10"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QString text = pdfText(pdf);
    for (const char *expected : {"Şirin Su Ürünleri", "GÜN SONU RAPORU", "Tarih: 10.12.2026", "09:30", "ŞİŞLİ SU", "Şişe Çay Bardağı",
                                 "Gün Toplamı", "420,00", "Genel Toplam (3 satır)"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + u'\n' + text));
    // the other customer's order of that day has no lines; the 11th is outside
    QVERIFY(!text.contains(QStringLiteral("ÇAĞLAR ÖZ")));
}

void TestPrint::refusals_data()
{
    // Each row holds the arguments after the data folder, the text standard error must contain and
    // the expected exit code: 1 for a refused request, 2 for an unknown kind, which prints usage.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("unknown order") << QStringList{"F1", "order", "123456"} << "Sipariş bulunamadı: 123456" << 1;
    QTest::newRow("bad date") << QStringList{"F1", "day-end", "2026-12-10", "2026-13-01"} << "Geçersiz tarih: 2026-13-01" << 1;
    // Only the ISO form is accepted; the dotted form that the printout uses is refused.
    QTest::newRow("date in another form") << QStringList{"F1", "day-end", "10.12.2026", "2026-12-10"} << "Geçersiz tarih: 10.12.2026" << 1;
    QTest::newRow("unknown firm") << QStringList{"YOK", "order", "000007"} << "Firma bulunamadı: YOK" << 1;
    // The template written in refusals() ends inside an element on its third line, which gives the
    // "satır 3" and truncation cause in the message.
    QTest::newRow("broken template") << QStringList{"F1", "order", "000007", "--home", "@bozuk"}
                                     << "Rapor şablonu okunamadı: @bozuk/Rapor/Rp1.xml, satır 3: dosya yarıda kesilmiş" << 1;
    // "fatura" is no print kind, so the command prints the usage text and exits with 2.
    QTest::newRow("no kind") << QStringList{"F1", "fatura", "1"} << "Kullanım:" << 2;
}

void TestPrint::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    // The folder is recreated and the template rewritten for every row; mkpath and WriteOnly
    // tolerate both already existing.
    const QString bad = m_dir->filePath(QStringLiteral("bozuk"));
    QDir().mkpath(bad + QStringLiteral("/Rapor"));
    QFile f(bad + QStringLiteral("/Rapor/Rp1.xml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Three lines, the last cut off inside a text element.
    f.write("<report>\n<band type=\"summary\">\n<text>yarım");
    f.close();
    // The rows name the folder @bozuk; both the arguments and the expected message get the real
    // path, because the error text carries the full path.
    args.replaceInStrings(QStringLiteral("@bozuk"), bad);
    message.replace(QStringLiteral("@bozuk"), bad);
    // One PDF path serves every row; since no refusal may create it, a file left by one row would
    // fail every later row.
    const QString pdf = m_dir->filePath(QStringLiteral("olmamali.pdf"));
    const Result r = admin(QStringList{QStringLiteral("print"), m_folder} + args + QStringList{QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(pdf));
}

QTEST_GUILESS_MAIN(TestPrint)
#include "test_print.moc"
