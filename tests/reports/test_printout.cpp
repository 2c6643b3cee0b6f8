// The order card's printout through the report module, the preview window,
// the designer and the day-end window, on a real firm database.
#include "orders/OrderCardFixture.h"
#include "report/Export.h"
#include "report/Templates.h"
#include "reports/TFrm_DataModule_Rapor.h"
#include "reports/TFrm_Rapor_Onizleme.h"
#include "reports/TFrm_Rapor_Tasarim.h"
#include "reports/TFrm_Tarih.h"
#include "reports/DesignerItems.h"
#include "reports/Windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QTreeWidget>
#include <QPrinterInfo>
#include <QTemporaryDir>

using namespace ordertest;
using reports::TFrm_Rapor_Onizleme;
using reports::TFrm_Rapor_Tasarim;

namespace {

// Adds the report module to the order-card fixture: the navigator gets the report windows'
// handlers, the Fr_Firma header comes from a fixed one-row dataset, and the templates are
// installed; the destructor clears the firm source so it does not outlive the fixture.
struct PrintFixture : Fixture {
    PrintFixture()
    {
        common::WindowRegistry registry;
        reports::registerWindows(registry);
        // Copies each handler the reports module registered into the navigator, so navigator
        // requests such as DayEndReport open the report windows.
        for (auto it = registry.handlers().cbegin(); it != registry.handlers().cend(); ++it)
            nav.setHandler(it.key(), it.value());
        // The firm dataset has two fields, UNVANI and TELEFON_1, and one row; the preview tests
        // look for this title text.
        reports::TFrm_DataModule_Rapor::setFirmSource([] {
            report::DataSet firm;
            firm.fields = QStringList{QStringLiteral("UNVANI"), QStringLiteral("TELEFON_1")};
            firm.rows << QVector<QVariant>{QStringLiteral("Işıl Su Bayii"), QStringLiteral("4440000")};
            return firm;
        });
        // rp1Path points into this installed folder, and the designer and broken-template tests
        // overwrite or remove that file.
        reports::TFrm_DataModule_Rapor::installTemplates();
    }
    ~PrintFixture() { reports::TFrm_DataModule_Rapor::setFirmSource(nullptr); }

    QString rp1Path() const { return report::templatePath(reports::TFrm_DataModule_Rapor::folder(), QStringLiteral("Rp1")); }
};

// Collects the text of every rendered item across all pages in page order, so tests can look for
// an exact item or join them and search substrings.
QStringList pageTexts(const report::RenderedReport &r)
{
    QStringList out;
    for (const report::RenderedPage &p : r.pages)
        for (const report::RenderItem &it : p.items)
            out << it.text;
    return out;
}

// Opens the preview the action starts and returns what it showed.
QStringList previewOf(const std::function<void()> &start, int *zoom = nullptr)
{
    // whenModal is registered before start() runs, because the preview is modal and start()
    // returns only after the handler has clicked Close.
    QStringList texts;
    whenModal<TFrm_Rapor_Onizleme>([&texts, zoom](TFrm_Rapor_Onizleme *w) {
        texts = pageTexts(w->report());
        if (zoom)
            *zoom = w->zoom();
        w->btnClose->click();
    });
    start();
    return texts;
}

} // namespace

class TestPrintout : public QObject {
    Q_OBJECT
private slots:
    void previewMarksTheOrderPrinted();
    void newOrderPrintsWhatTheCardHolds();
    void newOrderWhoseNumberWasTakenIsRenumbered();
    void printWithoutPrinter();
    void designerSavesWhatTheNextPrintUses();
    void designerWarnsOfMissingFields();
    void designerMovesAndResizesWithTheMouse();
    void brokenTemplateOffersTheShippedOne_data();
    void brokenTemplateOffersTheShippedOne();
    void previewPagesZoomFindExport();
    void dayEndWindow();
};

