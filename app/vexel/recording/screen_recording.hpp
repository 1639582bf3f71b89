#pragma once
// Recording the screen: the setup window (options and camera choice), the countdown, starting the
// captures, the 250 ms tick that watches them, stopping, and putting the finished recording on the
// timeline as one edit. UI thread.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/cursor.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view stop_shortcut_label = "Ctrl+Shift+2";
// Under the microphone option when the setup found none and turned it off.
inline constexpr std::string_view no_microphone_note =
    "Off: no microphone was found. Plug one in (or turn it on in the system's Sound settings), then open "
    "this again to record your voice.";
inline constexpr std::string_view recording_stop_note =
    "To stop: click the red dot in the taskbar's corner (or press Ctrl+Shift+2).";
// Why a recording stopped when its microphone went, as its device tells: unplugged or another
// input put in its place, or suspended.
inline constexpr std::string_view microphone_gone_note =
    "Your microphone was unplugged or changed, so the recording stopped. What was recorded up to then is on the "
    "timeline.";
inline constexpr std::string_view microphone_silent_note =
    "Your microphone stopped sending sound, so the recording stopped. What was recorded up to then is on the "
    "timeline.";
inline constexpr std::string_view sound_settings_place = "Settings \u203a System \u203a Sound \u203a Input";
inline constexpr std::string_view recording_not_opened_text = "The recording couldn't be opened.";
inline constexpr std::string_view no_camera_found_text = "Camera: none found on this computer.";
// "Open Settings" under a camera problem: there is no camera settings page to open on this system.
inline constexpr std::string_view camera_settings_help_text =
    "There is no camera settings page to open here. Check that the camera is plugged in, that no other program is "
    "using it, and that your account may use cameras (the \"video\" group), then choose it again.";

// The folder beside the project store's that holds recording.json, recording-bar.json and
// recording-camera.json (the store folder itself when it has no parent).
[[nodiscard]] std::filesystem::path recording_settings_dir(const std::filesystem::path& store_dir);

// ----- the setup window -----

// Opens the setup with the stored options and looks for cameras; nothing while a recording runs.
void open_record_setup(Vexel& v);
// Closes the setup (Escape); the camera choice stays saved.
void close_record_setup(Vexel& v);
// Flips one option of the open setup: 0 microphone, 1 computer sound, 2 cursor effects, 3 hide.
void toggle_record_option(Vexel& v, int option);
// The camera list (or why there is none) for the open setup; the saved camera is chosen again.
void read_camera_choice(Vexel& v, std::expected<std::vector<media::CameraDevice>, std::string> answer);
// Chooses a camera (none: "None") and writes recording-camera.json.
void save_camera_choice(Vexel& v, std::optional<std::size_t> index);
// Opens the chosen camera's preview while the setup is open (in the background), closes it otherwise.
void sync_camera_preview(Vexel& v);
// The answer of opening camera `index`; dropped when the choice or the window changed meanwhile.
void camera_preview_opened(Vexel& v, std::size_t index,
                           std::expected<std::shared_ptr<media::CameraPreview>, std::string> answer);
// One 66 ms tick of the setup: takes the newest camera picture, notes a camera that stopped, and
// retries a chosen camera about once a second while none is shown. True when the window changed.
bool camera_preview_tick(Vexel& v);
void stop_camera_preview(Vexel& v);

// ----- countdown and start -----

// Saves the options, stops playback, hides the main window when asked and counts 3, 2, 1 in the
// countdown window; then start_now. Nothing while a screen or voice-over recording runs.
void start_recording(Vexel& v);
// Ends the countdown (a click or its last second) and starts the capture 350 ms later, once.
void start_now(Vexel& v);
// Starts the microphone, computer-sound, screen and camera captures, the tick, the pointer sampler,
// the stop shortcut, the tray icon and the recording bar.
void start_capture(Vexel& v, const core::RecordWith& with);

// ----- running and stopping -----

