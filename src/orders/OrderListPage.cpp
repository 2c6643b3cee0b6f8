#include "orders/OrderListPage.h"

#include "common/GridExport.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "common/TFrm_Kolon_Ayarla.h"
#include "data/DataModule.h"
#include "db/Error.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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

OrderListPage::OrderListPage(data::TFrm_DataModule &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("OrderListPage"));
    m_excel = new QPushButton(common::GridIcons::themed(QStringLiteral("x-office-spreadsheet"), QIcon()),
                              QStringLiteral("Excel'e Aktar"), this);
    m_columns = new QPushButton(common::GridIcons::themed(QStringLiteral("view-visible"), QIcon()),
                                QStringLiteral("Kolon Gizle"), this);
    for (QPushButton *b : {m_excel, m_columns})
        b->setAutoDefault(false);
    m_grid = new common::ListGrid(this);
    m_grid->setObjectName(QStringLiteral("grdCagri"));
    m_grid->setColumns(columns());
    m_grid->setDataModule(&dm);
    // Printed orders in red.
    m_grid->setRowColorWhen(QStringLiteral("YAZDIRILDI"), QStringLiteral("True"), QColor(Qt::red));
    m_grid->setDataset(dm.Tbl_Siparis_Liste);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_excel);
    bar->addWidget(m_columns);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    connect(m_excel, &QPushButton::clicked, this, &OrderListPage::onExcelAktar);
    connect(m_columns, &QPushButton::clicked, this, &OrderListPage::onKolonGizle);
    connect(m_grid, &common::ListGrid::editRequested, this, &OrderListPage::editRequested);
}

void OrderListPage::onSorgula()
{
    db::Dataset *ds = m_dm.Tbl_Siparis_Liste;
    try {
        ds->close();
        ds->clearSql();
        for (const QString &line : selectLines())
            ds->addSql(line);
        ds->open();
        m_queried = true;
    } catch (const db::Error &e) {
        common::Prompt::instance().error(this, e.message());
    }
}

void OrderListPage::onExcelAktar()
{
    common::runExportDialog(this, *m_grid, common::lastExportName());
}

void OrderListPage::onKolonGizle()
{
    common::TFrm_Kolon_Ayarla::run(m_grid, window());
}

void OrderListPage::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Until the criteria panel exists, the list shows every order when first seen.
    if (!m_queried && m_dm.isConnected() && !m_dm.Tbl_Siparis_Liste->isActive())
        onSorgula();
}

} // namespace orders
