#pragma once
// Steadying, mask following and pinning: three jobs that follow what moves in a video clip on a
// background task and store the result on the clip they were started for as one undoable edit. They
// share one slot (`clip_tools.tracking_job`): only one runs at a time.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/compose/stabilize.hpp"
#include "media/tracking.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view steady_wrong_clip_text = "Steadying works on video clips that play forwards.";
inline constexpr std::string_view steady_failed_text =
    "Couldn't steady this clip: it's too short, or there's nothing in the picture to hold on to.";
inline constexpr std::string_view follow_needs_mask_text =
    "Add a circle or rectangle mask and put it on the thing to follow first.";
inline constexpr std::string_view follow_wrong_clip_text = "Following works on video clips that play forwards.";
inline constexpr std::string_view follow_failed_text =
    "Couldn't follow that. Put the mask on something with a clear shape and try again.";
inline constexpr std::string_view follow_lost_text =
    "The mask follows it, but it was out of sight for a good part of the clip. Check it through.";
inline constexpr std::string_view follow_done_text = "The mask now follows it through the clip.";
inline constexpr std::string_view pin_nothing_behind_text =
    "Put it over the thing to follow in the video first, with the playhead where you can see it.";
inline constexpr std::string_view steady_tip =
    "Takes the shake out of a hand-held clip. The picture is zoomed in a little to hide the moving edges.";
inline constexpr std::string_view pin_tip =
    "Put this over something in the video (a face, a car, a product), then click: it follows that thing as it "
    "moves.";

struct SteadyLevel {
    std::string_view key;
    std::string_view label;
    double strength;
};
inline constexpr std::array<SteadyLevel, 3> steady_levels{{
    {"light", "Light", 0.15},
    {"medium", "Medium", 0.45},
    {"strong", "Strong", 0.9},
}};

// `value` held to 0 … bound; a bound below 0 or NaN counts as 0.
[[nodiscard]] double clamp_zero_to(double value, double bound);
// The clip's keyed value of "maskX" / "maskY" at clip time t, or the mask's base value without keys.
[[nodiscard]] double keyed_mask_value_at(const core::Clip& clip, double t, std::string_view property, float base);

[[nodiscard]] bool tracking_busy(const Vexel& v);
// The selected media clip's steadying strength, when it is steadied.
[[nodiscard]] std::optional<double> selected_steady_strength(const Vexel& v);
// The selected media or text clip carries "pinned": true.
[[nodiscard]] bool selected_is_pinned(const Vexel& v);

// ----- steadying -----

struct SteadyInput {
    std::string path;
    double start = 0.0;  // source seconds
    double end = 0.0;
    double strength = 0.0;
};
// The background body: the camera path's corrections and zoom; none when the source cannot be read.
[[nodiscard]] std::optional<media::StabilizationPlan> steady_job(const SteadyInput& input);
// On: starts steadying the selected clip at `strength` (only while the slot is empty). Off: the
// correction lanes and "steady" go, as one undoable edit.
void steady_selected_clip(Vexel& v, bool on, double strength);
void on_steady_done(Vexel& v, const std::optional<media::StabilizationPlan>& result, std::string_view clip_id,
                    double strength);
// "Steadied. The picture is zoomed in 4% to hide the edges."
[[nodiscard]] std::string steadied_text(double zoom);

// ----- following and pinning -----

struct TrackInput {
    std::string path;
    double start = 0.0;  // source seconds to track over
    double end = 0.0;
    double start_time = 0.0;  // where the box is given
    media::TrackBox box;      // fractions of the whole source picture
};
struct TrackRecord {
    double time = 0.0;  // source seconds
    double x = 0.5, y = 0.5, scale = 1.0;
    bool found = false;
};
// The background body of both kinds; empty when the source cannot be read.
[[nodiscard]] std::vector<TrackRecord> track_job(const TrackInput& input);

void follow_with_mask(Vexel& v);
void pin_to_video(Vexel& v);
// The pin button: unpins a pinned clip, else starts pinning it.
void pin_button(Vexel& v);
// One undoable edit: the overlay keeps its place at the playhead, its x and y keys and "pinned" go.
void unpin_selected_clip(Vexel& v);
void on_mask_follow_done(Vexel& v, std::span<const TrackRecord> records, std::string_view clip_id);
void on_pin_done(Vexel& v, std::span<const TrackRecord> records, std::string_view overlay_id,
                 std::string_view video_id);

}  // namespace app
