// kuryon-admin run as a script runs it: a bootstrap killed part-way, two
// bootstraps at once, the refusals of its commands; then the folder serves
// the login.
#include "app/core/SecretStore.h"
#include "app/TFrm_Giris.h"
#include "app/core/ProgramHome.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/TFrm_Ana_Form.h"
#include "support/DataFolder.h"
#include "support/SheetWriter.h"
#include "support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

using testsupport::filesIn;
using testsupport::registryScalar;
using testsupport::versionOf;

namespace {

// Outcome of one child run. exitCode stays -1 when the child did not start or did not exit
// normally, and out and err hold its standard output and error decoded as UTF-8.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};




} // namespace

// Drives the kuryon-admin program as a child process against temporary data folders, then checks
// the registry, the files and, in some cases, a real login through the login window.
class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killedBootstrap_data();
    void killedBootstrap();
    void concurrentBootstraps();
    void refusals_data();
    void refusals();
    void registryDuplicatesReported();
    void importCommands_data();
    void importCommands();

private:
    QVariant firmScalar(const QString &sql);
    // start launches a child and returns without waiting for it. run waits for the child and
    // collects its output, and checkLogin signs in through the login window.
    std::unique_ptr<QProcess> start(const QStringList &args, const QString &workDir = {});
    Result run(const QStringList &args, const QByteArray &input = {}, const QString &workDir = {});
    void checkLogin(const QString &folder, const QString &firm, const QString &user, const QString &password);

    std::unique_ptr<QTemporaryDir> m_scratch; // Firebird lock folders of the children, password file
    // Arguments placed before every child's own arguments. In server mode they name the password
    // file; otherwise the list is empty.
    QStringList m_options;
    std::unique_ptr<QTemporaryDir> m_dir; // a folder with firm F1 and user ALİ
    // Data folder path of m_dir as dataFolderFor gives it, shared by refusals and importCommands.
    QString m_folder;
    // Counts the children started so far, so each one gets a distinct fblock-N lock folder.
    int m_children = 0;
};

void TestAdmin::initTestCase()
{
    // Test mode keeps QStandardPaths locations apart from the user's real ones for the whole run.
    QStandardPaths::setTestModeEnabled(true);
    m_scratch = testsupport::makeTempDir();
    // In server mode the database password reaches each child through a file in the scratch
    // folder, named after --db-password-file.
    if (testsupport::serverMode()) {
        QFile pw(m_scratch->filePath(QStringLiteral("db-password")));
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write(testsupport::credentials().password.toUtf8());
        m_options = {QStringLiteral("--db-password-file"), pw.fileName()};
    }
    // A single folder with firm F1 and user ALİ (password şifre) is prepared once. refusals
    // expects ALİ and F1 to be taken, and importCommands writes into F1.
    m_dir = testsupport::makeTempDir();
    m_folder = testsupport::dataFolderFor(m_dir->path());
    data::initDataFolder(m_folder, testsupport::credentials());
    data::addFirm(m_folder, QStringLiteral("F1"), QString(), testsupport::credentials());
    data::addUser(m_folder, QStringLiteral("ALİ"), QStringLiteral("şifre"), testsupport::credentials());
}

std::unique_ptr<QProcess> TestAdmin::start(const QStringList &args, const QString &workDir)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each child's Firebird keeps its shared memory in a folder of its own: a
    // process killed while it holds a lock there would otherwise stall every
    // other Firebird user of the machine.
    const QString locks = m_scratch->filePath(QStringLiteral("fblock-%1").arg(++m_children));
    // The lock folder exists before the child starts. Its number comes from incrementing
    // m_children first, so the first child uses fblock-1.
    QDir().mkpath(locks);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), locks);
    p->setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p->setWorkingDirectory(workDir);
    // KURYON_ADMIN is a macro holding the program's path, and m_options come before the command's
    // own arguments.
    p->start(QStringLiteral(KURYON_ADMIN), m_options + args);
    return p;
}

