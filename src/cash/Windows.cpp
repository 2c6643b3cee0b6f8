#include "cash/Windows.h"

#include "cash/CashListPage.h"
#include "common/WindowRegistry.h"

namespace cash {

void registerWindows(common::WindowRegistry &registry)
{
    registry.addPage(QStringLiteral("kasa.liste"), common::MainTab::Kasa,
                     [](const common::PageContext &ctx, QWidget *parent) {
                         return new CashListPage(ctx.dataModule, ctx.navigator, parent);
                     });
}

} // namespace cash
