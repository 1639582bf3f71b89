// The timeline-structure commands on headless views: one table of cases per command group.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "app/shell/store.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/renames.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/ids.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/bleeps.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace undo_commands_test {
namespace {

using namespace opstest;
using opstest::media;  // the media namespace shares the name

// Text, an overlay video track, the main track with a linked picture and sound pair and a second clip,
// a locked video track and an audio track. 30 fps, magnet off.
core::Project base_project() {
    core::Project p = empty_project();
    // Order matters to several cases: t1 is first and a1 is last, so a new audio track is
    // recognised as tracks.back() and a new video track as index 1. The extra true locks lk alone.
    p.tracks = {track("t1", TrackKind::Text), track("ov", TrackKind::Video), track("lk", TrackKind::Video, true),
                track("main", TrackKind::Video), track("a1", TrackKind::Audio)};
    // The lengths set the numbers expected later: inserting v makes 20 s of room, snd makes 3 s.
    // The image has length 0.0, so a clip made from it gets a length from the command, which the
    // insert case expects to be 5 s.
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    p.assets.emplace("img", asset("img", AssetKind::Image, 0.0, false));
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 3.0));
    p.assets.emplace("mute", asset("mute", AssetKind::Audio, 3.0, false));
    // pic and sound share L1 and the span 0 to 4, so a command on one can be checked for carrying
    // the other along.
    core::MediaClip pic = media("pic", "main", 0.0, 4.0);
    pic.link_id = "L1";
    core::MediaClip sound = media("sound", "a1", 0.0, 4.0);
    sound.link_id = "L1";
    put(p, pic);
    put(p, sound);
    // pic2 starts exactly where pic ends, which gives the main track a cut at 4.0. The edge,
    // insert and search cases rely on this shared instant.
    put(p, media("pic2", "main", 4.0, 2.0));
    // The clip named locked is protected by its track and not by itself. It spans 1 to 5, so a
    // playhead at 2.0 or 4.0 is inside it, and a command that ignores track locks would show up
    // here.
    put(p, media("locked", "lk", 1.0, 4.0));
    // title ends last, at 5 + 2 = 7, so the project is 7 s long. The bleep case near the end
    // depends on that length.
    put(p, text("title", "t1", 5.0, 2.0));
    return p;
}

// One row of a table. Each row runs on its own fresh project, so rows can be added, removed or
// reordered without affecting one another.
struct Case {
    const char* name;
    // May be null when the base project is already the wanted start. It mostly writes to the state
    // directly, which leaves the undo history empty; a command called here does add to the count
    // in entries.
    std::function<void(app::Vexel&)> setup;
    // Must be set, since run_cases calls it without a test and an empty std::function throws. Rows
    // often hold expectations here too, for return values or for states that a later step in the
    // same act overwrites.
    std::function<void(app::Vexel&)> act;
    // Counts the undo list only. An act that ends with a redo gets its entry back, and one that
    // ends with an undo would have lost it. Zero proves that a refused or pointless command left
    // nothing for the user to undo.
    std::size_t entries;  // undo entries after the act
    // May be null when the entry count, or expectations inside the act, already say enough. It
    // takes a const view, so it reads the result and cannot change it through that reference.
    std::function<void(const app::Vexel&)> check;
};

// Runs the rows in order, with setup, act, entry count and check for each. A failed ASSERT inside
// a row's lambda leaves that lambda alone, so the remaining rows still run.
void run_cases(std::span<const Case> cases, core::Project (*make)() = base_project) {
    for (const Case& c : cases) {
        // The rows share the expectation lines below, so without the name in the trace a wrong
        // entry count would not say which row it came from.
        SCOPED_TRACE(c.name);
        // Made inside the loop and before the view, so the seed is set anew for each row, and the
        // ids one row uses up do not shift those of the next.
        core::ScopedIdSeed seed(7);
        app::TestView v = app::TestView(make());
        if (c.setup) c.setup(v);
        c.act(v);
        EXPECT_EQ(history_of(v).undo.size(), c.entries);
        if (c.check) c.check(v);
    }
}

// Returns a reference into the view's project. Take it after the command under test, because an
// edit or undo may replace what it refers to.
const core::MediaClip& m(const app::Vexel& v, const std::string& id) { return media_of(project_of(v), id); }
// Collects clip ids in the order of the clip container and not by start time. The rows therefore
// compare just the size, for example 3 on main after pic has been split in two beside pic2.
std::vector<std::string> ids_on(const app::Vexel& v, const std::string& track) {
    std::vector<std::string> out;
    for (const auto& [id, c] : project_of(v).clips)
        if (c.track_id() == track) out.push_back(id);
    return out;
}
// Writes the time as given, with no rounding or range check, so rows can place the playhead
// between frames, past the end or at NaN.
void at(app::Vexel& v, double t) { playhead_of(v) = t; }

