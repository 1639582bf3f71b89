/*
 * Starts named threads on pthreads and carries their failures to a process-wide sink.
 * ThreadStarter::start packs name, body and stop token into a heap block; run_thread takes that
 * block over on the new thread, registers the name, runs the body and catches what escapes. Thread
 * owns the handle and the stop source, and ThreadGroup holds threads until they have ended. The
 * sink and the two test hooks are shared state, each guarded by its own mutex, while a thread's
 * registered name is thread-local and needs none.
 */
#include "base/thread.hpp"
#include "base/thread_failure.hpp"
#include "base/thread_testing.hpp"

#include "base/exception_text.hpp"
#include "base/unicode.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>
#include <mutex>
#include <system_error>

namespace base {

namespace thread_detail {

// Each thread has its own copy, empty until set_current_thread_name runs on that thread.
thread_local std::string registered_name;

// Guards both test names below; an empty name means that the hook is not armed.
std::mutex refused_lock;
std::string refused_name;   // the name of the next start that fails (tests)
std::string throwing_name;  // the name of the next thread whose body throws (tests)

// Tests and clears the slot under one lock, so an armed hook fires for one start only. Starts
// under other names leave it armed.
bool take_test_name(std::string& slot, const std::string& name) {
    std::lock_guard hold(refused_lock);
    if (slot.empty() || slot != name) return false;
    slot.clear();
    return true;
}

std::mutex sink_lock;
ThreadFailureSink failure_sink;

// The sink is copied under the lock and called outside it, so it may replace the sink itself
// without a deadlock. In return, calls can overlap on several threads, and a replaced sink may
// still be running: it must guard its own state, and what it refers to must outlive such calls.
void tell_failure(const std::string& name, const std::string& text) {
    ThreadFailureSink sink;
    {
        std::lock_guard hold(sink_lock);
        sink = failure_sink;
    }
    if (sink) {
        sink(name, text);
        return;
    }
    // Built as one string and written with one call, so that lines from threads failing together
    // do not mix.
    const std::string line = "the " + name + " thread failed: " + text + "\n";
    (void)std::fwrite(line.data(), 1, line.size(), stderr);
}

// All that the new thread needs from its starter. It holds no pointer to Thread::Impl, so the
// Thread may be moved or detached while the body runs.
struct StartBlock {
    std::string name;
    ThreadBody body;
    std::stop_token token;
};

void* run_thread(void* arg) {
    // Takes ownership first, so the block is freed on every way out.
    std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(arg));
    // Set before the body runs, as the body and any failure handler may ask for the name.
    set_current_thread_name(start->name);
    try {
        start->body(start->token);
    } catch (...) {
        // Only this thread ends; the sink keeps what ended it (an owner hears through on_failure).
        const std::string text = current_exception_text();
        // An exception leaving a pthread start function would end the whole process, so one thrown
        // by the sink is stopped here.
        try {
            tell_failure(start->name, text);
        } catch (...) {
            // The sink failed as well (out of memory): nothing more can be told.
        }
    }
    // The body's captures (channel ends) go here, before join returns, so peers see them closed.
    start->body = nullptr;
    return nullptr;
}

}  // namespace thread_detail

void set_current_thread_name(std::string_view name) {
    thread_detail::registered_name.assign(name);
    const std::string short_name = os_thread_name(name);
    // Only cosmetic for debuggers and `top`; a failure here changes nothing we rely on.
    (void)pthread_setname_np(pthread_self(), short_name.c_str());
}

std::string current_thread_name() { return thread_detail::registered_name; }

// Adds whole code points while they fit and stops at the first that does not, so the result is
// always a prefix and never skips ahead to a shorter character. With 14 bytes taken, a two-byte
// character ends it.
std::string os_thread_name(std::string_view name) {
    constexpr std::size_t os_limit = 15;
    std::string out;
    for (CodePoint cp : CodePoints(name)) {
        if (cp.value == 0) break;  // the OS name is a C string
        std::string bytes;
        append_utf8(bytes, cp.value);
        if (out.size() + bytes.size() > os_limit) break;
        out += bytes;
    }
    return out;
}

