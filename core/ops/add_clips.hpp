#pragma once
// Putting a new clip on the timeline: a media clip for an asset on a chosen or fitting track, an overlay on
// a free extra video layer, an asset's sound, music fitted under the video, and a text clip.
//
// Each returns the new clip's id, or a sentence saying why nothing was added (the project is then
// unchanged). None runs the clean-up pass; callers do.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

using AddResult = std::expected<std::string, std::string>;

// The track kinds a clip may sit on, most preferred first.
[[nodiscard]] std::vector<TrackKind> allowed_track_kinds(const Project& project, const Clip& clip);

// Where a new clip goes, read without changing the project: the adds below choose by these, and a
// preview of a drop asks them through an index of the clips rather than a walk of every clip.

// Whether [from, to] of a track is free as the adds read it: no clip starts before to - 1e-6 and ends
// after from + 1e-6.
class ClipIndex;
using TrackFree = std::function<bool(std::string_view track_id, double from, double to)>;
[[nodiscard]] TrackFree track_free_in(const Project& project);
// The same read through an index of the project's clips: a look at the clips near the time. The index is
// kept alive by the caller while the answer is asked.
[[nodiscard]] TrackFree track_free_in(const ClipIndex& index);
// The start and length a new clip of the asset asked at `start` takes (start raised to 0, both on the
// frame grid, a song ending with the video); none when the asset is missing or the clip would be too short to keep.
struct AddedSpan {
    double start = 0.0;
    double length = 0.0;
};
[[nodiscard]] std::optional<AddedSpan> added_span(const Project& project, std::string_view asset_id, double start);
// The track a new clip of these kinds goes on when none is asked for (or the asked one cannot take it);
// none when a new track of kinds.front() is made at the end.
[[nodiscard]] std::optional<std::string> fitting_track(const Project& project, const std::vector<TrackKind>& kinds);
// The track an asked track resolves to: itself when it is unlocked and of one of the kinds, else the fitting one.
[[nodiscard]] std::optional<std::string> asked_or_fitting_track(const Project& project, std::string_view asset_id,
                                                                std::optional<std::string_view> track_id);
// The free layer an overlay over [from, to] goes on; none when a new video track is made at
// overlay_layer_position.
[[nodiscard]] std::optional<std::string> overlay_layer(const Project& project, double from, double to,
                                                       const TrackFree& free);
[[nodiscard]] std::size_t overlay_layer_position(const Project& project);
// A picture asked onto a layer other than the main track (no effects lane) that is taken over [from, to]
// goes on as an overlay instead, so what lies there is kept.
[[nodiscard]] bool overlay_instead_of(const Project& project, std::string_view track_id, double from, double to,
                                      const TrackFree& free);
// The first unlocked audio track free over [from, to]; none when a new one is made at the end.
[[nodiscard]] std::optional<std::string> free_sound_track(const Project& project, double from, double to,
                                                          const TrackFree& free);

// A song (is_song) placed without a length of its own is placed as add_music_clip places music.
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
// Music the person brought: a sound that is not a voice-over take, a voice made from text or an item
// of the free library (which places its items as music or sound itself). Every way a song is put on
// the timeline places it as music.
[[nodiscard]] bool is_song(const Asset& asset);
// Whether an unmuted, audible clip of a video or voice-over asset with sound is in the project.
[[nodiscard]] bool has_speech(const Project& project);
AddResult add_text_clip(Project& project, std::string_view text, double start, double length);
// As add_text_clip, the text tracks' free spans read through `free` (an index of the project's clips).
AddResult add_text_clip(Project& project, std::string_view text, double start, double length, const TrackFree& free);

}  // namespace core