TEST(PlayheadCommands, Table) {
    const Case cases[] = {
        {"split under the playhead cuts unlocked tracks only", [](app::Vexel& v) { at(v, 2.0); },
         app::split_at_playhead, 1,
         [](const app::Vexel& v) {
             // At 2.0 pic (0 to 4) and sound (0 to 4) are each cut in two. Main then holds the two
             // halves and pic2, and a1 holds two halves, all within a single undo entry.
             EXPECT_EQ(ids_on(v, "main").size(), 3u);
             EXPECT_EQ(ids_on(v, "a1").size(), 2u);
             // This clip also spans 2.0, so an unchanged length of 4.0 shows that the lock was
             // respected. Skipping it raises no notice, because other clips were cut.
             EXPECT_DOUBLE_EQ(m(v, "locked").duration, 4.0);
             EXPECT_FALSE(edit_of(v).pending_notice);
         }},
        {"nothing under the playhead", [](app::Vexel& v) { at(v, 15.0); }, app::split_at_playhead, 0,
         [](const app::Vexel& v) {
             // 15.0 lies past the project's end at 7.0. The user is told why nothing happened, and
             // no entry is recorded.
             EXPECT_EQ(edit_of(v).pending_notice, std::string(app::nothing_under_playhead_notice));
         }},
        {"only the selected clip that spans the playhead, with its link",
         [](app::Vexel& v) {
             at(v, 2.0);
             // The main selection, pic2 at 4 to 6, does not span 2.0, while the additional one
             // does. The command has to look through both parts of the selection.
             selection_of(v).selected_clip = "pic2";
             selection_of(v).also_selected = {"pic"};
         },
         app::split_at_playhead, 1,
         [](const app::Vexel& v) {
             EXPECT_DOUBLE_EQ(m(v, "pic").duration, 2.0);
             // sound is not selected. It is cut because it shares L1 with pic, which keeps picture
             // and sound in step.
             EXPECT_DOUBLE_EQ(m(v, "sound").duration, 2.0);
             EXPECT_EQ(ids_on(v, "ov").size(), 0u);
             // The right halves have newly made ids, so they are found by their start at 2.0 and
             // their track.
             std::optional<std::string> second_pic, second_sound;
             for (const auto& [id, c] : project_of(v).clips) {
                 if (c.start() == 2.0 && c.track_id() == "main") second_pic = c.link_id();
                 if (c.start() == 2.0 && c.track_id() == "a1") second_sound = c.link_id();
             }
             ASSERT_TRUE(second_pic);
             EXPECT_EQ(second_pic, second_sound);
             // The right halves need a link of their own. If they kept L1, all four pieces would
             // form one group, and moving the left picture would drag the right pair with it.
             EXPECT_NE(*second_pic, "L1");
         }},
        {"a selected clip on a locked track says so",
         [](app::Vexel& v) {
             at(v, 2.0);
             // An explicit choice that cannot be cut does get a notice, unlike the first row,
             // where a locked clip was merely among those under the playhead.
             selection_of(v).selected_clip = "locked";
         },
         app::split_at_playhead, 0,
         [](const app::Vexel& v) { EXPECT_EQ(edit_of(v).pending_notice, std::string(app::locked_track_notice)); }},
        {"the playhead on the selected clip's edge cuts everything under it",
         [](app::Vexel& v) {
             at(v, 4.0);
             selection_of(v).selected_clip = "pic2";
             // Moving the clip to the unlocked track ov makes it cuttable. At 4.0 pic and sound
             // end and pic2 begins, so this clip, spanning 1 to 5, is the one that can be split. A
             // start or end on the playhead does not count as spanning it.
             project_of(v).clips.at("locked").common().track_id = "ov";
         },
         app::split_at_playhead, 1, [](const app::Vexel& v) { EXPECT_EQ(ids_on(v, "ov").size(), 2u); }},
        {"within half a frame of the selected clip's start: no cut, no word",
         [](app::Vexel& v) {
             // At 30 fps half a frame is 1/60 s, about 0.0167 s, and the playhead is 0.01 s after
             // the start of pic2. A cut here would leave a sliver shorter than a frame. The quiet
             // result differs from the notices in the rows above.
             at(v, 4.01);
             selection_of(v).selected_clip = "pic2";
         },
         app::split_at_playhead, 0, [](const app::Vexel& v) { EXPECT_FALSE(edit_of(v).pending_notice); }},
        {"insert pushes each later clip once, linked pair included",
         [](app::Vexel& v) {
             at(v, 4.0);
             // late is linked to pic2 and starts with it, so it can be reached twice, once as a
             // later clip and once as a partner of a moved clip.
             core::MediaClip late = media("late", "a1", 4.0, 2.0);
             late.link_id = "L2";
             project_of(v).clips.at("pic2").common().link_id = "L2";
             put(project_of(v), late);
         },
         [](app::Vexel& v) { app::edit_with_undo_insert_asset(v, "v"); }, 1,
         [](const app::Vexel& v) {
             // 4 + 20 = 24 for both partners. A push applied once for the clip and once more for
             // the link would give 44.
             EXPECT_DOUBLE_EQ(m(v, "pic2").start, 24.0);
             EXPECT_DOUBLE_EQ(m(v, "late").start, 24.0);
             // Clips on other unlocked tracks move too, here from 5 to 25. The clip on the locked
             // track stays at 1.0.
             EXPECT_DOUBLE_EQ(project_of(v).clips.at("title").start(), 25.0);
             EXPECT_DOUBLE_EQ(m(v, "locked").start, 1.0);
             // The command selects the clip it inserted, which is how this row and the following
             // ones find it without knowing its generated id.
             ASSERT_TRUE(selection_of(v).selected_clip);
             EXPECT_DOUBLE_EQ(m(v, *selection_of(v).selected_clip).start, 4.0);
             EXPECT_EQ(m(v, *selection_of(v).selected_clip).track_id, "main");
         }},
        {"insert with the magnet on: the main track makes room, partners move once",
         [](app::Vexel& v) {
             at(v, 4.0);
             project_of(v).settings.magnetic = true;
             core::MediaClip late = media("late", "a1", 4.0, 2.0);
             late.link_id = "L2";
             project_of(v).clips.at("pic2").common().link_id = "L2";
             put(project_of(v), late);
         },
         [](app::Vexel& v) { app::edit_with_undo_insert_asset(v, "img"); }, 1,
         [](const app::Vexel& v) {
             // The still takes 5 s, so pic2 and late go from 4 to 9 and title from 5 to 10.
             // Packing the main track and pushing the partners must not add up, or late would end
             // at 14.
             EXPECT_DOUBLE_EQ(m(v, "pic2").start, 9.0);
             EXPECT_DOUBLE_EQ(m(v, "late").start, 9.0);
             EXPECT_DOUBLE_EQ(project_of(v).clips.at("title").start(), 10.0);
             EXPECT_DOUBLE_EQ(m(v, *selection_of(v).selected_clip).duration, 5.0);
         }},
        {"insert of a sound with the magnet on pushes rather than overwrites",
         [](app::Vexel& v) {
             at(v, 4.0);
             project_of(v).settings.magnetic = true;
             put(project_of(v), media("late", "a1", 4.0, 2.0));
         },
         [](app::Vexel& v) { app::edit_with_undo_insert_asset(v, "snd"); }, 1,
         [](const app::Vexel& v) {
             // The sound is 3 s long, so late moves from 4 to 7 and keeps its full 2 s.
             // Overwriting would have trimmed or removed it instead.
             EXPECT_DOUBLE_EQ(m(v, "late").start, 7.0);
             EXPECT_DOUBLE_EQ(m(v, "late").duration, 2.0);
             // The main track has received nothing, so pic2 keeps its place even though the magnet
             // is on.
             EXPECT_DOUBLE_EQ(m(v, "pic2").start, 4.0);
             EXPECT_DOUBLE_EQ(m(v, *selection_of(v).selected_clip).start, 4.0);
         }},
        {"insert of an unknown asset", nullptr, [](app::Vexel& v) { app::edit_with_undo_insert_asset(v, "nope"); }, 0,
         [](const app::Vexel& v) { EXPECT_FALSE(selection_of(v).selected_clip); }},
        {"add at the playhead snaps to the nearest main-track cut with the magnet on",
         [](app::Vexel& v) {
             at(v, 3.4);
             project_of(v).settings.magnetic = true;
             // The main track becomes 0 to 2 and 2 to 5, with cuts at 0, 2 and 5. The playhead at
             // 3.4 is 1.4 from the cut at 2 and 1.6 from the one at 5, so 2.0 wins by a small
             // margin.
             project_of(v).clips.at("pic").common().duration = 2.0;
             project_of(v).clips.at("pic2").common().start = 2.0;
             project_of(v).clips.at("pic2").common().duration = 3.0;
         },
         [](app::Vexel& v) { app::edit_with_undo_add_asset_at_playhead(v, "img"); }, 1,
         [](const app::Vexel& v) { EXPECT_DOUBLE_EQ(m(v, *selection_of(v).selected_clip).start, 2.0); }},
        {"add at the playhead with the magnet off keeps the time", [](app::Vexel& v) { at(v, 10.0); },
         [](app::Vexel& v) { app::edit_with_undo_add_asset_at_playhead(v, "img"); }, 1,
         [](const app::Vexel& v) { EXPECT_DOUBLE_EQ(m(v, *selection_of(v).selected_clip).start, 10.0); }},
        {"a sound goes to a free audio track", [](app::Vexel& v) { at(v, 1.0); },
         [](app::Vexel& v) { app::edit_with_undo_add_asset_at_playhead(v, "snd"); }, 1,
         [](const app::Vexel& v) {
             const auto& t = m(v, *selection_of(v).selected_clip).track_id;
             // At 1.0 track a1 is occupied by sound (0 to 4). With no other audio track to use,
             // the command appends one, and the clip must be on that last track.
             EXPECT_NE(t, "a1");
             EXPECT_EQ(project_of(v).tracks.back().id, t);
         }},
        {"a silent sound file adds nothing", nullptr,
         [](app::Vexel& v) { app::edit_with_undo_add_asset_at_playhead(v, "mute"); }, 0, nullptr},
        {"markers: numbered by count, none twice at one time", [](app::Vexel& v) { at(v, 3.0); },
         [](app::Vexel& v) {
             app::edit_with_undo_add_marker(v);
             // The second call at 3.0 finds a marker there already and records nothing, so three
             // calls leave two entries.
             app::edit_with_undo_add_marker(v);
             at(v, 1.0);
             app::edit_with_undo_add_marker(v);
         },
         2,
         [](const app::Vexel& v) {
             ASSERT_EQ(project_of(v).markers.size(), 2u);
             // Markers are kept in time order, while the number in the label comes from the count
             // when the marker was made. The one placed second, at 1.0, is therefore first in the
             // list and still reads Marker 2.
             EXPECT_EQ(project_of(v).markers[0].label, "Marker 2");
             EXPECT_DOUBLE_EQ(project_of(v).markers[0].time, 1.0);
             EXPECT_EQ(project_of(v).markers[1].label, "Marker 1");
             EXPECT_EQ(project_of(v).markers[1].color, "#ffb020");
         }},
        {"a playhead that is not a number changes nothing", [](app::Vexel& v) { at(v, std::nan("")); },
         [](app::Vexel& v) {
             app::split_at_playhead(v);
             app::edit_with_undo_add_marker(v);
             app::edit_with_undo_insert_asset(v, "v");
         },
         0, nullptr},
    };
    run_cases(cases);
}

