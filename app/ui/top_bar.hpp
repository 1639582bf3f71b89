#pragma once
// The 52 px bar across the top of the editor: menu button, Home, the project's name and save state,
// the Simple/Advanced switch, the voice-over and format group in a short window, Find a tool, Ask,
// Undo, Redo, Write post and Export. It compacts under 1520, 1300 and 1180 px of width.
#include "gui/element.hpp"

namespace app {

struct Vexel;

// `menu_button` is the menu bar's stand-in in a low window, or nothing.
gui::AnyElement render_top_bar(Vexel& v, gui::AnyElement menu_button);

}  // namespace app
