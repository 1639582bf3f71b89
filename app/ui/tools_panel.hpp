#pragma once
// The tools panel: the choices of one tool for the selected video or photo, shown under the open
// tool in the Simple edit panel and under the open tool's row in Advanced mode. Only the tools whose
// choices are built have a body; for the others it gives nothing and the open tool stands alone.
#include <cstdint>
#include <optional>

#include "app/vexel/vexel.hpp"
#include "gui/element.hpp"

namespace app {

// Nothing without a primary selected media clip whose asset is in the project, or when the tool has
// no choices here. Otherwise the "tool-panel" box: a wrapping row of the tool's elements.
[[nodiscard]] std::optional<gui::AnyElement> render_tools_panel(Vexel& v, std::uint8_t tool);

}  // namespace app
