#pragma once
// Backwards copies of clips for the rewind edit, and the two clip steps they are built from:
// turning a media clip's time-based data around its length, and moving its keys after its speed
// and length changed. The copies keep the ids, tracks and starts of their clips; the inserting
// step gives them new ones.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/project.hpp"

namespace core {

// Turns the clip's time-based data around its duration d: focus zooms mirrored (span (d - end,
// d - start), zoom-in and zoom-out swapped, path times d - t), and the keys of properties whose name
// begins with "mask" or "steady" (and of "x" and "y" when the extras hold "pinned" or "faceMoments")
// moved to max(d - t, 0) and sorted again. Changes the clip in place.
void mirror_in_time(MediaClip& clip);

// After the clip's speed and length changed (`before` is a copy from before): each key moves to the
// clip time that shows the same source moment (source offset from the before-state's speed or ramp,
// clip time from the clip's own); with a motion preset stored, key times are scaled by new length /
// old length (old length at least 1e-9). Focus zooms are moved the same way.
void retime_keyframes(const MediaClip& before, MediaClip& clip);

// Full copies of the clips the ids name, list order; ids without a clip are skipped.
[[nodiscard]] std::vector<Clip> copy_clips_of_list(const Project& project, std::span<const std::string> ids);
// The backwards copy of a media clip at speed factor f (reversed flipped, mirrored, speed x f held
// to 0.1..10, ramp dropped, duration on whole frames of at least one frame, keys retimed, fades
// held to the duration, extra "rewindCopy" = true). Other kinds come back unchanged.
[[nodiscard]] Clip rewind_copy(Clip copy, double f, std::uint32_t fps);
[[nodiscard]] std::vector<Clip> rewind_copies(const Project& project, std::span<const std::string> ids, double f,
                                              std::uint32_t fps);

}  // namespace core
