// Selection rules and the clip commands on headless views, table by table on small fixture projects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/clips/clipboard.hpp"
#include "app/vexel/clips/quick_tools.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/drop.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/transition.hpp"
#include "core/ids.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace clip_commands_test {
namespace {

using namespace opstest;
using opstest::media;
using Ids = std::vector<std::string>;

// Rows top to bottom: a text track, an overlay layer, a locked layer, the main track, two audio tracks.
// The main track holds c1 [0,4) linked to its sound s1, c2 [4,6) and c3 [6,9); titles at 5 and 8.
// 30 fps, magnet off.
core::Project fixture() {
    // Shared by nearly the whole file, and many expected numbers come straight from it: starts,
    // lengths, row indexes, and which clips overlap. A changed clip here has to be followed
    // through the tables below.
    core::Project p = empty_project();
    // The order matters beyond the drawing: drop ghosts name rows by index, so main is 3, a2 is 5,
    // and 6 is the number of tracks.
    p.tracks = {track("t1", TrackKind::Text),    track("ov", TrackKind::Video), track("lk", TrackKind::Video, true),
                track("main", TrackKind::Video), track("a1", TrackKind::Audio), track("a2", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    p.assets.emplace("quiet", asset("quiet", AssetKind::Video, 20.0, false));
    // A photo has no length of its own, hence 0.0; the drop tests show it landing with 5 s.
    p.assets.emplace("img", asset("img", AssetKind::Image, 0.0, false));
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 3.0));
    core::MediaClip c1 = media("c1", "main", 0.0, 4.0);
    c1.link_id = "L1";
    // c1 is muted and linked to s1, the state of a video whose sound has been split off. Tests
    // that need c1 to have sound of its own undo this first, as with_sounds does.
    c1.audio_muted = true;
    core::MediaClip s1 = media("s1", "a1", 0.0, 4.0);
    s1.link_id = "L1";
    core::MediaClip c2 = media("c2", "main", 4.0, 2.0);
    // Starting 5 s into its media gives c2 room to slip either way, while c3 begins at 0 and
    // cannot slip backwards.
    c2.source_in = 5.0;
    put(p, c1);
    put(p, s1);
    put(p, c2);
    put(p, media("c3", "main", 6.0, 3.0));
    put(p, media("o1", "ov", 1.0, 2.0, "img"));
    // Covers 1 to 5 s on the locked layer, so it overlaps c1, c2 and o1 in time. Commands that
    // look under the playhead or inside a band have to pass over it.
    put(p, media("lock1", "lk", 1.0, 4.0));
    put(p, text("title", "t1", 5.0, 2.0));
    put(p, text("title2", "t1", 8.0, 1.0));
    put(p, media("m1", "a2", 10.0, 3.0, "snd"));
    return p;
}

// The same clips with the magnet on, so a pair of cases on the two projects shows what the magnet
// alone changes.
core::Project magnetic() {
    core::Project p = fixture();
    p.settings.magnetic = true;
    return p;
}

// Pins the geometry the pixel tests depend on. Band and Drop turn seconds and rows into window
// positions with fixed numbers, so another zoom, bounds or header width would shift what their
// pointers hit.
app::TestView view(core::Project p) {
    app::TestView v = app::TestView(std::move(p));
    // Simple mode (100 px headers), 100 px per second, body at the window's origin, tall window:
    // time t sits at x = 112 + 100 t; row tops 24 (text, 32 high), 56, 122, 188 (video, 66), 254, 296 (audio, 42).
    timeline_of(v).bounds = {{0, 0}, {1200, 400}};
    timeline_of(v).timeline_zoom = 100.0f;
    timeline_of(v).window_height = 900.0f;
    return v;
}

// Writes the fields directly, without the sorting or checks of the real commands. That allows
// states such as a primary that no longer exists or an id listed twice, and the clip need not be
// on an unlocked track.
void select(app::Vexel& v, std::optional<std::string> primary, Ids rest = {}) {
    selection_of(v).selected_clip = std::move(primary);
    selection_of(v).also_selected = std::move(rest);
}

// These readers use at(), which throws on an unknown id, so a wrong id ends the test instead of
// quietly adding an empty clip.
double start(const app::Vexel& v, const std::string& id) { return project_of(v).clips.at(id).start(); }
double length(const app::Vexel& v, const std::string& id) { return project_of(v).clips.at(id).duration(); }
bool has(const app::Vexel& v, const std::string& id) { return project_of(v).clips.contains(id); }
// Returns a reference into the project, valid only while that clip stays there; read it anew after
// a command.
const core::MediaClip& mc(const app::Vexel& v, const std::string& id) { return media_of(project_of(v), id); }
// The list starts with the primary clip and continues with the others in id order, so the expected
// lists check the primary as well as the set.
Ids selection(const app::Vexel& v) { return app::selected_clip_ids(v); }
const std::string locked_text(app::locked_track_notice);

// One row of a command table. make is a plain function, so each row starts from a new project;
// check may be null when the undo count says enough, and is a std::function because one row
// captures a string.
struct Case {
    const char* name;
    core::Project (*make)();
    std::function<void(app::Vexel&)> act;
    std::size_t entries;  // undo entries afterwards
    std::function<void(const app::Vexel&)> check;
};

// Runs the rows independently: new project, new view, the action, then the undo count. A refused
// command must leave 0 entries, and an action that calls several commands states their sum.
void run(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ids made during the action come from a fixed seed, so a failing row gives the same ids
        // on the next run.
        core::ScopedIdSeed seed(11);
        app::TestView v = view(c.make());
        c.act(v);
        EXPECT_EQ(history_of(v).undo.size(), c.entries);
        for (const auto& [id, clip] : project_of(v).clips) {
            // Checked after each row, because arithmetic on a bad frame rate or length could leave
            // an infinite or NaN start that the row's own check does not look at.
            EXPECT_TRUE(std::isfinite(clip.start())) << id;
        }
        if (c.check) c.check(v);
    }
}

// ----- selection -----

