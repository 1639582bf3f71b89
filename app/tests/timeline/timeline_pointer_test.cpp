// The timeline body's pointer state machine: ruler scrubs, grabbing the playhead versus a click,
// Shift fine scrubbing, box selection with and without Ctrl, a release outside the window, and the
// edge auto-scroll on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/timeline_support.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/timeline_pointer.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/queries.hpp"
#include "gui/test_app.hpp"
#include "media/preview/thumbnails.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace timeline_pointer_test {
namespace {

using namespace tltest;
using tltest::media;
using namespace std::chrono_literals;

// A height 30 px down the rows, inside the row that holds c1 and c2, so a press here is past the
// ruler and can land on the playhead line, on a clip or in the gap between the two.
constexpr float lane_y = rows_y + 30.0f;

// Sets the position and the modifiers and leaves the other fields, the button among them, at the
// event's defaults.
gui::MouseDownEvent down(float x, float y, gui::Modifiers m = {}) {
    gui::MouseDownEvent e;
    e.position = {x, y};
    e.modifiers = m;
    return e;
}
// The pressed button in the move event is what tells a drag from mere hovering: Left here means
// the press still lasts, while free_move below carries no button.
gui::MouseMoveEvent held(float x, float y, gui::Modifiers m = {}) { return {{x, y}, gui::MouseButton::Left, m}; }
gui::MouseMoveEvent free_move(float x, float y) { return {{x, y}, std::nullopt, {}}; }

TEST(TimelinePointer, RulerScrubsAndLanesArmABox) {
    struct Case {
        float dy;
        bool scrub;
    };
    // The timeline's top lies at y = 500 in this layout and the ruler is 24 px high with its lower
    // edge left out: a press at 523.9 scrubs, one at 524.0 already belongs to the lanes. Each case
    // gets a fresh view because a press leaves scrub, box and selection state behind.
    for (const Case c : {Case{23.9f, true}, Case{24.0f, false}}) {
        app::TestView v = laid_out_view(two_clips());
        selection_of(v).selected_clip = "c1";
        app::timeline_press(v, down(x_at(4.0), 500.0f + c.dy));
        EXPECT_EQ(timeline_of(v).scrubbing, c.scrub) << c.dy;
        // Checked for both cases: a press in the lanes seeks to the pointer just as one on the
        // ruler does, besides arming the box.
        EXPECT_NEAR(playhead_of(v), 4.0, 1e-6);
        EXPECT_EQ(selection_of(v).band.phase, c.scrub ? app::BandPhase::Idle : app::BandPhase::Pressed);
        EXPECT_EQ(selection_of(v).selected_clip.has_value(), c.scrub);  // a lane press clears the selection
    }
}

// A plain press up to 5 px either side of the playhead line, 5 included, takes hold of it. Farther
// off, or with Ctrl or Shift even right on the line, the press arms a selection box instead.
TEST(TimelinePointer, PlayheadGrabVersusBox) {
    struct Case {
        // Distance in pixels from the playhead line to the press.
        float dx;
        gui::Modifiers mods;
        bool grab;
    };
    const Case cases[] = {{5.0f, {}, true},
                          {-5.0f, {}, true},
                          {5.1f, {}, false},
                          {0.0f, {.ctrl = true}, false},
                          {0.0f, {.shift = true}, false}};
    for (const Case& c : cases) {
        app::TestView v = laid_out_view(two_clips());
        playhead_of(v) = 4.0;
        selection_of(v).selected_clip = "c1";
        app::timeline_press(v, down(x_at(4.0) + c.dx, lane_y, c.mods));
        EXPECT_EQ(timeline_of(v).playhead_grab.has_value(), c.grab) << c.dx;
        if (c.grab) {
            // Taking hold changes nothing yet: whether this was a click or a scrub is settled by
            // how far the pointer goes before the release, so playhead and selection must both
            // survive the press.
            EXPECT_EQ(playhead_of(v), 4.0);
            EXPECT_EQ(selection_of(v).selected_clip, "c1");
        } else {
            EXPECT_EQ(selection_of(v).band.phase, app::BandPhase::Pressed);
            // With Ctrl or Shift the box adds to what was selected.
            EXPECT_EQ((std::ranges::find(selection_of(v).band.base, "c1") != selection_of(v).band.base.end()),
                      c.mods.any());
        }
    }
}

// A press on the playhead hides what lies under it, so a release close by has to act as a click on
// the clip or gap there. Clips count from their start up to but not including their end: with c1
// at 1 to 3 s, a click at 1.0 picks c1 and one at 3.0 picks the gap before c2.
TEST(TimelinePointer, GrabReleasedWithinThreePixelsIsAClickUnderThePlayhead) {
    struct Case {
        double playhead;
        float release_dx;
        // Empty both when the grab became a scrub and when the click chose a gap; the gap case is
        // told apart by the check on selected_gap below.
        std::optional<std::string> selected;
        bool scrubbed;
    };
    const Case cases[] = {
        {2.0, 3.0f, "c1", false},  // exactly 3 px: still a click
        {2.0, 3.1f, std::nullopt, true},
        {1.0, 0.0f, "c1", false},          // the clip's start counts
        {3.0, 0.0f, std::nullopt, false},  // its end does not: a gap 3..5 is selected
    };
    for (const Case& c : cases) {
        app::TestView v = laid_out_view(two_clips());
        playhead_of(v) = c.playhead;
        const float px = x_at(c.playhead);
        app::timeline_press(v, down(px, lane_y));
        ASSERT_TRUE(timeline_of(v).playhead_grab);
        // The pointer also drops 20 px here, yet a sideways 3 px still counts as a click: the
        // limit looks at the horizontal distance alone.
        app::timeline_move(v, held(px + c.release_dx, lane_y + 20.0f));
        EXPECT_EQ(timeline_of(v).scrubbing, c.scrubbed);
        app::timeline_release(v, true);
        EXPECT_EQ(selection_of(v).selected_clip, c.selected) << c.playhead << " " << c.release_dx;
        if (c.playhead == 3.0) {
            ASSERT_TRUE(edit_of(v).selected_gap);
            EXPECT_EQ(edit_of(v).selected_gap->start, 3.0);
            EXPECT_EQ(edit_of(v).selected_gap->end, 5.0);
        }
    }
    // After a track's last clip there is no gap, and a gap of a thousandth is none either.
    app::TestView v = laid_out_view(two_clips());
    // c2 ends at 7.0 and c3 runs from 7.0005 to 8.0005, so a click at 9.0 has a clip before it but
    // none after it to close a gap.
    put(project_of(v), media("c3", "v1", 7.0005, 1.0));
    app::click_under_playhead(v, x_at(9.0), lane_y, x_at(9.0));
    EXPECT_FALSE(edit_of(v).selected_gap);
    project_of(v).clips.erase("c3");
    // Now 0.0009 s lies between c2 and c3, and the click at 7.00045 falls in the middle of it. A
    // sliver this small counts as clips that touch, not as space that can be selected.
    put(project_of(v), media("c3", "v1", 7.0009, 1.0));
    app::click_under_playhead(v, x_at(7.00045), lane_y, x_at(7.00045));
    EXPECT_FALSE(edit_of(v).selected_gap);
}

// While Shift is down the playhead moves a fifth as far as the pointer, measured from where Shift
// was first seen rather than from the press.
TEST(TimelinePointer, ShiftScrubsAtAFifthFromWherePressed) {
    app::TestView v = laid_out_view(two_clips());
    // A round zoom keeps the sums plain: 100 px are 2 s, or 0.4 s at a fifth of the speed.
    timeline_of(v).timeline_zoom = 50.0f;
    const auto x50 = [](double t) { return lanes_x + static_cast<float>(t * 50.0); };
    app::timeline_press(v, down(x50(2.0), 510.0f));
    app::timeline_move(v, held(x50(3.0), 510.0f));
    EXPECT_NEAR(playhead_of(v), 3.0, 1e-6);
    // The first move with Shift does not change x, so it sets the anchor at 3.0 s. The next one
    // goes 100 px on and gives 3.0 + 0.4 = 3.4 rather than 5.0.
    app::timeline_move(v, held(x50(3.0), 510.0f, {.shift = true}));  // anchors here
    app::timeline_move(v, held(x50(3.0) + 100.0f, 510.0f, {.shift = true}));
    EXPECT_NEAR(playhead_of(v), 3.4, 1e-6);
    app::timeline_move(v, held(x50(3.0) + 100.0f, 510.0f));  // Shift up: back under the pointer
    EXPECT_NEAR(playhead_of(v), 5.0, 1e-6);
    app::timeline_release(v, true);
    EXPECT_FALSE(timeline_of(v).scrubbing);
}

// The project has c1 and s1 at 1 to 3 s, s2 over the same span on the locked track a2, and c2 at 5
// s, outside the box. So s2 must stay out although the box crosses it, and c2, selected
// beforehand, is kept only with Ctrl.
TEST(TimelinePointer, BoxSelectsCoveredClipsOnUnlockedTracks) {
    core::Project p = two_clips();
    put(p, media("s1", "a1", 1.0, 2.0));
    p.tracks.push_back(track("a2", TrackKind::Audio, true));
    put(p, media("s2", "a2", 1.0, 2.0));
    for (bool ctrl : {false, true}) {
        app::TestView v = laid_out_view(p);
        selection_of(v).selected_clip = "c2";
        app::timeline_press(v, down(x_at(0.5), rows_y + 10.0f, {.ctrl = ctrl}));
        // 3 px across and 2 px down stays below the 4 px a box needs before it counts as dragged,
        // so a shaky click selects nothing by box.
        app::timeline_move(v, held(x_at(0.5) + 3.0f, rows_y + 12.0f, {.ctrl = ctrl}));
        EXPECT_EQ(selection_of(v).band.phase, app::BandPhase::Pressed);           // under 4 px
        // The box spans 0.5 to 1.5 s and so reaches just the first part of c1 and s1: touching a
        // clip is enough, it need not be enclosed.
        app::timeline_move(v, held(x_at(1.5), rows_y + 200.0f, {.ctrl = ctrl}));  // over all three rows
        EXPECT_EQ(selection_of(v).band.phase, app::BandPhase::Dragging);
        // The selection is split into one main clip and a list of further ones. Both are joined
        // and sorted, so the test does not depend on which of them became the main clip.
        std::vector<std::string> all;
        if (selection_of(v).selected_clip) all.push_back(*selection_of(v).selected_clip);
        all.insert(all.end(), selection_of(v).also_selected.begin(), selection_of(v).also_selected.end());
        std::sort(all.begin(), all.end());
        const std::vector<std::string> expected =
            ctrl ? std::vector<std::string>{"c1", "c2", "s1"} : std::vector<std::string>{"c1", "s1"};
        EXPECT_EQ(all, expected);
        app::timeline_release(v, false);
        EXPECT_EQ(selection_of(v).band.phase, app::BandPhase::Idle);
        EXPECT_FALSE(selection_of(v).also_selected.empty());  // what the box chose stays
    }
}

// Gestures that keep changing the picture claim playback for a short while, which holds background
// picture work back. Hovering and a press that has not moved must not claim, or that work would
// stall with nothing being dragged.
TEST(TimelinePointer, ScrubsAndDragsHoldBackTheBackgroundPictureWork) {
    struct Case {
        const char* what;
        std::function<void(app::Vexel&)> gesture;
        bool holds;
    };
    const Case cases[] = {
        {"ruler press", [](app::Vexel& v) { app::timeline_press(v, down(x_at(4.0), 510.0f)); }, true},
        {"ruler scrub",
         [](app::Vexel& v) {
             app::timeline_press(v, down(x_at(4.0), 510.0f));
             app::timeline_move(v, held(x_at(6.0), 510.0f));
         },
         true},
        {"clip drag",
         [](app::Vexel& v) {
             app::press_clip_body(v, "c1", 1.0, down(x_at(2.0), lane_y));
             app::timeline_move(v, held(x_at(6.5), lane_y));
         },
         true},
        {"pointer passing over", [](app::Vexel& v) { app::timeline_move(v, free_move(x_at(6.0), lane_y)); }, false},
        {"clip pressed, not moved", [](app::Vexel& v) { app::press_clip_body(v, "c1", 1.0, down(x_at(2.0), lane_y)); },
         false},
    };
    for (const Case& c : cases) {
        app::TestView v = laid_out_view(two_clips());
        // The end of the claim is shared by the whole process and outlives the view, so each case
        // starts from a claim of no length.
        media::claim_playback(0ms);
        // Taken just before the gesture, which makes the limit sharp: a 250 ms claim made during
        // the gesture ends at or after before + 250 ms, while one of that length left from an
        // earlier case ends sooner.
        const auto before = std::chrono::steady_clock::now();
        c.gesture(v);
        // A held claim runs a quarter of a second past the step that made it.
        EXPECT_EQ(std::chrono::steady_clock::time_point(
                      std::chrono::nanoseconds(media::playback_claim_end_ns.load())) >= before + 250ms,
                  c.holds)
            << c.what;
    }
    media::claim_playback(0ms);
}

// A button released outside the window sends no release event here, so a move without a button has
// to end the drag. The clip stays where the last held move put it: 4.5 s of travel takes c1 from
// 1.0 to 5.5, and the free move to 9.0 s does not carry it further.
TEST(TimelinePointer, ReleaseOutsideTheWindowFinishesOnTheNextMove) {
    app::TestView v = laid_out_view(two_clips());
    app::press_clip_body(v, "c1", 1.0, down(x_at(2.0), lane_y));
    app::timeline_move(v, held(x_at(6.5), lane_y));
    ASSERT_TRUE(timeline_of(v).clip_drag);
    app::timeline_move(v, free_move(x_at(9.0), lane_y));  // the button came up unseen
    EXPECT_FALSE(timeline_of(v).clip_drag);
    EXPECT_NEAR(start_of(project_of(v), "c1"), 5.5, 1e-9);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

TEST(TimelinePointer, MagnetSwitchedOffByADragSaysSo) {
    core::Project p = two_clips();
    p.settings.magnetic = true;
    // Puts c2 right at c1's end, so the main track starts without a gap between them and the 2 s
    // drag is what opens one.
    p.clips.at("c2").common().start = 3.0;
    app::TestView v = laid_out_view(p);
    app::press_clip_body(v, "c2", 3.0, down(x_at(4.0), lane_y));
    app::timeline_move(v, held(x_at(6.0), lane_y));
    app::timeline_release(v, true);
    EXPECT_FALSE(core::magnet_on(project_of(v)));  // the move left space on the main track
    EXPECT_EQ(status_of(v).text, app::space_made_text);
    // Moving the clip and switching the magnet off are one step for the user, so a single Undo has
    // to take back both.
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

// Auto-scroll runs as a task on the app's clock, so these tests need the view as an entity inside
// a test app, whose time they advance by hand. The app is declared before the entity so that it is
// built first and destroyed last.
struct AutoScroll : ::testing::Test {
    gui::TestApp test_app;
    gui::Entity<app::Vexel> entity = app::new_test_vexel(test_app.app(), long_project(), {});
    static core::Project long_project() {
        core::Project p = two_clips();
        // A clip ending at 120 s makes the content far longer than the window, which leaves room
        // to scroll.
        put(p, media("c3", "v1", 100.0, 20.0));
        return p;
    }
    // Runs a change on the view, then lets the tasks it started go on until they wait, so that a
    // check or a clock step afterwards meets a settled app.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(test_app.app(), entity, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        test_app.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(test_app.app(), entity); }
};

// Holding the pointer past an edge scrolls by a capped step every 16 ms, however far out it is,
// and the task keeps ticking idly until the gesture ends.
TEST_F(AutoScroll, ScrollsAtMostThirtyFivePixelsATickWithOneTask) {
    act([](app::Vexel& v) {
        lay_out(v);
        app::timeline_press(v, down(x_at(4.0), 510.0f));  // a ruler scrub
        // Far past the right edge, twice: still one task.
        app::timeline_move(v, held(1400.0f, 510.0f));
        // If this second move started a task of its own, each tick below would scroll 70 px
        // instead of 35.
        app::timeline_move(v, held(1400.0f, 510.0f));
        EXPECT_TRUE(timeline_of(v).auto_scroll);
    });
    float last = timeline_of(vexel()).timeline_scroll_x;
    for (int tick = 0; tick < 5; ++tick) {
        test_app.advance_clock(16ms);
        test_app.run_until_parked();
        const float now = timeline_of(vexel()).timeline_scroll_x;
        EXPECT_NEAR(now - last, 35.0f, 1e-3) << tick;
        last = now;
    }
    // The scrub follows the scrolled content under the pointer, to the nearest frame.
    const app::TimelineGeometry g = app::timeline_geometry(vexel());
    // The playhead snaps to whole frames, so it may lie up to half a frame from the time under the
    // pointer.
    EXPECT_NEAR(playhead_of(vexel()), g.time_at(1400.0f), 0.5 / core::effective_fps(project_of(vexel())) + 1e-6);
    act([](app::Vexel& v) { app::timeline_move(v, held(lanes_x + 500.0f, 510.0f)); });  // back in the middle
    // Ticks that scroll nothing ask for no frame: each would draw the whole window again.
    int notified = 0;
    // The subscription is held in a variable for as long as the count is needed; dropping it would
    // end the watch, and the count would stay at zero for the wrong reason.
    const gui::Subscription watch = test_app.app().observe(entity.id(), [&](gui::App&) { ++notified; });
    for (int tick = 0; tick < 3; ++tick) {
        test_app.advance_clock(16ms);
        test_app.run_until_parked();
    }
    EXPECT_EQ(notified, 0) << "a tick that scrolled nothing asked for a frame";
    EXPECT_TRUE(timeline_of(vexel()).auto_scroll);  // still there for when the pointer goes back to an edge
    EXPECT_EQ(timeline_of(vexel()).timeline_scroll_x, last);
    // The release does not have to stop the task itself: the next tick finds the gesture over,
    // which is why the clock moves on once more before the checks.
    act([](app::Vexel& v) { app::timeline_release(v, true); });
    test_app.advance_clock(16ms);
    test_app.run_until_parked();
    EXPECT_FALSE(timeline_of(vexel()).auto_scroll);  // the task ended by itself
    EXPECT_EQ(timeline_of(vexel()).auto_scroll_extent, 0.0f);
}

// The pointer rests near the right edge without further moves, so each scroll step itself has to
// carry the clip on with the content passing beneath.
TEST_F(AutoScroll, ADraggedClipFollowsTheScroll) {
    act([](app::Vexel& v) {
        lay_out(v);
        timeline_of(v).timeline_zoom = 10.0f;  // 120 s fit in 1200 px: no room to scroll yet
        // The zoom was written straight into the state, so the scroll has to be fitted to the new
        // content width by hand.
        app::clamp_timeline_scroll(v);
        // At 10 px a second this presses c1 at 1.5 s, and the move below goes to 99 s. The
        // pointer's travel alone would put the start at 1.0 + 97.5 = 98.5, so a start beyond 100
        // shows that scrolling added the rest.
        app::press_clip_body(v, "c1", 1.0, down(lanes_x + 15.0f, lane_y));
        app::timeline_move(v, held(lanes_x + 990.0f, lane_y));
    });
    for (int tick = 0; tick < 10; ++tick) test_app.advance_clock(16ms);
    test_app.run_until_parked();
    EXPECT_GT(timeline_of(vexel()).timeline_scroll_x, 0.0f);
    // The dragged clip went along with the scroll.
    EXPECT_GT(start_of(project_of(vexel()), "c1"), 100.0);
}

}  // namespace
}  // namespace timeline_pointer_test

#include "app/ui/root_view.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"

namespace timeline_pointer_test {
namespace {

// Each call undoes one layer, the innermost first, so that a single Escape never drops both a
// gesture and the selection.
TEST(TimelineEscape, CancelsTheDragThenTheBoxThenTheSelection) {
    app::TestView v = laid_out_view(two_clips());
    app::press_clip_body(v, "c1", 1.0, down(x_at(2.0), lane_y));
    app::timeline_move(v, held(x_at(6.0), lane_y));
    EXPECT_TRUE(app::dismiss_timeline_pointer(v));
    // A drag changes the project while it runs, so cancelling has to put the clips back and must
    // leave no undo entry for a move that did not happen.
    EXPECT_EQ(project_of(v), two_clips());
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_EQ(selection_of(v).selected_clip, "c1");

    // Ctrl keeps c1 in the selection while the new box is drawn, and the move then goes far enough
    // to make it a dragged box.
    app::timeline_press(v, down(x_at(0.5), rows_y + 10.0f, {.ctrl = true}));
    app::timeline_move(v, held(x_at(1.5), rows_y + 40.0f, {.ctrl = true}));
    ASSERT_EQ(selection_of(v).band.phase, app::BandPhase::Dragging);
    app::dismiss_in_editor(v);  // the box goes, what it chose stays
    EXPECT_EQ(selection_of(v).band.phase, app::BandPhase::Idle);
    EXPECT_TRUE(selection_of(v).selected_clip);
    // With neither drag nor box left, the same call now reaches the selection and clears it.
    app::dismiss_in_editor(v);
    EXPECT_FALSE(selection_of(v).selected_clip);
}

}  // namespace
}  // namespace timeline_pointer_test
