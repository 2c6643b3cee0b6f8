/*
 * Runs the login dialog. Before the first show it reads the database settings, opens the firm
 * registry (upgrading it if it is older), fills the firm codes and restores the remembered firm,
 * user and password. "Tamam" reloads users and firms, then checks the firm code, the user name and
 * the password, whether stored plain or hashed. It then checks that the firm's database name is a
 * bare file name, upgrades and connects the firm database, and hashes a plain stored password.
 * Last, it opens the main window with the two data modules, gives reports a source for the firm
 * row, stores the login memory and accepts.
 */
#include "app/TFrm_Giris.h"

#include "app/core/SecretStore.h"
#include "app/TextCoder.h"
#include "app/core/Settings.h"
#include "app/core/TFrm_DataModule_Firma.h"
#include "report/ReportData.h"
#include "reports/TFrm_DataModule_Rapor.h"
#include "common/Command.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "data/Password.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"
#include "shell/TFrm_Ana_Form.h"

#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

namespace {

// Both the main Return key and the keypad Enter key count as Enter.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Linear search that returns the first row whose field is not null and equals value exactly as
// text, or -1 when nothing matches or the dataset is empty; rows "A","B" and value "b" give -1.
int findRow(db::Dataset *ds, const QString &field, const QString &value)
{
    for (int row = 0; row < ds->rowCount(); ++row) {
        const QVariant v = ds->value(row, field);
        if (!v.isNull() && v.toString() == value)
            return row;
    }
    return -1;
}

} // namespace

// Escape is ignored in keyPressEvent and the title bar has no close button, so only "Tamam" or
// "İptal" ends exec().
TFrm_Giris::TFrm_Giris(QWidget *parent) : QDialog(parent)
{
    // Alias settings of an earlier access layer must not outlive a run.
    ClearAlias(RegistryAlias);
    ClearAlias(CompanyAlias);

    // Both modules have the dialog as their Qt parent; onTamam connects them and passes them to
    // the main window.
    Frm_DataModule_Firma = new TFrm_DataModule_Firma(this);
    Frm_DataModule = new data::TFrm_DataModule(this);

    // Only widgets are built here; reading settings and the registry waits for the first show in
    // setVisible.
    buildUi();
}

TFrm_Giris::~TFrm_Giris() = default;

void TFrm_Giris::buildUi()
{
    setObjectName(QStringLiteral("Frm_Giris"));
    setWindowTitle(QStringLiteral("Velora Yazılım - Kuryon - Sürüm 1.0.1"));
    // A fixed border and no title-bar buttons: the window ends through its
    // own two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    // The publisher's name, phones, web address and mail address fill the header; the web and mail
    // labels act as links through eventFilter.
    const Publisher pub = publisher();

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("Pnl_Baslik"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, QColor(0xff, 0xff, 0xff));
    header->setPalette(hp);
    auto *hl = new QGridLayout(header);
    auto *name = new QLabel(pub.name, header);
    QFont bold = name->font();
    bold.setBold(true);
    QFont big = bold;
    big.setPointSizeF(bold.pointSizeF() * 1.4);
    name->setFont(big);
    auto *phones = new QLabel(pub.phones, header);
    auto *webCaption = new QLabel(QStringLiteral("Web Sitemiz :"), header);
    auto *mailCaption = new QLabel(QStringLiteral("E-Mail  :"), header);
    Lbl_Web = new QLabel(pub.web, header);
    Lbl_Mail = new QLabel(pub.email, header);
    // A mouse release on either label is caught by eventFilter and becomes onWebLink or
    // onMailLink.
    for (QLabel *link : {Lbl_Web, Lbl_Mail}) {
        link->setFont(bold);
        link->setCursor(Qt::PointingHandCursor);
        QPalette lp = link->palette();
        lp.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xff));
        link->setPalette(lp);
        link->installEventFilter(this);
    }
    Lbl_Web->setObjectName(QStringLiteral("Lbl_Web"));
    Lbl_Mail->setObjectName(QStringLiteral("Lbl_Mail"));
    hl->addWidget(name, 0, 0, 1, 2);
    hl->addWidget(phones, 1, 0, 1, 2);
    hl->addWidget(webCaption, 2, 0);
    hl->addWidget(Lbl_Web, 2, 1);
    hl->addWidget(mailCaption, 3, 0);
    hl->addWidget(Lbl_Mail, 3, 1);
    hl->setColumnStretch(1, 1);

    auto *group = new QGroupBox(QStringLiteral(" Kullanıcı Girişi "), this);
    group->setObjectName(QStringLiteral("cxGroupBox1"));
    auto *gl = new QGridLayout(group);
    cxComboBox1 = new QComboBox(group);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    // A firm code may also be typed.
    cxComboBox1->setEditable(true);
    // A typed code is not added to the list; onTamam looks the text up in Tbl_Firmalar itself.
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    cxComboBox1->setMinimumWidth(220);
    cxTextEdit1 = new QLineEdit(group);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit2 = new QLineEdit(group);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxTextEdit2->setEchoMode(QLineEdit::Password);
    cb1 = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "), group);
    cb1->setObjectName(QStringLiteral("cb1"));
    // Caption left of the box.
    cb1->setLayoutDirection(Qt::RightToLeft);

    // The buddy ties each caption to its field, which takes the focus for the caption.
    auto addRow = [&](int row, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, group);
        label->setBuddy(field);
        gl->addWidget(label, row, 0);
        gl->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("Firma Kodu :"), cxComboBox1);
    addRow(1, QStringLiteral("Kullanıcı Adı:"), cxTextEdit1);
    addRow(2, QStringLiteral("Şifre           :"), cxTextEdit2);
    // Sits under the three rows and spans both columns, so its caption-left box lines up at the
    // left.
    gl->addWidget(cb1, 3, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);

    cxButton1 = new QPushButton(QStringLiteral("&Tamam"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("İ&ptal"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (QPushButton *b : {cxButton1, cxButton2}) {
        b->setCursor(Qt::PointingHandCursor);
        // Enter is handled by the window's own key table.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(90);
    }
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Giris::onTamam);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Giris::onIptal);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);

    auto *main = new QVBoxLayout(this);
    main->addWidget(header);
    main->addWidget(group);
    main->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized, which matches the fixed border set
    // above.
    main->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cxComboBox1, cxTextEdit1);
    setTabOrder(cxTextEdit1, cxTextEdit2);
    setTabOrder(cxTextEdit2, cb1);
    setTabOrder(cb1, cxButton1);
    setTabOrder(cxButton1, cxButton2);
    // These four widgets feed eventFilter's Enter and arrow moves; cb1 and cxButton2 are not
    // filtered and keep Qt's own keys.
    for (QWidget *w : {static_cast<QWidget *>(cxComboBox1), static_cast<QWidget *>(cxTextEdit1),
                       static_cast<QWidget *>(cxTextEdit2), static_cast<QWidget *>(cxButton1)})
        w->installEventFilter(this);
    cxComboBox1->setFocus();
}

