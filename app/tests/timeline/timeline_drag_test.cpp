// Clip presses and drags replayed from the press-time project: the start threshold, moves with
// snapping and track changes, copy-drags, trims with their messages, roll, slip, fades, volume and
// transition length; Escape, a drag brought back, and Undo.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/project_files.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/timeline_pointer.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/transition.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "gui/test_app.hpp"
#include "app/tests/probes.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace timeline_drag_test {
namespace {

using namespace tltest;
using tltest::media;

constexpr float v1_y = rows_y + 30.0f;          // inside the v1 lane
constexpr float a1_y = rows_y + 66.0f + 20.0f;  // inside the a1 lane

gui::MouseDownEvent down(float x, float y, gui::Modifiers m = {}) {
    gui::MouseDownEvent e;
    e.position = {x, y};
    e.modifiers = m;
    e.click_count = 1;
    return e;
}

void press_body(app::Vexel& v, const std::string& id, float x, float y = v1_y, gui::Modifiers m = {}) {
    app::press_clip_body(v, id, project_of(v).clips.at(id).start(), down(x, y, m));
}

TEST(TimelineSnap, CandidatesToleranceAndOrder) {
    core::Project p = two_clips();
    p.markers.push_back({"m", 4.0, "Intro", "#ffb020", {}});
    const app::SnapContext c{true, 2.0, 100.0f};  // tolerance 0.08 s
    struct Case {
        double t;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {2.079, 2.0},            // the playhead
        {2.0805, std::nullopt},  // just past the tolerance
        {0.05, 0.0},             // the timeline start
        {4.03, 4.0},             // a marker
        {5.07, 5.0},             // another clip's start
        {6.95, 7.0},             // ... and its end
        {1.02, std::nullopt},    // the dragged clip's own edges never pull
    };
    for (const Case& k : cases) EXPECT_EQ(app::snap_time(c, k.t, p, "c1"), k.expected) << k.t;
    // Equally close: the earlier candidate (marker before clip edges, playhead before 0) wins.
    p.markers[0].time = 4.96;
    put(p, media("c3", "a1", 5.04, 1.0));
    EXPECT_EQ(app::snap_time(c, 5.0, p, "c2"), 4.96);
    EXPECT_EQ(app::snap_time({true, 0.04, 100.0f}, 0.02, p, "c1"), 0.04);
    EXPECT_EQ(app::snap_time({false, 2.0, 100.0f}, 2.0, p, "c1"), std::nullopt);
}

TEST(TimelineDrag, StepIsAPureReplayOfTheSnapshot) {
    app::TestView v = laid_out_view(two_clips());
    press_body(v, "c1", x_at(2.0));
    ASSERT_TRUE(timeline_of(v).clip_drag);
    const app::ClipDrag drag = *timeline_of(v).clip_drag;
    const app::TimelineGeometry g = app::timeline_geometry(v);
    const app::DragContext ctx = app::drag_context(v, g);
    // Inside the threshold nothing happens; 3 px starts the drag.
    EXPECT_FALSE(app::clip_drag_step(drag, ctx, {x_at(2.0) + 2.0f, v1_y + 2.0f}));
    EXPECT_TRUE(app::clip_drag_step(drag, ctx, {x_at(2.0), v1_y + 3.0f}));
    const auto a = app::clip_drag_step(drag, ctx, {x_at(4.5), v1_y});
    const auto b = app::clip_drag_step(drag, ctx, {x_at(4.5), v1_y});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->project, b->project);  // nothing accumulates between steps
    EXPECT_NEAR(start_of(a->project, "c1"), 3.5, 1e-9);
    EXPECT_EQ(drag.snapshot, two_clips());
    // A dragged clip missing from the snapshot makes every step a no-op.
    app::ClipDrag gone = drag;
    gone.snapshot.clips.erase("c1");
    EXPECT_FALSE(app::clip_drag_step(gone, ctx, {x_at(4.5), v1_y}));
}

gui::MouseMoveEvent held_at(float x, float y = v1_y) { return {{x, y}, gui::MouseButton::Left, {}}; }

TEST(TimelineDrag, EachLiveStepEqualsAFreshStepFromTheSnapshot) {
    // Live steps rebuild only what the last step changed; after every one the project must be what a
    // step from the whole snapshot makes: copies that landed are gone again, moved clips are back.
    core::Project plain = two_clips();
    put(plain, media("c3", "v1", 9.0, 1.0));
    // The magnet's main track, each picture linked to its sound: steps that repack it, keep a gap
    // and shift every later clip, or put it back as it was.
    core::Project magnetic = two_clips();
    magnetic.settings.magnetic = true;
    magnetic.clips.clear();
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        core::MediaClip m = media("c" + n, "v1", i * 2.0, 2.0);
        core::MediaClip s = media("s" + n, "a1", i * 2.0, 2.0);
        m.link_id = s.link_id = "L" + n;
        put(magnetic, m);
        put(magnetic, s);
    }
    struct Case {
        const char* name;
        const core::Project& project;
        std::string clip;
        float press_x;
        gui::Modifiers modifiers;
        bool trim;
    };
    const Case cases[] = {
        {"move", plain, "c1", x_at(2.0), {}, false},
        {"copy-drag", plain, "c1", x_at(2.0), {.alt = true}, false},
        {"trim", plain, "c2", 0.0f, {}, true},
        {"magnet move", magnetic, "c2", x_at(3.0), {}, false},
    };
    const float path[][2] = {{x_at(4.0), v1_y}, {x_at(7.5), a1_y}, {x_at(9.2), v1_y},
                             {x_at(0.5), v1_y}, {x_at(6.0), v1_y}, {x_at(3.4), v1_y}};
    for (const Case& c : cases) {
        const core::Project& p = c.project;
        app::TestView v = laid_out_view(p);
        if (c.trim) {
            app::press_trim_handle(v, c.clip, app::DragEdge::End, down(x_at(7.0), v1_y));
        } else {
            press_body(v, c.clip, c.press_x, v1_y, c.modifiers);
        }
        ASSERT_TRUE(timeline_of(v).clip_drag) << c.name;
        for (const auto& [x, y] : path) {
            app::drag_clips(v, {x, y});
            const app::TimelineGeometry g = app::timeline_geometry(v);
            const auto fresh = app::clip_drag_step(*timeline_of(v).clip_drag, app::drag_context(v, g), {x, y});
            ASSERT_TRUE(fresh) << c.name;
            EXPECT_EQ(project_of(v), fresh->project) << c.name << " at " << x;
        }
        EXPECT_TRUE(app::cancel_clip_drag(v));
        EXPECT_EQ(project_of(v), p) << c.name;
    }
}

