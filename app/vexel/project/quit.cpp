#include "app/vexel/project/quit.hpp"

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/changed_files.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/file_guard.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/project_revision.hpp"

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
    if (home_of(v).editor_open && !save_of(v).conflict && project_revision_of(v) != save_of(v).saved_revision) {
        if (auto changed = files_changed_elsewhere(v); !changed.empty()) raise_file_conflict(v, std::move(changed));
    }
    if (home_of(v).editor_open && save_of(v).conflict) {
        save_of(v).conflict->shown = true;
        return false;
    }
    save_before_quit(v);
    const bool unsaved = home_of(v).editor_open && save_of(v).save_failed;
    save_of(v).quit_prompt = unsaved;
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
    auto* watched = dynamic_cast<WatchedFileWindows*>(services_of(v).file_windows.get());
    if (watched != nullptr && watched->showing()) {
        // Ctrl+Q pressed again meanwhile waits for the same answer.
        set_status_str(v, quit_after_file_window_text);
        app.foreground()
            .spawn(quit_detail::quit_after_file_window(watched->closed(), services_of(v).self, app))
            .detach();
        return;
    }
    if (save_of(v).quit_held && save_of(v).quit_held(v, app)) return;
    if (ready_to_quit(v)) app.defer([](gui::App& later) { later.quit(); });
}

void let_go_of_unsaved_work(Vexel& v) {
    save_of(v).quit_prompt = false;
    save_of(v).save_failed = false;
    save_of(v).pending_autosave.reset();
    save_of(v).saved_revision = project_revision_of(v);
}

}  // namespace app
