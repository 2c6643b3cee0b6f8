// Schema versions: fresh databases at the program's version, databases made
// by the version-1 scripts upgraded with their rows, newer ones refused
// untouched, failed steps leaving the version before them, duplicates in the
// registry reported and kept.
#include "data/Bootstrap.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QFile>
#include <QSet>
#include <QtTest>

namespace {

// A database built the way the program built it before versions: the
// version-1 scripts only.
void createVersionOne(const QString &path, const data::SchemaKind &kind)
{
    // Builds the file the way databases were built before schema versions: only the base scripts
    // run, in order, and none of kind.steps is applied, so the upgrade test expects to read
    // version 1 from it.
    db::Connection c;
    c.create(testsupport::paramsFor(path));
    for (const QString &script : kind.baseScripts)
        c.executeScript(script);
}

// Each call runs in its own transaction, committed at once, so rows from earlier calls stay
// committed when a later statement throws; a throw from execute leaves tr uncommitted when it goes
// out of scope.
void exec(db::Connection &c, const QString &sql)
{
    db::Transaction tr(c);
    db::Query q(c, tr);
    q.execute(sql);
    tr.commit();
}

// The value comes back from the first column of the first row, read in a read-only transaction
// that lives only for this call.
QVariant scalar(db::Connection &c, const QString &sql)
{
    db::Transaction tr(c, db::TransactionOptions().setReadOnly());
    return db::Query::scalar(c, tr, sql);
}

// Collects the first column of every row as text, in the order the query returns them; a query
// with no rows gives an empty list.
QStringList column(db::Connection &c, const QString &sql)
{
    db::Transaction tr(c, db::TransactionOptions().setReadOnly());
    db::Query q(c, tr);
    q.execute(sql);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The types of the pages that differ between two copies of a database file
// (1 header, 3 transaction inventory, anything else data, index, metadata).
QSet<int> changedPageTypes(const QByteArray &before, const QByteArray &after)
{
    // The page size is read as a little-endian 16-bit value from header bytes 16 and 17; for
    // example, bytes 0x00 and 0x20 give 0x2000 = 8192.
    const int pageSize = quint8(before[16]) | (quint8(before[17]) << 8);
    QSet<int> types;
    // Walks both copies one whole page at a time; the two sizes are compared before this is
    // called, so the pages line up.
    for (qsizetype at = 0; at < before.size(); at += pageSize) {
        // A page that differs is recorded by the first byte of its copy in the later file; for
        // example, a changed header page adds 1.
        if (before.mid(at, pageSize) != after.mid(at, pageSize))
            types.insert(quint8(after[at]));
    }
    return types;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array rather than failing here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small schema of our own for the step machinery.
data::SchemaKind tinySchema(const QStringList &stepScripts, int usableFrom)
{
    // Version 1 stands for the base scripts, so each step script gets the next number: {"CREATE
    // TABLE B…", failing} become steps 2 and 3.
    data::SchemaKind k;
    k.label = QStringLiteral("Deneme veri tabanı");
    k.baseScripts = {QStringLiteral("CREATE TABLE A (X INTEGER);")};
    int version = 1;
    for (const QString &script : stepScripts)
        k.steps.append({++version, script, {}});
    // usableFrom is passed through unchanged; the failed-step test shows how it decides between a
    // refused upgrade and a returned warning.
    k.usableFrom = usableFrom;
    return k;
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void freshDatabasesAreCurrent();
    void versionOneUpgradedWithRowsIntact_data();
    void versionOneUpgradedWithRowsIntact();
    void newerDatabaseRefusedUntouched();
    void failedStepLeavesPreviousVersion_data();
    void failedStepLeavesPreviousVersion();
    void registryDuplicatesReportedAndKept();
    void halfBuiltVersionOneRefused();
};

// A registry created here and a firm database from the fixture must both come out at their current
// version, with the firm's collation and the registry's unique user names in place.
void TestSchema::freshDatabasesAreCurrent()
{
    auto dir = testsupport::makeTempDir();
    const QString regPath = dir->filePath(QStringLiteral("reg.fdb"));
    data::createRegistry(testsupport::paramsFor(regPath));

    // the fixture's copy of a template built by createFirmDatabase
    testsupport::FirmDb fixture;
    db::Connection &firm = fixture.conn;
    QCOMPARE(data::schemaVersion(firm), data::firmSchema().currentVersion());
    // A fresh database keeps exactly one row in the version table.
    QCOMPARE(scalar(firm, QStringLiteral("SELECT COUNT(*) FROM SEMA_SURUM")).toInt(), 1);
    // Turkish alphabetical order: C Ç ... I İ ... O Ö ... S Ş ... U Ü, ı before i.
    const QStringList sorted =
        column(firm, QStringLiteral("SELECT N FROM (SELECT 'Zeynep' N FROM RDB$DATABASE UNION ALL "
                                    "SELECT 'Çağrı' FROM RDB$DATABASE UNION ALL SELECT 'Cemil' FROM RDB$DATABASE "
                                    "UNION ALL SELECT 'İbrahim' FROM RDB$DATABASE UNION ALL SELECT 'Ilgaz' FROM "
                                    "RDB$DATABASE UNION ALL SELECT 'Şahin' FROM RDB$DATABASE UNION ALL SELECT 'Sema' "
                                    "FROM RDB$DATABASE UNION ALL SELECT 'Ömer' FROM RDB$DATABASE) ORDER BY N COLLATE TR_TR"));
    // The expected order puts Cemil before Çağrı and Ilgaz before İbrahim, which checks that TR_TR
    // is used rather than a plain byte order.
    QCOMPARE(sorted, (QStringList{QStringLiteral("Cemil"), QStringLiteral("Çağrı"), QStringLiteral("Ilgaz"),
                                  QStringLiteral("İbrahim"), QStringLiteral("Ömer"), QStringLiteral("Sema"),
                                  QStringLiteral("Şahin"), QStringLiteral("Zeynep")}));

    db::Connection reg;
    reg.open(testsupport::paramsFor(regPath));
    QCOMPARE(data::schemaVersion(reg), data::registrySchema().currentVersion());
    // The first insert is committed; the second identical name must be refused with an error that
    // names the constraint UQ_KULLANICI_KULLANICI_ADI.
    exec(reg, QStringLiteral("INSERT INTO KULLANICI (KULLANICI_ADI) VALUES ('ALİ')"));
    try {
        exec(reg, QStringLiteral("INSERT INTO KULLANICI (KULLANICI_ADI) VALUES ('ALİ')"));
        QFAIL("a second user of the same name was stored");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("UQ_KULLANICI_KULLANICI_ADI")), qPrintable(e.message()));
    }
    // 'ALI' with a dotless capital is a different value from 'ALİ' for the constraint, so this
    // insert is accepted.
    exec(reg, QStringLiteral("INSERT INTO KULLANICI (KULLANICI_ADI) VALUES ('ALI')")); // another name
}

void TestSchema::versionOneUpgradedWithRowsIntact_data()
{
    QTest::addColumn<bool>("firm");
    QTest::addColumn<QString>("rows");  // statements, ';'-separated
    QTest::addColumn<QString>("check"); // a text of the stored rows
    QTest::addColumn<QString>("expected");
    // Each row gives the statements that fill a version-1 database and one query whose text result
    // must survive the upgrade unchanged, Turkish letters included.
    QTest::newRow("firm") << true
                          << "INSERT INTO CARI (ID, CARI_KODU, CARI_ADI) VALUES (1, 'C1', 'Şule Çınar');"
                             "INSERT INTO CARI (ID, CARI_KODU, CARI_ADI) VALUES (2, 'C2', 'Ali Işık')"
                          << "SELECT LIST(CARI_ADI, '|') FROM (SELECT CARI_ADI FROM CARI ORDER BY ID)"
                          << "Şule Çınar|Ali Işık";
    QTest::newRow("registry") << false
                              << "INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) VALUES (1, 'F1', 'X1');"
                                 "INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE) VALUES (2, 'ALİ', 'h')"
                              << "SELECT (SELECT LIST(FIRMA_KODU) FROM FIRMA_TANIM) || '|' || "
                                 "(SELECT LIST(KULLANICI_ADI) FROM KULLANICI) FROM RDB$DATABASE"
                              << "F1|ALİ";
}

void TestSchema::versionOneUpgradedWithRowsIntact()
{
    QFETCH(bool, firm);
    QFETCH(QString, rows);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    const data::SchemaKind &kind = firm ? data::firmSchema() : data::registrySchema();
    auto dir = testsupport::makeTempDir();
    const QString path = dir->filePath(QStringLiteral("old.fdb"));
    // Only the base scripts run, so the file starts at version 1 with no steps taken.
    createVersionOne(path, kind);
    {
        db::Connection c;
        c.open(testsupport::paramsFor(path));
        // The data rows have no trailing ';', so the split yields exactly the statements; a
        // trailing ';' would add an empty statement to execute.
        for (const QString &sql : rows.split(u';'))
            exec(c, sql);
        QCOMPARE(data::schemaVersion(c), 1);
    }

    const QString dbName = testsupport::paramsFor(path).database;
    // prepareDatabase opens the database itself from its name and credentials, so the connection
    // above is closed first by leaving its scope.
    const data::UpgradeResult r = data::prepareDatabase(dbName, testsupport::credentials(), kind);
    QCOMPARE(r.from, 1);
    QCOMPARE(r.to, kind.currentVersion());
    QVERIFY(r.warning.isEmpty());
    // The description of the result must name the database it upgraded.
    QVERIFY(data::describeUpgrade(r, kind, dbName).contains(dbName));

    db::Connection c;
    c.open(testsupport::paramsFor(path));
    QCOMPARE(data::schemaVersion(c), kind.currentVersion());
    QCOMPARE(scalar(c, check).toString(), expected);
    // Once current, nothing more happens.
    const data::UpgradeResult again = data::upgradeSchema(c, kind, dbName);
    QCOMPARE(again.from, again.to);
}

void TestSchema::newerDatabaseRefusedUntouched()
{
    // The file's bytes are compared directly, which needs a local file that no server holds.
    if (testsupport::serverMode())
        QSKIP("the file is compared on the local disk while no server holds it");
    testsupport::FirmDb fixture;
    const QString path = fixture.path;
    // One beyond what the program knows, stored in the version table before the bytes are taken.
    const int newer = data::firmSchema().currentVersion() + 1;
    exec(fixture.conn, QStringLiteral("UPDATE SEMA_SURUM SET SURUM = %1").arg(newer));
    exec(fixture.conn, QStringLiteral("INSERT INTO CARI (ID, CARI_ADI) VALUES (1, 'Yeni Program')"));
    // The connection is closed before the first read, so the bytes compared belong to a file with
    // no attachment.
    fixture.conn.close();
    const QByteArray before = readFile(path);

    try {
        // The refusal must come as a SchemaError of reason Newer carrying the stored version, with
        // a message naming the path.
        data::prepareDatabase(path, testsupport::credentials(), data::firmSchema());
        QFAIL("a newer database was accepted");
    } catch (const data::SchemaError &e) {
        QCOMPARE(e.reason(), data::SchemaError::Reason::Newer);
        QCOMPARE(e.version(), newer);
        QVERIFY(e.message().startsWith(QStringLiteral("Bu veritabanı programın daha yeni bir sürümüyle")));
        QVERIFY(e.message().contains(path));
        QVERIFY(e.message().contains(QStringLiteral("Programı güncelleyiniz.")));
    }

    // Reading the version attaches, and Firebird counts attachments and
    // transactions in the header and inventory pages; nothing else changes.
    const QByteArray after = readFile(path);
    QCOMPARE(after.size(), before.size());
    const QSet<int> changed = changedPageTypes(before, after);
    // Removing types 1 and 3 from the changed set must leave nothing; for example, a changed data
    // page of any other type leaves a member and fails the test.
    QVERIFY2((changed - QSet<int>{1, 3}).isEmpty(), "a page other than the header or inventory changed");
    db::Connection c;
    c.open(testsupport::paramsFor(path));
    QCOMPARE(data::schemaVersion(c), newer);
}

void TestSchema::failedStepLeavesPreviousVersion_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("usableFrom");
    // A statement the server refuses at once; a unique key the commit finds
    // broken (Firebird builds the index at commit).
    QTest::newRow("statement, database refused")
        << "CREATE TABLE C (X INTEGER); CREATE TABLE B (Y INTEGER);" << 3;
    QTest::newRow("commit, database refused")
        << "CREATE TABLE C (X INTEGER); ALTER TABLE A ADD CONSTRAINT UQ_A UNIQUE (X);" << 3;
    QTest::newRow("statement, still usable") << "CREATE TABLE C (X INTEGER); CREATE TABLE B (Y INTEGER);" << 2;
}

