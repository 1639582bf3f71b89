#include "app/vexel/project/quit.hpp"

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/changed_files.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/timeline/clip_drag.hpp"

namespace app {

void save_before_quit(Vexel& v) {
    // The drag's change is part of the work the person expects to find again.
    commit_pending_drags(v);
    // save_if_changed writes the outermost project with any open compound in it.
    save_if_changed(v);
}

bool ready_to_quit(Vexel& v) {
    // Asked rather than decided for the person while there is someone to ask.
    commit_pending_drags(v);
    if (v.home.editor_open && !v.save.conflict && v.project_revision != v.save.saved_revision) {
        if (auto changed = files_changed_elsewhere(v); !changed.empty()) raise_file_conflict(v, std::move(changed));
    }
    if (v.home.editor_open && v.save.conflict) {
        v.save.conflict->shown = true;
        return false;
    }
    save_before_quit(v);
    const bool unsaved = v.home.editor_open && v.save.save_failed;
    v.save.quit_prompt = unsaved;
    return !unsaved;
}

namespace quit_detail {

gui::Task<void> quit_after_file_window(gui::OneShot<bool> closed, gui::WeakEntity<Vexel> view, gui::App& app) {
    (void)co_await closed;
    // The answer was sent before the window said it closed, so its task has taken it by now.
    (void)with_vexel(app, view, [&](Vexel& v) { request_quit(v, app); });
}

}  // namespace quit_detail

void request_quit(Vexel& v, gui::App& app) {
    auto* watched = dynamic_cast<WatchedFileWindows*>(v.services.file_windows.get());
    if (watched != nullptr && watched->showing()) {
        // Ctrl+Q pressed again meanwhile waits for the same answer.
        set_status_str(v, quit_after_file_window_text);
        app.foreground().spawn(quit_detail::quit_after_file_window(watched->closed(), v.services.self, app)).detach();
        return;
    }
    if (recording_holds_quit(v, app, std::nullopt)) return;
    if (ready_to_quit(v)) app.defer([](gui::App& later) { later.quit(); });
}

namespace quit_detail {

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

}  // namespace quit_detail

bool recording_holds_quit(Vexel& v, gui::App& app, std::optional<gui::WindowHandle> window) {
    ScreenRecordingState& s = *v.screen_rec;
    if (s.quit_question) return true;
    const bool take = v.voiceover->recorder != nullptr;
    if (take || s.active) {
        s.quit_question = RecordingQuit{take, window};
        // Asked from the recording bar while the window is minimised for the recording: it shows again.
        if (std::exchange(s.main_minimized, false) && s.windows.restore_main) s.windows.restore_main();
        return true;
    }
    if (s.finishing == 0) return false;
    // Stopped already: the quit waits for it to land.
    set_status_str(v, quit_after_recording_text);
    s.when_finished.push_back(quit_detail::go_on(app, window));
    return true;
}

void answer_recording_quit(Vexel& v, gui::App& app, RecordingQuitAnswer answer) {
    ScreenRecordingState& s = *v.screen_rec;
    const std::optional<RecordingQuit> asked = std::exchange(s.quit_question, std::nullopt);
    if (!asked || answer == RecordingQuitAnswer::KeepRecording) return;
    const bool keep = answer == RecordingQuitAnswer::StopAndKeep;
    if (v.voiceover->recorder) {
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
        s.when_finished.push_back(quit_detail::go_on(app, asked->window));
    } else {
        // After the take's edit has landed.
        edit_next(v, quit_detail::go_on(app, asked->window));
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
            if (held && request.session_ending && v.screen_rec->quit_question)
                answer_recording_quit(v, a, RecordingQuitAnswer::StopAndKeep);
        });
        return !held;
    });
}

void let_go_of_unsaved_work(Vexel& v) {
    v.save.quit_prompt = false;
    v.save.save_failed = false;
    v.save.pending_autosave.reset();
    v.save.saved_revision = v.project_revision;
}

void save_on_quit(gui::App& app, gui::WeakEntity<Vexel> view) {
    app.on_app_quit(
           [view = std::move(view)](gui::App& a) { (void)with_vexel(a, view, [](Vexel& v) { save_before_quit(v); }); })
        .detach();
}

}  // namespace app
