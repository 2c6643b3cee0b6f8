// The company data module on a real firm database: document numbers and
// their write-back, number formats, re-reads after a post, the customer
// balance columns and the ledger.
#include "data/DataModule.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "support/TestDb.h"

#include <QDate>
#include <QtTest>

using data::TFrm_DataModule;

namespace {
// Owns a firm database and a data module connected to it; firm is declared first, so it is built
// before dm and destroyed after it.
struct Module {
    testsupport::FirmDb firm;
    TFrm_DataModule dm;
    Module()
    {
        dm.connectTo(testsupport::paramsFor(firm.path));
        dm.activate();
    }
    // Runs one statement in its own transaction and commits it, apart from the module's own
    // transactions.
    void exec(const QString &sql)
    {
        db::Transaction tr(dm.IBDatabase);
        db::Query q(dm.IBDatabase, tr);
        q.prepare(sql);
        q.execute();
        tr.commit();
    }
    // Reads one value in a new transaction, so only committed data is seen; the transaction is
    // never committed, only dropped.
    QVariant committed(const QString &sql)
    {
        db::Transaction tr(dm.IBDatabase);
        return db::Query::scalar(dm.IBDatabase, tr, sql);
    }
};
} // namespace

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void freshCountersStartAtOneAndWriteBack();
    void counterAdvancesLikeAnOdometer();
    void cancelledOrderLeavesTheCounter();
    void formatsFollowTheSettingsRow_data();
    void formatsFollowTheSettingsRow();
    void postReReadsDerivedValues();
    void balanceColumns();
    void ledgerListsCashRowsAndOrders();
};

// Fis_No(1) gives the next customer number and Fis_No(2) the next order number, held in
// PendingCustomerNumber and PendingOrderNumber; other kinds give an empty string. With empty
// counters both start at 000001 and stay there until WriteBackCounter stores them in tanimlar,
// after which the order number is 000002.
void TestDataModule::freshCountersStartAtOneAndWriteBack()
{
    Module m;
    QCOMPARE(m.dm.Fis_No(1), QStringLiteral("000001"));
    QCOMPARE(m.dm.Fis_No(1), QStringLiteral("000001")); // asking twice without a save
    QCOMPARE(m.dm.Fis_No(2), QStringLiteral("000001"));
    QCOMPARE(m.dm.PendingCustomerNumber, QStringLiteral("000001"));
    QCOMPARE(m.dm.PendingOrderNumber, QStringLiteral("000001"));
    QCOMPARE(m.dm.Fis_No(3), QString());
    m.dm.WriteBackCounter(1);
    m.dm.WriteBackCounter(2);
    QCOMPARE(m.committed(QStringLiteral("select cari_no from tanimlar")).toString(), QStringLiteral("000001"));
    QCOMPARE(m.committed(QStringLiteral("select siparis_no from tanimlar")).toString(), QStringLiteral("000001"));
    QCOMPARE(m.dm.Fis_No(2), QStringLiteral("000002"));
}

void TestDataModule::counterAdvancesLikeAnOdometer()
{
    Module m;
    // reopen makes the module see the committed update: 000999 steps to 001000 and Z9 wraps to A0.
    m.exec(QStringLiteral("update tanimlar set siparis_no = '000999', cari_no = 'Z9'"));
    m.dm.Tbl_Tanimlar->reopen();
    QCOMPARE(m.dm.Fis_No(2), QStringLiteral("001000"));
    QCOMPARE(m.dm.Fis_No(1), QStringLiteral("A0"));
}

void TestDataModule::cancelledOrderLeavesTheCounter()
{
    Module m;
    QCOMPARE(m.dm.Fis_No(2), QStringLiteral("000001"));
    // The order card is cancelled: nothing is written back.
    m.dm.Tr_Tanim.rollbackRetaining();
    m.dm.Tbl_Tanimlar->reopen();
    QCOMPARE(m.dm.Fis_No(2), QStringLiteral("000001"));
    QVERIFY(m.committed(QStringLiteral("select siparis_no from tanimlar")).isNull());
}

