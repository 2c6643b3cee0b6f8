// The login window, the settings files it reads and writes, and the
// first-start dialog, on a real registry and real firm databases.
#include "app/core/SecretStore.h"
#include "app/TFrm_Giris.h"
#include "app/TFrm_Ilk_Kurulum.h"
#include "app/TextCoder.h"
#include "app/core/ProgramHome.h"
#include "app/core/Settings.h"
#include "app/core/TFrm_DataModule_Firma.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "data/Password.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/TFrm_Ana_Form.h"
#include "support/TestDb.h"
#include "support/TypeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using common::Prompt;
using common::ScriptedPrompt;
using testsupport::typeText;

namespace {
const QString UserAli = QStringLiteral("ALİ");
// Holds Turkish letters so that its uppercased form differs, which the "password in other case"
// row relies on.
const QString PassAli = QStringLiteral("Şifre1ğ");
// The second user. Its password is also used as "another user's password" against the first user,
// and it is the account the remember tests store.
const QString UserVeli = QStringLiteral("veli");
const QString PassVeli = QStringLiteral("gizli99");
} // namespace

// Qt Test runs each private slot as one test, in declaration order; a slot ending in _data
// supplies the rows for the slot of the same name. initTestCase runs once, and init and cleanup
// run around every test and every data row.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settingsFilesReadBack();
    void programHomeFromArguments();
    void clearAliasRemovesOnlyOurKeys();
    void registryModuleDatasets();

    void rightLoginOpensChosenFirm();
    void keyboardTable();
    void refusals_data();
    void refusals();
    void legacyPlainPasswordUpgraded();
    void rememberedLogin();
    void rememberWithoutKeychain();
    void uncheckedBoxClearsKeysAndLegacyPassword();
    void missingFirmFile();
    void badDataYolRefused_data();
    void badDataYolRefused();
    void badSettingsLeaveLoginOpen_data();
    void badSettingsLeaveLoginOpen();
    void corruptLoginMemoryIgnored();
    void headerLinks();
    void cancelEndsWithoutMainWindow();

    void firstStartNeeded();
    void firstStartValidation_data();
    void firstStartValidation();
    void firstStartCreatesUsableFolder();

private:
    // Returns a window that is already shown and owned by the caller. Tests inspect the combo box,
    // the fields and the prompts right after this call, so loading firms and remembered values
    // happens during construction or show.
    std::unique_ptr<app::TFrm_Giris> showLogin();
    // Empties all three fields before typing. Repeated calls on the same window, as in the retry
    // and upgrade tests, therefore start from blank fields instead of appending to the earlier
    // text.
    void fill(app::TFrm_Giris &w, const QString &firm, const QString &user, const QString &password);
    // Runs a statement on the shared registry with the fixture credentials. Tests use it to add
    // firm or user rows that the fixture does not create.
    void exec(const QString &sql, const QHash<QString, QVariant> &params = {});
    QVariant scalar(const QString &sql, const QHash<QString, QVariant> &params = {});
    void writeDbSettings(const QString &folder);
    QString iniValue(const QString &file, const QString &key);

    ScriptedPrompt *m_prompt = nullptr;
    common::RecordingShell *m_shell = nullptr;
    app::MemorySecretStore *m_keys = nullptr;
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_folder;
    data::Credentials m_cred;
    QString m_yolF1, m_yolF2;
};

// --- helpers -----------------------------------------------------------------

void TestLogin::exec(const QString &sql, const QHash<QString, QVariant> &params)
{
    data::executeInRegistry(m_folder, m_cred, sql, params);
}

// Opens a separate connection and transaction on every call, apart from any the window holds. It
// reads back what the window wrote, such as an upgraded password, or confirms that a rolled-back
// row is gone.
QVariant TestLogin::scalar(const QString &sql, const QHash<QString, QVariant> &params)
{
    db::Connection c;
    c.open(data::paramsFor(data::registryPath(m_folder), m_cred));
    db::Transaction tr(c);
    return db::Query::scalar(c, tr, sql, params);
}

// Points Db_Ayar.ini at the given folder, with the fixture's server user and password. init calls
// it so that every test starts with a login window that can reach the registry; tests that need a
// broken setup delete or overwrite the file afterwards.
void TestLogin::writeDbSettings(const QString &folder)
{
    QDir().mkpath(app::ProgramHome::settingsFolder());
    QSettings s(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("DB_YOL/Veri Tabanı Yol"), folder);
    s.setValue(QStringLiteral("SUNUCU/KULLANICI"), m_cred.user);
    s.setValue(QStringLiteral("SUNUCU/SIFRE"), m_cred.password);
}

// The "<yok>" default makes a missing key distinguishable from a key present with an empty value.
// A comparison with an empty QString therefore proves the key was written empty.
QString TestLogin::iniValue(const QString &file, const QString &key)
{
    QSettings s(app::ProgramHome::settingsFile(file), QSettings::IniFormat);
    return s.value(key, QStringLiteral("<yok>")).toString();
}

std::unique_ptr<app::TFrm_Giris> TestLogin::showLogin()
{
    auto w = std::make_unique<app::TFrm_Giris>();
    w->show();
    return w;
}

void TestLogin::fill(app::TFrm_Giris &w, const QString &firm, const QString &user, const QString &password)
{
    // setEditText clears the editable text of the combo box without touching its list of firms.
    w.cxComboBox1->setEditText(QString());
    w.cxTextEdit1->clear();
    w.cxTextEdit2->clear();
    typeText(w.cxComboBox1, firm);
    typeText(w.cxTextEdit1, user);
    typeText(w.cxTextEdit2, password);
}