void TestSchema::failedStepLeavesPreviousVersion()
{
    QFETCH(QString, failing);
    QFETCH(int, usableFrom);
    // Step 2 creates B and succeeds; step 3 is the failing script.
    const data::SchemaKind kind = tinySchema({QStringLiteral("CREATE TABLE B (X INTEGER);"), failing}, usableFrom);
    testsupport::ScratchDb db;
    for (const QString &script : kind.baseScripts)
        db.conn.executeScript(script);
    // Two equal values in A, so a unique constraint on A.X cannot be built.
    exec(db.conn, QStringLiteral("INSERT INTO A (X) VALUES (7)"));
    exec(db.conn, QStringLiteral("INSERT INTO A (X) VALUES (7)"));

    QString warning;
    try {
        // Returning normally is allowed only when version 2 is still usable, that is when
        // usableFrom is at most 2.
        warning = data::upgradeSchema(db.conn, kind, db.path).warning;
        QVERIFY(usableFrom <= 2);
    } catch (const data::SchemaError &e) {
        QVERIFY(usableFrom > 2);
        QCOMPARE(e.reason(), data::SchemaError::Reason::StepFailed);
        // The version reported is the one the database was left at, not the step that failed.
        QCOMPARE(e.version(), 2);
        warning = e.message();
    }
    // Both paths must describe the same failed step, 2 → 3, whether it comes back as a warning or
    // inside the exception.
    QVERIFY2(warning.contains(QStringLiteral("yükseltilemedi (sürüm 2 → 3)")), qPrintable(warning));
    QCOMPARE(data::schemaVersion(db.conn), 2);
    const QStringList tables = column(db.conn, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                               "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"));
    // C is absent even though its CREATE came first in step 3, so a step is applied whole or not
    // at all; B and the version table from step 2 remain.
    QCOMPARE(tables, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("SEMA_SURUM")}));
    // The rows of A are untouched by the failed step.
    QCOMPARE(scalar(db.conn, QStringLiteral("SELECT COUNT(*) FROM A")).toInt(), 2);
}

