#pragma once
// Pictures for the timeline's bars: each video or photo asset's poster and each video's filmstrip,
// made on the media engine's "thumbnails" and "filmstrips" threads and stored in the timeline's
// picture map as they arrive; and the sound peaks of each asset with sound, made on the "waveforms"
// thread and stored in the waveform map. UI thread.
#include <chrono>
#include <string_view>

#include "core/project.hpp"
#include "gui/app.hpp"
#include "base/channel.hpp"
#include "gui/task.hpp"
#include "media/preview/thumbnails.hpp"

namespace app {

struct Vexel;

// Asks, through request_asset_previews, for the pictures and peaks of every asset that has none asked
// yet; the first ask starts the threads and the loops that take their replies. Nothing without an app
// to run the loops.
void request_timeline_pictures(Vexel& v);
// An opened project's pictures and peaks, and its videos' preview copies, are asked once the window
// has put the stage's first picture on screen or the stage wants none (release_timeline_pictures), or
// timeline_pictures_most_held after the open at the latest: decoding them beside that picture, or
// beside the frame that shows it, would slow it on a busy machine. Held before the project is put
// into the editor.
void hold_timeline_pictures(Vexel& v);
// Ends the hold (nothing when none): the timeline's pictures and peaks and the preview copies are
// asked at once.
void release_timeline_pictures(Vexel& v);
inline constexpr std::chrono::milliseconds timeline_pictures_most_held{1000};
// The sound peaks of one asset with sound, once per asset and file; starts the "waveforms" thread.
void request_waveform(Vexel& v, const core::Asset& asset);
// The "waveforms" thread with the task that puts its peaks into `timeline.waveforms`, started once
// (not without an app).
void start_waveforms(Vexel& v);

// The picture threads the system refused; `{}`: what could not start.
inline constexpr std::string_view pictures_start_failed_text = "Pictures of your clips can't be made right now ({}).";
inline constexpr std::string_view waveforms_start_failed_text =
    "Sound waves of your clips can't be drawn right now ({}).";

// The key of a Home card's picture is this prefix and the project's id.
inline constexpr std::string_view home_picture_prefix = "project:";

// Asks for the picture of each listed Home project whose first file can be read and whose picture is
// neither cached nor asked already from that same file and moment; the answers fill the Home cache.
void request_home_pictures(Vexel& v);
// The "thumbnails" and "filmstrips" threads with the task that puts their pictures into
// `timeline.thumbnails`, started once (not without an app); the view's picture senders then point at
// them.
void start_picture_threads(Vexel& v);
// One picture under the request's key in `timeline.thumbnails`, made later; false without an app.
bool request_picture(Vexel& v, media::ThumbnailRequest request);

// Pictures taken in one turn at most: an import of many files sends a burst of posters and
// filmstrips, and turning them all into images at once held the window for the whole burst.
inline constexpr int pictures_per_turn = 8;
// The task that takes the picture threads' replies into the picture maps, a slice a turn.
gui::Task<void> take_pictures(gui::WeakEntity<Vexel> view, gui::App& app, base::Receiver<media::PreviewImage> replies);

}  // namespace app
