// The two sub-tabs under the product list and the windows they open, on a
// real firm database: stock vouchers raising and lowering "Mevcut",
// "İptal" leaving no row, the place asked for before the product, refused
// quantities; transfers neutral for the totals and fillings turning
// empties into full units, new and edited, both rows in one commit; the
// counter row opening its main row; a pair whose counter row is gone
// repaired, one whose main row is gone left alone; deletions; and the
// order-line tab opening only real orders.
#include "StockTest.h"

#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "common/LookupCombo.h"
#include "stock/MovementTabs.h"
#include "common/NumberBox.h"
#include "stock/TFrm_Stok_Aktar.h"
#include "stock/TFrm_Stok_Dolum.h"
#include "stock/TFrm_Stok_Fis.h"

#include <QLabel>

using stock::MovementTabs;
using stock::PairWindow;
using stock::TFrm_Stok_Aktar;
using stock::TFrm_Stok_Dolum;
using stock::TFrm_Stok_Fis;
using stocktest::count;
using stocktest::Fixture;
using stocktest::movement;
using stocktest::onModal;

namespace {
// Damacana 19 l (product 1): 10 full units in at Merkez, 3 empties taken
// back from a customer.
const char *kOnHand = "INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, TESLIM_YERI) VALUES (1, 2, 1, 1, 10, 1);"
                      "INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, GIRIS_CIKIS, STOK_ID, ALINAN_BOS, TESLIM_YERI) VALUES (2, 6, 1, 1, 3, 1);";

// A transfer of 4 full and 1 empty from Merkez to Araç (50 main, 51
// counter) and a filling of 2 at Araç (60, 61).
const char *kPairs = "INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, ALINAN_BOS, TESLIM_YERI, KARSI_HESAP) VALUES (50, 4, 2, 1, 4, 1, 1, 2);"
                     "INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, ALINAN_BOS, TESLIM_YERI, KARSI_HESAP, ANA_HESAP_ID) VALUES (51, 4, 1, 1, 4, 1, 2, 1, 50);"
                     "INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, GIRIS_CIKIS, STOK_ID, ALINAN_BOS, TESLIM_YERI) VALUES (60, 5, 2, 1, 2, 2);"
                     "INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, TESLIM_YERI, ANA_HESAP_ID) VALUES (61, 5, 1, 1, 2, 2, 60);";

// Full units and empties of product 1 over every place, as the summary has them.
QString onHand(const Fixture &f)
{
    // The read runs in its own transaction and is rolled back, so it sees only committed data, the
    // way another workstation would, and changes nothing.
    db::Transaction tr(f.dm().IBDatabase);
    db::Query q(f.dm().IBDatabase, tr);
    // The summary query from data::stockLevelSelect() is wrapped as a subquery and filtered to
    // product 1, so the totals come from the same source as the list's "Mevcut". With kOnHand
    // alone this gives 10 full units and 3 empties, which reads "10/3".
    q.execute(QStringLiteral("select dolu, bos from (%1) where id = 1").arg(data::stockLevelSelect()));
    // Product 1 exists in every fixture here, so one row is expected.
    q.next();
    const QString out = stocktest::text(q.value(0)) + u'/' + stocktest::text(q.value(1));
    q.close();
    tr.rollback();
    return out;
}

// The product's movements as the first sub-tab shows them.
QStringList shownMovements(Fixture &f)
{
    // Each column is read separately and then joined by index. This relies on gridtest::shown
    // returning the rows of every column in the same order and number.
    common::ListGrid *g = f.page->movements()->movementGrid();
    const QStringList kinds = gridtest::shown(*g, QStringLiteral("ISLEM_YERI"));
    const QStringList places = gridtest::shown(*g, QStringLiteral("TESLIM"));
    const QStringList in = gridtest::shown(*g, QStringLiteral("GIRIS_MIKTAR"));
    const QStringList out = gridtest::shown(*g, QStringLiteral("CIKIS_MIKTAR"));
    QStringList rows;
    // Each row reads as "kind place in/out". For example, the first kOnHand row gives "Ürün Arttır
    // Merkez 10/0".
    for (int i = 0; i < kinds.size(); ++i)
        rows << QStringLiteral("%1 %2 %3/%4").arg(kinds[i], places[i], in[i].trimmed(), out[i].trimmed());
    return rows;
}

// Puts the movement list's cursor on the row with the key.
bool focusMovement(Fixture &f, qint64 id)
{
    // This moves the cursor of Tbl_Stok_Hareket, which the edit and delete handlers act on. It
    // returns false when the key is not in the list shown for the focused product.
    return f.dm().Tbl_Stok_Hareket->locate(QStringLiteral("ID"), id);
}

// This is the base fixture with kOnHand committed, which puts 10 full units and 3 empties of
// product 1 at Merkez.
struct OnHand : Fixture {
    OnHand()
    {
        execute(kOnHand);
        // pageShown comes after the inserts so the page reads them. Tests that insert more rows
        // call it again for the same reason.
        page->pageShown();
        // With group 3 focused, product 1 is in the list. This lets mevcut(1) find it and lets the
        // movement tabs show its rows.
        page->focusGroup(3); // Damacana 19 l
    }
};
} // namespace