Result TestAdmin::run(const QStringList &args, const QByteArray &input, const QString &workDir)
{
    // If the child cannot start, an empty Result with exit code -1 is returned.
    auto p = start(args, workDir);
    if (!p->waitForStarted())
        return {};
    // The input is written and standard input is closed, so a command reading a password line
    // reaches end of input instead of waiting. The child then has up to 300000 ms, five minutes,
    // to finish.
    p->write(input);
    p->closeWriteChannel();
    p->waitForFinished(300000);
    // Anything other than a normal exit, such as the SIGKILL in killedBootstrap, is reported as
    // exit code -1.
    return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
            QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError())};
}

void TestAdmin::checkLogin(const QString &folder, const QString &firm, const QString &user, const QString &password)
{
    // Each login gets a throwaway program home whose Db_Ayar.ini points at folder and holds the
    // server password.
    auto home = testsupport::makeTempDir();
    app::ProgramHome::setHome(home->path());
    QDir().mkpath(app::ProgramHome::settingsFolder());
    {
        QSettings s(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("DB_YOL/Veri Tabanı Yol"), folder);
        s.setValue(QStringLiteral("SUNUCU/SIFRE"), testsupport::credentials().password);
    }
    // A scripted prompt, a recording shell and a memory secret store replace the interactive ones,
    // so the login runs unattended and any message it shows is recorded.
    auto &prompt = common::ScriptedPrompt::installNew();
    common::RecordingShell::installNew();
    app::MemorySecretStore::installNew();
    {
        app::TFrm_Giris w;
        w.show();
        w.cxComboBox1->setEditText(firm);
        w.cxTextEdit1->setText(user);
        w.cxTextEdit2->setText(password);
        w.onTamam();
        // A successful login means no message was shown, the main form exists and its data module
        // has Tbl_Tanimlar open.
        QVERIFY2(prompt.messages().isEmpty(), qPrintable(prompt.texts().join(u'|')));
        QVERIFY(shell::TFrm_Ana_Form::instance());
        QVERIFY(shell::TFrm_Ana_Form::instance()->DataModule->Tbl_Tanimlar->isActive());
    }
    // The main form outlives the login window and is deleted here, after which the program home is
    // reset to an empty path.
    delete shell::TFrm_Ana_Form::instance();
    app::ProgramHome::setHome(QString());
}

// Each row names the file whose build is interrupted: the registry, or the firm template that is
// built after it.
void TestAdmin::killedBootstrap_data()
{
    QTest::addColumn<QString>("building"); // the file being built when the process dies
    QTest::newRow("registry") << "FIRMA.FDB";
    QTest::newRow("template") << "Bos_Data/DATA.FDB";
}

