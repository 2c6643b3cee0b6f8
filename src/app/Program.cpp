#include "app/Program.h"

#include "app/TFrm_Giris.h"
#include "app/TFrm_Ilk_Kurulum.h"
#include "app/core/ProgramHome.h"
#include "app/core/Settings.h"
#include "admin/Windows.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "common/Translations.h"
#include "common/WindowRegistry.h"
#include "calls/Windows.h"
#include "customers/Windows.h"
#include "definitions/Windows.h"
#include "cash/Windows.h"
#include "orders/Windows.h"
#include "reports/TFrm_DataModule_Rapor.h"
#include "reports/Windows.h"
#include "stock/Windows.h"
#include "db/Shutdown.h"
#include "shell/TFrm_Ana_Form.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QPalette>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

// SIGINT and SIGTERM end the run the way the operator's own exit does. The
// handler only writes the signal's number into a pipe; the event loop reads
// it and does the rest.
int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int sig)
{
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void setTerminationHandler(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

class TerminationSignals : public QObject {
public:
    TerminationSignals()
    {
        // Firebird's client would otherwise shut the connections itself on
        // these signals, before the windows could roll back and store.
        db::keepConnectionsOnSignals();
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            char buf[16];
            while (::read(signalPipe[0], buf, sizeof buf) > 0) {
            }
            if (m_received)
                return;
            m_received = true;
            // A second signal ends the program at once, should the orderly
            // end hang.
            setTerminationHandler(SIG_DFL);
            endRun();
        });
        setTerminationHandler(onTerminationSignal);
    }

    ~TerminationSignals() override
    {
        setTerminationHandler(SIG_DFL);
        for (int &fd : signalPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

    bool received() const { return m_received; }

private:
    static void endRun()
    {
        // Modal dialogs first: each runs a loop of its own that would keep
        // going under a closed main window.
        for (int guard = 0; guard < 32; ++guard) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            if (QApplication::activeModalWidget() == modal)
                modal->hide();
        }
        // The main window's close stores the grid layouts; its data modules
        // roll back what was not committed when the window goes.
        if (shell::TFrm_Ana_Form *main = shell::TFrm_Ana_Form::instance())
            main->close();
        QCoreApplication::exit(0);
    }

    bool m_received = false;
};

} // namespace

void applyAppearance(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QColor window(0xe6, 0xe9, 0xee);
    const QColor button(0xdc, 0xe1, 0xe8);
    const QColor text(0x1f, 0x23, 0x28);
    const QColor disabledText(0x8c, 0x92, 0x9a);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf3, 0xf5, 0xf8));
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xf0, 0xf2, 0xf5));
    p.setColor(QPalette::Mid, QColor(0xb4, 0xbb, 0xc4));
    p.setColor(QPalette::Dark, QColor(0x98, 0xa0, 0xab));
    p.setColor(QPalette::Shadow, QColor(0x5a, 0x60, 0x68));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x78, 0xc8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x1a, 0x55, 0xb0));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    app.setPalette(p);

    QIcon::setThemeName(QStringLiteral("breeze"));
}

void registerWindows(common::WindowRegistry &registry)
{
    orders::registerWindows(registry);
    cash::registerWindows(registry);
    customers::registerWindows(registry);
    definitions::registerWindows(registry);
    stock::registerWindows(registry);
    calls::registerWindows(registry);
    admin::registerWindows(registry);
    reports::registerWindows(registry);
}

int runProgram(QApplication &app)
{
    QCoreApplication::setApplicationName(ProgramTitle);
    QCoreApplication::setApplicationVersion(ProgramVersion);
    if (!ProgramHome::initFromArguments(QCoreApplication::arguments())) {
        std::fprintf(stderr, "--home bir klasör adı bekler.\n");
        return 2;
    }
    applyAppearance(app);
    common::installTurkishTranslations(app);
    common::Prompt::install(std::make_unique<common::QtPrompt>());
    common::Shell::install(std::make_unique<common::DesktopShell>());
    registerWindows(common::WindowRegistry::global());
    // The shipped report templates, where the shop has none of its own.
    reports::TFrm_DataModule_Rapor::installTemplates();
    TerminationSignals stopSignals;

    {
        const DbSettings settings = readDbSettings();
        if (TFrm_Ilk_Kurulum::needed(settings)) {
            TFrm_Ilk_Kurulum first(settings.dataFolder);
            if (first.exec() != QDialog::Accepted)
                return 0;
        }
    }

    {
        TFrm_Giris login;
        login.exec();
    }

    shell::TFrm_Ana_Form *main = shell::TFrm_Ana_Form::instance();
    if (!main)
        return 0;
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(main, &QObject::destroyed, &app, &QCoreApplication::quit);
    int code = 0;
    if (stopSignals.received())
        main->close(); // the signal came while the login was finishing
    else
        code = app.exec();
    // A signal's end leaves the closed window to a later event loop that
    // never comes: delete it here, so its data modules roll back.
    delete shell::TFrm_Ana_Form::instance();
    return code;
}

} // namespace app