// Preview from an open card: the preview opens at zoom 100, the printed box becomes checked and
// the card stays in edit mode, with the change only in the card's transaction until Save commits
// it, and no prompt appears.
void TestPrintout::previewMarksTheOrderPrinted()
{
    PrintFixture f;
    f.nav.openOrderCard(1);
    TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
    QVERIFY(card);
    int zoom = 0;
    const QStringList texts = previewOf([card] { card->btnOnIzleme->click(); }, &zoom);
    QCOMPARE(zoom, 100);
    for (const char *expected : {"Işıl Su Bayii", "000001", "ŞİŞLİ SU", "Damacana 19 L", "Pet Su 0,5 L", "377,00"})
        QVERIFY2(texts.join(u'|').contains(QString::fromUtf8(expected)), expected);
    QVERIFY(card->chkYazdirildi->isChecked());
    QVERIFY(card->Tbl_Siparis->isEditing());
    // inCard reads through the card's own transaction, so the uncommitted mark shows there;
    // committed() after Save proves it reached the database.
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select yazdirildi from siparis where id = 1")).toString(), QStringLiteral("True"));
    card->btnKaydet->click();
    QCOMPARE(f.committed(QStringLiteral("select yazdirildi from siparis where id = 1")).toString(), QStringLiteral("True"));
    QVERIFY(f.prompt.messages().isEmpty());
}

// An unsaved new order prints from the card's transaction: the printout shows customer 3 and the
// number the card holds.
void TestPrintout::newOrderPrintsWhatTheCardHolds()
{
    PrintFixture f;
    TFrm_Siparis_Kart *card = f.newOrder(3);
    // the order exists only in the card's transaction
    QVERIFY(f.committed(QStringLiteral("select count(*) from siparis where cari_id = 3")).toInt() == 0);
    const QStringList texts = previewOf([card] { card->btnOnIzleme->click(); });
    QVERIFY(texts.contains(QStringLiteral(": 000003 ÇAĞLAR ÖZ")));
    QVERIFY(texts.contains(QStringLiteral(": 000002")));
    // its own number is not taken: kept, no warning
    QCOMPARE(card->Tbl_Siparis->value(QStringLiteral("SIPARIS_NO")).toString(), QStringLiteral("000002"));
    QVERIFY(f.prompt.messages().isEmpty());

    // "Çıktı Tasarla" neither posts nor renumbers
    f.execute("INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, CARI_ID) VALUES (50, '000002', 2, 2);");
    whenModal<TFrm_Rapor_Tasarim>([](TFrm_Rapor_Tasarim *d) { d->btnClose->click(); });
    card->btnTasarla->click();
    QCOMPARE(card->Tbl_Siparis->value(QStringLiteral("SIPARIS_NO")).toString(), QStringLiteral("000002"));
    QVERIFY(f.prompt.messages().isEmpty());
}

// Worked case: the card holds 000002; rows with 000002 and 000003 already exist, so the preview
// warns once and moves the card to 000004, past both taken numbers, and Save then writes 000004 to
// the TANIMLAR counter, with exactly one order carrying it.
void TestPrintout::newOrderWhoseNumberWasTakenIsRenumbered()
{
    PrintFixture f;
    TFrm_Siparis_Kart *card = f.newOrder(2);
    QCOMPARE(card->Tbl_Siparis->value(QStringLiteral("SIPARIS_NO")).toString(), QStringLiteral("000002"));
    // Another workstation saved orders with this number and the next one,
    // and left the counter behind.
    f.execute("INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, CARI_ID) VALUES (50, '000002', 2, 1);\n"
              "INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, CARI_ID) VALUES (51, '000003', 2, 1);");
    const QStringList texts = previewOf([card] { card->btnOnIzleme->click(); });
    // The message text holds a CR LF pair between its two sentences and must match exactly.
    QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("Aynı Sipariş Nolu Kayıt Mevcut !\r\nYeni Sipariş No Oluşturuldu.")});
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(f.prompt.last().kind, common::Prompt::Kind::Warning);
    QCOMPARE(card->Tbl_Siparis->value(QStringLiteral("SIPARIS_NO")).toString(), QStringLiteral("000004"));
    QVERIFY(card->Tbl_Siparis->isEditing());
    // the printout carries the number the order now has
    QVERIFY(texts.contains(QStringLiteral(": 000004")));
    card->btnKaydet->click();
    QCOMPARE(f.committed(QStringLiteral("select siparis_no from tanimlar")).toString(), QStringLiteral("000004"));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from siparis where siparis_no = '000004'")).toInt(), 1);
}