void TestAdmin::killedBootstrap()
{
    QFETCH(QString, building);
    const bool server = testsupport::serverMode();
    // On a server folder only the registry row runs.
    if (server && building != QLatin1String("FIRMA.FDB"))
        QSKIP("on a server folder the registry is built in place and no template is made");
    auto dir = testsupport::makeTempDir();
    const QString folder = testsupport::dataFolderFor(dir->path());
    // Locally the file is built under a temporary name; on a server in place.
    const QString watched = dir->filePath(server ? building : building + QStringLiteral(".tmp"));

    auto p = start({QStringLiteral("init-data"), folder});
    QVERIFY(p->waitForStarted());
    QElapsedTimer t;
    t.start();
    // Polls every 5 ms while the child still runs, for at most 120000 ms. If the child ends
    // without the file appearing, the QVERIFY below fails.
    while (!QFile::exists(watched) && p->state() == QProcess::Running && t.elapsed() < 120000)
        QTest::qWait(5);
    QVERIFY2(QFile::exists(watched), qPrintable(watched));
    // The kill comes as soon as the file being built appears: the build
    // takes a fraction of a second, and a busy machine may still let it
    // finish first (checked below).
    ::kill(pid_t(p->processId()), SIGKILL);
    QVERIFY(p->waitForFinished());
    QCOMPARE(p->exitStatus(), QProcess::CrashExit);

    // Nothing that looks ready was left.
    const bool ready = data::dataFolderReady(folder, testsupport::credentials());
    // On a server, a ready folder is accepted only if the registry is whole at its current schema
    // version; the case is then skipped.
    if (server && ready) {
        // A busy machine let the server finish before the kill landed: the
        // registry is then whole, which is what "ready" must mean.
        QCOMPARE(versionOf(dir->filePath(building)), data::registrySchema().currentVersion());
        QSKIP("the server finished the registry before the process was killed");
    }
    // Locally, the final file existing means the rename happened before the kill. The file must
    // then carry its full schema version and the .tmp must be gone; otherwise the folder must not
    // report ready.
    const bool finished = !server && QFile::exists(dir->filePath(building));
    if (finished) {
        // The build won the race and renamed its file: it must then be whole.
        QCOMPARE(versionOf(dir->filePath(building)), building == QLatin1String("FIRMA.FDB")
                                                         ? data::registrySchema().currentVersion()
                                                         : data::firmSchema().currentVersion());
        QVERIFY(!QFile::exists(watched));
    } else {
        QVERIFY(!ready);
    }
    if (server) {
        // The client cannot rename or remove files there: the next run says
        // which file is unfinished instead of calling the folder ready.
        const Result again = run({QStringLiteral("init-data"), folder});
        // On a server, a second run exits 1, names FIRMA.FDB on standard error and never prints
        // hazır.
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("FIRMA.FDB")) && !again.out.contains(QStringLiteral("hazır")),
                 qPrintable(again.err + again.out));
        return;
    }
    // When the template was the file being built, the registry had already been completed at its
    // current version.
    if (building == QLatin1String("Bos_Data/DATA.FDB"))
        QCOMPARE(versionOf(dir->filePath(QStringLiteral("FIRMA.FDB"))), data::registrySchema().currentVersion());

    // A second init-data run succeeds. When the kill came before the rename, it reports deleting
    // the temporary file at the watched path.
    const Result init = run({QStringLiteral("init-data"), folder});
    QVERIFY2(init.exitCode == 0, qPrintable(init.err + init.out));
    if (!finished)
        QVERIFY2(init.out.contains(QStringLiteral("geçici veri tabanı dosyası silindi: ") + watched), qPrintable(init.out));
    // A firm and a user are then added through the same program, with the user's password ığüşöç
    // given as a line on standard input.
    QCOMPARE(run({QStringLiteral("add-firm"), folder, QStringLiteral("MERKEZ"), QStringLiteral("Su Bayii")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("add-user"), folder, QStringLiteral("ŞÜKRÜ")}, "ığüşöç\n").exitCode, 0);

    QVERIFY(data::dataFolderReady(folder, testsupport::credentials()));
    const QString yol = registryScalar(folder, QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM")).toString();
    QCOMPARE(versionOf(data::firmDatabasePath(folder, yol)), data::firmSchema().currentVersion());
    // Exactly three files remain, the new firm's database, the registry and the template, so
    // nothing temporary is left behind.
    QCOMPARE(filesIn(dir->path()), (QStringList{yol + QStringLiteral(".FDB"), QStringLiteral("FIRMA.FDB"),
                                                QStringLiteral("Bos_Data/DATA.FDB")}));
    // The rebuilt folder must then serve a login with the new firm and user.
    checkLogin(folder, QStringLiteral("MERKEZ"), QStringLiteral("ŞÜKRÜ"), QStringLiteral("ığüşöç"));
}

