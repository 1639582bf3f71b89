// The pointer sampling loop driven by a scripted pointer and a stepped clock, and the real
// "cursor-recorder" thread started and finished as a recording does.
#include "media/record/cursor_recorder.hpp"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "base/thread.hpp"
#include "tests/support/poll.hpp"

namespace rec_cursor_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Reading = std::optional<media::CursorSample>;

// Runs the loop over `readings`, one per poll; the clock starts `offset` after the start instant and
// moves on by each requested sleep. Stops after the last reading.
core::CursorTrack run_script(std::vector<Reading> readings, Clock::duration offset = {}) {
    const auto start = Clock::now();
    auto fake_now = start + offset;
    std::atomic<bool> stop{false};
    std::size_t next = 0;
    media::CursorSource source([&]() -> Reading {
        const Reading r = readings.at(next++);
        if (next == readings.size()) stop = true;
        return r;
    });
    media::CursorPacing pacing;
    pacing.now = [&] { return fake_now; };
    pacing.sleep = [&](std::chrono::nanoseconds d) { fake_now += d; };
    return media::cursor_recorder_thread(start, stop, std::move(source), true, pacing);
}

TEST(CursorSampling, PressesBecomeOneClickEachOnlyInsideTheScreen) {
    std::vector<Reading> script = {
        media::CursorSample{0.5, 0.5, false},
        media::CursorSample{1.2, 0.5, true},  // pressed off the recorded screen: no click, but down
        media::CursorSample{0.5, 0.5, true},  // still the same press
        std::nullopt,                         // an unreadable moment changes nothing
        media::CursorSample{0.5, 0.5, true},
        media::CursorSample{0.5, 0.5, false},
        media::CursorSample{0.25, 0.75, true},  // a new press: poll 6, t = 0.048
    };
    for (int i = 0; i < 125; ++i) script.push_back(media::CursorSample{0.3, 0.7, true});  // held a second
    script.push_back(media::CursorSample{0.3, 0.7, false});
    script.push_back(media::CursorSample{0.0, 1.0, true});  // the screen's edge counts as inside: t = 1.064

    const auto track = run_script(script);
    EXPECT_EQ(track.version, 1u);
    EXPECT_TRUE(track.clicks_captured);
    ASSERT_EQ(track.clicks.size(), 2u);
    EXPECT_EQ(track.clicks[0], (core::Click{0.048, 0.25, 0.75}));
    EXPECT_EQ(track.clicks[1], (core::Click{1.064, 0.0, 1.0}));
}

TEST(CursorSampling, ATapOverBetweenTwoReadingsIsStillAClick) {
    // The source counts the presses since its previous reading: a tap shorter than one poll is seen
    // only there, with the button already up again; a release and a new press between two readings
    // of a held button is a second click.
    const auto track = run_script({
        media::CursorSample{0.5, 0.5, false},
        media::CursorSample{0.4, 0.6, false, 1},  // a tap: poll 1, t = 0.008
        media::CursorSample{0.4, 0.6, false},
        media::CursorSample{0.2, 0.2, true, 1},  // a press that is held: poll 3, t = 0.024
        media::CursorSample{0.2, 0.2, true},
        media::CursorSample{0.3, 0.3, true, 1},   // up and down again in between: poll 5, t = 0.04
        media::CursorSample{1.5, 0.3, false, 1},  // a tap off the recorded screen is no click
        media::CursorSample{0.3, 0.3, false},
    });
    ASSERT_EQ(track.clicks.size(), 3u);
    EXPECT_EQ(track.clicks[0], (core::Click{0.008, 0.4, 0.6}));
    EXPECT_EQ(track.clicks[1], (core::Click{0.024, 0.2, 0.2}));
    EXPECT_EQ(track.clicks[2], (core::Click{0.04, 0.3, 0.3}));
}

