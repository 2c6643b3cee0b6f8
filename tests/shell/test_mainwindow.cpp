// The main window on a real firm database: its bar, tabs and menus, the
// exit question, the close button, the pages it takes from the window
// registry with their layout files (with and without Shift), and its
// navigator.
#include "app/core/ProgramHome.h"
#include "app/core/Settings.h"
#include "common/GridColumn.h"
#include "common/ListGrid.h"
#include "common/ListPage.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "common/WindowRegistry.h"
#include "customers/CustomerListPage.h"
#include "customers/Windows.h"
#include "data/DataModule.h"
#include "db/Error.h"
#include "orders/OrderListPage.h"
#include "orders/Windows.h"
#include "shell/TFrm_Ana_Form.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidgetAction>

using common::ListPage;
using common::MainTab;
using common::Prompt;
using shell::TFrm_Ana_Form;

namespace {

// A page of a window library that is not written yet: the staff list under
// a layout key of its own, recording what the main window asks of it.
class StandInPage : public ListPage {
public:
    // Builds a staff list page with two text columns, PERSONEL at 150 and GSM at 100, over the
    // module's staff dataset. shiftSkipsLayoutFiles takes that 150 as the designed width of the
    // staff column.
    StandInPage(data::TFrm_DataModule &dm, const QString &key, QWidget *parent) : ListPage(dm, key, parent)
    {
        grid()->setColumns({common::GridColumn::text(QStringLiteral("Personel"), QStringLiteral("PERSONEL"), 150),
                            common::GridColumn::text(QStringLiteral("GSM"), QStringLiteral("GSM"), 100)});
        grid()->setDataset(dm.Tbl_Personel_Liste);
    }
    // Counts each showing before handing on to the base page, so pageCommands can check that every
    // switch to the tab shows the page again: the first round expects 1, the second 2.
    void pageShown() override
    {
        ++shown;
        ListPage::pageShown();
    }
    // These are public so the tests read them directly. read and written hold full file paths, in
    // the order the main window asked for them.
    int shown = 0;
    QStringList read, written;

protected:
    // Records the path before the base page tries it, so a test sees the request even when no file
    // exists yet and the base returns false.
    bool readLayout(const QString &file) override
    {
        read << file;
        return ListPage::readLayout(file);
    }
    // Records the path before the base page stores the layout, so shiftSkipsLayoutFiles can count
    // writes that the main window skipped under Shift.
    bool writeLayout(const QString &file) override
    {
        written << file;
        return ListPage::writeLayout(file);
    }
};

// Captures the layout key by value, so every page the registry creates from this factory uses that
// key. The data module comes from the context of the window that creates the page.
common::PageFactory standIn(const QString &key)
{
    return [key](const common::PageContext &ctx, QWidget *parent) { return new StandInPage(ctx.dataModule, key, parent); };
}

// The captions of the bar as shown, "|" for a visible separator; hidden
// items are left out.
QStringList barCaptions(QToolBar *bar)
{
    QStringList out;
    // Walks the actions in bar order, so each separator lands between the same captions as on
    // screen.
    for (QAction *a : bar->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            out << QStringLiteral("|");
        } else if (auto *wa = qobject_cast<QWidgetAction *>(a)) {
            // Menu buttons sit on the bar as widget actions; their caption is read from the
            // button's default action. A widget action whose widget is not a tool button adds
            // nothing.
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(wa)))
                out << b->defaultAction()->text();
        } else {
            // A plain action shows its own text.
            out << a->text();
        }
    }
    // Hidden actions were skipped above, so this list is the visible bar only.
    return out;
}

QStringList menuCaptions(QMenu *menu)
{
    // Unlike barCaptions, this keeps hidden entries. It writes "|" for each separator and the text
    // for every other entry.
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

// Turns a layout key into the full settings path under the program home; the tests compare the
// paths a page recorded against this.
QString settingsFile(const char *key)
{
    return app::ProgramHome::settingsFile(QLatin1String(key));
}

} // namespace

