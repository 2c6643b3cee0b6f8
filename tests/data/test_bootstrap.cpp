// Data folders: the registry and template made once, firms that never
// overwrite a database, users stored with hashed passwords; half-built files
// set aside and rebuilt, failed firms leaving nothing, names refused.
#include "data/Bootstrap.h"
#include "data/Password.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/DataFolder.h"
#include "support/TestDb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtTest>

// Tests for setting up a data folder and adding firms and users to it. Most slots build their own
// temporary folder. The namesRefused rows share the folder initTestCase makes, so F1 and ALİ are
// already taken there, and rows that are accepted stay for the rows after them.
class TestBootstrap : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void initIsIdempotentAndAddsFirmsAndUsers();
    void halfBuiltFilesSetAsideAndRebuilt();
    void halfBuiltFileInUseIsLeftAlone();
    void failedAddFirmLeavesNothing_data();
    void failedAddFirmLeavesNothing();
    void namesRefused_data();
    void namesRefused();
    void newFirmNeverReplacesAnExistingFile();
    void plainFileNames_data();
    void plainFileNames();
    void passwordsAreHashed();

private:
    // A folder with firm F1 and user ALİ, shared by the refusal tests.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Folder string handed to the data calls, made by dataFolderFor from m_dir's path; filesIn is
    // given m_dir's path itself.
    QString m_folder;
};

using testsupport::filesIn;
using testsupport::registryScalar;

namespace {



// The registry as a bootstrap killed between its tables and its rules
// left it, in place, before files were built under a temporary name.
void writeHalfBuiltRegistry(const QString &path)
{
    // Only the text before the first SET TERM is run, so the tables are made and what the script
    // defines after that point is not; the note naming KULLANICI_BI in
    // halfBuiltFilesSetAsideAndRebuilt rests on this cut. With no SET TERM, indexOf would give -1
    // and left(-1) the whole script.
    const QString script = data::loadSqlResource(QStringLiteral("registry.sql"));
    db::Connection c;
    c.create(testsupport::paramsFor(path));
    c.executeScript(script.left(script.indexOf(QStringLiteral("SET TERM"))));
}

} // namespace

static data::Credentials creds()
{
    return testsupport::credentials();
}

// Runs once before the slots. The folder must be initialised before addFirm and addUser, since
// both write rows into its registry.
void TestBootstrap::initTestCase()
{
    m_dir = testsupport::makeTempDir();
    m_folder = testsupport::dataFolderFor(m_dir->path());
    data::initDataFolder(m_folder, creds());
    data::addFirm(m_folder, QStringLiteral("F1"), QString(), creds());
    data::addUser(m_folder, QStringLiteral("ALİ"), QStringLiteral("şifre"), creds());
}

// Builds a folder, adds a firm and a user, then initialises again; the rows and the firm database
// read afterwards show the second call replaced nothing.
void TestBootstrap::initIsIdempotentAndAddsFirmsAndUsers()
{
    auto dir = testsupport::makeTempDir();
    const QString folder = testsupport::dataFolderFor(dir->path());
    data::initDataFolder(folder, creds());
    QVERIFY(QFile::exists(dir->filePath(QStringLiteral("FIRMA.FDB"))));
    if (!testsupport::serverMode())
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("Bos_Data/DATA.FDB"))));
    QVERIFY(data::dataFolderReady(folder, creds()));

    // addFirm returns the firm's file name without extension: it is what data_yol holds and what,
    // with .FDB added, is found on disk.
    const QString name = data::addFirm(folder, QStringLiteral("001"), QStringLiteral("Deneme Su"), creds());
    data::addUser(folder, QStringLiteral("ADMIN"), QStringLiteral("gizli şifre"), creds());
    data::initDataFolder(folder, creds()); // again: nothing is replaced

    db::Connection reg;
    reg.open(data::paramsFor(data::registryPath(folder), creds()));
    db::Transaction tr(reg);
    QCOMPARE(db::Query::scalar(reg, tr, QStringLiteral("select data_yol from firma_tanim where firma_kodu = '001'")).toString(), name);
    const QString stored = db::Query::scalar(reg, tr, QStringLiteral("select sifre from kullanici where kullanici_adi = 'ADMIN'")).toString();
    // The password column holds a hash, so it is checked with verifyPassword rather than compared
    // to the typed text.
    QVERIFY(data::verifyPassword(stored, QStringLiteral("gizli şifre")));

    // The firm's own database has the schema and its settings row.
    db::Connection firm;
    firm.open(data::paramsFor(data::firmDatabasePath(folder, name), creds()));
    db::Transaction ftr(firm);
    // Exactly one settings row is expected in a new firm's tanimlar.
    QCOMPARE(db::Query::scalar(firm, ftr, QStringLiteral("select count(*) from tanimlar")).toLongLong(), 1);
    // A code of only blanks is refused with db::Error.
    QVERIFY_THROWS_EXCEPTION(db::Error, data::addFirm(folder, QStringLiteral("  "), QString(), creds()));
    // Both databases carry the program's version.
    QCOMPARE(data::schemaVersion(reg), data::registrySchema().currentVersion());
    QCOMPARE(data::schemaVersion(firm), data::firmSchema().currentVersion());
    if (!testsupport::serverMode())
        QCOMPARE(filesIn(dir->path()), (QStringList{name + QStringLiteral(".FDB"), QStringLiteral("FIRMA.FDB"),
                                                    QStringLiteral("Bos_Data/DATA.FDB")}));

    // No folder is no folder: not the one the program was started in.
    for (const QString &blank : {QString(), QStringLiteral("  ")}) {
        // An empty or blank folder is an error, and dataFolderReady says no for it; the check
        // after the loop shows no registry was made in the current directory instead.
        QVERIFY_THROWS_EXCEPTION(db::Error, data::initDataFolder(blank, creds()));
        QVERIFY(!data::dataFolderReady(blank, creds()));
    }
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("FIRMA.FDB"))));
}

