#pragma once
// The best-moments window: one card per moment found (tick, title, times and grade, the words quoted,
// "Preview"), the Find, Make and Stop buttons, the Quick look choice, progress and the message line.
#include <optional>
#include <vector>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// The cards of the listed moments, in list order; ids "moment-{i}" and "moment-show-{i}".
[[nodiscard]] std::vector<gui::AnyElement> moment_cards(const Vexel& v);
// The window over the editor while it is open.
[[nodiscard]] std::optional<gui::AnyElement> render_moments_window(const Vexel& v);

}  // namespace app
