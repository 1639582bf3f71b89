/*
 * Runs a screen recording from the setup window through the countdown and capture to the clips on
 * the timeline. start_recording counts down, start_capture opens the sources and fills `active`
 * and `hooks`, recording_tick watches them, and stop_recording takes them apart and has the files
 * closed, on the background executor when there is one. finish_screen_recording then lands the
 * files or discards them. The view's state is changed on the window thread; the tasks hold the
 * view weakly and end when it is gone. Dropping a task's handle cancels it, so a running task's
 * handle is set aside or detached first.
 */
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "base/exception_text.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/shell/file_guard.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "app/shell/project_files.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/recording/recording_texts.hpp"
#include "app/vexel/recording/take_records.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/shell/store.hpp"
#include "core/media_files.hpp"
#include "core/ids.hpp"
#include "core/json.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/recording_clips.hpp"
#include "media/preview/recording_files.hpp"
#include "media/probe.hpp"
#include "media/record/recording_clips.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/service_calls.hpp"

namespace app {

namespace fs = std::filesystem;

namespace screen_rec_detail {

using namespace std::chrono_literals;

constexpr auto countdown_step = 1s;
// Waited between closing the countdown window and starting the capture, on top of the three
// counted seconds.
constexpr auto capture_delay = 350ms;
// The longest wait between two ticks; recording_tick_wait shortens it when the shown second is
// about to change.
constexpr auto tick_period = 250ms;
// Used to centre the bar on the display in recording_bar_origin.
constexpr float bar_width = 330.0f;
constexpr float bar_top = 48.0f;
constexpr std::string_view screen_recording_name = "The screen recording";
constexpr std::string_view camera_recording_name = "The camera recording";
// The two sound names are worded to be the subject of both endings: "Saving your voice couldn't
// start because …" and "Saving your voice stopped because …".
constexpr std::string_view voice_recording_name = "Saving your voice";
constexpr std::string_view computer_sound_recording_name = "Saving the computer's sound";

// "2025-03-07T14-05-09-000Z": the UTC time with every ':' and '.' made a '-', safe in file names.
std::string recording_stamp(const Vexel& v) {
    std::string stamp = now_iso8601_of(v);
    std::ranges::replace(stamp, ':', '-');
    std::ranges::replace(stamp, '.', '-');
    return stamp;
}

// Positive when the source began after the picture, negative when before: a first sample 0.2 s
// ahead of the picture gives -0.2. A moment that isn't known counts as the picture's start.
double offset_seconds(std::optional<media::RecordClock::time_point> first, media::RecordClock::time_point start) {
    if (!first) return 0.0;
    return std::chrono::duration<double>(*first - start).count();
}

// When a sound file's first sample was heard: by the stream's own clock, else its first block.
template <class Capture>
std::optional<media::RecordClock::time_point> first_sample(const Capture& capture) {
    if (auto at = capture.first_sample_at()) return at;
    return capture.first_sound_at();
}

// Shows 3, 2 and 1 with a second after each, so start_now is queued about three seconds in. The
// counter is unsigned, and the loop ends as it reaches 0, before it could wrap.
gui::Task<void> countdown_task(gui::WeakEntity<Vexel> weak, gui::App& app) {
    for (std::uint8_t k = 3; k >= 1; --k) {
        bool present = false;
        if (!with_vexel(app, weak, [&](Vexel& v) {
                if (screen_rec_of(v).countdown) {
                    screen_rec_of(v).countdown->number = k;
                    present = true;
                }
            }))
            co_return;
        // The countdown was taken away during the wait, so the capture must not start from here.
        if (!present) co_return;
        co_await app.foreground().timer(countdown_step);
    }
    // start_now drops this task's handle; the view is left to the deferred call so the task ends first.
    app.defer([weak](gui::App& a) { (void)with_vexel(a, weak, [](Vexel& v) { start_now(v); }); });
}

// The options are taken by value, so they live in the task through the wait. A view gone by then
// starts nothing.
gui::Task<void> delayed_capture_task(gui::WeakEntity<Vexel> weak, gui::App& app, core::RecordWith with) {
    co_await app.foreground().timer(capture_delay);
    (void)with_vexel(app, weak, [&](Vexel& v) { start_capture(v, with); });
}

gui::Task<void> tick_loop(gui::WeakEntity<Vexel> weak, gui::App& app) {
    // Only the first wait is the full period by rule; later ones are aimed at the next change of
    // the shown second.
    std::chrono::milliseconds wait = tick_period;
    for (;;) {
        co_await app.foreground().timer(wait);
        bool running = false;
        // The tick may stop the recording, which drops this task's handle: hold it aside meanwhile.
        const bool alive = with_vexel(app, weak, [&](Vexel& v) {
            std::optional<gui::Task<void>> self;
            if (screen_rec_of(v).active) self = std::exchange(screen_rec_of(v).active->tick_task, std::nullopt);
            recording_tick(v);
            running = screen_rec_of(v).active != nullptr;
            // Measured after the tick's own work, so the time that work took doesn't push the next
            // tick late.
            if (running) wait = recording_tick_wait(recording_elapsed(v));
            if (!self) return;
            if (running) {
                // The recording goes on: its state owns the task again, so dropping that state
                // cancels the loop.
                screen_rec_of(v).active->tick_task = std::move(self);
            } else {
                self->detach();  // the task ends below; letting go of its handle is not a cancel
            }
        });
        if (!alive || !running) co_return;
    }
}

// What the background executor closes: the camera and screen files.
struct ClosingFiles {
    // Shared and not unique, because the background closure copies this struct. A null camera
    // means none was recorded.
    std::shared_ptr<media::Recorder> camera;
    std::shared_ptr<media::Recorder> screen;
};

struct ClosedFiles {
    // Empty when no camera ran; an error inside means that one ran and its file couldn't be
    // finished.
    std::optional<std::expected<media::RecordedFile, media::RecordError>> camera;
    std::expected<media::RecordedFile, media::RecordError> screen = std::unexpected(media::RecordError{});
};

// Called on the background executor, or directly when the view has none, so it touches nothing but
// the recorders. Exceptions are caught here and come back as errors, which the caller tells as
// notes.
ClosedFiles close_files(const ClosingFiles& files) {
    ClosedFiles out;
    // Camera first, then the screen; a crash of either becomes a sentence.
    try {
        if (files.camera) out.camera = files.camera->stop();
    } catch (...) {
        log_caught_failure("finishing the camera recording hit a problem");
        out.camera = std::unexpected(media::record_sentence(
            AVERROR_BUG, "The camera recording couldn't be finished (" + base::current_exception_text() + ")."));
    }
    // A try block of its own: a camera that failed to close must not keep the screen's file from
    // being closed.
    try {
        if (files.screen) {
            out.screen = files.screen->stop();
        } else {
            out.screen = std::unexpected(media::record_sentence(AVERROR_BUG, "Screen recording stopped"));
        }
    } catch (...) {
        log_caught_failure("finishing the screen recording hit a problem");
        out.screen = std::unexpected(media::record_sentence(
            AVERROR_BUG, "The screen recording couldn't be finished (" + base::current_exception_text() + ")."));
    }
    return out;
}

// Closes the bar (keeping its place for the next one) and brings the main window back.
void save_bar_place_and_restore(Vexel& v, std::optional<gui::WindowHandle> bar) {
    ScreenRecordingState& s = screen_rec_of(v);
    if (bar) {
        std::optional<gui::Point> place;
        // The place is read while the window still exists. If it can't be had, the bounds the bar
        // last reported on its own ticks are used.
        if (s.windows.bounds) {
            if (const std::optional<gui::Bounds> b = s.windows.bounds(*bar)) place = b->origin;
        }
        if (!place && s.bar_bounds) place = s.bar_bounds->origin;
        if (s.windows.close) (void)s.windows.close(*bar);
        if (place) {
            const fs::path dir = recording_settings_dir(store_of(v).dir);
            std::error_code ec;
            // A folder that can't be made, or a failed write below, is passed over: only the bar's
            // remembered place is lost, not the recording.
            fs::create_directories(dir, ec);
            (void)write_settings_file(dir / "recording-bar.json", recording_bar_place_text(place->x, place->y));
        }
    }
    // Clearing the flag in the same step restores the window once, and only when the recording
    // minimised it.
    if (std::exchange(s.main_minimized, false) && s.windows.restore_main) s.windows.restore_main();
}

// What waited for the stopped recordings: once the last is closed, it runs after their edits landed.
void run_when_finished(Vexel& v) {
    ScreenRecordingState& s = screen_rec_of(v);
    // Several stopped recordings can be closing at once; what waits goes on when the last of them
    // is done.
    if (s.finishing > 0 || s.when_finished.empty()) return;
    // The list is emptied before its entries run, so none runs twice, and an entry that adds a new
    // one adds it to a fresh list.
    edit_next(v, [waiting = std::exchange(s.when_finished, {})](Vexel& x) {
        for (const auto& then : waiting) then(x);
    });
}

gui::Task<void> after_stop_task(gui::WeakEntity<Vexel> weak, gui::App& app, ClosingFiles files,
                                std::optional<gui::WindowHandle> bar, FinishedRecording done) {
    // Closing the files happens off the window thread; the view is touched again only after the
    // co_await. If the view is gone by then, the files are still closed, but nothing is added to a
    // project.
    auto job = app.background().spawn([files] { return close_files(files); });
    ClosedFiles closed = co_await job;
    (void)with_vexel(app, weak, [&](Vexel& v) {
        save_bar_place_and_restore(v, bar);
        done.camera = std::move(closed.camera);
        done.screen = std::move(closed.screen);
        // Counted down before the landing, so that run_when_finished below sees 0 for the last
        // recording. The test keeps the count from going below zero.
        if (screen_rec_of(v).finishing > 0) --screen_rec_of(v).finishing;
        finish_screen_recording(v, std::move(done));
        run_when_finished(v);
    });
}

// Asks for the camera list in the background. The services table is passed by value, so the job
// never reaches into the view, and a failed probe or an exception comes back as a text for the
// picker.
gui::Task<void> camera_list_task(gui::WeakEntity<Vexel> weak, gui::App& app, RecordingServices services) {
    auto job = app.background().spawn([services] {
        // The inner lambda gives all the returns below one type, an error text or a list.
        return [&]() -> std::expected<std::vector<media::CameraDevice>, std::string> {
            try {
                if (services.probe_camera_support) {
                    auto ok = services.probe_camera_support();
                    if (!ok) return std::unexpected(ok.error());
                }
                // Without a lister the list is empty, which read_camera_choice tells as no camera
                // found.
                if (!services.list_cameras) return std::vector<media::CameraDevice>{};
                return services.list_cameras();
            } catch (...) {
                log_caught_failure("reading the camera list hit a problem");
                return std::unexpected("the camera list couldn't be read: " + base::current_exception_text());
            }
        }();
    });
    auto answer = co_await job;
    (void)with_vexel(app, weak, [&](Vexel& v) {
        // A list that arrives after the setup closed is dropped.
        if (!screen_rec_of(v).pending) return;
        // The slot must be empty before read_camera_choice runs, since that starts the preview
        // only when no list task is held. Detaching comes first because resetting a live handle
        // would cancel the task this code runs in.
        if (screen_rec_of(v).camera_list_task) {
            screen_rec_of(v).camera_list_task->detach();  // this task ends here; its slot is free
            screen_rec_of(v).camera_list_task.reset();
        }
        read_camera_choice(v, std::move(answer));
    });
}

gui::Task<void> camera_open_task(gui::WeakEntity<Vexel> weak, gui::App& app, std::size_t index,
                                 RecordingServices services, media::CameraDevice camera) {
    // The opening runs in the background with its own copies of the table and the device. Every
    // way of failing becomes a text, which camera_preview_opened shows beside the picker.
    auto job = app.background().spawn(
        [services, camera]() -> std::expected<std::shared_ptr<media::CameraPreview>, std::string> {
            try {
                auto feed = services.start_camera_capture(camera);
                if (!feed) return std::unexpected(feed.error());
                return std::make_shared<media::CameraPreview>(std::move(*feed));
            } catch (...) {
                log_caught_failure("opening the camera " + camera.label + " hit a problem");
                return std::unexpected("The camera \"" + camera.label + "\" couldn't be opened (" +
                                       base::current_exception_text() + ").");
            }
        });
    auto answer = co_await job;
    // The answer lands on the next turn, so this task has ended before its slot is cleared.
    app.defer([weak, index, answer = std::move(answer)](gui::App& a) mutable {
        (void)with_vexel(a, weak, [&](Vexel& v) { camera_preview_opened(v, index, std::move(answer)); });
    });
}

// Drives the picture in the setup window while `pending` is set. It ends by itself at the first
// tick that finds the setup closed or the view gone.
gui::Task<void> camera_preview_loop(gui::WeakEntity<Vexel> weak, gui::App& app) {
    for (;;) {
        co_await app.foreground().timer(std::chrono::milliseconds(66));
        bool open = false;
        const bool alive = weak.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
            // Taken out of the state for the tick, so nothing the tick clears can cancel the
            // coroutine that is running it.
            std::optional<gui::Task<void>> self = std::exchange(screen_rec_of(v).camera_preview_loop, std::nullopt);
            // The view is redrawn only when the tick changed something: a new picture, a message
            // or another try at opening.
            if (camera_preview_tick(v)) cx.notify();
            open = screen_rec_of(v).pending.has_value();
            if (!self) return;
            if (open && !screen_rec_of(v).camera_preview_loop) {
                screen_rec_of(v).camera_preview_loop = std::move(self);
            } else {
                // Detached rather than dropped: the coroutine returns on its own just below.
                self->detach();
            }
        });
        if (!alive || !open) co_return;
    }
}

