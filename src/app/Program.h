#pragma once
// The program's start: look, texts, first start, login, then the main
// window's event loop.
class QApplication;

namespace common { class WindowRegistry; }

namespace app {

// Every window library puts its pages and navigator handlers into the
// registry; a new library adds its call here.
void registerWindows(common::WindowRegistry &registry);

// Fusion with a light silver palette and the breeze icons.
void applyAppearance(QApplication &app);

// Runs the program after the application object exists; returns the exit
// code. Without a login the program ends at once.
int runProgram(QApplication &app);

} // namespace app