// para_ondalik sets the money decimals; 0 to 6 are taken, while 9 and NULL leave the default of 3.
// The 0 row shows 1234.5 rounding up to 1.235.
void TestDataModule::formatsFollowTheSettingsRow_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("moneyDecimals");
    QTest::addColumn<QString>("positive");
    QTest::addColumn<QString>("negative");
    QTest::newRow("two places") << "2" << 2 << "1.234,50 " << "-1.234,50 ";
    QTest::newRow("none") << "0" << 0 << "1.235 " << "-1.235 ";
    QTest::newRow("six places") << "6" << 6 << "1.234,500000 " << "-1.234,500000 ";
    QTest::newRow("out of range keeps the default") << "9" << 3 << "1.234,500 " << "-1.234,500 ";
    QTest::newRow("null keeps the default") << "null" << 3 << "1.234,500 " << "-1.234,500 ";
}

void TestDataModule::formatsFollowTheSettingsRow()
{
    QFETCH(QString, setting);
    QFETCH(int, moneyDecimals);
    QFETCH(QString, positive);
    QFETCH(QString, negative);
    Module m;
    m.exec(QStringLiteral("update tanimlar set para_ondalik = %1").arg(setting));
    // A second module is built because the formats are read when a module activates; m's own
    // format was read before the update.
    data::TFrm_DataModule fresh;
    fresh.connectTo(testsupport::paramsFor(m.firm.path));
    fresh.activate();
    QCOMPARE(fresh.para_ondalik_format.decimals(), moneyDecimals);
    QCOMPARE(fresh.para_ondalik_format.format(db::Decimal(12345, 1)), positive);
    QCOMPARE(fresh.para_ondalik_format.format(db::Decimal(-12345, 1)), negative);
    // For 2 decimals the pattern is ,0.00 ;-,0.00 and for 0 it is ,0 ;-,0 with no decimal part.
    QCOMPARE(fresh.para_ondalik_format.displayPattern(), QStringLiteral(",0%1 ;-,0%1 ").arg(moneyDecimals ? u'.' + QString(moneyDecimals, u'0') : QString()));
}

// Only ISLEM_YERI, STOK_ID and MIKTAR are set; the rest must come back after post. With fiyat_1
// 12, kdv_orani 20 and kdv_dahil True, 3 units give SATIR_TUTAR 36 and KDV 6, the share of 36 at
// 20 out of 120.
void TestDataModule::postReReadsDerivedValues()
{
    Module m;
    m.exec(QStringLiteral("insert into stok (id, stok_adi, kdv_orani, fiyat_1, kdv_dahil) values (1, 'Su', 20, 12, 'True')"));
    auto *ds = m.dm.Tbl_Stok_Fis;
    ds->open();
    ds->insert();
    ds->setValue(QStringLiteral("ISLEM_YERI"), 1);
    ds->setValue(QStringLiteral("STOK_ID"), 1);
    ds->setValue(QStringLiteral("MIKTAR"), 3);
    ds->post();
    QCOMPARE(ds->value(QStringLiteral("BIRIM_FIYAT")).value<db::Decimal>(), db::Decimal(12, 0));
    QCOMPARE(ds->value(QStringLiteral("SATIR_TUTAR")).value<db::Decimal>(), db::Decimal(36, 0));
    QCOMPARE(ds->value(QStringLiteral("KDV")).value<db::Decimal>(), db::Decimal(6, 0));
    QCOMPARE(ds->value(QStringLiteral("CIKIS_MIKTAR")).value<db::Decimal>(), db::Decimal(3, 0));
    QVERIFY(!ds->value(QStringLiteral("TARIH")).isNull());
}

