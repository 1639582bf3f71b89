#pragma once
// The AI assistants section of the Ask tab: the "Let AI assistants edit" switch, its ready line or
// failure message, and the texts that register the tool server mode in an assistant app.
#include "app/vexel/vexel_fwd.hpp"
#include "gui/element.hpp"

namespace app {

gui::AnyElement render_agent_section(const Vexel& v);

}  // namespace app
