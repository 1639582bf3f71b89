// The timeline's geometry and the operations that move its view: panel height, ticks, the track hit
// test, fit, zoom steps, the wheel, the scroll thumb and keeping the playhead in view.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/tests/timeline_support.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace timeline_view_ops_test {
namespace {

using namespace tltest;
using app::EditorMode;
using tltest::media;

TEST(TimelineGeometry, PanelHeightByWindowAndMode) {
    struct Case {
        EditorMode mode;
        float window;
        std::optional<float> custom;
        float expected;
    };
    const Case cases[] = {
        {EditorMode::Advanced, 700, {}, 189},  {EditorMode::Advanced, 900, {}, 270},
        {EditorMode::Advanced, 1200, {}, 290}, {EditorMode::Simple, 1200, {}, 236},
        {EditorMode::Advanced, 400, 500, 140},  // the largest height wins over a saved one
        {EditorMode::Simple, 1200, 100, 140},   // never below 140
        {EditorMode::Simple, 1200, 600, 600},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(app::timeline_panel_height(c.mode, c.window, c.custom), c.expected) << c.window;
}

TEST(TimelineGeometry, TickStepsAndLabels) {
    EXPECT_EQ(app::timeline_tick_step(64.0f), 1.0);
    EXPECT_EQ(app::timeline_tick_step(63.9f), 2.0);
    EXPECT_EQ(app::timeline_tick_step(400.0f), 0.5);
    EXPECT_EQ(app::timeline_tick_step(1.0f), 120.0);
    EXPECT_EQ(app::timeline_tick_step(0.1f), 600.0);
    EXPECT_EQ(app::timeline_tick_label(65.0, 1.0), "1:05");
    EXPECT_EQ(app::timeline_tick_label(1.5, 0.5), "0:01.5");
    EXPECT_EQ(app::timeline_tick_label(5.5, 0.5), "0:05.5");
    EXPECT_EQ(app::timeline_tick_label(240.0, 120.0), "4:00");
    EXPECT_EQ(app::timeline_tick_label(0.0, 120.0), "0:00");
    const std::string rest = " — click to jump there, right-click to remove";
    EXPECT_EQ(app::marker_pin_tip("Intro", 74.6), "Intro at 01:15" + rest);
    EXPECT_EQ(app::marker_pin_tip("Cut", 7.4), "Cut at 00:07" + rest);
    EXPECT_EQ(app::marker_pin_tip("Long", 7503.0), "Long at 125:03" + rest);
    EXPECT_EQ(app::marker_pin_tip("Early", -3.0), "Early at 00:00" + rest);

    app::TestView v = laid_out_view(two_clips());
    timeline_of(v).timeline_scroll_x = 250.0f;  // 2.5 s scrolled away at 1 s ticks
    const app::TimelineGeometry g = app::timeline_geometry(v);
    const app::TickRange r = app::timeline_tick_range(g, 1.0);
    EXPECT_EQ(r.first, 2);
    EXPECT_EQ(r.count, 13 + 2);  // ceil(1206 / 100) ticks plus two
}

TEST(TimelineGeometry, TrackHitTestFollowsRowsAndCompactHeights) {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    app::TestView v = laid_out_view(p);
    timeline_of(v).window_height = 759.0f;  // compact: the row is 44 + 6 px
    EXPECT_EQ(app::track_id_at_y(v, rows_y + 44.0f), "v1");
    EXPECT_EQ(app::track_id_at_y(v, rows_y + 49.9f), "v1");
    EXPECT_EQ(app::track_id_at_y(v, rows_y + 50.0f), std::nullopt);
    EXPECT_EQ(app::track_id_at_y(v, rows_y - 0.1f), std::nullopt);

    app::TestView w = laid_out_view(two_clips());
    timeline_of(w).window_height = 0.0f;  // before the first layout: the normal heights
    EXPECT_EQ(app::track_id_at_y(w, rows_y + 65.9f), "v1");
    EXPECT_EQ(app::track_id_at_y(w, rows_y + 66.0f), "a1");
    EXPECT_EQ(app::track_id_at_y(w, rows_y + 66.0f + 42.0f), std::nullopt);
    // The hit test and the geometry the render draws agree, also scrolled.
    timeline_of(w).timeline_scroll_y = 30.0f;
    const app::TimelineGeometry g = app::timeline_geometry(w);
    for (float y = 480.0f; y < 700.0f; y += 0.5f) {
        const auto row = g.row_at_y(y);
        EXPECT_EQ(app::track_id_at_y(w, y), row ? std::optional(g.rows[*row].track_id) : std::nullopt) << y;
    }
}

TEST(TimelineGeometry, FitUsesAtLeastFiveSeconds) {
    app::TestView v = laid_out_view(empty_project());
    EXPECT_FLOAT_EQ(app::fit_pixels_per_second(v), 192.0f);  // (1000 - 40) / 5
    app::TestView w = laid_out_view(two_clips());
    EXPECT_FLOAT_EQ(app::fit_pixels_per_second(w), 960.0f / 7.0f);
}

core::Project long_project() {
    core::Project p = two_clips();
    put(p, media("c3", "v1", 100.0, 20.0));
    return p;
}

TEST(TimelineZoom, StepsAreHeldAndKeepThePlayheadInPlace) {
    app::TestView v = laid_out_view(long_project());
    timeline_of(v).timeline_zoom = 300.0f;
    app::zoom_timeline_step(v, app::zoom_in_factor);
    EXPECT_EQ(timeline_of(v).timeline_zoom, 400.0f);
    timeline_of(v).timeline_zoom = 1.2f;
    app::zoom_timeline_step(v, app::zoom_out_factor);
    EXPECT_EQ(timeline_of(v).timeline_zoom, 1.0f);

    timeline_of(v).timeline_zoom = 100.0f;
    playback_of(v).playhead = 10.0;
    timeline_of(v).timeline_scroll_x = 500.0f;
    app::zoom_timeline_step(v, app::zoom_in_factor);
    EXPECT_EQ(timeline_of(v).timeline_zoom, 150.0f);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 1000.0f);
}

gui::ScrollWheelEvent wheel(float x, float dx, float dy, gui::Modifiers m = {}) {
    gui::ScrollWheelEvent e;
    e.position = {x, 600.0f};
    e.delta.value = {dx, dy};
    e.modifiers = m;
    return e;
}

TEST(TimelineZoom, CtrlWheelKeepsTheTimeUnderThePointer) {
    app::TestView v = laid_out_view(long_project());
    timeline_of(v).timeline_scroll_x = 300.0f;
    const float pointer = 700.0f;
    const double before = app::timeline_geometry(v).time_at(pointer);
    app::scroll_timeline_by_wheel(v, wheel(pointer, 0, 100, {.ctrl = true}));
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_zoom, 150.0f);
    EXPECT_NEAR(app::timeline_geometry(v).time_at(pointer), before, 1e-4);
    // A large step changes the zoom at most by 2 in and 0.5 out.
    app::scroll_timeline_by_wheel(v, wheel(pointer, 0, 5000, {.ctrl = true}));
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_zoom, 300.0f);
    app::scroll_timeline_by_wheel(v, wheel(pointer, 0, -5000, {.ctrl = true}));
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_zoom, 150.0f);
}

