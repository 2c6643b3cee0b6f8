// A call from its report to the notification and its commands, on a real
// firm database; the windows the commands open are recorded handlers.
#include "calls/CallNotifier.h"
#include "calls/TMsgForm.h"
#include "common/Navigator.h"
#include "support/WindowFixture.h"

#include <QTest>
#include <QToolButton>

using calls::TMsgForm;

namespace {
// One customer, with the number only in TELEFON_3, so a match also reports which column it came
// from.
const char *kCustomers = R"(
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Genel');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, ACIK_ADRES, TELEFON_3) VALUES (7, 1, '000007', 'AHMET SU', 'Çarşı Sk. 1', '5550003');
)";

// Presses the tool button whose caption matches exactly, including the line break. QFAIL ends the
// calling test when no button has that caption.
void click(TMsgForm *w, const QString &caption)
{
    for (QToolButton *b : w->findChildren<QToolButton *>())
        if (b->text() == caption)
            return b->click();
    QFAIL("no such command");
}
} // namespace

class TestCallNotifier : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::WindowFixture> f;
    std::unique_ptr<common::Navigator> nav;
    std::unique_ptr<calls::CallNotifier> notifier;
    // Each handler call appends its request arguments here, so tests can check what a button asked
    // the navigator to open.
    QList<QVariantMap> orders, cards;
    // The CustomerCard handler returns this value, standing for the card's outcome: an invalid
    // QVariant for leaving without saving, or an id when saved.
    QVariant cardResult;

private slots:
    void initTestCase()
    {
        f = std::make_unique<testsupport::WindowFixture>();
        f->execute(kCustomers);
        nav = std::make_unique<common::Navigator>(&f->dm(), nullptr);
        nav->setHandler(common::nav::NewOrderForCall, [this](const common::NavRequest &r) {
            orders.append(r.args);
            return QVariant();
        });
        nav->setHandler(common::nav::CustomerCard, [this](const common::NavRequest &r) {
            cards.append(r.args);
            return cardResult;
        });
        notifier = std::make_unique<calls::CallNotifier>(f->dm(), *nav);
    }
    // Closes all notifications and clears the records, so every test starts with no window open
    // and no prompt left over.
    void cleanup()
    {
        TMsgForm::closeAll();
        orders.clear();
        cards.clear();
        f->prompt.clear();
    }

    void knownUnknownAndEmpty()
    {
        // The number arrives with blanks, yet it matches customer 7 after trimming.
        TMsgForm *known = notifier->CallerIDEvent(QStringLiteral("0"), QStringLiteral("2"), QStringLiteral(" 5550003 "), {}, {});
        QVERIFY(known);
        QCOMPARE(known->kindText(), QStringLiteral("(Kayıtlı Arama)"));
        QCOMPARE(known->customerId(), QStringLiteral("7"));
        // The window shows the number untrimmed, as received.
        QCOMPARE(known->phone(), QStringLiteral(" 5550003 ")); // as received
        // The position is the phone column that matched: 3 for TELEFON_3.
        QCOMPARE(known->position(), 3);

        // A leading zero makes this a different number, so the caller is unknown with id "-1".
        TMsgForm *unknown = notifier->CallerIDEvent({}, QStringLiteral("1"), QStringLiteral("05550003"), {}, {});
        QCOMPARE(unknown->kindText(), QStringLiteral("(Bilinmeyen Arama)"));
        QCOMPARE(unknown->customerId(), QStringLiteral("-1"));

        // A number of blanks gives no window at all, so only the two windows above stay open.
        QCOMPARE(notifier->CallerIDEvent({}, QStringLiteral("1"), QStringLiteral("  "), {}, {}), nullptr);
        QCOMPARE(TMsgForm::openWindows().size(), 2);
    }

    void eachNotificationCommandsItsOwnCall()
    {
        TMsgForm *first = notifier->CallerIDEvent({}, QStringLiteral("1"), QStringLiteral("5550003"), {}, {});
        TMsgForm *second = notifier->CallerIDEvent({}, QStringLiteral("2"), QStringLiteral("02120000000"), {}, {});
        // The clicks go second then first, so the order records show each window sending its own
        // line, phone and customer rather than the latest call's.
        click(second, QStringLiteral("Sipariş\nEkle"));
        click(first, QStringLiteral("Sipariş\nEkle"));
        QCOMPARE(orders.size(), 2);
        QCOMPARE(orders[0].value(QStringLiteral("line")).toString(), QStringLiteral("2"));
        QCOMPARE(orders[0].value(QStringLiteral("phone")).toString(), QStringLiteral("02120000000"));
        QCOMPARE(orders[0].value(QStringLiteral("customerId")).toLongLong(), -1);
        QCOMPARE(orders[1].value(QStringLiteral("line")).toString(), QStringLiteral("1"));
        QCOMPARE(orders[1].value(QStringLiteral("customerId")).toLongLong(), 7);

        click(first, QStringLiteral("Cari\nDüzenle"));
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0].value(QStringLiteral("id")).toLongLong(), 7);
        // An unknown caller has no card to edit: the prompt is shown and the card handler is not
        // called.
        click(second, QStringLiteral("Cari\nDüzenle"));
        QCOMPARE(f->prompt.texts(), QStringList{QStringLiteral("Rehber Kaydı Bulunamadı !")});
        QCOMPARE(cards.size(), 1);
    }

    void newCustomerFromTheNotification()
    {
        TMsgForm *w = notifier->CallerIDEvent({}, QStringLiteral("1"), QStringLiteral("02121112233"), {}, {});
        // Left without saving: the notification keeps "-1".
        cardResult = QVariant();
        // Adding a customer passes id -1, origin 6 and the calling number to the card handler.
        click(w, QStringLiteral("Cari\nEkle"));
        QCOMPARE(cards.last().value(QStringLiteral("id")).toLongLong(), -1);
        QCOMPARE(cards.last().value(QStringLiteral("origin")).toInt(), 6);
        QCOMPARE(cards.last().value(QStringLiteral("phone")).toString(), QStringLiteral("02121112233"));
        QCOMPARE(w->customerId(), QStringLiteral("-1"));
        // Saved: the next order is the new customer's; the look stays.
        cardResult = 55;
        click(w, QStringLiteral("Cari\nEkle"));
        // The id returned by the card is adopted, so later orders go to the new customer, while
        // the kind text stays "unknown".
        QCOMPARE(w->customerId(), QStringLiteral("55"));
        QCOMPARE(w->kindText(), QStringLiteral("(Bilinmeyen Arama)"));
        click(w, QStringLiteral("Sipariş\nEkle"));
        QCOMPARE(orders.last().value(QStringLiteral("customerId")).toLongLong(), 55);
    }
};

QTEST_MAIN(TestCallNotifier)
#include "test_callnotifier.moc"
