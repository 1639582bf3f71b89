#pragma once
// Putting the streams recorded beside a screen recording on the timeline, lined up with it: each
// stream's offset is how many seconds after the screen recording's start it began.

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project.hpp"

namespace core {

// A sound stream on the given track at start + max(offset, 0), on the next whole frame: whatever of it
// lies before that frame (the head of a stream that began before the screen, or the part of a frame a
// later one began inside) is cut, unless 0.1 s or less would be left, so the stream's file begins
// exactly `offset` seconds after `start`.
void place_recording_clip(Project& project, std::string_view asset_id, std::string_view track_id, double start,
                          double offset);

// Face centres (fractions of the picture) found in the camera asset's first seconds.
using CameraFaceFinder = std::function<std::vector<std::pair<double, double>>(const Asset& asset)>;

// The camera stream on the video track "Camera" (made in front of the main track when missing), lined up
// as a sound stream is, cut to
// the screen clip's end, marked as a camera clip and shown as a round bubble centred on the median face.
// Returns the new clip's id, or none when no clip could be added.
std::optional<std::string> place_camera_recording(Project& project, std::string_view asset_id, double start,
                                                  double offset, std::optional<std::string_view> screen_clip_id,
                                                  const CameraFaceFinder& faces);

}  // namespace core