TEST(TimelineScroll, WheelScrollsRowsOnlyWhenTheyOverflow) {
    app::TestView v = laid_out_view(long_project());
    timeline_of(v).timeline_scroll_x = 300.0f;
    app::scroll_timeline_by_wheel(v, wheel(700, 0, -40));  // rows fit: a vertical wheel scrolls sideways
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 340.0f);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_y, 0.0f);

    // Eight more video tracks: the lanes shrink to their least heights (28 px, the sound's 20 px) and
    // still overflow.
    for (int i = 0; i < 8; ++i) project_of(v).tracks.push_back(track("x" + std::to_string(i), TrackKind::Video));
    app::scroll_timeline_by_wheel(v, wheel(700, 0, -40));
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 340.0f);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_y, 40.0f);
    app::scroll_timeline_by_wheel(v, wheel(700, 0, -40, {.shift = true}));
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 380.0f);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_y, 40.0f);
    app::scroll_timeline_by_wheel(v, wheel(700, 0, -100000));
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_y, 9 * 34.0f + 26 + 6 + 14 - 226);  // held at the last row
}

TEST(TimelineScroll, ThumbJumpsFollowsAndHoldsAtTheEnds) {
    app::TestView v = laid_out_view(long_project());  // 120 s at 100 px/s: extent 12500, view 1000
    const app::TimelineGeometry g = app::timeline_geometry(v);
    const auto bar = g.hscrollbar();
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->thumb_length, 80.0f);
    // A press on the track puts the thumb's centre under the pointer.
    app::press_hscroll_track(v, lanes_x + 500.0f);
    const auto moved = app::timeline_geometry(v).hscrollbar();
    EXPECT_NEAR(moved->thumb_offset + moved->thumb_length / 2, 500.0f, 0.01f);
    // A press on the thumb itself changes nothing until the pointer moves.
    const float before = timeline_of(v).timeline_scroll_x;
    app::press_hscroll_thumb(v, lanes_x + moved->thumb_offset + 10.0f);
    EXPECT_EQ(timeline_of(v).timeline_scroll_x, before);
    EXPECT_FLOAT_EQ(timeline_of(v).hscroll_drag.grab, 10.0f);
    app::drag_hscroll_thumb(v, -5000.0f, 10.0f);
    EXPECT_EQ(timeline_of(v).timeline_scroll_x, 0.0f);
    app::drag_hscroll_thumb(v, 50000.0f, 10.0f);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 12500.0f - 1000.0f);
}

