// The report engine on a real firm database: the datasets an order and the
// day-end report bind, the day-end statement against the form that starts
// from every line, templates that cannot be read, and what is printed.
#include "ReportShop.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "report/Export.h"
#include "report/Renderer.h"
#include "report/ReportData.h"
#include "report/Templates.h"
#include "support/TestDb.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace report;

namespace {

// Runs sql in its own transaction with the dates bound to p1 and p2, and returns each row as its
// cells joined by '|', so the rows of two statements can be compared as strings.
QStringList rowsOf(db::Connection &c, const QString &sql, const QDate &from, const QDate &to)
{
    db::Transaction tr(c);
    db::Query q(c, tr);
    q.prepare(sql);
    q.setParam(QStringLiteral("p1"), from);
    q.setParam(QStringLiteral("p2"), to);
    q.execute();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (const QVariant &v : q.row())
            cells << v.toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// Every text of every page, in order.
QStringList textsOf(const RenderedReport &r)
{
    QStringList out;
    for (const RenderedPage &p : r.pages)
        for (const RenderItem &it : p.items)
            if (it.kind == ReportObject::Kind::Text)
                out << it.text;
    return out;
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void dayEndGivesTheRowsOfTheLineForm_data();
    void dayEndGivesTheRowsOfTheLineForm();
    void orderDatasets();
    void brokenTemplatesNameFileAndLine_data();
    void brokenTemplatesNameFileAndLine();
    void shippedTemplatesReadAndWriteBack();
    void missingTemplateIsAnEmptyPageWithItsNumber();
    void missingFieldPrintsEmptyWithAWarning();
    void groupsSumsAndPageBreaks();
    void receiptSlip();
    void exportsWriteWholeFilesOrNothing();
};

void TestEngine::dayEndGivesTheRowsOfTheLineForm_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("lines");
    QTest::newRow("one day") << QDate(2026, 12, 10) << QDate(2026, 12, 10) << 3;
    QTest::newRow("two days") << QDate(2026, 12, 10) << QDate(2026, 12, 11) << 4;
    // An inverted range and a month with no orders both give zero rows rather than an error.
    QTest::newRow("start after end") << QDate(2026, 12, 11) << QDate(2026, 12, 10) << 0;
    QTest::newRow("no orders") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << 0;
}

void TestEngine::dayEndGivesTheRowsOfTheLineForm()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, lines);
    testsupport::FirmDb db;
    db.conn.executeScript(QString::fromUtf8(reporttest::kShop));
    // The faster day-end statement is checked against the form that starts from the lines, over
    // the same range and in the same database.
    const QStringList fast = rowsOf(db.conn, dayEndSelect(), from, to);
    QStringList byLines = rowsOf(db.conn, dayEndSelectByLines(), from, to);
    QCOMPARE(fast.size(), lines);
    // The same rows; the sort keys agree, ties may come in another order.
    QStringList sortedFast = fast;
    std::sort(sortedFast.begin(), sortedFast.end());
    std::sort(byLines.begin(), byLines.end());
    QCOMPARE(sortedFast, byLines);
    // ordered by date, then time
    QStringList keys;
    for (const QString &r : fast)
        keys << r.section(u'|', 2, 3);
    QStringList sortedKeys = keys;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    QCOMPARE(keys, sortedKeys);
}

