/*
 * Registers the calls library's entries with the window registry: a call-service factory under
 * cagri and a handler that opens the caller-ID device window.
 */
#include "calls/Windows.h"

#include "app/core/ProgramHome.h"
#include "calls/CallService.h"
#include "calls/TFrm_Cihaz_Baglanti.h"
#include "common/WindowRegistry.h"

namespace calls {

void registerWindows(common::WindowRegistry &registry)
{
    registry.addService(QStringLiteral("cagri"), [](const common::PageContext &ctx, QWidget *mainWindow) -> QObject * {
        // The service is parented to the main window and started before it is returned; both
        // entries read the same CallerId.ini settings file.
        auto *service = new CallService(ctx.dataModule, ctx.navigator,
                                        app::ProgramHome::settingsFile(QStringLiteral("CallerId.ini")), mainWindow);
        service->Start();
        return service;
    });
    registry.setHandler(common::nav::CallerIdDevice, [](const common::NavRequest &r) -> QVariant {
        TFrm_Cihaz_Baglanti::open(app::ProgramHome::settingsFile(QStringLiteral("CallerId.ini")), r.from);
        return {};
    });
}

} // namespace calls