TEST(Selection, Rules) {
    app::TestView v = view(fixture());
    // The primary is unknown and the rest is given out of order. Pruning drops "gone" and promotes
    // c2, the smallest id left, not c3, which was listed first.
    select(v, "gone", {"c3", "c2"});
    app::prune_selection(v);
    EXPECT_EQ(selection_of(v).selected_clip, "c2");
    EXPECT_EQ(selection(v), (Ids{"c2", "c3"}));

    // The primary is repeated in the rest, and it must still be listed once.
    select(v, "title2", {"c1", "title2"});
    EXPECT_EQ(selection(v), (Ids{"title2", "c1"}));

    // Toggling walks through the states: the only clip leaves and nothing is selected, the next
    // one becomes primary, and later ones join behind it without replacing it.
    select(v, "c1");
    app::toggle_clip_selection(v, "c1");
    EXPECT_EQ(selection(v), Ids{});
    app::toggle_clip_selection(v, "c2");
    EXPECT_EQ(selection_of(v).selected_clip, "c2");
    EXPECT_TRUE(selection_of(v).also_selected.empty());
    app::toggle_clip_selection(v, "c3");
    app::toggle_clip_selection(v, "c1");
    app::toggle_clip_selection(v, "c2");  // the primary leaves: the smallest further id takes its place
    EXPECT_EQ(selection(v), (Ids{"c1", "c3"}));

    // Presses on clips: a selected one becomes primary and the group stays; another one alone.
    app::press_clip_selection(v, "c3", false);
    EXPECT_EQ(selection(v), (Ids{"c3", "c1"}));
    // The added clip joins at the back: c3 stays primary.
    app::press_clip_selection(v, "title", true);
    EXPECT_EQ(selection(v), (Ids{"c3", "c1", "title"}));
    app::press_clip_selection(v, "c2", false);
    EXPECT_EQ(selection(v), (Ids{"c2"}));

    // The locked lock1 is missing from the result, and the smallest id, c1, leads.
    app::select_all(v);
    EXPECT_EQ(selection(v), (Ids{"c1", "c2", "c3", "m1", "o1", "s1", "title", "title2"}));
    EXPECT_EQ(app::selection_label(v), "8 things");
    select(v, "title", {"title2"});
    EXPECT_EQ(app::selection_label(v), "2 pieces");
    select(v, "o1");
    EXPECT_EQ(app::selection_label(v), "Photo");
    select(v, "s1");
    EXPECT_EQ(app::selection_label(v), "Video clip");
    // Sound is named by its kind: music, and a made narration (not "Music").
    select(v, "m1");
    EXPECT_EQ(app::selection_label(v), "Music");
    // The key's presence is enough to turn Music into Narration: its value here is an empty
    // object. The label is computed from the asset when asked, so no reselection is needed.
    project_of(v).assets.at("snd").extra.set("aiVoice", core::JsonValue(core::JsonObject{}));
    EXPECT_EQ(app::selection_label(v), "Narration");
    select(v, std::nullopt);
    EXPECT_EQ(app::selection_label(v), "Nothing selected");

    core::Project all_locked = fixture();
    for (core::Track& t : all_locked.tracks) t.locked = true;
    app::TestView locked = view(all_locked);
    app::select_all(locked);
    EXPECT_EQ(selection(locked), Ids{});
}

TEST(Selection, Band) {
    // The inverse of the layout in view(): 4.0 s becomes 512 px.
    auto x = [](double t) { return static_cast<float>(112.0 + 100.0 * t); };
    app::TestView v = view(fixture());
    select(v, "c3");
    // A 3 px move only clears; 4 px starts the band. Rows from the text track down to the main track.
    app::begin_selection_band(v, {x(4.0), 40.0f}, false);
    app::update_selection_band(v, x(4.0) + 3.0f, 43.0f);
    EXPECT_EQ(selection(v), Ids{});
    EXPECT_EQ(selection_of(v).band.phase, app::BandPhase::Pressed);
    app::update_selection_band(v, x(4.0) + 4.0f, 200.0f);
    EXPECT_EQ(selection_of(v).band.phase, app::BandPhase::Dragging);
    EXPECT_EQ(selection(v), Ids{"c2"});  // c1 ends where the band starts, title starts after it
    // Widened to 6 s exactly: c3 starts at the band's end and is not taken; the locked row is skipped.
    app::update_selection_band(v, x(6.0), 200.0f);
    EXPECT_EQ(selection(v), (Ids{"title", "c2"}));  // rows top down: the title is met first
    // The band now covers 0.5 to 4.0 s. o1 on 1 to 3 s and c1 on 0 to 4 s are taken, c2 starts
    // exactly at the band's end and drops out, and lock1 is passed over although it overlaps.
    app::update_selection_band(v, x(0.5), 200.0f);  // dragged back: clips drop out again
    EXPECT_EQ(selection(v), (Ids{"o1", "c1"}));
    app::end_selection_band(v);
    app::update_selection_band(v, x(9.0), 300.0f);  // idle: nothing
    EXPECT_EQ(selection(v), (Ids{"o1", "c1"}));

    // With Ctrl, the clips selected at the press stay; the smallest of them becomes primary.
    select(v, "title2", {"c1"});
    // The band begins at y 270 on a1 and first reaches a2 at y 300. There s1 ended at 4 s and m1
    // starts at 10 s, so what is selected can come only from before the press.
    app::begin_selection_band(v, {x(4.5), 270.0f}, true);
    app::update_selection_band(v, x(7.0), 300.0f);
    EXPECT_EQ(selection_of(v).selected_clip, "c1");
    EXPECT_EQ(selection(v), (Ids{"c1", "title2"}));  // the audio rows hold nothing between 4.5 and 7
    // Moving up to y 190 enters the main row, whose top is at 188, but not the locked row above
    // it. c2 and c3 cross 4.5 to 7 s and join the two kept clips.
    app::update_selection_band(v, x(7.0), 190.0f);
    EXPECT_EQ(selection(v), (Ids{"c1", "c2", "c3", "title2"}));
    // The timeline scrolls 200 px on its own: the anchor keeps its time, the pointer now lies at 9 s.
    timeline_of(v).timeline_scroll_x = 200.0f;
    app::scroll_selection_band(v, 200.0f);
    EXPECT_EQ(selection(v), (Ids{"c1", "c2", "c3", "title2"}));
    // 200 px are 2 s at this zoom, so the anchor at 4.5 s moves on screen from x(4.5) to x(2.5).
    // Without that shift the band would start at a different time after each scroll.
    EXPECT_FLOAT_EQ(selection_of(v).band.anchor.x, x(2.5));
}

// Takes the clips that start at or after the playhead, with the earliest as primary. Clips that
// merely cross the playhead stay out: at 10.5 s m1 is still playing, yet nothing is selected.
TEST(Selection, SelectForward) {
    app::TestView v = view(fixture());
    playhead_of(v) = 4.0 + 0.5e-6;  // less than 1 µs after c2's start still takes it
    app::select_forward(v);
    EXPECT_EQ(selection(v), (Ids{"c2", "c3", "m1", "title", "title2"}));
    // Unlike select_all, this command does take clips on locked tracks, as lock1 leading the
    // selection shows.
    playhead_of(v) = 1.0;  // o1, lock1 start together: the smaller id leads
    app::select_forward(v);
    EXPECT_EQ(selection_of(v).selected_clip, "lock1");
    playhead_of(v) = 10.5;
    app::select_forward(v);
    EXPECT_EQ(selection(v), Ids{});
}

// ----- delete -----

