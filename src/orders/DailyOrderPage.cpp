/*
 * Sets up the daily-orders list: the grid's columns, the select it runs and the criteria columns
 * it hands to OrderQueryPage through its overrides. Each row is an order line joined to its order,
 * product, customer, personel, region and delivery place, limited to islem_yeri 1 and sorted by
 * line id, newest first. query() closes the dataset and empties the grid's filter before the base
 * query runs.
 */
#include "orders/DailyOrderPage.h"

#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "orders/OrderListPage.h"

namespace orders {

using common::GridColumn;
using Band = GridColumn::Band;

QList<GridColumn> DailyOrderPage::columns()
{
    // Status and source as the order tab shows them.
    const QList<GridColumn> orderColumns = OrderListPage::columns();
    // A field not found among the order tab's columns gives a default GridColumn.
    auto orderColumn = [&](const QString &field) {
        for (const GridColumn &c : orderColumns)
            if (c.field == field)
                return c;
        return GridColumn();
    };
    // The row number column is pinned to the left band with a count in its footer. Kaynak goes
    // into the middle band, and Miktar and Teslim Edildi go into the right band.
    return {
        GridColumn::rowNumber().inBand(Band::Left).withFooter(GridColumn::Summary::Count),
        orderColumn(QStringLiteral("DURUM")),
        GridColumn::text(QStringLiteral("Sipariş No"), QStringLiteral("SIPARIS_NO"), 75),
        GridColumn::date(QStringLiteral("Tarih"), QStringLiteral("TARIH"), 80),
        GridColumn::time(QStringLiteral("Saat"), QStringLiteral("SAAT"), 50),
        GridColumn::text(QStringLiteral("Müşteri Kodu"), QStringLiteral("CARI_KODU"), 85),
        GridColumn::text(QStringLiteral("Adı/Ünvanı"), QStringLiteral("CARI_ADI"), 180),
        GridColumn::text(QStringLiteral("Ürün Adı"), QStringLiteral("STOK_ADI"), 150),
        GridColumn::text(QStringLiteral("Birim"), QStringLiteral("BIRIM"), 55),
        GridColumn::money(QStringLiteral("Birim Fiyat"), QStringLiteral("BIRIM_FIYAT"), 85),
        GridColumn::money(QStringLiteral("KDV"), QStringLiteral("KDV"), 70),
        GridColumn::money(QStringLiteral("Tutar"), QStringLiteral("SATIR_TUTAR"), 85),
        GridColumn::text(QStringLiteral("Bölge"), QStringLiteral("BOLGE"), 100),
        GridColumn::text(QStringLiteral("Açık Adres"), QStringLiteral("ACIK_ADRES"), 220),
        GridColumn::text(QStringLiteral("Adres Tarifi"), QStringLiteral("ADRES_TARIFI"), 160),
        GridColumn::text(QStringLiteral("Teslimatçı"), QStringLiteral("PERSONEL"), 110),
        orderColumn(QStringLiteral("KAYNAK")).inBand(Band::Middle),
        GridColumn::quantity(QStringLiteral("Miktar"), QStringLiteral("MIKTAR"), 70).inBand(Band::Right),
        GridColumn::flag(QStringLiteral("Teslim Edildi"), QStringLiteral("TESLIM_EDILDI"), 85).inBand(Band::Right),
    };
}

QStringList DailyOrderPage::baseSelectLines()
{
    // Every join is a left join, so a line whose order, product, customer, personel, region or
    // delivery place is missing is still listed, with nulls in those columns. The customer, with
    // its address and region, comes from the line's cari_id, while personel comes through the
    // order. The 1=1 lets every further condition start with and, and islem_yeri=1 keeps only
    // place 1 lines.
    return {
        QStringLiteral("    select  "),
        QStringLiteral("     siparis_stok.*, "),
        // The order's own date and time under names of their own: the
        // line's come with its columns, and the list is read and counted
        // as a derived table, where every name must be unique.
        QStringLiteral("     siparis.saat as SIPARIS_SAAT, "),
        QStringLiteral("     siparis.tarih as SIPARIS_TARIH, "),
        QStringLiteral("     siparis.siparis_no, "),
        QStringLiteral("     siparis.durum, "),
        QStringLiteral("     siparis.TESLIM_EDILDI, "),
        QStringLiteral("     siparis.kaynak, "),
        QStringLiteral("     cari.cari_kodu, "),
        QStringLiteral("     cari.cari_adi, "),
        QStringLiteral("     personel.personel, "),
        QStringLiteral("     cari.acik_adres, "),
        QStringLiteral("     cari.adres_tarifi, "),
        QStringLiteral("     teslim_yeri.teslim_yeri as teslimyeri, "),
        QStringLiteral("     stok.stok_adi, "),
        QStringLiteral("     stok.birim, "),
        QStringLiteral("     stok.stok_kodu,  "),
        QStringLiteral("     bolge.bolge  "),
        QStringLiteral("    from siparis_stok  "),
        QStringLiteral("       left join siparis on (siparis_stok.siparis_id = siparis.id) "),
        QStringLiteral("       left join stok on (siparis_stok.stok_id = stok.id) "),
        QStringLiteral("       left join cari on (siparis_stok.cari_id = cari.id) "),
        QStringLiteral("       left join personel on (siparis.personel_id = personel.id) "),
        QStringLiteral("       left join bolge on (cari.bolge_id = bolge.id) "),
        QStringLiteral("       left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id) "),
        QStringLiteral("       where 1=1 and siparis_stok.islem_yeri=1 "),
    };
}

CriteriaColumns DailyOrderPage::criteriaColumns() const
{
    // The columns are given in the order date, time, status, source and customer name. The date
    // and time are the line's own, while status and source belong to the order.
    return {QStringLiteral("siparis_stok.tarih"), QStringLiteral("siparis_stok.saat"), QStringLiteral("siparis.durum"),
            QStringLiteral("siparis.kaynak"), QStringLiteral("cari.cari_adi")};
}

DailyOrderPage::DailyOrderPage(data::TFrm_DataModule &dm, common::Navigator *nav, QWidget *parent)
    : OrderQueryPage(dm, nav, layoutFileKey(), nullptr, parent)
{
    setObjectName(QStringLiteral("DailyOrderPage"));
    common::ListGrid *g = grid();
    g->setObjectName(QStringLiteral("grdGSiparis"));
    g->setColumns(columns());
    g->setDataset(dm.Tbl_Gunluk_Siparis);
    // Only the order, line and customer tables are named here; the product, personel, region and
    // delivery place tables are joined in the select but not named.
    reReadOn({QStringLiteral("SIPARIS"), QStringLiteral("SIPARIS_STOK"), QStringLiteral("CARI")});
    letCommandsShrink();
}

void DailyOrderPage::query()
{
    db::Dataset *ds = grid()->dataset();
    ds->close();
    grid()->clearFilter(); // the list is closed: nothing is read
    OrderQueryPage::query();
}

} // namespace orders
