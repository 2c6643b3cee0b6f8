#pragma once
// The wait cursor while the database works, for as long as the object
// lives: gone again before any message box, also when the work fails.
#include <QApplication>

namespace common {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace common
