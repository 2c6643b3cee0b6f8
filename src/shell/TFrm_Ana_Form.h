#pragma once
// The main window: five full-window pages switched from a command bar, the
// definitions and help menus, the layouts of the two order grids kept
// between runs, and the end of the program.
#include <QMainWindow>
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
namespace common { class ListGrid; }

namespace shell {

class TFrm_Ana_Form : public QMainWindow {
    Q_OBJECT
public:
    // Page indices; other windows switch pages by them.
    enum Page { PageSiparis = 0, PageCariler = 1, PageStoklar = 2, PageKasa = 3, PageGunlukSiparis = 4 };

    // Takes ownership of both data modules: they live as long as the window,
    // which is the rest of the run.
    explicit TFrm_Ana_Form(data::TFrm_DataModule *dataModule, app::TFrm_DataModule_Firma *registry = nullptr,
                           QWidget *parent = nullptr);
    ~TFrm_Ana_Form() override;

    // Creates the main window and shows it; called once by the login.
    static TFrm_Ana_Form *ShowMainWindow(data::TFrm_DataModule *dataModule, app::TFrm_DataModule_Firma *registry);
    // The main window of the run; null before the login and once it is gone.
    static TFrm_Ana_Form *instance();

    // Whether Shift is held decides about the grid layout files. Tests give
    // their own answer; null goes back to asking the keyboard.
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

    // The order list (page 0) and the daily order lines (page 4) grids,
    // put in by the order lists.
    common::ListGrid *GrdCagri = nullptr, *GrdGSiparis = nullptr;
    void setOrderGrids(common::ListGrid *orders, common::ListGrid *daily);
    // The list grid of a page, whose filter the bar clears on switching.
    void setPageGrid(int page, common::ListGrid *grid);
    common::ListGrid *pageGrid(int page) const;
    // Shows a page and clears the filter of its grid.
    void showPage(int page);

    // No pop-up for hiding the bar.
    QMenu *createPopupMenu() override;

    // The layout files of the two order grids.
    static QString orderGridLayoutFile();
    static QString dailyGridLayoutFile();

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
    void restoreLayouts();
    void storeLayouts();
    bool shiftHeld() const;
    void openAddress(const QString &key);

    QPointer<common::ListGrid> m_pageGrids[5];
    bool m_shown = false;
};

} // namespace shell
