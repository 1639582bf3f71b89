#pragma once
// Pictures for the timeline's bars: each video or photo asset's poster and each video's filmstrip,
// made on the media engine's "thumbnails" and "filmstrips" threads and stored in the timeline's
// picture map as they arrive; and the sound peaks of each asset with sound, made on the "waveforms"
// thread and stored in the waveform map. UI thread.
#include <string_view>

#include "app/vexel/vexel.hpp"

namespace app {

// Asks once for the pictures and peaks of every asset that has none asked yet; the first ask starts
// the threads and the loops that take their replies. Nothing without an app to run the loops.
void request_timeline_pictures(Vexel& v);

// The key of a Home card's picture is this prefix and the project's id.
inline constexpr std::string_view home_picture_prefix = "project:";

// Asks for the picture of each listed Home project whose first file can be read and whose picture is
// neither cached nor asked already from that same file and moment; the answers fill the Home cache.
void request_home_pictures(Vexel& v);

// The poster's time in a video: a second in, or the middle of a shorter one.
[[nodiscard]] double poster_time(double duration);

}  // namespace app