TEST(Delete, Table) {
    // The undo count is part of each expectation: deleting several clips is one entry, and
    // refusing is none. The rows contrast plain delete, where the magnet decides about gaps, with
    // ripple delete, which closes them with the magnet off too.
    const Case cases[] = {
        {"magnet off leaves the gap", fixture,
         [](app::Vexel& v) {
             select(v, "c2");
             app::delete_selected_clips(v, false);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_FALSE(has(v, "c2"));
             // c3 keeps its place, so 4 to 6 s on the main track is now empty.
             EXPECT_DOUBLE_EQ(start(v, "c3"), 6.0);
         }},
        {"magnet on closes it", magnetic,
         [](app::Vexel& v) {
             select(v, "c2");
             app::delete_selected_clips(v, false);
         },
         1, [](const app::Vexel& v) { EXPECT_DOUBLE_EQ(start(v, "c3"), 4.0); }},
        {"magnet on leaves text gaps open", magnetic,
         [](app::Vexel& v) {
             select(v, "title");
             app::delete_selected_clips(v, false);
         },
         1, [](const app::Vexel& v) { EXPECT_DOUBLE_EQ(start(v, "title2"), 8.0); }},
        {"ripple closes text gaps too", fixture,
         [](app::Vexel& v) {
             // title held 5 to 7 s, so title2 moves from 8 to 6 s, by the 2 s that left.
             select(v, "title");
             app::ripple_delete_selected_clips(v);
         },
         1, [](const app::Vexel& v) { EXPECT_DOUBLE_EQ(start(v, "title2"), 6.0); }},
        {"one clip of a linked pair takes both", fixture,
         [](app::Vexel& v) {
             select(v, "s1");
             app::delete_selected_clips(v, true);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_FALSE(has(v, "c1"));
             EXPECT_FALSE(has(v, "s1"));
             // a1 emptied: a2 remains, so a1 goes; the main track stays.
             EXPECT_FALSE(core::find_track(project_of(v), "a1"));
             EXPECT_TRUE(core::find_track(project_of(v), "a2"));
         }},
        {"a locked clip stays selected and the sentence is left once", fixture,
         [](app::Vexel& v) {
             // A mixed selection is not refused as a whole: c3 and o1 go, while lock1 is kept both
             // in the project and in the selection, where the user can see what remained.
             select(v, "c3", {"lock1", "o1"});
             app::delete_selected_clips(v, false);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_EQ(selection(v), Ids{"lock1"});
             EXPECT_EQ(edit_of(v).pending_notice, locked_text);
         }},
        {"only locked clips: no entry, still the sentence", fixture,
         [](app::Vexel& v) {
             select(v, "lock1");
             app::ripple_delete_selected_clips(v);
         },
         0, [](const app::Vexel& v) { EXPECT_EQ(edit_of(v).pending_notice, locked_text); }},
        {"nothing selected", fixture, [](app::Vexel& v) { app::delete_selected_clips(v, true); }, 0,
         [](const app::Vexel& v) { EXPECT_FALSE(edit_of(v).pending_notice); }},
        {"a selected zoom region goes first, then the clips", fixture,
         [](app::Vexel& v) {
             // The region is written into c3 without an undo entry, so the expected two entries
             // are the region's removal and the clip's removal.
             core::FocusZoom z;
             z.id = "z1";
             z.start = 1.0;
             z.end = 2.0;
             std::get<core::MediaClip>(project_of(v).clips.at("c3").variant()).focus_zooms = std::vector{z};
             select(v, "c3");
             selection_of(v).selected_zoom = app::SelectedZoom{"c3", "z1"};
             app::delete_selected_clips(v, true);
             EXPECT_TRUE(has(v, "c3"));
             // Removing the last region empties the optional itself instead of leaving an empty
             // list behind.
             EXPECT_FALSE(mc(v, "c3").focus_zooms);
             app::delete_selected_clips(v, true);
         },
         2, [](const app::Vexel& v) { EXPECT_FALSE(has(v, "c3")); }},
    };
    run(cases);
}

// The notice appears only when a delete really pulled something up. The first two deletions close
// no gap, so they must neither show the notice nor use up its single showing, which the deletion
// of c1 then gets.
TEST(Delete, GapNoticeOnce) {
    app::TestView v = view(magnetic());
    const std::string notice(app::gap_closed_notice);
    select(v, "title");  // text tracks never close gaps
    app::delete_selection(v);
    EXPECT_EQ(status_of(v).text, "");
    select(v, "c3");  // the last clip of its track
    app::delete_selection(v);
    EXPECT_EQ(status_of(v).text, "");
    select(v, "c1");
    app::delete_selection(v);
    EXPECT_EQ(status_of(v).text, notice);
    status_of(v).text.clear();
    select(v, "c2");  // c2 moved to 0 with nothing after it now... add a clip after it first
    // With c1 gone c2 lies on 0 to 2 s, and c4 is placed right behind it. Deleting c2 therefore
    // closes a gap again, which makes the empty status below a proof of the once-only rule.
    put(project_of(v), media("c4", "main", 2.0, 1.0));
    app::delete_selection(v);
    EXPECT_FALSE(has(v, "c2"));
    EXPECT_EQ(status_of(v).text, "");  // once per run

    // With the magnet off c1 leaves a hole and c2 stays put, so there is nothing to announce.
    app::TestView off = view(fixture());
    select(off, "c1");
    app::delete_selection(off);
    EXPECT_EQ(status_of(off).text, "");
}

// ----- nudge, slip, trim -----

core::Project zero_fps() {
    // A rate of 0 would make a frame's length a division by zero; the row that uses this project
    // expects steps of 1/30 s.
    core::Project p = fixture();
    p.settings.fps = 0;
    return p;
}

TEST(Frames, NudgeAndSlip) {
    const Case cases[] = {
        {"magnet on: a main clip swaps, a title moves a frame", magnetic,
         [](app::Vexel& v) {
             // One command treats the two clips differently. On the magnetic main track c2 trades
             // places with its neighbour: c3 moves to 4 s and, being 3 s long, puts c2 at 7 s. The
             // title lies on a free track and moves by 1/30 s.
             select(v, "c2", {"title"});
             app::nudge_selected_clips(v, 1);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_DOUBLE_EQ(start(v, "c3"), 4.0);
             EXPECT_DOUBLE_EQ(start(v, "c2"), 7.0);
             EXPECT_NEAR(start(v, "title"), 5.0 + 1.0 / 30.0, 1e-9);
         }},
        {"magnet off: the clip and its link move one frame", fixture,
         [](app::Vexel& v) {
             select(v, "c1");
             app::nudge_selected_clips(v, 1);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_NEAR(start(v, "c1"), 1.0 / 30.0, 1e-9);
             EXPECT_NEAR(start(v, "s1"), 1.0 / 30.0, 1e-9);
         }},
        {"a locked clip stays, the others move, the sentence", fixture,
         [](app::Vexel& v) {
             // The locked clip is the primary here, which must not stop title2 from moving.
             select(v, "lock1", {"title2"});
             app::nudge_selected_clips(v, -1);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_DOUBLE_EQ(start(v, "lock1"), 1.0);
             EXPECT_NEAR(start(v, "title2"), 8.0 - 1.0 / 30.0, 1e-9);
             EXPECT_EQ(edit_of(v).pending_notice, locked_text);
         }},
        {"a frame rate of 0 steps at 30", zero_fps,
         [](app::Vexel& v) {
             select(v, "title2");
             app::nudge_selected_clips(v, 1);
         },
         1, [](const app::Vexel& v) { EXPECT_NEAR(start(v, "title2"), 8.0 + 1.0 / 30.0, 1e-9); }},
        {"slip moves only the primary's content", fixture,
         [](app::Vexel& v) {
             select(v, "c2", {"c3"});
             app::slip_selected_clip(v, 1);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_NEAR(mc(v, "c2").source_in, 5.0 + 1.0 / 30.0, 1e-9);
             EXPECT_DOUBLE_EQ(start(v, "c2"), 4.0);
             EXPECT_DOUBLE_EQ(mc(v, "c3").source_in, 0.0);
         }},
        {"slip before the media's start changes nothing", fixture,
         [](app::Vexel& v) {
             // c3 already shows its media from 0, so a frame earlier does not exist. The command
             // changes nothing and records nothing.
             select(v, "c3");
             app::slip_selected_clip(v, -1);
         },
         0, nullptr},
        {"slip on a locked track: unchanged, with the sentence", fixture,
         [](app::Vexel& v) {
             // Moving the content to 2.0 s first gives the slip room to work, so the lock is the
             // one reason left for refusing.
             std::get<core::MediaClip>(project_of(v).clips.at("lock1").variant()).source_in = 2.0;
             select(v, "lock1");
             app::slip_selected_clip(v, 1);
         },
         0,
         [](const app::Vexel& v) {
             EXPECT_DOUBLE_EQ(mc(v, "lock1").source_in, 2.0);
             EXPECT_EQ(edit_of(v).pending_notice, locked_text);
         }},
    };
    run(cases);
}

