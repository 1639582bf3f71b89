#pragma once
// Playback: the playhead moves in real time (from the sound's own clock when it plays at normal speed)
// while the mixer plays the project's sound from the same point. A "playback-ticks" thread sends a tick
// about 60 times a second into a one-tick channel; a UI task takes each tick and runs playback_tick.
#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.hpp"
#include "base/thread.hpp"
#include "gui/task.hpp"
#include "media/audio_out.hpp"

namespace app {

class PlaybackSound;  // stage_state.hpp
struct PlaybackTick;  // app/vexel/vexel.hpp
struct Vexel;

inline constexpr std::chrono::nanoseconds playback_tick_period{16'667'000};
// How long a play with sound waits for its sound to be heard before it goes on without it.
inline constexpr double sound_wait_limit = 3.0;
// While the playhead keeps the clock, a sound heard further than this from it starts again at the
// playhead (its device ran dry or started late): past it the person would speak to a moment the
// picture has left.
inline constexpr double most_sound_off_clock = 0.04;
// ...asked for this far ahead of the playhead at most, the time the last start took to be heard.
inline constexpr double most_sound_lead = 0.25;
// The most a picture may come after its sound while playing with it: a later one is not shown...
inline constexpr double picture_behind_sound_limit = 0.045;
// ...while the picture on screen is within this of the sound: past it the stage would stand still
// while the sound plays on, and a later picture is shown, being nearer the sound than the one it
// replaces.
inline constexpr double most_stage_still = 0.15;
// The stage asks for its pictures ahead of the playhead by how late its answers have come (see
// StageState::picture_lead): each answer moves the lead by this share of its miss, up to the most.
inline constexpr double picture_lead_gain = 0.5;
inline constexpr double most_picture_lead = 0.5;
// As the lead comes down, the time asked for is held at the last one sent rather than stepping back
// (which would send the decoder back to a key frame), while that lies at most this far ahead: a
// playhead put back further than that is followed at once.
inline constexpr double picture_lead_hold = 0.1;
// Told of each picture while playing with sound (the QA counters): as the window presents it,
// `seconds` after its sound was heard; or, `left_out`, how late it would have been shown. None by
// default.
using PictureBehindSound = void (*)(double seconds, bool left_out);
void listen_to_pictures_behind_sound(PictureBehindSound listener);
// What the start of playback asks of the rooms above (a song heard from the free library stops), left
// by install_room_hooks so the stage knows no feature room.
void set_playback_start_step(void (*step)(Vexel&));
void tell_picture_behind_sound(double seconds, bool left_out);
inline constexpr std::string_view loop_on_text = "Loop on: playback repeats (the In\u2013Out part, if marked).";
inline constexpr std::string_view loop_off_text = "Loop off.";

// The audio mixer as playback's sound output.
[[nodiscard]] std::shared_ptr<PlaybackSound> mixer_sound(media::Mixer mixer);
// Gives the view its sound output; edits and Undo while playing then rebuild the mix at the playhead.
void attach_playback_sound(Vexel& v, std::shared_ptr<PlaybackSound> sound);

// The project's sound sources, compound clips opened up, cleaned voices from the view's folder.
[[nodiscard]] std::vector<media::MixSource> build_mix_sources(const Vexel& v);
// While playing with sound: the mix starts again at the playhead with the project as it is now.
void restart_mix_at_playhead(Vexel& v);

// Starts (or restarts) playback from the playhead at `rate` (1 normal, negative backwards).
void start_playback(Vexel& v, double rate);
// Stops playback; the playhead stays where it is.
void stop_playback(Vexel& v);

enum class TickResult { Continue, Stop, Restart };
struct TickStart {
    gui::Instant instant;
    double playhead = 0.0;
    double rate = 1.0;
    bool with_sound = false;
    std::optional<gui::Instant> sound_heard_at;  // when this play last read the sound's clock
    bool keep_clock = false;                     // PlaybackState::keep_clock at the start
    std::optional<double> sound_heard;           // keeping the clock: the sound's time at the last reading
    double sound_lead = 0.0;                     // how long the sound took to be heard after its last start
    bool sound_started = false;                  // the tick started the sound again; not heard since
};
// One tick at `now`: the playhead moves, loops or reaches an end. With sound it follows the sound's
// clock, holding while the sound is not yet heard; it never moves back within a play. While it keeps
// the clock, it moves with the clock and the sound is started again where it is when it drifted away.
TickResult playback_tick(Vexel& v, TickStart& start, gui::Instant now);

// The ticker's body: one tick per period into `ticks` without waiting (a tick still queued is enough),
// no catching up when late; ends when the receiver is gone or a stop is asked.
void playback_ticker(base::Sender<PlaybackTick> ticks, std::chrono::nanoseconds period, std::stop_token stop);
// Starts the ticker on the "playback-ticks" thread.
[[nodiscard]] std::expected<base::Thread, std::string> start_playback_ticker(base::Sender<PlaybackTick> ticks);

// The handlers. Play/pause ends a running voice-over take instead.
void toggle_play_pause(Vexel& v);
void shuttle_back(Vexel& v);
void shuttle_forward(Vexel& v);
void shuttle_stop(Vexel& v);
void toggle_loop(Vexel& v);

}  // namespace app
