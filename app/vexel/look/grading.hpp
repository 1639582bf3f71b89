#pragma once
// The colour section's operations: the three grading wheels and the tone-curve box driven by pointer
// positions inside the bounds their canvases painted last, and the two one-click colour fixes ("Auto
// colour", "Match the clip before") that measure small frames on a background task and store curves as
// one undoable edit. The fix in progress sits in `clip_tools.colour_fix`; a new run replaces it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/asset.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "gui/geometry.hpp"
#include "media/compose/layer_at.hpp"
#include "media/frame.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view auto_colour_done_text =
    "Auto colour: contrast stretched and colour cast evened out. Fine-tune it in the curves below.";
inline constexpr std::string_view match_colour_done_text =
    "Matched to the clip before. Fine-tune it in the curves below.";
inline constexpr std::string_view no_clip_before_text =
    "Match colour copies the colour of the clip just before this one; there isn't one.";
inline constexpr std::string_view picture_unreadable_text = "Couldn't read this clip's picture.";
inline constexpr std::string_view auto_colour_tip =
    "Stretches the contrast and evens out a colour cast, as curves you can then adjust.";
inline constexpr std::string_view match_colour_tip =
    "Gives this clip the colour of the clip just before it, so two cameras or two takes look alike.";
inline constexpr std::string_view wheel_hint_text = "Drag a wheel towards a colour. Double-click to centre it.";
inline constexpr std::string_view curve_hint_text =
    "Drag the line. Click to add a point, double-click one to remove it.";

struct CurveChannelInfo {
    std::string_view name;
    std::uint32_t colour;  // 0xRRGGBB
};
inline constexpr std::array<CurveChannelInfo, 4> curve_channels{{
    {"All", 0xFFFFFF},
    {"Red", 0xFF5050},
    {"Green", 0x40D060},
    {"Blue", 0x5090FF},
}};
inline constexpr std::array<std::string_view, 3> wheel_labels{"Shadows", "Mid-tones", "Highlights"};

// ----- wheels -----

// The canvases' prepaint steps record where they were laid out (no redraw).
void store_wheel_bounds(Vexel& v, std::uint8_t wheel, const gui::Bounds& bounds);
void store_curve_bounds(Vexel& v, const gui::Bounds& bounds);

// The (x, y) of a pointer on a wheel's disc: the centre snaps to 0, outside the disc lands on the rim.
[[nodiscard]] std::array<float, 2> wheel_point(const gui::Bounds& bounds, gui::Point pointer);
// Sets the selected media clip's wheel x and y from a window position; no undo, no redraw.
void move_wheel(Vexel& v, std::uint8_t wheel, gui::Point pointer);
// A single press starts a drag (one undo step at the release); a double press centres the wheel.
void wheel_press(Vexel& v, std::uint8_t wheel, gui::Point pointer, int clicks);
// Ends a wheel drag: one undo step when the project changed since the press.
void finish_wheel_drag(Vexel& v);

// ----- curves -----

// The pointer as (input, output) levels of the curve box: held to the box, output upwards.
[[nodiscard]] std::array<float, 2> curve_point(const gui::Bounds& bounds, gui::Point pointer);
// A press on the curve box: grabs the point near it or adds one and starts dragging it; a double
// press removes the point under it (one undo entry).
void curve_press(Vexel& v, gui::Point pointer, int clicks);
void move_curve_point(Vexel& v, gui::Point pointer);

// The main window's pointer routing for these drags: a move with the button held continues them, the
// release ends them. True when a drag was going on.
bool grading_pointer_move(Vexel& v, gui::Point pointer);
bool finish_grading_drags(Vexel& v);

// ----- automatic and matched colour -----

// What reproduces one frame of a clip as it shows before its curves and grade.
struct FrameRequest {
    std::string path;
    double time = 0.0;  // source seconds
    core::Crop crop;
    core::Look look;  // the clip's look turned into basic adjustments
};
[[nodiscard]] std::optional<FrameRequest> frame_request(const Vexel& v, std::string_view clip_id);
// Decodes the frame at most 256 × 256, crops it and applies the look; none when it cannot be read.
[[nodiscard]] std::optional<media::BgraFrame> sample_frame(const FrameRequest& request);

struct MatchInput {
    core::MediaClip before;      // the clip that ends where the selected one starts
    media::LayerAt before_look;  // its look near its end, as the stage and the export draw it
    std::string before_path;
    core::AssetKind before_kind = core::AssetKind::Video;
    FrameRequest request;  // the selected clip's
};
[[nodiscard]] std::optional<core::Curves> auto_colour_job(const FrameRequest& request);
[[nodiscard]] std::optional<core::Curves> match_colour_job(const MatchInput& input);

void auto_colour(Vexel& v);
void match_colour(Vexel& v);
// A run's result: the curves on the clip it was started for (one undo entry) and its message; none
// says the picture could not be read.
void colour_fix_result(Vexel& v, const std::optional<core::Curves>& curves, std::string_view clip_id,
                       std::string_view message);

}  // namespace app
