#pragma once
// The world of one window test, in one line:
//
//     testsupport::WindowFixture f;   // f.dm(), f.prompt, f.shell, f.modifiers
//
// The program's home is a temporary folder; a data folder with the firm
// registry (made once per test process) gets a new firm whose database is a
// copy of the template; the company data module is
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
#include "db/Error.h"
#include "support/TestDb.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <memory>

namespace testsupport {

// A data folder with the registry (and, embedded, the template), made once
// per process. The local path; dataFolderFor() gives the run's address.
inline QString sharedDataDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = makeTempDir();
        data::initDataFolder(dataFolderFor(dir->path()), credentials());
    }
    return dir->path();
}

// Registers a new firm in the shared data folder with a copy of a template
// as its database: a file copy also when a (local) server is used, which
// would otherwise build every firm from the scripts. Returns the DATA_YOL.
inline QString addTestFirm(const QString &code, const QString &title)
{
    static int n = 0;
    const QString dir = sharedDataDir();
    const QString yol = QStringLiteral("TEST_%1").arg(++n);
    const QString own = data::templatePath(dir);
    const QString tpl = QFileInfo::exists(own) ? own : firmTemplatePath();
    const QString file = dir + u'/' + yol + QStringLiteral(".FDB");
    if (!QFile::copy(tpl, file))
        throw db::Error(QStringLiteral("Deneme firması kopyalanamadı: ") + file);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    data::executeInRegistry(dataFolderFor(dir), credentials(),
                            QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                                           "VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), :KOD, :UNVAN, :YOL)"),
                            {{QStringLiteral("KOD"), code}, {QStringLiteral("UNVAN"), title}, {QStringLiteral("YOL"), yol}});
    return yol;
}

class WindowFixture {
public:
    // Activated: ready for a page or card. Connected: as the login hands it
    // to the main window, which activates it when shown. NoModule: for
    // tests of the login, which makes its own.
    enum class Start { Activated, Connected, NoModule };

    explicit WindowFixture(Start start = Start::Activated)
        : home(makeTempDir()), dataFolder(dataFolderFor(sharedDataDir())), cred(credentials()),
          prompt(common::ScriptedPrompt::installNew()), shell(common::RecordingShell::installNew())
    {
        QStandardPaths::setTestModeEnabled(true);
        app::ProgramHome::setHome(home->path());
        static int firms = 0;
        ++firms;
        firmCode = QStringLiteral("F%1").arg(firms);
        dataYol = addTestFirm(firmCode, QStringLiteral("Deneme Firması %1").arg(firms));
        firmPath = data::firmDatabasePath(dataFolder, dataYol);
        common::ListPage::setModifierQuery([this] { return modifiers; });
        if (start == Start::NoModule)
            return;
        m_owned = std::make_unique<data::TFrm_DataModule>();
        m_dm = m_owned.get();
        m_dm->connectTo(data::paramsFor(firmPath, cred));
        if (start == Start::Activated)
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
    void execute(const QString &script) const
    {
        db::Connection conn;
        conn.open(data::paramsFor(firmPath, cred));
        conn.executeScript(script);
    }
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
