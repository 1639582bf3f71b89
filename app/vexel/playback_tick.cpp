/*
 * Turns the time since playback started into a new playhead: start position plus elapsed time
 * times the rate, or the mixer's own position when the sound may lead. The loop and the two ends
 * are judged on the unclamped position, while the stored playhead stays within the project. The
 * bleep uses that same stored playhead.
 */
#include "app/vexel/playback_tick.hpp"

#include <algorithm>
#include <chrono>

#include "app/vexel/edit_commands.hpp"
#include "core/ops/queries.hpp"

namespace app {

TickResult playback_tick(Vexel& v, const PlaybackStart& start, gui::Instant now, const MixerClock& mixer) {
    const double elapsed = std::chrono::duration<double>(now - start.started).count();
    double position = start.position + elapsed * start.rate;
    bool hold = false;
    if (start.audio_may_lead && !v.playback.clock_off && mixer.exists) {
        if (mixer.position)
            position = *mixer.position;
        else if (elapsed < 0.5)
            hold = true;  // the sound has not started yet: the picture waits for it
    }
    const double length = core::duration(v.project);
    if (!hold) v.playback.playhead = std::clamp(position, 0.0, std::max(length, 0.0));

    if (start.rate > 0 && v.playback.loop_playback) {
        const auto marked = marked_range(v);
        const double loop_end = marked ? marked->second : length;
        // Only a start before the loop end loops: with a marked range ending at 10 s, playback
        // begun at 12 s runs on.
        if (position >= loop_end && start.position < loop_end) {
            v.playback.playhead = marked ? marked->first : 0.0;
            return TickResult::Looped;
        }
    }
    if ((start.rate > 0 && position >= length) || (start.rate < 0 && position <= 0.0)) {
        v.playback.playing = false;
        return TickResult::Stopped;
    }
    return v.playback.playing ? TickResult::Playing : TickResult::Stopped;
}

std::optional<std::string> bleep_here(Vexel& v) {
    return edit_with_undo_add_bleep(v, marked_range(v), v.playback.playhead);
}

}  // namespace app
