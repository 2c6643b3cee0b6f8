// Velora Kuryon: the program's entry. Everything else lives in the app
// library, so the tests drive the same code.
#include "app/Program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return app::runProgram(app);
}
