#include "app/vexel/recording/recording_quit.hpp"

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "gui/app.hpp"

namespace app {

namespace recording_quit_detail {

// How a quit held for a recording goes on: Ctrl+Q's asks again (the unsaved edits' question may
// follow), a window's close closes it.
std::function<void(Vexel&)> go_on(gui::App& app, std::optional<gui::WindowHandle> window) {
    return [&app, window](Vexel& v) {
        if (window) {
            (void)app.close_window(*window);
        } else {
            request_quit(v, app);
        }
    };
}

}  // namespace recording_quit_detail

bool recording_holds_quit(Vexel& v, gui::App& app, std::optional<gui::WindowHandle> window) {
    ScreenRecordingState& s = screen_rec_of(v);
    if (s.quit_question) return true;
    const bool take = voiceover_of(v).recorder != nullptr;
    if (take || s.active) {
        s.quit_question = RecordingQuit{take, window};
        // Asked from the recording bar while the window is minimised for the recording: it shows again.
        if (std::exchange(s.main_minimized, false) && s.windows.restore_main) s.windows.restore_main();
        return true;
    }
    if (s.finishing == 0) return false;
    // Stopped already: the quit waits for it to land.
    set_status_str(v, quit_after_recording_text);
    s.when_finished.push_back(recording_quit_detail::go_on(app, window));
    return true;
}

void answer_recording_quit(Vexel& v, gui::App& app, RecordingQuitAnswer answer) {
    ScreenRecordingState& s = screen_rec_of(v);
    const std::optional<RecordingQuit> asked = std::exchange(s.quit_question, std::nullopt);
    if (!asked || answer == RecordingQuitAnswer::KeepRecording) return;
    const bool keep = answer == RecordingQuitAnswer::StopAndKeep;
    if (voiceover_of(v).recorder) {
        if (keep) {
            finish_voiceover(v);
        } else {
            discard_voiceover(v);
        }
    } else if (s.active) {
        if (keep) {
            stop_recording(v);
        } else {
            discard_recording(v);
        }
    }
    set_status_str(v, quit_after_recording_text);
    if (s.finishing > 0) {
        s.when_finished.push_back(recording_quit_detail::go_on(app, asked->window));
    } else {
        // After the take's edit has landed.
        edit_next(v, recording_quit_detail::go_on(app, asked->window));
    }
}

gui::Subscription ask_before_closing_while_recording(gui::App& app, gui::WindowHandle window,
                                                     gui::WeakEntity<Vexel> view) {
    return app.on_window_close_requested([window, view = std::move(view)](gui::WindowHandle closing,
                                                                          const gui::WindowCloseRequested& request,
                                                                          gui::App& a) {
        if (closing != window) return true;
        bool held = false;
        (void)with_vexel(a, view, [&](Vexel& v) {
            held = recording_holds_quit(v, a, window);
            // No one to ask at the session's end: what was recorded is kept.
            if (held && request.session_ending && screen_rec_of(v).quit_question)
                answer_recording_quit(v, a, RecordingQuitAnswer::StopAndKeep);
        });
        return !held;
    });
}

}  // namespace app
