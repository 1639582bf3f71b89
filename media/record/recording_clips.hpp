#pragma once
// The camera stream of a screen recording on the timeline, its bubble centred on the face found in
// the camera file's first two seconds.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/recording_clips.hpp"
#include "media/faces.hpp"

namespace media {

// Face centres (fractions of the picture) at 0.3 s and then every 0.5 s up to 2.0 s; none when the
// file cannot be searched.
[[nodiscard]] std::vector<std::pair<double, double>> sample_faces(const std::filesystem::path& path,
                                                                  const FaceSearchTools& tools = {});

// core::place_camera_recording with the faces of the asset's file.
std::optional<std::string> place_camera_recording(core::Project& project, std::string_view asset_id, double start,
                                                  double offset, std::optional<std::string_view> screen_clip_id,
                                                  const FaceSearchTools& tools = {});

}  // namespace media
