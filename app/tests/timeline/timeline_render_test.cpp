// The timeline panel in a headless window: bars placed where the geometry says (read through their
// probes), far bars culled, the playhead drawn, a real pointer drag through the element tree with
// one undo entry, and the divider writing ui.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/qa/qa.hpp"
#include "app/shell/start_options.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/ui/timeline/context_menu.hpp"
#include "app/ui/timeline/timeline.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/ui_layout.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/queries.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace timeline_render_test {
namespace {

using namespace tltest;
using tltest::media;

// The editor's main window stand-in: the timeline at the bottom of a 1206 x 1000 window, probes on.
// `before_render` runs as each render starts, when the last frame's probes are complete.
class Host final : public gui::View {
public:
    explicit Host(gui::Entity<app::Vexel> e, std::function<void()> before_render = {})
        : entity_(std::move(e)), before_render_(std::move(before_render)) {}
    gui::AnyElement render() override {
        if (before_render_) before_render_();
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        app::qa_frame_begin();
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            timeline_of(v).window_width = 1206.0f;
            timeline_of(v).window_height = 1000.0f;
            auto root = gui::div().relative().size_full().flex_col().justify_end().child(app::render_timeline(v, *w));
            if (auto menu = app::render_context_menu(v)) root = std::move(root).child(std::move(*menu));
            return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
        });
    }

private:
    gui::Entity<app::Vexel> entity_;
    std::function<void()> before_render_;
};

struct TimelineWindow : ::testing::Test {
    shell_test::TempDir dir;
    kittest::KitApp kit;
    gui::Entity<app::Vexel> entity;
    void SetUp() override {
        core::Project p = two_clips();
        put(p, media("far", "v1", 100.0, 2.0));
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        entity = app::new_test_vexel(kit.t.app(), p, std::move(fakes));
        act([](app::Vexel& v) {
            panels_of(v).mode = app::EditorMode::Advanced;
            timeline_of(v).pending_fit = false;
            timeline_of(v).timeline_zoom = 100.0f;
            playhead_of(v) = 4.0;
        });
        kit.t.open_window({.size = {1206, 1000}},
                          [e = entity](gui::Window&, gui::App&) { return gui::AnyView(std::make_shared<Host>(e)); });
        kit.t.run_until_parked();
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(kit.t.app(), entity, [&](app::Vexel& v) { f(v); });
        kit.t.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(kit.t.app(), entity); }
    bool pump_until(const std::function<bool()>& done) { return kittest::pump_until(kit.t, done); }
    gui::Bounds bar_box(const std::string& id) { return kit.t.main_window().bounds_of(id).value_or(gui::Bounds{}); }
    static std::optional<app::ProbeBounds> probe(const std::string& name) {
        const app::ProbeRegistry r = app::qa_probe_snapshot();
        const auto it = r.find(name);
        return it == r.end() ? std::nullopt : std::optional(it->second);
    }
};

// A project just opened is fitted once the panel knows its size, after the first frame. No frame may
// show (nor offer to the pointer) bars at the old zoom: a press there would land on whichever clip the
// fitted frame puts under it.
TEST(TimelineFirstFrame, NoBarIsShownBeforeTheFitThenEachAtItsFittedPlace) {
    shell_test::TempDir dir;
    kittest::KitApp kit;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    gui::Entity<app::Vexel> entity = app::new_test_vexel(kit.t.app(), two_clips(), std::move(fakes));
    vexeltest::update_view(kit.t.app(), entity, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        panels_of(v).mode = app::EditorMode::Advanced;
        timeline_of(v).timeline_zoom = 10.0f;
        timeline_of(v).pending_fit = true;
    });
    // Where each finished frame put the bar (the first render has no finished frame before it).
    auto seen = std::make_shared<std::vector<std::optional<float>>>();
    auto rendered = std::make_shared<bool>(false);
    const auto record = [seen, rendered] {
        if (*rendered) {
            const app::ProbeRegistry last = app::qa_probe_snapshot();
            const auto it = last.find("clip-c2");
            seen->push_back(it == last.end() ? std::nullopt : std::optional(it->second.full.origin.x));
        }
        *rendered = true;
    };
    kit.t.open_window({.size = {1206, 1000}}, [e = entity, record](gui::Window&, gui::App&) {
        return gui::AnyView(std::make_shared<Host>(e, record));
    });
    // One more frame, so the last one is recorded too.
    entity.update(kit.t.app(), [](app::Vexel&, gui::Context<app::Vexel>& cx) { cx.notify(); });
    kit.t.run_until_parked();
    EXPECT_FALSE(timeline_of(vexeltest::read_view(kit.t.app(), entity)).pending_fit);
    EXPECT_NE(timeline_of(vexeltest::read_view(kit.t.app(), entity)).timeline_zoom, 10.0f) << "the project was fitted";
    ASSERT_FALSE(seen->empty());
    ASSERT_TRUE(seen->back()) << "the fitted frame shows the bar";
    for (const auto& x : *seen) {
        if (!x) continue;
        EXPECT_FLOAT_EQ(*x, *seen->back()) << "a frame showed the bar at the old zoom";
    }
}