// Leaves three kinds of leftover in a folder: a registry with only its tables, a truncated
// template and a firm file still under its .tmp name. Initialising must give one note per file and
// no warning, set the two .FDB files aside under a .yarim_ name, remove the .tmp file and build
// new ones: 2 new plus 2 set aside makes the 4 files counted below.
void TestBootstrap::halfBuiltFilesSetAsideAndRebuilt()
{
    if (testsupport::serverMode())
        QSKIP("a server folder's files are only reported: the client cannot rename them");
    auto dir = testsupport::makeTempDir();
    // Bos_Data must exist before the template can be copied into it.
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("Bos_Data"))));
    const QString reg = dir->filePath(QStringLiteral("FIRMA.FDB"));
    const QString tpl = dir->filePath(QStringLiteral("Bos_Data/DATA.FDB"));
    writeHalfBuiltRegistry(reg);
    // a template cut short while it was written
    QVERIFY(QFile::copy(testsupport::firmTemplatePath(), tpl));
    // Truncating the copy to 65536 bytes leaves a file that exists but is cut short.
    QVERIFY(QFile::resize(tpl, 65536));
    // and what a killed add-firm left under its temporary name
    QVERIFY(QFile::copy(testsupport::firmTemplatePath(), dir->filePath(QStringLiteral("2024_01_02_03.FDB.tmp"))));

    // Before setup the folder is not ready and the registry is reported as needing setup, though a
    // FIRMA.FDB file is present.
    QVERIFY(!data::dataFolderReady(dir->path(), creds()));
    QVERIFY(data::registryNeedsSetup(dir->path(), creds()));

    const data::BootstrapReport report = data::initDataFolder(dir->path(), creds());
    QVERIFY(report.warnings.isEmpty());
    const QString notes = report.notes.join(u'\n');
    QCOMPARE(report.notes.size(), 3);
    for (const QString &path : {reg, tpl, dir->filePath(QStringLiteral("2024_01_02_03.FDB.tmp"))})
        QVERIFY2(notes.contains(path), qPrintable(notes));
    // Besides the three paths, the notes name KULLANICI_BI, which the cut registry script never
    // made.
    QVERIFY(notes.contains(QStringLiteral("tetikleyici KULLANICI_BI")));

    QVERIFY(data::dataFolderReady(dir->path(), creds()));
    QVERIFY(!data::registryNeedsSetup(dir->path(), creds()));
    // The files found are kept beside the new ones, nothing else is left.
    const QStringList files = filesIn(dir->path());
    QCOMPARE(files.size(), 4);
    QCOMPARE(files.filter(QStringLiteral("FIRMA.FDB.yarim_")).size(), 1);
    QCOMPARE(files.filter(QStringLiteral("Bos_Data/DATA.FDB.yarim_")).size(), 1);
    // A firm added after the rebuild gets the current schema version, which shows the rebuilt
    // template, not the truncated one, was copied.
    const QString name = data::addFirm(dir->path(), QStringLiteral("F1"), QString(), creds());
    db::Connection firm;
    firm.open(data::paramsFor(data::firmDatabasePath(dir->path(), name), creds()));
    QCOMPARE(data::schemaVersion(firm), data::firmSchema().currentVersion());
}