void TestEngine::orderDatasets()
{
    testsupport::FirmDb db;
    db.conn.executeScript(QString::fromUtf8(reporttest::kShop));
    db::Transaction tr(db.conn);
    ReportData data;
    // orderIdByNumber returns -1 for an unknown number, and readOrder returns false for an unknown
    // id.
    QCOMPARE(orderIdByNumber(db.conn, tr, QStringLiteral("000007")), qint64(1));
    QCOMPARE(orderIdByNumber(db.conn, tr, QStringLiteral("123456")), qint64(-1));
    QVERIFY(!readOrder(db.conn, tr, 4242, data));
    QVERIFY(readOrder(db.conn, tr, 1, data));
    QCOMPARE(data.find(QStringLiteral("Rp1"))->value(0, QStringLiteral("CARI_ADI")).toString(), QStringLiteral("ŞİŞLİ SU"));
    QCOMPARE(data.find(QStringLiteral("Rp1"))->value(0, QStringLiteral("PERSONEL_ADI")).toString(), QStringLiteral("Kurye Ömer"));
    QVERIFY(data.find(QStringLiteral("Rp1"))->fieldIndex(QStringLiteral("RESIM")) >= 0);
    // Rp2 holds one row per order line, three for order 1; Rp4 has exactly the three customer
    // fields listed.
    QCOMPARE(data.find(QStringLiteral("Rp2"))->rows.size(), 3);
    QCOMPARE(data.find(QStringLiteral("Rp2"))->value(2, QStringLiteral("STOK_ADI")).toString(), QStringLiteral("Şişe Çay Bardağı"));
    QCOMPARE(data.find(QStringLiteral("Rp3"))->value(0, QStringLiteral("ODEMETIPI")).toString(), QStringLiteral("Nakit"));
    QCOMPARE(data.find(QStringLiteral("Rp4"))->fields, (QStringList{"TELEFON_1", "NOTLAR", "BAKIYE"}));
    QCOMPARE(data.find(QStringLiteral("Rp4"))->rows.size(), 1);
    // The three Fr_Rapor datasets exist but are empty, so a template can name them without failing
    // to find them.
    for (const QString &unbound : {QStringLiteral("Fr_Rapor"), QStringLiteral("Fr_Rapor_Ust"), QStringLiteral("Fr_Rapor_Alt")}) {
        QVERIFY(data.find(unbound));
        QVERIFY(data.find(unbound)->rows.isEmpty());
    }
    // An order without a customer has no Rp4 row.
    db::Query::executeCommitted(db.conn, QStringLiteral("UPDATE SIPARIS SET CARI_ID = -1 WHERE ID = 3"));
    // A fresh transaction is opened after the committed update so the read sees the changed
    // customer.
    db::Transaction tr2(db.conn);
    ReportData none;
    QVERIFY(readOrder(db.conn, tr2, 3, none));
    QVERIFY(none.find(QStringLiteral("Rp4"))->rows.isEmpty());
    // Order 3 also has no lines in the shop data, so Rp2 is empty as well.
    QVERIFY(none.find(QStringLiteral("Rp2"))->rows.isEmpty());
}

void TestEngine::brokenTemplatesNameFileAndLine_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    // Each case gives the line the parser stops on and a fragment of the reason; an empty fragment
    // leaves only the message prefix to check.
    QTest::newRow("truncated") << QByteArray("<report version=\"1\">\n  <band type=\"summary\" height=\"5\">\n    <text x=\"1\">Yarım")
                               << 3 << "yarıda kesilmiş";
    QTest::newRow("unknown band") << QByteArray("<report>\n<band type=\"kenar\"/>\n</report>") << 2 << "bilinmeyen bant türü";
    QTest::newRow("bad number") << QByteArray("<report>\n<band type=\"summary\">\n<text x=\"on\">a</text>\n</band>\n</report>") << 3
                                << "sayı olmalı";
    QTest::newRow("not xml") << QByteArray("bu bir şablon değil") << 1 << "";
    QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?>\n<html/>") << 2 << "<report>";
    QTest::newRow("empty") << QByteArray() << 1 << "";
}

