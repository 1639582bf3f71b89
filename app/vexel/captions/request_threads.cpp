/*
 * Runs each request on its own named thread and limits how long its owner waits for it when
 * closing. Stopping is cooperative: finish raises a shared flag, and a body ends early only if it
 * watches the flag from stop_flag. Threads that outlast the wait move to a program-wide list,
 * which is joined at exit. Only that list has a lock, so the calls on one RequestThreads object
 * must not overlap.
 */
#include "app/vexel/captions/request_threads.hpp"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/thread.hpp"

namespace app {

namespace request_threads_detail {

// The flag is shared with the thread, so it stays valid whichever of the two goes first.
struct Running {
    base::Thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
};

// Requests still running when their view's wait ran out, asked to stop already: the program's end
// joins them (before the libraries they use are unloaded), and each new leftover first joins those
// that have ended since.
class Leftovers {
public:
    ~Leftovers() {
        std::vector<Running> left;
        {
            // The list is taken out under the lock and joined without it, so a slow request
            // doesn't hold the lock. These joins have no time limit.
            std::lock_guard hold(lock_);
            left.swap(threads_);
        }
        for (Running& r : left) r.thread.join();
    }
    void keep(std::vector<Running> threads) {
        std::lock_guard hold(lock_);
        std::erase_if(threads_, [](Running& r) {
            // Only threads whose body has returned are joined here, so the lock isn't held for a
            // running request.
            if (!r.ended->load()) return false;
            r.thread.join();
            return true;
        });
        for (Running& r : threads) threads_.push_back(std::move(r));
    }

private:
    std::mutex lock_;
    std::vector<Running> threads_;
};

Leftovers& leftovers() {
    static Leftovers kept;
    return kept;
}

}  // namespace request_threads_detail

struct RequestThreads::Shared {
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::vector<request_threads_detail::Running> threads;
    base::ThreadOptions options;

    // Joins the threads whose body has returned.
    void reap() {
        std::erase_if(threads, [](request_threads_detail::Running& r) {
            if (!r.ended->load()) return false;
            r.thread.join();
            return true;
        });
    }
};

RequestThreads::RequestThreads() : shared_(std::make_unique<Shared>()) {}

RequestThreads::RequestThreads(RequestThreads&&) noexcept = default;

RequestThreads& RequestThreads::operator=(RequestThreads&& other) noexcept {
    // Assigning an object to itself must not stop its own requests. Otherwise the threads held so
    // far are finished before their handles are replaced.
    if (this != &other) {
        (void)finish();
        shared_ = std::move(other.shared_);
    }
    return *this;
}

RequestThreads::~RequestThreads() { (void)finish(); }

RequestThreads::StopFlag RequestThreads::stop_flag() const {
    // A moved-from object hands out a flag that is already true, so a request given it sees itself
    // as stopped.
    return shared_ ? StopFlag(shared_->stop) : std::make_shared<const std::atomic<bool>>(true);
}

void RequestThreads::set_thread_options(base::ThreadOptions options) {
    if (!shared_) shared_ = std::make_unique<Shared>();
    shared_->options = options;
}

std::expected<void, std::string> RequestThreads::start(std::string name, std::move_only_function<void()> body) {
    if (!shared_) shared_ = std::make_unique<Shared>();
    shared_->reap();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto thread = base::spawn_named(
        std::move(name),
        [body = std::move(body), ended]() mutable {
            body();
            // Raised after the body returns, so a join that follows a true flag has no request
            // left to wait for.
            ended->store(true);
        },
        {}, shared_->options);
    // A thread that failed to start is not recorded, so running and finish never count it.
    if (!thread) return std::unexpected(std::move(thread.error()));
    shared_->threads.push_back({std::move(*thread), std::move(ended)});
    return {};
}

std::size_t RequestThreads::running() const {
    if (!shared_) return 0;
    // Ended threads can stay in the list until the next reap, so the flags are counted rather than
    // the entries.
    return static_cast<std::size_t>(std::ranges::count_if(
        shared_->threads, [](const request_threads_detail::Running& r) { return !r.ended->load(); }));
}

std::size_t RequestThreads::finish(std::chrono::milliseconds limit) {
    if (!shared_) return 0;
    shared_->stop->store(true);
    const auto until = std::chrono::steady_clock::now() + limit;
    // A zero limit raises the flag without sleeping. With 50 ms the checks fall at about 0, 20, 40
    // and 60 ms, so the wait can overrun by one sleep.
    while (running() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    shared_->reap();
    const std::size_t left = shared_->threads.size();
    // If one of three requests is still running, the other two have been joined by reap, and this
    // one is handed over and counted in the result. It keeps the old flag, which stays true.
    if (left > 0) request_threads_detail::leftovers().keep(std::exchange(shared_->threads, {}));
    // Requests started later get a flag of their own.
    shared_->stop = std::make_shared<std::atomic<bool>>(false);
    return left;
}

}  // namespace app