void TestPrintout::printWithoutPrinter()
{
    // Runs only where Qt reports no printer at all.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this machine has a printer");
    PrintFixture f;
    f.nav.openOrderCard(1);
    TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
    card->btnYazdir->click();
    QCOMPARE(f.prompt.texts(), QStringList{reports::TFrm_DataModule_Rapor::noPrinterText()});
    // marked all the same, as when the print dialog is cancelled
    QVERIFY(card->chkYazdirildi->isChecked());
}

void TestPrintout::designerSavesWhatTheNextPrintUses()
{
    PrintFixture f;
    f.nav.openOrderCard(1);
    TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
    QStringList fields;
    // Inside the modal designer: records the top-level dataset names, then the CARI_ADI child's
    // shown value and the field reference stored under Qt::UserRole, then edits band 0, checks
    // undo and redo, saves and closes.
    whenModal<TFrm_Rapor_Tasarim>([&fields](TFrm_Rapor_Tasarim *d) {
        // the bound datasets with the order's current values
        for (int i = 0; i < d->lstFields->topLevelItemCount(); ++i)
            fields << d->lstFields->topLevelItem(i)->text(0);
        // Top-level item 1 is Rp1, as the check of the first five names after the click confirms.
        QTreeWidgetItem *rp1 = d->lstFields->topLevelItem(1);
        for (int i = 0; i < rp1->childCount(); ++i)
            if (rp1->child(i)->text(0) == QLatin1String("CARI_ADI"))
                fields << rp1->child(i)->text(1) + u'=' + rp1->child(i)->data(0, Qt::UserRole).toString();
        // The band count is kept so the undo of addBand below can be checked against it.
        const int bands = int(d->templ().bands.size());
        // The dropped object is appended to band 0 and becomes the selection, so moveObject below
        // acts on it.
        d->dropText(0, QPointF(5, 2), QStringLiteral("ÖZEL [Rp1.\"CARI_ADI\"]"));
        QCOMPARE(d->templ().bands[0].objects.last().text, QStringLiteral("ÖZEL [Rp1.\"CARI_ADI\"]"));
        // moved and resized, as the mouse does
        d->moveObject(d->selection(), QRectF(20, 3, 60, 7));
        QCOMPARE(d->templ().bands[0].objects.last().x, 20.0);
        QCOMPARE(d->templ().bands[0].objects.last().w, 60.0);
        d->chkBold->setChecked(true);
        QVERIFY(d->templ().bands[0].objects.last().bold);
        // Undo reverts only the bold change and redo reapplies it; undoing addBand below shows
        // that structural changes are undoable as well.
        d->undo();
        QVERIFY(!d->templ().bands[0].objects.last().bold);
        d->redo();
        QVERIFY(d->templ().bands[0].objects.last().bold);
        d->addBand(report::Band::Kind::Summary);
        QCOMPARE(d->templ().bands.size(), bands + 1);
        d->undo();
        QCOMPARE(d->templ().bands.size(), bands);
        // The live preview fills the dropped field from the order's current customer.
        QVERIFY(pageTexts(d->livePreview()).contains(QStringLiteral("ÖZEL ŞİŞLİ SU")));
        QVERIFY(d->isModified());
        // Save clears the modified flag; the file it writes is what the next preview loads.
        d->btnSave->click();
        QVERIFY(!d->isModified());
        d->btnClose->click();
    });
    card->btnTasarla->click();
    // Only the first five entries are compared, because the CARI_ADI entry was appended after the
    // top-level names.
    QCOMPARE(fields.mid(0, 5), (QStringList{"Fr_Firma", "Rp1", "Rp2", "Rp3", "Rp4"}));
    QCOMPARE(fields.last(), QStringLiteral("ŞİŞLİ SU=[Rp1.\"CARI_ADI\"]"));
    QVERIFY(!card->chkYazdirildi->isChecked()); // designing is no printout
    const QStringList texts = previewOf([card] { card->btnOnIzleme->click(); });
    QVERIFY(texts.contains(QStringLiteral("ÖZEL ŞİŞLİ SU")));
    // The file on disk keeps the bold flag that redo restored before saving.
    QVERIFY(report::loadTemplate(f.rp1Path()).bands[0].objects.last().bold);
}

