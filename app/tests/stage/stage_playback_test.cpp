// Playback on the headless app's virtual clock: ticks are sent by the test in place of the ticker
// thread, the sound goes to a real mixer without an output device, seen through a recording wrapper.
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/playback_support.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "base/thread.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/playback_state.hpp"

namespace stage_playback_test {
namespace {

using namespace std::chrono_literals;
using namespace opstest;
using opstest::media;

// A mixer with no output device (no audio driver can start), wrapped to record what it is told.
class RecordingSound final : public app::PlaybackSound {
public:
    // The mixer is built in a lambda so that the driver name is set before it starts; the
    // constructor body would be too late, since members are initialised first. The 1 overwrites a
    // value already in the environment, and the setting stays for the rest of the test process.
    RecordingSound()
        : mixer_([] {
              setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
              return ::media::start_audio_mixer();
          }()) {}
    // The start position is noted before the sources are moved on to the real mixer. The sources
    // themselves aren't kept, so tests can check where and how often the sound started, but not
    // what was in the mix.
    void play(double from, std::vector<::media::MixSource> sources) override {
        plays.push_back(from);
        mixer_.play(from, std::move(sources));
    }
    void stop() override {
        // Counts each call, whether or not anything was playing, so tests compare it with an
        // earlier count or a lower bound.
        ++stops;
        mixer_.stop();
    }
    std::optional<double> clock() const override { return mixer_.clock(); }
    bool has_device() const override { return mixer_.has_stream(); }
    std::pair<float, float> take_levels() override { return mixer_.take_levels(); }

    // One entry per start of the sound, in order: the size tells how often it started, the last
    // entry where it started most recently.
    std::vector<double> plays;
    int stops = 0;

private:
    ::media::Mixer mixer_;
};

// The asset is 20 s long but the clip uses 10 s of it, so the project ends at 10.0. The tests
// below count on that end for stopping, starting over and clamping a seek.
core::Project ten_seconds() {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, media("c1", "v1", 0.0, 10.0));
    return p;
}

// The ticked view with the recording mixer as its sound.
struct Fixture : playtest::TickedView {
    // Shared with the view, so a test can still read the records after the sound has been
    // attached.
    std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>();

