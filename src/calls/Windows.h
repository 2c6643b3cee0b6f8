#pragma once
// The calls library's windows and navigator handlers, registered by the
// program at start.
namespace common { class WindowRegistry; }

namespace calls {

void registerWindows(common::WindowRegistry &registry);

} // namespace calls