// Kept on the heap so that moving a Thread moves one pointer. It stays after join or detach, which
// is why name() still answers then.
struct Thread::Impl {
    pthread_t handle{};
    std::stop_source stop;
    std::string name;
    bool joinable = true;
};

Thread::Thread() noexcept = default;
Thread::Thread(std::unique_ptr<Impl> impl) noexcept : impl_(std::move(impl)) {}
Thread::Thread(Thread&&) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        // The old thread has to be stopped and joined before its Impl is replaced, or its handle
        // would be lost while it still runs. The self check above keeps an assignment to itself
        // from ending the thread.
        if (joinable()) {
            request_stop();
            join();
        }
        impl_ = std::move(other.impl_);
    }
    return *this;
}

Thread::~Thread() {
    if (joinable()) {
        request_stop();
        join();
    }
}

bool Thread::joinable() const noexcept { return impl_ && impl_->joinable; }

void Thread::join() {
    // A handle may be joined only once, so a second join, or one on an empty or detached Thread,
    // does nothing.
    if (!joinable()) return;
    pthread_join(impl_->handle, nullptr);
    impl_->joinable = false;
}

// After this the destructor neither stops nor waits. The body's token stays usable, since it
// shares ownership of the stop state.
void Thread::detach() {
    if (!joinable()) return;
    pthread_detach(impl_->handle);
    impl_->joinable = false;
}

// True only for the call that makes the request; false when it was made before or the Thread is
// empty.
bool Thread::request_stop() noexcept { return impl_ && impl_->stop.request_stop(); }

const std::string& Thread::name() const noexcept {
    // Gives an empty Thread something that lasts for the returned reference to point to.
    static const std::string none;
    return impl_ ? impl_->name : none;
}

void tell_current_thread_failure(std::string_view text) {
    thread_detail::tell_failure(thread_detail::registered_name, std::string(text));
}

std::expected<Thread, std::string> start_watched_thread(std::string name, ThreadBody body,
                                                        ThreadFailureHandler on_failure, std::string failure,
                                                        ThreadOptions options) {
    // A test's throw goes inside the watch, as a failure of the body would.
    const bool throws = thread_detail::take_test_name(thread_detail::throwing_name, name);
    // The hook's name is taken before the start, so ThreadStarter::start no longer finds it and
    // leaves this wrapper in place.
    ThreadBody watched = [body = std::move(body), on_failure = std::move(on_failure),
                          throws](std::stop_token stop) mutable {
        try {
            if (throws) throw std::bad_alloc();
            body(std::move(stop));
        } catch (...) {
            // The owner hears first, then the rethrow takes the same exception to run_thread,
            // which tells the sink. If the handler itself throws, its exception goes on instead
            // and the sink gets that text.
            if (on_failure) on_failure(current_exception_text());
            throw;
        }
    };
    return ThreadStarter::start(std::move(name), options, std::move(watched), std::move(failure));
}

void set_thread_failure_sink(ThreadFailureSink sink) {
    // Passing nullptr sends later failures to stderr.
    std::lock_guard hold(thread_detail::sink_lock);
    thread_detail::failure_sink = std::move(sink);
}

void fail_next_thread_start_for_tests(std::string name) {
    std::lock_guard hold(thread_detail::refused_lock);
    thread_detail::refused_name = std::move(name);
}

void throw_in_next_thread_for_tests(std::string name) {
    std::lock_guard hold(thread_detail::refused_lock);
    thread_detail::throwing_name = std::move(name);
}

std::string thread_refusal_reason(int system_code) {
    switch (system_code) {
    case EAGAIN: return "the computer has too many programs running";
    case ENOMEM:
    case EINVAL: return "the computer doesn't have enough free memory";  // also a stack it cannot reserve
    default: return "the system didn't allow it";
    }
}