TEST_F(TimelineWindow, TheMainBadgeKeepsItsSizeBesideALongTrackName) {
    // The badge used to give way to the name and read "MAI"; now the name is cut instead.
    act([](app::Vexel& v) { project_of(v).settings.magnetic = true; });
    const auto short_name = probe("main-badge");
    ASSERT_TRUE(short_name);
    act([](app::Vexel& v) {
        const auto main = core::main_track_id(project_of(v));
        for (core::Track& t : project_of(v).tracks)
            if (main && t.id == *main) t.name = "A very long name for the main video track of this project";
    });
    const auto long_name = probe("main-badge");
    ASSERT_TRUE(long_name);
    EXPECT_FLOAT_EQ(long_name->full.size.width, short_name->full.size.width);
    EXPECT_FLOAT_EQ(long_name->visible.size.width, short_name->full.size.width);  // not clipped either
    EXPECT_GT(short_name->full.size.width, 20.0f);
}

TEST_F(TimelineWindow, FadeHandlesOfASelectedClipStayClearOfItsName) {
    act([](app::Vexel& v) {
        std::get<core::MediaClip>(project_of(v).clips.at("c1").variant()).fade_in = 0.1;
        app::select_only(v, "c1");
    });
    const auto handle = probe("fade-in-c1");
    const auto name = probe("bar-name-c1");
    ASSERT_TRUE(handle && name);
    const gui::Bounds& h = handle->full;
    const gui::Bounds& n = name->full;
    const bool apart = h.origin.y + h.size.height <= n.origin.y || h.origin.x + h.size.width <= n.origin.x;
    EXPECT_TRUE(apart) << "handle " << h.origin.x << "," << h.origin.y << " name " << n.origin.x << "," << n.origin.y;
}

TEST_F(TimelineWindow, BarsSitWhereTheGeometrySaysAndFarOnesAreCulled) {
    // Advanced mode at a 1000 px window: a 290 px panel at the bottom.
    EXPECT_EQ(timeline_of(vexel()).height, 290.0f);
    const gui::Bounds body = timeline_of(vexel()).bounds;
    EXPECT_EQ(body.origin.y, 750.0f);  // under the 40 px toolbar
    EXPECT_EQ(body.size.width, 1206.0f);
    // The probe sits inside the bar's 1 px border; the element's own box is the bar.
    const auto c1 = probe("clip-c1");
    ASSERT_TRUE(c1);
    const app::TimelineGeometry g = app::timeline_geometry(vexel());
    EXPECT_FLOAT_EQ(c1->full.origin.x, g.window_x(1.0) + 1.0f);
    EXPECT_FLOAT_EQ(c1->full.size.width, 198.0f - 2.0f);
    const gui::Bounds bar = bar_box("clip-c1");
    EXPECT_FLOAT_EQ(bar.origin.x, 306.0f);
    EXPECT_FLOAT_EQ(bar.size.width, 198.0f);
    EXPECT_FLOAT_EQ(bar.origin.y, g.rows[0].top + app::tl_row_gap);
    EXPECT_FLOAT_EQ(bar.size.height, 60.0f);
    EXPECT_TRUE(probe("clip-c2"));
    EXPECT_FALSE(probe("clip-far"));
    EXPECT_TRUE(probe("trim-start-c1"));
    const auto playhead = probe("playhead");
    ASSERT_TRUE(playhead);
    EXPECT_FLOAT_EQ(playhead->full.origin.x, g.window_x(4.0) - 1.0f);
    // Scrolled far enough, the far clip shows and c1 is culled.
    act([](app::Vexel& v) { timeline_of(v).timeline_scroll_x = 9800.0f; });
    EXPECT_TRUE(probe("clip-far"));
    EXPECT_FALSE(probe("clip-c1"));
    EXPECT_FALSE(probe("playhead"));  // left of the lanes
}