// Reads one of the marks from the project's open keys. Both a missing key and a value that is not
// a number give -1.0, so use it for an expected time and extra.contains to ask whether the key is
// there.
double mark(const app::Vexel& v, const char* key) {
    const core::JsonValue* x = project_of(v).extra.find(key);
    return x && x->is_number() ? x->as_double() : -1.0;
}

TEST(InOutCommands, Table) {
    const Case cases[] = {
        {"In after the Out drops the Out",
         [](app::Vexel& v) {
             project_of(v).extra.set("markOut", core::JsonValue(3.0));
             at(v, 5.0);
         },
         app::edit_with_undo_mark_in, 1,
         [](const app::Vexel& v) {
             EXPECT_EQ(mark(v, "markIn"), 5.0);
             // Keeping the Out at 3.0 with an In at 5.0 would give a range that runs backwards.
             // The newest mark wins and the other is removed, both in one entry.
             EXPECT_FALSE(project_of(v).extra.contains("markOut"));
         }},
        {"In on the Out drops it too",
         [](app::Vexel& v) {
             project_of(v).extra.set("markOut", core::JsonValue(3.0));
             // With both marks at 3.0 the range would have no length, so equality counts as a
             // conflict just as a later In does.
             at(v, 3.0);
         },
         app::edit_with_undo_mark_in, 1,
         [](const app::Vexel& v) { EXPECT_FALSE(project_of(v).extra.contains("markOut")); }},
        {"Out on or before the In drops the In",
         [](app::Vexel& v) {
             project_of(v).extra.set("markIn", core::JsonValue(2.0));
             at(v, 2.0);
         },
         app::edit_with_undo_mark_out, 1,
         [](const app::Vexel& v) { EXPECT_FALSE(project_of(v).extra.contains("markIn")); }},
        {"the same mark again records nothing",
         [](app::Vexel& v) {
             project_of(v).extra.set("markIn", core::JsonValue(2.0));
             at(v, 2.0);
         },
         app::edit_with_undo_mark_in, 0, nullptr},
        {"a text In counts as no mark for Out",
         [](app::Vexel& v) {
             // The value is not a number, so there is nothing to compare the new Out with. It is
             // left in place and not dropped as a conflicting mark would be.
             project_of(v).extra.set("markIn", core::JsonValue("x"));
             at(v, 1.0);
         },
         app::edit_with_undo_mark_out, 1,
         [](const app::Vexel& v) { EXPECT_TRUE(project_of(v).extra.contains("markIn")); }},
        {"clear with no number marks does nothing",
         [](app::Vexel& v) { project_of(v).extra.set("markIn", core::JsonValue("x")); },
         app::edit_with_undo_clear_in_out, 0, nullptr},
        {"clear moves the last open key into the In's place",
         [](app::Vexel& v) {
             project_of(v).extra.set("markIn", core::JsonValue(1.0));
             project_of(v).extra.set("a", core::JsonValue(1));
             project_of(v).extra.set("b", core::JsonValue(2));
         },
         app::edit_with_undo_clear_in_out, 1,
         [](const app::Vexel& v) {
             // The keys start as markIn, a, b. Removing the first puts the last one into its
             // place, which leaves b, a. The order is part of what is checked, so an erase that
             // shifts the keys down would fail here.
             ASSERT_EQ(project_of(v).extra.size(), 2u);
             EXPECT_EQ(project_of(v).extra.begin()->first, "b");
         }},
        {"two chosen of three cut in one entry, marks moving",
         [](app::Vexel& v) {
             project_of(v).extra.set("markIn", core::JsonValue(2.0));
             project_of(v).extra.set("markOut", core::JsonValue(5.5));
             // A review carries the project revision it was found at, and the cut is accepted only
             // while that matches the current one. The bool in each span is the user's choice.
             edit_of(v).cut_review = app::CutReview{
                 {{"a", 1.0, 3.0, true}, {"b", 3.5, 3.6, false}, {"c", 5.0, 5.2, true}}, project_revision_of(v)};
         },
         [](app::Vexel& v) { EXPECT_NEAR(app::edit_with_undo_cut_reviewed(v), 2.2, 0.05); }, 1,
         [](const app::Vexel& v) {
             EXPECT_FALSE(edit_of(v).cut_review);
             // The In at 2.0 lay inside the removed span 1 to 3, so it falls back to where that
             // span began.
             EXPECT_DOUBLE_EQ(mark(v, "markIn"), 1.0);
         }},
        {"nothing chosen closes the review",
         [](app::Vexel& v) {
             edit_of(v).cut_review = app::CutReview{{{"a", 1.0, 3.0, false}}, 0};
         },
         [](app::Vexel& v) { EXPECT_EQ(app::edit_with_undo_cut_reviewed(v), 0.0); }, 0,
         [](const app::Vexel& v) { EXPECT_FALSE(edit_of(v).cut_review); }},
        {"a review found before a change is refused",
         [](app::Vexel& v) {
             edit_of(v).cut_review = app::CutReview{{{"a", 1.0, 3.0, true}}, 0};
             // The review says revision 0 and the project is now at 4. Its times may point at
             // different material, so the command cuts nothing, returns 0.0 and says why in the
             // status text.
             project_revision_of(v) = 4;
         },
         [](app::Vexel& v) { EXPECT_EQ(app::edit_with_undo_cut_reviewed(v), 0.0); }, 0,
         [](const app::Vexel& v) { EXPECT_EQ(status_of(v).text, app::review_stale_text); }},
    };
    run_cases(cases);
}

