#pragma once
// A job the window and the stage's pictures come before, on a thread of its own below normal
// priority. A shared worker is lowered only where it can be put back afterwards, which a person's own
// editor usually may not do (media::lower_pool_thread_priority), so a job lowered there would run
// at the window's priority; a thread of its own is lowered for good by anyone.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/thread.hpp"
#include "gui/app.hpp"
#include "gui/task.hpp"
#include "media/export/progress.hpp"

namespace app {

// Runs `job` (which must not throw) on a thread named `name` at lowered priority and gives its result
// on the UI thread; on the shared workers, as they are, when the system refuses the thread. The task
// owns the thread until it has answered (dropping the task waits for the job); a shared worker joins
// it then. The job is held by a type of its own, so the coroutine's frame names no caller's lambda (a
// caller's local type in a frame declared here breaks a build that merges files).
template <class R>
gui::Task<std::optional<R>> run_lowered_job(gui::App& app, std::string name, std::move_only_function<R()> job) {
    auto shared = std::make_shared<std::move_only_function<R()>>(std::move(job));
    // Named locals only: g++ 12 mishandles co_await inside a larger expression, and bindings beside it.
    auto ends = gui::one_shot<R>();
    gui::OneShot<R> answered = std::move(ends.second);
    auto thread = base::spawn_named(std::move(name), [shared, answer = std::move(ends.first)]() mutable {
        media::lower_thread_priority();
        answer.send((*shared)());
    });
    if (!thread) {
        auto beside = app.background().spawn([shared] { return (*shared)(); });
        R got = co_await beside;
        co_return std::optional<R>(std::move(got));
    }
    std::optional<R> got = co_await answered;
    // It ends right after answering. A shared worker joins it, since the UI thread never waits on a
    // lowered thread, and the answer does not wait for a worker to be free.
    auto ended = app.background().spawn([t = std::make_shared<base::Thread>(std::move(*thread))] { t->join(); });
    app.foreground().spawn(std::move(ended)).detach();
    co_return got;
}

template <class F, class R = std::invoke_result_t<F&>>
gui::Task<std::optional<R>> run_lowered(gui::App& app, std::string name, F job) {
    return run_lowered_job<R>(app, std::move(name), std::move_only_function<R()>(std::move(job)));
}

}  // namespace app
