#include "app/vexel/project/quit.hpp"

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/projects.hpp"

namespace app {

void save_before_quit(Vexel& v) {
    // The drag's change is part of the work the person expects to find again.
    commit_pending_drags(v);
    // save_if_changed writes the outermost project with any open compound in it.
    save_if_changed(v);
}

bool ready_to_quit(Vexel& v) {
    save_before_quit(v);
    const bool unsaved = v.home.editor_open && v.save.save_failed;
    v.save.quit_prompt = unsaved;
    return !unsaved;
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
