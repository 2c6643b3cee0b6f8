// The main window on a real firm database: its bar, pages and menus, the
// exit question, the close button, and the grid layout files with and
// without Shift.
#include "app/core/ProgramHome.h"
#include "app/core/Settings.h"
#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "shell/TFrm_Ana_Form.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

using common::Prompt;
using common::ScriptedPrompt;
using shell::TFrm_Ana_Form;

namespace {

// Stands in for the order grids: records what the window asks of it and
// writes a marker into the layout file.
class FakeGrid : public common::ListGrid {
public:
    using ListGrid::ListGrid;
    void clearFilter() override { ++cleared; }
    bool storeLayout(const QString &file) const override
    {
        stored << file;
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write("yeni") == 4;
    }
    bool restoreLayout(const QString &file) override
    {
        restored << file;
        return QFile::exists(file);
    }
    int cleared = 0;
    mutable QStringList stored;
    QStringList restored;
};

// The captions of the bar as shown, "|" for a visible separator; hidden
// items are left out.
QStringList barCaptions(QToolBar *bar)
{
    QStringList out;
    for (QAction *a : bar->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            out << QStringLiteral("|");
        } else if (auto *wa = qobject_cast<QWidgetAction *>(a)) {
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(wa)))
                out << b->defaultAction()->text();
        } else {
            out << a->text();
        }
    }
    return out;
}

QStringList menuCaptions(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

} // namespace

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
    void helpMenu();

private:
    TFrm_Ana_Form *openWindow();

    ScriptedPrompt *m_prompt = nullptr;
    common::RecordingShell *m_shell = nullptr;
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_firmPath;
    data::Credentials m_cred;
    QPointer<TFrm_Ana_Form> m_window;
    FakeGrid *m_orders = nullptr;
    FakeGrid *m_daily = nullptr;
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
};

void TestMainWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_prompt = &ScriptedPrompt::installNew();
    m_shell = &common::RecordingShell::installNew();
    m_cred = testsupport::credentials();
    m_dataDir = testsupport::makeTempDir();
    const QString folder = testsupport::dataFolderFor(m_dataDir->path());
    data::initDataFolder(folder, m_cred);
    const QString yol = data::addFirm(folder, QStringLiteral("F1"), QStringLiteral("Birinci Firma"), m_cred);
    data::addUser(folder, QStringLiteral("ALİ"), QStringLiteral("şifre"), m_cred);
    m_firmPath = data::firmDatabasePath(folder, yol);
    TFrm_Ana_Form::setModifierQuery([this] { return m_modifiers; });
}

void TestMainWindow::init()
{
    m_home = testsupport::makeTempDir();
    app::ProgramHome::setHome(m_home->path());
    m_prompt->clear();
    m_shell->clear();
    m_modifiers = Qt::NoModifier;
}

void TestMainWindow::cleanup()
{
    delete m_window;
}

TFrm_Ana_Form *TestMainWindow::openWindow()
{
    auto *dm = new data::TFrm_DataModule;
    dm->connectTo(data::paramsFor(m_firmPath, m_cred));
    m_window = new TFrm_Ana_Form(dm);
    m_orders = new FakeGrid(m_window->tb_cagri);
    m_daily = new FakeGrid(m_window->tb_gunluk_siparis);
    m_window->tb_cagri->layout()->addWidget(m_orders);
    m_window->tb_gunluk_siparis->layout()->addWidget(m_daily);
    m_window->setOrderGrids(m_orders, m_daily);
    return m_window;
}

