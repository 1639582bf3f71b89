#pragma once

// One poll-until for tests that wait on another thread: look, run the caller's step (a test app's
// queue, a virtual clock's tick), pause briefly so the awaited thread gets a core, look again.

#include <chrono>
#include <thread>

namespace testsupport {

// True as soon as `done` holds; false once `limit` has passed (a safety net, not a wait for time).
template <class Done, class Step>
bool poll_until(Done&& done, Step&& step, std::chrono::milliseconds limit = std::chrono::seconds(20),
                std::chrono::milliseconds pause = std::chrono::milliseconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
        std::this_thread::sleep_for(pause);
    }
    return true;
}

// The same with nothing to run between looks.
template <class Done>
bool wait_until(Done&& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return poll_until(
        done, [] {}, limit);
}

}  // namespace testsupport
