#include "app/vexel/export/export_size.hpp"

#include <fmt/format.h>

#include <cmath>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "core/export/flatten.hpp"
#include "core/ops/queries.hpp"

namespace app {

namespace export_size_detail {

gui::Task<void> size_task(base::Receiver<std::optional<double>> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                          std::string key, core::Quality quality, double start, double end) {
    auto receiving = gui::receive(rx);
    std::optional<std::optional<double>> got = co_await receiving;
    const std::optional<double> bytes = got ? *got : std::nullopt;
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (!v.exporting->panel) return;
        media::apply_size_estimate(v.exporting->panel->size, v.project, key, bytes, quality, start, end);
    });
}

}  // namespace export_size_detail

std::pair<double, double> export_range(const Vexel& v) {
    const bool whole = v.exporting->panel && v.exporting->panel->whole_video;
    if (!whole)
        if (auto marked = marked_range(v)) return *marked;
    return {0.0, core::duration(v.project)};
}

std::string size_key(const core::Quality& quality, double start, double end, std::uint64_t revision) {
    return fmt::format("{}|{:.3f}-{:.3f}|{}", core::quality_debug_text(quality), start, end, revision);
}

core::Project export_size_project(const Vexel& v) { return *core::flatten_compounds(v.project); }

std::pair<bool, double> cached_export_size(const Vexel& v, const core::Quality& quality, double start, double end) {
    const double sound = (end - start) * 24000.0;
    if (quality.format == core::ExportFormat::Audio) return {true, sound};
    if (v.exporting->panel) {
        const auto& cache = v.exporting->panel->size.cache;
        if (auto it = cache.find(size_key(quality, start, end, v.project_revision)); it != cache.end())
            return {true, sound + it->second};
    }
    return {false, end};
}

std::optional<std::string> export_size_text(const Vexel& v) {
    if (!v.exporting->panel) return std::nullopt;
    const auto [start, end] = export_range(v);
    const auto [known, bytes] = cached_export_size(v, v.exporting->panel->quality, start, end);
    return length_text(end - start) + " long · " +
           (known ? core::file_size_text(bytes) : std::string("working out the size…"));
}

void start_size_estimate(Vexel& v) {
    if (!v.exporting->panel || !v.services.app) return;
    ExportPanel& panel = *v.exporting->panel;
    const auto [start, end] = export_range(v);
    if (!(end - start > 0.0) || panel.quality.format == core::ExportFormat::Audio || panel.size.running_key) return;
    std::string key = size_key(panel.quality, start, end, v.project_revision);
    if (panel.size.cache.contains(key)) return;
    auto [tx, rx] = base::Channel<std::optional<double>>::bounded(1);
    media::SizeEstimateInput input{export_size_project(v), std::move(tx), panel.size_stop, start, end, panel.quality};
    auto thread = media::start_export_size_thread(std::move(input));
    if (!thread) {
        set_status(v, fmt::format(fmt::runtime(export_texts::size_estimate_failed), thread.error()));
        return;
    }
    v.exporting->size_thread = std::move(*thread);
    panel.size.running_key = key;
    panel.size_handle = v.services.app->foreground().spawn(export_size_detail::size_task(
        std::move(rx), v.services.self, *v.services.app, std::move(key), panel.quality, start, end));
}

}  // namespace app
