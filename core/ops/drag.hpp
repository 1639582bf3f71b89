#pragma once
// The timeline's drags: rolling the cut between two neighbouring clips, slipping a clip's footage inside
// its place, and putting clips at new starts and tracks (nudges, audio sync, clip drags).

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/queries.hpp"
#include "core/passes/id_sets.hpp"

namespace core {

class ClipIndex;

// Moves the cut between `left` and `right` (and their linked clips) to the frame nearest `wanted`, held so
// that both keep a frame and neither runs out of footage. Returns where the cut went. Nothing changes when a
// clip is missing (the wanted time comes back) or when either clip lies on a locked track (the current cut
// comes back); linked clips on locked tracks are left alone.
double roll_cut(Project& project, std::string_view left, std::string_view right, double wanted);
// Shifts the source range of the clip's media clips by `shift` timeline seconds, held to their footage.
// Returns the shift applied; 0 for a clip on a locked track. Linked clips on locked tracks are left alone.
double slip_clip(Project& project, std::string_view clip_id, double shift);
// True for the main track while the magnet is on.
[[nodiscard]] bool is_magnet_track(const Project& project, std::string_view track_id);

// One wanted place of one clip.
using ShiftPlacement = ClipMove;

// Places each clip at its (frame-placed) start and, where allowed, on its wanted track. Off the magnetic
// main track a placed clip overwrites; on it the clips are ordered by midpoints and packed again (or, when
// the move only pushed clips later together, the gap stays and the magnet goes off). With `index`, one of
// a project this one was copied from (a drag's press-time copy), the long tracks are read through it
// instead of walked; the result is the same.
void shift_clips(Project& project, std::span<const ShiftPlacement> placements, const ClipIndex* index = nullptr);

}  // namespace core
