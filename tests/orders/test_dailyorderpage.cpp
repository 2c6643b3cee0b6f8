// The daily-orders tab over a real firm database: one row per order line
// of place 1 with the line's own customer, newest first, on the shared
// criteria (the line's date and time, the order's status), the row count
// in the footer also beyond the rows read, "Düzenle" opening the line's
// order, and its registration and layout file.
#include "common/GridTestData.h"

#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "data/DataModule.h"
#include "orders/DailyOrderPage.h"
#include "orders/OrderListPage.h"
#include "support/WindowFixture.h"

#include <QPushButton>
#include <QtTest>

namespace {

// Lines of two days; one not sold from a place (2), one whose customer is
// not the order's.
const char *kLines = R"(
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, TARIH, SAAT) VALUES (101, 1, 1, 1, 1, 1, '2024-03-01', '09:15:00');
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, TARIH, SAAT) VALUES (102, 1, 2, 5, 1, 2, '2024-03-01', '10:20:00');
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, TARIH, SAAT) VALUES (103, 2, 2, 2, 1, 3, '2024-03-01', '10:21:00');
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, TARIH, SAAT) VALUES (104, 1, 3, 3, 1, 4, '2024-03-02', '11:30:00');
)";

struct Fixture : testsupport::WindowFixture {
    QWidget host;
    common::Navigator nav{&dm(), &host};
    std::unique_ptr<orders::DailyOrderPage> page;
    QList<common::NavRequest> requests;

    Fixture()
    {
        execute(gridtest::kOrders);
        execute("DELETE FROM SIPARIS_STOK");
        execute(kLines);
        page = std::make_unique<orders::DailyOrderPage>(dm(), &nav);
        page->resize(1200, 600);
        nav.setHandler(common::nav::OrderCard, [this](const common::NavRequest &r) {
            requests << r;
            return QVariant();
        });
    }
    ~Fixture()
    {
        if (!prompt.messages().isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("unexpected messages: ") + prompt.texts().join(u'|')), __FILE__, __LINE__);
    }
    common::ListGrid *grid() const { return page->grid(); }
    QStringList shown(const QString &key) const
    {
        grid()->model()->fetchAllRows();
        return gridtest::shown(*grid(), key);
    }
    void range(const QDate &from, const QDate &to)
    {
        page->criteria().ftarih = from;
        page->criteria().etarih = to;
        page->criteria().notify();
    }
};

} // namespace

class TestDailyOrderPage : public QObject {
    Q_OBJECT
private slots:
    void listsOrderLinesWithTheLinesCustomer();
    void criteriaApplyToTheLine();
    void footerCountsEveryRow();
    void editOpensTheLinesOrder();
};

void TestDailyOrderPage::listsOrderLinesWithTheLinesCustomer()
{
    Fixture f;
    QCOMPARE(f.page->layoutKey(), QStringLiteral("GrdGSiparis"));
    f.execute("UPDATE SIPARIS_STOK SET TARIH = CURRENT_DATE WHERE ID IN (101, 102, 103)");
    f.page->show(); // today's lines
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    QCOMPARE(f.shown(QStringLiteral("SIPARIS_NO")), (QStringList{"000002", "000001"}));
    // Order 2 is ŞİŞLİ SU's; its line was sold to ÇAĞLAR ÖZ.
    QCOMPARE(f.shown(QStringLiteral("CARI_ADI")), (QStringList{"ÇAĞLAR ÖZ", "İSTANBUL GAZ"}));
    QCOMPARE(f.shown(QStringLiteral("STOK_ADI")).first(), QStringLiteral("Damacana"));
    QCOMPARE(f.shown(QStringLiteral("DURUM")).first(), QStringLiteral("Yeni Çağrı"));
    QCOMPARE(f.shown(QStringLiteral("MIKTAR")).first(), QStringLiteral("2 "));
    QCOMPARE(f.grid()->footerText(QStringLiteral("#")), QStringLiteral("2"));

    QStringList left, right;
    for (const common::GridColumn &c : orders::DailyOrderPage::columns()) {
        if (c.band == common::GridColumn::Band::Left)
            left << c.caption;
        if (c.band == common::GridColumn::Band::Right)
            right << c.caption;
    }
    QCOMPARE(left, (QStringList{"#", "Durumu"}));
    QCOMPARE(right, (QStringList{"Miktar", "Teslim Edildi"}));
}

void TestDailyOrderPage::criteriaApplyToTheLine()
{
    Fixture f;
    // Shared with the order tab: what is set there is in force here.
    orders::OrderListPage orderTab(f.dm(), &f.nav);
    orderTab.criteria().durum = 1;
    f.range(QDate(2024, 3, 1), QDate(2024, 3, 2));
    f.page->grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("x")); // emptied by "Sorgula"
    QVERIFY(f.page->onSorgula());
    QCOMPARE(f.grid()->filterText(QStringLiteral("CARI_ADI")), QString());
    QCOMPARE(f.shown(QStringLiteral("SIPARIS_NO")), (QStringList{"000002", "000001"})); // order 3 is "Anons Edildi"
    orderTab.criteria().durum = 0;
    orderTab.criteria().fsaat = QTime(10, 0);
    orderTab.criteria().esaat = QTime(12, 0);
    orderTab.criteria().cari = QStringLiteral("ığdır");
    QVERIFY(f.page->onSorgula());
    QCOMPARE(f.shown(QStringLiteral("SIPARIS_NO")), QStringList{"000003"});
}

void TestDailyOrderPage::footerCountsEveryRow()
{
    Fixture f;
    f.dm().Tbl_Gunluk_Siparis->setPageSize(2);
    f.range(QDate(2024, 3, 1), QDate(2024, 3, 2));
    QVERIFY(f.page->onSorgula());
    QCOMPARE(f.dm().Tbl_Gunluk_Siparis->rowCount(), 2);
    QCOMPARE(f.grid()->footerText(QStringLiteral("#")), QStringLiteral("3"));
    QCOMPARE(f.dm().Tbl_Gunluk_Siparis->rowCount(), 2); // counted, not read
    f.grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("istanbul"));
    QCOMPARE(f.grid()->footerText(QStringLiteral("#")), QStringLiteral("1"));
}

void TestDailyOrderPage::editOpensTheLinesOrder()
{
    Fixture f;
    f.range(QDate(2024, 3, 2), QDate(2024, 3, 2));
    QVERIFY(f.page->onSorgula());
    f.page->editButton()->click();
    QCOMPARE(f.requests.size(), 1);
    QCOMPARE(f.requests[0].id(), 3);
    f.range(QDate(2030, 3, 2), QDate(2030, 3, 2));
    QVERIFY(f.page->onSorgula());
    f.page->editButton()->click();
    QCOMPARE(f.prompt.texts(), QStringList{"Kayıt Bulunumadı !"});
    f.prompt.clear();
}

QTEST_MAIN(TestDailyOrderPage)
#include "test_dailyorderpage.moc"
