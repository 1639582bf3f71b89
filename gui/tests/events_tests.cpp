/*
 * Feeds simulated pointer, wheel, drag, tooltip and file-drop input to small element trees on the
 * headless back end and checks which listeners hear it, in what order, and what the pixels show. A
 * test opens a window whose root is rebuilt from a lambda, injects input at chosen points, and
 * compares a log or a snapshot. Positions are window pixels, so the expected values follow from
 * the sizes and offsets in the tree. A changed local flag affects the tree only when the next
 * frame is built, which is why tests refresh and drain the loop before looking again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "gui/tests/app_fixture.hpp"
#include "gui/tests/probes.hpp"

// A named namespace: unity builds merge the test files.
namespace events_test {
namespace {

using namespace gui;
using namespace std::chrono_literals;
using guitest::bounds;
using guitest::pixel;

// These match what pixel() returns, 0xAARRGGBB and fully opaque, so a box filled with
// rgb(0xFF0000) compares equal to kRed.
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Two overlapping boxes inside a page: "back" (0..100) and, painted later, "front" (50..150).
struct Overlap {
    std::vector<std::string> log;
    bool front_stops = true;

    AnyElement build() {
        // The label is copied into each listener because the listener runs long after this build
        // has returned.
        auto note = [this](std::string what) {
            return [this, what](const ClickEvent&, Window&, App&) { log.push_back(what); };
        };
        return div()
            .id("page")
            .relative()
            .size_full()
            .on_click(note("page"))
            .child(div().id("back").absolute().left(px(0)).top(px(0)).size(px(100)).on_click(note("back")))
            .child(div().id("front").absolute().left(px(50)).top(px(50)).size(px(100)).on_click(
                [this](const ClickEvent&, Window& w, App&) {
                    log.push_back("front");
                    if (front_stops) w.stop_propagation();
                }));
    }
};

TEST(Events, ClickReachesTheFrontMostListenerFirstAndStopsWhereAsked) {
    struct Case {
        Point at;
        bool front_stops;
        std::vector<std::string> expected;
    };
    // The boxes share only the square from 50 to 100 on both axes, so (75, 75) hits both, (20, 20)
    // only the back one and (180, 180) neither.
    const Case cases[] = {
        {{75, 75}, true, {"front"}},                   // overlap: the element behind gets nothing
        {{75, 75}, false, {"front", "back", "page"}},  // not stopped: front to back
        {{20, 20}, true, {"back", "page"}},            // only the back box there
        {{180, 180}, true, {"page"}},
    };
    for (const Case& c : cases) {
        // A fresh window and log for each case keep clicks of one case from counting as repeated
        // presses in the next.
        TestApp t;
        Overlap o;
        o.front_stops = c.front_stops;
        guitest::open(t, {200, 200}, [&] { return o.build(); });
        t.click(c.at);
        EXPECT_EQ(o.log, c.expected) << "at " << c.at << (c.front_stops ? " stopping" : "");
    }
}

// An absolutely placed child listed before an in-flow sibling still stands over it: it is painted
// after it and takes the pointer first.
TEST(Events, AbsoluteChildStandsOverInFlowSiblingsListedAfterIt) {
    TestApp t;
    std::vector<std::string> log;
    auto note = [&log](std::string what) {
        return [&log, what](const ClickEvent&, Window& w, App&) {
            log.push_back(what);
            // Stopping here leaves one entry per click, so the log names just the element that
            // took the pointer first.
            w.stop_propagation();
        };
    };
    guitest::open(t, {100, 100}, [&] {
        return div()
            .relative()
            .size_full()
            .child(div()
                       .id("badge")
                       .absolute()
                       .left(px(0))
                       .top(px(0))
                       .size(px(40))
                       .bg(rgb(0xFF0000))
                       .on_click(note("badge")))
            .child(div().id("flow").w_full().h(px(80)).bg(rgb(0x0000FF)).on_click(note("flow")));
    });
    // The point (20, 20) lies in both boxes: the badge covers 0 to 40 and the flow box the full
    // width down to 80. The pixel checks which is painted on top, the click after it which is hit
    // first, and the two must agree.
    const auto img = t.snapshot();
    EXPECT_EQ(pixel(img, 20, 20), kRed);
    EXPECT_EQ(pixel(img, 60, 60), kBlue);
    t.click({20, 20});
    t.click({60, 60});
    EXPECT_EQ(log, (std::vector<std::string>{"badge", "flow"}));
}

TEST(Events, ClickNeedsPressAndReleaseOnTheSameElement) {
    TestApp t;
    Overlap o;
    guitest::open(t, {200, 200}, [&] { return o.build(); });
    // The release lands on the other box, so neither box has both halves of a click; their common
    // ancestor does.
    t.mouse_down({20, 20});                                // back
    t.mouse_up({120, 120});                                // front
    EXPECT_EQ(o.log, (std::vector<std::string>{"page"}));  // the page holds both points
}

TEST(Events, AnOccludingLayerKeepsThePointerFromWhatIsBehindItButNotFromItsAncestors) {
    TestApp t;
    std::vector<std::string> log;
    bool scrim = true;
    guitest::open(t, {200, 200}, [&] {
        auto note = [&log](std::string what) {
            return [&log, what](const ClickEvent&, Window&, App&) { log.push_back(what); };
        };
        return div()
            .id("page")
            .relative()
            .size_full()
            .bg(rgb(0xFFFFFF))
            .on_click(note("page"))
            .child(div()
                       .id("button")
                       .w(px(50))
                       .h(px(50))
                       .bg(rgb(0x0000FF))
                       .cursor(Cursor::PointingHand)
                       .hover([](StyleRefinement& s) { s.background = Fill{rgb(0xFF0000)}; })
                       .on_click(note("button")))
            .when(scrim, [&](Div& d) {
                // The scrim fills the page with zero insets and stops the pointer from reaching
                // what lies behind it. The card is its child, so it stands in front of the scrim
                // and still gets clicks.
                d.child(div()
                            .id("scrim")
                            .absolute()
                            .inset(px(0))
                            .occlude()
                            .on_click(note("scrim"))
                            .child(div().id("card").absolute().left(px(100)).top(px(100)).size(px(50)).on_click(
                                note("card"))));
            });
    });
    t.click({20, 20});
    EXPECT_EQ(pixel(t.snapshot(), 20, 20), kBlue);  // no hover through the scrim
    // The button asks for a pointing hand, so an arrow here shows that cursor lookup respects the
    // occluding layer as hover does.
    EXPECT_EQ(t.main_window().cursor(), Cursor::Arrow);
    t.click({120, 120});
    // The first click gives scrim and page, the second card, scrim and page. Occlusion blocks the
    // button, a sibling behind, yet events still travel up to the ancestors.
    EXPECT_EQ(log, (std::vector<std::string>{"scrim", "page", "card", "scrim", "page"}));
    log.clear();
    scrim = false;
    // The flag is read only while building, so the scrim remains in the tree until a new frame is
    // made.
    t.main_window().refresh();
    t.click({20, 20});
    EXPECT_EQ(pixel(t.snapshot(), 20, 20), kRed);
    EXPECT_EQ(log, (std::vector<std::string>{"button", "page"}));
}

// A panel (150 × 100, no clip) whose list runs 50 px past its bottom, over a toolbar (y 100..200)
// painted after it, and a pop-up placed to hang out of the panel's right side. The list's overflow
// lies under the toolbar: it takes no press, wheel or hover there; the pop-up takes what lands on it.
TEST(Events, WhatOverflowsItsParentsBoxTakesNoPressWheelOrHover) {
    TestApp t;
    std::vector<std::string> log;
    // The optional stop is used by the pop-up alone, so that its click leaves a single entry and
    // the page would not matter if it listened too.
    auto note = [&log](std::string what, bool stop = false) {
        return [&log, what, stop](const ClickEvent&, Window& w, App&) {
            log.push_back(what);
            if (stop) w.stop_propagation();
        };
    };
    guitest::open(t, {200, 200}, [&] {
        return div()
            .id("page")
            .size_full()
            .flex_col()
            .child(
                div()
                    .id("panel")
                    .relative()
                    .flex_none()
                    .h(px(100))
                    .w(px(150))
                    .flex_col()
                    .child(div()
                               .id("list")
                               .flex_none()
                               .h(px(150))
                               .w_full()
                               .on_click(note("list"))
                               .on_hover([&log](bool on, Window&, App&) { log.push_back(on ? "list in" : "list out"); })
                               .on_scroll_wheel(
                                   [&log](const ScrollWheelEvent&, Window&, App&) { log.push_back("list wheel"); }))
                    .child(div().id("pop-up").absolute().left(px(140)).top(px(20)).size(px(40)).on_click(
                        note("pop-up", true))))
            .child(div().id("toolbar").flex_none().h(px(100)).w_full().on_click(note("toolbar")));
    });
    // At y 125 the point is inside the list's own 150 px height but below the panel, which ends at
    // 100. The click must go to the toolbar alone, and the wheel event after it must log nothing.
    t.click({50, 125});
    t.scroll({50, 125}, {{0, -3}, true});
    EXPECT_EQ(log, (std::vector<std::string>{"toolbar"})) << "the overflow took input under the toolbar";
    log.clear();
    // Inside the panel the same list behaves normally: the move enters it and the click reaches
    // it.
    t.mouse_move({50, 50});
    t.click({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"list in", "list"}));
    log.clear();
    // Moving down to 125 counts as leaving the list, although its box still extends there: hover
    // follows the same rule as presses.
    t.mouse_move({50, 125});
    // The pop-up spans x 140 to 180 and the panel ends at 150, so this point is outside the
    // parent. An absolutely placed child is still hit there.
    t.click({170, 40});
    EXPECT_EQ(log, (std::vector<std::string>{"list out", "pop-up"}));
}

TEST(Events, DoublePressReportsClickCountTwo) {
    TestApp t;
    std::vector<int> presses, clicks;
    guitest::open(t, {100, 100}, [&] {
        return div()
            .size_full()
            .on_mouse_down(MouseButton::Left,
                           [&](const MouseDownEvent& e, Window&, App&) { presses.push_back(e.click_count); })
            .on_click([&](const ClickEvent& e, Window&, App&) { clicks.push_back(e.click_count()); });
    });
    t.click({10, 10});
    t.advance_clock(200ms);
    t.click({12, 11});  // within 500 ms and 4 px: a double press
    t.advance_clock(100ms);
    t.click({12, 11});  // a triple
    t.advance_clock(600ms);
    t.click({12, 11});  // too late: a new single press
    t.click({40, 40});  // too far
    // Traced: the first press is 1; 200 ms later and about 2 px away gives 2; 100 ms more gives 3;
    // after 600 ms the count restarts at 1; the jump to (40, 40) restarts it again although no
    // time has passed.
    EXPECT_EQ(presses, (std::vector<int>{1, 2, 3, 1, 1}));
    // A click carries the count of the press that began it, so both lists agree.
    EXPECT_EQ(clicks, presses);
    // A back end that counts presses itself is believed.
    t.mouse_down({10, 10}, MouseButton::Left, {}, 2);
    // By distance this press would be a first one, 30 px from the last on each axis, yet the count
    // passed in with it wins.
    EXPECT_EQ(presses.back(), 2);
}

TEST(Events, ReleaseOutsideFiresOnTheElementLeft) {
    TestApp t;
    std::vector<std::string> log;
    guitest::open(t, {200, 100}, [&] {
        return div().size_full().flex_row().child(
            div()
                .id("knob")
                .w(px(50))
                .h(px(50))
                .on_mouse_up(MouseButton::Left, [&](const MouseUpEvent&, Window&, App&) { log.push_back("up"); })
                .on_mouse_up_out(MouseButton::Left,
                                 [&](const MouseUpEvent& e, Window&, App&) {
                                     log.push_back("up out at " + std::to_string(static_cast<int>(e.position.x)));
                                 })
                .on_mouse_up_out(MouseButton::Right,
                                 [&](const MouseUpEvent&, Window&, App&) { log.push_back("right"); }));
    });
    t.mouse_down({10, 10});
    // The move keeps the left button held, so the release that follows still belongs to the press
    // on the knob.
    t.mouse_move({150, 10}, MouseButton::Left);
    t.mouse_up({150, 10});
    // The release at x 150 is far outside the 50 px knob: the plain release listener stays silent,
    // and so does the outside listener for the right button, which was not the one released.
    EXPECT_EQ(log, (std::vector<std::string>{"up out at 150"}));
    log.clear();
    t.click({10, 10});
    // A release inside gives the opposite result: the inside listener alone fires.
    EXPECT_EQ(log, (std::vector<std::string>{"up"}));
}

TEST(Events, HoverStyleChangesPixelsAndHoverListenersSeeEnterAndLeave) {
    TestApp t;
    std::vector<bool> hover;
    guitest::open(t, {100, 60}, [&] {
        return div()
            .size_full()
            .bg(rgb(0xFFFFFF))
            .child(div()
                       .id("button")
                       .w(px(40))
                       .h(px(40))
                       .bg(rgb(0x0000FF))
                       .cursor(Cursor::PointingHand)
                       .hover([](StyleRefinement& s) { s.background = Fill{rgb(0xFF0000)}; })
                       .on_hover([&](bool on, Window&, App&) { hover.push_back(on); }));
    });
    // The pointer has not entered the window yet, so this is the unhovered baseline.
    EXPECT_EQ(pixel(t.snapshot(), 20, 20), kBlue);
    EXPECT_EQ(t.main_window().cursor(), Cursor::Arrow);
    t.mouse_move({20, 20});
    EXPECT_EQ(pixel(t.snapshot(), 20, 20), kRed);
    // The hover style recolours the button only; the page next to it stays white.
    EXPECT_EQ(pixel(t.snapshot(), 80, 20), kWhite);
    EXPECT_EQ(t.main_window().cursor(), Cursor::PointingHand);
    t.mouse_move({30, 30});  // still inside: no new enter
    t.mouse_move({80, 20});
    EXPECT_EQ(pixel(t.snapshot(), 20, 20), kBlue);
    EXPECT_EQ(t.main_window().cursor(), Cursor::Arrow);
    t.mouse_move({20, 20});
    // The pointer leaves the window without a move to a new place. This has to end the hover as a
    // move would, or the button would stay red.
    t.inject(MouseExitEvent{});
    // Two visits, two pairs: the move within the button added no second enter.
    EXPECT_EQ(hover, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(pixel(t.snapshot(), 20, 20), kBlue);
}

// A list of ten 30 px rows in a 100 px scroll container: it can move 200 px.
AnyElement scroll_list(std::vector<std::string>* wheel_log, bool stop_wheel, std::optional<ScrollHandle> handle) {
    auto list = div().id("list").w(px(100)).h(px(100)).flex_col().overflow_y_scroll();
    // Without a handle the container's position is kept by the window, and a caller has no direct
    // way to read it.
    if (handle) list.track_scroll(*handle);
    if (wheel_log)
        list.on_scroll_wheel([wheel_log, stop_wheel](const ScrollWheelEvent& e, Window& w, App&) {
            // Logs the distance in pixels after conversion, so a wheel step given in lines is
            // recorded as 16 px a line.
            wheel_log->push_back(std::to_string(static_cast<int>(e.pixel_delta().y)));
            if (stop_wheel) w.stop_propagation();
        });
    // Rows must not shrink: a flex column would otherwise squeeze ten of them into 100 px and
    // leave nothing to scroll.
    for (int i = 0; i < 10; ++i) list.child(div().id(ElementId("row", i)).h(px(30)).flex_none());
    // The padding puts the viewport at y 10 to 110, which is where the 10 in the expected row
    // positions comes from.
    return div().size_full().p(px(10)).child(std::move(list));
}

TEST(Events, WheelScrollsTheContainerUnderThePointerAndClamps) {
    struct Step {
        Point at;
        ScrollDelta delta;
        float row0_top;  // where the first row ends up
    };
    // The steps build on each other: 48 px, then 20 more makes 68, then the end at 200, where the
    // step outside the list leaves it. The last one goes back by 500 and stops at 0.
    const Step steps[] = {
        {{50, 50}, {{0, -3}, true}, 10 - 48},       // 3 lines of 16 px
        {{50, 50}, {{0, -20}, false}, 10 - 68},     // pixels
        {{50, 50}, {{0, -1000}, false}, 10 - 200},  // clamped at the end
        {{150, 50}, {{0, 500}, false}, 10 - 200},   // not over the list: nothing moves
        {{50, 50}, {{0, 500}, false}, 10},          // clamped at the start
    };
    // The same steps must give the same positions whether the window or a handle of the caller
    // holds the offset.
    for (bool own_handle : {false, true}) {
        TestApp t;
        ScrollHandle handle;
        guitest::open(t, {200, 200},
                      [&] { return scroll_list(nullptr, false, own_handle ? std::optional(handle) : std::nullopt); });
        for (const Step& s : steps) {
            t.scroll(s.at, s.delta);
            EXPECT_FLOAT_EQ(bounds(t, "row-0").top(), s.row0_top)
                << (own_handle ? "handle " : "window's ") << s.delta.value;
        }
        if (own_handle) {
            // Ten rows of 30 px make 300, less the 100 px viewport.
            EXPECT_FLOAT_EQ(handle.max_offset().y, 200);
        }
    }
}

TEST(Events, ScrollHandleBringsARowIntoView) {
    TestApp t;
    ScrollHandle handle;
    guitest::open(t, {200, 200}, [&] { return scroll_list(nullptr, false, handle); });
    handle.scroll_into_view(bounds(t, "row-5"));  // rows 5 ends at 190: moves up by 80
    // The handle is moved from outside the window, so a frame is requested before the new bounds
    // are read.
    t.main_window().refresh();
    t.run_until_parked();
    // The view's lower edge: 10 px of padding plus 100 px of height. The row is moved just far
    // enough to show, not to the top.
    EXPECT_FLOAT_EQ(bounds(t, "row-5").bottom(), 110);
    handle.scroll_into_view(bounds(t, "row-1"));  // above the viewport now: back down to its top
    t.main_window().refresh();
    t.run_until_parked();
    EXPECT_FLOAT_EQ(bounds(t, "row-1").top(), 10);
    // Offsets are negative when scrolled down: row 1 starts 30 px into the content, so bringing it
    // to the top needs -30.
    EXPECT_FLOAT_EQ(handle.offset().y, -30);
}

// Controls of 30 px and one of 140 px (taller than the view) with 4 px between, in a 100 px scroll
// container, and a text row that takes no press.
AnyElement control_list(ScrollHandle handle) {
    auto list = div().id("list").w(px(100)).h(px(100)).flex_col().gap(px(4)).overflow_y_scroll().track_scroll(handle);
    for (int i = 0; i < 12; ++i) {
        // Row 6 cannot fit in the 100 px view, which gives the notch rule a case where showing the
        // whole control is impossible.
        const float h = i == 6 ? 140.f : 30.f;
        auto row = div().id(ElementId("row", i)).h(px(h)).flex_none();
        if (i == 3) list.child(std::move(row));  // not a control: a notch passes it by
        else list.child(std::move(row).on_click([](const ClickEvent&, Window&, App&) {}));
    }
    return div().size_full().p(px(10)).child(std::move(list));
}

TEST(Events, AWheelNotchShowsWholeTheControlTheEdgeItMovesTowardsCuts) {
    TestApp t;
    ScrollHandle handle;
    guitest::open(t, {200, 200}, [&] { return control_list(handle); });
    const float view_top = 10, view_bottom = 110;
    // The content is 11 × 30 + 140 + 11 × 4 = 514 px tall, so a 100 px view leaves 414 px to
    // scroll.
    const float most = handle.max_offset().y;
    ASSERT_GT(most, 300);
    // From every start the list can have, one notch each way.
    for (float start = 0; start <= most; start += 1) {
        for (const float lines : {-1.f, 1.f}) {
            // The offset is set anew for each direction, so the upward notch does not start from
            // where the downward one ended.
            handle.set_offset({0, -start});
            t.main_window().refresh();
            t.run_until_parked();
            // Collected before the notch, because afterwards the bounds no longer tell which
            // controls had been cut.
            std::vector<std::pair<int, Bounds>> cut;
            for (int i = 0; i < 12; ++i) {
                if (i == 3) continue;
                const Bounds b = bounds(t, "row-" + std::to_string(i));
                // Half a pixel of tolerance keeps rounding at the edge from counting as a cut.
                const bool at_foot = b.top() < view_bottom && b.bottom() > view_bottom + 0.5f;
                const bool at_top = b.top() < view_top - 0.5f && b.bottom() > view_top;
                // Only the edge the list moves towards matters: the foot for a notch down, the top
                // for a notch up.
                if (lines < 0 ? at_foot : at_top) cut.emplace_back(i, b);
            }
            // From a start of 40, row 4 covers 136 to 166 of the content while the view ends at
            // 140. Showing it whole takes 26 px, more than the 16 px of one line, so the notch has
            // to go further.
            t.scroll({50, 50}, {{0, lines}, true});
            // The offset is negated, so a positive result means movement towards the end of the
            // list.
            const float moved = -handle.offset().y - start;
            // Near an end less than a line may remain: from 410 of 414 only 4 px can still be
            // moved, and that must be enough.
            EXPECT_GE(std::abs(moved), std::min(16.f, lines < 0 ? most - start : start) - 0.01f)
                << "a notch moves at least a line";
            for (const auto& [i, was] : cut) {
                const Bounds b = bounds(t, "row-" + std::to_string(i));
                // A control that fits must end up entirely inside the view. For the 140 px row the
                // notch must instead bring its near edge at least as far as the opposite side of
                // the view, so that it fills the view.
                if (b.size.height <= view_bottom - view_top)
                    EXPECT_TRUE(b.top() >= view_top - 0.01f && b.bottom() <= view_bottom + 0.01f)
                        << "row " << i << " cut at " << was.top() << " from " << start << ", a notch " << lines
                        << ": now at " << b.top() << "-" << b.bottom();
                else if (lines < 0) EXPECT_LE(b.top(), view_top + 0.01f) << "the tall row's top from " << start;
                else EXPECT_GE(b.bottom(), view_bottom - 0.01f) << "the tall row's foot from " << start;
            }
        }
    }
    // A touchpad's pixels move the list exactly as far as the fingers did.
    handle.set_offset({0, 0});
    t.main_window().refresh();
    t.run_until_parked();
    t.scroll({50, 50}, {{0, -16}, false});
    // The distance is taken literally here, with no extra movement to complete a cut control.
    EXPECT_FLOAT_EQ(handle.offset().y, -16);
}

TEST(Events, AWheelListenerThatStopsTheEventKeepsTheContainerStill) {
    TestApp t;
    std::vector<std::string> log;
    bool stop = true;
    guitest::open(t, {200, 200}, [&] { return scroll_list(&log, stop, std::nullopt); });
    t.scroll({50, 50}, {{0, -2}, true});
    // Two lines of 16 px: the listener ran, and the unchanged row position below shows that
    // stopping the event also cancelled the container's own scrolling.
    EXPECT_EQ(log, (std::vector<std::string>{"-32"}));
    EXPECT_FLOAT_EQ(bounds(t, "row-0").top(), 10);
    stop = false;
    // The list's listener holds a copy of the flag from when it was built, so the new value takes
    // effect only after a rebuild.
    t.main_window().refresh();
    t.run_until_parked();
    t.scroll({50, 50}, {{0, -2}, true});
    EXPECT_FLOAT_EQ(bounds(t, "row-0").top(), 10 - 32);
}

// The C++ type of the payload decides which drop targets and move listeners take part in a drag,
// so the two kinds need distinct types even though both are plain data.
struct DraggedAsset {
    std::string path;
};
struct DraggedGraphic {
    int id = 0;
};

// A tile that can be dragged, a timeline that takes assets, a stage that takes graphics, and a
// ruler that only watches asset drags.
struct DragScene {
    std::vector<std::string> log;
    // Counts clicks apart from the log, to show that a drag which starts on the tile does not also
    // click it.
    int tile_clicks = 0;

    AnyElement build() {
        return div()
            .size_full()
            .relative()
            .bg(rgb(0xFFFFFF))
            .child(div()
                       .id("tile")
                       .absolute()
                       .left(px(0))
                       .top(px(0))
                       .size(px(40))
                       .bg(rgb(0x808080))
                       .on_click([this](const ClickEvent&, Window&, App&) { ++tile_clicks; })
                       .on_drag<DraggedAsset>(DraggedAsset{"clip.mp4"},
                                              [](const DraggedAsset&, Point, Window&, App&) {
                                                  // Builds the preview that travels with the pointer:
                                                  // a 10 px red square, a colour nothing else in the
                                                  // scene uses, so that one pixel is enough to find
                                                  // it.
                                                  return guitest::fn_view(
                                                      [] { return div().size(px(10)).bg(rgb(0xFF0000)); });
                                              }))
            .child(div()
                       .id("timeline")
                       .absolute()
                       .left(px(100))
                       .top(px(0))
                       .size(px(60))
                       .bg(rgb(0x0000FF))
                       .drag_over<DraggedAsset>(
                           [](StyleRefinement& s, const DraggedAsset&) { s.background = Fill{rgb(0x00FF00)}; })
                       .on_drop<DraggedAsset>([this](const DraggedAsset& a, Window& w, App&) {
                           // The drop listener gets only the payload, so the position is taken
                           // from the window.
                           log.push_back("timeline got " + a.path + " at " +
                                         std::to_string(static_cast<int>(w.mouse_position().x)));
                       })
                       .on_drag_move<DraggedAsset>([this](const DragMoveEvent<DraggedAsset>& e, Window&, App&) {
                           log.push_back("timeline move " + std::to_string(static_cast<int>(e.position.x)) +
                                         " bounds x " + std::to_string(static_cast<int>(e.bounds.left())));
                       }))
            .child(div().id("stage").absolute().left(px(100)).top(px(100)).size(px(60)).on_drop<DraggedGraphic>(
                [this](const DraggedGraphic&, Window&, App&) { log.push_back("stage got a graphic"); }))
            .child(div()
                       .id("ruler")
                       .absolute()
                       .left(px(0))
                       .top(px(180))
                       .w(px(200))
                       .h(px(10))
                       .on_drag_move<DraggedAsset>([this](const DragMoveEvent<DraggedAsset>& e, Window&, App&) {
                           // The ruler sits at y 180 and no test pointer goes there; it hears
                           // asset drags because move listeners are told of every move of a
                           // matching drag, not just those over them.
                           log.push_back("ruler move " + e.value().path);
                       })
                       .on_drag_move<DraggedGraphic>([this](const DragMoveEvent<DraggedGraphic>&, Window&, App&) {
                           // The drags here carry assets, so this entry showing up would mean that
                           // listeners are not told apart by type.
                           log.push_back("ruler graphic move");
                       }));
    }
};

TEST(Events, TypedDragReachesMoveListenersAndDropsOnTheRightTargetOnly) {
    TestApp t;
    DragScene scene;
    guitest::open(t, {200, 200}, [&] { return scene.build(); });
    t.mouse_move({20, 20});
    t.mouse_down({20, 20});
    // Two pixels across and one down are too little to start a drag, so that a slightly unsteady
    // click stays a click.
    t.mouse_move({22, 21}, MouseButton::Left);  // under the threshold: no drag yet
    EXPECT_TRUE(scene.log.empty());
    EXPECT_FALSE(t.main_window().dragging());
    t.mouse_move({60, 20}, MouseButton::Left);
    ASSERT_NE(gui::TestProbe::active_drag<DraggedAsset>(t.main_window()), nullptr);
    // The lookup is typed as well: asking for another payload type finds nothing while an asset
    // drag is running.
    EXPECT_EQ(gui::TestProbe::active_drag<DraggedGraphic>(t.main_window()), nullptr);
    // One move tells both watchers, though at (60, 20) the pointer is over neither of them.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"timeline move 60 bounds x 100", "ruler move clip.mp4"}));

    // The preview follows the pointer (grabbed at 20,20 of the tile: its corner sits 20 px up-left),
    // and the timeline shows its drag-over style only while the drag is over it.
    t.mouse_move({130, 30}, MouseButton::Left);
    auto shot = t.snapshot();
    EXPECT_EQ(pixel(shot, 115, 15), kRed);  // preview at (110,10)..(120,20)
    // This point is inside the timeline, which covers 100 to 160 across and 0 to 60 down, but
    // clear of the preview, so it shows the drag-over style itself.
    EXPECT_EQ(pixel(shot, 150, 50), kGreen);
    scene.log.clear();
    t.mouse_move({140, 100}, MouseButton::Left);  // over the stage, which takes graphics only
    EXPECT_EQ(pixel(t.snapshot(), 150, 50), kBlue);
    t.mouse_up({140, 120});
    // Just the two entries of the last move: the release over the stage delivered nothing, since
    // the stage accepts graphics and an asset was dropped.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"timeline move 140 bounds x 100", "ruler move clip.mp4"}));
    EXPECT_FALSE(t.main_window().dragging());
    EXPECT_EQ(pixel(t.snapshot(), 115, 15), kBlue);  // the preview is gone

    scene.log.clear();
    t.drag({20, 20}, {130, 30});
    EXPECT_EQ(scene.log.back(), "timeline got clip.mp4 at 130");
    // A drop must be delivered once, not once for each move made over the target.
    EXPECT_EQ(std::count_if(scene.log.begin(), scene.log.end(),
                            [](const std::string& s) { return s.find("got") != std::string::npos; }),
              1);
    EXPECT_EQ(scene.tile_clicks, 0);  // a drag is no click
    t.click({20, 20});
    // The plain click still works afterwards, so the finished drags left no state behind that
    // would swallow it.
    EXPECT_EQ(scene.tile_clicks, 1);
}

// A tooltip view that counts itself.
struct Tip {
    std::string text;
    AnyElement render(Window&, Context<Tip>&) { return div().w(px(30)).h(px(10)).bg(rgb(0x00FF00)); }
};

TEST(Events, TooltipAppearsAfterTheRestDelayAndGoesWithThePointer) {
    TestApp t;
    // A weak handle lets the test see when the window lets go of the tooltip's view without
    // keeping that view alive itself.
    std::optional<WeakEntity<Tip>> last_tip;
    int built = 0;
    guitest::open(t, {200, 200}, [&] {
        return div()
            .size_full()
            .bg(rgb(0xFFFFFF))
            .child(div().id("help").w(px(50)).h(px(50)).bg(rgb(0x0000FF)).tooltip([&](Window&, App& app) {
                // Counts how often the view is made: the builder must run when the tooltip
                // appears, not on each frame that contains the element.
                ++built;
                auto tip = app.new_entity<Tip>([](Context<Tip>&) { return Tip{"Split at the playhead"}; });
                last_tip = tip.downgrade();
                return any_view(tip);
            }));
    });
    t.mouse_move({10, 10});
    t.advance_clock(300ms);
    t.mouse_move({12, 10});  // moving restarts the wait
    // 499 ms since the last move, although 799 ms since the pointer arrived: the delay counts from
    // the last movement, and one more millisecond completes its 500.
    t.advance_clock(499ms);
    EXPECT_FALSE(t.main_window().tooltip_visible());
    EXPECT_EQ(built, 0);
    t.advance_clock(1ms);
    ASSERT_TRUE(t.main_window().tooltip_visible());
    EXPECT_EQ(built, 1);
    // Drawn above the page, just below the pointer.
    EXPECT_EQ(pixel(t.snapshot(), 20, 10 + tooltip_offset_y + 5), kGreen);
    t.mouse_move({20, 20});  // moving on the same element keeps it
    EXPECT_TRUE(t.main_window().tooltip_visible());
    t.mouse_move({100, 100});
    EXPECT_FALSE(t.main_window().tooltip_visible());
    ASSERT_TRUE(last_tip.has_value());
    EXPECT_FALSE(last_tip->alive());  // the framework dropped the view
    // The same pixel belongs to the blue box again, so the tooltip has gone from the picture as
    // well as from the window's state.
    EXPECT_EQ(pixel(t.snapshot(), 20, 10 + tooltip_offset_y + 5), kBlue);
    // Leaving before the delay: nothing shows.
    t.mouse_move({10, 10});
    // The pointer leaves 200 ms into the wait. The full second after that proves that the pending
    // delay was dropped and does not fire late.
    t.advance_clock(200ms);
    t.mouse_move({100, 100});
    t.advance_clock(1s);
    EXPECT_EQ(built, 1);
}

TEST(Events, FilesDroppedOnTheWindowReachTheElementUnderThePointer) {
    TestApp t;
    std::vector<std::string> log;
    guitest::open(t, {200, 100}, [&] {
        auto record = [&](std::string who) {
            return [&log, who](const std::vector<std::filesystem::path>& paths, Window&, App&) {
                for (const auto& p : paths) log.push_back(who + " " + p.string());
            };
        };
        return div()
            .size_full()
            .on_drop_paths(record("root"))
            .child(div().w(px(50)).h(px(50)).on_drop_paths(
                [&](const std::vector<std::filesystem::path>& paths, Window& w, App&) {
                    // The box logs a number and the root logs names, so the entry tells who
                    // handled the drop and that both files came in one call.
                    log.push_back("box " + std::to_string(paths.size()));
                    w.stop_propagation();
                }));
    });
    t.drop_files({10, 10}, {"/tmp/a.mp4", "/tmp/b.png"});
    t.drop_files({150, 10}, {"/tmp/c.wav"});
    // The first drop ends at the box, which stops it before the root. The second lands at x 150,
    // beyond the 50 px box, and the root takes it.
    EXPECT_EQ(log, (std::vector<std::string>{"box 2", "root /tmp/c.wav"}));
}

}  // namespace
}  // namespace events_test

namespace hover_owner_test {
namespace {

using namespace gui;
using namespace std::chrono_literals;

// The ways an element under a resting pointer stops being there.
enum class Goes { Removed, Hidden, Covered };

// What a hover opens goes with its owner when the owner goes without the pointer moving: a card the
// owner's hover listener opened (the listener hears the pointer leave) and the window's tooltip.
TEST(Events, WhatAHoverOpenedClosesWhenItsOwnerGoesUnderARestingPointer) {
    for (const Goes goes : {Goes::Removed, Goes::Hidden, Goes::Covered}) {
        SCOPED_TRACE(static_cast<int>(goes));
        TestApp t;
        bool shown = true;
        bool card = false;
        guitest::open(t, {200, 200}, [&] {
            Div owner = div()
                            .id("owner")
                            .w(px(50))
                            .h(px(50))
                            .bg(rgb(0x0000FF))
                            .on_hover([&](bool over, Window&, App&) { card = over; })
                            .tooltip([](Window&, App& app) {
                                return any_view(app.new_entity<events_test::Tip>(
                                    [](Context<events_test::Tip>&) { return events_test::Tip{"Wipe"}; }));
                            });
            Div page = div().relative().size_full().bg(rgb(0xFFFFFF));
            // The three ways differ here: the removed owner is left out of the tree, the hidden
            // one stays in it without being displayed, and the covered one is unchanged beneath an
            // occluding layer added after it.
            if (shown || goes != Goes::Removed)
                page.child(std::move(owner).when(!shown && goes == Goes::Hidden, [](Div& d) { d.hidden(); }));
            if (!shown && goes == Goes::Covered) page.child(div().absolute().inset(px(0)).occlude().bg(rgb(0xFF0000)));
            return AnyElement(std::move(page));
        });
        t.mouse_move({10, 10});
        t.advance_clock(600ms);
        // Both the card and the tooltip must be open first, or the checks after the change would
        // pass without testing anything.
        ASSERT_TRUE(card);
        ASSERT_TRUE(t.main_window().tooltip_visible());

        shown = false;  // as Escape closing the tool that drew it: the pointer stays where it was
        t.main_window().refresh();
        // No pointer event follows, so the new frame alone has to find that the owner is no longer
        // under the pointer and close what it opened.
        t.run_until_parked();
        EXPECT_FALSE(card) << "the owner's hover listener never heard the pointer leave";
        EXPECT_FALSE(t.main_window().tooltip_visible()) << "the tooltip outlived its owner";
    }
}

}  // namespace
}  // namespace hover_owner_test

namespace hover_gone_test {
namespace {

using namespace gui;
using guitest::pixel;

// A page takes the place of the one under a resting pointer, as the editor takes Home's when a project
// opens: the hover-styled element under the pointer either goes with the old page, or stands on the new
// one away from the pointer. Only a frame that still holds the element can show its hover style.
TEST(Events, AHoveredElementThatGoesWithItsPageAsksForNoFrameOfItsOwn) {
    // When the element is gone, no hover style is left to undo and one frame is enough. When it
    // has moved, a second frame is expected to draw it without the hover style.
    struct Case {
        const char* name;
        bool kept;  // the new page has the element, away from the pointer
        std::size_t frames;
    };
    for (const Case c : {Case{"gone", false, 1}, Case{"moved", true, 2}}) {
        SCOPED_TRACE(c.name);
        TestApp t;
        bool first_page = true;
        // Both pages use the same id, so the window takes the moved button for the same element
        // and its hover state carries over.
        const auto button = [](float left) {
            return div()
                .id("button")
                .absolute()
                .left(px(left))
                .top(px(0))
                .w(px(30))
                .h(px(30))
                .bg(rgb(0x0000FF))
                .hover([](StyleRefinement& s) { s.background = Fill{rgb(0xFF0000)}; });
        };
        guitest::open(t, {100, 60}, [&] {
            Div page = div().relative().size_full().bg(rgb(first_page ? 0xFFFFFF : 0x00FF00));
            if (first_page) page = std::move(page).child(button(0));
            else if (c.kept) page = std::move(page).child(button(60));
            return AnyElement(std::move(page));
        });
        t.mouse_move({10, 10});
        // Red proves that the button is hovered before the pages change.
        ASSERT_EQ(pixel(t.snapshot(), 10, 10), 0xFFFF0000u);
        std::vector<uint32_t> shown;  // what each frame presented shows under the pointer and at x 70
        // Registered only now, so that frames from opening the window and from hovering are not
        // counted.
        auto frames = t.app().on_frame_presented([&](WindowHandle h) {
            const BgraImage snap = t.app().window(h)->snapshot();
            shown.push_back(pixel(snap, 10, 10));
            shown.push_back(pixel(snap, 70, 10));
        });
        first_page = false;
        t.main_window().refresh();
        t.run_until_parked();
        // Each frame adds two pixels to the list, hence the division.
        EXPECT_EQ(shown.size() / 2, c.frames);
        ASSERT_GE(shown.size(), 2u);
        // The last frame's pixel under the pointer: the new page's green in both cases, as the
        // button is either gone or at 60 to 90.
        EXPECT_EQ(shown[shown.size() - 2], 0xFF00FF00u);
        // At x 70 the last frame shows the moved button in its plain blue, or the page's green
        // when there is no button.
        EXPECT_EQ(shown.back(), c.kept ? 0xFF0000FFu : 0xFF00FF00u) << "the hover style outlived the pointer";
    }
}

}  // namespace
}  // namespace hover_gone_test
