#include "calls/Windows.h"

#include "app/core/ProgramHome.h"
#include "calls/CallService.h"
#include "common/WindowRegistry.h"

namespace calls {

void registerWindows(common::WindowRegistry &registry)
{
    registry.addService(QStringLiteral("cagri"), [](const common::PageContext &ctx, QWidget *mainWindow) -> QObject * {
        auto *service = new CallService(ctx.dataModule, ctx.navigator,
                                        app::ProgramHome::settingsFile(QStringLiteral("CallerId.ini")), mainWindow);
        service->Start();
        return service;
    });
}

} // namespace calls