// The edge of a main-track clip nearest the playhead; the playhead when the main track is empty.
double nearest_main_track_edge(const core::Project& p, double playhead) {
    // With main-track clips at 0–4 s and 4–10 s and the playhead at 5 s, the edges are 0, 4, 4 and
    // 10, and the answer is 4. On a tie the edge met first stays, because only a strictly nearer
    // one replaces it.
    const std::optional<std::string> main = core::main_track_id(p);
    std::optional<double> best;
    if (main) {
        for (const auto& [id, c] : p.clips) {
            if (c.track_id() != *main) continue;
            for (const double edge : {c.start(), c.start() + c.duration()})
                if (!best || std::abs(edge - playhead) < std::abs(*best - playhead)) best = edge;
        }
    }
    return best.value_or(playhead);
}

std::string float_text(float f) {
    // JSON has no infinity or not-a-number. The reader refuses "null" as a number, so such a place
    // falls back to the default one.
    if (!std::isfinite(f)) return "null";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    std::string t(buf, r.ptr);
    // Whole numbers get a fraction, 48 becoming "48.0"; a text such as "1e+20" has its exponent
    // and is left alone.
    if (t.find_first_of(".en") == std::string::npos) t += ".0";
    return t;
}

}  // namespace screen_rec_detail

fs::path recording_settings_dir(const fs::path& store_dir) {
    // The settings lie one level above the store's folder: "data/projects" gives "data". A bare
    // "projects" has no parent, so it is used itself instead of an empty path.
    const fs::path parent = store_dir.parent_path();
    return parent.empty() ? store_dir : parent;
}

// ----- the setup window -----

