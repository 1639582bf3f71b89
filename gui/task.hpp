#pragma once
// Tasks and executors. A Task<T> is a coroutine that runs on the UI thread; it waits for timers,
// background jobs, one-shot answers and channel messages without blocking that thread.
//
//   Task<void> poll(WeakEntity<Stage> stage, App& app) {
//     for (;;) {
//       co_await app.foreground().timer(std::chrono::milliseconds(66));
//       auto job = app.background().spawn([] { return measure(); });
//       auto sum = co_await job;
//       if (!stage.update(app, [&](Stage& s, Context<Stage>& cx) { s.sum = sum; cx.notify(); })) co_return;
//     }
//   }
//   task_ = app.foreground().spawn(poll(weak, app));   // keep it: dropping the Task cancels it
//
// - Tasks are lazy: a Task runs when it is spawned on the foreground executor or awaited by
//   another task (it then runs inline and resumes its awaiter when it ends).
// - Destroying a Task cancels it: its coroutine frame is destroyed where it waits, so nothing
//   after that wait runs; what the frame holds (timers, waits) is released and unregistered.
//   detach() hands the task to the executor instead: it runs to its end with nobody holding it.
//   A task must not drop its own Task handle while it runs (finish with co_return instead).
// - A background job already running cannot be stopped: when its task is dropped, the result is
//   thrown away; a job not yet started is skipped.
// - g++ 12 destroys a lambda that has captures twice when it is made inside a co_await
//   expression (`co_await bg.spawn([x] {...})`): make the task first, then await it:
//     auto job = app.background().spawn([x] { return work(x); });
//     auto result = co_await job;
// - Coroutine lambdas: captures live in the lambda object, not in the frame. Use the
//   spawn(f, args...) overloads, which keep `f` alive for as long as its task, or pass what the
//   body needs as parameters.
// Threads: Task, Timer and the awaiting all happen on the UI thread. ForegroundExecutor::post and
// the senders (OneShotSender, background job completion, channel senders) may be used on any thread.

#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/channel.hpp"

namespace gui {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Duration = std::chrono::nanoseconds;

template <class T>
class Task;

namespace task_detail {

// What wake-ups know of a coroutine frame. UI thread only.
struct TaskToken {
    std::coroutine_handle<> handle;  // null once the frame is destroyed
    uint64_t wait = 0;               // bumped at every wait and every wake: older wake-ups are stale
};

struct ForegroundState;

}  // namespace task_detail

// Resumes one particular wait of one coroutine, at most once; a wake-up for a frame that is gone
// or has moved on to another wait does nothing. Copies may travel to any thread, but wake() itself
// runs on the UI thread (ForegroundExecutor::wake posts it there).
class Waker {
public:
    Waker() = default;
    Waker(std::shared_ptr<task_detail::TaskToken> token, uint64_t wait) : token_(std::move(token)), wait_(wait) {}
    void wake() const {
        // A wait that ended without suspending (its message was already there) leaves its wake-up
        // current; should the frame then finish, that late wake-up must not resume a finished frame.
        if (!token_ || !token_->handle || token_->wait != wait_ || token_->handle.done()) return;
        ++token_->wait;
        token_->handle.resume();
    }

private:
    std::shared_ptr<task_detail::TaskToken> token_;
    uint64_t wait_ = 0;
};

namespace task_detail {

// The UI thread's queue of work and its timers. Shared by everything that may post to it, so a
// late post after the application ended is simply dropped.
struct ForegroundState {
    using TimerId = uint64_t;

    // Any thread.
    void post(std::function<void()> fn) {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex);
            if (closed) return;
            queue.push_back(std::move(fn));
            wake = wake_platform;
        }
        changed.notify_all();
        if (wake) wake();
    }
    void post_wake(Waker w) {
        post([w = std::move(w)] { w.wake(); });
    }
    // Any thread: something the UI thread may be waiting for happened (no work posted).
    void poke() {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex);
            wake = wake_platform;
        }
        changed.notify_all();
        if (wake) wake();
    }
    // UI thread: runs what was posted so far; true when something ran.
    bool run_posted() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(queue);
        }
        for (auto& fn : batch) fn();
        return !batch.empty();
    }
    bool has_posted() {
        std::lock_guard lock(mutex);
        return !queue.empty();
    }

    // UI thread from here on.
    Instant now() const { return clock ? clock() : Clock::now(); }
    TimerId add_timer(Instant deadline, std::function<void()> fire) {
        const TimerId id = ++next_timer;
        timers.emplace(std::pair{deadline, id}, std::move(fire));
        return id;
    }
    void cancel_timer(TimerId id) {
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->first.second == id) {
                timers.erase(it);
                return;
            }
    }
    std::optional<Instant> next_deadline() const {
        if (timers.empty()) return std::nullopt;
        return timers.begin()->first.first;
    }
    // Fires every timer due at `now`, earliest first (ties in the order they were set).
    bool fire_due(Instant t) {
        bool fired = false;
        while (!timers.empty() && timers.begin()->first.first <= t) {
            auto fire = std::move(timers.begin()->second);
            timers.erase(timers.begin());
            fired = true;
            if (fire) fire();
        }
        return fired;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> queue;
    std::function<void()> wake_platform;  // wakes the event loop; any thread
    bool closed = false;

    std::function<Instant()> clock;
    std::map<std::pair<Instant, TimerId>, std::function<void()>> timers;
    TimerId next_timer = 0;
    std::vector<std::shared_ptr<TaskToken>> detached;  // frames nobody holds; destroyed at shutdown
};

