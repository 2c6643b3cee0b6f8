/*
 * Builds the main window: a stack of five tab pages switched from a fixed command bar, plus the
 * definitions, help and map pop-up menus. The constructor takes ownership of the data modules,
 * creates the navigator, and lets the window registry fill the tabs with list pages and the
 * navigator with handlers. The first show then activates the data module, starts the registry's
 * services and restores page layouts. Closing stores the layouts and shuts down the list tables.
 * Tab commands go through showPage, while definition commands only ask the navigator to open a
 * window.
 */
#include "shell/TFrm_Ana_Form.h"

#include "app/core/ProgramHome.h"
#include "app/core/Settings.h"
#include "app/core/TFrm_DataModule_Firma.h"
#include "common/CapsLock.h"
#include "common/Command.h"
#include "common/ListPage.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "common/WindowRegistry.h"
#include "data/DataModule.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {
// The QPointer drops to null by itself when the window is deleted, so instance() never returns a
// dangling pointer.
QPointer<TFrm_Ana_Form> &mainWindow()
{
    static QPointer<TFrm_Ana_Form> w;
    return w;
}
} // namespace

// Uses the process-wide registry.
TFrm_Ana_Form::TFrm_Ana_Form(data::TFrm_DataModule *dataModule, app::TFrm_DataModule_Firma *registry, QWidget *parent)
    : TFrm_Ana_Form(dataModule, registry, common::WindowRegistry::global(), parent)
{
}

TFrm_Ana_Form::TFrm_Ana_Form(data::TFrm_DataModule *dataModule, app::TFrm_DataModule_Firma *registry,
                             const common::WindowRegistry &windows, QWidget *parent)
    : QMainWindow(parent), DataModule(dataModule), DataModuleFirma(registry)
{
    setObjectName(QStringLiteral("Frm_Ana_Form"));
    setWindowTitle(QStringLiteral("Velora Yazılım - Kuryon Sürüm :1.0.1"));
    // Combined with the reparenting below, closing the window deletes it along with both data
    // modules.
    setAttribute(Qt::WA_DeleteOnClose);
    if (DataModule)
        DataModule->setParent(this);
    if (DataModuleFirma)
        DataModuleFirma->setParent(this);

    // Numbers are formatted by data::NumberFormat ("." thousands, ","
    // decimals); the default locale gives Turkish month and day names and
    // day.month.year dates.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Names and addresses are typed in capitals.
    common::ensureCapsLockOn();

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(7, 7, 7, 7);
    PageControl = new QStackedWidget(central);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    outer->addWidget(PageControl);
    setCentralWidget(central);

    // The order of these calls fixes the stack indices, which must match the Page enum: Siparis 0,
    // Cariler 1, Stoklar 2, Kasa 3, Gunluk_Siparis 4.
    tb_cagri = makePage("tb_cagri", QStringLiteral("Siparis"));
    tb_rehber = makePage("tb_rehber", QStringLiteral("Cariler"));
    tb_stok = makePage("tb_stok", QStringLiteral("Stoklar"));
    tb_kasa = makePage("tb_kasa", QStringLiteral("Kasa"));
    tb_gunluk_siparis = makePage("tb_gunluk_siparis", QStringLiteral("Gunluk_Siparis"));

    // The navigator must exist before createPages, because every page's context holds a reference
    // to it.
    m_navigator = new common::Navigator(DataModule, this, this);
    m_navigator->setObjectName(QStringLiteral("Navigator"));
    m_navigator->setHandlers(windows.handlers());
    createPages(windows);
    m_services = windows.services();

    // Menus come first because the bar's Tanımlar and Yardım buttons attach them; buildBar creates
    // BarManager, which addCommand needs.
    buildMenus();
    buildBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is created here but only started on the first show.
    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, &TFrm_Ana_Form::onTimer);

    // Before the window is shown there is no frame yet, so this first pass fills the work area
    // with the bare geometry.
    fitWorkArea();
}

