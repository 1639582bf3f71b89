#pragma once
// The floating go-to-time box: one field in the middle of the window, no scrim, so the rest of the
// window stays live and a click elsewhere closes it.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// None while the box is closed. The first render after opening makes the field and focuses it.
[[nodiscard]] std::optional<gui::AnyElement> render_go_to_time_box(Vexel& v, gui::Window& window);

}  // namespace app