TEST(TimelineDrag, ClickWithinTheThresholdSelectsAndMovesThePlayheadIntoTheClip) {
    struct Case {
        double playhead;
        double press_time;
        double expected_playhead;
    };
    const Case cases[] = {
        {0.0, 2.0, 2.0},                  // after the playhead: to the clicked point
        {1.5, 2.0, 1.5},                  // the playhead already crosses the clip
        {0.0, 2.9999, 3.0 - 1.0 / 30.0},  // the very last frame: one frame before the end
    };
    for (const Case& c : cases) {
        app::TestView v = laid_out_view(two_clips());
        selection_of(v).selected_clip = "c2";
        playback_of(v).playhead = c.playhead;
        playback_of(v).playing = true;
        press_body(v, "c1", x_at(c.press_time));
        EXPECT_FALSE(playback_of(v).playing);  // a press stops playback
        app::drag_clips(v, {x_at(c.press_time) + 2.0f, v1_y + 2.0f});
        EXPECT_FALSE(timeline_of(v).clip_drag->moved());
        EXPECT_FALSE(app::finish_clip_drag(v));
        EXPECT_EQ(selection_of(v).selected_clip, "c1");
        EXPECT_TRUE(selection_of(v).also_selected.empty());
        EXPECT_NEAR(playback_of(v).playhead, c.expected_playhead, 1e-6) << c.press_time;
        EXPECT_TRUE(history_of(v).undo.empty());
        EXPECT_EQ(project_of(v), two_clips());
    }
}

TEST(TimelineDrag, MoveSnapsHoldsAtZeroAndKeepsTheGrab) {
    app::TestView v = laid_out_view(two_clips());
    press_body(v, "c1", x_at(2.0));          // grab offset 1 s
    app::drag_clips(v, {x_at(4.03), v1_y});  // end at 5.03 snaps to c2's start
    EXPECT_NEAR(start_of(project_of(v), "c1"), 3.0, 1e-9);
    EXPECT_EQ(timeline_of(v).snap_line, 5.0);
    app::drag_clips(v, {x_at(0.2), v1_y});  // past the start
    EXPECT_EQ(start_of(project_of(v), "c1"), 0.0);
    app::drag_clips(v, {x_at(2.5), v1_y});
    EXPECT_NEAR(start_of(project_of(v), "c1"), 1.5, 1e-9);
    EXPECT_EQ(timeline_of(v).snap_line, std::nullopt);
    EXPECT_FALSE(app::finish_clip_drag(v));
    EXPECT_EQ(timeline_of(v).snap_line, std::nullopt);
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_EQ(app::TestProbe::undo_states(history_of(v), project_of(v)).back(), two_clips());
}

TEST(TimelineDrag, MagnetMainTrackNeverSnaps) {
    core::Project p = two_clips();
    p.settings.magnetic = true;
    app::TestView v = laid_out_view(p);
    press_body(v, "c2", x_at(6.0));
    app::drag_clips(v, {x_at(6.03), v1_y + 5.0f});
    EXPECT_EQ(timeline_of(v).snap_line, std::nullopt);
}

TEST(TimelineDrag, TrackChangesOnlyToTracksThatTakeTheClip) {
    core::Project p = two_clips();
    p.assets.emplace("i", asset("i", AssetKind::Image, 0.0, false));
    put(p, media("p1", "v1", 8.0, 2.0, "i"));
    app::TestView v = laid_out_view(p);
    press_body(v, "p1", x_at(9.0));
    app::drag_clips(v, {x_at(10.0), a1_y});  // a picture over the audio track
    EXPECT_EQ(track_of(project_of(v), "p1"), "v1");
    EXPECT_NEAR(start_of(project_of(v), "p1"), 9.0, 1e-9);
    (void)app::finish_clip_drag(v);

    press_body(v, "c1", x_at(2.0));
    app::drag_clips(v, {x_at(2.0), a1_y});  // a video may go to an audio track
    EXPECT_EQ(track_of(project_of(v), "c1"), "a1");
}

TEST(TimelineDrag, CopyDragOfLinkedClipsLinksTheCopiesToTheFirst) {
    core::Project p = two_clips();
    p.tracks.push_back(track("a2", TrackKind::Audio));
    auto linked = [](core::MediaClip m, std::string link) {
        m.link_id = std::move(link);
        return m;
    };
    put(p, linked(media("c1", "v1", 1.0, 2.0), "L1"));
    put(p, linked(media("c2", "v1", 5.0, 2.0), "L2"));
    put(p, linked(media("s1", "a1", 1.0, 2.0), "L1"));
    put(p, linked(media("s2", "a1", 5.0, 2.0), "L2"));
    for (bool locked_sound : {false, true}) {
        core::Project q = p;
        if (locked_sound) {
            q.tracks[2].locked = true;
            q.clips.at("s2").common().track_id = "a2";
        }
        app::TestView v = laid_out_view(q);
        selection_of(v).selected_clip = "c2";
        selection_of(v).also_selected = {"c1"};
        press_body(v, "c1", x_at(2.0), v1_y, {.alt = true});
        ASSERT_TRUE(timeline_of(v).clip_drag);
        ASSERT_EQ(timeline_of(v).clip_drag->copies.size(), 4u);
        app::drag_clips(v, {x_at(12.0), v1_y});
        EXPECT_FALSE(app::finish_clip_drag(v));
        const std::size_t expected = locked_sound ? 3u : 4u;  // copies never land on a locked track
        ASSERT_EQ(project_of(v).clips.size(), 4u + expected);
        for (const char* id : {"c1", "c2", "s1", "s2"}) EXPECT_EQ(project_of(v).clips.at(id), q.clips.at(id)) << id;
        std::optional<std::string> shared;
        for (const auto& [id, clip] : project_of(v).clips) {
            if (q.clips.contains(id)) continue;
            EXPECT_NE(clip.track_id(), "a2");
            EXPECT_GT(clip.start(), 10.0);
            ASSERT_TRUE(clip.link_id());
            if (!shared) shared = *clip.link_id();
            EXPECT_EQ(*clip.link_id(), *shared);
        }
        // The pressed clip's copy leads the selection of copies.
        ASSERT_TRUE(selection_of(v).selected_clip);
        const core::Clip& primary = project_of(v).clips.at(*selection_of(v).selected_clip);
        EXPECT_FALSE(q.clips.contains(primary.id()));
        EXPECT_NEAR(primary.start(), 11.0, 1e-9);
        EXPECT_EQ(selection_of(v).also_selected.size(), expected - 1);
        EXPECT_EQ(history_of(v).undo.size(), 1u);
    }
}