void TestAdmin::concurrentBootstraps()
{
    if (testsupport::serverMode())
        QSKIP("a server folder is not serialised: the client can hold no lock file there");
    auto dir = testsupport::makeTempDir();
    const QString folder = dir->path();
    // Two firms added at once to a folder that does not exist yet.
    auto a = start({QStringLiteral("add-firm"), folder, QStringLiteral("A")});
    auto b = start({QStringLiteral("add-firm"), folder, QStringLiteral("B")});
    for (QProcess *p : {a.get(), b.get()}) {
        QVERIFY(p->waitForFinished(300000));
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
    }
    // LIST over the ordered codes gives A,B, so each firm was registered once and neither was
    // lost.
    QCOMPARE(registryScalar(folder, QStringLiteral("SELECT LIST(FIRMA_KODU) FROM "
                                                   "(SELECT FIRMA_KODU FROM FIRMA_TANIM ORDER BY 1)"))
                 .toString(),
             QStringLiteral("A,B"));
    QVERIFY(data::dataFolderReady(folder, testsupport::credentials()));
    QCOMPARE(versionOf(data::templatePath(folder)), data::firmSchema().currentVersion());
    db::Connection reg;
    reg.open(data::paramsFor(data::registryPath(folder), testsupport::credentials()));
    db::Transaction tr(reg);
    db::Query q(reg, tr);
    q.execute(QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM"));
    // The expected files are the registry, the template and one .FDB per DATA_YOL, and each firm
    // file must be at the current firm schema version.
    QStringList expected{QStringLiteral("FIRMA.FDB"), QStringLiteral("Bos_Data/DATA.FDB")};
    while (q.next()) {
        QCOMPARE(versionOf(data::firmDatabasePath(folder, q.value(0).toString())), data::firmSchema().currentVersion());
        expected << q.value(0).toString() + QStringLiteral(".FDB");
    }
    // The query, transaction and connection are closed before the files are listed.
    q.close();
    tr.commit();
    reg.close();
    QStringList files = filesIn(folder);
    files.sort();
    expected.sort();
    QCOMPARE(files, expected); // no temporary file, no lock file
    // The folder then accepts a user and serves a login to firm B.
    QCOMPARE(run({QStringLiteral("add-user"), folder, QStringLiteral("veli")}, "gizli99\n").exitCode, 0);
    checkLogin(folder, QStringLiteral("B"), QStringLiteral("veli"), QStringLiteral("gizli99"));
}

void TestAdmin::refusals_data()
{
    QTest::addColumn<QStringList>("args"); // FOLDER stands for the prepared folder
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on standard error
    const QString folder = QStringLiteral("FOLDER");
    QTest::newRow("init-data, empty folder") << QStringList{"init-data", ""} << QByteArray() << 1
                                             << "Veri klasörü adı boş olamaz";
    QTest::newRow("add-firm, newline in code") << QStringList{"add-firm", folder, "A\nB"} << QByteArray() << 1
                                               << "denetim karakteri";
    QTest::newRow("add-firm, code taken") << QStringList{"add-firm", folder, "F1"} << QByteArray() << 1
                                          << "\"F1\" firma kodu zaten kayıtlı";
    QTest::newRow("add-user, tab in name") << QStringList{"add-user", folder, "X\tY"} << QByteArray("p\n") << 1
                                           << "denetim karakteri";
    QTest::newRow("add-user, name taken") << QStringList{"add-user", folder, "ALİ"} << QByteArray("p\n") << 1
                                          << "\"ALİ\" kullanıcı adı zaten kayıtlı";
    // 4 << 20 is 4,194,304 bytes of password, refused with the 1024-byte limit in the message.
    // Exactly 1024 bytes followed by CR LF is accepted, so the line ending is not counted, and the
    // empty message matches any error output.
    QTest::newRow("add-user, 4 MB password") << QStringList{"add-user", folder, "AYŞE"}
                                             << QByteArray(4 << 20, 'a') + '\n' << 1 << "en fazla 1024 bayt";
    QTest::newRow("add-user, 1,024-byte password") << QStringList{"add-user", folder, "AYŞE"}
                                                   << QByteArray(1024, 'a') + "\r\n" << 0 << "";
}

void TestAdmin::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Every occurrence of FOLDER in the arguments becomes the prepared folder.
    args.replaceInStrings(QStringLiteral("FOLDER"), m_folder);
    // Each child runs in a fresh working folder that must stay empty, and the prepared folder's
    // file list must not change.
    auto work = testsupport::makeTempDir();
    // User and firm counts are taken before the run so that a refusal can be shown to change
    // neither.
    const int users = registryScalar(m_folder, QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt();
    const int firms = registryScalar(m_folder, QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM")).toInt();
    const QStringList files = filesIn(m_dir->path());

    const Result r = run(args, input, work->path());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(QDir(work->path()).isEmpty()); // nothing made where it was started
    QCOMPARE(filesIn(m_dir->path()), files);
    // An accepted row adds a user, so the counts are not compared. Because the accepted AYŞE row
    // follows the 4 MB one, that refusal cannot come from a taken name.
    if (exitCode == 0)
        return;
    QCOMPARE(registryScalar(m_folder, QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), users);
    QCOMPARE(registryScalar(m_folder, QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM")).toInt(), firms);
}

void TestAdmin::registryDuplicatesReported()
{
    // A registry of the first version that already took a name twice.
    auto dir = testsupport::makeTempDir();
    const QString folder = testsupport::dataFolderFor(dir->path());
    {
        db::Connection c;
        // The registry file is created straight from registry.sql, without going through the
        // program, and then given ALİ twice.
        c.create(testsupport::paramsFor(dir->filePath(QStringLiteral("FIRMA.FDB"))));
        c.executeScript(data::loadSqlResource(QStringLiteral("registry.sql")));
        c.executeScript(QStringLiteral("INSERT INTO KULLANICI (KULLANICI_ADI) VALUES ('ALİ');"
                                       "INSERT INTO KULLANICI (KULLANICI_ADI) VALUES ('ALİ');"));
    }

    // init-data exits 1 with a warning naming ALİ and its two records, yet still reports the
    // folder ready. The registry stays at version 1 with both rows kept.
    const Result init = run({QStringLiteral("init-data"), folder});
    QCOMPARE(init.exitCode, 1);
    QVERIFY2(init.err.startsWith(QStringLiteral("Uyarı: ")) && init.err.contains(QStringLiteral("\"ALİ\": 2 kayıt")),
             qPrintable(init.err));
    QVERIFY(init.out.contains(QStringLiteral("hazır")));
    QCOMPARE(versionOf(data::registryPath(folder)), 1);
    QCOMPARE(registryScalar(folder, QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 2);
    // The folder still works, and still refuses a third ALİ.
    QCOMPARE(run({QStringLiteral("add-firm"), folder, QStringLiteral("F1")}).exitCode, 0);
    QVERIFY(run({QStringLiteral("add-user"), folder, QStringLiteral("ALİ")}, "p\n")
                .err.contains(QStringLiteral("zaten kayıtlı")));
}

// On every call, looks up F1's DATA_YOL in the registry and opens a new connection to that firm's
// database to return one value.
QVariant TestAdmin::firmScalar(const QString &sql)
{
    const QString yol = registryScalar(m_folder, QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'F1'")).toString();
    db::Connection c;
    c.open(data::paramsFor(data::firmDatabasePath(m_folder, yol), testsupport::credentials()));
    db::Transaction tr(c);
    return db::Query::scalar(c, tr, sql);
}

void TestAdmin::importCommands_data()
{
    QTest::addColumn<QStringList>("args"); // FOLDER and FILE stand for the prepared ones
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on standard output when 0, else on standard error
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("added");
    // Both bases name firm F1, the sheet as FILE, a group and --rows, and each row adds the range
    // and any --map.
    const QStringList customers{"import-customers", "FOLDER", "F1", "FILE", "--group", "Yeni Mahalle", "--rows"};
    const QStringList products{"import-products", "FOLDER", "F1", "FILE", "--group", "Tüp", "--rows"};
    // The sheet has a heading row and three data rows, so rows 2-4 import three customers and rows
    // 2-3 two products. A range that ends before it starts imports nothing and still exits 0.
    QTest::newRow("customers") << customers + QStringList{"2-4", "--map", "CARI_ADI=1,TELEFON_1=2"} << 0
                               << "Aktarım İşlemi Tamamlandı. 3 müşteri aktarıldı." << "CARI" << 3;
    QTest::newRow("products, no map") << products + QStringList{"2-3"} << 0 << "2 ürün aktarıldı." << "STOK" << 2;
    QTest::newRow("end row below start") << products + QStringList{"3-2"} << 0 << "0 ürün aktarıldı." << "STOK" << 0;
    // Row 4's price is on iki, so the run fails and adds no row at all, not even the valid rows 2
    // and 3.
    QTest::newRow("bad price cell") << products + QStringList{"2-4", "--map", "STOK_ADI=1,FIYAT_1=3"} << 1
                                    << "Satır 4, Kolon 3 (C, Fiyat 1): \"on iki\" bir sayı değil." << "STOK" << 0;
    QTest::newRow("field not on the list") << customers + QStringList{"2-4", "--map", "CARI_ADI=1,ID=2"} << 1
                                           << "Bilinmeyen alan: \"ID\"" << "CARI" << 0;
    // A field name carrying SQL is refused as an unknown field, and CARI keeps its row count.
    QTest::newRow("statement in a field name")
        << customers + QStringList{"2-4", "--map", "CARI_ADI) VALUES (1); DELETE FROM CARI; --=1"} << 1
        << "Bilinmeyen alan" << "CARI" << 0;
    QTest::newRow("product field for customers") << customers + QStringList{"2-4", "--map", "FIYAT_1=3"} << 1
                                                 << "Bilinmeyen alan: \"FIYAT_1\"" << "CARI" << 0;
    QTest::newRow("column 0") << customers + QStringList{"2-4", "--map", "CARI_ADI=0"} << 1
                              << "CARI_ADI alanının kolon numarası geçersiz" << "CARI" << 0;
    QTest::newRow("no such group") << QStringList{"import-customers", "FOLDER", "F1", "FILE", "--group", "Yok", "--rows", "2-4"}
                                   << 1 << "\"Yok\" adında bir grup yok." << "CARI" << 0;
    QTest::newRow("rows not a range") << customers + QStringList{"4"} << 1 << "Satır aralığı geçersiz" << "CARI" << 0;
    QTest::newRow("no such firm") << QStringList{"import-products", "FOLDER", "F9", "FILE", "--group", "Tüp", "--rows", "2-3"}
                                  << 1 << "Firma bulunamadı: F9" << "STOK" << 0;
    // Without --group the program prints its usage and exits 2.
    QTest::newRow("no group given") << QStringList{"import-products", "FOLDER", "F1", "FILE", "--rows", "2-3"} << 2
                                    << "Kullanım:" << "STOK" << 0;
}

void TestAdmin::importCommands()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, table);
    QFETCH(int, added);
    // static, so the two groups with ids 7 and 8 are inserted into F1's database only once for all
    // data rows.
    static bool groups = false;
    // A database failure of the test itself is reported, not thrown out of the run.
    try {
        if (!groups) {
            const QString yol = registryScalar(m_folder, QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'F1'")).toString();
            db::Connection c;
            c.open(data::paramsFor(data::firmDatabasePath(m_folder, yol), testsupport::credentials()));
            c.executeScript(QStringLiteral("INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (7, -1, 'Yeni Mahalle');"
                                           "INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (8, -1, 'Tüp');"));
            groups = true;
        }
        auto work = testsupport::makeTempDir();
        const QString file = work->filePath(QStringLiteral("liste.xlsx"));
        // Row 2 holds numbers; row 3 holds text, with a leading zero in the phone and a comma
        // decimal in the price; row 4 has a numeric phone and a price written in words.
        testsupport::writeXlsx(file, {{QStringLiteral("Ad"), QStringLiteral("Telefon"), QStringLiteral("Fiyat")},
                                      {QStringLiteral("Çağlayan Şükrü"), 5321234567.0, 12.5},
                                      {QStringLiteral("Gül Öztürk"), QStringLiteral("05321234567"), QStringLiteral("12,5")},
                                      {QStringLiteral("İsmail Işık"), 2123334455.0, QStringLiteral("on iki")}});
        args.replaceInStrings(QStringLiteral("FOLDER"), m_folder);
        args.replaceInStrings(QStringLiteral("FILE"), file);
        const QString countSql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
        // The target table is counted before the run, so added is checked as the difference.
        const int before = firmScalar(countSql).toInt();

        const Result r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((exitCode == 0 ? r.out : r.err).contains(message), qPrintable(r.out + r.err));
        QCOMPARE(firmScalar(countSql).toInt(), before + added);
        // For the customers row, the numeric phones come back as text without a decimal part, the
        // text phone keeps its leading zero, and every customer is in group 7.
        if (QTest::currentDataTag() == QByteArray("customers"))
            QCOMPARE(firmScalar(QStringLiteral("SELECT LIST(TELEFON_1 || '/' || CARI_GRUP_ID, ',') FROM "
                                               "(SELECT TELEFON_1, CARI_GRUP_ID FROM CARI ORDER BY ID)"))
                         .toString(),
                     QStringLiteral("5321234567/7,05321234567/7,2123334455/7"));
    } catch (const db::Error &e) {
        QFAIL(qPrintable(e.userText()));
    }
}

QTEST_MAIN(TestAdmin)
#include "test_admin.moc"