TFrm_Ana_Form::~TFrm_Ana_Form()
{
    // The pointer is cleared only if it still points here, so a second window that is destroyed
    // leaves the registered one alone.
    if (mainWindow() == this)
        mainWindow() = nullptr;
}

TFrm_Ana_Form *TFrm_Ana_Form::ShowMainWindow(data::TFrm_DataModule *dataModule, app::TFrm_DataModule_Firma *registry)
{
    auto *w = new TFrm_Ana_Form(dataModule, registry);
    mainWindow() = w;
    w->show();
    return w;
}

TFrm_Ana_Form *TFrm_Ana_Form::instance()
{
    return mainWindow();
}

void TFrm_Ana_Form::setModifierQuery(std::function<Qt::KeyboardModifiers()> query)
{
    common::ListPage::setModifierQuery(std::move(query));
}

QWidget *TFrm_Ana_Form::makePage(const char *name, const QString &caption)
{
    auto *page = new QWidget(PageControl);
    page->setObjectName(QLatin1String(name));
    page->setWindowTitle(caption);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl->addWidget(page);
    return page;
}

// The action is added straight to the bar and becomes a plain button there.
QAction *TFrm_Ana_Form::addCommand(const QString &iconName, const QString &caption, void (TFrm_Ana_Form::*slot)())
{
    QAction *a = BarManager->addAction(QIcon::fromTheme(iconName), caption);
    connect(a, &QAction::triggered, this, slot);
    return a;
}

QToolButton *TFrm_Ana_Form::addMenuCommand(const QString &iconName, const QString &caption, QMenu *menu,
                                           void (TFrm_Ana_Form::*slot)())
{
    // The button itself pops the menu up at the mouse; its arrow drops it down.
    auto *a = new QAction(QIcon::fromTheme(iconName), caption, this);
    connect(a, &QAction::triggered, this, slot);
    auto *button = new QToolButton(BarManager);
    button->setDefaultAction(a);
    button->setMenu(menu);
    // MenuButtonPopup splits the button: the main part triggers the slot, which pops the menu at
    // the cursor, and the arrow drops the menu down.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(BarManager->iconSize());
    BarManager->addWidget(button);
    return button;
}