TEST(TimelineDrag, TrimStopsWithTheReasonOnTheStatusLine) {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    p.assets.emplace("short", asset("short", AssetKind::Video, 3.0));
    p.assets.emplace("i", asset("i", AssetKind::Image, 0.0, false));
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    auto from = [](core::MediaClip m, double in) {
        m.source_in = in;
        return m;
    };
    put(p, from(media("a", "v1", 0.0, 2.0, "short"), 1.0));  // 1 s of source before, none after
    put(p, media("b", "v1", 2.5, 1.0, "i"));
    put(p, from(media("c", "v1", 6.0, 2.0), 5.0));
    struct Case {
        const char* clip;
        app::DragEdge edge;
        double to;
        std::optional<std::string_view> message;
    };
    const Case cases[] = {
        {"a", app::DragEdge::End, 2.3, app::trim_file_end_text},
        {"a", app::DragEdge::Start, -0.5, app::trim_timeline_start_text},
        {"c", app::DragEdge::Start, 3.0, app::trim_neighbour_text},
        {"b", app::DragEdge::End, 5.5, std::nullopt},    // a picture has no end
        {"c", app::DragEdge::Start, 6.5, std::nullopt},  // shortening never complains
    };
    for (const Case& c : cases) {
        app::TestView v = laid_out_view(p);
        timeline_of(v).snapping = false;
        edit_of(v).pending_notice = "earlier";
        const core::Clip& clip = project_of(v).clips.at(c.clip);
        const float x = x_at(c.edge == app::DragEdge::Start ? clip.start() : clip.start() + clip.duration());
        app::press_trim_handle(v, c.clip, c.edge, down(x, v1_y));
        app::drag_clips(v, {x_at(c.to), v1_y});
        if (c.message) EXPECT_EQ(edit_of(v).pending_notice, std::string(*c.message)) << c.clip;
        else EXPECT_EQ(edit_of(v).pending_notice, "earlier") << c.clip;
    }
}

TEST(TimelineDrag, RollAndSlip) {
    core::Project p = two_clips();
    p.clips.at("c2").common().start = 3.0;  // touching c1's end
    p.clips.at("c2").get_if<core::MediaClip>()->source_in = 5.0;
    app::TestView v = laid_out_view(p);
    timeline_of(v).snapping = false;
    app::press_trim_handle(v, "c1", app::DragEdge::End, down(x_at(3.0), v1_y, {.alt = true}));
    ASSERT_TRUE(std::holds_alternative<app::DragRoll>(timeline_of(v).clip_drag->kind));
    app::drag_clips(v, {x_at(3.5), v1_y});
    EXPECT_NEAR(duration_of(project_of(v), "c1"), 2.5, 1e-9);
    EXPECT_NEAR(start_of(project_of(v), "c2"), 3.5, 1e-9);
    EXPECT_NEAR(start_of(project_of(v), "c2") + duration_of(project_of(v), "c2"), 5.0, 1e-9);
    (void)app::finish_clip_drag(v);

    press_body(v, "c2", x_at(4.0), v1_y, {.ctrl = true, .alt = true});
    ASSERT_TRUE(std::holds_alternative<app::DragSlip>(timeline_of(v).clip_drag->kind));
    const double in = media_of(project_of(v), "c2").source_in;
    app::drag_clips(v, {x_at(5.0), v1_y});  // right by 1 s: the source goes 1 s earlier
    EXPECT_NEAR(media_of(project_of(v), "c2").source_in, in - 1.0, 1e-6);
    EXPECT_NEAR(start_of(project_of(v), "c2"), 3.5, 1e-9);
}

TEST(TimelineDrag, FadeVolumeAndTransitionLengthAreRoundedThenHeld) {
    core::Project p = two_clips();
    p.clips.at("c2").common().duration = 3.0;
    put(p, media("tiny", "a1", 9.0, 0.08));
    struct Case {
        const char* clip;
        app::ClipDragKind kind;
        gui::Point to;
        double expected;
    };
    const float y = v1_y;
    const Case cases[] = {
        {"c2", app::DragFade{app::FadeSide::In}, {x_at(7.9), y}, 1.5},  // beyond the middle
        {"c2", app::DragFade{app::FadeSide::In}, {x_at(5.44), y}, 0.4},
        {"c2", app::DragFade{app::FadeSide::In}, {x_at(5.451), y}, 0.5},
        {"c2", app::DragFade{app::FadeSide::Out}, {x_at(7.5), y}, 0.5},
        {"c2", app::DragVolume{1.0, 100.0f}, {0.0f, y - 100.0f}, 2.0},  // the full span up
        {"c2", app::DragVolume{1.0, 100.0f}, {0.0f, y - 500.0f}, 2.0},
        {"c2", app::DragVolume{1.0, 100.0f}, {0.0f, y + 1.5f}, 1.0},  // 0.97 sticks to 1
        {"c2", app::DragVolume{1.0, 100.0f}, {0.0f, y + 2.5f}, 0.95},
        {"c2", app::DragTransitionLength{}, {x_at(5.76), y}, 0.75},
        {"tiny", app::DragTransitionLength{}, {x_at(15.0), y}, 0.1},  // at least 0.1 whatever the pointer
        {"tiny", app::DragTransitionLength{}, {x_at(8.0), y}, 0.1},
    };
    for (const Case& c : cases) {
        app::TestView v = laid_out_view(p);
        timeline_of(v).clip_drag = app::ClipDrag{c.clip, p, {}, c.kind, {0.0f, y}, app::DragPhase::shown};
        app::drag_clips(v, c.to);
        const core::MediaClip& m = media_of(project_of(v), c.clip);
        double got = 0.0;
        if (const auto* f = std::get_if<app::DragFade>(&c.kind))
            got = f->side == app::FadeSide::In ? m.fade_in : m.fade_out;
        else if (std::holds_alternative<app::DragVolume>(c.kind)) got = m.volume;
        else got = core::media_clip_transition(m).duration;
        EXPECT_NEAR(got, c.expected, 1e-9) << c.clip << " to " << c.to.x << "," << c.to.y;
        EXPECT_EQ(timeline_of(v).snap_line, std::nullopt);
    }
}

