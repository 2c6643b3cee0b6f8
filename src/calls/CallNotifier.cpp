#include "calls/CallNotifier.h"

#include "calls/CallerLookup.h"
#include "calls/TMsgForm.h"
#include "common/Navigator.h"
#include "common/Prompt.h"

#include <QApplication>
#include <QPointer>

namespace calls {

CallNotifier::CallNotifier(data::TFrm_DataModule &dm, common::Navigator &navigator, QObject *parent)
    : QObject(parent), m_dm(dm), m_nav(navigator)
{
}

TMsgForm *CallNotifier::CallerIDEvent(const QString &, const QString &Line, const QString &PhoneNumber, const QString &,
                                      const QString &)
{
    if (PhoneNumber.trimmed().isEmpty())
        return nullptr;
    const Caller c = lookUpCaller(m_dm, PhoneNumber);
    TMsgForm *w = ShowCallNotification(Line, PhoneNumber, c.id, c.code, c.name, c.address);
    bringBackMainWindow();
    return w;
}

TMsgForm *CallNotifier::ShowCallNotification(const QString &line, const QString &phone, const QString &customerId,
                                             const QString &code, const QString &name, const QString &address)
{
    TMsgForm::MsgPosition = 3;
    TMsgForm::MsgDisplaySeconds = 5000000;
    const int kind = customerId == QLatin1String("-1") ? 0 : 1;
    TMsgForm *w = TMsgForm::ShowCallMessage(address, line, name, kind, code, customerId, phone);
    connect(w, &TMsgForm::newOrderClicked, this, [this, w] { newOrder(w); });
    connect(w, &TMsgForm::editCustomerClicked, this, [this, w] { editCustomer(w); });
    connect(w, &TMsgForm::newCustomerClicked, this, [this, w] { newCustomer(w); });
    return w;
}

void CallNotifier::newOrder(TMsgForm *w)
{
    // The order card's own handler refuses a second card.
    m_nav.newOrderForCall({w->line(), w->phone(), w->customerId().toLongLong()}, w);
}

void CallNotifier::editCustomer(TMsgForm *w)
{
    if (w->customerId() == QLatin1String("-1")) {
        common::Prompt::instance().info(w, QStringLiteral("Rehber Kaydı Bulunamadı !"));
        return;
    }
    m_nav.openCustomerCard(w->customerId().toLongLong(), w);
}

void CallNotifier::newCustomer(TMsgForm *w)
{
    // Origin 6: the card reports the customer it saved; the notification
    // keeps its unknown look, only its commands follow the new customer.
    const QPointer<TMsgForm> guard(w); // the card is modal; the program may end meanwhile
    const QVariant saved = m_nav.open(common::nav::CustomerCard,
                                      {{QStringLiteral("id"), -1}, {QStringLiteral("origin"), 6},
                                       {QStringLiteral("phone"), w->phone()}},
                                      w);
    if (guard && saved.isValid() && saved.toLongLong() > 0)
        guard->setCustomerId(QString::number(saved.toLongLong()));
}

void CallNotifier::bringBackMainWindow()
{
    QWidget *host = m_nav.host();
    if (!host)
        return;
    QWidget *main = host->window();
    if (main->isMinimized())
        main->showNormal();
    if (!QApplication::activeWindow()) {
        main->raise();
        main->activateWindow();
        // Raised, the main window would cover the notifications where no
        // window manager keeps them on top: they go above it again.
        for (TMsgForm *w : TMsgForm::openWindows())
            w->raise();
    }
}

} // namespace calls
