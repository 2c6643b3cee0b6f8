#pragma once
// The calls library's part of the running program: made once the main
// window is shown, it creates and starts the caller-ID control, hands each
// call to the notifier (lookup, notification, main window brought back) and
// polls the device every 150 ms for the status line of the order tab.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

namespace common { class Navigator; }
namespace data { class TFrm_DataModule; }

namespace calls {

class CallerIdControl;
class CallNotifier;

class CallService : public QObject {
    Q_OBJECT
public:
    // settingsFile: Ayarlar/CallerId.ini. The status poll runs at once; the
    // control exists only after Start().
    CallService(data::TFrm_DataModule &dm, common::Navigator &navigator, QString settingsFile,
                QObject *parent = nullptr);
    ~CallService() override;

    // The service of the run, if the main window has made one.
    static CallService *instance();

    // Creates the control, connects its call event, then starts it.
    void Start();
    // A new control with the settings as they are now (after the device
    // window saved them); calls already shown stay.
    void restart();

    CallerIdControl *control() const { return m_control; }
    CallNotifier *notifier() const { return m_notifier; }
    QTimer *timer() { return &Timer2; }

    // The status line for a model and serial number: empty model, no device.
    static QString statusText(const QString &model, const QString &serial);

public slots:
    void Timer2Timer();

private:
    QString m_settingsFile;
    CallNotifier *m_notifier;
    CallerIdControl *m_control = nullptr;
    QTimer Timer2;
};

} // namespace calls
