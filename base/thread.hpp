#pragma once
// Named threads. Every long-lived thread carries the name of its job ("preview-decoder",
// "audio-mixer"). The full name is kept in our own per-thread registry (for logs and crash records);
// the operating system, which allows 15 bytes on Linux, gets a shortened copy.

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace base {

// Sets the calling thread's name in the registry and, shortened, in the operating system.
void set_current_thread_name(std::string_view name);
// The calling thread's full name; "" when it was never named.
[[nodiscard]] std::string current_thread_name();
// The name the operating system is given for `name`: at most 15 bytes, cut at a UTF-8 boundary.
[[nodiscard]] std::string os_thread_name(std::string_view name);

// A started thread. Like std::jthread: destroying or assigning over a joinable Thread asks it to
// stop (its stop_token) and then joins it. Contract: one owner; join/detach/request_stop from the
// owning thread only, never from the thread itself.
class Thread {
public:
    Thread() noexcept;
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    ~Thread();

    [[nodiscard]] bool joinable() const noexcept;
    void join();
    void detach();
    // Signals the thread's stop_token; the thread decides when to look at it.
    bool request_stop() noexcept;
    [[nodiscard]] const std::string& name() const noexcept;

private:
    struct Impl;
    friend struct ThreadStarter;
    explicit Thread(std::unique_ptr<Impl> impl) noexcept;
    std::unique_ptr<Impl> impl_;
};

struct ThreadOptions {
    std::size_t stack_size = 0;  // bytes; 0 keeps the system default
    // When set, a start failure's text is the failure text followed by the reason in the person's words.
    bool append_system_error = false;
};

// Why the system refused a thread (its error code), in the words of the person using the program:
// "the computer has too many programs running".
[[nodiscard]] std::string thread_refusal_reason(int system_code);

using ThreadBody = std::move_only_function<void(std::stop_token)>;

struct ThreadStarter {
    [[nodiscard]] static std::expected<Thread, std::string> start(std::string name, ThreadOptions options,
                                                                  ThreadBody body, std::string failure);
};

// Starts `body` on a new thread named `name`. `body` may take a std::stop_token. When the system
// refuses the thread, "start <name> thread" and the system's words go to the thread failure sink
// (app.log) and the error is the reason in the person's words (thread_refusal_reason), after
// `failure` when append_system_error is set; the caller says what could not be done with it and
// decides whether that stops the program. An exception that escapes `body` ends only that thread and is told to the
// thread failure sink (thread_failure.hpp, which also has the watched start an owner hears it
// through); a worker still catches what its job throws and reports it as a value.
template <typename F>
[[nodiscard]] std::expected<Thread, std::string> spawn_named(std::string name, F&& body, std::string failure = {},
                                                             ThreadOptions options = {}) {
    ThreadBody wrapped;
    if constexpr (std::is_invocable_v<std::decay_t<F>&, std::stop_token>) {
        wrapped = std::forward<F>(body);
    } else {
        wrapped = [f = std::forward<F>(body)](std::stop_token) mutable { f(); };
    }
    return ThreadStarter::start(std::move(name), options, std::move(wrapped), std::move(failure));
}

// Threads that end by themselves, each held until it has: a start first joins those whose body has
// returned, and destruction asks the rest to stop (their stop_token) and joins them. For work that
// must outlive its caller, owned by something that lives as long as the work may (the program, for
// a process-wide job). Any thread may start one; none may start one from inside a thread it owns
// while it is being destroyed.
class ThreadGroup {
public:
    ThreadGroup();
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;
    ~ThreadGroup();

    // Starts `body` as spawn_named does; the failure text when the system refuses the thread.
    [[nodiscard]] std::expected<void, std::string> start(std::string name, ThreadBody body, std::string failure = {},
                                                         ThreadOptions options = {});
    // How many threads have not yet returned from their body.
    [[nodiscard]] std::size_t running() const;

private:
    struct Running;
    void reap_locked();
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<Running>> threads_;
};

}  // namespace base
