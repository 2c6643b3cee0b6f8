#pragma once
// The world of one window test, in one line:
//
//     testsupport::WindowFixture f;   // f.dm(), f.prompt, f.shell, f.modifiers
//
// The program's home is a temporary folder; a data folder with the firm
// registry and the template (made once per test process) gets a new firm
// whose database is a copy of the template; the company data module is
// connected to it and activated; a scripted prompt and a recording shell
// are installed; the Shift question is answered from f.modifiers.
//
// Header-only so that only tests with windows pull in the window libraries;
// such a test links kuryon_common (or a library above it).
#include "app/core/ProgramHome.h"
#include "common/ListPage.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "support/TestDb.h"

#include <QPointer>
#include <QStandardPaths>
#include <memory>

namespace testsupport {

// A data folder with the registry and the template, made once per process.
// Addressed the way this run reaches databases.
inline QString sharedDataFolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString folder;
    if (folder.isEmpty()) {
        dir = makeTempDir();
        folder = dataFolderFor(dir->path());
        data::initDataFolder(folder, credentials());
    }
    return folder;
}

class WindowFixture {
public:
    enum class Activate { Yes, No };

    // Activate::No leaves the module connected but not activated, as the
    // login hands it to the main window.
    explicit WindowFixture(Activate activate = Activate::Yes)
        : home(makeTempDir()), dataFolder(sharedDataFolder()), cred(credentials()),
          prompt(common::ScriptedPrompt::installNew()), shell(common::RecordingShell::installNew())
    {
        QStandardPaths::setTestModeEnabled(true);
        app::ProgramHome::setHome(home->path());
        static int firms = 0;
        ++firms;
        firmCode = QStringLiteral("F%1").arg(firms);
        dataYol = data::addFirm(dataFolder, firmCode, QStringLiteral("Deneme Firması %1").arg(firms), cred);
        firmPath = data::firmDatabasePath(dataFolder, dataYol);
        common::ListPage::setModifierQuery([this] { return modifiers; });
        m_owned = std::make_unique<data::TFrm_DataModule>();
        m_dm = m_owned.get();
        m_dm->connectTo(data::paramsFor(firmPath, cred));
        if (activate == Activate::Yes)
            m_dm->activate();
    }

    ~WindowFixture()
    {
        m_owned.reset();
        common::ListPage::setModifierQuery(nullptr);
        app::ProgramHome::setHome(QString());
    }

    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // The company data module; still usable after takeDataModule() while
    // the window that took it lives.
    data::TFrm_DataModule &dm() const { return *m_dm; }
    // Hands the module to the main window, which owns it from then on.
    data::TFrm_DataModule *takeDataModule() { return m_owned.release(); }
    bool dataModuleAlive() const { return !m_dm.isNull(); }

    // Runs a script on the firm database in a transaction of its own, committed.
    void execute(const QString &script) const { m_dm->IBDatabase.executeScript(script); }
    void execute(const char *script) const { execute(QString::fromUtf8(script)); }

    // Another attachment to the same firm (a second workstation).
    std::unique_ptr<data::TFrm_DataModule> connectAnother() const
    {
        auto other = std::make_unique<data::TFrm_DataModule>();
        other->connectTo(data::paramsFor(firmPath, cred));
        return other;
    }

    void setShift(bool held) { modifiers = held ? Qt::ShiftModifier : Qt::NoModifier; }

    std::unique_ptr<QTemporaryDir> home;
    QString dataFolder;
    data::Credentials cred;
    QString firmCode;
    QString dataYol;
    QString firmPath;
    common::ScriptedPrompt &prompt;
    common::RecordingShell &shell;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

private:
    std::unique_ptr<data::TFrm_DataModule> m_owned;
    QPointer<data::TFrm_DataModule> m_dm;
};

} // namespace testsupport
