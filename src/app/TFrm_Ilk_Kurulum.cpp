/*
 * A first-start dialog that collects a data folder, a firm code and title, and a first user's name
 * and password, then builds the folder's databases. needed() decides beforehand whether the dialog
 * is shown at all. onTamam normalizes the folder and probes any registry already there; if it
 * holds users, the folder is reused after a confirmation. Otherwise onTamam validates the fields
 * and runs initDataFolder, addFirm and addUser in that order. Only then does it write the folder
 * into the settings and accept, after which dataFolder() returns it.
 */
#include "app/TFrm_Ilk_Kurulum.h"

#include "app/core/Settings.h"
#include "common/EnterAsTab.h"
#include "common/Command.h"
#include "common/Prompt.h"
#include "data/Bootstrap.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <functional>

namespace app {

namespace {

// A local folder typed as "~/..." or relative becomes absolute; a server
// path stays as typed.
QString normalizedFolder(QString folder)
{
    // Empty text and server paths come back unchanged, so the caller's empty check and the server
    // syntax survive. For example "~/kuryon" becomes the home folder plus "/kuryon", and "~" alone
    // becomes the home folder.
    folder = folder.trimmed();
    if (folder.isEmpty() || db::isServerPath(folder))
        return folder;
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    // A relative folder is resolved against the process's current directory; cleanPath removes "."
    // and ".." parts and any trailing separator.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// What an existing registry already holds: users and whether a firm code is
// taken. Failing to read counts as empty, the creation then reports.
struct RegistryContents {
    // Both fields start false, so a registry that cannot be read looks like an empty one.
    bool hasUsers = false;
    bool hasFirm = false;
};

RegistryContents readRegistry(const QString &folder, const QString &firmCode, const data::Credentials &cred)
{
    // If the second query throws after the first has succeeded, hasUsers keeps the value already
    // set.
    RegistryContents r;
    try {
        db::Connection c;
        c.open(data::paramsFor(data::registryPath(folder), cred));
        db::Transaction tr(c, db::TransactionOptions().setReadOnly());
        r.hasUsers = db::Query::scalar(c, tr, QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toLongLong() > 0;
        r.hasFirm = db::Query::scalar(c, tr, QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM WHERE FIRMA_KODU = :KOD"),
                                      {{QStringLiteral("KOD"), firmCode}})
                        .toLongLong()
                    > 0;
    } catch (const db::Error &) {
        // No registry yet, or none readable: the setup builds what is missing.
    }
    return r;
}

} // namespace

TFrm_Ilk_Kurulum::TFrm_Ilk_Kurulum(const QString &initialFolder, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Ilk_Kurulum"));
    setWindowTitle(QStringLiteral("Velora Kuryon - İlk Kurulum"));

    auto *intro = new QLabel(
        QStringLiteral("Firmaların ve kullanıcıların tutulacağı veri klasörü henüz hazır değil.\n"
                       "Veri klasörünü, ilk firmayı ve ilk kullanıcıyı şimdi oluşturabilirsiniz.\n"
                       "Bir veri tabanı sunucusundaki klasör için sunucu:/klasör yazınız."),
        this);
    intro->setWordWrap(true);

    // An empty initialFolder falls back to defaultFolder().
    Edt_Klasor = new QLineEdit(initialFolder.isEmpty() ? defaultFolder() : initialFolder, this);
    Edt_Klasor->setMinimumWidth(320);
    Btn_Gozat = new QPushButton(QStringLiteral("Gözat..."), this);
    // With auto-default off on every button, no button becomes the dialog's default, so Enter in a
    // field does not press Tamam.
    Btn_Gozat->setAutoDefault(false);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(Edt_Klasor, 1);
    folderRow->addWidget(Btn_Gozat);

    Edt_Firma_Kodu = new QLineEdit(this);
    Edt_Unvan = new QLineEdit(this);
    Edt_Kullanici = new QLineEdit(this);
    Edt_Sifre = new QLineEdit(this);
    Edt_Sifre->setEchoMode(QLineEdit::Password);
    Edt_Sifre_Tekrar = new QLineEdit(this);
    Edt_Sifre_Tekrar->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Veri Klasörü :"), folderRow);
    form->addRow(QStringLiteral("Firma Kodu :"), Edt_Firma_Kodu);
    form->addRow(QStringLiteral("Firma Ünvanı :"), Edt_Unvan);
    form->addRow(QStringLiteral("Kullanıcı Adı :"), Edt_Kullanici);
    form->addRow(QStringLiteral("Şifre :"), Edt_Sifre);
    form->addRow(QStringLiteral("Şifre (Tekrar) :"), Edt_Sifre_Tekrar);

    Btn_Tamam = new QPushButton(QStringLiteral("Tamam"), this);
    Btn_Iptal = new QPushButton(QStringLiteral("İptal"), this);
    Btn_Tamam->setAutoDefault(false);
    Btn_Iptal->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_Tamam);
    buttons->addWidget(Btn_Iptal);

    auto *main = new QVBoxLayout(this);
    main->addWidget(intro);
    main->addLayout(form);
    main->addLayout(buttons);
    // SetFixedSize ties the dialog's size to the layout's size hint, so the window cannot be
    // resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(Btn_Gozat, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::onGozat);
    connect(Btn_Tamam, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::onTamam);
    connect(Btn_Iptal, &QPushButton::clicked, this, &QDialog::reject);
    common::EnterAsTab::install(this);
    Edt_Firma_Kodu->setFocus();
}

bool TFrm_Ilk_Kurulum::needed(const DbSettings &settings)
{
    // An unreadable settings file never leads to this dialog. An empty folder setting always does.
    if (!settings.readable)
        return false;
    if (settings.dataFolder.isEmpty())
        return true;
    // Server folders are left to the login; only a local folder is checked with
    // registryNeedsSetup.
    if (db::isServerPath(settings.dataFolder))
        return false;
    // A registry that was never completed is set aside and rebuilt by the
    // dialog, which says so.
    return data::registryNeedsSetup(settings.dataFolder, settings.credentials);
}

QString TFrm_Ilk_Kurulum::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kuryon/Veri");
}

void TFrm_Ilk_Kurulum::onGozat()
{
    // A server path cannot be browsed with the local file dialog, so browsing starts in the home
    // folder instead.
    const QString start = db::isServerPath(Edt_Klasor->text()) ? QDir::homePath() : Edt_Klasor->text();
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Veri Klasörü"), start);
    if (!dir.isEmpty())
        Edt_Klasor->setText(QDir::toNativeSeparators(dir));
}

void TFrm_Ilk_Kurulum::onTamam()
{
    common::Prompt &prompt = common::Prompt::instance();
    const QString folder = normalizedFolder(Edt_Klasor->text());
    const QString code = Edt_Firma_Kodu->text().trimmed();
    const QString title = Edt_Unvan->text().trimmed();
    const QString user = Edt_Kullanici->text();
    const QString password = Edt_Sifre->text();
    // The server credentials are read again from the settings file on every press.
    const data::Credentials cred = readDbSettings().credentials;

    if (folder.isEmpty()) {
        prompt.warning(this, QStringLiteral("Veri klasörü boş bırakılamaz !"));
        Edt_Klasor->setFocus();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The registry is read only when dataFolderReady reports the folder ready; otherwise both
    // flags stay false. The wait cursor is restored before any message box appears.
    const bool ready = data::dataFolderReady(folder, cred);
    const RegistryContents existing = ready ? readRegistry(folder, code, cred) : RegistryContents();
    QApplication::restoreOverrideCursor();

    // A folder another workstation already set up is simply used.
    if (existing.hasUsers) {
        // On this path the firm and user fields are neither checked nor used; the folder is saved
        // and the dialog accepts.
        if (!prompt.confirm(this,
                            QStringLiteral("Bu klasörde firma ve kullanıcı kayıtları zaten var.\r\n"
                                           "Yeni firma ve kullanıcı eklenmeden bu klasör kullanılsın mı ?")))
            return;
        writeDataFolderSetting(folder);
        m_folder = folder;
        accept();
        return;
    }

    // Checks run in this order: firm code, then user name and password, then the repeated
    // password. The first failure focuses its field and stops the rest.
    if (code.isEmpty()) {
        prompt.warning(this, QStringLiteral("Firma kodu boş bırakılamaz !"));
        Edt_Firma_Kodu->setFocus();
        return;
    }
    if (user.isEmpty() || password.isEmpty()) {
        prompt.warning(this, QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"));
        (user.isEmpty() ? Edt_Kullanici : Edt_Sifre)->setFocus();
        return;
    }
    if (password != Edt_Sifre_Tekrar->text()) {
        prompt.warning(this, QStringLiteral("Girilen şifreler aynı değil !"));
        Edt_Sifre_Tekrar->clear();
        Edt_Sifre_Tekrar->setFocus();
        return;
    }
    // Checked before anything is created; refused input is a warning.
    auto refused = [&](const std::function<void()> &check, QLineEdit *field) {
        try {
            check();
            return false;
        } catch (const db::Error &e) { // no database reached: the input's reason, as a warning
            prompt.warning(this, e.message());
            field->setFocus();
            return true;
        }
    };
    if (refused([&] { data::checkFirmCode(code); }, Edt_Firma_Kodu)
        || refused([&] { data::checkUserName(user); }, Edt_Kullanici)
        || refused([&] { data::checkPassword(password); }, Edt_Sifre))
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    data::BootstrapReport report;
    try {
        // The data folder setting is written last, so any db::Error from initDataFolder, addFirm
        // or addUser leaves Db_Ayar.ini untouched.
        report = data::initDataFolder(folder, cred);
        // After a failed attempt the firm may already be there.
        if (!readRegistry(folder, code, cred).hasFirm)
            data::addFirm(folder, code, title, cred, &report);
        data::addUser(folder, user, password, cred);
        writeDataFolderSetting(folder);
    } catch (const db::Error &e) { // the wait cursor must go before the box shows
        QApplication::restoreOverrideCursor();
        prompt.error(this, common::errorText(e));
        return;
    }
    QApplication::restoreOverrideCursor();
    // All notes appear together in one box, separated by blank lines; each warning gets a box of
    // its own.
    if (!report.notes.isEmpty())
        prompt.info(this, report.notes.join(QStringLiteral("\r\n\r\n")));
    for (const QString &warning : report.warnings)
        prompt.warning(this, warning);
    // m_folder is set only on the two accepting paths, so a rejected dialog returns an empty
    // dataFolder().
    m_folder = folder;
    accept();
}

} // namespace app
