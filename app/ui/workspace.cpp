#include "app/ui/workspace.hpp"

#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/kit/rail.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/side_panel.hpp"
#include "app/ui/stage.hpp"
#include "app/ui/timeline/timeline.hpp"
#include "app/ui/tool_strip.hpp"
#include "app/ui/top_bar.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/ui/workspace/tour.hpp"
#include "app/vexel/help/tour.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

namespace workspace_ui_detail {

using gui::px;

// A press anywhere in the editor that an open Motion or Accent list did not take shuts that list.
void press_outside_lists(Vexel& v, gui::Point at) {
    popup_press_outside(v, PopupList::Motion, at.x, at.y);
    popup_press_outside(v, PopupList::Accent, at.x, at.y);
}

}  // namespace workspace_ui_detail

using namespace workspace_ui_detail;

gui::AnyElement render_rail(Vexel& v) {
    const bool compact = rail_compact(v);
    gui::Div rail = qa_probe(kit::side_rail(panels_of(v).mode == EditorMode::Advanced).id(std::string("rail")), "rail")
                        .with(gui::tab_region());
    rail = std::move(rail).h_full().min_h(px(0)).overflow_y_scroll();
    for (const RailButton& button : rail_buttons) {
        gui::Div tab = kit::rail_tab(compact, button.id, button.icon, button.label, rail_button_active(v, button));
        if (button.id == "rail-captions") tab = tour_target(std::move(tab), v, button.id);
        rail.child(std::move(tab).on_click(vexel_click(v, [&button](Vexel& view) { rail_click(view, button); })));
    }
    return rail;
}

namespace {

// F6 moves between the editor's parts; each is one of the window's regions.
gui::AnyElement as_region(gui::AnyElement part) {
    if (gui::ElementNode* n = part.node()) (void)n->extension<gui::TabRegionMark>();
    return part;
}

}  // namespace

gui::AnyElement render_workspace(Vexel& v, gui::Window& window, gui::AnyElement menu_button) {
    // The title card's words box is the field that follows the primary selected title or caption.
    start_canvas_text_edit(v, window);
    const gui::WeakEntity<Vexel> self = services_of(v).self;
    auto editor =
        qa_probe(gui::div().id("editor"), "editor")
            .relative()
            .size_full()
            .flex_col()
            .on_mouse_down(gui::MouseButton::Left, [self](const gui::MouseDownEvent& e, gui::Window&, gui::App& app) {
                (void)self.update(app, [&](Vexel& vx, gui::Context<Vexel>& cx) {
                    if (!workspace_of(vx).motion_popup_open && !workspace_of(vx).accent_popup_open) return;
                    press_outside_lists(vx, e.position);
                    cx.notify();
                });
            });
    editor.child(render_top_bar(v, std::move(menu_button)));
    auto stage =
        qa_probe(gui::div().id("stage-area").flex_1().min_h(px(0)).min_w(px(0)).flex().child(render_stage(v, window)),
                 "stage-area")
            .with(gui::tab_region());
    if (frame_of(v).big_preview) return std::move(editor).child(std::move(stage));
    // While the tour shows, the stage reports where it stands: a card for a target on the right stands over it.
    stage = tour_target(std::move(stage), v, "stage-area");

    auto body = gui::div().flex_row().flex_1().min_h(px(0)).w_full();
    body.child(render_rail(v));
    if (drawer_allowed(v)) {
        // While the tour shows, the drawer reports where it stands: a card beside the rail keeps clear of it.
        gui::AnyElement drawer = as_region(render_media_drawer(v));
        if (tour_showing(v))
            body.child(tour_target(gui::div().flex_none().h_full().flex().child(std::move(drawer)), v, "drawer"));
        else body.child(std::move(drawer));
    }
    body.child(std::move(stage));
    if (side_panel_shown(v)) body.child(render_side_panel(v, window));
    editor.child(std::move(body));
    if (panels_of(v).mode != EditorMode::Advanced) editor.child(render_tool_strip(v));
    timeline_of(v).window_width = window.size().width;
    timeline_of(v).window_height = window.size().height;
    editor.child(as_region(render_timeline(v, window)));
    return editor;
}

}  // namespace app