TEST(CursorSampling, PositionsAreKeptAtMostThirtyTimesASecond) {
    // Polls every 8 ms over one second: a sample whenever a thirtieth has passed, so every fifth poll.
    std::vector<Reading> script;
    for (int i = 0; i < 126; ++i) script.push_back(media::CursorSample{i / 200.0, 0.5, false});
    script[10] = std::nullopt;  // a sample due at an unreadable poll waits for the next reading
    const auto track = run_script(script);
    ASSERT_GE(track.samples.size(), 2u);
    EXPECT_EQ(track.samples[0], (core::CursorSample{0.0, 0.0, 0.5}));
    EXPECT_EQ(track.samples[1], (core::CursorSample{0.04, 0.025, 0.5}));
    EXPECT_EQ(track.samples[2], (core::CursorSample{0.088, 0.055, 0.5}));
    for (std::size_t i = 1; i < track.samples.size(); ++i) {
        EXPECT_GE(track.samples[i].t - track.samples[i - 1].t, 1.0 / 30.0 - 1e-9) << i;
    }
    EXPECT_LE(track.samples.size(), 31u);
    EXPECT_TRUE(track.clicks.empty());
}

TEST(CursorSampling, StoredValuesAreRoundedHalvesAwayFromZero) {
    // First poll at 1.23456 s after the start.
    const auto track = run_script({media::CursorSample{0.123456, -0.00025, true}},
                                  std::chrono::duration_cast<Clock::duration>(1'234'560us));
    ASSERT_EQ(track.samples.size(), 1u);
    EXPECT_EQ(track.samples[0].t, 1.235);
    EXPECT_EQ(track.samples[0].x, 0.1235);
    EXPECT_EQ(track.samples[0].y, -0.0003);  // -2.5 ten-thousandths go away from zero
    EXPECT_TRUE(track.clicks.empty());       // y below 0: outside
}

TEST(CursorRecorderThread, WithoutASourceRecordsNothing) {
    auto recorder = media::start_cursor_recorder(Clock::now(), std::nullopt);
    const auto track = recorder.finish();
    EXPECT_EQ(track.version, 1u);
    EXPECT_TRUE(track.samples.empty());
    EXPECT_TRUE(track.clicks.empty());
    EXPECT_FALSE(track.clicks_captured);
}

TEST(CursorRecorderThread, SamplesTheSourceOnItsOwnThreadUntilFinished) {
    std::mutex m;
    std::condition_variable cv;
    int calls = 0;
    std::string thread_name;
    media::CursorSource source([&]() -> Reading {
        std::lock_guard lock(m);
        if (++calls == 1) thread_name = base::current_thread_name();
        cv.notify_all();
        return media::CursorSample{0.25, 0.5, calls == 1};
    });
    auto recorder = media::start_cursor_recorder(Clock::now(), std::move(source));
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return calls >= 3; }));
    }
    // Each reading is counted as it is handed on.
    EXPECT_TRUE(testsupport::wait_until([&] { return recorder.readings() >= 3; }));
    const auto track = recorder.finish();
    EXPECT_EQ(thread_name, "cursor-recorder");
    EXPECT_EQ(track.version, 1u);
    EXPECT_TRUE(track.clicks_captured);
    ASSERT_FALSE(track.samples.empty());
    ASSERT_EQ(track.clicks.size(), 1u);
    EXPECT_EQ(track.clicks[0].t, track.samples[0].t);
    for (std::size_t i = 0; i < track.samples.size(); ++i) {
        EXPECT_EQ(track.samples[i].x, 0.25);
        EXPECT_EQ(track.samples[i].y, 0.5);
        if (i > 0) {
            EXPECT_GT(track.samples[i].t, track.samples[i - 1].t);
        }
    }
    // Finishing again finds no thread: the empty track.
    EXPECT_EQ(recorder.finish(), core::CursorTrack{});
}

TEST(CursorRecorderThread, NoThreadOrAFailedThreadGivesTheEmptyTrack) {
    media::CursorRecorder never_started;
    const auto empty = never_started.finish();
    EXPECT_EQ(empty.version, 0u);
    EXPECT_EQ(empty, core::CursorTrack{});

    // A source that fails once it is asked: finishing after that gives the empty track too.
    std::mutex m;
    std::condition_variable cv;
    bool asked = false;
    auto failing = media::start_cursor_recorder(Clock::now(), media::CursorSource([&]() -> Reading {
                                                    {
                                                        std::lock_guard lock(m);
                                                        asked = true;
                                                    }
                                                    cv.notify_all();
                                                    throw std::runtime_error("pointer gone");
                                                }));
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return asked; }));
    }
    EXPECT_EQ(failing.finish(), core::CursorTrack{});
}

}  // namespace rec_cursor_test
