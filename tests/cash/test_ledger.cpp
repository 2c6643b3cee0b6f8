// The three sub-tabs under the customer list on a real firm database: the
// ledger (orders as debts, collections as credits, by date and time; the
// customer's balance from the summaries agreeing), debit and credit notes
// moving the balance but never the cash book, collections and payments
// recorded for the customer, entries opened by origin, deleting (orders
// refused, an order collection allowed, a row gone meanwhile), and the
// order lines and orders with their commands.
#include "CashTest.h"

#include "cash/CashQuery.h"
#include "cash/CustomerPanels.h"
#include "cash/TFrm_Cari_Fis.h"
#include "cash/TFrm_Kasa_Fis.h"
#include "common/GridTestData.h"
#include "common/ListGrid.h"
#include "common/LookupCombo.h"
#include "common/NumberBox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using cash::CustomerPanel;
using cash::LedgerPanel;
using cash::OrderPanel;
using cash::TFrm_Cari_Fis;
using cash::TFrm_Kasa_Fis;

namespace {
// Customer 1 ŞEKER AŞ: orders 7 (2 x 5 = 10, 1 Feb 10:00) and 8 (3 x 5 =
// 15, 3 Feb), a collection of 20 entered on order 7 (2 Feb), and a deposit
// of 4 empties. Customer 2 has an order and a cash row of its own;
// customer 3 has nothing.
const char *kLedger = R"(
INSERT INTO BOLGE (ID, BOLGE) VALUES (1, 'Merkez');
INSERT INTO PERSONEL (ID, PERSONEL) VALUES (1, 'Kurye Ali');
INSERT INTO STOK (ID, STOK_ADI, BIRIM, FIYAT_1, KDV_ORANI, KDV_DAHIL) VALUES (1, 'Damacana', 'Adet', 5, 0, 'True');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, BOLGE_ID) VALUES (1, 1, 'C1', 'ŞEKER AŞ', 1);
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, BOLGE_ID) VALUES (2, 1, 'C2', 'Başka', 1);
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, BOLGE_ID) VALUES (3, 1, 'C3', 'Boş', 1);
INSERT INTO SIPARIS (ID, CARI_ID, TARIH, SAAT, HATNO, KAYNAK, DURUM, PERSONEL_ID) VALUES (7, 1, '2024-02-01', '10:00:00', '1', 1, 3, 1);
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, TARIH) VALUES (70, 1, 7, 1, 1, 2, '2024-02-01');
INSERT INTO SIPARIS (ID, CARI_ID, TARIH, SAAT, HATNO, KAYNAK, DURUM) VALUES (8, 1, '2024-02-03', '09:00:00', '2', 2, 1);
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, TARIH) VALUES (80, 1, 8, 1, 1, 3, '2024-02-03');
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, CARI_ID, STOK_ID, GIRIS_CIKIS, ALINAN_BOS) VALUES (90, 6, 1, 1, 2, 4);
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, SAAT, SIPARIS_ID, CARI_ID, ACIKLAMA) VALUES (1, 2, 1, 1, 20, '2024-02-02', '12:00:00', 7, 1, 'Sipariş Tahsilat');
INSERT INTO SIPARIS (ID, CARI_ID, TARIH) VALUES (9, 2, '2024-02-01');
INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR) VALUES (91, 1, 9, 2, 1, 1);
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, CARI_ID) VALUES (2, 1, 1, 1, 3, '2024-02-01', 2);
ALTER SEQUENCE GEN_KASA_ID RESTART WITH 99;
)";