void open_record_setup(Vexel& v) {
    ScreenRecordingState& s = screen_rec_of(v);
    // A screen recording and a voice take exclude each other, so the setup doesn't open during
    // either.
    if (s.active || voiceover_of(v).recorder) return;
    // A value in `pending` is what marks the setup as open; the list task and the preview loop
    // test it to know whether to go on.
    s.pending = read_record_with_file(recording_settings_dir(store_of(v).dir));
    // Without a microphone the tick would promise a voice the recording can't have; the saved
    // choice stays, for when one is plugged in.
    s.no_microphone = s.services.microphone_found && !s.services.microphone_found();
    if (s.no_microphone) s.pending->mic = false;
    s.camera = CameraPicker{};
    s.camera.looking = true;
    // Dropping an older list task cancels it, so its answer can't land in the setup being opened
    // now.
    s.camera_list_task.reset();
    if (services_of(v).app && services_of(v).self.alive()) {
        s.camera_list_task = services_of(v).app->foreground().spawn(
            screen_rec_detail::camera_list_task(services_of(v).self, *services_of(v).app, s.services));
        s.camera_preview_loop = services_of(v).app->foreground().spawn(
            screen_rec_detail::camera_preview_loop(services_of(v).self, *services_of(v).app));
        return;
    }
    // No executor (a test view): the list is read at once.
    std::expected<std::vector<media::CameraDevice>, std::string> answer = std::vector<media::CameraDevice>{};
    // Same order as the task: the list is read only when the probe passed, and a failed probe's
    // text is passed on instead.
    if (s.services.probe_camera_support) {
        if (auto ok = s.services.probe_camera_support(); !ok) answer = std::unexpected(ok.error());
    }
    if (answer && s.services.list_cameras) answer = s.services.list_cameras();
    read_camera_choice(v, std::move(answer));
}

void close_record_setup(Vexel& v) {
    // Clearing this closes the setup, and it also ends the preview loop at its next tick.
    screen_rec_of(v).pending.reset();
    screen_rec_of(v).camera_list_task.reset();
    screen_rec_of(v).camera.looking = false;
    stop_camera_preview(v);
}

void stop_camera_preview(Vexel& v) {
    ScreenRecordingState& s = screen_rec_of(v);
    s.camera_look.reset();
    s.camera_open_task.reset();
    s.camera.opening.reset();
    s.camera.ticks = 0;
    // The loop is left to notice the closed window: it may be the caller.
}

void sync_camera_preview(Vexel& v) {
    ScreenRecordingState& s = screen_rec_of(v);
    // The preview should run while the setup is open and a camera is chosen. This function brings
    // the state in line with that and can be called as often as wanted.
    const bool wanted = s.pending && s.camera.chosen;
    if (!wanted) {
        s.camera_look.reset();
        s.camera.opening.reset();
        s.camera_open_task.reset();
        return;
    }
    const std::size_t c = *s.camera.chosen;
    // Already shown or already being opened: a repeated call must not start the same camera again.
    if ((s.camera_look && s.camera_look->index == c) || s.camera.opening == c) return;
    // The earlier feed and any unfinished opening are let go before the next camera is asked for.
    s.camera_look.reset();
    s.camera_open_task.reset();
    if (c >= s.camera.cameras.size() || !s.services.start_camera_capture) return;
    // Set before the opening starts, because camera_preview_opened accepts an answer only when its
    // index matches this one. Without an executor the answer comes within this very call.
    s.camera.opening = c;
    if (services_of(v).app && services_of(v).self.alive()) {
        s.camera_open_task = services_of(v).app->foreground().spawn(screen_rec_detail::camera_open_task(
            services_of(v).self, *services_of(v).app, c, s.services, s.camera.cameras[c]));
        return;
    }
    auto feed = s.services.start_camera_capture(s.camera.cameras[c]);
    if (!feed) {
        camera_preview_opened(v, c, std::unexpected(feed.error()));
    } else {
        camera_preview_opened(v, c, std::make_shared<media::CameraPreview>(std::move(*feed)));
    }
}

void camera_preview_opened(Vexel& v, std::size_t index,
                           std::expected<std::shared_ptr<media::CameraPreview>, std::string> answer) {
    ScreenRecordingState& s = screen_rec_of(v);
    // A late answer for another camera leaves the slot alone: it may hold the opening of the camera
    // chosen since.
    if (s.camera.opening == index) s.camera_open_task.reset();
    // An answer for a choice or a window that changed meanwhile is closed again unseen (dropping the
    // last owner of its feed stops that camera).
    if (s.camera.opening != index || !s.pending || s.camera.chosen != index) return;
    s.camera.opening.reset();
    // The camera stays chosen after a failure, with `opening` empty, so camera_preview_tick tries
    // it again later.
    if (!answer) {
        s.camera.camera_message = answer.error();
        return;
    }
    s.camera.camera_message.reset();
    s.camera_look = CameraLook{std::move(*answer), index, 0, std::nullopt};
}

bool camera_preview_tick(Vexel& v) {
    ScreenRecordingState& s = screen_rec_of(v);
    // The setup was closed since the last tick: the camera is let go here, and the false answer
    // asks for no redraw.
    if (!s.pending) {
        stop_camera_preview(v);
        return false;
    }
    if (s.camera_look) {
        CameraLook& look = *s.camera_look;
        // A feed that broke is dropped and its error shown; from the next tick on, the retry below
        // takes over.
        if (auto error = look.feed->error()) {
            s.camera_look.reset();
            s.camera.camera_message = *error;
            return true;
        }
        // Asked with the last shown number, so an unchanged picture costs no conversion and no
        // redraw.
        auto frame = look.feed->latest_frame(look.last_number);
        if (!frame) return false;
        look.last_number = frame->number;
        // Drawn into the frame's own pixels, so it has to come before the picture is made from
        // them.
        media::draw_bubble_guide(*frame, core::Bubble::Shape::Circle, 1.2);
        look.picture = gui::Image::from_bgra(gui::BgraView{frame->width, frame->height, frame->bytes});
        return true;
    }
    ++s.camera.ticks;
    // True on ticks 1, 16, 31 and so on without a feed: at once, then about every second at 66 ms
    // a tick. While an opening is under way, sync_camera_preview returns without starting another.
    if (s.camera.chosen && s.camera.ticks % 15 == 1) {
        sync_camera_preview(v);
        return true;
    }
    return false;
}

void toggle_record_option(Vexel& v, int option) {
    if (!screen_rec_of(v).pending) return;
    core::RecordWith& w = *screen_rec_of(v).pending;
    // 0 is the microphone, 1 the computer's sound, 2 the pointer effects; any other number
    // switches hiding the app.
    bool& flag = option == 0 ? w.mic : option == 1 ? w.system : option == 2 ? w.cursor_fx : w.hide_app;
    flag = !flag;
}

void read_camera_choice(Vexel& v, std::expected<std::vector<media::CameraDevice>, std::string> answer) {
    CameraPicker picker;
    if (!answer) {
        picker.list_message = "Camera: not available (" + answer.error() + ").";
    } else if (answer->empty()) {
        picker.list_message = std::string(no_camera_found_text);
    } else {
        picker.cameras = std::move(*answer);
        // The saved choice is the camera's label as a JSON string. It is matched against the
        // cameras present now, and the first of two equal labels wins. When the saved camera isn't
        // plugged in none is chosen, and the file isn't touched, so the choice returns with the
        // camera.
        const auto bytes = read_settings_text(recording_settings_dir(store_of(v).dir) / "recording-camera.json");
        if (bytes) {
            if (auto value = core::json_from_str(*bytes); value && value->is_string()) {
                for (std::size_t i = 0; i < picker.cameras.size(); ++i)
                    if (picker.cameras[i].label == value->as_string()) {
                        picker.chosen = i;
                        break;
                    }
            }
        }
    }
    // The picker is replaced as a whole, so nothing from before the list arrived stays in it.
    screen_rec_of(v).camera = std::move(picker);
    // A list that arrives from its own task leaves the slot to that task's end.
    if (!screen_rec_of(v).camera_list_task) sync_camera_preview(v);
}

