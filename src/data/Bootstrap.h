#pragma once
// Creating the databases a data folder holds: the firm registry FIRMA.FDB,
// the empty firm template Bos_Data/DATA.FDB, and one database per firm.
#include "db/Connection.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <QString>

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
void createRegistry(const db::ConnectionParams &params);
void createFirmDatabase(const db::ConnectionParams &params);

// Creates FIRMA.FDB and Bos_Data/DATA.FDB where missing; safe to repeat.
void initDataFolder(const QString &dataFolder, const Credentials &cred);
bool dataFolderReady(const QString &dataFolder, const Credentials &cred);

// The name of a new firm database: year and time, e.g. 2024_09_41_07; a
// name already in use gets a suffix, so no existing database is replaced.
QString newFirmFileName(const QString &dataFolder, const QDateTime &now);

// Registers a firm and gives it a database of its own (a copy of the
// template on a local folder; built from the same scripts on a server).
// Returns the DATA_YOL.
QString addFirm(const QString &dataFolder, const QString &code, const QString &title, const Credentials &cred);
void addUser(const QString &dataFolder, const QString &name, const QString &password, const Credentials &cred);
// One statement on the registry in a transaction of its own, committed.
void executeInRegistry(const QString &dataFolder, const Credentials &cred, const QString &sql,
                       const QHash<QString, QVariant> &params = {});

} // namespace data
