// The named-thread runner and the parallel phase, with injected part jobs (no model).
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "captions/model.hpp"
#include "captions/threads.hpp"

namespace captions {
namespace {

using namespace std::chrono_literals;

// What a thread can tell about itself. The stack stays 0 if the system does not give the
// attributes, so a comparison with the wanted size then fails.
struct ThreadFacts {
    std::string registered;
    std::string os_name;
    std::size_t stack = 0;
};

// Must run on the thread being examined, since each query asks about the calling thread.
ThreadFacts this_thread_facts() {
    ThreadFacts f;
    f.registered = base::current_thread_name();
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    f.os_name = name;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &f.stack);
        // A successful pthread_getattr_np may have allocated memory for the attributes, so they
        // are destroyed only on that path.
        pthread_attr_destroy(&attr);
    }
    return f;
}

// Waits (with a generous bound, never a fixed sleep) until `ready` holds.
template <typename F>
bool wait_until(std::mutex& m, std::condition_variable& cv, F ready) {
    // The caller must not hold `m`. The condition is checked under the lock before the first wait,
    // so a notification sent earlier is not missed. After 10 s the result is whatever `ready` says
    // then.
    std::unique_lock lock(m);
    return cv.wait_for(lock, 10s, ready);
}

// Touching parts of one second each: the second of them is 16000 to 32000, so start / 16000 is a
// part's index.
std::vector<SoundPart> parts_of(std::size_t n) {
    std::vector<SoundPart> parts;
    for (std::uint64_t i = 0; i < n; ++i) parts.push_back({i * 16000, (i + 1) * 16000});
    return parts;
}

// One word per part, named after its index, so results can be traced back: the part at 16000 gives
// "w1" from 1.0 to 1.5 s.
PartHeard words_for(const SoundPart& p) {
    const double t = static_cast<double>(p.start) / 16000.0;
    return {{{"w" + std::to_string(p.start / 16000), t, t + 0.5}}, std::string("en")};
}

TEST(CaptionsThreads, NamedThreadHasItsNameAndABigStack) {
    auto facts = run_on_named_thread<ThreadFacts>(
        "captions-language", [] { return std::expected<ThreadFacts, std::string>(this_thread_facts()); });
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->registered, "captions-language");
    EXPECT_EQ(facts->os_name, "captions-langua");  // the system keeps 15 bytes
    EXPECT_EQ(facts->stack, engine_thread_stack);

    // An exception must not leave the thread: it comes back as the general fault text, without its
    // own message. An error the job returns itself passes through unchanged.
    auto thrown = run_on_named_thread<int>(
        "captions-load", []() -> std::expected<int, std::string> { throw std::runtime_error("engine fault"); });
    ASSERT_FALSE(thrown);
    EXPECT_EQ(thrown.error(), fault_text);
    auto failed = run_on_named_thread<int>(
        "captions-load", [] { return std::expected<int, std::string>(std::unexpected("own error")); });
    EXPECT_EQ(failed.error(), "own error");
}

TEST(CaptionsThreads, ThreePartsOnEightWorkersRunAtOnce) {
    std::mutex m;
    std::condition_variable cv;
    // Counts parts that have begun and never goes down. If it fell as parts ended, a quick one
    // could leave before the others had seen 3, and they would wait until the time ran out.
    int running = 0;
    std::set<std::thread::id> part_threads;
    bool all_named = true;
    const PartJob job = [&](const SoundPart& p, const std::atomic<bool>&) -> std::expected<PartHeard, std::string> {
        const ThreadFacts facts = this_thread_facts();
        {
            std::lock_guard lock(m);
            ++running;
            part_threads.insert(std::this_thread::get_id());
            // Gathered in a flag under the lock and checked once on the test's own thread after
            // the run.
            all_named = all_named && facts.registered == "captions-part" && facts.stack == engine_thread_stack;
        }
        cv.notify_all();
        // Every part waits for the other two: only three workers at once can get past this.
        if (!wait_until(m, cv, [&] { return running == 3; })) return std::unexpected("parts did not run at once");
        return words_for(p);
    };
    RunTally tally;
    tally.total = 3;
    int reports = 0;
    const auto outcome = run_parts_in_parallel(parts_of(3), 8, job, tally, [&](const CaptionsProgress& p) {
        // This plain counter has no lock: the test relies on reports coming one at a time, with
        // `done` rising 1, 2, 3.
        ++reports;
        EXPECT_EQ(p.done, static_cast<std::uint64_t>(reports));
        EXPECT_EQ(p.total, 3u);
        return true;
    });
    // Eight workers were allowed, but a worker beyond the number of parts would have nothing to
    // do.
    EXPECT_EQ(outcome.workers_started, 3u);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(reports, 3);
    // Read without the lock, which relies on the workers having ended when the call returns.
    EXPECT_EQ(part_threads.size(), 3u);
    EXPECT_TRUE(all_named);
    EXPECT_DOUBLE_EQ(tally.seconds_done, 3.0);
    EXPECT_EQ(tally.words.size(), 3u);

    RunTally none;
    EXPECT_EQ(
        run_parts_in_parallel(parts_of(3), 0, job, none, [](const CaptionsProgress&) { return true; }).workers_started,
        0u);
}

