/*
 * Builds a modal dialog with one picture tab per kind of caller-ID wiring and a last tab that
 * edits the settings file. The constructor builds the widgets and then calls load(), which fills
 * them from CallerIdSettings::read() plus readModemSlots() for all eight modem rows. The Kaydet
 * button shows only on the last tab. It runs save(), which checks the fields, hands any secret to
 * the keychain, writes the file and then restarts the running CallService so the new settings
 * apply. open() creates, centres and runs one window that deletes itself when closed.
 */
#include "calls/TFrm_Cihaz_Baglanti.h"

#include "app/core/Settings.h"
#include "calls/CallService.h"
#include "calls/WiringPictures.h"
#include "common/EnterAsTab.h"
#include "common/Prompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace calls {

namespace {

// The range matches what portOf() accepts from the file, so a loaded port is never clamped by the
// box.
QSpinBox *portBox(QWidget *parent)
{
    auto *b = new QSpinBox(parent);
    b->setRange(1, 65535);
    return b;
}

// Rows the user never touched may lack an item, and those read as empty text.
QString cell(const QTableWidget *t, int row, int col)
{
    const QTableWidgetItem *i = t->item(row, col);
    return i ? i->text().trimmed() : QString();
}

} // namespace

// buildSettingsTab() must run before load(), since load() writes into the widgets it creates.
TFrm_Cihaz_Baglanti::TFrm_Cihaz_Baglanti(QString settingsFile, QWidget *parent)
    : QDialog(parent), m_file(std::move(settingsFile))
{
    setObjectName(QStringLiteral("Frm_Cihaz_Baglanti"));
    setWindowTitle(QStringLiteral("Cihaz Bağlantı Ayarları"));

    auto *heading = new QLabel(QStringLiteral("Caller ID Cihazı Bağlantısı"), this);
    QFont big = heading->font();
    big.setPointSize(14);
    big.setBold(true);
    heading->setFont(big);
    auto *about = new QLabel(QStringLiteral("Telefon hatları cihaz girişlerine paralel bağlanır, Tek hatlı ve çift hatlı "
                                            "cihazlarda kolaylık olması amacıyla cihaz üzerinden giriş çıkış "
                                            "yapılabilmektedir.  4 hatlı cihazda ise telefon hatları dışarıdan bir kutu "
                                            "ile bölünerek cihaz girişlerine takılır."),
                             this);
    about->setWordWrap(true);

    pgCihaz = new QTabWidget(this);
    pgCihaz->setObjectName(QStringLiteral("pgCihaz"));
    // The settings tab is added after these pictures, and the button visibility test relies on it
    // being the last tab (count() - 1).
    const std::pair<Wiring, QString> pictures[] = {
        {Wiring::SingleLine, QStringLiteral("Tek Hatlı Cihaz")},
        {Wiring::TwoLines, QStringLiteral("Çift Hatlı Cihaz")},
        {Wiring::FourLines, QStringLiteral("4 Hatlı Cihaz")},
        {Wiring::Adsl, QStringLiteral("ADSL(internet hattı)")},
        {Wiring::Pbx, QStringLiteral("Dahili santral varsa(PBX)")},
    };
    for (const auto &[kind, caption] : pictures) {
        auto *picture = new QLabel(pgCihaz);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(wiringPicture(kind));
        pgCihaz->addTab(picture, caption);
    }
    pgCihaz->addTab(buildSettingsTab(), QStringLiteral("Cihaz Ayarları"));
    pgCihaz->setCurrentIndex(0);

    // The three placeholders take the publisher's name, phones and web text in that order.
    const app::Publisher p = app::publisher();
    auto *where = new QLabel(QStringLiteral("Caller ID cihazını %1 firmasından temin edebilirsiniz.  %2  %3")
                                 .arg(p.name, p.phones, p.web),
                             this);
    where->setObjectName(QStringLiteral("lblTemin"));
    where->setWordWrap(true);

    btnKaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    btnKaydet->setObjectName(QStringLiteral("btnKaydet"));
    // With auto-default off, neither button becomes the dialog's default, so Enter (which
    // EnterAsTab turns into moving focus) does not press them.
    btnKaydet->setAutoDefault(false);
    btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setAutoDefault(false);
    // Saving belongs to the settings tab only.
    btnKaydet->setVisible(false);
    // The first addTab already emitted currentChanged before this connection existed, which is why
    // the button was hidden by hand above.
    connect(pgCihaz, &QTabWidget::currentChanged, this,
            [this](int i) { btnKaydet->setVisible(i == pgCihaz->count() - 1); });
    // The settings are applied only when save() succeeds. A running service is restarted so it
    // picks up the file, and with no service nothing is restarted.
    connect(btnKaydet, &QPushButton::clicked, this, [this] {
        if (save()) {
            if (CallService *service = CallService::instance())
                service->restart();
            common::Prompt::instance().info(this, QStringLiteral("Cihaz ayarları kaydedildi."));
        }
    });
    // Closing does not save, so unsaved edits on the settings tab are dropped.
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(where, 1);
    buttons->addWidget(btnKaydet);
    buttons->addWidget(btnKapat);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(about);
    layout->addWidget(pgCihaz, 1);
    layout->addLayout(buttons);

    common::EnterAsTab::install(this);
    load();
    setFixedSize(820, 640);
}

