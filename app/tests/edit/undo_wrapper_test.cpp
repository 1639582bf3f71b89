// The edit wrapper, the undo and redo lists, assistant groups and the status line, on headless views.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <span>
#include <thread>
#include <vector>

#include "app/vexel/assistant/assistant_undo.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/forms/snapshot.hpp"
#include "core/ids.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/bleeps.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/trim.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "app/tests/probes.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace undo_wrapper_test {
namespace {

using namespace opstest;
using opstest::media;  // the media namespace shares the name
using namespace std::chrono_literals;

// Two video tracks (the second locked) and an audio track, one clip on each.
core::Project three_tracks() {
    // Every clip runs from 0 to 4 s, so the whole project is 4 s long; the playhead clamp in the
    // undo test depends on that end. c1 and c3 can be edited, while c2 sits on the locked v1 and
    // serves as the clip that edits must skip.
    core::Project p = empty_project();
    p.tracks = {track("v2", TrackKind::Video), track("v1", TrackKind::Video, true), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, media("c1", "v2", 0.0, 4.0));
    put(p, media("c2", "v1", 0.0, 4.0));
    put(p, media("c3", "a1", 0.0, 4.0));
    return p;
}

// The project is taken by value and moved in, so each view owns its own state and a test can edit
// it without disturbing another view built from the same fixture.
app::TestView view(core::Project p = three_tracks()) { return app::TestView(std::move(p)); }

// The id must name an existing media clip: at() throws on an unknown id, and the result of get_if
// is dereferenced without a null check. Calling this inside an edit is a write even when the
// volume is the one already held, which the no-op tests make use of.
void set_volume(core::Project& p, const std::string& id, double volume) {
    p.clips.at(id).get_if<core::MediaClip>()->volume = volume;
}

TEST(EditWrapper, RecordsOnlyRealChangesAndKeepsTheNewest200) {
    app::TestView v = view();
    // The volumes run 0.001, 0.002 up to 0.2 and the clip starts at 1, so no two neighbouring
    // states are equal and each pass counts as a real change. A repeated value would record
    // nothing and leave the list short of 200.
    for (int i = 1; i <= 200; ++i) app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", i * 0.001); });
    ASSERT_EQ(history_of(v).undo.size(), 200u);
    EXPECT_EQ(project_revision_of(v), 200u);
    // The 201st change drops exactly one, the oldest.
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", 5.0); });
    ASSERT_EQ(history_of(v).undo.size(), 200u);
    // undo_states rebuilds the project as it was before each entry, oldest first. The state with
    // volume 1 went with the dropped entry, so the front now holds 0.001, and the back holds 0.2,
    // the state just before the change to 5.0.
    const std::vector<core::Project> states = app::TestProbe::undo_states(history_of(v), project_of(v));
    EXPECT_DOUBLE_EQ(states.front().clips.at("c1").get_if<core::MediaClip>()->volume, 0.001);
    EXPECT_DOUBLE_EQ(states.back().clips.at("c1").get_if<core::MediaClip>()->volume, 0.2);
    // The revision counts changes, not entries held, so it goes on to 201 while the list stays at
    // its cap of 200.
    EXPECT_EQ(project_revision_of(v), 201u);
}

TEST(EditWrapper, NoOpKeepsRedoAndRevisionButStillClearsGapAndRestartsSound) {
    app::TestView v = view();
    int restarts = 0;
    // The hook only counts calls. The first edit and the undo run before playing is set below, and
    // the later total of exactly one shows that neither of them reached it.
    edit_of(v).restart_sound = [&](app::Vexel&) { ++restarts; };
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", 0.5); });
    app::undo(v);
    ASSERT_EQ(history_of(v).redo.size(), 1u);
    // Taken after the edit and the undo, both of which move the revision, so the comparison below
    // sees the no-op alone.
    const auto revision = project_revision_of(v);
    playback_of(v).playing = true;
    edit_of(v).selected_gap = app::SelectedGap{"v2", 5.0, 6.0};
    edit_of(v).framing_offer = app::FramingOffer{{"c1"}, 0};
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", 1.0); });  // already 1
    EXPECT_EQ(history_of(v).redo.size(), 1u);
    // The only entry moved to the redo list at the undo above. A no-op that was wrongly recorded
    // would show up here as a new entry.
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_EQ(project_revision_of(v), revision);
    EXPECT_FALSE(edit_of(v).selected_gap);
    // The offer outlives a no-op but not a real change, whereas the selected gap goes in both
    // cases. The two are therefore cleared at different points of the wrapper: the gap without
    // regard to the outcome, the offer only once a change is known.
    EXPECT_TRUE(edit_of(v).framing_offer);
    EXPECT_EQ(restarts, 1);
    // A real change empties redo and drops the framing offer.
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", 0.7); });
    EXPECT_TRUE(history_of(v).redo.empty());
    EXPECT_FALSE(edit_of(v).framing_offer);
    EXPECT_EQ(restarts, 2);
}

TEST(EditWrapper, APassAloneMakesAChange) {
    app::TestView v = view();
    selection_of(v).selected_clip = "c1";
    // A zero-length clip is removed by the overlap pass: that removal is the change.
    app::edit_with_undo(v, [](core::Project& p) { p.clips.at("c1").common().duration = 0.0; });
    // The closure only sets a duration. The clip is gone because the overlap pass runs on the
    // result before the wrapper compares it with the state before, so the edit and the removal
    // share a single entry and one Undo brings the clip back.
    EXPECT_FALSE(project_of(v).clips.contains("c1"));
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_FALSE(selection_of(v).selected_clip);  // pruned with its clip
}

// Choosing the motion a clip already has rewrites its open keys, and the key it rides on comes back last.
// The keys and values are the same, so nothing changed: there is nothing to undo and the revision stays.
TEST(EditWrapper, AnEditThatOnlyReordersOpenKeysIsNoChange) {
    app::TestView v = view();
    selection_of(v).selected_clip = "c1";
    app::edit_with_undo(v, [](core::Project& p) {
        // The clip gets x keys of its own first, at 0 s and 3 s, so that the preset has existing
        // keys to work over. Without them there would be no open keys whose order could change.
        core::set_keyframes(*p.clips.at("c1").get_if<core::MediaClip>(), "x", {{0.0, 0.3, true}, {3.0, 0.7, true}});
    });
    constexpr std::uint8_t slide = 6;  // "slide-in-left", which moves x over the clip's own x keys
    // This first application gives the clip the motion. Only the second one, further down, is the
    // case under test.
    app::edit_with_undo_motion_in_preset(v, slide);
    app::edit_with_undo(
        v, [](core::Project& p) { p.clips.at("c1").common().extra.set("blurFill", core::JsonValue(true)); });
    // The baseline is taken after all the preparation, and the checks compare against these three
    // values rather than fixed counts, so they hold however many entries the preparation recorded.
    const core::Project before = project_of(v);
    const std::size_t entries = history_of(v).undo.size();
    const std::uint64_t revision = project_revision_of(v);

    app::edit_with_undo_motion_in_preset(v, slide);
    // This is fatal on purpose: if the values themselves differed, a new entry would be correct
    // and the two checks after it would mean nothing.
    ASSERT_TRUE(core::project_eq(project_of(v), before));
    EXPECT_EQ(history_of(v).undo.size(), entries);
    EXPECT_EQ(project_revision_of(v), revision);
}

// One talking clip (a word every 0.5 s) with automatic captions three words at a time and a bleep bound
// to two of its words.
core::Project talking() {
    // The order of the steps matters. The transcript and the clip have to be in place before the
    // captions and the bleep, because those are derived from the words as they fall on the
    // timeline.
    core::Project p = empty_project();
    p.tracks = {track("main"), track("audio", TrackKind::Audio)};
    p.assets.emplace("cam", asset("cam", AssetKind::Video, 10.0));
    std::vector<core::TranscriptWord> words;
    // Word i starts at i * 0.5 and lasts 0.35 s, so the last one, w11, ends at 5.85 s, inside the
    // 6 s clip. Every fourth word ends in a full stop: w3, w7 and w11. The bleep below covers
    // words 2 and 3, counted from zero, which start at 1.0 and 1.5 s.
    for (int i = 0; i < 12; ++i)
        words.push_back({"w" + std::to_string(i) + (i % 4 == 3 ? "." : ""), i * 0.5, i * 0.5 + 0.35});
    core::words_to_json(p, "cam", words, "en");
    put(p, media("c1", "main", 0.0, 6.0, "cam"));
    (void)core::build_caption_clips(p, 3, true);
    (void)core::bleep_words(p, core::timeline_words(p), 2, 3, std::nullopt);
    return p;
}

// Start and word count of every automatic caption, by start.
std::vector<std::pair<double, std::size_t>> auto_captions(const core::Project& p) {
    std::vector<std::pair<double, std::size_t>> out;
    for (const auto& [id, c] : p.clips) {
        const auto* cap = c.get_if<core::CaptionClip>();
        // Captions of any other origin are left out, so only the ones the rebuild is responsible
        // for are compared.
        if (cap != nullptr && cap->origin == "auto") out.emplace_back(cap->start, cap->words.size());
    }
    // The clips come in the order of their container, which need not be the order of time. Sorting
    // lets two results be compared index by index without relying on the caption ids.
    std::sort(out.begin(), out.end());
    return out;
}

// The reference points into the project passed in, so it lasts only as long as that project and
// its clip do. Keep a copy, as the move test does, to compare across an edit. The EXPECT does not
// stop the test; with no bleep at all, at(0) throws.
const core::BleepClip& only_bleep(const core::Project& p) {
    const auto bleeps = core::bleep_clips_by_start(p);
    EXPECT_EQ(bleeps.size(), 1u);
    return *bleeps.at(0);
}

// Only the talking clip's start is written here. Whatever happens to the captions and the bleep is
// therefore the work of the wrapper, not of the edit.
void move_talking_clip(app::Vexel& v, double to) {
    app::edit_with_undo(v, [to](core::Project& p) { p.clips.at("c1").common().start = to; });
}

TEST(EditWrapper, WordsFollowAMovedClipInTheSameEntry) {
    app::TestView v = view(talking());
    const core::Project start = project_of(v);
    const auto captions = auto_captions(start);
    // With two or more captions, the shift is checked on more than the first one, and an empty
    // list cannot make the loop below pass without testing anything.
    ASSERT_GE(captions.size(), 2u);
    const core::BleepClip bleep = only_bleep(start);
    ASSERT_TRUE(bleep.asset);

    move_talking_clip(v, 2.0);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    const auto moved = auto_captions(project_of(v));
    ASSERT_EQ(moved.size(), captions.size());
    for (std::size_t i = 0; i < moved.size(); ++i) {
        EXPECT_NEAR(moved[i].first, captions[i].first + 2.0, 1e-9);
        EXPECT_EQ(moved[i].second, captions[i].second);
    }
    // The same id means that the bleep was moved rather than removed and made again. The sound
    // asset it refers to must survive the move too.
    EXPECT_EQ(only_bleep(project_of(v)).id, bleep.id);
    EXPECT_NEAR(only_bleep(project_of(v)).start, bleep.start + 2.0, 1e-9);
    EXPECT_TRUE(only_bleep(project_of(v)).asset);

    app::undo(v);
    // Whole-project equality after a single undo shows that the clip, its captions and its bleep
    // were recorded together.
    EXPECT_EQ(project_of(v), start);

    // The rebuild takes the captions panel's words-at-a-time choice.
    panels_of(v).caption_words_choice = 0;
    // The stored value is a choice and not a number of words: 0 gives one word for each caption,
    // in place of the three the fixture was built with. The choice is read when the wrapper
    // rebuilds, so it takes effect with this move.
    move_talking_clip(v, 1.0);
    for (const auto& [at, words] : auto_captions(project_of(v))) EXPECT_EQ(words, 1u) << at;
    app::undo(v);

    // Captions and bleeps on locked tracks stay where they are.
    for (core::Track& t : project_of(v).tracks) t.locked = t.kind == core::TrackKind::Text;
    const core::Project locked = project_of(v);
    move_talking_clip(v, 2.0);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_DOUBLE_EQ(project_of(v).clips.at("c1").start(), 2.0);
    for (const auto& [id, c] : locked.clips) {
        if (id != "c1") {
            EXPECT_EQ(project_of(v).clips.at(id), c) << id;
        }
    }
    // The loop above looks only at clips that existed before. The count catches a rebuild that
    // added captions beside the locked ones.
    EXPECT_EQ(project_of(v).clips.size(), locked.clips.size());
}

TEST(EditWrapper, LockedTrackGuard) {
    struct Case {
        const char* name;
        std::optional<std::string> primary;
        std::vector<std::string> also;
        std::size_t entries;
        bool notice;
    };
    // With a mixed selection the edit goes through for the unlocked clip and the notice is still
    // left, so an entry and a notice are independent results. A selection that is wholly locked
    // leaves the notice alone, and an empty one leaves neither.
    const Case cases[] = {
        {"no selection", std::nullopt, {}, 0, false},
        {"one of two locked", "c1", {"c2"}, 1, true},
        {"all locked", "c2", {}, 0, true},
        {"none locked", "c3", {"c1"}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::TestView v = view();
        selection_of(v).selected_clip = c.primary;
        selection_of(v).also_selected = c.also;
        const core::Project before = project_of(v);
        // The callback is run once for each clip that may be edited, with its id, and all of those
        // writes belong to one entry.
        app::edit_targets_with_undo(v, [](core::Project& p, const std::string& id) { set_volume(p, id, 0.25); });
        EXPECT_EQ(history_of(v).undo.size(), c.entries);
        EXPECT_EQ(edit_of(v).pending_notice.has_value(), c.notice);
        if (c.notice) {
            EXPECT_EQ(*edit_of(v).pending_notice, app::locked_track_notice);
        }
        EXPECT_EQ(project_of(v).clips.at("c2"), before.clips.at("c2"));  // the locked clip never changes
    }
}

TEST(EditWrapper, EditTargetsPutThePrimaryFirstThenAscendingExistingIds) {
    app::TestView v = view();
    selection_of(v).selected_clip = "c2";
    selection_of(v).also_selected = {"c3", "gone", "c2", "c1"};
    // The second mention of c2 and the unknown id "gone" drop out, and the rest are sorted: c2,
    // then c1, c3. The locked c2 is still listed, so this list says what is selected and does not
    // filter by lock.
    EXPECT_EQ(app::edit_targets(v), (std::vector<std::string>{"c2", "c1", "c3"}));
}

TEST(UndoRedo, StepsClampThePlayheadAndClearAGoneSelection) {
    app::TestView v = view();
    // The added clip runs from 4 to 14 s, which makes a playhead at 12 s valid. Once it is undone
    // the project ends at 4 s, and the playhead has to come back to 4.0.
    app::edit_with_undo(v, [](core::Project& p) { put(p, media("long", "v2", 4.0, 10.0)); });
    selection_of(v).selected_clip = "long";
    selection_of(v).also_selected = {"c1"};
    playback_of(v).playhead = 12.0;
    edit_of(v).pending_media_removal = "v";
    app::undo(v);
    EXPECT_DOUBLE_EQ(playback_of(v).playhead, 4.0);
    EXPECT_FALSE(selection_of(v).selected_clip);
    // c1 still exists, yet it leaves the selection as well: when the primary clip is gone, the
    // whole selection is cleared. The next test shows the other case, where the primary stays.
    EXPECT_TRUE(selection_of(v).also_selected.empty());
    EXPECT_FALSE(edit_of(v).pending_media_removal);
    // The revision never steps back. The edit made it 1, the undo 2, and the redo makes it 3, so a
    // value once seen is not used again for a different state.
    EXPECT_EQ(project_revision_of(v), 2u);
    app::redo(v);
    EXPECT_TRUE(project_of(v).clips.contains("long"));
    EXPECT_EQ(project_revision_of(v), 3u);
    // Empty lists do nothing at all.
    app::redo(v);
    EXPECT_EQ(project_revision_of(v), 3u);
    app::undo(v);
    // The undo just above put an entry on the redo list. A new change makes that entry
    // meaningless, as it starts from a state that no longer follows, so the list has to be
    // emptied.
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c3", 0.1); });
    EXPECT_TRUE(history_of(v).redo.empty());
}

TEST(UndoRedo, GoneIdsLeaveTheSelectionWhenThePrimaryStays) {
    app::TestView v = view();
    app::edit_with_undo(v, [](core::Project& p) { put(p, media("x", "v2", 4.0, 2.0)); });
    selection_of(v).selected_clip = "c1";
    selection_of(v).also_selected = {"x"};
    app::undo(v);
    // Here only the additional clip vanished, so it is taken out on its own and the primary
    // selection is untouched.
    EXPECT_EQ(selection_of(v).selected_clip, "c1");
    EXPECT_TRUE(selection_of(v).also_selected.empty());
}

TEST(UndoList, UntrimmedPushesWaitForTheRenderAndNestedTimelinesMergeBack) {
    app::TestView v = view();
    for (int i = 1; i <= 200; ++i) app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", i * 0.001); });
    // A nested timeline: its own lists, then one entry in the parent's for everything done inside.
    const core::Project parent = project_of(v);
    // set_aside moves both lists out and leaves empty ones in place, so edits made inside the
    // nested timeline cannot step back into the parent's history. The caller holds the lists and
    // has to hand them back through merge_pop.
    app::UndoStack outer = history_of(v).set_aside();
    EXPECT_TRUE(history_of(v).undo.empty());
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c3", 0.3); });
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c3", 0.4); });
    // merge_pop puts the outer lists back, drops the two inner entries and pushes one that leads
    // from the present state to the state given as parent. It does not trim, so 200 + 1 entries
    // stand until show_pending_notice runs, which cuts the list back to 200.
    history_of(v).merge_pop(std::move(outer), parent, project_of(v));
    EXPECT_EQ(history_of(v).undo.size(), 201u);
    app::show_pending_notice(v);
    EXPECT_EQ(history_of(v).undo.size(), 200u);
    EXPECT_EQ(app::TestProbe::undo_states(history_of(v), project_of(v)).back(), parent);
    // Closing unchanged adds nothing.
    const core::Project same = project_of(v);
    app::UndoStack again = history_of(v).set_aside();
    // The state before and the state now are equal, so no entry is pushed and the parent's lists
    // return as they were.
    history_of(v).merge_pop(std::move(again), same, project_of(v));
    EXPECT_EQ(history_of(v).undo.size(), 200u);
}

// Forty clips; edits below touch one or two of them.
core::Project forty_clips() {
    core::Project p = three_tracks();
    // Each clip is 1 s long and follows the one before it: m0 starts at 4 s, where c1 ends, and
    // m39 ends at 44 s. Nothing overlaps, so the overlap pass leaves them alone and an edit's
    // entry holds only what the edit touched.
    for (int i = 0; i < 40; ++i) put(p, media("m" + std::to_string(i), "v2", 4.0 + i, 1.0));
    return p;
}

TEST(UndoList, AnEntryHoldsOnlyWhatItsChangeTouchedAndStepsBothWays) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> edit;
        std::size_t clips, assets, transcripts;
        bool rest;
    };
    // The numbers are the records each entry must hold out of 43 clips. An added clip and a
    // removed one count one each. Tracks and the project's name are kept in the entry's rest part,
    // which is present only when something outside clips, assets and transcripts changed.
    const Case cases[] = {
        {"one clip's volume", [](core::Project& p) { set_volume(p, "m7", 0.3); }, 1, 0, 0, false},
        {"a clip added and one removed",
         [](core::Project& p) {
             // 60 s is well past the last clip's end at 44 s, so the new clip overlaps nothing and
             // the pass adds no further change to the count.
             put(p, media("new", "v2", 60.0, 1.0));
             p.clips.erase("m3");
         },
         2, 0, 0, false},
        {"a track renamed", [](core::Project& p) { p.tracks[0].name = "Top"; }, 0, 0, 0, true},
        {"an asset and a transcript",
         [](core::Project& p) {
             p.assets.emplace("w", asset("w", AssetKind::Audio, 3.0));
             p.transcripts["v"] = core::JsonValue("words");
         },
         0, 1, 1, false},
        {"a clip and the project's name",
         [](core::Project& p) {
             set_volume(p, "m0", 0.5);
             p.name = "Other";
         },
         1, 0, 0, true},
    };
    for (const Case& c : cases) {
        app::TestView v = view(forty_clips());
        const core::Project before = project_of(v);
        app::edit_with_undo(v, c.edit);
        const core::Project after = project_of(v);
        ASSERT_EQ(history_of(v).undo.size(), 1u) << c.name;
        // The reference is good only until the first undo below, which takes this entry off the
        // list. Read everything needed from it before the loop.
        const app::UndoEntry& e = history_of(v).undo.back();
        EXPECT_EQ(e.clips.size(), c.clips) << c.name;
        EXPECT_EQ(e.assets.size(), c.assets) << c.name;
        EXPECT_EQ(e.transcripts.size(), c.transcripts) << c.name;
        EXPECT_EQ(e.rest.has_value(), c.rest) << c.name;
        // Undo consumes an entry and has to leave its counterpart on the other list. The second
        // round runs on entries made by the steps themselves, so a counterpart that lost something
        // would show there.
        for (int round = 0; round < 2; ++round) {
            app::undo(v);
            EXPECT_EQ(project_of(v), before) << c.name << " round " << round;
            app::redo(v);
            EXPECT_EQ(project_of(v), after) << c.name << " round " << round;
        }
    }
}

