/*
 * Works out whether the big view of the project's files is drawn, what it lists and where it
 * stands. Being open is a single flag in the import state; being drawn also depends on the page,
 * the preview and the window width, so hiding the sheet leaves the flag alone.
 */
#include "app/vexel/workspace/media_sheet.hpp"

#include "app/vexel/media/media.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/menu_bar.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/selection_state.hpp"

namespace app {

namespace media_sheet_detail {

constexpr float drawer_edge = 386.0f;
constexpr float margin = 10.0f;
constexpr float top_below_menu_strip = 94.0f;
constexpr float top_without_strip = 64.0f;

bool files_page(const Vexel& v) { return drawer_page(v) == DrawerPage::Media; }

}  // namespace media_sheet_detail

std::vector<const core::Asset*> media_sheet_assets(const Vexel& v) {
    std::vector<const core::Asset*> out = sorted_assets(v);
    std::erase_if(out, [](const core::Asset* a) { return a->id == core::adjustment_layer_asset; });
    return out;
}

bool media_sheet_shown(const Vexel& v) {
    if (!imports_of(v).media_big_view || frame_of(v).big_preview || !home_of(v).editor_open) return false;
    if (!media_sheet_detail::files_page(v)) return false;
    // A narrow window gives a selected clip the side panel unless the person brought the drawer
    // back; the sheet belongs to the drawer's side and follows it.
    return !narrow_window(v) || !selection_of(v).selected_clip || workspace_of(v).drawer_open;
}

// With the strip drawn, a 300 px side panel and a 240 px timeline this gives top 94, left 386,
// right 310 and bottom 250.
MediaSheetPlace media_sheet_place(const Vexel& v) {
    using namespace media_sheet_detail;
    return {.top = menu_strip_shown(menus_of(v)) ? top_below_menu_strip : top_without_strip,
            .left = drawer_edge,
            .right = right_panel_room(v) + margin,
            .bottom = frame_of(v).timeline_panel_height + margin};
}

void close_media_sheet(Vexel& v) { imports_of(v).media_big_view = false; }

bool dismiss_media_sheet(Vexel& v) {
    // Tests the flag and the page, not media_sheet_shown, so an open sheet hidden by the big
    // preview is closed as well.
    if (!imports_of(v).media_big_view || !media_sheet_detail::files_page(v)) return false;
    close_media_sheet(v);
    return true;
}

}  // namespace app
