#pragma once
// The program's home folder: Ayarlar/ (settings files and grid layouts) and
// Rapor/ (report templates) live below it. It is the folder of the
// executable when that folder is writable (a portable or per-user install),
// otherwise ~/.local/share/kuryon; "--home DIR" on the command line overrides
// both (tests, several installs side by side).
#include <QString>
#include <QStringList>

namespace app {

class ProgramHome {
public:
    // Takes "--home DIR" or "--home=DIR" from the arguments. Returns false
    // when the option is given without a folder.
    static bool initFromArguments(const QStringList &arguments);
    // Sets the home explicitly; an empty text goes back to the default.
    static void setHome(const QString &dir);

    // Absolute path, without a trailing separator.
    static QString home();
    static QString settingsFolder();
    // A file in Ayarlar/, e.g. settingsFile("Acilis.ini").
    static QString settingsFile(const QString &name);
    static QString reportsFolder();

    // What home() gives without an override.
    static QString defaultHome();
};

} // namespace app