QWidget *TFrm_Cihaz_Baglanti::buildSettingsTab()
{
    auto *tab = new QWidget(pgCihaz);
    tab->setObjectName(QStringLiteral("tbAyarlar"));

    // The left column holds the simulator, Ethernet and exchange groups, and the modem grid fills
    // the right column across all three rows.
    auto *sim = new QGroupBox(QStringLiteral("Deneme (kuryon-cagri HAT NUMARA)"), tab);
    chkSimulator = new QCheckBox(QStringLiteral("Bu bilgisayardan gönderilen deneme çağrılarını al"), sim);
    spSimulatorPort = portBox(sim);
    auto *simForm = new QFormLayout(sim);
    simForm->addRow(chkSimulator);
    simForm->addRow(QStringLiteral("Port :"), spSimulatorPort);

    auto *modems = new QGroupBox(QStringLiteral("Seri / USB Caller ID modem"), tab);
    // Eight rows, one per Modem1..Modem8 group, in the same order that readModemSlots() and
    // write() use.
    grdModem = new QTableWidget(8, 4, modems);
    grdModem->setObjectName(QStringLiteral("grdModem"));
    grdModem->setHorizontalHeaderLabels({QStringLiteral("Etkin"), QStringLiteral("Port"), QStringLiteral("Hat"),
                                         QStringLiteral("Hız")});
    grdModem->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdModem->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdModem->setColumnWidth(0, 45);
    grdModem->setColumnWidth(2, 40);
    grdModem->setColumnWidth(3, 60);
    grdModem->verticalHeader()->setDefaultSectionSize(22);
    auto *portHint = new QLabel(QStringLiteral("Port: ör. /dev/ttyACM0 ya da COM3; Hat: cihazın bağlı olduğu hat."), modems);
    portHint->setWordWrap(true);
    auto *modemLayout = new QVBoxLayout(modems);
    modemLayout->addWidget(grdModem);
    modemLayout->addWidget(portHint);

    auto *eth = new QGroupBox(QStringLiteral("Ethernet Caller ID cihazı (UDP)"), tab);
    chkEthernet = new QCheckBox(QStringLiteral("Ağdaki cihazın çağrılarını al"), eth);
    spEthernetPort = portBox(eth);
    edAdresler = new QLineEdit(eth);
    edAdresler->setPlaceholderText(QStringLiteral("boş: tüm ağ bağlantıları"));
    auto *ethForm = new QFormLayout(eth);
    ethForm->addRow(chkEthernet);
    ethForm->addRow(QStringLiteral("Port :"), spEthernetPort);
    ethForm->addRow(QStringLiteral("Dinlenecek adresler :"), edAdresler);

    auto *pbx = new QGroupBox(QStringLiteral("IP santral (yönetim arabirimi)"), tab);
    chkSantral = new QCheckBox(QStringLiteral("Santralin çağrılarını al"), pbx);
    edSunucu = new QLineEdit(pbx);
    spSantralPort = portBox(pbx);
    edKullanici = new QLineEdit(pbx);
    // The password field is never filled from stored data. It only carries a newly typed secret
    // into save(), and lblSifre tells whether one is already kept.
    edSifre = new QLineEdit(pbx);
    edSifre->setObjectName(QStringLiteral("edSifre"));
    edSifre->setEchoMode(QLineEdit::Password);
    lblSifre = new QLabel(pbx);
    lblSifre->setObjectName(QStringLiteral("lblSifre"));
    lblSifre->setWordWrap(true);
    edSantralHat = new QLineEdit(pbx);
    // Matches the 16-character cut applied when the line is read and written.
    edSantralHat->setMaxLength(16);
    auto *pbxForm = new QFormLayout(pbx);
    pbxForm->addRow(chkSantral);
    pbxForm->addRow(QStringLiteral("Sunucu :"), edSunucu);
    pbxForm->addRow(QStringLiteral("Port :"), spSantralPort);
    pbxForm->addRow(QStringLiteral("Kullanıcı :"), edKullanici);
    pbxForm->addRow(QStringLiteral("Şifre :"), edSifre);
    pbxForm->addRow(QString(), lblSifre);
    pbxForm->addRow(QStringLiteral("Hat :"), edSantralHat);

    auto *grid = new QGridLayout(tab);
    grid->addWidget(sim, 0, 0);
    grid->addWidget(eth, 1, 0);
    grid->addWidget(pbx, 2, 0);
    grid->addWidget(modems, 0, 1, 3, 1);
    return tab;
}