// A long project: 3,000 one-second clips on v1 with a second's gap after every tenth. A frame reads
// the clip index of the project's state, made once however often the playhead moves, and shows the
// bars and gaps in view as a walk over every clip would, also after an edit.
TEST(TimelineLargeProject, FramesFindTheBarsAndGapsInViewFromOneIndexPerProjectState) {
    shell_test::TempDir dir;
    kittest::KitApp kit;
    core::Project p = two_clips();
    p.clips.clear();
    p.settings.magnetic = false;
    for (int i = 0; i < 3000; ++i) put(p, media("k" + std::to_string(i), "v1", i + i / 10, 1.0));
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    gui::Entity<app::Vexel> entity = app::new_test_vexel(kit.t.app(), std::move(p), std::move(fakes));
    const auto act = [&](const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(kit.t.app(), entity, [&](app::Vexel& v) { f(v); });
        kit.t.run_until_parked();
    };
    act([](app::Vexel& v) {
        panels_of(v).mode = app::EditorMode::Advanced;
        timeline_of(v).pending_fit = false;
        timeline_of(v).timeline_zoom = 100.0f;
        timeline_of(v).timeline_scroll_x = 300000.0f;  // 3,000 s: about clip 2,727
        playhead_of(v) = 3001.0;
    });
    kit.t.open_window({.size = {1206, 1000}},
                      [e = entity](gui::Window&, gui::App&) { return gui::AnyView(std::make_shared<Host>(e)); });
    kit.t.run_until_parked();
    const auto probe = [](const std::string& name) { return app::qa_probe_snapshot().contains(name); };
    // Clip 2,727 starts at 2,999 s; gap 272 (after clip 2,719, the 273rd gap with the one at 0 absent)
    // runs from 2,990 to 2,991 s.
    EXPECT_TRUE(probe("clip-k2727"));
    EXPECT_TRUE(probe("clip-k2735"));
    EXPECT_FALSE(probe("clip-k2700"));
    EXPECT_FALSE(probe("clip-k2760"));
    EXPECT_TRUE(probe("gap-0-272") || probe("gap-0-273"));
    EXPECT_FALSE(probe("gap-0-10"));
    const std::uint64_t made = stage_of(vexeltest::read_view(kit.t.app(), entity)).clip_indexes_built;
    for (int i = 0; i < 10; ++i) act([i](app::Vexel& v) { playhead_of(v) = 3000.0 + i * 0.3; });
    EXPECT_EQ(stage_of(vexeltest::read_view(kit.t.app(), entity)).clip_indexes_built, made)
        << "a frame walked the project again";
    // An edit is a new state: its frame shows the moved clip where it went.
    act([](app::Vexel& v) {
        project_of(v).clips.at("k10").get_if<core::MediaClip>()->start = 3002.5;
        ++project_revision_of(v);
    });
    EXPECT_EQ(stage_of(vexeltest::read_view(kit.t.app(), entity)).clip_indexes_built, made + 1);
    EXPECT_TRUE(probe("clip-k10"));
}

TEST_F(TimelineWindow, DraggingABarMovesItOnTheFrameGridWithOneUndoEntry) {
    const auto c1 = probe("clip-c1");
    ASSERT_TRUE(c1);
    const gui::Point from{c1->full.origin.x + 60.0f, c1->full.origin.y + 30.0f};
    kit.t.drag(from, {from.x + 100.0f, from.y}, 8);
    EXPECT_FALSE(timeline_of(vexel()).clip_drag);
    const double start = start_of(project_of(vexel()), "c1");
    EXPECT_NEAR(start, 2.0, 1e-9);
    EXPECT_NEAR(start * 30.0, std::round(start * 30.0), 1e-9);
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
    EXPECT_EQ(selection_of(vexel()).selected_clip, "c1");
    EXPECT_FLOAT_EQ(bar_box("clip-c1").origin.x, 406.0f);
}

TEST_F(TimelineWindow, PressOnEmptyLaneMovesThePlayheadAndClearsTheSelection) {
    act([](app::Vexel& v) { selection_of(v).selected_clip = "c2"; });
    const gui::Bounds body = timeline_of(vexel()).bounds;
    kit.t.click({app::timeline_geometry(vexel()).window_x(8.0), body.origin.y + 40.0f});
    EXPECT_NEAR(playhead_of(vexel()), 8.0, 1e-5);
    EXPECT_FALSE(selection_of(vexel()).selected_clip);
    // A ruler press scrubs: the playhead follows the pointer while the button is held.
    kit.t.drag({app::timeline_geometry(vexel()).window_x(2.0), body.origin.y + 10.0f},
               {app::timeline_geometry(vexel()).window_x(3.0), body.origin.y + 10.0f}, 4);
    EXPECT_NEAR(playhead_of(vexel()), 3.0, 1e-5);
}

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TimelineWindow, DividerDragAndDoubleClickWriteUiJson) {
    const auto divider = probe("timeline-divider");
    ASSERT_TRUE(divider);
    const std::filesystem::path file = dir.path / "ui.json";
    EXPECT_FALSE(std::filesystem::exists(file));
    const float y = divider->full.origin.y + 4.0f;
    act([&](app::Vexel& v) {
        app::divider_press(v, y);
        app::divider_move(v, y - 60.0f, true);
        app::divider_move(v, y - 60.0f, false);  // released outside: ends at the next move and saves
    });
    EXPECT_EQ(timeline_of(vexel()).height, 350.0f);
    EXPECT_EQ(read_text(file), "{\n  \"timelineHeight\": 350.0\n}");
    act([&](app::Vexel& v) {
        app::divider_press(v, y);
        app::divider_move(v, y - 5000.0f, true);  // held at the window height less 316
        app::divider_release(v);
    });
    EXPECT_EQ(read_text(file), "{\n  \"timelineHeight\": 684.0\n}");
    const auto moved = probe("timeline-divider");
    ASSERT_TRUE(moved);
    const gui::Point at{600.0f, moved->full.origin.y + 4.0f};
    kit.t.mouse_down(at, gui::MouseButton::Left, {}, 1);
    kit.t.mouse_up(at);
    kit.t.mouse_down(at, gui::MouseButton::Left, {}, 2);
    kit.t.mouse_up(at);
    EXPECT_EQ(read_text(file), "{\n  \"timelineHeight\": null\n}");
    EXPECT_EQ(timeline_of(vexel()).height, 290.0f);
    EXPECT_EQ(app::read_timeline_height(file), std::nullopt);
}

}  // namespace
}  // namespace timeline_render_test

