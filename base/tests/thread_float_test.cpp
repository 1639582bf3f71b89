/*
 * Runs gtest checks on named threads, thread groups and float conversions. The thread tests pass
 * results back through a channel, atomics or locals captured by reference, and read those locals
 * after a join, or when no thread was started. The failure sink and the two one-shot test hooks
 * are process-wide, so a test arms a hook just before the start it is meant for and clears the
 * sink before the locals it captures go away. The float tests walk tables of edge values: NaN,
 * infinities, signed zeros and the limits of the integer types.
 */
#include "base/channel.hpp"
#include "base/float.hpp"
#include "base/thread.hpp"
#include "base/thread_failure.hpp"
#include "base/thread_testing.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Asks the system for the calling thread's own name, so it has to run inside the thread under
// test. Linux needs room for 16 bytes with the terminator, and the zero-filled buffer yields "" if
// the call fails.
std::string os_name_of_this_thread() {
    char buf[32] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    return buf;
}

TEST(NamedThread, KeepsTheFullNameAndGivesTheOsAShortOne) {
    auto [tx, rx] = base::Channel<std::pair<std::string, std::string>>::unbounded();
    // The body gathers both names on the new thread, because the registry is thread-local: calling
    // current_thread_name() from the test would read the test thread's entry instead.
    auto t = base::spawn_named("preview-decoder-with-long-name", [tx = tx] {
        (void)tx.send({base::current_thread_name(), os_name_of_this_thread()});
    });
    ASSERT_TRUE(t.has_value()) << t.error();
    EXPECT_EQ(t->name(), "preview-decoder-with-long-name");
    auto names = rx.recv();
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->first, "preview-decoder-with-long-name");
    // "preview-decoder" is exactly 15 bytes, so the next character, "-", is the first that no
    // longer fits.
    EXPECT_EQ(names->second, "preview-decoder");
    t->join();
    // join() clears the joinable flag but leaves the Thread its name and stop source.
    EXPECT_FALSE(t->joinable());

    EXPECT_EQ(base::os_thread_name("audio-mixer"), "audio-mixer");
    // "export-draw-" takes 12 bytes and the first é brings it to 14; the second would make 16, so
    // it is dropped whole.
    EXPECT_EQ(base::os_thread_name("export-draw-\u00E9\u00E9"), "export-draw-\u00E9");  // no half é
}

TEST(NamedThread, DestroyingAsksToStopAndJoins) {
    // Declared outside the inner block so that it outlives the thread that writes it through a
    // reference.
    std::atomic<bool> finished{false};
    {
        // Nothing in the test calls request_stop(). The loop can end only because the Thread's
        // destructor does so at the end of the block.
        auto t = base::spawn_named("waveforms", [&](std::stop_token stop) {
            while (!stop.stop_requested()) std::this_thread::yield();
            finished = true;
        });
        ASSERT_TRUE(t.has_value());
    }
    // This holds without waiting because the destructor also joins: the store has happened before
    // the block is left.
    EXPECT_TRUE(finished.load());
}

TEST(NamedThread, FailureToStartGivesTheSentence) {
    // No machine can reserve a stack this large, so the thread cannot start.
    const base::ThreadOptions huge{.stack_size = std::size_t{1} << 60};
    bool ran = false;
    // Without append_system_error the caller's words, "start thumbnail thread", are not part of
    // the error; only the reason comes back.
    auto t = base::spawn_named(
        "thumbnails", [&] { ran = true; }, "start thumbnail thread", huge);
    ASSERT_FALSE(t.has_value());
    EXPECT_EQ(t.error(), "the computer has too many programs running");
    auto u = base::spawn_named(
        "waveform", [] {}, {}, huge);
    ASSERT_FALSE(u.has_value());
    EXPECT_EQ(u.error(), "the computer has too many programs running");
    // A plain bool is enough here, as the refused start leaves no thread that could write it.
    EXPECT_FALSE(ran);
    // Asked for, the reason follows the caller's words.
    auto v = base::spawn_named(
        "voice", [] {},
        "couldn't start: ", base::ThreadOptions{.stack_size = std::size_t{1} << 60, .append_system_error = true});
    ASSERT_FALSE(v.has_value());
    EXPECT_TRUE(v.error().starts_with("couldn't start: "));
    EXPECT_EQ(v.error(), "couldn't start: the computer has too many programs running");
}