TEST(CaptionsThreads, AStopAnswerLetsRunningPartsFinish) {
    // Part 0 ends as soon as part 1 runs beside it, and its report answers "stop"; the others were
    // started before the stop and end only once they see it, so they are reported, and no part starts
    // after it.
    std::mutex m;
    std::condition_variable cv;
    std::set<std::uint64_t> started;
    const PartJob job = [&](const SoundPart& p,
                            const std::atomic<bool>& stop) -> std::expected<PartHeard, std::string> {
        {
            std::lock_guard lock(m);
            started.insert(p.start / 16000);
        }
        cv.notify_all();
        // Waiting for part 1 makes sure that both workers are busy when the stop is answered.
        if (p.start == 0) {
            if (!wait_until(m, cv, [&] { return started.contains(1); })) return std::unexpected("part 1 never started");
        } else {
            // The time limit lets the test fail instead of hanging if the stop is never passed on.
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (!stop.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        }
        return words_for(p);
    };
    RunTally tally;
    std::vector<std::uint64_t> reported;
    const auto outcome = run_parts_in_parallel(parts_of(6), 2, job, tally, [&](const CaptionsProgress& p) {
        reported.push_back(p.part->start / 16000);
        // Later reports are answered the same way; a part already running must still be reported
        // after the first stop.
        return false;
    });
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(tally.stopped);
    EXPECT_EQ(std::set<std::uint64_t>(reported.begin(), reported.end()), started);
    EXPECT_TRUE(started.contains(0) && started.contains(1));
    // Parts 0 and 1 are certain. The limit is 3 because the worker that ends part 0 may take part
    // 2 before the answer to its report takes effect.
    EXPECT_LE(started.size(), 3u) << "a part started after the stop";
    EXPECT_EQ(tally.words.size(), reported.size());
}

TEST(CaptionsThreads, AThrowingJobGivesTheFaultTextAndOthersGoOn) {
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    const PartJob job = [&](const SoundPart& p, const std::atomic<bool>&) -> std::expected<PartHeard, std::string> {
        {
            std::lock_guard lock(m);
            ++arrived;
        }
        cv.notify_all();
        // All three start before any ends, so the failure cannot keep the others from running.
        wait_until(m, cv, [&] { return arrived == 3; });
        // The middle part fails, so there is a good part on either side of it.
        if (p.start == 16000) throw std::runtime_error("boom");
        return words_for(p);
    };
    RunTally tally;
    std::vector<std::uint64_t> reported;
    const auto outcome = run_parts_in_parallel(parts_of(3), 3, job, tally, [&](const CaptionsProgress& p) {
        reported.push_back(p.part->start);
        return true;
    });
    // Stops the test here if there is no error, as the next line reads the optional's value.
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, fault_text);
    // The parts may finish in either order, so the starts are sorted before comparing.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{0, 32000}));
    // The failed part is neither reported nor counted as done.
    EXPECT_EQ(tally.done, 2u);
}

TEST(CaptionsThreads, WordsArriveInFinishingOrderAndSortIntoTimeOrder) {
    std::mutex m;
    std::condition_variable cv;
    bool later_reported = false;
    const PartJob job = [&](const SoundPart& p, const std::atomic<bool>&) -> std::expected<PartHeard, std::string> {
        // Released by the report of the second part, not by the end of its job, so that part is
        // already through when this one finishes.
        if (p.start == 0) wait_until(m, cv, [&] { return later_reported; });  // the first part ends last
        return words_for(p);
    };
    RunTally tally;
    const auto outcome = run_parts_in_parallel(parts_of(2), 2, job, tally, [&](const CaptionsProgress& p) {
        if (p.part->start == 16000) {
            // The waiting job reads the flag under the same mutex, so it must be set under it too.
            std::lock_guard lock(m);
            later_reported = true;
            cv.notify_all();
        }
        return true;
    });
    EXPECT_FALSE(outcome.error);
    ASSERT_EQ(tally.words.size(), 2u);
    // Words are kept as parts finish; only the explicit sort below brings them into time order.
    EXPECT_EQ(tally.words[0].text, "w1");
    sort_speech_words(tally.words);
    EXPECT_EQ(tally.words[0].text, "w0");
    EXPECT_EQ(tally.words[1].text, "w1");
}

TEST(CaptionsThreads, WaitingForSpeechRunsSetsClosing) {
    // Process-wide state: checked in a child process of its own.
    EXPECT_EXIT(
        {
            const bool free_at_once = wait_for_speech_runs(0ms);
            std::exit(free_at_once && app_closing() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // With the lock held the wait must give up after 60 ms and return false, which becomes exit
    // code 0. It runs on a second thread because the holder must not try to take a non-recursive
    // mutex again. std::exit in the waiter ends the whole child, with the lock still held.
    EXPECT_EXIT(
        {
            std::unique_lock held(speech_lock());
            std::thread waiter([] { std::exit(wait_for_speech_runs(60ms) ? 1 : 0); });
            waiter.join();
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace captions
