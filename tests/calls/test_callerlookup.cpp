// Who is calling: an exact match of the trimmed number in any of the six
// phone columns, on a real firm database.
#include "calls/CallerLookup.h"
#include "support/WindowFixture.h"

#include <QTest>

namespace {
// Customers 1–6 each have their number in a different phone column. Customer 7 is stored with a
// leading zero, customer 8 with a blank inside, and customers 9 and 10 share one number.
const char *kCustomers = R"(
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Genel');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, ACIK_ADRES, TELEFON_1) VALUES (1, 1, '000001', 'BİR', 'Çarşı Sk. 1', '5550001');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_2) VALUES (2, 1, '000002', 'İKİ', '5550002');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_3) VALUES (3, 1, '000003', 'ÜÇ', '5550003');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_4) VALUES (4, 1, '000004', 'DÖRT', '5550004');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_5) VALUES (5, 1, '000005', 'BEŞ', '5550005');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_6) VALUES (6, 1, '000006', 'ALTI', '5550006');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1) VALUES (7, 1, '000007', 'SIFIRLI', '05550007');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1) VALUES (8, 1, '000008', 'BOŞLUKLU', '555 0008');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1) VALUES (9, 1, '000009', 'ORTAK A', '5550009');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_2) VALUES (10, 1, '000010', 'ORTAK B', '5550009');
)";
}

class TestCallerLookup : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::WindowFixture> f;

private slots:
    void initTestCase()
    {
        f = std::make_unique<testsupport::WindowFixture>();
        f->execute(kCustomers);
    }

    void lookUp_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("id");
        // Rows TELEFON_1 to TELEFON_6: number 555000i must find customer i, one row per phone
        // column.
        for (int i = 1; i <= 6; ++i)
            QTest::addRow("TELEFON_%d", i) << QStringLiteral("555000%1").arg(i) << QString::number(i);
        // Blanks and a tab around the number are trimmed before matching.
        QTest::newRow("blanks around") << QStringLiteral("  5550001 \t") << QStringLiteral("1");
        // No normalisation: "5550007" does not match the stored "05550007", and "5550008" does not
        // match "555 0008".
        QTest::newRow("leading zero differs") << QStringLiteral("5550007") << QStringLiteral("-1");
        QTest::newRow("blank inside differs") << QStringLiteral("5550008") << QStringLiteral("-1");
        QTest::newRow("stored with zero, called with zero") << QStringLiteral("05550007") << QStringLiteral("7");
        // % and _ are matched literally, so they do not act as SQL LIKE wildcards that would match
        // 5550001–5550006.
        QTest::newRow("no wildcard: %") << QStringLiteral("555000%") << QStringLiteral("-1");
        QTest::newRow("no wildcard: _") << QStringLiteral("555000_") << QStringLiteral("-1");
        QTest::newRow("unknown") << QStringLiteral("02120000000") << QStringLiteral("-1");
        // A number that trims to empty finds no one, even though several customers have empty
        // phone columns.
        QTest::newRow("empty") << QStringLiteral("   ") << QStringLiteral("-1");
    }
    void lookUp()
    {
        QFETCH(QString, number);
        QFETCH(QString, id);
        const calls::Caller c = calls::lookUpCaller(f->dm(), number);
        QCOMPARE(c.id, id);
        // known() must agree with the id, and an unknown caller carries no code, name or address.
        QCOMPARE(c.known(), id != QLatin1String("-1"));
        if (!c.known())
            QVERIFY(c.code.isEmpty() && c.name.isEmpty() && c.address.isEmpty());
    }

    void knownCallerCarriesCodeNameAndAddress()
    {
        const calls::Caller c = calls::lookUpCaller(f->dm(), QStringLiteral("5550001"));
        QCOMPARE(c.code, QStringLiteral("000001"));
        QCOMPARE(c.name, QStringLiteral("BİR"));
        QCOMPARE(c.address, QStringLiteral("Çarşı Sk. 1"));
        // Two customers with one number: one of them.
        QVERIFY(QStringList({QStringLiteral("9"), QStringLiteral("10")}).contains(calls::lookUpCaller(f->dm(), QStringLiteral("5550009")).id));
    }

    void databaseFailureGivesTheUnknownCaller()
    {
        // With the connection gone, the lookup fails and gives the unknown caller rather than an
        // error.
        f->dm().disconnect();
        const calls::Caller c = calls::lookUpCaller(f->dm(), QStringLiteral("5550001"));
        QCOMPARE(c.id, QStringLiteral("-1"));
        QVERIFY(c.name.isEmpty());
        // Connected again, the next call finds its customer.
        f->dm().connectTo(data::paramsFor(f->firmPath, f->cred));
        QCOMPARE(calls::lookUpCaller(f->dm(), QStringLiteral("5550001")).id, QStringLiteral("1"));
    }
};

QTEST_MAIN(TestCallerLookup)
#include "test_callerlookup.moc"
