// What the login and the first-start dialog check before they use a data
// folder: schema versions (older upgraded, newer refused), the settings file
// (unreadable, misplaced, holding a password), names typed at first start,
// and a window that opens centred when the keychain answers late.
#include "app/core/SecretStore.h"
#include "app/TFrm_Giris.h"
#include "app/TFrm_Ilk_Kurulum.h"
#include "app/core/ProgramHome.h"
#include "app/core/Settings.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "data/Password.h"
#include "data/Schema.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/TFrm_Ana_Form.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using common::ScriptedPrompt;

namespace {

// Both values hold non-ASCII Turkish letters. Every login in this suite therefore carries them
// through the settings, the stored hash and the login window's fields.
const QString User = QStringLiteral("ALİ");
const QString Password = QStringLiteral("Şifre1ğ");

// Params default to empty, so a plain statement needs only the SQL. Each call goes through
// executeCommitted, so the rows are in place when the program opens its own connections.
void exec(db::Connection &c, const QString &sql, const QHash<QString, QVariant> &params = {})
{
    db::Query::executeCommitted(c, sql, params);
}

// Opens a separate connection with the test credentials and reads one value in its own
// transaction. The checks see what the program left on disk, not what a window's connection holds.
QVariant scalar(const QString &database, const QString &sql)
{
    db::Connection c;
    c.open(data::paramsFor(database, testsupport::credentials()));
    db::Transaction tr(c);
    return db::Query::scalar(c, tr, sql);
}

// The desktop keychain answers through an event loop of its own.
class LateKeychain : public app::MemorySecretStore {
public:
    // Notes whether the watched window was already visible, then spins a nested loop for 30 ms
    // before answering from memory. Timers, paints and resizes queued on the window can run during
    // the read, which is what the centring test relies on.
    std::optional<QString> read(const QString &key) override
    {
        // window stays null until a test sets it, so reads made before that never count as late.
        if (window && window->isVisible())
            readWhileShown = true;
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        // ExcludeUserInputEvents lets non-input events run in the loop but holds back keys and
        // clicks until the read returns.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return MemorySecretStore::read(key);
    }
    QWidget *window = nullptr;
    // Set only by read; rememberedLoginOpensCentred expects it to stay false.
    bool readWhileShown = false;
};

} // namespace

class TestLoginChecks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void olderDatabasesUpgradedOnLogin();
    void newerDatabasesRefused_data();
    void newerDatabasesRefused();
    void rememberedLoginOpensCentred();
    void settingsFileProblemsNamed_data();
    void settingsFileProblemsNamed();
    void serverPasswordFileMadeOwnerOnly();
    void firstStartRefusesBadNames_data();
    void firstStartRefusesBadNames();
    void firstStartRebuildsHalfBuiltRegistry();

private:
    void writeDbSettings(const QString &folder);
    void login(app::TFrm_Giris &w, const QString &firm);

    // Points at the prompt installed once for the run, which records messages instead of showing
    // dialogs. init clears it, so each test counts only its own messages.
    ScriptedPrompt *m_prompt = nullptr;
    // m_dataDir holds the shared folder with firm F1 and the user for the whole run. m_home is
    // replaced before every test so its settings start empty.
    std::unique_ptr<QTemporaryDir> m_dataDir, m_home;
    QString m_folder;
    data::Credentials m_cred;
};

void TestLoginChecks::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_prompt = &ScriptedPrompt::installNew();
    common::RecordingShell::installNew();
    m_cred = testsupport::credentials();
    m_dataDir = testsupport::makeTempDir();
    m_folder = testsupport::dataFolderFor(m_dataDir->path());
    // The folder, firm F1 and the user are made once here and reused by every test that logs into
    // F1.
    data::initDataFolder(m_folder, m_cred);
    data::addFirm(m_folder, QStringLiteral("F1"), QString(), m_cred);
    data::addUser(m_folder, User, Password, m_cred);
}

void TestLoginChecks::init()
{
    m_home = testsupport::makeTempDir();
    // setHome must come before writeDbSettings, because that method places Db_Ayar.ini under
    // ProgramHome's settings folder.
    app::ProgramHome::setHome(m_home->path());
    writeDbSettings(m_folder);
    m_prompt->clear();
    // A fresh store per test keeps the LateKeychain of one test away from the others.
    app::MemorySecretStore::installNew();
}

void TestLoginChecks::cleanup()
{
    // Deleting the main form lets the next test's instance() checks start from none. Deleting null
    // does nothing, so failed logins are fine here too.
    delete shell::TFrm_Ana_Form::instance();
}

