#pragma once
// The playhead's look (PlayheadLook) now. A playback tick that asked the stage for a new picture
// leaves the drawing to the picture's arrival, which draws these too.
#include "app/vexel/stage/stage_state.hpp"

namespace app {

struct Vexel;

[[nodiscard]] PlayheadLook playhead_look(const Vexel& v);

}  // namespace app