void save_camera_choice(Vexel& v, std::optional<std::size_t> index) {
    CameraPicker& c = screen_rec_of(v).camera;
    // An index past the end of the list counts as choosing no camera.
    c.chosen = index && *index < c.cameras.size() ? index : std::nullopt;
    c.camera_message.reset();
    // JSON null stands for no camera; read_camera_choice accepts only a string, so it then chooses
    // none.
    std::string text = "null";
    if (c.chosen) {
        text.clear();
        // Written with JSON quoting, as a label may hold quotes or backslashes.
        core::json_append_string(text, c.cameras[*c.chosen].label);
    }
    const fs::path dir = recording_settings_dir(store_of(v).dir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    (void)write_settings_file(dir / "recording-camera.json", text);
    // Opens the newly chosen camera, or lets the shown one go when none is chosen.
    sync_camera_preview(v);
}

// ----- countdown and start -----

void start_recording(Vexel& v) {
    ScreenRecordingState& s = screen_rec_of(v);
    if (s.active || voiceover_of(v).recorder) return;
    const fs::path dir = recording_settings_dir(store_of(v).dir);
    // Read before close_record_setup, which clears `pending`. Started without the setup window,
    // the recording uses the saved options.
    const core::RecordWith with = s.pending ? *s.pending : read_record_with_file(dir);
    close_record_setup(v);
    save_record_with_file(dir, with);
    stop_playback(v);
    playback_of(v).playback_rate = 1.0;
    if (with.hide_app && s.windows.minimize_main) {
        s.windows.minimize_main();
        // Remembers that the recording did this, so that a failed start, the stop or a quit's
        // question brings the window back, and otherwise it is left alone.
        s.main_minimized = true;
    }
    RecordingCountdown countdown;
    countdown.with = with;
    countdown.number = 3;
    s.countdown.reset();  // an earlier count ends here
    if (s.windows.open_countdown) countdown.window = s.windows.open_countdown();
    // Without an executor no task counts down, and the number stays at 3 until start_now is
    // called.
    if (services_of(v).app && services_of(v).self.alive())
        countdown.task = services_of(v).app->foreground().spawn(
            screen_rec_detail::countdown_task(services_of(v).self, *services_of(v).app));
    s.countdown = std::move(countdown);
}

void start_now(Vexel& v) {
    ScreenRecordingState& s = screen_rec_of(v);
    // Taking the state out means that a second call finds nothing and returns.
    std::optional<RecordingCountdown> countdown = std::exchange(s.countdown, std::nullopt);
    if (!countdown) return;
    if (countdown->window && s.windows.close) {
        // A window already gone is no matter: "window not found" is dropped unseen.
        (void)s.windows.close(*countdown->window);
    }
    if (services_of(v).app && services_of(v).self.alive()) {
        // The handle is kept in the state, because dropping it would cancel the wait and with it
        // the capture.
        s.delayed_start = services_of(v).app->foreground().spawn(
            screen_rec_detail::delayed_capture_task(services_of(v).self, *services_of(v).app, countdown->with));
    } else {
        start_capture(v, countdown->with);
    }
    // Dropping the state ends the countdown task: the capture starts once.
}

void start_capture(Vexel& v, const core::RecordWith& with) {
    ScreenRecordingState& s = screen_rec_of(v);
    // Tested again, since the countdown and the delay have passed since start_recording looked.
    if (s.active || voiceover_of(v).recorder) return;
    // One stamp names all the files of a recording, so "Screen … voice.wav" and "Screen …
    // camera.mp4" can be matched to "Screen ….mp4".
    const std::string stamp = screen_rec_detail::recording_stamp(v);
    const fs::path folder = recordings_dir(store_of(v).dir);
    // The shared pointer and the function in it may both be empty, so each is tested before the
    // call.
    const bool sampling = s.services.screen_exists && *s.services.screen_exists && (*s.services.screen_exists)();
    // The pointer is left out of the picture only when effects are wanted and there is a desktop
    // to sample it on. In the other cases the capture draws it, so the recording doesn't end up
    // without a pointer.
    const bool pointer_hidden = with.cursor_fx && sampling;

    if (!s.services.start_screen_recording) {
        set_status_str(v, "The screen can't be recorded on this computer.");
        if (std::exchange(s.main_minimized, false) && s.windows.restore_main) s.windows.restore_main();
        return;
    }
    // Every sound source is opened and let in before the picture starts, so that each holds the first
    // picture's moment however long the start takes on a loaded machine: a source let in after the
    // picture began some way into it. The sound before the first picture is cut on the timeline.
    std::vector<std::string> warnings;
    // A device's own sentence follows the words; a file that cannot be started is told by its cause.
    const auto not_opened = [&](std::string_view words, const media::RecordError& error, std::string_view what) {
        // With a sentence of its own: "Recording without your microphone: No microphone was
        // found." Without one: "Recording without your microphone. Saving your voice couldn't
        // start because …".
        warnings.push_back(fmt::format("{}{}{}", words, error.sentence.empty() ? ". " : ": ",
                                       recording_error_text(error, what, false)));
    };
    std::unique_ptr<media::AudioRecorder> microphone;
    std::unique_ptr<media::SystemSoundRecorder> computer_sound;
    if (with.mic) {
        // A table without this entry is told like a missing microphone. Neither stops the
        // recording; it goes on without the voice.
        auto mic = s.services.open_microphone ? s.services.open_microphone(folder / ("Screen " + stamp + " voice.wav"))
                                              : std::expected<media::AudioRecorder, media::RecordError>(std::unexpected(
                                                    media::record_sentence(0, "No microphone was found.")));
        if (mic) {
            microphone = std::make_unique<media::AudioRecorder>(std::move(*mic));
        } else {
            not_opened("Recording without your microphone", mic.error(), screen_rec_detail::voice_recording_name);
        }
    }
    if (with.system) {
        auto sound =
            s.services.open_computer_sound
                ? s.services.open_computer_sound(folder / ("Screen " + stamp + " computer sound.wav"))
                : std::expected<media::SystemSoundRecorder, media::RecordError>(std::unexpected(
                      media::record_sentence(0, "No speakers or headphones were found to record the sound of.")));
        if (sound) {
            computer_sound = std::make_unique<media::SystemSoundRecorder>(std::move(*sound));
        } else {
            not_opened("Recording without the computer's sound", sound.error(),
                       screen_rec_detail::computer_sound_recording_name);
        }
    }
    // Starts a source that was opened. One that can't start becomes a warning and is dropped, so
    // what follows sees it as never chosen.
    const auto let_in = [&](auto& capture, std::string_view without) {
        if (!capture) return;
        if (auto started = capture->start(); !started) {
            warnings.push_back(std::string(without) + started.error());
            capture.reset();
        }
    };
    let_in(microphone, "Recording without your microphone: ");
    let_in(computer_sound, "Recording without the computer's sound: ");
    const fs::path screen_file = folder / ("Screen " + stamp + ".mp4");
    auto screen = s.services.start_screen_recording(screen_file, !pointer_hidden);
    if (!screen) {
        // The sound files begun for it go too.
        const auto drop = [](auto& capture) {
            if (!capture) return;
            // The path is copied first, since finish() uses the recorder up; the file is removed
            // after the recorder is gone and no longer holds it open.
            const fs::path file = capture->path();
            (void)std::move(*capture).finish();
            capture.reset();
            std::error_code ec;
            fs::remove(file, ec);
        };
        drop(microphone);
        drop(computer_sound);
        set_status(v, recording_error_text(screen.error(), screen_rec_detail::screen_recording_name, false));
        if (std::exchange(s.main_minimized, false) && s.windows.restore_main) s.windows.restore_main();
        return;
    }
    // Put together in a local and moved into the state once complete, so no other code meets a
    // half-filled recording.
    ActiveRecording rec;
    rec.screen = std::move(*screen);
    rec.pointer_hidden = pointer_hidden;
    // Kept from the start: when the recording ends, this decides whether a new project is opened
    // for it, whatever is on show by then.
    rec.from_home = !home_of(v).editor_open;
    rec.warnings = std::move(warnings);
    rec.microphone = std::move(microphone);
    rec.computer_sound = std::move(computer_sound);
    const fs::path camera_file = folder / ("Screen " + stamp + " camera.mp4");
    // The camera starts after the screen. The delay does no harm, because stop_recording measures
    // it from both start times and the clip is placed by it. A camera that fails costs only its
    // own picture.
    if (s.camera.chosen && *s.camera.chosen < s.camera.cameras.size()) {
        auto camera = s.services.start_camera_recording
                          ? s.services.start_camera_recording(s.camera.cameras[*s.camera.chosen], camera_file)
                          : RecordingServices::RecorderResult(std::unexpected(
                                media::record_sentence(AVERROR(ENOSYS), "No camera can be recorded here.")));
        if (camera) {
            rec.camera = std::move(*camera);
        } else {
            rec.warnings.push_back(
                "Recording without the camera. " +
                recording_error_text(camera.error(), screen_rec_detail::camera_recording_name, false));
        }
    }
    // The loop begins with a timer wait, so its first tick comes after `active` and `hooks` are
    // set below.
    if (services_of(v).app && services_of(v).self.alive())
        rec.tick_task = services_of(v).app->foreground().spawn(
            screen_rec_detail::tick_loop(services_of(v).self, *services_of(v).app));
    // Only the first warning is shown now; all of them are told together once the recording is
    // finished.
    if (!rec.warnings.empty()) set_status(v, rec.warnings.front());
    // The pointer samples count from the picture's own start, so their times match the video's.
    if (s.services.start_cursor_recorder) rec.cursor = s.services.start_cursor_recorder(rec.screen->started_at());
    // Written once the sources are settled, since it lists the files of those that did start. From
    // here a recording cut short can be found by its record.
    rec.record = screen_take_record(v, rec, screen_file, camera_file);
    s.active = std::make_shared<ActiveRecording>(std::move(rec));

    RecordingHooks hooks;
    if (s.services.start_stop_shortcut) {
        // A shortcut that can't be had is told, and the recording runs on; the tray icon and the
        // bar window are still asked for.
        auto shortcut = s.services.start_stop_shortcut();
        if (shortcut) {
            hooks.stop_shortcut = std::move(*shortcut);
        } else {
            set_status(v, shortcut.error());
        }
    }
    if (s.services.start_tray_icon) hooks.tray_icon = s.services.start_tray_icon();
    if (s.windows.open_bar) hooks.bar_window = s.windows.open_bar(recording_bar_origin(v));
    // Set last: until then recording_clock reads 0.
    s.hooks = std::move(hooks);
}

// ----- running and stopping -----

std::string recording_bar_time(double seconds) {
    // Rounded to the nearest second, halves up (59.5 s shows 01:00); below zero and not-a-number show
    // 00:00. It is given the recording clock's whole seconds, so it shows the second the recording
    // bar's window and the tray tip show.
    const double whole_seconds = std::isfinite(seconds) && seconds > 0.0 ? std::floor(seconds + 0.5) : 0.0;
    // The cap keeps a huge value within what the integer type can hold, where the cast would be
    // undefined.
    const auto whole = static_cast<std::uint64_t>(std::min(whole_seconds, 1e15));
    // Minutes run on past 59 instead of turning into hours: 3725 s shows 62:05.
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

std::string microphone_stopped_note(double seconds) {
    return fmt::format("Your microphone stopped sending sound at {} of the recording, so your voice ends there.",
                       recording_bar_time(seconds));
}

RecordingBarLook recording_bar_look(const Vexel& v) {
    RecordingBarLook look{recording_bar_time(recording_clock(v))};
    if (const auto& active = screen_rec_of(v).active) {
        look.microphone = active->microphone != nullptr;
        look.computer_sound = active->computer_sound != nullptr;
    }
    return look;
}

double recording_elapsed(const Vexel& v) {
    const auto& a = screen_rec_of(v).active;
    return a && a->screen ? a->screen->elapsed_seconds() : 0.0;
}

double recording_clock(const Vexel& v) {
    const ScreenRecordingState& s = screen_rec_of(v);
    // Gives the second that recording_tick last stored, not the recorder's live time, so every
    // place showing it changes together.
    return s.active && s.hooks ? static_cast<double>(s.hooks->last_shown_seconds) : 0.0;
}

std::chrono::milliseconds recording_tick_wait(double elapsed) {
    // A time that can't be used falls back to the normal period, so the arithmetic below sees only
    // finite values from 0 up.
    if (!std::isfinite(elapsed) || elapsed < 0.0) return screen_rec_detail::tick_period;
    // The shown second changes at each half second. A millisecond past it, so a timer that fires on
    // time finds it reached.
    const double to_next = std::floor(elapsed + 0.5) + 0.5 - elapsed;
    // At 7.40 s the shown second changes at 7.5, 100 ms away, so the wait is 101 ms. At 7.60 s the
    // next change is at 8.5, 901 ms with the extra one, and the clamp below makes it 250.
    const auto ms = std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(to_next * 1000.0)) + 1);
    return std::clamp(ms, std::chrono::milliseconds(1), std::chrono::milliseconds(screen_rec_detail::tick_period));
}