TEST(ReverseCommands, Table) {
    const Case cases[] = {
        {"the whole clip and its link", [](app::Vexel& v) { selection_of(v).selected_clip = "pic"; },
         app::edit_with_undo_reverse, 1,
         [](const app::Vexel& v) {
             EXPECT_EQ(m(v, "pic").reversed, true);
             // Only pic is selected; sound is reversed through the link.
             EXPECT_EQ(m(v, "sound").reversed, true);
             EXPECT_EQ(selection_of(v).selected_clip, "pic");
             EXPECT_EQ(status_of(v).text, app::reverse_done_text);
         }},
        {"a marked part becomes three pieces, the picture piece selected",
         [](app::Vexel& v) {
             selection_of(v).selected_clip = "pic";
             edit_of(v).rewind_start = 1.0;
             edit_of(v).rewind_end = 2.0;
         },
         app::edit_with_undo_reverse, 1,
         [](const app::Vexel& v) {
             // pic (0 to 4) becomes 0 to 1, 1 to 2 and 2 to 4, and together with pic2 that makes
             // four clips on main.
             EXPECT_EQ(ids_on(v, "main").size(), 4u);
             const auto& sel = m(v, *selection_of(v).selected_clip);
             // The linked sound can be cut in the same places, so the track is checked to make
             // sure the selection landed on the picture's middle piece.
             EXPECT_EQ(sel.track_id, "main");
             EXPECT_DOUBLE_EQ(sel.start, 1.0);
             EXPECT_EQ(sel.reversed, true);
             // The marks are used up by the edit. Left in place, they would apply to the next
             // reverse as well.
             EXPECT_FALSE(edit_of(v).rewind_start);
         }},
        {"one frame is too short",
         [](app::Vexel& v) {
             selection_of(v).selected_clip = "pic";
             edit_of(v).rewind_start = 1.0;
             // One frame at 30 fps is 1/30 s. The refusal still clears the marks, although it
             // records nothing.
             edit_of(v).rewind_end = 1.0 + 1.0 / 30.0;
         },
         app::edit_with_undo_reverse, 0,
         [](const app::Vexel& v) {
             EXPECT_EQ(status_of(v).text, app::part_too_short_text);
             EXPECT_FALSE(edit_of(v).rewind_end);
         }},
        {"a locked clip says it is locked", [](app::Vexel& v) { selection_of(v).selected_clip = "locked"; },
         app::edit_with_undo_rewind, 0,
         [](const app::Vexel& v) { EXPECT_EQ(status_of(v).text, app::locked_track_notice); }},
        {"no selection: nothing, marks kept", [](app::Vexel& v) { edit_of(v).rewind_start = 1.0; },
         app::edit_with_undo_reverse, 0, [](const app::Vexel& v) { EXPECT_TRUE(edit_of(v).rewind_start); }},
        {"rewind at 2x with the tape look",
         [](app::Vexel& v) {
             selection_of(v).selected_clip = "pic2";
             project_of(v).clips.at("pic2").common().duration = 1.0;
         },
         app::edit_with_undo_rewind, 1,
         [](const app::Vexel& v) {
             const auto& copy = m(v, *selection_of(v).selected_clip);
             // pic2 now runs from 4 to 5, and the rewound copy follows directly at 5.0. One second
             // played at double speed takes 0.5 s.
             EXPECT_DOUBLE_EQ(copy.start, 5.0);
             EXPECT_NEAR(copy.duration, 0.5, 1e-9);
             EXPECT_DOUBLE_EQ(copy.speed, 2.0);
             const auto effect = core::clip_effect(project_of(v).clips.at(copy.id));
             ASSERT_TRUE(effect);
             EXPECT_EQ(effect->kind, core::ClipEffectKind::Rewind);
             EXPECT_EQ(status_of(v).text, app::rewind_done_text);
         }},
    };
    run_cases(cases);
}

TEST(RenameCommands, Table) {
    const Case cases[] = {
        {"blanks around a name are dropped; undo brings the old name back", nullptr,
         [](app::Vexel& v) {
             // The trailing character is the ideographic space U+3000, so trimming has to know
             // more than the ASCII blanks.
             app::rename_project(v, std::nullopt, "  Holiday\u3000");
             EXPECT_EQ(project_of(v).name, "Holiday");
             app::undo(v);
             EXPECT_EQ(project_of(v).name, "Test");
             // The redo moves the entry back to the undo list, so the row ends with one entry and
             // not zero.
             app::redo(v);
         },
         1, nullptr},
        {"a blank name is ignored", nullptr, [](app::Vexel& v) { app::rename_project(v, std::nullopt, " \t "); }, 0,
         [](const app::Vexel& v) { EXPECT_EQ(project_of(v).name, "Test"); }},
        {"submit then losing focus renames once; cancel renames nothing", nullptr,
         [](app::Vexel& v) {
             edit_of(v).pending_track_rename = "a1";
             app::submit_track_rename(v, "Voice");
             // The first submit takes the pending rename and clears it. The second, as sent when
             // the field loses focus, finds nothing pending, so Voice stays.
             app::submit_track_rename(v, "Other");
             edit_of(v).pending_rename = app::PendingRename{};
             app::cancel_project_rename(v);
             // Cancelling has already cleared the pending rename, so a late submit from the
             // closing field must not apply its text.
             app::submit_project_rename(v, "Never");
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_EQ(project_of(v).track_by_id("a1")->name, "Voice");
             EXPECT_EQ(project_of(v).name, "Test");
         }},
        {"a track's own name records nothing", nullptr,
         [](app::Vexel& v) { app::edit_with_undo_rename_track(v, "a1", "a1"); }, 0, nullptr},
        {"a stored project that cannot be renamed", nullptr,
         [](app::Vexel& v) { app::rename_project(v, "proj", "New"); }, 0,
         [](const app::Vexel& v) {
             EXPECT_EQ(status_of(v).text, app::rename_failed_text);
             EXPECT_EQ(project_of(v).name, "Test");
         }},
    };
    run_cases(cases);
}