// m_loaded makes loadBeforeShow run only before the first show; hiding and showing again does not
// reload.
void TFrm_Giris::setVisible(bool visible)
{
    // What may run an event loop of its own (the keychain read, a message
    // box) runs before the window is on the screen: inside the show it
    // left the window at a default size, off centre.
    if (visible && !m_loaded) {
        m_loaded = true;
        loadBeforeShow();
    }
    QDialog::setVisible(visible);
}

void TFrm_Giris::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred only on the first show, using the frame geometry on the primary screen's free area;
    // later shows keep any position the operator chose.
    if (m_centred)
        return;
    m_centred = true;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

// False, with the stored message shown, when loadBeforeShow found a settings problem; otherwise
// the result of runCommand over the upgrade and the connect.
bool TFrm_Giris::openRegistry()
{
    // Without a readable data folder setting there is no registry to name.
    if (!m_settingsProblem.isEmpty()) {
        common::Prompt::instance().error(this, m_settingsProblem);
        return false;
    }
    const QString path = data::registryPath(DataFolder());
    return common::runCommand(this, [&] {
        // An older registry is brought up to the program's version first; a
        // refused step leaves it working as it was.
        const data::UpgradeResult r = data::prepareDatabase(path, ServerCredentials(), data::registrySchema());
        if (!r.warning.isEmpty())
            common::Prompt::instance().warning(this, r.warning);
        // The connect comes after prepareDatabase, so the module opens a registry already at the
        // program's schema.
        Frm_DataModule_Firma->connectTo(data::paramsFor(path, ServerCredentials()));
    });
}