[[noreturn]] inline void task_threw() {
    std::fputs("gui: an exception escaped a task\n", stderr);
    std::abort();
}

struct PromiseBase {
    std::shared_ptr<TaskToken> token = std::make_shared<TaskToken>();
    std::optional<Waker> continuation;  // the task awaiting this one
    std::shared_ptr<ForegroundState> executor;
    std::shared_ptr<void> keep_alive;  // the callable a spawned body came from
    bool started = false;
    bool finished = false;
    bool detached = false;

    Waker next_waker() { return Waker(token, ++token->wait); }

    // At the end: the awaiting task resumes from the executor's queue rather than from inside this
    // frame, so it may destroy this frame at once; a detached task's frame goes by itself.
    struct FinalAwaiter {
        PromiseBase* p;
        bool await_ready() const noexcept {
            p->finished = true;
            if (p->continuation) {
                if (p->executor) {
                    p->executor->post_wake(std::move(*p->continuation));
                } else {
                    p->continuation->wake();
                }
                p->continuation.reset();
            }
            if (p->detached) {
                if (p->executor) std::erase(p->executor->detached, p->token);
                return true;
            }
            return false;
        }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {this}; }
    void unhandled_exception() const noexcept { task_threw(); }

    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    ~PromiseBase() { token->handle = nullptr; }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object();
    void return_void() const noexcept {}
};

// The promise of the coroutine that is awaiting: every awaiter of this file needs its waker.
template <class P>
concept TaskPromise = std::is_base_of_v<PromiseBase, P>;

}  // namespace task_detail

template <class T = void>
class [[nodiscard]] Task {
public:
    using promise_type = task_detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return h_ && h_.promise().finished; }
    // The value it returned; only once done().
    template <class U = T>
    requires(!std::is_void_v<U>) U& result() { return *h_.promise().value; }
    // Cancels it now (as dropping it does).
    void reset() {
        if (h_) std::exchange(h_, {}).destroy();
    }
    // Lets it run to its end with nobody holding it. It must have been spawned.
    void detach() {
        if (!h_) return;
        promise_type& p = h_.promise();
        if (p.finished) {
            reset();
            return;
        }
        if (!p.executor) {
            std::fputs("gui: detach() of a task that was never spawned\n", stderr);
            std::abort();
        }
        p.detached = true;
        p.executor->detached.push_back(p.token);
        h_ = {};
    }

    promise_type& promise() const { return h_.promise(); }

    // Awaiting runs the task inline and gives its result.
    auto operator co_await() && noexcept { return Awaiter{h_}; }
    auto operator co_await() & noexcept { return Awaiter{h_}; }

private:
    struct Awaiter {
        Handle h;
        bool await_ready() const noexcept { return !h || h.promise().finished; }
        template <task_detail::TaskPromise P>
        void await_suspend(std::coroutine_handle<P> awaiting) noexcept {
            promise_type& p = h.promise();
            p.continuation = awaiting.promise().next_waker();
            if (!p.executor) p.executor = awaiting.promise().executor;
            if (p.started) return;  // already running elsewhere: it wakes us when it ends
            p.started = true;
            h.resume();  // runs until its first wait (or its end, which queues our wake-up)
        }
        T await_resume() {
            if constexpr (!std::is_void_v<T>) return std::move(*h.promise().value);
        }
    };
    Handle h_;
};

namespace task_detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
    auto h = std::coroutine_handle<Promise<T>>::from_promise(*this);
    token->handle = h;
    return Task<T>(h);
}
inline Task<void> Promise<void>::get_return_object() {
    auto h = std::coroutine_handle<Promise<void>>::from_promise(*this);
    token->handle = h;
    return Task<void>(h);
}
}  // namespace task_detail