void TestEngine::brokenTemplatesNameFileAndLine()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, line);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Rp1.xml"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    try {
        templateFor(dir.path(), QStringLiteral("Rp1"));
        // Reaching this line means templateFor accepted the broken file instead of throwing
        // TemplateError.
        QFAIL("read a broken template");
    } catch (const TemplateError &e) {
        QCOMPARE(e.line, qint64(line));
        // The message names the file path and the line so the faulty spot can be found.
        QVERIFY2(e.message().startsWith(QStringLiteral("Rapor şablonu okunamadı: ") + path + QStringLiteral(", satır %1: ").arg(line)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

void TestEngine::shippedTemplatesReadAndWriteBack()
{
    QTemporaryDir dir;
    // The first install writes all three shipped files; the second writes none, and the Rp10 the
    // shop changed keeps its content, so it reads back with no bands.
    QCOMPARE(installDefaultTemplates(dir.path()), (QStringList{"Rp1.xml", "Rp1_80mm.xml", "Rp10.xml"}));
    // a file the shop changed stays
    QFile f(templatePath(dir.path(), QStringLiteral("Rp10")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<report/>");
    f.close();
    QCOMPARE(installDefaultTemplates(dir.path()), QStringList());
    QCOMPARE(templateFor(dir.path(), QStringLiteral("Rp10")).bands.size(), 0);
    for (const QString &code : {QStringLiteral("Rp1"), QStringLiteral("Rp1_80mm"), QStringLiteral("Rp10")}) {
        const Template t = shippedTemplate(code);
        QVERIFY(!t.bands.isEmpty());
        const QByteArray written = writeTemplate(t);
        // Writing, parsing and writing again must give the same bytes, so parsing loses nothing
        // the writer produces.
        QCOMPARE(writeTemplate(parseTemplate(written, code)), written);
    }
    QCOMPARE(shippedTemplate(QStringLiteral("Rp1_80mm")).page.width, 80.0);
}

void TestEngine::missingTemplateIsAnEmptyPageWithItsNumber()
{
    QTemporaryDir dir;
    bool missing = false;
    // missing reports the absent file; the default page is A4 in millimetres with a left margin of
    // 10 and 10-point Arial.
    const Template t = templateFor(dir.path(), QStringLiteral("Rp1"), &missing);
    QVERIFY(missing);
    QCOMPARE(t.page.width, 210.0);
    QCOMPARE(t.page.height, 297.0);
    QCOMPARE(t.page.left, 10.0);
    QCOMPARE(t.page.fontFamily, QStringLiteral("Arial"));
    QCOMPARE(t.page.fontSize, 10.0);
    const RenderedReport r = render(t, ReportData());
    QCOMPARE(r.pages.size(), 1);
    QCOMPARE(r.pages[0].items.size(), 1);
    const RenderItem &n = r.pages[0].items[0];
    QCOMPARE(n.text, QStringLiteral("1"));
    QCOMPARE(n.align, ReportObject::Align::Right);
    // The page number is right-aligned at 200 = 210 − 10 and sits in the bottom strip above 287 =
    // 297 − 10.
    QCOMPARE(n.rect.right(), 200.0);
    QVERIFY(n.rect.bottom() <= 287.0 && n.rect.top() > 270.0);
}

void TestEngine::missingFieldPrintsEmptyWithAWarning()
{
    ReportData data;
    DataSet rp1;
    rp1.name = QStringLiteral("Rp1");
    rp1.fields = QStringList{QStringLiteral("CARI_ADI")};
    rp1.rows << QVector<QVariant>{QStringLiteral("ÖZ")};
    data.set(rp1);
    data.addUnbound();
    QStringList warnings;
    // Each reference that cannot be resolved prints as empty; Fr_Rapor."X" gives no warning
    // because addUnbound put Fr_Rapor in place, empty.
    QCOMPARE(evaluateText(QStringLiteral("[Rp1.\"CARI_ADI\"]/[Rp1.\"YOK\"]/[Rp9.\"A\"]/[Fr_Rapor.\"X\"]/[ne bu]"), QStringLiteral("auto"),
                          data, &warnings),
             QStringLiteral("ÖZ////"));
    QCOMPARE(warnings, (QStringList{"Alan bulunamadı: Rp1.\"YOK\"", "Veri kümesi bulunamadı: Rp9.\"A\"", "Anlaşılmayan ifade: [ne bu]"}));
}

void TestEngine::groupsSumsAndPageBreaks()
{
    testsupport::FirmDb db;
    db.conn.executeScript(QString::fromUtf8(reporttest::kShop));
    db::Transaction tr(db.conn);
    ReportData data;
    readDayEnd(db.conn, tr, QDate(2026, 12, 10), QDate(2026, 12, 11), data);
    // The fixed print time keeps the printed output independent of the clock.
    const RenderedReport r = render(shippedTemplate(QStringLiteral("Rp10")), data, QDateTime(QDate(2026, 12, 12), QTime(18, 0)));
    QVERIFY(r.warnings.isEmpty());
    const QStringList texts = textsOf(r);
    QVERIFY(texts.contains(QStringLiteral("Tarih: 10.12.2026")));
    QVERIFY(texts.contains(QStringLiteral("Tarih: 11.12.2026")));
    QCOMPARE(texts.count(QStringLiteral("Gün Toplamı")), 2);
    // 2 x 120 + 3 x 50 + 4 x 7,5 = 420 on the 10th, 120 on the 11th, 540 in all
    QVERIFY2(texts.contains(QStringLiteral("420,00")), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("540,00")));
    // The two-day range holds four lines, the same count as the data-driven day-end case.
    QVERIFY(texts.contains(QStringLiteral("Genel Toplam (4 satır)")));
    QVERIFY(texts.contains(QStringLiteral("Sayfa 1 / 1")));

    // Many lines: pages follow one another, the page header on each.
    DataSet many = *data.find(QStringLiteral("Rp1"));
    // Repeating the first line until there are 400 rows forces page breaks; each page repeats the
    // header, so 'Müşteri' appears once per page.
    while (many.rows.size() < 400)
        many.rows << many.rows.first();
    data.set(many);
    const RenderedReport big = render(shippedTemplate(QStringLiteral("Rp10")), data);
    QVERIFY(big.pages.size() >= 7);
    const QStringList all = textsOf(big);
    QCOMPARE(all.count(QStringLiteral("Müşteri")), big.pages.size());
    QVERIFY(all.contains(QStringLiteral("Sayfa %1 / %1").arg(big.pages.size())));
    for (const RenderedPage &p : big.pages)
        for (const RenderItem &it : p.items)
            QVERIFY(it.rect.bottom() <= 287.001);
}

void TestEngine::receiptSlip()
{
    testsupport::FirmDb db;
    db.conn.executeScript(QString::fromUtf8(reporttest::kShop));
    db::Transaction tr(db.conn);
    ReportData data;
    QVERIFY(readOrder(db.conn, tr, 1, data));
    const RenderedReport r = render(shippedTemplate(QStringLiteral("Rp1_80mm")), data);
    QVERIFY(r.warnings.isEmpty());
    QCOMPARE(r.pages.size(), 1);
    QCOMPARE(r.page.pageWidth(), 80.0);
    const QStringList texts = textsOf(r);
    // A line prints its quantity and unit price, and its amount follows from them: 4 × 7,50 =
    // 30,00.
    for (const QString &expected : {QStringLiteral("Sipariş No: 000007"), QStringLiteral("ŞİŞLİ SU"), QStringLiteral("Kurye: Kurye Ömer"),
                                    QStringLiteral("  4 Adet x 7,50"), QStringLiteral("30,00"), QStringLiteral("TOPLAM"),
                                    QStringLiteral("420,00"), QStringLiteral("  Nakit"), QStringLiteral("320,00")})
        QVERIFY2(texts.contains(expected), qPrintable(expected + u'\n' + texts.join(u'|')));
    // On the 80-wide slip every item must end at or before 76.
    for (const RenderedPage &p : r.pages)
        for (const RenderItem &it : p.items)
            QVERIFY(it.rect.right() <= 76.001);
}

void TestEngine::exportsWriteWholeFilesOrNothing()
{
    ReportData data;
    DataSet rp1;
    rp1.name = QStringLiteral("Rp1");
    rp1.fields = QStringList{QStringLiteral("CARI_ADI"), QStringLiteral("TUTAR")};
    // A Decimal of 12345000000 with six decimals is 12345, printed with two decimals as 12.345,00.
    rp1.rows << QVector<QVariant>{QStringLiteral("ŞİŞLİ; SU"), QVariant::fromValue(db::Decimal(12345000000, 6))};
    data.set(rp1);
    Template t;
    Band b;
    b.dataset = QStringLiteral("Rp1");
    ReportObject name, sum;
    name.text = QStringLiteral("[Rp1.\"CARI_ADI\"]");
    sum.x = 50;
    sum.text = QStringLiteral("[Rp1.\"TUTAR\"]");
    // sum is added before name but sits at x = 50, so reportRows orders cells by position and the
    // name comes first.
    b.objects << sum << name;
    t.bands << b;
    const RenderedReport r = render(t, data);
    QCOMPARE(reportRows(r), (QList<QStringList>{{"ŞİŞLİ; SU", "12.345,00"}}));

    QTemporaryDir dir;
    for (ExportKind k : {ExportKind::Pdf, ExportKind::Png, ExportKind::Html, ExportKind::Csv, ExportKind::Xlsx}) {
        // The extension is the text after the filter's last '.', minus its final character.
        const QString ext = exportFilter(k).section(u'.', -1).chopped(1);
        const QString path = dir.filePath(QStringLiteral("rapor.") + ext);
        QString error;
        QVERIFY2(exportReport(r, k, path, &error), qPrintable(error));
        QVERIFY(QFile(path).size() > 0);
        QCOMPARE(exportKindFor(path), k);
        // an unwritable place: a message naming the file, nothing left
        const QString bad = dir.filePath(QStringLiteral("yok/rapor.") + ext);
        QVERIFY(!exportReport(r, k, bad, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Dosya yazılamadı: ")) && error.contains(QStringLiteral("rapor.") + ext), qPrintable(error));
        // A failed export leaves no partial file behind.
        QVERIFY(!QFile::exists(bad));
    }
    QFile csv(dir.filePath(QStringLiteral("rapor.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The CSV uses ';' as separator and CRLF line ends, and quotes the name because it contains a
    // ';'.
    QVERIFY(bytes.endsWith(";12.345,00\r\n"));
    QVERIFY(bytes.startsWith("\"\xde\xdd\xde"));  // windows-1254: Ş İ Ş
    // Five successful exports leave exactly five files, with no temporary or hidden files left
    // over from the writes.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

QTEST_MAIN(TestEngine)
#include "test_engine.moc"
