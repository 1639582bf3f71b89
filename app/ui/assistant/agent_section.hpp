#pragma once
// The AI assistants section of the Ask tab: the "Let AI assistants edit" switch, its ready line or
// failure message, and the texts that register the tool server mode in an assistant app.
#include "gui/element.hpp"

namespace app {

struct Vexel;

gui::AnyElement render_agent_section(const Vexel& v);

}  // namespace app
