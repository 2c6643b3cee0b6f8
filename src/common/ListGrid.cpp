#include "common/ListGrid.h"

namespace common {

ListGrid::ListGrid(QWidget *parent) : QWidget(parent) {}
ListGrid::~ListGrid() = default;
void ListGrid::clearFilter() {}
bool ListGrid::storeLayout(const QString &) const { return false; }
bool ListGrid::restoreLayout(const QString &) { return false; }

} // namespace common
