#pragma once
namespace common { class WindowRegistry; }

namespace reports {
// The order printout (nav::OrderPrint) and the day-end report
// (nav::DayEndReport).
void registerWindows(common::WindowRegistry &registry);
} // namespace reports
