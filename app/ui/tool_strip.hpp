#pragma once
// The tool strip of Simple mode: the line under the picture with one button per tool, or, for a clip
// that is not a video or photo, a sentence that sends the person to the side panel.
#include "gui/element.hpp"

namespace app {

struct Vexel;

gui::AnyElement render_tool_strip(Vexel& v);

}  // namespace app
