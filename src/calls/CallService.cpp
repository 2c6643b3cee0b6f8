#include "calls/CallService.h"

#include "calls/CallNotifier.h"
#include "calls/CallerIdControl.h"
#include "common/DeviceStatus.h"

namespace calls {

namespace {
QPointer<CallService> &current()
{
    static QPointer<CallService> s;
    return s;
}
} // namespace

CallService::CallService(data::TFrm_DataModule &dm, common::Navigator &navigator, QString settingsFile,
                         QObject *parent)
    : QObject(parent), m_settingsFile(std::move(settingsFile)), m_notifier(new CallNotifier(dm, navigator, this))
{
    setObjectName(QStringLiteral("CallService"));
    current() = this;
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer2.setInterval(150);
    connect(&Timer2, &QTimer::timeout, this, &CallService::Timer2Timer);
    Timer2.start();
}

CallService::~CallService()
{
    // The order tab may outlive the service by a moment at the end.
    common::DeviceStatus::instance().setText(QString());
}

CallService *CallService::instance()
{
    return current();
}

void CallService::Start()
{
    if (m_control)
        return;
    m_control = new CallerIdControl(m_settingsFile, this);
    m_control->setObjectName(QStringLiteral("CallerIdControl"));
    connect(m_control, &CallerIdControl::OnCallerID, m_notifier,
            [this](const QString &DeviceID, const QString &Line, const QString &PhoneNumber, const QString &DateTime,
                   const QString &OtherText) { m_notifier->CallerIDEvent(DeviceID, Line, PhoneNumber, DateTime, OtherText); });
    m_control->Start();
    Timer2Timer();
}

void CallService::restart()
{
    // The old control's listeners must let their ports go before the new
    // one binds them.
    delete m_control;
    m_control = nullptr;
    Start();
}

QString CallService::statusText(const QString &model, const QString &serial)
{
    if (model.isEmpty())
        return QStringLiteral("  Cihaz bağlantısı bekleniyor...");
    return model + QStringLiteral("  Cihaz Bağlı.  Cihaz Seri No : ") + serial;
}

void CallService::Timer2Timer()
{
    // Before the control exists the line stays as it is (empty).
    if (!m_control)
        return;
    const QString model = m_control->Command(QStringLiteral("devicemodel"));
    const QString serial = m_control->Command(QStringLiteral("serial"));
    common::DeviceStatus::instance().setText(statusText(model, serial));
}

} // namespace calls
