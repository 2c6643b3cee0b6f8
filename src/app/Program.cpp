#include "app/Program.h"

#include "app/TFrm_Giris.h"
#include "app/TFrm_Ilk_Kurulum.h"
#include "app/core/ProgramHome.h"
#include "app/core/Settings.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "common/Translations.h"
#include "common/WindowRegistry.h"
#include "orders/Windows.h"
#include "shell/TFrm_Ana_Form.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QStyleFactory>
#include <cstdio>

namespace app {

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
    return app.exec();
}

} // namespace app
