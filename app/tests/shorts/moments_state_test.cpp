/*
 * Drives the best-moments search, the one-button Short maker and the exports built on them, from
 * plain state values up to the real editor in a window. A search fills the moments, their ticks
 * and a fingerprint of the project; making and exporting read those three back, so a test either
 * searches first or sets all of them by hand. While a job is present, making queues the picks as
 * time ranges, and the end of the rating resumes them. Work on other threads or in child processes
 * is over when the job is gone, which is what tests wait for before they check results. The later
 * groups put the same state behind a drawn window, a real export thread and a launched editor, and
 * the last one checks the window's texts as a function of state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/tests/probes.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/store.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/tests/test_view.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace moments_state_test {
namespace {

using namespace std::chrono_literals;

TEST(MomentsState, DefaultIsEmptyWithItsOwnSlotAndCancelFlag) {
    const app::MomentsState a = app::MomentsState::default_state();
    EXPECT_FALSE(a.job.has_value());
    EXPECT_TRUE(a.moments.empty() && a.chosen.empty() && a.listened.empty() && a.made_shorts.empty());
    EXPECT_FALSE(a.message || a.export_folder || a.fingerprint || a.pending_export);
    EXPECT_EQ(a.saved_count, 0u);
    EXPECT_FALSE(a.window_open || a.find_after_listening || a.find_after_import || a.quick_look);
    // An assertion that ends the test, because the next line goes through the pointer.
    ASSERT_TRUE(a.cancel);
    EXPECT_FALSE(a.cancel->load());
    EXPECT_FALSE(app::TestProbe::holds_process(a.writer_child));

    // A fresh block never shares the old job's stop switches: cancelling one leaves the other alone.
    const app::MomentsState b = app::MomentsState::default_state();
    // The pointers are compared, not the values: both flags start out false, so equal values would
    // not show whether they are one flag or two.
    EXPECT_NE(a.cancel.get(), b.cancel.get());
    EXPECT_FALSE(app::TestProbe::same_slot(a.writer_child, b.writer_child));
    a.cancel->store(true);
    EXPECT_FALSE(b.cancel->load());
}

// Logs one entry 100 ms after it first runs, unless its task is dropped while it waits on the
// timer. The log is held by reference, so it has to outlive the task: the test below declares it
// before the state that owns the job.
gui::Task<void> receive(gui::App& app, std::vector<std::string>& log) {
    co_await app.foreground().timer(100ms);
    log.push_back("message");
}

// The task lives inside the job, and the job inside the state block, so assigning a new block is
// all it takes to end the task. No cancel call is made here.
TEST(MomentsState, ReplacingTheBlockStopsTheRunningJobsTask) {
    gui::TestApp t;
    std::vector<std::string> log;
    app::MomentsState state = app::MomentsState::default_state();
    state.job =
        app::MomentsJob{app::MomentsPhase::Finding, 0, 40, 0.0, t.app().foreground().spawn(receive(t.app(), log))};
    // Lets the task run as far as its timer, so that what gets replaced is a job already waiting
    // and not one that never began.
    t.run_until_parked();
    state = app::MomentsState::default_state();  // as a new Find does
    // Ten times the task's 100 ms delay: a task that had survived the assignment would have logged
    // by now.
    t.advance_clock(1s);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace moments_state_test

// Finding the best moments on a headless view and saving a project per ticked moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"

namespace find_moments_test {
namespace {

using namespace opstest;
using opstest::media;

// A talk of `seconds` on the main track: 5-second slots of six words, each a sentence; slots whose
// number is in `hooks` open with "Why" (a hook, so they rank first).
core::Project talk(double seconds, std::vector<int> hooks = {}) {
    core::Project p = empty_project();
    // The music track stays empty here; the polish test puts its song on it.
    p.tracks = {track("main", TrackKind::Video), track("music", TrackKind::Audio)};
    p.assets.emplace("talk", asset("talk", AssetKind::Video, seconds));
    put(p, media("t1", "main", 0.0, seconds, "talk"));
    std::vector<core::TranscriptWord> words;
    // Only whole slots get words. With 12 seconds, slots 0 and 1 fit and slot 2 would need 15, so
    // the last word ends at 5 + 4.0 + 0.6 = 9.6 s.
    for (int slot = 0; slot * 5.0 + 5.0 <= seconds; ++slot) {
        const bool hook = std::ranges::find(hooks, slot) != hooks.end();
        for (int w = 0; w < 6; ++w) {
            // The sixth word carries the full stop that makes the slot a sentence, and a hook
            // changes the first word only.
            std::string text = w == 5 ? "point." : (w == 0 && hook ? "Why" : "word");
            // Words last 0.6 s and start 0.8 s apart, which leaves 0.2 s between them. In slot 2
            // the first runs from 10.0 to 10.6 and the last from 14.0 to 14.6, so 0.4 s is left
            // before slot 3.
            words.push_back({text, slot * 5.0 + w * 0.8, slot * 5.0 + w * 0.8 + 0.6});
        }
    }
    core::words_to_json(p, "talk", words, "en");
    return p;
}

// A headless view with its own folder and a fixed id seed. The member order matters: the folder
// has to exist before the view is built from its path, the seed before the view can make ids, and
// on the way out the view goes first and its folder last.
struct View {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{7};
    app::TestView v;
    explicit View(core::Project p) : v(make(std::move(p), dir.path)) {}
    // Static because it runs in the constructor's initializer list, when the view member it
    // produces does not exist yet.
    static app::TestView make(core::Project p, const std::filesystem::path& dir) {
        app::VexelFakes fakes;
        // This names the folder without making it. The test of failing saves depends on that,
        // since it puts a plain file at this very path.
        fakes.store_dir = dir / "projects";
        return app::TestView(std::move(p), std::move(fakes));
    }
    // Has to give the same path as make() passes in: tests use it to open the store on their own,
    // or to block it.
    std::filesystem::path store() const { return dir.path / "projects"; }
};

TEST(FindMoments, ListsTheBestTenWithTheFirstFiveTicked) {
    // 400 s: 300 s fit only nine moments of about 35 s side by side.
    View view(talk(400.0, {0, 12, 30}));
    app::find_moments(view.v);
    const app::MomentsState& m = moments_of(view.v);
    EXPECT_TRUE(m.window_open);
    EXPECT_FALSE(m.message);
    ASSERT_EQ(m.moments.size(), 10u);
    // Ticks go by place in the ranked list, so these are the five best scores and not the five
    // earliest moments.
    EXPECT_EQ(m.chosen, (std::vector<bool>{true, true, true, true, true, false, false, false, false, false}));
    for (std::size_t i = 1; i < m.moments.size(); ++i) EXPECT_GE(m.moments[i - 1].score, m.moments[i].score);
    // Compares all pairs, because the list is in score order and neighbours in it need not be
    // neighbours in time. Moments that just touch, one ending where the other starts, count as
    // apart.
    for (std::size_t i = 0; i < m.moments.size(); ++i)
        for (std::size_t j = i + 1; j < m.moments.size(); ++j)
            EXPECT_TRUE(m.moments[i].end <= m.moments[j].start || m.moments[j].end <= m.moments[i].start);
    ASSERT_TRUE(m.fingerprint);
    EXPECT_EQ(*m.fingerprint, app::moments_fingerprint(project_of(view.v)));
    // An equal project is built afresh from the same arguments, so no copy had to be kept from
    // before the search.
    EXPECT_EQ(project_of(view.v), talk(400.0, {0, 12, 30}));  // finding changes nothing

    // Clicks: a card flips its tick, one past the list changes nothing; Preview moves the playhead.
    app::toggle_moment(view.v, 0);
    app::toggle_moment(view.v, 42);
    // The first moment was ticked by the search, so a single flip leaves it unticked; the press on
    // 42 went past the ten entries.
    EXPECT_FALSE(moments_of(view.v).chosen[0]);
    app::preview_moment(view.v, 3);
    EXPECT_DOUBLE_EQ(playhead_of(view.v), moments_of(view.v).moments[3].start);

    // While a job runs Find changes nothing, not even the message.
    moments_of(view.v).job = app::MomentsJob{};
    // A text that no search writes: finding it unchanged shows that the press neither cleared the
    // message nor put its own there.
    moments_of(view.v).message = "kept";
    app::find_moments(view.v);
    EXPECT_EQ(moments_of(view.v).message, "kept");
}

TEST(FindMoments, SaysWhyThereIsNothingToList) {
    {
        View view(talk(12.0));  // words, but no run of 15 seconds
        // The fields are text, title, start, end, score and whether the writer rated it: here a
        // 20-second moment with score 5, unrated. It is planted so the test can tell a refused
        // search from one that empties the list.
        moments_of(view.v).moments = {core::Moment{"old", "old", 0, 20, 5, false}};
        app::find_moments(view.v);
        EXPECT_EQ(moments_of(view.v).message,
                  "This video is too short to cut into moments (they're 15 to 58 seconds each).");
        EXPECT_EQ(moments_of(view.v).moments.size(), 1u);  // the earlier list stays
    }
    {
        core::Project silent = empty_project();
        silent.tracks = {track("main", TrackKind::Video)};
        silent.assets.emplace("pic", asset("pic", AssetKind::Image, 0.0, false));
        // Thirty seconds is well past the 15 a moment needs, so the lack of speech is the one
        // reason left to report.
        put(silent, media("p1", "main", 0.0, 30.0, "pic"));
        View view(silent);
        app::find_moments(view.v);
        EXPECT_EQ(moments_of(view.v).message, std::string(app::no_speech_for_moments_text));
        EXPECT_TRUE(moments_of(view.v).moments.empty());
        // There is nothing to listen to in a lone picture, so the search must end with its
        // sentence and not stay waiting for a listen.
        EXPECT_FALSE(moments_of(view.v).find_after_listening);
    }
}

// Making works on copies. The test sets up an open project with telling values, presses Make,
// checks that all of them still stand, and then reads the new projects back from disk.
TEST(FindMoments, MakeSavesOneCleanProjectPerTickedMomentAndLeavesTheOpenOneAlone) {
    core::Project wide = talk(120.0, {2});
    wide.assets.at("talk").width = 1920;  // a 16:9 video in the tall frame
    wide.assets.at("talk").height = 1080;
    View view(std::move(wide));
    // The playhead, the revision and the saved revision get three different values of their own,
    // so that a reset or a step forward caused by making would show in the checks below.
    playhead_of(view.v) = 33.0;
    project_revision_of(view.v) = 9;
    save_of(view.v).saved_revision = 4;
    app::find_moments(view.v);
    ASSERT_GE(moments_of(view.v).moments.size(), 2u);
    // The search ticks up to five by itself; clearing them first makes the expected count exactly
    // two.
    moments_of(view.v).chosen.assign(moments_of(view.v).moments.size(), false);
    moments_of(view.v).chosen[0] = moments_of(view.v).chosen[1] = true;
    // Two ellipses in a row, so taking off just one would leave the wrong project name.
    moments_of(view.v).moments[1].title = "Best part……";
    // Copied after the search and before Make, so the comparison covers making alone.
    const core::Project open = project_of(view.v);
    app::make_moment_shorts(view.v);

    EXPECT_EQ(project_of(view.v), open);
    EXPECT_TRUE(history_of(view.v).undo.empty());
    EXPECT_EQ(playhead_of(view.v), 33.0);
    EXPECT_EQ(project_revision_of(view.v), 9u);
    EXPECT_EQ(save_of(view.v).saved_revision, 4u);
    EXPECT_FALSE(moments_of(view.v).message);
    ASSERT_EQ(moments_of(view.v).saved_count, 2u);
    // Ends the test on a wrong count, since the loop below indexes the list of made ids up to 1.
    ASSERT_EQ(moments_of(view.v).made_shorts.size(), 2u);
    // A store handle of the test's own on the same folder: what is checked is what was written to
    // disk, not what the view remembers.
    const app::ProjectStore store{view.store()};
    for (std::size_t i = 0; i < 2; ++i) {
        const core::Moment& moment = moments_of(view.v).moments[i];
        const auto saved = app::project_store_load(store, moments_of(view.v).made_shorts[i]);
        ASSERT_TRUE(saved) << i;
        // The saved copy needs an id of its own; with the open project's id it would be stored as
        // that project.
        EXPECT_NE(saved->id, open.id);
        // The ellipsis takes several bytes in UTF-8, so its whole length comes off at once, and
        // the loop repeats for titles that end in more than one.
        std::string name = moment.title;  // a title cut short loses its "…"
        while (name.ends_with("…")) name.resize(name.size() - std::string_view("…").size());
        EXPECT_EQ(saved->name, i == 0 ? name : "Best part");
        EXPECT_FALSE(saved->extra.contains("projectFile"));
        // Cut to the moment; without sound levels no pause is cut, so the length is the moment's.
        EXPECT_NEAR(core::duration(*saved), moment.end - moment.start, 1.0 / 30.0 + 1e-9);
        EXPECT_FALSE(core::timeline_words(*saved).empty());
        // The text up to the first space is the first word. Were there no space, the search would
        // give npos and the whole text would be compared.
        EXPECT_EQ(core::timeline_words(*saved).front().text, moment.text.substr(0, moment.text.find(' ')));
        // The Short fills its tall frame, as Make my Short does: 1080 wide fitted is 607.5 high.
        for (const auto& [id, clip] : saved->clips) {
            // The Short may hold clips of other kinds, such as captions; the fill is checked on
            // the video clips alone. The expected scale is 1920 / 607.5, about 3.16.
            if (const auto* m = clip.get_if<core::MediaClip>()) {
                EXPECT_NEAR(m->transform.scale, 1920.0 / 607.5, 1e-9) << id;
            }
        }
    }
    EXPECT_NE(moments_of(view.v).made_shorts[0], moments_of(view.v).made_shorts[1]);

    // A second make makes new projects; the first ones stay.
    app::make_moment_shorts(view.v);
    // Two ticks and two presses give four. The open project is not among them, as making never
    // stores it.
    EXPECT_EQ(app::project_store_list(store).size(), 4u);
}

// Two ways to end with nothing saved: the project no longer matches the fingerprint taken by the
// search, or the store cannot be written. Both leave a sentence in the message.
TEST(FindMoments, MakeRefusesMomentsOfAChangedVideoAndReportsSavesThatFail) {
    View view(talk(120.0));
    app::find_moments(view.v);
    // The moments and ticks are left as the search made them, so the changed project is the sole
    // reason for the refusal.
    project_of(view.v).clips.erase("t1");  // one media clip fewer
    app::make_moment_shorts(view.v);
    EXPECT_EQ(moments_of(view.v).message, std::string(app::moments_out_of_date_text));
    EXPECT_EQ(moments_of(view.v).saved_count, 0u);

    // The store's folder cannot be made: a file stands where it should be.
    View unwritable(talk(120.0));
    shell_test::write_text(unwritable.store(), "not a folder");
    app::find_moments(unwritable.v);
    // Here too the copy is taken between the search and Make, to show that a failed save leaves
    // the open project as it was.
    const core::Project open = project_of(unwritable.v);
    app::make_moment_shorts(unwritable.v);
    EXPECT_EQ(moments_of(unwritable.v).message, std::string(app::shorts_not_saved_text));
    EXPECT_EQ(moments_of(unwritable.v).saved_count, 0u);
    EXPECT_EQ(project_of(unwritable.v), open);
}

// Picks made during a rating are kept as time ranges, since the rating may reorder the list and
// replace the ticks. The test plays both halves by hand: it sets the job, queues a pick,
// rearranges the list and then calls the resume step.
TEST(FindMoments, MakeWhileTheMomentsAreRatedKeepsThePicks) {
    View view(talk(300.0, {4, 20}));
    app::find_moments(view.v);
    moments_of(view.v).chosen.assign(moments_of(view.v).moments.size(), false);
    // The seventh moment lies outside the first five, which a search ticks by itself, so falling
    // back to those ticks could not pass for the right answer.
    moments_of(view.v).chosen[6] = true;
    // Taken by value, because the entry it comes from is swapped away below.
    const core::Moment picked = moments_of(view.v).moments[6];
    moments_of(view.v).job = app::MomentsJob{};
    app::make_moment_shorts(view.v);
    ASSERT_TRUE(moments_of(view.v).pending_export);
    EXPECT_EQ(moments_of(view.v).saved_count, 0u);

    // The rating ends with the list in another order and times a hair apart: the same moment is made.
    moments_of(view.v).job.reset();
    // The picked moment moves from place 6 to place 2, so a pick remembered by its index would now
    // make the wrong one.
    std::swap(moments_of(view.v).moments[6], moments_of(view.v).moments[2]);
    // Half a hundredth of a second off: the resume step has to match times with some tolerance, as
    // an exact comparison would lose the pick.
    moments_of(view.v).moments[2].start += 0.005;
    // These ticks are wrong on purpose: they name two other moments and are shorter than the list.
    // Resuming must rebuild them from the queued ranges, which leaves a single tick at place 2.
    moments_of(view.v).chosen = {true, true, false};
    app::resume_pending_shorts(view.v);
    EXPECT_FALSE(moments_of(view.v).pending_export);
    EXPECT_EQ(moments_of(view.v).chosen[2], true);
    EXPECT_EQ(std::ranges::count(moments_of(view.v).chosen, true), 1);
    EXPECT_EQ(moments_of(view.v).saved_count, 1u);
    EXPECT_NEAR(moments_of(view.v).moments[2].start, picked.start, 0.01);

    // Stop forgets the picks.
    moments_of(view.v).pending_export = std::vector<app::SecondsRange>{{1, 2}};
    app::stop_moments(view.v);
    EXPECT_FALSE(moments_of(view.v).pending_export);
}

// Polishing runs several clean-up steps, and a step that changes something adds one undo entry. A
// step with nothing to do adds none, which the second half checks on a project without clips.
TEST(FindMoments, PolishLowersMusicUnderSpeechAndAddsCaptionsInOneUndoStepEach) {
    core::Project p = talk(30.0);
    p.assets.emplace("song", asset("song", AssetKind::Audio, 60.0));
    core::MediaClip song = media("m1", "music", 0.0, 30.0, "song");
    // Louder than the 0.25 expected afterwards, so the change is sure to show.
    song.volume = 0.8;
    put(p, song);
    View view(p);
    const core::PolishSummary s = app::polish_short(view.v);
    EXPECT_EQ(s.pauses, 0u);  // no sound levels known: nothing is taken for a pause
    EXPECT_EQ(s.fillers, 0u);
    EXPECT_TRUE(s.music_lowered);
    EXPECT_GT(s.captions, 0u);
    EXPECT_EQ(project_of(view.v).clips.at("m1").get_if<core::MediaClip>()->volume, 0.25);
    // One entry for the music and one for the captions; the steps for pauses and fillers found
    // nothing and left no entry.
    EXPECT_EQ(history_of(view.v).undo.size(), 2u);
    EXPECT_EQ(playhead_of(view.v), 0.0);

    // Nothing to do: no entry.
    core::Project quiet = empty_project();
    quiet.tracks = {track("main", TrackKind::Video)};
    View nothing(quiet);
    EXPECT_EQ(app::polish_short(nothing.v), core::PolishSummary{});
    EXPECT_TRUE(history_of(nothing.v).undo.empty());
}

}  // namespace
}  // namespace find_moments_test

// The one-button short maker's steps on a headless view (no jobs run without a window: the
// reframing and waiting steps go straight on).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/shell_support.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"

namespace make_short_test {
namespace {

using namespace opstest;
using opstest::media;

// A wide 20 s talking video on the main track of a tall project, its words already heard.
core::Project wide_talk() {
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    core::Asset a = asset("talk", AssetKind::Video, 20.0);
    // A 16:9 picture in the 9:16 frame: fitted to the width it covers less than a third of the
    // height, so the fill step has real work to do.
    a.width = 1920;
    a.height = 1080;
    p.assets.emplace("talk", a);
    put(p, media("t1", "main", 0.0, 20.0, "talk"));
    core::words_to_json(
        p, "talk", std::vector<core::TranscriptWord>{{"Hello", 1.0, 1.5}, {"there.", 1.6, 2.0}, {"Welcome", 3.0, 3.5}},
        "en");
    return p;
}

// The same arrangement as the moments tests' view: folder and id seed come first because the view
// is built on them and must be gone before the folder is.
struct View {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{5};
    app::TestView v;
    explicit View(core::Project p) : v(make(std::move(p), dir.path)) {}
    static app::TestView make(core::Project p, const std::filesystem::path& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(std::move(p), std::move(fakes));
    }
};

TEST(MakeShort, TheImportedVideoFillsTheFrameAndTheShortIsFinishedWithASummary) {
    View view(wide_talk());
    // Set by hand, as if the run had already asked for its video. The import step acts only on a
    // view that is waiting at Importing, as the end of this test shows.
    moments_of(view.v).short_step = app::ShortStep::Importing;
    // This one call carries the run through to its end, so the results can be checked right after
    // it with no waiting.
    app::short_import_ended(view.v);
    EXPECT_EQ(moments_of(view.v).short_step, app::ShortStep::None);
    const core::MediaClip& clip = *project_of(view.v).clips.at("t1").get_if<core::MediaClip>();
    // Covering the frame takes 1920 / 607.5, about 3.16; the bound sits just below that.
    EXPECT_GT(clip.transform.scale, 3.0);  // a 16:9 picture covering a 9:16 frame
    EXPECT_TRUE(status_of(view.v).text.starts_with("Your Short is ready: added ")) << status_of(view.v).text;
    EXPECT_TRUE(status_of(view.v).text.ends_with(". Ctrl+Z undoes each step.")) << status_of(view.v).text;
    // The leading space and the missing plural let this match one caption as well as several; the
    // exact number is left open.
    EXPECT_NE(status_of(view.v).text.find(" caption"), std::string::npos) << status_of(view.v).text;
    EXPECT_FALSE(core::timeline_words(project_of(view.v)).empty());

    // Nothing happens for a view the short maker is not waiting on.
    const core::Project after = project_of(view.v);
    // The step is None by now, so both entry points must return without touching the project, a
    // repeated call included.
    app::short_import_ended(view.v);
    app::make_short_finish_step(view.v);
    EXPECT_EQ(project_of(view.v), after);
}

// Which main-track clips the short maker hands to the reframing, on a tall frame: a wide video always
// (it needs a large fill), a tall one only when it spans well past the frame's sides; never a
// reversed clip, a picture, another track's clip or one whose picture size is unknown.
TEST(MakeShort, TheReframeTakesVideosWiderThanTheFrame) {
    core::Project p = empty_project();
    p.tracks = {track("over", TrackKind::Video),
                track("main", TrackKind::Video)};  // the last video track is the main one
    // Registers a 30-second source with the given picture size. An empty width and height mean
    // that the size is not known.
    const auto sized = [&](std::string id, AssetKind kind, std::optional<std::uint32_t> w,
                           std::optional<std::uint32_t> h) {
        core::Asset a = asset(id, kind, 30.0);
        a.width = w;
        a.height = h;
        p.assets.emplace(id, a);
    };
    sized("wide", AssetKind::Video, 1920, 1080);
    sized("tall", AssetKind::Video, 1080, 1920);
    sized("photo", AssetKind::Image, 1920, 1080);
    sized("unsized", AssetKind::Video, std::nullopt, std::nullopt);
    // One main-track clip: its id, the source it shows, its scale, whether it plays backwards, and
    // whether the reframing should take it.
    struct Row {
        const char* id;
        const char* asset;
        double scale;
        bool reversed;
        bool taken;
    };
    // A 1080 by 1920 source at scale 1.0 fits the frame exactly. At 1.2 it is 1296 wide and is
    // taken; at 1.05 it is 1134, just 54 over, and is left alone. The unsized clip stays out even
    // at scale 2.0, since without a size its width cannot be worked out.
    const Row rows[] = {
        {"a-wide", "wide", 1.0, false, true},        {"b-tall", "tall", 1.0, false, false},
        {"c-tall-zoomed", "tall", 1.2, false, true}, {"d-tall-hair", "tall", 1.05, false, false},
        {"e-reversed", "wide", 1.0, true, false},    {"f-photo", "photo", 1.0, false, false},
        {"g-unsized", "unsized", 2.0, false, false},
    };
    double at = 0.0;
    for (const Row& r : rows) {
        core::MediaClip m = media(r.id, "main", at, 2.0, r.asset);
        m.transform.scale = r.scale;
        if (r.reversed) m.reversed = true;
        put(p, m);
        // Clips lie end to end, 2 s each, so none overlaps another on the main track.
        at += 2.0;
    }
    // A wide video that would qualify on the main track; its track alone keeps it out.
    put(p, media("z-over", "over", 0.0, 2.0, "wide"));
    std::vector<std::string> want;
    for (const Row& r : rows)
        if (r.taken) want.push_back(r.id);
    // The order counts as well: a-wide comes before c-tall-zoomed, as on the timeline.
    EXPECT_EQ(app::short_reframe_clips(p), want);
}

// One call ends whichever flow is waiting, and the flow decides where the sentence goes: the Short
// maker puts it in the status line, the moments search in its window.
TEST(MakeShort, FlowsThatCannotGoOnEndWithASentence) {
    View view(wide_talk());
    moments_of(view.v).short_step = app::ShortStep::Importing;
    app::end_waiting_flows(view.v, app::nothing_brought_in_text);
    EXPECT_EQ(moments_of(view.v).short_step, app::ShortStep::None);
    EXPECT_EQ(status_of(view.v).text, std::string(app::nothing_brought_in_text));

    // A stopped reframe ends the run quietly.
    moments_of(view.v).short_step = app::ShortStep::Reframing;
    // The second argument says that the reframing was stopped. The run then goes back to None and
    // does not go on to the finishing steps.
    app::short_reframe_ended(view.v, true);
    EXPECT_EQ(moments_of(view.v).short_step, app::ShortStep::None);

    // A moments run waiting for its import opens the window with the sentence.
    moments_of(view.v).find_after_import = true;
    app::end_waiting_flows(view.v, app::nothing_brought_in_text);
    // The window was closed until now, so it has to open as well, or nobody would see the message.
    EXPECT_TRUE(moments_of(view.v).window_open);
    EXPECT_EQ(moments_of(view.v).message, std::string(app::nothing_brought_in_text));
}

TEST(MakeShort, TheStatusNamesTheTooLongPlatforms) {
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    // 190 seconds is 3:10, ten seconds past the three-minute limit of the two platforms named.
    put(p, media("long", "main", 0.0, 190.0));
    // The summary holds 2 pauses, 0 fillers, 3.0 seconds cut, 0 captions and no lowered music.
    // Parts that are zero or false drop out of the sentence, so only the pauses are told.
    EXPECT_EQ(
        app::short_status_text({2, 0, 3.0, 0, false}, p),
        "Your Short is ready: cut 2 pauses (3.0 s). Ctrl+Z undoes each step. It's 03:10 long, which is too long for "
        "Reels (3 min) and Shorts (3 min). Trim it, or use Best moments to cut it into several Shorts.");
    p.settings.aspect = core::FrameFormat::Landscape;
    // The video is still 190 seconds long, but a landscape frame gets no word about those limits,
    // and an empty summary leaves just the fixed sentences.
    EXPECT_EQ(app::short_status_text({}, p), "Your Short is ready. Ctrl+Z undoes each step.");
}

}  // namespace
}  // namespace make_short_test

// The writer's rating of moment candidates, with the test writer program: the word ranking first,
// the writer's scores folded in, a writer that dies mid-run, Stop, and Make pressed while it rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/export_support.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/writer/writer_models.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/moments_writer.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"

namespace moments_writer_test {
namespace {

namespace fs = std::filesystem;
using namespace opstest;
using opstest::media;

// Here every seventh slot opens with "Why", so hooks come 35 seconds apart. At 1500 seconds that
// makes 300 slots, 43 of them hooks: enough speech for the 40 candidates the writer is asked
// about.
core::Project talk(double seconds) {
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    p.assets.emplace("talk", asset("talk", AssetKind::Video, seconds));
    put(p, media("t1", "main", 0.0, seconds, "talk"));
    std::vector<core::TranscriptWord> words;
    for (int slot = 0; slot * 5.0 + 5.0 <= seconds; ++slot)
        for (int w = 0; w < 6; ++w)
            words.push_back({w == 5 ? "point." : (slot % 7 == 0 && w == 0 ? "Why" : "word"), slot * 5.0 + w * 0.8,
                             slot * 5.0 + w * 0.8 + 0.6});
    core::words_to_json(p, "talk", words, "en");
    return p;
}

// The writer run of one test: the test writer as VEXEL_WRITER, a model file in the models folder and
// one script line per request.
struct WriterRun {
    // 25 minutes: the writer is asked about 40 moments that do not overlap, and moments run 15 to 58 s.
    export_test::Fixture f{talk(1500.0)};
    std::vector<core::Moment> asked;  // the candidates in the order the writer is asked about them
    // Held by pointer because its values depend on the folder and files that the constructor's
    // body sets up first. It is declared after the fixture, so it is released before the fixture
    // goes.
    std::unique_ptr<shell_test::EnvGuard> env;

    // Without a model the folder is still made but left empty, so a test can put in the one model
    // file it wants to be found.
    explicit WriterRun(const std::vector<std::string>& script, bool with_model = true) {
        fs::create_directories(f.dir.path / "Models");
        if (with_model) std::ofstream(f.dir.path / "Models" / app::quick_writer_model().file) << "GGUF model";
        std::ofstream out(f.dir.path / "script.txt");
        for (const std::string& line : script) out << line << "\n";
        // Closed by hand: the stream would otherwise stay open to the end of the constructor, and
        // its lines might not be on disk yet.
        out.close();
        env = std::make_unique<shell_test::EnvGuard>(
            std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
                {"VEXEL_WRITER", std::string(TEST_WRITER)},
                {"VEXEL_MODEL_DIR", (f.dir.path / "Models").string()},
                {"TEST_WRITER_SCRIPT", (f.dir.path / "script.txt").string()}});
        // Ranks the candidates in the same way as the search but keeps 40, not the ten it shows.
        // Script line i therefore answers for asked[i], which is how tests tell which moment gets
        // which score.
        asked = core::pick_moments(core::moment_candidates(core::timeline_words(project_of(f.vexel()))), 40);
    }
    // Runs before the members are destroyed, also when a failed assertion leaves the test early,
    // so that no writer or download goes on while its folder and environment are taken away.
    ~WriterRun() {
        f.act([](app::Vexel& v) { app::stop_moments(v); });
    }
    app::MomentsState& m() { return moments_of(f.vexel()); }
};

// Two rankings follow one another: the one by words is there as soon as the press returns, and the
// rated one replaces it when the job ends. The script raises one candidate from far down the list
// to show that the second ranking decides.
TEST(MomentsWriter, TheWordRankingShowsFirstAndTheWritersScoresDecideTheEnd) {
    std::vector<std::string> script(40, "Score: 2");
    // Candidate 25 lies outside the ten shown at first, so only its rating can bring it to the
    // top.
    script[25] = "Score: 10";
    script[30] = "Title: “A better title”";
    WriterRun run(script);
    // Script lines and candidates are paired by index, so fewer than 40 would make the checks
    // below look at the wrong moments.
    ASSERT_EQ(run.asked.size(), 40u);
    run.f.act([](app::Vexel& v) { app::find_moments(v); });
    ASSERT_TRUE(run.m().job);
    EXPECT_EQ(run.m().job->phase, app::MomentsPhase::Finding);
    EXPECT_EQ(run.m().job->total, 40u);
    EXPECT_EQ(run.m().moments.size(), 10u);  // the word ranking, at once
    EXPECT_EQ(run.m().moments[0], run.asked[0]);
    run.f.wait_for([&] { return !run.m().job; });
    EXPECT_FALSE(run.m().message);
    ASSERT_EQ(run.m().moments.size(), 10u);
    const core::Moment& best = run.m().moments[0];
    EXPECT_TRUE(best.judged);
    EXPECT_EQ(best.start, run.asked[25].start);
    // The writer's 10 is not the final score as it stands: it is folded into the score the
    // candidate already had from its words.
    EXPECT_DOUBLE_EQ(best.score, core::judged_moment_score(run.asked[25], 10.0));
    EXPECT_EQ(run.m().chosen, (std::vector<bool>{true, true, true, true, true, false, false, false, false, false}));
    // A title without a score changes the title only.
    core::Moment titled = run.asked[30];
    titled.title = "A better title";
    // The retitled moment has no score from the writer and may not be among the final ten. The
    // title is checked where it is listed, and the loop passes when it is not.
    for (const core::Moment& shown : run.m().moments) {
        if (shown.start == titled.start && shown.end == titled.end) {
            EXPECT_EQ(shown.title, "A better title");
        }
    }
}

// The writer's model row is the one the posts' quality picks. With only the better model's file in
// the models folder, Better rates the moments with it; Quick asks first whether to download its own
// model: "Not now" leaves the word ranking, "Download now" starts the job by fetching the model.
TEST(MomentsWriter, TheWriterModelIsTheRowThePostsQualityPicksAndAMissingOneIsAskedFor) {
    {
        WriterRun run(std::vector<std::string>(40, "Score: 10"), false);
        std::ofstream(run.f.dir.path / "Models" / app::better_writer_model().file) << "GGUF model";
        run.f.act([&](app::Vexel& v) {
            // Set in the same step as the press and ahead of it, since the search reads the
            // quality to choose the model.
            posts_of(v).quality = app::PostQuality::Better;
            app::find_moments(v);
        });
        EXPECT_FALSE(writing_of(run.f.vexel()).pending_download);
        // With no job this compares an empty value with the phase and fails with a readable
        // message, where going through the empty job would be undefined.
        EXPECT_EQ(run.m().job ? std::optional(run.m().job->phase) : std::nullopt, app::MomentsPhase::Finding);
        run.f.wait_for([&] { return !run.m().job; });
        EXPECT_TRUE(std::ranges::any_of(run.m().moments, [](const core::Moment& x) { return x.judged; }));
    }
    WriterRun run(std::vector<std::string>(40, "Score: 10"), false);
    std::ofstream(run.f.dir.path / "Models" / app::better_writer_model().file) << "GGUF model";
    // Used twice: once to be turned down, and once more to show that the question comes back and
    // can be accepted.
    const auto find = [&] {
        run.f.act([&](app::Vexel& v) {
            posts_of(v).quality = app::PostQuality::Quick;
            app::find_moments(v);
        });
    };
    find();
    // A reference to the live question, so it is read in full before the answer below clears it;
    // later checks fetch it anew.
    const std::optional<app::PendingDownload>& question = writing_of(run.f.vexel()).pending_download;
    ASSERT_TRUE(question);
    EXPECT_EQ(question->kind, "writer");
    EXPECT_EQ(question->size_mb, app::quick_writer_model().size_mb);
    EXPECT_EQ(question->action, app::DownloadAction::FindMoments);
    EXPECT_FALSE(run.m().job);
    EXPECT_TRUE(run.m().moments.empty()) << "the window waits for the answer";

    // Turning the download down lets the search go on at once without the writer: ten moments by
    // their words, with no job to wait for.
    run.f.act([](app::Vexel& v) { app::decline_pending_download(v); });
    EXPECT_FALSE(run.m().job);
    EXPECT_EQ(run.m().moments.size(), 10u);
    // The answer counts for this one search. Quick look stays off, which is why the next press
    // asks again.
    EXPECT_FALSE(run.m().quick_look);

    find();
    ASSERT_TRUE(writing_of(run.f.vexel()).pending_download);
    run.f.act([](app::Vexel& v) { app::confirm_pending_download(v); });
    ASSERT_TRUE(run.m().job);
    // The same job slot serves the download and the rating, and the phase tells which of them is
    // under way.
    EXPECT_EQ(run.m().job->phase, app::MomentsPhase::Downloading);
    EXPECT_EQ(app::moments_sheet_look(run.m()).status, "Downloading a model (once)… 0%");
    EXPECT_FALSE(writing_of(run.f.vexel()).pending_download);
    // Stop before the download gets anywhere: the destructor's.
}

TEST(MomentsWriter, AWriterThatDiesLeavesTheSimplerRankingWithASentence) {
    std::vector<std::string> script(40, "Score: 3");
    // The third request ends the writer, so two answers at most have come in by then.
    script[2] = "EXIT";
    WriterRun run(script);
    run.f.act([](app::Vexel& v) { app::find_moments(v); });
    run.f.wait_for([&] { return !run.m().job; });
    EXPECT_EQ(run.m().message, "The writer stopped before it finished. These are picked by a simpler score instead.");
    EXPECT_EQ(run.m().moments.size(), 10u);
    // An upper bound and not an exact count: the two rated candidates need not both be in the list
    // that is shown.
    EXPECT_LE(std::ranges::count_if(run.m().moments, [](const core::Moment& x) { return x.judged; }), 2);
}

// The writer's own words say why it failed: its first useful line of standard error, or the start
// failure of a writer program that is named but not there.
TEST(MomentsWriter, AFailedWriterIsToldInItsOwnWords) {
    struct Case {
        const char* what;
        const char* script;  // none: the named program does not exist
        std::string message;
    };
    // In the first case the shell script reads all of its input and then prints two lines to
    // standard error; the first is passed over and the second is told. The simpler-score sentence
    // follows after a space, and no full stop is added in between.
    const Case cases[] = {
        {"a line on standard error", "cat >/dev/null; echo 'llama_load: x' >&2; echo 'the model file is damaged' >&2",
         "the model file is damaged These are picked by a simpler score instead."},
        {"a named writer that is not there", nullptr,
         "Couldn't start the writer: writer.sh could not be started: No such file or directory These are picked by a "
         "simpler score instead."},
    };
    for (const Case& c : cases) {
        WriterRun run(std::vector<std::string>(40, "Score: 3"));
        const fs::path writer = run.f.dir.path / "writer.sh";
        // With no script the path is named but nothing is written there, so starting the program
        // is what fails.
        if (c.script != nullptr) {
            std::ofstream(writer) << "#!/bin/sh\n" << c.script << "\n";
            // The file has to be executable, or this case would turn into a second start failure.
            fs::permissions(writer, fs::perms::owner_all);
        }
        ::setenv("VEXEL_WRITER", writer.c_str(), 1);
        run.f.act([](app::Vexel& v) { app::find_moments(v); });
        // A job begins even for a writer that cannot be started; the failure arrives later and
        // ends it, as any other failure of the writer does.
        ASSERT_TRUE(run.m().job) << c.what;
        run.f.wait_for([&] { return !run.m().job; });
        EXPECT_EQ(run.m().message, c.message) << c.what;
        EXPECT_EQ(run.m().moments.size(), 10u) << c.what;  // the word ranking stays
    }
}

// Only a whole answer counts: a writer cut off in the middle of its first answer leaves no half a
// title behind (nor, had it got there, the 1 of a "Score: 10").
TEST(MomentsWriter, AnAnswerCutOffMidwayLeavesNothingBehind) {
    WriterRun run(std::vector<std::string>(40, "Score: 3"));
    const fs::path writer = run.f.dir.path / "writer.sh";
    // The printf ends without a newline, so the answer is never completed before the script exits.
    std::ofstream(writer) << "#!/bin/sh\ncat >/dev/null; printf 'Title: The big'\n";
    fs::permissions(writer, fs::perms::owner_all);
    ::setenv("VEXEL_WRITER", writer.c_str(), 1);
    run.f.act([&](app::Vexel& v) { app::find_moments(v); });
    ASSERT_TRUE(run.m().job);
    run.f.wait_for([&] { return !run.m().job; });
    EXPECT_EQ(run.m().message, "The writer stopped before it finished. These are picked by a simpler score instead.");
    // An empty list would let the loop below pass without checking a single moment.
    ASSERT_FALSE(run.m().moments.empty());
    for (const core::Moment& m : run.m().moments) {
        EXPECT_FALSE(m.judged);
        EXPECT_NE(m.title, "The big");
    }
}

// Stop has to take away the job, the queued picks and the child process together, and it leaves no
// message, because a run the user ended is not a failure.
TEST(MomentsWriter, StopEndsTheWriterAndNothingWaits) {
    WriterRun run({"HANG"});
    run.f.act([](app::Vexel& v) { app::find_moments(v); });
    ASSERT_TRUE(run.m().job);
    // Waits until the child process is really held. Stopping earlier would show nothing about
    // ending a running writer.
    run.f.wait_for([&] { return app::TestProbe::holds_process(run.m().writer_child); });
    run.f.act([](app::Vexel& v) {
        moments_of(v).pending_export = std::vector<app::SecondsRange>{{0, 20}};
        app::stop_moments(v);
    });
    // Checked with no further waiting: everything is cleared by the time the call returns.
    EXPECT_FALSE(run.m().job);
    EXPECT_FALSE(run.m().pending_export);
    EXPECT_FALSE(app::TestProbe::holds_process(run.m().writer_child));
    EXPECT_FALSE(run.m().message);
    EXPECT_EQ(run.m().moments.size(), 10u);  // the word ranking stays
}

TEST(MomentsWriter, MakeWhileRatingMakesTheSameMomentsWhenTheRatingEnds) {
    // The delay before each answer keeps the rating running while the picks below are made.
    std::vector<std::string> script(40, "SLEEP 20 Score: 5");
    WriterRun run(script);
    run.f.act([](app::Vexel& v) { app::find_moments(v); });
    ASSERT_TRUE(run.m().job);
    // A copy, since the rating may replace the list; place 7 is also outside the five ticked by
    // default.
    const core::Moment picked = run.m().moments[7];
    run.f.act([](app::Vexel& v) {
        moments_of(v).chosen.assign(moments_of(v).moments.size(), false);
        moments_of(v).chosen[7] = true;
        app::make_moment_shorts(v);
    });
    ASSERT_TRUE(run.m().pending_export);
    EXPECT_EQ(run.m().saved_count, 0u);
    run.f.wait_for([&] { return !run.m().job; });
    EXPECT_FALSE(run.m().pending_export);
    // The same moment ticked again and made, when the new list still holds it; else the list's own ticks.
    const auto same = std::ranges::find_if(run.m().moments, [&](const core::Moment& x) {
        // Looks for the moment by its times, within a hundredth of a second, because its place,
        // score and title may all have changed.
        return std::abs(x.start - picked.start) < 0.01 && std::abs(x.end - picked.end) < 0.01;
    });
    const auto ticked = static_cast<std::size_t>(std::ranges::count(run.m().chosen, true));
    // Holds in both outcomes: one Short when the picked moment is still listed, otherwise one for
    // each tick of the new list.
    EXPECT_EQ(run.m().saved_count, ticked);
    if (same != run.m().moments.end()) {
        EXPECT_EQ(ticked, 1u);
        EXPECT_TRUE(run.m().chosen[static_cast<std::size_t>(same - run.m().moments.begin())]);
    }
}

TEST(MomentsWriter, TheRequestHoldsItsFourKeysInOrder) {
    const core::JsonObject r = app::moments_prompt("Some words.", 7);
    std::vector<std::string> keys;
    // The keys are collected in the order the object hands them out, so the comparison fails on a
    // changed order as well as on a missing or extra key.
    for (const auto& [key, value] : r) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"system", "user", "max_tokens", "seed"}));
    EXPECT_EQ(r.find("max_tokens")->as_double(), 48.0);
    EXPECT_EQ(r.find("seed")->as_double(), 7.0);
    EXPECT_TRUE(r.find("user")->as_string().starts_with("Here is one part of a longer video:\n\nSome words.\n\n"));
    // The instruction text is pinned by its length in bytes, so a change to its wording usually
    // needs a new number here.
    EXPECT_EQ(r.find("system")->as_string().size(), 317u);
}

}  // namespace
}  // namespace moments_writer_test

// Exporting ticked moments as MP4 files through the real export engine: the names, a second export
// into the same folder, a folder that cannot be written, and the first failure stopping the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/export_support.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/shorts_export.hpp"
#include "core/export/settings.hpp"
#include "media/export/job_builder.hpp"
#include "tests/support/file_size_limit.hpp"

namespace shorts_export_test {
namespace {

namespace fs = std::filesystem;

// The export's thread, on a thread of its own as the editor runs it: it lowers the thread it runs on for good.
void run_export_thread(std::vector<media::ExportJob> jobs, base::Sender<app::MomentsJobMessage> tx, bool stopped,
                       std::uint64_t total) {
    // The thread is joined before the function returns. This makes the captures by reference
    // valid, and it means that all messages are already in the channel when a test starts to drain
    // it.
    std::thread([&] {
        app::export_shorts_thread(std::move(jobs), std::move(tx), std::make_shared<std::atomic<bool>>(stopped), total);
    }).join();
}
using export_test::Fixture;

// Two one-second moments of a generated three-second video, both ticked, found in this project.
void tick_two(app::Vexel& v) {
    // Both titles come out the same once cleaned for a file name, as the colon, the exclamation
    // mark and the ellipsis are dropped; just the leading number keeps the two files apart.
    moments_of(v).moments = {core::Moment{"a", "Why I quit: 3 lessons!", 0.0, 1.0, 8.0, false},
                             core::Moment{"b", "Why I quit: 3 lessons!…", 1.5, 2.5, 7.0, false}};
    moments_of(v).chosen = {true, true};
    // Without the fingerprint of this very project the export would refuse the moments as out of
    // date.
    moments_of(v).fingerprint = app::moments_fingerprint(project_of(v));
}

// Gives the names in byte order, because a directory is listed in no particular order. A space
// sorts before a dot, so "01 a (2).mp4" comes ahead of "01 a.mp4" in the expected lists.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

TEST(ShortsExport, EachTickedMomentBecomesANumberedFileAndNothingIsOverwritten) {
    Fixture f(export_test::video_project(3.0));
    const fs::path folder = f.dir.path / "Shorts";
    fs::create_directories(folder);
    const core::Project open = project_of(f.vexel());
    f.act(tick_two);
    f.act([&](app::Vexel& v) { app::export_chosen_moments(v, folder); });
    ASSERT_TRUE(moments_of(f.vexel()).job);
    EXPECT_EQ(moments_of(f.vexel()).job->phase, app::MomentsPhase::Exporting);
    EXPECT_EQ(moments_of(f.vexel()).job->total, 2u);
    f.wait_for([&] { return !moments_of(f.vexel()).job; });
    // The streamed part is evaluated only when the check fails, and then there is a message to
    // read.
    EXPECT_FALSE(moments_of(f.vexel()).message) << *moments_of(f.vexel()).message;
    EXPECT_EQ(moments_of(f.vexel()).export_folder, folder);
    EXPECT_EQ(moments_of(f.vexel()).saved_count, 2u);
    EXPECT_EQ(names_in(folder),
              (std::vector<std::string>{"01 Why I quit 3 lessons.mp4", "02 Why I quit 3 lessons.mp4"}));
    EXPECT_EQ(project_of(f.vexel()), open);
    // Remembered so that the second export can be shown to have left the first file alone.
    const auto first_size = fs::file_size(folder / "01 Why I quit 3 lessons.mp4");
    EXPECT_GT(first_size, 0u);

    f.act([&](app::Vexel& v) { app::export_chosen_moments(v, folder); });
    f.wait_for([&] { return !moments_of(f.vexel()).job; });
    // The names were taken, so each new file gets " (2)" before its ending while keeping its
    // number.
    EXPECT_EQ(names_in(folder),
              (std::vector<std::string>{"01 Why I quit 3 lessons (2).mp4", "01 Why I quit 3 lessons.mp4",
                                        "02 Why I quit 3 lessons (2).mp4", "02 Why I quit 3 lessons.mp4"}));
    EXPECT_EQ(fs::file_size(folder / "01 Why I quit 3 lessons.mp4"), first_size);

    // Moments of a video changed since: refused before anything is made.
    f.act([](app::Vexel& v) { project_of(v).id = "another"; });
    f.act([&](app::Vexel& v) { app::export_chosen_moments(v, folder); });
    // The refusal comes within the press itself: no job was started, so there is nothing to wait
    // for. A different project id was enough to make the fingerprint differ.
    EXPECT_FALSE(moments_of(f.vexel()).job);
    EXPECT_EQ(moments_of(f.vexel()).message, std::string(app::moments_out_of_date_text));
}

// A Short that cannot be written stops the export with the export panel's sentence for its cause.
TEST(ShortsExport, AShortThatCannotBeWrittenStopsWithItsCausesSentence) {
    struct Case {
        const char* what;
        bool under_a_file;  // the folder's path goes through a file
        rlim_t file_limit;  // a write past this many bytes fails as on a full drive; 0 none
        app::FailureCause cause;
    };
    for (const Case& c : {Case{"a folder under a file", true, 0, app::FailureCause::FolderGone},
                          Case{"a file size limit the Short passes", false, 16384, app::FailureCause::NoSpace}}) {
        SCOPED_TRACE(c.what);
        Fixture f(export_test::video_project(3.0));
        shell_test::write_text(f.dir.path / "file", "x");
        // In the first case the parent of the folder is a plain file, so the folder cannot be
        // made. That is also why the next line creates only the other one.
        const fs::path folder = c.under_a_file ? f.dir.path / "file" / "Shorts" : f.dir.path / "Shorts";
        if (!c.under_a_file) fs::create_directories(folder);
        const core::Project open = project_of(f.vexel());
        f.act(tick_two);
        {
            // The limit covers this block alone and is lifted before the results are checked. The
            // wait belongs inside it, because the files are written after the press has returned.
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.file_limit > 0) limit.emplace(c.file_limit);
            f.act([&](app::Vexel& v) { app::export_moments(v, folder); });
            f.wait_for([&] { return !moments_of(f.vexel()).job; });
        }
        EXPECT_EQ(moments_of(f.vexel()).message, "The export stopped: " + app::export_failure_sentence(c.cause));
        // A folder is kept only for an export that went through, so there must be none to offer
        // here.
        EXPECT_FALSE(moments_of(f.vexel()).export_folder);
        EXPECT_EQ(project_of(f.vexel()), open);
    }
}

TEST(ShortsExport, AShortWhoseNameAnotherExportFilledMeanwhileGoesBesideItAndTheSheetSaysSo) {
    Fixture f(export_test::video_project(1.0));
    const fs::path folder = f.dir.path / "Shorts";
    fs::create_directories(folder);
    core::Quality small = core::DEFAULT_QUALITY;
    // A small picture keeps the encoding short; the test is about names and not about quality.
    small.short_side = 240;
    std::vector<media::ExportJob> jobs;
    for (const char* name : {"01 a.mp4", "02 b.mp4"})
        jobs.push_back(media::build_export_job(project_of(f.vexel()), folder / name, small, {}, std::nullopt));
    // The press found both names free; another export then finished its video onto the first.
    shell_test::write_text(folder / "01 a.mp4", "the other export's video");
    auto [tx, rx] = base::Channel<app::MomentsJobMessage>::unbounded();
    // The jobs already carry their paths, so the clash can be noticed only while the thread runs.
    // It has to pick a free name at that point.
    run_export_thread(std::move(jobs), std::move(tx), false, 2);
    std::optional<app::MomentsJobMessage> last;
    while (auto m = rx.try_recv()) last = std::move(*m);
    ASSERT_TRUE(last);
    EXPECT_TRUE(std::holds_alternative<app::MomentsDoneMsg>(*last));
    // Compared inside a plain truth check, so a failure prints the sentence below and not the
    // bytes of a video.
    EXPECT_TRUE(shell_test::read_text(folder / "01 a.mp4") == "the other export's video")
        << "the Short replaced another export's video";
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"01 a (2).mp4", "01 a.mp4", "02 b.mp4"}));
    // Asking for the size of a missing file would throw; the list of names above has already
    // reported that case.
    if (fs::exists(folder / "01 a (2).mp4")) {
        EXPECT_GT(fs::file_size(folder / "01 a (2).mp4"), 1000u);
    }

    // Delivers the thread's last message to the view by hand, since no job of the view's own was
    // running here.
    f.act([&](app::Vexel& v) { app::apply_shorts_export_message(v, *last, folder); });
    EXPECT_EQ(moments_of(f.vexel()).export_folder, folder);
    const std::optional<std::string>& said = moments_of(f.vexel()).message;
    ASSERT_TRUE(said) << "nothing told where the Short went";
    EXPECT_NE(said->find("01 a.mp4"), std::string::npos) << *said;
    EXPECT_NE(said->find("“01 a (2).mp4”"), std::string::npos) << *said;
}

// Jobs run one after another, progress is reported on the way, and the last message is the
// outcome: done, failed, or failed with an empty text for a stopped run.
TEST(ShortsExport, TheFirstFailingJobEndsTheThread) {
    const core::Project p = export_test::video_project(1.0);
    const fs::path folder = fs::path(testing::TempDir()) / "shorts_export_thread";
    // Clears what an earlier run may have left, as a file already there would change the names
    // written.
    fs::remove_all(folder);
    fs::create_directories(folder);
    core::Quality small = core::DEFAULT_QUALITY;
    small.short_side = 240;
    std::vector<media::ExportJob> jobs;
    // The second path goes through a folder that is never made, so that job fails and the third
    // must not begin.
    for (const fs::path& out : {folder / "01 a.mp4", folder / "missing" / "02 b.mp4", folder / "03 c.mp4"})
        jobs.push_back(media::build_export_job(p, out, small, media::build_mix_sources(p), std::nullopt));
    auto [tx, rx] = base::Channel<app::MomentsJobMessage>::unbounded();
    run_export_thread(std::move(jobs), std::move(tx), false, 3);
    std::vector<app::MomentsJobMessage> got;
    while (auto m = rx.try_recv()) got.push_back(std::move(*m));
    ASSERT_GE(got.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<app::MomentsFailedMsg>(got.back()));
    EXPECT_FALSE(std::get<app::MomentsFailedMsg>(got.back()).text.empty());
    bool first_finished = false;
    // Stops one short of the end, because the last message is the failure checked above.
    for (std::size_t i = 0; i + 1 < got.size(); ++i) {
        // Throws when the message is of another kind, so this also checks that nothing but
        // progress comes before the failure.
        const auto& p0 = std::get<app::MomentsProgressMsg>(got[i]);
        // Counts finished jobs: 0 during the first and 1 during the second. A 2 would mean that
        // the failed job was counted as finished.
        EXPECT_LE(p0.done, 1u);
        EXPECT_EQ(p0.total, 3u);
        first_finished |= p0.done == 0 && p0.fraction == 1.0;
    }
    EXPECT_TRUE(first_finished);
    EXPECT_TRUE(fs::exists(folder / "01 a.mp4"));
    EXPECT_FALSE(fs::exists(folder / "03 c.mp4"));

    // A stopped run reports an empty text; an empty list is done at once.
    auto [tx2, rx2] = base::Channel<app::MomentsJobMessage>::unbounded();
    std::vector<media::ExportJob> one;
    one.push_back(media::build_export_job(p, folder / "04 d.mp4", small, {}, std::nullopt));
    // The stop flag is set before the thread starts, so even a run of one job ends as stopped.
    run_export_thread(std::move(one), std::move(tx2), true, 1);
    std::optional<app::MomentsJobMessage> last;
    while (auto m = rx2.try_recv()) last = std::move(*m);
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, app::MomentsJobMessage(app::MomentsFailedMsg{""}));
    auto [tx3, rx3] = base::Channel<app::MomentsJobMessage>::unbounded();
    // With no jobs the first message is already the outcome, so a single read is enough.
    run_export_thread({}, std::move(tx3), false, 0);
    const auto done = rx3.try_recv();
    ASSERT_TRUE(done);
    EXPECT_EQ(*done, app::MomentsJobMessage(app::MomentsDoneMsg{}));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace shorts_export_test

// The best-moments window drawn headless: its cards and buttons reach their operations, and its look
// against reference pictures.
#include <gtest/gtest.h>

#include <string>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/shorts/moments_window.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "core/tests/ops_support.hpp"

namespace moments_window_test {
namespace {

core::Project long_video() {
    using namespace opstest;
    // The project has no words at all, which the "Look again" press relies on. Its 4000 seconds
    // leave room for a moment that ends at 3630.
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 4000.0));
    put(p, opstest::media("c1", "main", 0.0, 4000.0, "v"));
    return p;
}

core::Moment moment(double start, double end, double score, std::string title, std::string text) {
    // The struct begins with the text and the title while this helper takes the times first, so
    // the arguments are put in the struct's order here. The closing false means not rated by the
    // writer.
    return core::Moment{std::move(text), std::move(title), start, end, score, false};
}

// An app with one open window that draws just the moments window over a plain background. Tests
// change the view through act() and press parts by their probe name, and both let the app settle
// before they return.
struct WindowApp {
    shell_test::TempDir dir;
    kittest::KitApp kit;
    gui::Entity<app::Vexel> view;

    WindowApp() {
        app::VexelFakes f;
        f.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(kit.t.app(), long_video(), std::move(f));
        act([](app::Vexel& v) {
            moments_of(v).window_open = true;
            // Listed by falling score, 8.1, 7.49 and 6.0, as a search would leave them.
            moments_of(v).moments = {
                moment(
                    59.6, 95.2, 8.1, "Why nobody tells you this",
                    "Here's the thing nobody tells you about starting out: the first year is mostly learning what not "
                    "to do, and that is fine, because every mistake teaches you something you keep."),
                moment(3599.6, 3630.0, 7.49, "The money question", "So how much did it cost?"),
                moment(120.0, 150.0, 6.0, "A short one", "It worked.")};
            moments_of(v).chosen = {true, false};  // shorter than the list: the third is not ticked
            // Makes the list count as found in this project, so that the Make button goes through.
            moments_of(v).fingerprint = app::moments_fingerprint(project_of(v));
        });
        kit.t.open_window({.size = {900, 700}}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([this] {
                gui::Window* w = gui::Window::current();
                w->note_rendered_entity(view.id());
                // Starts a new round of probes. The element that closes it is added as the last
                // child, after the window whose parts it has to take in.
                app::qa_frame_begin();
                return w->app().update(view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
                    gui::Div root = gui::div().relative().size_full().bg(app::kit::DEEP);
                    // A closed window gives no element, so only the background is drawn and its
                    // probes are gone, which tests use to see that it is closed.
                    if (auto window = app::render_moments_window(v)) root.child(std::move(*window));
                    return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
                });
            });
        });
        kit.t.run_until_parked();
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(kit.t.app(), view, [&](app::Vexel& v) { f(v); });
        kit.t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(kit.t.app(), view); }
    // Redraws and settles before it reads the probes, so the bounds belong to the present state
    // and not to an older frame. An empty result means that nothing of that name was drawn.
    std::optional<gui::Bounds> probe(const std::string& name) {
        kit.t.main_window().refresh();
        kit.t.run_until_parked();
        const app::ProbeRegistry r = app::qa_probe_snapshot();
        const auto it = r.find(name);
        if (it == r.end()) return std::nullopt;
        return it->second.full;
    }
    // Presses at a fraction of the part's width and half its height. For a card 400 wide at x =
    // 100, a dx of 0.1 lands at x = 140.
    void click(const std::string& name, float dx = 0.5f) {
        const auto b = probe(name);
        // This ends click() alone and not the test that called it, so later checks there still
        // run.
        ASSERT_TRUE(b) << name;
        kit.t.click({b->origin.x + b->size.width * dx, b->origin.y + b->size.height / 2});
        kit.t.run_until_parked();
    }
};

TEST(MomentsWindow, CardsTickAndPreviewAndTheButtonsReachTheirOperations) {
    WindowApp a;
    for (const char* id :
         {"moments-window", "moments-scrim", "moments-list", "moment-0", "moment-1", "moment-2", "moment-show-0",
          "moments-find", "moments-make", "moments-export", "moments-quick", "moments-x"})
        EXPECT_TRUE(a.probe(id)) << id;
    EXPECT_FALSE(a.probe("moments-error"));

    a.click("moment-1", 0.1f);
    EXPECT_EQ(moments_of(a.v()).chosen, (std::vector<bool>{true, true}));
    a.click("moment-1", 0.1f);
    EXPECT_EQ(moments_of(a.v()).chosen, (std::vector<bool>{true, false}));
    a.click("moment-2", 0.1f);  // past the tick list: nothing changes
    EXPECT_EQ(moments_of(a.v()).chosen, (std::vector<bool>{true, false}));

    a.click("moment-show-0");
    EXPECT_DOUBLE_EQ(playhead_of(a.v()), 59.6);
    EXPECT_EQ(moments_of(a.v()).chosen, (std::vector<bool>{true, false}));  // the card behind kept its tick

    a.click("moments-quick");
    EXPECT_TRUE(moments_of(a.v()).quick_look);

    a.click("moments-make");
    // One project, since the first card is the only one ticked by now.
    EXPECT_EQ(moments_of(a.v()).saved_count, 1u);
    EXPECT_TRUE(a.probe("moments-made"));

    // "Look again": the video has no speech to find moments in.
    a.click("moments-find");
    EXPECT_EQ(moments_of(a.v()).message, std::string(app::no_speech_for_moments_text));
    EXPECT_TRUE(a.probe("moments-error"));

    a.click("moments-x");
    EXPECT_FALSE(moments_of(a.v()).window_open);
    EXPECT_FALSE(a.probe("moments-window"));
}

TEST(MomentsWindow, WhileFindingMakeQueuesTheTicksAndStopReturnsToIdle) {
    WindowApp a;
    // A job with no task behind it: nothing will move it on or finish it, so the window stays in
    // this state until Stop is pressed.
    a.act([](app::Vexel& v) { moments_of(v).job = app::MomentsJob{app::MomentsPhase::Finding, 3, 40, 0.0, {}}; });
    for (const char* id : {"moments-stop", "moments-status", "moments-make"}) EXPECT_TRUE(a.probe(id)) << id;
    for (const char* id : {"moments-find", "moments-quick", "moments-export", "moments-made"})
        EXPECT_FALSE(a.probe(id)) << id;

    a.click("moments-make");
    ASSERT_TRUE(moments_of(a.v()).pending_export);
    // The one tick became one queued time range, and nothing has been saved yet.
    EXPECT_EQ(moments_of(a.v()).pending_export->size(), 1u);
    EXPECT_EQ(moments_of(a.v()).saved_count, 0u);

    a.click("moments-stop");
    EXPECT_FALSE(moments_of(a.v()).job);
    EXPECT_FALSE(moments_of(a.v()).pending_export);
    EXPECT_TRUE(a.probe("moments-find"));
    EXPECT_FALSE(a.probe("moments-status"));

    // A press inside the window keeps it; one on the dimmed area closes it and leaves the list.
    const auto window = a.probe("moments-window");
    ASSERT_TRUE(window);
    // Four pixels in from the lower left corner: inside the window but well away from its buttons.
    a.kit.t.click({window->origin.x + 4, window->origin.y + window->size.height - 4});
    a.kit.t.run_until_parked();
    EXPECT_TRUE(moments_of(a.v()).window_open);
    // Close to the corner of the app's window, where only the dimmed area lies.
    a.kit.t.click({4, 4});
    a.kit.t.run_until_parked();
    EXPECT_FALSE(moments_of(a.v()).window_open);
    EXPECT_EQ(moments_of(a.v()).moments.size(), 3u);
}

TEST(MomentsWindowPictures, ListedAndBusy) {
    WindowApp a;
    kittest::expect_reference_picture(a.kit.t, "moments_listed");
    a.act([](app::Vexel& v) {
        // The job and the message are set together, so the second picture shows a running search
        // with an error sentence next to it.
        moments_of(v).job = app::MomentsJob{app::MomentsPhase::Finding, 12, 40, 0.0, {}};
        moments_of(v).message = "The writer stopped before it finished. These are picked by a simpler score instead.";
    });
    kittest::expect_reference_picture(a.kit.t, "moments_finding");
}

}  // namespace
}  // namespace moments_window_test

// The real editor under a private X server: Home's "Long video → several Shorts" asks for the video
// (a stand-in `zenity` answers with a generated talking video), imports it, listens to it with the
// captions worker's test engine, lists the best moments, and "Make" saves a project per ticked moment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/tests/e2e_fixture.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace moments_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::member;
using e2e::number;

// Writes a shell script that prints the given path and exits. The folder returned goes first on
// the editor's PATH, so the script is found ahead of an installed chooser. Single quotes around
// the path let it hold spaces.
fs::path fake_chooser(const fs::path& folder, const fs::path& answer) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    std::ofstream script(bin / "zenity");
    script << "#!/bin/sh\nprintf '%s\\n' '" << answer.string() << "'\n";
    // Finished and closed before the file is made executable and run.
    script.close();
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    return bin;
}

// Three spoken sentences of about 16 s with a pause between them, heard in one go.
std::string heard_script() {
    std::string words;
    for (int s = 0; s < 3; ++s)
        for (int w = 0; w < 8; ++w) {
            // Sentences start at 0, 17 and 34 s with words 2 s apart. The last word of the first
            // ends at 14 + 1.8 = 15.8, which leaves a 1.2 s pause, and the last word of all ends
            // at 49.8, within the 52-second video.
            const double start = 17.0 * s + 2.0 * w;
            const std::string text = w == 7 ? "point." : (s == 0 && w == 0 ? "Why" : "word");
            // A comma goes before each word but the very first, as JSON allows none at the end.
            if (!words.empty()) words += ",";
            words += "[\"" + text + "\"," + std::to_string(start) + "," + std::to_string(start + 1.8) + "]";
        }
    // Two lines of JSON: one progress report that carries all the words, then the line that ends
    // the listen.
    return "{\"progress\":{\"done\":1,\"total\":1,\"secondsDone\":50,\"secondsTotal\":50,\"part\":null,\"language\":"
           "\"en\","
           "\"words\":[" +
           words + "]}}\n{\"done\":true}\n";
}

// Waits until the named part is on screen and gives its box, or nothing when the wait runs out.
// The box is where the part was in that one map, so a press should follow soon after.
std::optional<e2e::Box> wait_probe(testsupport::EditorWindow& editor, const std::string& name) {
    const auto map = editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
    if (!map) return std::nullopt;
    return e2e::probe(*map, name);
}

TEST(MomentsE2E, HomeToListedMomentsToTwoSavedShorts) {
    const fs::path folder = testsupport::own_test_folder("moments_e2e");
    fs::remove_all(folder);
    fs::create_directories(folder / "Models");
    std::ofstream(folder / "Models" / "ggml-tiny.bin") << "lmgg";
    std::ofstream(folder / "Models" / "ggml-base.bin") << "lmgg";  // the chosen model, for the close listen
    // The whole video is heard once with the fast model; then each ticked moment again.
    const std::string close =
        "{\"progress\":{\"done\":1,\"total\":1,\"secondsDone\":1,\"secondsTotal\":1,\"part\":null,\"language\":"
        "\"en\",\"words\":[[\"Closely\",0.6,0.9]]}}\n{\"done\":true}\n";
    // The worker's script has one section for each listen, split by a line of dashes: the whole
    // video first, then one close listen for each of the two ticked moments.
    std::ofstream(folder / "script.txt") << heard_script() << "---\n" << close << "---\n" << close;
    const fs::path video = testsupport::video_file({.width = 160, .height = 90, .seconds = 52.0, .audio = true});
    const fs::path bin = fake_chooser(folder, video);
    const char* path = std::getenv("PATH");
    testsupport::EditorWindow editor({.program = KORVANE_EXE,
                                      .env = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")},
                                              {"VEXEL_WINDOW", "1600x900"},
                                              {"VEXEL_CAPTIONS_WORKER_PROGRAM", FAKE_CAPTIONS_WORKER},
                                              {"VEXEL_CAPTIONS_WORKER", "always"},
                                              {"FAKE_CAPTIONS_SCRIPT", (folder / "script.txt").string()},
                                              {"VEXEL_MODEL_DIR", (folder / "Models").string()}}});
    // Asked before whether the editor is ready, so that a machine without a display skips the test
    // and does not fail it.
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto start = wait_probe(editor, "start-moments");
    ASSERT_TRUE(start);
    ASSERT_TRUE(editor.click("Korvane", start->cx(), start->cy()));
    // There is no writer model here: its download is asked for after the listen, and "Not now" ranks
    // the moments by their words.
    const auto asked = editor.wait_for(
        "map", [](const core::JsonValue& m) { return e2e::probe(m, "download-no").has_value(); },
        std::chrono::seconds(60));
    ASSERT_TRUE(asked) << editor.stderr_text();
    const auto not_now = e2e::probe(*asked, "download-no");
    ASSERT_TRUE(editor.click("Korvane", not_now->cx(), not_now->cy()));
    // Two are needed, as the test goes on to make two Shorts.
    const auto listed = editor.wait_for(
        "state", [](const core::JsonValue& s) { return number(member(s, "moments")) >= 2; }, std::chrono::seconds(60));
    ASSERT_TRUE(listed) << editor.stderr_text();
    EXPECT_TRUE(member(*listed, "momentsError")->is_null());
    ASSERT_TRUE(wait_probe(editor, "moments-window"));

    // Only the first two stay ticked.
    for (int i = 2; i < static_cast<int>(number(member(*listed, "moments"))); ++i) {
        const auto card = wait_probe(editor, "moment-" + std::to_string(i));
        ASSERT_TRUE(card);
        ASSERT_TRUE(editor.click("Korvane", card->x + 30, card->y + 12));
    }
    const auto make = wait_probe(editor, "moments-make");
    ASSERT_TRUE(make);
    ASSERT_TRUE(editor.click("Korvane", make->cx(), make->cy()));
    ASSERT_TRUE(wait_probe(editor, "moments-made"));
    std::size_t stored = 0;
    std::size_t heard_closely = 0;
    for (const auto& entry : fs::directory_iterator(editor.store_dir())) {
        if (entry.path().extension() != ".json") continue;
        ++stored;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The word comes only from the close listens, so a project that holds it was made on the
        // second hearing. The comparison adds 1 or 0.
        heard_closely += text.find("Closely") != std::string::npos;
    }
    // The open project (saved as it is edited) and the two Shorts, made on the words heard closely.
    EXPECT_GE(stored, 2u);
    // Two or three, because the open project may or may not have been saved by this moment.
    EXPECT_LE(stored, 3u);
    EXPECT_GE(heard_closely, 2u);
    // The test worker keeps its number of runs beside the script.
    std::ifstream runs(folder / "script.txt.runs");
    std::size_t listens = 0;
    runs >> listens;
    EXPECT_EQ(listens, 3u) << "one quick listen, then one per ticked moment";
    fs::remove_all(folder);
}

// The same start with the writer program present (the test writer giving every moment a score): the
// sheet lists the moments the writer rated, with the status gone when the rating ends.
TEST(MomentsE2E, TheWriterRatesTheMomentsTheSheetLists) {
    const fs::path folder = testsupport::own_test_folder("moments_writer_e2e");
    fs::remove_all(folder);
    fs::create_directories(folder / "Models");
    std::ofstream(folder / "Models" / "ggml-tiny.bin") << "lmgg";
    // The model file is already there, so this run goes from the listen to the rating without
    // asking for a download.
    std::ofstream(folder / "Models" / "qwen2.5-1.5b-instruct-q4_k_m.gguf") << "GGUF model";
    std::ofstream(folder / "script.txt") << heard_script();
    {
        std::ofstream writer(folder / "writer.txt");
        // Forty lines cover the most candidates a search asks about, so the script cannot run out.
        for (int i = 0; i < 40; ++i) writer << "Score: 9\n";
    }
    const fs::path video = testsupport::video_file({.width = 160, .height = 90, .seconds = 52.0, .audio = true});
    const fs::path bin = fake_chooser(folder, video);
    const char* path = std::getenv("PATH");
    testsupport::EditorWindow editor({.program = KORVANE_EXE,
                                      .env = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")},
                                              {"VEXEL_WINDOW", "1600x900"},
                                              {"VEXEL_CAPTIONS_WORKER_PROGRAM", FAKE_CAPTIONS_WORKER},
                                              {"VEXEL_CAPTIONS_WORKER", "always"},
                                              {"FAKE_CAPTIONS_SCRIPT", (folder / "script.txt").string()},
                                              {"VEXEL_MODEL_DIR", (folder / "Models").string()},
                                              {"VEXEL_WRITER", TEST_WRITER},
                                              {"TEST_WRITER_SCRIPT", (folder / "writer.txt").string()},
                                              {"TEST_WRITER_LOG", (folder / "writer.log").string()}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto start = wait_probe(editor, "start-moments");
    ASSERT_TRUE(start);
    ASSERT_TRUE(editor.click("Korvane", start->cx(), start->cy()));
    // Waits for a rated moment and not just for a list, since the ranking by words puts a list
    // there before the writer has answered.
    const auto rated = editor.wait_for(
        "state", [](const core::JsonValue& s) { return number(member(s, "momentsJudged")) >= 1; },
        std::chrono::seconds(60));
    ASSERT_TRUE(rated) << editor.stderr_text();
    EXPECT_TRUE(member(*rated, "momentsError")->is_null());
    EXPECT_GE(number(member(*rated, "moments")), 1);
    // The writer was asked once per candidate it rated.
    std::ifstream log(folder / "writer.log");
    std::size_t asked = 0;
    for (std::string line; std::getline(log, line);)
        asked += line.find("Here is one part of a longer video") != std::string::npos;
    EXPECT_GE(asked, 1u);

    // The sheet shows the list, and no status once the rating has ended.
    const auto map = editor.wait_for("map", [](const core::JsonValue& m) {
        // Both conditions have to hold in the same map: the list is drawn and the status line has
        // gone, so the rating is over.
        return e2e::probe(m, "moment-0").has_value() && !e2e::probe(m, "moments-status").has_value();
    });
    ASSERT_TRUE(map);
    EXPECT_TRUE(e2e::probe(*map, "moments-window"));
    EXPECT_TRUE(e2e::probe(*map, "moments-make"));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace moments_e2e_test

// The real editor under a private X server making a Short in one go: Home's "Turn a video into a
// Short" asks for the video (a stand-in `zenity` answers with a generated wide talking video), and the
// import, the face following, the listening (the captions worker's test engine) and the clean-up run
// to the status sentence; the same when the video is named in VEXEL_SHORT at start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace make_short_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::member;
using e2e::number;

// One launch of the editor with a chooser, a model file and a listening script of its own. The run
// starts from a press on Home or straight from the environment, and both end in the same check.
struct ShortRun {
    fs::path folder;
    fs::path video;
    std::unique_ptr<testsupport::EditorWindow> editor;

    ShortRun(const std::string& name, bool from_env) {
        folder = testsupport::own_test_folder(name);
        fs::remove_all(folder);
        fs::create_directories(folder / "Models");
        fs::create_directories(folder / "bin");
        std::ofstream(folder / "Models" / "ggml-base.bin") << "lmgg";
        std::ofstream(folder / "script.txt")
            << "{\"progress\":{\"done\":1,\"total\":1,\"secondsDone\":4,\"secondsTotal\":4,\"part\":null,\"language\":"
               "\"en\","
               "\"words\":[[\"Hello\",0.2,0.6],[\"there.\",0.7,1.2],[\"This\",2.0,2.3],[\"works.\",2.4,3.0]]}}\n"
               "{\"done\":true}\n";
        video = testsupport::video_file({.width = 320, .height = 180, .seconds = 4.0, .audio = true});
        {
            std::ofstream chooser(folder / "bin" / "zenity");
            // The block closes the file before it is made executable and the editor starts.
            chooser << "#!/bin/sh\nprintf '%s\\n' '" << video.string() << "'\n";
        }
        fs::permissions(folder / "bin" / "zenity", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        testsupport::EditorLaunch launch{
            .program = KORVANE_EXE,
            .env = {{"PATH", (folder / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")},
                    {"VEXEL_WINDOW", "1600x900"},
                    {"VEXEL_CAPTIONS_WORKER_PROGRAM", FAKE_CAPTIONS_WORKER},
                    {"VEXEL_CAPTIONS_WORKER", "always"},
                    {"FAKE_CAPTIONS_SCRIPT", (folder / "script.txt").string()},
                    {"VEXEL_MODEL_DIR", (folder / "Models").string()}}};
        // Names the video up front, so that the run needs neither a press on Home nor the chooser.
        if (from_env) launch.env.emplace_back("VEXEL_SHORT", video.string());
        editor = std::make_unique<testsupport::EditorWindow>(std::move(launch));
    }
    ~ShortRun() { fs::remove_all(folder); }

    // Waits for the summary, then checks the project: the clip fills the tall frame and has captions.
    void expect_finished_short() {
        // A long wait, since import, reframing, listening and clean-up all have to pass before the
        // notice appears.
        const auto done = editor->wait_for(
            "state",
            [](const core::JsonValue& s) { return e2e::text(member(s, "notice")).starts_with("Your Short is ready"); },
            std::chrono::seconds(90));
        // Leaves this method alone and not the calling test, so the call comes last in both tests.
        ASSERT_TRUE(done) << editor->stderr_text();
        EXPECT_TRUE(e2e::text(member(*done, "notice")).ends_with("Ctrl+Z undoes each step."))
            << e2e::text(member(*done, "notice"));
        EXPECT_EQ(e2e::text(member(*done, "aspect")), "Portrait");
        const auto project = editor->qa_json("project");
        ASSERT_TRUE(project);
        std::size_t captions = 0;
        double main_scale = 0.0;
        for (const auto& [id, clip] : member(*project, "clips")->as_object()) {
            const std::string type = e2e::text(member(clip, "type"));
            captions += type == "caption";
            // The transform is looked up first, because a clip without one would leave nothing to
            // read the scale from.
            if (type == "media" && member(clip, "transform"))
                main_scale = number(member(*member(clip, "transform"), "scale"));
        }
        EXPECT_GT(captions, 0u);
        // Covering the frame exactly would take about 3.16 for a 16:9 picture. The bound is loose,
        // but a picture merely fitted at 1.0 still fails it.
        EXPECT_GT(main_scale, 1.5);  // a wide picture covering the tall frame
    }
};

TEST(MakeShortE2E, HomesCardRunsTheWholeShortMaker) {
    ShortRun run("make_short_e2e_home", false);
    testsupport::EditorWindow& editor = *run.editor;
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "start-short").has_value(); });
    ASSERT_TRUE(map);
    const e2e::Box card = *e2e::probe(*map, "start-short");
    ASSERT_TRUE(editor.click("Korvane", card.cx(), card.cy()));
    run.expect_finished_short();
}

TEST(MakeShortE2E, VexelShortStartsTheSameRun) {
    ShortRun run("make_short_e2e_env", true);
    testsupport::EditorWindow& editor = *run.editor;
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // There is no press here: the run has to begin by itself once the editor is up.
    run.expect_finished_short();
}

}  // namespace
}  // namespace make_short_e2e_test

// What the best-moments window shows for each state of the job: status and bar, the make button's
// label, tooltip and whether it acts, the export offer and the footer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"

namespace moments_sheet_test {
namespace {

// One state of the window and what it should show. An empty phase means that no job runs,
// preparing is the wait for a listen, and an empty status or bar means that the part is not drawn.
struct SheetCase {
    const char* what;
    std::optional<app::MomentsPhase> phase;
    std::uint64_t done, total;
    double fraction;
    bool preparing;
    std::size_t ticked;
    std::optional<std::string> status;
    std::optional<double> bar;
    std::string make_label;
    std::string make_tip;
    bool make_clicks;
    bool offer_export;
};

TEST(MomentsSheet, StatusBarAndMakeButtonFollowTheJob) {
    const char* each = "Each becomes a project on the Home screen, to open and fine-tune.";
    const char* early = "Click now and they're made as soon as the titles are written.";
    // The texts count the item being worked on, the bars what is finished: 11 of 40 done reads "12
    // of 40" with the bar at 0.275. Exporting adds the running part, (1 + 0.5) / 5 = 0.3. A
    // download of 0.426 reads 43%. A total of 0 gives a bar of 0.0, so nothing is divided by zero.
    const std::vector<SheetCase> cases = {
        {"idle, nothing ticked", std::nullopt, 0, 0, 0, false, 0, std::nullopt, std::nullopt, "Make Shorts",
         "Tick the moments you want first.", false, false},
        {"idle, two ticked", std::nullopt, 0, 0, 0, false, 2, std::nullopt, std::nullopt, "Make 2 Shorts", each, true,
         true},
        {"preparing", std::nullopt, 0, 0, 0, true, 1, "Getting the video ready and listening to it…", std::nullopt,
         "Make 1 Short", early, true, false},
        {"downloading", app::MomentsPhase::Downloading, 0, 0, 0.426, false, 1, "Downloading a model (once)… 43%", 0.426,
         "Make 1 Short", early, true, false},
        {"finding", app::MomentsPhase::Finding, 11, 40, 0, false, 1,
         "Finding the best moments… 12 of 40. You can stop any time.", 11.0 / 40.0, "Make 1 Short", early, true, false},
        {"finding a total of 0", app::MomentsPhase::Finding, 0, 0, 0, false, 0,
         "Finding the best moments… 1 of 0. You can stop any time.", 0.0, "Make Shorts",
         "Tick the moments you want first.", false, false},
        {"listening", app::MomentsPhase::Listening, 2, 3, 0, false, 3,
         "Listening closely to the moments you ticked, for their captions… 3 of 3", 2.0 / 3.0, "Make 3 Shorts",
         "Wait for these to be made.", false, false},
        {"exporting the second of five, half done", app::MomentsPhase::Exporting, 1, 5, 0.5, false, 5,
         "Exporting Short 2 of 5…", 0.3, "Make 5 Shorts", "Wait for these to be made.", false, false},
    };
    for (const SheetCase& c : cases) {
        app::MomentsState m = app::MomentsState::default_state();
        // Six moments are more than the most ticks in the table, five, so the loop below stays
        // within the list.
        m.moments.assign(6, core::Moment{});
        m.chosen.assign(6, false);
        for (std::size_t i = 0; i < c.ticked; ++i) m.chosen[i] = true;
        if (c.phase) m.job = app::MomentsJob{*c.phase, c.done, c.total, c.fraction, {}};
        m.find_after_listening = c.preparing;
        const app::MomentsSheetLook look = app::moments_sheet_look(m);
        EXPECT_EQ(look.ticked, c.ticked) << c.what;
        EXPECT_EQ(look.status, c.status) << c.what;
        // Ends the test when one side has a bar and the other has none, since the next step reads
        // both values.
        ASSERT_EQ(look.fraction.has_value(), c.bar.has_value()) << c.what;
        if (c.bar) {
            EXPECT_NEAR(*look.fraction, *c.bar, 1e-9) << c.what;
        }
        EXPECT_EQ(look.make_label, c.make_label) << c.what;
        EXPECT_EQ(look.make_tip, c.make_tip) << c.what;
        EXPECT_EQ(look.make_clicks, c.make_clicks) << c.what;
        EXPECT_EQ(look.make_opacity, c.make_clicks ? 1.0f : 0.45f) << c.what;
        EXPECT_EQ(look.offer_export, c.offer_export) << c.what;
    }
}

// Once the picks are queued the button has a third look: it takes no press, like a disabled one,
// but is drawn at 0.75 and not at 0.45, and its label says what it waits for.
TEST(MomentsSheet, QueuedMomentsWaitForTheTitles) {
    app::MomentsState m = app::MomentsState::default_state();
    m.moments.assign(3, core::Moment{});
    m.chosen = {true, false, false};
    m.job = app::MomentsJob{app::MomentsPhase::Finding, 3, 40, 0, {}};
    m.pending_export = std::vector<app::SecondsRange>{{10, 40}};
    const app::MomentsSheetLook look = app::moments_sheet_look(m);
    EXPECT_EQ(look.make_label, "Making 1 when titles are done…");
    EXPECT_EQ(look.make_tip, "Your Shorts are made as soon as the titles are written. Stop cancels.");
    EXPECT_FALSE(look.make_clicks);
    EXPECT_EQ(look.make_opacity, 0.75f);
}

TEST(MomentsSheet, FooterNeverMentionsTheHelperUnderQuickLook) {
    EXPECT_EQ(app::moments_footer_note(true, false, 1066),
              "Quick look: picked by a simple score, so it is instant but rougher. Done on your computer. Nothing is "
              "uploaded.");
    EXPECT_EQ(app::moments_footer_note(false, true, 1066), "Done on your computer. Nothing is uploaded.");
    // The size comes in megabytes and is divided by 1024: 1066 / 1024 = 1.04 shows as 1.0, and
    // 2382 / 1024 = 2.33 as 2.3. Dividing by 1000 would give 1.1 and 2.4.
    EXPECT_EQ(
        app::moments_footer_note(false, false, 1066),
        "Done on your computer. Nothing is uploaded. The first time, it downloads a helper (1.0 GB); after that it "
        "works offline.");
    EXPECT_NE(app::moments_footer_note(false, false, 2382).find("(2.3 GB)"), std::string::npos);
}

}  // namespace
}  // namespace moments_sheet_test
