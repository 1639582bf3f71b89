#pragma once
// "YOUTUBE CHAPTERS" in the captions panel's options: make the list, its field, the problems YouTube
// would find, Copy, the markers and better titles from the person's AI account.
#include "app/vexel/vexel_fwd.hpp"
#include "gui/element.hpp"

namespace app {

[[nodiscard]] gui::AnyElement render_chapters_section(Vexel& v);

}  // namespace app