TEST(Frames, TrimToPlayhead) {
    const Case cases[] = {
        {"on a cut nothing is a target", fixture,
         [](app::Vexel& v) {
             // 6.0 s is the end of c2 and the start of c3, and an edge does not count as being
             // inside a clip. The title does cover this moment, but it is not selected, so it is
             // no target either.
             playhead_of(v) = 6.0;
             EXPECT_FALSE(app::trim_to_playhead(v, core::TrimEdge::Start));
         },
         0, nullptr},
        {"a selected title under the playhead wins over media", fixture,
         [](app::Vexel& v) {
             // Both the title on 5 to 7 s and c2 on 4 to 6 s lie under 5.5 s. The selection
             // decides: the title is cut to 0.5 s and c2 keeps its 2 s.
             select(v, "title");
             playhead_of(v) = 5.5;
             EXPECT_TRUE(app::trim_to_playhead(v, core::TrimEdge::End));
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_DOUBLE_EQ(length(v, "title"), 0.5);
             EXPECT_DOUBLE_EQ(length(v, "c2"), 2.0);
             EXPECT_DOUBLE_EQ(playhead_of(v), 5.5);
         }},
        {"the main-track clip comes before other media; it becomes primary", fixture,
         [](app::Vexel& v) {
             // Neither selected clip reaches 2.5 s, so the choice falls on what lies there: c1
             // before o1, because c1 is on the main track. It replaces title2 as primary, while c3
             // stays as a further clip.
             select(v, "title2", {"c3"});
             playhead_of(v) = 2.5;
             EXPECT_TRUE(app::trim_to_playhead(v, core::TrimEdge::End));
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_DOUBLE_EQ(length(v, "c1"), 2.5);
             EXPECT_DOUBLE_EQ(length(v, "s1"), 2.5);  // linked
             EXPECT_DOUBLE_EQ(length(v, "o1"), 2.0);
             EXPECT_EQ(selection(v), (Ids{"c1", "c3"}));
         }},
        {"a start trim on the magnetic main track seeks to the pulled-in start", magnetic,
         [](app::Vexel& v) {
             // The trim removes 6.0 to 7.0 s of c3, and the magnet then pulls the remaining 2 s
             // back to 6.0 s. The playhead follows, because its old place would now show a later
             // moment of the clip.
             playhead_of(v) = 7.01;
             EXPECT_TRUE(app::trim_to_playhead(v, core::TrimEdge::Start));
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_DOUBLE_EQ(start(v, "c3"), 6.0);
             EXPECT_DOUBLE_EQ(length(v, "c3"), 2.0);  // 7.01 s is frame 210.3: cut at 7.0 s
             EXPECT_DOUBLE_EQ(playhead_of(v), 6.0);
         }},
    };
    run(cases);
}

// ----- groups -----

TEST(Groups, Table) {
    const Case cases[] = {
        {"a single clip without a partner", fixture,
         [](app::Vexel& v) {
             select(v, "c2");
             app::group_selected_clips(v);
         },
         0, nullptr},
        {"a video with its split-off sound gets a fresh link", fixture,
         [](app::Vexel& v) {
             // One selected clip is enough here because its linked partner counts too. The new id
             // is compared with L1 to show that the pair was linked again and not left as it was.
             select(v, "c1");
             app::group_selected_clips(v);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_NE(project_of(v).clips.at("c1").link_id(), std::optional<std::string>("L1"));
             EXPECT_EQ(project_of(v).clips.at("c1").link_id(), project_of(v).clips.at("s1").link_id());
         }},
        {"groups merge", fixture,
         [](app::Vexel& v) {
             // s1 brings its partner c1 into the group although c1 is not selected, so the three
             // clips end with one link.
             select(v, "c3", {"s1"});
             app::group_selected_clips(v);
         },
         1,
         [](const app::Vexel& v) {
             const auto link = project_of(v).clips.at("c3").link_id();
             ASSERT_TRUE(link);
             EXPECT_EQ(link->size(), 10u);
             EXPECT_EQ(project_of(v).clips.at("c1").link_id(), link);
             EXPECT_EQ(project_of(v).clips.at("s1").link_id(), link);
         }},
        {"ungroup one clip frees the whole group; delete then keeps the sound", fixture,
         [](app::Vexel& v) {
             // The three entries are the grouping, the ungrouping and the delete. Ungrouping
             // through c1 frees c3 and s1 as well, so the delete that follows takes c1 alone.
             select(v, "c3", {"s1"});
             app::group_selected_clips(v);
             select(v, "c1");
             EXPECT_TRUE(app::selection_has_links(v));
             app::ungroup_selected_clips(v);
             EXPECT_FALSE(app::selection_has_links(v));
             app::delete_selected_clips(v, false);
         },
         3,
         [](const app::Vexel& v) {
             EXPECT_TRUE(has(v, "s1"));
             EXPECT_FALSE(project_of(v).clips.at("c3").link_id());
         }},
    };
    run(cases);
}

// ----- reverse, sound, freeze -----

core::Project with_sounds() {
    // Prepares the sound cases: c1 gets its own sound back, and both audio tracks are occupied
    // during its 0 to 4 s, a1 by s1 and a2 by onaudio on 1 to 2 s. q plays a video without sound.
    core::Project p = fixture();
    std::get<core::MediaClip>(p.clips.at("c1").variant()).audio_muted = false;
    put(p, media("q", "ov", 5.0, 1.0, "quiet"));
    put(p, media("onaudio", "a2", 1.0, 1.0));
    return p;
}

TEST(Clips, ReverseSplitSound) {
    const Case cases[] = {
        {"reverse twice: the key comes and goes; links follow, titles not", fixture,
         [](app::Vexel& v) {
             // Only c1 is reversed by hand; s1 follows through the link. The second reversal
             // empties the optional instead of storing false, so the project ends as it began
             // apart from the two undo entries.
             select(v, "c1", {"title"});
             app::reverse_selected_clips(v);
             EXPECT_EQ(mc(v, "s1").reversed, std::optional(true));
             app::reverse_selected_clips(v);
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_FALSE(mc(v, "c1").reversed);
             EXPECT_FALSE(mc(v, "s1").reversed);
         }},
        {"split sound: a free audio track gets a linked copy", with_sounds,
         [](app::Vexel& v) {
             // c2 needs 4 to 6 s. On a1 the sound s1 ends exactly at 4 s, which leaves the track
             // free for the copy.
             select(v, "c2");
             EXPECT_TRUE(app::can_split_audio(v));
             EXPECT_TRUE(app::split_selected_audio(v));
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_TRUE(mc(v, "c2").audio_muted);
             // The copy gets a new id, so it is looked up by the link it shares with c2.
             for (const auto& [id, c] : project_of(v).clips) {
                 if (id != "c2" && c.link_id() == project_of(v).clips.at("c2").link_id()) {
                     EXPECT_EQ(c.track_id(), "a1");
                 }
             }
         }},
        {"split sound with the audio tracks busy adds one at the bottom", with_sounds,
         [](app::Vexel& v) {
             // c1 spans 0 to 4 s and collides with s1 on a1 and onaudio on a2, so a seventh track
             // is made.
             select(v, "c1");
             EXPECT_TRUE(app::split_selected_audio(v));
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_EQ(project_of(v).tracks.size(), 7u);
             EXPECT_EQ(project_of(v).tracks.back().kind, core::TrackKind::Audio);
         }},
        {"refusals: split already, no sound, photo, a video on an audio track", with_sounds,
         [](app::Vexel& v) {
             // Each of the four clips fails for a different reason, so together they show that
             // none of the reasons is overlooked. Muting c2 by hand stands for a sound that has
             // been split off before.
             select(v, "c2", {"o1", "onaudio", "q"});
             project_of(v).clips.at("c2").get_if<core::MediaClip>()->audio_muted = true;
             EXPECT_FALSE(app::can_split_audio(v));
             EXPECT_FALSE(app::split_selected_audio(v));
         },
         0, nullptr},
    };
    run(cases);
}

