/*
 * Builds the test databases declared in TestDb.h, and every path and credential goes through
 * serverMode. As a result, the same local file is opened either embedded or as "server:path" with
 * the server password. makeTempDir gives each database a folder that every user can write.
 * ScratchDb creates an empty file in such a folder. FirmDb copies the one firm template that
 * firmTemplatePath builds on its first call and keeps for the process, then attaches to that copy.
 */
#include "support/TestDb.h"

#include "data/Bootstrap.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace testsupport {

bool serverMode()
{
    return !qEnvironmentVariableIsEmpty("KURYON_TEST_SERVER");
}

static QString serverPassword()
{
    // An unset or empty KURYON_TEST_PASSWORD falls back to the built-in default, so server runs
    // work without it.
    const QString p = qEnvironmentVariable("KURYON_TEST_PASSWORD");
    return p.isEmpty() ? QStringLiteral("masterkey") : p;
}

db::ConnectionParams paramsFor(const QString &localPath)
{
    db::ConnectionParams p;
    if (serverMode()) {
        // With KURYON_TEST_SERVER=localhost and /tmp/kuryon-test-ab12/firm.fdb, the database text
        // becomes localhost:/tmp/kuryon-test-ab12/firm.fdb; embedded runs keep the bare path and
        // set no password.
        p.database = qEnvironmentVariable("KURYON_TEST_SERVER") + u':' + localPath;
        p.password = serverPassword();
    } else {
        p.database = localPath;
    }
    return p;
}

data::Credentials credentials()
{
    data::Credentials c;
    // Embedded runs return default-constructed credentials.
    if (serverMode())
        c.password = serverPassword();
    return c;
}

QString dataFolderFor(const QString &localFolder)
{
    return serverMode() ? qEnvironmentVariable("KURYON_TEST_SERVER") + u':' + localFolder : localFolder;
}

std::unique_ptr<QTemporaryDir> makeTempDir()
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kuryon-test-XXXXXX"));
    // The server runs as its own user and must create and write files here.
    QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    return dir;
}

ScratchDb::ScratchDb() : dir(makeTempDir()), path(dir->filePath(QStringLiteral("scratch.fdb")))
{
    conn.create(paramsFor(path));
}

QString firmTemplatePath()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    // An empty path marks the first call; the static folder keeps the template file alive until
    // the process ends, and later calls return the same path.
    if (path.isEmpty()) {
        dir = makeTempDir();
        path = dir->filePath(QStringLiteral("template.fdb"));
        data::createFirmDatabase(paramsFor(path));
    }
    return path;
}

FirmDb::FirmDb() : dir(makeTempDir()), path(dir->filePath(QStringLiteral("firm.fdb")))
{
    const QString tpl = firmTemplatePath();
    // Each fixture works on its own copy, so its changes never reach the template; the copy's
    // permissions are then widened so a server running as another user can open it.
    QFile::copy(tpl, path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    conn.open(paramsFor(path));
}

} // namespace testsupport
