#include "customers/Windows.h"

#include "common/WindowRegistry.h"
#include "customers/CustomerListPage.h"
#include "customers/TFrm_Cari_Grup.h"

namespace customers {

void registerWindows(common::WindowRegistry &registry)
{
    registry.addPage(QStringLiteral("cari.liste"), common::MainTab::Cariler,
                     [](const common::PageContext &ctx, QWidget *parent) {
                         return new CustomerListPage(ctx.dataModule, ctx.navigator, parent);
                     });
    registry.setHandler(common::nav::CustomerGroups, [](const common::NavRequest &r) -> QVariant {
        return TFrm_Cari_Grup::run(*r.dataModule, r.from, r.arg(QStringLiteral("groupId"), -1).toLongLong());
    });
}

} // namespace customers