void TestDataModule::balanceColumns()
{
    Module m;
    m.exec(QStringLiteral("insert into bolge (id, bolge, fiyat_kademesi) values (1, 'Merkez', 1)"));
    m.exec(QStringLiteral("insert into stok (id, stok_adi, kdv_orani, fiyat_1, kdv_dahil) values (1, 'Su', 0, 50, 'True')"));
    // 1: only a cancelled order; 2: no orders, cash both ways; 3: an order, partly collected
    m.exec(QStringLiteral("insert into cari (id, cari_adi, bolge_id) values (1, 'İptalci', 1)"));
    m.exec(QStringLiteral("insert into cari (id, cari_adi) values (2, 'Siparişsiz')"));
    m.exec(QStringLiteral("insert into cari (id, cari_adi) values (3, 'Düzenli')"));
    m.exec(QStringLiteral("insert into siparis (id, cari_id, durum, tarih) values (1, 1, 4, current_date - 10)"));
    m.exec(QStringLiteral("insert into siparis_stok (islem_yeri, siparis_id, stok_id, miktar) values (1, 1, 1, 2)"));
    m.exec(QStringLiteral("insert into kasa (islem_yeri, gelir_gider, tutar, cari_id) values (1, 1, 30, 2)"));
    m.exec(QStringLiteral("insert into kasa (islem_yeri, gelir_gider, tutar, cari_id) values (4, 2, 70, 2)"));
    m.exec(QStringLiteral("insert into kasa (islem_yeri, gelir_gider, tutar) values (1, 1, 999)")); // no customer
    m.exec(QStringLiteral("insert into siparis (id, cari_id, tarih) values (2, 3, current_date - 3)"));
    m.exec(QStringLiteral("insert into siparis_stok (islem_yeri, siparis_id, stok_id, miktar) values (1, 2, 1, 1)"));
    m.exec(QStringLiteral("insert into kasa (islem_yeri, gelir_gider, tutar, siparis_id, cari_id) values (2, 1, 20, 2, 3)"));

    // Expected figures: customer 1's order of 2 units at 50 gives BORC 100 though its durum is 4,
    // 10 days ago; customer 2's cash of 30 (gelir_gider 1) and 70 (gelir_gider 2) give ALACAK 30,
    // BORC 70 and BAKIYE 40; customer 3's order of 50 less 20 collected gives BAKIYE 30. BAKIYE is
    // BORC minus ALACAK each time, and the 999 row without a customer counts for no one.
    auto *ds = m.dm.Tbl_Cari_Kart;
    ds->open();
    // All three customers are listed, including the one with no orders.
    QCOMPARE(ds->rowCount(), 3);
    struct Expect { int id; qint64 alacak, borc, bakiye; QVariant gun; };
    const Expect rows[] = {{1, 0, 100, 100, 10}, {2, 30, 70, 40, QVariant()}, {3, 20, 50, 30, 3}};
    for (const Expect &e : rows) {
        QVERIFY(ds->locate(QStringLiteral("ID"), e.id));
        QCOMPARE(ds->value(QStringLiteral("ALACAK")).value<db::Decimal>(), db::Decimal(e.alacak, 0));
        QCOMPARE(ds->value(QStringLiteral("BORC")).value<db::Decimal>(), db::Decimal(e.borc, 0));
        QCOMPARE(ds->value(QStringLiteral("BAKIYE")).value<db::Decimal>(), db::Decimal(e.bakiye, 0));
        // With no orders both the day count and the last order date are NULL.
        QCOMPARE(ds->value(QStringLiteral("SON_SIPARIS_GUN")).isNull(), e.gun.isNull());
        if (!e.gun.isNull())
            QCOMPARE(ds->value(QStringLiteral("SON_SIPARIS_GUN")).toLongLong(), e.gun.toLongLong());
        QCOMPARE(ds->value(QStringLiteral("SON_SIPARIS_TARIH")).isNull(), e.gun.isNull());
    }
    QVERIFY(ds->locate(QStringLiteral("ID"), 1));
    QCOMPARE(ds->value(QStringLiteral("BOLGE")).toString(), QStringLiteral("Merkez"));
}

// The ledger for customer 7 holds the order and the cash row: the order with HAREKET_TIPI 0 and
// GELIR_GIDER 2, the cash row with TESLIM_YERI 1 shown as Merkez although no bolge row is inserted
// in this test.
void TestDataModule::ledgerListsCashRowsAndOrders()
{
    Module m;
    m.exec(QStringLiteral("insert into cari (id, cari_adi) values (7, 'Defter')"));
    m.exec(QStringLiteral("insert into siparis (id, cari_id) values (1, 7)"));
    m.exec(QStringLiteral("insert into kasa (islem_yeri, hareket_tipi, gelir_gider, tutar, cari_id, teslim_yeri) values (1, 1, 1, 15, 7, 1)"));
    auto *ds = m.dm.Tbl_Cari_Hareket;
    ds->setParam(QStringLiteral("id"), 7);
    ds->open();
    QCOMPARE(ds->rowCount(), 2);
    QVERIFY(ds->locate(QStringLiteral("HAREKET_TIPI"), 0));
    QCOMPARE(ds->value(QStringLiteral("GELIR_GIDER")).toLongLong(), 2);
    QVERIFY(ds->locate(QStringLiteral("HAREKET_TIPI"), 1));
    QCOMPARE(ds->value(QStringLiteral("TESLIM_YERI")).toString(), QStringLiteral("Merkez"));
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "test_datamodule.moc"
