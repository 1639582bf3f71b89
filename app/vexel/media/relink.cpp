/*
 * Points an asset at a file the person chose and, in the same edit, looks beside that file for the
 * project's other missing ones. Nothing is edited until the asset and the chosen path have passed
 * their checks. After the edit the cached layers are dropped, the relink hook runs if one is set,
 * and the project is counted again for the status line.
 */
#include "app/vexel/media/relink.hpp"

#include <string>
#include <system_error>

#include <fmt/format.h>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

namespace relink_detail {

// The error_code overload keeps a failed disk query from throwing; such a failure counts as not
// there.
bool file_exists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

}  // namespace relink_detail

bool relinkable_asset(const core::Asset& asset) {
    return asset.id != core::adjustment_layer_asset && !asset.src.starts_with("local:") &&
           !asset.id.starts_with("compound:");
}

void relink_missing_file(Vexel& v, std::string_view asset_id, const fs::path& chosen) {
    if (const auto it = project_of(v).assets.find(std::string(asset_id));
        it != project_of(v).assets.end() && !relinkable_asset(it->second))
        return;
    // A path that leads nowhere would only trade one missing file for another.
    if (!relink_detail::file_exists(chosen)) {
        set_status_str(v, relink_chosen_missing_text);
        return;
    }
    const fs::path folder = chosen.parent_path();
    std::size_t found = 0;
    edit_with_undo(v, [&](core::Project& p) {
        for (auto& [id, asset] : p.assets) {
            if (id == asset_id) {
                asset.src = chosen.string();
                ++found;
                continue;
            }
            if (!relinkable_asset(asset) || relink_detail::file_exists(asset.src)) continue;
            const fs::path name = fs::path(asset.src).filename();
            // Without a folder the joined path would be relative to the working directory, and
            // without a name it would be the folder itself, which exists and would pass as a find.
            if (folder.empty() || name.empty()) continue;
            if (const fs::path there = folder / name; relink_detail::file_exists(there)) {
                asset.src = there.string();
                ++found;
            }
        }
    });
    // Nothing drawn from the old files may survive.
    stage_of(v).layer_cache.reset();
    if (imports_of(v).files_relinked) imports_of(v).files_relinked(v);

    // Counted afresh over the edited project, since `found` says nothing about files that stayed
    // lost. With four missing, the chosen one and two neighbours found, it reads "Found 3 files. 1
    // still missing."
    std::size_t missing = 0;
    for (const auto& [id, asset] : project_of(v).assets) {
        if (relinkable_asset(asset) && !relink_detail::file_exists(asset.src)) ++missing;
    }
    if (missing == 0 && found == 1) {
        set_status_str(v, "Found it. Everything in this project is back.");
    } else if (missing == 0) {
        set_status(v, fmt::format("Found {} files. Everything in this project is back.", found));
    } else {
        set_status(v, fmt::format("Found {} file{}. {} still missing.", found, found == 1 ? "" : "s", missing));
    }
}

}  // namespace app
