/*
 * Registers the stock list page on the Stoklar main tab and two navigator handlers: one opens the
 * product card for the request's id, the other opens the product import window. Both pass on the
 * request's origin and a groupId read with -1 beside it.
 */
#include "stock/Windows.h"

#include "common/WindowRegistry.h"
#include "stock/StockListPage.h"
#include "stock/TFrm_Stok_Excel.h"
#include "stock/TFrm_Stok_Kart.h"

namespace stock {

void registerWindows(common::WindowRegistry &registry)
{
    registry.addPage(QStringLiteral("stok.liste"), common::MainTab::Stoklar,
                     [](const common::PageContext &ctx, QWidget *parent) {
                         return new StockListPage(ctx.dataModule, ctx.navigator, parent);
                     });
    registry.setHandler(common::nav::ProductCard, [](const common::NavRequest &r) -> QVariant {
        return TFrm_Stok_Kart::open(*r.dataModule, r.navigator, r.id(), r.arg(QStringLiteral("groupId"), -1).toLongLong(),
                                    r.from);
    });
    registry.setHandler(common::nav::ProductImport, [](const common::NavRequest &r) -> QVariant {
        return TFrm_Stok_Excel::open(*r.dataModule, r.arg(QStringLiteral("groupId"), -1).toLongLong(), r.from);
    });
}

} // namespace stock
