#pragma once
// Picking clips by the track they sit on and by whether that track is locked. Track lookups take
// the first track in list order whose id matches; ids compare byte for byte. Lists of clips hold
// pointers into the project and are used before it changes; lists of ids and moves hold copies.
// Nothing here changes the project.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/passes/id_sets.hpp"

namespace core {

// (id, start, duration) of one clip of a track.
struct TimedClip {
    std::string id;
    double start = 0.0;
    double duration = 0.0;
    friend bool operator==(const TimedClip&, const TimedClip&) = default;
};

// The test steps.
// On the track and, when `excluded` is not empty, not in it.
[[nodiscard]] bool is_on_track_and_not_excluded(const Clip& clip, std::string_view track_id, const TextSet& excluded);
// True when no clip has the id, the project has no tracks, no track has the clip's trackId, or the
// first such track is unlocked.
[[nodiscard]] bool is_off_locked_track(const Project& project, std::string_view clip_id);
[[nodiscard]] bool is_other_clip_on_same_track(const Clip& clip, const Clip& given);

// Clips on the track not in `excluded`, ascending id.
[[nodiscard]] std::vector<const Clip*> clips_on_track_except(const Project& project, std::string_view track_id,
                                                             const TextSet& excluded);
// Stable sort by start in IEEE 754 total order.
[[nodiscard]] std::vector<const Clip*> sort_clips_by_start(std::vector<const Clip*> clips);
[[nodiscard]] std::vector<std::string> clip_ids_of(std::span<const Clip* const> clips);
// The ids of the set that are off locked tracks (is_off_locked_track), ascending.
[[nodiscard]] std::vector<std::string> ids_off_locked_tracks(const Project& project, TextSet ids);
// The moves whose clip is off locked tracks, list order.
[[nodiscard]] std::vector<ClipMove> unlocked_moves(const Project& project, std::span<const ClipMove> moves);
// The clips on the given clip's track other than it, ascending id.
[[nodiscard]] std::vector<const Clip*> other_clips_on_track(const Project& project, const Clip& clip);
[[nodiscard]] std::vector<TimedClip> clips_on_track_timed(const Project& project, std::string_view track_id);
// (start, start + duration) of the listed clips on the track, list order.
[[nodiscard]] std::vector<TimeSpan> spans_on_track(std::span<const Clip> clips, std::string_view track_id);
[[nodiscard]] std::vector<TimeSpan> spans_on_track(std::span<const Clip* const> clips, std::string_view track_id);
// Every clip id not in `excluded`, ascending.
[[nodiscard]] std::vector<std::string> clip_ids_except(const Project& project, const TextSet& excluded);

}  // namespace core
