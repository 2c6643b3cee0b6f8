/*
 * Registers the cash module's windows with the window registry: the Kasa main page, three sub-tabs
 * under the customer list, and the navigation handler that opens a deposit voucher. Each page and
 * panel is registered as a lambda that builds the widget from the page context and the given
 * parent.
 */
#include "cash/Windows.h"

#include "cash/CashListPage.h"
#include "cash/CustomerPanels.h"
#include "cash/TFrm_Depozito.h"
#include "common/Prompt.h"
#include "common/WindowRegistry.h"

namespace cash {

void registerWindows(common::WindowRegistry &registry)
{
    registry.addPage(QStringLiteral("kasa.liste"), common::MainTab::Kasa,
                     [](const common::PageContext &ctx, QWidget *parent) {
                         return new CashListPage(ctx.dataModule, ctx.navigator, parent);
                     });
    // The sub-tabs under the customer list.
    const QString customers = QStringLiteral("cari.liste");
    // Three panels share the key "cari.liste" and are told apart by their captions. The two
    // OrderPanel tabs differ only in the Lines or Orders mode.
    registry.addPanel(customers, QStringLiteral("Cari Hareketler"), [](const common::PageContext &ctx, QWidget *parent) {
        return new LedgerPanel(ctx.dataModule, ctx.navigator, parent);
    });
    registry.addPanel(customers, QStringLiteral("Sipariş Hareketleri"), [](const common::PageContext &ctx, QWidget *parent) {
        return new OrderPanel(ctx.dataModule, ctx.navigator, OrderPanel::Lines, parent);
    });
    registry.addPanel(customers, QStringLiteral("Siparişler"), [](const common::PageContext &ctx, QWidget *parent) {
        return new OrderPanel(ctx.dataModule, ctx.navigator, OrderPanel::Orders, parent);
    });
    // The returned QVariant is true only for Saved. A row already gone is reported to the operator
    // and gives false, just as a cancel or AlreadyOpen does.
    registry.setHandler(common::nav::DepositVoucher, [](const common::NavRequest &r) -> QVariant {
        const TFrm_Depozito::Result result = TFrm_Depozito::open(*r.dataModule, r.id(), r.from);
        if (result == TFrm_Depozito::Result::NotFound)
            common::Prompt::instance().info(r.from, CashListPage::goneText());
        return result == TFrm_Depozito::Result::Saved;
    });
}

} // namespace cash
