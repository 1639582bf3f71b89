#pragma once
// What playback changes of the window by itself, apart from the stage's picture: the playhead's
// device pixel on the timeline and the transport's whole seconds. A playback tick that asked the
// stage for a new picture leaves the drawing to the picture's arrival, which draws these too.
#include "app/vexel/vexel.hpp"

namespace app {

struct PlayheadLook {
    long pixel = 0;
    long second = 0;
    bool operator==(const PlayheadLook&) const = default;
};

[[nodiscard]] PlayheadLook playhead_look(const Vexel& v);

}  // namespace app
