/*
 * Four caller-ID sources turn their input into CallReport values and emit call: a loopback TCP
 * simulator, a serial modem, UDP Ethernet units and a telephone-manager TCP session. Each one
 * restarts itself from its own single-shot retry timer after a failure, so start can be called
 * once and the source keeps trying. The modem runs a chain of AT commands, and each OK, ERROR or
 * timeout moves it one step. The modem also hands caller-ID lines to an assembler that builds
 * calls across lines. The manager logs in first, then filters ring events and drops repeats of a
 * call already reported.
 */
#include "calls/Backends.h"

#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace calls {

namespace {
// Delays in milliseconds; RefusedRetryMs is used only after the manager server refuses the login.
constexpr int RetryMs = 5000;
constexpr int RefusedRetryMs = 60000;
constexpr int ModemRetryMs = 2000;
constexpr int ModemAnswerMs = 2000;
// How long a modem may take between the number and the name.
constexpr int ModemNameMs = 700;
// At most 256 bytes per simulator message, and at most 16 connections waiting to be accepted.
constexpr qsizetype MaxSimulatorMessage = 256;
constexpr int SimulatorConnections = 16;
} // namespace

// ---- simulator

SimulatorBackend::SimulatorBackend(quint16 port, QObject *parent)
    : Backend(parent), m_port(port), m_server(new QTcpServer(this))
{
    m_server->setMaxPendingConnections(SimulatorConnections);
    connect(m_server, &QTcpServer::newConnection, this, &SimulatorBackend::accept);
    m_retry.setInterval(RetryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SimulatorBackend::start);
}

// Also the retry slot; the isListening check makes repeated calls harmless.
void SimulatorBackend::start()
{
    // Another copy of the program may hold the port; try again later.
    if (!m_server->isListening() && !m_server->listen(QHostAddress::LocalHost, m_port))
        m_retry.start();
}

void SimulatorBackend::accept()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        // The server listens on LocalHost, but each peer is checked again; any peer that is not
        // loopback is dropped unread.
        if (!s->peerAddress().isLoopback()) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // The timer is a child of the socket and dies with it; a client that has not finished
        // within 2 s is aborted.
        auto *timeout = new QTimer(s);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, s, &QTcpSocket::abort);
        timeout->start(ModemAnswerMs);
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            if (s->property("done").toBool())
                return;
            // The partial message lives in a socket property between readyRead calls. Reading one
            // byte past the limit lets an overlong message be caught: 200 stored bytes plus 57
            // read gives 257 > 256, and the socket is aborted.
            QByteArray buffer = s->property("buffer").toByteArray() + s->read(MaxSimulatorMessage + 1);
            if (buffer.size() > MaxSimulatorMessage) {
                s->abort();
                return;
            }
            // A message is complete at its third newline; until then the bytes are kept for the
            // next read.
            if (buffer.count('\n') < 3) {
                s->setProperty("buffer", buffer);
                return;
            }
            // Marked done before replying, so any data arriving after the reply is ignored.
            s->setProperty("done", true);
            const std::optional<CallReport> r = parseSimulatorDatagram(buffer);
            // The client learns whether the message parsed; only a parsed one becomes a call.
            s->write(r ? "OK\n" : "HATA\n");
            s->disconnectFromHost();
            if (r)
                emit call(*r);
        });
    }
}

// ---- modem

ModemBackend::ModemBackend(const CallerIdSettings::Modem &settings, QObject *parent)
    : Backend(parent), m_settings(settings), m_port(new QSerialPort(this)), m_calls(settings.line)
{
    m_retry.setInterval(ModemRetryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ModemBackend::tryOpen);
    m_answer.setInterval(ModemAnswerMs);
    m_answer.setSingleShot(true);
    // Silence counts as an ERROR answer, so a mute modem still moves through the chain every 2 s.
    connect(&m_answer, &QTimer::timeout, this, [this] { advance(false); });
    m_finish.setInterval(ModemNameMs);
    m_finish.setSingleShot(true);
    // Fires 700 ms after the last caller-ID line while a call is still pending, such as a number
    // that came without a name, and emits what was gathered.
    connect(&m_finish, &QTimer::timeout, this, [this] {
        if (std::optional<CallReport> r = m_calls.finish())
            emit call(*r);
    });
    connect(m_port, &QSerialPort::readyRead, this, &ModemBackend::readAll);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // NoError and TimeoutError are ignored, and so is an error while the port is already
        // closed, so lost runs once per loss.
        if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError && m_port->isOpen())
            lost();
    });
}

void ModemBackend::start()
{
    tryOpen();
}