// Each test builds its own OnHand fixture. Its expected counts and totals assume only the rows
// that fixture and the test itself insert.
class TestMovements : public QObject {
    Q_OBJECT
private slots:
    void voucherChangesMevcut_data();
    void voucherChangesMevcut();
    void voucherCancelLeavesNoRow();
    void voucherAsksForThePlaceFirst();
    void newPair_data();
    void newPair();
    void counterRowOpensItsMainRow();
    void editedVoucherKeepsItsKind();
    void missingCounterRowIsMadeAgain();
    void counterRowWithoutMainRowIsLeftAlone();
    void deletingMovements_data();
    void deletingMovements();
    void orderRecordsOpenOnlyOrders();
};

// Each row picks the direction, the typed quantity, the "Mevcut" expected afterwards and the last
// row the movement tab shows.
void TestMovements::voucherChangesMevcut_data()
{
    QTest::addColumn<bool>("increase");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("mevcut");
    QTest::addColumn<QString>("row");
    QTest::newRow("increase") << true << QStringLiteral("5") << QStringLiteral("15") << QStringLiteral("Ürün Arttır Merkez 5/0");
    // 10 − 12,5 = −2,5, which the list shows whole as "-3". The row shows the 12,5 going out as
    // 13.
    QTest::newRow("decrease below zero") << false << QStringLiteral("12,5") << QStringLiteral("-3")
                                         << QStringLiteral("Ürün Azalt Araç 0/13");
}

