/*
 * Sets up a firm test database with six orders, five customers, one stock item and one cash entry,
 * and gives the list-grid tests a shared dataset, column set and grid factory, plus helpers that
 * read shown cells and type keys. OrdersDb runs the seed script in its constructor and holds one
 * transaction that every dataset it opens shares. columns() describes the grid and makeGrid puts
 * those columns, number formats and a dataset into a sized ListGrid. The usual order is to build
 * OrdersDb, call orders(), then pass the returned dataset to makeGrid, while the caller's
 * unique_ptr keeps owning the dataset. shown() and type() then read and drive the built grid.
 */
#pragma once
// A firm database with a handful of customers and orders for the list grid
// tests, and the grid columns that show them.
#include "common/GridColumn.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QKeyEvent>
#include <memory>

namespace gridtest {

// Six orders; order n has one line of n units at 10, so its total is 10*n.
// Status/source: 1: 1/1, 2: 1/2, 3: 2/1, 4: 1/1, 5: 3/2 (printed), 6: 2/1.
inline const char *kOrders = R"(
INSERT INTO BOLGE (ID, BOLGE) VALUES (1, 'Merkez');
INSERT INTO PERSONEL (ID, PERSONEL) VALUES (1, 'Kurye Ali');
INSERT INTO CARI (ID, CARI_KODU, CARI_ADI, BOLGE_ID, ACIK_ADRES) VALUES (1, 'C001', 'İSTANBUL GAZ', 1, 'Mecidiyeköy');
INSERT INTO CARI (ID, CARI_KODU, CARI_ADI, BOLGE_ID, ACIK_ADRES) VALUES (2, 'C002', 'ŞİŞLİ SU', 1, 'Şişli');
INSERT INTO CARI (ID, CARI_KODU, CARI_ADI, BOLGE_ID, ACIK_ADRES) VALUES (3, 'C003', 'IĞDIR TİCARET', 1, 'Merkez');
INSERT INTO CARI (ID, CARI_KODU, CARI_ADI, BOLGE_ID, ACIK_ADRES) VALUES (4, 'C004', 'ayşe yılmaz', 1, 'Kadıköy');
INSERT INTO CARI (ID, CARI_KODU, CARI_ADI, BOLGE_ID, ACIK_ADRES) VALUES (5, 'C005', 'ÇAĞLAR ÖZ', 1, 'Üsküdar');
INSERT INTO STOK (ID, STOK_ADI, BIRIM, FIYAT_1, KDV_ORANI, KDV_DAHIL) VALUES (1, 'Damacana', 'Adet', 10, 0, 'True');
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID, TELEFON, HATNO) VALUES (1, '000001', 1, 1, '2024-03-01', '09:15:00', 1, '5550001', '1');
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID, TELEFON, HATNO) VALUES (2, '000002', 2, 1, '2024-03-01', '10:20:00', 2, '5550002', '2');
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID, TELEFON, HATNO) VALUES (3, '000003', 1, 2, '2024-03-02', '11:30:00', 3, '5550003', '1');
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID, TELEFON, HATNO) VALUES (4, '000004', 1, 1, '2024-03-02', '12:40:00', 4, '5550004', '1');
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID, TELEFON, HATNO, YAZDIRILDI) VALUES (5, '000005', 2, 3, '2024-03-03', '13:50:00', 1, '5550001', '2', 'True');
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID, TELEFON, HATNO) VALUES (6, '000006', 1, 2, '2024-03-03', '14:00:00', 5, '5550005', '1');
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 1, 1, 1);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 2, 1, 2);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 3, 1, 3);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 4, 1, 4);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 5, 1, 5);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 6, 1, 6);
INSERT INTO KASA (GELIR_GIDER, TUTAR, SIPARIS_ID, CARI_ID) VALUES (1, 4, 1, 1);
ALTER SEQUENCE GEN_SIPARIS_ID RESTART WITH 100;
)";

// Orders come newest first by ID, so an unfiltered grid lists 000006 down to 000001. The left
// joins keep an order listed even when it has no customer or region. TOPLAM, TAHSILAT and BAKIYE
// are read from SIPARIS as stored, not computed in this query.
inline const char *kSelect =
    "select siparis.ID, siparis.SIPARIS_NO, siparis.TARIH, siparis.SAAT, siparis.KAYNAK, siparis.DURUM, "
    "siparis.TESLIM_EDILDI, siparis.YAZDIRILDI, siparis.TOPLAM, siparis.TAHSILAT, siparis.BAKIYE, "
    "cari.CARI_ADI, cari.ACIK_ADRES, bolge.BOLGE "
    "from siparis left join cari on (siparis.cari_id = cari.id) "
    "left join bolge on (cari.bolge_id = bolge.id) where 1=1 ORDER BY ID DESC";