// read() keeps only enabled modems and loses their slot numbers, so the grid is filled from
// readModemSlots() instead, which gives all eight slots as stored. The check cell is checkable but
// not editable as text.
void TFrm_Cihaz_Baglanti::load()
{
    const CallerIdSettings s = CallerIdSettings::read(m_file);
    chkSimulator->setChecked(s.simulator.enabled);
    spSimulatorPort->setValue(s.simulator.port);
    const QList<CallerIdSettings::Modem> modems = CallerIdSettings::readModemSlots(m_file);
    for (int row = 0; row < 8; ++row) {
        // A short list is padded with disabled slots that keep the default line "1" and speed
        // 9600.
        const CallerIdSettings::Modem m = row < modems.size() ? modems[row] : CallerIdSettings::Modem{false};
        auto *on = new QTableWidgetItem;
        on->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        on->setCheckState(m.enabled ? Qt::Checked : Qt::Unchecked);
        grdModem->setItem(row, 0, on);
        grdModem->setItem(row, 1, new QTableWidgetItem(m.port));
        grdModem->setItem(row, 2, new QTableWidgetItem(m.line));
        grdModem->setItem(row, 3, new QTableWidgetItem(QString::number(m.baudRate)));
    }
    chkEthernet->setChecked(s.ethernet.enabled);
    spEthernetPort->setValue(s.ethernet.port);
    edAdresler->setText(s.ethernet.addresses.join(QStringLiteral(", ")));
    chkSantral->setChecked(s.manager.enabled);
    edSunucu->setText(s.manager.host);
    spSantralPort->setValue(s.manager.port);
    edKullanici->setText(s.manager.user);
    edSantralHat->setText(s.manager.line);
    // The keychain is asked only where the exchange is used.
    const bool kept = s.manager.enabled && CallerIdSettings::hasStoredManagerSecret(m_file);
    lblSifre->setText(kept ? QStringLiteral("Kayıtlı bir şifre var; değiştirmek için yenisini yazınız.")
                           : QStringLiteral("Şifre anahtar zincirinde saklanır, dosyaya yazılmaz."));
}

