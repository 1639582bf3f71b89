#include "base/pool.hpp"

#include "base/thread.hpp"

#include <sched.h>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_invoke.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_scheduler_observer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace base {

namespace {

// TBB hands work between threads inside libtbb.so, which ThreadSanitizer does not see; without
// these marks every byte a caller wrote before handing work to the pool, and every result a worker
// wrote before the call returned, would look like a race. They mark the same hand-offs TBB makes:
// the caller gives a call's token before the work starts and takes it back after it returns; each
// piece of work takes it when it starts and gives it when it ends. They cost nothing elsewhere.
void give(const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));
#else
    (void)token;
#endif
}

void take(const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));
#else
    (void)token;
#endif
}

// One piece of work done for a call: takes the call's token on entry, gives it back on exit
// (also when the work throws).
struct Handed {
    explicit Handed(const void* token) : token_(token) { take(token_); }
    ~Handed() { give(token_); }
    Handed(const Handed&) = delete;
    Handed& operator=(const Handed&) = delete;
    const void* token_;
};

// The caller's side: gives the token before the work starts, takes it when the call returns.
struct Handing {
    explicit Handing(const void* token) : token_(token) { give(token_); }
    ~Handing() { take(token_); }
    Handing(const Handing&) = delete;
    Handing& operator=(const Handing&) = delete;
    const void* token_;
};

// The work an arena runs, marked by its own address: the thread that runs it knows `this` without
// reading anything the caller wrote, so it takes the token before it reads the body.
struct ArenaWork {
    FunctionRef<void()> body;
    void operator()() const {
        const Handed handed(this);
        body();
    }
};

// libtbb.so is not built with ThreadSanitizer. When a worker steals a piece of a parallel loop it
// writes TBB's task copies and the caller's wait counters on the caller's stack, and the hand-off
// that orders those writes happens inside libtbb where it cannot be seen: the later reuse of that
// memory then reads as a race in whatever code of ours touches it next, and the marks above cannot
// reach it. So under ThreadSanitizer the data-parallel calls run their chunks on the calling
// thread, with the same fixed bounds: the reports are then about the program's own threads (export,
// preview, sound, workers), which is what that build is for. That the chunks of a body are
// independent is checked in the other builds, which compare one thread's bytes with many threads'.
#if defined(__SANITIZE_THREAD__)
constexpr bool chunks_on_the_caller = true;
#else
constexpr bool chunks_on_the_caller = false;
#endif

}  // namespace

void parallel_chunks(std::size_t count, std::size_t chunk_size, ChunkBody body) {
    if (count == 0) return;
    const std::size_t chunk = chunk_size == 0 ? 1 : chunk_size;
    const std::size_t chunks = (count + chunk - 1) / chunk;
    if (chunks == 1) {
        body(0, count);
        return;
    }
    if constexpr (chunks_on_the_caller) {
        for (std::size_t begin = 0; begin < count; begin += chunk)
            body(begin, count - begin < chunk ? count : begin + chunk);
        return;
    }
    // TBB splits the list of chunk numbers however it likes; each chunk's bounds stay fixed.
    const Handing handing(&body);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, chunks), [&](const tbb::blocked_range<std::size_t>& r) {
        const Handed handed(&body);
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
            const std::size_t begin = k * chunk;
            const std::size_t end = count - begin < chunk ? count : begin + chunk;
            body(begin, end);
        }
    });
}

void ready_pool() {
    if constexpr (chunks_on_the_caller) return;
    static std::once_flag once;
    std::call_once(once, [] {
        // On a thread of its own: the pool's threads are started from it and take its name, not the
        // name of whichever job happened to call first.
        const auto start = [] { tbb::parallel_invoke([] {}, [] {}); };
        if (auto thread = spawn_named("shared-pool", start)) thread->join();
        else start();
    });
}

void parallel_invoke(FunctionRef<void()> a, FunctionRef<void()> b) {
    if constexpr (chunks_on_the_caller) {
        a();
        b();
        return;
    }
    const Handing handing(&a);
    tbb::parallel_invoke(
        [&] {
            const Handed handed(&a);
            a();
        },
        [&] {
            const Handed handed(&a);
            b();
        });
}

std::size_t pool_concurrency() {
    const int n = tbb::this_task_arena::max_concurrency();
    return n < 1 ? 1 : static_cast<std::size_t>(n);
}

