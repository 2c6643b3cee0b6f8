#pragma once
// What the main window does with a call: looks the number up, opens a
// notification at the bottom right, and answers the notification's
// commands through the navigator (new order, edit customer, new customer).
// Nothing is written when a call arrives.
#include <QObject>
#include <QString>

namespace common { class Navigator; }
namespace data { class TFrm_DataModule; }

namespace calls {

class TMsgForm;

class CallNotifier : public QObject {
    Q_OBJECT
public:
    CallNotifier(data::TFrm_DataModule &dm, common::Navigator &navigator, QObject *parent = nullptr);

    // The control's OnCallerID: a report without a number shows nothing.
    // Returns the notification opened, if any.
    TMsgForm *CallerIDEvent(const QString &DeviceID, const QString &Line, const QString &PhoneNumber,
                            const QString &DateTime, const QString &OtherText);
    // Kind 0 when the id is "-1", else 1; rests until the operator closes it.
    TMsgForm *ShowCallNotification(const QString &line, const QString &phone, const QString &customerId,
                                   const QString &code, const QString &name, const QString &address);

private:
    void newOrder(TMsgForm *w);
    void editCustomer(TMsgForm *w);
    void newCustomer(TMsgForm *w);
    void bringBackMainWindow();

    data::TFrm_DataModule &m_dm;
    common::Navigator &m_nav;
};

} // namespace calls