TEST(Clips, FreezeFrame) {
    const Case cases[] = {
        {"inside a selected video the still becomes the selection", fixture,
         [](app::Vexel& v) {
             // c3 is the selected video under 7.0 s. The still starts at the playhead, lasts 2 s
             // and replaces the whole selection, c2 included.
             select(v, "c3", {"c2"});
             playhead_of(v) = 7.0;
             EXPECT_TRUE(app::freeze_frame_at_playhead(v));
         },
         1,
         [](const app::Vexel& v) {
             ASSERT_EQ(selection(v).size(), 1u);
             const std::string still = selection(v)[0];
             EXPECT_DOUBLE_EQ(start(v, still), 7.0);
             EXPECT_DOUBLE_EQ(length(v, still), 2.0);
         }},
        {"within half a frame of the start the still goes before the clip", fixture,
         [](app::Vexel& v) {
             select(v, "c3");
             // 0.4 of a frame past the start would leave a sliver shorter than a frame if c3 were
             // split there. Instead the still takes 6 to 8 s and c3 moves to 8 s with its 3 s
             // unbroken.
             playhead_of(v) = 6.0 + 0.4 / 30.0;
             EXPECT_TRUE(app::freeze_frame_at_playhead(v));
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_DOUBLE_EQ(start(v, selection(v)[0]), 6.0);
             EXPECT_DOUBLE_EQ(start(v, "c3"), 8.0);
             EXPECT_DOUBLE_EQ(length(v, "c3"), 3.0);
         }},
        {"over a gap or an unselected clip", fixture,
         [](app::Vexel& v) {
             select(v, "c3");
             // 5.0 s lies over c2, which is not selected, and the selected c3 begins only at 6 s.
             // The selection picks the clip, not whatever the playhead touches.
             playhead_of(v) = 5.0;
             EXPECT_FALSE(app::freeze_frame_at_playhead(v));
         },
         0, nullptr},
        {"a photo: no still, selection kept", fixture,
         [](app::Vexel& v) {
             select(v, "o1");
             playhead_of(v) = 1.5;
             EXPECT_FALSE(app::freeze_frame_at_playhead(v));
         },
         0, [](const app::Vexel& v) { EXPECT_EQ(selection(v), Ids{"o1"}); }},
        {"a locked video: no still, the sentence", fixture,
         [](app::Vexel& v) {
             select(v, "lock1");
             playhead_of(v) = 2.0;
             EXPECT_FALSE(app::freeze_frame_at_playhead(v));
         },
         0, [](const app::Vexel& v) { EXPECT_EQ(edit_of(v).pending_notice, locked_text); }},
    };
    run(cases);
}

// ----- the default transition -----

core::TransitionKind kind_of(const app::Vexel& v, const std::string& id) {
    // Read through the library function, which yields None for a clip without a stored transition,
    // so callers need not test the optional first.
    return core::media_clip_transition(mc(v, id)).kind;
}

TEST(Transitions, DefaultTransition) {
    // Stored as a string and captured by value, so the row's check carries its own copy of the
    // expected sentence.
    const std::string ask(app::transition_needs_clip_text);
    const Case cases[] = {
        {"the main clip under the playhead", fixture,
         [](app::Vexel& v) {
             // 4.0 s is both the end of c1 and the start of c2. A clip's end does not belong to
             // it, so c2 gets the transition, the one it opens with.
             playhead_of(v) = 4.0;
             app::add_default_transition(v);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_EQ(kind_of(v, "c2"), core::TransitionKind::Dissolve);
             EXPECT_DOUBLE_EQ(core::media_clip_transition(mc(v, "c2")).duration, 0.5);
             EXPECT_EQ(kind_of(v, "c1"), core::TransitionKind::None);
             EXPECT_EQ(status_of(v).text, "");  // no selection: no held-frame check
         }},
        {"over a gap, or only sound selected: the sentence", fixture,
         [](app::Vexel& v) {
             // Two ways of having no target: 9.5 s is past the last main clip, which ends at 9 s,
             // and m1 has no picture. Neither records an entry.
             playhead_of(v) = 9.5;
             app::add_default_transition(v);
             select(v, "m1");
             app::add_default_transition(v);
         },
         0, [ask](const app::Vexel& v) { EXPECT_EQ(status_of(v).text, ask); }},
        {"a wipe and none both become the dissolve; again removes both", fixture,
         [](app::Vexel& v) {
             // The command adds unless the selected pictures already have the dissolve. c3 with
             // its wipe and o1 with nothing are brought to the same state first, and the second
             // call then removes it from both. The title takes no part.
             core::TransitionIn wipe;
             wipe.kind = core::TransitionKind::Wipe;
             project_of(v).clips.at("c3").get_if<core::MediaClip>()->transition_in = wipe.to_value();
             select(v, "c3", {"o1", "title"});
             app::add_default_transition(v);
             EXPECT_EQ(kind_of(v, "c3"), core::TransitionKind::Dissolve);
             EXPECT_EQ(kind_of(v, "o1"), core::TransitionKind::Dissolve);
             app::add_default_transition(v);
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_FALSE(mc(v, "c3").transition_in);
             EXPECT_FALSE(mc(v, "o1").transition_in);
         }},
    };
    run(cases);
}

TEST(Transitions, HeldFrameNoticeOnce) {
    const std::string held(app::held_last_frame_notice);
    core::Project p = fixture();
    // c2 uses its file up to 0.3 s before the end; c3 follows it.
    std::get<core::MediaClip>(p.clips.at("c2").variant()).source_in = 17.7;
    app::TestView v = view(p);
    select(v, "c3");
    app::add_default_transition(v);
    EXPECT_EQ(status_of(v).text, held);
    status_of(v).text.clear();
    app::add_default_transition(v);  // removed
    app::add_default_transition(v);  // added again: no second notice
    EXPECT_EQ(status_of(v).text, "");

    struct Before {
        const char* name;
        double source_in;
        const char* asset;
        bool freeze;
        bool notice;
    };
    // The first two rows enclose the limit: 17.54 + 2 leaves 0.46 s and no notice, 17.55 + 2
    // leaves 0.45 s and the notice. It lies slightly below the 0.5 s of the dissolve. The other
    // two rows show pictures that stand still anyway, where holding a frame makes no difference.
    const Before befores[] = {{"0.46 s left at normal speed", 17.54, "v", false, false},
                              {"0.45 s left", 17.55, "v", false, true},
                              {"a freeze frame", 17.7, "v", true, false},
                              {"a photo", 17.7, "img", false, false}};
    for (const Before& b : befores) {
        SCOPED_TRACE(b.name);
        core::Project q = fixture();
        auto& c2 = std::get<core::MediaClip>(q.clips.at("c2").variant());
        c2.source_in = b.source_in;
        c2.asset_id = b.asset;
        if (b.freeze) c2.extra.set("freeze", core::JsonValue(true));
        // A new view for each row, because a view that has shown the notice once would stay silent
        // and spoil the later rows.
        app::TestView w = view(q);
        select(w, "c3");
        app::add_default_transition(w);
        EXPECT_EQ(status_of(w).text == held, b.notice);
    }
}

// ----- clipboard -----

