#pragma once
// "Opening “name”…" over the window while a project is read in the background, with its Cancel.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// None while nothing is opening.
[[nodiscard]] std::optional<gui::AnyElement> render_opening_notice(const Vexel& v);

}  // namespace app
