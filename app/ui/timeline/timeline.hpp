#pragma once
// The timeline panel of the main window: the divider on its top edge, the body with the ruler, one
// row per track (header and lane with its clip bars), the playhead, the snap line and the box
// selection. Built afresh on every redraw from the view; the one geometry value of the frame is
// shared by every builder and by the pointer code, so what is drawn is what is hit.
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// The whole panel; writes `timeline.height`. Listeners reach the view through its own handle.
[[nodiscard]] gui::AnyElement render_timeline(Vexel& v, gui::Window& window);

}  // namespace app