void TestLoginChecks::writeDbSettings(const QString &folder)
{
    QDir().mkpath(app::ProgramHome::settingsFolder());
    // QSettings writes the values when s is destroyed at the end of this method, so the file is on
    // disk once the method returns.
    QSettings s(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("DB_YOL/Veri Tabanı Yol"), folder);
    s.setValue(QStringLiteral("SUNUCU/SIFRE"), m_cred.password);
}

void TestLoginChecks::login(app::TFrm_Giris &w, const QString &firm)
{
    w.cxComboBox1->setEditText(firm);
    w.cxTextEdit1->setText(User);
    w.cxTextEdit2->setText(Password);
    // Calls the OK handler directly, with the combo's edit text, user and password filled as a
    // user would type them.
    w.onTamam();
}

// Builds a folder with only the version-1 base scripts and a few rows. A single login through the
// window must raise both the registry and the firm database to their current schema versions
// without losing those rows.
void TestLoginChecks::olderDatabasesUpgradedOnLogin()
{
    // A folder as the program left it before schema versions: registry and
    // firm database made by the version-1 scripts, with rows.
    auto dir = testsupport::makeTempDir();
    const QString folder = testsupport::dataFolderFor(dir->path());
    const QString firmFile = dir->filePath(QStringLiteral("ESKI.FDB"));
    {
        db::Connection reg;
        reg.create(testsupport::paramsFor(dir->filePath(QStringLiteral("FIRMA.FDB"))));
        for (const QString &script : data::registrySchema().baseScripts)
            reg.executeScript(script);
        // DATA_YOL 'ESKI' matches the ESKI.FDB file created below, so the firm code and its file
        // differ only by the dotted İ.
        exec(reg, QStringLiteral("INSERT INTO FIRMA_TANIM (FIRMA_KODU, DATA_YOL) VALUES ('ESKİ', 'ESKI')"));
        exec(reg, QStringLiteral("INSERT INTO KULLANICI (KULLANICI_ADI, SIFRE) VALUES (:A, :S)"),
             {{QStringLiteral("A"), User}, {QStringLiteral("S"), data::hashPassword(Password)}});
        db::Connection firm;
        firm.create(testsupport::paramsFor(firmFile));
        for (const QString &script : data::firmSchema().baseScripts)
            firm.executeScript(script);
        exec(firm, QStringLiteral("INSERT INTO CARI (ID, CARI_KODU, CARI_ADI) VALUES (1, 'C1', 'Şule Çınar')"));
    }
    writeDbSettings(folder);

    app::TFrm_Giris w;
    w.show();
    // The combo is filled from the registry while the window is shown, before any upgrade happens.
    QCOMPARE(w.cxComboBox1->itemText(0), QStringLiteral("ESKİ"));
    login(w, QStringLiteral("ESKİ"));
    // On failure, the joined texts of every prompt shown are printed.
    QVERIFY2(m_prompt->messages().isEmpty(), qPrintable(m_prompt->texts().join(u'|')));
    QVERIFY(shell::TFrm_Ana_Form::instance());

    const QString firmDb = testsupport::paramsFor(firmFile).database;
    QCOMPARE(scalar(firmDb, QStringLiteral("SELECT MAX(SURUM) FROM SEMA_SURUM")).toInt(),
             data::firmSchema().currentVersion());
    QCOMPARE(scalar(firmDb, QStringLiteral("SELECT CARI_ADI FROM CARI WHERE ID = 1")).toString(),
             QStringLiteral("Şule Çınar"));
    QCOMPARE(scalar(data::registryPath(folder), QStringLiteral("SELECT MAX(SURUM) FROM SEMA_SURUM")).toInt(),
             data::registrySchema().currentVersion());
    // Exactly one user row must survive the registry upgrade.
    QCOMPARE(scalar(data::registryPath(folder), QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 1);
}

void TestLoginChecks::newerDatabasesRefused_data()
{
    QTest::addColumn<bool>("registry");
    // registry true refuses a fresh registry in its own folder. false refuses a new firm added to
    // the shared folder.
    QTest::newRow("registry") << true;
    QTest::newRow("firm") << false;
}

void TestLoginChecks::newerDatabasesRefused()
{
    QFETCH(bool, registry);
    std::unique_ptr<QTemporaryDir> dir;
    QString database;
    if (registry) {
        dir = testsupport::makeTempDir();
        const QString folder = testsupport::dataFolderFor(dir->path());
        database = data::registryPath(folder);
        data::createRegistry(data::paramsFor(database, m_cred));
        writeDbSettings(folder);
    } else {
        // addFirm returns the value that firmDatabasePath turns into the firm's database file.
        const QString yol = data::addFirm(m_folder, QStringLiteral("YENİ"), QString(), m_cred);
        database = data::firmDatabasePath(m_folder, yol);
    }
    // One past what the program knows. For example, a current version of 5 is stored as 6.
    const int newer = (registry ? data::registrySchema() : data::firmSchema()).currentVersion() + 1;
    {
        db::Connection c;
        c.open(data::paramsFor(database, m_cred));
        // There is no WHERE clause, so every SEMA_SURUM row gets the newer value and MAX equals
        // it.
        exec(c, QStringLiteral("UPDATE SEMA_SURUM SET SURUM = %1").arg(newer));
    }

    app::TFrm_Giris w;
    w.show();
    // A newer registry is refused as soon as the window shows. A newer firm is refused only when
    // someone logs into it.
    if (!registry)
        login(w, QStringLiteral("YENİ"));
    QVERIFY(!shell::TFrm_Ana_Form::instance());
    QCOMPARE(m_prompt->messages().size(), 1);
    const QString text = m_prompt->last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Bu veritabanı programın daha yeni bir sürümüyle")), qPrintable(text));
    QVERIFY(text.contains(database));
    QVERIFY(text.contains(QStringLiteral("Programı güncelleyiniz.")));
    // Refusing must leave the stored version as it was, not lower it.
    QCOMPARE(scalar(database, QStringLiteral("SELECT MAX(SURUM) FROM SEMA_SURUM")).toInt(), newer);
    // A refused registry leaves the firm list empty. A refused firm leaves the data module
    // disconnected.
    if (registry)
        QCOMPARE(w.cxComboBox1->count(), 0);
    else
        QVERIFY(!w.Frm_DataModule->isConnected());
}

void TestLoginChecks::rememberedLoginOpensCentred()
{
    QVERIFY(app::writeLoginMemory(true, QStringLiteral("F1"), User));
    auto store = std::make_unique<LateKeychain>();
    LateKeychain &keys = *store;
    // The password is stored under the key built from the folder and user, the same key the window
    // looks up for the remembered login.
    keys.write(app::loginSecretKey(m_folder, User), Password);
    app::SecretStore::install(std::move(store));

    app::TFrm_Giris w;
    // Set before show so that a read happening while the window is visible would be caught.
    keys.window = &w;
    w.show();
    QVERIFY(!keys.readWhileShown);
    QCOMPARE(w.cxTextEdit2->text(), Password);
    // The window must keep its size hint and land within 2 pixels (Manhattan distance) of the
    // centre of the primary screen's available area.
    QCOMPARE(w.size(), w.sizeHint());
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2((w.frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(w.frameGeometry().center().x()).arg(w.frameGeometry().center().y())));
}

void TestLoginChecks::settingsFileProblemsNamed_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a folder in the file's place
    QTest::addColumn<QString>("reason");
    // The length 13 is given because the data contains a zero byte, where the plain char*
    // constructor would stop.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x01garbage\x80\n", 13) << "UTF-8 metin değil";
    // Readable text without a [DB_YOL] group; the expected reason names that group.
    QTest::newRow("text of another program") << QByteArray("lorem ipsum\nfoo = bar\n") << "[DB_YOL]";
    QTest::newRow("a folder") << QByteArray() << "klasöre ait";
}

