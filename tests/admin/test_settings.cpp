// The settings window on a real firm database: what "Kaydet" writes and
// makes the data module use at once (counters, decimal places, default
// place), and that "İptal" writes nothing.
#include "admin/TFrm_Tanimlar.h"
#include "data/ChangeNotifier.h"
#include "data/DataModule.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/WindowFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using admin::TFrm_Tanimlar;

namespace {
// Reads one TANIMLAR value in a fresh transaction on the module's own connection, then rolls back,
// so the value seen is the committed one. The column text is pasted into the SQL, which lets a
// caller pass a subquery instead.
QVariant committed(const testsupport::WindowFixture &f, const QString &column)
{
    db::Transaction tr(f.dm().IBDatabase);
    const QVariant v = db::Query::scalar(f.dm().IBDatabase, tr, QStringLiteral("select %1 from TANIMLAR").arg(column), {});
    tr.rollback();
    return v;
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void showsTheStoredRow();
    void kaydetAppliesAtOnce_data();
    void kaydetAppliesAtOnce();
    void iptalWritesNothing();
};

void TestSettings::showsTheStoredRow()
{
    testsupport::WindowFixture f;
    // CARI_NO and PARA_ONDALIK are set before the window opens, so prepare must show the stored
    // row rather than defaults. SIPARIS_NO is left as the fixture has it and shows empty.
    f.execute("UPDATE TANIMLAR SET CARI_NO = '000041', PARA_ONDALIK = 3;");
    TFrm_Tanimlar w(f.dm());
    QVERIFY(w.prepare());
    QCOMPARE(w.Edt_Cari_No->text(), QStringLiteral("000041"));
    QCOMPARE(w.Edt_Siparis_No->text(), QString());
    QCOMPARE(w.Cmb_Para_Ondalik->currentText(), QStringLiteral("3"));
    QCOMPARE(w.Cmb_Miktar_Ondalik->currentText(), QStringLiteral("0"));
    // The money decimals list offers seven choices and the quantity decimals list five.
    QCOMPARE(w.Cmb_Para_Ondalik->count(), 7);
    QCOMPARE(w.Cmb_Miktar_Ondalik->count(), 5);
    QCOMPARE(w.Cmb_Teslim_Yeri->currentText(), QStringLiteral("Merkez"));
}

void TestSettings::kaydetAppliesAtOnce_data()
{
    QTest::addColumn<QString>("customerCounter");
    QTest::addColumn<QString>("orderCounter");
    QTest::addColumn<QString>("nextCustomer");
    QTest::addColumn<QString>("nextOrder");

    QTest::newRow("digits") << "000100" << "000100" << "000101" << "000101";
    // Counters may hold letters. The expected 0009Z becomes 0010A: Z rolls over to A with a carry,
    // the 9 becomes 0 with another carry, and the 0 before it becomes 1.
    QTest::newRow("letters") << "A00099" << "0009Z" << "A00100" << "0010A";
}

void TestSettings::kaydetAppliesAtOnce()
{
    QFETCH(QString, customerCounter);
    QFETCH(QString, orderCounter);
    QFETCH(QString, nextCustomer);
    QFETCH(QString, nextOrder);

    testsupport::WindowFixture f;
    // A second delivery place, Depo, gives the combo something to select other than the stored
    // default.
    f.execute("INSERT INTO TESLIM_YERI (ID, TESLIM_YERI) VALUES (NEXT VALUE FOR GEN_TESLIM_YERI_ID, 'Depo');");
    QCOMPARE(f.dm().para_ondalik_format.decimals(), 2);
    QSignalSpy formats(&f.dm(), &data::TFrm_DataModule::formatsChanged);
    QSignalSpy changes(&f.dm().changes(), &data::ChangeNotifier::committed);

    TFrm_Tanimlar w(f.dm());
    QVERIFY(w.prepare());
    w.Edt_Cari_No->setText(customerCounter);
    w.Edt_Siparis_No->setText(orderCounter);
    w.Cmb_Para_Ondalik->setCurrentText(QStringLiteral("4"));
    w.Cmb_Miktar_Ondalik->setCurrentText(QStringLiteral("2"));
    w.Cmb_Teslim_Yeri->setCurrentText(QStringLiteral("Depo"));
    // A successful save accepts the dialog and shows no message.
    QVERIFY(w.onKaydet());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(f.prompt.messages().isEmpty());

    QCOMPARE(committed(f, QStringLiteral("CARI_NO")).toString(), customerCounter);
    QCOMPARE(committed(f, QStringLiteral("SIPARIS_NO")).toString(), orderCounter);
    QCOMPARE(committed(f, QStringLiteral("PARA_ONDALIK")).toInt(), 4);
    QCOMPARE(committed(f, QStringLiteral("MIKTAR_ONDALIK")).toInt(), 2);
    // The subquery passed as the column reads Depo's ID, so this compares the stored TESLIM_YERI
    // with that ID.
    QCOMPARE(committed(f, QStringLiteral("TESLIM_YERI")),
             committed(f, QStringLiteral("(select ID from TESLIM_YERI where TESLIM_YERI = 'Depo')")));

    // Open windows follow the module: new formats and the next numbers now.
    QCOMPARE(f.dm().para_ondalik_format.decimals(), 4);
    QCOMPARE(f.dm().miktar_ondalik_format.decimals(), 2);
    // formatsChanged may fire more than once, but exactly one commit notice goes out. Fis_No(1)
    // and Fis_No(2) then give the next customer and order numbers from the saved counters.
    QVERIFY(formats.count() >= 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(f.dm().Fis_No(1), nextCustomer);
    QCOMPARE(f.dm().Fis_No(2), nextOrder);
}

void TestSettings::iptalWritesNothing()
{
    testsupport::WindowFixture f;
    f.execute("UPDATE TANIMLAR SET CARI_NO = '000007', SIPARIS_NO = '000009';");
    QSignalSpy changes(&f.dm().changes(), &data::ChangeNotifier::committed);
    TFrm_Tanimlar w(f.dm());
    QVERIFY(w.prepare());
    w.Edt_Cari_No->setText(QStringLiteral("000500"));
    w.Cmb_Para_Ondalik->setCurrentText(QStringLiteral("5"));
    // İptal rejects the dialog. The edited counter and decimals are not stored, no commit notice
    // is sent, and PARA_ONDALIK keeps the 2 that the fresh database starts with.
    w.Btn_Iptal->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(committed(f, QStringLiteral("CARI_NO")).toString(), QStringLiteral("000007"));
    QCOMPARE(committed(f, QStringLiteral("PARA_ONDALIK")).toInt(), 2);
    QCOMPARE(changes.count(), 0);
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
