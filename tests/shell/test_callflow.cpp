// A call through the running program: the main window starts the calls
// library's service, a call handed to its loopback listener opens the
// notification and brings the window back, and the notification's
// commands open the real order and customer cards on a real firm.
#include "app/core/ProgramHome.h"
#include "calls/CallParsers.h"
#include "calls/CallService.h"
#include "calls/TFrm_Cihaz_Baglanti.h"
#include "calls/TMsgForm.h"
#include "calls/Windows.h"
#include "common/DeviceStatus.h"
#include "common/WindowRegistry.h"
#include "customers/TFrm_Cari_Kart.h"
#include "customers/Windows.h"
#include "data/RecordSession.h"
#include "db/Query.h"
#include "orders/TFrm_Siparis_Kart.h"
#include "orders/Windows.h"
#include "shell/TFrm_Ana_Form.h"
#include "support/TypeText.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>

using calls::TMsgForm;
using orders::TFrm_Siparis_Kart;

namespace {
// One customer group and customer 7, whose TELEFON_4 is 5550003; calls from that number are
// matched to customer 7, and other numbers in these tests are not.
const char *kFirm = R"(
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Genel');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, ACIK_ADRES, TELEFON_4) VALUES (7, 1, '000007', 'AHMET SU', 'Çarşı Sk. 1', '5550003');
)";

// Finds the notification's tool button by its exact caption, newline included, and clicks it; the
// test fails if no caption matches.
void click(TMsgForm *w, const QString &caption)
{
    for (QToolButton *b : w->findChildren<QToolButton *>())
        if (b->text() == caption)
            return b->click();
    QFAIL("no such command");
}

// What the order card's own transaction holds for its order.
QString orderRow(TFrm_Siparis_Kart *card)
{
    return db::Query::scalar(card->session().dataModule().IBDatabase, card->session().transaction(),
                             QStringLiteral("select kaynak || '/' || hatno || '/' || telefon || '/' || cari_id "
                                            "from siparis where id = %1")
                                 .arg(card->orderId()))
        .toString();
}
} // namespace