// The voucher's new row is expected under key 100, the first key the sequence set in kStock hands
// out here.
void TestMovements::voucherChangesMevcut()
{
    QFETCH(bool, increase);
    QFETCH(QString, quantity);
    QFETCH(QString, mevcut);
    QFETCH(QString, row);
    // The starting stock is 10 full units at Merkez, which the first check below confirms.
    OnHand f;
    QCOMPARE(f.mevcut(1), QStringLiteral("10"));
    bool seen = false;
    // The handler must be set up before the call that runs exec(), because exec() blocks. The
    // timer then fires inside the modal window's event loop.
    onModal<TFrm_Stok_Fis>([&](TFrm_Stok_Fis *w) {
        QVERIFY(w);
        seen = true;
        QCOMPARE(w->windowTitle(), QStringLiteral("Stok İşlemler"));
        QCOMPARE(w->heading()->text(), increase ? QStringLiteral("Stok miktarını arttırmak istediğiniz yeri ve ürünü seçiniz:")
                                                : QStringLiteral("Stok miktarını eksiltmek istediğiniz yeri ve ürünü seçiniz:"));
        QCOMPARE(w->explanation()->text(), increase ? QStringLiteral("Ürünün miktarını girdiğiniz sayı kadar arttırabilirsiniz :")
                                                    : QStringLiteral("Ürünün miktarını girdiğiniz sayı kadar azaltabilirsiniz :"));
        QVERIFY(w->place()->chooseText(increase ? QStringLiteral("Merkez") : QStringLiteral("Araç")));
        QVERIFY(w->product()->chooseText(QStringLiteral("Damacana 19 l")));
        w->quantity()->setText(quantity);
        w->onKaydet();
    });
    // The increase and decrease actions open the same window. Only the heading, the explanation
    // and the kind written differ.
    increase ? f.page->movements()->onUrunArttir() : f.page->movements()->onUrunAzalt();
    QVERIFY(seen);
    // A successful "Kaydet" shows no message at all.
    QVERIFY(f.prompt.messages().isEmpty());
    // Quantities show whole in a new firm: 12,5 is stored as typed.
    QCOMPARE(f.mevcut(1), mevcut);
    QCOMPARE(shownMovements(f).last(), row);
    // Increase writes ISLEM_YERI 2 with GIRIS_CIKIS 1 (in), and decrease writes 3 with 2 (out).
    // The committed 12.5 shows the quantity is not rounded when stored.
    QCOMPARE(movement(f, 100, QStringLiteral("islem_yeri, giris_cikis, miktar")),
             increase ? QStringLiteral("2 1 5") : QStringLiteral("3 2 12.5"));
}

// Even though the row is posted as soon as the product is chosen, "İptal" must leave no committed
// row behind.
void TestMovements::voucherCancelLeavesNoRow()
{
    OnHand f;
    onModal<TFrm_Stok_Fis>([&](TFrm_Stok_Fis *w) {
        QVERIFY(w);
        QVERIFY(w->place()->chooseText(QStringLiteral("Merkez")));
        // Choosing the product posts the row before any "Kaydet". That is why the count below
        // matters.
        QVERIFY(w->product()->chooseText(QStringLiteral("Damacana 19 l"))); // posted at once
        w->quantity()->setText(QStringLiteral("5"));
        // This is the signal typing would send, so "İptal" has an edited voucher to throw away.
        emit w->quantity()->valueEdited();
        w->onIptal();
    });
    f.page->movements()->onUrunArttir();
    // Only the two kOnHand rows remain.
    QCOMPARE(count(f, QStringLiteral("SIPARIS_STOK")), 2);
    QCOMPARE(f.mevcut(1), QStringLiteral("10"));
    // The summary is also unchanged at 10 full units and 3 empties.
    QCOMPARE(onHand(f), QStringLiteral("10/3"));
}