// A half-built registry held open by another connection must not be touched: initDataFolder throws
// an error naming the file and containing kullanılıyor, and the file keeps its size and stays the
// only file, with no copy set aside.
void TestBootstrap::halfBuiltFileInUseIsLeftAlone()
{
    if (testsupport::serverMode())
        QSKIP("local files only");
    auto dir = testsupport::makeTempDir();
    const QString reg = dir->filePath(QStringLiteral("FIRMA.FDB"));
    writeHalfBuiltRegistry(reg);
    const qint64 size = QFileInfo(reg).size();
    db::Connection user; // another program working on it
    user.open(testsupport::paramsFor(reg));
    try {
        data::initDataFolder(dir->path(), creds());
        QFAIL("a file in use was rebuilt");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(reg) && e.message().contains(QStringLiteral("kullanılıyor")),
                 qPrintable(e.message()));
    }
    user.close();
    QCOMPARE(QFileInfo(reg).size(), size);
    QCOMPARE(filesIn(dir->path()), QStringList{QStringLiteral("FIRMA.FDB")});
}

// Two ways addFirm can fail: a code already in the registry, and a registry trigger that raises an
// exception on insert. An empty registryRule means no trigger is added.
void TestBootstrap::failedAddFirmLeavesNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("registryRule"); // DDL that makes the registry refuse the row
    QTest::addColumn<QString>("message");
    QTest::newRow("code taken") << "F1" << "" << "\"F1\" firma kodu zaten kayıtlı";
    QTest::newRow("registry refuses the row")
        << "F9" << "CREATE TRIGGER KAPALI FOR FIRMA_TANIM BEFORE INSERT AS BEGIN EXCEPTION KAPALI; END"
        << "Firma eklenemez";
}

