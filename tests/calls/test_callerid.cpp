// The caller-ID control over real transports: the simulator's loopback
// listener, a modem on a pseudo-terminal, Ethernet-unit datagrams on a
// loopback socket and a manager-interface peer on a loopback TCP server.
#include "app/core/SecretStore.h"
#include "calls/CallerIdControl.h"
#include "calls/CallerIdSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Listening on port 0 lets the system pick a free port. The server closes when it goes out of
// scope, so the returned port is free again for the control to bind.
quint16 freeTcpPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Same idea as freeTcpPort for UDP: bind to port 0, read the chosen port, and release it on
// return.
quint16 freeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

// Flattens the i-th emission of OnCallerID into strings so a whole call can be compared with one
// QStringList.
QStringList args(const QSignalSpy &spy, int i)
{
    QStringList out;
    for (const QVariant &v : spy.at(i))
        out.append(v.toString());
    return out;
}

// A modem's side of a pseudo-terminal.
class FakeModem {
public:
    // The master side stays here, and the slave path from ptsname is what the program opens as its
    // serial port. Non-blocking mode lets expect poll read without stalling the event loop. If any
    // step fails, m_path stays empty, which the test checks before using the modem.
    FakeModem()
    {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0 && grantpt(m_fd) == 0 && unlockpt(m_fd) == 0)
            m_path = QString::fromLocal8Bit(ptsname(m_fd));
    }
    ~FakeModem() { close(); }
    // Resets m_fd to -1 so the destructor after an explicit close does not close the descriptor
    // twice. Closing the master is how a test unplugs the modem.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QString path() const { return m_path; }
    // Waits for the program to send a command; true when it came.
    bool expect(const QByteArray &command)
    {
        // Reads accumulate in m_read because a command may arrive split over several reads. The
        // match requires the trailing CR so that, say, "AT+GMM" is not matched by a longer
        // command. Everything up to the match is removed, so the next expect cannot match the same
        // bytes again. qWait keeps the event loop running so the control can write in the
        // meantime.
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            char buf[256];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0)
                m_read.append(buf, n);
            const qsizetype at = m_read.indexOf(command + '\r');
            if (at >= 0) {
                m_read.remove(0, at + command.size() + 1);
                return true;
            }
            QTest::qWait(10);
        }
        qWarning() << "modem got" << m_read;
        return false;
    }
    // QVERIFY returns from this void function on a short write and records the failure in the
    // running test.
    void send(const QByteArray &bytes) { QVERIFY(::write(m_fd, bytes.constData(), bytes.size()) == bytes.size()); }

private:
    int m_fd = -1;
    QString m_path;
    QByteArray m_read;
};

} // namespace

