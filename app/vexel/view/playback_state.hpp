#pragma once
// Playback: the playhead, the rate and the running playback's ticks and sound.
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/thread.hpp"
#include "gui/task.hpp"

namespace app {

class PlaybackSound;  // stage_state.hpp
struct Vexel;

struct PlaybackTick {};
// Starts the thread that sends ticks; the default is the "playback-ticks" thread.
using StartTicker = std::function<std::expected<base::Thread, std::string>(base::Sender<PlaybackTick>)>;

struct PlaybackState {
    double playhead = 0.0;  // seconds
    double playback_rate = 1.0;
    bool playing = false;
    bool loop_playback = false;                    // repeat the In-Out part, or the whole project
    bool silent_playback = false;                  // play without any sound (a voice-over is being recorded)
    bool with_sound = false;                       // the running playback plays its sound
    std::optional<gui::Instant> playhead_at;       // when the running playback last put the playhead
    std::optional<gui::Task<void>> playback_task;  // dropping it stops the ticks
    std::shared_ptr<PlaybackSound> sound;          // none: playback is silent
    StartTicker start_ticker;                      // empty: the "playback-ticks" thread
    // A take that plays along (the voice-over) leaves here what Play/pause does while it runs: true
    // when it took the press (the take ended), false to play or pause as usual.
    std::function<bool(Vexel&)> play_pause_taken;
    // The playhead keeps the clock and the sound is brought to it, rather than the playhead waiting
    // for the sound (a voice-over take: the microphone keeps the clock, so what is said lands where
    // the playhead was whatever the sound did).
    bool keep_clock = false;
};

[[nodiscard]] PlaybackState& playback_of(Vexel& v);
[[nodiscard]] const PlaybackState& playback_of(const Vexel& v);

}  // namespace app
