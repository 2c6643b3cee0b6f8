#pragma once
// The orders library's pages and navigator handlers, registered by the
// program at start.
namespace common { class WindowRegistry; }

namespace orders {

void registerWindows(common::WindowRegistry &registry);

} // namespace orders