std::optional<media::CameraFrame> recording_camera_picture(const Vexel& v, std::uint64_t after) {
    const auto& a = screen_rec_of(v).active;
    if (!a || !a->camera) return std::nullopt;
    return a->camera->preview_frame(after);
}

void recording_tick(Vexel& v) {
    ScreenRecordingState& s = screen_rec_of(v);
    // A request to stop made elsewhere is picked up here, ahead of the checks on the recorders.
    const bool asked = s.take_stop_request && s.take_stop_request();
    if (asked) {
        stop_recording(v);
    } else if (s.active && s.active->screen) {
        // The capture ended by itself. Stopping in the usual way closes its file, keeps what was
        // recorded and tells the reason.
        if (s.active->screen->has_stopped()) {
            stop_recording(v);
        } else if (s.active->microphone &&
                   (s.active->microphone->write_error() || s.active->microphone->input_loss())) {
            stop_recording(v);  // stopping reports the error, or that the microphone went
        }
    }
    // Tested again, because any of the stops above has emptied `active`.
    if (s.active) place_screen_take_record(*s.active);
    // The recorded time to the nearest second, halves up: 59.5 s is a minute.
    std::uint64_t seconds = 0;
    if (s.active && s.active->screen) {
        const double e = std::floor(s.active->screen->elapsed_seconds() + 0.5);
        if (std::isnan(e) || e <= 0.0) {
            seconds = 0;
        } else if (e >= 18446744073709551616.0) {
            // The bound is 2 to the 64th, the first value the integer can't hold; casting it or
            // anything larger would be undefined.
            seconds = std::numeric_limits<std::uint64_t>::max();
        } else {
            seconds = static_cast<std::uint64_t>(e);
        }
    }
    // The recording clock. The three places change in this one turn: the tray tip now, the main
    // window and the recording bar's window on this tick's redraw of the main view.
    if (s.hooks && seconds != s.hooks->last_shown_seconds) {
        // Changed only when the second did, so the tray tip is not rewritten on each tick. After a
        // stop the hooks are gone and this is skipped.
        s.hooks->last_shown_seconds = seconds;
        if (s.hooks->tray_icon && s.hooks->tray_icon->show_elapsed) s.hooks->tray_icon->show_elapsed(seconds);
    }
}