void TestMainWindow::creationAndShow()
{
    auto *dm = new data::TFrm_DataModule;
    dm->connectTo(data::paramsFor(m_firmPath, m_cred));
    m_window = TFrm_Ana_Form::ShowMainWindow(dm, nullptr);
    TFrm_Ana_Form *w = m_window;
    QCOMPARE(TFrm_Ana_Form::instance(), w);
    QCOMPARE(dm->parent(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Velora Yazılım - Kuryon Sürüm :1.0.1"));
    QCOMPARE(QLocale().language(), QLocale::Turkish);
    QCOMPARE(QLocale().toString(QDate(2024, 3, 9), QStringLiteral("dd.MM.yyyy")), QStringLiteral("09.03.2024"));
    // the window with its frame fills the work area
    QCOMPARE(w->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());

    // five pages inside a 7-pixel margin, the first one shown
    QCOMPARE(w->PageControl->count(), 5);
    const char *names[] = {"tb_cagri", "tb_rehber", "tb_stok", "tb_kasa", "tb_gunluk_siparis"};
    const char *captions[] = {"Siparis", "Cariler", "Stoklar", "Kasa", "Gunluk_Siparis"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(w->PageControl->widget(i)->objectName(), QLatin1String(names[i]));
        QCOMPARE(w->PageControl->widget(i)->windowTitle(), QLatin1String(captions[i]));
    }
    QVERIFY(qobject_cast<QVBoxLayout *>(w->tb_cagri->layout()));
    QVERIFY(qobject_cast<QVBoxLayout *>(w->tb_gunluk_siparis->layout()));
    QCOMPARE(w->centralWidget()->layout()->contentsMargins(), QMargins(7, 7, 7, 7));
    QCOMPARE(w->PageControl->currentIndex(), 0);

    // shown: the company module is active, the device timer runs
    QVERIFY(dm->Tbl_Tanimlar->isActive());
    QVERIFY(dm->Tr_Kayit.isActive());
    QVERIFY(dm->Tr_Tanim.isActive());
    QCOMPARE(w->Timer1->interval(), 150);
    QVERIFY(w->Timer1->isActive());
    QVERIFY(m_prompt->messages().isEmpty());
}

void TestMainWindow::barAndMenus()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    QToolBar *bar = w->BarManager;
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
    QVERIFY(!bar->toggleViewAction()->isVisible());
    QVERIFY(!w->createPopupMenu());
    QCOMPARE(barCaptions(bar), (QStringList{"Siparişler (Çağrı)", "Günlük Sipariş (Ürünler)", "|", "Cariler (Müşteriler)",
                                            "Ürünler", "Kasa", "|", "Caller ID", "Tanımlar", "Yardım", "|",
                                            "Programdan Çıkış"}));
    // the map and directory items exist but never show
    QCOMPARE(w->Btn_Harita->text(), QStringLiteral("Harita (Adres)"));
    QCOMPARE(w->Btn_Rehber->text(), QStringLiteral("11811 Rehber"));
    QVERIFY(!w->Btn_Harita->isVisible());
    QVERIFY(!w->Btn_Rehber->isVisible());
    // the exit command is at the right end (on a screen wide enough for
    // the whole bar; the test screen is 800 pixels)
    w->resize(1600, 800);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY(bar->width() > 1500);
    QWidget *exitButton = bar->widgetForAction(w->Btn_Cikis);
    QWidget *helpButton = bar->widgetForAction(bar->actions().at(bar->actions().indexOf(w->Btn_Cikis) - 4));
    QVERIFY(exitButton->geometry().right() > bar->width() - 80);
    QVERIFY(exitButton->geometry().left() > helpButton->geometry().right() + 100);

    QCOMPARE(menuCaptions(w->Pm_Tanimlar),
             (QStringList{"Personel Tanımla", "Bölge Tanımla", "Teslim Yeri Tanımları", "Ödeme Tipi Tanımla",
                          "Genel Ayarlar", "|", "Kullanıcı Tanımları", "Şirketim"}));
    QCOMPARE(menuCaptions(w->Pm_Yardim),
             (QStringList{"Velora Yazılım Web Sayfası", "Velora Yazılım'a E-Mail Gönder", "Programın Çalıştığı Klasör",
                          "Hakkında"}));
    QCOMPARE(menuCaptions(w->Pm_Harita).size(), 5);
    // the menu buttons carry their menus on the arrow
    for (QToolButton *b : bar->findChildren<QToolButton *>()) {
        if (b->defaultAction() && b->defaultAction()->text() == QStringLiteral("Tanımlar"))
            QCOMPARE(b->menu(), w->Pm_Tanimlar);
    }
    // every definitions entry runs its command (empty until its window arrives)
    for (QAction *a : w->Pm_Tanimlar->actions())
        a->trigger();
    QVERIFY(m_prompt->messages().isEmpty());
    QVERIFY(w->isVisible());
}

void TestMainWindow::pageCommands_data()
{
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
    TFrm_Ana_Form *w = openWindow();
    auto *pageGrid = new FakeGrid(w->PageControl->widget(page));
    if (page != 0 && page != 4)
        w->setPageGrid(page, pageGrid);
    w->show();
    w->PageControl->setCurrentIndex(page == 2 ? 3 : 2);

    QVERIFY(QMetaObject::invokeMethod(w, command.toLatin1().constData()));
    QCOMPARE(w->PageControl->currentIndex(), page);
    FakeGrid *target = page == 0 ? m_orders : page == 4 ? m_daily : pageGrid;
    QCOMPARE(target->cleared, 1);
    // every switch clears the filter again
    QVERIFY(QMetaObject::invokeMethod(w, command.toLatin1().constData()));
    QCOMPARE(target->cleared, 2);
}

void TestMainWindow::exitAnsweredNoKeepsProgram()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    m_prompt->answer(false);
    w->onProgramdanCikis();
    QCOMPARE(m_prompt->messages().size(), 1);
    const auto q = m_prompt->last();
    QCOMPARE(q.text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
    QCOMPARE(q.caption, QStringLiteral("Uyarı"));
    QCOMPARE(q.icon, Prompt::Icon::Information);
    QCOMPARE(q.kind, Prompt::Kind::Confirm);
    QVERIFY(w->isVisible());
    QVERIFY(w->DataModule->isConnected());
    QVERIFY(m_orders->stored.isEmpty());
}

void TestMainWindow::exitAnsweredYesEnds()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    data::TFrm_DataModule *dm = w->DataModule;
    m_prompt->answer(true);
    w->onProgramdanCikis();
    QVERIFY(!w->isVisible());
    QVERIFY(!dm->isConnected());
    QCOMPARE(m_orders->stored, QStringList{TFrm_Ana_Form::orderGridLayoutFile()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QVERIFY(!TFrm_Ana_Form::instance());
}

void TestMainWindow::closeButtonAsksNothingAndStoresLayouts()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    w->DataModule->Tbl_Cari_Grup_Liste->open();
    QVERIFY(w->close());
    QVERIFY(m_prompt->messages().isEmpty());
    QCOMPARE(m_orders->cleared, 1);
    QCOMPARE(m_daily->cleared, 1);
    QCOMPARE(m_orders->stored, QStringList{app::ProgramHome::settingsFile(QStringLiteral("GrdCagri"))});
    QCOMPARE(m_daily->stored, QStringList{app::ProgramHome::settingsFile(QStringLiteral("GrdGSiparis"))});
    QVERIFY(QFile::exists(TFrm_Ana_Form::dailyGridLayoutFile()));
    QVERIFY(!w->DataModule->Tbl_Cari_Grup_Liste->isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
}

void TestMainWindow::shiftSkipsLayoutFiles_data()
{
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
    QDir().mkpath(app::ProgramHome::settingsFolder());
    for (const QString &file : {TFrm_Ana_Form::orderGridLayoutFile(), TFrm_Ana_Form::dailyGridLayoutFile()}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("eski");
    }

    TFrm_Ana_Form *w = openWindow();
    m_modifiers = shiftOnShow ? Qt::ShiftModifier : Qt::NoModifier;
    w->show();
    const QStringList expectRestore = shiftOnShow ? QStringList() : QStringList{TFrm_Ana_Form::orderGridLayoutFile()};
    QCOMPARE(m_orders->restored, expectRestore);
    QCOMPARE(m_daily->restored.size(), expectRestore.size());

    m_modifiers = shiftOnClose ? Qt::ShiftModifier : Qt::NoModifier;
    w->close();
    QCOMPARE(m_orders->stored.size(), shiftOnClose ? 0 : 1);
    QCOMPARE(m_daily->stored.size(), shiftOnClose ? 0 : 1);
    // the filters are cleared either way
    QCOMPARE(m_orders->cleared, 1);
    QFile f(TFrm_Ana_Form::orderGridLayoutFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), shiftOnClose ? QByteArray("eski") : QByteArray("yeni"));
}

void TestMainWindow::helpMenu()
{
    TFrm_Ana_Form *w = openWindow();
    w->show();
    w->onWebSayfasi();
    w->onEMailGonder();
    QCOMPARE(m_shell->calls().size(), 2);
    QCOMPARE(m_shell->calls()[0].url, QUrl(app::publisher().web));
    QCOMPARE(m_shell->calls()[1].address, app::publisher().email);
    QCOMPARE(m_shell->calls()[1].subject, app::MailSubject);

    w->onProgramKlasoru();
    QCOMPARE(m_prompt->last().text,
             QStringLiteral("Programın Çalıştığı Klasör :\r\n") + QDir::cleanPath(m_home->path()) + u'/');
    QCOMPARE(m_prompt->last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(m_prompt->last().icon, Prompt::Icon::Information);
    QCOMPARE(m_shell->calls().last().kind, common::RecordingShell::Kind::Folder);
    QCOMPARE(m_shell->calls().last().path, QDir::cleanPath(m_home->path()));

    w->onHakkinda();
    const QString about = m_prompt->last().text;
    for (const char *part : {"Velora Kuryon", "1.0.1", "VELORA YAZILIM"})
        QVERIFY2(about.contains(QString::fromUtf8(part)), part);

    // the addresses are settings
    {
        QSettings s(app::ProgramHome::settingsFile(QStringLiteral("Program.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("YAYINCI/EMAIL"), QStringLiteral("satis@ornek.test"));
    }
    w->onEMailGonder();
    QCOMPARE(m_shell->calls().last().address, QStringLiteral("satis@ornek.test"));
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