// Renaming the open project from Home: the stored file, the live project and every snapshot agree, so
// no Undo or Redo brings the old name back.
TEST(RenameCommands, StoredOpenProjectRenamesEverySnapshot) {
    // mkdtemp writes the generated name over the X characters, so it needs a writable string and
    // gets tmpl.data().
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvane-rename-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(tmpl.data());
    app::VexelFakes fakes;
    fakes.store_dir = dir;
    app::TestView v = app::TestView(base_project(), std::move(fakes));
    // Renaming by id works on the stored file, so the project has to be saved first; the row with
    // the failed rename shows the result otherwise.
    ASSERT_TRUE(app::project_store_save(store_of(v), project_of(v)));
    app::edit_with_undo(v, [](core::Project& p) { p.tracks[0].name = "Words"; });
    app::edit_with_undo(v, [](core::Project& p) { p.tracks[0].name = "Titles"; });
    // Two edits and one undo leave a snapshot on each side, one for undo and one for redo. Both
    // were taken under the old name, so both directions can be tested.
    app::undo(v);
    const auto revision = project_revision_of(v);
    app::rename_project(v, "proj", " Trip ");
    EXPECT_EQ(project_of(v).name, "Trip");
    // The rename does not count as a change to the timeline. Cut reviews and word choices are tied
    // to the revision and would go stale if it moved.
    EXPECT_EQ(project_revision_of(v), revision);
    EXPECT_EQ(app::project_store_load(store_of(v), "proj")->name, "Trip");
    app::undo(v);
    EXPECT_EQ(project_of(v).name, "Trip");
    app::redo(v);
    // The first redo returns to the state the rename was made in, and the second reaches the
    // snapshot that was waiting on the redo side.
    app::redo(v);
    EXPECT_EQ(project_of(v).name, "Trip");
    std::filesystem::remove_all(dir);
}

