/*
 * Resolves the program's home folder and the Ayarlar and Rapor folders below it. A function-local
 * static holds an optional override, which initFromArguments or setHome fills. home() returns the
 * override when set, else defaultHome(), which is computed again on each call. No folder is
 * created here.
 */
#include "app/core/ProgramHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

namespace {
QString &overrideHome()
{
    static QString dir;
    return dir;
}

QString clean(const QString &dir)
{
    return QDir::cleanPath(QDir(dir).absolutePath());
}
} // namespace

bool ProgramHome::initFromArguments(const QStringList &arguments)
{
    // The scan starts at index 1 to skip the program path; the first "--home" option found decides
    // the result.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--home")) {
            // "--home" as the last argument, or followed by an empty one, fails. The next argument
            // is taken as given, even if it starts with "--".
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return false;
            setHome(arguments.at(i + 1));
            return true;
        }
        if (a.startsWith(QLatin1String("--home="))) {
            // 7 is the length of "--home=".
            const QString dir = a.mid(7);
            if (dir.isEmpty())
                return false;
            setHome(dir);
            return true;
        }
    }
    return true;
}

void ProgramHome::setHome(const QString &dir)
{
    overrideHome() = dir.isEmpty() ? QString() : clean(dir);
}

QString ProgramHome::defaultHome()
{
    // applicationDirPath needs an application object; without one, or when the executable's folder
    // is not writable, the per-user data location is used.
    if (QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
            return clean(exeDir);
    }
    return clean(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kuryon"));
}

QString ProgramHome::home()
{
    return overrideHome().isEmpty() ? defaultHome() : overrideHome();
}

QString ProgramHome::settingsFolder()
{
    return home() + QStringLiteral("/Ayarlar");
}

QString ProgramHome::settingsFile(const QString &name)
{
    return settingsFolder() + u'/' + name;
}

QString ProgramHome::reportsFolder()
{
    return home() + QStringLiteral("/Rapor");
}

} // namespace app