std::expected<Thread, std::string> ThreadStarter::start(std::string name, ThreadOptions options, ThreadBody body,
                                                        std::string failure) {
    // The person reads what could not be done (the caller's words) and why, in their words; the log
    // keeps the thread's name and the system's own words.
    const auto refused = [&](const std::string& thread, int rc) {
        // Runs on the thread that asked for the start, so the refused thread's name is passed in
        // and not read from the registry.
        thread_detail::tell_failure(thread, "start " + thread + " thread: " + std::system_category().message(rc));
        const std::string reason = thread_refusal_reason(rc);
        // With the option set, "couldn't start: " is followed directly by the reason, so the
        // caller supplies its own separator.
        return std::unexpected(options.append_system_error && !failure.empty() ? failure + reason : reason);
    };
    if (thread_detail::take_test_name(thread_detail::throwing_name, name))
        body = [](std::stop_token) { throw std::bad_alloc(); };
    auto impl = std::make_unique<Thread::Impl>();
    // Copied, because the name is moved into the block next and the refusals below still need it.
    impl->name = name;
    auto block = std::make_unique<thread_detail::StartBlock>(
        thread_detail::StartBlock{std::move(name), std::move(body), impl->stop.get_token()});

    pthread_attr_t attr;
    int rc = pthread_attr_init(&attr);
    if (rc != 0) return refused(impl->name, rc);
    if (options.stack_size != 0) rc = pthread_attr_setstacksize(&attr, options.stack_size);
    // Stands in for a refusal by the system. The hook is used up only if the attributes were
    // accepted.
    if (rc == 0 && thread_detail::take_test_name(thread_detail::refused_name, impl->name)) rc = EAGAIN;
    // On success the new thread may already have finished and freed the block, so from here it may
    // only be released, not read. On failure the unique_ptr still owns it and destroys the body
    // with its captures.
    if (rc == 0) rc = pthread_create(&impl->handle, &attr, thread_detail::run_thread, block.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) return refused(impl->name, rc);
    (void)block.release();  // the new thread owns it now
    return Thread(std::move(impl));
}

// Lives on the heap because its thread keeps a raw pointer to it, which must stay valid while the
// vector grows or shrinks. It is removed only once that thread has been joined.
struct ThreadGroup::Running {
    Thread thread;
    std::atomic<bool> ended{false};
};

ThreadGroup::ThreadGroup() = default;

ThreadGroup::~ThreadGroup() {
    std::vector<std::unique_ptr<Running>> threads;
    {
        std::lock_guard hold(lock_);
        // Taken out under the lock but joined without it: a body that calls running() would
        // otherwise wait for lock_ while this destructor waits for the body.
        threads.swap(threads_);
    }
    // All are asked before any is joined, so they wind down side by side and not one after
    // another.
    for (auto& r : threads) r->thread.request_stop();
    for (auto& r : threads) r->thread.join();
}

void ThreadGroup::reap_locked() {
    std::erase_if(threads_, [](const std::unique_ptr<Running>& r) {
        if (!r->ended.load()) return false;
        r->thread.join();  // its body has returned: this is quick
        return true;
    });
}

std::expected<void, std::string> ThreadGroup::start(std::string name, ThreadBody body, std::string failure,
                                                    ThreadOptions options) {
    // Held through the whole start, including the sink call of a refusal, so a sink must not call
    // back into the same group.
    std::lock_guard hold(lock_);
    reap_locked();
    auto running = std::make_unique<Running>();
    Running* slot = running.get();
    auto thread = ThreadStarter::start(
        std::move(name), options,
        [body = std::move(body), slot](std::stop_token stop) mutable {
            // Ended also when the body throws (the thread's own catch tells it), so it is reaped.
            struct Ended {
                Running* slot;
                // Runs as the body returns or unwinds, which is before the sink hears of a failure
                // and before the captures are freed. Only a join covers those as well.
                ~Ended() { slot->ended.store(true); }
            } ended{slot};
            body(std::move(stop));
        },
        std::move(failure));
    // Nothing was added to the list, so a refused start leaves the group's count as it was.
    if (!thread) return std::unexpected(std::move(thread.error()));
    running->thread = std::move(*thread);
    threads_.push_back(std::move(running));
    return {};
}

// Counts without joining: ended threads stay in the list until the next start or the destructor.
std::size_t ThreadGroup::running() const {
    std::lock_guard hold(lock_);
    return static_cast<std::size_t>(
        std::ranges::count_if(threads_, [](const std::unique_ptr<Running>& r) { return !r->ended.load(); }));
}

}  // namespace base
