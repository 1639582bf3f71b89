/*
 * Worker threads take jobs in queue order from one mutex-guarded queue and run them with the lock
 * released. Each finished job lowers the pending count, then pokes the foreground state. The
 * destructor takes back unstarted jobs and joins the workers before their shared state goes.
 */
#include "gui/task.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/thread.hpp"

namespace gui {

namespace task_detail {

struct BackgroundState {
    std::mutex mutex;
    std::condition_variable work;
    std::deque<std::function<void()>> queue;
    size_t pending = 0;  // queued + running
    bool stopping = false;
    std::vector<base::Thread> threads;
    std::shared_ptr<ForegroundState> foreground;

    void worker() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                work.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            job();
            job = nullptr;  // what the job held goes before the UI thread is told
            {
                std::lock_guard lock(mutex);
                --pending;
            }
            foreground->poke();
        }
    }
};

}  // namespace task_detail

BackgroundExecutor::BackgroundExecutor(size_t threads, std::shared_ptr<task_detail::ForegroundState> foreground)
    : state_(std::make_shared<task_detail::BackgroundState>()) {
    state_->foreground = std::move(foreground);
    for (size_t i = 0; i < std::max<size_t>(threads, 1); ++i) {
        // The plain pointer stays valid because the destructor joins the threads before state_ is
        // released.
        auto t = base::spawn_named("gui-background", [s = state_.get()] { s->worker(); });
        if (t) state_->threads.push_back(std::move(*t));
    }
}

BackgroundExecutor::~BackgroundExecutor() {
    std::deque<std::function<void()>> skipped;
    {
        std::lock_guard lock(state_->mutex);
        // Set under the mutex, so a worker about to sleep cannot miss both the flag and the
        // notify.
        state_->stopping = true;
        skipped.swap(state_->queue);
        // With one job running and three queued, this takes pending from 4 to 1; the worker takes
        // off the last.
        state_->pending -= skipped.size();
    }
    state_->work.notify_all();
    for (auto& t : state_->threads) t.join();
}

void BackgroundExecutor::enqueue(std::function<void()> job) {
    if (state_->threads.empty()) {
        // No worker could be started: run it here rather than never.
        job();
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back(std::move(job));
        // Counted under the same lock as the push, or a quick worker could decrement first and
        // wrap the unsigned count.
        ++state_->pending;
    }
    state_->work.notify_one();
}

size_t BackgroundExecutor::pending() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending;
}

}  // namespace gui
