/*
 * Drives the library window and brings add-ons into the editor. Opening or retrying starts a
 * catalog load; "Get" hands an install job to install_catalog_item. Picked paths go from the
 * chooser through addon_paths_picked to install_addon_path, which installs each and then has
 * reload_library_lists rebuild the drawers' lists. Window state is kept in templates_of(v).
 */
#include "app/vexel/library/content.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "app/shell/content_catalog.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/templates/catalog.hpp"
#include "app/vexel/templates/templates_state.hpp"

namespace app {

namespace fs = std::filesystem;

namespace content_detail {

// The address is worked out now and kept inside the callable, so the load needs nothing from the
// view to know it.
void start_load(Vexel& v) {
    load_catalog(v, [address = catalog_url()]() -> CatalogResult { return load_catalog_task(address); });
}

}  // namespace content_detail

// Works on a copy of each item, so the pack's own entries keep their plain file names and can be
// joined again on the next reload.
void append_pack_items(std::vector<core::LibraryItem>& list, const std::vector<core::LibraryItem>& items,
                       std::string_view pack_name, const std::optional<fs::path>& base_folder) {
    for (core::LibraryItem item : items) {
        item.file = fmt::format("{}/{}", pack_name, item.file);
        item.folder = base_folder ? std::optional(base_folder->string()) : std::nullopt;
        list.push_back(std::move(item));
    }
}

std::string addons_card_text(std::size_t looks, std::size_t luts) {
    return fmt::format(
        "Extras as plain files: templates, caption styles and looks (.json), LUTs (.cube) and sticker packs (a folder "
        "of "
        ".png pictures). You have {} saved look{} and {} LUT{}.",
        looks, looks == 1 ? "" : "s", luts, luts == 1 ? "" : "s");
}

// A height of 500 gives 460; from 680 up the result stays at 640.
float content_sheet_max_height(float window_height) {
    // Not a number compares false here as well.
    if (!(window_height > 0.0f)) return 640.0f;
    return std::min(window_height - 40.0f, 640.0f);
}

void open_catalog_panel(Vexel& v) {
    templates_of(v).catalog_panel_open = true;
    // Reopening the window keeps a catalog already loaded and does not start a second load beside
    // a running one.
    if (!templates_of(v).catalog_items && !templates_of(v).catalog_loading) content_detail::start_load(v);
}

void close_catalog_panel(Vexel& v) { templates_of(v).catalog_panel_open = false; }

void retry_catalog(Vexel& v) { content_detail::start_load(v); }

void get_catalog_item(Vexel& v, std::string_view id) {
    install_catalog_item(v, id, [address = catalog_url()](const core::CatalogItem& item, const fs::path& root) {
        return install_catalog_item_job(item, address, root);
    });
}

void install_addon_path(Vexel& v, const fs::path& path) {
    const std::expected<AddonKind, std::string> installed = install_addon_file(path);
    if (!installed) {
        // A failed install leaves the library lists as they were; only the status line changes.
        set_status(v, installed.error());
        return;
    }
    reload_library_lists(v);
    set_status(v, fmt::format(fmt::runtime(content_texts::addon_added), addon_kind_label(*installed)));
}

void addon_paths_picked(Vexel& v, const std::vector<fs::path>& paths) {
    for (const fs::path& path : paths) install_addon_path(v, path);
}

void choose_addon_paths(Vexel& v, bool folders) {
    platform::OpenPathsOptions options;
    options.files = !folders;
    options.directories = folders;
    options.multiple = true;
    options.prompt = "Add";
    ask_paths_then(
        v, std::move(options), [](Vexel& x, std::vector<fs::path> paths) { addon_paths_picked(x, paths); },
        [](const Vexel& x) { return templates_of(x).catalog_panel_open; });
}

}  // namespace app