TEST(TimelineDrag, EscapeRestoresExactlyAndUndoTakesBackTheDrag) {
    // With a transcript: the steps lend it along instead of copying it, and it must come back whole.
    core::Project p = two_clips();
    core::words_to_json(p, "v", std::vector<core::TranscriptWord>{{"hello", 0.5, 0.9}, {"there", 1.0, 1.4}}, "en");
    app::TestView v = laid_out_view(p);
    press_body(v, "c1", x_at(2.0));
    app::drag_clips(v, {x_at(8.0), v1_y});
    EXPECT_NE(project_of(v), p);
    EXPECT_TRUE(app::cancel_clip_drag(v));
    EXPECT_EQ(project_of(v), p);
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_FALSE(app::cancel_clip_drag(v));

    // Brought back to where it started: nothing to record.
    press_body(v, "c1", x_at(2.0));
    app::drag_clips(v, {x_at(8.0), v1_y});
    app::drag_clips(v, {x_at(2.0), v1_y});
    EXPECT_FALSE(app::finish_clip_drag(v));
    EXPECT_EQ(project_of(v), p);
    EXPECT_TRUE(history_of(v).undo.empty());

    // A real move: one entry; one Undo gives the press-time project back.
    press_body(v, "c1", x_at(2.0));
    for (float t = 2.1f; t < 9.0f; t += 0.37f) app::drag_clips(v, {x_at(t), v1_y});
    EXPECT_FALSE(app::finish_clip_drag(v));
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    app::undo(v);
    EXPECT_EQ(project_of(v), p);
}

TEST(TimelineDrag, LockedTrackSelectsButDragsNothing) {
    core::Project p = two_clips();
    p.tracks[0].locked = true;
    app::TestView v = laid_out_view(p);
    playback_of(v).playing = true;
    press_body(v, "c1", x_at(2.0));
    EXPECT_EQ(selection_of(v).selected_clip, "c1");
    EXPECT_FALSE(playback_of(v).playing);
    EXPECT_FALSE(timeline_of(v).clip_drag);
    press_body(v, "c1", x_at(2.0), v1_y, {.alt = true});
    EXPECT_FALSE(timeline_of(v).clip_drag);
}

TEST(TimelineDrag, PressSelectionRules) {
    app::TestView v = laid_out_view(two_clips());
    put(project_of(v), media("c3", "a1", 0.0, 1.0));
    selection_of(v).selected_clip = "c2";
    selection_of(v).also_selected = {"c1", "c3"};
    press_body(v, "c3", x_at(0.5), a1_y);  // one of several: becomes primary, the set stays
    EXPECT_EQ(selection_of(v).selected_clip, "c3");
    EXPECT_EQ(selection_of(v).also_selected, (std::vector<std::string>{"c1", "c2"}));
    press_body(v, "c1", x_at(2.0), v1_y, {.ctrl = true});  // Ctrl toggles without a drag
    EXPECT_EQ(selection_of(v).also_selected, (std::vector<std::string>{"c2"}));
    press_body(v, "c3", x_at(0.5), a1_y, {.shift = true});  // toggling the primary off: lowest id leads
    EXPECT_EQ(selection_of(v).selected_clip, "c2");
    EXPECT_TRUE(selection_of(v).also_selected.empty());
    // Near the playhead without modifiers: a grab, nothing else.
    playback_of(v).playhead = 2.0;
    press_body(v, "c1", x_at(2.0) + 5.0f);
    EXPECT_EQ(timeline_of(v).playhead_grab, (gui::Point{x_at(2.0) + 5.0f, v1_y}));
    EXPECT_EQ(selection_of(v).selected_clip, "c2");
}

