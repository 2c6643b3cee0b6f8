#pragma once
// One way to run a window's command: whatever the command does, a database
// failure ends it with the error message box instead of escaping into the
// event loop. Every slot and event handler that can reach the database runs
// its body through here.
#include <QString>
#include <functional>

class QWidget;

namespace db { class Error; }

namespace common {

// Runs the action; a db::Error is shown through the prompt layer over the
// parent. True when the action ran through.
bool runCommand(QWidget *parent, const std::function<void()> &action);

// The text the operator sees for a database failure.
QString errorText(const db::Error &error);

} // namespace common
