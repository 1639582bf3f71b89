#pragma once
// "YOUTUBE CHAPTERS" in the captions panel's options: make the list, its field, the problems YouTube
// would find, Copy, the markers and better titles from the person's AI account.
#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] gui::AnyElement render_chapters_section(Vexel& v);

}  // namespace app