// Each test gets a fresh connected fixture from init. cleanup deletes the window before the
// fixture, because the window becomes the parent of the data module (checked in creationAndShow).
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void creationAndShow();
    void barAndMenus();
    void pageCommands_data();
    void pageCommands();
    void exitAnsweredNoKeepsProgram();
    void exitAnsweredYesEnds();
    void closeButtonAsksNothingAndStoresLayouts();
    void shiftSkipsLayoutFiles_data();
    void shiftSkipsLayoutFiles();
    void registeredPageKeepsItsLayout();
    void navigatorRunsRegisteredHandlers();
    void helpMenu();

private:
    // The program's pages (orders) and a stand-in for the daily order lines.
    TFrm_Ana_Form *openWindow(const common::WindowRegistry *extra = nullptr);
    StandInPage *daily() const;
    orders::OrderListPage *orders() const;

    std::unique_ptr<testsupport::WindowFixture> m_f;
    QPointer<TFrm_Ana_Form> m_window;
};

// Runs once for the whole test run. ShowMainWindow and the constructor without a registry argument
// read this global registry; openWindow builds its own.
void TestMainWindow::initTestCase()
{
    // As the program does at start.
    orders::registerWindows(common::WindowRegistry::global());
    customers::registerWindows(common::WindowRegistry::global());
}

void TestMainWindow::init()
{
    // Connected start gives the first window a ready data module through takeDataModule.
    m_f = std::make_unique<testsupport::WindowFixture>(testsupport::WindowFixture::Start::Connected);
}

void TestMainWindow::cleanup()
{
    // m_window is a QPointer and is already null when a test has flushed the window's deferred
    // delete; deleting null does nothing.
    delete m_window;
    m_f.reset();
}

TFrm_Ana_Form *TestMainWindow::openWindow(const common::WindowRegistry *extra)
{
    // A private registry, so the customers library that initTestCase registered globally is absent
    // here.
    common::WindowRegistry windows;
    // The order library's pages but its daily one, which a stand-in takes
    // the place of (what the window writes for it is seen).
    common::WindowRegistry orderWindows;
    orders::registerWindows(orderWindows);
    // Copies every order page except the one on the daily order tab.
    for (const common::PageEntry &e : orderWindows.pages())
        if (e.tab != MainTab::GunlukSiparis)
            windows.addPage(e.id, e.tab, e.create);
    // Copies the order library's handlers too, so navigation requests from its pages still find
    // them.
    for (auto it = orderWindows.handlers().cbegin(); it != orderWindows.handlers().cend(); ++it)
        windows.setHandler(it.key(), it.value());
    windows.addPage(QStringLiteral("test.gunluk"), MainTab::GunlukSiparis, standIn(QStringLiteral("GrdGSiparis")));
    // Extra pages and handlers are added after the order library's, so they follow those pages on
    // a shared tab.
    if (extra) {
        for (const common::PageEntry &e : extra->pages())
            windows.addPage(e.id, e.tab, e.create);
        for (auto it = extra->handlers().cbegin(); it != extra->handlers().cend(); ++it)
            windows.setHandler(it.key(), it.value());
    }
    // The first window takes the fixture's module; a later one (the next
    // run) attaches afresh.
    data::TFrm_DataModule *dm = m_f->takeDataModule();
    // No parent widget; the window is a top-level window.
    m_window = new TFrm_Ana_Form(dm ? dm : m_f->connectAnother().release(), nullptr, windows);
    return m_window;
}

StandInPage *TestMainWindow::daily() const
{
    // static_cast is used without a check; see the rule on the declaration.
    return static_cast<StandInPage *>(m_window->page(QStringLiteral("test.gunluk")));
}