// --- fixture -------------------------------------------------------------------

void TestLogin::initTestCase()
{
    // Test mode sends Qt's standard locations to test-specific folders, so the tests do not read
    // or write the user's real locations.
    QStandardPaths::setTestModeEnabled(true);
    // Tests assert on what these two recorded. Message boxes and opened links are expected to go
    // through them, so they appear as recorded entries and no real dialog or browser opens.
    m_prompt = &ScriptedPrompt::installNew();
    m_shell = &common::RecordingShell::installNew();
    m_cred = testsupport::credentials();

    // One registry with two firms and two users serves every test; tests
    // that need more add rows of their own.
    m_dataDir = testsupport::makeTempDir();
    m_folder = testsupport::dataFolderFor(m_dataDir->path());
    data::initDataFolder(m_folder, m_cred);
    // The firm's DATA_YOL values are kept so that a test can check which firm database file the
    // main window ended up on.
    m_yolF1 = data::addFirm(m_folder, QStringLiteral("F1"), QStringLiteral("Birinci Firma"), m_cred);
    m_yolF2 = data::addFirm(m_folder, QStringLiteral("F2"), QStringLiteral("İkinci Firma"), m_cred);
    data::addUser(m_folder, UserAli, PassAli, m_cred);
    data::addUser(m_folder, UserVeli, PassVeli, m_cred);
}

void TestLogin::init()
{
    // A fresh home per test keeps the Acilis.ini, Program.ini and Db_Ayar.ini of one test from
    // leaking into the next. Several tests assert that Acilis.ini does not exist.
    m_home = testsupport::makeTempDir();
    app::ProgramHome::setHome(m_home->path());
    writeDbSettings(m_folder);
    m_prompt->clear();
    m_shell->clear();
    // Each test gets an empty in-memory secret store. m_keys is the instance the remember tests
    // inspect and switch off.
    m_keys = &app::MemorySecretStore::installNew();
}

void TestLogin::cleanup()
{
    // Deletes the main window that a successful login created. The next test's checks that no
    // instance exists then start from null, which requires instance() to report null once the
    // window is gone.
    delete shell::TFrm_Ana_Form::instance();
    QVERIFY(!shell::TFrm_Ana_Form::instance());
}

// --- settings ------------------------------------------------------------------

