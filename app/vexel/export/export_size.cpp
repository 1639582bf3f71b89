/*
 * Works out and words the size an export will have. start_size_estimate starts a measuring thread
 * and two foreground tasks: one receives the thread's reports over a channel, the other waits a
 * while and then asks for a rough figure. Figures sit in the panel's maps under a key of quality,
 * range and project revision, and export_size_text looks them up under that same key. While
 * running_key is set no second measurement starts; stop_size_estimate clears it and lets go of
 * both tasks.
 */
#include "app/vexel/export/export_size.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "core/export/flatten.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace export_size_detail {

// The key, quality and range are taken by value so the coroutine keeps its own copies after
// start_size_estimate has returned; app is a reference and must outlive the task. Provisional
// reports loop round, and the first other outcome ends the task.
gui::Task<void> size_task(base::Receiver<media::SizeReport> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                          std::string key, core::Quality quality, double start, double end) {
    for (;;) {
        auto receiving = gui::receive(rx);
        std::optional<media::SizeReport> got = co_await receiving;
        if (got && got->provisional) {
            // Kept for a rough figure; nothing on screen changes yet.
            (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>&) {
                if (exporting_of(v).panel) exporting_of(v).panel->size.provisional = got->bytes;
            });
            continue;
        }
        // None both when the channel has no report left and when the last report carries no
        // figure; the panel is told either way.
        const std::optional<double> bytes = got ? got->bytes : std::nullopt;
        (void)with_vexel(app, view, [&](Vexel& v) {
            // The panel can have closed while this task was waiting, so it is looked up afresh.
            if (!exporting_of(v).panel) return;
            media::apply_size_estimate(exporting_of(v).panel->size, project_of(v), key, bytes, quality, start, end);
        });
        co_return;
    }
}

gui::Task<void> rough_size_task(gui::WeakEntity<Vexel> view, gui::App& app, std::string key, core::Quality quality,
                                double start, double end) {
    co_await app.foreground().timer(
        std::chrono::duration_cast<gui::Duration>(std::chrono::duration<double>(media::kRoughSizeAfter)));
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (!exporting_of(v).panel) return;
        media::show_rough_size(exporting_of(v).panel->size, project_of(v), key, quality, start, end);
    });
}

}  // namespace export_size_detail

std::pair<double, double> export_range(const Vexel& v) {
    const bool whole = exporting_of(v).panel && exporting_of(v).panel->whole_video;
    // The whole-video choice wins over the marks. A closed panel counts as no such choice, so the
    // marks still apply then.
    if (!whole)
        if (auto marked = marked_range(v)) return *marked;
    return {0.0, core::duration(project_of(v))};
}

std::string size_key(const core::Quality& quality, double start, double end, std::uint64_t revision) {
    return fmt::format("{}|{:.3f}-{:.3f}|{}", core::quality_debug_text(quality), start, end, revision);
}

core::Project export_size_project(const Vexel& v) { return *core::flatten_compounds(project_of(v)); }

std::pair<bool, double> cached_export_size(const Vexel& v, const core::Quality& quality, double start, double end) {
    // Sound is reckoned, not measured: 10 seconds make 240,000 bytes. The cache holds the picture
    // bytes alone, so a cached 3,000,000 gives 3,240,000, and an audio export is known without any
    // cache.
    const double sound = (end - start) * 24000.0;
    if (quality.format == core::ExportFormat::Audio) return {true, sound};
    if (exporting_of(v).panel) {
        const auto& cache = exporting_of(v).panel->size.cache;
        if (auto it = cache.find(size_key(quality, start, end, project_revision_of(v))); it != cache.end())
            return {true, sound + it->second};
    }
    return {false, end};
}

std::optional<double> rough_export_size(const Vexel& v, const core::Quality& quality, double start, double end) {
    if (!exporting_of(v).panel || quality.format == core::ExportFormat::Audio) return std::nullopt;
    const auto& rough = exporting_of(v).panel->size.rough;
    const auto it = rough.find(size_key(quality, start, end, project_revision_of(v)));
    if (it == rough.end()) return std::nullopt;
    return (end - start) * 24000.0 + it->second;
}

std::string rough_size_text(double bytes) {
    // "about" is kept for a measured figure; a rough one says so and that the work goes on.
    std::string text = core::file_size_text(bytes);
    // Six is the length of "about ", blank included; a size text that begins otherwise stays as it
    // is.
    if (text.starts_with("about ")) text = "roughly " + text.substr(6);
    return text + ", still working out the size…";
}

std::optional<std::string> export_size_text(const Vexel& v) {
    if (!exporting_of(v).panel) return std::nullopt;
    const auto [start, end] = export_range(v);
    const auto [known, bytes] = cached_export_size(v, exporting_of(v).panel->quality, start, end);
    if (known) return length_text(end - start) + " long · " + core::file_size_text(bytes);
    if (const auto rough = rough_export_size(v, exporting_of(v).panel->quality, start, end))
        return length_text(end - start) + " long · " + rough_size_text(*rough);
    return length_text(end - start) + " long · working out the size…";
}

void start_size_estimate(Vexel& v) {
    if (!exporting_of(v).panel || !services_of(v).app) return;
    ExportPanel& panel = *exporting_of(v).panel;
    const auto [start, end] = export_range(v);
    // Written as a negated comparison so that a range that is not a number is turned away along
    // with an empty or reversed one. A running estimate blocks a new one even when the choices
    // have changed since.
    if (!(end - start > 0.0) || panel.quality.format == core::ExportFormat::Audio || panel.size.running_key) return;
    std::string key = size_key(panel.quality, start, end, project_revision_of(v));
    if (panel.size.cache.contains(key)) return;
    // Room for every figure on the way, so the measuring thread never waits on the window.
    auto [tx, rx] = base::Channel<media::SizeReport>::bounded(media::kSizeReports);
    media::SizeEstimateInput input{export_size_project(v), std::move(tx), panel.size_stop, start, end, panel.quality};
    auto thread = media::start_export_size_thread(std::move(input));
    // Returning before running_key is set leaves the estimate counted as not running, so a later
    // call can try again.
    if (!thread) {
        set_status(v, fmt::format(fmt::runtime(export_texts::size_estimate_failed), thread.error()));
        return;
    }
    exporting_of(v).size_thread = std::move(*thread);
    panel.size.running_key = key;
    panel.size.provisional.reset();
    panel.size_rough_handle = services_of(v).app->foreground().spawn(
        export_size_detail::rough_size_task(services_of(v).self, *services_of(v).app, key, panel.quality, start, end));
    // The key is moved only here, after running_key and the rough task have taken their copies.
    panel.size_handle = services_of(v).app->foreground().spawn(export_size_detail::size_task(
        std::move(rx), services_of(v).self, *services_of(v).app, std::move(key), panel.quality, start, end));
}

void stop_size_estimate(ExportPanel& panel) {
    if (!panel.size.running_key) return;
    // The flag has to be raised before it is replaced: the other way round the new flag would be
    // raised and the running thread would never hear of it. The thread is not waited for here.
    panel.size_stop->store(true);
    // The stopped thread keeps its own flag; a later estimate starts unstopped.
    panel.size_stop = std::make_shared<std::atomic<bool>>(false);
    panel.size_handle.reset();
    panel.size_rough_handle.reset();
    panel.size.running_key.reset();
    panel.size.provisional.reset();
}

}  // namespace app
