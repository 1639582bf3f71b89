#pragma once
// Pictures for the timeline's bars: each video or photo asset's poster and each video's filmstrip,
// made on the media engine's "thumbnails" and "filmstrips" threads and stored in the timeline's
// picture map as they arrive; and the sound peaks of each asset with sound, made on the "waveforms"
// thread and stored in the waveform map. UI thread.
#include "app/vexel/vexel.hpp"

namespace app {

// Asks once for the pictures and peaks of every asset that has none asked yet; the first ask starts
// the threads and the loops that take their replies. Nothing without an app to run the loops.
void request_timeline_pictures(Vexel& v);
// The "thumbnails" and "filmstrips" threads with the task that puts their pictures into
// `timeline.thumbnails`, started once (not without an app).
void start_picture_threads(Vexel& v);
// One picture under the request's key in `timeline.thumbnails`, made later; false without an app.
bool request_picture(Vexel& v, media::ThumbnailRequest request);

// The poster's time in a video: a second in, or the middle of a shorter one.
[[nodiscard]] double poster_time(double duration);

}  // namespace app
