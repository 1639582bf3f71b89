#pragma once
// The rail's Voice page: the text-to-voice drawer. It only reads the view and calls the voice
// operations; everything it shows is worked out afresh at each render.
#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] gui::AnyElement render_voice_drawer(Vexel& v);

}  // namespace app