orders::OrderListPage *TestMainWindow::orders() const
{
    // qobject_cast gives null when the page under siparis.liste is not an order list.
    return qobject_cast<orders::OrderListPage *>(m_window->page(QStringLiteral("siparis.liste")));
}

void TestMainWindow::creationAndShow()
{
    // This test uses ShowMainWindow rather than openWindow, so its pages come from the global
    // registry: the orders and customers libraries.
    data::TFrm_DataModule *dm = m_f->takeDataModule();
    m_window = TFrm_Ana_Form::ShowMainWindow(dm, nullptr);
    TFrm_Ana_Form *w = m_window;
    QCOMPARE(TFrm_Ana_Form::instance(), w);
    // The window becomes the parent of the module, so deleting the window also deletes the module.
    QCOMPARE(dm->parent(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Velora Yazılım - Kuryon Sürüm :1.0.1"));
    // The program sets a Turkish default locale, and dates format day first with dots.
    QCOMPARE(QLocale().language(), QLocale::Turkish);
    QCOMPARE(QLocale().toString(QDate(2024, 3, 9), QStringLiteral("dd.MM.yyyy")), QStringLiteral("09.03.2024"));
    // the window with its frame fills the work area
    QCOMPARE(w->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());

    // five tabs inside a 7-pixel margin, the first one shown
    QCOMPARE(w->PageControl->count(), 5);
    // These run parallel in tab order, indices 0 to 4. The daily order tab is index 4, as in the
    // pageCommands table.
    const char *names[] = {"tb_cagri", "tb_rehber", "tb_stok", "tb_kasa", "tb_gunluk_siparis"};
    const char *captions[] = {"Siparis", "Cariler", "Stoklar", "Kasa", "Gunluk_Siparis"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(w->PageControl->widget(i)->objectName(), QLatin1String(names[i]));
        QCOMPARE(w->PageControl->widget(i)->windowTitle(), QLatin1String(captions[i]));
        QVERIFY(qobject_cast<QVBoxLayout *>(w->PageControl->widget(i)->layout()));
    }
    // The 7-pixel margin is on the central widget's layout around the tab control.
    QCOMPARE(w->centralWidget()->layout()->contentsMargins(), QMargins(7, 7, 7, 7));
    QCOMPARE(w->PageControl->currentIndex(), 0);

    // the registered order list is on the order tab, read when shown; the
    // daily order lines on theirs
    QCOMPARE(w->pages().size(), 3);
    // From the global registry, the daily tab holds the order library's own page, whose key is
    // GrdGSiparis.
    QCOMPARE(w->pagesOn(TFrm_Ana_Form::PageGunlukSiparis).value(0)->layoutKey(), QStringLiteral("GrdGSiparis"));
    auto *orderList = qobject_cast<orders::OrderListPage *>(w->pagesOn(TFrm_Ana_Form::PageSiparis).value(0));
    QVERIFY(orderList);
    QCOMPARE(orderList->parentWidget(), w->tb_cagri);
    // layoutFile derives the path from the page's key; for the order list that is GrdCagri.
    QCOMPARE(TFrm_Ana_Form::layoutFile(*orderList), settingsFile("GrdCagri"));
    // The order dataset is already open because the order tab is shown first. The customer
    // datasets are checked only after onCariler brings their tab up.
    QVERIFY(dm->Tbl_Siparis_Liste->isActive());
    // the customer page on its tab, read when the bar shows it
    auto *customerList = qobject_cast<customers::CustomerListPage *>(w->pagesOn(TFrm_Ana_Form::PageCariler).value(0));
    QVERIFY(customerList);
    QCOMPARE(customerList->parentWidget(), w->tb_rehber);
    QCOMPARE(TFrm_Ana_Form::layoutFile(*customerList), settingsFile("GrdRehber"));
    w->onCariler();
    QVERIFY(dm->Tbl_Cari_Liste->isActive());
    QVERIFY(dm->Tbl_Cari_Grup_Liste->isActive());
    // Switches back to the order tab.
    w->onSiparisler();

    // shown: the company module is active, the device timer runs
    QVERIFY(dm->Tbl_Tanimlar->isActive());
    QVERIFY(dm->Tr_Kayit.isActive());
    QVERIFY(dm->Tr_Tanim.isActive());
    // The device timer polls every 150 ms.
    QCOMPARE(w->Timer1->interval(), 150);
    QVERIFY(w->Timer1->isActive());
    // A normal start raises no prompt at all.
    QVERIFY(m_f->prompt.messages().isEmpty());
}

void TestMainWindow::barAndMenus()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    QToolBar *bar = w->BarManager;
    // A fixed bar that cannot be moved, floated or hidden from a context menu.
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
    QVERIFY(!bar->toggleViewAction()->isVisible());
    // No popup menu exists, so right-clicking the window offers nothing to hide the bar.
    QVERIFY(!w->createPopupMenu());
    QCOMPARE(barCaptions(bar), (QStringList{"Siparişler (Çağrı)", "Günlük Sipariş (Ürünler)", "|", "Cariler (Müşteriler)",
                                            "Ürünler", "Kasa", "|", "Caller ID", "Tanımlar", "Yardım", "|",
                                            "Programdan Çıkış"}));
    // the map and directory items exist but never show
    QCOMPARE(w->Btn_Harita->text(), QStringLiteral("Harita (Adres)"));
    QCOMPARE(w->Btn_Rehber->text(), QStringLiteral("11811 Rehber"));
    // These actions exist with captions but stay hidden, which is why barCaptions leaves them out.
    QVERIFY(!w->Btn_Harita->isVisible());
    QVERIFY(!w->Btn_Rehber->isVisible());
    // the exit command is at the right end (on a screen wide enough for
    // the whole bar; the test screen is 800 pixels)
    w->resize(1600, 800);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Waits until the resize reaches the bar's layout.
    QTRY_VERIFY(bar->width() > 1500);
    QWidget *exitButton = bar->widgetForAction(w->Btn_Cikis);
    // The offset of four counts in the full action list, hidden actions included, so it is not the
    // visible distance between help and exit.
    QWidget *helpButton = bar->widgetForAction(bar->actions().at(bar->actions().indexOf(w->Btn_Cikis) - 4));
    // Exit sits near the right edge with a gap of more than 100 pixels after help, so the space
    // between them stretches.
    QVERIFY(exitButton->geometry().right() > bar->width() - 80);
    QVERIFY(exitButton->geometry().left() > helpButton->geometry().right() + 100);

    QCOMPARE(menuCaptions(w->Pm_Tanimlar),
             (QStringList{"Personel Tanımla", "Bölge Tanımla", "Teslim Yeri Tanımları", "Ödeme Tipi Tanımla",
                          "Genel Ayarlar", "|", "Kullanıcı Tanımları", "Şirketim"}));
    QCOMPARE(menuCaptions(w->Pm_Yardim),
             (QStringList{"Velora Yazılım Web Sayfası", "Velora Yazılım'a E-Mail Gönder", "Programın Çalıştığı Klasör",
                          "Hakkında"}));
    // Five entries, separators counted as "|".
    QCOMPARE(menuCaptions(w->Pm_Harita).size(), 5);
    // the menu buttons carry their menus on the arrow
    for (QToolButton *b : bar->findChildren<QToolButton *>()) {
        if (b->defaultAction() && b->defaultAction()->text() == QStringLiteral("Tanımlar"))
            QCOMPARE(b->menu(), w->Pm_Tanimlar);
    }
    // every definitions entry asks the navigator for its window; with none
    // registered the operator reads which one is missing
    for (QAction *a : w->Pm_Tanimlar->actions())
        a->trigger();
    // Eight entries were triggered, but the separator does nothing, so seven notices arrive in
    // menu order.
    QCOMPARE(m_f->prompt.texts(),
             (QStringList{common::Navigator::notAvailableText(common::nav::Couriers),
                          common::Navigator::notAvailableText(common::nav::Regions),
                          common::Navigator::notAvailableText(common::nav::DeliveryPlaces),
                          common::Navigator::notAvailableText(common::nav::PaymentTypes),
                          common::Navigator::notAvailableText(common::nav::Settings),
                          common::Navigator::notAvailableText(common::nav::Users),
                          common::Navigator::notAvailableText(common::nav::OwnFirm)}));
    // These notices leave the window open.
    QVERIFY(w->isVisible());
}

void TestMainWindow::pageCommands_data()
{
    // command is the name of a slot on the window; page is the tab index that slot must show. The
    // daily order is second on the bar but tab 4.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("page");
    QTest::newRow("Siparişler") << "onSiparisler" << 0;
    QTest::newRow("Günlük Sipariş") << "onGunlukSiparis" << 4;
    QTest::newRow("Cariler") << "onCariler" << 1;
    QTest::newRow("Ürünler") << "onUrunler" << 2;
    QTest::newRow("Kasa") << "onKasa" << 3;
}

void TestMainWindow::pageCommands()
{
    QFETCH(QString, command);
    QFETCH(int, page);
    common::WindowRegistry extra;
    for (int tab : {1, 2, 3})
        extra.addPage(QStringLiteral("test.%1").arg(tab), MainTab(tab), standIn(QStringLiteral("Test%1").arg(tab)));
    TFrm_Ana_Form *w = openWindow(&extra);
    w->show();
    // Starts away from the target: on tab 3 when the target is 2, otherwise on tab 2.
    w->PageControl->setCurrentIndex(page == 2 ? 3 : 2);
    ListPage *target = w->pagesOn(page).value(0);
    QVERIFY(target);
    const QString key = qobject_cast<orders::OrderListPage *>(target) ? QStringLiteral("CARI_ADI") : QStringLiteral("PERSONEL");

    // every switch empties the page's filter row
    for (int round = 0; round < 2; ++round) {
        // Types a filter before each switch, so each round checks that the switch clears it again.
        target->grid()->setFilterText(key, QStringLiteral("X"));
        // Calls the slot by name; this fails if the name is not an invokable slot of the window.
        QVERIFY(QMetaObject::invokeMethod(w, command.toLatin1().constData()));
        QCOMPARE(w->PageControl->currentIndex(), page);
        QCOMPARE(target->grid()->filterText(key), QString());
        // dynamic_cast gives null for the order list on tab 0, which has no counter.
        if (auto *p = dynamic_cast<StandInPage *>(target))
            QCOMPARE(p->shown, round + 1);
    }
    // Switching tabs never prompts.
    QVERIFY(m_f->prompt.messages().isEmpty());
}

void TestMainWindow::exitAnsweredNoKeepsProgram()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    // Queues the operator's No as the reply to the next confirmation.
    m_f->prompt.answer(false);
    w->onProgramdanCikis();
    // Exactly one question and no further message.
    QCOMPARE(m_f->prompt.messages().size(), 1);
    const auto q = m_f->prompt.last();
    QCOMPARE(q.text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
    QCOMPARE(q.caption, QStringLiteral("Uyarı"));
    QCOMPARE(q.icon, Prompt::Icon::Information);
    QCOMPARE(q.kind, Prompt::Kind::Confirm);
    QVERIFY(w->isVisible());
    QVERIFY(w->DataModule->isConnected());
    QVERIFY(daily()->written.isEmpty());
    QVERIFY(!QFile::exists(settingsFile("GrdCagri")));
}

void TestMainWindow::exitAnsweredYesEnds()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    // Kept before exit, because the window deletes itself later and daily() would then have no
    // window to ask.
    data::TFrm_DataModule *dm = w->DataModule;
    StandInPage *dailyPage = daily();
    m_f->prompt.answer(true);
    w->onProgramdanCikis();
    QVERIFY(!w->isVisible());
    QVERIFY(!dm->isConnected());
    // Exactly one write, to the daily layout path.
    QCOMPARE(dailyPage->written, QStringList{settingsFile("GrdGSiparis")});
    QVERIFY(QFile::exists(settingsFile("GrdCagri")));
    // The window was only scheduled for deletion; flushing deferred deletes ends it, which clears
    // both the QPointer and the instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QVERIFY(!TFrm_Ana_Form::instance());
}

