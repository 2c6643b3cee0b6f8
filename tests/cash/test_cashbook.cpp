// The cash tab on a real firm database: the criteria (each bound, dates
// only in pairs, ticked types, text taken literally and folded the Turkish
// way, debit and credit notes never listed), deleting (order collections
// refused, one row of an escrow pair, a row gone meanwhile), opening rows
// by origin, leaving the tab, and the cash voucher (income and expense
// from the type, no type counting neither side, "İptal" leaving no row,
// refused text posting nothing).
#include "CashTest.h"

#include "cash/CashListPage.h"
#include "cash/CashQuery.h"
#include "common/LookupCombo.h"
#include "common/NumberBox.h"
#include "cash/TFrm_Kasa_Fis.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using cash::CashListPage;
using cash::TFrm_Kasa_Fis;

using cashtest::Fixture;

namespace {
// Must be armed before the call that runs the voucher's exec(). act gets nullptr if no voucher
// appears after 3000 checks, 10 ms apart, and a voucher act leaves open is rejected so the exec()
// returns.
void onVoucher(std::function<void(TFrm_Kasa_Fis *)> act)
{
    cashtest::onModal<TFrm_Kasa_Fis>(std::move(act));
}
} // namespace

// Each test makes its own Fixture, so the database rows, the page and the prompt log are new for
// every slot and data row.
class TestCashBook : public QObject {
    Q_OBJECT
private slots:
    void typeFilterText();
    void criteria_data();
    void criteria();
    void badDateRefused();
    void deleting();
    void editByOrigin();
    void leavingClearsCriteria();
    void voucherNew_data();
    void voucherNew();
    void voucherEditAndRefusals();
    void voucherSavedWithTheServerGone();
    void totalsWithoutReadingEveryRow();
};

void TestCashBook::typeFilterText()
{
    // No ticked type gives a single space; ticks {1,3} give a space followed by "1,3".
    QCOMPARE(cash::movementFilterText({}), QStringLiteral(" "));
    QCOMPARE(cash::movementFilterText({1, 3}), QStringLiteral(" 1,3"));
    cash::CashCriteria c;
    c.typeFilter = QStringLiteral(" 1,3");
    QVERIFY(cash::cashStatement(c).sql.contains(QStringLiteral("and hareket_tipi in ( 1,3)")));
    // Only the nine types ever reach the statement.
    c.typeFilter = QStringLiteral(" 1,3) or (1=1");
    // The text after the first type is dropped, so the extra "or (1=1" never reaches the SQL and
    // only "( 1)" is left.
    QVERIFY(cash::cashStatement(c).sql.contains(QStringLiteral("and hareket_tipi in ( 1)")));
    c.typeFilter = QStringLiteral(" ");
    // A lone space adds no condition on hareket_tipi.
    QVERIFY(!cash::cashStatement(c).sql.contains(QStringLiteral("hareket_tipi")));
}

