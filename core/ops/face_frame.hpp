#pragma once
// Measures of how a clip's picture meets the frame, and the face-blur masks made from face tracks.
#include <optional>
#include <span>
#include <vector>

#include "core/clip.hpp"
#include "core/forms/mask.hpp"
#include "core/motion/key_point.hpp"
#include "core/project.hpp"

namespace core {

// The clip's shown aspect (after its crop, sides swapped when it stands turned a quarter) over the
// frame's aspect: 1 when the picture has the frame's shape. None for a clip that is not a media clip or
// whose asset size is not known.
[[nodiscard]] std::optional<double> clip_frame_aspect(const Project& project, const Clip& clip);

// How many frame widths the clip's shown picture spans at its scale (its crop counted, a quarter turn
// not): the room there is to pan across it. None when its asset or the asset's picture size is unknown.
[[nodiscard]] std::optional<double> clip_width_on_frame(const Project& project, const MediaClip& clip);
// The same for any clip: none for one that is not a media clip.
[[nodiscard]] std::optional<double> clip_width_on_frame(const Project& project, const Clip& clip);

// A clip "matches" the frame within 8 % either way (1/1.08 … 1.08, both ends in): it is framed to fill.
[[nodiscard]] bool aspect_matches_frame(double ratio);

// One face seen by the face tracker: where and how big, as fractions of the source picture.
struct FaceSample {
    double source_time = 0.0;
    double x = 0.0;  // centre
    double y = 0.0;
    double height = 0.0;  // face height / picture height
};
using FaceTrack = std::vector<FaceSample>;

// A blurring ellipse sized to one face, with the lanes that carry it along the face (clip times, linear).
struct FaceMask {
    Mask mask;
    std::vector<KeyPoint> x;
    std::vector<KeyPoint> y;
    std::vector<KeyPoint> scale;  // face size over its usual size
};

// One mask per track, the tracks with the most samples first (equal counts keep their order).
// `aspect` is the picture's width over its height.
[[nodiscard]] std::vector<FaceMask> face_masks_from_tracks(const MediaClip& clip, std::span<const FaceTrack> tracks,
                                                           double aspect);

}  // namespace core
