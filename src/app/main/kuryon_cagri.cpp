// kuryon-cagri HAT NUMARA: hands a call to the program running on this
// machine, as a caller-ID device would, so the program can be tried without
// one. The port is the simulator's in Ayarlar/CallerId.ini.
#include "app/core/ProgramHome.h"
#include "calls/CallerIdControl.h"
#include "calls/CallerIdSettings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    if (!app::ProgramHome::initFromArguments(args)) {
        err << "--home için bir klasör verin.\n";
        return 2;
    }
    // What remains after the program name and --home.
    QStringList rest;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home")) {
            ++i;
            continue;
        }
        if (!args[i].startsWith(QLatin1String("--home=")))
            rest.append(args[i]);
    }
    if (rest.size() != 2) {
        err << "Kullanım: kuryon-cagri [--home KLASÖR] HAT NUMARA\n";
        return 2;
    }
    const calls::CallerIdSettings settings =
        calls::CallerIdSettings::read(app::ProgramHome::settingsFile(QStringLiteral("CallerId.ini")));
    const QString problem = calls::sendSimulatedCall(settings.simulator.port, rest[0], rest[1]);
    if (!problem.isEmpty()) {
        err << problem << '\n';
        return 1;
    }
    return 0;
}
