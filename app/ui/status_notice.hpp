#pragma once
// The status line drawn as a small floating notice near the bottom, centred over the stage area,
// with a close button and, after an undecided project took its video's shape, "Change format".
#include "gui/element.hpp"

namespace app {

struct Vexel;

// How far the notice's bottom edge stands above the window's bottom edge.
[[nodiscard]] float status_notice_lift(const Vexel& v);
// The notice's widest width.
[[nodiscard]] float status_notice_max_width(const Vexel& v);

// Nothing while no status text is shown.
gui::AnyElement render_status_notice(const Vexel& v);

}  // namespace app