void ModemBackend::tryOpen()
{
    m_port->setPortName(m_settings.port);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_retry.start();
        return;
    }
    m_port->setBaudRate(m_settings.baudRate);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    // The line splitter and the identity are reset, so leftovers from an earlier open do not mix
    // into the new chain.
    m_lines.reset();
    m_model.clear();
    m_serial.clear();
    send(State::EchoOff, "ATE0");
}

void ModemBackend::lost()
{
    // Unplugged: wait for it to come back.
    m_answer.stop();
    m_finish.stop();
    // The result is discarded: a call only partly received when the modem goes away is dropped.
    m_calls.finish();
    m_port->close();
    m_state = State::Closed;
    m_retry.start();
}

void ModemBackend::send(State next, const char *command)
{
    m_state = next;
    // Clearing m_info makes each command keep only its own first answer line.
    m_info.clear();
    m_port->write(QByteArray(command) + '\r');
    m_answer.start();
}

void ModemBackend::advance(bool ok)
{
    m_answer.stop();
    // The chain is ATE0, then AT+VCID=1, then AT#CID=1 only if VCID was refused, then AT+GMM and
    // AT+GSN. The EchoOff and Cid steps move on whatever the answer.
    switch (m_state) {
    case State::EchoOff:
        send(State::Vcid, "AT+VCID=1");
        break;
    case State::Vcid:
        if (ok)
            send(State::Model, "AT+GMM");
        else
            send(State::Cid, "AT#CID=1");
        break;
    case State::Cid:
        // A modem that takes neither command may still report calls (some
        // report them from power-on), so it stays in use.
        send(State::Model, "AT+GMM");
        break;
    case State::Model:
        // The model falls back to a fixed name when the command is refused or gives no line.
        m_model = ok && !m_info.isEmpty() ? QString::fromLatin1(m_info) : QStringLiteral("Caller ID Modem");
        send(State::Serial, "AT+GSN");
        break;
    case State::Serial:
        m_serial = ok ? QString::fromLatin1(m_info) : QString();
        // Ready sends nothing more; from here response ignores every line.
        m_state = State::Ready;
        break;
    case State::Closed:
    case State::Ready:
        break;
    }
}

void ModemBackend::response(const QByteArray &raw)
{
    const QByteArray line = raw.trimmed();
    // Lines starting with AT are echoes, which can come before ATE0 takes effect.
    if (line.isEmpty() || line.startsWith("AT") || m_state == State::Ready || m_state == State::Closed)
        return; // blank, our own command echoed, or nothing asked
    if (line == "OK" || line == "ERROR") {
        advance(line == "OK");
        return;
    }
    // The first answer line of an identification question.
    if (m_info.isEmpty()) {
        // Only a line of at most 64 bytes with no control characters is kept. If the first line
        // fails, m_info stays empty and a later line can still be taken.
        bool printable = line.size() <= 64;
        for (char c : line)
            printable = printable && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
        if (printable)
            m_info = line;
    }
}

void ModemBackend::readAll()
{
    for (const QByteArray &line : m_lines.feed(m_port->readAll())) {
        // Caller-ID lines go to the assembler in every state, even during the command chain; all
        // other lines are treated as command answers.
        if (ModemCallAssembler::isCallerIdLine(line)) {
            if (std::optional<CallReport> r = m_calls.take(line))
                emit call(*r);
            // Each caller-ID line restarts the finish timer while a call is pending, so the 700 ms
            // count from the latest line.
            if (m_calls.pending())
                m_finish.start();
            else
                m_finish.stop();
        } else {
            response(line);
        }
    }
}

// ---- Ethernet units

EthernetBackend::EthernetBackend(const CallerIdSettings::Ethernet &settings, QObject *parent)
    : Backend(parent), m_settings(settings)
{
    m_retry.setInterval(RetryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &EthernetBackend::bindAll);
}

void EthernetBackend::start()
{
    bindAll();
}

void EthernetBackend::bindAll()
{
    // Each attempt rebinds from scratch, so after a partial failure every address is bound again,
    // including those that had worked.
    qDeleteAll(m_sockets);
    m_sockets.clear();
    QList<QHostAddress> addresses;
    for (const QString &a : m_settings.addresses) {
        QHostAddress h;
        if (h.setAddress(a))
            addresses.append(h);
    }
    // Addresses that do not parse are skipped; if none remain, the socket binds on every
    // interface.
    if (addresses.isEmpty())
        addresses.append(QHostAddress(QHostAddress::Any));
    bool failed = false;
    for (const QHostAddress &a : addresses) {
        auto *s = new QUdpSocket(this);
        // Shared binding lets other programs listen on the same port.
        if (!s->bind(a, m_settings.port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
            delete s;
            failed = true;
            continue;
        }
        connect(s, &QUdpSocket::readyRead, this, [this, s] { read(s); });
        m_sockets.append(s);
    }
    if (failed)
        m_retry.start(); // an interface not up yet
}

void EthernetBackend::read(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams()) {
        // Bigger than any record: read a little and let the rest go.
        const QNetworkDatagram d = socket->receiveDatagram(513);
        if (d.data().size() > 512)
            continue;
        if (std::optional<CallReport> r = parseEthernetDatagram(d.data())) {
            // m_seen and m_unit record that some unit has reported and the last device id it gave.
            m_seen = true;
            if (!r->deviceId.isEmpty())
                m_unit = r->deviceId;
            emit call(*r);
        }
    }
}