    // The base view is built first, then the sound member, and only then does the body run, so the
    // sound exists by the time it is attached.
    explicit Fixture(core::Project p = ten_seconds()) : TickedView(std::move(p)) {
        with([&](app::Vexel& v) { app::attach_playback_sound(v, sound); });
    }
};

TEST(Playback, ShuttleRatesDoubleUpToEightAndOnlyNormalSpeedIsHeard) {
    Fixture f;
    std::vector<double> rates;
    for (int i = 0; i < 5; ++i) {
        f.with([](app::Vexel& v) { app::shuttle_forward(v); });
        rates.push_back(playback_of(f.v()).playback_rate);
    }
    // The first press starts at 1, the next three double it, and the fifth stays at 8.
    EXPECT_EQ(rates, (std::vector<double>{1, 2, 4, 8, 8}));
    // Five presses give a single start of the sound, the one at rate 1; the faster rates add none.
    EXPECT_EQ(f.sound->plays, (std::vector<double>{0.0}));
    // Back while playing forwards restarts backwards at -1, then doubles.
    f.with([](app::Vexel& v) {
        // Moved away from 0 first, because playing backwards from the start does nothing.
        playback_of(v).playhead = 5.0;
        app::shuttle_back(v);
    });
    EXPECT_EQ(playback_of(f.v()).playback_rate, -1.0);
    f.with([](app::Vexel& v) { app::shuttle_back(v); });
    EXPECT_EQ(playback_of(f.v()).playback_rate, -2.0);
    f.with([](app::Vexel& v) { app::shuttle_stop(v); });
    EXPECT_FALSE(playback_of(f.v()).playing);
    EXPECT_EQ(playback_of(f.v()).playback_rate, 1.0);
    // No tick was sent in this test, so the playhead is still exactly where it was put.
    EXPECT_EQ(playback_of(f.v()).playhead, 5.0);
}

TEST(Playback, StartsOverAtTheEndAndBackwardsAtTheStartDoesNothing) {
    Fixture f;
    f.with([](app::Vexel& v) {
        // Only 0.005 s before the end at 10.0, which already counts as being at the end, so play
        // begins again from 0. The same distance from 0 counts as the start below.
        playback_of(v).playhead = 9.995;
        app::toggle_play_pause(v);
    });
    EXPECT_TRUE(playback_of(f.v()).playing);
    EXPECT_EQ(playback_of(f.v()).playhead, 0.0);
    f.with([](app::Vexel& v) {
        app::stop_playback(v);
        playback_of(v).playhead = 0.005;
        app::shuttle_back(v);
    });
    EXPECT_FALSE(playback_of(f.v()).playing);
    EXPECT_FALSE(playback_of(f.v()).playback_task.has_value());
    // An empty project never plays.
    Fixture empty(empty_project());
    empty.with([](app::Vexel& v) { app::start_playback(v, 1.0); });
    EXPECT_FALSE(playback_of(empty.v()).playing);
}

// A song heard from the library drawer stops when the project plays, so the two never play together.
TEST(Playback, PlayStopsTheLibraryPreview) {
    Fixture f;
    f.with([](app::Vexel& v) {
        drawers_of(v).library.folder = "/nowhere";
        app::toggle_library_preview(v, core::LibraryItem{"Song", "song.wav", "chill", "", 30.0, std::nullopt});
    });
    // Makes sure a preview really is there, or the last check would pass without play having
    // stopped anything.
    ASSERT_TRUE(drawers_of(f.v()).preview_sound);
    f.with([](app::Vexel& v) { app::toggle_play_pause(v); });
    EXPECT_TRUE(playback_of(f.v()).playing);
    EXPECT_FALSE(drawers_of(f.v()).preview_sound);
}

TEST(Playback, TicksFollowTheClockAndStopAtTheEndWithThePlayheadThere) {
    Fixture f;
    f.with([](app::Vexel& v) {
        playback_of(v).playhead = 8.0;
        app::start_playback(v, 1.0);
    });
    f.tick_after(500ms);
    EXPECT_DOUBLE_EQ(playback_of(f.v()).playhead, 8.5);
    // 8.5 plus 2 s would be 10.5, past the end: the playhead is held to 10.0 and playback stops on
    // this tick.
    f.tick_after(2s);
    EXPECT_FALSE(playback_of(f.v()).playing);
    EXPECT_DOUBLE_EQ(playback_of(f.v()).playhead, 10.0);
    EXPECT_GE(f.sound->stops, 1);
    // Backwards at rate -2 runs down to 0.
    f.with([](app::Vexel& v) {
        playback_of(v).playhead = 1.0;
        app::start_playback(v, -2.0);
    });
    // 1.0 minus 2 × 1 s would be -1.0, so the playhead is held to 0 and playback stops.
    f.tick_after(1s);
    EXPECT_FALSE(playback_of(f.v()).playing);
    EXPECT_EQ(playback_of(f.v()).playhead, 0.0);
}

// A sound device whose clock the test sets: none until the sound is heard.
class ScriptedSound final : public app::PlaybackSound {
public:
    void play(double from, std::vector<::media::MixSource>) override {
        plays.push_back(from);
        // Each new play starts unheard, so a restart makes the playhead wait again until the test
        // sets a clock value.
        heard.reset();
    }
    void stop() override { ++stops; }
    std::optional<double> clock() const override { return heard; }
    // Claims a device, so playback waits for this clock instead of moving on by tick time alone.
    bool has_device() const override { return true; }
    std::pair<float, float> take_levels() override { return {0.0f, 0.0f}; }

