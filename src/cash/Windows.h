#pragma once
// The cash windows: the "Kasa" page and the cash voucher.
namespace common { class WindowRegistry; }

namespace cash {

void registerWindows(common::WindowRegistry &registry);

} // namespace cash
