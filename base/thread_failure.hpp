#pragma once
// What happens to an exception that escapes a named thread's body: it ends only that thread, and
// is told to the thread failure sink with the thread's full name (the editor points the sink at
// app.log). An owner that waits on the thread's work hears of it through on_failure.
#include "base/thread.hpp"

#include <expected>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace base {

// Where an escaped exception is told: the thread's full name and the text. Until one is set, a
// line on standard error.
using ThreadFailureSink = std::function<void(std::string_view thread_name, std::string_view text)>;
void set_thread_failure_sink(ThreadFailureSink sink);

// For a catch-all that handles a failure itself and still wants it told: the same sink, under the
// calling thread's full name.
void tell_current_thread_failure(std::string_view text);

// As spawn_named; when an exception escapes `body`, `on_failure` runs first on that thread with the
// exception's text (the owner's way to hear that the work will not come), then the thread tells
// the sink and ends.
using ThreadFailureHandler = std::function<void(const std::string& text)>;
[[nodiscard]] std::expected<Thread, std::string> start_watched_thread(std::string name, ThreadBody body,
                                                                      ThreadFailureHandler on_failure,
                                                                      std::string failure, ThreadOptions options);

template <typename F>
[[nodiscard]] std::expected<Thread, std::string> spawn_named_watched(std::string name, F&& body,
                                                                     ThreadFailureHandler on_failure,
                                                                     std::string failure = {},
                                                                     ThreadOptions options = {}) {
    ThreadBody wrapped;
    if constexpr (std::is_invocable_v<std::decay_t<F>&, std::stop_token>) {
        wrapped = std::forward<F>(body);
    } else {
        wrapped = [f = std::forward<F>(body)](std::stop_token) mutable { f(); };
    }
    return start_watched_thread(std::move(name), std::move(wrapped), std::move(on_failure), std::move(failure),
                                options);
}

}  // namespace base
