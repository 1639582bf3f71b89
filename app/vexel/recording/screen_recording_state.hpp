#pragma once
// A screen recording as the root view keeps it: the setup window's options and camera choice, the
// countdown, the running recording with its companions (stop shortcut, tray icon, recording bar)
// and the bar's last known place. The pop-up windows are opened by the window layer through
// `windows`, so nothing here needs to know how a window is made.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/vexel/recording/recording_services.hpp"
#include "app/vexel/recording/take_record.hpp"
#include "core/forms/settings_docs.hpp"
#include "gui/geometry.hpp"
#include "gui/image.hpp"
#include "gui/task.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// What the window layer does for a recording. Every entry may be empty (a test view, no window):
// the recording then goes on without that window.
struct RecordingWindows {
    // The countdown pop-up, centred on the primary display.
    std::function<std::optional<gui::WindowHandle>()> open_countdown;
    // The recording bar pop-up with its top-left corner at `origin`.
    std::function<std::optional<gui::WindowHandle>(gui::Point origin)> open_bar;
    // False when the handle no longer names a window.
    std::function<bool(gui::WindowHandle)> close;
    std::function<std::optional<gui::Bounds>(gui::WindowHandle)> bounds;
    // The primary display's whole rectangle; none when no display is known.
    std::function<std::optional<gui::Bounds>()> primary_display;
    std::function<void()> minimize_main;
    std::function<void()> restore_main;
};

struct RecordingCountdown {
    std::optional<gui::Task<void>> task;  // shows 3, 2, 1; dropping it ends the count
    std::optional<gui::WindowHandle> window;
    core::RecordWith with;
    std::uint8_t number = 3;
};

// A running screen recording. The captures start in the order microphone, computer sound, screen,
// camera (the sounds first, so that both hold the first picture); the tick, pointer sampler,
// shortcut, tray icon and bar follow.
struct ActiveRecording {
    std::unique_ptr<media::AudioRecorder> microphone;
    std::unique_ptr<media::SystemSoundRecorder> computer_sound;
    std::vector<std::string> warnings;  // in the order they arose
    std::optional<gui::Task<void>> tick_task;
    std::unique_ptr<media::Recorder> screen;
    media::CursorRecorder cursor;
    std::unique_ptr<media::Recorder> camera;
    bool pointer_hidden = false;  // recorded without the pointer: it is drawn from the cursor track
    bool from_home = false;       // no project was open when the capture started
    // What the recording is for, kept beside its files; `placed` once it holds the sounds' offsets.
    std::optional<TakeRecord> record;
    bool record_placed = false;
    bool discard = false;  // its files go when it stops (quitting, asked)
};

// Quitting asked about a take or a recording that runs: Ctrl+Q, Exit, or the close of `window`.
struct RecordingQuit {
    bool voiceover = false;  // the take, else the screen recording
    std::optional<gui::WindowHandle> window;
};

// The outside ways to stop a recording and the bar window; dropping a handle ends it.
struct RecordingHooks {
    std::shared_ptr<void> stop_shortcut;
    std::optional<TrayIconHandle> tray_icon;
    std::optional<gui::WindowHandle> bar_window;
    std::uint64_t last_shown_seconds = 0;
};

struct CameraPicker {
    std::optional<std::size_t> chosen;  // none: "None"
    std::vector<media::CameraDevice> cameras;
    std::optional<std::string> camera_message;  // a problem with the chosen camera
    std::optional<std::string> list_message;    // why there is no camera to choose
    bool looking = false;                       // the list is being made
    std::optional<std::size_t> opening;         // the camera whose preview is being opened
    std::uint32_t ticks = 0;                    // preview ticks counted while no preview is open
};

// The live preview of the chosen camera in the setup window.
struct CameraLook {
    std::shared_ptr<media::CameraPreview> feed;  // dropping the last owner closes the camera
    std::size_t index = 0;
    std::uint64_t last_number = 0;
    std::optional<gui::Image> picture;  // with the bubble's outline drawn in
};

struct ScreenRecordingState {
    RecordingServices services;  // empty entries: that capture is not available here
    RecordingWindows windows;
    // Taken once by the recording tick: the stop shortcut or the tray icon asked to stop.
    std::function<bool()> take_stop_request;

    std::optional<core::RecordWith> pending;  // the setup window is open while set
    bool no_microphone = false;               // the setup found no microphone and turned it off
    CameraPicker camera;
    std::optional<gui::Task<void>> camera_list_task;
    std::optional<CameraLook> camera_look;
    std::optional<gui::Task<void>> camera_open_task;
    std::optional<gui::Task<void>> camera_preview_loop;  // every 66 ms while the setup is open
    std::optional<RecordingCountdown> countdown;
    std::optional<gui::Task<void>> delayed_start;  // the capture, 350 ms after the countdown closed
    // Shared so that the media library's recorders are torn down where the recording was made: code
    // that holds the root view without the capture engine (the sanitizer's edit test) still links.
    std::shared_ptr<ActiveRecording> active;
    std::optional<RecordingHooks> hooks;
    bool main_minimized = false;            // the main window was minimised for the recording
    std::optional<gui::Bounds> bar_bounds;  // the bar window's last known bounds
    std::uint32_t finishing = 0;            // stopped recordings whose files are still being closed
    // Run once no stopped recording is still being closed and put on the timeline.
    std::vector<std::function<void(Vexel&)>> when_finished;
    std::optional<RecordingQuit> quit_question;  // shown while set
    // What the start found cut short and offers to put back, oldest first, once it has looked.
    std::vector<CutShortTake> cut_short;
    bool looked_for_cut_short = false;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] ScreenRecordingState& screen_rec_of(Vexel& v);
[[nodiscard]] const ScreenRecordingState& screen_rec_of(const Vexel& v);

}  // namespace app