// The place is asked for first, even when the product is missing too;
// the voucher stays open and uncommitted until both are there. A
// quantity that does not read is refused before anything else.
void TestMovements::voucherAsksForThePlaceFirst()
{
    // Each "Kaydet" below fails on the first missing or wrong field. After each one, focus is
    // expected on the field that was refused.
    OnHand f;
    onModal<TFrm_Stok_Fis>([&](TFrm_Stok_Fis *w) {
        QVERIFY(w);
        // Neither place nor product is chosen yet, but only the place is reported.
        w->onKaydet();
        QCOMPARE(f.prompt.texts(), QStringList{"İşlem yeri seçiniz !"});
        QCOMPARE(f.prompt.last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(f.prompt.last().icon, common::Prompt::Icon::Information);
        QCOMPARE(w->focusWidget(), w->place());
        QVERIFY(w->place()->chooseText(QStringLiteral("Merkez")));
        w->onKaydet();
        QCOMPARE(f.prompt.last().text, TFrm_Stok_Fis::productMissingText());
        QCOMPARE(w->focusWidget(), w->product());
        QVERIFY(w->product()->chooseText(QStringLiteral("Damacana 19 l")));
        // "5,0,0" does not read as a number, so it is refused before any range check.
        w->quantity()->setText(QStringLiteral("5,0,0"));
        w->onKaydet();
        QCOMPARE(f.prompt.last().text, common::NumberBox::notANumberText());
        // "0" reads as a number but falls below the minimum of 1,00.
        w->quantity()->setText(QStringLiteral("0"));
        w->onKaydet();
        // The minimum appears in the message as "1,00", in the box's own two-decimal format.
        QCOMPARE(f.prompt.last().text, common::NumberBox::belowMinimumText(QStringLiteral("1,00")));
        QCOMPARE(w->focusWidget(), w->quantity());
        // There are four refusals: place, product, not a number and below minimum. Each one showed
        // exactly one message.
        QCOMPARE(f.prompt.messages().size(), 4);
        QVERIFY(w->isVisible());
        QCOMPARE(count(f, QStringLiteral("SIPARIS_STOK")), 2); // nothing committed
        w->onIptal();
    });
    f.page->movements()->onUrunArttir();
    QCOMPARE(count(f, QStringLiteral("SIPARIS_STOK")), 2);
}

// Kind 4 is a transfer and kind 5 is a filling. The main and counter columns are compared as one
// string each, in the order of the columns list.
void TestMovements::newPair_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("counter");
    const QString columns = QStringLiteral("islem_yeri, giris_cikis, teslim_yeri, karsi_hesap, stok_id, miktar, alinan_bos, ana_hesap_id");
    // The main row takes 4 full units and 2 empties out of Merkez (place 1) toward Araç (2). The
    // counter row brings them into Araç and points back to main row 100. The totals stay at 10/3.
    QTest::newRow("transfer") << 4 << true << QStringLiteral("10/3") << QStringLiteral("4 2 1 2 1 4 2 null")
                              << QStringLiteral("4 1 2 1 1 4 2 100");
    // Filled beyond "En Fazla": nothing stops it.
    QTest::newRow("filling") << 5 << true << QStringLiteral("14/-1") << QStringLiteral("5 2 2 null 1 null 4 null")
                             << QStringLiteral("5 1 2 null 1 4 null 100");
    // On "İptal", neither posted row may survive, and the totals remain 10/3.
    QTest::newRow("transfer, İptal") << 4 << false << QStringLiteral("10/3") << QStringLiteral("none") << QStringLiteral("none");
    QTest::newRow("filling, İptal") << 5 << false << QStringLiteral("10/3") << QStringLiteral("none") << QStringLiteral("none");
}

