// Cut to the beat on a view with a real application: the "beats" thread on a generated click track,
// the beat markers as one undo step, one job at a time, the cut to every N-th beat, the tools panel's
// choices, and the sentences for input that gives no beats.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "app/tests/kit_fixture.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/beats.hpp"
#include "core/passes/markers.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace beats_test_app {
namespace {

using namespace std::chrono_literals;
using namespace opstest;
using opstest::media;

// Clicks every 0.5108 s (117.45 beats a minute) for 8 s.
std::filesystem::path click_track() {
    // The sound is 0.9 during the first 5 ms of each 0.510839 s period and silent otherwise. In 8
    // s that gives 16 clicks, the last near 7.66 s. The commas are escaped because ffmpeg's filter
    // syntax uses a bare comma to separate filters.
    return testsupport::make_media(
        "clicks_22hops.wav",
        {"-f", "lavfi", "-i", "aevalsrc='if(lt(mod(t\\,0.5108390)\\,0.005)\\,0.9\\,0)':s=44100:d=8", "-ac", "2"});
}

// The source path is stored as given and need not exist, which lets tests name a missing file.
// has_audio sets what the asset claims about itself, independently of what the file holds.
core::Project song_project(const std::string& src, bool has_audio = true) {
    core::Project p = empty_project();
    p.tracks = {track("main"), track("music", TrackKind::Audio), track("t1", TrackKind::Text)};
    core::Asset song = asset("song", AssetKind::Audio, 8.0, has_audio);
    song.src = src;
    p.assets.emplace("song", song);
    put(p, media("s", "music", 0.0, 8.0, "song"));
    put(p, text("title", "t1", 0.0, 2.0));
    return p;
}

struct BeatsView {
    // Must be declared before view: members are built in this order and the view needs the running
    // application. They are destroyed in reverse, so the view's handle goes first.
    kittest::KitApp k;
    gui::Entity<app::Vexel> view;
    explicit BeatsView(core::Project p) : view(app::new_test_vexel(k.t.app(), std::move(p), {})) {}
    template <class F>
    void with(F f) {
        // After the callback the application runs until it has no more ready work, so follow-up
        // tasks have had their turn when with() returns. Inside the callback they have not.
        vexeltest::update_view(k.t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        k.t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(k.t.app(), view); }
    std::string status() { return status_of(v()).text; }
    void wait_for_job() {
        // Polls at most 3000 times with 10 ms sleeps, so about 30 s at the least before giving up.
        // The sleep gives the job's thread time, and running the application lets its answer
        // arrive. With no job running the loop ends at once.
        for (int i = 0; i < 3000 && app::beat_job_running(v()); ++i) {
            std::this_thread::sleep_for(10ms);
            k.t.run_until_parked();
        }
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's own
        // checks still run.
        ASSERT_FALSE(app::beat_job_running(v()));
    }
};

TEST(FindBeats, MarksTheBeatsOfAClickTrackInOneUndoStepOneJobAtATime) {
    BeatsView b(song_project(click_track().string()));
    b.with([](app::Vexel& v) { selection_of(v).selected_clip = "s"; });
    const std::size_t undo_before = history_of(b.v()).undo.size();
    // Both presses happen in one callback, before the application gets to run again, so the second
    // one meets a job that is still marked as running.
    b.with([](app::Vexel& v) {
        app::find_beats(v);
        EXPECT_TRUE(app::beat_job_running(v));
        // Cleared so that any text found after the second press must have come from that press.
        status_of(v).text.clear();
        app::find_beats(v);  // a second press while it runs
        EXPECT_EQ(status_of(v).text, "") << "the second press says nothing";
    });
    b.wait_for_job();
    const std::vector<double> beats = core::beat_times(project_of(b.v()));
    // The track holds 16 clicks, so the search may miss two at most. The exact count is left open,
    // and the status below is built from the number actually marked.
    EXPECT_GE(beats.size(), 14u);
    EXPECT_EQ(history_of(b.v()).undo.size(), undo_before + 1) << "the markers are one step; the second press made none";
    // 60 / 0.510839 is about 117.45, shown as 117.
    EXPECT_TRUE(b.status().starts_with("Marked " + std::to_string(beats.size()) + " beats (117 BPM)")) << b.status();
}

TEST(FindBeats, InputThatGivesNoBeatsSaysWhyAndChangesNothing) {
    const std::string clicks = click_track().string();
    struct Case {
        const char* what;
        std::string src;
        bool has_audio;
        const char* select;
        bool reversed;
        std::string_view says;
    };
    // The last source is a folder: it exists, so it gets past the missing-file answer and fails on
    // reading instead. For that case the expected text is just the beginning of the message, hence
    // starts_with below.
    const Case cases[] = {
        {"a title selected", clicks, true, "title", false, app::beats_click_song_text},
        {"nothing selected", clicks, true, nullptr, false, app::beats_click_song_text},
        {"a missing song file", "/nowhere/song.wav", true, "s", false, app::beats_file_missing_text},
        {"a sound-less clip", clicks, false, "s", false, app::beats_no_sound_text},
        {"a reversed clip", clicks, true, "s", true, app::beats_reversed_text},
        {"a file that is no sound", testsupport::fixture_dir().string(), true, "s", false,
         app::beats_read_error_prefix},
    };
    for (const Case& c : cases) {
        core::Project p = song_project(c.src, c.has_audio);
        if (c.reversed) p.clips.at("s").get_if<core::MediaClip>()->reversed = true;
        BeatsView b(std::move(p));
        // The project is compared as JSON text, so a stray marker or any other saved change would
        // show.
        const std::string before = core::project_to_json(project_of(b.v()));
        b.with([&](app::Vexel& v) {
            if (c.select) selection_of(v).selected_clip = c.select;
            app::find_beats(v);
        });
        // Some cases are turned down without a job and others may start one; waiting covers both,
        // as it returns at once when nothing runs.
        b.wait_for_job();
        EXPECT_TRUE(b.status().starts_with(c.says)) << c.what << ": " << b.status();
        EXPECT_EQ(core::project_to_json(project_of(b.v())), before) << c.what;
    }
}

TEST(FindBeats, AJobThatEndsWithoutAnAnswerFreesTheButtonAndChangesNothing) {
    BeatsView b(song_project(click_track().string()));
    const std::string before = core::project_to_json(project_of(b.v()));
    const std::string status = b.status();
    b.with([](app::Vexel& v) {
        auto [tx, rx] = base::Channel<app::BeatOutcome>::bounded(1);
        // The receiver is handed over first and the sender dropped afterwards, so the watcher sees
        // a channel that closes empty. The view must then count the job as ended, or find_beats
        // would go on refusing new searches.
        app::watch_beat_job(v, std::move(rx), {});
        tx.reset();  // the job died before sending anything
    });
    b.wait_for_job();
    // The status is left as it was too: a job without an answer reports neither beats nor an
    // error.
    EXPECT_EQ(b.status(), status);
    EXPECT_EQ(core::project_to_json(project_of(b.v())), before);
    // The button works again: a new search starts.
    b.with([](app::Vexel& v) {
        selection_of(v).selected_clip = "s";
        app::find_beats(v);
        EXPECT_TRUE(app::beat_job_running(v));
    });
    b.wait_for_job();
}

TEST(CutToBeats, EveryTwoBeatsRetimesTheMainTrackAsOneStep) {
    core::Project p = song_project("/nowhere/song.wav");
    p.assets.emplace("v", asset("v", AssetKind::Video, 100.0));
    put(p, media("a", "main", 0.0, 2.2));
    put(p, media("b", "main", 2.2, 2.2));
    // Beats are set directly as markers 0.5 s apart, so no sound is read and the song's path may
    // be a false one. The clips end at 2.2 and 4.4, neither of them on a beat, so both have to be
    // retimed.
    core::set_beat_markers(p, std::vector<double>{0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0});
    app::TestView v = app::TestView(std::move(p));
    const std::size_t undo_before = history_of(v).undo.size();
    app::cut_to_beats_clicked(v, 2);
    EXPECT_EQ(status_of(v).text, "2 clips now cut on the beat.");
    EXPECT_EQ(history_of(v).undo.size(), undo_before + 1);
    // The clips end to end, each ending on a beat, two beats apart at least.
    const std::vector<double> beats = core::beat_times(project_of(v));
    const auto on_beat = [&](double t) {
        // The tolerance absorbs floating-point rounding from the retiming; it is far smaller than
        // the 0.5 s between beats.
        return std::ranges::any_of(beats, [t](double b) { return std::abs(b - t) < 1e-6; });
    };
    const double a_end = project_of(v).clips.at("a").start() + project_of(v).clips.at("a").duration();
    const double b_end = project_of(v).clips.at("b").start() + project_of(v).clips.at("b").duration();
    EXPECT_DOUBLE_EQ(project_of(v).clips.at("b").start(), a_end);
    EXPECT_TRUE(on_beat(a_end)) << a_end;
    EXPECT_TRUE(on_beat(b_end)) << b_end;
    // Two beats of 0.5 s make 1.0 s, the shortest length "b" may have after the cut.
    EXPECT_GE(b_end - a_end, 1.0 - 1e-6);
    // Again: nothing left to change, no step.
    app::cut_to_beats_clicked(v, 2);
    // With the ends already on beats the second cut finds no change, and it must not leave an
    // empty undo step.
    EXPECT_EQ(status_of(v).text, "Nothing to change.");
    EXPECT_EQ(history_of(v).undo.size(), undo_before + 1);
}

}  // namespace
}  // namespace beats_test_app