void TestLogin::settingsFilesReadBack()
{
    // Written by QSettings, with the Turkish letter and the blanks of the key.
    app::writeDataFolderSetting(QStringLiteral("localhost:/srv/veri şube"));
    // readable stays true for a file that QSettings itself wrote.
    app::DbSettings s = app::readDbSettings();
    QVERIFY(s.readable);
    QCOMPARE(s.dataFolder, QStringLiteral("localhost:/srv/veri şube"));
    // the other keys of the file are kept
    QCOMPARE(s.credentials.password, m_cred.password);

    // Written by hand in UTF-8, as an installer or a person would.
    QFile f(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Uses Windows line endings and raw UTF-8 bytes, without QSettings' escaping of non-ASCII keys
    // and values, so the reader must accept both forms.
    f.write(QStringLiteral("[DB_YOL]\r\nVeri Tabanı Yol=/srv/Veri Ğ\r\n").toUtf8());
    f.close();
    // This file has no SUNUCU section, so the server user and password come back as the defaults
    // of readDbSettings rather than the fixture's.
    s = app::readDbSettings();
    QCOMPARE(s.dataFolder, QStringLiteral("/srv/Veri Ğ"));
    QCOMPARE(s.credentials.user, QStringLiteral("SYSDBA"));
    QCOMPARE(s.credentials.password, QStringLiteral("masterkey"));

    // The comma in the firm code checks that the value round-trips as one string. writeLoginMemory
    // takes no password, so codedPassword comes back empty.
    QVERIFY(app::writeLoginMemory(true, QStringLiteral("FİRMA, 1"), QStringLiteral("ÇAĞRI")));
    const app::LoginMemory m = app::readLoginMemory();
    QCOMPARE(m.remember, std::optional<bool>(true));
    QCOMPARE(m.firm, QStringLiteral("FİRMA, 1"));
    QCOMPARE(m.user, QStringLiteral("ÇAĞRI"));
    QCOMPARE(m.codedPassword, QString());
}

void TestLogin::programHomeFromArguments()
{
    // The two-argument form: the settings folder is the cleaned home path followed by "/Ayarlar".
    QVERIFY(app::ProgramHome::initFromArguments({QStringLiteral("kuryon"), QStringLiteral("--home"), m_home->path()}));
    QCOMPARE(app::ProgramHome::settingsFolder(), QDir::cleanPath(m_home->path()) + QStringLiteral("/Ayarlar"));
    // The "=" form: the trailing slash is dropped by cleaning.
    QVERIFY(app::ProgramHome::initFromArguments({QStringLiteral("kuryon"), QStringLiteral("--home=/tmp/x/")}));
    QCOMPARE(app::ProgramHome::home(), QStringLiteral("/tmp/x"));
    // "--home" with no value that follows is rejected, and the call returns false.
    QVERIFY(!app::ProgramHome::initFromArguments({QStringLiteral("kuryon"), QStringLiteral("--home")}));
    // Without the option: the executable's folder, which is writable here.
    app::ProgramHome::setHome(QString());
    // An empty home falls back to the executable's folder.
    QCOMPARE(app::ProgramHome::home(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
    // Restores the per-test home, because later code in the test and cleanup resolve settings
    // files through it.
    app::ProgramHome::setHome(m_home->path());
}

void TestLogin::clearAliasRemovesOnlyOurKeys()
{
    {
        // Seeds three alias groups in the native per-user settings, two with this program's
        // prefixes and one foreign. Merely constructing the login window has to remove the two and
        // keep the third.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("FIBC_Software"));
        s.setValue(QStringLiteral("Aliases/Velora_Kuryon_Firma_101/DBName"), QStringLiteral("x"));
        s.setValue(QStringLiteral("Aliases/Velora_Kuryon_101/DBName"), QStringLiteral("y"));
        s.setValue(QStringLiteral("Aliases/Baska_Program/DBName"), QStringLiteral("z"));
    }
    app::TFrm_Giris w;
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("FIBC_Software"));
    s.beginGroup(QStringLiteral("Aliases"));
    QCOMPARE(s.childGroups(), QStringList{QStringLiteral("Baska_Program")});
    s.endGroup();
    // Removes the leftover group so that the test leaves nothing in the real user settings.
    s.remove(QStringLiteral("Aliases"));
}

void TestLogin::registryModuleDatasets()
{
    // Connects straight to the registry file, with no login window involved.
    app::TFrm_DataModule_Firma m;
    m.connectTo(data::paramsFor(data::registryPath(m_folder), m_cred));
    QCOMPARE(m.Tbl_Firmalar->selectSql(), QStringLiteral("SELECT * FROM FIRMA_TANIM"));
    QCOMPARE(m.Tbl_Kullanicilar->selectSql(), QStringLiteral("select * from kullanici"));
    QVERIFY(m.Tbl_Firmalar->isReadOnly());
    QVERIFY(m.Tbl_Kullanicilar->isReadOnly());
    QCOMPARE(m.Ds_Firmalar->dataset(), m.Tbl_Firmalar);

    // The users window edits through Tbl_Kullanici: a new row takes its key
    // from the generator shared with the firms and is read back after post.
    const qint64 last = scalar(QStringLiteral("SELECT MAX(ID) FROM FIRMA_TANIM")).toLongLong();
    m.Tbl_Kullanici->open();
    m.Tbl_Kullanici->insert();
    QVERIFY(m.Tbl_Kullanici->value(QStringLiteral("ID")).toLongLong() > last);
    m.Tbl_Kullanici->setValue(QStringLiteral("KULLANICI_ADI"), QStringLiteral("GEÇİCİ"));
    m.Tbl_Kullanici->post();
    QCOMPARE(m.Tbl_Kullanici->value(QStringLiteral("KULLANICI_ADI")).toString(), QStringLiteral("GEÇİCİ"));
    // The rollback undoes the posted row. The separate connection in scalar then confirms that
    // nothing reached the database.
    m.IBTransaction.rollback();
    m.disconnect();
    QVERIFY(!m.isConnected());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICI WHERE KULLANICI_ADI = 'GEÇİCİ'")).toInt(), 0);
}

// --- login -----------------------------------------------------------------------

void TestLogin::rightLoginOpensChosenFirm()
{
    auto w = showLogin();
    QVERIFY(m_prompt->messages().isEmpty());
    // DataFolder() reflects the folder that init wrote to Db_Ayar.ini.
    QCOMPARE(app::DataFolder(), m_folder);
    QCOMPARE(w->windowTitle(), QStringLiteral("Velora Yazılım - Kuryon - Sürüm 1.0.1"));
    // in the order the database returns them
    QCOMPARE(w->cxComboBox1->itemText(0), QStringLiteral("F1"));
    QCOMPARE(w->cxComboBox1->itemText(1), QStringLiteral("F2"));
    // With nothing remembered, focus starts on the firm box.
    QCOMPARE(w->focusWidget(), w->cxComboBox1);

    // The firm code is typed, not picked.
    fill(*w, QStringLiteral("F2"), UserAli, PassAli);
    QCOMPARE(w->cxTextEdit1->text(), UserAli);
    QTest::mouseClick(w->cxButton1, Qt::LeftButton);

    QVERIFY2(m_prompt->messages().isEmpty(), qPrintable(m_prompt->texts().join(u'|')));
    // A good login accepts and hides the dialog and creates the main window, which is the instance
    // that mainWindow() returns.
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(!w->isVisible());
    shell::TFrm_Ana_Form *main = shell::TFrm_Ana_Form::instance();
    QVERIFY(main);
    QCOMPARE(w->mainWindow(), main);
    QVERIFY(main->isVisible());
    // the company module now belongs to the main window and is on F2's file
    QCOMPARE(main->DataModule, w->Frm_DataModule);
    QCOMPARE(main->DataModule->parent(), main);
    QCOMPARE(main->DataModule->IBDatabase.params().database, data::firmDatabasePath(m_folder, m_yolF2));
    QVERIFY(main->DataModule->Tbl_Tanimlar->isActive());
    // ANIMSA is written as False even when the box was never checked, so a successful login always
    // leaves Acilis.ini behind.
    QCOMPARE(iniValue(QStringLiteral("Acilis.ini"), QStringLiteral("ACILIS/ANIMSA")), QStringLiteral("False"));
}

void TestLogin::keyboardTable()
{
    // Up and Down move between the three inputs. Enter moves forward from the firm box and the
    // user box, and in the firm box it must not add the typed code as a new item.
    auto w = showLogin();
    const int firms = w->cxComboBox1->count();
    w->cxComboBox1->setEditText(QStringLiteral("F1"));
    QTest::keyClick(w->cxComboBox1, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->cxTextEdit1);
    QCOMPARE(w->cxComboBox1->count(), firms); // Enter did not add the text as an item
    QTest::keyClick(w->cxTextEdit1, Qt::Key_Up);
    QCOMPARE(w->focusWidget(), w->cxComboBox1);
    QTest::keyClick(w->cxTextEdit1, Qt::Key_Down);
    QCOMPARE(w->focusWidget(), w->cxTextEdit2);
    QTest::keyClick(w->cxTextEdit2, Qt::Key_Up);
    QCOMPARE(w->focusWidget(), w->cxTextEdit1);
    QTest::keyClick(w->cxTextEdit1, Qt::Key_Enter);
    QCOMPARE(w->focusWidget(), w->cxTextEdit2);

    // Escape does not end the program; Enter on "&Tamam" presses it.
    QTest::keyClick(w->cxTextEdit2, Qt::Key_Escape);
    QVERIFY(w->isVisible());
    typeText(w->cxTextEdit1, UserVeli);
    typeText(w->cxTextEdit2, PassVeli);
    // Return on the focused OK button submits it.
    QTest::keyClick(w->cxButton1, Qt::Key_Return);
    QVERIFY(shell::TFrm_Ana_Form::instance());
    // Deleted here so that the check after the second login proves that the second window created
    // its own main window.
    delete shell::TFrm_Ana_Form::instance();

    // Enter in the password box presses "&Tamam" too.
    auto w2 = showLogin();
    fill(*w2, QStringLiteral("F1"), UserVeli, PassVeli);
    QTest::keyClick(w2->cxTextEdit2, Qt::Key_Return);
    QVERIFY(shell::TFrm_Ana_Form::instance());
}

void TestLogin::refusals_data()
{
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // Each refusal row leaves the dialog open with no main window; the rows differ only in whether
    // a message appears and where focus goes.
    QTest::addColumn<QString>("message"); // empty: nothing is shown
    QTest::addColumn<QString>("focus");

    QTest::newRow("unknown user") << "F1" << "AYŞE" << PassAli << "Yanlış Kullanıcı Adı" << "cxTextEdit1";
    QTest::newRow("user name in other case") << "F1" << "ali" << PassAli << "Yanlış Kullanıcı Adı" << "cxTextEdit1";
    QTest::newRow("dotless I for İ") << "F1" << "ALI" << PassAli << "Yanlış Kullanıcı Adı" << "cxTextEdit1";
    QTest::newRow("wrong password") << "F1" << UserAli << "yanlis" << "Yanlış Şifre" << "cxTextEdit2";
    QTest::newRow("password in other case") << "F1" << UserAli << PassAli.toUpper() << "Yanlış Şifre" << "cxTextEdit2";
    QTest::newRow("another user's password") << "F1" << UserAli << PassVeli << "Yanlış Şifre" << "cxTextEdit2";
    // An unknown firm code, a firm code in the wrong case and empty fields are refused without any
    // message, and focus stays where it was.
    QTest::newRow("unknown firm") << "F9" << UserAli << PassAli << "" << "";
    QTest::newRow("firm code in other case") << "f1" << UserAli << PassAli << "" << "";
    QTest::newRow("empty user") << "F1" << "" << PassAli << "" << "";
    QTest::newRow("empty password") << "F1" << UserAli << "" << "" << "";
}

void TestLogin::refusals()
{
    QFETCH(QString, firm);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    auto w = showLogin();
    fill(*w, firm, user, password);
    QWidget *before = w->focusWidget();
    // Calls the OK handler directly, with no click, so the result depends only on the field
    // contents.
    w->onTamam();

    QVERIFY(!shell::TFrm_Ana_Form::instance());
    QVERIFY(w->isVisible());
    // A refused login writes no Acilis.ini, so refusals leave nothing remembered.
    QVERIFY(!QFile::exists(app::ProgramHome::settingsFile(QStringLiteral("Acilis.ini"))));
    if (message.isEmpty()) {
        QVERIFY(m_prompt->messages().isEmpty());
        QCOMPARE(w->focusWidget(), before);
        return;
    }
    // Exactly one message is expected, shown as an error with the "Uyarı" caption. Focus then
    // moves to the field named in the row.
    QCOMPARE(m_prompt->texts(), QStringList{message});
    QCOMPARE(m_prompt->last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(m_prompt->last().icon, Prompt::Icon::Error);
    QCOMPARE(w->focusWidget()->objectName(), focus);
}

void TestLogin::legacyPlainPasswordUpgraded()
{
    // Inserts a user whose SIFRE is plain text, with its ID taken from the same generator the
    // firms use.
    exec(QStringLiteral("INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE) VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), 'ESKİ', 'düz123')"));
    const QString sql = QStringLiteral("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = 'ESKİ'");

    // a wrong password is refused and nothing is rewritten
    auto w = showLogin();
    fill(*w, QStringLiteral("F1"), QStringLiteral("ESKİ"), QStringLiteral("düz124"));
    w->onTamam();
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("Yanlış Şifre")});
    // The failed attempt must leave the plain value untouched.
    QCOMPARE(scalar(sql).toString(), QStringLiteral("düz123"));

    // the right one logs in once and leaves a hash behind
    m_prompt->clear();
    fill(*w, QStringLiteral("F1"), QStringLiteral("ESKİ"), QStringLiteral("düz123"));
    w->onTamam();
    QVERIFY(shell::TFrm_Ana_Form::instance());
    // After the first good login the plain value has been replaced by a hash that still verifies
    // against the same password.
    const QString stored = scalar(sql).toString();
    QVERIFY(data::isPasswordHash(stored));
    QVERIFY(data::verifyPassword(stored, QStringLiteral("düz123")));
    delete shell::TFrm_Ana_Form::instance();

    // from now on the hash is checked
    auto w2 = showLogin();
    // Typing the stored hash itself is refused. This shows that the hash is verified and never
    // compared as text.
    fill(*w2, QStringLiteral("F1"), QStringLiteral("ESKİ"), stored);
    w2->onTamam();
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("Yanlış Şifre")});
    fill(*w2, QStringLiteral("F1"), QStringLiteral("ESKİ"), QStringLiteral("düz123"));
    w2->onTamam();
    QVERIFY(shell::TFrm_Ana_Form::instance());
}