bool TFrm_Cihaz_Baglanti::save()
{
    common::Prompt &prompt = common::Prompt::instance();
    // Starting from the file, rather than from empty settings, carries over a secret still written
    // there by hand, which is handed to the keychain below.
    CallerIdSettings s = CallerIdSettings::read(m_file);
    s.simulator.enabled = chkSimulator->isChecked();
    s.simulator.port = static_cast<quint16>(spSimulatorPort->value());

    QList<CallerIdSettings::Modem> modems;
    for (int row = 0; row < 8; ++row) {
        CallerIdSettings::Modem m;
        // Relies on load() having put a check item in every row.
        m.enabled = grdModem->item(row, 0)->checkState() == Qt::Checked;
        m.port = cell(grdModem, row, 1);
        m.line = cell(grdModem, row, 2).left(16);
        bool ok = false;
        m.baudRate = cell(grdModem, row, 3).toInt(&ok);
        // Only enabled rows are checked, and the first bad one stops the save with nothing
        // written. A disabled row with a speed of "abc" or "0" is saved with 9600, so the file
        // always holds a number.
        if (m.enabled && (m.port.isEmpty() || m.line.isEmpty() || !ok || m.baudRate <= 0)) {
            prompt.info(this, QStringLiteral("%1. modemin portunu, hattını ve hızını yazınız !").arg(row + 1),
                        QStringLiteral("Uyarı"));
            return false;
        }
        if (!ok || m.baudRate <= 0)
            m.baudRate = 9600;
        modems.append(m);
    }

    s.ethernet.enabled = chkEthernet->isChecked();
    s.ethernet.port = static_cast<quint16>(spEthernetPort->value());
    s.ethernet.addresses.clear();
    for (const QString &a : edAdresler->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (QHostAddress(a.trimmed()).isNull()) {
            prompt.info(this, QStringLiteral("Dinlenecek adres geçersiz : %1").arg(a.trimmed()), QStringLiteral("Uyarı"));
            return false;
        }
        s.ethernet.addresses.append(a.trimmed());
    }

    s.manager.enabled = chkSantral->isChecked();
    s.manager.host = edSunucu->text().trimmed();
    s.manager.port = static_cast<quint16>(spSantralPort->value());
    s.manager.user = edKullanici->text().trimmed();
    s.manager.line = edSantralHat->text().trimmed();
    // Host, user and line are required only while the exchange is enabled, so a disabled exchange
    // can be saved half filled.
    if (s.manager.enabled && (s.manager.host.isEmpty() || s.manager.user.isEmpty() || s.manager.line.isEmpty())) {
        prompt.info(this, QStringLiteral("Santral için sunucu, kullanıcı ve hat yazınız !"), QStringLiteral("Uyarı"));
        return false;
    }
    // A typed secret, or one still written in the file by hand, goes to
    // the keychain; the file is written without it.
    const QString secret = edSifre->text().isEmpty() ? s.manager.secret : edSifre->text();
    // The keychain is tried before the file is written, but the file is written either way.
    // write() removes a hand-written secret from the file even when the keychain could not keep
    // it.
    const bool lost = !secret.isEmpty() && !CallerIdSettings::storeManagerSecret(m_file, secret);
    s.write(m_file, modems);
    // The typed secret does not stay in the widget after saving.
    edSifre->clear();
    if (lost) {
        lblSifre->setText(QStringLiteral("Bu bilgisayarda anahtar zinciri yok: şifre saklanamıyor."));
        prompt.info(this,
                    QStringLiteral("Bu bilgisayarda anahtar zinciri (parola deposu) bulunamadığı için santral şifresi "
                                   "saklanmadı.\r\nŞifre güvenlik gereği ayar dosyasına yazılmaz; diğer ayarlar kaydedildi."));
    } else if (!secret.isEmpty()) {
        lblSifre->setText(QStringLiteral("Kayıtlı bir şifre var; değiştirmek için yenisini yazınız."));
    }
    return true;
}

// Parenting to the top-level window centres the dialog over the whole main window. exec() blocks
// until it closes, and WA_DeleteOnClose then frees it. Without a parent it stays where the window
// system puts it.
void TFrm_Cihaz_Baglanti::open(const QString &settingsFile, QWidget *parent)
{
    auto *w = new TFrm_Cihaz_Baglanti(settingsFile, parent ? parent->window() : nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (QWidget *host = w->parentWidget())
        w->move(host->frameGeometry().center() - w->rect().center());
    w->exec();
}

} // namespace calls