void TestCashBook::criteria_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<int>("direction"); // combo index: 0 all, 1 income, 2 expense
    QTest::addColumn<QString>("personnel");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QList<qint64>>("ids");
    const QList<int> none;
    // Rows 5 and 6, the notes, share 1 Feb but are never listed; the other four rows of that day
    // are.
    QTest::newRow("one day, no notes") << "01.02.2024" << "01.02.2024" << none << "" << "" << 0 << "" << "" << "" << QList<qint64>{1, 2, 3, 4};
    // With only one date filled in, no date limit is applied: every row except the notes.
    QTest::newRow("one date empty: every date") << "01.02.2024" << "" << none << "" << "" << 0 << "" << "" << "" << QList<qint64>{1, 2, 3, 4, 7, 8};
    // The notes also have types 8 and 9, yet ticking those types lists only the escrow pair 3 and
    // 4.
    QTest::newRow("escrow types, notes still out") << "" << "" << QList<int>{8, 9} << "" << "" << 0 << "" << "" << "" << QList<qint64>{3, 4};
    // Type 1 gives the collections 1 and 2, type 3 gives the courier payment 7.
    QTest::newRow("types 1,3") << "" << "" << QList<int>{1, 3} << "" << "" << 0 << "" << "" << "" << QList<qint64>{1, 2, 7};
    // Expense rows have GELIR_GIDER 2: 3, 7 and 8; row 5 also has it but is a note.
    QTest::newRow("expense") << "" << "" << none << "" << "" << 2 << "" << "" << "" << QList<qint64>{3, 7, 8};
    // "a-" finds "A-1" without regard to case.
    QTest::newRow("document, lower case") << "" << "" << none << "a-" << "" << 0 << "" << "" << "" << QList<qint64>{1};
    // If read as wildcards, "_%" would also match "A-1"; taken literally it matches only "b_%".
    QTest::newRow("document, _ and % literal") << "" << "" << none << "_%" << "" << 0 << "" << "" << "" << QList<qint64>{8};
    // Folded the Turkish way, "şeker" matches ŞEKER AŞ, whose listed rows are 1 and 2.
    QTest::newRow("name, Turkish lower case") << "" << "" << none << "" << "şeker" << 0 << "" << "" << "" << QList<qint64>{1, 2};
    // The quote and the % are matched as typed, as part of "100% SU_A'Ş", customer 2's name.
    QTest::newRow("name, quote and %") << "" << "" << none << "" << "0% su_a'ş" << 0 << "" << "" << "" << QList<qint64>{8};
    // A lone % matches only names that contain a %, so only customer 2's row.
    QTest::newRow("name, % alone") << "" << "" << none << "" << "%" << 0 << "" << "" << "" << QList<qint64>{8};
    QTest::newRow("courier") << "" << "" << none << "" << "" << 0 << "Kurye Ali" << "" << "" << QList<qint64>{7};
    // Place 2 is matched on TESLIM_YERI: rows 4 and 7. Row 3 has 2 only as KARSI_HESAP and is not
    // listed.
    QTest::newRow("place") << "" << "" << none << "" << "" << 0 << "" << "Araç" << "" << QList<qint64>{4, 7};
    QTest::newRow("payment type") << "" << "" << none << "" << "" << 0 << "" << "" << "Nakit" << QList<qint64>{8};
}

void TestCashBook::criteria()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QList<int>, types);
    QFETCH(QString, document);
    QFETCH(QString, customer);
    QFETCH(int, direction);
    QFETCH(QString, personnel);
    QFETCH(QString, place);
    QFETCH(QString, payment);
    QFETCH(QList<qint64>, ids);
    Fixture f;
    f.dates(from, to);
    for (int t : types)
        f.page->setTypeTicked(t, true);
    f.page->documentBox()->setText(document);
    f.page->customerBox()->setText(customer);
    f.page->directionBox()->setCurrentIndex(direction);
    if (!personnel.isEmpty())
        QVERIFY(f.page->personnelBox()->chooseText(personnel));
    if (!place.isEmpty())
        QVERIFY(f.page->placeBox()->chooseText(place));
    if (!payment.isEmpty())
        QVERIFY(f.page->paymentBox()->chooseText(payment));
    QVERIFY(f.page->onSorgula());
    QCOMPARE(f.ids(), ids);
    // A query that succeeds shows no message at all.
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCashBook::badDateRefused()
{
    Fixture f;
    // Entering the tab: today in both boxes, nothing of 2024 listed.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(f.page->fromBox()->text(), today);
    QCOMPARE(f.ids(), QList<qint64>{});
    // 31 February does not exist, so the query is refused with the date message and the dataset
    // stays inactive.
    f.dates(QStringLiteral("31.02.2024"), QStringLiteral("01.03.2024"));
    f.page->onSorgula();
    QCOMPARE(f.prompt.texts(), QStringList{CashListPage::badDateText()});
    QVERIFY(!f.page->result()->isActive());
}