// "Aktarım" and "Dolum" make a new pair: main row and counter row, posted
// when the window opens and committed together.
void TestMovements::newPair()
{
    // In this test the main row gets key 100 and the counter row gets 101.
    QFETCH(int, kind);
    QFETCH(bool, save);
    QFETCH(QString, totals);
    QFETCH(QString, main);
    QFETCH(QString, counter);
    OnHand f;
    // The spy counts commits, to show that both rows of a pair go out in a single commit.
    QSignalSpy commits(&f.dm().changes(), &data::ChangeNotifier::committed);
    const QString columns = QStringLiteral("islem_yeri, giris_cikis, teslim_yeri, karsi_hesap, stok_id, miktar, alinan_bos, ana_hesap_id");
    if (kind == 4) {
        onModal<TFrm_Stok_Aktar>([&](TFrm_Stok_Aktar *w) {
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QStringLiteral("Stok Aktarım"));
            QVERIFY(w->isNew());
            // The counter row already has its key 101 when the window opens, because both rows are
            // posted at that point.
            QCOMPARE(w->counterId().toLongLong(), 101);
            QCOMPARE(w->fullLimit()->text(), QString());
            QVERIFY(w->from()->chooseText(QStringLiteral("Merkez")));
            QVERIFY(w->to()->chooseText(QStringLiteral("Araç")));
            QVERIFY(w->product()->chooseText(QStringLiteral("Damacana 19 l")));
            // The limits fill in only after the source place and the product are chosen. Here they
            // are 10 full units and 3 empties.
            QCOMPARE(w->fullLimit()->text(), QStringLiteral("10"));
            QCOMPARE(w->emptiesLimit()->text(), QStringLiteral("3"));
            w->full()->setText(QStringLiteral("4"));
            w->empties()->setText(QStringLiteral("2"));
            save ? w->onKaydet() : w->onIptal();
        });
        f.page->movements()->onAktarim();
    } else {
        onModal<TFrm_Stok_Dolum>([&](TFrm_Stok_Dolum *w) {
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QStringLiteral("Stok Dolum"));
            QVERIFY(w->place()->chooseText(QStringLiteral("Araç")));
            QVERIFY(w->product()->chooseText(QStringLiteral("Damacana 19 l")));
            QCOMPARE(w->limitLabel()->text(), QStringLiteral("3"));
            w->quantity()->setText(QStringLiteral("4"));
            save ? w->onKaydet() : w->onIptal();
        });
        f.page->movements()->onDolum();
    }
    QVERIFY(f.prompt.messages().isEmpty());
    // Saving commits once and cancelling commits nothing.
    QCOMPARE(commits.size(), save ? 1 : 0);
    QCOMPARE(onHand(f), totals);
    // Movement 100 is the main row and 101 is the counter row. When cancelled, both read "none".
    QCOMPARE(movement(f, 100, columns), main);
    QCOMPARE(movement(f, 101, columns), counter);
    // The list's "Mevcut" follows the full-unit part of the summary. For a filling this is 10 + 4
    // = 14.
    QCOMPARE(f.mevcut(1), totals.section(u'/', 0, 0));
}

// "Düzenle" on either row of a pair opens the main row; "Kaydet" keeps the
// counter row in step.
void TestMovements::counterRowOpensItsMainRow()
{
    // After kPairs the totals are 12/1. The transfer cancels out, while the filling adds 2 full
    // units and removes 2 empties.
    OnHand f;
    f.execute(kPairs);
    f.page->pageShown();
    // Row 51 is the counter row, but the window must open main row 50.
    QVERIFY(focusMovement(f, 51));
    onModal<TFrm_Stok_Aktar>([&](TFrm_Stok_Aktar *w) {
        QVERIFY(w);
        QCOMPARE(w->mainId().toLongLong(), 50);
        QCOMPARE(w->counterId().toLongLong(), 51);
        QCOMPARE(w->from()->currentText(), QStringLiteral("Merkez"));
        QCOMPARE(w->to()->currentText(), QStringLiteral("Araç"));
        QCOMPARE(w->full()->text(), QStringLiteral("4"));
        w->full()->setText(QStringLiteral("6"));
        // When the destination changes to Merkez, both rows move: TESLIM_YERI and KARSI_HESAP
        // become 1 on each.
        QVERIFY(w->to()->chooseText(QStringLiteral("Merkez")));
        w->onKaydet();
    });
    f.page->movements()->onHareketDuzenle();
    const QString columns = QStringLiteral("giris_cikis, teslim_yeri, karsi_hesap, miktar, alinan_bos, ana_hesap_id");
    // The main row stays an outgoing row (2) with the new quantity of 6 and no ANA_HESAP_ID.
    QCOMPARE(movement(f, 50, columns), QStringLiteral("2 1 1 6 1 null"));
    // The counter row mirrors the main row as an incoming row (1) and still points to 50.
    QCOMPARE(movement(f, 51, columns), QStringLiteral("1 1 1 6 1 50"));

    QVERIFY(focusMovement(f, 61));
    onModal<TFrm_Stok_Dolum>([&](TFrm_Stok_Dolum *w) {
        QVERIFY(w);
        QCOMPARE(w->mainId().toLongLong(), 60);
        QCOMPARE(w->quantity()->text(), QStringLiteral("2"));
        w->quantity()->setText(QStringLiteral("3"));
        w->onKaydet();
    });
    f.page->movements()->onHareketDuzenle();
    // Saving also fills CIKIS_BOS on the main row and GIRIS_MIKTAR on the counter row, both set to
    // the new 3.
    QCOMPARE(movement(f, 60, QStringLiteral("alinan_bos, cikis_bos")), QStringLiteral("3 3"));
    QCOMPARE(movement(f, 61, QStringLiteral("miktar, giris_miktar, ana_hesap_id")), QStringLiteral("3 3 60"));
    QVERIFY(f.prompt.messages().isEmpty());
}

