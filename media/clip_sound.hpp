#pragma once
// Small services around clips: the sound pieces of a speed-ramped clip, snapping to other clips'
// edges, and the camera helpers of a multi-camera podcast.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/asset.hpp"
#include "core/clip.hpp"
#include "core/clip_map.hpp"
#include "media/mix.hpp"

namespace media {

// How many constant-rate pieces a speed-ramped clip's sound is cut into: ceil(duration / 0.2 s),
// held to 4 … 400.
[[nodiscard]] std::size_t ramp_sound_piece_count(double clip_duration);

// Piece `index` of `count` of a ramped clip's sound, from the clip's whole-clip source (file, sound
// settings and direction are copied from it); none when the piece has no source time.
[[nodiscard]] std::optional<MixSource> ramp_sound_segment(const core::MediaClip& clip, const MixSource& whole,
                                                          std::size_t count, std::size_t index);

// The nearest edge of another clip strictly within `distance` of t that beats `best`; earlier
// candidates win ties. `clips` in the order of the project's store.
[[nodiscard]] double snap_to_clip_edges(const core::ClipMap& clips, std::string_view dragged_id, double t,
                                        double distance, double best);

// The first asset (in the assets' order) whose file is `path`, compared component by component.
[[nodiscard]] std::optional<core::Asset> find_asset_by_path(const std::filesystem::path& path,
                                                            const std::map<std::string, core::Asset>& assets);

struct CameraEntry {
    std::string asset_id;
    double offset = 0;  // seconds: the camera's file starts this much after the timeline's zero
};

// The preview clip "camera-<n>" showing what a camera sees at the playhead; none when its asset is
// missing.
[[nodiscard]] std::optional<core::MediaClip> camera_preview_clip(const CameraEntry& camera,
                                                                 const std::map<std::string, core::Asset>& assets,
                                                                 double playhead, std::size_t number);

}  // namespace media
