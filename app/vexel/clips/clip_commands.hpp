#pragma once
// The timeline's commands on the selected clips: delete and ripple delete, nudge, slip and trim to the
// playhead, group and ungroup, reverse, split off the sound, freeze a frame.
// Each change is one edit with undo; clips on locked tracks are left as they are and the status line
// says so. Frame steps use the project's frame rate, 30 when it is not usable. UI thread.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/look/transitions.hpp"
#include "core/ops/trim.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view gap_closed_notice =
    "The gap closed because the magnet is on. To leave gaps, turn the magnet off (the magnet button above the "
    "timeline).";

// ----- delete -----

// Removes the selected focus zoom (one edit; refused on a locked track) and clears the zoom selection;
// false when no zoom of the primary clip is selected.
bool delete_selected_zoom(Vexel& v);
// Delete: the selected zoom region if there is one, else the selected clips with their linked clips;
// the gaps close only while the magnet is on (text tracks keep theirs).
void delete_selected_clips(Vexel& v, bool remove_empty_tracks);
// Deletes the selected clips and always closes their gaps, text tracks too; emptied tracks go.
void ripple_delete_selected_clips(Vexel& v);
// The Delete key: delete_selected_clips with emptied tracks removed, and the first time a gap closes
// because of the magnet, the notice saying why.
void delete_selection(Vexel& v);

// ----- frames and the playhead -----

// Moves the selected clips (and linked ones) by whole frames; on the magnetic main track clips change
// places with their neighbour instead.
void nudge_selected_clips(Vexel& v, int frames);
// Moves the primary clip's content by whole frames inside its place, held to its media.
void slip_selected_clip(Vexel& v, int frames);
// Trims the primary clip (or the first media clip) under the playhead to it; false when none is there.
// After a start trim the playhead goes to the clip's new start.
bool trim_to_playhead(Vexel& v, core::TrimEdge side);

// ----- groups -----

void group_selected_clips(Vexel& v);
void ungroup_selected_clips(Vexel& v);
[[nodiscard]] bool selection_has_links(const Vexel& v);

// ----- reverse, sound, freeze -----

void reverse_selected_clips(Vexel& v);
// True when at least one clip's sound was put on an audio track of its own (on a large project, worked
// out beside the window: when it was asked for).
bool split_selected_audio(Vexel& v);
[[nodiscard]] bool can_split_audio(const Vexel& v);
// A 2-second still of the frame under the playhead, cut into the selected video there; true when a
// still was made (it is then the only selected clip), on a large project when it was asked for.
bool freeze_frame_at_playhead(Vexel& v);

// The default transition and the other transition helpers: look/transitions.hpp.

}  // namespace app
