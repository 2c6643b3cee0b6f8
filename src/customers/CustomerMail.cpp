#include "customers/CustomerMail.h"

#include "common/Prompt.h"
#include "common/Shell.h"
#include "data/CellFormatter.h"

namespace customers {

QString mailRecipient(const QString &address, const QString &name)
{
    const QString addr = address.trimmed();
    QString shown = data::CellFormatter::singleLine(name).trimmed();
    if (addr.isEmpty() || shown.isEmpty())
        return addr;
    shown.replace(u'\\', QStringLiteral("\\\\"));
    shown.replace(u'"', QStringLiteral("\\\""));
    return u'"' + shown + QStringLiteral("\" <") + addr + u'>';
}

bool sendCustomerMail(QWidget *parent, const QVariant &email, const QString &name)
{
    if (data::CellFormatter::isNull(email)) {
        common::Prompt::instance().warning(parent, QStringLiteral("E-Posta Bulunamadı !"));
        return false;
    }
    // Every part is percent-encoded by the shell layer: a "&", "?" or "#"
    // in the name or the address cannot add fields to the link.
    common::Shell::instance().openMail(mailRecipient(email.toString(), name), QString(), QStringLiteral(" "));
    return true;
}

} // namespace customers