TEST(Clipboard, CopyPasteDuplicate) {
    // The test needs distinct link ids for two pastes; the fixed seed makes the ids the same in
    // each run.
    core::ScopedIdSeed seed(5);
    app::TestView v = view(fixture());
    select(v, "c1");
    EXPECT_TRUE(app::copy_clips(v));
    EXPECT_EQ(clip_commands_of(v).clipboard.clips.size(), 2u);  // the sound travels along
    playhead_of(v) = 20.0;
    app::paste_clips(v);
    const Ids first = selection(v);
    ASSERT_EQ(first.size(), 2u);
    playhead_of(v) = 30.0;  // a paste overwrites what lies under it
    app::paste_clips(v);
    const Ids second = selection(v);
    ASSERT_EQ(second.size(), 2u);
    // Each paste must link its two copies to each other and to nothing else. The set collects one
    // link per paste and then L1, so a size of 3 proves that neither the pastes nor the originals
    // share an id.
    std::set<std::optional<std::string>> links;
    for (const auto& ids : {first, second}) {
        const auto link = project_of(v).clips.at(ids[0]).link_id();
        ASSERT_TRUE(link);
        EXPECT_EQ(project_of(v).clips.at(ids[1]).link_id(), link);
        links.insert(link);
    }
    links.insert(std::string("L1"));
    EXPECT_EQ(links.size(), 3u);  // new and different link ids
    EXPECT_EQ(history_of(v).undo.size(), 2u);

    // Paste into another project: the tracks are missing, so each copy goes to the first track of its
    // kind, and the asset comes along.
    core::Project other = empty_project();
    other.tracks = {track("vid", TrackKind::Video), track("txt", TrackKind::Text)};
    // Kept to show at the end that pasting does not use up the clipboard.
    const app::ClipClipboard kept = clip_commands_of(v).clipboard;
    // The project is swapped underneath the same view, which keeps the clipboard. The history is
    // emptied too, since its entries belong to the former project.
    project_of(v) = other;
    history_of(v) = {};
    playhead_of(v) = 0.5;
    app::paste_clips(v);
    ASSERT_EQ(selection(v).size(), 1u);  // no audio track: the sound is dropped
    EXPECT_EQ(project_of(v).clips.at(selection(v)[0]).track_id(), "vid");
    EXPECT_DOUBLE_EQ(start(v, selection(v)[0]), 0.5);
    EXPECT_TRUE(project_of(v).assets.contains("v"));
    EXPECT_EQ(clip_commands_of(v).clipboard.clips.size(), kept.clips.size());

    // Duplicate puts copies right after the selection.
    app::TestView d = view(fixture());
    // title2 occupies 8 to 9 s, so its copy starts at 9 s.
    select(d, "title2");
    app::duplicate_clips(d);
    ASSERT_EQ(selection(d).size(), 1u);
    EXPECT_DOUBLE_EQ(start(d, selection(d)[0]), 9.0);
    app::TestView none = view(fixture());
    // With no selection and nothing copied the three commands do nothing: no undo entries, and the
    // copy reports false.
    app::duplicate_clips(none);
    app::paste_clips(none);
    EXPECT_EQ(history_of(none).undo.size(), 0u);
    EXPECT_FALSE(app::copy_clips(none));
}

