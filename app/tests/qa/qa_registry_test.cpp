// The QA switch, the probe registry over frames and the frame statistics.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/qa/qa_port.hpp"
#include "app/tests/kit_fixture.hpp"

namespace {

using app::QaClock;
using gui::Bounds;
using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(QaSwitch, ReadsOnlyAPlainDecimalPort) {
    struct Case {
        const char* text;
        std::optional<uint16_t> port;
    };
    const Case cases[] = {
        {"9000", 9000}, {"+9000", 9000},    {"0009000", 9000}, {"+0009000", 9000}, {"65535", 65535}, {"0", 0},
        {"", {}},       {"+", {}},          {"-", {}},         {"-9000", {}},      {" 9000", {}},    {"9000 ", {}},
        {"90 00", {}},  {"9000\n", {}},     {"\t9000", {}},    {"++9000", {}},     {"9e3", {}},      {"0x2328", {}},
        {"65536", {}},  {"4294967296", {}}, {"9000.0", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::parse_qa_port(c.text), c.port) << '"' << c.text << '"';
}

TEST(QaProbeBounds, VisiblePartIsTheOverlapWithTheClip) {
    const Bounds clip{{10, 20}, {100, 50}};
    struct Case {
        const char* what;
        Bounds painted;
        Bounds visible;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"inside", {{20, 30}, {10, 10}}, {{20, 30}, {10, 10}}},
        {"partly below", {{20, 60}, {10, 30}}, {{20, 60}, {10, 10}}},
        {"negative origin", {{-5, -8}, {30, 40}}, {{10, 20}, {15, 12}}},
        {"wholly right", {{200, 30}, {10, 10}}, {{200, 30}, {0, 10}}},
        {"wholly below", {{20, 300}, {10, 10}}, {{20, 300}, {10, 0}}},
        {"outside on both axes", {{200, 300}, {10, 10}}, {{200, 300}, {0, 0}}},
        {"not a number wide", {{20, 30}, {nan, 10}}, {{20, 30}, {0, 10}}},
    };
    for (const Case& c : cases) {
        const app::ProbeBounds b = app::probe_bounds(c.painted, clip);
        EXPECT_EQ(b.visible, c.visible) << c.what;
        EXPECT_EQ(b.full.origin, c.painted.origin) << c.what;
    }
}

TEST(QaRegistry, ReadersSeeOnlyTheLastCompletedFrame) {
    app::qa_clear_probes();
    const auto t0 = QaClock::now();
    app::qa_frame_begin_at(t0);
    app::record_probe("a", {{0, 0}, {1, 1}}, {{0, 0}, {100, 100}});
    EXPECT_TRUE(app::qa_probe_snapshot().empty()) << "no frame has ended yet";

    // Two probes of one name: the later recorder wins.
    app::record_probe("a", {{5, 6}, {7, 8}}, {{0, 0}, {100, 100}});
    app::record_probe("", {{1, 1}, {1, 1}}, {{0, 0}, {100, 100}});
    app::qa_frame_end_at(t0);
    auto snap = app::qa_probe_snapshot();
    ASSERT_EQ(snap.size(), 2u);
    EXPECT_EQ(snap.at("a").full, (Bounds{{5, 6}, {7, 8}}));
    EXPECT_TRUE(snap.contains(""));

    // Recorded after the frame end: the next frame begin drops it, and "a" is gone from the frame
    // that did not draw it.
    app::record_probe("late", {{0, 0}, {1, 1}}, {{0, 0}, {100, 100}});
    app::qa_frame_begin_at(t0);
    app::record_probe("b", {{0, 0}, {1, 1}}, {{0, 0}, {100, 100}});
    EXPECT_EQ(app::qa_probe_snapshot().size(), 2u) << "the completed map stays until the next frame end";
    app::qa_frame_end_at(t0);
    snap = app::qa_probe_snapshot();
    ASSERT_EQ(snap.size(), 1u);
    EXPECT_TRUE(snap.contains("b"));
}

// Frames of random probes against the plain model of a frame's map (made afresh at each begin, the
// completed map at each end): the same maps, and a probe that stands still is left where it is.
TEST(QaRegistry, KeptMapsAreEachFramesProbesAndLeaveWhatStoodStill) {
    std::mt19937 random(167);
    const std::string names[] = {"a", "stage", "timeline-playhead", "b", "a probe with a name past sixteen letters"};
    const app::ProbeBounds places[] = {{{{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
                                       {{{5, 6}, {7, 8}}, {{5, 6}, {7, 8}}},
                                       {{{5, 6}, {0, 8}}, {{5, 6}, {9, 8}}}};
    app::ProbeFrames frames;
    app::ProbeRegistry building, completed;
    for (int step = 0; step < 4000; ++step) {
        const unsigned op = random() % 20;
        if (op == 0) {
            frames.begin();
            building.clear();
        } else if (op < 4) {
            frames.end();
            completed = std::exchange(building, {});
            ASSERT_EQ(frames.completed(), completed) << "step " << step;
        } else if (op == 4 && step % 500 == 4) {
            frames.clear();
            building.clear();
            completed.clear();
        } else {
            const std::string& name = names[random() % std::size(names)];
            const app::ProbeBounds& at = places[random() % std::size(places)];
            frames.record(name, at);
            building.insert_or_assign(name, at);
        }
    }

    // The same probes again, one moved and one gone: the others keep their entries.
    frames.clear();
    for (const auto& n : names) frames.record(n, places[0]);
    frames.end();
    const app::ProbeBounds* stood = &frames.completed().at("stage");
    for (size_t i = 0; i + 1 < std::size(names); ++i) frames.record(names[i], i == 2 ? places[1] : places[0]);
    frames.end();
    EXPECT_EQ(&frames.completed().at("stage"), stood);
    EXPECT_EQ(frames.completed().at("timeline-playhead"), places[1]);
    EXPECT_EQ(frames.completed().size(), std::size(names) - 1);
}

TEST(QaPerf, CountsFramesPicturesAndStallsAndStartsAgainAtEachTake) {
    (void)app::qa_take_perf();
    const auto t0 = QaClock::now();
    // A render without a paint: the later start counts.
    app::qa_frame_begin_at(t0);
    app::qa_frame_begin_at(t0 + milliseconds(10));
    app::qa_frame_end_at(t0 + milliseconds(14));
    app::qa_frame_begin_at(t0 + milliseconds(20));
    app::qa_frame_end_at(t0 + milliseconds(22));
    // A frame end without a start moves the maps and counts nothing.
    app::qa_frame_end_at(t0 + milliseconds(100));
    // A clock that went backwards counts as a span of 0.
    app::qa_frame_begin_at(t0 + milliseconds(50));
    app::qa_frame_end_at(t0 + milliseconds(40));

    app::qa_picture_shown_at(t0, 1);
    app::qa_picture_shown_at(t0 + milliseconds(20), 1);  // the same source frames again: not a new picture
    app::qa_picture_shown_at(t0 + milliseconds(33), 2);
    app::qa_picture_shown_at(t0 + milliseconds(50), 3);

    app::qa_record_stall(8.2);
    app::qa_record_stall(100.0);
    app::qa_record_stall(std::nan(""));
    app::qa_record_stall(100.001);
    app::qa_record_stall(9.0);

    app::QaPerfTake taken = app::qa_take_perf_with_times();
    const app::QaPerfCounters& p = taken.counters;
    EXPECT_EQ(taken.frame_times_ms, (std::vector<float>{4.0f, 2.0f, 0.0f}));
    EXPECT_DOUBLE_EQ(app::qa_median_ms(taken.frame_times_ms), 2.0);
    EXPECT_DOUBLE_EQ(app::qa_median_ms({5.0f, 1.0f, 9.0f, 3.0f}), 4.0) << "the mean of the middle two";
    EXPECT_DOUBLE_EQ(app::qa_median_ms({}), 0.0);
    EXPECT_EQ(p.frames, 3u);
    EXPECT_DOUBLE_EQ(p.frame_time_total_ms, 6.0);
    EXPECT_DOUBLE_EQ(p.frame_time_worst_ms, 4.0);
    EXPECT_EQ(p.pictures, 3u);
    EXPECT_DOUBLE_EQ(p.picture_gap_worst_ms, 33.0);
    EXPECT_EQ(p.stalls, 1u) << "exactly 100 ms is not a stall";
    EXPECT_DOUBLE_EQ(p.stall_worst_ms, 100.001);

    // A take right after a take is all zero; the first picture after it has no gap to measure.
    const app::QaPerfCounters again = app::qa_take_perf();
    EXPECT_EQ(again.frames + again.stalls + again.pictures, 0u);
    EXPECT_EQ(again.frame_time_total_ms + again.frame_time_worst_ms + again.stall_worst_ms + again.picture_gap_worst_ms,
              0.0);
    EXPECT_FALSE(again.last_picture.has_value());
    app::qa_picture_shown_at(t0 + milliseconds(900), 3);
    const app::QaPerfCounters one = app::qa_take_perf();
    EXPECT_TRUE(app::qa_take_perf_with_times().frame_times_ms.empty());
    EXPECT_EQ(one.pictures, 1u);
    EXPECT_EQ(one.picture_gap_worst_ms, 0.0);
}

TEST(QaPerf, SpansAreSecondsPlusNanosecondsInMilliseconds) {
    const auto t0 = QaClock::now();
    EXPECT_DOUBLE_EQ(app::qa_span_ms(t0, t0 + std::chrono::seconds(2) + microseconds(1500)), 2001.5);
    EXPECT_EQ(app::qa_span_ms(t0 + milliseconds(1), t0), 0.0);
}

// A window drawn the way the main window draws: frame begin first, the frame-end element last, and
// the frame counted once the window presented it.
TEST(QaRegistry, ProbesOfADrawnWindowReachTheMapWithTheirClippedPart) {
    ASSERT_TRUE(app::qa_enabled());
    app::qa_clear_probes();
    (void)app::qa_take_perf();
    kittest::KitApp k;
    bool show_extra = true;
    k.open({400, 300}, [&] {
        app::qa_frame_begin();
        gui::Div root = gui::div().w(gui::px(400)).h(gui::px(300));
        std::move(root).child(app::qa_probe(
            gui::div().absolute().left(gui::px(10)).top(gui::px(20)).w(gui::px(50)).h(gui::px(30)), "whole"));
        // A clipping box of 100x40 at (100,100) with a child that runs 60 px below it.
        std::move(root).child(
            gui::div()
                .absolute()
                .left(gui::px(100))
                .top(gui::px(100))
                .w(gui::px(100))
                .h(gui::px(40))
                .overflow_hidden()
                .child(app::qa_probe(gui::div().w(gui::px(80)).h(gui::px(100)), "clipped"))
                .child(app::qa_probe(
                    gui::div().absolute().left(gui::px(0)).top(gui::px(500)).w(gui::px(10)).h(gui::px(10)), "gone")));
        if (show_extra)
            std::move(root).child(app::qa_probe(gui::div().w(gui::px(5)).h(gui::px(5)), gui::ElementId("row", 3)));
        std::move(root).child(app::qa_frame_end_element());
        return gui::AnyElement(std::move(root));
    });
    gui::Subscription frames = app::watch_frames(k.t.app(), k.t.main_window().handle());
    auto snap = app::qa_probe_snapshot();
    ASSERT_TRUE(snap.contains("whole"));
    EXPECT_EQ(snap.at("whole").visible, (Bounds{{10, 20}, {50, 30}}));
    EXPECT_EQ(snap.at("clipped").full, (Bounds{{100, 100}, {80, 100}}));
    EXPECT_EQ(snap.at("clipped").visible, (Bounds{{100, 100}, {80, 40}}));
    EXPECT_EQ(snap.at("gone").full, (Bounds{{100, 600}, {10, 10}}));
    EXPECT_EQ(snap.at("gone").visible.size.height, 0.0f);
    EXPECT_TRUE(snap.contains("row-3"));

    show_extra = false;
    k.t.main_window().refresh();
    k.t.run_until_parked();
    snap = app::qa_probe_snapshot();
    EXPECT_FALSE(snap.contains("row-3")) << "a probe not drawn in the last frame is gone";
    EXPECT_TRUE(snap.contains("whole"));
    EXPECT_GE(app::qa_take_perf().frames, 1u) << "the redraw, counted when presented";
}

}  // namespace