void TFrm_Giris::loadBeforeShow()
{
    const DbSettings settings = readDbSettings();
    setDataFolder(settings.dataFolder);
    setServerCredentials(settings.credentials);
    // The file's own problem text takes precedence over the empty-folder text; either is only
    // stored here and shown when openRegistry runs.
    if (!settings.readable)
        m_settingsProblem = settings.problem;
    else if (settings.dataFolder.isEmpty())
        m_settingsProblem = QStringLiteral("Veri klasörü ayarlanmamış: %1\r\n[DB_YOL] bölümündeki \"Veri Tabanı Yol\" "
                                           "ayarına veri klasörünü yazınız ya da dosyayı silip programı yeniden "
                                           "başlatınız.")
                                .arg(settings.path);
    // A warning is shown only for a readable file, since an unreadable one already has its problem
    // text.
    if (settings.readable && !settings.warning.isEmpty())
        common::Prompt::instance().warning(this, settings.warning);

    // On failure the window still shows, with an empty firm list; onTamam calls openRegistry again
    // while the registry is not connected.
    if (!openRegistry())
        return;
    db::Dataset *firms = Frm_DataModule_Firma->Tbl_Firmalar;
    if (!common::runCommand(this, [&] {
            firms->open();
            firms->fetchAll();
        }))
        return;
    // One item per registry row, in dataset order, holding its FIRMA_KODU as text.
    cxComboBox1->clear();
    for (int row = 0; row < firms->rowCount(); ++row)
        cxComboBox1->addItem(firms->value(row, QStringLiteral("FIRMA_KODU")).toString());

    const LoginMemory memory = readLoginMemory();
    // The flag is optional: when the file holds none, the box keeps its default, unchecked.
    if (memory.remember)
        cb1->setChecked(*memory.remember);
    // The combo is editable, so a remembered firm shows even when it is no longer in the list.
    cxComboBox1->setEditText(memory.firm);
    cxTextEdit1->setText(memory.user);
    QString password;
    // The keychain is asked only when remembering is on and a user was stored; the key ties the
    // secret to both the data folder and the user name.
    if (cb1->isChecked() && !memory.user.isEmpty()) {
        if (auto secret = SecretStore::instance().read(loginSecretKey(DataFolder(), memory.user)))
            password = *secret;
    }
    // Older versions kept the password coded in the file itself; the next
    // login rewrites the key empty.
    if (password.isEmpty() && !memory.codedPassword.isEmpty())
        password = DecodeText(memory.codedPassword);
    cxTextEdit2->setText(password);

    // Enter then logs in at once; a password the keychain could not give
    // back is typed first.
    if (cb1->isChecked())
        (password.isEmpty() ? static_cast<QWidget *>(cxTextEdit2) : cxButton1)->setFocus();
}

void TFrm_Giris::onTamam()
{
    TFrm_DataModule_Firma *reg = Frm_DataModule_Firma;
    // Retries a registry that failed to open at load; a second failure keeps the dialog open.
    if (!reg->isConnected() && !openRegistry())
        return;
    // Users and firms added since the window opened are seen too.
    if (!common::runCommand(this, [&] {
            reg->Tbl_Kullanicilar->close();
            reg->Tbl_Kullanicilar->open();
            reg->Tbl_Kullanicilar->fetchAll();
            reg->Tbl_Firmalar->close();
            reg->Tbl_Firmalar->open();
            reg->Tbl_Firmalar->fetchAll();
        }))
        return;

    const QString firm = cxComboBox1->currentText();
    const int firmRow = findRow(reg->Tbl_Firmalar, QStringLiteral("FIRMA_KODU"), firm);
    // An unknown firm code, or an empty user or password, returns with no message and no focus
    // change.
    if (firmRow < 0)
        return;
    const QString user = cxTextEdit1->text();
    const QString password = cxTextEdit2->text();
    if (user.isEmpty() || password.isEmpty())
        return;

    const int userRow = findRow(reg->Tbl_Kullanicilar, QStringLiteral("KULLANICI_ADI"), user);
    if (userRow < 0) {
        common::Prompt::instance().error(this, QStringLiteral("Yanlış Kullanıcı Adı"), QStringLiteral("Uyarı"));
        cxTextEdit1->setFocus();
        return;
    }
    const QString stored = reg->Tbl_Kullanicilar->value(userRow, QStringLiteral("SIFRE")).toString();
    // A registry from before hashing still holds the password itself: it is
    // compared once more and replaced by its hash below.
    const bool plainStored = !data::isPasswordHash(stored);
    // A plain stored password matches only when it is non-empty and equal, so an empty SIFRE never
    // logs in; a hashed one goes to verifyPassword.
    const bool match = plainStored ? (!stored.isEmpty() && stored == password) : data::verifyPassword(stored, password);
    if (!match) {
        common::Prompt::instance().error(this, QStringLiteral("Yanlış Şifre"), QStringLiteral("Uyarı"));
        cxTextEdit2->setFocus();
        return;
    }

    // The firm's database must lie in the data folder: a DATA_YOL with a
    // folder, drive or server part could point anywhere.
    const QString dataYol = reg->Tbl_Firmalar->value(firmRow, QStringLiteral("DATA_YOL")).toString();
    // DATA_YOL is refused before any path is built from it, so nothing outside the data folder is
    // opened.
    if (!data::isPlainFileName(dataYol)) {
        common::Prompt::instance().error(
            this,
            QStringLiteral("Firmanın veri tabanı adı geçersiz: \"%1\"\r\n"
                           "Veri tabanı adı klasör, sürücü ya da sunucu içermeyen bir dosya adı olmalıdır. "
                           "Lütfen firma tanımını düzeltiniz.")
                .arg(dataYol),
            QStringLiteral("Uyarı"));
        return;
    }
    const QString firmPath = data::firmDatabasePath(DataFolder(), dataYol);
    // An older firm database is upgraded before anything uses it; a newer
    // or unfinished one is refused untouched.
    if (!common::runCommand(this, [&] {
            // The firm module connects only after the upgrade; if either step fails, the dialog
            // stays open and nothing below runs.
            data::prepareDatabase(firmPath, ServerCredentials(), data::firmSchema());
            Frm_DataModule->connectTo(data::paramsFor(firmPath, ServerCredentials()));
        }))
        return;

    // The hash is written only after the firm database connected, so a failed firm connect leaves
    // the plain password to be compared again next time.
    if (plainStored)
        upgradePassword(reg->Tbl_Kullanicilar->value(userRow, QStringLiteral("ID")), password);

    // The main window is opened before the login is remembered and the dialog accepted; runProgram
    // looks it up through TFrm_Ana_Form::instance.
    m_main = shell::TFrm_Ana_Form::ShowMainWindow(Frm_DataModule, Frm_DataModule_Firma);
    // Printouts show the firm's registry row, read again for each report.
    reports::TFrm_DataModule_Rapor::setFirmSource([registry = QPointer<TFrm_DataModule_Firma>(reg), firm] {
        report::DataSet ds;
        if (registry && registry->isConnected())
            ds = report::firmFromRegistry(registry->IBDatabase, registry->IBTransaction, firm);
        return ds;
    });
    rememberLogin(firm, user, password);
    accept();
}