namespace beat_results_test {
namespace {

using namespace opstest;

core::Marker marker(std::string id, double time, std::string_view flag = {}) {
    core::Marker m;
    m.id = std::move(id);
    m.time = time;
    // The flag becomes a true entry among the marker's extra keys; "beat" is the one these tests
    // use to make a beat marker. Without a flag the marker is a plain one.
    if (!flag.empty()) m.extra.set(std::string(flag), core::JsonValue(true));
    return m;
}

std::vector<double> beat_marks(const core::Project& p) {
    std::vector<double> out;
    for (const core::Marker& m : p.markers)
        if (core::is_beat_marker(m)) out.push_back(m.time);
    // Sorted so that the checks do not depend on the order in which the project keeps its markers.
    std::ranges::sort(out);
    return out;
}

// The answer fitted to the clip's timing: only beats inside the used part of the source are kept,
// turned into timeline time; the tempo shown is the song's tempo times the clip's speed.
TEST(BeatResults, KeptInRangeAndTempoTimesSpeed) {
    const media::BeatAnalysis song{{0.5, 1.0, 2.0, 3.0, 4.0, 5.0}, 60.0};
    const struct {
        const char* name;
        // The values are start, duration, source start, speed and reversed. In the first case 1.5
        // s at speed 2 uses 3 s of source from 1.0. The beats at 1, 2 and 3 land at 10 + (beat -
        // 1) / 2, which is 10.0, 10.5 and 11.0, and the tempo becomes 60 * 2 = 120.
        app::BeatClipTiming timing;
        std::vector<double> marks;
        std::string status;
    } cases[] = {
        // [1, 4) of the source: 4.0 is its end and left out.
        {"speed 2 from 1 s",
         {10.0, 1.5, 1.0, 2.0, false},
         {10.0, 10.5, 11.0},
         "Marked 3 beats (120 BPM). Clips now snap to them."},
        {"end is left out",
         {0.0, 2.0, 1.0, 1.0, false},
         {0.0, 1.0},
         "Marked 2 beats (60 BPM). Clips now snap to them."},
        {"all outside", {0.0, 1.0, 6.0, 1.0, false}, {}, "Marked 0 beats (60 BPM). Clips now snap to them."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p = empty_project();
        // The old beat at 0.25 is in none of the expected lists, so the comparison also proves
        // that a new answer replaces earlier beat markers.
        p.markers = {marker("old", 0.25, "beat"), marker("note", 0.7)};
        app::TestView v = app::TestView(p);
        app::apply_beat_result(v, app::BeatOutcome(song), c.timing);
        EXPECT_FALSE(app::beat_job_running(v));
        EXPECT_EQ(beat_marks(project_of(v)), c.marks);
        EXPECT_EQ(project_of(v).markers.size(), c.marks.size() + 1);  // the plain marker stays
        EXPECT_EQ(status_of(v).text, c.status);
        // This holds for the case with no marks as well: the song had beats, so the old marker is
        // removed as a normal, undoable step.
        EXPECT_EQ(history_of(v).undo.size(), 1u);
    }
}

TEST(BeatResults, FailuresReversedAndNoBeatChangeNothing) {
    const struct {
        const char* name;
        // Holds either the analysis or an error string, which is shown after a fixed opening.
        app::BeatOutcome outcome;
        bool reversed;
        std::string_view status;
    } cases[] = {
        {"failure", std::unexpected(std::string("the file is damaged")), false,
         "Couldn't read the sound: the file is damaged"},
        {"reversed, beats or not", media::BeatAnalysis{{1.0, 2.0}, 90.0}, true, app::beats_reversed_text},
        {"no beat", media::BeatAnalysis{{}, 0.0}, false, app::beats_no_steady_text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p = empty_project();
        // An earlier beat marker is present so that an answer without usable beats can be seen to
        // leave it in place.
        p.markers = {marker("old", 0.25, "beat")};
        app::TestView v = app::TestView(p);
        // The timing covers 0..4 of the source, so the reversed case's beats at 1.0 and 2.0 would
        // be in range; the reversed flag alone keeps them out.
        app::apply_beat_result(v, c.outcome, {0.0, 4.0, 0.0, 1.0, c.reversed});
        EXPECT_EQ(status_of(v).text, c.status);
        EXPECT_EQ(project_of(v), p);
        EXPECT_TRUE(history_of(v).undo.empty());
    }
}

}  // namespace
}  // namespace beat_results_test