// Copies of the project share the clips and transcripts an edit did not change. A copy handed off
// (to the exporter, the saver) and read on its own thread keeps its exact values whatever the live
// project goes through, a reference into a clip held across a copy never reaches it, and Undo brings
// back the same bytes.
TEST(UndoList, CopiesShareWhatAnEditLeftAndNoWriteOfTheLiveProjectReachesThem) {
    core::Project start = forty_clips();
    const std::vector<core::TranscriptWord> said{{"hi", 0.0, 0.4}, {"there", 0.5, 0.9}};
    core::words_to_json(start, "v", said, "en");
    app::TestView v = view(std::move(start));
    // This copy is made before the edits and is never written again. The reader thread uses it by
    // reference, so it has to be declared before the thread and outlive it.
    const core::Project handed = project_of(v);
    const std::string handed_text = core::project_to_json(handed);

    std::atomic<int> reads = 0;
    std::atomic<int> wrong = 0;
    // The thread turns the copy into text again and again while the main thread edits the live
    // project. A write that reached a shared record would give a different text, counted in wrong.
    std::jthread reader([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            if (core::project_to_json(handed) != handed_text) ++wrong;
            ++reads;
        }
    });
    while (reads.load() == 0) std::this_thread::yield();

    // The wait above lets the reader finish at least one pass first, so the edits really do run
    // alongside its reads.
    app::edit_with_undo(v, [](core::Project& p) { set_volume(p, "m7", 0.3); });
    {
        ASSERT_EQ(history_of(v).undo.size(), 1u);
        const app::UndoEntry& e = history_of(v).undo.back();
        ASSERT_EQ(e.clips.size(), 1u);
        EXPECT_EQ(e.clips[0].first, "m7");
        ASSERT_TRUE(e.clips[0].second);
        // The entry keeps the record as it was before the change, so its volume is 1.0 and not the
        // new 0.3.
        EXPECT_EQ(e.clips[0].second->get_if<core::MediaClip>()->volume, 1.0);
        EXPECT_TRUE(e.transcripts.empty());
        EXPECT_FALSE(e.rest);
        std::size_t shared = 0;
        // The bool adds 0 or 1. With 43 clips and only m7 changed, 42 records must still be shared
        // with the copy.
        for (const auto& [id, clip] : project_of(v).clips) shared += clip.shares_record_with(handed.clips.at(id));
        EXPECT_EQ(shared, project_of(v).clips.size() - 1) << "all but the changed clip still shared";
        EXPECT_TRUE(project_of(v).transcripts.at("v").shares_with(handed.transcripts.at("v")));
    }
    app::edit_with_undo(v, [&](core::Project& p) {
        const std::vector<core::TranscriptWord> more{{"again", 1.0, 1.4}};
        // The ASSERT leaves only this lambda when it fails, not the test. The new word goes in at
        // position 2, the number of words already there, so the existing two are kept.
        ASSERT_TRUE(core::append_transcript_words(p, "v", said.size(), more, "en"));
    });
    EXPECT_EQ(history_of(v).undo.back().transcripts.size(), 1u);
    EXPECT_TRUE(history_of(v).undo.back().clips.empty());
    app::edit_with_undo(v, [](core::Project& p) {
        p.clips.erase("m3");
        put(p, media("new", "v2", 60.0, 1.0));
        // Held across a copy, as a step that keeps a pointer while something copies the project.
        core::MediaClip* m2 = p.clips.at("m2").get_if<core::MediaClip>();
        // The pointer is older than the copy, so sharing the record at this point would let the
        // two writes below reach mid. mid has to keep volume 1.0 and no "mask" value.
        const core::Project mid = p;
        m2->volume = 0.1;
        m2->extra.set("mask", core::JsonValue(true));
        EXPECT_EQ(mid.clips.at("m2").get_if<core::MediaClip>()->volume, 1.0);
        EXPECT_EQ(mid.clips.at("m2").extra().find("mask"), nullptr);
    });
    // The three records are the erased m3, the added clip "new" and the rewritten m2. The copy
    // made in the middle of the edit adds nothing to the entry.
    EXPECT_EQ(history_of(v).undo.back().clips.size(), 3u);
    EXPECT_EQ(project_of(v).clips.at("m2").get_if<core::MediaClip>()->volume, 0.1);

    // The reader is stopped and joined before its result is judged, so the counters are final and
    // no pass is still under way.
    reader.request_stop();
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(core::project_to_json(handed), handed_text);

    const core::Project after = project_of(v);
    const std::string after_text = core::project_to_json(after);
    // Three edits were made, so three steps lead back to the state that was handed off, and three
    // redos lead forward again. Both ends are checked as values and as text.
    for (int i = 0; i < 3; ++i) app::undo(v);
    EXPECT_EQ(project_of(v), handed);
    EXPECT_EQ(core::project_to_json(project_of(v)), handed_text);
    for (int i = 0; i < 3; ++i) app::redo(v);
    EXPECT_EQ(project_of(v), after);
    EXPECT_EQ(core::project_to_json(project_of(v)), after_text);

    // Equality is by value: the same project read back from its text shares nothing and is equal.
    const std::expected<core::Project, std::string> read = core::project_from_json(handed_text);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->clips.at("m7").shares_record_with(handed.clips.at("m7")));
    EXPECT_EQ(*read, handed);
    EXPECT_EQ(core::project_to_json(*read), handed_text);
    core::Project changed = *read;
    // edit() gives write access to the transcript in changed alone. The copy and the project it
    // was copied from began by sharing it, so the last check shows that read kept its own value.
    changed.transcripts.at("v").edit().as_object().set("language", core::JsonValue("fr"));
    EXPECT_NE(changed, handed);
    EXPECT_EQ(*read, handed);
}