void stop_recording(Vexel& v) {
    ScreenRecordingState& s = screen_rec_of(v);
    // Moved out first, so that a second stop, from the tick or a click, finds nothing and returns.
    // The local pointer keeps the recording alive to the end of this function.
    std::shared_ptr<ActiveRecording> taken = std::exchange(s.active, nullptr);
    if (!taken) return;
    std::optional<RecordingHooks> hooks = std::exchange(s.hooks, std::nullopt);
    std::optional<gui::WindowHandle> bar;
    if (hooks) {
        // The bar window stays open for now; it is closed after the files are, when its place is
        // saved.
        bar = hooks->bar_window;
        hooks->stop_shortcut.reset();  // the shortcut first, then the tray icon
        hooks->tray_icon.reset();
    }
    ActiveRecording& rec = *taken;
    // Read now, as the screen recorder is handed over further down. It is the zero that all
    // offsets below are measured from.
    const media::RecordClock::time_point screen_start = rec.screen->started_at();
    FinishedRecording done;
    done.notes = std::move(rec.warnings);
    done.from_home = rec.from_home;
    done.pointer_hidden = rec.pointer_hidden;
    done.record = std::move(rec.record);
    done.discard = rec.discard;

    if (rec.microphone) {
        // The level, the first sample and any loss are read before finish(), which uses the
        // recorder up.
        const float peak = rec.microphone->peak_level();
        const auto first = screen_rec_detail::first_sample(*rec.microphone);
        const std::optional<media::SoundInputLoss> lost = rec.microphone->input_loss();
        const std::optional<double> stopped_at = rec.microphone->sound_stopped_at();
        auto file = std::move(*rec.microphone).finish();
        const int failure_code = rec.microphone->write_error_code();
        rec.microphone.reset();
        if (!file) {
            done.notes.push_back(
                sound_saving_text(file.error(), failure_code, screen_rec_detail::voice_recording_name));
        } else {
            // A file can have a write error and still hold usable sound, so the error is noted and
            // the checks below go on.
            if (file->write_error)
                done.notes.push_back(sound_saving_text(*file->write_error, file->write_error_code,
                                                       screen_rec_detail::voice_recording_name));
            // At most one of these is told, and none after a write error, which has its own note.
            // A stop at 10 s in a sound that began 2 s after the picture is told as 00:12; a sound
            // that began before the picture adds nothing.
            if (lost && !file->write_error)
                done.notes.emplace_back(*lost == media::SoundInputLoss::Gone ? microphone_gone_note
                                                                             : microphone_silent_note);
            else if (stopped_at && !file->write_error)
                done.notes.push_back(microphone_stopped_note(
                    *stopped_at + std::max(screen_rec_detail::offset_seconds(first, screen_start), 0.0)));
            // Half a second or less isn't worth a clip: `voice` stays empty, so no track is made
            // for it.
            if (file->seconds <= 0.5) {
                done.notes.push_back("Your microphone recorded almost nothing, so no voice was added.");
            } else if (peak < 0.002f) {
                // The loudest sample stayed under 0.002, so the clip would be silent. The note
                // tells the person where to look instead.
                done.notes.push_back(
                    "Your microphone only picked up silence, so no voice was added. Check it isn't muted or "
                    "blocked, or pick it in " +
                    std::string(sound_settings_place) + ".");
            } else {
                // The offset may be negative, as the sound is let in before the picture starts;
                // the clip's placing needs it with its sign.
                done.voice = std::pair{file->path, screen_rec_detail::offset_seconds(first, screen_start)};
            }
        }
    }
    if (rec.computer_sound) {
        const bool heard = rec.computer_sound->heard_anything();
        const auto first = screen_rec_detail::first_sample(*rec.computer_sound);
        auto file = std::move(*rec.computer_sound).finish();
        const int failure_code = rec.computer_sound->write_error_code();
        rec.computer_sound.reset();
        if (!file) {
            done.notes.push_back(
                sound_saving_text(file.error(), failure_code, screen_rec_detail::computer_sound_recording_name));
        } else {
            if (file->write_error)
                done.notes.push_back(sound_saving_text(*file->write_error, file->write_error_code,
                                                       screen_rec_detail::computer_sound_recording_name));
            // Nothing played, or too little of it: the recording lands without this track, and a
            // note says so.
            if (!heard || file->seconds <= 0.5) {
                done.notes.push_back("No computer sound was heard, so no sound track was added.");
            } else {
                done.computer_sound = std::pair{file->path, screen_rec_detail::offset_seconds(first, screen_start)};
            }
        }
    }
    // Taken before the camera recorder is moved into the files to close.
    if (rec.camera) done.camera_offset = screen_rec_detail::offset_seconds(rec.camera->started_at(), screen_start);
    done.cursor = rec.cursor.finish();
    // When the stop came from a tick, tick_loop holds this handle itself and the slot is empty, so
    // the running loop is not cancelled here.
    rec.tick_task.reset();

    // The recorders change to shared ownership so the background job can hold them. A missing
    // camera gives a null pointer, which close_files skips.
    screen_rec_detail::ClosingFiles files{std::shared_ptr<media::Recorder>(std::move(rec.camera)),
                                          std::shared_ptr<media::Recorder>(std::move(rec.screen))};
    if (services_of(v).app && services_of(v).self.alive()) {
        // Counted before the task starts: from now until the landing, recording_holds_quit sees a
        // recording on its way and makes a quit wait.
        ++s.finishing;
        auto task = services_of(v).app->foreground().spawn(screen_rec_detail::after_stop_task(
            services_of(v).self, *services_of(v).app, std::move(files), bar, std::move(done)));
        // No state owns this task, so starting another recording meanwhile can't cancel the
        // closing of this one.
        task.detach();
        return;
    }
    // No executor (a test view): the files are closed here.
    screen_rec_detail::ClosedFiles closed = screen_rec_detail::close_files(files);
    // The same steps in the same order as after_stop_task, without the count, which was not raised
    // on this path.
    screen_rec_detail::save_bar_place_and_restore(v, bar);
    done.camera = std::move(closed.camera);
    done.screen = std::move(closed.screen);
    finish_screen_recording(v, std::move(done));
    screen_rec_detail::run_when_finished(v);
}

void discard_recording(Vexel& v) {
    // Only marks the recording. The files are removed after they have been closed, when
    // finish_screen_recording sees the mark.
    if (screen_rec_of(v).active) screen_rec_of(v).active->discard = true;
    stop_recording(v);
}

std::optional<TakeRecord> screen_take_record(const Vexel& v, const ActiveRecording& rec, const fs::path& screen_file,
                                             const fs::path& camera_file) {
    TakeRecord r;
    r.kind = TakeKind::Screen;
    // A recording begun on Home belongs to no project, so these fields stay empty.
    if (!rec.from_home) {
        r.project = project_of(v).id;
        r.project_name = project_of(v).name;
        r.project_file = project_file_of(project_of(v)).value_or(std::filesystem::path());
    }
    // The playhead as the capture begins, since it may be moved before the recording is put back.
    r.at = playback_of(v).playhead;
    r.file = screen_file;
    // The offsets aren't known yet; place_screen_take_record fills them in once the sources have
    // sent something.
    if (rec.microphone) r.voice = std::pair{rec.microphone->path(), 0.0};
    if (rec.computer_sound) r.computer_sound = std::pair{rec.computer_sound->path(), 0.0};
    if (rec.camera) r.camera = std::pair{camera_file, 0.0};
    r.pointer_hidden = rec.pointer_hidden;
    // A failed write is only logged: the recording matters more, and the record is still returned
    // for the later steps.
    if (!write_take_record(r))
        write_app_log("the record of a screen recording could not be written: " + r.file.string());
    return r;
}

void place_screen_take_record(ActiveRecording& rec) {
    // Called on every tick, but it writes the offsets once per recording.
    if (!rec.record || rec.record_placed || !rec.screen) return;
    const media::RecordClock::time_point start = rec.screen->started_at();
    // A sound that has sent nothing after two seconds keeps the picture's start.
    const bool late = rec.screen->elapsed_seconds() > 2.0;
    const auto voice = rec.microphone ? screen_rec_detail::first_sample(*rec.microphone) : std::nullopt;
    const auto sound = rec.computer_sound ? screen_rec_detail::first_sample(*rec.computer_sound) : std::nullopt;
    // In the first two seconds it waits until each running sound has a first sample, and the next
    // tick tries again. With the microphone heard and the computer silent, say, the record is
    // written just after 2 s, with 0 for the silent one.
    if (!late && ((rec.microphone && !voice) || (rec.computer_sound && !sound))) return;
    if (rec.record->voice) rec.record->voice->second = screen_rec_detail::offset_seconds(voice, start);
    if (rec.record->computer_sound)
        rec.record->computer_sound->second = screen_rec_detail::offset_seconds(sound, start);
    if (rec.record->camera && rec.camera)
        rec.record->camera->second = screen_rec_detail::offset_seconds(rec.camera->started_at(), start);
    // Marked before the write, so a write that fails is not repeated on each tick.
    rec.record_placed = true;
    (void)write_take_record(*rec.record);
}

TakeRecord screen_take_landed(TakeRecord record, const RecordingFiles& files) {
    // The record now lists what really went on the timeline: a sound left out as silent, or a
    // camera that failed, drops out of it.
    record.voice = files.voice;
    record.computer_sound = files.computer_sound;
    record.camera = files.camera;
    return record;
}

