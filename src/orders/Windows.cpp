/*
 * Registers the order pages and the navigator handlers for order requests with the window
 * registry. Two page factories build the list and daily pages from the page context. Four handlers
 * answer requests with a QVariant. Handlers that open a card return its order id, and the phone
 * handler returns a string read from the current card's order row; each returns a null QVariant
 * when it has nothing to give.
 */
#include "orders/Windows.h"

#include "common/WindowRegistry.h"
#include "orders/DailyOrderPage.h"
#include "orders/OrderListPage.h"
#include "orders/TFrm_Siparis_Kart.h"
#include "db/Dataset.h"

namespace orders {

namespace {
// Gives a null QVariant when no card came back, otherwise the card's order id.
QVariant idOf(TFrm_Siparis_Kart *card)
{
    return card ? QVariant(card->orderId()) : QVariant();
}
} // namespace

void registerWindows(common::WindowRegistry &registry)
{
    registry.addPage(QStringLiteral("siparis.liste"), common::MainTab::Siparis,
                     [](const common::PageContext &ctx, QWidget *parent) {
                         return new OrderListPage(ctx.dataModule, &ctx.navigator, parent);
                     });
    registry.addPage(QStringLiteral("siparis.gunluk"), common::MainTab::GunlukSiparis,
                     [](const common::PageContext &ctx, QWidget *parent) {
                         return new DailyOrderPage(ctx.dataModule, &ctx.navigator, parent);
                     });
    registry.setHandler(common::nav::OrderCard, [](const common::NavRequest &r) -> QVariant {
        // A request without a "modal" argument opens the card non-modally.
        const bool modal = r.arg(QStringLiteral("modal"), false).toBool();
        TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::OpenExistingOrder(*r.dataModule, r.navigator, r.id(), modal, r.from);
        // A modal open always answers with a null value; only a non-modal open reports the id.
        return modal ? QVariant() : idOf(card);
    });
    // The customer card checks a new customer's phone against the order
    // being taken.
    registry.setHandler(common::nav::OpenOrderPhone, [](const common::NavRequest &) -> QVariant {
        TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
        // Answers with a null value when no card is current or its order dataset is closed or
        // empty.
        if (!card || !card->Tbl_Siparis->isActive() || card->Tbl_Siparis->isEmpty())
            return {};
        return card->Tbl_Siparis->value(QStringLiteral("TELEFON")).toString();
    });
    // Passes 2 as the third argument with an empty line and phone. A missing customerId becomes
    // -1.
    registry.setHandler(common::nav::NewOrder, [](const common::NavRequest &r) -> QVariant {
        return idOf(TFrm_Siparis_Kart::OpenNewOrder(*r.dataModule, r.navigator, 2,
                                                    r.arg(QStringLiteral("customerId"), -1).toLongLong(), {}, {}, r.from));
    });
    // Same as NewOrder, but passes 1 and forwards the request's line and phone strings.
    registry.setHandler(common::nav::NewOrderForCall, [](const common::NavRequest &r) -> QVariant {
        return idOf(TFrm_Siparis_Kart::OpenNewOrder(*r.dataModule, r.navigator, 1,
                                                    r.arg(QStringLiteral("customerId"), -1).toLongLong(),
                                                    r.arg(QStringLiteral("line")).toString(),
                                                    r.arg(QStringLiteral("phone")).toString(), r.from));
    });
}

} // namespace orders
