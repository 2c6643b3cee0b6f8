// The order tab's list on the company data module over a real firm
// database: its columns and bands, the query, printed rows in red, group
// sums of the money columns and the two commands.
#include "common/GridTestData.h"

#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "common/TFrm_Kolon_Ayarla.h"
#include "data/DataModule.h"
#include "orders/OrderListPage.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using common::GridColumn;
using common::GridModel;

namespace {
struct Fixture {
    testsupport::FirmDb firm;
    data::TFrm_DataModule dm;
    Fixture()
    {
        firm.conn.executeScript(QString::fromUtf8(gridtest::kOrders));
        dm.connectTo(testsupport::paramsFor(firm.path));
        dm.activate();
    }
};
} // namespace

class TestOrderListPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_prompt = &common::ScriptedPrompt::installNew(); }
    void init() { m_prompt->clear(); }
    void cleanup() { QVERIFY2(m_prompt->messages().isEmpty(), qPrintable(m_prompt->texts().join(u'|'))); }
    void columnsAndBands();
    void queryListsEveryOrderNewestFirst();
    void groupsSumTheMoneyColumns();
    void columnChooserCommand();

private:
    common::ScriptedPrompt *m_prompt = nullptr;
};

void TestOrderListPage::columnsAndBands()
{
    const QList<GridColumn> cols = orders::OrderListPage::columns();
    QStringList left, middle, right;
    for (const GridColumn &c : cols) {
        QStringList &band = c.band == GridColumn::Band::Left ? left : c.band == GridColumn::Band::Right ? right : middle;
        band << c.caption + (c.field.isEmpty() ? QString() : u'=' + c.field);
    }
    QCOMPARE(left, (QStringList{"#", "Durumu=DURUM"}));
    QCOMPARE(middle, (QStringList{"Sipariş No=SIPARIS_NO", "Tarih=TARIH", "Saat=SAAT", "Müşteri Kodu=CARI_KODU",
                                  "Adı/Ünvanı=CARI_ADI", "Hat No=HATNO", "Telefon No=TELEFON", "Notlar=NOTLAR",
                                  "Bölge=BOLGE", "Açık Adres=ACIK_ADRES", "Adres Tarifi=ADRES_TARIFI",
                                  "Teslim Edildi=TESLIM_EDILDI", "Teslimatçı=PERSONEL", "Tahsil Edildi=TAHSIL_EDILDI",
                                  "Kaynak=KAYNAK"}));
    QCOMPARE(right, (QStringList{"Yazdırıldı=YAZDIRILDI", "Sipariş Tutarı=TOPLAM", "Tahsilat=TAHSILAT", "Sipariş Bakiye=BAKIYE"}));
    QVERIFY(!cols[0].sortable && !cols[0].filterable && !cols[0].focusable);
}

void TestOrderListPage::queryListsEveryOrderNewestFirst()
{
    Fixture f;
    orders::OrderListPage page(f.dm);
    QCOMPARE(page.excelButton()->text(), QStringLiteral("Excel'e Aktar"));
    QCOMPARE(page.columnsButton()->text(), QStringLiteral("Kolon Gizle"));
    page.resize(1000, 500);
    page.show(); // the first show reads the list
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    db::Dataset *ds = f.dm.Tbl_Siparis_Liste;
    QVERIFY(ds->isActive());
    QCOMPARE(ds->sqlLines(), orders::OrderListPage::selectLines());

    common::ListGrid *grid = page.grid();
    grid->model()->fetchAllRows();
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("SIPARIS_NO")),
             (QStringList{"000006", "000005", "000004", "000003", "000002", "000001"}));
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("DURUM")).first(), QStringLiteral("Anons Edildi"));
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("BOLGE")).first(), QStringLiteral("Merkez"));
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("KAYNAK")).at(1), QStringLiteral("Kullanıcı"));
    // Money in the firm's format (two decimals in a new firm).
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("BAKIYE")).last(), QStringLiteral("6,00 "));

    GridModel *m = grid->model();
    const int name = grid->columnIndex(QStringLiteral("CARI_ADI"));
    QCOMPARE(m->index(1, name).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red)); // order 5 was printed
    QVERIFY(!m->index(0, name).data(Qt::ForegroundRole).isValid());

    // The Turkish-aware filter goes to the database for this paged list.
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("ığdır"));
    QCOMPARE(gridtest::shown(*grid, QStringLiteral("SIPARIS_NO")), QStringList{"000003"});
    grid->setFilterText(QStringLiteral("CARI_ADI"), QString());
    grid->setFilterText(QStringLiteral("TESLIM_EDILDI"), QStringLiteral("Hayır"));
    grid->model()->fetchAllRows();
    QCOMPARE(m->rowCount(), 6);
}

void TestOrderListPage::groupsSumTheMoneyColumns()
{
    Fixture f;
    orders::OrderListPage page(f.dm);
    page.onSorgula();
    common::ListGrid *grid = page.grid();
    grid->setGrouping({QStringLiteral("DURUM")});
    GridModel *m = grid->model();
    const QModelIndex newCalls = m->index(0, 0);
    QCOMPARE(m->groupCaption(newCalls), QStringLiteral("Durumu : Yeni Çağrı"));
    const QModelIndex footer = m->index(m->rowCount(newCalls) - 1, 0, newCalls);
    QCOMPARE(m->rowKind(footer), GridModel::RowKind::GroupFooter);
    auto sum = [&](const char *key) { return footer.siblingAtColumn(grid->columnIndex(QLatin1String(key))).data().toString(); };
    QCOMPARE(sum("TOPLAM"), QStringLiteral("70,00 "));
    QCOMPARE(sum("TAHSILAT"), QStringLiteral("4,00 "));
    QCOMPARE(sum("BAKIYE"), QStringLiteral("66,00 "));
    QCOMPARE(sum("CARI_ADI"), QString());
}

void TestOrderListPage::columnChooserCommand()
{
    Fixture f;
    orders::OrderListPage page(f.dm);
    common::ListGrid *grid = page.grid();
    const int phone = grid->columnIndex(QStringLiteral("TELEFON"));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<common::TFrm_Kolon_Ayarla *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        seen = true;
        dlg->list()->item(phone)->setCheckState(Qt::Unchecked);
        QVERIFY(!grid->isColumnVisible(phone)); // at once, before the window closes
        dlg->closeButton()->click();
    });
    page.columnsButton()->click();
    QVERIFY(seen);
    QVERIFY(!grid->isColumnVisible(phone));
    QVERIFY(grid->viewOf(QStringLiteral("TELEFON"))->isColumnHidden(phone));
}

QTEST_MAIN(TestOrderListPage)
#include "test_orderlistpage.moc"