void TestPrintout::designerWarnsOfMissingFields()
{
    PrintFixture f;
    // With Rp1's file removed, the designer starts from a new template holding only the page band.
    QFile::remove(f.rp1Path());
    // Rp1 is given only CARI_ADI, so any other Rp1 field counts as missing.
    report::ReportData data = reports::TFrm_DataModule_Rapor::baseData(f.dm());
    report::DataSet rp1;
    rp1.name = QStringLiteral("Rp1");
    rp1.fields = QStringList{QStringLiteral("CARI_ADI")};
    data.set(rp1);
    TFrm_Rapor_Tasarim d(QStringLiteral("Rp1"), data);
    QVERIFY(d.isReady());
    // a missing file: a new template, the empty page with its number
    QCOMPARE(d.templ().bands.size(), 1);
    QVERIFY(d.warnings().isEmpty());
    d.addBand(report::Band::Kind::ReportTitle);
    d.dropText(1, QPointF(0, 0), QStringLiteral("A[Rp1.\"YOK_ALAN\"]B"));
    // The unknown field is reported once, in warnings() and in the label, and renders as empty
    // text, so "A…B" comes out as "AB".
    QCOMPARE(d.warnings(), QStringList{QStringLiteral("Alan bulunamadı: Rp1.\"YOK_ALAN\"")});
    QVERIFY(d.lblWarnings->text().contains(QStringLiteral("YOK_ALAN")));
    QVERIFY(pageTexts(d.livePreview()).contains(QStringLiteral("AB")));
    // leaving without saving, when asked, writes nothing
    f.prompt.answer(false);
    d.reject();
    QVERIFY(!QFile::exists(f.rp1Path()));
}

// Real mouse events on the designer view: a drag inside the object moves it and a drag from its
// bottom-right corner resizes it; pixels convert to millimetres through k = logicalDpiX / 25.4.
void TestPrintout::designerMovesAndResizesWithTheMouse()
{
    PrintFixture f;
    TFrm_Rapor_Tasarim d(QStringLiteral("Rp10"), reports::TFrm_DataModule_Rapor::baseData(f.dm()));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // the first object of the title band: "[Fr_Firma."UNVANI"]" at 0,0, 190 x 7 mm
    reports::DesignObjectItem *item = nullptr;
    for (QGraphicsItem *i : d.view->scene()->items())
        if (auto *o = dynamic_cast<reports::DesignObjectItem *>(i); o && o->ref() == reports::DesignRef{0, 0})
            item = o;
    QVERIFY(item);
    QWidget *vp = d.view->viewport();
    // A point inside the item, away from its bottom-right corner, so the press moves the object
    // rather than resizing it.
    const QPoint start = d.view->mapFromScene(item->mapToScene(QPointF(20, 5)));
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    QTest::mouseMove(vp, start + QPoint(40, 20));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, start + QPoint(40, 20));
    QCoreApplication::processEvents();
    const report::ReportObject &moved = d.templ().bands[0].objects[0];
    // k is pixels per millimetre: at 96 dpi k ≈ 3.78, so the 40-pixel drag moves the object about
    // 10.6 mm.
    const double k = d.logicalDpiX() / 25.4;
    // The object starts at the default x; the 0.5 mm tolerance covers rounding from pixels to
    // millimetres.
    QVERIFY2(std::abs(moved.x - report::ReportObject().x - 40 / k) <= 0.5, qPrintable(QString::number(moved.x)));
    QVERIFY(moved.y > 0);
    // A move keeps the width.
    QCOMPARE(moved.w, 190.0);
    QCOMPARE(d.selection(), (reports::DesignRef{0, 0}));

    // the corner grip resizes
    item = nullptr;
    for (QGraphicsItem *i : d.view->scene()->items())
        if (auto *o = dynamic_cast<reports::DesignObjectItem *>(i); o && o->ref() == reports::DesignRef{0, 0})
            item = o;
    QVERIFY(item);
    // Centering on the corner keeps its point inside the viewport, so the press lands on the grip.
    d.view->centerOn(item->mapToScene(item->rect().bottomRight()));
    // One unit inside the bottom-right corner, so the press falls within the item's grip.
    const QPoint corner = d.view->mapFromScene(item->mapToScene(item->rect().bottomRight() - QPointF(1, 1)));
    QTest::mousePress(vp, Qt::LeftButton, {}, corner);
    QTest::mouseMove(vp, corner + QPoint(-38, 19));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, corner + QPoint(-38, 19));
    QCoreApplication::processEvents();
    const report::ReportObject &resized = d.templ().bands[0].objects[0];
    // Worked at 96 dpi: the width becomes 190 − 38/3.78 ≈ 179.9 mm and the height 7 + 19/3.78 ≈
    // 12.0 mm.
    QVERIFY2(std::abs(resized.w - (190 - 38 / k)) <= 0.5, qPrintable(QString::number(resized.w)));
    QVERIFY(std::abs(resized.h - (7 + 19 / k)) <= 0.5);
    // A single undo restores the whole resize back to the 190 width.
    d.undo();
    QCOMPARE(d.templ().bands[0].objects[0].w, 190.0);
    f.prompt.answer(false); // leave without saving
    d.reject();
}