void TestCashBook::deleting()
{
    Fixture f;
    // Nothing listed today.
    f.page->onKayitSil();
    f.page->onDuzenle();
    // With nothing listed, delete and edit each give their own message, in that order.
    QCOMPARE(f.prompt.texts(), (QStringList{CashListPage::nothingToDeleteText(), CashListPage::notFoundText()}));
    f.prompt.clear();

    f.dates(QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024"));
    QVERIFY(f.page->onSorgula());
    // The order collection stays: it belongs to its order.
    QVERIFY(f.focus(2));
    f.page->onKayitSil();
    QCOMPARE(f.prompt.texts(), QStringList{CashListPage::orderRowText()});
    QCOMPARE(f.rows(QStringLiteral("id = 2")), 1);
    // "Hayır" keeps the row; "Evet" removes one row of the escrow pair only.
    f.prompt.clear();
    QVERIFY(f.focus(4));
    // The answers are used in order: the first question gets "Hayır", the second "Evet".
    f.prompt.answer({false, true});
    f.page->onKayitSil();
    QCOMPARE(f.rows(QStringLiteral("id = 4")), 1);
    f.page->onKayitSil();
    QCOMPARE(f.prompt.texts(), (QStringList{"Seçili kaydı silmek istiyor musunuz ?", "Seçili kaydı silmek istiyor musunuz ?"}));
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Dikkat"));
    // Deleting row 4 leaves row 3, its pair, in place.
    QCOMPARE(f.rows(QStringLiteral("id in (3, 4)")), 1);
    QCOMPARE(f.ids(), (QList<qint64>{1, 2, 3}));

    // Another workstation deleted the row meanwhile.
    f.prompt.clear();
    QVERIFY(f.focus(1));
    // This is committed outside the page, while the page still lists row 1.
    db::Query::executeCommitted(f.dm().IBDatabase, QStringLiteral("delete from kasa where id = 1"));
    f.prompt.answer(true);
    f.page->onKayitSil();
    QCOMPARE(f.prompt.texts().last(), CashListPage::goneText());
    // The delete finds no row: the user is told, and the list is read again without row 1.
    QCOMPARE(f.ids(), (QList<qint64>{2, 3}));
}

void TestCashBook::editByOrigin()
{
    Fixture f;
    f.dates(QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024"));
    QVERIFY(f.page->onSorgula());
    QVERIFY(f.focus(2));
    f.page->onDuzenle();
    // A row with an order opens no voucher: the page asks the navigator for order card 7, modal,
    // which the fixture's handler records.
    QCOMPARE(f.requests, QStringList{"siparis.kart id=7 modal=true"});

    // A voucher row opens the voucher on it.
    QVERIFY(f.focus(1));
    QString shown;
    onVoucher([&](TFrm_Kasa_Fis *w) {
        QVERIFY(w);
        // The document, the customer's name and the type caption as the voucher shows them.
        shown = w->documentBox()->text() + u' ' + w->customerName()->text() + u' ' + w->typeBox()->currentText();
        w->onIptal();
    });
    f.page->onDuzenle();
    // HAREKET_TIPI 1 shows as "Cariden Tahsilat".
    QCOMPARE(shown, QStringLiteral("A-1 ŞEKER AŞ Cariden Tahsilat"));

    // Deleted by another workstation while the voucher is open: "Kaydet"
    // writes nothing, tells, and the list reads again.
    onVoucher([&](TFrm_Kasa_Fis *w) {
        QVERIFY(w);
        // Row 1 is removed while its voucher is open, so Kaydet finds nothing to update.
        f.execute("DELETE FROM KASA WHERE ID = 1;");
        w->amountBox()->setText(QStringLiteral("99"));
        w->onKaydet();
        QVERIFY(!w->isVisible());
    });
    f.page->onDuzenle();
    QCOMPARE(f.prompt.texts(), QStringList{CashListPage::goneText()});
    QCOMPARE(f.ids(), (QList<qint64>{2, 3, 4}));
    // Neither row 1 nor any row with 99 was written.
    QCOMPARE(f.rows(QStringLiteral("id = 1 or tutar = 99")), 0);

    // Gone before it opens: told, and the list read again.
    f.prompt.clear();
    // Type 7 and no SIPARIS_ID, so row 1 opens as a voucher again, not as an order.
    f.execute("INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH) VALUES (1, 1, 7, 1, 5, '2024-02-01');");
    QVERIFY(f.page->onSorgula());
    QVERIFY(f.focus(1));
    db::Query::executeCommitted(f.dm().IBDatabase, QStringLiteral("delete from kasa where id = 1"));
    // The row was deleted after the listing but before editing, so no voucher opens; the gone
    // message and a new reading of the list follow.
    f.page->onDuzenle();
    QCOMPARE(f.prompt.texts(), QStringList{CashListPage::goneText()});
    QCOMPARE(f.ids(), (QList<qint64>{2, 3, 4}));
}

void TestCashBook::leavingClearsCriteria()
{
    Fixture f;
    f.page->documentBox()->setText(QStringLiteral("A"));
    f.page->customerBox()->setText(QStringLiteral("Ş"));
    f.page->setTypeTicked(3, true);
    QVERIFY(f.page->placeBox()->chooseText(QStringLiteral("Araç")));
    f.page->directionBox()->setCurrentIndex(1);
    // Leaving the tab resets every criterion: types to a lone space, the text and date boxes
    // emptied, no place, direction back to "all".
    f.page->pageLeft();
    QCOMPARE(f.page->typeFilter(), QStringLiteral(" "));
    QCOMPARE(f.page->documentBox()->text() + f.page->customerBox()->text() + f.page->fromBox()->text(), QString());
    QVERIFY(f.page->placeBox()->value().isNull());
    QCOMPARE(f.page->directionBox()->currentIndex(), 0);
}

void TestCashBook::voucherNew_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("income"); // GELIR GIDER GELIR_GIDER, whole numbers
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("personnel");
    // Type 1 is income with the customer enabled, 3 is expense with the courier enabled, 7 is
    // income with neither, and no type leaves both sides 0 and GELIR_GIDER null.
    QTest::newRow("collection") << 1 << "75 0 1" << true << false;
    QTest::newRow("courier payment") << 3 << "0 75 2" << false << true;
    QTest::newRow("other in") << 7 << "75 0 1" << false << false;
    QTest::newRow("no type: neither side") << 0 << "0 0 null" << false << false;
}

void TestCashBook::voucherNew()
{
    QFETCH(int, type);
    QFETCH(QString, income);
    QFETCH(bool, customer);
    QFETCH(bool, personnel);
    Fixture f;
    // Read inside the callback, because the window no longer exists once the exec() returns.
    bool enabled[2] = {};
    onVoucher([&](TFrm_Kasa_Fis *w) {
        QVERIFY(w);
        w->chooseType(type);
        enabled[0] = w->customerButton()->isEnabled();
        enabled[1] = w->personnelBox()->isEnabled();
        w->dateBox()->setText(QStringLiteral("05.02.2024"));
        w->timeBox()->setText(QStringLiteral("10:30"));
        w->amountBox()->setText(QStringLiteral("75,00"));
        w->descriptionBox()->setText(QStringLiteral("deneme"));
        // Called in every data row, even where the customer button is disabled; CARI_ID 1 is still
        // written each time.
        w->setCustomer(1);
        w->onKaydet();
    });
    f.page->onKayitEkle();
    QCOMPARE(enabled[0], customer);
    QCOMPARE(enabled[1], personnel);
    QVERIFY(f.prompt.messages().isEmpty());
    const qint64 id = f.committed(QStringLiteral("select max(id) from kasa")).toLongLong();
    // GEN_KASA_ID was restarted at 99 by the fixture, so the new row is 99 or above.
    QVERIFY(id >= 99);
    const QString row = QStringLiteral(" from kasa where id = %1").arg(id);
    QCOMPARE(f.committed(QStringLiteral("select cast(gelir as integer) || ' ' || cast(gider as integer) || ' ' || coalesce(gelir_gider, 'null')") + row).toString(),
             income);
    // "75,00" uses a decimal comma and becomes 75. Every new voucher is written with ISLEM_YERI 1,
    // whatever its type, and the time read back is cut to HH:MM.
    QCOMPARE(f.committed(QStringLiteral("select islem_yeri || ' ' || tarih || ' ' || substring(saat from 1 for 5) || ' ' || aciklama || ' ' || cari_id") + row).toString(),
             QStringLiteral("1 2024-02-05 10:30 deneme 1"));
    // The page follows the commit.
    f.dates(QStringLiteral("05.02.2024"), QStringLiteral("05.02.2024"));
    QVERIFY(f.page->onSorgula());
    // The query runs after the voucher committed, so the new row is listed at once.
    QCOMPARE(f.ids(), QList<qint64>{id});
}

void TestCashBook::voucherEditAndRefusals()
{
    Fixture f;
    // "İptal" leaves no row.
    onVoucher([](TFrm_Kasa_Fis *w) { QVERIFY(w); w->onIptal(); });
    f.page->onKayitEkle();
    // Ids from 99 up could only come from the voucher.
    QCOMPARE(f.rows(QStringLiteral("id >= 99")), 0);

    // A text that does not read is refused in its box and nothing is
    // committed; the window stays with what was typed.
    QStringList refused;
    bool stayed = false;
    onVoucher([&](TFrm_Kasa_Fis *w) {
        QVERIFY(w);
        w->amountBox()->setText(QStringLiteral("12,5x"));
        w->onKaydet();
        w->amountBox()->setText(QStringLiteral("12,50"));
        w->dateBox()->setText(QStringLiteral("32.01.2024"));
        w->onKaydet();
        w->dateBox()->setText(QString());
        w->timeBox()->setText(QStringLiteral("25:00"));
        w->onKaydet();
        stayed = w->isVisible() && w->amountBox()->text() == QStringLiteral("12,50");
        // Three saves, three messages: the amount "12,5x", the day 32 and the hour 25. Only the
        // last two are checked by text.
        refused = f.prompt.texts();
        w->onIptal();
    });
    f.page->onKayitEkle();
    QCOMPARE(refused.size(), 3);
    QCOMPARE(refused.mid(1), (QStringList{CashListPage::badDateText(), TFrm_Kasa_Fis::badTimeText()}));
    QVERIFY(stayed);
    QCOMPARE(f.rows(QStringLiteral("id >= 99")), 0);

    // Editing: a changed type turns the collection into a payment; the
    // customer chosen stays in the row when its box is disabled.
    f.prompt.clear();
    f.dates(QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024"));
    QVERIFY(f.page->onSorgula());
    QVERIFY(f.focus(1));
    onVoucher([](TFrm_Kasa_Fis *w) {
        QVERIFY(w);
        // Type 5 makes the row an expense and disables the customer button; CARI_ID 1 stays in the
        // row.
        w->chooseType(5);
        QVERIFY(!w->customerButton()->isEnabled());
        w->amountBox()->setText(QStringLiteral("60"));
        w->onKaydet();
    });
    f.page->onDuzenle();
    QVERIFY(f.prompt.messages().isEmpty());
    QCOMPARE(f.committed(QStringLiteral("select hareket_tipi || ' ' || gelir_gider || ' ' || cast(gider as integer) || ' ' || cari_id from kasa where id = 1")).toString(),
             QStringLiteral("5 2 60 1"));
    // The list read the row again.
    QVERIFY(f.focus(1));
    QCOMPARE(f.page->result()->value(QStringLiteral("HAREKET_TIPI")).toInt(), 5);
}

// The connection ended by the server (as an administrator or a restart
// would): "Kaydet" shows the server's message, the voucher stays open with
// what was typed, and nothing is written.
void TestCashBook::voucherSavedWithTheServerGone()
{
    Fixture f;
    QStringList errors;
    bool kept = false;
    onVoucher([&](TFrm_Kasa_Fis *w) {
        QVERIFY(w);
        w->chooseType(7);
        w->amountBox()->setText(QStringLiteral("42,50"));
        w->descriptionBox()->setText(QStringLiteral("kesinti"));
        {
            // Through its own connection, this deletes every Firebird attachment except its own,
            // the fixture's included, so the voucher's next statement fails.
            db::Connection admin;
            admin.open(f.dm().IBDatabase.params());
            db::Transaction tr(admin);
            db::Query kill(admin, tr);
            kill.execute(QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
            tr.commit();
        }
        w->onKaydet();
        // Only messages with the error icon are counted; exactly one is expected, and its text is
        // not empty.
        for (const auto &m : f.prompt.messages())
            if (m.icon == common::Prompt::Icon::Error)
                errors << m.text;
        kept = w->isVisible() && w->amountBox()->text() == QStringLiteral("42,50")
               && w->descriptionBox()->text() == QStringLiteral("kesinti");
        w->onIptal();
    });
    f.page->onKayitEkle();
    QCOMPARE(errors.size(), 1);
    QVERIFY(!errors.first().isEmpty());
    QVERIFY(kept);
    // A new connection is needed because the fixture's was ended by the server.
    db::Connection other;
    other.open(f.dm().IBDatabase.params());
    db::Transaction tr(other);
    QCOMPARE(db::Query::scalar(other, tr, QStringLiteral("select count(*) from kasa where id >= 99")).toLongLong(), 0);
}

// A long result is read a screen at a time; the footer's totals still
// cover every row (one aggregate), and with the filter row in use they
// add up the rows it leaves.
void TestCashBook::totalsWithoutReadingEveryRow()
{
    Fixture f;
    QString rows;
    // Even i gives type 7, income; odd i gives type 6, expense. Each row is 2, so each side totals
    // 125 × 2 = 250. Rows 0 to 9 have document X: five income and five expense, 10 per side.
    for (int i = 0; i < 250; ++i)
        rows += QStringLiteral("INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, EVRAK_NO) "
                               "VALUES (%1, 1, %2, %3, 2, '2024-04-01', '%4');\n")
                    .arg(1000 + i)
                    .arg(i % 2 == 0 ? 7 : 6)
                    .arg(i % 2 == 0 ? 1 : 2)
                    .arg(i < 10 ? QStringLiteral("X") : QStringLiteral("Y"));
    f.execute(rows);
    f.dates(QStringLiteral("01.04.2024"), QStringLiteral("30.04.2024"));
    QVERIFY(f.page->onSorgula());
    common::ListGrid *g = f.page->grid();
    QCOMPARE(g->footerText(QStringLiteral("GELIR")), QStringLiteral("250,00 "));
    QCOMPARE(g->footerText(QStringLiteral("GIDER")), QStringLiteral("250,00 "));
    // Fewer rows have been fetched than the 250 that match, yet the footer already totals all of
    // them.
    QVERIFY(f.page->result()->rowCount() < 250);
    g->setFilterText(QStringLiteral("EVRAK_NO"), QStringLiteral("X"));
    // With the filter applied, only the 10 X rows are left, and the totals follow them.
    g->applyPendingFilter();
    QCOMPARE(f.page->result()->rowCount(), 10);
    QCOMPARE(g->footerText(QStringLiteral("GELIR")), QStringLiteral("10,00 "));
    QCOMPARE(g->footerText(QStringLiteral("GIDER")), QStringLiteral("10,00 "));
}

QTEST_MAIN(TestCashBook)
#include "test_cashbook.moc"
