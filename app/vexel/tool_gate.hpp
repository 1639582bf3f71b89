#pragma once
// Which tool of the tools panel can work on the primary selected clip, opening one (or saying in
// one sentence why not), and the kind label of the selected clip. UI thread.
#include <string>

#include "app/vexel/appearance.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

[[nodiscard]] bool tool_applies_to_selection(const Vexel& v, Tool tool);
// Opens the tool, or closes it when it is the open one; a tool that does not apply leaves the open
// tool as it is and says why on the status line.
void open_tool(Vexel& v, Tool tool);
// "Nothing selected", "Music", "Adjustment layer", "Photo", "Video clip", "Shape or arrow",
// "Infographic", "Title", "Caption", "Shape" or "Bleep".
[[nodiscard]] std::string clip_kind_label(const Vexel& v);

}  // namespace app
