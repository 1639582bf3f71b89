/*
 * Hands core's camera placement a callback that looks for faces in the chosen asset's file; a
 * search that fails comes back as an empty list of centres, the same as one that finds no face.
 */
#include "media/record/recording_clips.hpp"

namespace media {

std::vector<std::pair<double, double>> sample_faces(const std::filesystem::path& path, const FaceSearchTools& tools) {
    std::vector<std::pair<double, double>> centres;
    auto points = follow_face_path(path, 0.3, 1.8, 0.5, tools);
    if (!points) return centres;
    for (const FacePoint& p : *points) centres.emplace_back(p.x, p.y);
    return centres;
}

std::optional<std::string> place_camera_recording(core::Project& project, std::string_view asset_id, double start,
                                                  double offset, std::optional<std::string_view> screen_clip_id,
                                                  const FaceSearchTools& tools) {
    // The callback holds `tools` by reference, so core may use it only during this call.
    return core::place_camera_recording(project, asset_id, start, offset, screen_clip_id,
                                        [&tools](const core::Asset& asset) { return sample_faces(asset.src, tools); });
}

}  // namespace media
