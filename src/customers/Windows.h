#pragma once
// The customer windows: the "Cariler" page, the customer card, the group
// editor, the search window and the notes window.
namespace common { class WindowRegistry; }

namespace customers {

void registerWindows(common::WindowRegistry &registry);

} // namespace customers