void TestMainWindow::closeButtonAsksNothingAndStoresLayouts()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    // Opened here so that the check at the end shows closing the window closed it.
    w->DataModule->Tbl_Cari_Grup_Liste->open();
    orders()->grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("X"));
    daily()->grid()->setFilterText(QStringLiteral("PERSONEL"), QStringLiteral("X"));
    // The close button closes at once, unlike the exit command, which asks first.
    QVERIFY(w->close());
    QVERIFY(m_f->prompt.messages().isEmpty());
    // a filter typed today is not carried into the next run
    QCOMPARE(orders()->grid()->filterText(QStringLiteral("CARI_ADI")), QString());
    QCOMPARE(daily()->grid()->filterText(QStringLiteral("PERSONEL")), QString());
    // One write per page, to the page's own key path.
    QCOMPARE(daily()->written, QStringList{settingsFile("GrdGSiparis")});
    QVERIFY(QFile::exists(settingsFile("GrdCagri")));
    QVERIFY(QFile::exists(settingsFile("GrdGSiparis")));
    QVERIFY(!w->DataModule->Tbl_Cari_Grup_Liste->isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
}

void TestMainWindow::shiftSkipsLayoutFiles_data()
{
    // Two flags for the two moments Shift is read; no row sets both.
    QTest::addColumn<bool>("shiftOnShow");
    QTest::addColumn<bool>("shiftOnClose");
    QTest::newRow("no Shift") << false << false;
    QTest::newRow("Shift on show") << true << false;
    QTest::newRow("Shift on close") << false << true;
}