// Replaces the matched user's SIFRE with its hash and commits through commitRetaining, in the
// registry's own transaction.
void TFrm_Giris::upgradePassword(const QVariant &userId, const QString &password)
{
    TFrm_DataModule_Firma *reg = Frm_DataModule_Firma;
    try {
        db::WriteGuard guard(reg->IBTransaction);
        db::Query q(reg->IBDatabase, reg->IBTransaction);
        q.prepare(QStringLiteral("UPDATE KULLANICI SET SIFRE = :SIFRE WHERE ID = :ID"));
        q.setParam(QStringLiteral("SIFRE"), data::hashPassword(password));
        q.setParam(QStringLiteral("ID"), userId);
        q.execute();
        guard.commitRetaining();
    } catch (const db::Error &e) {
        // The login itself is valid; the hash is written at the next one.
        common::Prompt::instance().error(this, common::errorText(e));
    }
}

// Worked case: user A was stored and user B logs in with remembering on, so A's secret is removed
// and B's written; with it off, both A's and B's are removed.
void TFrm_Giris::rememberLogin(const QString &firm, const QString &user, const QString &password)
{
    const bool remember = cb1->isChecked();
    SecretStore &store = SecretStore::instance();
    const LoginMemory before = readLoginMemory();
    if (!before.user.isEmpty() && (!remember || before.user != user))
        store.remove(loginSecretKey(DataFolder(), before.user));
    if (remember)
        store.write(loginSecretKey(DataFolder(), user), password);
    else
        store.remove(loginSecretKey(DataFolder(), user));
    // Only the flag, firm and user go to the settings; the password goes to the secret store
    // alone.
    writeLoginMemory(remember, firm, user);
}

void TFrm_Giris::onIptal()
{
    reject();
}

void TFrm_Giris::onWebLink()
{
    common::Shell::instance().openUrl(QUrl(publisher().web));
}

void TFrm_Giris::onMailLink()
{
    common::Shell::instance().openMail(publisher().email, MailSubject, QString());
}

void TFrm_Giris::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the window: only "İptal" ends the program.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps QDialog from turning Escape into reject().
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returning true consumes the event, so the watched widget never sees that click or key.
bool TFrm_Giris::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Lbl_Web) {
            onWebLink();
            return true;
        }
        if (watched == Lbl_Mail) {
            onMailLink();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Enter in the firm box moves to the user name instead of acting on the combo.
    if (watched == cxComboBox1) {
        if (isEnter(key)) {
            cxTextEdit1->setFocus();
            return true;
        }
    } else if (watched == cxTextEdit1) {
        // Down and Up step between the three fields like Enter and its reverse.
        if (isEnter(key) || key == Qt::Key_Down) {
            cxTextEdit2->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            cxComboBox1->setFocus();
            return true;
        }
    } else if (watched == cxTextEdit2) {
        if (key == Qt::Key_Up) {
            cxTextEdit1->setFocus();
            return true;
        }
        // Enter in the password field presses "Tamam", giving the same path as a mouse click.
        if (isEnter(key)) {
            cxButton1->click();
            return true;
        }
    } else if (watched == cxButton1) {
        // Auto-default is off on the buttons, so Enter on "Tamam" is turned into a click here.
        if (isEnter(key)) {
            cxButton1->click();
            return true;
        }
    }
    return false;
}

} // namespace app