namespace timeline_render_test {
namespace {

TEST_F(TimelineWindow, HeaderButtonsByModeAndKindWithRowIndexIds) {
    act([](app::Vexel& v) { project_of(v).tracks.push_back(track("t1", TrackKind::Text)); });
    struct Case {
        app::EditorMode mode;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {app::EditorMode::Advanced,
         {"track-mute-0", "track-hide-0", "track-lock-0", "track-delete-0", "track-mute-1", "track-lock-1",
          "track-delete-1", "track-hide-2", "track-lock-2", "track-delete-2"},
         {"track-hide-1", "track-mute-2", "track-name-0"}},
        {app::EditorMode::Simple,
         {"track-mute-0", "track-mute-1", "track-name-0", "track-name-1", "track-name-2"},
         {"track-hide-0", "track-lock-0", "track-delete-0", "track-mute-2"}},
    };
    for (const Case& c : cases) {
        act([&](app::Vexel& v) { panels_of(v).mode = c.mode; });
        for (const std::string& id : c.present) EXPECT_TRUE(probe(id)) << id;
        for (const std::string& id : c.absent) EXPECT_FALSE(probe(id)) << id;
    }
    // A click sends the row's message; the press does not reach the timeline.
    const auto mute = probe("track-mute-1");
    ASSERT_TRUE(mute);
    const double playhead = playhead_of(vexel());
    kit.t.click({mute->full.origin.x + 11.0f, mute->full.origin.y + 11.0f});
    EXPECT_TRUE(project_of(vexel()).track_by_id("a1")->muted);
    EXPECT_EQ(playhead_of(vexel()), playhead);
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
}

TEST_F(TimelineWindow, GapSelectsAndCloses) {
    // Gaps 0..1 and 3..5 on v1 at 100 px per second.
    ASSERT_TRUE(probe("gap-0-1"));
    EXPECT_TRUE(probe("gap-0-0"));
    EXPECT_FALSE(probe("close-gap"));
    const gui::Bounds gap = bar_box("gap-0-1");
    EXPECT_FLOAT_EQ(gap.origin.x, app::timeline_geometry(vexel()).window_x(3.0));
    EXPECT_FLOAT_EQ(gap.size.width, 200.0f);
    kit.t.click({gap.origin.x + 50.0f, gap.origin.y + 20.0f});
    ASSERT_TRUE(edit_of(vexel()).selected_gap);
    EXPECT_EQ(edit_of(vexel()).selected_gap->start, 3.0);
    EXPECT_NEAR(playhead_of(vexel()), 3.5, 1e-5);
    const auto button = probe("close-gap");
    ASSERT_TRUE(button);
    kit.t.click({button->full.origin.x + 5.0f, button->full.origin.y + 5.0f});
    EXPECT_NEAR(start_of(project_of(vexel()), "c2"), 3.0, 1e-9);
    EXPECT_FALSE(edit_of(vexel()).selected_gap);
    EXPECT_FLOAT_EQ(bar_box("gap-0-1").origin.x, app::timeline_geometry(vexel()).window_x(5.0));  // the next one
    // A locked track shows no gaps.
    act([](app::Vexel& v) { project_of(v).tracks[0].locked = true; });
    EXPECT_FALSE(probe("gap-0-0"));
}

}  // namespace
}  // namespace timeline_render_test

#include "core/forms/transition.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/playhead.hpp"

