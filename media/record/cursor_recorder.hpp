#pragma once
// Samples the mouse pointer during a screen recording into a cursor track: the position at most 30
// times a second and the moments the left button went down, on a "cursor-recorder" thread of its own.
// The pointer itself is read by a source the caller hands in (the desktop layer is not ours to reach).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "base/thread.hpp"
#include "core/cursor.hpp"

namespace media {

// One reading of the pointer: x and y as fractions of the whole virtual screen (0 at its left or top
// edge, 1 at its right or bottom edge, not clamped), whether the left button is down, and how many
// times it went down since the previous reading (a source that sees the button's events counts a
// tap that was over before this reading; one that only knows the state gives 0).
struct CursorSample {
    double x = 0.0;
    double y = 0.0;
    bool pressed = false;
    unsigned presses = 0;
    friend bool operator==(const CursorSample&, const CursorSample&) = default;
};

// A boxed pointer reader. A default-made source reads nothing.
class CursorSource {
public:
    using Function = std::move_only_function<std::optional<CursorSample>()>;
    CursorSource() = default;
    explicit CursorSource(Function read) : read_(std::move(read)) {}

    [[nodiscard]] std::optional<CursorSample> sample() { return read_ ? read_() : std::nullopt; }

private:
    Function read_;
};

// How the sampling loop reads time and waits between polls; tests drive it without a real clock.
struct CursorPacing {
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    std::function<void(std::chrono::nanoseconds)> sleep = [](std::chrono::nanoseconds d) {
        std::this_thread::sleep_for(d);
    };
};

// The body of the "cursor-recorder" thread: polls `source` every 8 ms until `stop` is raised and
// returns the rounded track (version 1). Times are seconds since `start`.
[[nodiscard]] core::CursorTrack cursor_recorder_thread(std::chrono::steady_clock::time_point start,
                                                       const std::atomic<bool>& stop, CursorSource source,
                                                       bool clicks_captured, const CursorPacing& pacing = {});

// The handle of a running sampling thread. Dropping it stops the thread and discards the track.
class CursorRecorder {
public:
    struct Outcome {
        std::optional<core::CursorTrack> track;  // set when the thread finished normally
        std::atomic<std::uint64_t> readings{0};  // pointer positions read so far
    };

    CursorRecorder() = default;  // a recorder whose thread could not be started
    CursorRecorder(std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<Outcome> outcome, base::Thread thread);
    CursorRecorder(CursorRecorder&&) noexcept = default;
    CursorRecorder& operator=(CursorRecorder&&) noexcept;
    ~CursorRecorder();

    // Stops the thread, waits for it and hands over its track; the empty track (version 0) when the
    // thread never ran or failed. The handle is empty afterwards.
    [[nodiscard]] core::CursorTrack finish();
    // How many times the pointer has been read so far, for a caller that waits for the first reading.
    [[nodiscard]] std::uint64_t readings() const { return outcome_ ? outcome_->readings.load() : 0; }

private:
    std::shared_ptr<std::atomic<bool>> stop_;
    std::shared_ptr<Outcome> outcome_;
    base::Thread thread_;
};

// Starts sampling. Without a source nothing is sampled and the track says its clicks were not
// captured. Never fails: a thread that cannot be started gives a recorder without one.
[[nodiscard]] CursorRecorder start_cursor_recorder(std::chrono::steady_clock::time_point start,
                                                   std::optional<CursorSource> source);

}  // namespace media
