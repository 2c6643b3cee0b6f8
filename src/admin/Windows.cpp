#include "admin/Windows.h"

#include "admin/TFrm_Firma_Tanimlari.h"
#include "admin/TFrm_Kullanici.h"
#include "admin/TFrm_Tanimlar.h"
#include "app/core/Settings.h"
#include "app/core/TFrm_DataModule_Firma.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "common/WindowRegistry.h"
#include "data/DataModule.h"

namespace admin {

namespace {
// The registry module of the run; null (after telling the operator) when
// the program was started without one.
app::TFrm_DataModule_Firma *registryOf(QWidget *from)
{
    app::TFrm_DataModule_Firma *registry = app::TFrm_DataModule_Firma::current();
    if (!registry || !registry->isConnected()) {
        common::Prompt::instance().info(from, QStringLiteral("Firma kayıtlarına bağlı değilsiniz !"));
        return nullptr;
    }
    return registry;
}
} // namespace

void registerWindows(common::WindowRegistry &registry)
{
    registry.setHandler(common::nav::Settings, [](const common::NavRequest &r) -> QVariant {
        TFrm_Tanimlar window(*r.dataModule, r.from);
        if (!window.prepare())
            return {};
        return window.exec() == QDialog::Accepted ? QVariant(true) : QVariant();
    });
    registry.setHandler(common::nav::Users, [](const common::NavRequest &r) -> QVariant {
        app::TFrm_DataModule_Firma *reg = registryOf(r.from);
        if (!reg)
            return {};
        TFrm_Kullanici window(*reg, r.from);
        window.exec();
        return {};
    });
    registry.setHandler(common::nav::OwnFirm, [](const common::NavRequest &r) -> QVariant {
        app::TFrm_DataModule_Firma *reg = registryOf(r.from);
        if (!reg)
            return {};
        // The folder of the registry the run is attached to, so a new firm's
        // database lies beside the registry that names it.
        TFrm_Firma_Tanimlari window(*reg, app::DataFolder(), app::ServerCredentials(), r.from);
        if (r.dataModule && r.dataModule->isConnected())
            window.setOwnDatabase(r.dataModule->IBDatabase.params().database);
        window.exec();
        return {};
    });
}

} // namespace admin
