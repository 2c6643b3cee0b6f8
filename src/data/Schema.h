#pragma once
// Schema versions of the registry (FIRMA.FDB) and of the firm databases.
//
// Each database records its version in a one-row table SEMA_SURUM (SURUM);
// a database without the table, or with the table still empty, is version 1
// (what registry.sql, and firm.sql with firm_triggers.sql, build). Every
// later change of a schema is a numbered step (sql/<kind>_upgrade_NNN.sql)
// run in one transaction that also writes the new version, so a failed step
// leaves the database at the version before it. A fresh database is the
// version-1 scripts followed by every step.
#include "data/Bootstrap.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Transaction; }

namespace data {

struct UpgradeStep {
    int version = 0; // the version the step produces
    QString script;  // statements run in the step's transaction; none may use
                     // an object the same step creates (Firebird makes new
                     // objects usable only after the commit)
    // Runs first, in the step's transaction; throws db::Error to refuse the
    // step (the message is what the operator reads).
    std::function<void(db::Connection &, db::Transaction &)> check;
};

struct SchemaKind {
    QString label;            // in messages: "Firma kayıt veri tabanı"
    QStringList baseScripts;  // version 1, in order
    QList<UpgradeStep> steps; // versions 2, 3, ... in order
    // The oldest version the program still works with. When a step at or
    // above it is refused, the refusal is a warning and the database stays
    // in use; below it, the database is refused.
    int usableFrom = 1;
    int currentVersion() const { return 1 + int(steps.size()); }
};

const SchemaKind &registrySchema();
const SchemaKind &firmSchema();

class SchemaError : public db::Error {
public:
    enum class Reason { Newer, HalfBuilt, StepFailed };
    SchemaError(Reason reason, const QString &message, int version)
        : db::Error(message), m_reason(reason), m_version(version)
    {
    }
    Reason reason() const { return m_reason; }
    // The version the database is at.
    int version() const { return m_version; }

private:
    Reason m_reason;
    int m_version;
};

// The version of an attached database.
int schemaVersion(db::Connection &c);
// Objects the version-1 scripts create that the attached database lacks,
// as "tetikleyici SIPARIS_AU"; empty for a complete version-1 database.
QStringList missingBaseObjects(db::Connection &c, const SchemaKind &kind);

// Builds the schema into a new, empty database: the version-1 scripts, then
// every step, so the version is written last.
void buildSchema(db::Connection &c, const SchemaKind &kind);

struct UpgradeResult {
    int from = 0;
    int to = 0;
    QString warning; // a refused step the database is still usable without
};

// Brings an attached database up to the program's version. A database that
// is newer than the program or was never completed is refused (SchemaError)
// and nothing is written to it; path names it in messages.
UpgradeResult upgradeSchema(db::Connection &c, const SchemaKind &kind, const QString &path);
// The same on a database opened here for the purpose and closed again.
UpgradeResult prepareDatabase(const QString &path, const Credentials &cred, const SchemaKind &kind);
// What an upgrade did, for the operator: empty when nothing changed.
QString describeUpgrade(const UpgradeResult &r, const SchemaKind &kind, const QString &path);

} // namespace data