void TestPrintout::brokenTemplateOffersTheShippedOne_data()
{
    QTest::addColumn<bool>("take");
    QTest::newRow("shipped one taken") << true;
    QTest::newRow("declined") << false;
}

void TestPrintout::brokenTemplateOffersTheShippedOne()
{
    QFETCH(bool, take);
    PrintFixture f;
    QFile file(f.rp1Path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray broken("<report>\n  <band type=\"masterData\" dataset=\"Rp2\">\n    <text x=\"1\">[Rp2.\"STOK_ADI\"]");
    file.write(broken);
    file.close();
    f.nav.openOrderCard(1);
    TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
    // The answer is set before the click, because the question comes up modally during it.
    f.prompt.answer(take);
    QStringList texts;
    // previewOf is used only when the shipped template is taken, as declining opens no preview.
    if (take)
        texts = previewOf([card] { card->btnOnIzleme->click(); });
    else
        card->btnOnIzleme->click(); // no preview comes
    QCOMPARE(f.prompt.messages().size(), 1);
    // The message must begin with the path, line and cause; startsWith lets further text follow.
    QVERIFY2(f.prompt.last().text.startsWith(QStringLiteral("Rapor şablonu okunamadı: %1, satır 3: dosya yarıda kesilmiş").arg(f.rp1Path())),
             qPrintable(f.prompt.last().text));
    QCOMPARE(texts.contains(QStringLiteral("SİPARİŞ FİŞİ")), take);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), broken); // nothing overwritten
}

