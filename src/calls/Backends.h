#pragma once
// The caller-ID back ends behind CallerIdControl. Each one lives on the
// thread of the control (the user-interface thread) and works with Qt's
// asynchronous devices, so its reports are delivered there. None treats a
// missing device as an error: it waits and tries again.
#include "calls/CallParsers.h"
#include "calls/CallerIdSettings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

class QSerialPort;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace calls {

class Backend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    // The connected device's model and serial number; an empty model while
    // no device is there.
    virtual QString model() const { return {}; }
    virtual QString serial() const { return {}; }

signals:
    void call(const calls::CallReport &report);
};

// kuryon-cagri's listener: loopback only, one short message per connection.
class SimulatorBackend : public Backend {
    Q_OBJECT
public:
    SimulatorBackend(quint16 port, QObject *parent);
    void start() override;

private:
    void accept();
    quint16 m_port;
    QTcpServer *m_server;
    QTimer m_retry;
};

// A modem that reports caller ID, on a serial or USB port.
class ModemBackend : public Backend {
    Q_OBJECT
public:
    ModemBackend(const CallerIdSettings::Modem &settings, QObject *parent);
    void start() override;
    QString model() const override { return m_state == State::Ready ? m_model : QString(); }
    QString serial() const override { return m_state == State::Ready ? m_serial : QString(); }

private:
    enum class State { Closed, EchoOff, Vcid, Cid, Model, Serial, Ready };
    void tryOpen();
    void lost();
    void readAll();
    void response(const QByteArray &line);
    void send(State next, const char *command);
    void advance(bool ok);

    CallerIdSettings::Modem m_settings;
    QSerialPort *m_port;
    LineSplitter m_lines;
    ModemCallAssembler m_calls;
    State m_state = State::Closed;
    QString m_model, m_serial;
    QByteArray m_info;
    QTimer m_retry, m_answer, m_finish;
};

// Ethernet units broadcasting one datagram per call event.
class EthernetBackend : public Backend {
    Q_OBJECT
public:
    EthernetBackend(const CallerIdSettings::Ethernet &settings, QObject *parent);
    void start() override;
    QString model() const override { return m_seen ? QStringLiteral("Ethernet Caller ID") : QString(); }
    QString serial() const override { return m_unit; }

private:
    void bindAll();
    void read(QUdpSocket *socket);
    CallerIdSettings::Ethernet m_settings;
    QList<QUdpSocket *> m_sockets;
    QTimer m_retry;
    bool m_seen = false;
    QString m_unit;
};

// A telephone server's manager interface; connects out, never listens.
class ManagerBackend : public Backend {
    Q_OBJECT
public:
    ManagerBackend(const CallerIdSettings::Manager &settings, QObject *parent);
    void start() override;
    QString model() const override { return m_loggedIn ? m_banner : QString(); }
    QString serial() const override { return m_loggedIn ? m_settings.host : QString(); }

private:
    void connectOut();
    void connected();
    void dropped();
    void message(const ManagerParser::Message &m);
    CallerIdSettings::Manager m_settings;
    QTcpSocket *m_socket;
    ManagerParser m_parser;
    bool m_loggedIn = false;
    QString m_banner;
    QList<QByteArray> m_recentCalls; // channels already reported
    QTimer m_retry;
};

} // namespace calls
