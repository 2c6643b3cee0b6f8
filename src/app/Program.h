#pragma once
// The program's start: look, texts, first start, login, then the main
// window's event loop.
class QApplication;

namespace app {

// Fusion with a light silver palette and the breeze icons.
void applyAppearance(QApplication &app);

// Runs the program after the application object exists; returns the exit
// code. Without a login the program ends at once.
int runProgram(QApplication &app);

} // namespace app