TEST(TransitionAndBleepCommands, Table) {
    // Gives both clips an empty object as transition. Being present is what counts, not the
    // content, and one of the two is on the locked track.
    const auto with_transition = [](app::Vexel& v) {
        for (const char* id : {"pic", "locked"})
            project_of(v).clips.at(id).get_if<core::MediaClip>()->transition_in = core::JsonValue(core::JsonObject{});
    };
    // Puts a half-second bleep straight into the project, outside the undo history, so the entry
    // count of a row covers just the commands it tests.
    const auto bleep = [](app::Vexel& v, const char* id, double s) {
        core::BleepClip b;
        b.id = id;
        b.track_id = "t1";
        b.start = s;
        b.duration = 0.5;
        put(project_of(v), b);
    };
    // A clip of the sound asset alone on a track, with four spoken words; a pause over 1 s after the second.
    const auto talking = [](app::Vexel& v) {
        project_of(v).tracks.push_back(track("a2", TrackKind::Audio));
        // The pause runs from 0.8 to 2.0, which is 1.2 s, while the gaps inside each pair are 0.1
        // s. The clip starts at 0, so the word times are also the expected timeline times.
        const std::vector<core::TranscriptWord> words{
            {"a", 0.1, 0.4}, {"b", 0.5, 0.8}, {"c", 2.0, 2.3}, {"d", 2.4, 2.7}};
        core::words_to_json(project_of(v), "snd", words, "en");
        put(project_of(v), media("talk", "a2", 0.0, 3.0, "snd"));
    };
    const Case cases[] = {
        {"removing a transition twice: one entry", with_transition,
         [](app::Vexel& v) {
             app::edit_with_undo_remove_transition(v, "pic");
             // Calls two to four change nothing: the transition is already gone, the next clip is
             // on a locked track, and title is text. None of them may add an entry or a notice.
             app::edit_with_undo_remove_transition(v, "pic");
             app::edit_with_undo_remove_transition(v, "locked");
             app::edit_with_undo_remove_transition(v, "title");
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_FALSE(m(v, "pic").transition_in);
             EXPECT_TRUE(m(v, "locked").transition_in);
             EXPECT_FALSE(edit_of(v).pending_notice);
         }},
        {"bleep over the In and Out",
         [](app::Vexel& v) {
             project_of(v).extra.set("markIn", core::JsonValue(2.0));
             project_of(v).extra.set("markOut", core::JsonValue(3.5));
         },
         [](app::Vexel& v) { app::edit_with_undo_add_bleep(v, app::marked_range(v), 0.0); }, 1,
         [](const app::Vexel& v) {
             const core::Clip& b = project_of(v).clips.at(*selection_of(v).selected_clip);
             // The range wins over the time passed as the last argument: 2.0 to 3.5 gives 1.5 s,
             // even though that time is 0.0. The new bleep gets its own track at the front.
             EXPECT_DOUBLE_EQ(b.start(), 2.0);
             EXPECT_DOUBLE_EQ(b.duration(), 1.5);
             EXPECT_EQ(project_of(v).tracks.front().name, "Bleeps");
         }},
        {"bleep in the last half second ends with the project", nullptr,
         [](app::Vexel& v) { app::edit_with_undo_add_bleep(v, std::nullopt, 6.8); }, 1,
         [](const app::Vexel& v) {
             const core::Clip& b = project_of(v).clips.at(*selection_of(v).selected_clip);
             // Half a second from 6.8 would end at 7.3, past the project's end at 7.0. The bleep
             // is moved back to 6.5 and keeps its length.
             EXPECT_DOUBLE_EQ(b.start(), 6.5);
             EXPECT_DOUBLE_EQ(b.start() + b.duration(), 7.0);
         }},
        {"sound and mute chips change selected bleeps only",
         [&](app::Vexel& v) {
             bleep(v, "b1", 0.0);
             bleep(v, "b2", 2.0);
             // The main selection is a picture clip. The commands have to pass over it and still
             // change the two bleeps.
             selection_of(v).selected_clip = "pic";
             selection_of(v).also_selected = {"b1", "b2"};
         },
         [](app::Vexel& v) {
             app::edit_with_undo_bleep_sound(v, "quack");
             // Sound names are matched with their case, so this one is refused, as is the unknown
             // mute value after it. That leaves two entries from four calls.
             app::edit_with_undo_bleep_sound(v, "Quack");
             app::edit_with_undo_bleep_mute(v, "some");
             app::edit_with_undo_bleep_mute(v, "all");
         },
         2,
         [](const app::Vexel& v) {
             for (const char* id : {"b1", "b2"}) {
                 EXPECT_EQ(project_of(v).clips.at(id).get_if<core::BleepClip>()->sound, "quack");
                 EXPECT_EQ(project_of(v).clips.at(id).get_if<core::BleepClip>()->mute, "all");
             }
         }},
        {"mask and default sound keep to their lists", nullptr,
         [](app::Vexel& v) {
             app::edit_with_undo_bleep_mask(v, "tag");
             // A value outside the list is neither stored nor recorded. The earlier tag must
             // survive, and the same goes for the sound below.
             app::edit_with_undo_bleep_mask(v, "stars");
             app::edit_with_undo_default_bleep_sound(v, "boing");
             app::edit_with_undo_default_bleep_sound(v, "bell");
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_EQ(project_of(v).extra.find("bleepMask")->as_string(), "tag");
             EXPECT_EQ(project_of(v).extra.find("bleepSound")->as_string(), "boing");
         }},
        {"chosen words across a pause: two bleeps, the first selected, the choice cleared",
         [&](app::Vexel& v) {
             talking(v);
             // Both ends are included, so 3 and 1 stand for the words b, c and d.
             edit_of(v).word_selection = app::WordSelection{3, 1, project_revision_of(v)};  // either order
         },
         [](app::Vexel& v) { EXPECT_EQ(app::edit_with_undo_bleep_words(v), 2u); }, 1,
         [](const app::Vexel& v) {
             EXPECT_FALSE(edit_of(v).word_selection);
             const auto bleeps = core::bleep_clips_by_start(project_of(v));
             // b stands alone before the long pause, giving one bleep from 0.5. c and d are close
             // together and share one that ends at 2.7. One bleep over everything would also
             // silence the pause.
             ASSERT_EQ(bleeps.size(), 2u);
             EXPECT_EQ(selection_of(v).selected_clip, bleeps[0]->id);
             EXPECT_DOUBLE_EQ(bleeps[0]->start, 0.5);                         // word b
             EXPECT_NEAR(bleeps[1]->start + bleeps[1]->duration, 2.7, 1e-9);  // words c and d
             EXPECT_EQ(bleeps[0]->asset, "snd");
         }},
        {"a choice from before the last edit does nothing",
         [&](app::Vexel& v) {
             talking(v);
             edit_of(v).word_selection = app::WordSelection{0, 1, project_revision_of(v)};
             // Adding the marker raises the revision past the one stored in the choice. It is also
             // the single entry this row expects; the refused bleep command adds none.
             app::edit_with_undo_add_marker(v);
         },
         [](app::Vexel& v) { EXPECT_EQ(app::edit_with_undo_bleep_words(v), 0u); }, 1,
         [](const app::Vexel& v) {
             EXPECT_TRUE(edit_of(v).word_selection);
             EXPECT_TRUE(core::bleep_clips_by_start(project_of(v)).empty());
         }},
        {"no choice, or one past the last word, does nothing", talking,
         [](app::Vexel& v) {
             EXPECT_EQ(app::edit_with_undo_bleep_words(v), 0u);
             // Four words have the indexes 0 to 3, so an end of 4 is out of range. The whole
             // choice is refused and not shortened to fit, and it stays in place.
             edit_of(v).word_selection = app::WordSelection{2, 4, project_revision_of(v)};
             EXPECT_EQ(app::edit_with_undo_bleep_words(v), 0u);
         },
         0, [](const app::Vexel& v) { EXPECT_TRUE(edit_of(v).word_selection); }},
        {"chapter markers replace the earlier ones and keep hand-made markers",
         [](app::Vexel& v) {
             // The last line has no time in front, so it makes no marker and the command reports
             // 2.
             edit_of(v).chapter_text = "0:00 Intro\n1:30 Setup\nThanks";
             project_of(v).markers.push_back(core::Marker{"mine", 60.0, "Mine", "#ffffff", {}});
         },
         [](app::Vexel& v) {
             EXPECT_EQ(app::edit_with_undo_chapters(v), 2u);
             EXPECT_EQ(app::edit_with_undo_chapters(v), 2u);
         },
         2,
         [](const app::Vexel& v) {
             // The second run replaces the two markers of the first, so there are three and not
             // five, while each run still records its own entry. By time they are Intro at 0, mine
             // at 60 and Setup at 90.
             ASSERT_EQ(project_of(v).markers.size(), 3u);
             EXPECT_EQ(project_of(v).markers[0].label, "Intro");
             EXPECT_EQ(project_of(v).markers[1].id, "mine");
             EXPECT_DOUBLE_EQ(project_of(v).markers[2].time, 90.0);
             EXPECT_TRUE(edit_of(v).chapters_placed);
         }},
    };
    run_cases(cases);
}

