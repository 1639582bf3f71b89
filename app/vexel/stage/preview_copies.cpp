/*
 * Starts the workers that make preview copies and turns each message they send into progress rows,
 * a status sentence or a new request. A foreground task waits on the workers' channel, and
 * drain_preview_copy_updates empties the same channel without waiting; both hand messages to
 * on_preview_copy_update, whose result says whether to redraw. start_preview_services has to come
 * before start_preview_copy_progress, which does nothing until the stage holds copies. Requests go
 * through the storage page's engine and are skipped while it is unset.
 */
#include "app/vexel/stage/preview_copies.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/preview_copy_engine.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/kit/failure_causes.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "gui/task.hpp"
#include "media/preview/copy_map.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace preview_copies_detail {

void forget_row(Vexel& v, const std::filesystem::path& source) {
    std::erase_if(stage_of(v).preview_copy_progress,
                  [&](const PreviewCopyProgress& r) { return media::path_eq(r.path, source); });
}

gui::Task<void> progress_loop(gui::WeakEntity<Vexel> view, gui::App& app,
                              base::Receiver<media::PreviewCopyUpdate> updates) {
    for (;;) {
        std::optional<media::PreviewCopyUpdate> update = co_await gui::receive(updates);
        if (!update) co_return;
        // The view is held weakly, so this task does not keep it alive and ends once it is gone.
        const bool alive = view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
            // The drain below stands left of the || so that it runs even when this update already
            // asks for a redraw; three waiting messages then cost one notify.
            bool changed = on_preview_copy_update(v, *update);
            // Per-frame progress that queued meanwhile is taken in the same update.
            changed = drain_preview_copy_updates(v) > 0 || changed;
            if (changed) cx.notify();
        });
        if (!alive) co_return;
    }
}

}  // namespace preview_copies_detail

void start_preview_services(Vexel& v) {
    media::SharedCopyMap ready;
    // A later call keeps the workers already running.
    if (!stage_of(v).copies && storage_of(v).page.settings.shared) {
        auto started = media::start_preview_copy_workers(storage_of(v).page.settings.shared);
        if (started) {
            stage_of(v).copies = std::shared_ptr<media::PreviewCopies>(std::move(*started));
        } else {
            set_status(v, fmt::format("Preview copies are off for this run: {}.", started.error()));
        }
    }
    // Taken before the stage services start, because the decoder receives the map when it is made;
    // a null map is replaced there by an empty one.
    if (stage_of(v).copies) ready = stage_of(v).copies->ready_map();
    start_stage_services(v, ready);
    if (!stage_of(v).copies) return;
    // The storage page clears, moves and limits the same copies, and lets the preview let go of them.
    std::vector<base::Sender<media::PreviewRequest>> decoders;
    if (stage_of(v).engine) decoders.push_back(stage_of(v).engine->request_sender());
    storage_of(v).page.engine = std::make_shared<PreviewCopiesEngine>(*stage_of(v).copies, std::move(decoders));
}

void start_preview_copy_progress(Vexel& v) {
    if (!stage_of(v).copies || services_of(v).app == nullptr) return;
    services_of(v)
        .app->foreground()
        .spawn(preview_copies_detail::progress_loop(services_of(v).self, *services_of(v).app,
                                                    stage_of(v).copies->updates()))
        .detach();
}

bool on_preview_copy_update(Vexel& v, const media::PreviewCopyUpdate& update) {
    if (update.cancelled) {
        preview_copies_detail::forget_row(v, update.source);
        // A copy stopped by a project's close that the open project still plays is asked for again.
        if (!home_of(v).editor_open || !storage_of(v).page.engine) return true;
        for (const auto& [id, asset] : project_of(v).assets)
            if (media::path_eq(asset.src, update.source)) {
                (void)request_preview_copy(storage_of(v).page, asset);
                // One request per file is enough, even when several assets share the source.
                break;
            }
        return true;
    }
    if (update.failed) {
        preview_copies_detail::forget_row(v, update.source);
        const bool no_room = failure_cause(update.error) == FailureCause::NoSpace;
        // The text is picked at run time, so fmt cannot check it while compiling: a second
        // placeholder in either text would throw here.
        set_status(v, fmt::format(fmt::runtime(no_room ? preview_copy_no_room_text : preview_copy_failed_text),
                                  update.source.filename().string()));
        return true;
    }
    // Redraws follow whole percents: 0.421 and 0.424 both read 42, so that step returns false,
    // while 1.0 removes the row and returns true.
    return on_preview_copy_progress(v, update.source, update.progress);
}

std::size_t drain_preview_copy_updates(Vexel& v) {
    if (!stage_of(v).copies) return 0;
    std::size_t taken = 0;
    // The receiver is copied: an update may stop the copies and so drop the manager's own end.
    const base::Receiver<media::PreviewCopyUpdate> updates = stage_of(v).copies->updates();
    while (auto update = updates.try_recv()) {
        (void)on_preview_copy_update(v, *update);
        ++taken;
    }
    return taken;
}

void request_project_preview_copies(Vexel& v) {
    if (!storage_of(v).page.engine) return;
    for (const auto& [id, asset] : project_of(v).assets)
        if (asset.kind == core::AssetKind::Video) (void)request_preview_copy(storage_of(v).page, asset);
}

void stop_preview_copies(Vexel& v) {
    // Cancelled messages that arrive later find no row left to erase, which forget_row accepts.
    stage_of(v).preview_copy_progress.clear();
    if (stage_of(v).copies) stage_of(v).copies->cancel_all();
}

}  // namespace app