// Members are built in declaration order, so firm and its connection exist before tr is
// constructed from firm.conn. Reordering the two fields would hand the transaction an unbuilt
// connection.
struct OrdersDb {
    testsupport::FirmDb firm;
    db::Transaction tr{firm.conn};
    OrdersDb() { firm.conn.executeScript(QString::fromUtf8(kOrders)); }
    // pageSize 0 reads every row at once and filters in memory; otherwise
    // the database filters and pages.
    std::unique_ptr<db::Dataset> orders(int pageSize)
    {
        // Each call opens a new dataset on the same connection and the one shared transaction, so
        // several datasets in one test see the same seeded rows.
        auto ds = std::make_unique<db::Dataset>(firm.conn, tr);
        ds->setSelectSql(QString::fromUtf8(kSelect));
        // Names SIPARIS as the table the dataset writes to, even though the select also reads
        // joined customer and region columns.
        ds->setUpdateTable(QStringLiteral("SIPARIS"));
        ds->setPageSize(pageSize);
        ds->open();
        return ds;
    }
};

// Both the export and layout tests rely on this shape: the left band holds the row number (footer
// count) and status, and the right band holds the printed check and two money columns with group
// sums. For example, grouping by DURUM gives status 1 the orders 1, 2 and 4, whose TOPLAM sum is
// 10+20+40 = 70.
inline QList<common::GridColumn> columns()
{
    using common::GridColumn;
    using Band = GridColumn::Band;
    using Summary = GridColumn::Summary;
    // Maps DURUM values 1 to 4 to a caption and a coloured dot. The seed only uses 1 to 3, so
    // value 4 never shows in the test data.
    const QList<GridColumn::MapEntry> status{
        {1, QStringLiteral("Yeni Çağrı"), common::GridIcons::dot(Qt::blue)},
        {2, QStringLiteral("Anons Edildi"), common::GridIcons::dot(Qt::yellow)},
        {3, QStringLiteral("Tamamlandı"), common::GridIcons::dot(Qt::green)},
        {4, QStringLiteral("İptal"), common::GridIcons::dot(Qt::red)},
    };
    // KAYNAK values carry captions only; the empty QIcon means no icon is drawn.
    const QList<GridColumn::MapEntry> source{
        {1, QStringLiteral("Telefon"), QIcon()},
        {2, QStringLiteral("Kullanıcı"), QIcon()},
    };
    return {
        GridColumn::rowNumber().inBand(Band::Left).withFooter(Summary::Count),
        GridColumn::mapped(QStringLiteral("Durumu"), QStringLiteral("DURUM"), status).inBand(Band::Left),
        GridColumn::text(QStringLiteral("Sipariş No"), QStringLiteral("SIPARIS_NO"), 70),
        GridColumn::date(QStringLiteral("Tarih"), QStringLiteral("TARIH")),
        GridColumn::time(QStringLiteral("Saat"), QStringLiteral("SAAT")),
        GridColumn::text(QStringLiteral("Adı/Ünvanı"), QStringLiteral("CARI_ADI"), 160),
        GridColumn::text(QStringLiteral("Açık Adres"), QStringLiteral("ACIK_ADRES"), 160),
        GridColumn::mapped(QStringLiteral("Kaynak"), QStringLiteral("KAYNAK"), source),
        GridColumn::flag(QStringLiteral("Teslim Edildi"), QStringLiteral("TESLIM_EDILDI")),
        GridColumn::check(QStringLiteral("Yazdırıldı"), QStringLiteral("YAZDIRILDI")).inBand(Band::Right),
        GridColumn::money(QStringLiteral("Sipariş Tutarı"), QStringLiteral("TOPLAM")).inBand(Band::Right).withGroupSummary(Summary::Sum),
        GridColumn::money(QStringLiteral("Tahsilat"), QStringLiteral("TAHSILAT")).inBand(Band::Right).withGroupSummary(Summary::Sum),
    };
}

// A grid over the dataset with the columns above and two-decimal money.
inline std::unique_ptr<common::ListGrid> makeGrid(db::Dataset *ds, QList<common::GridColumn> cols = columns())
{
    auto grid = std::make_unique<common::ListGrid>();
    grid->setColumns(cols);
    // Money columns get two decimals from the first format; the second format has zero decimals.
    grid->setNumberFormats(data::NumberFormat(2), data::NumberFormat(0));
    grid->setDataset(ds);
    grid->resize(900, 400);
    return grid;
}

// What a data row shows under a column, rows in the order shown
// (groups expanded).
inline QStringList shown(const common::ListGrid &grid, const QString &key)
{
    QStringList out;
    // Resolves the column once, before the walk, so every row reads the same column position.
    const int c = grid.columnIndex(key);
    grid.model()->forEachRow([&](const QModelIndex &i) {
        // Group heading and summary rows are skipped, so the list holds only order rows, even when
        // grouping is on.
        if (grid.model()->rowKind(i) == common::GridModel::RowKind::Data)
            out << i.siblingAtColumn(c).data().toString();
    });
    return out;
}

// Types text as a keyboard does, one key event per character, so that
// Turkish letters arrive as they would from a Turkish layout.
inline void type(QWidget *w, const QString &text)
{
    // Iterating a QString yields UTF-16 code units, so each Turkish letter in the BMP becomes
    // exactly one press/release pair.
    for (QChar ch : text) {
        // Key_unknown with the character as text means the receiving widget must act on the event
        // text, not on a key code, the same as with a layout-specific letter.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        // sendEvent delivers synchronously, so the widget has handled each character before the
        // next is sent and before type() returns.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace gridtest
