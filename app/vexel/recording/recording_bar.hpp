#pragma once
// What the recording bar shows and how its 66 ms loop feeds it: each tick the seconds recorded so far
// and, only when the recorded camera has a newer picture, that one picture (the old one is let go);
// on the first tick and every 15th after it the bar's window bounds go to the main view, which the QA
// port reports. The loop ends when the main view is gone, so nothing reaches a closed main window.
// UI thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "gui/app.hpp"
#include "gui/geometry.hpp"
#include "gui/image.hpp"
#include "media/record/camera.hpp"

namespace app {

struct Vexel;

inline constexpr std::chrono::milliseconds recording_bar_tick_period{66};
inline constexpr std::uint32_t recording_bar_bounds_every = 15;

struct RecordingBarState {
    double elapsed = 0.0;                      // the recording clock's seconds
    std::optional<gui::Image> camera_picture;  // the newest camera picture shown
    std::uint64_t camera_frame = 0;            // its number; 0 before the first
    bool stop_shortcut = true;                 // the stop shortcut is held, so the hint names it
};

// What one tick reads from the main view: the recording clock (0 s without a recording); a frame only when the
// recording has a camera with a picture newer than `after`.
struct RecordingBarReading {
    double elapsed = 0.0;
    std::optional<media::CameraFrame> frame;
};
[[nodiscard]] RecordingBarReading read_recording_bar(const Vexel& v, std::uint64_t after);

// A tick: the seconds are stored; a frame that came becomes the picture, replacing (and releasing)
// the one shown before. The caller redraws the bar on every tick.
void on_recording_bar_tick(RecordingBarState& bar, double elapsed, std::optional<media::CameraFrame> frame);
// Every 15th tick: where the bar window is now. No redraw.
void on_recording_bar_bounds(Vexel& v, const gui::Bounds& bounds);

// One whole tick of the loop, number `tick` from 0: the bounds (when `bounds` gives them) on the
// 15th ticks, then the reading applied to `bar`. False, with nothing done, once the main view is gone.
bool run_recording_bar_tick(gui::App& app, const gui::WeakEntity<Vexel>& view, RecordingBarState& bar,
                            std::uint32_t tick, const std::function<std::optional<gui::Bounds>()>& bounds);

}  // namespace app
