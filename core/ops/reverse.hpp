#pragma once
// Footage that plays backwards: the reversed flag with what is tied to the footage mirrored, marked parts of
// a clip cut out as separate pieces or reversed in place, and the rewind effect (a part followed by a
// reversed, optionally faster copy of itself).

#include <string>
#include <string_view>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

// Mirrors on the clip's own time line what follows the footage: focus zooms, "mask*" and "steady*"
// keyframes, and "x"/"y" keyframes of a clip carrying "pinned" or "faceMoments".
void mirror_for_reverse(MediaClip& clip);
// Flips `reversed` (true -> absent, otherwise true) on the unlocked media clips of the link groups.
void toggle_reversed(Project& project, std::span<const std::string> ids);
// Cuts [from, to] of the clip (and its unlocked linked clips) out as separate pieces; their ids, or an empty
// list when the part is under two frames or the clip's track is locked.
std::vector<std::string> isolate_range(Project& project, std::string_view clip_id, double from, double to);
std::vector<std::string> reverse_range(Project& project, std::string_view clip_id, double from, double to);
// Puts a reversed copy of the marked part right after it, faster by `factor` (held to 0.25..8, 1 when not
// finite). Returns the copies' ids; empty when nothing was done.
std::vector<std::string> add_rewind(Project& project, std::string_view clip_id, double from, double to, double factor);

}  // namespace core
