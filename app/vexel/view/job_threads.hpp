#pragma once
// The threads of the rooms' jobs, owned by the view: starting one, and tying a job's cancel to its stop.
#include <expected>
#include <functional>
#include <stop_token>
#include <string>

#include "base/thread.hpp"

namespace app {

struct Vexel;

// Starts `body` on a named thread owned by the view's job_threads. The body ends soon after its
// stop_token is set (it may link the token to its job's own cancel flag with a StopLink). The failure
// text when the system refuses the thread.
[[nodiscard]] std::expected<void, std::string> start_job_thread(Vexel& v, std::string name, base::ThreadBody body,
                                                                std::string failure = {},
                                                                base::ThreadOptions options = {});
// Runs its action (raise a cancel flag, end a child process) when the thread is asked to stop, for
// as long as it lives; at once when the stop was asked before.
using StopLink = std::stop_callback<std::function<void()>>;

[[nodiscard]] std::unique_ptr<base::ThreadGroup>& job_threads_of(Vexel& v);
[[nodiscard]] const std::unique_ptr<base::ThreadGroup>& job_threads_of(const Vexel& v);

}  // namespace app
