#pragma once
// The last step of the pinning and podcast jobs: their results written into the project as one undoable
// change each. The caller shows the message.
#include <span>
#include <string>
#include <string_view>

#include "app/vexel/edit/edit_commands.hpp"
#include "core/asset.hpp"
#include "core/forms/grade.hpp"
#include "core/ops/face_frame.hpp"
#include "core/ops/podcast_cut.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view pinned_text =
    "Pinned: it now moves with what's behind it. Drag it to nudge where it sits.";
inline constexpr std::string_view pin_failed_text =
    "Couldn't follow that. Put it over something with a clear shape and try again.";
// "2 cameras lined up, 1 shot following whoever's talking. …", each count with its own noun.
[[nodiscard]] std::string podcast_done_text(std::size_t cameras, std::size_t shots);

// Pins `pinned_id` (any clip kind) to what the pinning job followed in the media clip `behind_id`: its x
// and y lanes replaced by the followed points moved onto the frame, and "pinned" set. Samples whose
// numbers are not finite are passed over; nothing happens when the clip behind is no media clip.
void edit_with_undo_clip_position(Vexel& v, std::string_view behind_id, std::string_view pinned_id,
                                  std::span<const TrackedSample> path);

// The face-blur job's result: one blurring ellipse per face track on the media clip `clip_id` (the face
// seen most keeps "mask", the others go to "moreMasks"), each carried along its face by its mask lanes;
// earlier masks and mask lanes go. `aspect` is the picture's width over its height. Nothing without
// tracks, for another clip kind or an aspect that is not a positive number.
void edit_with_undo_face_masks(Vexel& v, std::string_view clip_id, std::span<const core::FaceTrack> tracks,
                               double aspect);
// "Face blurred, following through the clip." or "3 faces blurred, …", with the note on sampled spots
// where no face was found when there were any.
[[nodiscard]] std::string face_blur_done_text(std::size_t faces, std::size_t missed, std::size_t frames);

// The curves worked out from a clip's picture, stored on it (removed when they change nothing).
void edit_with_undo_curves(Vexel& v, std::string_view clip_id, const core::Curves& curves);

// The multi-camera podcast cut replaces the timeline (one Undo brings the old one back); the selection
// is cleared. A sync holding a number that is not finite changes nothing.
void edit_with_undo_podcast_timeline(Vexel& v, std::span<const core::Asset> videos, const core::PodcastSync& sync);

}  // namespace app