class TestCallFlow : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::WindowFixture> f;
    // QPointer becomes null if the window is deleted, so cleanupTestCase does not delete it twice.
    QPointer<shell::TFrm_Ana_Form> window;
    // The free port found in initTestCase, which the call service's listener is configured to use.
    quint16 port = 0;

    // A call as kuryon-cagri hands it over, without waiting for the answer
    // (the listener runs on this thread).
    void call(const QString &line, const QString &number)
    {
        // Parented to the test and deleted once the peer disconnects; nothing is awaited after the
        // write, because the listener only reads when a later wait runs the event loop.
        auto *s = new QTcpSocket(this);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        s->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        QVERIFY(s->waitForConnected(3000));
        s->write(calls::encodeSimulatorCall(line, number));
    }
    TMsgForm *nextNotification(int before)
    {
        // Waits up to 5 seconds for more notification windows than before and returns the newest,
        // or nullptr on timeout.
        if (!QTest::qWaitFor([&] { return TMsgForm::openWindows().size() > before; }, 5000))
            return nullptr;
        return TMsgForm::openWindows().last();
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<testsupport::WindowFixture>(testsupport::WindowFixture::Start::Connected);
        f->execute(kFirm);
        {
            // Listening on port 0 gets a free port from the system; the probe closes at the end of
            // the block so the service can bind that port.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        // The port is written to CallerId.ini before the main window exists, because the window
        // starts the service.
        QSettings ini(app::ProgramHome::settingsFile(QStringLiteral("CallerId.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Simulator/Port"), port);
        ini.sync();

        common::WindowRegistry windows;
        orders::registerWindows(windows);
        customers::registerWindows(windows);
        calls::registerWindows(windows);
        window = new shell::TFrm_Ana_Form(f->takeDataModule(), nullptr, windows);
        // No call service exists before the window is created.
        QVERIFY(!calls::CallService::instance());
        window->show();
    }
    void cleanupTestCase()
    {
        TMsgForm::closeAll();
        delete window;
        // The service is a child of the window, so deleting the window leaves no instance.
        QVERIFY(!calls::CallService::instance());
        f.reset();
    }
    void cleanup()
    {
        // An order card left open would block the next test's order, since a second card is
        // refused while one is open.
        if (TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current())
            card->btnIptal->click();
        TMsgForm::closeAll();
        f->prompt.clear();
    }

    void startedWithTheWindowAndBringsItBack()
    {
        calls::CallService *service = calls::CallService::instance();
        QVERIFY(service);
        QCOMPARE(service->parent(), window.data());
        // The service polls on a 150 ms timer that is running as soon as the window is shown.
        QCOMPARE(service->timer()->interval(), 150);
        QVERIFY(service->timer()->isActive());
        // The simulator is no device: the status line waits for one.
        QTRY_COMPARE(common::DeviceStatus::instance().text(), QStringLiteral("  Cihaz bağlantısı bekleniyor..."));
        // ... on the order tab's panel.
        auto *panel = window->tb_cagri->findChild<QWidget *>(QStringLiteral("Panel19"));
        QVERIFY(panel);
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("lblCihazDurum"))->text(),
                 QStringLiteral("  Cihaz bağlantısı bekleniyor..."));

        // Minimized first, so the test can see the call bring the window back.
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        // The number arrives with a leading space and still matches customer 7, so the call counts
        // as registered.
        call(QStringLiteral("2"), QStringLiteral(" 5550003"));
        TMsgForm *w = nextNotification(0);
        QVERIFY(w);
        QCOMPARE(w->kindText(), QStringLiteral("(Kayıtlı Arama)"));
        QCOMPARE(w->customerId(), QStringLiteral("7"));
        QCOMPARE(w->line(), QStringLiteral("2"));
        QVERIFY(!window->isMinimized());
    }

    void callerIdButtonOpensTheDeviceWindow()
    {
        bool opened = false;
        // The device window is modal; a zero timer runs inside its event loop, checks it and
        // closes it, so trigger() returns.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<calls::TFrm_Cihaz_Baglanti *>(QApplication::activeModalWidget());
            QVERIFY(w);
            opened = true;
            w->btnKapat->click();
        });
        window->Btn_CallerID->trigger();
        QVERIFY(opened);
    }

    void twoQuickCallsEachOrderTheirOwn()
    {
        call(QStringLiteral("1"), QStringLiteral("5550003"));
        call(QStringLiteral("2"), QStringLiteral("02124440000"));
        // Both calls are sent before either is processed, and each must open its own notification.
        QVERIFY(QTest::qWaitFor([] { return TMsgForm::openWindows().size() == 2; }, 5000));
        // Which arrives first is the sockets' business: find each by its line.
        TMsgForm *known = TMsgForm::openWindows()[0], *unknown = TMsgForm::openWindows()[1];
        // Arrival order is not fixed, so the two windows are told apart by line.
        if (known->line() != QLatin1String("1"))
            std::swap(known, unknown);

        click(unknown, QStringLiteral("Sipariş\nEkle"));
        TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
        QVERIFY(card);
        QCOMPARE(orderRow(card), QStringLiteral("1/2/02124440000/-1"));
        // A second card is refused while this one is open.
        click(known, QStringLiteral("Sipariş\nEkle"));
        QCOMPARE(f->prompt.texts(), QStringList{QStringLiteral("Tamamlanmayan siparişiniz var !")});
        // After cancelling, the card closes asynchronously, so the test waits for it before adding
        // the next order.
        card->btnIptal->click();
        QTRY_VERIFY(!TFrm_Siparis_Kart::current());

        click(known, QStringLiteral("Sipariş\nEkle"));
        card = TFrm_Siparis_Kart::current();
        QVERIFY(card);
        QCOMPARE(orderRow(card), QStringLiteral("1/1/5550003/7"));
    }

    void newCustomerFromTheCallIsTheNextOrdersCustomer()
    {
        call(QStringLiteral("3"), QStringLiteral("02125550101"));
        TMsgForm *w = nextNotification(0);
        QVERIFY(w);

        // Left without saving: still "-1".
        QTimer::singleShot(0, [] {
            auto *card = qobject_cast<customers::TFrm_Cari_Kart *>(QApplication::activeModalWidget());
            QVERIFY(card);
            QTest::keyClick(card, Qt::Key_Escape);
        });
        click(w, QStringLiteral("Cari\nEkle"));
        QCOMPARE(w->customerId(), QStringLiteral("-1"));

        QString phoneOnCard;
        // Second pass: the card's first phone field is filled from the call, and OK saves the
        // customer with the typed name.
        QTimer::singleShot(0, [&] {
            auto *card = qobject_cast<customers::TFrm_Cari_Kart *>(QApplication::activeModalWidget());
            QVERIFY(card);
            phoneOnCard = card->Edt_Telefon[0]->text();
            testsupport::typeText(card->Edt_Cari_Adi, QStringLiteral("YENİ ARAYAN"));
            card->Btn_Tamam->click();
        });
        click(w, QStringLiteral("Cari\nEkle"));
        QCOMPARE(phoneOnCard, QStringLiteral("02125550101"));
        // The notification takes the new customer's id, which cannot be 7, but still shows the
        // call as unknown.
        const QString id = w->customerId();
        QVERIFY(id.toLongLong() > 0 && id != QLatin1String("7"));
        QCOMPARE(w->kindText(), QStringLiteral("(Bilinmeyen Arama)"));

        click(w, QStringLiteral("Sipariş\nEkle"));
        TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
        QVERIFY(card);
        QVERIFY(orderRow(card).endsWith(QStringLiteral("/3/02125550101/") + id));
    }
};

QTEST_MAIN(TestCallFlow)
#include "test_callflow.moc"