void TestLoginChecks::settingsFileProblemsNamed()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString file = app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini"));
    // init wrote a valid file at this path, so it is removed before a broken one takes its place.
    QFile::remove(file);
    if (content.isEmpty()) {
        // An empty content row makes a directory where the file should be.
        QVERIFY(QDir().mkpath(file));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    const app::DbSettings s = app::readDbSettings();
    QVERIFY(!s.readable);
    // An unreadable file must be reported and must not be read as a missing one that triggers
    // first start.
    QVERIFY(!app::TFrm_Ilk_Kurulum::needed(s)); // said first, no silent first start
    app::TFrm_Giris w;
    w.show();
    QCOMPARE(m_prompt->messages().size(), 1);
    const QString text = m_prompt->last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Veri tabanı ayar dosyası okunamadı: ") + file), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    // The message names the settings file, not a registry path.
    QVERIFY(!text.contains(QStringLiteral("/FIRMA.FDB")));
    // Pressing Tamam says the same, naming the file again.
    login(w, QStringLiteral("F1"));
    QVERIFY(!shell::TFrm_Ana_Form::instance());
    QCOMPARE(m_prompt->last().text, text);
}

void TestLoginChecks::serverPasswordFileMadeOwnerOnly()
{
    const QString file = app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini"));
    // Owner read/write plus group and other read; a file with a server password must not keep this
    // mask.
    const auto worldReadable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther;
    auto handWritten = [&](const QByteArray &content) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        QVERIFY(QFile::setPermissions(file, worldReadable));
    };
    handWritten("[DB_YOL]\nVeri Tabanı Yol=/srv/veri\n");
    // A file without a password raises no warning and keeps its permissions.
    QVERIFY(app::readDbSettings().warning.isEmpty());
    // owner, group and others (Qt adds the current user's bits too)
    const auto bits = [&] { return int(QFile::permissions(file)) & 0x7077; };
    QCOMPARE(bits(), int(worldReadable)); // no password: left as it is

    handWritten("[DB_YOL]\nVeri Tabanı Yol=/srv/veri\n[SUNUCU]\nSIFRE=gizli\n");
    const app::DbSettings s = app::readDbSettings();
    QCOMPARE(s.credentials.password, QStringLiteral("gizli"));
    QVERIFY(s.warning.isEmpty());
    // After a file holding SIFRE is read, only the owner read and write bits remain.
    QCOMPARE(bits(), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void TestLoginChecks::firstStartRefusesBadNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // pasted text: a line edit takes a newline or tab only that way
    QTest::newRow("newline in firm code") << "MER\nKEZ" << "A" << "p" << "Firma kodunda satır sonu";
    QTest::newRow("tab in user name") << "MERKEZ" << "A\tB" << "p" << "Kullanıcı adında satır sonu";
    // 1025 single-byte characters, one byte over the limit the message names.
    QTest::newRow("password over 1,024 bytes") << "MERKEZ" << "A" << QString(1025, u'x') << "en fazla 1024 bayt";
}