// A body that throws ends only its own thread: the sink hears the thread's name and the text, and a
// watched thread's owner hears it on that thread first. A group's throwing thread still counts as
// ended.
TEST(NamedThread, AnEscapedExceptionIsToldAndHandedToTheOwner) {
    // The sink runs on whichever thread failed, so the list it fills needs its own lock.
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> told;
    base::set_thread_failure_sink([&](std::string_view name, std::string_view text) {
        std::lock_guard hold(lock);
        told.emplace_back(name, text);
    });
    auto plain = base::spawn_named("recorder-encode", [] { throw std::runtime_error("disk gone"); });
    ASSERT_TRUE(plain);
    // run_thread tells the sink before it returns, so after this join the entry is in the list.
    // Joining before the next start also fixes the order that the final comparison relies on.
    plain->join();

    std::vector<std::string> owner_heard;
    // The handler runs on the failing thread, which is why current_thread_name() gives
    // "export-draw-0" there. The list it fills has no lock: each writer is joined before the next
    // one starts and before the test reads it.
    auto watched = base::spawn_named_watched(
        "export-draw-0", [] { throw std::runtime_error("no canvas"); },
        [&](const std::string& text) { owner_heard.push_back(base::current_thread_name() + ": " + text); });
    ASSERT_TRUE(watched);
    watched->join();

    // The test hook throws inside the watch too, and in place of a plain body.
    base::throw_in_next_thread_for_tests("export-draw-1");
    bool ran = false;
    // The hook throws std::bad_alloc before the body is called, so ran stays false while the
    // owner's handler still hears the failure.
    auto injected = base::spawn_named_watched(
        "export-draw-1", [&] { ran = true; }, [&](const std::string& text) { owner_heard.push_back(text); });
    ASSERT_TRUE(injected);
    injected->join();
    // This start has no watch, so ThreadStarter::start takes the name and replaces the whole body;
    // only the sink hears of it.
    base::throw_in_next_thread_for_tests("thumbnails");
    auto plain_injected = base::spawn_named("thumbnails", [&] { ran = true; });
    ASSERT_TRUE(plain_injected);
    plain_injected->join();
    EXPECT_FALSE(ran);

    {
        // The count reaches zero while the exception is still unwinding, before the sink is told.
        // Leaving this block joins the thread, and only then is its entry sure to be in the list.
        base::ThreadGroup group;
        ASSERT_TRUE(group.start("group-thrower", [](std::stop_token) { throw std::bad_alloc(); }));
        while (group.running() != 0) std::this_thread::yield();
    }
    // The sink refers to this test's locals, so it must be gone before they are. All threads have
    // been joined by now, so no call to it is still under way.
    base::set_thread_failure_sink(nullptr);
    // Two entries, for the two watched threads. The three plain failures reach the sink alone.
    EXPECT_EQ(owner_heard, (std::vector<std::string>{"export-draw-0: no canvas", "std::bad_alloc"}));
    const std::vector<std::pair<std::string, std::string>> expected{{"recorder-encode", "disk gone"},
                                                                    {"export-draw-0", "no canvas"},
                                                                    {"export-draw-1", "std::bad_alloc"},
                                                                    {"thumbnails", "std::bad_alloc"},
                                                                    {"group-thrower", "std::bad_alloc"}};
    EXPECT_EQ(told, expected);
}

// A group counts the threads still in their body, tells a refused start, and at its end stops and
// joins the rest.
TEST(NamedThread, AGroupStopsAndJoinsItsThreadsAtItsEnd) {
    std::atomic<bool> stopped{false};
    {
        base::ThreadGroup group;
        ASSERT_TRUE(group.start("quick", [](std::stop_token) {}));
        while (group.running() != 0) std::this_thread::yield();
        // This start also joins "quick" and removes it, since its body has returned.
        ASSERT_TRUE(group.start("waiting", [&](std::stop_token stop) {
            while (!stop.stop_requested()) std::this_thread::yield();
            stopped = true;
        }));
        // The hook is matched by name and works once, so "waiting", already started, is not
        // affected.
        base::fail_next_thread_start_for_tests("refused");
        const auto refused = group.start("refused", [](std::stop_token) {});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), "the computer has too many programs running");
        // "quick" has ended and "refused" was never added, which leaves "waiting" as the one
        // thread counted.
        EXPECT_EQ(group.running(), 1u);
    }
    // Only the group's destructor asks "waiting" to stop, so a true value shows that it both
    // signalled and joined.
    EXPECT_TRUE(stopped.load());
}

