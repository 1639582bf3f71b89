/*
 * Checks the cursor recording from its stored JSON text to what is drawn at a given time. A
 * CursorTrack holds samples and clicks; track_clicks decides whether stored or inferred clicks
 * count. PreparedCursor::make turns a track, the effect settings and an identity string into
 * sorted, smoothed samples, still spans and a fingerprint. overlay_at then reads that prepared
 * value for one time and returns an optional pointer, ripples and an optional spotlight. The last
 * test shares one prepared cursor between threads without a lock, so overlay_at must not change
 * it.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/motion/cursor_fx.hpp"
#include "core/motion/cursor_track.hpp"

namespace {

using namespace core;

// Samples every 1/30 s from `from` to `to` at one place.
void rest(std::vector<CursorSample>& s, double from, double to, double x, double y) {
    // Adding 1/30 repeatedly gathers rounding error, so the 1e-9 slack keeps the sample at `to`
    // from being lost.
    for (double t = from; t <= to + 1e-9; t += 1.0 / 30.0) s.push_back({t, x, y});
}

TEST(MotionCursorTrack, FileTextAndRoundTripThroughDisk) {
    CursorTrack track;
    track.version = 1;
    track.samples = {{0.0, 0.5, 0.5}, {0.034, 0.5012, 0.4998}};
    track.clicks = {{1.25, 0.4, 0.6}};
    track.clicks_captured = true;
    const std::string text = cursor_track_to_json(track);
    EXPECT_EQ(text,
              "{\"version\":1,\"samples\":[[0.0,0.5,0.5],[0.034,0.5012,0.4998]],"
              "\"clicks\":[{\"t\":1.25,\"x\":0.4,\"y\":0.6}],\"clicksCaptured\":true}");

    // The process id keeps test runs going on at the same time from using one another's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("korvane-motion-" + std::to_string(::getpid()) + ".cursor.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read back.
    std::ofstream(file, std::ios::binary) << text;
    std::stringstream read;
    read << std::ifstream(file, std::ios::binary).rdbuf();
    std::filesystem::remove(file);
    EXPECT_EQ(cursor_track_from_json(read.str()), track);

    // One malformed entry fails the whole parse: this sample has two numbers instead of three, and
    // the click below has no time. Unknown keys are skipped, and absent fields keep their
    // defaults.
    EXPECT_FALSE(cursor_track_from_json("{\"samples\":[[0,1]]}").has_value());
    EXPECT_FALSE(cursor_track_from_json("{\"clicks\":[{\"x\":1,\"y\":1}]}").has_value());
    const auto empty = cursor_track_from_json("{\"other\":{\"deep\":[1]}}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, CursorTrack{});
}

TEST(MotionCursorTrack, WhichClicksAreUsed) {
    CursorTrack captured;
    captured.clicks_captured = true;
    rest(captured.samples, 0, 3, 0.5, 0.5);  // a long pause, but the recorder watched the button
    EXPECT_TRUE(track_clicks(captured).empty());

    CursorTrack stored = captured;
    stored.clicks_captured = false;
    stored.clicks = {{0.5, 0.1, 0.1}};
    // Stored clicks win even when clicks_captured is false; inference is used only when the flag
    // is off and the list is empty.
    EXPECT_EQ(track_clicks(stored), stored.clicks);

    CursorTrack older = stored;
    older.clicks.clear();
    const std::vector<Click> inferred = track_clicks(older);
    ASSERT_EQ(inferred.size(), 1u);
    // The click is placed 0.2 s after the rest begins, and a 3 s rest still gives just one.
    EXPECT_NEAR(inferred[0].t, 0.2, 1e-12);
}

TEST(MotionCursorTrack, InferredClicksFromPauses) {
    struct Case {
        const char* what;
        std::vector<CursorSample> samples;
        std::vector<Click> want;
    };
    std::vector<Case> cases;
    // A run of exactly 0.7 s counts. The click takes the mean position of the run: (0.5 + 0.51 +
    // 0.5) / 3 = 0.50333.
    cases.push_back(
        {"exactly 0.7 s", {{0, 0.5, 0.5}, {0.35, 0.51, 0.5}, {0.7, 0.5, 0.5}}, {{0.2, 0.5033333333333333, 0.5}}});
    cases.push_back({"0.699 s", {{0, 0.5, 0.5}, {0.699, 0.5, 0.5}}, {}});
    cases.push_back({"single sample", {{0, 0.5, 0.5}}, {}});
    // The run is still open when the samples end, so it has to be closed after the last one: 1.8 -
    // 1 = 0.8 s, click at 1.2.
    cases.push_back({"pause at the very end", {{0, 0.1, 0.1}, {1, 0.5, 0.5}, {1.8, 0.5, 0.5}}, {{1.2, 0.5, 0.5}}});
    // The second pause is 0.03 from the first click and is dropped, however much time lies between
    // them; the next case, 0.0401 away, keeps both.
    cases.push_back({"same place minutes apart",
                     {{0, 0.3, 0.3}, {1, 0.3, 0.3}, {2, 0.9, 0.9}, {200, 0.33, 0.3}, {201, 0.33, 0.3}},
                     {{0.2, 0.3, 0.3}}});
    cases.push_back({"0.0401 apart",
                     {{0, 0.3, 0.3}, {1, 0.3, 0.3}, {2, 0.9, 0.9}, {200, 0.3401, 0.3}, {201, 0.3401, 0.3}},
                     {{0.2, 0.3, 0.3}, {200.2, 0.3401, 0.3}}});
    // Each step is only 0.015, so comparing neighbouring samples would wrongly give a 0.8 s run.
    cases.push_back({"run measured from its first sample",
                     {{0, 0.5, 0.5}, {0.4, 0.515, 0.5}, {0.8, 0.53, 0.5}},  // drifts 0.03 away: no 0.7 s run
                     {}});
    for (const Case& c : cases) {
        CursorTrack track;
        track.samples = c.samples;
        const std::vector<Click> got = infer_clicks(track);
        // This must stop the test on a mismatch, because the loop below indexes both lists by the
        // size of `got`.
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].t, c.want[i].t, 1e-9) << c.what;
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-9) << c.what;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-9) << c.what;
        }
    }
}

TEST(MotionCursorFx, PreparationSmoothingAndStillSpans) {
    CursorTrack two;
    two.samples = {{1, 0.2, 0.2}, {0, 0.8, 0.8}};  // sorted, not smoothed
    const PreparedCursor p2 = PreparedCursor::make(two, {}, "a");
    EXPECT_EQ(p2.samples, (std::vector<CursorSample>{{0, 0.8, 0.8}, {1, 0.2, 0.2}}));

    CursorTrack three;
    three.samples = {{0, 0, 0}, {0.05, 1, 0}, {0.1, 0, 0}};
    const PreparedCursor p3 = PreparedCursor::make(three, {}, "a");
    const double w = std::exp(-0.5);  // neighbours one sigma away
    // The centre has weight 1 and value 1, the neighbours weight 0.6065 and value 0, so the mean
    // is 1 / 2.213 = 0.452. Only positions are smoothed; the time stays 0.05.
    EXPECT_NEAR(p3.samples[1].x, 1.0 / (1.0 + 2.0 * w), 1e-12);
    EXPECT_EQ(p3.samples[1].t, 0.05);

    // Resting exactly 2.0 s (first sample to the first that moved) makes no span; 2.01 s does.
    const std::vector<CursorSample> exact = {{0, 0.5, 0.5}, {1, 0.5004, 0.5}, {2, 0.6, 0.5}};
    EXPECT_TRUE(prepare_cursor_samples(exact).still_spans.empty());
    const std::vector<CursorSample> longer = {{0, 0.5, 0.5}, {1, 0.5004, 0.5}, {2.01, 0.6, 0.5}};
    EXPECT_EQ(prepare_cursor_samples(longer).still_spans, (std::vector<StillSpan>{{0, 2.01}}));

    // The fingerprint follows the identity, the settings and the data.
    CursorFx ripple;
    ripple.click = ClickFx::Ripple;
    EXPECT_NE(PreparedCursor::make(three, {}, "a").fingerprint, PreparedCursor::make(three, {}, "b").fingerprint);
    EXPECT_NE(PreparedCursor::make(three, {}, "a").fingerprint, PreparedCursor::make(three, ripple, "a").fingerprint);
    CursorTrack moved = three;
    moved.samples[0].x = 0.001;
    EXPECT_NE(PreparedCursor::make(three, {}, "a").fingerprint, PreparedCursor::make(moved, {}, "a").fingerprint);
    EXPECT_EQ(PreparedCursor::make(three, ripple, "a").fingerprint,
              PreparedCursor::make(three, ripple, "a").fingerprint);
}

TEST(MotionCursorFx, PointerPositionAndHidingWhileStill) {
    CursorTrack track;
    track.samples = {{0, 0.1, 0.1}, {0.5, 0.2, 0.2}, {0.5, 0.4, 0.4}, {10, 0.5, 0.5}, {10.1, 0.9, 0.9}};
    CursorFx fx;
    fx.highlight = true;
    fx.hide_still = true;
    PreparedCursor cursor = PreparedCursor::make(track, fx, "rec.cursor.json");
    // Only the samples are replaced; still_spans keep what make computed, and the opacity checks
    // below rely on them.
    cursor.samples = track.samples;  // positions checked against the raw samples, not the smoothed ones

    EXPECT_NEAR(overlay_at(cursor, -1).pointer->x, 0.1, 1e-12);
    EXPECT_NEAR(overlay_at(cursor, 0.25).pointer->x, 0.15, 1e-12);
    // Interpolating between these two samples would divide by a zero time step; the earlier one is
    // returned.
    EXPECT_NEAR(overlay_at(cursor, 0.5).pointer->x, 0.2, 1e-12);  // two samples at one time: no failure
    EXPECT_NEAR(overlay_at(cursor, 20).pointer->x, 0.9, 1e-12);

    // Rest from 0.5 to 10: fade starts at 2.5, gone at 2.85, back over 0.15 s from 10.
    ASSERT_EQ(cursor.still_spans, (std::vector<StillSpan>{{0.5, 10}}));
    EXPECT_EQ(overlay_at(cursor, 2.4).pointer->opacity, 1.0);
    // The fade-out lasts 0.35 s, so 2.5 + 0.175 is its midpoint. Once fully faded the pointer is
    // absent, not present with opacity 0.
    EXPECT_NEAR(overlay_at(cursor, 2.675).pointer->opacity, 0.5, 1e-9);
    EXPECT_FALSE(overlay_at(cursor, 2.85).pointer.has_value());
    EXPECT_FALSE(overlay_at(cursor, 9.99).pointer.has_value());
    EXPECT_NEAR(overlay_at(cursor, 10.075).pointer->opacity, 0.5, 1e-9);
    EXPECT_EQ(overlay_at(cursor, 10.15).pointer->opacity, 1.0);

    cursor.settings.highlight = false;  // neither smooth nor highlight: no pointer is drawn
    EXPECT_FALSE(overlay_at(cursor, 0.25).pointer.has_value());
}

TEST(MotionCursorFx, RippleAndSpotlightTiming) {
    CursorTrack track;
    track.samples = {{0, 0.5, 0.5}};
    track.clicks = {{1.0, 0.3, 0.3}, {1.2, 0.7, 0.7}};
    CursorFx fx;
    fx.click = ClickFx::Ripple;
    fx.size = CursorSize::Huge;
    const PreparedCursor ripple = PreparedCursor::make(track, fx, "r");
    EXPECT_TRUE(overlay_at(ripple, 0.99).ripples.empty());
    const CursorOverlay at_click = overlay_at(ripple, 1.0);
    ASSERT_EQ(at_click.ripples.size(), 1u);
    // The radius is ((1 - k^3) x 0.88 + 0.12) times the full radius, where k falls from 1 to 0
    // over 0.4 s. At the click k is 1, leaving 0.12.
    EXPECT_NEAR(at_click.ripples[0].radius, 0.12 * 0.0697137002317335, 1e-12);
    EXPECT_NEAR(at_click.ripples[0].alpha, 0.9, 1e-12);
    const CursorOverlay half = overlay_at(ripple, 1.2);  // k = 0.5 for the first click, 1 for the second
    ASSERT_EQ(half.ripples.size(), 2u);
    EXPECT_NEAR(half.ripples[0].radius, ((1 - 0.125) * 0.88 + 0.12) * 0.0697137002317335, 1e-12);
    EXPECT_NEAR(half.ripples[0].alpha, 0.9 * std::pow(0.5, 1.4), 1e-12);
    EXPECT_FALSE(overlay_at(ripple, 1.0).pointer.has_value());
    CursorTrack early = track;
    early.clicks = {{0.5, 0.3, 0.3}};
    const PreparedCursor gone = PreparedCursor::make(early, fx, "g");
    EXPECT_EQ(overlay_at(gone, 0.8999).ripples.size(), 1u);
    // In doubles 0.9 - 0.5 equals 0.4, while 1.4 - 1.0 comes out just below it, so this end point
    // could not be tested with the click at 1.0.
    EXPECT_TRUE(overlay_at(gone, 0.9).ripples.empty());  // exactly 0.4 s after the click

    fx.click = ClickFx::Spotlight;
    CursorTrack one = track;
    one.clicks = {{0.1, 0.3, 0.3}};
    const PreparedCursor spot = PreparedCursor::make(one, fx, "s");
    EXPECT_FALSE(overlay_at(spot, 0.0).spotlight.has_value());  // strength 0 at click - 0.1
    // Strength rises to 0.55 over the 0.1 s before the click, holds until 0.35 s after it and
    // falls to zero at 0.5 s. This time is halfway up; 0.525 is halfway down.
    EXPECT_NEAR(overlay_at(spot, 0.05).spotlight->strength, 0.275, 1e-9);
    EXPECT_NEAR(overlay_at(spot, 0.1).spotlight->strength, 0.55, 1e-12);
    EXPECT_NEAR(overlay_at(spot, 0.45).spotlight->strength, 0.55, 1e-9);
    EXPECT_NEAR(overlay_at(spot, 0.525).spotlight->strength, 0.275, 1e-9);
    EXPECT_FALSE(overlay_at(spot, 0.6).spotlight.has_value());

    CursorTrack tie;
    tie.clicks = {{1.0, 0.3, 0.3}, {1.0, 0.7, 0.7}};
    const CursorOverlay later = overlay_at(PreparedCursor::make(tie, fx, "s"), 1.1);
    // When clicks share a time, the one later in the list gets the spotlight.
    EXPECT_EQ(later.spotlight->x, 0.7);

    // An older recording without stored clicks shows no click effects.
    CursorTrack old;
    rest(old.samples, 0, 2, 0.5, 0.5);
    // infer_clicks would place a click at 0.2 here and light the spotlight at 0.3, so make must
    // not use inferred clicks for effects.
    EXPECT_FALSE(overlay_at(PreparedCursor::make(old, fx, "o"), 0.3).spotlight.has_value());
}

TEST(MotionCursorFx, SharedAcrossThreads) {
    CursorTrack track;
    for (int i = 0; i < 300; ++i) track.samples.push_back({i / 30.0, 0.5 + 0.4 * std::sin(i * 0.1), 0.5});
    for (int i = 0; i < 10; ++i) track.clicks.push_back({i * 1.0, 0.5, 0.5});
    CursorFx fx;
    fx.smooth = true;
    fx.click = ClickFx::Ripple;
    const PreparedCursor cursor = PreparedCursor::make(track, fx, "shared");
    std::vector<double> expected;
    for (int i = 0; i < 1000; ++i) expected.push_back(overlay_at(cursor, i * 0.01).pointer->x);
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock; they are read after
    // the joins.
    std::vector<int> mismatches(4, 0);
    for (int n = 0; n < 4; ++n) {
        // `n` is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, n] {
            for (int i = 0; i < 1000; ++i) {
                // Exact comparison is right here: the same input must give the same bits on each
                // thread.
                if (overlay_at(cursor, i * 0.01).pointer->x != expected[i]) ++mismatches[n];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, (std::vector<int>(4, 0)));
}

}  // namespace
