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
#include "app/vexel/vexel.hpp"
#include "gui/task.hpp"
#include "media/preview/copy_map.hpp"

namespace app {

namespace preview_copies_detail {

void forget_row(Vexel& v, const std::filesystem::path& source) {
    std::erase_if(v.stage->preview_copy_progress,
                  [&](const PreviewCopyProgress& r) { return media::path_eq(r.path, source); });
}

gui::Task<void> progress_loop(gui::WeakEntity<Vexel> view, gui::App& app,
                              base::Receiver<media::PreviewCopyUpdate> updates) {
    for (;;) {
        std::optional<media::PreviewCopyUpdate> update = co_await gui::receive(updates);
        if (!update) co_return;
        const bool alive = view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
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
    if (!v.stage->copies && v.storage->page.settings.shared) {
        auto started = media::start_preview_copy_workers(v.storage->page.settings.shared);
        if (started) {
            v.stage->copies = std::shared_ptr<media::PreviewCopies>(std::move(*started));
        } else {
            set_status(v, fmt::format("Preview copies are off for this run: {}.", started.error()));
        }
    }
    if (v.stage->copies) ready = v.stage->copies->ready_map();
    start_stage_services(v, ready);
    if (!v.stage->copies) return;
    // The storage page clears, moves and limits the same copies, and lets the preview let go of them.
    std::vector<base::Sender<media::PreviewRequest>> decoders;
    if (v.stage->engine) decoders.push_back(v.stage->engine->request_sender());
    v.storage->page.engine = std::make_shared<PreviewCopiesEngine>(*v.stage->copies, std::move(decoders));
}

void start_preview_copy_progress(Vexel& v) {
    if (!v.stage->copies || v.services.app == nullptr) return;
    v.services.app->foreground()
        .spawn(preview_copies_detail::progress_loop(v.services.self, *v.services.app, v.stage->copies->updates()))
        .detach();
}

bool on_preview_copy_update(Vexel& v, const media::PreviewCopyUpdate& update) {
    if (update.cancelled) {
        preview_copies_detail::forget_row(v, update.source);
        // A copy stopped by a project's close that the open project still plays is asked for again.
        if (!v.home.editor_open || !v.storage->page.engine) return true;
        for (const auto& [id, asset] : v.project.assets)
            if (media::path_eq(asset.src, update.source)) {
                (void)request_preview_copy(v.storage->page, asset);
                break;
            }
        return true;
    }
    if (update.failed) {
        preview_copies_detail::forget_row(v, update.source);
        const bool no_room = failure_cause(update.error) == FailureCause::NoSpace;
        set_status(v, fmt::format(fmt::runtime(no_room ? preview_copy_no_room_text : preview_copy_failed_text),
                                  update.source.filename().string()));
        return true;
    }
    return on_preview_copy_progress(v, update.source, update.progress);
}

std::size_t drain_preview_copy_updates(Vexel& v) {
    if (!v.stage->copies) return 0;
    std::size_t taken = 0;
    // The receiver is copied: an update may stop the copies and so drop the manager's own end.
    const base::Receiver<media::PreviewCopyUpdate> updates = v.stage->copies->updates();
    while (auto update = updates.try_recv()) {
        (void)on_preview_copy_update(v, *update);
        ++taken;
    }
    return taken;
}

void request_project_preview_copies(Vexel& v) {
    if (!v.storage->page.engine) return;
    for (const auto& [id, asset] : v.project.assets)
        if (asset.kind == core::AssetKind::Video) (void)request_preview_copy(v.storage->page, asset);
}

void stop_preview_copies(Vexel& v) {
    v.stage->preview_copy_progress.clear();
    if (v.stage->copies) v.stage->copies->cancel_all();
}

}  // namespace app
