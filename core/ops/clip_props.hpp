#pragma once
// Small clip questions and edits of the inspector and the timeline: blend modes of linked clips, which clip
// carries a video's sound, whether a video layer lies below, touching neighbours, the gaps of a track, and
// the project frame rate for a media frame rate.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

// Sets "blend" on the media clips of the groups (not on locked tracks); none or "normal" removes it.
void set_blend_mode(Project& project, std::span<const std::string> ids, std::optional<std::string_view> mode);
// The linked audio clip that plays a video clip's sound (same asset, start and source within 0.05 s), else
// the id itself.
[[nodiscard]] std::string sound_clip_for(const Project& project, std::string_view clip_id);
// The same, the clip's linked clips looked up in `links` (which holds the clip's group): for many clips.
[[nodiscard]] std::string sound_clip_for(const Project& project, const LinkGroups& links, std::string_view clip_id);
// Whether any video track follows the clip's track in the list.
[[nodiscard]] bool has_video_track_below(const Project& project, std::string_view clip_id);

// The clip of the same track that starts where this one ends (after) or ends where it starts.
[[nodiscard]] std::optional<std::string> touching_clip(const Project& project, std::string_view clip_id, bool after);
// The empty stretches of at least a frame before each clip of the track, in time order.
[[nodiscard]] std::vector<std::pair<double, double>> track_gaps(const Project& project, std::string_view track_id);

// An integer project frame rate for a media rate: the standard rate within 2.5 %, else rounded and held to
// 12..60; 30 for a rate below 1 or not finite.
[[nodiscard]] std::uint32_t project_fps_for_rate(double rate);

}  // namespace core