void TestSchema::registryDuplicatesReportedAndKept()
{
    auto dir = testsupport::makeTempDir();
    const QString path = dir->filePath(QStringLiteral("reg.fdb"));
    createVersionOne(path, data::registrySchema());
    db::Connection c;
    c.open(testsupport::paramsFor(path));
    // Two 'ALİ' users and three 'F1' firm codes are duplicates; 'veli' occurs once. Each statement
    // is committed separately, so all six rows exist before the upgrade.
    for (const char *sql : {"INSERT INTO KULLANICI (KULLANICI_ADI) VALUES ('ALİ')",
                            "INSERT INTO KULLANICI (KULLANICI_ADI) VALUES ('ALİ')",
                            "INSERT INTO KULLANICI (KULLANICI_ADI) VALUES ('veli')",
                            "INSERT INTO FIRMA_TANIM (FIRMA_KODU) VALUES ('F1')",
                            "INSERT INTO FIRMA_TANIM (FIRMA_KODU) VALUES ('F1')",
                            "INSERT INTO FIRMA_TANIM (FIRMA_KODU) VALUES ('F1')"})
        exec(c, QString::fromUtf8(sql));

    const data::UpgradeResult r = data::upgradeSchema(c, data::registrySchema(), path);
    // The duplicates keep the registry at version 1 instead of the step raising an error.
    QCOMPARE(r.to, 1);
    // The warning names each duplicated value with its number of rows; the single 'veli' is not
    // mentioned.
    QVERIFY2(r.warning.contains(QStringLiteral("Kullanıcı adı \"ALİ\": 2 kayıt")), qPrintable(r.warning));
    QVERIFY2(r.warning.contains(QStringLiteral("Firma kodu \"F1\": 3 kayıt")), qPrintable(r.warning));
    QVERIFY(!r.warning.contains(QStringLiteral("veli")));
    QCOMPARE(data::schemaVersion(c), 1);
    // No row is deleted to make the step possible: three users and three firms remain.
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 3);
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM")).toInt(), 3);

    // Once the operator renames them, the next opening takes the step.
    exec(c, QStringLiteral("UPDATE KULLANICI SET KULLANICI_ADI = 'ALİ ' || ID WHERE KULLANICI_ADI = 'ALİ'"));
    exec(c, QStringLiteral("UPDATE FIRMA_TANIM SET FIRMA_KODU = 'F' || ID WHERE FIRMA_KODU = 'F1'"));
    const data::UpgradeResult done = data::upgradeSchema(c, data::registrySchema(), path);
    // The step held back by the duplicates is now taken, and no warning remains.
    QCOMPARE(done.to, 2);
    QVERIFY(done.warning.isEmpty());
}

