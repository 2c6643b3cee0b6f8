/*
 * Builds the order list tab on top of OrderQueryPage. The static column, select and grouping
 * definitions feed the grid and the query the base page runs. The constructor binds the grid to
 * the data module's order list dataset and adds the extra commands to the shared command bar. The
 * delete slots work on the grid's dataset inside a SaveScope on the order transaction, and their
 * commit's change notice re-reads the list through the tables given to reReadOn. The grouping menu
 * switches single keys on and off in the grid's grouping list.
 */
#include "orders/OrderListPage.h"

#include "common/OrderCodes.h"
#include "common/DeviceStatus.h"
#include "common/Command.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "common/WaitCursor.h"
#include "data/DataModule.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include <QLayout>

namespace orders {

using common::GridColumn;
using Band = GridColumn::Band;
using Summary = GridColumn::Summary;

// Row number and status go in the left band. The printed check and the three money columns go in
// the right band. The money columns carry group sums, so a grouped list shows each group's order
// total, collection and balance.
QList<GridColumn> OrderListPage::columns()
{
    const QList<GridColumn::MapEntry> status = common::orderStatusEntries();
    const QList<GridColumn::MapEntry> source = common::orderSourceEntries();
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

// The select ends in "where 1=1", so each criteria line, which starts with "and", can be appended
// as it is. The left joins keep orders that have no customer, staff or region, and the joined
// fields are then null for those rows.
QStringList OrderListPage::baseSelectLines()
{
    return {
        QStringLiteral("select "),
        QStringLiteral("      siparis.ID,siparis.TARIH,siparis.SAAT,siparis.kaynak,siparis.durum,siparis.NOTLAR,siparis.HATNO, "),
        QStringLiteral("      siparis.TELEFON,siparis.TESLIM_EDILDI,siparis.TOPLAM,siparis.TAHSILAT,siparis.BAKIYE,siparis.TAHSIL_EDILDI,siparis.YAZDIRILDI,siparis.SIPARIS_NO, "),
        // "Hesap Bilgisi" opens the order's customer.
        QStringLiteral("      siparis.CARI_ID, "),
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
    };
}

// These keys are paired by index with the captions list in the constructor, so both lists must
// stay the same length and in the same order.
QStringList OrderListPage::groupingEntries()
{
    return {QStringLiteral("TARIH"), QStringLiteral("HATNO"), QStringLiteral("TELEFON"),
            QStringLiteral("CARI_ADI"), QStringLiteral("DURUM"), QStringLiteral("KAYNAK")};
}

// Every column is qualified with its table because the select joins several tables. The name
// condition matches against the customer's name, not a field of the order.
CriteriaColumns OrderListPage::criteriaColumns() const
{
    return {QStringLiteral("siparis.tarih"), QStringLiteral("siparis.saat"), QStringLiteral("siparis.durum"),
            QStringLiteral("siparis.kaynak"), QStringLiteral("cari.cari_adi")};
}

// Delegates to the full constructor with no navigator passed.
OrderListPage::OrderListPage(data::TFrm_DataModule &dm, QWidget *parent) : OrderListPage(dm, nullptr, parent) {}

OrderListPage::OrderListPage(data::TFrm_DataModule &dm, common::Navigator *nav, QWidget *parent)
    : OrderQueryPage(dm, nav, layoutFileKey(), nullptr, parent)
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

    QHBoxLayout *bar = commandBar();
    // Takes the button out of the bar and puts it back just before the anchor. The anchor's index
    // is read after the removal, so it is the right insert position.
    auto before = [bar](QPushButton *b, QWidget *anchor) {
        bar->removeWidget(b);
        bar->insertWidget(bar->indexOf(anchor), b);
    };
    m_delete = addCommand(QStringLiteral("edit-delete"), QStringLiteral("Kayıt Sil"));
    m_deleteAll = addCommand(QStringLiteral("edit-clear"), QStringLiteral("Tümünü Sil"));
    m_account = addCommand(QStringLiteral("x-office-address-book"), QStringLiteral("Hesap Bilgisi"));
    // Each button goes in just before the search button, so they keep this order: first [delete,
    // search], then [delete, deleteAll, search], then the account button before search.
    for (QPushButton *b : {m_delete, m_deleteAll, m_account})
        before(b, searchButton());
    m_group = addCommand(QStringLiteral("view-list-tree"), QStringLiteral("Çağrı Gruplandır"));
    m_delete->setObjectName(QStringLiteral("Btn_Kayit_Sil"));
    m_deleteAll->setObjectName(QStringLiteral("Btn_Tumunu_Sil"));
    m_account->setObjectName(QStringLiteral("Btn_Hesap_Bilgisi"));
    m_group->setObjectName(QStringLiteral("Btn_Cagri_Grupla"));
    // The menu is parented to the button, so Qt deletes it together with the button.
    m_groupMenu = new QMenu(m_group);
    const QStringList captions{QStringLiteral("Sipariş Tarihi"), QStringLiteral("Hat No"), QStringLiteral("Telefon"),
                               QStringLiteral("Adı/Ünvanı"), QStringLiteral("Durum"), QStringLiteral("Kaynak")};
    const QStringList keys = groupingEntries();
    // captions[i] labels the action for keys[i], and the key is captured by value in each lambda.
    for (int i = 0; i < keys.size(); ++i)
        m_groupMenu->addAction(captions[i], this, [this, key = keys[i]] { onGroupEntry(key); });
    m_groupMenu->addSeparator();
    // An empty key means "clear all grouping" in onGroupEntry.
    m_groupMenu->addAction(QStringLiteral("Gruplama İptal"), this, [this] { onGroupEntry(QString()); });
    m_group->setMenu(m_groupMenu);

    m_dayEnd = new QPushButton(common::GridIcons::themed(QStringLiteral("x-office-document"), QIcon()),
                               QStringLiteral("Gün Sonu\nRaporu"), this);
    m_dayEnd->setObjectName(QStringLiteral("Btn_Gun_Sonu"));
    // Not auto-default, so an Enter press inside the page does not click it.
    m_dayEnd->setAutoDefault(false);
    bar->addWidget(m_dayEnd);

    connect(m_delete, &QPushButton::clicked, this, &OrderListPage::onKayitSil);
    connect(m_deleteAll, &QPushButton::clicked, this, &OrderListPage::onTumunuSil);
    connect(m_account, &QPushButton::clicked, this, &OrderListPage::onHesapBilgisi);
    connect(m_dayEnd, &QPushButton::clicked, this, &OrderListPage::onGunSonu);
    letCommandsShrink();
    // The caller-ID status under the list.
    layout()->addWidget(new common::DeviceStatusPanel(this));
}

void OrderListPage::onKayitSil()
{
    // With no row there is nothing to delete, and the short-circuit skips the confirmation prompt.
    if (!hasRow() || !common::Prompt::instance().confirmDelete(this, QStringLiteral("Bu kaydı silmek istiyor musunuz ?")))
        return;
    common::runCommand(this, [this] {
        data::TFrm_DataModule &dm = dataModule();
        // An order another workstation deleted meanwhile deletes nothing;
        // the commit's change notice reads the list again all the same.
        data::SaveScope save(dm.Tr_Siparis, dm.changes());
        // Deletes only the grid's current row.
        save.remove(*grid()->dataset());
        save.commit();
    });
}

void OrderListPage::onTumunuSil()
{
    if (!hasRow()
        || !common::Prompt::instance().confirmDelete(this, QStringLiteral("Kayıtların tümünü silmek istiyor musunuz ?")))
        return;
    common::runCommand(this, [this] {
        common::WaitCursor busy;
        data::TFrm_DataModule &dm = dataModule();
        db::Dataset *ds = grid()->dataset();
        // Every order the query and the filter row give, not only the
        // rows read so far.
        ds->fetchAll();
        // All ids are collected before any delete runs, so the dataset is only read while the loop
        // builds the list.
        QVector<qint64> ids;
        ids.reserve(ds->rowCount());
        for (int r = 0; r < ds->rowCount(); ++r)
            ids << ds->value(r, QStringLiteral("ID")).toLongLong();
        // One transaction: a failure on any order keeps them all.
        data::SaveScope save(dm.Tr_Siparis, dm.changes());
        // Prepared once and run once per id with a new ID parameter.
        db::Query del(dm.IBDatabase, dm.Tr_Siparis);
        del.prepare(QStringLiteral("delete from siparis where id = :ID"));
        for (qint64 id : std::as_const(ids)) {
            del.setParam(QStringLiteral("ID"), id);
            del.execute();
            // Records each deleted order, so the commit's change notice covers every one of them.
            save.touch(QStringLiteral("SIPARIS"), id);
        }
        save.commit();
    });
}

void OrderListPage::onHesapBilgisi()
{
    if (!hasRow())
        return;
    // Read from the current row. It is null when the order has no customer, and -1 is also treated
    // as no customer.
    const QVariant customer = grid()->dataset()->value(QStringLiteral("CARI_ID"));
    if (customer.isNull() || !customer.isValid() || customer.toLongLong() == -1) {
        common::Prompt::instance().info(this, QStringLiteral("Rehber Kaydı Bulunamadı !"));
        return;
    }
    // Without a navigator the command does nothing and shows no message.
    if (!navigator())
        return;
    navigator()->openCustomerCard(customer.toLongLong(), this);
    // Reads the list again after the customer card call returns, so name or address changes made
    // there appear in the list.
    reRead();
}

void OrderListPage::onGroupEntry(const QString &key)
{
    db::Dataset *ds = grid()->dataset();
    // Grouping is not touched on an inactive or empty dataset.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    common::runCommand(this, [&] {
        common::ListGrid *g = grid();
        // A key already grouped, compared case-insensitively, is removed; any other key is added.
        // For example, with grouping ["TARIH"], choosing HATNO adds it, and choosing HATNO again
        // removes it.
        if (key.isEmpty())
            g->clearGrouping();
        else if (g->grouping().contains(key, Qt::CaseInsensitive))
            g->removeGrouping(key);
        else
            g->addGrouping(key, 1); // the second level, or the only one
    });
}

void OrderListPage::onGunSonu()
{
    // Opens the day-end report with no arguments, and only when a navigator exists.
    if (navigator())
        navigator()->open(common::nav::DayEndReport, {}, this);
}

} // namespace orders
