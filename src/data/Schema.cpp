/*
 * Creates and upgrades the registry and firm databases on Firebird by numbered steps. A SchemaKind
 * holds the base scripts and the ordered UpgradeSteps. The reached version is kept as the single
 * row of SEMA_SURUM, and a database lacking that table or any row counts as version 1.
 * upgradeSchema reads that version, refuses a newer database, checks a version-1 database against
 * the objects its base scripts create, then runs each later step in its own transaction. A failed
 * step is fatal below usableFrom and only a warning from there on, while buildSchema runs
 * everything on an empty database.
 */
#include "data/Schema.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <QSet>

namespace data {

namespace {

const QString VersionTable = QStringLiteral("SEMA_SURUM");

// Names of user objects of one kind in the system tables.
struct ObjectKind {
    const char *keyword; // as the scripts write it after CREATE
    const char *label;   // Turkish, in messages
    const char *table;
    const char *column;
};

// Some keywords share a system table (TABLE and VIEW, GENERATOR and SEQUENCE), so
// missingBaseObjects reads each table only once.
const ObjectKind objectKinds[] = {
    {"TABLE", "tablo", "RDB$RELATIONS", "RDB$RELATION_NAME"},
    {"VIEW", "görünüm", "RDB$RELATIONS", "RDB$RELATION_NAME"},
    {"GENERATOR", "sayaç", "RDB$GENERATORS", "RDB$GENERATOR_NAME"},
    {"SEQUENCE", "sayaç", "RDB$GENERATORS", "RDB$GENERATOR_NAME"},
    {"TRIGGER", "tetikleyici", "RDB$TRIGGERS", "RDB$TRIGGER_NAME"},
    {"INDEX", "indeks", "RDB$INDICES", "RDB$INDEX_NAME"},
    {"PROCEDURE", "yordam", "RDB$PROCEDURES", "RDB$PROCEDURE_NAME"},
    {"FUNCTION", "fonksiyon", "RDB$FUNCTIONS", "RDB$FUNCTION_NAME"},
    {"DOMAIN", "alan tipi", "RDB$FIELDS", "RDB$FIELD_NAME"},
    {"EXCEPTION", "hata tanımı", "RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME"},
    {"COLLATION", "sıralama", "RDB$COLLATIONS", "RDB$COLLATION_NAME"},
};

// Keywords not in the list, such as ROLE, give nullptr, and that statement is not checked.
const ObjectKind *kindOf(const QString &keyword)
{
    for (const ObjectKind &k : objectKinds) {
        if (keyword == QLatin1String(k.keyword))
            return &k;
    }
    return nullptr;
}

struct ExpectedObject {
    const ObjectKind *kind;
    QString name;
};

// What the version-1 scripts create, read from the scripts themselves.
QList<ExpectedObject> baseObjects(const SchemaKind &schema)
{
    // Only statements opening with CREATE or RECREATE count: "CREATE UNIQUE ASC INDEX IX_A ON T
    // (A)" captures "INDEX" and "IX_A", and "CREATE OR ALTER TRIGGER T1" captures "TRIGGER" and
    // "T1".
    static const QRegularExpression create(
        QStringLiteral("^(?:CREATE|RECREATE)(?:\\s+OR\\s+ALTER)?\\s+(?:UNIQUE\\s+)?"
                       "(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?(\\w+)\\s+(\"[^\"]+\"|[\\w$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<ExpectedObject> out;
    for (const QString &script : schema.baseScripts) {
        for (const QString &stmt : db::splitScript(script)) {
            const auto m = create.match(stmt);
            if (!m.hasMatch())
                continue;
            const ObjectKind *k = kindOf(m.captured(1).toUpper());
            if (!k)
                continue;
            QString name = m.captured(2);
            // Quoted names keep their case without the quotes; unquoted ones are upper-cased, as
            // Firebird stores them.
            name = name.startsWith(u'"') ? name.mid(1, name.size() - 2) : name.toUpper();
            out.append({k, name});
        }
    }
    return out;
}

bool hasVersionTable(db::Connection &c, db::Transaction &tr)
{
    return db::Query::scalar(c, tr,
                             QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"),
                             {{QStringLiteral("N"), VersionTable}})
               .toLongLong()
           > 0;
}

int readVersion(db::Connection &c, db::Transaction &tr)
{
    if (!hasVersionTable(c, tr))
        return 1;
    const QVariant v = db::Query::scalar(c, tr, QStringLiteral("SELECT MAX(SURUM) FROM SEMA_SURUM"));
    // An empty table gives NULL from MAX, which also counts as version 1.
    return v.isNull() ? 1 : v.toInt();
}

void execute(db::Connection &c, db::Transaction &tr, const QString &sql, const QHash<QString, QVariant> &params = {})
{
    db::Query q(c, tr);
    q.prepare(sql, !params.isEmpty());
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
}

// The table is made on its own, before the first step: a table cannot take
// rows in the transaction that creates it. Empty, it still says version 1.
void ensureVersionTable(db::Connection &c)
{
    db::Transaction tr(c);
    if (hasVersionTable(c, tr))
        return;
    execute(c, tr, QStringLiteral("CREATE TABLE SEMA_SURUM (SURUM INTEGER NOT NULL)"));
    tr.commit();
}

void applyStep(db::Connection &c, const UpgradeStep &step)
{
    // Each step commits on its own, so a failure leaves the earlier steps applied and recorded.
    db::Transaction tr(c);
    tr.start();
    // The check runs first, inside the step's transaction, so a throw stops the step before any of
    // its statements runs.
    if (step.check)
        step.check(c, tr);
    for (const QString &stmt : db::splitScript(step.script))
        execute(c, tr, stmt);
    // Deleting and then inserting keeps exactly one row, holding the version of the last applied
    // step.
    execute(c, tr, QStringLiteral("DELETE FROM SEMA_SURUM"));
    execute(c, tr, QStringLiteral("INSERT INTO SEMA_SURUM (SURUM) VALUES (:V)"), {{QStringLiteral("V"), step.version}});
    // Firebird carries out most of a DDL statement at commit: a failure here
    // rolls the whole step back as well.
    tr.commit();
}

QString quoted(const QVariant &v)
{
    // A null value is shown by the fixed marker, and any other value in double quotes.
    return v.isNull() ? QStringLiteral("(boş)") : u'"' + v.toString() + u'"';
}

// Registry step 2 must not meet duplicates: they are named, never removed.
void refuseRegistryDuplicates(db::Connection &c, db::Transaction &tr)
{
    QStringList found;
    const struct {
        const char *column;
        const char *table;
        const char *label;
    } checks[] = {{"KULLANICI_ADI", "KULLANICI", "Kullanıcı adı"}, {"FIRMA_KODU", "FIRMA_TANIM", "Firma kodu"}};
    for (const auto &ch : checks) {
        db::Query q(c, tr);
        // Lists each non-null value that occurs more than once, with its count.
        q.prepare(QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY 1 HAVING COUNT(*) > 1 ORDER BY 1")
                      .arg(QLatin1String(ch.column), QLatin1String(ch.table)));
        q.execute();
        while (q.next())
            found << QStringLiteral("%1 %2: %3 kayıt").arg(QString::fromUtf8(ch.label), quoted(q.value(0)),
                                                         QString::number(q.value(1).toLongLong()));
    }
    if (found.isEmpty())
        return;
    // Every duplicate from both checks goes into one error; thrown as step 2's check, it stops
    // that step before its script runs.
    throw db::Error(QStringLiteral("Firma kayıt veri tabanında aynı kullanıcı adı ya da firma kodu birden çok kez "
                                   "kayıtlı:\r\n%1\r\nBu kayıtlar silinmedi; ancak bunlar düzeltilene kadar aynı adın "
                                   "yeniden girilmesini önleyen güncelleme yapılamaz. Yinelenen kayıtları yeniden "
                                   "adlandırınız ya da siliniz; güncelleme bir sonraki açılışta yeniden denenir.")
                        .arg(found.join(QStringLiteral("\r\n"))));
}

SchemaKind makeRegistrySchema()
{
    SchemaKind k;
    k.label = QStringLiteral("Firma kayıt veri tabanı");
    k.baseScripts = {loadSqlResource(QStringLiteral("registry.sql"))};
    // Step 2 is the only step here with a check.
    k.steps = {{2, loadSqlResource(QStringLiteral("registry_upgrade_002.sql")), refuseRegistryDuplicates}};
    // Without the unique constraints the registry still works as before;
    // the programs refuse duplicates themselves.
    k.usableFrom = 1;
    return k;
}

SchemaKind makeFirmSchema()
{
    SchemaKind k;
    k.label = QStringLiteral("Firma veri tabanı");
    k.baseScripts = {loadSqlResource(QStringLiteral("firm.sql")), loadSqlResource(QStringLiteral("firm_triggers.sql"))};
    k.steps = {{2, loadSqlResource(QStringLiteral("firm_upgrade_002.sql")), {}},
               {3, loadSqlResource(QStringLiteral("firm_upgrade_003.sql")), {}},
               {4, loadSqlResource(QStringLiteral("firm_upgrade_004.sql")), {}},
               {5, loadSqlResource(QStringLiteral("firm_upgrade_005.sql")), {}}};
    // The lists sort text with the Turkish collation of step 2 and read
    // balances and stock from the summaries of steps 3 and 4 (step 5 only
    // makes a product's movements quicker to read).
    k.usableFrom = 4;
    return k;
}

} // namespace

const SchemaKind &registrySchema()
{
    // The scripts are loaded once, on first use.
    static const SchemaKind k = makeRegistrySchema();
    return k;
}

const SchemaKind &firmSchema()
{
    static const SchemaKind k = makeFirmSchema();
    return k;
}

int schemaVersion(db::Connection &c)
{
    // A read-only transaction, since reading the version writes nothing.
    db::Transaction tr(c, db::TransactionOptions().setReadOnly());
    return readVersion(c, tr);
}

QStringList missingBaseObjects(db::Connection &c, const SchemaKind &kind)
{
    db::Transaction tr(c, db::TransactionOptions().setReadOnly());
    // One name set per system table, filled the first time that table is needed.
    QHash<QString, QSet<QString>> existing; // by system table
    QStringList missing;
    for (const ExpectedObject &o : baseObjects(kind)) {
        const QString table = QLatin1String(o.kind->table);
        if (!existing.contains(table)) {
            QSet<QString> names;
            db::Query q(c, tr);
            // TRIM, because system-table names come padded with blanks.
            q.prepare(QStringLiteral("SELECT TRIM(%1) FROM %2").arg(QLatin1String(o.kind->column), table));
            q.execute();
            while (q.next())
                names.insert(q.value(0).toString());
            existing.insert(table, names);
        }
        if (!existing.value(table).contains(o.name))
            missing << QString::fromUtf8(o.kind->label) + u' ' + o.name;
    }
    return missing;
}

void buildSchema(db::Connection &c, const SchemaKind &kind)
{
    // Base scripts run first, then the version table is made, then every step, so a new database
    // ends at the last step's version.
    for (const QString &script : kind.baseScripts)
        c.executeScript(script);
    ensureVersionTable(c);
    for (const UpgradeStep &step : kind.steps)
        applyStep(c, step);
}

UpgradeResult upgradeSchema(db::Connection &c, const SchemaKind &kind, const QString &path)
{
    const int current = kind.currentVersion();
    int version = schemaVersion(c);
    UpgradeResult r{version, version, {}};
    // A newer database is refused before anything is written.
    if (version > current)
        throw SchemaError(SchemaError::Reason::Newer,
                          QStringLiteral("Bu veritabanı programın daha yeni bir sürümüyle oluşturulmuş ya da "
                                         "güncellenmiş (şema sürümü %1, bu programınki %2):\r\n%3\r\n"
                                         "Veri tabanına dokunulmadı. Programı güncelleyiniz.")
                              .arg(version)
                              .arg(current)
                              .arg(path),
                          version);
    // A versioned database got its version written last; one without it is
    // checked against what the first scripts create.
    if (version == 1) {
        const QStringList missing = missingBaseObjects(c, kind);
        if (!missing.isEmpty()) {
            // At most six names are listed and the rest are counted: ten missing objects show six
            // names and a count of four.
            QStringList shown = missing.mid(0, 6);
            if (missing.size() > shown.size())
                shown << QStringLiteral("ve %1 nesne daha").arg(missing.size() - shown.size());
            throw SchemaError(SchemaError::Reason::HalfBuilt,
                              QStringLiteral("%1 yarım kalmış, oluşturulması tamamlanmamış:\r\n%2\r\nEksik: %3")
                                  .arg(kind.label, path, shown.join(QStringLiteral(", "))),
                              version);
        }
    }
    // Already current: nothing is written, not even the version table.
    if (version == current)
        return r;

    // The version table must exist before the loop, since every step writes its row there.
    ensureVersionTable(c);
    for (const UpgradeStep &step : kind.steps) {
        // Steps are taken in list order; those at or below the reached version are skipped.
        if (step.version <= version)
            continue;
        try {
            applyStep(c, step);
            version = step.version;
        } catch (const db::Error &e) {
            // Another program may have taken the same step meanwhile.
            const int now = schemaVersion(c);
            // Another process reached this step or beyond, so the upgrade goes on from that
            // version instead of failing.
            if (now >= step.version) {
                version = now;
                continue;
            }
            const QString message = QStringLiteral("%1 yükseltilemedi (sürüm %2 → %3):\r\n%4\r\n%5")
                                        .arg(kind.label)
                                        .arg(version)
                                        .arg(step.version)
                                        .arg(path, e.message());
            // Below usableFrom the error is thrown; from there on the upgrade stops with a warning
            // and leaves the remaining steps. For the firm schema (usableFrom 4), a failed step 5
            // from version 4 is a warning, while a failed step 3 is fatal.
            if (version < kind.usableFrom)
                throw SchemaError(SchemaError::Reason::StepFailed, message, version);
            r.to = version;
            r.warning = message;
            return r;
        }
    }
    // All steps are applied: r.to is the last version reached, possibly one that another process
    // wrote.
    r.to = version;
    return r;
}

UpgradeResult prepareDatabase(const QString &path, const Credentials &cred, const SchemaKind &kind)
{
    db::Connection c;
    c.open(paramsFor(path, cred));
    UpgradeResult r = upgradeSchema(c, kind, path);
    c.close();
    return r;
}

QString describeUpgrade(const UpgradeResult &r, const SchemaKind &kind, const QString &path)
{
    // Empty when no step was applied, so there is nothing to report.
    if (r.to == r.from)
        return {};
    return QStringLiteral("%1 yükseltildi (sürüm %2 → %3): %4").arg(kind.label).arg(r.from).arg(r.to).arg(path);
}

} // namespace data