// The rule for each target type: drop the fraction toward zero, clamp to the type's range, and
// turn NaN into 0.
TEST(Float, SaturatingCastsTable) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        std::int64_t i64;
        std::int32_t i32;
        std::uint8_t u8;
        std::uint64_t u64;
    };
    // Rows are chosen where the types differ: 256.0 fits the wider types but clamps to 255 in
    // uint8, and -2.9 becomes -2 when signed but 0 when unsigned. 9.3e18 lies between 2^63 and
    // 2^64, so only uint64 keeps it. INT64_MAX has no exact double and rounds up to 2^63, so a
    // range check that merely compares against it would let 2^63 through.
    const Case cases[] = {
        {0.0, 0, 0, 0, 0},
        {-0.0, 0, 0, 0, 0},
        {2.9, 2, 2, 2, 2},
        {-2.9, -2, -2, 0, 0},
        {255.99, 255, 255, 255, 255},
        {256.0, 256, 256, 255, 256},
        {-0.5, 0, 0, 0, 0},
        {nan, 0, 0, 0, 0},
        {inf, INT64_MAX, INT32_MAX, 255, UINT64_MAX},
        {-inf, INT64_MIN, INT32_MIN, 0, 0},
        {9.3e18, INT64_MAX, INT32_MAX, 255, 9300000000000000000ull},
        {9223372036854775808.0, INT64_MAX, INT32_MAX, 255, 9223372036854775808ull},  // 2^63
        {-9223372036854775808.0, INT64_MIN, INT32_MIN, 0, 0},
        {2147483647.5, 2147483647, INT32_MAX, 255, 2147483647},
        {-2147483648.9, -2147483648, INT32_MIN, 0, 0},
        {1.9e19, INT64_MAX, INT32_MAX, 255, UINT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(base::saturating_cast<std::int64_t>(c.in), c.i64);
        EXPECT_EQ(base::saturating_cast<std::int32_t>(c.in), c.i32);
        EXPECT_EQ(base::saturating_cast<std::uint8_t>(c.in), c.u8);
        EXPECT_EQ(base::saturating_cast<std::uint64_t>(c.in), c.u64);
    }
    EXPECT_EQ(base::saturating_cast<std::int32_t>(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(base::saturating_cast<std::int16_t>(1e9f), INT16_MAX);
    EXPECT_EQ(base::nan_to_zero(nan), 0.0);
    EXPECT_EQ(base::nan_to_zero(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Only NaN is replaced; infinities pass unchanged.
    EXPECT_EQ(base::nan_to_zero(-inf), -inf);
}

TEST(Float, RoundHalfAwayTable) {
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it rounds to 1.0, so an
    // implementation as floor(x + 0.5) would wrongly give 1.
    const std::pair<double, double> cases[] = {{0.5, 1.0},   {-0.5, -1.0},  {2.5, 3.0},
                                               {-2.5, -3.0}, {2.4999, 2.0}, {0.49999999999999994, 0.0}};
    for (auto [in, out] : cases) EXPECT_EQ(base::round_half_away(in), out) << in;
    EXPECT_EQ(base::round_half_away(1.5f), 2.0f);
    // round_to rounds first and then saturates, so 1e300 ends at the type's maximum and NaN at 0.
    EXPECT_EQ(base::round_to<std::int64_t>(1e300), INT64_MAX);
    EXPECT_EQ(base::round_to<int>(-7.5), -8);
    EXPECT_EQ(base::round_to<int>(std::nan("")), 0);
}

TEST(Float, IeeeTotalOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double denorm = std::numeric_limits<double>::denorm_min();
    // In total order, left to right.
    const std::vector<double> ordered = {-nan, -inf, -1e300, -1.0, -denorm, -0.0, 0.0, denorm, 1.0, 1e300, inf, nan};
    // Compares every pair in both directions, and each value with itself, so the position in the
    // list is the expected answer. Equal indexes must give "not less", for NaN too.
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        for (std::size_t j = 0; j < ordered.size(); ++j) {
            EXPECT_EQ(base::ieee_total_less(ordered[i], ordered[j]), i < j) << i << " " << j;
            EXPECT_EQ(base::total_cmp(ordered[i], ordered[j]), i <=> j);
        }
    }
    std::vector<double> shuffled = {1.0, nan, -0.0, -inf, 0.0, -nan, denorm};
    // Plain < is no strict weak ordering once NaN is present, and std::sort requires one. Expected
    // result: -nan, -inf, -0, 0, denorm, 1, nan.
    std::sort(shuffled.begin(), shuffled.end(), [](double a, double b) { return base::ieee_total_less(a, b); });
    // Sign and NaN are tested by bit, since == is false for NaN and treats the two zeros as equal.
    EXPECT_TRUE(std::signbit(shuffled[0]) && std::isnan(shuffled[0]));
    EXPECT_EQ(shuffled[1], -inf);
    EXPECT_TRUE(std::signbit(shuffled[2]));  // -0 before +0
    EXPECT_FALSE(std::signbit(shuffled[3]));
    EXPECT_TRUE(std::isnan(shuffled[6]) && !std::signbit(shuffled[6]));
    EXPECT_TRUE(base::ieee_total_less(-0.0f, 0.0f));
    EXPECT_TRUE(base::ieee_total_less(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()));
}

}  // namespace