// Every phase a drag can be in, reached in a view with executors, and every event in it. A refused event
// leaves the drag and the project as they were; whatever the event, the drag then ends once let go of,
// with what the same gestures make in a view without executors, and nothing is lost or left out.
TEST(TimelineDrag, EveryPhaseTakesEveryEventAsTheTableSaysOrRefusesItUnchanged) {
    using app::DragEvent;
    using app::DragPhase;
    enum class Op { press, move, move_on, park, release };
    struct Reach {
        DragPhase phase;
        std::vector<Op> ops;
    };
    const Reach reaches[] = {
        {DragPhase::pressed, {Op::press}},
        {DragPhase::shown, {Op::press, Op::move, Op::park}},
        {DragPhase::stepping, {Op::press, Op::move}},
        {DragPhase::behind, {Op::press, Op::move, Op::move_on}},
        {DragPhase::let_go, {Op::press, Op::move, Op::release}},
        {DragPhase::let_go_behind, {Op::press, Op::move, Op::move_on, Op::release}},
        {DragPhase::ending, {Op::press, Op::move, Op::park, Op::release}},
    };
    const auto apply = [](app::Vexel& v, Op op) {
        if (op == Op::press) press_body(v, "c1", x_at(2.0));
        else if (op == Op::move) app::drag_clips(v, {x_at(3.0), v1_y});
        else if (op == Op::move_on) app::drag_clips(v, {x_at(4.0), v1_y});
        else if (op == Op::release) app::release_clip_drag(v);
    };
    const auto raise = [](app::Vexel& v, DragEvent e) {
        if (e == DragEvent::move) app::drag_clips(v, {x_at(8.5), v1_y});
        else if (e == DragEvent::release) app::release_clip_drag(v);
        else if (e == DragEvent::finish) (void)app::finish_clip_drag(v);
        else if (e == DragEvent::cancel) (void)app::cancel_clip_drag(v);
    };
    const auto step_out = [](DragPhase p) {
        return p == DragPhase::stepping || p == DragPhase::behind || p == DragPhase::let_go ||
               p == DragPhase::let_go_behind;
    };
    const core::Project p = two_clips();
    for (const Reach& r : reaches) {
        for (int e = 0; e <= static_cast<int>(DragEvent::end_back); ++e) {
            const auto event = static_cast<DragEvent>(e);
            SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(r.phase) << ", event " << e);
            const auto next = app::next_drag_phase(r.phase, event);
            // What comes back is taken only where it is out: a step's answer is never taken for the end's.
            const bool lands = event == DragEvent::step_back || event == DragEvent::end_back;
            const bool out = event == DragEvent::step_back ? step_out(r.phase) : r.phase == DragPhase::ending;
            EXPECT_TRUE(!lands || next.has_value() == out);

            shell_test::TempDir folder;
            gui::TestApp test_app;
            gui::Entity<app::Vexel> entity =
                app::new_test_vexel(test_app.app(), p, app::VexelFakes{.store_dir = folder.path / "Projects"});
            const auto act = [&](const std::function<void(app::Vexel&)>& f) {
                vexeltest::update_view(test_app.app(), entity, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
            };
            const auto vexel = [&]() -> const app::Vexel& { return vexeltest::read_view(test_app.app(), entity); };
            app::TestView here = laid_out_view(p);
            act([](app::Vexel& v) { lay_out(v); });
            // The ops after the last wait run in the same turn as the event: nothing lands between.
            std::size_t from = 0;
            for (std::size_t i = 0; i < r.ops.size(); ++i) {
                if (r.ops[i] != Op::park) {
                    apply(here, r.ops[i]);
                    continue;
                }
                act([&](app::Vexel& v) {
                    for (std::size_t k = from; k < i; ++k) apply(v, r.ops[k]);
                });
                test_app.run_until_parked();
                from = i + 1;
            }
            act([&](app::Vexel& v) {
                for (std::size_t k = from; k < r.ops.size(); ++k) apply(v, r.ops[k]);
                ASSERT_TRUE(timeline_of(v).clip_drag);
                EXPECT_EQ(timeline_of(v).clip_drag->phase, r.phase);
                if (lands) return;
                const core::Project before = project_of(v);
                raise(v, event);
                if (!next) {
                    ASSERT_TRUE(timeline_of(v).clip_drag);
                    EXPECT_EQ(timeline_of(v).clip_drag->phase, r.phase);
                    EXPECT_EQ(project_of(v), before);
                } else if (*next == DragPhase::over) {
                    EXPECT_FALSE(timeline_of(v).clip_drag);
                } else {
                    ASSERT_TRUE(timeline_of(v).clip_drag);
                    EXPECT_EQ(timeline_of(v).clip_drag->phase, *next);
                }
            });
            if (!lands) raise(here, event);
            test_app.run_until_parked();
            if (lands) {
                // What came back took the drag the table's way until nothing was out.
                DragPhase expected = r.phase;
                while (step_out(expected) || expected == DragPhase::ending)
                    expected = app::next_drag_phase(
                                   expected, expected == DragPhase::ending ? DragEvent::end_back : DragEvent::step_back)
                                   .value_or(DragPhase::over);
                EXPECT_EQ(timeline_of(vexel()).clip_drag ? timeline_of(vexel()).clip_drag->phase : DragPhase::over,
                          expected);
            }
            act([](app::Vexel& v) { app::release_clip_drag(v); });
            test_app.run_until_parked();
            app::release_clip_drag(here);
            EXPECT_FALSE(timeline_of(vexel()).clip_drag);
            EXPECT_FALSE(timeline_of(vexel()).drag_steps);
            EXPECT_EQ(project_of(vexel()), project_of(here));
            const bool put_back = event == DragEvent::cancel && next;
            const bool clicked = r.phase == DragPhase::pressed && event != DragEvent::move;
            EXPECT_EQ(history_of(vexel()).undo.size(), put_back || clicked ? 0u : 1u);
            EXPECT_TRUE(!put_back || project_of(vexel()) == p);
        }
    }
}

struct StepsBeside : ::testing::Test {
    shell_test::TempDir folder;
    const core::Project project = long_magnetic();
    gui::TestApp test_app;
    gui::Entity<app::Vexel> entity =
        app::new_test_vexel(test_app.app(), project, app::VexelFakes{.store_dir = folder.path / "Projects"});
    // The same view without executors, whose steps run in the call: what each step must come to.
    app::TestView here = laid_out_view(project);