    std::optional<double> heard;
    std::vector<double> plays;
    int stops = 0;
};

TEST(Playback, ThePlayheadWaitsForASoundThatStartsLateAndNeverStepsBack) {
    Fixture f;
    auto sound = std::make_shared<ScriptedSound>();
    f.with([&](app::Vexel& v) {
        // Takes the place of the recording sound the fixture attached, so the checks here read the
        // local one.
        app::attach_playback_sound(v, sound);
        playback_of(v).playhead = 3.0;
        app::start_playback(v, 1.0);
    });
    // Not heard for 0.9 s (a device just opened): the playhead holds rather than running ahead.
    std::vector<double> shown;
    for (int i = 0; i < 9; ++i) {
        f.tick_after(100ms);
        shown.push_back(playback_of(f.v()).playhead);
    }
    EXPECT_EQ(shown, std::vector<double>(9, 3.0));
    // Heard from 3.0 on: the playhead follows the sound, never behind what it showed.
    for (const double heard : {3.0, 3.02, 3.01, 3.15}) {
        sound->heard = heard;
        f.tick_after(20ms);
        shown.push_back(playback_of(f.v()).playhead);
    }
    // Skips the nine held values. The clock's step back from 3.02 to 3.01 shows as 3.02 again, and
    // 3.15 is followed once the clock is ahead.
    EXPECT_EQ(std::vector<double>(shown.begin() + 9, shown.end()), (std::vector<double>{3.0, 3.02, 3.02, 3.15}));
    // An edit restarts the mix where the playhead is: it holds again until that sound is heard.
    f.with([](app::Vexel& v) { app::restart_mix_at_playhead(v); });
    EXPECT_EQ(sound->plays.back(), 3.15);
    f.tick_after(500ms);
    EXPECT_EQ(playback_of(f.v()).playhead, 3.15);
    sound->heard = 3.16;
    f.tick_after(20ms);
    EXPECT_EQ(playback_of(f.v()).playhead, 3.16);
    EXPECT_TRUE(playback_of(f.v()).with_sound);

    // A sound never heard: after the wait the play goes on without it, from where it held.
    f.with([](app::Vexel& v) {
        app::stop_playback(v);
        playback_of(v).playhead = 1.0;
        app::start_playback(v, 1.0);
    });
    // Still within the wait: 2.9 s without a clock value leaves the playhead where it started.
    f.tick_after(2900ms);
    EXPECT_EQ(playback_of(f.v()).playhead, 1.0);
    const int stops = sound->stops;
    // 3.1 s in all is past the wait. This tick stops the sound, once, and gives it up but doesn't
    // move the playhead; time counts from here, so the next 0.5 s leads to 1.5 and not to 4.6.
    f.tick_after(200ms);
    EXPECT_EQ(playback_of(f.v()).playhead, 1.0);
    EXPECT_FALSE(playback_of(f.v()).with_sound);
    EXPECT_EQ(sound->stops, stops + 1);
    f.tick_after(500ms);
    EXPECT_DOUBLE_EQ(playback_of(f.v()).playhead, 1.5);
    EXPECT_TRUE(playback_of(f.v()).playing);
}

TEST(Playback, LoopsBetweenInAndOutAndRunsOnWhenStartedPastOut) {
    Fixture f;
    f.with([](app::Vexel& v) {
        project_of(v).extra.set("markIn", core::JsonValue(2.0));
        project_of(v).extra.set("markOut", core::JsonValue(5.0));
        playback_of(v).loop_playback = true;
        playback_of(v).playhead = 1.0;
        app::start_playback(v, 1.0);
    });
    // 1.0 plus 4.1 s is 5.1, just past Out at 5.0. The playhead goes to In exactly, without
    // carrying over the extra 0.1 s.
    f.tick_after(4100ms);
    // Back at In and playing again on a new ticker, the sound restarted there.
    EXPECT_TRUE(playback_of(f.v()).playing);
    EXPECT_EQ(playback_of(f.v()).playhead, 2.0);
    ASSERT_EQ(f.tickers.size(), 2u);
    EXPECT_EQ(f.sound->plays.back(), 2.0);
    f.tick_after(1s);
    EXPECT_DOUBLE_EQ(playback_of(f.v()).playhead, 3.0);

    f.with([](app::Vexel& v) {
        app::stop_playback(v);
        // Starting beyond Out leaves the loop out of play even though it is still on: 6.0 plus 5 s
        // runs to the end at 10.0 and stops there.
        playback_of(v).playhead = 6.0;
        app::start_playback(v, 1.0);
    });
    f.tick_after(5s);
    EXPECT_FALSE(playback_of(f.v()).playing);
    EXPECT_EQ(playback_of(f.v()).playhead, 10.0);
}

TEST(Playback, StopKeepsThePlayheadAndLoopSaysSo) {
    Fixture f;
    f.with([](app::Vexel& v) { app::start_playback(v, 1.0); });
    f.tick_after(1250ms);
    f.with([](app::Vexel& v) { app::toggle_play_pause(v); });
    EXPECT_FALSE(playback_of(f.v()).playing);
    EXPECT_DOUBLE_EQ(playback_of(f.v()).playhead, 1.25);
    EXPECT_FALSE(playback_of(f.v()).playback_task.has_value());
    f.with([](app::Vexel& v) { app::toggle_loop(v); });
    EXPECT_EQ(status_of(f.v()).text, app::loop_on_text);
    f.with([](app::Vexel& v) { app::toggle_loop(v); });
    EXPECT_EQ(status_of(f.v()).text, app::loop_off_text);
}

TEST(Playback, AnEditOrUndoWhilePlayingRestartsTheSoundAtThePlayhead) {
    Fixture f;
    f.with([](app::Vexel& v) { app::start_playback(v, 1.0); });
    f.tick_after(1500ms);
    f.with([](app::Vexel& v) {
        app::edit_with_undo(v, [](core::Project& p) { p.clips.at("c1").get_if<core::MediaClip>()->volume = 0.5; });
    });
    // Asserted, not just expected, so that the position read next is surely that of the restart
    // and not of the first play at 0.0.
    ASSERT_EQ(f.sound->plays.size(), 2u);
    EXPECT_DOUBLE_EQ(f.sound->plays.back(), 1.5);
    f.tick_after(500ms);
    f.with([](app::Vexel& v) { app::undo(v); });
    ASSERT_EQ(f.sound->plays.size(), 3u);
    EXPECT_DOUBLE_EQ(f.sound->plays.back(), 2.0);
    // Playback itself went on: the same ticker.
    EXPECT_TRUE(playback_of(f.v()).playing);
    EXPECT_EQ(f.tickers.size(), 1u);
    // Silent playback and fast playback hear nothing when edited.
    f.with([](app::Vexel& v) { app::start_playback(v, 2.0); });
    // Redo puts the 0.5 volume back while playing at rate 2, and the count of starts stays at
    // three.
    f.with([](app::Vexel& v) {
        app::undo(v);
        app::redo(v);
    });
    EXPECT_EQ(f.sound->plays.size(), 3u);
}

TEST(Playback, ATickerThatCannotStartStopsPlaybackWithASentence) {
    Fixture f;
    f.with([](app::Vexel& v) {
        // Stands in for the function that starts the ticker and returns an error, so no thread is
        // made. The reason for EAGAIN ends up in the brackets of the status sentence.
        playback_of(v).start_ticker = [](base::Sender<app::PlaybackTick>) -> std::expected<base::Thread, std::string> {
            return std::unexpected(base::thread_refusal_reason(EAGAIN));
        };
        app::start_playback(v, 1.0);
    });
    EXPECT_FALSE(playback_of(f.v()).playing);
    EXPECT_FALSE(playback_of(f.v()).playback_task.has_value());
    EXPECT_EQ(status_of(f.v()).text, "Playback couldn't start (the computer has too many programs running).");
}

TEST(Playback, TheTickerThreadTicksIntoOneSlotAndEndsWhenNobodyListens) {
    auto [tx, rx] = base::Channel<app::PlaybackTick>::bounded(1);
    // The sender moves into the thread. This test runs in real time, so the 2 s below is a limit
    // on waiting and not the tick interval.
    auto thread = app::start_playback_ticker(std::move(tx));
    ASSERT_TRUE(thread.has_value()) << thread.error();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rx.recv_timeout(2s).has_value());
    // Never more than one tick waits, however long nobody takes them.
    EXPECT_LE(rx.size(), 1u);
    { auto gone = std::move(rx); }
    // The receiver must be gone before this: the thread ends only when a send finds nobody
    // listening, so joining earlier would wait forever.
    thread->join();  // ends at its next send
}

