#pragma once
// The mask section's job: "Blur a face" finds the faces through the selected clip on a background task
// and gives the clip one blurring ellipse per face, carried along it by keyframes, as one undoable edit.
// The slot `clip_tools.face_job` holds it; one face job runs at a time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/faces.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view no_face_found_text =
    "No face found in this clip. A blur is in the middle: drag the sliders to place it.";
inline constexpr std::string_view blur_background_tip =
    "Finds the person in every frame and blurs what's behind them, like portrait mode.";
inline constexpr std::string_view remove_background_tip =
    "Keeps only the person, no green screen needed. Put another video or a photo on the track below.";
inline constexpr std::string_view face_blur_tip = "Finds the face through the clip and keeps it blurred as it moves.";
inline constexpr std::string_view follow_mask_tip =
    "Put the mask on something (a car, a hand, a number plate) and click: the mask stays on it as it moves "
    "through the clip.";
inline constexpr std::string_view mask_hint_text =
    "Drag the yellow outline on the video to where you need it; pull its corner to resize.";
inline constexpr std::string_view person_finder_missing_text =
    "The person finder isn't installed here, so the picture stays as it is: nothing is blurred or removed.";

// Seconds of source between the frames searched for faces.
inline constexpr double face_scan_step = 0.15;

// Starts the face job for the primary selected media clip; nothing while one runs.
void start_face_blur(Vexel& v);
// The job's completion: without faces, a blurring ellipse on the selected clips and the fallback
// sentence; with faces, the face masks on `clip_id` as one undoable edit. `width` and `height` are the
// asset's picture size, when known.
void finish_face_blur(Vexel& v, const media::FaceTracks& scan, std::string_view clip_id,
                      std::optional<std::uint32_t> width, std::optional<std::uint32_t> height);

}  // namespace app
