#pragma once
// Real Firebird databases for tests: embedded files in a temporary folder, or
// the same files through the server named by KURYON_TEST_SERVER
// (for example "localhost"; password from KURYON_TEST_PASSWORD).
#include "data/Bootstrap.h"
#include "db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

bool serverMode();
// Parameters for a database file at a local path, addressed the way this run
// reaches databases (embedded, or through the server).
db::ConnectionParams paramsFor(const QString &localPath);
// The database user and password this run reaches databases with.
data::Credentials credentials();
// The data-folder text for a local folder ("host:/folder" in server mode).
QString dataFolderFor(const QString &localFolder);
// A folder the server can write too.
std::unique_ptr<QTemporaryDir> makeTempDir();

// An empty database of its own, attached.
struct ScratchDb {
    ScratchDb();
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    db::Connection conn;
};

// A fresh firm database (schema, rules and the settings row), attached. The
// schema is built once per test process and copied for each fixture.
struct FirmDb {
    FirmDb();
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    db::Connection conn;
};

// Path of the firm database template built for this process.
QString firmTemplatePath();

} // namespace testsupport
