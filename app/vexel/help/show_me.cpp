#include "app/vexel/help/show_me.hpp"

#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/help/support.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/workspace/workspace.hpp"

namespace app {

namespace show_me_detail {

void leave_for_home(Vexel& v) {
    if (v.home.editor_open) go_home(v);
}

}  // namespace show_me_detail

using namespace show_me_detail;

void show_me(Vexel& v, std::uint8_t target) {
    v.shortcuts.help_open = false;
    v.shortcuts.capture.cancel();
    if (target == 10 || target == 11) {
        leave_for_home(v);
        if (target == 10) open_template_gallery(v, std::nullopt);
        else open_brand_panel(v);
        return;
    }
    if (target == 0 || target > 11) {
        leave_for_home(v);
        return;
    }
    if (!v.home.editor_open) {
        set_status_str(v, support_texts::open_project_first);
        return;
    }
    if (target <= 7) {
        // The drawer's pages in the order of the targets; leaving Audio ends a library sound.
        constexpr DrawerPage pages[] = {DrawerPage::Media,    DrawerPage::Captions, DrawerPage::Text,
                                        DrawerPage::Words,    DrawerPage::Audio,    DrawerPage::Stickers,
                                        DrawerPage::Shapes};
        set_drawer_page(v, pages[target - 1]);
        v.workspace.drawer_open = true;
        return;
    }
    if (target == 8) {
        if (v.panels.mode != EditorMode::Advanced) v.frame.active_tool.reset();
        v.panels.mode = EditorMode::Advanced;
        return;
    }
    open_export_panel(v);
}

}  // namespace app
