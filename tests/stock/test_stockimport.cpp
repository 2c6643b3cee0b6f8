// The product import window on a real firm database and a workbook written
// here: prices as a shop's sheet holds them, all columns at -1, a bad price
// cell that stops the import with its row and column and leaves no product.
#include "common/WindowRegistry.h"
#include "stock/TFrm_Stok_Excel.h"
#include "stock/Windows.h"
#include "support/SheetWriter.h"
#include "StockTest.h"

#include <QSpinBox>
#include <QTemporaryDir>

using stock::TFrm_Stok_Excel;

namespace {

// Code, name, price as a number, prices as text with either separator, an
// empty price, VAT, a unit not in the units table.
QList<QVariantList> sheet()
{
    return {
        {QStringLiteral("Kod"), QStringLiteral("Ürün"), QStringLiteral("Fiyat 1"), QStringLiteral("Fiyat 2"),
         QStringLiteral("Fiyat 3"), QStringLiteral("Fiyat 4"), QStringLiteral("KDV"), QStringLiteral("Birim")},
        {4711.0, QStringLiteral("Damacana Şişe 19 l"), 12.5, QStringLiteral("12,5"), QStringLiteral("12.5"), QVariant(), 18.0,
         QStringLiteral("Koli")},
        {QStringLiteral("T-12"), QStringLiteral("Tüp 12 kg"), 850.0, QStringLiteral("1.234,50"), QStringLiteral(" 7 "),
         QVariant(), 20.0, QStringLiteral("Adet")},
    };
}

struct Fixture : testsupport::WindowFixture {
    Fixture()
    {
        execute(stocktest::kStock);
        testsupport::writeXlsx(xlsx, sheet());
    }
    void mapAll(TFrm_Stok_Excel &w, int first, int last)
    {
        int column = 0;
        for (const char *field : {"STOK_KODU", "STOK_ADI", "FIYAT_1", "FIYAT_2", "FIYAT_3", "FIYAT_4", "KDV_ORANI", "BIRIM"})
            w.columnBox(QString::fromLatin1(field))->setValue(++column);
        w.Spn_Baslangic->setValue(first);
        w.Spn_Bitis->setValue(last);
        w.focusGroup(3);
    }
    // New products (id 9 on) as "code|name|p1|p2|p3|p4|vat|unit|group".
    QStringList imported() const
    {
        db::Transaction tr(dm().IBDatabase);
        db::Query q(dm().IBDatabase, tr);
        q.execute(QStringLiteral("SELECT STOK_KODU, STOK_ADI, FIYAT_1, FIYAT_2, FIYAT_3, FIYAT_4, KDV_ORANI, BIRIM, "
                                 "STOK_GRUP_ID, KDV_DAHIL, NOTLAR FROM STOK WHERE ID >= 9 ORDER BY ID"));
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 11; ++i)
                cells << stocktest::text(q.value(i));
            out << cells.join(u'|');
        }
        tr.rollback();
        return out;
    }

    QTemporaryDir dir;
    QString xlsx = dir.filePath(QStringLiteral("urunler.xlsx"));
};

} // namespace

class TestStockImport : public QObject {
    Q_OBJECT
private slots:
    void pricesAsTheSheetHoldsThem();
    void allColumnsOffGivesProductsWithOnlyTheirGroup();
    void badPriceCellStopsWithItsPlace();
    void answersTheNavigator();
};

void TestStockImport::pricesAsTheSheetHoldsThem()
{
    Fixture f;
    TFrm_Stok_Excel w(f.dm());
    QCOMPARE(w.focusedGroup(), 1); // the tree starts on its first group
    f.mapAll(w, 2, 3);
    QVERIFY(w.importFile(f.xlsx));
    QCOMPARE(f.prompt.texts(), QStringList{"Aktarım İşlemi Tamamlandı."});
    QCOMPARE(f.imported(), (QStringList{
                               "4711|Damacana Şişe 19 l|12.5|12.5|12.5|null|18|Koli|3|null|null",
                               "T-12|Tüp 12 kg|850|1234.5|7|null|20|Adet|3|null|null",
                           }));
}

void TestStockImport::allColumnsOffGivesProductsWithOnlyTheirGroup()
{
    Fixture f;
    TFrm_Stok_Excel w(f.dm());
    w.Spn_Baslangic->setValue(2);
    w.Spn_Bitis->setValue(4); // row 4 is past the sheet: a product all the same
    w.focusGroup(2);
    QVERIFY(w.importFile(f.xlsx));
    QCOMPARE(f.imported(), QStringList(3, QStringLiteral("null|null|null|null|null|null|null|null|2|null|null")));

    // Start 2, end 1: nothing, and still the closing message.
    f.prompt.clear();
    TFrm_Stok_Excel none(f.dm());
    none.Spn_Baslangic->setValue(2);
    none.Spn_Bitis->setValue(1);
    QVERIFY(none.importFile(f.xlsx));
    QCOMPARE(f.prompt.texts(), QStringList{"Aktarım İşlemi Tamamlandı."});
    QCOMPARE(f.imported().size(), 3);
}

void TestStockImport::badPriceCellStopsWithItsPlace()
{
    Fixture f;
    QList<QVariantList> rows = sheet();
    rows[2][3] = QStringLiteral("on iki lira");
    testsupport::writeXlsx(f.xlsx, rows);
    TFrm_Stok_Excel w(f.dm());
    f.mapAll(w, 2, 3);
    QVERIFY(!w.importFile(f.xlsx));
    QCOMPARE(f.prompt.messages().size(), 1);
    QCOMPARE(f.prompt.last().text, QStringLiteral("Satır 3, Kolon 4 (D, Fiyat 2): \"on iki lira\" bir sayı değil.\n"
                                                  "Aktarım yapılmadı; hiçbir kayıt eklenmedi."));
    QCOMPARE(f.imported(), QStringList());
    QCOMPARE(stocktest::count(f, QStringLiteral("STOK")), 3);
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void TestStockImport::answersTheNavigator()
{
    common::WindowRegistry registry;
    stock::registerWindows(registry);
    QVERIFY(registry.handlers().contains(common::nav::ProductImport));
}

QTEST_MAIN(TestStockImport)
#include "test_stockimport.moc"