void TestPrintout::previewPagesZoomFindExport()
{
    PrintFixture f;
    report::ReportData data = reports::TFrm_DataModule_Rapor::baseData(f.dm());
    report::DataSet rows;
    rows.name = QStringLiteral("Rp1");
    rows.fields = QStringList{QStringLiteral("TARIH"), QStringLiteral("CARI_ADI"), QStringLiteral("SATIR_TUTAR")};
    // 200 rows, 50 per day across four days (i / 50 is 0 to 3); the amounts grow with the row
    // index.
    for (int i = 0; i < 200; ++i)
        rows.rows << QVector<QVariant>{QDate(2026, 12, 1 + i / 50), QStringLiteral("Müşteri %1").arg(i),
                                      QVariant::fromValue(db::Decimal(1500000 * (i + 1), 6))};
    data.set(rows);
    TFrm_Rapor_Onizleme w(report::shippedTemplate(QStringLiteral("Rp10")), data);
    const int pages = int(w.report().pages.size());
    // 200 rows in the shipped Rp10 layout fill at least four pages.
    QVERIFY(pages >= 4);
    QCOMPARE(w.zoom(), 100);
    QCOMPARE(w.lblPage->text(), QStringLiteral("1 / %1").arg(pages));
    // currentPage() is 0-based while the label is 1-based: with 5 pages, onLast gives page 4, and
    // onPrevious then shows "4 / 5".
    w.onLast();
    QCOMPARE(w.currentPage(), pages - 1);
    w.onPrevious();
    QCOMPARE(w.lblPage->text(), QStringLiteral("%1 / %2").arg(pages - 1).arg(pages));
    w.onFirst();
    // The zoom entries carry their percentage as item data.
    w.cmbZoom->setCurrentIndex(w.cmbZoom->findData(200));
    QCOMPARE(w.zoom(), 200);
    // The search ignores case ("müşteri" finds "Müşteri") and moves to the page of the match,
    // which lies past the first page.
    QVERIFY(w.find(QStringLiteral("müşteri 150")));
    QVERIFY(w.currentPage() > 0);
    QVERIFY(!w.find(QStringLiteral("yok böyle")));
    QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("\"yok böyle\" bulunamadı.")});
    // landscape from the page setup makes fewer pages
    report::PageSettings pg = w.report().page;
    pg.landscape = true;
    // Applying new page settings renders the report again; only the landscape flag is checked
    // here.
    w.applyPageSettings(pg);
    QVERIFY(w.report().page.landscape);

    QTemporaryDir dir;
    QVERIFY(w.exportTo(report::ExportKind::Csv, dir.filePath(QStringLiteral("r.csv"))));
    QVERIFY(w.exportTo(report::ExportKind::Xlsx, dir.filePath(QStringLiteral("r.xlsx"))));
    // Clearing the earlier not-found message makes the count of 1 below refer to the export
    // failure alone.
    f.prompt.clear();
    // The folder "yok" does not exist, so the PDF export must fail, report the file name once and
    // leave no file.
    const QString bad = dir.filePath(QStringLiteral("yok/r.pdf"));
    QVERIFY(!w.exportTo(report::ExportKind::Pdf, bad));
    QCOMPARE(f.prompt.messages().size(), 1);
    QVERIFY(f.prompt.last().text.contains(QStringLiteral("r.pdf")));
    QVERIFY(!QFile::exists(bad));
}

void TestPrintout::dayEndWindow()
{
    PrintFixture f;
    // Moves order 1 to today, because the window's two dates both default to today.
    f.execute("UPDATE SIPARIS SET TARIH = CURRENT_DATE, SAAT = '10:00:00' WHERE ID = 1;");
    {
        reports::TFrm_Tarih w(f.dm());
        QCOMPARE(w.windowTitle(), QStringLiteral("Gün Sonu Raporu"));
        QCOMPARE(w.cxDateEdit1->date(), QDate::currentDate());
        QCOMPARE(w.cxDateEdit2->date(), QDate::currentDate());
        const QStringList texts = previewOf([&w] { w.btnRaporla->click(); });
        QVERIFY(texts.contains(QStringLiteral("ŞİŞLİ SU")));
        QVERIFY(texts.contains(QStringLiteral("Damacana 19 L")));
        QVERIFY(texts.contains(QStringLiteral("Genel Toplam (2 satır)")));
        // Producing the report accepts the dialog.
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    {
        // an emptied date closes the window without a report
        reports::TFrm_Tarih w(f.dm());
        // clear and isEmpty are static helpers that act on a date edit passed in.
        reports::TFrm_Tarih::clear(w.cxDateEdit2);
        QVERIFY(reports::TFrm_Tarih::isEmpty(w.cxDateEdit2));
        // With an emptied date, onRaporla rejects the dialog with no message and no preview.
        w.onRaporla();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(f.prompt.messages().isEmpty());
    }
    // the order list's button asks the navigator
    whenModal<reports::TFrm_Tarih>([](reports::TFrm_Tarih *w) {
        QCOMPARE(w->cxDateEdit1->date(), QDate(2026, 1, 2));
        w->btnKapat->click();
    });
    // The "from" parameter sets the first date; the handler checks it and closes the window.
    f.nav.open(common::nav::DayEndReport, {{QStringLiteral("from"), QDate(2026, 1, 2)}});
}

QTEST_MAIN(TestPrintout)
#include "test_printout.moc"
