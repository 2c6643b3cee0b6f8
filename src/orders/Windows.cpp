#include "orders/Windows.h"

#include "common/WindowRegistry.h"
#include "orders/OrderListPage.h"

namespace orders {

void registerWindows(common::WindowRegistry &registry)
{
    registry.addPage(QStringLiteral("siparis.liste"), common::MainTab::Siparis,
                     [](const common::PageContext &ctx, QWidget *parent) {
                         return new OrderListPage(ctx.dataModule, parent);
                     });
}

} // namespace orders