// Waits for a duration on the application's clock (the virtual clock in tests). The wait starts
// when it is awaited. Dropping it (with its task) unregisters it.
class [[nodiscard]] Timer {
public:
    Timer(std::shared_ptr<task_detail::ForegroundState> state, Duration d) : state_(std::move(state)), duration_(d) {}
    Timer(Timer&& o) noexcept : state_(std::move(o.state_)), duration_(o.duration_), id_(std::exchange(o.id_, 0)) {}
    Timer& operator=(Timer&&) = delete;
    ~Timer() {
        if (id_ && state_) state_->cancel_timer(id_);
    }
    bool await_ready() const noexcept { return duration_ <= Duration::zero() || !state_; }
    template <task_detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        Waker w = h.promise().next_waker();
        id_ = state_->add_timer(state_->now() + duration_, [w] { w.wake(); });
    }
    void await_resume() noexcept { id_ = 0; }

private:
    std::shared_ptr<task_detail::ForegroundState> state_;
    Duration duration_;
    uint64_t id_ = 0;
};

// The UI thread's executor. Copies share one queue.
class ForegroundExecutor {
public:
    explicit ForegroundExecutor(std::shared_ptr<task_detail::ForegroundState> state) : state_(std::move(state)) {}

    // Runs `fn` on the UI thread at its next turn and wakes the event loop. Any thread.
    void post(std::function<void()> fn) const { state_->post(std::move(fn)); }
    // Resumes the waiting coroutine on the UI thread. Any thread.
    void wake(Waker w) const { state_->post_wake(std::move(w)); }

    // Starts `task` on the UI thread at the next turn and gives it back: keep it while it should run.
    template <class T>
    Task<T> spawn(Task<T> task) const {
        if (!task.valid()) return task;
        auto& p = task.promise();
        if (p.started) return task;
        p.started = true;
        p.executor = state_;
        state_->post_wake(p.next_waker());
        return task;
    }
    // The same for `f(args...)`, keeping the callable (and its captures) alive while the task lives.
    template <class F, class... Args>
    requires std::is_invocable_v<F&, Args...>
    auto spawn(F f, Args&&... args) const {
        auto fp = std::make_shared<F>(std::move(f));
        auto task = (*fp)(std::forward<Args>(args)...);
        if (task.valid()) task.promise().keep_alive = fp;
        return spawn(std::move(task));
    }

    Timer timer(Duration d) const { return Timer(state_, d); }
    Instant now() const { return state_->now(); }
    const std::shared_ptr<task_detail::ForegroundState>& state() const { return state_; }

private:
    std::shared_ptr<task_detail::ForegroundState> state_;
};

namespace task_detail {

// The meeting point of one background job and the task awaiting it.
template <class R>
struct Job {
    using Value = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    std::mutex mutex;
    std::optional<Value> value;
    std::optional<Waker> waiter;
    std::shared_ptr<ForegroundState> executor;

    void complete(Value v) {
        std::optional<Waker> w;
        std::shared_ptr<ForegroundState> ex;
        {
            std::lock_guard lock(mutex);
            value.emplace(std::move(v));
            w = std::move(waiter);
            waiter.reset();
            ex = executor;
        }
        if (w && ex) ex->post_wake(std::move(*w));
    }
};

template <class R>
struct JobAwaiter {
    std::shared_ptr<Job<R>> job;
    bool await_ready() {
        std::lock_guard lock(job->mutex);
        return job->value.has_value();
    }
    template <TaskPromise P>
    bool await_suspend(std::coroutine_handle<P> h) {
        std::lock_guard lock(job->mutex);
        if (job->value) return false;
        job->waiter = h.promise().next_waker();
        job->executor = h.promise().executor;
        return true;
    }
    typename Job<R>::Value await_resume() { return std::move(*job->value); }
};

// The awaiter is a named local: g++ 12 mishandles awaiter temporaries inside co_return.
template <class R>
Task<R> await_job(std::shared_ptr<Job<R>> job) {
    JobAwaiter<R> awaiter{std::move(job)};
    if constexpr (std::is_void_v<R>) {
        co_await awaiter;
    } else {
        R value = co_await awaiter;
        co_return value;
    }
}

struct BackgroundState;

}  // namespace task_detail

// A few worker threads ("gui-background") for jobs that must not hold up the UI thread.
class BackgroundExecutor {
public:
    // Starts `threads` workers (at least one). `on_idle_change` is poked whenever a job finishes.
    BackgroundExecutor(size_t threads, std::shared_ptr<task_detail::ForegroundState> foreground);
    BackgroundExecutor(const BackgroundExecutor&) = delete;
    BackgroundExecutor& operator=(const BackgroundExecutor&) = delete;
    // Runs the jobs already started to their end, skips the rest, and joins the workers.
    ~BackgroundExecutor();