TEST(TimelineScroll, FollowRulesWhilePausedAndPlaying) {
    app::TestView v = laid_out_view(long_project());
    timeline_of(v).last_track_count = project_of(v).tracks.size();
    // Paused: a playhead off screen lands at a fifth of the view.
    playback_of(v).playhead = 50.0;
    app::keep_timeline_in_view(v);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 5000.0f - 200.0f);
    // The same playhead again: the view stays where the person scrolled it.
    timeline_of(v).timeline_scroll_x = 0.0f;
    app::keep_timeline_in_view(v);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 0.0f);

    // Playing: held at 60 % of the view once past it.
    playback_of(v).playing = true;
    playback_of(v).playhead = 7.0;  // 700 px in, the view is 1000
    app::keep_timeline_in_view(v);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 100.0f);
    // Not while the pointer is over the timeline.
    timeline_of(v).pointer_over = true;
    playback_of(v).playhead = 8.0;
    app::keep_timeline_in_view(v);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 100.0f);
    // Off screen: a fifth of the way towards centring per render.
    timeline_of(v).pointer_over = false;
    playback_of(v).playhead = 30.0;
    app::keep_timeline_in_view(v);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 100.0f + (3000.0f - 500.0f - 100.0f) * 0.2f);
    // Held at 60 % by whole pixels, so the lanes move what they painted instead of painting it again.
    timeline_of(v).timeline_scroll_x = 100.0f;
    playback_of(v).playhead = 7.0537;
    app::keep_timeline_in_view(v);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_x, 105.0f);
}

TEST(TimelineScroll, NewMainTrackIsBroughtIntoView) {
    app::TestView v = laid_out_view(long_project());
    for (int i = 0; i < 4; ++i)
        project_of(v).tracks.insert(project_of(v).tracks.begin(), track("t" + std::to_string(i), TrackKind::Text));
    for (int i = 0; i < 3; ++i)
        project_of(v).tracks.insert(project_of(v).tracks.begin(), track("o" + std::to_string(i), TrackKind::Video));
    // The lanes shrink to their least heights and still overflow. Rows above v1: 3 x 34 + 4 x 24 = 198;
    // its bottom at 6 + 198 + 28 + 6 = 238 must fit 226 - 14 px.
    app::keep_timeline_in_view(v);
    EXPECT_FLOAT_EQ(timeline_of(v).timeline_scroll_y, 238.0f - 212.0f);
}

}  // namespace
}  // namespace timeline_view_ops_test
