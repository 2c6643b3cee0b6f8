#pragma once
// The stock library's page and navigator handlers, registered by the
// program at start.
namespace common { class WindowRegistry; }

namespace stock {

void registerWindows(common::WindowRegistry &registry);

} // namespace stock
