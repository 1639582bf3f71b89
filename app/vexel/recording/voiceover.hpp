#pragma once
// Recording a voice-over from the timeline: the microphone records while the video plays from the
// playhead, and the take lands on the "Voiceover" audio track where it began. UI thread.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/vexel/recording/recording_services.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "core/project.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view voiceover_too_short_text = "That recording was too short.";
inline constexpr std::string_view voiceover_not_added_text = "The recording couldn't be added.";
// Where the person picks the microphone: the program has no sound page of its own, so this names
// the system's.
#if defined(_WIN32)
inline constexpr std::string_view sound_input_place = "Settings › System › Sound › Input";
#elif defined(__APPLE__)
inline constexpr std::string_view sound_input_place = "System Settings › Sound › Input";
#else
inline constexpr std::string_view sound_input_place = "the system's Sound settings, under Input";
#endif
// Why a take ended when its microphone went: unplugged or another input put in its place, or
// suspended.
inline constexpr std::string_view voiceover_microphone_gone_text =
    "The microphone was unplugged or changed, so the voiceover stopped.";
inline constexpr std::string_view voiceover_microphone_silent_text =
    "The microphone stopped sending sound, so the voiceover stopped.";
// Where a take's sound stopped coming and never came again, on the timeline.
[[nodiscard]] std::string voiceover_microphone_stopped_text(double timeline_seconds);
inline constexpr std::string_view voiceover_shortened_text =
    "The voice-over covers part of another clip on its track, so that clip was shortened. Undo brings it back.";
inline constexpr std::string_view voiceover_silence_text =
#if defined(_WIN32)
    "We can't hear your microphone. Check it isn't muted (some laptops have a mic key), or pick it in "
    "Settings › System › Sound › Input.";
#elif defined(__APPLE__)
    "We can't hear your microphone. Check it isn't muted (some laptops have a mic key), or pick it in "
    "System Settings › Sound › Input.";
#else
    "We can't hear your microphone. Check it isn't muted (some laptops have a mic key), or pick it in "
    "the system's Sound settings, under Input.";
#endif

// Stops a running take and adds it; otherwise stops playback, opens the microphone into a new
// "Voiceover <time>.wav" in the recordings folder and plays from the playhead while it records. The
// playhead keeps the clock through the take, as the microphone does, whatever the sound does (it is
// brought back to the playhead when it stalls or starts late).
// While the take runs, a 100 ms task runs check_voiceover_mic and redraws (the level moves).
void toggle_voiceover(Vexel& v);
// Ends the running take (if any): playback stops, the capture's file is added from the take's start.
void finish_voiceover(Vexel& v);
// Ends the running take (if any) keeping nothing: playback stops and its file goes (quitting, asked).
void discard_voiceover(Vexel& v);
// Where the running take's first sample belongs on the timeline (where it was pressed until the
// microphone has sent its first sample).
[[nodiscard]] double voiceover_take_place(const Vexel& v);
// The take's check: warns once when the microphone seems muted, and ends the take when its file
// stopped being saved or its device says the microphone went (what was saved is added).
void check_voiceover_mic(Vexel& v);
// The seconds the running take's counter shows: all it recorded, from the press (the playhead moves
// from the press on, so nothing said is left out). 0 without a take.
[[nodiscard]] double voiceover_counter_seconds(const Vexel& v);
// The editor's microphone for takes: the capture of `services` behind the view's recorder handle.
[[nodiscard]] MicrophoneOpener voiceover_microphone(const RecordingServices& services);
// Adds the recorded file as a "Voiceover N" sound asset with a clip on the "Voiceover" track (made
// when missing) whose first sample lies at `start` (the clip starts on the next frame, at
// `earliest` or 0 at the earliest, and skips the sound before it), as one edit; the clip becomes
// the selection. A clip the take shortened on its track is told on the status line. Made as edit_beside
// makes an edit: once it has landed `then` runs (after the status line told the take's place), or
// voiceover_not_added_text is told when no clip could be placed. False, at once, when the file cannot be
// read as sound. `track`: the audio track to put it on when the project still has it, else "Voiceover".
bool add_voiceover(Vexel& v, const std::filesystem::path& file, double start, double earliest = 0.0,
                   std::function<void(Vexel&)> then = {}, std::string track = {});
// The id of the project's "Voiceover" audio track, made below the others when there is none.
[[nodiscard]] std::string voiceover_track(core::Project& project);
// The same when the project has it; none otherwise.
[[nodiscard]] std::optional<std::string> find_voiceover_track(const core::Project& project);

// The folder that takes new recordings: "Recordings" beside the project store's folder.
[[nodiscard]] std::filesystem::path recordings_dir(const std::filesystem::path& store_dir);

}  // namespace app