void TestLoginChecks::firstStartRefusesBadNames()
{
    QFETCH(QString, code);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    // With no settings file, the dialog starts as on a first run.
    QFile::remove(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini")));
    app::TFrm_Ilk_Kurulum d;
    d.Edt_Klasor->setText(m_home->filePath(QStringLiteral("Veri")));
    d.Edt_Firma_Kodu->setText(code);
    d.Edt_Kullanici->setText(user);
    d.Edt_Sifre->setText(password);
    d.Edt_Sifre_Tekrar->setText(password);
    d.onTamam();
    QCOMPARE(m_prompt->messages().size(), 1);
    QVERIFY2(m_prompt->last().text.contains(message), qPrintable(m_prompt->last().text));
    QCOMPARE(m_prompt->last().kind, common::Prompt::Kind::Warning);
    QVERIFY(d.result() != QDialog::Accepted);
    // A refused entry must not create the data folder it was given.
    QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("Veri"))));
}

void TestLoginChecks::firstStartRebuildsHalfBuiltRegistry()
{
    if (testsupport::serverMode())
        QSKIP("a server folder is not probed at first start");
    // What a bootstrap killed between the registry's tables and rules left.
    auto dir = testsupport::makeTempDir();
    const QString reg = dir->filePath(QStringLiteral("FIRMA.FDB"));
    {
        const QString script = data::loadSqlResource(QStringLiteral("registry.sql"));
        db::Connection c;
        c.create(testsupport::paramsFor(reg));
        // Runs only the part before the first SET TERM, leaving the tables but none of what
        // follows them.
        c.executeScript(script.left(script.indexOf(QStringLiteral("SET TERM"))));
    }
    writeDbSettings(dir->path());
    // A registry cut short like this must still count as needing first start.
    QVERIFY(app::TFrm_Ilk_Kurulum::needed(app::readDbSettings()));

    app::TFrm_Ilk_Kurulum d(dir->path());
    d.Edt_Firma_Kodu->setText(QStringLiteral("MERKEZ"));
    d.Edt_Kullanici->setText(User);
    d.Edt_Sifre->setText(Password);
    d.Edt_Sifre_Tekrar->setText(Password);
    d.onTamam();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(m_prompt->messages().size(), 1);
    QCOMPARE(m_prompt->last().kind, common::Prompt::Kind::Info);
    // An informational prompt names the rebuilt registry file, and the dialog still completes.
    QVERIFY2(m_prompt->last().text.contains(QStringLiteral("Yarım kalmış bir veri tabanı bulundu ve yeniden "
                                                           "oluşturuldu: ")
                                            + reg),
             qPrintable(m_prompt->last().text));
    QVERIFY(!app::TFrm_Ilk_Kurulum::needed(app::readDbSettings()));

    // Cleared so that a failed login prints only its own messages.
    m_prompt->clear();
    app::TFrm_Giris w;
    w.show();
    login(w, QStringLiteral("MERKEZ"));
    QVERIFY2(shell::TFrm_Ana_Form::instance(), qPrintable(m_prompt->texts().join(u'|')));
}

QTEST_MAIN(TestLoginChecks)
#include "test_login_checks.moc"
