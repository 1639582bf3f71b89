#pragma once
// The multi-camera podcast cut: the whole timeline replaced by one shot per camera switch on the main
// track and one microphone track per camera that recorded sound, the cameras kept in the project's
// open key "cameras". Assets are not touched.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset.hpp"
#include "core/clip.hpp"
#include "core/json.hpp"
#include "core/project.hpp"

namespace core {

struct CameraCut {
    double time = 0.0;  // seconds on the common clock (the first camera's own recording time)
    std::size_t camera = 0;
};

// The cameras lined up by their sound.
struct PodcastSync {
    std::vector<double> offsets;  // where each camera's recording begins on the common clock; [0] is 0
    std::vector<CameraCut> cuts;  // increasing times, the first at `start`
    double start = 0.0;           // the range every camera was recording
    double end = 0.0;
};

// A podcast clip of the camera's asset: fresh id, origin "podcast", "motionBlur" on, centred at scale 1.
[[nodiscard]] MediaClip new_podcast_clip(const Asset& camera, std::string_view track_id, double start, double source_in,
                                         double length, bool muted);
// {"asset": id, "offset": seconds} per camera, as many as the shorter of the two lists.
[[nodiscard]] std::vector<JsonValue> podcast_cameras_json(std::span<const Asset> videos,
                                                          std::span<const double> offsets);

// One camera of a multi-camera podcast: a moment at source time s of its video lies at s + offset on
// the common clock.
struct PodcastCamera {
    std::string asset_id;
    double offset = 0.0;
    friend bool operator==(const PodcastCamera&, const PodcastCamera&) = default;
};
// The cameras the project keeps under "cameras", in stored order: elements that are not an object with
// a string "asset" naming one of the project's assets and a number "offset" are left out. Reads only.
[[nodiscard]] std::vector<PodcastCamera> podcast_cameras(const Project& project);

// The first of `ids` whose clip lies on the main track; none without a main track or such a clip. Every
// id must name an existing clip.
[[nodiscard]] std::optional<std::string> first_on_main_track(const Project& project, std::span<const std::string> ids);
// Shows camera `camera` in the shot `clip_id` from the same moment of the conversation: asset, in-point
// and fill scale change, nothing else. False, and nothing changed, when the clip is no camera shot, the
// camera is unknown, or that camera was not recording over the whole shot (0.05 s grace at its end).
bool set_shot_camera(Project& project, std::string_view clip_id, std::size_t camera);

// Replaces the timeline with the podcast cut of `videos` (camera k is videos[k]). Cuts naming a camera
// without a video or an offset are passed over.
void build_podcast(Project& project, std::span<const Asset> videos, const PodcastSync& sync);

}  // namespace core