std::optional<std::size_t> available_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return std::nullopt;
    const int n = CPU_COUNT(&set);
    if (n < 1) return std::nullopt;
    return static_cast<std::size_t>(n);
}

std::size_t usable_processors() {
    if (const auto n = available_processors()) return *n;
    return std::max(1u, std::thread::hardware_concurrency());
}

void run_with_threads(std::size_t threads, FunctionRef<void()> body) {
    tbb::task_arena arena(static_cast<int>(threads == 0 ? 1 : threads));
    const ArenaWork work{body};
    const Handing handing(&work);
    arena.execute(work);
}

namespace pool_detail {

// What a thread's entry into a pool changed, so that leaving can put it back. A stack, because a
// pool's body may run another pool's work on the same thread.
struct Applied {
    const void* observer;
    std::string previous_name;
};
thread_local std::vector<Applied> applied_on_this_thread;

// Names the threads that enter the pool's arena and runs the caller's hooks. TBB threads are
// shared with the rest of the program, so everything is undone when a thread leaves: otherwise a
// worker would keep this pool's name and whatever the enter hook changed (a lowered priority)
// while it serves other work.
class Observer final : public tbb::task_scheduler_observer {
public:
    Observer(tbb::task_arena& arena, const Pool::Options& options)
        : tbb::task_scheduler_observer(arena), options_(options) {
        give(this);  // the options reach the pool's threads through libtbb
        observe(true);
    }
    ~Observer() override { observe(false); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    void on_scheduler_entry(bool) override {
        take(this);
        // Counted before looking at `retired_`, so retire() either sees this thread or this thread
        // sees the retirement (both are sequentially consistent).
        inside_.fetch_add(1);
        if (retired_.load()) {
            inside_.fetch_sub(1);
            return;
        }
        applied_on_this_thread.push_back({this, current_thread_name()});
        if (!options_.name_prefix.empty()) {
            set_current_thread_name(options_.name_prefix +
                                    std::to_string(tbb::this_task_arena::current_thread_index()));
        }
        if (options_.on_thread_enter) options_.on_thread_enter();
    }

    void on_scheduler_exit(bool) override {
        auto& stack = applied_on_this_thread;
        if (stack.empty() || stack.back().observer != this) return;  // entered after retirement
        if (options_.on_thread_leave) options_.on_thread_leave();
        if (!options_.name_prefix.empty()) set_current_thread_name(stack.back().previous_name);
        stack.pop_back();
        inside_.fetch_sub(1);
    }

    // Stops new entries from changing anything and waits until the threads inside have left. Idle
    // workers leave an arena within a fraction of a millisecond; the cap is only a safety net.
    void retire() {
        retired_.store(true);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (inside_.load() != 0 && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::yield();
        }
    }

private:
    const Pool::Options& options_;
    std::atomic<int> inside_{0};
    std::atomic<bool> retired_{false};
};

}  // namespace pool_detail

struct Pool::Impl {
    explicit Impl(Options o) : options(std::move(o)), arena(static_cast<int>(options.threads)) {}
    Options options;
    tbb::task_arena arena;
    std::unique_ptr<pool_detail::Observer> observer;
};

std::expected<Pool, std::string> Pool::create(Options options) {
    if (options.threads == 0) options.threads = 1;
    try {
        auto impl = std::make_unique<Impl>(std::move(options));
        impl->arena.initialize();
        impl->observer = std::make_unique<pool_detail::Observer>(impl->arena, impl->options);
        return Pool(std::move(impl));
    } catch (const std::exception& e) {
        return std::unexpected(std::string("could not build the thread pool: ") + e.what());
    }
}

Pool::Pool(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Pool::Pool(Pool&&) noexcept = default;
Pool& Pool::operator=(Pool&&) noexcept = default;

Pool::~Pool() {
    if (impl_) {
        impl_->observer->retire();
        impl_->observer.reset();  // no hook may run once the options are gone
        impl_->arena.terminate();
    }
}

void Pool::run(FunctionRef<void()> body) {
    const ArenaWork work{body};
    const Handing handing(&work);
    impl_->arena.execute(work);
}

std::size_t Pool::threads() const noexcept { return impl_ ? impl_->options.threads : 0; }

}  // namespace base