namespace timeline_render_test {
namespace {

TEST_F(TimelineWindow, ScrollBarsStripsAndTheEmptyMessage) {
    // 102 s at 100 px/s is far wider than the 1000 px viewport.
    const gui::Bounds hbar = bar_box("tl-hscroll");
    EXPECT_FLOAT_EQ(hbar.origin.x, 206.0f);
    EXPECT_FLOAT_EQ(hbar.size.width, 1000.0f);
    EXPECT_NEAR(bar_box("tl-hscroll-thumb").size.width, 1000.0f * 1000.0f / 10700.0f, 0.01f);
    EXPECT_FALSE(probe("tl-track-scroll"));  // two rows fit
    const double playhead = playhead_of(vexel());
    kit.t.click({100.0f, 995.0f});  // the strip under the bar, left of it
    EXPECT_EQ(playhead_of(vexel()), playhead);
    EXPECT_EQ(selection_of(vexel()).band.phase, app::BandPhase::Idle);
    // A press on the track far right of the thumb puts its centre there.
    kit.t.click({hbar.origin.x + 800.0f, hbar.origin.y + 5.0f});
    const gui::Bounds thumb = bar_box("tl-hscroll-thumb");
    EXPECT_NEAR(thumb.origin.x + thumb.size.width / 2.0f, hbar.origin.x + 800.0f, 0.5f);

    // Rows that overflow even with every lane at its least height.
    for (int i = 0; i < 8; ++i)
        act([i](app::Vexel& v) { project_of(v).tracks.push_back(track("x" + std::to_string(i))); });
    EXPECT_TRUE(probe("tl-track-scroll"));
    EXPECT_FALSE(probe("timeline-empty"));
    act([](app::Vexel& v) { project_of(v).clips.clear(); });
    EXPECT_TRUE(probe("timeline-empty"));
    EXPECT_FALSE(probe("tl-hscroll"));
}

TEST_F(TimelineWindow, TransitionMarkerRemovesAndDragsItsLength) {
    act([](app::Vexel& v) {
        core::TransitionIn tr;
        tr.kind = core::TransitionKind::Dissolve;
        tr.duration = 0.5;
        project_of(v).clips.at("c2").get_if<core::MediaClip>()->transition_in = tr.to_value();
    });
    EXPECT_TRUE(probe("transition-marker"));
    EXPECT_TRUE(probe("transition-x-c2"));
    const gui::Bounds handle = bar_box("transition-end-c2");
    kit.t.drag({handle.origin.x + 4.0f, handle.origin.y + 9.0f}, {handle.origin.x + 29.0f, handle.origin.y + 9.0f}, 5);
    EXPECT_NEAR(core::media_clip_transition(media_of(project_of(vexel()), "c2")).duration, 0.75, 1e-9);
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
    // At 30 px per second a 0.75 s marker is too narrow for the remove button.
    act([](app::Vexel& v) { timeline_of(v).timeline_zoom = 30.0f; });
    EXPECT_TRUE(probe("transition-marker"));
    EXPECT_FALSE(probe("transition-x-c2"));
    act([](app::Vexel& v) { timeline_of(v).timeline_zoom = 100.0f; });
    const auto x = probe("transition-x-c2");
    ASSERT_TRUE(x);
    kit.t.click({x->full.origin.x + 5.0f, x->full.origin.y + 5.0f});
    EXPECT_FALSE(media_of(project_of(vexel()), "c2").transition_in);
    EXPECT_FALSE(probe("transition-marker"));
}

// A bar covers its clip's time at the timeline's scale and no more, however short the clip: a
// short one never spills over the gap after it nor under the next clip.
TEST_F(TimelineWindow, ABarIsNeverWiderThanItsClipsTime) {
    const auto with_kind = [](const std::string& kind, std::string id, std::string track, double start, double length) {
        core::ClipCommon c;
        c.id = std::move(id);
        c.track_id = std::move(track);
        c.start = start;
        c.duration = length;
        if (kind == "video") return core::Clip(media(c.id, c.track_id, start, length));
        if (kind == "title") return core::Clip(text(c.id, c.track_id, start, length));
        if (kind == "caption") {
            core::CaptionClip cap;
            static_cast<core::ClipCommon&>(cap) = c;
            cap.words = {core::CaptionWord{"Hi", start, start + length}};
            return core::Clip(cap);
        }
        if (kind == "shape") {
            core::ShapeClip shape;
            static_cast<core::ClipCommon&>(shape) = c;
            shape.shape = "circle";
            return core::Clip(shape);
        }
        core::BleepClip bleep;
        static_cast<core::ClipCommon&>(bleep) = c;
        return core::Clip(bleep);
    };
    for (const char* kind : {"video", "title", "caption", "shape", "bleep"}) {
        for (const float zoom : {18.0f, 100.0f}) {
            for (const double length : {0.02, 0.06, 0.3}) {
                SCOPED_TRACE(std::string(kind) + " of " + std::to_string(length) + " s at " + std::to_string(zoom));
                act([&](app::Vexel& v) {
                    const std::string track = std::string(kind) == "bleep" ? "a1" : "v1";
                    project_of(v).clips.erase("c2");
                    put(project_of(v), with_kind(kind, "short", track, 10.0, length));
                    put(project_of(v), with_kind(kind, "next", track, 10.0 + 2.0 * length, 1.0));
                    timeline_of(v).timeline_zoom = zoom;
                    timeline_of(v).timeline_scroll_x = 0.0f;
                    selection_of(v).selected_clip = "short";
                    ++project_revision_of(v);
                });
                const app::TimelineGeometry g = app::timeline_geometry(vexel());
                const gui::Bounds bar = bar_box("clip-short");
                ASSERT_GT(bar.size.width, 0.0f) << "the short clip is drawn";
                EXPECT_GE(bar.origin.x, g.window_x(10.0) - 0.01f);
                EXPECT_LE(bar.origin.x + bar.size.width, g.window_x(10.0 + length) + 0.01f)
                    << "the bar runs past its clip's end over the gap";
                act([](app::Vexel& v) {
                    project_of(v).clips.erase("short");
                    project_of(v).clips.erase("next");
                    ++project_revision_of(v);
                });
            }
        }
    }
}

// A trim handle takes its edge as far as the pointer moves, at the ruler's pixels per second,
// wherever on the handle it was pressed.
TEST_F(TimelineWindow, ATrimDragMovesTheEdgeByThePointersMoveAtTheRulersScale) {
    for (const float zoom : {18.0f, 100.0f}) {
        for (const char* handle : {"trim-start-c2", "trim-end-c2"}) {
            for (const float dx : {-18.0f, 18.0f}) {
                SCOPED_TRACE(std::string(handle) + " by " + std::to_string(dx) + " px at " + std::to_string(zoom));
                act([&](app::Vexel& v) {
                    project_of(v).clips.at("c2").get_if<core::MediaClip>()->source_in = 4.0;
                    timeline_of(v).timeline_zoom = zoom;
                    timeline_of(v).timeline_scroll_x = 0.0f;
                    playhead_of(v) = 15.0;
                    selection_of(v).selected_clip = "c2";
                    ++project_revision_of(v);
                });
                const double start = start_of(project_of(vexel()), "c2");
                const double end = start + duration_of(project_of(vexel()), "c2");
                const gui::Bounds h = bar_box(handle);
                ASSERT_GT(h.size.width, 0.0f);
                const gui::Point from{h.origin.x + h.size.width / 2.0f, h.origin.y + h.size.height / 2.0f};
                kit.t.drag(from, {from.x + dx, from.y}, 6);
                const bool start_edge = std::string_view(handle).starts_with("trim-start");
                const double moved =
                    start_edge ? start_of(project_of(vexel()), "c2") - start
                               : start_of(project_of(vexel()), "c2") + duration_of(project_of(vexel()), "c2") - end;
                EXPECT_NEAR(moved, dx / zoom, 0.5 / 30.0 + 1e-9) << "the ruler's scale is " << zoom << " px a second";
                act([](app::Vexel& v) { app::undo(v); });
            }
        }
    }
    // With Alt the handle rolls the cut between two touching clips by the same rule.
    for (const float dx : {-18.0f, 18.0f}) {
        SCOPED_TRACE("a roll by " + std::to_string(dx) + " px");
        act([](app::Vexel& v) {
            auto* c2 = project_of(v).clips.at("c2").get_if<core::MediaClip>();
            c2->start = 3.0;
            c2->source_in = 4.0;
            timeline_of(v).timeline_zoom = 18.0f;
            timeline_of(v).timeline_scroll_x = 0.0f;
            playhead_of(v) = 15.0;
            selection_of(v).selected_clip = "c1";
            ++project_revision_of(v);
        });
        const gui::Bounds h = bar_box("trim-end-c1");
        ASSERT_GT(h.size.width, 0.0f);
        const gui::Point from{h.origin.x + h.size.width / 2.0f, h.origin.y + h.size.height / 2.0f};
        gui::Modifiers alt;
        alt.alt = true;
        kit.t.drag(from, {from.x + dx, from.y}, 6, alt);
        EXPECT_NEAR(start_of(project_of(vexel()), "c2") - 3.0, dx / 18.0, 0.5 / 30.0 + 1e-9);
        EXPECT_NEAR(start_of(project_of(vexel()), "c1") + duration_of(project_of(vexel()), "c1") - 3.0, dx / 18.0,
                    0.5 / 30.0 + 1e-9);
        act([](app::Vexel& v) { app::undo(v); });
    }
}

}  // namespace
}  // namespace timeline_render_test