// 1,250 cuts of one recording on the main track with the magnet on, each linked to its sound on the
// audio track, and the recording's words: past the size at which the editor reads a project through
// its index.
core::Project long_project() {
    core::Project p = empty_project();
    p.settings.magnetic = true;
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 5000.0));
    std::vector<core::TranscriptWord> said;
    // 2,500 words at 2 s steps put two in every 4 s cut; the last one starts at 4998 s and ends at
    // 4999.5 s, inside the 5000 s recording.
    for (int i = 0; i < 2500; ++i) said.push_back({"w" + std::to_string(i % 13), i * 2.0, i * 2.0 + 1.5});
    core::words_to_json(p, "v", said, "en");
    for (int i = 0; i < 1250; ++i) {
        // Starting at 10000 keeps all the numbers five digits long, up to 11249, so the ids sort
        // in the same order as the cuts lie in time.
        const std::string n = std::to_string(10000 + i);
        for (const char* t : {"v1", "a1"}) {
            core::MediaClip m = media(std::string(t) + "-" + n, t, i * 4.0, 4.0);
            // Each cut shows the recording at the place where it stands on the timeline, so source
            // time and timeline time are equal: cut 600 starts at 2400 s in both.
            m.source_in = i * 4.0;
            m.link_id = "l" + n;
            put(p, std::move(m));
        }
    }
    return p;
}

