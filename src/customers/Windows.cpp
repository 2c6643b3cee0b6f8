/*
 * Registers the customer module's list page and its navigation handlers with the WindowRegistry.
 * Each handler takes the data module, navigator, arguments and origin widget from the NavRequest,
 * calls the matching window's static entry point and returns that entry's QVariant result.
 */
#include "customers/Windows.h"

#include "common/WindowRegistry.h"
#include "customers/CustomerListPage.h"
#include "customers/TFrm_Cari_Arama.h"
#include "customers/TFrm_Cari_Excel.h"
#include "customers/TFrm_Cari_Grup.h"
#include "customers/TFrm_Cari_Kart.h"
#include "customers/TFrm_Notlar.h"

namespace customers {

void registerWindows(common::WindowRegistry &registry)
{
    using common::NavRequest;
    // The sub-tabs' panels are asked for when the page is made, so a library
    // registered after this one still fills them.
    registry.addPage(QStringLiteral("cari.liste"), common::MainTab::Cariler,
                     [&registry](const common::PageContext &ctx, QWidget *parent) {
                         // A new page is made for each request. The registry's panels for
                         // "cari.liste" are looked up at that moment, not at registration.
                         auto *page = new CustomerListPage(ctx.dataModule, ctx.navigator, parent);
                         page->addPanels(registry.panels(QStringLiteral("cari.liste")), ctx);
                         return page;
                     });
    registry.setHandler(common::nav::CustomerCard, [](const NavRequest &r) -> QVariant {
        return TFrm_Cari_Kart::open(*r.dataModule, *r.navigator, TFrm_Cari_Kart::Request::fromArgs(r.args), r.from);
    });
    registry.setHandler(common::nav::CustomerSearch, [](const NavRequest &r) -> QVariant {
        return TFrm_Cari_Arama::open(*r.dataModule, *r.navigator, r.from);
    });
    registry.setHandler(common::nav::CustomerGroups, [](const NavRequest &r) -> QVariant {
        // With no groupId argument, the default -1 is passed on.
        return TFrm_Cari_Grup::run(*r.dataModule, r.from, r.arg(QStringLiteral("groupId"), -1).toLongLong());
    });
    registry.setHandler(common::nav::Notes, [](const NavRequest &r) -> QVariant {
        // A kind other than 1 or 2 makes TFrm_Notlar::open warn and return an invalid QVariant.
        return TFrm_Notlar::open(*r.dataModule, r.arg(QStringLiteral("kind")).toInt(), r.id(), r.from);
    });
    registry.setHandler(common::nav::CustomerImport, [](const NavRequest &r) -> QVariant {
        return TFrm_Cari_Excel::open(*r.dataModule, r.arg(QStringLiteral("groupId"), -1).toLongLong(), r.from);
    });
}

} // namespace customers
