#pragma once
// Putting a new clip on the timeline: a media clip for an asset on a chosen or fitting track, an overlay on
// a free extra video layer, an asset's sound, music fitted under the video, and a text clip.
//
// Each returns the new clip's id, or a sentence saying why nothing was added (the project is then
// unchanged). None runs the clean-up pass; callers do.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

using AddResult = std::expected<std::string, std::string>;

// The track kinds a clip may sit on, most preferred first.
[[nodiscard]] std::vector<TrackKind> allowed_track_kinds(const Project& project, const Clip& clip);

AddResult add_asset_clip_with(Project& project, std::string_view asset_id, std::optional<std::string_view> track_id,
                              std::optional<double> start, std::optional<double> length);
AddResult add_asset_clip(Project& project, std::string_view asset_id, std::optional<std::string_view> track_id,
                         std::optional<double> start);
// The asset small and off-centre on a free video layer other than the main track.
AddResult add_overlay_clip(Project& project, std::string_view asset_id, double start);
// On the requested track, or as an overlay when that (non-main) layer is taken at the time.
AddResult add_asset_clip_or_overlay(Project& project, std::string_view asset_id,
                                    std::optional<std::string_view> track_id, double start);
// The asset on the first free audio track.
AddResult add_sound_clip(Project& project, std::string_view asset_id, double start);
// As add_sound_clip, ending with the video, faded, and quieter when the project has speech.
AddResult add_music_clip(Project& project, std::string_view asset_id, double start);
// Whether an unmuted, audible clip of a video or voice-over asset with sound is in the project.
[[nodiscard]] bool has_speech(const Project& project);
AddResult add_text_clip(Project& project, std::string_view text, double start, double length);

}  // namespace core