TEST(Seek, HoldsToTheProjectPutsOnTheFrameGridAndStopsPlayback) {
    struct Case {
        double to;
        std::uint32_t fps;
        double expected;
    };
    // Times are clamped to 0 to 10, then rounded to the nearest frame: 1.02 × 30 is 30.6, so frame
    // 31, while 1.01 × 30 is 30.3, so frame 30 and 1.0 s. A rate of 0 gives the same result as 30,
    // and a time that is not a number goes to 0.
    for (const Case c : {Case{-5.0, 30, 0.0}, Case{99.0, 30, 10.0}, Case{1.02, 30, 31.0 / 30.0}, Case{1.01, 30, 1.0},
                         Case{1.02, 0, 31.0 / 30.0}, Case{std::nan(""), 30, 0.0}, Case{1.01, 25, 1.0}}) {
        core::Project p = ten_seconds();
        p.settings.fps = c.fps;
        app::TestView v = app::TestView(std::move(p));
        // The returned time must match the playhead, so callers can use it as the place actually
        // reached.
        EXPECT_DOUBLE_EQ(app::seek_to(v, c.to), c.expected) << c.to << " at " << c.fps;
        EXPECT_DOUBLE_EQ(playback_of(v).playhead, c.expected);
    }
    app::TestView empty = app::TestView(empty_project());
    EXPECT_EQ(app::seek_to(empty, 3.0), 0.0);

    Fixture f;
    // Started at rate 2 so that the checks also show the seek putting the rate back to 1.
    f.with([](app::Vexel& v) { app::start_playback(v, 2.0); });
    f.with([](app::Vexel& v) { (void)app::seek_to(v, 4.0); });
    EXPECT_FALSE(playback_of(f.v()).playing);
    EXPECT_EQ(playback_of(f.v()).playback_rate, 1.0);
    EXPECT_EQ(playback_of(f.v()).playhead, 4.0);
}

}  // namespace
}  // namespace stage_playback_test