// Row 3 takes 2 units out at Araç, so "Mevcut" starts at 8.
void TestMovements::editedVoucherKeepsItsKind()
{
    OnHand f;
    f.execute("INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, TESLIM_YERI) VALUES (3, 3, 2, 1, 2, 2);");
    f.page->pageShown();
    QVERIFY(focusMovement(f, 3));
    onModal<TFrm_Stok_Fis>([&](TFrm_Stok_Fis *w) {
        QVERIFY(w);
        // The kind comes from the row's GIRIS_CIKIS 2, not from a button, so editing opens a
        // decrease voucher.
        QCOMPARE(w->direction(), TFrm_Stok_Fis::Direction::Decrease);
        QCOMPARE(w->place()->currentText(), QStringLiteral("Araç"));
        // The box shows stored quantities with two decimals.
        QCOMPARE(w->quantity()->text(), QStringLiteral("2,00"));
        w->quantity()->setText(QStringLiteral("7"));
        w->onKaydet();
    });
    f.page->movements()->onHareketDuzenle();
    QCOMPARE(movement(f, 3, QStringLiteral("islem_yeri, giris_cikis, miktar")), QStringLiteral("3 2 7"));
    // After editing, the result is 10 − 7 = 3.
    QCOMPARE(f.mevcut(1), QStringLiteral("3"));
}

// A pair whose counter row was deleted gets it back on "Kaydet", and the
// operator is told; no other row changes.
void TestMovements::missingCounterRowIsMadeAgain()
{
    // After kPairs the totals are 12/1. Removing counter row 51, which brought in 4 full units and
    // 1 empty, leaves 8/0.
    OnHand f;
    f.execute(kPairs);
    f.execute("DELETE FROM SIPARIS_STOK WHERE ID = 51;");
    const QString columns = QStringLiteral("islem_yeri, giris_cikis, teslim_yeri, karsi_hesap, stok_id, miktar, alinan_bos, ana_hesap_id");
    // The filling pair is kept to prove that repairing the transfer leaves it untouched.
    const QString filling = movement(f, 60, columns) + u';' + movement(f, 61, columns);
    f.page->pageShown();
    QCOMPARE(onHand(f), QStringLiteral("8/0")); // the deleted row alone is gone
    QVERIFY(focusMovement(f, 50));
    onModal<TFrm_Stok_Aktar>([&](TFrm_Stok_Aktar *w) {
        QVERIFY(w);
        // The window notices the missing counter row when it opens, before any "Kaydet".
        QVERIFY(w->counterMissing());
        w->onKaydet();
    });
    f.page->movements()->onHareketDuzenle();
    QCOMPARE(f.prompt.texts(), QStringList{PairWindow::counterRecreatedText()});
    // The repaired row has a new key, so it is found through ANA_HESAP_ID = 50, and there must be
    // exactly one.
    QCOMPARE(count(f, QStringLiteral("SIPARIS_STOK"), QStringLiteral("ana_hesap_id = 50")), 1);
    const qint64 counter = stocktest::committed(f, QStringLiteral("select id from siparis_stok where ana_hesap_id = 50")).toLongLong();
    // It matches deleted row 51: in at Araç, from Merkez, 4 full units and 1 empty.
    QCOMPARE(movement(f, counter, columns), QStringLiteral("4 1 2 1 1 4 1 50"));
    QCOMPARE(movement(f, 60, columns) + u';' + movement(f, 61, columns), filling);
    // The totals return to 12/1.
    QCOMPARE(onHand(f), QStringLiteral("12/1"));
}

