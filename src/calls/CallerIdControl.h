#pragma once
// The caller-ID control: starts the back ends Ayarlar/CallerId.ini enables
// and reports each identified call once, on the thread it lives on (the
// user-interface thread), through OnCallerID. Command("devicemodel") and
// Command("serial") tell whether a device is connected: the model is empty
// while none is.
#include "calls/CallReport.h"

#include <QList>
#include <QObject>
#include <QString>

namespace calls {

class Backend;

class CallerIdControl : public QObject {
    Q_OBJECT
public:
    explicit CallerIdControl(QString settingsFile, QObject *parent = nullptr);
    ~CallerIdControl() override;

    // Reads the settings and starts the enabled back ends. Connect
    // OnCallerID first. A second Start does nothing.
    void Start();
    QString Command(const QString &command) const;

signals:
    void OnCallerID(const QString &DeviceID, const QString &Line, const QString &PhoneNumber,
                    const QString &DateTime, const QString &OtherText);

private:
    QString m_settingsFile;
    QList<Backend *> m_backends;
    bool m_started = false;
};

// Sends a call to the simulator listener of a program running on this
// machine. Returns an empty text, or what went wrong, in Turkish.
QString sendSimulatedCall(quint16 port, const QString &line, const QString &number, int timeoutMs = 3000);

} // namespace calls
