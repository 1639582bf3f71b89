#pragma once
// "Opening “name”…" over the window while a project is read in the background, with its Cancel.
#include <optional>

#include "app/vexel/vexel_fwd.hpp"
#include "gui/element.hpp"

namespace app {

// None while nothing is opening.
[[nodiscard]] std::optional<gui::AnyElement> render_opening_notice(const Vexel& v);

}  // namespace app