    void act(const std::function<void(app::Vexel&)>& f, bool park = true) {
        vexeltest::update_view(test_app.app(), entity, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        if (park) test_app.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(test_app.app(), entity); }
    // Presses c10 in its middle in both views.
    void press() {
        act([](app::Vexel& v) {
            lay_out(v);
            press_body(v, "c10", x_at(21.0));
        });
        press_body(here, "c10", x_at(21.0));
        ASSERT_GE(project_of(here).clips.size(), 10000u);
    }
};

TEST_F(StepsBeside, EachStepLandsAsTheStepInTheCallWouldAndTheNewestPointerWins) {
    press();
    // Half a second later keeps the gap and pushes the 4,990 clips after it with their sounds; past
    // the next clip's middle reorders the track; then back near the start.
    const float path[] = {x_at(21.5), x_at(24.2), x_at(21.3)};
    for (const float x : path) {
        const core::Project before = project_of(vexel());
        act([&](app::Vexel& v) {
            app::timeline_move(v, held_at(x));
            // Asked for only: the window goes on with the project it had.
            EXPECT_EQ(project_of(v), before) << x;
        });
        app::timeline_move(here, held_at(x));
        EXPECT_EQ(project_of(vexel()), project_of(here)) << x;
        EXPECT_EQ(timeline_of(vexel()).snap_line, timeline_of(here).snap_line);
        EXPECT_EQ(core::magnet_on(project_of(vexel())), x == path[1]) << x;
        // The next frame's index landed with the step: it is not made on the UI thread.
        const std::uint64_t built = stage_of(vexel()).clip_indexes_built;
        const auto index = app::clip_index(vexel());
        EXPECT_EQ(stage_of(vexel()).clip_indexes_built, built) << x;
        EXPECT_EQ(index->clip_count(), project.clips.size());
        EXPECT_EQ(index->track("v1")[11].start, start_of(project_of(here), index->track("v1")[11].clip().id()));
    }
    // Three moves before the worker is back: only the newest is shown.
    act([&](app::Vexel& v) {
        for (const float x : {x_at(30.0), x_at(40.0), x_at(21.6)}) app::timeline_move(v, held_at(x));
    });
    app::timeline_move(here, held_at(x_at(21.6)));
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_FALSE(core::magnet_on(project_of(vexel())));

    // Let go of with every step shown: the end's passes run beside the window too, and bring the
    // index of what they made.
    act([](app::Vexel& v) {
        app::timeline_release(v, true);
        EXPECT_TRUE(timeline_of(v).clip_drag);
        EXPECT_TRUE(history_of(v).undo.empty());
    });
    app::timeline_release(here, true);
    EXPECT_FALSE(timeline_of(vexel()).clip_drag);
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_EQ(edit_of(vexel()).settled_overlaps.has_value(), edit_of(here).settled_overlaps.has_value());
    EXPECT_EQ(status_of(vexel()).text, app::space_made_text);
    ASSERT_EQ(history_of(vexel()).undo.size(), 1u);
    const std::uint64_t built = stage_of(vexel()).clip_indexes_built;
    EXPECT_EQ(app::clip_index(vexel())->clip_count(), project.clips.size());
    EXPECT_EQ(stage_of(vexel()).clip_indexes_built, built);
    act([](app::Vexel& v) { app::undo(v); });
    EXPECT_EQ(project_of(vexel()), project);
}

TEST_F(StepsBeside, TheReleaseEndsWhereThePointerWasAndEscapeIgnoresALateStep) {
    press();
    // Let go of before the step landed: the drag ends once it has, where the pointer was.
    act([&](app::Vexel& v) {
        app::timeline_move(v, held_at(x_at(21.5)));
        app::timeline_release(v, true);
        EXPECT_TRUE(timeline_of(v).clip_drag);
        EXPECT_TRUE(history_of(v).undo.empty());
    });
    app::timeline_move(here, held_at(x_at(21.5)));
    app::timeline_release(here, true);
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_FALSE(core::magnet_on(project_of(vexel())));
    EXPECT_EQ(status_of(vexel()).text, app::space_made_text);
    ASSERT_EQ(history_of(vexel()).undo.size(), 1u);
    EXPECT_FALSE(timeline_of(vexel()).clip_drag);
    EXPECT_FALSE(timeline_of(vexel()).drag_steps);  // the task ended by itself

    // Escape after the release, with the step still out, leaves the drag to end as the release asked.
    act([&](app::Vexel& v) {
        press_body(v, "c20", x_at(41.0));
        app::timeline_move(v, held_at(x_at(41.4)));
        app::timeline_release(v, true);
        EXPECT_FALSE(app::cancel_clip_drag(v));
        EXPECT_TRUE(timeline_of(v).clip_drag);
    });
    press_body(here, "c20", x_at(41.0));
    app::timeline_move(here, held_at(x_at(41.4)));
    app::timeline_release(here, true);
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_EQ(history_of(vexel()).undo.size(), 2u);

    // Escape while the button is held: the press-time project stays, and the late step is let go of.
    const core::Project pressed = project_of(vexel());
    act([](app::Vexel& v) {
        press_body(v, "c30", x_at(61.0));
        app::timeline_move(v, held_at(x_at(68.0)));
        EXPECT_TRUE(app::dismiss_timeline_pointer(v));
    });
    EXPECT_EQ(project_of(vexel()), pressed);
    EXPECT_FALSE(timeline_of(vexel()).clip_drag);
    EXPECT_EQ(history_of(vexel()).undo.size(), 2u);
    // The press-time index answers for the project again: none is made on the UI thread.
    const std::uint64_t built = stage_of(vexel()).clip_indexes_built;
    EXPECT_EQ(app::clip_index(vexel())->track("v1")[20].start, start_of(pressed, "c20"));
    EXPECT_EQ(stage_of(vexel()).clip_indexes_built, built);

    // A new drag while an older drag's step is on the worker takes none of it.
    act(
        [](app::Vexel& v) {
            press_body(v, "c40", x_at(81.0));
            app::timeline_move(v, held_at(x_at(81.6)));
        },
        false);
    test_app.run_ui_until_idle();
    act([](app::Vexel& v) {
        EXPECT_TRUE(app::cancel_clip_drag(v));
        press_body(v, "c50", x_at(101.0));
    });
    EXPECT_EQ(project_of(vexel()), pressed);
    act([](app::Vexel& v) { app::timeline_release(v, true); });
    EXPECT_EQ(project_of(vexel()), pressed);
    EXPECT_EQ(history_of(vexel()).undo.size(), 2u);
}

// Save As while a step is out, or once let go while the end is out: what lands after it keeps the
// chosen file, and the next save brings it the later edit.
TEST_F(StepsBeside, SaveAsWhileAStepOrTheEndIsOutKeepsItsFile) {
    for (const bool released : {false, true}) {
        const std::filesystem::path chosen = folder.path / (released ? "released.korvane" : "held.korvane");
        act([](app::Vexel& v) {
            // As the window does: a change to the project first ends the drag under way.
            edit_of(v).commit_pending_drags = [](app::Vexel& x) { (void)app::finish_clip_drag(x); };
            lay_out(v);
            press_body(v, "c10", x_at(21.0));
        });
        // The step asked for (and the release) and Save As in one turn of the window: what the worker
        // sends back can only land after it, however soon the worker is done.
        act([&](app::Vexel& v) {
            app::timeline_move(v, held_at(x_at(21.5)));
            if (released) app::timeline_release(v, true);
            ASSERT_TRUE(timeline_of(v).clip_drag) << released;
            app::finish_save_as(v, chosen);
        });
        EXPECT_FALSE(timeline_of(vexel()).clip_drag) << released;
        EXPECT_EQ(app::project_file_of(project_of(vexel())), chosen) << released;
        act([&](app::Vexel& v) {
            app::edit_with_undo(v, [&](core::Project& p) {
                p.markers.push_back(core::Marker{chosen.stem().string(), 1.0, "", "#ffffff", {}});
            });
            ASSERT_TRUE(app::save_project_now(v)) << released;
        });
        const auto saved = core::project_from_json(core::read_file_bytes(chosen).value_or(""));
        ASSERT_TRUE(saved) << released;
        ASSERT_FALSE(saved->markers.empty()) << released;
        EXPECT_EQ(saved->markers.back().id, chosen.stem().string());
    }
}

// A key's edit pressed while a large project's drag is held, with its step out: the drag ends beside
// the window as a release does, and the key acts on what it left, as it does on a small project.
void edit_mid_drag(StepsBeside& f, void (*key)(app::Vexel&)) {
    // As the window does: an edit first ends the drag under way.
    const auto finish = [](app::Vexel& x) { (void)app::finish_clip_drag(x); };
    f.act([&](app::Vexel& v) { edit_of(v).commit_pending_drags = finish; });
    edit_of(f.here).commit_pending_drags = finish;
    f.press();
    f.act([&](app::Vexel& v) { app::timeline_move(v, held_at(x_at(21.5))); }, false);
    f.test_app.run_ui_until_idle();
    f.act(
        [&](app::Vexel& v) {
            const core::Project before = project_of(v);
            app::edit_after_drag(v, key);
            // Asked for only: the drag ends beside the window, and the key waits for it.
            ASSERT_TRUE(timeline_of(v).clip_drag);
            EXPECT_TRUE(timeline_of(v).clip_drag->released());
            EXPECT_EQ(project_of(v), before);
            EXPECT_TRUE(history_of(v).undo.empty());
        },
        false);
    f.test_app.run_until_parked();
    app::timeline_move(f.here, held_at(x_at(21.5)));
    key(f.here);
    EXPECT_FALSE(timeline_of(f.vexel()).clip_drag);
    EXPECT_EQ(project_of(f.vexel()), project_of(f.here));
    EXPECT_EQ(history_of(f.vexel()).undo.size(), history_of(f.here).undo.size());
    EXPECT_EQ(history_of(f.vexel()).redo.size(), history_of(f.here).redo.size());
}

TEST_F(StepsBeside, DeletePressedMidDragActsOnceTheDragEndedBesideTheWindow) {
    edit_mid_drag(*this, app::delete_key_pressed);
    EXPECT_FALSE(project_of(vexel()).clips.contains("c10"));
}

TEST_F(StepsBeside, UndoPressedMidDragTakesBackTheDragOnceItEndedBesideTheWindow) {
    edit_mid_drag(*this, app::undo);
    EXPECT_EQ(project_of(vexel()), project);
}

// Delete on a large project is worked out beside the window: the window shows the project whole until
// the deletion lands with the next frame's index, and keys pressed meanwhile act after it in their
// order, each as it does in a view without executors.
TEST_F(StepsBeside, DeleteIsWorkedOutBesideTheWindowAndTheKeysPressedMeanwhileFollowIt) {
    const auto first = [](app::Vexel& x) {
        app::select_only(x, "c10");
        app::delete_key_pressed(x);
    };
    const auto second = [](app::Vexel& x) {
        app::select_only(x, "c20");
        app::delete_key_pressed(x);
    };
    act(
        [&](app::Vexel& v) {
            app::edit_after_drag(v, first);
            EXPECT_EQ(project_of(v), project) << "the Delete was made in the call, on the window's thread";
            EXPECT_TRUE(history_of(v).undo.empty());
        },
        false);
    test_app.run_until_parked();
    first(here);
    ASSERT_FALSE(project_of(here).clips.contains("c10"));
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
    const std::uint64_t built = stage_of(vexel()).clip_indexes_built;
    const auto index = app::clip_index(vexel());
    EXPECT_EQ(stage_of(vexel()).clip_indexes_built, built) << "the deletion's index was made on the UI thread";
    EXPECT_EQ(index->clip_count(), project_of(here).clips.size());

    // Two more keys while the next Delete is out: they wait for it, then act in order.
    act(
        [&](app::Vexel& v) {
            const core::Project before = project_of(v);
            app::edit_after_drag(v, second);
            app::edit_after_drag(v, app::undo);
            app::edit_after_drag(v, app::undo);
            EXPECT_EQ(project_of(v), before);
        },
        false);
    test_app.run_until_parked();
    second(here);
    app::undo(here);
    app::undo(here);
    EXPECT_EQ(project_of(vexel()), project);
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_TRUE(history_of(vexel()).undo.empty());
    EXPECT_EQ(history_of(vexel()).redo.size(), 2u);

    // An edit that comes another way than a key (as the window's, its hook ends what is under way
    // first) makes the Delete out on the UI thread before it; the result that comes back is let go of.
    const auto marker = [](core::Project& p) { p.markers.push_back(core::Marker{"m", 1.0, "", "#ffffff", {}}); };
    act(
        [&](app::Vexel& v) {
            edit_of(v).commit_pending_drags = app::end_what_is_under_way;
            app::edit_after_drag(v, first);
            EXPECT_EQ(project_of(v), project);
            app::edit_with_undo(v, marker);
            EXPECT_FALSE(project_of(v).clips.contains("c10"));
            EXPECT_EQ(history_of(v).undo.size(), 2u);
        },
        false);
    test_app.run_until_parked();
    first(here);
    app::edit_with_undo(here, marker);
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_EQ(history_of(vexel()).undo.size(), 2u);
}

// With the window's hook, which ends what is under way before an edit: a key that waited for a Delete
// and is sent beside the window itself still comes before the keys pressed after it.
TEST_F(StepsBeside, KeysThatWaitedForADeleteKeepTheirOrderWithTheWindowsHook) {
    const auto delete_clip = [](const char* id) {
        return [id](app::Vexel& x) {
            app::select_only(x, id);
            app::delete_key_pressed(x);
        };
    };
    const auto hook = app::end_what_is_under_way;
    edit_of(here).commit_pending_drags = hook;
    act(
        [&](app::Vexel& v) {
            edit_of(v).commit_pending_drags = hook;
            app::edit_after_drag(v, delete_clip("c10"));
            app::edit_after_drag(v, delete_clip("c20"));
            app::edit_after_drag(v, app::undo_key_pressed);
        },
        false);
    test_app.run_until_parked();
    delete_clip("c10")(here);
    delete_clip("c20")(here);
    app::undo(here);
    EXPECT_FALSE(project_of(vexel()).clips.contains("c10"));
    EXPECT_TRUE(project_of(vexel()).clips.contains("c20")) << "the Undo acted before the Delete pressed ahead of it";
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_EQ(history_of(vexel()).undo.size(), history_of(here).undo.size());
    EXPECT_EQ(history_of(vexel()).redo.size(), history_of(here).redo.size());
}

// The Undo and Redo keys on a large project step beside the window, as its Delete is worked out: the
// window shows the project whole until the step lands with the next frame's index, the keys pressed
// meanwhile act after it in their order, and Undo then Redo give back exactly the projects before and
// after the Delete. An edit that comes another way makes the step out on the UI thread before it.
TEST_F(StepsBeside, UndoAndRedoAreSteppedBesideTheWindowAndTheKeysPressedMeanwhileFollowThem) {
    const auto delete_clip = [](const char* id) {
        return [id](app::Vexel& x) {
            app::select_only(x, id);
            app::delete_key_pressed(x);
        };
    };
    act([&](app::Vexel& v) { app::edit_after_drag(v, delete_clip("c10")); });
    delete_clip("c10")(here);
    const core::Project deleted = project_of(here);
    ASSERT_EQ(project_of(vexel()), deleted);

    act(
        [&](app::Vexel& v) {
            app::edit_after_drag(v, app::undo_key_pressed);
            EXPECT_EQ(project_of(v), deleted) << "the Undo was stepped in the call, on the window's thread";
        },
        false);
    test_app.run_until_parked();
    EXPECT_EQ(project_of(vexel()), project);
    EXPECT_TRUE(history_of(vexel()).undo.empty());
    EXPECT_EQ(history_of(vexel()).redo.size(), 1u);
    const std::uint64_t built = stage_of(vexel()).clip_indexes_built;
    const auto index = app::clip_index(vexel());
    EXPECT_EQ(stage_of(vexel()).clip_indexes_built, built) << "the step's index was made on the UI thread";
    EXPECT_EQ(index->clip_count(), project.clips.size());

    act(
        [&](app::Vexel& v) {
            app::edit_after_drag(v, app::redo_key_pressed);
            EXPECT_EQ(project_of(v), project) << "the Redo was stepped in the call, on the window's thread";
        },
        false);
    test_app.run_until_parked();
    EXPECT_EQ(project_of(vexel()), deleted);
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
    EXPECT_TRUE(history_of(vexel()).redo.empty());

    // Keys typed in a row while the first is out: each acts on what the one before left.
    act(
        [&](app::Vexel& v) {
            app::edit_after_drag(v, app::undo_key_pressed);
            app::edit_after_drag(v, app::redo_key_pressed);
            app::edit_after_drag(v, delete_clip("c20"));
            app::edit_after_drag(v, app::undo_key_pressed);
            app::edit_after_drag(v, app::undo_key_pressed);
            app::edit_after_drag(v, app::redo_key_pressed);
            EXPECT_EQ(project_of(v), deleted);
        },
        false);
    test_app.run_until_parked();
    app::undo(here);
    app::redo(here);
    delete_clip("c20")(here);
    app::undo(here);
    app::undo(here);
    app::redo(here);
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_EQ(project_of(vexel()), deleted);
    EXPECT_EQ(history_of(vexel()).undo.size(), history_of(here).undo.size());
    EXPECT_EQ(history_of(vexel()).redo.size(), history_of(here).redo.size());

    // The window's hook makes the step out here before an edit that comes another way.
    const auto marker = [](core::Project& p) { p.markers.push_back(core::Marker{"m", 1.0, "", "#ffffff", {}}); };
    act(
        [&](app::Vexel& v) {
            edit_of(v).commit_pending_drags = app::end_what_is_under_way;
            app::undo_key_pressed(v);
            app::edit_with_undo(v, marker);
            core::Project expected = project;
            marker(expected);
            EXPECT_EQ(project_of(v).clips, project.clips);
            EXPECT_EQ(project_of(v).markers, expected.markers);
            EXPECT_EQ(history_of(v).undo.size(), 1u);
            EXPECT_TRUE(history_of(v).redo.empty());
        },
        false);
    test_app.run_until_parked();
    app::undo(here);
    app::edit_with_undo(here, marker);
    EXPECT_EQ(project_of(vexel()), project_of(here));
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
}

// An assistant request's Delete on the same project is made in the call: the request's later steps act
// on what it left, and the request is one entry.
TEST_F(StepsBeside, AnAssistantRequestsDeleteIsMadeInTheCallAndRecordedWithTheRequest) {
    act(
        [&](app::Vexel& v) {
            app::begin_assistant_group(v);
            app::select_only(v, "c10");
            app::delete_selected_clips(v, true);
            EXPECT_FALSE(project_of(v).clips.contains("c10"));
            app::select_only(v, "c20");
            app::delete_selected_clips(v, true);
            app::end_assistant_group(v);
        },
        false);
    test_app.run_until_parked();
    EXPECT_FALSE(project_of(vexel()).clips.contains("c10"));
    EXPECT_FALSE(project_of(vexel()).clips.contains("c20"));
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
}

}  // namespace
}  // namespace timeline_drag_test
