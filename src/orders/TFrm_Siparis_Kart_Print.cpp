// The order card's printout commands and the printed mark.
#include "orders/TFrm_Siparis_Kart.h"

#include "common/Command.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/DocumentNumber.h"
#include "data/RecordSession.h"
#include "db/Dataset.h"
#include "db/Query.h"

namespace orders {

void TFrm_Siparis_Kart::onPrint(const QString &mode)
{
    if (!m_navigator)
        return;
    const bool design = mode == QLatin1String("tasarla");
    const bool handled = m_navigator->canOpen(common::nav::OrderPrint);
    // Designing changes nothing of the order.
    if (!design && handled && !common::runCommand(this, [&] {
            if (Tbl_Siparis->isEditing() && Tbl_Siparis->isModified())
                postHeader();
            else
                refreshHeader();
            if (NewOrderMode)
                renumberIfTaken();
            // the customer panel shows what the printout's Rp4 shows
            if (Tbl_Cari_Rapor->isActive()) {
                Tbl_Cari_Rapor->reopen();
                loadCustomerPanel();
            }
        }))
        return;
    m_navigator->open(common::nav::OrderPrint,
                      {{QStringLiteral("id"), orderId()},
                       {QStringLiteral("mode"), mode},
                       {QStringLiteral("session"), QVariant::fromValue<QObject *>(m_session.get())}},
                      this);
    if (design || !handled)
        return;
    // Printed or previewed, whether or not the operator really printed.
    common::runCommand(this, [&] {
        if (!Tbl_Siparis->isEditing())
            Tbl_Siparis->edit();
        Tbl_Siparis->setValue(QStringLiteral("YAZDIRILDI"), QStringLiteral("True"));
        postHeader();
        Tbl_Siparis->edit();
    });
}

void TFrm_Siparis_Kart::renumberIfTaken()
{
    // Saved orders only: the data module's own transaction, not the card's.
    db::Query q(m_dm.IBDatabase, m_dm.IBTransaction);
    q.prepare(QStringLiteral("select siparis_no from siparis where siparis_no=:p1"));
    auto taken = [&q](const QString &number) {
        q.setParam(QStringLiteral("p1"), number);
        q.execute();
        const bool found = q.next();
        q.close();
        return found;
    };
    const QString current = Tbl_Siparis->value(QStringLiteral("SIPARIS_NO")).toString();
    if (current.isEmpty() || !taken(current))
        return;
    // The counter as it is saved now, then past every number in use: the
    // number drawn must differ from the taken one and be free.
    m_dm.Tbl_Tanimlar->reopen();
    QString number = m_dm.Fis_No(2);
    for (int guard = 0; (number == current || taken(number)) && guard < 1000000; ++guard)
        number = data::NextCode(number);
    m_orderNumber = number;
    m_dm.PendingOrderNumber = number;
    if (!Tbl_Siparis->isEditing())
        Tbl_Siparis->edit();
    Tbl_Siparis->setValue(QStringLiteral("SIPARIS_NO"), number);
    postHeader();
    Tbl_Siparis->edit();
    common::Prompt::instance().warning(this, QStringLiteral("Aynı Sipariş Nolu Kayıt Mevcut !\r\nYeni Sipariş No Oluşturuldu."));
}

} // namespace orders
