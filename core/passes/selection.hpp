#pragma once
// Picking the clips an edit works on: the clips a split cuts, linked clips, unlocked clips, the clips
// of an asset, the clips a ripple may move, clips inside removed ranges, copies of chosen clips.
// Only remove_tracks_with_id changes anything (the track list it is given).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/passes/id_sets.hpp"

namespace core {

// The ids of the tracks whose locked flag is set.
[[nodiscard]] TextSet locked_track_ids(const Project& project);

// Steps.
// Not on a locked track, and start + m < t < start + duration - m.
[[nodiscard]] bool crosses_split_time(const Clip& clip, double t, double margin, const TextSet& locked);
// The link id is given, the clip is another clip, and its own linkId equals it.
[[nodiscard]] bool shares_link(const Clip& clip, std::string_view id, std::optional<std::string_view> link_id);
// False only when the clip's track is found and locked (also true for an id that names no clip).
[[nodiscard]] bool on_unlocked_track(std::string_view clip_id, const Project& project);
// start >= a - 1e-6 and end <= b + 1e-6 for some range; false for an id that names no clip.
[[nodiscard]] bool inside_any_range(std::string_view clip_id, const Project& project, std::span<const TimeSpan> ranges);

// The clips a split at t cuts (selection: only those ids when given), ascending id.
[[nodiscard]] std::vector<std::string> clips_to_split(const Project& project, double t, double margin,
                                                      const TextSet* selection, const TextSet& locked);
[[nodiscard]] std::vector<std::string> linked_clip_ids(const Project& project, std::string_view clip_id,
                                                       std::optional<std::string_view> link_id);
[[nodiscard]] std::vector<std::string> unlocked_clip_ids(const Project& project, const TextSet& ids);
[[nodiscard]] std::vector<std::string> clip_ids_of_asset(const Project& project, std::string_view asset_id);
// The trackId of each id that names a clip, in the set's order, repeats kept.
[[nodiscard]] std::vector<std::string> track_ids_of_clips(const Project& project, const TextSet& ids);
// Not a caption, not on `except_track` (when given), on an existing unlocked track that is no audio track.
[[nodiscard]] std::vector<std::string> movable_clip_ids(const Project& project,
                                                        std::optional<std::string_view> except_track);
[[nodiscard]] std::vector<std::string> clips_inside_ranges(const Project& project, std::span<const std::string> ids,
                                                           std::span<const TimeSpan> ranges);
void remove_tracks_with_id(std::vector<Track>& tracks, std::string_view track_id);
[[nodiscard]] std::vector<Clip> copy_clips_of_set(const Project& project, const TextSet& ids);

}  // namespace core