void TFrm_Ana_Form::buildMenus()
{
    Pm_Tanimlar = new QMenu(this);
    Pm_Tanimlar->setObjectName(QStringLiteral("Pm_Tanimlar"));
    Pm_Tanimlar->addAction(QIcon::fromTheme(QStringLiteral("im-user")), QStringLiteral("Personel Tanımla"), this,
                           &TFrm_Ana_Form::onPersonelTanimla);
    Pm_Tanimlar->addAction(QIcon::fromTheme(QStringLiteral("find-location")), QStringLiteral("Bölge Tanımla"), this,
                           &TFrm_Ana_Form::onBolgeTanimla);
    Pm_Tanimlar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("Teslim Yeri Tanımları"), this,
                           &TFrm_Ana_Form::onTeslimYeriTanimlari);
    Pm_Tanimlar->addAction(QIcon::fromTheme(QStringLiteral("view-bank")), QStringLiteral("Ödeme Tipi Tanımla"), this,
                           &TFrm_Ana_Form::onOdemeTipiTanimla);
    Pm_Tanimlar->addAction(QIcon::fromTheme(QStringLiteral("configure")), QStringLiteral("Genel Ayarlar"), this,
                           &TFrm_Ana_Form::onGenelAyarlar);
    Pm_Tanimlar->addSeparator();
    Pm_Tanimlar->addAction(QIcon::fromTheme(QStringLiteral("system-users")), QStringLiteral("Kullanıcı Tanımları"), this,
                           &TFrm_Ana_Form::onKullaniciTanimlari);
    Pm_Tanimlar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("Şirketim"), this,
                           &TFrm_Ana_Form::onSirketim);

    Pm_Yardim = new QMenu(this);
    Pm_Yardim->setObjectName(QStringLiteral("Pm_Yardim"));
    Pm_Yardim->addAction(QIcon::fromTheme(QStringLiteral("internet-web-browser")),
                         QStringLiteral("Velora Yazılım Web Sayfası"), this, &TFrm_Ana_Form::onWebSayfasi);
    Pm_Yardim->addAction(QIcon::fromTheme(QStringLiteral("mail-send")), QStringLiteral("Velora Yazılım'a E-Mail Gönder"),
                         this, &TFrm_Ana_Form::onEMailGonder);
    Pm_Yardim->addAction(QIcon::fromTheme(QStringLiteral("folder-open")), QStringLiteral("Programın Çalıştığı Klasör"),
                         this, &TFrm_Ana_Form::onProgramKlasoru);
    Pm_Yardim->addAction(QIcon::fromTheme(QStringLiteral("help-about")), QStringLiteral("Hakkında"), this,
                         &TFrm_Ana_Form::onHakkinda);

    // Reachable only through the map button, which stays hidden.
    Pm_Harita = new QMenu(this);
    Pm_Harita->setObjectName(QStringLiteral("Pm_Harita"));
    const struct {
        const char *caption;
        const char *key;
    } maps[] = {
        {"Taksi Durakları", "TAKSI"},
        {"Türkiye Haritası", "HARITA_TURKIYE"},
        {"Mesafe Hesaplama", "MESAFE_HESAPLAMA"},
        {"İstanbul Şehir Rehberi", "SEHIR_REHBERI"},
        {"Google Maps", "GOOGLE_MAPS"},
    };
    for (const auto &m : maps) {
        const QString key = QLatin1String(m.key);
        // Each action captures its own copy of the key, so it opens the address for its own entry.
        Pm_Harita->addAction(QString::fromUtf8(m.caption), this, [this, key] { openAddress(key); });
    }
}

void TFrm_Ana_Form::buildBar()
{
    BarManager = new QToolBar(QStringLiteral("Komutlar"), this);
    BarManager->setObjectName(QStringLiteral("BarManager"));
    BarManager->setMovable(false);
    BarManager->setFloatable(false);
    // Hiding and disabling the toggle action, together with createPopupMenu returning null, leaves
    // no way to hide the bar.
    BarManager->toggleViewAction()->setVisible(false);
    BarManager->toggleViewAction()->setEnabled(false);
    BarManager->setContextMenuPolicy(Qt::PreventContextMenu);
    BarManager->setIconSize(QSize(32, 32));
    BarManager->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, BarManager);

    Btn_Siparisler = addCommand(QStringLiteral("call-start"), QStringLiteral("Siparişler (Çağrı)"),
                                &TFrm_Ana_Form::onSiparisler);
    Btn_Gunluk_Siparis = addCommand(QStringLiteral("view-calendar-day"), QStringLiteral("Günlük Sipariş (Ürünler)"),
                                    &TFrm_Ana_Form::onGunlukSiparis);
    BarManager->addSeparator();
    Btn_Cariler = addCommand(QStringLiteral("x-office-address-book"), QStringLiteral("Cariler (Müşteriler)"),
                             &TFrm_Ana_Form::onCariler);
    Btn_Urunler = addCommand(QStringLiteral("package-x-generic"), QStringLiteral("Ürünler"), &TFrm_Ana_Form::onUrunler);
    Btn_Kasa = addCommand(QStringLiteral("view-bank"), QStringLiteral("Kasa"), &TFrm_Ana_Form::onKasa);

    // The map and directory commands are kept but never shown, and the
    // separator in front of them goes with them.
    QAction *mapSeparator = BarManager->addSeparator();
    Btn_Harita = addCommand(QStringLiteral("map-flat"), QStringLiteral("Harita (Adres)"), &TFrm_Ana_Form::onHarita);
    Btn_Rehber = addCommand(QStringLiteral("edit-find"), QStringLiteral("11811 Rehber"), &TFrm_Ana_Form::onRehber11811);
    mapSeparator->setVisible(false);
    Btn_Harita->setVisible(false);
    Btn_Rehber->setVisible(false);

    BarManager->addSeparator();
    Btn_CallerID = addCommand(QStringLiteral("call-incoming"), QStringLiteral("Caller ID"), &TFrm_Ana_Form::onCallerID);
    Btn_Tanimlar = addMenuCommand(QStringLiteral("configure"), QStringLiteral("Tanımlar"), Pm_Tanimlar,
                                  &TFrm_Ana_Form::onTanimlar)
                       ->defaultAction();
    Btn_Yardim = addMenuCommand(QStringLiteral("help-contents"), QStringLiteral("Yardım"), Pm_Yardim,
                                &TFrm_Ana_Form::onYardim)
                     ->defaultAction();

    // The exit command sits at the right end.
    auto *spacer = new QWidget(BarManager);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BarManager->addWidget(spacer);
    BarManager->addSeparator();
    Btn_Cikis = addCommand(QStringLiteral("application-exit"), QStringLiteral("Programdan Çıkış"),
                           &TFrm_Ana_Form::onProgramdanCikis);

    // The names array is read by the same index, so both lists must keep the same length and
    // order.
    const QList<QAction *> named{Btn_Siparisler, Btn_Gunluk_Siparis, Btn_Cariler, Btn_Urunler, Btn_Kasa, Btn_Harita,
                                 Btn_Rehber,     Btn_CallerID,       Btn_Tanimlar, Btn_Yardim,  Btn_Cikis};
    const char *names[] = {"Btn_Siparisler", "Btn_Gunluk_Siparis", "Btn_Cariler", "Btn_Urunler",
                           "Btn_Kasa",       "Btn_Harita",         "Btn_Rehber",  "Btn_CallerID",
                           "Btn_Tanimlar",   "Btn_Yardim",         "Btn_Cikis"};
    for (int i = 0; i < named.size(); ++i)
        named[i]->setObjectName(QLatin1String(names[i]));
}