// Customer 1 is the ledger panel's subject from the start, and every navigation request goes to
// the handlers set here rather than opening real order windows.
struct Fixture : testsupport::WindowFixture {
    Fixture()
    {
        execute(kLedger);
        // Each order-card or new-order request is recorded as its name followed by key=value pairs
        // (for example "siparis.kart id=7 modal=true") and answers with an empty QVariant, so the
        // tests compare the requests rather than the windows.
        for (const QString &what : {common::nav::OrderCard, common::nav::NewOrder})
            nav.setHandler(what, [this](const common::NavRequest &r) -> QVariant {
                QStringList args;
                for (auto it = r.args.cbegin(); it != r.args.cend(); ++it)
                    args << it.key() + u'=' + it.value().toString();
                requests << r.what + u' ' + args.join(u' ');
                return {};
            });
        // The panel is shown before setSubject(1) loads customer 1, so the rows and visibility
        // checks work on a displayed panel.
        ledger.resize(900, 400);
        ledger.show();
        ledger.setSubject(1);
    }
    // Reads a column of the panel's grid as it is displayed, with the formatting it has on screen,
    // such as "10,00 ".
    QStringList shown(const CustomerPanel &p, const QString &field) const { return gridtest::shown(*p.grid(), field); }
    // Reads a single value in a transaction of its own and rolls it back, so it reads only what
    // has been committed and leaves nothing open; a null value comes back as an empty string.
    QString committed(const QString &sql) const
    {
        db::Transaction tr(dm().IBDatabase);
        const QVariant v = db::Query::scalar(dm().IBDatabase, tr, sql);
        tr.rollback();
        return v.toString();
    }
    // "borç alacak bakiye" of a customer as the customer list reads them.
    QString balance(qint64 id) const
    {
        return committed(QStringLiteral("select cast(borc as integer) || ' ' || cast(alacak as integer) || ' ' || "
                                        "cast(bakiye as integer) from (%1) where id = %2")
                             .arg(data::customerBalanceSelect())
                             .arg(id));
    }
    // Moves the ledger's current row by ID; order entries appear under their negated order id (-7,
    // -8), cash rows under their KASA id.
    bool focus(qint64 id) { return ledger.dataset()->locate(QStringLiteral("ID"), id); }

    // Members are built in declaration order, so nav and requests already exist when ledger is
    // constructed with nav.
    common::Navigator nav{&dm(), nullptr};
    QStringList requests;
    LedgerPanel ledger{dm(), nav};
};
} // namespace

class TestLedger : public QObject {
    Q_OBJECT
private slots:
    void ledgerAndBalance();
    void notesMoveTheBalanceOnly_data();
    void notesMoveTheBalanceOnly();
    void collectionAndPayment();
    void openByOrigin();
    void deleting();
    void orderTabs();
};

// The rows are sorted by date: order 7 (2 × 5 = 10) as a debt, the collection of 20 as a credit,
// and order 8 (3 × 5 = 15) as a debt.
void TestLedger::ledgerAndBalance()
{
    Fixture f;
    QCOMPARE(f.shown(f.ledger, QStringLiteral("TARIH")), (QStringList{"01.02.2024", "02.02.2024", "03.02.2024"}));
    QCOMPARE(f.shown(f.ledger, QStringLiteral("HAREKET_TIPI")), (QStringList{"Sipariş", "Cariden Tahsilat", "Sipariş"}));
    QCOMPARE(f.shown(f.ledger, QStringLiteral("GELIR_GIDER")), (QStringList{"Borç", "Alacak", "Borç"}));
    QCOMPARE(f.shown(f.ledger, QStringLiteral("GIDER")).join(u'|'), QStringLiteral("10,00 |0,00 |15,00 "));
    QCOMPARE(f.shown(f.ledger, QStringLiteral("GELIR")).join(u'|'), QStringLiteral("0,00 |20,00 |0,00 "));
    QCOMPARE(f.balance(1), QStringLiteral("25 20 5"));
    // Another customer: only its own entries.
    f.ledger.setSubject(2);
    QCOMPARE(f.ledger.dataset()->rowCount(), 2);
    f.ledger.setSubject(3);
    QCOMPARE(f.ledger.dataset()->rowCount(), 0);
}

// Starting from "25 20 5", a debit note of 7 makes the debt 32 and the balance 12, and a credit
// note of 7 makes the credit 27 and the balance 25 − 27 = −2.
void TestLedger::notesMoveTheBalanceOnly_data()
{
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("label");
    QTest::newRow("Borçlandır") << false << "32 20 12" << "Borçlandır";
    QTest::newRow("Alacaklandır") << true << "25 27 -2" << "Alacaklandır";
}

