/*
 * Registers each definitions window as a handler that builds the window on the stack, focuses the
 * row or group named in the request, runs it modally, and returns its chosenId.
 */
#include "definitions/Windows.h"

#include "common/WindowRegistry.h"
#include "definitions/LookupWindows.h"
#include "definitions/TFrm_Stok_Grup.h"

namespace definitions {

namespace {
template <typename Window>
common::NavHandler editor(const QString &focusArg)
{
    // focusArg is captured by value, so the handler does not depend on the registering function's
    // string.
    return [focusArg](const common::NavRequest &r) -> QVariant {
        Window window(*r.dataModule, r.from);
        // Chosen at compile time: the group tree has focusGroup, and the other windows use
        // focusRow from their bases.
        if constexpr (std::is_same_v<Window, TFrm_Stok_Grup>)
            window.focusGroup(r.arg(focusArg));
        else
            window.focusRow(r.arg(focusArg));
        window.exec();
        return window.chosenId();
    };
}
} // namespace

void registerWindows(common::WindowRegistry &registry)
{
    const QString id = QStringLiteral("id");
    registry.setHandler(common::nav::Units, editor<TFrm_Birim>(id));
    registry.setHandler(common::nav::DeliveryPlaces, editor<TFrm_TeslimYeri>(id));
    registry.setHandler(common::nav::PaymentTypes, editor<TFrm_OdemeTipi>(id));
    registry.setHandler(common::nav::Couriers, editor<TFrm_Personel_Tanim>(id));
    registry.setHandler(common::nav::Regions, editor<TFrm_Bolge_Tanim>(id));
    // The group window reads its key from "groupId", and the other windows read theirs from "id".
    registry.setHandler(common::nav::StockGroups, editor<TFrm_Stok_Grup>(QStringLiteral("groupId")));
}

} // namespace definitions
