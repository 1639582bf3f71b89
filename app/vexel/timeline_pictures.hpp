#pragma once
// Pictures for the timeline's bars: each video or photo asset's poster and each video's filmstrip,
// made on the media engine's "thumbnails" and "filmstrips" threads and stored in the timeline's
// picture map as they arrive. UI thread.
#include "app/vexel/vexel.hpp"

namespace app {

// Asks once for the pictures of every asset that has none asked yet; the first ask starts the
// threads and the loop that takes their pictures. Nothing without an app to run the loop.
void request_timeline_pictures(Vexel& v);

// The poster's time in a video: a second in, or the middle of a shorter one.
[[nodiscard]] double poster_time(double duration);

}  // namespace app
