#pragma once
// The timeline's geometry: one value computed from the view per render (header width, row tops and
// lane heights, pixels per second, scroll, the body's bounds, the lane viewport), handed to every
// builder and to the pointer code so that drawing and hit tests never disagree. Also the operations
// that move the view without touching the project: zoom, wheel, the scroll thumb, keeping the
// playhead and a new main track in view.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/track.hpp"
#include "gui/events.hpp"

namespace app {

struct Vexel;
enum class EditorMode : std::uint8_t;

inline constexpr float tl_ruler_height = 24.0f;
inline constexpr float tl_lane_inset = 12.0f;  // lanes start this far right of the header column
inline constexpr float tl_row_gap = 6.0f;
inline constexpr float tl_hscroll_strip = 14.0f;
inline constexpr float tl_vscroll_width = 10.0f;
inline constexpr float tl_cull_margin = 40.0f;
inline constexpr float tl_min_cull_width = 800.0f;
inline constexpr float tl_min_zoom = 1.0f;
inline constexpr float tl_max_zoom = 400.0f;

[[nodiscard]] float timeline_header_width(EditorMode mode);
// Lane height of a track kind; a window below 760 px (and above 0) gets the compact heights.
[[nodiscard]] float timeline_lane_height(core::TrackKind kind, float window_height);
// What share of those heights the lanes are drawn at: 1, or less when the tracks would not all fit
// above the horizontal scroll bar's strip, so that a track added (captions, music, a title) does not
// push the others under it. A lane never goes below its least height (a video's 28 px, a sound's 20,
// a text's 18); past that the rows scroll. The heights drawn are whole pixels.
[[nodiscard]] float timeline_lane_share(const Vexel& v);
[[nodiscard]] float timeline_least_lane_height(core::TrackKind kind, float window_height);
[[nodiscard]] float timeline_lane_height(core::TrackKind kind, float window_height, float share);
// The panel's height from the mode, the window height and a height chosen with the divider.
[[nodiscard]] float timeline_panel_height(EditorMode mode, float window_height, std::optional<float> custom);

struct TimelineRow {
    std::string track_id;
    core::TrackKind kind = core::TrackKind::Video;
    float top = 0.0f;          // window y of the row (its lane starts tl_row_gap lower)
    float lane_height = 0.0f;  // the row is tl_row_gap + lane_height tall
};

struct HScrollbar {
    float thumb_offset = 0.0f;
    float thumb_length = 0.0f;
    float track_length = 0.0f;
};

struct TimelineGeometry {
    gui::Bounds bounds;  // the body in window pixels
    float header_width = 100.0f;
    float pixels_per_second = 60.0f;
    float scroll_x = 0.0f;
    float scroll_y = 0.0f;
    std::vector<TimelineRow> rows;  // in the project's track order
    float rows_height = 0.0f;       // sum of the row heights
    bool vscroll = false;           // the rows overflow: a vertical bar takes room from the lanes
    float view_width = 100.0f;      // the lane viewport
    float tail_room = 120.0f;       // room after the project's end
    float extent = 0.0f;            // scroll extent: content width, or the auto-scroll's when larger

    // Window x of the lanes' time 0 before scrolling.
    [[nodiscard]] float lanes_left() const { return bounds.origin.x + header_width + tl_lane_inset; }
    // x of time t inside a lane (whose left edge is the header column's right edge).
    [[nodiscard]] float lane_x(double t) const {
        return static_cast<float>(t * pixels_per_second) + tl_lane_inset - scroll_x;
    }
    [[nodiscard]] float window_x(double t) const {
        return lanes_left() + static_cast<float>(t * pixels_per_second) - scroll_x;
    }
    // The time at window x, in 32-bit floats like every pointer time, then widened.
    [[nodiscard]] double time_at(float x) const {
        return static_cast<double>((x - lanes_left() + scroll_x) / pixels_per_second);
    }
    [[nodiscard]] std::optional<std::size_t> row_at_y(float y) const;
    [[nodiscard]] std::optional<HScrollbar> hscrollbar() const;
    // Width used to cull bars and ticks: the body's, at least 800 px.
    [[nodiscard]] float cull_width() const { return std::max(bounds.size.width, tl_min_cull_width); }
};

[[nodiscard]] TimelineGeometry timeline_geometry(const Vexel& v);
// The same but for the scroll extent, left 0: where the lanes and rows are, for a pointer's time and
// track, without working out the project's end.
[[nodiscard]] TimelineGeometry timeline_layout(const Vexel& v);

// Ruler ticks: the first step of at least 64 px, and the label of a tick time.
[[nodiscard]] double timeline_tick_step(float pixels_per_second);
[[nodiscard]] std::string timeline_tick_label(double t, double step);
// A marker pin's tooltip: "{label} at mm:ss — click to jump there, right-click to remove", the time
// rounded to whole seconds and never below 0 (minutes are not capped at 59).
[[nodiscard]] std::string marker_pin_tip(std::string_view label, double t);
struct TickRange {
    long long first = 0;
    long long count = 0;  // ticks first .. first + count - 1
};
[[nodiscard]] TickRange timeline_tick_range(const TimelineGeometry& g, double step);

// The track whose row holds window y; none above the first row or below the last.
[[nodiscard]] std::optional<std::string> track_id_at_y(const Vexel& v, float y);
// The zoom that shows the whole project (at least 5 s) in the lane viewport less 40 px.
[[nodiscard]] float fit_pixels_per_second(const Vexel& v);
void zoom_timeline_to_fit(Vexel& v);

struct ScrollClamp {
    bool hscrollbar = false;
    float visible_height = 0.0f;
};
// Holds both offsets within the content; every operation that moves the view ends with it.
ScrollClamp clamp_timeline_scroll(Vexel& v);
// Zoom by `factor` keeping the playhead in place (toolbar buttons and the zoom actions).
void zoom_timeline_step(Vexel& v, float factor);
inline constexpr float zoom_in_factor = 1.5f;
inline constexpr float zoom_out_factor = 0.6666667f;
void scroll_timeline_by_wheel(Vexel& v, const gui::ScrollWheelEvent& e);
void drag_hscroll_thumb(Vexel& v, float x, float grab);
// Presses on the horizontal track (the thumb's centre jumps under the pointer) and on the thumb.
void press_hscroll_track(Vexel& v, float x);
void press_hscroll_thumb(Vexel& v, float x);
// A pending fit, made with the size the timeline was last laid out at (so by the timeline itself,
// once its layout knows the size): clears the flag. False when none was pending or the timeline has
// not been laid out yet.
bool fit_timeline_if_pending(Vexel& v);
// Once per render, and again when the timeline's size changes: a new main track brought into view,
// the playhead followed.
void keep_timeline_in_view(Vexel& v);

}  // namespace app
