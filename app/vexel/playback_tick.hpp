#pragma once
// The playback tick that moves the playhead while the project plays (every 16.667 ms), and the bleep
// placed over the marked range or at the playhead.
#include <optional>
#include <string>

#include "app/vexel/vexel.hpp"

namespace app {

// What playback started from: the instant, the playhead then, the rate (negative: backwards) and
// whether the sound clock may lead the picture.
struct PlaybackStart {
    gui::Instant started{};
    double position = 0.0;
    double rate = 1.0;
    bool audio_may_lead = false;
};

// The sound's side: whether a mixer plays, and the position it reports, if any.
struct MixerClock {
    bool exists = false;
    std::optional<double> position;
};

enum class TickResult { Stopped = 0, Playing = 1, Looped = 2 };

// Moves the playhead for `now`. Looped: the playhead jumped back to the loop start and playback must
// restart from there. Stopped: the end (or 0 backwards) was reached and playing is cleared; the caller
// stops the mixer.
TickResult playback_tick(Vexel& v, const PlaybackStart& start, gui::Instant now, const MixerClock& mixer);

// A bleep over the marked range, or 0.5 s at the playhead; the new bleep's id.
std::optional<std::string> bleep_here(Vexel& v);

}  // namespace app