void TestMainWindow::shiftSkipsLayoutFiles()
{
    QFETCH(bool, shiftOnShow);
    QFETCH(bool, shiftOnClose);
    // The widths of one column of each grid: the order list's phone column
    // (designed 100) and the stand-in's staff column (designed 150).
    auto widths = [this] {
        const common::ListGrid *o = orders()->grid();
        const common::ListGrid *d = daily()->grid();
        return QList<int>{o->columnWidth(o->columnIndex(QStringLiteral("TELEFON"))),
                          d->columnWidth(d->columnIndex(QStringLiteral("PERSONEL")))};
    };
    auto setWidths = [this](int order, int staff) {
        common::ListGrid *o = orders()->grid();
        common::ListGrid *d = daily()->grid();
        o->setColumnWidth(o->columnIndex(QStringLiteral("TELEFON")), order);
        d->setColumnWidth(d->columnIndex(QStringLiteral("PERSONEL")), staff);
    };
    // Flushes deferred deletes so the window is gone before the next openWindow. A failed QVERIFY
    // here returns only from the lambda.
    auto closeWindow = [this] {
        QVERIFY(m_window->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window);
    };

    // an earlier run left its layouts
    openWindow()->show();
    // The first run has no layout files yet, so both columns show their designed widths.
    QCOMPARE(widths(), (QList<int>{100, 150}));
    // Stored on close without Shift, giving the next run 123 and 133.
    setWidths(123, 133);
    closeWindow();

    // Shift held while the window shows skips reading the layout files.
    m_f->setShift(shiftOnShow);
    openWindow()->show();
    QCOMPARE(daily()->read.size(), shiftOnShow ? 0 : 1);
    QCOMPARE(widths(), shiftOnShow ? (QList<int>{100, 150}) : (QList<int>{123, 133}));
    // These reach the files only if the close below writes.
    setWidths(77, 88);
    // Shift is read again at close, so it can differ from the value at show.
    m_f->setShift(shiftOnClose);
    StandInPage *dailyPage = daily();
    QVERIFY(m_window->close());
    QCOMPARE(dailyPage->written.size(), shiftOnClose ? 0 : 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // what the next run starts with
    m_f->setShift(false);
    openWindow()->show();
    // Shift on close keeps the first run's 123 and 133. The other rows wrote 77 and 88, including
    // "Shift on show", which skipped only the read.
    QCOMPARE(widths(), shiftOnClose ? (QList<int>{123, 133}) : (QList<int>{77, 88}));
}

void TestMainWindow::registeredPageKeepsItsLayout()
{
    // A window library registers its page; the main window names nothing.
    common::WindowRegistry::global().addPage(QStringLiteral("test.kasa"), MainTab::Kasa, standIn(QStringLiteral("GrdTestKasa")));
    // Removes the global entry when the test ends, even on failure, so later tests see the global
    // registry unchanged.
    const auto unregister = qScopeGuard([] { common::WindowRegistry::global().removePage(QStringLiteral("test.kasa")); });
    // Uses the constructor without a registry, so the page comes from the global registry.
    auto open = [this] {
        data::TFrm_DataModule *dm = m_f->takeDataModule();
        m_window = new TFrm_Ana_Form(dm ? dm : m_f->connectAnother().release());
        m_window->show();
        auto *p = dynamic_cast<StandInPage *>(m_window->page(QStringLiteral("test.kasa")));
        return p;
    };
    StandInPage *page = open();
    QVERIFY(page);
    QCOMPARE(page->parentWidget(), m_window->tb_kasa);
    common::ListGrid *grid = page->grid();
    // These indices are reused on the second window, whose columns the same constructor builds in
    // the same order.
    const int staff = grid->columnIndex(QStringLiteral("PERSONEL"));
    const int gsm = grid->columnIndex(QStringLiteral("GSM"));
    grid->setColumnWidth(staff, 140);
    // Both width and visibility must survive the stored layout.
    grid->setColumnVisible(gsm, false);
    QVERIFY(m_window->close());
    QCOMPARE(page->written, QStringList{settingsFile("GrdTestKasa")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QFile::exists(settingsFile("GrdTestKasa")));

    page = open();
    // The second window reads the file the first one wrote.
    QCOMPARE(page->read, QStringList{settingsFile("GrdTestKasa")});
    QCOMPARE(page->grid()->columnWidth(staff), 140);
    QVERIFY(!page->grid()->isColumnVisible(gsm));
}

void TestMainWindow::navigatorRunsRegisteredHandlers()
{
    using common::NavRequest;
    common::WindowRegistry extra;
    NavRequest seen;
    // Captures the request by reference and answers 77, so the test can check what the navigator
    // passed.
    extra.setHandler(common::nav::CustomerCard, [&seen](const NavRequest &r) {
        seen = r;
        return QVariant(77);
    });
    // Throws a database error, as a failing card window would.
    extra.setHandler(common::nav::OrderCard, [](const NavRequest &) -> QVariant {
        throw db::Error(QStringLiteral("Sunucu bağlantısı koptu"));
    });
    TFrm_Ana_Form *w = openWindow(&extra);
    w->show();
    common::Navigator *nav = w->navigator();
    // The navigator is a child of the window, so it goes when the window does.
    QCOMPARE(nav->parent(), w);

    // The result of the handler comes back unchanged; the request carries the id 12, the window as
    // origin, the navigator and the window's data module.
    QCOMPARE(nav->openCustomerCard(12), QVariant(77));
    QCOMPARE(seen.what, common::nav::CustomerCard);
    QCOMPARE(seen.id(), 12);
    QCOMPARE(seen.from, w);
    QCOMPARE(seen.navigator, nav);
    QCOMPARE(seen.dataModule, w->DataModule);
    QVERIFY(m_f->prompt.messages().isEmpty());

    // a database failure in the opened window: its message, no result
    QVERIFY(!nav->openOrderCard(5, w->tb_cagri).isValid());
    QCOMPARE(m_f->prompt.last().kind, Prompt::Kind::Error);
    QCOMPARE(m_f->prompt.last().text, QStringLiteral("Sunucu bağlantısı koptu"));

    // a request nobody handles: a notice, not silence
    QVERIFY(!nav->open(QStringLiteral("deneme.yok")).isValid());
    QCOMPARE(m_f->prompt.last().kind, Prompt::Kind::Info);
    QCOMPARE(m_f->prompt.last().text,
             QStringLiteral("İstenen pencere açılamadı: bu pencere programın bu sürümünde henüz yok."));

    // Its three fields reach the handler as the arguments line, phone and customerId.
    const common::CallInfo call{QStringLiteral("2"), QStringLiteral("5321234567"), 41};

    // A handler can be set on the navigator after the window is built.
    nav->setHandler(common::nav::NewOrderForCall, [&seen](const NavRequest &r) {
        seen = r;
        return QVariant();
    });
    // The origin passed here, the order tab, becomes the request's from.
    nav->newOrderForCall(call, w->tb_cagri);
    QCOMPARE(seen.arg(QStringLiteral("line")).toString(), QStringLiteral("2"));
    QCOMPARE(seen.arg(QStringLiteral("phone")).toString(), QStringLiteral("5321234567"));
    QCOMPARE(seen.arg(QStringLiteral("customerId")).toLongLong(), 41);
    QCOMPARE(seen.from, w->tb_cagri);
    // Only the error and the notice above were prompts; handled requests add none.
    QCOMPARE(m_f->prompt.messages().size(), 2);
}

void TestMainWindow::helpMenu()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    w->onWebSayfasi();
    w->onEMailGonder();
    // Both commands go to the recording shell instead of opening anything.
    QCOMPARE(m_f->shell.calls().size(), 2);
    QCOMPARE(m_f->shell.calls()[0].url, QUrl(app::publisher().web));
    QCOMPARE(m_f->shell.calls()[1].address, app::publisher().email);
    QCOMPARE(m_f->shell.calls()[1].subject, app::MailSubject);

    w->onProgramKlasoru();
    // The message shows the cleaned home path with a trailing slash after a CRLF, while the folder
    // opened below has none.
    QCOMPARE(m_f->prompt.last().text,
             QStringLiteral("Programın Çalıştığı Klasör :\r\n") + QDir::cleanPath(m_f->home->path()) + u'/');
    QCOMPARE(m_f->prompt.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(m_f->prompt.last().icon, Prompt::Icon::Information);
    QCOMPARE(m_f->shell.calls().last().kind, common::RecordingShell::Kind::Folder);
    QCOMPARE(m_f->shell.calls().last().path, QDir::cleanPath(m_f->home->path()));

    w->onHakkinda();
    const QString about = m_f->prompt.last().text;
    // The about text is checked only for containing these parts.
    for (const char *part : {"Velora Kuryon", "1.0.1", "VELORA YAZILIM"})
        QVERIFY2(about.contains(QString::fromUtf8(part)), part);

    // the addresses are settings
    {
        // Scoped so QSettings writes the value and closes before the next command reads it.
        QSettings s(app::ProgramHome::settingsFile(QStringLiteral("Program.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("YAYINCI/EMAIL"), QStringLiteral("satis@ornek.test"));
    }
    // The mail address is read from the settings at each call, so the changed value shows at once.
    w->onEMailGonder();
    QCOMPARE(m_f->shell.calls().last().address, QStringLiteral("satis@ornek.test"));
}

// QTEST_MAIN creates a full application object, which the windows here need.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
