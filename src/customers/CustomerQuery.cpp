#include "customers/CustomerQuery.h"

#include "data/DataModule.h"

namespace customers {

QString filterLine(CustomerListFilter filter)
{
    const QString days = data::customerLastOrderDays();
    switch (filter) {
    case CustomerListFilter::All:
        return {};
    case CustomerListFilter::Dormant30:
        return QStringLiteral("and %1 >= 30 ").arg(days);
    case CustomerListFilter::Dormant60:
        return QStringLiteral("and %1 >= 60 ").arg(days);
    case CustomerListFilter::Dormant90:
        return QStringLiteral("and %1 >= 90 ").arg(days);
    case CustomerListFilter::NeverOrdered:
        // Customers without any order. A last order dated today (day count
        // 0) is an order: such a customer is the opposite of dormant.
        return QStringLiteral("and not exists (select 1 from siparis where siparis.cari_id = cari.id) ");
    }
    return {};
}

QStringList customerListLines(bool byGroup, CustomerListFilter filter)
{
    QStringList lines{data::customerBalanceSelect(), QStringLiteral("WHERE 1=1 ")};
    if (byGroup)
        lines << QStringLiteral("and CARI_GRUP_ID=:PR_ID ");
    const QString f = filterLine(filter);
    if (!f.isEmpty())
        lines << f;
    lines << QStringLiteral("ORDER BY ID ");
    return lines;
}

} // namespace customers
