#pragma once
// The select text of the customer list: every customer with its region,
// debt, credit, balance and the age of its last order (read from the
// balance summaries), narrowed to a group and to the customers who have not
// ordered for a while. Widget-free, so the benchmark and the tests build the
// same text the page runs.
#include <QString>
#include <QStringList>

namespace customers {

// "Sipariş Vermeyenler": all, no order for 30, 60 or 90 days, never ordered.
enum class CustomerListFilter { All, Dormant30, Dormant60, Dormant90, NeverOrdered };

// The list's lines: the select with its joins, "WHERE 1=1 ", the group
// condition on :PR_ID when byGroup, the filter's condition, "ORDER BY ID ".
QStringList customerListLines(bool byGroup, CustomerListFilter filter);

// The condition one filter adds (empty for All), as its own line.
QString filterLine(CustomerListFilter filter);

} // namespace customers
