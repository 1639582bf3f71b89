#pragma once
// Gatherings and orders behind moving clips in time (shift, make room, the placing pass). Float keys
// compare by IEEE 754 total order; sorts are stable. Helpers documented as needing existing ids
// skip an id that names no clip.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/passes/track_filters.hpp"

namespace core {

// A clip id with a time.
struct TimedId {
    std::string id;
    double time = 0.0;
    friend bool operator==(const TimedId&, const TimedId&) = default;
};

// One clip of a track as the placing pass orders it.
struct ClipPlacement {
    const TimedClip* clip = nullptr;  // entry of clips_on_track_timed
    double start = 0.0;               // requested start when moved, else the current start
    double end = 0.0;                 // start + duration
    bool moved = false;
};

// The ids of the set that name a clip, ascending.
[[nodiscard]] std::vector<std::string> existing_clip_ids(const Project& project, const TextSet& ids);
[[nodiscard]] std::vector<TimedId> existing_timed_ids(const Project& project, std::span<const TimedId> entries);
[[nodiscard]] std::vector<std::string> time_map_ids(const TimeMap& map);
[[nodiscard]] std::vector<std::string> ids_in_set(std::span<const std::string> ids, const TextSet& set);
[[nodiscard]] std::vector<std::string> ids_not_in_set(std::span<const std::string> ids, const TextSet& set);
[[nodiscard]] std::vector<std::string_view> ids_in_set_refs(std::span<const std::string> ids, const TextSet& set);
// By the planned start: the map's value, else the clip's start (ids without either keep +0 as key).
[[nodiscard]] std::vector<std::string> sort_ids_by_planned_start(const Project& project, const TimeMap& planned,
                                                                 std::vector<std::string> ids);
// The step: not in `moving`, and the clip starts at or after t - 1e-6.
[[nodiscard]] bool is_unmoved_and_from_time(const Project& project, std::string_view id, const TextSet& moving,
                                            double t);
[[nodiscard]] std::vector<std::string> ids_starting_from(const Project& project, std::span<const std::string> ids,
                                                         const TextSet& moving, double t);
// (id, start + shift) for each id that names a clip, ascending; no clamping.
[[nodiscard]] std::vector<TimedId> shift_targets(const Project& project, TextSet ids, double shift);
// The step: the clip is not on the track, or its id is chosen.
[[nodiscard]] bool is_off_track_or_chosen(const Project& project, std::string_view id, std::string_view track_id,
                                          const TextSet& chosen);
[[nodiscard]] std::vector<TimedId> push_targets(const Project& project, TextSet ids, std::string_view track_id,
                                                const TextSet& chosen, double shift);
// By (start, end), ascending, stable.
[[nodiscard]] std::vector<ClipPlacement> sort_placements(std::vector<ClipPlacement> placements);

}  // namespace core
