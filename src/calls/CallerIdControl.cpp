/*
 * Builds the back ends from the settings file on the first Start() and re-emits each back end's
 * report as OnCallerID. Command() answers status queries from the first back end that has a
 * device. sendSimulatedCall() is a blocking client for the simulator listener.
 */
#include "calls/CallerIdControl.h"

#include "calls/Backends.h"
#include "calls/CallerIdSettings.h"

#include <QTcpSocket>

namespace calls {

CallerIdControl::CallerIdControl(QString settingsFile, QObject *parent)
    : QObject(parent), m_settingsFile(std::move(settingsFile))
{
}

CallerIdControl::~CallerIdControl() = default;

void CallerIdControl::Start()
{
    // Start() runs only once. A control with other settings comes from making a new
    // CallerIdControl.
    if (m_started)
        return;
    m_started = true;
    CallerIdSettings s = CallerIdSettings::read(m_settingsFile);
    // The keychain is asked only when the exchange is used.
    if (s.manager.enabled)
        s.loadManagerSecret(m_settingsFile);
    // The order of creation (simulator, modems in file order, Ethernet, manager) is the order
    // Command() searches. The simulator never reports a model.
    if (s.simulator.enabled)
        m_backends.append(new SimulatorBackend(s.simulator.port, this));
    for (const CallerIdSettings::Modem &m : s.modems)
        m_backends.append(new ModemBackend(m, this));
    if (s.ethernet.enabled)
        m_backends.append(new EthernetBackend(s.ethernet, this));
    if (s.manager.enabled)
        m_backends.append(new ManagerBackend(s.manager, this));
    for (Backend *b : std::as_const(m_backends)) {
        // Each CallReport is flattened into the signal's five texts.
        connect(b, &Backend::call, this, [this](const CallReport &r) {
            emit OnCallerID(r.deviceId, r.line, r.phoneNumber, r.dateTime, r.otherText);
        });
        b->start();
    }
}

QString CallerIdControl::Command(const QString &command) const
{
    // The match ignores case; any other command returns an empty text.
    const bool model = command.compare(QLatin1String("devicemodel"), Qt::CaseInsensitive) == 0;
    const bool serial = command.compare(QLatin1String("serial"), Qt::CaseInsensitive) == 0;
    if (!model && !serial)
        return {};
    // The first back end with a model wins, and its own serial goes with it, so a ready modem
    // hides a logged-in manager.
    for (const Backend *b : m_backends) {
        const QString m = b->model();
        if (!m.isEmpty())
            return model ? m : b->serial();
    }
    return {};
}

QString sendSimulatedCall(quint16 port, const QString &line, const QString &number, int timeoutMs)
{
    // The 16-character limit matches the one parseSimulatorDatagram applies to the line.
    if (line.trimmed().isEmpty() || line.size() > 16)
        return QStringLiteral("Hat numarası geçersiz.");
    if (!isPlausibleNumber(number))
        return QStringLiteral("Telefon numarası geçersiz.");
    QTcpSocket s;
    s.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!s.waitForConnected(timeoutMs))
        return QStringLiteral("Kuryon bu bilgisayarda çalışmıyor ya da çağrı dinlemiyor (port %1).").arg(port);
    s.write(encodeSimulatorCall(line, number));
    if (!s.waitForBytesWritten(timeoutMs))
        return QStringLiteral("Çağrı gönderilemedi.");
    QByteArray answer;
    // Each wait is bounded by timeoutMs, but the loop waits again for every chunk until a newline
    // arrives.
    while (!answer.contains('\n') && s.waitForReadyRead(timeoutMs))
        answer += s.readAll();
    // A connection closed without an answer leaves an empty answer, which also counts as not
    // accepted.
    if (answer.trimmed() != "OK")
        return QStringLiteral("Çağrı kabul edilmedi.");
    return {};
}

} // namespace calls