    // Queues `f` now; the task gives its result on the UI thread. `f` must not throw.
    template <class F>
    auto spawn(F f) -> Task<std::invoke_result_t<F&>> {
        using R = std::invoke_result_t<F&>;
        auto job = std::make_shared<task_detail::Job<R>>();
        enqueue([weak = std::weak_ptr<task_detail::Job<R>>(job), f = std::move(f)]() mutable {
            if (auto j = weak.lock()) {
                if constexpr (std::is_void_v<R>) {
                    f();
                    j->complete(std::monostate{});
                } else {
                    j->complete(f());
                }
            }
        });
        return task_detail::await_job<R>(std::move(job));
    }

    // Jobs queued or running now.
    size_t pending() const;

private:
    void enqueue(std::function<void()> job);
    std::shared_ptr<task_detail::BackgroundState> state_;
};

// An answer that arrives once (a dialog's choice). Awaiting gives the value, or none when the
// sender was dropped without sending.
template <class T>
class OneShot;
template <class T>
class OneShotSender;

namespace task_detail {
template <class T>
struct OneShotState {
    std::mutex mutex;
    std::optional<T> value;
    bool done = false;
    std::optional<Waker> waiter;
    std::shared_ptr<ForegroundState> executor;
    void finish(std::optional<T> v) {
        std::optional<Waker> w;
        std::shared_ptr<ForegroundState> ex;
        {
            std::lock_guard lock(mutex);
            if (done) return;
            done = true;
            value = std::move(v);
            w = std::move(waiter);
            waiter.reset();
            ex = executor;
        }
        if (w && ex) ex->post_wake(std::move(*w));
    }
};
}  // namespace task_detail

// The sending half; any thread. Dropping it unsent tells the receiver "none".
template <class T>
class OneShotSender {
public:
    OneShotSender() = default;
    explicit OneShotSender(std::shared_ptr<task_detail::OneShotState<T>> s) : state_(std::move(s)) {}
    OneShotSender(OneShotSender&&) noexcept = default;
    OneShotSender& operator=(OneShotSender&& o) noexcept {
        if (this != &o) {
            close();
            state_ = std::move(o.state_);
        }
        return *this;
    }
    ~OneShotSender() { close(); }
    // Only the first send counts.
    void send(T value) {
        if (state_) std::exchange(state_, {})->finish(std::move(value));
    }

private:
    void close() {
        if (state_) std::exchange(state_, {})->finish(std::nullopt);
    }
    std::shared_ptr<task_detail::OneShotState<T>> state_;
};

template <class T>
class OneShot {
public:
    OneShot() = default;
    explicit OneShot(std::shared_ptr<task_detail::OneShotState<T>> s) : state_(std::move(s)) {}

    bool await_ready() {
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }
    template <task_detail::TaskPromise P>
    bool await_suspend(std::coroutine_handle<P> h) {
        std::lock_guard lock(state_->mutex);
        if (state_->done) return false;
        state_->waiter = h.promise().next_waker();
        state_->executor = h.promise().executor;
        return true;
    }
    std::optional<T> await_resume() {
        std::lock_guard lock(state_->mutex);
        return std::move(state_->value);
    }

private:
    std::shared_ptr<task_detail::OneShotState<T>> state_;
};

template <class T>
std::pair<OneShotSender<T>, OneShot<T>> one_shot() {
    auto s = std::make_shared<task_detail::OneShotState<T>>();
    return {OneShotSender<T>(s), OneShot<T>(s)};
}

namespace task_detail {
// One wait for a channel to have a message or close. Uses the receiver's wake-up hook, so at
// most one task should wait on a channel at a time.
template <class T>
struct ChannelWait {
    const base::Receiver<T>* rx;
    bool armed = false;
    ChannelWait(const base::Receiver<T>* r) : rx(r) {}
    ChannelWait(const ChannelWait&) = delete;
    ~ChannelWait() {
        if (armed) rx->set_wakeup({});
    }
    bool await_ready() const { return rx->size() != 0 || rx->is_closed(); }
    template <TaskPromise P>
    bool await_suspend(std::coroutine_handle<P> h) {
        Waker w = h.promise().next_waker();
        std::weak_ptr<ForegroundState> ex = h.promise().executor;
        rx->set_wakeup([w, ex] {
            if (auto e = ex.lock()) e->post_wake(w);
        });
        armed = true;
        // A message may have arrived before the hook was set.
        return !(rx->size() != 0 || rx->is_closed());
    }
    void await_resume() const noexcept {}
};
}  // namespace task_detail

// The next message of a blocking channel, awaited without blocking the UI thread; none once the
// channel is closed and empty.
template <class T>
Task<std::optional<T>> receive(base::Receiver<T> rx) {
    for (;;) {
        auto r = rx.try_recv();
        if (r) co_return std::optional<T>(std::move(*r));
        if (r.error() == base::TryRecvError::closed) co_return std::optional<T>();
        task_detail::ChannelWait<T> wait(&rx);
        co_await wait;
    }
}

}  // namespace gui