// One tick of a running recording: a stop request, a capture that ended by itself or a failed
// microphone file stops it; the recording clock takes the seconds recorded to the nearest whole one
// (kept with the recording's hooks, beside the tray tip they set), and the tray tip, the main window
// and the recording bar's window, drawn again with the main view, all show them from then on.
void recording_tick(Vexel& v);
// How long the tick waits after a reading of `elapsed` seconds: to the next half second, at most
// the tick period, so the shown second changes when the recorded one, rounded, does.
[[nodiscard]] std::chrono::milliseconds recording_tick_wait(double elapsed);
// Seconds recorded so far (0 when nothing records).
[[nodiscard]] double recording_elapsed(const Vexel& v);
// The recording clock's reading: the nearest whole second at its last tick (0 when nothing records). The
// recording bar, the main window's bar and the tray tip all show this one reading.
[[nodiscard]] double recording_clock(const Vexel& v);
// What the main window's recording bar shows: the recording clock as MM:SS (rounded to the nearest
// second, halves up; minutes not capped) and which sounds are captured.
struct RecordingBarLook {
    std::string time;
    bool microphone = false;
    bool computer_sound = false;
};
[[nodiscard]] std::string recording_bar_time(double seconds);
// The note at Stop for a microphone whose sound stopped coming `seconds` into the recording and
// never came again; the recording went on.
[[nodiscard]] std::string microphone_stopped_note(double seconds);
[[nodiscard]] RecordingBarLook recording_bar_look(const Vexel& v);
// The recorded camera's newest picture when its number is above `after`; none without a camera.
[[nodiscard]] std::optional<media::CameraFrame> recording_camera_picture(const Vexel& v, std::uint64_t after);

// What a stopped recording hands on to finishing, once its files are closed.
struct FinishedRecording {
    std::expected<media::RecordedFile, media::RecordError> screen;
    bool from_home = false;
    std::optional<std::pair<std::filesystem::path, double>> voice;           // file, offset in seconds
    std::optional<std::pair<std::filesystem::path, double>> computer_sound;  // file, offset in seconds
    core::CursorTrack cursor;
    // none: no camera; a failure text; or the recorded file.
    std::optional<std::expected<media::RecordedFile, media::RecordError>> camera;
    double camera_offset = 0.0;
    std::vector<std::string> notes;
    bool pointer_hidden = false;
    std::optional<TakeRecord> record;  // what it is for, kept beside its files
    bool discard = false;              // its files go, nothing lands
};

// Stops a running recording: the sounds are judged and finished here, the screen and camera files
// are closed on the background executor, then the bar's place is saved and finish_screen_recording
// runs. Nothing without a recording.
void stop_recording(Vexel& v);
// Stops a running recording keeping nothing: once its files are closed they go (quitting, asked).
void discard_recording(Vexel& v);
// The new 16:9 project "Screen recording" that a recording begun on Home goes into.
void open_screen_recording_project(Vexel& v);
// Writes the cursor file, puts the recording on the timeline (a new 16:9 project when it began on
// Home) and shows every note in one status line.
void finish_screen_recording(Vexel& v, FinishedRecording done);

struct RecordingFiles {
    std::filesystem::path screen;
    std::optional<std::pair<std::filesystem::path, double>> voice;
    std::optional<std::pair<std::filesystem::path, double>> computer_sound;
    std::optional<std::filesystem::path> cursor_file;
    std::optional<std::pair<std::filesystem::path, double>> camera;
    bool pointer_hidden = false;
    // Where it was recorded: the playhead it lands by (the playhead now when none).
    std::optional<double> at;
};
// One asset per file, the screen clip on the main track, the camera bubble, the sounds on their
// tracks, all as one edit, made as edit_beside makes an edit; then `then(v, placed)` once it has landed,
// placed false when the screen file can't be opened (nothing changes) or no screen clip could be placed.
void add_recording_to_project(Vexel& v, const RecordingFiles& files, std::function<void(Vexel&, bool)> then = {});

// ----- the recording's record -----

// The record of the recording starting now (its project, the playhead, its files), written beside it.
[[nodiscard]] std::optional<TakeRecord> screen_take_record(const Vexel& v, const ActiveRecording& rec,
                                                           const std::filesystem::path& screen_file,
                                                           const std::filesystem::path& camera_file);
// Once every sound has its first sample, the record takes their offsets to the picture (written once).
void place_screen_take_record(ActiveRecording& rec);
// The record as the recording landed: the sounds and camera it placed.
[[nodiscard]] TakeRecord screen_take_landed(TakeRecord record, const RecordingFiles& files);

// ----- the bar's place -----

// "[412.5,48.0]": shortest text that reads back as the same float, ".0" on whole numbers, null
// for a value that is not finite.
[[nodiscard]] std::string recording_bar_place_text(float x, float y);
// The place in recording-bar.json; none when missing or not exactly an array of two numbers.
[[nodiscard]] std::optional<gui::Point> read_recording_bar_place(const std::filesystem::path& settings_dir);
// Where the next bar opens: the saved place, else centred 48 px below the primary display's top.
[[nodiscard]] gui::Point recording_bar_origin(const Vexel& v);

// ----- the tour -----

// "Next" on the guided tour: the next of its four steps, or the end of the tour on the last.
void tour_next(Vexel& v);

}  // namespace app