TEST(AdjustmentLayerCommands, Table) {
    const auto long_clip = [](app::Vexel& v) {
        // The clip runs from 4 to 14 on ov. The rows below measure their expected spans against
        // these two ends.
        put(project_of(v), media("ten", "ov", 4.0, 10.0));
        selection_of(v).selected_clip = "ten";
    };
    // Gives start and end of the selected clip. It relies on the command having selected the new
    // layer; had the selection stayed on ten, it would return 4 to 14.
    const auto layer_span = [](const app::Vexel& v) {
        const core::Clip& c = project_of(v).clips.at(*selection_of(v).selected_clip);
        return std::pair{c.start(), c.start() + c.duration()};
    };
    core::ClipEffect glitch;
    core::ClipEffect rain;
    rain.kind = core::ClipEffectKind::Rain;
    const Case cases[] = {
        {"no marks: the first three seconds", long_clip,
         [&](app::Vexel& v) { app::edit_with_undo_range_effect(v, glitch); }, 1,
         [&](const app::Vexel& v) {
             EXPECT_EQ(layer_span(v), (std::pair{4.0, 7.0}));
         }},
        {"marks held to the clip",
         [&](app::Vexel& v) {
             long_clip(v);
             project_of(v).extra.set("markIn", core::JsonValue(6.0));
             project_of(v).extra.set("markOut", core::JsonValue(20.0));
         },
         [&](app::Vexel& v) { app::edit_with_undo_range_effect(v, glitch); }, 1,
         [&](const app::Vexel& v) {
             // The marks 6 to 20 overlap the clip from 6 to its end at 14, and the layer takes
             // that overlap.
             EXPECT_EQ(layer_span(v), (std::pair{6.0, 14.0}));
         }},
        {"marks off the clip fall back",
         [&](app::Vexel& v) {
             long_clip(v);
             project_of(v).extra.set("markIn", core::JsonValue(20.0));
             project_of(v).extra.set("markOut", core::JsonValue(30.0));
         },
         [&](app::Vexel& v) { app::edit_with_undo_range_effect(v, glitch); }, 1,
         [&](const app::Vexel& v) {
             // The marks 20 to 30 share nothing with 4 to 14. The result is then the same as with
             // no marks, 4 to 7, and not an empty layer.
             EXPECT_EQ(layer_span(v), (std::pair{4.0, 7.0}));
         }},
        {"a selected layer only changes its effect", long_clip,
         [&](app::Vexel& v) {
             const auto layer = app::edit_with_undo_range_effect(v, glitch);
             // After the first call the layer itself is selected, so the second call changes that
             // layer and returns the same id. A second layer on top would have returned a new one.
             EXPECT_EQ(app::edit_with_undo_range_effect(v, rain), layer);
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_EQ(core::clip_range_effect(project_of(v).clips.at(*selection_of(v).selected_clip))->kind,
                       core::ClipEffectKind::Rain);
         }},
        {"removing a layer selects its clip", long_clip,
         [&](app::Vexel& v) {
             (void)app::edit_with_undo_range_effect(v, glitch);
             // Works on the layer the call before it made and selected. Going back to ten leaves
             // the user with a valid selection once the layer is gone.
             app::edit_with_undo_remove_adjustment_layer(v);
         },
         2, [](const app::Vexel& v) { EXPECT_EQ(selection_of(v).selected_clip, "ten"); }},
        {"a text clip gets nothing", [](app::Vexel& v) { selection_of(v).selected_clip = "title"; },
         [&](app::Vexel& v) { EXPECT_FALSE(app::edit_with_undo_range_effect(v, glitch)); }, 0,
         [](const app::Vexel& v) { EXPECT_EQ(selection_of(v).selected_clip, "title"); }},
        {"a layer at the playhead lands on the frame grid", [](app::Vexel& v) { at(v, 2.37); },
         app::edit_with_undo_add_adjustment_layer, 1,
         [](const app::Vexel& v) {
             const core::Clip& c = project_of(v).clips.at(*selection_of(v).selected_clip);
             // 2.37 s is 71.1 frames at 30 fps, which rounds to frame 71, about 2.3667 s.
             EXPECT_DOUBLE_EQ(c.start(), 71.0 / 30.0);
             EXPECT_DOUBLE_EQ(c.duration(), 5.0);
         }},
    };
    run_cases(cases);
}