// A counter row whose main row is gone has nothing to keep in step with:
// the operator is told and nothing is written.
void TestMovements::counterRowWithoutMainRowIsLeftAlone()
{
    // Without main row 50, the five rows left are 1, 2, 51, 60 and 61.
    OnHand f;
    f.execute(kPairs);
    f.execute("DELETE FROM SIPARIS_STOK WHERE ID = 50;");
    f.page->pageShown();
    // "*" captures every column, so any write to row 51 would show up.
    const QString before = movement(f, 51, QStringLiteral("*"));
    QVERIFY(focusMovement(f, 51));
    // The spy is attached only after setup, so it counts commits made by the edit alone.
    QSignalSpy commits(&f.dm().changes(), &data::ChangeNotifier::committed);
    f.page->movements()->onHareketDuzenle();
    QCOMPARE(f.prompt.texts(), QStringList{PairWindow::mainMissingText()});
    // No window is opened; only the message is shown.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(commits.size(), 0);
    QCOMPARE(movement(f, 51, QStringLiteral("*")), before);
    QCOMPARE(count(f, QStringLiteral("SIPARIS_STOK")), 5);
}

void TestMovements::deletingMovements_data()
{
    QTest::addColumn<qint64>("row"); // -1: a product without movements
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("totals");
    const QString question = QStringLiteral("Seçili kaydı silmek istiyor musunuz ?");
    // No row is focused, so nothing is asked or deleted.
    QTest::newRow("empty list") << qint64(-1) << true << QStringList{"Silinecek kayıt bulunumadı !"} << false << QStringLiteral("22/1");
    // An order line is refused without a question, even though the answer is set to yes.
    QTest::newRow("order line") << qint64(70) << true << QStringList{"Sipariş İşlemi Silme Yapılamaz !"} << false << QStringLiteral("22/1");
    QTest::newRow("No") << qint64(51) << false << QStringList{question} << false << QStringLiteral("22/1");
    // The other row of the pair stays: the totals change by this row alone.
    QTest::newRow("counter row of a transfer") << qint64(51) << true << QStringList{question} << true << QStringLiteral("18/0");
    // Row 60 took 2 empties out, so deleting it alone gives back 2 empties: 1 + 2 = 3.
    QTest::newRow("main row of a filling") << qint64(60) << true << QStringList{question} << true << QStringLiteral("22/3");
}

// prompt.answer sets the reply to the question in advance. Deleting leaves seven rows and refusing
// leaves eight.
void TestMovements::deletingMovements()
{
    QFETCH(qint64, row);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    QFETCH(QString, totals);
    OnHand f;
    f.execute(kPairs);
    // Row 70 has an order and no GIRIS_CIKIS, which marks it as an order line. Row 71 adds 11 full
    // units at Merkez.
    f.execute("INSERT INTO SIPARIS (ID, CARI_ID) VALUES (1, -1);"
              "INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (70, 1, 1, 1, 1);"
              "INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, TESLIM_YERI) VALUES (71, 2, 1, 1, 11, 1);");
    f.page->pageShown();
    // Focusing group 2 leaves product 1 out of the list. This is why "Mevcut" is checked only when
    // row ≥ 0.
    if (row < 0)
        QVERIFY(f.page->focusGroup(2)); // Tüp 12 kg never moved
    else
        QVERIFY(focusMovement(f, row));
    // The answer is set before the handler runs, because the question is asked inside it.
    f.prompt.answer(answer);
    f.page->movements()->onHareketSil();
    QCOMPARE(f.prompt.texts(), messages);
    QCOMPARE(count(f, QStringLiteral("SIPARIS_STOK")), deleted ? 7 : 8);
    // Only the confirmation question, the single message ending in "?", is expected under the
    // caption "Dikkat".
    if (messages.size() == 1 && messages.first().endsWith(u'?'))
        QCOMPARE(f.prompt.messages().first().caption, QStringLiteral("Dikkat"));
    QCOMPARE(onHand(f), totals);
    if (row >= 0)
        QCOMPARE(f.mevcut(1), totals.section(u'/', 0, 0));
}

