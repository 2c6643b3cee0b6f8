// The deposit voucher on a real firm database, opened as the stock tab
// asks for it: its three checks in order (each keeping the window and
// committing nothing), a number that does not read refused in its box,
// the saved row giving the product's empties, "İptal" leaving the row as
// it was, and a row that is no deposit or is gone opening nothing.
#include "CashTest.h"

#include "cash/TFrm_Depozito.h"
#include "cash/Windows.h"
#include "common/LookupCombo.h"
#include "common/NumberBox.h"
#include "common/WindowRegistry.h"

#include <QComboBox>
#include <QLabel>

using cash::TFrm_Depozito;

namespace {
// Customer 1; products 1 Damacana and 2 Tüp; deposit row 50 of customer 1
// with nothing chosen yet, and 51 an order line (no deposit).
const char *kDeposits = R"(
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (1, 1, 'C1', 'ŞEKER AŞ');
INSERT INTO STOK (ID, STOK_KODU, STOK_ADI) VALUES (1, 'S1', 'Damacana');
INSERT INTO STOK (ID, STOK_KODU, STOK_ADI) VALUES (2, 'S2', 'Tüp');
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, CARI_ID, TARIH) VALUES (50, 6, 1, '2024-02-01');
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, CARI_ID, STOK_ID, MIKTAR) VALUES (51, 1, 1, 1, 2);
)";

struct Fixture : testsupport::WindowFixture {
    Fixture()
    {
        execute(kDeposits);
        common::WindowRegistry registry;
        cash::registerWindows(registry);
        nav.setHandlers(registry.handlers());
    }
    QVariant open(qint64 id) { return nav.open(common::nav::DepositVoucher, {{QStringLiteral("id"), id}}); }
    QString committed(const QString &sql) const
    {
        db::Transaction tr(dm().IBDatabase);
        const QVariant v = db::Query::scalar(dm().IBDatabase, tr, sql);
        tr.rollback();
        return v.toString();
    }
    QString row50() const
    {
        return committed(QStringLiteral("select coalesce(stok_id, 0) || ' ' || coalesce(giris_cikis, 0) || ' ' || "
                                        "cast(coalesce(alinan_bos, 0) as integer) || ' ' || cast(giris_bos as integer) || ' ' || "
                                        "cast(cikis_bos as integer) || ' ' || coalesce(tarih, '-') from siparis_stok where id = 50"));
    }
    common::Navigator nav{&dm(), nullptr};
};

void onDeposit(std::function<void(TFrm_Depozito *)> act)
{
    cashtest::onModal<TFrm_Depozito>(std::move(act));
}
} // namespace

class TestDeposit : public QObject {
    Q_OBJECT
private slots:
    void checksInOrderThenSaved();
    void cancelKeepsRow();
    void notADeposit();
};

void TestDeposit::checksInOrderThenSaved()
{
    Fixture f;
    QStringList told;
    QString shown;
    onDeposit([&](TFrm_Depozito *w) {
        QVERIFY(w);
        shown = w->customerName()->text() + u' ' + w->dateBox()->text();
        w->onKaydet();
        QVERIFY(w->productBox()->chooseText(QStringLiteral("Tüp")));
        w->onKaydet();
        w->directionBox()->setCurrentIndex(w->directionBox()->findText(QStringLiteral("Verilen")));
        w->onKaydet();
        w->quantityBox()->setText(QStringLiteral("0"));
        w->onKaydet();
        // Nothing of this is committed while the window is open.
        QCOMPARE(f.row50(), QStringLiteral("0 0 0 0 0 2024-02-01"));
        w->quantityBox()->setText(QStringLiteral("3x"));
        w->onKaydet();
        w->dateBox()->setText(QStringLiteral("30.02.2024"));
        w->quantityBox()->setText(QStringLiteral("3"));
        w->onKaydet();
        told = f.prompt.texts();
        QVERIFY(w->isVisible());
        w->dateBox()->setText(QStringLiteral("02.02.2024"));
        w->onKaydet();
    });
    QCOMPARE(f.open(50).toBool(), true);
    QCOMPARE(shown, QStringLiteral("ŞEKER AŞ 01.02.2024"));
    QCOMPARE(told, (QStringList{TFrm_Depozito::productMissingText(), TFrm_Depozito::directionMissingText(),
                                TFrm_Depozito::quantityMissingText(), TFrm_Depozito::quantityMissingText(),
                                common::NumberBox::notANumberText(), cash::CashListPage::badDateText()}));
    QCOMPARE(f.prompt.messages().size(), told.size());
    // Given to the customer: the empties leave the shop.
    QCOMPARE(f.row50(), QStringLiteral("2 2 3 0 3 2024-02-02"));
    QCOMPARE(f.committed(QStringLiteral("select cast(bos as integer) from (") + data::stockLevelSelect()
                         + QStringLiteral(") where id = 2")),
             QStringLiteral("-3"));
}

void TestDeposit::cancelKeepsRow()
{
    Fixture f;
    onDeposit([](TFrm_Depozito *w) {
        QVERIFY(w);
        QVERIFY(w->productBox()->chooseText(QStringLiteral("Damacana")));
        w->directionBox()->setCurrentIndex(1);
        w->quantityBox()->setText(QStringLiteral("2"));
        w->onKaydet();
        QCOMPARE(w->isVisible(), false);
    });
    f.open(50);
    QCOMPARE(f.row50(), QStringLiteral("1 1 2 2 0 2024-02-01"));
    // Changed, then "İptal": the saved row stays as it was.
    onDeposit([](TFrm_Depozito *w) {
        QVERIFY(w);
        QCOMPARE(w->quantityBox()->text(), QStringLiteral("2,00"));
        w->quantityBox()->setText(QStringLiteral("9"));
        w->directionBox()->setCurrentIndex(2);
        w->onIptal();
    });
    f.open(50);
    QCOMPARE(f.row50(), QStringLiteral("1 1 2 2 0 2024-02-01"));
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestDeposit::notADeposit()
{
    Fixture f;
    // Deleted by another workstation while open: nothing is written.
    onDeposit([&](TFrm_Depozito *w) {
        QVERIFY(w);
        f.execute("DELETE FROM SIPARIS_STOK WHERE ID = 50;");
        QVERIFY(w->productBox()->chooseText(QStringLiteral("Tüp")));
        w->onKaydet();
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(f.open(50).toBool(), false);
    QCOMPARE(f.prompt.texts(), QStringList{cash::CashListPage::goneText()});
    QCOMPARE(f.committed(QStringLiteral("select count(*) from siparis_stok where id = 50")), QStringLiteral("0"));
    f.prompt.clear();
    f.execute("INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, CARI_ID) VALUES (50, 6, 1);");
    // An order line, and a row deleted by another workstation: nothing opens.
    QCOMPARE(f.open(51).toBool(), false);
    f.execute("DELETE FROM SIPARIS_STOK WHERE ID = 50;");
    QCOMPARE(f.open(50).toBool(), false);
    QCOMPARE(f.prompt.texts(), (QStringList{cash::CashListPage::goneText(), cash::CashListPage::goneText()}));
    QCOMPARE(f.committed(QStringLiteral("select islem_yeri || ' ' || miktar from siparis_stok where id = 51")), QStringLiteral("1 2.0000"));
}

QTEST_MAIN(TestDeposit)
#include "test_deposit.moc"
