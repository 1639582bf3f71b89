#pragma once
// Beat markers (markers whose extras hold "beat") and cutting the main track's clips on the beat.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/passes/markers.hpp"

namespace core {

// Replaces the beat markers by one per time, snapped to frames ("Beat", "#ffb020", "beat": true); all
// markers are then sorted by time.
void set_beat_markers(Project& project, std::span<const double> times);
void clear_beat_markers(Project& project);
// The beats (seconds of a clip's source sound) inside the part the clip plays, sourceIn <= x <
// sourceIn + duration × speed, as timeline times start + (x − sourceIn) / speed, in the given order.
[[nodiscard]] std::vector<double> beat_times_on_timeline(std::span<const double> beats, double start, double source_in,
                                                         double speed, double duration);
// Lays the main track's clips end to end from the first one's start and ends each on the every-th beat
// after that start (the beat nearest its present end that its source allows; stills on the next beat).
// Returns how many media clips changed their start or length.
std::size_t cut_to_beats(Project& project, std::size_t every);

}  // namespace core