void TestLedger::notesMoveTheBalanceOnly()
{
    QFETCH(bool, credit);
    QFETCH(QString, balance);
    QFETCH(QString, label);
    Fixture f;
    QString shown;
    // onModal has to be set before the command that opens the modal window, because the callback
    // acts on that window while it is open.
    cashtest::onModal<TFrm_Kasa_Fis>([&](TFrm_Kasa_Fis *w) {
        QVERIFY(w);
        shown = w->windowTitle() + u' ' + w->customerName()->text();
        // No till, type, payment type or person on a note.
        QVERIFY(!w->typeBox()->isVisible() && !w->placeBox()->isVisible() && !w->personnelBox()->isVisible());
        w->dateBox()->setText(QStringLiteral("04.02.2024"));
        w->amountBox()->setText(QStringLiteral("7"));
        w->onKaydet();
    });
    credit ? f.ledger.onAlacaklandir() : f.ledger.onBorclandir();
    QCOMPARE(shown, QStringLiteral("Cari İşlemler ŞEKER AŞ"));
    QVERIFY(f.prompt.messages().isEmpty());
    QCOMPARE(f.balance(1), balance);
    // The ledger followed the commit.
    QCOMPARE(f.shown(f.ledger, QStringLiteral("HAREKET_TIPI")).last(), label);
    // The generator restarts at 99, so id >= 99 finds only the note saved here: place 4, with type
    // 9 and side 1 for a credit or type 8 and side 2 for a debit.
    QCOMPARE(f.committed(QStringLiteral("select islem_yeri || ' ' || hareket_tipi || ' ' || gelir_gider from kasa where id >= 99")),
             credit ? QStringLiteral("4 9 1") : QStringLiteral("4 8 2"));
    // Never in the cash book, even with both types ticked.
    cash::CashCriteria c;
    // Both note types are asked for, so a count of zero shows that the cash book's own query
    // leaves notes out.
    c.typeFilter = QStringLiteral(" 8,9");
    const cash::CashStatement st = cash::cashStatement(c);
    db::Transaction tr(f.dm().IBDatabase);
    db::Query q(f.dm().IBDatabase, tr);
    // The ORDER BY clause is cut off so that the statement can be counted as a subquery.
    q.prepare(QStringLiteral("select count(*) from (") + st.sql.section(QStringLiteral(" order by"), 0, 0) + u')');
    q.execute();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void TestLedger::collectionAndPayment()
{
    Fixture f;
    // A collection and then a payment are entered, each on a voucher that opens with the customer
    // already filled in and the customer button enabled.
    for (bool payment : {false, true}) {
        QString shown;
        cashtest::onModal<TFrm_Kasa_Fis>([&](TFrm_Kasa_Fis *w) {
            QVERIFY(w);
            shown = w->typeBox()->currentText() + u' ' + w->customerName()->text() + u' '
                    + (w->customerButton()->isEnabled() ? u'+' : u'-');
            w->amountBox()->setText(QStringLiteral("6"));
            w->onKaydet();
        });
        payment ? f.ledger.onOdeme() : f.ledger.onTahsilat();
        QCOMPARE(shown, payment ? QStringLiteral("Cariye Ödeme ŞEKER AŞ +") : QStringLiteral("Cariden Tahsilat ŞEKER AŞ +"));
    }
    // Both rows go to place 1 with customer 1: the collection as type 1 income, the payment as
    // type 2 expense.
    QCOMPARE(f.committed(QStringLiteral("select list(islem_yeri || ':' || hareket_tipi || ':' || gelir_gider || ':' || cari_id, ' ') "
                                        "from (select * from kasa where id >= 99 order by id)")),
             QStringLiteral("1:1:1:1 1:2:2:1"));
    // The payment of 6 adds to the debt (25 → 31) and the collection of 6 adds to the credit (20 →
    // 26), so the balance stays at 5; the ledger now holds 3 + 2 = 5 rows.
    QCOMPARE(f.balance(1), QStringLiteral("31 26 5"));
    QCOMPARE(f.ledger.dataset()->rowCount(), 5);
}

void TestLedger::openByOrigin()
{
    Fixture f;
    // Row 3 is a debit note at place 4, and row 4 is an ordinary voucher row at place 1.
    f.execute("INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, CARI_ID, EVRAK_NO) VALUES (3, 4, 8, 2, 2, 1, 'N-1');"
              "INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, CARI_ID, EVRAK_NO) VALUES (4, 1, 2, 2, 2, 1, 'V-1');");
    f.ledger.read();
    // Both the order row and the collection entered on order 7 open order 7's card as a modal
    // request.
    QVERIFY(f.focus(-7));
    f.ledger.onDuzenle();
    QVERIFY(f.focus(1)); // the collection entered on order 7
    f.ledger.onDuzenle();
    QCOMPARE(f.requests, (QStringList{"siparis.kart id=7 modal=true", "siparis.kart id=7 modal=true"}));
    // A note opens as a note, a voucher row in the cash voucher.
    QStringList opened;
    // Both open as TFrm_Kasa_Fis, and the object name tells the note form and the voucher form
    // apart.
    for (qint64 id : {3, 4}) {
        cashtest::onModal<TFrm_Kasa_Fis>([&](TFrm_Kasa_Fis *w) {
            QVERIFY(w);
            opened << w->objectName() + u' ' + w->documentBox()->text();
            w->onIptal();
        });
        QVERIFY(f.focus(id));
        f.ledger.onDuzenle();
    }
    QCOMPARE(opened, (QStringList{"TFrm_Cari_Fis N-1", "TFrm_Kasa_Fis V-1"}));
    // Gone meanwhile: told and read again.
    f.execute("DELETE FROM KASA WHERE ID = 4;");
    f.ledger.onDuzenle();
    QCOMPARE(f.prompt.texts(), QStringList{CustomerPanel::emptyText()});
    QCOMPARE(f.ledger.dataset()->rowCount(), 4);
    // An empty ledger opens nothing and says nothing.
    f.prompt.clear();
    f.ledger.setSubject(3);
    f.ledger.onDuzenle();
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestLedger::deleting()
{
    Fixture f;
    // Order 8's entry cannot be deleted from here, and the refusal comes with its own message.
    QVERIFY(f.focus(-8));
    f.ledger.onKayitSil();
    QCOMPARE(f.prompt.texts(), QStringList{LedgerPanel::orderEntryText()});
    // An order collection may go from here (the cash book refuses it).
    f.prompt.clear();
    QVERIFY(f.focus(1));
    // The confirmation is answered with yes; after it the collection's 20 is gone from the credit,
    // leaving "25 0 25" and the two orders.
    f.prompt.answer(true);
    f.ledger.onKayitSil();
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from kasa where id = 1")), QStringLiteral("0"));
    QCOMPARE(f.balance(1), QStringLiteral("25 0 25"));
    QCOMPARE(f.ledger.dataset()->rowCount(), 2);

    // A row another workstation deleted (or gave another customer) meanwhile.
    f.execute("INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, CARI_ID) VALUES (5, 1, 1, 1, 9, 1);");
    f.ledger.read(true);
    QVERIFY(f.focus(5));
    // The row is moved to customer 2 after it has been read, so the delete finds no row for this
    // customer, says emptyText, and leaves the row with customer 2.
    f.execute("UPDATE KASA SET CARI_ID = 2 WHERE ID = 5;");
    f.prompt.clear();
    f.prompt.answer(true);
    f.ledger.onKayitSil();
    QCOMPARE(f.prompt.texts().last(), CustomerPanel::emptyText());
    QCOMPARE(f.committed(QStringLiteral("select cari_id from kasa where id = 5")), QStringLiteral("2"));
    QCOMPARE(f.ledger.dataset()->rowCount(), 2);

    f.prompt.clear();
    // An empty ledger gives nothingToDeleteText instead of a confirmation.
    f.ledger.setSubject(3);
    f.ledger.onKayitSil();
    QCOMPARE(f.prompt.texts(), QStringList{LedgerPanel::nothingToDeleteText()});
}

void TestLedger::orderTabs()
{
    Fixture f;
    // Both panels are shown, get their subject, and are then told they are visible; the grids are
    // read only after all three steps.
    OrderPanel lines(f.dm(), f.nav, OrderPanel::Lines);
    OrderPanel orders(f.dm(), f.nav, OrderPanel::Orders);
    for (OrderPanel *p : {&lines, &orders}) {
        p->show();
        p->setSubject(1);
        p->panelShown();
    }
    // Deposits are no order line.
    QCOMPARE(f.shown(lines, QStringLiteral("STOK_ADI")), (QStringList{"Damacana", "Damacana"}));
    QCOMPARE(lines.grid()->footerText(QStringLiteral("SATIR_TUTAR")).trimmed(), QStringLiteral("25,00"));
    QCOMPARE(f.shown(orders, QStringLiteral("HATNO")), (QStringList{"1", "2"}));
    // Order 8 has no person, so that cell is empty; status 3 reads as "Tamamlandı" and status 1 as
    // "Yeni Çağrı".
    QCOMPARE(f.shown(orders, QStringLiteral("PERSONEL")), (QStringList{"Kurye Ali", ""}));
    QCOMPARE(f.shown(orders, QStringLiteral("DURUM")), (QStringList{"Tamamlandı", "Yeni Çağrı"}));

    QVERIFY(lines.dataset()->locate(QStringLiteral("ID"), 80));
    lines.onDuzenle();
    QVERIFY(orders.dataset()->locate(QStringLiteral("ID"), 7));
    orders.onDuzenle();
    orders.onSiparisEkle();
    QCOMPARE(f.requests, (QStringList{"siparis.kart id=8", "siparis.kart id=7", "siparis.yeni customerId=1"}));
    // A customer without orders.
    lines.setSubject(3);
    lines.onDuzenle();
    QCOMPARE(f.prompt.texts(), QStringList{CustomerPanel::emptyText()});
}

QTEST_MAIN(TestLedger)
#include "test_ledger.moc"
