#pragma once
// How an order's status (DURUM) and source (KAYNAK) show in a grid: the
// order lists and the customer's order tab show them alike.
#include "common/GridColumn.h"

#include <QList>

namespace common {

QList<GridColumn::MapEntry> orderStatusEntries();
QList<GridColumn::MapEntry> orderSourceEntries();

} // namespace common
