// The timeline's context menu and the track commands it and the header buttons send.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/timeline_support.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ids.hpp"
#include "core/ops/clip_props.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/tests/test_view.hpp"

namespace timeline_tracks_test {
namespace {

using namespace tltest;
using tltest::media;

// The lines of the open menu: labels, "-" for separators, "!" before the danger entry, "~" before
// disabled ones.
std::vector<std::string> lines(const app::Vexel& v) {
    // A danger entry that is also disabled would read "!~label", as the danger mark is put on
    // first. With no menu open the list stays empty, so callers that look at its front have to
    // check for that.
    std::vector<std::string> out;
    if (!timeline_of(v).context_menu) return out;
    for (const app::MenuEntry& e : timeline_of(v).context_menu->entries) {
        if (!e.label) out.push_back("-");
        else out.push_back(std::string(e.danger ? "!" : "") + (e.enabled ? "" : "~") + *e.label);
    }
    return out;
}

const std::vector<std::string> adds{"Add adjustment layer (colour for everything under it)", "Add video track",
                                    "Add audio track", "Add text track"};

// The first list is taken by value, so appending to it leaves shared lists such as adds and common
// as they were for the next case.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TrackMenu, EntriesByPlaceAndTrack) {
    core::Project p = two_clips();
    p.tracks.push_back(track("t1", TrackKind::Text));
    // Index 1 is a1. Muting it is what turns its entry into "Unmute track" in the expected menus,
    // while v1 keeps "Mute track".
    p.tracks[1].muted = true;
    app::TestView v = laid_out_view(p);
    const std::vector<std::string> common{"~Paste here", "Bleep here", "Select all", "-"};
    struct Case {
        float x;
        float y;
        std::vector<std::string> expected;
    };
    // A video row takes 66 px and an audio row 42 px at this window height, and each y lies 10 px
    // into its row: 524 + 66 + 10 = 600 for a1 and 524 + 66 + 42 + 10 = 642 for t1.
    const float audio_y = rows_y + 66.0f + 10.0f;
    const float text_y = rows_y + 66.0f + 42.0f + 10.0f;
    // The gap entry comes first, then the common entries, then the ones for the track under the
    // pointer, then the add entries. The track part depends on the kind: video has both mute and
    // hide, audio has no hide and text has no mute.
    const Case cases[] = {
        {x_at(2.0), rows_y + 500.0f, joined(common, adds)},  // below the rows
        {x_at(4.0), rows_y + 10.0f,                          // over the gap 3..5
         joined(joined({"Close gap (2.0 s)", "-"}, common),
                joined({"Mute track", "Hide track", "Lock track", "Rename track…", "!Delete track", "-"}, adds))},
        {10.0f, rows_y + 10.0f,  // left of time 0: t = 0, in the gap before c1
         joined(joined({"Close gap (1.0 s)", "-"}, common),
                joined({"Mute track", "Hide track", "Lock track", "Rename track…", "!Delete track", "-"}, adds))},
        {x_at(9.0), audio_y,  // after the last clip: no gap
         joined(common, joined({"Unmute track", "Lock track", "Rename track…", "!Delete track", "-"}, adds))},
        {x_at(9.0), text_y,
         joined(common, joined({"Hide track", "Lock track", "Rename track…", "!Delete track", "-"}, adds))},
    };
    // One view serves all cases, so each call also has to replace the menu left by the call before
    // it.
    for (const Case& c : cases) {
        app::open_track_menu(v, c.x, c.y);
        EXPECT_EQ(lines(v), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(timeline_of(v).context_menu->origin, (gui::Point{c.x, c.y}));
    }
    // Without clips, bleeping and selecting all are offered but disabled.
    app::TestView empty = laid_out_view(empty_project());
    app::open_track_menu(empty, 300.0f, 900.0f);
    EXPECT_EQ(lines(empty), joined({"~Paste here", "~Bleep here", "~Select all", "-"}, adds));
}

// On a large project the gap under the pointer is read from the window's clip index: it is the one a
// walk of the track's clips finds, for gaps of every size (under a frame, about a frame, longer, with
// clips over each other between them), at every place along the track and on each row.
TEST(TrackMenu, ALargeProjectsGapIsTheOneAWalkOfItsTrackFinds) {
    core::Project p = two_clips();
    // The sizes repeat every 7 clips and the track choice every 3, so over 21 clips each size
    // falls on each place in the track pattern. Both tracks share the running time, so a gap on v1
    // can span a clip on a1. The negative size starts a clip half a second before the previous one
    // ends: g13 starts inside g12, both on v1.
    const double sizes[] = {0.01, 1.0 / 30.0 - 1e-7, 1.0 / 30.0, 0.05, 0.5, 2.0, -0.5};
    double at = 8.0;
    for (int i = 0; i < 2100; ++i) {
        const double gap = sizes[i % std::size(sizes)];
        at += gap;
        put(p, media("g" + std::to_string(i), i % 3 == 2 ? "a1" : "v1", at, 1.0));
        at += 1.0;
    }
    app::TestView v = laid_out_view(p);
    ASSERT_TRUE(app::clip_index(v));
    // Without this check the comparisons below could pass without the index ever being read.
    ASSERT_TRUE(app::current_clip_index(v)) << "the project is too small to be read through its index";
    // Gives the text the menu's first entry should have. A gap holds its start but not its end, so
    // a time exactly at the end counts as being on the next clip. Where no gap holds the time, the
    // menu begins with the paste entry.
    const auto expected_first = [&](const std::string& track, double t) -> std::string {
        for (const auto& [s, e] : core::track_gaps(project_of(v), track)) {
            if (s <= t && t < e) {
                char label[64];
                std::snprintf(label, sizeof label, "Close gap (%.1f s)", e - s);
                return label;
            }
        }
        return "Paste here";
    };
    const std::pair<std::string, float> rows[] = {{"v1", rows_y + 10.0f}, {"a1", rows_y + 66.0f + 10.0f}};
    for (const auto& [track, y] : rows) {
        // A step of 0.0125 s is 1.25 px, so a gap of about a frame (1/30 s) is hit at least twice.
        for (double t = 0.0; t < 40.0; t += 0.0125) {
            app::open_track_menu(v, x_at(t), y);
            const std::vector<std::string> got = lines(v);
            ASSERT_FALSE(got.empty());
            // The time is read back from the pixel instead of using t, because x_at rounds to
            // float. Near the edge of a gap the two could fall on different sides of it.
            const std::string want = expected_first(track, timeline_geometry(v).time_at(x_at(t)));
            ASSERT_EQ(got.front().substr(got.front().starts_with("~") ? 1 : 0), want) << track << " at " << t;
        }
    }
}

TEST(TrackMenu, ActionsCloseTheMenuAndEditOnce) {
    app::TestView v = laid_out_view(two_clips());
    app::open_track_menu(v, x_at(4.0), rows_y + 10.0f);
    ASSERT_TRUE(timeline_of(v).context_menu);
    // The action is copied out, since running it closes the menu that owns the entries.
    const app::MenuAction close = *timeline_of(v).context_menu->entries.front().action;
    app::run_menu_action(v, close);
    EXPECT_FALSE(timeline_of(v).context_menu);
    // Closing the gap 3..5 moves c2 from 5 to 3, the end of c1.
    EXPECT_NEAR(start_of(project_of(v), "c2"), 3.0, 1e-9);
    EXPECT_EQ(history_of(v).undo.size(), 1u);

    // From here the actions run with no menu open, the way a header button would send them.
    app::run_menu_action(v, app::menu_action::ToggleTrackMute{"a1"});
    EXPECT_TRUE(project_of(v).track_by_id("a1")->muted);
    app::run_menu_action(v, app::menu_action::ToggleTrackMute{"a1"});
    EXPECT_FALSE(project_of(v).track_by_id("a1")->muted);
    app::run_menu_action(v, app::menu_action::SelectAll{});
    // One selected clip is held apart from also_selected, hence the 1 added.
    EXPECT_EQ(selection_of(v).also_selected.size() + 1, project_of(v).clips.size());
}

TEST(TrackMenu, AddVideoTrackLandsAboveTheTopVideoTrack) {
    core::ScopedIdSeed seed(1);
    app::TestView v = laid_out_view(core::new_project("P"));
    app::run_menu_action(v, app::menu_action::AddTrack{core::TrackKind::Video});
    // The project starts with three tracks. The new one takes index 1, under the text track, and
    // pushes "Video 1" down to index 2.
    ASSERT_EQ(project_of(v).tracks.size(), 4u);
    EXPECT_EQ(project_of(v).tracks[0].kind, core::TrackKind::Text);
    EXPECT_EQ(project_of(v).tracks[1].kind, core::TrackKind::Video);
    EXPECT_EQ(project_of(v).tracks[2].name, "Video 1");
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

TEST(TrackMenu, DeletingTheOnlyVideoTrackEmptiesIt) {
    core::Project p = two_clips();
    // This sound shows that emptying v1 takes only the clips on v1: of three clips, one is left.
    put(p, media("s1", "a1", 0.0, 2.0));
    app::TestView v = laid_out_view(p);
    app::run_menu_action(v, app::menu_action::DeleteTrack{"v1"});
    ASSERT_TRUE(project_of(v).track_by_id("v1"));
    EXPECT_EQ(project_of(v).clips.size(), 1u);
    EXPECT_EQ(edit_of(v).pending_notice, std::string(app::main_track_emptied_text));
    // The audio track is removed outright although it is also the only one of its kind; just the
    // last video track is kept and emptied.
    app::run_menu_action(v, app::menu_action::DeleteTrack{"a1"});
    EXPECT_FALSE(project_of(v).track_by_id("a1"));
    EXPECT_TRUE(project_of(v).clips.empty());
    EXPECT_EQ(edit_of(v).pending_notice, std::string(app::track_deleted_text));
    ASSERT_EQ(history_of(v).undo.size(), 2u);
    app::undo(v);
    app::undo(v);
    // Comparing whole projects checks that the two undo steps bring back the track itself as well
    // as the clips.
    EXPECT_EQ(project_of(v), p);
}

}  // namespace
}  // namespace timeline_tracks_test

#include "app/vexel/timeline/go_to_time.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"

namespace timeline_tracks_test {
namespace {

TEST(GoToTime, TypedTimesMoveThePlayheadOthersExplain) {
    core::Project p = two_clips();
    // This clip ends at 4000 s, so the 3600 s typed below lies inside the project.
    put(p, media("long", "v1", 3000.0, 1000.0));
    struct Case {
        const char* text;
        std::optional<double> to;
    };
    // With three or four parts the last one is frames: "1:02:15" is 62 s and 15 frames, which at
    // 30 fps gives 62.5. Two parts are minutes and seconds, and seconds above 59 carry over: 1:75
    // is 60 + 75 = 135. A semicolon separates like a colon.
    const Case cases[] = {
        {"1:02:15", 62.5},  {"1:0:0:0", 3600.0},  {"1;30", 90.0},        {" 83.5 ", 83.5},
        {"1:75", 135.0},    {"-3", std::nullopt}, {"abc", std::nullopt}, {"1:2:3:4:5", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        app::TestView v = laid_out_view(p);
        // Starting away from 0 tells a refused entry, which must leave the playhead at 7, from one
        // that was read as 0.
        playhead_of(v) = 7.0;
        EXPECT_EQ(app::submit_go_to_time(v, c.text), c.to.has_value()) << c.text;
        EXPECT_NEAR(playhead_of(v), c.to.value_or(7.0), 1e-9) << c.text;
        EXPECT_EQ(status_of(v).text, c.to ? "" : std::string(app::go_to_time_help_text)) << c.text;
    }
}

}  // namespace
}  // namespace timeline_tracks_test
