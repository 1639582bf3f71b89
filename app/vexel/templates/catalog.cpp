/*
 * Runs the content catalog's load and install jobs and keeps their outcome in the templates state.
 * Each starter marks the work as under way, spawns a foreground coroutine that awaits the job on
 * the background executor, and the matching on_ function then clears the mark and applies the
 * result. Without an app the job runs at once on the calling thread and its result is applied
 * before the starter returns.
 */
#include "app/vexel/templates/catalog.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "app/shell/shell_utils.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "core/panel_lists.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

namespace fs = std::filesystem;

namespace catalog_detail {

gui::Task<void> load_task(gui::WeakEntity<Vexel> view, gui::App& app, CatalogLoadJob job) {
    // The job moves into the background closure, which owns it while it runs. A std::exception it
    // throws becomes the error text of the result, so on_catalog_loaded gets a failure rather than
    // an exception out of the await.
    auto running = app.background().spawn([job = std::move(job)]() -> CatalogResult {
        try {
            return job();
        } catch (const std::exception& e) {
            return std::unexpected(std::string(e.what()));
        }
    });
    CatalogResult result = co_await running;
    (void)with_vexel(app, view, [&](Vexel& v) { on_catalog_loaded(v, std::move(result)); });
}

// Item and root are taken by value: the held list may be replaced by a load while the install
// runs, and the item is needed again afterwards for the status text.
gui::Task<void> install_task(gui::WeakEntity<Vexel> view, gui::App& app, core::CatalogItem item, fs::path root,
                             CatalogInstallJob job) {
    auto running = app.background().spawn([item, root, job = std::move(job)]() -> std::expected<void, std::string> {
        try {
            return job(item, root);
        } catch (const std::exception& e) {
            return std::unexpected(std::string(e.what()));
        }
    });
    const std::expected<void, std::string> result = co_await running;
    (void)with_vexel(app, view, [&](Vexel& v) { on_catalog_item_installed(v, item, result); });
}

std::string_view kind_place(core::CatalogKind kind) {
    switch (kind) {
    case core::CatalogKind::Template: return "Templates";
    case core::CatalogKind::CaptionStyle: return "the caption styles";
    case core::CatalogKind::Stickers: return "the Stickers panel";
    case core::CatalogKind::Music: return "the Music panel";
    }
    // Reached only by a value outside the listed kinds.
    return "Templates";
}

}  // namespace catalog_detail

void load_catalog(Vexel& v, CatalogLoadJob job) {
    templates_of(v).catalog_loading = true;
    if (services_of(v).app == nullptr) {
        on_catalog_loaded(v, job());
        return;
    }
    services_of(v)
        .app->foreground()
        .spawn(catalog_detail::load_task(services_of(v).self, *services_of(v).app, std::move(job)))
        .detach();
}

void install_catalog_item(Vexel& v, std::string_view id, CatalogInstallJob job) {
    if (!templates_of(v).catalog_items) return;
    const auto& items = *templates_of(v).catalog_items;
    const auto found = std::find_if(items.begin(), items.end(), [&](const core::CatalogItem& i) { return i.id == id; });
    if (found == items.end()) return;
    // A copy, because found points into the held list, which on_catalog_loaded can reset or
    // replace before the install ends.
    core::CatalogItem item = *found;
    const std::optional<fs::path> root = content_root();
    if (!root || templates_of(v).installing_item) return;
    // This id is the guard that turns away a second install and also what catalog_item_button
    // compares. on_catalog_item_installed clears it on success and failure alike.
    templates_of(v).installing_item = item.id;
    if (services_of(v).app == nullptr) {
        on_catalog_item_installed(v, item, job(item, *root));
        return;
    }
    services_of(v)
        .app->foreground()
        .spawn(catalog_detail::install_task(services_of(v).self, *services_of(v).app, std::move(item), *root,
                                            std::move(job)))
        .detach();
}

void on_catalog_loaded(Vexel& v, CatalogResult result) {
    templates_of(v).catalog_loading = false;
    if (!result) {
        // The reason is not shown: the panel offers "Check again".
        templates_of(v).catalog_failed = true;
        // No list differs from an empty one: without a list install_catalog_item returns at once,
        // while an empty list is a load that succeeded and found nothing.
        templates_of(v).catalog_items.reset();
        return;
    }
    templates_of(v).catalog_failed = false;
    templates_of(v).catalog_items = std::move(*result);
}

void on_catalog_item_installed(Vexel& v, const core::CatalogItem& item,
                               const std::expected<void, std::string>& result) {
    templates_of(v).installing_item.reset();
    if (!result) {
        set_status(v, fmt::format(fmt::runtime(catalog_texts::download_failed), result.error()));
        return;
    }
    // Only stickers and music have a panel to tell, through a hook that may be unset.
    if ((item.kind == core::CatalogKind::Stickers || item.kind == core::CatalogKind::Music) &&
        templates_of(v).pack_installed)
        templates_of(v).pack_installed(v);
    set_status(v, fmt::format(fmt::runtime(catalog_texts::ready), item.name, catalog_detail::kind_place(item.kind)));
}

std::string_view catalog_item_button(const Vexel& v, const core::CatalogItem& item) {
    // An item found installed is done even while its install is still winding up.
    if (const auto root = content_root(); root && core::catalog_item_installed(item, *root)) return "\u2713 Got it";
    if (templates_of(v).installing_item == item.id) return "Getting\u2026";
    return "Get";
}

}  // namespace app