TEST(SingleEditCommands, Table) {
    // Reads the keys of one lane by name. Names differ between command and storage: the animate
    // row asks for size and finds the keys under scale.
    const auto keys = [](const app::Vexel& v, const char* id, const char* lane) {
        return core::keyframes_of(project_of(v).clips.at(id).common(), lane);
    };
    const Case cases[] = {
        {"loudness: gain 1, and a clip needing more than four times", nullptr,
         [](app::Vexel& v) {
             std::size_t failures = 0;
             bool more = false;
             const app::LoudnessResult results[] = {
                 {"pic", -14.0}, {"pic2", -40.0}, {"sound", std::nullopt}, {"title", -20.0}};
             app::edit_with_undo_volume(v, results, failures, more);
             // The one failure is sound, which has no measurement. title has one but is a text
             // clip without a volume, and it is not counted.
             EXPECT_EQ(failures, 1u);
             EXPECT_TRUE(more);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_DOUBLE_EQ(m(v, "pic").volume, 1.0);
             // -14 gives gain 1, so -40 would need 26 dB more, a factor of about 20. The gain
             // stops at 4, and the flag tells the caller that this clip stays too quiet.
             EXPECT_DOUBLE_EQ(m(v, "pic2").volume, 4.0);
         }},
        {"loudness scales volume keys by gain over their peak",
         [](app::Vexel& v) {
             core::set_keyframes(*project_of(v).clips.at("pic").get_if<core::MediaClip>(), "volume",
                                 {{0.0, 0.25, false}, {1.0, 0.5, true}});
         },
         [](app::Vexel& v) {
             std::size_t failures = 0;
             bool more = false;
             // This is a factor of 2 below -14, so the wanted gain is 2.
             const app::LoudnessResult results[] = {{"pic", -14.0 - 20.0 * std::log10(2.0)}};
             app::edit_with_undo_volume(v, results, failures, more);
         },
         1,
         [&](const app::Vexel& v) {
             const auto k = keys(v, "pic", "volume");
             ASSERT_EQ(k.size(), 2u);
             // The keys peak at 0.5, so they are scaled by 2 / 0.5 = 4 and the peak becomes 2.0.
             // Scaling by the gain alone would only reach 1.0. The clip's own volume also reads 4.
             EXPECT_NEAR(k[1].v, 2.0, 1e-9);
             EXPECT_TRUE(k[1].linear);
             EXPECT_NEAR(m(v, "pic").volume, 4.0, 1e-9);
         }},
        {"the magnet twice: two entries, packing in the first",
         [](app::Vexel& v) { project_of(v).clips.at("pic2").common().start = 6.0; },
         [](app::Vexel& v) {
             app::edit_with_undo_toggle_magnet(v);
             // pic2 was moved to 6.0, which left a gap after pic. Switching the magnet on closes
             // it at once and within the same entry; it is checked here because the second toggle
             // follows.
             EXPECT_DOUBLE_EQ(m(v, "pic2").start, 4.0);
             app::edit_with_undo_toggle_magnet(v);
         },
         2, [](const app::Vexel& v) { EXPECT_EQ(project_of(v).settings.magnetic, false); }},
        {"track words: hide on a hidden track changes nothing",
         [](app::Vexel& v) { project_of(v).tracks[0].hidden = true; },
         [](app::Vexel& v) {
             // The words set a state and do not flip it, so hide on a hidden track records
             // nothing. The next two calls make real changes and give the two entries.
             app::edit_with_undo_track_flags(v, "t1", "hide");
             app::edit_with_undo_track_flags(v, "t1", "show");
             app::edit_with_undo_track_flags(v, "a1", "lock");
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_FALSE(project_of(v).tracks[0].hidden);
             EXPECT_TRUE(project_of(v).tracks.back().locked);
         }},
        {"a video track goes above the topmost video track", nullptr,
         [](app::Vexel& v) {
             // music is not a known kind of track, so the result is false and no entry is
             // recorded.
             EXPECT_FALSE(app::edit_with_undo_add_track(v, "music"));
             EXPECT_TRUE(app::edit_with_undo_add_track(v, "video"));
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_EQ(project_of(v).tracks[0].id, "t1");
             EXPECT_EQ(project_of(v).tracks[1].kind, core::TrackKind::Video);
             EXPECT_EQ(project_of(v).tracks[2].id, "ov");
         }},
        {"animate: two keys, the second at least 0.1 s; a locked target stops it",
         [](app::Vexel& v) { project_of(v).clips.at("pic2").common().duration = 0.05; },
         [](app::Vexel& v) {
             const std::string ids[] = {"pic2"};
             EXPECT_TRUE(app::edit_with_undo_set_keyframes(v, ids, "size", 100.0, 150.0));
             const std::string locked[] = {"pic", "locked"};
             // One locked target refuses the whole call. pic, listed first and unlocked, gets no
             // keys either, which the single entry confirms.
             EXPECT_FALSE(app::edit_with_undo_set_keyframes(v, locked, "opacity", 0.0, 100.0));
         },
         1,
         [&](const app::Vexel& v) {
             const auto k = keys(v, "pic2", "scale");
             ASSERT_EQ(k.size(), 2u);
             // The clip lasts 0.05 s, and two keys that close would be nearly one, so the second
             // goes to 0.1 s, past the clip's end. The value 150 is a percentage and is stored as
             // 1.5.
             EXPECT_DOUBLE_EQ(k[1].t, 0.1);
             EXPECT_DOUBLE_EQ(k[1].v, 1.5);
             EXPECT_FALSE(k[1].linear);
         }},
        {"beat markers replace beats, sorted and on frames; clear removes them", nullptr,
         [](app::Vexel& v) {
             const double beats[] = {2.01, 1.0, std::nan("")};
             app::edit_with_undo_beat_markers(v, beats);
             // NaN is dropped. 2.01 s is 60.3 frames at 30 fps and rounds to frame 60, exactly
             // 2.0, and the list is put in time order although it came in reversed.
             ASSERT_EQ(project_of(v).markers.size(), 2u);
             EXPECT_DOUBLE_EQ(project_of(v).markers[0].time, 1.0);
             EXPECT_DOUBLE_EQ(project_of(v).markers[1].time, 2.0);
             EXPECT_EQ(project_of(v).markers[1].label, "Beat");
             app::edit_with_undo_delete_marker(v, project_of(v).markers[0].id);
             // One beat marker is already deleted by hand, so this clears the one that is left.
             // Placing, deleting and clearing are an entry each.
             app::edit_with_undo_clear_beat_markers(v);
         },
         3, [](const app::Vexel& v) { EXPECT_TRUE(project_of(v).markers.empty()); }},
        {"a title at a time; the select search excludes a clip's end", nullptr,
         [](app::Vexel& v) {
             std::optional<std::string> id;
             app::edit_with_undo_add_title(v, "Hello", 8.0, id);
             ASSERT_TRUE(id);
             EXPECT_DOUBLE_EQ(project_of(v).clips.at(*id).duration(), 3.0);
             const std::string main[] = {"pic", "pic2"};
             // A clip covers its start and not its end, so 4.0 belongs to pic2 at position 1 and
             // not to pic. At 6.0, where pic2 ends, there is no match.
             EXPECT_EQ(app::position_of_clip_at_time(project_of(v), main, 4.0), 1u);
             EXPECT_EQ(app::position_of_clip_at_time(project_of(v), main, 6.0), std::nullopt);
         },
         1, nullptr},
        {"steadying: the settings and three linear lanes in clip time",
         [](app::Vexel& v) { project_of(v).clips.at("pic2").get_if<core::MediaClip>()->source_in = 10.0; },
         [](app::Vexel& v) {
             // The key times are in the source file. With source_in at 10.0 they become 0 and 1 in
             // the clip, and the turn key at 10.5 becomes 0.5.
             const app::MotionKey dx[] = {{10.0, 0.01}, {11.0, -0.02}};
             const app::MotionKey turn[] = {{10.5, 1.5}};
             app::edit_with_undo_steady_track(v, "pic2", 1.08, 0.7, dx, dx, turn);
             // A text clip cannot be steadied. The call leaves no trace, so the entry count stays
             // at one.
             app::edit_with_undo_steady_track(v, "title", 1.08, 0.7, dx, dx, turn);
         },
         1,
         [&](const app::Vexel& v) {
             const auto k = keys(v, "pic2", "steadyX");
             ASSERT_EQ(k.size(), 2u);
             EXPECT_DOUBLE_EQ(k[1].t, 1.0);
             EXPECT_TRUE(k[1].linear);
             EXPECT_DOUBLE_EQ(keys(v, "pic2", "steadyTurn")[0].t, 0.5);
             EXPECT_TRUE(m(v, "pic2").extra.find("steady")->is_object());
         }},
        {"mask following: crop-relative, thinned, no size lane for a steady size",
         [](app::Vexel& v) { project_of(v).clips.at("pic").get_if<core::MediaClip>()->crop.left = 0.5; },
         [](app::Vexel& v) {
             std::vector<app::TrackedSample> path;
             // Sizes are judged against the track's typical (middle) size: a 2 % wobble is steady.
             for (int i = 0; i < 31; ++i) path.push_back({i / 30.0, 0.6, 0.5, i % 2 ? 1.01 : 0.99});
             app::edit_with_undo_mask_track(v, "pic", path);
         },
         1,
         [&](const app::Vexel& v) {
             const auto x = keys(v, "pic", "maskX");
             ASSERT_GE(x.size(), 2u);
             EXPECT_LE(x.size(), 17u);  // 1/16 s apart over one second, the last kept
             // With the left half cropped away, 0.6 of the full picture is (0.6 - 0.5) / (1 - 0.5)
             // = 0.2 of what is visible.
             EXPECT_NEAR(x[0].v, 0.2, 1e-12);
             EXPECT_DOUBLE_EQ(x.back().t, 1.0);
             EXPECT_TRUE(keys(v, "pic", "maskScale").empty());
         }},
        {"noise bands on media; the last failure is told", nullptr,
         [](app::Vexel& v) {
             std::string error;
             const app::NoiseResult results[] = {{"pic", std::vector<float>{0.5f, 0.25f}, ""},
                                                 {"pic2", std::nullopt, "first"},
                                                 {"sound", std::nullopt, "last"}};
             app::edit_with_undo_noise_settings(v, results, 0.8f, error);
             // Two clips fail, and the later text replaces the earlier one. The failures do not
             // stop pic from getting its settings, which is the one entry.
             EXPECT_EQ(error, "last");
         },
         1,
         [](const app::Vexel& v) {
             const core::JsonValue* d = m(v, "pic").extra.find("denoise");
             ASSERT_TRUE(d && d->is_object());
             // One stored value for each band passed in, here two.
             EXPECT_EQ(d->as_object().find("bands")->as_array().size(), 2u);
         }},
    };
    run_cases(cases);
}

}  // namespace
}  // namespace undo_commands_test
