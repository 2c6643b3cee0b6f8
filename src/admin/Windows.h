#pragma once
// The settings window and the firm and user windows.
namespace common { class WindowRegistry; }

namespace admin {

void registerWindows(common::WindowRegistry &registry);

} // namespace admin