void TestSchema::halfBuiltVersionOneRefused()
{
    // The template of a bootstrap cut between its two scripts: tables, no rules.
    testsupport::ScratchDb db;
    // Only the first base script runs, so the tables exist but later objects such as the trigger
    // do not.
    db.conn.executeScript(data::firmSchema().baseScripts.first());
    // Missing objects are reported as a kind word followed by the name, as in "tetikleyici
    // SIPARIS_STOK_BIU_FIYAT"; tables made by the first script are not listed.
    const QStringList missing = data::missingBaseObjects(db.conn, data::firmSchema());
    QVERIFY(missing.contains(QStringLiteral("tetikleyici SIPARIS_STOK_BIU_FIYAT")));
    QVERIFY(!missing.contains(QStringLiteral("tablo CARI")));
    try {
        data::upgradeSchema(db.conn, data::firmSchema(), db.path);
        QFAIL("a half-built database was upgraded");
    } catch (const data::SchemaError &e) {
        // A database with base objects missing is refused as HalfBuilt, with a message that names
        // its path.
        QCOMPARE(e.reason(), data::SchemaError::Reason::HalfBuilt);
        QVERIFY(e.message().contains(db.path));
        QVERIFY(e.message().contains(QStringLiteral("yarım kalmış")));
    }
    // Refused, not started: no version table was made.
    QCOMPARE(scalar(db.conn, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SEMA_SURUM'"))
                 .toInt(),
             0);
}

// No widgets are needed, so the test runs under a GUI-less application.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
