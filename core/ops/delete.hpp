#pragma once
// Taking clips out of a project: the plain delete, the delete that closes each gap on its own track, the
// ripple delete that closes the gaps track by track, dropping emptied tracks, and removing an asset with
// every clip that uses it. Clips on locked tracks are never removed, not even as linked clips.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

// One clip as the snapshot of clip places holds it.
struct ClipPosition {
    std::string id;
    std::string track_id;
    double start = 0.0;
    friend bool operator==(const ClipPosition&, const ClipPosition&) = default;
};
// (id, track, start) of every clip, in id order.
[[nodiscard]] std::vector<ClipPosition> clip_positions(const Project& project);

enum class AssetRemovalError : std::uint8_t { InsideCompound, OnLockedTrack };

// Removes the clips and their unlocked linked clips; with the magnet on, removed main-track time is taken
// out for what follows the main track, and the main track is packed.
void delete_clips(Project& project, std::span<const std::string> ids);
// Deletes as delete_clips and closes each removed clip's gap on its own track, latest first (text tracks
// only when asked). Returns the touched track ids, taken before the deletion.
std::vector<std::string> delete_clips_closing_gaps(Project& project, std::span<const std::string> ids,
                                                   bool close_text_tracks);
// The tracks of the clips and their linked clips, ascending, no repeats.
[[nodiscard]] std::vector<std::string> touched_track_ids(const Project& project, std::span<const std::string> ids);
// Removes the given tracks that are empty, unlocked, not the main track and not the last of their kind.
std::size_t remove_empty_tracks(Project& project, std::span<const std::string> track_ids);
// The media clips using the asset (ascending) and whether a compound clip uses it.
[[nodiscard]] std::pair<std::vector<std::string>, bool> clips_using_asset(const Project& project,
                                                                          std::string_view asset_id);
// Removes the asset, its transcript and every clip using it; the number of such clips.
std::expected<std::size_t, AssetRemovalError> remove_asset(Project& project, std::string_view asset_id);

// The smallest start among the listed clips of a guarded track that cover a removed span by more than half
// a frame at both ends; +infinity when none does or the track is not guarded.
[[nodiscard]] double first_covering_start(const Project& project, std::span<const std::string> ids, bool guarded,
                                          std::span<const std::pair<double, double>> spans, double half_frame);
// Deletes the clips with their unlocked linked clips and closes the gaps on every track that lost a clip,
// up to a remaining clip that still covers removed time; removed main-track time then goes out of the rest
// of the timeline.
void ripple_delete_clips(Project& project, std::span<const std::string> ids);

}  // namespace core
