#include "admin/Windows.h"

#include "admin/TFrm_Tanimlar.h"
#include "common/Navigator.h"
#include "common/WindowRegistry.h"

namespace admin {

void registerWindows(common::WindowRegistry &registry)
{
    registry.setHandler(common::nav::Settings, [](const common::NavRequest &r) -> QVariant {
        TFrm_Tanimlar window(*r.dataModule, r.from);
        if (!window.prepare())
            return {};
        return window.exec() == QDialog::Accepted ? QVariant(true) : QVariant();
    });
}

} // namespace admin
