#include "orders/OrderListPage.h"

#include "common/DeviceStatus.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "data/DataModule.h"

#include <QLayout>

namespace orders {

using common::GridColumn;
using Band = GridColumn::Band;
using Summary = GridColumn::Summary;

QList<GridColumn> OrderListPage::columns()
{
    namespace icons = common::GridIcons;
    const QList<GridColumn::MapEntry> status{
        {1, QStringLiteral("Yeni Çağrı"), icons::dot(QColor(0x2d, 0x7b, 0xe5))},
        {2, QStringLiteral("Anons Edildi"), icons::dot(QColor(0xf0, 0xa0, 0x30))},
        {3, QStringLiteral("Tamamlandı"), icons::dot(QColor(0x2e, 0x9b, 0x3e))},
        {4, QStringLiteral("İptal"), icons::dot(QColor(0xd0, 0x30, 0x30))},
    };
    const QList<GridColumn::MapEntry> source{
        {1, QStringLiteral("Telefon"), icons::themed(QStringLiteral("call-start"), icons::dot(QColor(0x2e, 0x9b, 0x3e)))},
        {2, QStringLiteral("Kullanıcı"), icons::themed(QStringLiteral("user-identity"), icons::dot(QColor(0x80, 0x80, 0x80)))},
    };
    return {
        GridColumn::rowNumber().inBand(Band::Left),
        GridColumn::mapped(QStringLiteral("Durumu"), QStringLiteral("DURUM"), status, 115).inBand(Band::Left),
        GridColumn::text(QStringLiteral("Sipariş No"), QStringLiteral("SIPARIS_NO"), 75),
        GridColumn::date(QStringLiteral("Tarih"), QStringLiteral("TARIH"), 80),
        GridColumn::time(QStringLiteral("Saat"), QStringLiteral("SAAT"), 50),
        GridColumn::text(QStringLiteral("Müşteri Kodu"), QStringLiteral("CARI_KODU"), 85),
        GridColumn::text(QStringLiteral("Adı/Ünvanı"), QStringLiteral("CARI_ADI"), 180),
        GridColumn::text(QStringLiteral("Hat No"), QStringLiteral("HATNO"), 55),
        GridColumn::text(QStringLiteral("Telefon No"), QStringLiteral("TELEFON"), 100),
        GridColumn::text(QStringLiteral("Notlar"), QStringLiteral("NOTLAR"), 150),
        GridColumn::text(QStringLiteral("Bölge"), QStringLiteral("BOLGE"), 100),
        GridColumn::text(QStringLiteral("Açık Adres"), QStringLiteral("ACIK_ADRES"), 220),
        GridColumn::text(QStringLiteral("Adres Tarifi"), QStringLiteral("ADRES_TARIFI"), 160),
        GridColumn::flag(QStringLiteral("Teslim Edildi"), QStringLiteral("TESLIM_EDILDI"), 85),
        GridColumn::text(QStringLiteral("Teslimatçı"), QStringLiteral("PERSONEL"), 110),
        GridColumn::flag(QStringLiteral("Tahsil Edildi"), QStringLiteral("TAHSIL_EDILDI"), 85),
        GridColumn::mapped(QStringLiteral("Kaynak"), QStringLiteral("KAYNAK"), source, 90),
        GridColumn::check(QStringLiteral("Yazdırıldı"), QStringLiteral("YAZDIRILDI"), 65).inBand(Band::Right),
        GridColumn::money(QStringLiteral("Sipariş Tutarı"), QStringLiteral("TOPLAM"), 95).inBand(Band::Right).withGroupSummary(Summary::Sum),
        GridColumn::money(QStringLiteral("Tahsilat"), QStringLiteral("TAHSILAT"), 85).inBand(Band::Right).withGroupSummary(Summary::Sum),
        GridColumn::money(QStringLiteral("Sipariş Bakiye"), QStringLiteral("BAKIYE"), 95).inBand(Band::Right).withGroupSummary(Summary::Sum),
    };
}

QStringList OrderListPage::selectLines()
{
    return {
        QStringLiteral("select "),
        QStringLiteral("      siparis.ID,siparis.TARIH,siparis.SAAT,siparis.kaynak,siparis.durum,siparis.NOTLAR,siparis.HATNO, "),
        QStringLiteral("      siparis.TELEFON,siparis.TESLIM_EDILDI,siparis.TOPLAM,siparis.TAHSILAT,siparis.BAKIYE,siparis.TAHSIL_EDILDI,siparis.YAZDIRILDI,siparis.SIPARIS_NO, "),
        QStringLiteral("      cari.cari_kodu, "),
        QStringLiteral("      cari.cari_adi,  "),
        QStringLiteral("      personel.personel,  "),
        QStringLiteral("      cari.acik_adres, "),
        QStringLiteral("      cari.adres_tarifi, "),
        QStringLiteral("      bolge.bolge  "),
        QStringLiteral("      from siparis "),
        QStringLiteral("      left join cari on(siparis.cari_id = cari.id) "),
        QStringLiteral("      left join personel on (siparis.personel_id = personel.id) "),
        QStringLiteral("      left join bolge on (cari.bolge_id = bolge.id) "),
        QStringLiteral("      where 1=1 "),
        QStringLiteral("      ORDER BY ID DESC "),
    };
}

OrderListPage::OrderListPage(data::TFrm_DataModule &dm, QWidget *parent)
    : common::ListPage(dm, layoutFileKey(), parent)
{
    setObjectName(QStringLiteral("OrderListPage"));
    common::ListGrid *g = grid();
    g->setObjectName(QStringLiteral("grdCagri"));
    g->setColumns(columns());
    // Printed orders in red.
    g->setRowColorWhen(QStringLiteral("YAZDIRILDI"), QStringLiteral("True"), QColor(Qt::red));
    g->setDataset(dm.Tbl_Siparis_Liste);
    // Totals and collections are kept on the order by the lines' and the
    // cash rows' triggers; names and addresses come from the customer.
    reReadOn({QStringLiteral("SIPARIS"), QStringLiteral("SIPARIS_STOK"), QStringLiteral("KASA"), QStringLiteral("CARI")});
    // The caller-ID status under the list.
    layout()->addWidget(new common::DeviceStatusPanel(this));
}

void OrderListPage::query()
{
    db::Dataset *ds = dataModule().Tbl_Siparis_Liste;
    ds->close();
    ds->clearSql();
    for (const QString &line : selectLines())
        ds->addSql(line);
    ds->open();
}

} // namespace orders
