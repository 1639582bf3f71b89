#pragma once
// The "Lyrics" box at the foot of the captions panel: the pasted lines, spread or tap timing, the
// ready-made motions, the looks and places, and the tapping view while a timing runs.
#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] gui::AnyElement render_lyrics_section(Vexel& v);

}  // namespace app
