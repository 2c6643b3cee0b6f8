#pragma once
// The main window: five full-window tabs switched from a command bar, the
// definitions and help menus, and the end of the program. The list pages on
// the tabs come from the window registry; the window keeps their layouts
// between runs and owns the navigator through which windows open one
// another. No page is named here.
#include "common/WindowRegistry.h"

#include <QMainWindow>
#include <QList>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace data { class TFrm_DataModule; }
namespace app { class TFrm_DataModule_Firma; }
namespace common {
class ListPage;
class Navigator;
class WindowRegistry;
} // namespace common

namespace shell {

class TFrm_Ana_Form : public QMainWindow {
    Q_OBJECT
public:
    // Tab indices (the same as common::MainTab).
    enum Page { PageSiparis = 0, PageCariler = 1, PageStoklar = 2, PageKasa = 3, PageGunlukSiparis = 4 };

    // Takes ownership of both data modules: they live as long as the window,
    // which is the rest of the run. With a company data module, the pages
    // and navigator handlers of the window registry are put in.
    explicit TFrm_Ana_Form(data::TFrm_DataModule *dataModule, app::TFrm_DataModule_Firma *registry = nullptr,
                           QWidget *parent = nullptr);
    TFrm_Ana_Form(data::TFrm_DataModule *dataModule, app::TFrm_DataModule_Firma *registry,
                  const common::WindowRegistry &windows, QWidget *parent = nullptr);
    ~TFrm_Ana_Form() override;

    // Creates the main window and shows it; called once by the login.
    static TFrm_Ana_Form *ShowMainWindow(data::TFrm_DataModule *dataModule, app::TFrm_DataModule_Firma *registry);
    // The main window of the run; null before the login and once it is gone.
    static TFrm_Ana_Form *instance();

    // Whether Shift is held decides about the grid layout files (see
    // common::ListPage). Tests give their own answer; null goes back to
    // asking the keyboard.
    static void setModifierQuery(std::function<Qt::KeyboardModifiers()> query);

    data::TFrm_DataModule *DataModule;
    app::TFrm_DataModule_Firma *DataModuleFirma;

    QStackedWidget *PageControl;
    QWidget *tb_cagri, *tb_rehber, *tb_stok, *tb_kasa, *tb_gunluk_siparis;

    QToolBar *BarManager;
    QAction *Btn_Siparisler, *Btn_Gunluk_Siparis, *Btn_Cariler, *Btn_Urunler, *Btn_Kasa, *Btn_Harita, *Btn_Rehber,
        *Btn_CallerID, *Btn_Tanimlar, *Btn_Yardim, *Btn_Cikis;
    QMenu *Pm_Tanimlar, *Pm_Yardim, *Pm_Harita;
    QTimer *Timer1;

    // Through it pages and cards open one another.
    common::Navigator *navigator() const { return m_navigator; }

    // Puts a list page on a tab; the window takes it over, tells it when it
    // is shown and keeps its layout.
    void addPage(int tab, const QString &id, common::ListPage *page);
    QList<common::ListPage *> pages() const;
    QList<common::ListPage *> pagesOn(int tab) const;
    common::ListPage *page(const QString &id) const;
    // Shows a tab; its pages empty their filters.
    void showPage(int page);
    // The layout file of a page: its key in the settings folder.
    static QString layoutFile(const common::ListPage &page);

    // No pop-up for hiding the bar.
    QMenu *createPopupMenu() override;

public slots:
    // bar
    void onSiparisler();
    void onGunlukSiparis();
    void onCariler();
    void onUrunler();
    void onKasa();
    void onHarita();
    void onRehber11811();
    void onCallerID();
    void onTanimlar();
    void onYardim();
    void onProgramdanCikis();
    // definitions menu
    void onPersonelTanimla();
    void onBolgeTanimla();
    void onTeslimYeriTanimlari();
    void onOdemeTipiTanimla();
    void onGenelAyarlar();
    void onKullaniciTanimlari();
    void onSirketim();
    // help menu
    void onWebSayfasi();
    void onEMailGonder();
    void onProgramKlasoru();
    void onHakkinda();
    // the device's status poll
    void onTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makePage(const char *name, const QString &caption);
    QAction *addCommand(const QString &iconName, const QString &caption, void (TFrm_Ana_Form::*slot)());
    QToolButton *addMenuCommand(const QString &iconName, const QString &caption, QMenu *menu,
                                void (TFrm_Ana_Form::*slot)());
    void buildBar();
    void buildMenus();
    void fitWorkArea();
    void createPages(const common::WindowRegistry &windows);
    void startServices();
    void restoreLayouts();
    void storeLayouts();
    void openAddress(const QString &key);

    struct PageSlot {
        QString id;
        int tab;
        QPointer<common::ListPage> page;
    };
    QList<PageSlot> m_pages;
    QList<common::ServiceEntry> m_services; // started when first shown
    common::Navigator *m_navigator = nullptr;
    bool m_shown = false;
};

} // namespace shell