void TestBootstrap::failedAddFirmLeavesNothing()
{
    QFETCH(QString, code);
    QFETCH(QString, registryRule);
    QFETCH(QString, message);
    // Only the trigger row is skipped on a server; the duplicate code is refused in either mode.
    if (!registryRule.isEmpty() && testsupport::serverMode())
        QSKIP("on a server the firm's database is made before the row: it cannot be removed from the client");
    auto dir = testsupport::makeTempDir();
    const QString folder = testsupport::dataFolderFor(dir->path());
    data::initDataFolder(folder, creds());
    data::addFirm(folder, QStringLiteral("F1"), QString(), creds());
    if (!registryRule.isEmpty()) {
        // The exception has to exist before the trigger that raises it can be created.
        data::executeInRegistry(folder, creds(), QStringLiteral("CREATE EXCEPTION KAPALI 'Firma eklenemez'"));
        data::executeInRegistry(folder, creds(), registryRule);
    }
    // Snapshot of the files with F1 in place; after the failed add the list must match exactly, so
    // no firm database or temporary file remains, and F1's row stays the only one.
    const QStringList files = filesIn(dir->path());

    try {
        data::addFirm(folder, code, QString(), creds());
        QFAIL("the firm was added");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(filesIn(dir->path()), files);
    QCOMPARE(registryScalar(folder, QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM")).toInt(), 1);
}

// Each row tries one firm code or user name; an empty message means the add must succeed. The code
// limit counts characters: 51 Ş are refused by the 50-character rule. The password limit counts
// UTF-8 bytes: Ş takes two, so 513 give 1026 bytes and fail while 512 give exactly 1024 and pass.
// f1 beside F1 and ALI beside ALİ are accepted as different names.
void TestBootstrap::namesRefused_data()
{
    QTest::addColumn<bool>("firm");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString control = QStringLiteral("denetim karakteri");
    QTest::newRow("firm code, newline") << true << "A\nB" << "" << control;
    QTest::newRow("firm code, tab") << true << "A\tB" << "" << control;
    QTest::newRow("firm code, delete") << true << "A\x7f" << "" << control;
    // U+2028 is refused like the ASCII control characters above it.
    QTest::newRow("firm code, line separator") << true << QStringLiteral("A\u2028B") << "" << control;
    QTest::newRow("firm code, 51 letters") << true << QString(51, u'Ş') << "" << "en fazla 50 karakter";
    QTest::newRow("firm code taken") << true << "F1" << "" << "\"F1\" firma kodu zaten kayıtlı";
    QTest::newRow("firm code, other case") << true << "f1" << "" << "";
    QTest::newRow("user name, newline") << false << "VELİ\n" << "p" << control;
    QTest::newRow("user name, blank") << false << "  " << "p" << "Kullanıcı adı boş bırakılamaz";
    QTest::newRow("user name taken") << false << "ALİ" << "p" << "\"ALİ\" kullanıcı adı zaten kayıtlı";
    QTest::newRow("user name, dotless") << false << "ALI" << "p" << "";
    QTest::newRow("password of 1,026 bytes") << false << "AYŞE" << QString(513, u'ş') << "en fazla 1024 bayt";
    QTest::newRow("password of 1,024 bytes") << false << "AYŞE" << QString(512, u'ş') << "";
}

// Counts the matching registry rows first: an accepted add must raise the count by exactly one, a
// refused one must leave both the count and the folder's files as they were. Counts are relative
// because accepted rows stay in the shared folder.
void TestBootstrap::namesRefused()
{
    QFETCH(bool, firm);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    const QString countSql = firm ? QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM")
                                  : QStringLiteral("SELECT COUNT(*) FROM KULLANICI");
    const int before = registryScalar(m_folder, countSql).toInt();
    const QStringList files = filesIn(m_dir->path());
    auto add = [&] {
        if (firm)
            data::addFirm(m_folder, name, QString(), creds());
        else
            data::addUser(m_folder, name, password, creds());
    };
    if (message.isEmpty()) {
        add();
        QCOMPARE(registryScalar(m_folder, countSql).toInt(), before + 1);
        return;
    }
    try {
        add();
        QFAIL("accepted");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(registryScalar(m_folder, countSql).toInt(), before);
    QCOMPARE(filesIn(m_dir->path()), files);
}

// newFirmFileName builds the name from the year, hour, minute and second: 2024-05-06 09:41:07
// gives 2024_09_41_07, with no month or day. When that .FDB already exists it appends _2. Two
// firms added back to back get different names, and the existing file keeps its bytes.
void TestBootstrap::newFirmNeverReplacesAnExistingFile()
{
    if (testsupport::serverMode())
        QSKIP("names are checked on the local folder");
    auto dir = testsupport::makeTempDir();
    const QDateTime now(QDate(2024, 5, 6), QTime(9, 41, 7));
    QCOMPARE(data::newFirmFileName(dir->path(), now), QStringLiteral("2024_09_41_07"));
    QFile taken(dir->filePath(QStringLiteral("2024_09_41_07.FDB")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("existing firm data");
    taken.close();
    QCOMPARE(data::newFirmFileName(dir->path(), now), QStringLiteral("2024_09_41_07_2"));

    data::initDataFolder(dir->path(), creds());
    const QString a = data::addFirm(dir->path(), QStringLiteral("A"), {}, creds());
    const QString b = data::addFirm(dir->path(), QStringLiteral("B"), {}, creds()); // same second, most likely
    QVERIFY(a != b);
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("existing firm data"));
}

// Plain names are letters, including Turkish ones, digits and underscores; empty names, slashes,
// backslashes, .., a colon, an absolute path and a leading blank are refused.
void TestBootstrap::plainFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("dated") << "2024_09_41_07" << true;
    QTest::newRow("turkish") << "Şube_İkı" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "../etc/passwd" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("host") << "evil:/x" << false;
    QTest::newRow("absolute") << "/tmp/x" << false;
    QTest::newRow("blank edge") << " x" << false;
}

void TestBootstrap::plainFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(data::isPlainFileName(name), plain);
}

// Each hash is salted, so two hashes of the same text differ; verification is case sensitive, and
// a stored value that is not a hash never verifies, even against itself.
void TestBootstrap::passwordsAreHashed()
{
    const QString h = data::hashPassword(QStringLiteral("Şifre1"));
    QVERIFY(data::isPasswordHash(h));
    QVERIFY(!h.contains(QStringLiteral("Şifre1")));
    QVERIFY(data::verifyPassword(h, QStringLiteral("Şifre1")));
    QVERIFY(!data::verifyPassword(h, QStringLiteral("şifre1")));
    QVERIFY(h != data::hashPassword(QStringLiteral("Şifre1"))); // salted
    QVERIFY(!data::verifyPassword(QStringLiteral("Şifre1"), QStringLiteral("Şifre1"))); // plain text is no hash
}

// Runs with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestBootstrap)
#include "test_bootstrap.moc"
