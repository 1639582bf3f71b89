#pragma once
// The layer the stage draws over the preview picture: the zoom box and its hint, the safe zones of a
// tall video, the centre guides of a snapping drag, the selected clip's mask, and the outline and
// handles of the selection. They only draw: every press lands on the canvas itself, and the handles
// sit where canvas_handles_of puts them, the same points the press tests.
#include <array>
#include <string>
#include <vector>

#include "app/vexel/stage/canvas.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

// The overlays in drawing order, in canvas pixels (the stage places them over the picture).
[[nodiscard]] std::vector<gui::AnyElement> canvas_overlays(Vexel& v, float cw, float ch);
// A round or square 12 px handle centred on a canvas point.
[[nodiscard]] gui::AnyElement canvas_handle(const std::string& probe, CanvasPoint at, bool round, gui::Rgba fill);
// A full-canvas element that strokes a polyline through canvas points, 1.5 px wide.
[[nodiscard]] gui::AnyElement tools_canvas_lines(std::vector<CanvasPoint> points, gui::Rgba colour, bool closed);

}  // namespace app
