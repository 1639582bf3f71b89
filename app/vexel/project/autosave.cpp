#include "app/vexel/project/autosave.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include "app/shell/project_files.hpp"
#include "app/vexel/edit/compound_levels.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/vexel/view/service_calls.hpp"

namespace app {

namespace autosave_detail {

gui::Task<void> autosave_task(gui::WeakEntity<Vexel> view, gui::App& app, std::uint64_t revision) {
    co_await app.foreground().timer(autosave_delay);
    std::optional<std::optional<AutosaveSnapshot>> snapshot =
        view.update(app, [](Vexel& v, gui::Context<Vexel>&) -> std::optional<AutosaveSnapshot> {
            if (save_of(v).opened_unlocked || save_of(v).conflict) {
                // The next schedule saves as a new project, or the person decides first.
                if (save_of(v).pending_autosave) {
                    save_of(v).pending_autosave->detach();
                    save_of(v).pending_autosave.reset();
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
    if (!home_of(v).editor_open || save_of(v).pending_autosave || project_revision_of(v) == save_of(v).saved_revision)
        return;
    // A save written beside the window is out: its landing raises saved_revision, and the autosave
    // then follows what came after it, never beside it.
    if (save_beside_out(v)) return;
    if (project_of(v).assets.empty() && project_of(v).clips.empty()) {
        save_of(v).saved_revision = project_revision_of(v);
        return;
    }
    if (!services_of(v).app) return;
    // A file another program changed waits for the person's answer: the autosave never goes over it.
    if (save_of(v).conflict) return;
    if (!hold_project_lock(v)) {
        refuse_save_while_open_elsewhere(v);
        return;
    }
    if (save_of(v).opened_unlocked) {
        // Never over the other editor's file: this work becomes a project of its own at once.
        (void)save_project_now(v);
        return;
    }
    save_of(v).pending_autosave = services_of(v).app->foreground().spawn(
        autosave_detail::autosave_task(services_of(v).self, *services_of(v).app, project_revision_of(v)));
}

AutosaveSnapshot autosave_snapshot(Vexel& v) {
    project_of(v).updated_at = now_iso8601_of(v);
    store_view_state(v);
    return AutosaveSnapshot{project_to_save(v), store_of(v), next_save_ticket(), save_of(v).keep_originals,
                            save_of(v).known_files};
}

StoreResult<void> background_save(const AutosaveSnapshot& snapshot) {
    return write_save_copy({}, snapshot.store, snapshot.project, snapshot.ticket, snapshot.keep.get(),
                           snapshot.known.get());
}

void save_result_callback(Vexel& v, const StoreResult<void>& result, std::uint64_t revision) {
    // The task is ending; releasing its handle here is the task's last act, not a cancel.
    if (save_of(v).pending_autosave) {
        save_of(v).pending_autosave->detach();
        save_of(v).pending_autosave.reset();
    }
    const bool failed_before = save_of(v).save_failed;
    const bool behind_before = save_of(v).store_behind;
    if (!take_save_result(v, result, revision, false)) {
        // Said once per run of failures; a too large project was told already. The project stays
        // unsaved, so the next render schedules another try after the delay.
        if (save_of(v).save_failed && !failed_before && result.error().kind != StoreErrorKind::TooLarge)
            set_status(v, save_failed_text(store_of(v)));
        return;
    }
    if (save_of(v).store_behind && !behind_before) tell_store_behind(v);
    tell_kept_originals(v);
}

}  // namespace app