// "Sipariş Kayıtları" lists every row of the product but deposits; only
// order lines have a customer and an order to open.
void TestMovements::orderRecordsOpenOnlyOrders()
{
    OnHand f;
    f.execute("INSERT INTO CARI (ID, CARI_KODU, CARI_ADI) VALUES (1, 'C1', 'AYŞE YILMAZ');"
              "INSERT INTO SIPARIS (ID, CARI_ID) VALUES (8, 1);"
              "INSERT INTO SIPARIS_STOK (ID, ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR, ALINAN_BOS) VALUES (70, 1, 8, 1, 2, 1);");
    // These handlers record each request instead of opening the order or deposit windows.
    f.handle(common::nav::OrderCard);
    f.handle(common::nav::NewOrder);
    f.handle(common::nav::DepositVoucher);
    f.page->pageShown();
    MovementTabs *tabs = f.page->movements();
    QCOMPARE(tabs->tabText(0), QStringLiteral("Ürün Hareketleri"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Sipariş Kayıtları"));
    QCOMPARE(shownMovements(f), (QStringList{"Ürün Arttır Merkez 10/0", "Zimmet Merkez 0/0", "Sipariş Merkez 0/2"}));
    tabs->setCurrentIndex(MovementTabs::Orders);
    common::ListGrid *orders = tabs->orderGrid();
    QCOMPARE(gridtest::shown(*orders, QStringLiteral("CARI_ADI")), (QStringList{"", "AYŞE YILMAZ"}));
    // The quantities are shown with a trailing space.
    QCOMPARE(gridtest::shown(*orders, QStringLiteral("MIKTAR")), (QStringList{"10 ", "2 "}));
    QCOMPARE(f.dm().Tbl_Siparisler->sqlLines(), MovementTabs::orderLines());

    // Voucher row 1 is listed but has no order, so only the "not found" message comes.
    QVERIFY(f.dm().Tbl_Siparisler->locate(QStringLiteral("ID"), 1)); // the voucher
    tabs->onSiparisDuzenle();
    QCOMPARE(f.prompt.texts(), QStringList{"Kayıt Bulunumadı !"});
    QVERIFY(f.dm().Tbl_Siparisler->locate(QStringLiteral("ID"), 70));
    tabs->onSiparisDuzenle();
    // Without a customer in context, the new-order request carries customerId -1.
    tabs->onSiparisEkle();
    tabs->setCurrentIndex(MovementTabs::Movements);
    QVERIFY(focusMovement(f, 70));
    tabs->onHareketDuzenle();
    QVERIFY(focusMovement(f, 2));
    tabs->onHareketDuzenle();
    // The order line opens from both tabs as the same order-card request. The deposit row opens
    // the deposit voucher with its own key.
    QCOMPARE(f.requests, (QStringList{"siparis.kart id=8", "siparis.yeni customerId=-1", "siparis.kart id=8", "stok.zimmet id=2"}));
    // A product with nothing listed.
    QVERIFY(f.page->focusGroup(2));
    // Group 2 has no movements, so the order list is empty and editing only shows the message
    // again.
    tabs->setCurrentIndex(MovementTabs::Orders);
    tabs->onSiparisDuzenle();
    QCOMPARE(f.prompt.texts(), (QStringList{"Kayıt Bulunumadı !", "Kayıt Bulunumadı !"}));
}

QTEST_MAIN(TestMovements)
#include "test_movements.moc"
