#include "customers/Windows.h"

#include "common/WindowRegistry.h"
#include "customers/TFrm_Cari_Arama.h"
#include "customers/TFrm_Cari_Kart.h"
#include "customers/TFrm_Notlar.h"

namespace customers {

void registerWindows(common::WindowRegistry &registry)
{
    using common::NavRequest;
    registry.setHandler(common::nav::CustomerCard, [](const NavRequest &r) -> QVariant {
        return TFrm_Cari_Kart::open(*r.dataModule, *r.navigator, TFrm_Cari_Kart::Request::fromArgs(r.args), r.from);
    });
    registry.setHandler(common::nav::CustomerSearch, [](const NavRequest &r) -> QVariant {
        return TFrm_Cari_Arama::open(*r.dataModule, *r.navigator, r.from);
    });
    registry.setHandler(common::nav::Notes, [](const NavRequest &r) -> QVariant {
        return TFrm_Notlar::open(*r.dataModule, r.arg(QStringLiteral("kind")).toInt(), r.id(), r.from);
    });
}

} // namespace customers
