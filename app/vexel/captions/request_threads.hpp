#pragma once
// The threads of the account requests the captions page starts (chapter titles, translation). The
// view keeps them instead of letting them go, so closing the window can ask them to stop and wait a
// bounded time for them, rather than leaving a request running into the end of the program.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "base/thread.hpp"

namespace app {

// How long closing the window waits for requests still running, checking every 20 ms.
inline constexpr std::chrono::milliseconds request_quit_wait{10'000};

class RequestThreads {
public:
    using StopFlag = std::shared_ptr<const std::atomic<bool>>;

    RequestThreads();
    RequestThreads(RequestThreads&&) noexcept;
    RequestThreads& operator=(RequestThreads&&) noexcept;
    RequestThreads(const RequestThreads&) = delete;
    RequestThreads& operator=(const RequestThreads&) = delete;
    // Finishes as closing does.
    ~RequestThreads();

    // The flag the next request is started with; it turns true when the requests are asked to stop.
    [[nodiscard]] StopFlag stop_flag() const;
    // How the next threads are started (a test asks for a stack no machine has).
    void set_thread_options(base::ThreadOptions options);
    // Starts `body` on a named thread kept here; the failure text when no thread could start.
    [[nodiscard]] std::expected<void, std::string> start(std::string name, std::move_only_function<void()> body);
    // Requests still running.
    [[nodiscard]] std::size_t running() const;
    // Asks every request to stop and waits up to `limit` for them to end. Those still running then
    // are left to end by themselves (they touch nothing of the view), held by the program, whose end
    // joins them; returns how many they are.
    std::size_t finish(std::chrono::milliseconds limit = request_quit_wait);

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace app
