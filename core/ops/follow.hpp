#pragma once
// What sits over the main track (titles, overlays, markers, the cover time and the in/out marks) goes along
// when main-track clips move or main-track time is taken out.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

using TimeSpan = std::pair<double, double>;  // (start, end) in seconds

// Moves followers, markers, cover time and marks by the shift of the main-track clip they lay over, given
// the main-track layout taken before the edit.
void follow_main_track(Project& project, const TrackLayout& before);
// The repair after an edit changed how long main-track clips are: the magnet packs the main track, each
// moved clip's linked clips going by its shift (apply_magnet_keeping_links), then what sat over its clips
// (and their linked clips) moves by their shifts against `before`, the layout taken before the edit.
// Every edit of a main-track clip's length ends with it.
void repair_main_track(Project& project, const TrackLayout& before);
// After spans were taken out of the main track: followers wholly inside a span go (with their unlocked
// linked clips), later followers, markers, cover time and marks move earlier by the removed time before them.
void ripple_main_track_cuts(Project& project, std::span<const TimeSpan> spans);
// The spans of removed clips that lay on the main track, in the order of the removed clips. With the
// magnet on, each is the time the clip took on the track (packed_length), which the pack takes out.
[[nodiscard]] std::vector<TimeSpan> main_track_spans(const Project& project, std::span<const Clip> removed);

}  // namespace core