namespace screen_rec_detail {

// A recording let go of when it stopped: every file it made goes, with its record.
void discard_files(FinishedRecording& done) {
    std::vector<fs::path> files;
    if (done.screen) files.push_back(done.screen->path);
    if (done.camera && *done.camera) files.push_back((*done.camera)->path);
    for (const auto* sound : {&done.voice, &done.computer_sound})
        if (*sound) files.push_back((*sound)->first);
    if (done.record) {
        // The record also names files that the results don't: those that couldn't be finished and
        // sounds left out as silent. A path listed twice does no harm.
        for (const fs::path& f : take_files(*done.record)) files.push_back(f);
        remove_take_record(*done.record);
    }
    std::error_code ec;
    // With an error code nothing is thrown, so one file that can't be removed doesn't keep the
    // others.
    for (const fs::path& f : files) fs::remove(f, ec);
}

// Every note of a finished recording in one status line.
void tell_notes(Vexel& v, const std::vector<std::string>& notes) {
    if (notes.empty()) return;
    std::string line;
    for (const std::string& n : notes) {
        if (!line.empty()) line += ' ';
        line += n;
    }
    set_status(v, std::move(line));
}

}  // namespace screen_rec_detail

void open_screen_recording_project(Vexel& v) {
    // Comes first, because it replaces the open project; the format and the name below belong to
    // the new one.
    start_new_project(v, start_kind::undecided);
    project_of(v).settings.aspect = core::FrameFormat::Landscape;
    core::clear_format_marks(project_of(v));
    project_of(v).name = "Screen recording";
}

void finish_screen_recording(Vexel& v, FinishedRecording done) {
    // Ahead of everything else, so a discarded recording opens no project and tells no notes.
    if (done.discard) {
        screen_rec_detail::discard_files(done);
        return;
    }
    // Offered again at the next start only while it is not on its timeline: a recording that failed
    // has nothing to offer.
    std::optional<TakeRecord> record = std::exchange(done.record, std::nullopt);
    if (record && !done.screen) remove_take_record(*record);
    std::vector<std::string> notes = std::move(done.notes);
    if (!done.screen) {
        // A stop with no screen to stop has nothing to tell.
        if (done.screen.error() != media::RecordError{})
            notes.push_back(recording_error_text(done.screen.error(), screen_rec_detail::screen_recording_name, true));
    } else {
        // The new project has to be open before the recording is added, as the edit goes to
        // whichever project is open.
        if (done.from_home) open_screen_recording_project(v);
        RecordingFiles files;
        files.screen = done.screen->path;
        files.voice = done.voice;
        files.computer_sound = done.computer_sound;
        files.pointer_hidden = done.pointer_hidden;
        // The path is set only when the file was written, so the asset never names a pointer file
        // that doesn't exist.
        if (media::write_cursor_file(files.screen, done.cursor))
            files.cursor_file = media::cursor_file_path(files.screen);
        if (done.camera) {
            // An outer value means that a camera ran, an inner one that its file was kept. A lost
            // camera file is only a note; the screen still lands.
            if (!*done.camera) {
                notes.push_back(
                    "The camera wasn't saved. " +
                    recording_error_text(done.camera->error(), screen_rec_detail::camera_recording_name, true));
            } else {
                // A warning is told in place of the unfinished file's text, never both. The file
                // is used in either case.
                if ((*done.camera)->warning)
                    notes.push_back(
                        recording_error_text(*(*done.camera)->warning, screen_rec_detail::camera_recording_name, true));
                else if ((*done.camera)->unfinished)
                    notes.push_back(
                        unfinished_file_text(*(*done.camera)->unfinished, screen_rec_detail::camera_recording_name));
                files.camera = std::pair{(*done.camera)->path, done.camera_offset};
                if (auto dropped = media::dropped_frames_note(**done.camera, "camera recording")) {
                    notes.push_back(std::move(*dropped));
                    write_app_log(fmt::format("camera recording dropped {} of {} frames: the encoder fell behind",
                                              (*done.camera)->dropped_frames,
                                              (*done.camera)->frames + (*done.camera)->dropped_frames));
                }
            }
        }
        // The notes are told once the recording has landed on the timeline.
        add_recording_to_project(
            v, files,
            [notes = std::move(notes), screen = std::move(*done.screen), record = std::move(record), files](
                Vexel& x, bool placed) mutable {
                // Landed: the record is handed on with the final files. Not opened: it is removed,
                // so the next start doesn't offer a recording that can't be read.
                if (record) {
                    if (placed) {
                        take_record_landed(x, screen_take_landed(std::move(*record), files));
                    } else {
                        remove_take_record(*record);
                    }
                }
                if (placed) {
                    // As for the camera, the warning comes before the unfinished file's text. It
                    // is told only here, because its sentence says the recording is on the
                    // timeline.
                    if (screen.warning)
                        notes.push_back(
                            recording_error_text(*screen.warning, screen_rec_detail::screen_recording_name, true) +
                            " What was recorded up to then is on the timeline.");
                    else if (screen.unfinished)
                        notes.push_back(
                            unfinished_file_text(*screen.unfinished, screen_rec_detail::screen_recording_name));
                    if (auto dropped = media::dropped_frames_note(screen, "screen recording")) {
                        notes.push_back(std::move(*dropped));
                        write_app_log(fmt::format("screen recording dropped {} of {} frames: the encoder fell behind",
                                                  screen.dropped_frames, screen.frames + screen.dropped_frames));
                    }
                } else {
                    notes.push_back(std::string(recording_not_opened_text));
                }
                screen_rec_detail::tell_notes(x, notes);
            });
        return;
    }
    // Reached only when there is no screen file; otherwise the callback above tells the notes.
    screen_rec_detail::tell_notes(v, notes);
}

namespace screen_rec_detail {

std::optional<core::Asset> recording_asset(const fs::path& path, std::string name) {
    // A file that can't be read gives no asset. For the screen that ends the landing; a camera or
    // sound is just left out.
    const auto info = media::probe_media(path);
    if (!info) return std::nullopt;
    core::Asset a;
    a.id = core::new_id();
    a.name = std::move(name);
    // The probe's 1 is sound and 2 a still image; any other kind is taken as video.
    a.kind = info->kind == 1   ? core::AssetKind::Audio
             : info->kind == 2 ? core::AssetKind::Image
                               : core::AssetKind::Video;
    a.duration = std::isfinite(info->duration) && info->duration > 0.0 ? info->duration : 0.0;
    if (a.kind != core::AssetKind::Audio) {
        // A negative size is raised to 0, since the unsigned cast would turn it into a huge
        // number.
        a.width = static_cast<std::uint32_t>(std::max(0, info->width));
        a.height = static_cast<std::uint32_t>(std::max(0, info->height));
    }
    a.has_audio = info->has_audio;
    a.src = path.string();
    std::error_code ec;
    if (const auto size = fs::file_size(path, ec); !ec) a.size = static_cast<std::uint64_t>(size);
    return a;
}

}  // namespace screen_rec_detail