void TestLogin::rememberedLogin()
{
    auto w = showLogin();
    // The second firm and user are used so that every value read back can only come from this
    // login.
    fill(*w, QStringLiteral("F2"), UserVeli, PassVeli);
    w->cb1->setChecked(true);
    w->onTamam();
    QVERIFY(shell::TFrm_Ana_Form::instance());
    delete shell::TFrm_Ana_Form::instance();

    QCOMPARE(iniValue(QStringLiteral("Acilis.ini"), QStringLiteral("ACILIS/ANIMSA")), QStringLiteral("True"));
    QCOMPARE(iniValue(QStringLiteral("Acilis.ini"), QStringLiteral("ACILIS/FIRMA")), QStringLiteral("F2"));
    QCOMPARE(iniValue(QStringLiteral("Acilis.ini"), QStringLiteral("ACILIS/KULLANICI")), UserVeli);
    // The "<yok>" default of iniValue makes this check require SIFRE to be present and empty.
    QCOMPARE(iniValue(QStringLiteral("Acilis.ini"), QStringLiteral("ACILIS/SIFRE")), QString());
    QFile f(app::ProgramHome::settingsFile(QStringLiteral("Acilis.ini")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // The password appears in the file neither as plain text nor in its EncodeText form. It is
    // held only in the secret store, under a key built from the data folder and the user name.
    QVERIFY(!raw.contains(PassVeli.toUtf8()));
    QVERIFY(!raw.contains(app::EncodeText(PassVeli).toUtf8()));
    QCOMPARE(m_keys->secrets().value(app::loginSecretKey(m_folder, UserVeli)), PassVeli);

    // The next start fills everything in and waits on "&Tamam".
    auto w2 = showLogin();
    QVERIFY(w2->cb1->isChecked());
    QCOMPARE(w2->cxComboBox1->currentText(), QStringLiteral("F2"));
    QCOMPARE(w2->cxTextEdit1->text(), UserVeli);
    QCOMPARE(w2->cxTextEdit2->text(), PassVeli);
    // When firm, user and password are all filled in, focus lands on the OK button, so a single
    // Return logs in.
    QCOMPARE(w2->focusWidget(), w2->cxButton1);
    QTest::keyClick(w2->cxButton1, Qt::Key_Return);
    QVERIFY(shell::TFrm_Ana_Form::instance());
}

void TestLogin::rememberWithoutKeychain()
{
    // With the store unavailable, remembering still succeeds for the firm and the user, and no
    // password is written anywhere.
    m_keys->setAvailable(false);
    auto w = showLogin();
    fill(*w, QStringLiteral("F1"), UserAli, PassAli);
    w->cb1->setChecked(true);
    w->onTamam();
    QVERIFY(shell::TFrm_Ana_Form::instance());
    delete shell::TFrm_Ana_Form::instance();
    QCOMPARE(iniValue(QStringLiteral("Acilis.ini"), QStringLiteral("ACILIS/SIFRE")), QString());

    // firm and user come back, the password is typed again
    auto w2 = showLogin();
    QCOMPARE(w2->cxTextEdit1->text(), UserAli);
    QCOMPARE(w2->cxTextEdit2->text(), QString());
    // Focus goes to the empty password box, the only field left to fill.
    QCOMPARE(w2->focusWidget(), w2->cxTextEdit2);
}

void TestLogin::uncheckedBoxClearsKeysAndLegacyPassword()
{
    // A file left by an older version: the password coded in SIFRE.
    {
        QDir().mkpath(app::ProgramHome::settingsFolder());
        QSettings s(app::ProgramHome::settingsFile(QStringLiteral("Acilis.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("ACILIS/ANIMSA"), QStringLiteral("True"));
        s.setValue(QStringLiteral("ACILIS/FIRMA"), QStringLiteral("F1"));
        s.setValue(QStringLiteral("ACILIS/KULLANICI"), UserVeli);
        s.setValue(QStringLiteral("ACILIS/SIFRE"), app::EncodeText(PassVeli));
    }
    // The key is written and removed again, so the store holds no entry for this user. The
    // password the window shows can therefore only come from the coded SIFRE.
    m_keys->write(app::loginSecretKey(m_folder, UserVeli), QStringLiteral("eski"));
    m_keys->remove(app::loginSecretKey(m_folder, UserVeli));

    auto w = showLogin();
    QCOMPARE(w->cxTextEdit2->text(), PassVeli);
    w->cb1->setChecked(false);
    w->onTamam();
    QVERIFY(shell::TFrm_Ana_Form::instance());

    QSettings s(app::ProgramHome::settingsFile(QStringLiteral("Acilis.ini")), QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("ACILIS/ANIMSA")).toString(), QStringLiteral("False"));
    // An unchecked box keeps the three keys but empties them, and ANIMSA becomes False.
    for (const char *key : {"ACILIS/FIRMA", "ACILIS/KULLANICI", "ACILIS/SIFRE"}) {
        QVERIFY2(s.contains(QLatin1String(key)), key);
        QCOMPARE(s.value(QLatin1String(key)).toString(), QString());
    }
    // The unchecked login also leaves no remembered secret in the store.
    QVERIFY(m_keys->secrets().isEmpty());
}

void TestLogin::missingFirmFile()
{
    // A firm row whose DATA_YOL names a file that does not exist in the data folder.
    exec(QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), 'YOKF', 'YOK_BOYLE')"));
    auto w = showLogin();
    fill(*w, QStringLiteral("YOKF"), UserAli, PassAli);
    w->onTamam();
    QVERIFY(!shell::TFrm_Ana_Form::instance());
    QVERIFY(w->isVisible());
    // Exactly one message, coming from the failed open. No Acilis.ini is written, and the window
    // stays usable for another attempt.
    QCOMPARE(m_prompt->messages().size(), 1);
    // the database's own message names the file it could not open
    QVERIFY2(m_prompt->last().text.contains(QStringLiteral("YOK_BOYLE")), qPrintable(m_prompt->last().text));
    QVERIFY(!QFile::exists(app::ProgramHome::settingsFile(QStringLiteral("Acilis.ini"))));

    // the same window still logs in to a good firm
    m_prompt->clear();
    fill(*w, QStringLiteral("F1"), UserAli, PassAli);
    w->onTamam();
    QVERIFY(shell::TFrm_Ana_Form::instance());
}

void TestLogin::badDataYolRefused_data()
{
    // Each value steps outside a plain file name in the data folder, or is empty, and must be
    // refused before any connection is tried.
    QTest::addColumn<QString>("dataYol");
    QTest::newRow("parent folder") << QStringLiteral("../baska");
    QTest::newRow("absolute path") << QStringLiteral("/etc/passwd");
    QTest::newRow("subfolder") << QStringLiteral("Bos_Data/DATA");
    QTest::newRow("server part") << QStringLiteral("localhost:/tmp/x");
    QTest::newRow("backslash") << QStringLiteral("..\\x");
    QTest::newRow("empty") << QString();
}

void TestLogin::badDataYolRefused()
{
    QFETCH(QString, dataYol);
    // The registry is built once, so firms inserted by earlier rows remain. Deriving the code from
    // the row's DATA_YOL gives every row its own firm code.
    const QString code = QStringLiteral("K") + QString::number(qHash(dataYol));
    exec(QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), :K, :Y)"),
         {{QStringLiteral("K"), code}, {QStringLiteral("Y"), dataYol}});
    auto w = showLogin();
    fill(*w, code, UserAli, PassAli);
    w->onTamam();
    QVERIFY(!shell::TFrm_Ana_Form::instance());
    // The company module was never connected, which shows that the check runs before the open.
    QVERIFY(!w->Frm_DataModule->isConnected());
    QCOMPARE(m_prompt->messages().size(), 1);
    QVERIFY2(m_prompt->last().text.startsWith(QStringLiteral("Firmanın veri tabanı adı geçersiz")),
             qPrintable(m_prompt->last().text));
    QVERIFY(!QFile::exists(app::ProgramHome::settingsFile(QStringLiteral("Acilis.ini"))));
}

void TestLogin::badSettingsLeaveLoginOpen_data()
{
    // kind 0 leaves no Db_Ayar.ini, 1 points it at a folder with no registry, and 2 puts a folder
    // where the file should be.
    QTest::addColumn<int>("kind");
    QTest::newRow("no Db_Ayar.ini") << 0;
    QTest::newRow("wrong folder") << 1;
    QTest::newRow("unreadable Db_Ayar.ini") << 2;
}

void TestLogin::badSettingsLeaveLoginOpen()
{
    QFETCH(int, kind);
    const QString file = app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini"));
    // Every kind starts by removing the file that init wrote.
    QFile::remove(file);
    if (kind == 1)
        writeDbSettings(testsupport::dataFolderFor(m_home->filePath(QStringLiteral("yok"))));
    if (kind == 2)
        QDir().mkpath(file); // a folder in the file's place cannot be read as one
    // Remembered values are not loaded when the registry cannot be opened.
    QVERIFY(app::writeLoginMemory(true, QStringLiteral("F1"), UserAli));

    auto w = showLogin();
    // Exactly one message at open time. In kinds 0 and 2 it has to name the settings file.
    QCOMPARE(m_prompt->messages().size(), 1);
    QVERIFY(!m_prompt->last().text.isEmpty());
    // without a folder the message names the settings file, not "/FIRMA.FDB"
    if (kind != 1)
        QVERIFY2(m_prompt->last().text.contains(file), qPrintable(m_prompt->last().text));
    // The firm list stays empty and the remembered user is not filled in, even though login memory
    // was written.
    QCOMPARE(w->cxComboBox1->count(), 0);
    QCOMPARE(w->cxTextEdit1->text(), QString());
    QVERIFY(w->isVisible());

    fill(*w, QStringLiteral("F1"), UserAli, PassAli);
    w->onTamam();
    // With no registry reachable, a login with otherwise valid values creates no main window.
    QVERIFY(!shell::TFrm_Ana_Form::instance());
}

void TestLogin::corruptLoginMemoryIgnored()
{
    QDir().mkpath(app::ProgramHome::settingsFolder());
    QFile f(app::ProgramHome::settingsFile(QStringLiteral("Acilis.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The content is not a valid INI file, so reading the login memory has to survive it.
    f.write(QByteArray("\x00\xff\xfe[ACILIS\n=\n[[]]\nANIMSA=evet\nSIFRE=%%%\x01\n", 40));
    f.close();

    auto w = showLogin();
    // A corrupt memory is ignored silently: firms load, the box is unchecked and focus starts on
    // the firm box, just as when nothing is remembered.
    QVERIFY(m_prompt->messages().isEmpty());
    QVERIFY(w->cxComboBox1->findText(QStringLiteral("F1")) >= 0);
    QVERIFY(!w->cb1->isChecked());
    QCOMPARE(w->focusWidget(), w->cxComboBox1);
    fill(*w, QStringLiteral("F1"), UserAli, PassAli);
    w->onTamam();
    QVERIFY(shell::TFrm_Ana_Form::instance());
    // The successful login rewrites Acilis.ini with usable values.
    QCOMPARE(iniValue(QStringLiteral("Acilis.ini"), QStringLiteral("ACILIS/ANIMSA")), QStringLiteral("False"));
}

void TestLogin::headerLinks()
{
    auto w = showLogin();
    QCOMPARE(w->Lbl_Web->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(w->Lbl_Web, Qt::LeftButton);
    QTest::mouseClick(w->Lbl_Mail, Qt::LeftButton);
    // One click gives one recorded shell call each: a URL for the web label and a mail for the
    // mail label, with the version in the subject and an empty body.
    QCOMPARE(m_shell->calls().size(), 2);
    QCOMPARE(m_shell->calls()[0].kind, common::RecordingShell::Kind::Url);
    QCOMPARE(m_shell->calls()[0].url, QUrl(app::publisher().web));
    QCOMPARE(m_shell->calls()[1].kind, common::RecordingShell::Kind::Mail);
    QCOMPARE(m_shell->calls()[1].address, app::publisher().email);
    QCOMPARE(m_shell->calls()[1].subject, QStringLiteral("Velora Kuryon -Sürüm 1.0.1"));
    QCOMPARE(m_shell->calls()[1].body, QString());

    // the addresses are settings
    QSettings s(app::ProgramHome::settingsFile(QStringLiteral("Program.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("YAYINCI/WEB"), QStringLiteral("https://ornek.test/kuryon"));
    // sync writes Program.ini before the next click. The new address is then used, which shows
    // that the window reads the setting when clicked and not only when it is built.
    s.sync();
    QTest::mouseClick(w->Lbl_Web, Qt::LeftButton);
    QCOMPARE(m_shell->calls().last().url, QUrl(QStringLiteral("https://ornek.test/kuryon")));
}

void TestLogin::cancelEndsWithoutMainWindow()
{
    auto w = showLogin();
    // The registry module is already connected when the window is shown, before any button is
    // pressed.
    QVERIFY(w->Frm_DataModule_Firma->isConnected());
    // Cancel rejects the dialog and leaves no main window and no Acilis.ini behind.
    QTest::mouseClick(w->cxButton2, Qt::LeftButton);
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(!w->isVisible());
    QVERIFY(!shell::TFrm_Ana_Form::instance());
    QVERIFY(!QFile::exists(app::ProgramHome::settingsFile(QStringLiteral("Acilis.ini"))));
}

// --- first start ---------------------------------------------------------------------

void TestLogin::firstStartNeeded()
{
    // A default DbSettings has no folder configured.
    app::DbSettings s;
    QVERIFY(app::TFrm_Ilk_Kurulum::needed(s)); // nothing configured
    s.dataFolder = m_home->filePath(QStringLiteral("bos"));
    QVERIFY(app::TFrm_Ilk_Kurulum::needed(s)); // no FIRMA.FDB there
    s.dataFolder = m_dataDir->path();
    // The fixture's data directory holds the registry, so no first start is needed there.
    QVERIFY(!app::TFrm_Ilk_Kurulum::needed(s));
    // A folder in server form is not checked on disk. A wrong server is reported later by the
    // login.
    s.dataFolder = QStringLiteral("localhost:/srv/veri");
    QVERIFY(!app::TFrm_Ilk_Kurulum::needed(s)); // the login reports an unreachable server
    s.dataFolder.clear();
    // An unreadable settings file with no folder does not trigger the first-start dialog; the
    // login reports that file instead.
    s.readable = false;
    QVERIFY(!app::TFrm_Ilk_Kurulum::needed(s)); // the login reports an unreadable file
}

void TestLogin::firstStartValidation_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder") << "" << "F1" << "A" << "p" << "p" << "Veri klasörü boş bırakılamaz !";
    QTest::newRow("no firm code") << "x" << "" << "A" << "p" << "p" << "Firma kodu boş bırakılamaz !";
    QTest::newRow("no user") << "x" << "F1" << "" << "p" << "p" << "Kullanıcı Adı ve Şifre  Boş Bırakılamaz !";
    QTest::newRow("no password") << "x" << "F1" << "A" << "" << "" << "Kullanıcı Adı ve Şifre  Boş Bırakılamaz !";
    // The two passwords differ only in the case of their first letter, so the comparison is
    // case-sensitive.
    QTest::newRow("passwords differ") << "x" << "F1" << "A" << "şifre" << "Şifre" << "Girilen şifreler aynı değil !";
}

void TestLogin::firstStartValidation()
{
    QFETCH(QString, folder);
    QFETCH(QString, code);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, message);
    // Removing Db_Ayar.ini lets the final check prove that a refused dialog wrote no settings.
    QFile::remove(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini")));
    // Only the "no folder" row leaves the path empty. The others aim at a Veri folder under home,
    // which must stay without a FIRMA.FDB.
    const QString target = folder.isEmpty() ? QString() : m_home->filePath(QStringLiteral("Veri"));

    app::TFrm_Ilk_Kurulum d;
    d.Edt_Klasor->setText(target);
    typeText(d.Edt_Firma_Kodu, code);
    typeText(d.Edt_Kullanici, user);
    typeText(d.Edt_Sifre, password);
    typeText(d.Edt_Sifre_Tekrar, repeat);
    d.onTamam();
    // Exactly the row's message is expected, with the "Uyarı" caption, and the dialog is not
    // accepted.
    QCOMPARE(m_prompt->texts(), QStringList{message});
    QCOMPARE(m_prompt->last().caption, QStringLiteral("Uyarı"));
    QVERIFY(d.result() != QDialog::Accepted);
    QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("Veri/FIRMA.FDB"))));
    QVERIFY(!QFile::exists(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini"))));
}

void TestLogin::firstStartCreatesUsableFolder()
{
    // The file is recreated holding only the server password. It has no folder, so a first start
    // is needed, and the dialog has to keep the password when it writes the folder.
    QFile::remove(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini")));
    // the server password is a setting the dialog keeps
    {
        QSettings s(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("SUNUCU/SIFRE"), m_cred.password);
    }
    QVERIFY(app::TFrm_Ilk_Kurulum::needed(app::readDbSettings()));
    auto dir = testsupport::makeTempDir();
    const QString folder = testsupport::dataFolderFor(dir->filePath(QStringLiteral("Veri")));
    if (testsupport::serverMode()) {
        // A server creates files but no folders; they must exist and be writable for it.
        QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("Veri/Bos_Data"))));
        for (const char *sub : {"Veri", "Veri/Bos_Data"})
            QFile::setPermissions(dir->filePath(QLatin1String(sub)), QFileDevice::Permissions(0x7777));
    }

    {
        app::TFrm_Ilk_Kurulum d;
        // The dialog proposes defaultFolder(), which ends in "/kuryon/Veri", before the test
        // replaces it.
        QCOMPARE(d.Edt_Klasor->text(), app::TFrm_Ilk_Kurulum::defaultFolder());
        QVERIFY(d.Edt_Klasor->text().endsWith(QStringLiteral("/kuryon/Veri")));
        d.Edt_Klasor->setText(folder);
        typeText(d.Edt_Firma_Kodu, QStringLiteral("MERKEZ"));
        typeText(d.Edt_Unvan, QStringLiteral("Su ve Tüp Bayii"));
        typeText(d.Edt_Kullanici, QStringLiteral("ŞÜKRÜ"));
        typeText(d.Edt_Sifre, QStringLiteral("ığüşöç"));
        typeText(d.Edt_Sifre_Tekrar, QStringLiteral("ığüşöç"));
        d.onTamam();
        QVERIFY2(m_prompt->messages().isEmpty(), qPrintable(m_prompt->texts().join(u'|')));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // dataFolder() returns the folder that was chosen, and readDbSettings then finds the same
        // folder persisted.
        QCOMPARE(d.dataFolder(), folder);
    }
    const app::DbSettings s = app::readDbSettings();
    QCOMPARE(s.dataFolder, folder);
    QVERIFY(!app::TFrm_Ilk_Kurulum::needed(s));

    auto w = showLogin();
    // The new registry holds only the single firm the dialog created. Its code, user and Turkish
    // password log in straight away.
    QCOMPARE(w->cxComboBox1->count(), 1);
    fill(*w, QStringLiteral("MERKEZ"), QStringLiteral("ŞÜKRÜ"), QStringLiteral("ığüşöç"));
    w->onTamam();
    QVERIFY2(shell::TFrm_Ana_Form::instance(), qPrintable(m_prompt->texts().join(u'|')));
    delete shell::TFrm_Ana_Form::instance();

    // A second workstation pointed at the same folder just uses it.
    QFile::remove(app::ProgramHome::settingsFile(QStringLiteral("Db_Ayar.ini")));
    // The answer is scripted in advance. Pointing the dialog at a folder that already has a
    // registry asks for confirmation, and with yes it is accepted even though no firm or user was
    // typed.
    m_prompt->answer(true);
    app::TFrm_Ilk_Kurulum d2;
    d2.Edt_Klasor->setText(folder);
    d2.onTamam();
    QCOMPARE(d2.result(), int(QDialog::Accepted));
    QCOMPARE(app::readDbSettings().dataFolder, folder);
    // The last prompt must have been that confirmation and not a warning.
    QCOMPARE(m_prompt->last().kind, Prompt::Kind::Confirm);
}

// Creates the application object that the widgets need and runs every test slot of the class.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