namespace timeline_render_test {
namespace {

TEST(ContextMenuPlace, KeptInsideTheWindowAndSizedByItsLines) {
    app::ContextMenu menu;
    menu.entries.push_back({"Mute track", app::menu_action::SelectAll{}, "", true, false});
    menu.origin = {790.0f, 20.0f};
    EXPECT_EQ(app::context_menu_place(menu, 800.0f, 600.0f).left, 800.0f - 240.0f - 8.0f);
    EXPECT_EQ(app::context_menu_place(menu, 800.0f, 600.0f).width, 240.0f);
    menu.entries.push_back({std::string(100, 'x'), app::menu_action::SelectAll{}, "", true, false});
    menu.origin = {0.0f, 590.0f};
    const app::MenuPlace wide = app::context_menu_place(menu, 800.0f, 600.0f);
    EXPECT_EQ(wide.width, 440.0f);
    EXPECT_EQ(wide.left, 4.0f);
    EXPECT_EQ(wide.top, 600.0f - (10.0f + 60.0f) - 8.0f);
    EXPECT_EQ(app::context_menu_place(menu, 300.0f, 600.0f).width, 284.0f);
}

TEST_F(TimelineWindow, RightPressOpensTheMenuItsRowRunsAndTheCatcherCloses) {
    const app::TimelineGeometry g = app::timeline_geometry(vexel());
    const gui::Point over_gap{g.window_x(4.0), g.rows[0].top + 30.0f};
    kit.t.mouse_down(over_gap, gui::MouseButton::Right);
    kit.t.mouse_up(over_gap, gui::MouseButton::Right);
    const auto menu = probe("context-menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(bar_box("context-menu").origin.x, over_gap.x);
    // A press outside closes it without doing anything else.
    kit.t.click({50.0f, 50.0f});
    EXPECT_FALSE(probe("context-menu"));
    EXPECT_TRUE(history_of(vexel()).undo.empty());
    kit.t.mouse_down(over_gap, gui::MouseButton::Right);
    kit.t.mouse_up(over_gap, gui::MouseButton::Right);
    const gui::Bounds box = bar_box("context-menu");
    kit.t.click({box.origin.x + 40.0f, box.origin.y + 5.0f + 15.0f});  // the first line: Close gap (2.0 s)
    EXPECT_FALSE(probe("context-menu"));
    EXPECT_NEAR(start_of(project_of(vexel()), "c2"), 3.0, 1e-9);
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
}

}  // namespace
}  // namespace timeline_render_test

namespace timeline_render_test {
namespace {

// The overlays stack as drop preview, snap line, playhead: the snap line shows through a drop
// preview laid over it, and the playhead over both.
TEST_F(TimelineWindow, TheSnapLineIsDrawnOverTheDropPreviewAndThePlayheadOverBoth) {
    act([](app::Vexel& v) {
        clip_commands_of(v).drop_ghost =
            app::DropGhost{.placement = 0, .track_index = 0, .start = 7.5, .duration = 2.5};
        timeline_of(v).snap_line = 8.0;
        playhead_of(v) = 9.0;
    });
    // Whole pixels for the 1 px line and the 2 px playhead, so each covers its own columns fully.
    const auto align = [&](const char* name, auto set) {
        const auto at = probe(name);
        ASSERT_TRUE(at) << name;
        const float left = at->full.origin.x;
        const double step = (std::ceil(left) - left) / timeline_of(vexel()).timeline_zoom;
        act([&](app::Vexel& v) { set(v, step); });
    };
    align("snap-line", [](app::Vexel& v, double step) { *timeline_of(v).snap_line += step; });
    align("playhead", [](app::Vexel& v, double step) { playhead_of(v) += step; });
    const auto ghost = probe("drop-ghost");
    const auto line = probe("snap-line");
    const auto head = probe("playhead");
    ASSERT_TRUE(ghost && line && head);
    const float y = ghost->full.origin.y + ghost->full.size.height / 2;
    const gui::BgraImage shot = kit.t.snapshot();
    EXPECT_EQ(guitest::pixel(shot, line->full.origin.x + 0.5f, y) & 0xFFFFFF, 0xFFD60Au);
    EXPECT_EQ(guitest::pixel(shot, head->full.origin.x + 0.5f, y) & 0xFFFFFF, 0xFF4D5Eu);
}

// A real 3 s video behind c1 and c2: the threads fill the poster and the three filmstrip frames, and
// the bars draw them in place of the plain bar colour.
TEST_F(TimelineWindow, FilmstripTilesFillFromTheThumbnailThreads) {
    const std::string src = testsupport::video_file({.seconds = 3.0}).string();
    const auto shot_of_c1 = [&] {
        const gui::Bounds bar = bar_box("clip-c1");
        return guitest::pixel(kit.t.snapshot(), bar.left() + 30, bar.top() + bar.size.height / 2) & 0xFFFFFF;
    };
    const uint32_t plain = shot_of_c1();
    act([&](app::Vexel& v) {
        core::Asset& a = project_of(v).assets.at("v");
        a.src = src;
        a.duration = 3.0;
        a.width = 320;
        a.height = 240;
    });
    const std::vector<std::string> keys = {"v", "strip:v:0", "strip:v:1", "strip:v:2"};
    ASSERT_TRUE(pump_until([&] {
        for (const std::string& k : keys)
            if (!timeline_of(vexel()).thumbnails.contains(k)) return false;
        return true;
    })) << "the pictures never arrived";
    EXPECT_FALSE(timeline_of(vexel()).thumbnails.contains("strip:v:3"));
    EXPECT_LE(timeline_of(vexel()).thumbnails.at("strip:v:0").width(), 160u);
    // Asked once for the real file (the missing stand-in path leaves nothing to remember): later renders
    // ask nothing.
    EXPECT_EQ(timeline_of(vexel()).pictures_asked.size(), 1u);
    act([](app::Vexel&) {});
    EXPECT_EQ(timeline_of(vexel()).pictures_asked.size(), 1u);
    EXPECT_NE(shot_of_c1(), plain);
}

// An opened project's pictures wait for the stage's first picture: no render asks for them while they
// are held; the release asks at once, and a hold older than its longest lapses at the next render.
TEST_F(TimelineWindow, HeldPicturesAreAskedAtTheReleaseOrWhenTheHoldLapses) {
    const std::string src = testsupport::video_file({.seconds = 3.0}).string();
    // Whether the pictures of asset `id` at `file` were asked for, whatever state of the file.
    const auto asked = [&](const std::string& id, const std::string& file) {
        return std::ranges::any_of(timeline_of(vexel()).pictures_asked,
                                   [&](const std::string& k) { return k.starts_with(id + "|" + file + "|"); });
    };
    // The asset `id` put in the project with `file`, held, then one more render: whether it was asked.
    const auto put_held = [&](const std::string& id, const std::string& file) {
        act([&](app::Vexel& v) {
            app::hold_timeline_pictures(v);
            core::Asset a = asset(id, AssetKind::Video, 3.0, false, "clip.mp4");
            a.src = file;
            project_of(v).assets.insert_or_assign(id, a);
        });
        act([](app::Vexel&) {});
        return asked(id, file);
    };
    EXPECT_FALSE(put_held("w", src)) << "asked while held";
    act([](app::Vexel& v) { app::release_timeline_pictures(v); });
    EXPECT_TRUE(asked("w", src));
    EXPECT_FALSE(timeline_of(vexel()).pictures_held_since);
    ASSERT_TRUE(pump_until([&] { return timeline_of(vexel()).thumbnails.contains("w"); })) << "no picture arrived";

    EXPECT_FALSE(put_held("x", src));
    act([](app::Vexel& v) {
        *timeline_of(v).pictures_held_since -= app::timeline_pictures_most_held + std::chrono::milliseconds(1);
    });
    EXPECT_TRUE(asked("x", src));
    EXPECT_FALSE(timeline_of(vexel()).pictures_held_since);
}

// A sine tone on the audio track: the "waveforms" thread delivers its peaks, asked once, and the bar
// draws the waveform only from then on.
TEST_F(TimelineWindow, WaveformPeaksArriveFromTheWaveformThread) {
    const std::string tone = testsupport::tone_file(2.0).string();
    act([&](app::Vexel& v) {
        core::Asset a = asset("t", AssetKind::Audio, 2.0, true, "tone.wav");
        a.src = tone;
        project_of(v).assets.emplace("t", a);
        put(project_of(v), media("m", "a1", 0.5, 2.0, "t"));
    });
    EXPECT_FALSE(probe("waveform-m"));
    ASSERT_TRUE(pump_until([&] { return timeline_of(vexel()).waveforms.contains("t"); })) << "no peaks arrived";
    const auto& peaks = *timeline_of(vexel()).waveforms.at("t");
    EXPECT_NEAR(static_cast<double>(peaks.size()), 40.0, 1.0);  // 20 a second
    // The fixture's mono tone peaks at 1/8, spread at -3 dB over the two channels it is read in.
    EXPECT_NEAR(*std::ranges::max_element(peaks), 0.125f * 0.7071f, 0.01f);
    EXPECT_GT(*std::ranges::min_element(peaks), 0.05f);  // a steady tone: no silent stretch
    const auto asked = timeline_of(vexel()).waveforms_asked;
    EXPECT_TRUE(asked.contains("t|" + tone));
    act([](app::Vexel&) {});
    EXPECT_EQ(timeline_of(vexel()).waveforms_asked, asked);
    const auto wave = probe("waveform-m");
    ASSERT_TRUE(wave);
    EXPECT_GT(wave->full.size.width, 150.0f);
}

}  // namespace
}  // namespace timeline_render_test
