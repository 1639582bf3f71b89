#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/channel.hpp"
#include "gui/tests/app_fixture.hpp"

// A named namespace: unity builds merge the test files.
namespace tasks_test {
namespace {

using namespace gui;
using namespace std::chrono_literals;

Task<void> after(App& app, Duration d, std::vector<std::string>& log, std::string what) {
    co_await app.foreground().timer(d);
    log.push_back(std::move(what));
}

TEST(Tasks, TimersFireOnTheVirtualClockInDeadlineOrder) {
    TestApp t;
    std::vector<std::string> log;
    auto a = t.app().foreground().spawn(after(t.app(), 300ms, log, "300"));
    auto b = t.app().foreground().spawn(after(t.app(), 100ms, log, "100"));
    auto c = t.app().foreground().spawn(after(t.app(), 200ms, log, "200"));
    t.run_until_parked();
    EXPECT_TRUE(log.empty());
    t.advance_clock(199ms);
    EXPECT_EQ(log, (std::vector<std::string>{"100"}));
    t.advance_clock(1ms);
    EXPECT_EQ(log, (std::vector<std::string>{"100", "200"}));
    t.advance_clock(1s);
    EXPECT_EQ(log, (std::vector<std::string>{"100", "200", "300"}));
    EXPECT_TRUE(a.done() && b.done() && c.done());
}

TEST(Tasks, ADroppedTaskNeverRunsItsTimerBody) {
    TestApp t;
    std::vector<std::string> log;
    auto dropped = t.app().foreground().spawn(after(t.app(), 100ms, log, "dropped"));
    auto kept = t.app().foreground().spawn(after(t.app(), 100ms, log, "kept"));
    t.run_until_parked();  // both are waiting on their timers now
    dropped = Task<void>();
    // Dropped before it ever started: never runs at all.
    { auto never = t.app().foreground().spawn(after(t.app(), 0ms, log, "never started")); }
    t.advance_clock(500ms);
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
    EXPECT_FALSE(t.app().foreground().state()->next_deadline().has_value());  // its timer went with it
}

TEST(Tasks, DetachedTaskRunsToItsEndAndAwaitedTasksGiveTheirValues) {
    TestApp t;
    std::vector<std::string> log;
    t.app().foreground().spawn(after(t.app(), 50ms, log, "detached")).detach();
    auto sum = t.app().foreground().spawn(
        [](App& app) -> Task<int> {
            auto twice = [](App& a, int v) -> Task<int> {
                co_await a.foreground().timer(10ms);
                co_return v * 2;
            };
            const int x = co_await twice(app, 4);
            const int y = co_await twice(app, 5);
            co_return x + y;
        },
        std::ref(t.app()));
    t.advance_clock(100ms);
    EXPECT_EQ(log, (std::vector<std::string>{"detached"}));
    ASSERT_TRUE(sum.done());
    EXPECT_EQ(sum.result(), 18);
}

// A view whose state a background job fills in through a weak handle.
struct Report {
    std::string text = "pending";
    std::thread::id updated_on;
    Task<void> job;
    AnyElement render(Window&, Context<Report>&) { return div(); }
};

Task<void> fetch(WeakEntity<Report> report, App& app, base::Receiver<int> gate) {
    // The job blocks until the test opens the gate, so the test decides what happens meanwhile.
    // Made before the co_await: see the g++ 12 note in gui/task.hpp.
    auto job = app.background().spawn([gate] { return gate.recv().value_or(-1) * 10; });
    const int n = co_await job;
    (void)report.update(app, [&](Report& r, Context<Report>& cx) {
        r.text = "done " + std::to_string(n);
        r.updated_on = std::this_thread::get_id();
        cx.notify();
    });
}

TEST(Tasks, BackgroundResultArrivesOnTheUiThreadThroughAWeakHandle) {
    TestApp t;
    auto [tx, rx] = base::Channel<int>::unbounded();
    Entity<Report> report = t.app().new_entity<Report>([&, r = rx](Context<Report>& cx) {
        Report rep;
        rep.job = cx.spawn([r](WeakEntity<Report> w, App& a) { return fetch(std::move(w), a, r); });
        return rep;
    });
    t.run_ui_until_idle();  // the job now waits for the gate
    EXPECT_EQ(report.read(t.app()).text, "pending");
    ASSERT_TRUE(tx.send(4));
    t.run_until_parked();
    EXPECT_EQ(report.read(t.app()).text, "done 40");
    EXPECT_EQ(report.read(t.app()).updated_on, std::this_thread::get_id());
}

TEST(Tasks, BackgroundResultIsSkippedWhenTheViewIsGone) {
    TestApp t;
    auto [tx, rx] = base::Channel<int>::unbounded();
    std::atomic<bool> job_finished = false;
    int updates = 0;
    // The task is held by the test, not the view, so it outlives the view.
    Task<void> task;
    {
        Entity<Report> report = t.app().new_entity<Report>([](Context<Report>&) { return Report{}; });
        task = t.app().foreground().spawn(
            [&job_finished, &updates](WeakEntity<Report> w, App& app, base::Receiver<int> gate) -> Task<void> {
                auto job = app.background().spawn([gate, &job_finished] {
                    const int v = gate.recv().value_or(-1);
                    job_finished = true;
                    return v;
                });
                const int n = co_await job;
                if (w.update(app, [&](Report& r, Context<Report>&) { r.text = std::to_string(n); })) ++updates;
            },
            report.downgrade(), std::ref(t.app()), rx);
        t.run_ui_until_idle();
    }  // the view is gone while the job still runs
    ASSERT_TRUE(tx.send(1));
    t.run_until_parked();
    EXPECT_TRUE(job_finished);
    EXPECT_TRUE(task.done());
    EXPECT_EQ(updates, 0);
}

TEST(Tasks, OneShotGivesTheAnswerOrNoneWhenTheSenderIsDropped) {
    TestApp t;
    auto [answer_tx, answer_rx] = one_shot<std::string>();
    auto [dropped_tx, dropped_rx] = one_shot<std::string>();
    auto wait = [](OneShot<std::string> rx) -> Task<std::optional<std::string>> { co_return co_await rx; };
    auto a = t.app().foreground().spawn(wait, answer_rx);
    auto b = t.app().foreground().spawn(wait, dropped_rx);
    t.run_until_parked();
    EXPECT_FALSE(a.done());
    std::thread sender([tx = std::move(answer_tx)]() mutable { tx.send("/home/a/clip.mp4"); });
    sender.join();
    { auto gone = std::move(dropped_tx); }
    t.run_until_parked();
    ASSERT_TRUE(a.done() && b.done());
    EXPECT_EQ(a.result(), std::optional<std::string>("/home/a/clip.mp4"));
    EXPECT_EQ(b.result(), std::nullopt);
}

TEST(Tasks, AwaitingAChannelDoesNotBlockTheUiThread) {
    TestApp t;
    auto [tx, rx] = base::Channel<int>::bounded(4);
    std::vector<int> got;
    bool closed = false;
    auto reader = t.app().foreground().spawn(
        [&got, &closed](base::Receiver<int> r) -> Task<void> {
            while (auto v = co_await receive(r)) got.push_back(*v);
            closed = true;
        },
        rx);
    t.run_until_parked();  // parked on the empty channel; the UI thread is free
    EXPECT_TRUE(got.empty());
    std::thread producer([s = tx] {
        for (int i = 1; i <= 3; ++i) (void)s.send(i);
    });
    producer.join();
    t.run_until_parked();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(closed);
    tx.reset();
    t.run_until_parked();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(reader.done());
}

TEST(Tasks, PostFromAnyThreadRunsOnTheUiThread) {
    TestApp t;
    std::vector<std::thread::id> ran_on;
    ForegroundExecutor fg = t.app().foreground();
    std::thread other([&] { fg.post([&] { ran_on.push_back(std::this_thread::get_id()); }); });
    other.join();
    EXPECT_TRUE(ran_on.empty());
    t.run_until_parked();
    ASSERT_EQ(ran_on.size(), 1u);
    EXPECT_EQ(ran_on[0], std::this_thread::get_id());
}

// Takes the wake-up of the current wait and goes on without suspending, as a channel wait does when
// its message came in meanwhile (a sender may still hold that wake-up).
struct WakerWithoutSuspending {
    Waker* out;
    bool await_ready() const { return false; }
    template <task_detail::TaskPromise P>
    bool await_suspend(std::coroutine_handle<P> h) {
        *out = h.promise().next_waker();
        return false;
    }
    void await_resume() const {}
};

Task<void> keep_waker_and_finish(Waker& w, bool& finished) {
    co_await WakerWithoutSuspending{&w};
    finished = true;
}

TEST(Tasks, ALateWakeUpOfAFinishedTaskDoesNothing) {
    TestApp t;
    Waker late;
    bool finished = false;
    Task<void> task = t.app().foreground().spawn(keep_waker_and_finish(late, finished));
    t.run_until_parked();
    ASSERT_TRUE(finished);
    late.wake();  // the frame waits at its end until `task` goes; it must not be resumed
    t.run_until_parked();
    EXPECT_TRUE(task.done());
}

// A worker that posts while the app ends: its wake-up may come after the platform is gone and must
// then do nothing (this used to call into the freed platform now and then).
TEST(Tasks, PostsRacingTheAppsEndAreSafe) {
    for (int round = 0; round < 200; ++round) {
        std::atomic<bool> stop{false};
        std::shared_ptr<task_detail::ForegroundState> state;
        std::thread worker;
        {
            TestApp t;
            state = t.app().foreground().state();
            worker = std::thread([&stop, state] {
                while (!stop.load()) {
                    state->post([] {});
                    state->poke();
                }
            });
            std::this_thread::yield();
        }
        stop.store(true);
        worker.join();
    }
}

}  // namespace
}  // namespace tasks_test