TEST(EditWrapper, EditsOfALargeSharedProjectMatchTheSameEditsOfACopySharingNothing) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> edit;
        std::size_t at_least;  // clips the entry holds: with the magnet, those after the edited one too
    };
    // Cut 600 has 649 cuts after it on each track. A trim or a deletion with the magnet moves
    // these on both tracks, about 1,300 clips, so a bound of 1000 cannot be met by the video track
    // alone. The split needs two: the shortened clip and the new one.
    const Case cases[] = {
        {"move",
         [](core::Project& p) {
             const core::ShiftPlacement to{"v1-10600", "v1", 600 * 4.0 + 9.0};
             core::shift_clips(p, std::span(&to, 1));
         },
         2},
        {"trim", [](core::Project& p) { (void)core::trim_edge(p, "v1-10600", core::TrimEdge::End, 600 * 4.0 + 1.5); },
         1000},
        {"split", [](core::Project& p) { (void)core::split_clip(p, "v1-10600", 600 * 4.0 + 2.0); }, 2},
        {"delete with the magnet",
         [](core::Project& p) {
             const std::string gone[] = {"v1-10600"};
             core::delete_clips(p, gone);
         },
         1000},
        {"no-op: a clip set to what it holds", [](core::Project& p) { set_volume(p, "v1-10600", 1.0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The live project has been edited and undone, so its records are shared with the history and
        // with a copy handed out (to the saver, say) before this edit.
        app::TestView v = view(long_project());
        // The volume is put back by the undo, so the content is that of the fixture, but one entry
        // waits on the redo list. The no-op case checks later that this entry is still there.
        app::edit_with_undo(v, [](core::Project& p) { set_volume(p, "a1-10003", 0.5); });
        app::undo(v);
        const core::Project handed = project_of(v);
        const std::string before_text = core::project_to_json(project_of(v));
        // Reading the project back from text builds every record anew, so this view shares nothing
        // with v or its history and gives the result to compare against.
        app::TestView fresh = view(*core::project_from_json(before_text));
        {
            // Both edits run under the same seed, each in its own scope so that each starts from
            // the beginning of the sequence. New ids, such as the one a split needs, then agree
            // and the texts can be compared directly.
            core::ScopedIdSeed seed(5);
            app::edit_with_undo(v, c.edit);
        }
        {
            core::ScopedIdSeed seed(5);
            app::edit_with_undo(fresh, c.edit);
        }
        const std::string after_text = core::project_to_json(project_of(v));
        EXPECT_EQ(after_text, core::project_to_json(project_of(fresh)));
        EXPECT_EQ(core::project_to_json(handed), before_text) << "the copy handed out before the edit";
        const bool changed = after_text != before_text;
        // The undo during preparation left the undo list of v empty, so both views should now hold
        // one entry after a change and none after a no-op.
        ASSERT_EQ(history_of(v).undo.size(), changed ? 1u : 0u);
        ASSERT_EQ(history_of(fresh).undo.size(), changed ? 1u : 0u);
        if (!changed) {
            // Nothing recorded, and the clip the edit wrote to is shared again with the next copy.
            ASSERT_EQ(history_of(v).redo.size(), 1u);
            const core::Project next = project_of(v);
            EXPECT_TRUE(next.clips.at("v1-10600").shares_record_with(project_of(v).clips.at("v1-10600")));
            continue;
        }
        // This is a lower bound because the entry also holds whatever the passes and the links
        // moved along with the edited clip.
        EXPECT_GE(history_of(v).undo.back().clips.size(), c.at_least);
        app::undo(v);
        EXPECT_EQ(core::project_to_json(project_of(v)), before_text);
        EXPECT_EQ(project_of(v), handed);
        app::redo(v);
        EXPECT_EQ(core::project_to_json(project_of(v)), after_text);
        app::undo(fresh);
        EXPECT_EQ(core::project_to_json(project_of(fresh)), before_text);
    }
}

// After a frame, the overlap pass reads the settled project through the index the frame made: edits
// that make an overlap and edits that make none end as they do on a view no frame has drawn.
TEST(EditWrapper, AnEditAfterAFrameSettlesOverlapsAsWithoutTheFramesIndex) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> edit;
    };
    const auto move_sound = [](const char* id, double start) {
        // The id is captured as a plain pointer, which works because the callers pass string
        // literals. A pointer into a temporary string would dangle by the time the edit runs.
        return [id, start](core::Project& p) { p.clips.at(id).common().start = start; };
    };
    // Cut 600 moved to 2401 s ends at 2405 s and covers the first second of the next one at 2404
    // s. The last cut moved to 5003 s lies past everything, and moved to 4995 s it covers the last
    // second of the one before, which ends at 4996 s.
    const Case cases[] = {
        {"a sound onto the next", move_sound("a1-10600", 600 * 4.0 + 1.0)},
        {"a sound to a free place", move_sound("a1-11249", 1250 * 4.0 + 3.0)},
        {"a sound onto the one before", move_sound("a1-11249", 1248 * 4.0 + 3.0)},
        {"a volume", [](core::Project& p) { set_volume(p, "a1-10003", 0.5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::TestView drawn = view(long_project());
        app::TestView plain = view(long_project());
        // Settled as opening the project leaves it, then drawn once.
        for (app::Vexel* v : {&*drawn, &*plain})
            (void)core::resolve_overlaps(project_of(*v), edit_of(*v).settled_overlaps);
        ASSERT_TRUE(edit_of(drawn).settled_overlaps);
        (void)app::clip_index(drawn);
        // Only this view holds the index; plain never asks for one. If it were absent here, both
        // views would settle the overlaps in the same way and the comparison would show nothing.
        ASSERT_TRUE(stage_of(drawn).kept_index);
        for (app::Vexel* v : {&*drawn, &*plain}) {
            // The seed is set anew for each view, so ids made while settling overlaps are the same
            // in both.
            core::ScopedIdSeed seed(5);
            app::edit_with_undo(*v, c.edit);
        }
        // Compared whole, not printed: the texts run to megabytes.
        EXPECT_TRUE(core::project_to_json(project_of(drawn)) == core::project_to_json(project_of(plain)));
        EXPECT_EQ(history_of(drawn).undo.size(), history_of(plain).undo.size());
        // Keeping or dropping the settled state must not depend on the index either, since the
        // next edit starts from it.
        EXPECT_EQ(edit_of(drawn).settled_overlaps.has_value(), edit_of(plain).settled_overlaps.has_value());
    }
}

TEST(UndoList, JoiningTheNewestTwoTakesBothBackInOneStep) {
    app::TestView v = view(forty_clips());
    const core::Project first = project_of(v);
    app::edit_with_undo(v, [](core::Project& p) {
        set_volume(p, "m1", 0.2);
        p.tracks[0].name = "Top";
    });
    app::edit_with_undo(v, [](core::Project& p) {
        // Both entries hold m1 and the track name. Joining has to keep the older value of each,
        // volume 1 and the first name, because keeping the newer one would make Undo stop at 0.2
        // and "Top".
        set_volume(p, "m1", 0.4);  // the same clip again
        put(p, media("new", "v2", 60.0, 1.0));
        p.tracks[0].name = "Top again";
    });
    const core::Project last = project_of(v);
    history_of(v).join_newest_two();
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    app::undo(v);
    // The clip added by the second edit has to vanish as well, so the joined entry covers what
    // either of the two touched.
    EXPECT_EQ(project_of(v), first);
    app::redo(v);
    EXPECT_EQ(project_of(v), last);
    history_of(v).join_newest_two();  // one entry: nothing to join
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

TEST(AssistantGroup, ARequestIsOneEntryAndAnUnchangedOneKeepsRedo) {
    app::TestView v = view();
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", 0.9); });
    app::undo(v);
    ASSERT_EQ(history_of(v).redo.size(), 1u);

    // Unchanged overall: the redo list is what it was.
    app::begin_assistant_group(v);
    // Both of these are real changes, and either one alone would empty the redo list. They cancel
    // out, 1 to 0.5 and back to 1, so closing the group has to compare the start of the request
    // with its end and restore the redo list.
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c3", 0.5); });
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c3", 1.0); });
    app::end_assistant_group(v);
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_EQ(history_of(v).redo.size(), 1u);

    // Three changing steps: one entry, and one Undo takes all three back.
    const core::Project before = project_of(v);
    app::begin_assistant_group(v);
    for (double vol : {0.2, 0.3, 0.4}) app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", vol); });
    app::end_assistant_group(v);
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_TRUE(history_of(v).redo.empty());
    // The group closed with one entry leading straight from 0.4 to the volume before the request.
    // The steps at 0.2 and 0.3 cannot be reached on their own.
    app::undo(v);
    EXPECT_EQ(project_of(v), before);
}

TEST(AssistantGroup, AnUndoStepInsideARequestStepsTheRestoredLists) {
    app::TestView v = view();
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", 0.9); });
    const core::Project after_first = project_of(v);
    app::begin_assistant_group(v);
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c3", 0.5); });
    // An empty result means the step was taken; otherwise the function returns the reply text to
    // show.
    EXPECT_EQ(app::assistant_undo_step(v), std::nullopt);  // takes back the step just made
    EXPECT_EQ(project_of(v), after_first);
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c3", 0.6); });
    app::end_assistant_group(v);
    // The two entries are the edit made before the request and the request itself. The step that
    // was taken back leaves no trace, so the newest entry leads to the state after the first edit.
    EXPECT_EQ(history_of(v).undo.size(), 2u);
    EXPECT_EQ(app::TestProbe::undo_states(history_of(v), project_of(v)).back(), after_first);

    app::TestView fresh = view();
    app::begin_assistant_group(fresh);
    // With nothing recorded before or inside the request, both steps answer with a text and the
    // group ends without an entry.
    EXPECT_EQ(app::assistant_undo_step(fresh), std::string(app::nothing_to_undo_reply));
    EXPECT_EQ(app::assistant_redo_step(fresh), std::string(app::nothing_to_redo_reply));
    app::end_assistant_group(fresh);
    EXPECT_TRUE(history_of(fresh).undo.empty());
}

TEST(AssistantGroup, UndoingTheLastRequestOnlyWhileNothingChangedSince) {
    using Mark = std::optional<app::AssistantRequestMark>;
    app::TestView v = view();
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", 0.9); });
    const core::Project before = project_of(v);
    // Each request changes two clips in two steps, and its mark carries the revision reached once
    // the group is closed. Taking the revision earlier would make the request look out of date at
    // once.
    auto run_request = [&](double volume) {
        app::begin_assistant_group(v);
        app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c3", volume); });
        app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c1", volume); });
        app::end_assistant_group(v);
        return app::AssistantRequestMark{true, false, project_revision_of(v)};
    };
    // The chat: an older request, a reply, the newest request, a question after it.
    std::vector<Mark> chat = {app::AssistantRequestMark{true, false, 0}, std::nullopt, run_request(0.5), std::nullopt};
    // The search goes back from the end of the chat, passes over entries with no mark and stops at
    // the newest request. Its revision still matches, so the one entry of the group is undone and
    // the mark is set.
    ASSERT_TRUE(app::undo_assistant_edit(v, chat));
    EXPECT_EQ(project_of(v), before);  // both steps at once
    EXPECT_TRUE(chat[2]->undone);
    EXPECT_FALSE(app::undo_assistant_edit(v, chat));  // already undone; the older one is not reached
    EXPECT_EQ(project_of(v), before);

    // Anything changed since (an edit, an Undo, a Redo, a drag in progress) keeps the request.
    chat.push_back(run_request(0.6));
    app::edit_with_undo(v, [&](core::Project& p) { set_volume(p, "c3", 0.7); });
    EXPECT_FALSE(app::undo_assistant_edit(v, chat));
    chat.push_back(run_request(0.8));
    // Undo followed by Redo leaves the same content but a revision two higher. The request is
    // refused all the same, so the test for later changes goes by revision and not by comparing
    // projects.
    app::undo(v);
    app::redo(v);
    EXPECT_FALSE(app::undo_assistant_edit(v, chat));
    chat.push_back(run_request(0.3));
    // This stands for a drag still in progress. Its change is committed while the undo is being
    // asked for, so the revision has to be compared after the commit. The hook clears itself first
    // and so makes its edit only once.
    edit_of(v).commit_pending_drags = [](app::Vexel& view) {
        edit_of(view).commit_pending_drags = nullptr;
        app::edit_with_undo(view, [&](core::Project& p) { set_volume(p, "c1", 0.1); });
    };
    EXPECT_FALSE(app::undo_assistant_edit(v, chat));
    EXPECT_FALSE(chat.back()->undone);
    // A request that was not applied is not undone either.
    chat.push_back(app::AssistantRequestMark{false, false, project_revision_of(v)});
    // This mark carries the present revision, so only its first flag can be the reason for the
    // refusal.
    EXPECT_FALSE(app::undo_assistant_edit(v, chat));
}

// ----- status line on the virtual clock -----

struct StatusLine : ::testing::Test {
    // The app is declared before the entity because the entity is created from it, and members are
    // destroyed in reverse order, so the entity goes first.
    gui::TestApp test_app;
    gui::Entity<app::Vexel> entity = app::new_test_vexel(test_app.app(), three_tracks(), {});
    // Changes go through an update of the entity, and the run afterwards lets the work they queued
    // settle, so that a timer is in place before a test moves the clock.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(test_app.app(), entity, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        test_app.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(test_app.app(), entity); }
};

TEST_F(StatusLine, ANewerMessageGetsItsOwnSevenSeconds) {
    act([](app::Vexel& v) { app::set_status(v, "first"); });
    test_app.advance_clock(5s);
    act([](app::Vexel& v) { app::set_status(v, "second"); });
    // The first message was set at 0 s and would end at 7 s; the clock now stands at 7.5 s. The
    // second was set at 5 s, so it is still shown at 11.9 s, aged 6.9 s, and gone at 12.1 s.
    test_app.advance_clock(2500ms);  // the first timer would have fired here
    EXPECT_EQ(status_of(vexel()).text, "second");
    test_app.advance_clock(4400ms);
    EXPECT_EQ(status_of(vexel()).text, "second");
    test_app.advance_clock(200ms);
    EXPECT_EQ(status_of(vexel()).text, "");
}

TEST_F(StatusLine, ClosingThenANewMessageKeepsTheNewOneItsFullTime) {
    act([](app::Vexel& v) { app::set_status(v, "first"); });
    test_app.advance_clock(3s);
    act([](app::Vexel& v) { app::dismiss_status(v); });
    EXPECT_EQ(status_of(vexel()).text, "");
    test_app.advance_clock(1s);
    // The new message starts at 4 s, while the timer of the dismissed one would run out at 7 s. At
    // 10.9 s the text is still there and at 11.1 s it is gone, so the old timer does not cut it
    // short.
    act([](app::Vexel& v) { app::set_status_str(v, "again"); });
    test_app.advance_clock(6900ms);
    EXPECT_EQ(status_of(vexel()).text, "again");
    test_app.advance_clock(200ms);
    EXPECT_EQ(status_of(vexel()).text, "");
}

TEST_F(StatusLine, KeySymbolsAreWrittenOutAndTheFormatOfferGoesWithItsMessage) {
    act([](app::Vexel& v) {
        app::set_status(v, "Project set to 9:16 to match your video.");
        // The flag is set by hand after its message. The next set_status has to reset it, or the
        // offer would stand beside a text it does not belong to.
        status_of(v).offers_format = true;
        app::set_status(v, "Press \u21E7\u2318E or \u2325\u232B");
    });
    EXPECT_EQ(status_of(vexel()).text, "Press Shift+Ctrl+E or Alt+Backspace");
    EXPECT_FALSE(status_of(vexel()).offers_format);
    // A pending notice left by an edit shows at the next render.
    act([](app::Vexel& v) {
        edit_of(v).pending_notice = std::string(app::locked_track_notice);
        app::show_pending_notice(v);
    });
    EXPECT_EQ(status_of(vexel()).text, app::locked_track_notice);
    // Showing the notice also takes it out of the edit state, so a later render does not set it
    // again and restart its time.
    EXPECT_FALSE(edit_of(vexel()).pending_notice);
}

}  // namespace
}  // namespace undo_wrapper_test