class TestCallerId : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString settings(const QByteArray &ini)
    {
        // The static counter gives each call its own file, so settings written by one test never
        // leak into another. An empty path comes back if the file cannot be created.
        static int n = 0;
        const QString path = m_dir.filePath(QStringLiteral("CallerId%1.ini").arg(++n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(ini);
        return path;
    }

    // Points to the in-memory store installed below, so tests can read which secrets the control
    // saved.
    app::MemorySecretStore *m_keys = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // No desktop keychain is asked in tests.
        m_keys = &app::MemorySecretStore::installNew();
    }

    void newInstallationRunsTheSimulatorAlone()
    {
        // Reading a file that does not exist gives the defaults: only the simulator, on port 3521.
        const calls::CallerIdSettings s = calls::CallerIdSettings::read(m_dir.filePath(QStringLiteral("none.ini")));
        QVERIFY(s.simulator.enabled);
        QCOMPARE(s.simulator.port, quint16(3521));
        QVERIFY(!s.ethernet.enabled);
        QVERIFY(!s.manager.enabled);
        QVERIFY(s.modems.isEmpty());

        // Back ends configured but not enabled neither listen nor connect.
        const quint16 udp = freeUdpPort();
        QTcpServer manager;
        QVERIFY(manager.listen(QHostAddress::LocalHost, 0));
        // Each section sets ports and addresses but no Etkin key, so the test expects none of
        // these back ends to start; only [Simulator] is enabled by default.
        calls::CallerIdControl control(settings(QStringLiteral("[Simulator]\nPort=%1\n[Ethernet]\nPort=%2\nAdresler=127.0.0.1\n"
                                                               "[Santral]\nSunucu=127.0.0.1\nPort=%3\n[Modem1]\nPort=/dev/null\n")
                                                    .arg(freeTcpPort()).arg(udp).arg(manager.serverPort()).toUtf8()));
        QSignalSpy spy(&control, &calls::CallerIdControl::OnCallerID);
        control.Start();
        QUdpSocket sender;
        // This datagram is a valid inbound call, as the Ethernet test shows. It raises no signal
        // here only because no Ethernet socket is bound.
        sender.writeDatagram("^^<U>000001<S>000002$01 I S 0000 G A1 12/13 09:15 AM 111", QHostAddress::LocalHost, udp);
        QTest::qWait(300);
        QVERIFY(!manager.hasPendingConnections());
        QCOMPARE(spy.size(), 0);
        QCOMPARE(control.Command(QStringLiteral("devicemodel")), QString());
    }

    void simulatorDeliversCallsFromThisMachineOnly()
    {
        // kuryon-cagri finds the port in the program home's Ayarlar/CallerId.ini.
        const quint16 port = freeTcpPort();
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("home/Ayarlar")));
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QFile::copy(settings(QStringLiteral("[Simulator]\nPort=%1\n").arg(port).toUtf8()),
                            home + QStringLiteral("/Ayarlar/CallerId.ini")));
        calls::CallerIdControl control(home + QStringLiteral("/Ayarlar/CallerId.ini"));
        QSignalSpy spy(&control, &calls::CallerIdControl::OnCallerID);
        // Runs the sender program named by KURYON_CAGRI against this home and returns its exit
        // code, with stderr returned on request.
        const auto send = [&](const QStringList &a, QString *err = nullptr) {
            QProcess p;
            p.start(QStringLiteral(KURYON_CAGRI), QStringList{QStringLiteral("--home"), home} + a);
            // The listener answers from this thread's event loop.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 10000); }();
            if (err)
                *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        // Nobody listening yet: the sender says so.
        QString err;
        // Before Start nothing listens, so the test expects exit code 1 and a message saying the
        // service is not running.
        QCOMPARE(send({QStringLiteral("1"), QStringLiteral("05321234567")}, &err), 1);
        QVERIFY(err.contains(QStringLiteral("çalışmıyor")));
        control.Start();
        // Exit code 1 for a number with letters and 2 for a missing number argument, and in both
        // cases nothing reaches the control.
        QCOMPARE(send({QStringLiteral("1"), QStringLiteral("05x")}), 1);
        QCOMPARE(send({QStringLiteral("1")}), 2);

        QCOMPARE(send({QStringLiteral("2"), QStringLiteral("05321234567")}), 0);
        QTRY_COMPARE(spy.size(), 1);
        // The five signal arguments are device, line, number, time and extra text; the simulator
        // reports device "0" and no time or name.
        QCOMPARE(args(spy, 0), (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("05321234567"), QString(), QString()}));
        // The simulator is no device.
        QCOMPARE(control.Command(QStringLiteral("devicemodel")), QString());

        // Malformed, oversized and truncated messages give no call.
        const QList<QByteArray> bad{"KURYON-CAGRI\n1\n05x\n", QByteArray(1000, 'A'), "KURYON-CAGRI\n1\n"};
        for (const QByteArray &b : bad) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(s.waitForConnected(2000));
            s.write(b);
            s.waitForBytesWritten(1000);
            s.disconnectFromHost();
        }
        QTest::qWait(200);
        QCOMPARE(spy.size(), 1);

        // The listener is bound to the loopback address only.
        for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
            if (a.isLoopback() || a.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QTcpSocket s;
            s.connectToHost(a, port);
            QVERIFY(!s.waitForConnected(1000));
        }
    }

    void ethernetDatagramsOnALoopbackSocket()
    {
        const quint16 port = freeUdpPort();
        calls::CallerIdControl control(settings(
            QStringLiteral("[Simulator]\nEtkin=false\n[Ethernet]\nEtkin=true\nPort=%1\nAdresler=127.0.0.1\n").arg(port).toUtf8()));
        QSignalSpy spy(&control, &calls::CallerIdControl::OnCallerID);
        control.Start();
        QCOMPARE(control.Command(QStringLiteral("devicemodel")), QString());
        QUdpSocket sender;
        const QByteArray h = "^^<U>000001<S>654321$";
        // Only the fifth datagram is a call. The others are a bad checksum (B), a truncated
        // record, an oversized one, binary bytes, and an end record (E) of the same call.
        const QList<QByteArray> datagrams{
            h + "01 I S 0000 B A1 12/13 09:15 AM 05321234567 BAD SUM",
            h + "01 I S 0000 G A1 12/1",
            QByteArray(2000, '^'),
            QByteArray("\x00\x01\x02\xff", 4),
            h + "02 I S 0000 G A1 12/13 09:15 AM 05321234567    AHMET YILMAZ",
            h + "02 I E 0031 G A1 12/13 09:16 AM 05321234567    AHMET YILMAZ",
        };
        for (const QByteArray &d : datagrams)
            QCOMPARE(sender.writeDatagram(d, QHostAddress::LocalHost, port), d.size());
        // After the first call arrives, the extra wait lets any later datagram be handled, so the
        // count of 1 shows the end record was not taken as a second call.
        QTRY_COMPARE(spy.size(), 1);
        QTest::qWait(200);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(args(spy, 0), (QStringList{QStringLiteral("654321"), QStringLiteral("2"), QStringLiteral("05321234567"),
                                            QStringLiteral("12/13 09:15 AM"), QStringLiteral("AHMET YILMAZ")}));
        // The model and serial are known only after a valid datagram; the serial comes from the
        // <S> field of the header.
        QCOMPARE(control.Command(QStringLiteral("devicemodel")), QStringLiteral("Ethernet Caller ID"));
        QCOMPARE(control.Command(QStringLiteral("serial")), QStringLiteral("654321"));
    }

    void managerInterfaceOverLoopbackTcp()
    {
        QStringList logged;
        // A message handler must be a plain function pointer, so the lambda cannot capture and
        // reaches the list through this static pointer. Every log line of the test is kept so none
        // can be shown to contain the secret.
        static QStringList *sink = nullptr;
        sink = &logged;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            sink->append(m);
        });

        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // A secret written into the file by hand moves to the keychain.
        const QString ini = settings(QStringLiteral("[Simulator]\nEtkin=false\n[Santral]\nEtkin=true\nSunucu=127.0.0.1\n"
                                                    "Port=%1\nKullanici=kuryon\nSifre=gizli-s3cret\nHat=3\n")
                                         .arg(server.serverPort()).toUtf8());
        calls::CallerIdControl control(ini);
        QSignalSpy spy(&control, &calls::CallerIdControl::OnCallerID);
        control.Start();
        // By the time Start returns, the secret is in the store under a key derived from the
        // settings path, and the Sifre line is gone from the file.
        QCOMPARE(m_keys->secrets().value(calls::CallerIdSettings::secretKey(ini)), QStringLiteral("gizli-s3cret"));
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            QVERIFY(!text.contains("gizli-s3cret") && !text.contains("Sifre"));
            QVERIFY(text.contains("Kullanici=kuryon"));
        }
        QVERIFY(server.waitForNewConnection(5000));
        QTcpSocket *peer = server.nextPendingConnection();
        peer->write("Asterisk Call Manager/5.0.1\r\n");
        QByteArray login;
        QTRY_VERIFY((login += peer->readAll()).contains("\r\n\r\n"));
        QVERIFY(login.startsWith("Action: Login\r\n"));
        QVERIFY(login.contains("\r\nUsername: kuryon\r\n"));
        QVERIFY(login.contains("\r\nSecret: gizli-s3cret\r\n"));

        // Events before the login is accepted count for nothing.
        peer->write("Event: Newchannel\r\nChannelStateDesc: Ring\r\nCallerIDNum: 999\r\nLinkedid: x.0\r\n\r\n");
        peer->write("Response: Success\r\nMessage: Authentication accepted\r\n\r\n");
        QByteArray many;
        for (int i = 0; i < 100; ++i)
            many += "F" + QByteArray::number(i) + ": x\r\n";
        // Only two calls are expected. a.1 rings first. The Ringing state with the same Linkedid
        // is a second leg of it, not a new call. "Up", "<unknown>", Hangup, the 4000-digit number,
        // the 100-field message and the garbage give nothing. e.1 is a new call, and the cut-off
        // message never ends with a blank line.
        peer->write("Event: Newchannel\r\nChannel: SIP/trunk-1\r\nChannelStateDesc: Ring\r\nCallerIDNum: 05321234567\r\n"
                    "CallerIDName: AHMET\r\nUniqueid: a.1\r\nLinkedid: a.1\r\n\r\n"
                    // the same call ringing a phone
                    "Event: Newstate\r\nChannelStateDesc: Ringing\r\nCallerIDNum: 05321234567\r\nUniqueid: a.2\r\nLinkedid: a.1\r\n\r\n"
                    "Event: Newstate\r\nChannelStateDesc: Up\r\nCallerIDNum: 05000000000\r\nLinkedid: b.1\r\n\r\n"
                    "Event: Newchannel\r\nChannelStateDesc: Ring\r\nCallerIDNum: <unknown>\r\nLinkedid: c.1\r\n\r\n"
                    "Event: Hangup\r\nCallerIDNum: 05000000001\r\n\r\n"
                    "Event: Newchannel\r\nChannelStateDesc: Ring\r\nCallerIDNum: " + QByteArray(4000, '5') + "\r\nLinkedid: d.1\r\n\r\n"
                    "Event: Newchannel\r\nChannelStateDesc: Ring\r\nCallerIDNum: 05000000002\r\n" + many + "\r\n"
                    "\x01\x02\xff garbage\r\n\r\n"
                    "Event: Newstate\r\nChannelStateDesc: Ringing\r\nCallerIDNum: 02121112233\r\nLinkedid: e.1\r\n\r\n"
                    // cut off: never complete
                    "Event: Newchannel\r\nChannelStateDesc: Ring\r\nCallerIDNum: 0533");
        QTRY_COMPARE(spy.size(), 2);
        // The device is the server address, and the line is 3 from Hat=3. The manager gives no
        // time, and the name comes from CallerIDName.
        QCOMPARE(args(spy, 0), (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("3"), QStringLiteral("05321234567"), QString(), QStringLiteral("AHMET")}));
        QCOMPARE(args(spy, 1).at(2), QStringLiteral("02121112233"));
        // The device model is the manager's greeting line.
        QCOMPARE(control.Command(QStringLiteral("devicemodel")), QStringLiteral("Asterisk Call Manager/5.0.1"));
        QCOMPARE(control.Command(QStringLiteral("serial")), QStringLiteral("127.0.0.1"));

        // The server going away: no device, and the client comes back.
        peer->abort();
        // Once the peer drops, the device reads as absent; the short wait then shows the drop made
        // no call.
        QTRY_COMPARE(control.Command(QStringLiteral("devicemodel")), QString());
        QTest::qWait(100);
        QCOMPARE(spy.size(), 2);

        // The previous handler is restored before the logged lines are checked.
        qInstallMessageHandler(previous);
        for (const QString &m : std::as_const(logged))
            QVERIFY2(!m.contains(QLatin1String("gizli-s3cret")), qPrintable(m));
    }

    void managerLoginRefused()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // The secret as the device window keeps it: in the keychain only.
        const QString ini = settings(QStringLiteral("[Simulator]\nEtkin=false\n[Santral]\nEtkin=true\nSunucu=127.0.0.1\n"
                                                    "Port=%1\nKullanici=kuryon\n")
                                         .arg(server.serverPort()).toUtf8());
        // The secret exists only in the store here, not in the file, and the login must still send
        // it.
        QVERIFY(calls::CallerIdSettings::storeManagerSecret(ini, QStringLiteral("yanlis")));
        calls::CallerIdControl control(ini);
        QSignalSpy spy(&control, &calls::CallerIdControl::OnCallerID);
        control.Start();
        QVERIFY(server.waitForNewConnection(5000));
        QTcpSocket *peer = server.nextPendingConnection();
        peer->write("Asterisk Call Manager/5.0.1\r\n");
        QByteArray login;
        QTRY_VERIFY((login += peer->readAll()).contains("\r\n\r\n"));
        QVERIFY(login.contains("\r\nSecret: yanlis\r\n"));
        peer->write("Response: Error\r\nMessage: Authentication failed\r\n\r\n"
                    "Event: Newchannel\r\nChannelStateDesc: Ring\r\nCallerIDNum: 05321234567\r\nLinkedid: a.1\r\n\r\n");
        // After a refused login, the control closes the connection, and the event sent after the
        // refusal gives no call.
        QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(spy.size(), 0);
        QCOMPARE(control.Command(QStringLiteral("devicemodel")), QString());
    }

    void modemOnAPseudoTerminal()
    {
        FakeModem modem;
        QVERIFY(!modem.path().isEmpty());
        calls::CallerIdControl control(settings(
            QStringLiteral("[Simulator]\nEtkin=false\n[Modem1]\nEtkin=true\nPort=%1\nHat=2\n").arg(modem.path()).toUtf8()));
        QSignalSpy spy(&control, &calls::CallerIdControl::OnCallerID);
        control.Start();
        // The order of commands is enforced: echo off, then caller ID on. The ERROR answer to
        // AT+VCID=1 makes the control try AT#CID=1. Model and serial are queried last.
        QVERIFY(modem.expect("ATE0"));
        modem.send("ATE0\r\r\nOK\r\n");
        QVERIFY(modem.expect("AT+VCID=1"));
        modem.send("\r\nERROR\r\n");
        QVERIFY(modem.expect("AT#CID=1"));
        modem.send("\r\nOK\r\n");
        QVERIFY(modem.expect("AT+GMM"));
        modem.send("\r\nUSR5637\r\n\r\nOK\r\n");
        QVERIFY(modem.expect("AT+GSN"));
        // The model reply alone does not make the device present; it appears only after the serial
        // answer.
        QCOMPARE(control.Command(QStringLiteral("devicemodel")), QString());
        modem.send("\r\n0012345\r\n\r\nOK\r\n");
        QTRY_COMPARE(control.Command(QStringLiteral("devicemodel")), QStringLiteral("USR5637"));
        QCOMPARE(control.Command(QStringLiteral("serial")), QStringLiteral("0012345"));

        modem.send("\r\nRING\r\n\r\nDATE = 1213\r\nTIME = 0915\r\nNMBR = 05321234567\r\nNAME = AHMET\r\n\r\nRING\r\n");
        // Noise, a number with letters, an overlong line, then a call
        // without a name, completed by the modem's silence.
        modem.send("\x01\xff\r\nRING\r\nNMBR = 0532x\r\nNAME = X\r\n" + QByteArray(3000, 'N') + "\r\nRING\r\nNMBR = 02121112233\r\n");
        QTRY_COMPARE(spy.size(), 2);
        // No device ident for a modem, and the line comes from Hat=2. DATE 1213 and TIME 0915
        // become "13.12 09:15".
        QCOMPARE(args(spy, 0), (QStringList{QString(), QStringLiteral("2"), QStringLiteral("05321234567"), QStringLiteral("13.12 09:15"), QStringLiteral("AHMET")}));
        QCOMPARE(args(spy, 1).at(2), QStringLiteral("02121112233"));

        // Unplugged: no device, nothing else happens.
        modem.close();
        // Closing the master side makes the port fail, after which the device reads as absent and
        // no call appears.
        QTRY_COMPARE(control.Command(QStringLiteral("devicemodel")), QString());
        QCOMPARE(spy.size(), 2);
    }

    void missingModemIsNoError()
    {
        // A port that does not exist leaves the device absent, with no call, and every command,
        // known or not, answers with an empty string.
        calls::CallerIdControl control(settings("[Simulator]\nEtkin=false\n[Modem1]\nEtkin=true\nPort=/dev/kuryon-yok\n"));
        control.Start();
        QTest::qWait(100);
        QCOMPARE(control.Command(QStringLiteral("devicemodel")), QString());
        QCOMPARE(control.Command(QStringLiteral("serial")), QString());
        QCOMPARE(control.Command(QStringLiteral("baska")), QString());
    }
};

QTEST_GUILESS_MAIN(TestCallerId)
#include "test_callerid.moc"