// ---- manager interface

ManagerBackend::ManagerBackend(const CallerIdSettings::Manager &settings, QObject *parent)
    : Backend(parent), m_settings(settings), m_socket(new QTcpSocket(this))
{
    m_retry.setInterval(RetryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ManagerBackend::connectOut);
    connect(m_socket, &QTcpSocket::connected, this, &ManagerBackend::connected);
    connect(m_socket, &QTcpSocket::disconnected, this, &ManagerBackend::dropped);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            dropped();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        for (const ManagerParser::Message &m : m_parser.feed(m_socket->readAll()))
            message(m);
    });
}

void ManagerBackend::start()
{
    // With no host set, nothing connects and no retry is ever scheduled.
    if (!m_settings.host.isEmpty())
        connectOut();
}

void ManagerBackend::connectOut()
{
    // A retry while connecting or connected does nothing, so there is never a second connection.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    // A fresh parser per connection, so a half message from the old session is not carried over.
    m_parser = ManagerParser();
    m_loggedIn = false;
    m_socket->connectToHost(m_settings.host, m_settings.port);
}

void ManagerBackend::connected()
{
    // The secret goes only to the server, never to a log or the screen. A
    // line break in a setting would start a field of its own: cut there.
    const auto field = [](const QString &v) { return v.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0).toUtf8(); };
    // Events: call asks the server for call events only; the server's answer to the login is
    // handled in message.
    const QByteArray login = "Action: Login\r\nUsername: " + field(m_settings.user) + "\r\nSecret: "
        + field(m_settings.secret) + "\r\nEvents: call\r\n\r\n";
    m_socket->write(login);
}

void ManagerBackend::dropped()
{
    m_loggedIn = false;
    // When the error and the disconnect both arrive, the retry already running is not restarted.
    if (!m_retry.isActive())
        m_retry.start();
}

void ManagerBackend::message(const ManagerParser::Message &m)
{
    if (!m_loggedIn) {
        const QByteArray response = m.value("Response");
        if (response == "Success") {
            m_loggedIn = true;
            // A successful login brings the retry interval back from the refused minute to 5 s.
            m_retry.setInterval(RetryMs);
            const QString banner = QString::fromLatin1(m_parser.banner()).trimmed();
            m_banner = banner.isEmpty() ? QStringLiteral("Santral") : banner;
        } else if (response == "Error") {
            // Refused: the settings are wrong; ask again only after a
            // minute rather than knock at the server.
            m_retry.setInterval(RefusedRetryMs);
            // Dropping the connection leads to dropped, which schedules the next try with the 60 s
            // interval.
            m_socket->abort();
        }
        return;
    }
    const QByteArray event = m.value("Event");
    // Only new or changed channels that are ringing count as calls.
    if (event != "Newchannel" && event != "Newstate")
        return;
    const QByteArray state = m.value("ChannelStateDesc");
    if (state != "Ring" && state != "Ringing")
        return;
    // The number is cut to 64 characters before the plausibility check.
    const QString number = QString::fromLatin1(m.value("CallerIDNum").left(64));
    if (!isPlausibleNumber(number))
        return;
    // One call shows as several channels (the trunk, every phone ringing);
    // they share the linked id, and the first report wins.
    QByteArray key = m.value("Linkedid");
    if (key.isEmpty())
        key = m.value("Uniqueid");
    // Keys are cut to 64 bytes, and only the last 64 keys are kept: the 65th distinct call pushes
    // out the oldest, so a late repeat of that call would be reported again.
    key = key.left(64);
    if (!key.isEmpty()) {
        if (m_recentCalls.contains(key))
            return;
        m_recentCalls.append(key);
        if (m_recentCalls.size() > 64)
            m_recentCalls.removeFirst();
    }
    CallReport r;
    r.deviceId = m_settings.host;
    r.line = m_settings.line;
    r.phoneNumber = number;
    const QByteArray name = m.value("CallerIDName");
    // The literal "<unknown>" leaves otherText empty.
    if (name != "<unknown>")
        r.otherText = QString::fromUtf8(name.left(64));
    emit call(r);
}

} // namespace calls