TEST(Clipboard, PastePlacement) {
    struct Row {
        const char* name;
        core::Project (*make)();
        std::string copied;
        double playhead;
        double expected_start;
    };
    // Removes the clips of the main track and leaves the track itself, so the paste finds a main
    // track without any cut to snap to.
    core::Project (*empty_main)() = [] {
        core::Project p = magnetic();
        erase_if(p.clips, [](const auto& e) { return e.second.track_id() == "main"; });
        return p;
    };
    // With the magnet on, a paste goes to the nearer edge of the clip under the playhead: 6.3 s is
    // closer to 6 than to 9, and 5.9 s is closer to 6 than to 4. With it off, 3.31 s is frame 99.3
    // and becomes frame 99, which is 3.3 s.
    const Row rows[] = {
        {"magnet: 0.3 s into a main clip pastes at its start", magnetic, "c3", 6.3, 6.0},
        {"magnet: near its end pastes at the end", magnetic, "c2", 5.9, 6.0},
        {"magnet, empty main track: at 0", empty_main, "c2", 3.3, 0.0},
        {"magnet off: the playhead on the frame grid", fixture, "c2", 3.31, 99.0 / 30.0},
        {"a negative playhead counts as 0", fixture, "title", -2.0, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        core::Project source = fixture();
        app::TestView v = view(r.make());
        // The clipboard is filled by hand from an untouched fixture, so the rows test placement
        // without depending on the copy command or on links.
        clip_commands_of(v).clipboard.clips = {source.clips.at(r.copied)};
        playhead_of(v) = r.playhead;
        app::paste_clips(v);
        ASSERT_EQ(selection(v).size(), 1u);
        EXPECT_DOUBLE_EQ(start(v, selection(v)[0]), r.expected_start);
    }

    // Onto a locked track: the other clips paste, the sentence once.
    core::Project source = fixture();
    app::TestView v = view(fixture());
    clip_commands_of(v).clipboard.clips = {source.clips.at("lock1"), source.clips.at("title2")};
    playhead_of(v) = 10.0;
    app::paste_clips(v);
    ASSERT_EQ(selection(v).size(), 1u);
    EXPECT_EQ(project_of(v).clips.at(selection(v)[0]).track_id(), "t1");
    // Pasting has its own sentence, different from the one the other commands leave for a locked
    // track.
    EXPECT_EQ(edit_of(v).pending_notice, std::string(app::paste_locked_notice));
}

// ----- dropping assets -----

TEST(Drop, Placement) {
    auto x = [](double t) { return static_cast<float>(112.0 + 100.0 * t); };
    struct Row {
        const char* name;
        core::Project (*make)();
        std::string asset;
        float px;
        float py;
        std::string track;  // where the clip lands; "new" for a new track
        double start;
        double playhead;
        // The four values are placement, track index, start and length. Placement 0 names an
        // existing row by index, 1 a new track above the others and 2 a new one at the bottom; for
        // a new track the index in these rows is 6, the number of tracks.
        app::DropGhost ghost;
    };
    // The starts show the two rules at work. Off the magnetic track the pointer goes to the
    // nearest frame: 2.37 s is frame 71.1, hence 71/30. On it the pointer goes to the nearest cut:
    // 3.7 s becomes 4 and 6.2 s becomes 6. An x of 20 px lies in the header, left of 112, and
    // counts as time 0.
    const Row rows[] = {
        {"a video above the first row: an overlay, no snap, playhead moves",
         magnetic,
         "v",
         x(2.37),
         10.0f,
         "new",
         71.0 / 30.0,
         2.37,
         {1, 6, 71.0 / 30.0, 20.0}},
        {"a sound below the last row: a new audio track at the end",
         fixture,
         "snd",
         x(1.0),
         390.0f,
         "new",
         1.0,
         0.0,
         {2, 6, 1.0, 3.0}},
        {"a photo on an audio row: the main track, snapped to the nearest cut",
         magnetic,
         "img",
         x(3.7),
         270.0f,
         "main",
         4.0,
         0.0,
         {0, 3, 4.0, 5.0}},
        {"magnet: just after a main clip's end", magnetic, "img", x(6.2), 200.0f, "main", 6.0, 0.0, {0, 3, 6.0, 5.0}},
        {"left of the first second: time 0", fixture, "snd", 20.0f, 310.0f, "a2", 0.0, 0.0, {0, 5, 0.0, 3.0}},
        {"a photo on an overlay layer taken then: an overlay on a new layer",
         fixture,
         "img",
         x(2.0),
         90.0f,
         "new",
         2.0,
         0.0,
         {1, 6, 2.0, 5.0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        app::TestView v = view(r.make());
        const app::DraggedAsset asset{r.asset, "name"};
        app::update_drop_ghost(v, asset, gui::Point{r.px, r.py});
        ASSERT_TRUE(clip_commands_of(v).drop_ghost);
        EXPECT_EQ(*clip_commands_of(v).drop_ghost, r.ghost);
        // Showing the ghost must leave the history alone, since it is updated while the pointer is
        // still moving.
        EXPECT_EQ(history_of(v).undo.size(), 0u);
        app::drop_asset(v, asset, r.px, r.py);
        EXPECT_FALSE(clip_commands_of(v).drop_ghost);
        EXPECT_EQ(history_of(v).undo.size(), 1u);
        ASSERT_EQ(selection(v).size(), 1u);
        const core::Clip& c = project_of(v).clips.at(selection(v)[0]);
        // For a new track the id cannot be known beforehand, so the test asks that a freshly made
        // project does not contain it.
        if (r.track == "new") EXPECT_FALSE(core::find_track(project_of(view(r.make())), c.track_id()));
        else EXPECT_EQ(c.track_id(), r.track);
        EXPECT_DOUBLE_EQ(c.start(), r.start);
        // The pointer's x is a float, so the time computed back from it is off by a tiny amount.
        EXPECT_NEAR(playhead_of(v), r.playhead, 1e-4);  // the pointer's time, not on frames
    }

    // What lay on the taken layer stays whole.
    app::TestView onto = view(fixture());
    app::drop_asset(onto, {"img", "x"}, x(2.0), 90.0f);
    EXPECT_EQ(project_of(onto).clips.at("o1").track_id(), "ov");
    EXPECT_DOUBLE_EQ(start(onto, "o1"), 1.0);
    EXPECT_DOUBLE_EQ(length(onto, "o1"), 2.0);

    // A ghost has to vanish when the pointer leaves, and again when the asset is not in the
    // project. The position is valid in both calls with an asset id, so the unknown id is what
    // prevents the second ghost and the drop.
    app::TestView v = view(fixture());
    app::update_drop_ghost(v, {"v", "x"}, gui::Point{x(1), 200});
    app::update_drop_ghost(v, {"v", "x"}, std::nullopt);
    EXPECT_FALSE(clip_commands_of(v).drop_ghost);
    app::update_drop_ghost(v, {"unknown", "x"}, gui::Point{x(1), 200});
    EXPECT_FALSE(clip_commands_of(v).drop_ghost);
    app::drop_asset(v, {"unknown", "x"}, x(1), 200);
    EXPECT_EQ(history_of(v).undo.size(), 0u);

    playhead_of(v) = 3.0;
    select(v, "c1", {"c2"});
    app::add_asset_at_playhead(v, "img");
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_EQ(selection(v), (Ids{*selection_of(v).selected_clip, "c2"}));  // the further clips stay
    // o1 ends at exactly 3.0 s, so the overlay layer is free from the playhead on and no new layer
    // is made.
    EXPECT_EQ(project_of(v).clips.at(*selection_of(v).selected_clip).track_id(), "ov");
    app::add_asset_at_playhead(v, "snd");
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

// The ghost at `at`, then the drop there: the clip lands where the ghost showed (its row, or a new
// track first or last, its start and length), and there is a ghost exactly when the drop adds a clip.
std::optional<app::DropGhost> drop_as_ghost(app::Vexel& v, const std::string& asset, gui::Point at) {
    // Needed after the drop: the ghost's track index refers to the tracks as they were, and a new
    // track is recognised by not being among them.
    const core::Project before = project_of(v);
    app::update_drop_ghost(v, {asset, asset}, at);
    const std::optional<app::DropGhost> ghost = clip_commands_of(v).drop_ghost;
    app::drop_asset(v, {asset, asset}, at.x, at.y);
    // Counts the selection as the sign that a clip was added, so the view passed in has to start
    // with nothing selected.
    EXPECT_EQ(selection(v).size(), ghost ? 1u : 0u);
    if (!ghost || selection(v).size() != 1) return ghost;
    const core::Clip& c = project_of(v).clips.at(selection(v)[0]);
    const std::optional<std::size_t> row = core::track_position(project_of(v), c.track_id());
    EXPECT_TRUE(row);
    if (ghost->placement == 0) {
        EXPECT_EQ(c.track_id(), before.tracks.at(ghost->track_index).id);
    } else {
        EXPECT_FALSE(core::find_track(before, c.track_id()));
        // A new track is last exactly when the placement is 2; for placement 1 the same comparison
        // demands that it is not last.
        EXPECT_EQ(row && *row + 1 == project_of(v).tracks.size(), ghost->placement == 2);
    }
    EXPECT_DOUBLE_EQ(c.start(), ghost->start);
    EXPECT_DOUBLE_EQ(c.duration(), ghost->duration);
    return ghost;
}

// The ghost promises where the drop puts the clip, read with and without an index of the clips: every
// item kind at every place over the rows (each row's top, middle and foot, the seams between rows,
// above and below them) and at times over gaps, over clips and past the end, magnet on and off.
TEST(Drop, GhostIsWhereTheDropLands) {
    const auto gap_on_main = [] {
        core::Project p = magnetic();
        p.clips.at("c3").common().start = 7.0;  // magnet on, the main track not packed yet
        return p;
    };
    const auto locked_main = [] {
        core::Project p = magnetic();
        for (core::Track& t : p.tracks) t.locked = t.locked || t.id == "main";
        return p;
    };
    const auto sound_only = [] {
        core::Project p = magnetic();
        std::erase_if(p.tracks, [](const core::Track& t) { return t.kind != TrackKind::Audio; });
        // The ids are collected first and erased afterwards, because erasing a map entry while a
        // loop stands on it would invalidate the loop's iterator.
        Ids gone;
        for (const auto& [id, c] : p.clips) {
            if (c.track_id() != "a1" && c.track_id() != "a2") gone.push_back(id);
        }
        for (const std::string& id : gone) p.clips.erase(id);
        return p;
    };
    const std::pair<const char*, std::function<core::Project()>> projects[] = {
        {"magnet off", fixture},
        {"magnet on", magnetic},
        {"magnet on, a gap on the main track", gap_on_main},
        {"locked main", locked_main},
        {"only sound tracks", sound_only}};
    // The list holds clip edges such as 4.0 and 5.0, moments between them, and times after the
    // last main clip at 9 s, up to 14.3 s, which is past everything.
    const double times[] = {0.0, 0.4, 1.0, 2.0, 3.7, 4.0, 5.0, 5.2, 6.2, 7.5, 8.6, 9.6, 11.0, 14.3};
    for (const auto& [name, make] : projects) {
        // Used for its rows and its index and never changed. The index is built from it and read
        // in all the loops, so this view has to stay as it is until they end.
        const app::TestView shown = view(make());
        const app::TimelineGeometry g = app::timeline_geometry(shown);
        // Four fixed heights lie above the first row and below the last, and five more come from
        // each row. Six rows make 34 heights, which with 4 assets and 14 times is 1904 drops for
        // one project.
        std::vector<float> ys{2.0f, 10.0f, g.rows.back().top + g.rows.back().lane_height + 8.0f, 390.0f};
        for (const app::TimelineRow& row : g.rows) {
            for (const float dy : {-1.0f, 0.0f, 1.0f, 0.5f * row.lane_height, row.lane_height + 1.0f})
                ys.push_back(row.top + dy);
        }
        const core::ClipIndex index(project_of(shown));
        for (const std::string asset : {"v", "img", "snd", "quiet"}) {
            for (const float y : ys) {
                for (const double t : times) {
                    const gui::Point at{static_cast<float>(112.0 + 100.0 * t), y};
                    SCOPED_TRACE(std::string(name) + ", " + asset + " at " + std::to_string(t) + " s, y " +
                                 std::to_string(y));
                    // Each drop changes the project, so each position gets a new view. It equals
                    // the one the index was made from, which is why that index can be used with
                    // it.
                    app::TestView v = view(make());
                    const std::optional<app::DropGhost> walked = app::drop_ghost_at(v, nullptr, asset, at);
                    EXPECT_EQ(app::drop_ghost_at(v, &index, asset, at), walked);
                    // Comes last because it performs the drop; the two readings above have to see
                    // the project before it.
                    EXPECT_EQ(drop_as_ghost(v, asset, at), walked);
                }
            }
        }
    }
}

// On a project large enough that the window reads its clip index, the ghost is read through it and still
// shows where the drop lands: over the long magnetic main track, before and after its cuts.
TEST(Drop, GhostOverALongMainTrack) {
    const auto make = [] {
        core::Project p = magnetic();
        // The clips follow each other without gaps from 9 s, where c3 ends, so 9.6 and 10.5 s fall
        // inside the first two of them.
        for (int i = 0; i < 2500; ++i) put(p, media("k" + std::to_string(i), "main", 9.0 + i, 1.0));
        return p;
    };
    for (const std::string asset : {"v", "img", "snd"}) {
        for (const double t : {0.4, 4.0, 5.0, 7.5, 9.6, 10.5, 10.9}) {
            for (const float y : {10.0f, 200.0f, 270.0f, 310.0f, 390.0f}) {
                SCOPED_TRACE(asset + " at " + std::to_string(t) + " s, y " + std::to_string(y));
                app::TestView v = view(make());
                (void)app::clip_index(v);
                // Without this check the test could pass while reading the clips one by one, and
                // would say nothing about the index.
                ASSERT_TRUE(app::current_clip_index(v));
                const gui::Point at{static_cast<float>(112.0 + 100.0 * t), y};
                // The expected ghost is read from a separate view without an index. The order in
                // which the two arguments are evaluated is not fixed, and the first one edits v,
                // so they must not share it.
                EXPECT_EQ(drop_as_ghost(v, asset, at), app::drop_ghost_at(view(make()), nullptr, asset, at));
            }
        }
    }
}

// ----- quick tools -----

TEST(QuickTools, ReasonsAndRuns) {
    struct Row {
        const char* name;
        std::optional<std::string> primary;
        Ids rest;
        double playhead;
        app::QuickTool tool;
        const char* status;  // "" when the tool runs
    };
    core::Project p = fixture();
    // Without these two, the clips under 3.0 s are c1 and its linked sound s1, and no locked clip
    // takes part in the split.
    erase_if(p.clips, [](const auto& e) { return e.first == "o1" || e.first == "lock1"; });
    // The numbers 0 to 8 are positions in the tool list, so reordering the tools changes what
    // these rows run. The freeze rows show which edge counts: c3 can be frozen at its start, 6.0
    // s, but not at its end, 9.0 s.
    const Row rows[] = {
        {"split on a cut with nothing around",
         std::nullopt,
         {},
         13.0,
         0,
         "Split at the playhead: put the playhead over a clip."},
        {"split over a clip", std::nullopt, {}, 3.0, 0, ""},
        {"delete without a selection", std::nullopt, {}, 3.0, 1, "Delete the selected clips: select a clip first."},
        {"freeze on a selected video's start", "c3", {}, 6.0, 4, ""},
        {"freeze on its end", "c3", {}, 9.0, 4, "Freeze frame: put the playhead on the clip first."},
        {"freeze on music", "m1", {}, 11.0, 4, "Freeze frame: freezing works on videos, not photos or sound."},
        {"mirror on music", "m1", {}, 0.0, 6, "Mirror: sound has no picture to change."},
        {"rotate on music",
         "m1",
         {},
         0.0,
         7,
         "Rotate the selected picture a quarter turn: sound has no picture to change."},
        {"crop on music", "m1", {}, 0.0, 8, "Crop: sound has no picture to change."},
        {"reverse on music", "m1", {}, 0.0, 5, ""},
        {"reverse on a title only", "title", {}, 0.0, 5, "Reverse: a photo can't be played backwards."},
        {"split audio on a muted video",
         "c1",
         {},
         0.0,
         2,
         "Split audio: the selected clip has no sound of its own to split off."},
        {"sync with one clip",
         "c2",
         {},
         0.0,
         3,
         "Sync audio: select two clips: the video and the recording of the same sound."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        app::TestView v = view(p);
        select(v, r.primary, r.rest);
        playhead_of(v) = r.playhead;
        app::run_quick_tool(v, r.tool);
        EXPECT_EQ(status_of(v).text, r.status);
        // A tool either runs, with one undo entry and no text, or gives its reason and records
        // nothing. An empty C string begins with the zero character, which is what the condition
        // tests.
        EXPECT_EQ(history_of(v).undo.size(), r.status[0] == 0 ? 1u : 0u);
    }
    EXPECT_EQ(app::quick_tool_tip(9), app::quick_tool_tip(0));
    EXPECT_EQ(app::quick_tool_info(4).element_id, "tl-freeze");

    // A photo alone cannot play backwards; the reason names it.
    app::TestView photo = view(fixture());
    select(photo, "o1");
    EXPECT_EQ(app::tool_unavailable_reason(photo, 5), std::optional<std::string>("a photo can't be played backwards"));

    // Sync pairs: the video is the reference whatever the order; sped-up clips are refused.
    app::TestView sync = view(fixture());
    // The music is the primary on purpose, and c2 still comes first in the pair. Index 0 of the
    // result holds the pair and index 1 the reason for refusing.
    select(sync, "m1", {"c2"});
    EXPECT_EQ(std::get<0>(app::sync_audio_pair(sync)), std::pair(std::string("c2"), std::string("m1")));
    project_of(sync).clips.at("m1").get_if<core::MediaClip>()->speed = 2.0;
    EXPECT_EQ(std::get<1>(app::sync_audio_pair(sync)),
              "a clip that is sped up, slowed or reversed can't be lined up by its sound");
}

TEST(QuickTools, Mirror) {
    auto flipped = [](const app::Vexel& v, const char* id) { return core::json_flag_on(mc(v, id).extra, "flipH"); };
    app::TestView v = view(fixture());
    // If the pair were handled once per selected clip, the second flip would cancel the first. s1
    // is flipped through its link to c1, while m1, a sound without a partner, is left out.
    select(v, "c1", {"s1", "lock1", "m1"});  // a linked pair both selected flips once
    app::mirror_selected(v);
    EXPECT_TRUE(flipped(v, "c1"));
    EXPECT_TRUE(flipped(v, "s1"));
    EXPECT_FALSE(flipped(v, "lock1"));
    EXPECT_FALSE(flipped(v, "m1"));
    EXPECT_EQ(edit_of(v).pending_notice, locked_text);
    app::mirror_selected(v);
    // The second flip removes the key instead of storing false, so a clip mirrored twice carries
    // no trace of it.
    EXPECT_FALSE(mc(v, "c1").extra.contains("flipH"));
    EXPECT_EQ(history_of(v).undo.size(), 2u);
}

}  // namespace
}  // namespace clip_commands_test