QMenu *TFrm_Ana_Form::createPopupMenu()
{
    // No menu for hiding the bar.
    return nullptr;
}

void TFrm_Ana_Form::fitWorkArea()
{
    // The work area is the screen without panels and task bars, wherever
    // they are docked. The window with its frame fills it; the frame is
    // known only once the window is on screen, so this runs again then.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect g = geometry(), f = frameGeometry();
    // Frame widths on each side; for example, a geometry starting at (8, 30) inside a frame
    // starting at (0, 0) gives a left margin of 8 and a top margin of 30. Removing these from the
    // available area makes the outer frame, not the client area, fill the screen.
    const QMargins frame(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    setGeometry(screen->availableGeometry().marginsRemoved(frame));
}

// --- pages -------------------------------------------------------------------

void TFrm_Ana_Form::createPages(const common::WindowRegistry &windows)
{
    if (!DataModule)
        return;
    // Without a data module, no pages are created, since the context needs one.
    const common::PageContext context{*DataModule, *m_navigator};
    for (const common::PageEntry &entry : windows.pages()) {
        const int tab = static_cast<int>(entry.tab);
        // An entry whose tab index has no page widget, or that has no create function, is skipped,
        // as is a create call that returns null.
        QWidget *host = PageControl->widget(tab);
        if (!host || !entry.create)
            continue;
        if (common::ListPage *p = entry.create(context, host))
            addPage(tab, entry.id, p);
    }
}

void TFrm_Ana_Form::startServices()
{
    if (!DataModule)
        return;
    const common::PageContext context{*DataModule, *m_navigator};
    // Services that come back without a parent are put under the window, so they are deleted with
    // it; services that already have a parent are left as they are.
    for (const common::ServiceEntry &entry : std::as_const(m_services))
        if (entry.create)
            if (QObject *service = entry.create(context, this); service && !service->parent())
                service->setParent(this);
}

void TFrm_Ana_Form::addPage(int tab, const QString &id, common::ListPage *page)
{
    QWidget *host = PageControl->widget(tab);
    if (!host || !page)
        return;
    page->setParent(host);
    // Every host has the QVBoxLayout that makePage gave it, so layout() is not null here.
    host->layout()->addWidget(page);
    // The page is held through a QPointer, so a page that is deleted later drops out of pages()
    // and pagesOn().
    m_pages.append(PageSlot{id, tab, page});
}

QList<common::ListPage *> TFrm_Ana_Form::pages() const
{
    QList<common::ListPage *> out;
    for (const PageSlot &s : m_pages)
        if (s.page)
            out << s.page.data();
    return out;
}

QList<common::ListPage *> TFrm_Ana_Form::pagesOn(int tab) const
{
    QList<common::ListPage *> out;
    for (const PageSlot &s : m_pages)
        if (s.page && s.tab == tab)
            out << s.page.data();
    return out;
}

common::ListPage *TFrm_Ana_Form::page(const QString &id) const
{
    // If two pages share an id, the first one wins, and it yields null once that page is gone.
    for (const PageSlot &s : m_pages)
        if (s.id == id)
            return s.page.data();
    return nullptr;
}

void TFrm_Ana_Form::showPage(int page)
{
    PageControl->setCurrentIndex(page);
    // Pages are notified after the switch, so each one is already on the visible tab when
    // pageShown runs.
    for (common::ListPage *p : pagesOn(page))
        p->pageShown();
}

void TFrm_Ana_Form::onSiparisler()
{
    showPage(PageSiparis);
}

void TFrm_Ana_Form::onGunlukSiparis()
{
    showPage(PageGunlukSiparis);
}

void TFrm_Ana_Form::onCariler()
{
    showPage(PageCariler);
}

void TFrm_Ana_Form::onUrunler()
{
    showPage(PageStoklar);
}

void TFrm_Ana_Form::onKasa()
{
    showPage(PageKasa);
}

void TFrm_Ana_Form::onHarita()
{
    Pm_Harita->popup(QCursor::pos());
}

void TFrm_Ana_Form::onRehber11811()
{
    openAddress(QStringLiteral("REHBER_11811"));
}

void TFrm_Ana_Form::onCallerID()
{
    m_navigator->open(common::nav::CallerIdDevice);
}

void TFrm_Ana_Form::onTanimlar()
{
    Pm_Tanimlar->popup(QCursor::pos());
}

void TFrm_Ana_Form::onYardim()
{
    Pm_Yardim->popup(QCursor::pos());
}

void TFrm_Ana_Form::onProgramdanCikis()
{
    if (!common::Prompt::instance().confirm(this, QStringLiteral("Programdan çıkmak istiyor musunuz?"),
                                            QStringLiteral("Uyarı"), common::Prompt::Icon::Information))
        return;
    // The data module's disconnect step runs through common::runCommand, and its result is
    // ignored. The window closes either way, through closeEvent.
    if (DataModule)
        common::runCommand(this, [this] { DataModule->disconnect(); });
    close();
}

// The definition windows are filled in by their own work items.
// The definition windows belong to their libraries; the menu only asks.
void TFrm_Ana_Form::onPersonelTanimla() { m_navigator->open(common::nav::Couriers); }
void TFrm_Ana_Form::onBolgeTanimla() { m_navigator->open(common::nav::Regions); }
void TFrm_Ana_Form::onTeslimYeriTanimlari() { m_navigator->open(common::nav::DeliveryPlaces); }
void TFrm_Ana_Form::onOdemeTipiTanimla() { m_navigator->open(common::nav::PaymentTypes); }
void TFrm_Ana_Form::onGenelAyarlar() { m_navigator->open(common::nav::Settings); }
void TFrm_Ana_Form::onKullaniciTanimlari() { m_navigator->open(common::nav::Users); }
void TFrm_Ana_Form::onSirketim() { m_navigator->open(common::nav::OwnFirm); }

void TFrm_Ana_Form::onWebSayfasi()
{
    common::Shell::instance().openUrl(QUrl(app::publisher().web));
}

void TFrm_Ana_Form::onEMailGonder()
{
    common::Shell::instance().openMail(app::publisher().email, app::MailSubject);
}

void TFrm_Ana_Form::onProgramKlasoru()
{
    // A separator is appended so the folder shown ends in a path separator.
    const QString folder = QDir::toNativeSeparators(app::ProgramHome::home() + u'/');
    common::Prompt::instance().info(this, QStringLiteral("Programın Çalıştığı Klasör :\r\n") + folder,
                                    QStringLiteral("Bilgi"));
    common::Shell::instance().openFolder(app::ProgramHome::home());
}

void TFrm_Ana_Form::onHakkinda()
{
    const app::Publisher p = app::publisher();
    // The lines are joined with CRLF: program name and version, a blank line, then the publisher's
    // name, phones, web address and email.
    common::Prompt::instance().info(this,
                                    app::ProgramName + QStringLiteral("\r\nSürüm ") + app::ProgramVersion
                                        + QStringLiteral("\r\n\r\n") + p.name + QStringLiteral("\r\n") + p.phones
                                        + QStringLiteral("\r\n") + p.web + QStringLiteral("\r\n") + p.email,
                                    QStringLiteral("Hakkında"));
}

void TFrm_Ana_Form::openAddress(const QString &key)
{
    // The key is turned into a URL by app::webAddress and opened by the shell.
    common::Shell::instance().openUrl(QUrl(app::webAddress(key)));
}

void TFrm_Ana_Form::onTimer()
{
    // The caller-ID device is polled by the calls library's service with a
    // timer of its own (Timer2), so the main window names no device.
}

// --- show and close ----------------------------------------------------------

QString TFrm_Ana_Form::layoutFile(const common::ListPage &page)
{
    return app::ProgramHome::settingsFile(page.layoutKey());
}

void TFrm_Ana_Form::restoreLayouts()
{
    for (common::ListPage *p : pages())
        p->restoreLayout(layoutFile(*p));
}

void TFrm_Ana_Form::storeLayouts()
{
    // The settings folder is created before any page writes its layout file into it.
    QDir().mkpath(app::ProgramHome::settingsFolder());
    for (common::ListPage *p : pages())
        p->storeLayout(layoutFile(*p));
}

void TFrm_Ana_Form::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs the setup below; showing the window again after it is minimized or
    // hidden does none of it.
    if (m_shown)
        return;
    m_shown = true;
    fitWorkArea();
    // A window manager adds its frame a little later.
    QTimer::singleShot(100, this, [this] {
        // The second fit runs only if the frame that arrived later makes the window miss the work
        // area.
        if (frameGeometry() != QGuiApplication::primaryScreen()->availableGeometry())
            fitWorkArea();
    });
    // The index is set directly rather than through showPage, so no page gets pageShown on the
    // first show.
    PageControl->setCurrentIndex(PageSiparis);
    if (DataModule)
        common::runCommand(this, [this] { DataModule->activate(); });
    // Services and layouts come after the data module is activated; services start only here,
    // never in the constructor.
    startServices();
    Timer1->start();
    restoreLayouts();
}

void TFrm_Ana_Form::closeEvent(QCloseEvent *event)
{
    // A filter typed today is not carried into the next run.
    for (common::ListPage *p : pages())
        p->pageClosing();
    // pageClosing runs before layouts are stored, so what each page saves reflects its closing
    // state.
    storeLayouts();
    if (DataModule) {
        // Only these two list tables are closed; the full disconnect happens only through the exit
        // command.
        common::runCommand(this, [this] {
            DataModule->Tbl_Cari_Liste->close();
            DataModule->Tbl_Cari_Grup_Liste->close();
        });
    }
    Timer1->stop();
    event->accept();
}

} // namespace shell
