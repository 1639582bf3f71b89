#pragma once
// Small questions the timeline asks of the root view: the name on a clip's bar, the next or previous
// edit point for the playhead, and which of the selected clips are media clips. UI thread.
#include <optional>
#include <string>
#include <vector>

#include "app/shell/shell_utils.hpp"         // graphic_clip_label
#include "app/vexel/timeline/selection.hpp"  // selected_clip_ids
#include "core/clip.hpp"

namespace app {

struct Vexel;

// The name on the clip's timeline bar.
[[nodiscard]] std::string clip_label(const Vexel& v, const core::Clip& clip);

// Stops playback and moves the playhead to `t`, held to 0 .. the project's length and put on the
// project's frame grid; returns the new playhead.
double seek_to(Vexel& v, double t);
// Moves the playhead to the next (or previous) clip start or end, marker, or 0; captions make no
// edit points. Nothing happens when there is none.
void jump_to_edit_point(Vexel& v, bool forward);
// The stage's to-start and to-end buttons: a seek to 0, or to the project's end (the seek holds the
// largest number to it).
void go_to_start(Vexel& v);
void go_to_end(Vexel& v);

// Those of them that name a media clip of the project.
[[nodiscard]] std::vector<std::string> selected_media_clip_ids(const Vexel& v);

}  // namespace app
