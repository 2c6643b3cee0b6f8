#pragma once
// Creating the databases a data folder holds: the firm registry FIRMA.FDB,
// the empty firm template Bos_Data/DATA.FDB, and one database per firm.
#include "db/Connection.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <QString>
#include <QStringList>

namespace data {

// The database user and password used for every attachment of a run; they
// come from Db_Ayar.ini (defaults: SYSDBA / masterkey).
struct Credentials {
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("masterkey");
};

// A data folder is a local folder (databases opened embedded) or a server
// path "host:/folder" or "host/port:/folder".
QString joinPath(const QString &dataFolder, const QString &relative);
db::ConnectionParams paramsFor(const QString &databasePath, const Credentials &cred);
QString registryPath(const QString &dataFolder);
QString templatePath(const QString &dataFolder);
// The firm database of a DATA_YOL value: folder, file name and ".Fdb".
QString firmDatabasePath(const QString &dataFolder, const QString &dataYol);

// A DATA_YOL is a bare file name: no folder separators, no "..", no drive or
// host colon, nothing empty.
bool isPlainFileName(const QString &name);

QString loadSqlResource(const QString &name);
// A complete database of the program's version at params: the version-1
// scripts and every upgrade step. Built where it is named; initDataFolder
// and addFirm build under a temporary name instead.
void createRegistry(const db::ConnectionParams &params);
void createFirmDatabase(const db::ConnectionParams &params);

// What a bootstrap did besides the usual, one Turkish line each.
struct BootstrapReport {
    QStringList notes;    // databases upgraded, half-built files set aside and rebuilt
    QStringList warnings; // upgrade steps refused; the folder still works
};

// Makes FIRMA.FDB and Bos_Data/DATA.FDB ready; safe to repeat and to run
// from two processes at once (the second waits). A local file is built
// under a temporary name and renamed into place when complete; an existing
// one is upgraded; a half-built one is set aside (kept) and rebuilt when no
// process uses it; one newer than the program is refused untouched. On a
// server folder files are built in place and a half-built one is only
// reported: the client cannot rename or remove files there.
BootstrapReport initDataFolder(const QString &dataFolder, const Credentials &cred);
// The registry opens with the program's or an older version, and locally
// the template as well.
bool dataFolderReady(const QString &dataFolder, const Credentials &cred);
// True when the first-start dialog has work: no registry, or a local one
// that was never completed.
bool registryNeedsSetup(const QString &dataFolder, const Credentials &cred);
// Upgrades the registry of a folder (also done by initDataFolder).
BootstrapReport prepareRegistry(const QString &dataFolder, const Credentials &cred);

// The name of a new firm database: year and time, e.g. 2024_09_41_07; a
// name already in use gets a suffix, so no existing database is replaced.
QString newFirmFileName(const QString &dataFolder, const QDateTime &now);

// Firm codes and user names: not blank, at most 50 characters, no line
// break or other control character. Throw db::Error with the reason.
void checkFirmCode(const QString &code);
void checkUserName(const QString &name);
// A password longer than this (in UTF-8) is refused, not hashed.
constexpr int MaxPasswordBytes = 1024;
void checkPassword(const QString &password);

// Registers a firm and gives it a database of its own: locally a copy of
// the template made under a temporary name and renamed once the registry row
// is in; on a server, built from the same scripts. A code already taken is
// refused; on any failure nothing is left behind. Returns the DATA_YOL.
QString addFirm(const QString &dataFolder, const QString &code, const QString &title, const Credentials &cred,
                BootstrapReport *report = nullptr);
// A firm database of its own, not yet registered (the firm window registers
// it in its own transaction): locally a copy of the template under a free
// name, never over an existing file; on a server, built from the scripts.
// Returns the DATA_YOL.
QString newFirmDatabase(const QString &dataFolder, const Credentials &cred, BootstrapReport *report = nullptr);
// A user name already taken is refused.
void addUser(const QString &dataFolder, const QString &name, const QString &password, const Credentials &cred);
// One statement on the registry in a transaction of its own, committed.
void executeInRegistry(const QString &dataFolder, const Credentials &cred, const QString &sql,
                       const QHash<QString, QVariant> &params = {});

} // namespace data
