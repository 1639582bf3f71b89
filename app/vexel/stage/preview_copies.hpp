#pragma once
// Preview copies in the window: the two copy workers started with the view, their progress brought
// to the stage's notice, playback moved to a finished copy, a failed copy told in a sentence, and the
// work stopped when the project closes or the program quits. UI thread only.
#include <cstddef>
#include <string_view>

#include "media/preview/copies.hpp"

namespace app {

struct Vexel;

// "{}" is the source's file name.
inline constexpr std::string_view preview_copy_failed_text =
    "Korvane couldn't make a smooth preview copy of \u201c{}\u201d, so it plays from the original video.";
// The same when the copy's file could not be written for lack of room: a full drive, a quota, or a
// file larger than the drive or the system takes.
inline constexpr std::string_view preview_copy_no_room_text =
    "Korvane couldn't make a smooth preview copy of \u201c{}\u201d because there isn't room for it on the drive "
    "that keeps the copies, so it plays from the original video. Free some space, or move the preview copies to "
    "another folder in Settings.";

// The copy workers on the storage settings' folder, the stage's services over their finished copies,
// and the storage page's hold on the workers. When the workers cannot start the stage runs without
// copies and the status line says why.
void start_preview_services(Vexel& v);
// The task that brings the workers' progress to the view (nothing without workers or an app).
void start_preview_copy_progress(Vexel& v);
// One message of the workers: progress, done, failed (a sentence; the preview stays on the source) or
// cancelled. True when the view should redraw.
bool on_preview_copy_update(Vexel& v, const media::PreviewCopyUpdate& update);
// Applies every message waiting now; the number applied.
std::size_t drain_preview_copy_updates(Vexel& v);
// Asks for a copy of every video of the open project by its smooth-preview choice (a project was
// opened: its videos may need copies that an earlier project's close stopped).
void request_project_preview_copies(Vexel& v);
// The project closes or the program quits: waiting copies are dropped, running ones stopped (their
// partial files go) and the notice is emptied.
void stop_preview_copies(Vexel& v);

}  // namespace app
