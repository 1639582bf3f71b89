#include "app/vexel/project/autosave.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include "app/shell/project_files.hpp"
#include "app/vexel/edit/compound_levels.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"

namespace app {

namespace autosave_detail {

gui::Task<void> autosave_task(gui::WeakEntity<Vexel> view, gui::App& app, std::uint64_t revision) {
    co_await app.foreground().timer(autosave_delay);
    std::optional<std::optional<AutosaveSnapshot>> snapshot =
        view.update(app, [](Vexel& v, gui::Context<Vexel>&) -> std::optional<AutosaveSnapshot> {
            if (store_file_changed_since_read(v)) {
                // Another editor wrote the file meanwhile: the next schedule saves as a new project.
                if (v.save.pending_autosave) {
                    v.save.pending_autosave->detach();
                    v.save.pending_autosave.reset();
                }
                return std::nullopt;
            }
            return autosave_snapshot(v);
        });
    if (!snapshot || !*snapshot) co_return;
    auto job = app.background().spawn([s = std::move(**snapshot)] { return background_save(s); });
    StoreResult<void> result = co_await job;
    (void)with_vexel(app, view, [&](Vexel& v) { save_result_callback(v, result, revision); });
}

}  // namespace autosave_detail

std::string save_failed_text(const ProjectStore& store) {
    std::error_code ec;
    const bool exists = std::filesystem::is_directory(store.dir, ec);
    const std::filesystem::path folder = exists ? store.dir : store.dir.parent_path();
    if (!folder.empty() && ::access(folder.c_str(), W_OK) != 0)
        return fmt::format(fmt::runtime(folder_not_writable_text), "“" + folder.string() + "”");
    return autosave_failed_text;
}

void schedule_autosave(Vexel& v) {
    if (!v.home.editor_open || v.save.pending_autosave || v.project_revision == v.save.saved_revision) return;
    // A save written beside the window is out: its landing raises saved_revision, and the autosave
    // then follows what came after it, never beside it.
    if (save_beside_out(v)) return;
    if (v.project.assets.empty() && v.project.clips.empty()) {
        v.save.saved_revision = v.project_revision;
        return;
    }
    if (!v.services.app) return;
    if (!hold_project_lock(v)) {
        refuse_save_while_open_elsewhere(v);
        return;
    }
    if (store_file_changed_since_read(v)) {
        // Never over the newer file: this work becomes a project of its own at once.
        (void)save_project_now(v);
        return;
    }
    v.save.pending_autosave = v.services.app->foreground().spawn(
        autosave_detail::autosave_task(v.services.self, *v.services.app, v.project_revision));
}

AutosaveSnapshot autosave_snapshot(Vexel& v) {
    v.project.updated_at = v.now_iso8601();
    store_view_state(v);
    return AutosaveSnapshot{project_to_save(v), v.store, next_save_ticket(), v.save.keep_originals};
}

StoreResult<void> background_save(const AutosaveSnapshot& snapshot) {
    auto saved = write_keeping_originals(snapshot.keep.get(), snapshot.store, snapshot.project, [&] {
        return save_project_files(snapshot.store, snapshot.project, snapshot.ticket);
    });
    if (saved) note_own_store_write(snapshot.store, snapshot.project.id);
    return saved;
}

void save_result_callback(Vexel& v, const StoreResult<void>& result, std::uint64_t revision) {
    // The task is ending; releasing its handle here is the task's last act, not a cancel.
    if (v.save.pending_autosave) {
        v.save.pending_autosave->detach();
        v.save.pending_autosave.reset();
    }
    if (!result) {
        if (!v.save.save_failed) {
            v.save.save_failed = true;
            set_status(v, result.error().kind == StoreErrorKind::TooLarge ? result.error().message
                                                                          : save_failed_text(v.store));
        }
        // The project stays unsaved, so the next render schedules another try after the delay.
        return;
    }
    note_store_file_written(v);
    v.save.save_failed = false;
    v.save.last_saved_at = v.local_hour_minute();
    v.save.saved_revision = revision;
    tell_kept_originals(v);
}

}  // namespace app