void add_recording_to_project(Vexel& v, const RecordingFiles& files, std::function<void(Vexel&, bool)> then) {
    // Named in the edit, from the recordings the project it lands on holds.
    const std::string unnamed = "Screen recording";
    std::optional<core::Asset> screen = screen_rec_detail::recording_asset(files.screen, unnamed);
    if (!screen) {
        // Nothing has been changed at this point; the caller hears that the recording was not
        // placed.
        if (then) then(v, false);
        return;
    }

    bool pointer_fx = false;
    if (files.cursor_file) {
        screen->extra.set("cursorTrack", core::JsonValue(files.cursor_file->string()));
        if (files.pointer_hidden) screen->extra.set("pointerHidden", core::JsonValue(true));
        // Effects need samples, and a reason: the pointer is missing from the picture, or there
        // are clicks to mark. A visible pointer that never clicked gets none.
        if (const auto track = media::read_cursor_file(*files.cursor_file))
            pointer_fx = !track->samples.empty() && (files.pointer_hidden || !track->clicks.empty());
    }
    std::optional<core::Asset> camera =
        files.camera ? screen_rec_detail::recording_asset(files.camera->first, unnamed) : std::nullopt;
    std::optional<core::Asset> voice =
        files.voice ? screen_rec_detail::recording_asset(files.voice->first, unnamed) : std::nullopt;
    std::optional<core::Asset> sound =
        files.computer_sound ? screen_rec_detail::recording_asset(files.computer_sound->first, unnamed) : std::nullopt;

    // The screen clip pushes every later clip of the main track: made as edit_beside makes an edit.
    // The assets' ids and names and the recording's place are found in the edit, with the clips' ids, so
    // that they are the same wherever it is made.
    struct Placed {
        std::optional<std::string> screen_clip;
        std::vector<core::Asset> assets;
    };
    // Captures values only and never the view, so the edit can be made away from the window
    // thread. The place is settled now: the one given in `files`, else the playhead at this
    // moment, not where it has moved to by the time the edit runs.
    const auto place = [files, pointer_fx, playhead = files.at.value_or(playback_of(v).playhead), screen_file = *screen,
                        camera_file = camera, voice_file = voice, sound_file = sound](core::Project& p) {
        Placed placed;
        std::optional<std::string>& screen_clip = placed.screen_clip;
        // The first recording in an empty project starts at 0. Otherwise it goes to a cut on the
        // main track, so it doesn't split a clip.
        const double start = p.clips.empty() ? 0.0 : screen_rec_detail::nearest_main_track_edge(p, playhead);
        // Working copies: the captured assets stay as they were, so each run of the edit begins
        // from the same values.
        core::Asset screen_now = screen_file;
        std::optional<core::Asset> camera_now = camera_file, voice_now = voice_file, sound_now = sound_file;
        // Counts assets, not recordings: a project holding "Screen recording 1" and "Screen
        // recording 1 (voice)" gives the next one number 3.
        std::size_t n = 1;
        for (const auto& [id, a] : p.assets)
            if (a.name.starts_with("Screen recording")) ++n;
        const std::string base = "Screen recording " + std::to_string(n);
        // A null pointer marks a source that wasn't recorded. The ids and names are written
        // through these pointers into the working copies, which therefore must be named before
        // they are stored in the project.
        const std::pair<core::Asset*, const char*> named[] = {{&screen_now, ""},
                                                              {camera_now ? &*camera_now : nullptr, " (camera)"},
                                                              {voice_now ? &*voice_now : nullptr, " (voice)"},
                                                              {sound_now ? &*sound_now : nullptr, " (computer sound)"}};
        for (const auto& [a, kind] : named)
            if (a != nullptr) {
                a->id = core::new_id();
                a->name = base + kind;
                placed.assets.push_back(*a);
            }
        p.assets.insert_or_assign(screen_now.id, screen_now);
        const std::optional<std::string> main = core::main_track_id(p);
        // When no clip can be made, screen_clip stays empty, and the callback reports the
        // recording as not placed.
        if (auto clip = core::add_asset_clip(p, screen_now.id,
                                             main ? std::optional<std::string_view>(*main) : std::nullopt, start)) {
            screen_clip = *clip;
            if (pointer_fx) {
                // The pointer effects are stored on the screen's media clip; any other kind of
                // clip is left without them.
                if (core::MediaClip* m = p.clips.at(*screen_clip).get_if<core::MediaClip>()) {
                    core::CursorFx fx;
                    fx.smooth = true;
                    fx.click = core::ClickFx::Ripple;
                    core::CursorFx::store_in_clip(*m, fx);
                }
            }
        }
        // Comes after the screen clip, because the camera's placing is given that clip's id.
        if (camera_now) {
            p.assets.insert_or_assign(camera_now->id, *camera_now);
            (void)media::place_camera_recording(
                p, camera_now->id, start, files.camera->second,
                screen_clip ? std::optional<std::string_view>(*screen_clip) : std::nullopt);
        }
        if (voice_now) {
            p.assets.insert_or_assign(voice_now->id, *voice_now);
            // The voice shares the voiceover's track; its offset decides where the clip begins
            // against the picture at `start`.
            core::place_recording_clip(p, voice_now->id, voiceover_track(p), start, files.voice->second);
        }
        if (sound_now) {
            p.assets.insert_or_assign(sound_now->id, *sound_now);
            // The computer's sound gets a new track after all the present ones, so it can't
            // overlap clips already there.
            const std::string track = core::insert_track(p, core::TrackKind::Audio, p.tracks.size());
            if (core::Track* t = p.track_by_id(track)) t->name = "Computer sound";
            core::place_recording_clip(p, sound_now->id, track, start, files.computer_sound->second);
        }
        return placed;
    };
    edit_beside_with<Placed>(v, place, [then = std::move(then)](Vexel& x, Placed& landed) {
        const std::optional<std::string>& screen_clip = landed.screen_clip;
        // Runs on the view once the edit has landed, so the selection, previews and timeline fit
        // work on the project with the new clips in it.
        prune_selection(x);
        for (const core::Asset& a : landed.assets) request_asset_previews(x, a);
        timeline_of(x).pending_fit = true;
        // The clip is looked up in the project itself: an id made in the edit counts only if the
        // clip is really there now.
        const bool placed = screen_clip && project_of(x).clips.contains(*screen_clip);
        if (placed) select_only(x, *screen_clip);
        else selection_of(x).selected_clip.reset();
        if (then) then(x, placed);
    });
}

// ----- the bar's place -----

std::string recording_bar_place_text(float x, float y) {
    // 200 and 48 give "[200.0,48.0]", the form read_recording_bar_place expects.
    return "[" + screen_rec_detail::float_text(x) + "," + screen_rec_detail::float_text(y) + "]";
}

std::optional<gui::Point> read_recording_bar_place(const fs::path& settings_dir) {
    const auto bytes = read_settings_text(settings_dir / "recording-bar.json");
    if (!bytes) return std::nullopt;
    const std::string_view t = *bytes;
    std::size_t i = 0;
    const auto skip = [&] {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    };
    // Gathers every character a number may hold, then has from_chars read all of them. "1-2" is
    // gathered whole but read only up to the 1, so it is refused. `i` moves on only after success.
    const auto number = [&]() -> std::optional<float> {
        skip();
        std::size_t j = i;
        if (j < t.size() && t[j] == '-') ++j;
        while (j < t.size() && (std::isdigit(static_cast<unsigned char>(t[j])) || t[j] == '.' || t[j] == 'e' ||
                                t[j] == 'E' || t[j] == '+' || t[j] == '-'))
            ++j;
        if (j == i) return std::nullopt;
        float f = 0.0f;
        const auto r = std::from_chars(t.data() + i, t.data() + j, f);
        // Refuses a number out of a float's range as well as one with characters left over.
        if (r.ec != std::errc() || r.ptr != t.data() + j || !std::isfinite(f)) return std::nullopt;
        i = j;
        return f;
    };
    const auto expect = [&](char c) {
        skip();
        if (i >= t.size() || t[i] != c) return false;
        ++i;
        return true;
    };
    if (!expect('[')) return std::nullopt;
    const auto x = number();
    if (!x || !expect(',')) return std::nullopt;
    const auto y = number();
    if (!y || !expect(']')) return std::nullopt;
    skip();
    // Anything after the closing bracket makes the whole text invalid, so a damaged file gives no
    // place at all.
    if (i != t.size()) return std::nullopt;
    return gui::Point{*x, *y};
}

gui::Point recording_bar_origin(const Vexel& v) {
    // The place saved when the last bar closed comes first; the display matters only without one.
    if (auto saved = read_recording_bar_place(recording_settings_dir(store_of(v).dir))) return *saved;
    if (!screen_rec_of(v).windows.primary_display) return {200.0f, screen_rec_detail::bar_top};
    const std::optional<gui::Bounds> display = screen_rec_of(v).windows.primary_display();
    if (!display) return {200.0f, screen_rec_detail::bar_top};
    const gui::Bounds d = *display;
    // On a display 1920 wide at the origin, x is (1920 - 330) / 2 = 795 and y is 48. Adding the
    // display's own origin keeps the bar on it when it doesn't start at 0.
    return {d.origin.x + (d.size.width - screen_rec_detail::bar_width) * 0.5f, d.origin.y + screen_rec_detail::bar_top};
}

// ----- the tour -----

void tour_next(Vexel& v) {
    if (!tour_of(v).tour_step) return;
    // The steps are 0 to 3: from 2 it moves to 3, and from 3 the tour ends instead.
    if (*tour_of(v).tour_step + 1 < 4) {
        ++*tour_of(v).tour_step;
        return;
    }
    end_tour(tour_of(v), store_of(v).dir);
}

}  // namespace app
