#include "app/ui/status_notice.hpp"

#include "app/qa/qa.hpp"
#include "app/ui/home.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/podcast/podcast_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "core/ops/podcast_cut.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;

namespace {

// Home's pictures and buttons fill the page right of its links; the foot of that column is the only
// room where the notice hides none of them.
constexpr float home_notice_inset = 12.0f;

}  // namespace

float status_notice_lift(const Vexel& v) {
    if (!home_of(v).editor_open) return 16.0f;
    // Over the export window it keeps to the window's foot, under the centred dialog ("Show in
    // folder" failing must not hide the dialog it is about).
    if (exporting_of(v).panel) return 12.0f;
    const float timeline = frame_of(v).timeline_panel_height;
    if (!(timeline > 0.0f)) return 24.0f;
    const float simple_tools = panels_of(v).mode == EditorMode::Advanced ? 0.0f : 40.0f;
    // The podcast's camera tiles stand at the stage's foot: the notice keeps above them.
    const bool tiles =
        !frame_of(v).big_preview && !podcast_of(v).strip_hidden && core::podcast_cameras(project_of(v)).size() >= 2;
    return timeline + simple_tools + 12.0f + (tiles ? 126.0f : 0.0f);
}

float status_notice_max_width(const Vexel& v) {
    if (!home_of(v).editor_open) return home_nav_width - 2.0f * home_notice_inset;
    const float w = menus_of(v).window_width;
    if (!(w > 0.0f)) return 520.0f;
    return 0.8f * (w - right_panel_room(v));
}

gui::AnyElement render_status_notice(const Vexel& v) {
    if (status_of(v).text.empty()) return {};
    gui::Div notice = qa_probe(gui::div(), "notice");
    notice.max_w(px(status_notice_max_width(v)))
        .p_y(px(8))
        .p_x(px(16))
        .rounded(8)
        .bg(kit::RAISED)
        .border(1)
        .border_color(kit::LINE)
        .shadow(kit::large_shadow())
        // Presses and clicks on the notice are its own: the editor behind it must not take them. It
        // hides what is behind rather than taking the click itself, so the keys walk its buttons and
        // not the notice.
        .occlude()
        .on_mouse_down(gui::MouseButton::Left,
                       [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .text_size(px(13))
        .flex_row()
        .items_center()
        .gap(px(12))
        .child(
            qa_probe(gui::div().shrink(1).min_w(px(0)).relative(), "notice-text").child(gui::text(status_of(v).text)));
    if (status_of(v).offers_format)
        notice.child(kit::hover_raised_bright(kit::button("notice-change-format", std::nullopt, "Change format")
                                                  .text_color(kit::MUTED)
                                                  .border(1)
                                                  .border_color(kit::LINE))
                         .on_click(vexel_click(v, [](Vexel& view) {
                             status_change_format(view);
                             frame_of(view).format_menu_open = true;
                         })));
    notice.child(kit::icon_button("notice-close", "x", true).on_click(vexel_click(v, [](Vexel& view) {
        dismiss_status(view);
    })));
    // A stable id keeps its buttons' clicks whole while the overlays before it come and go.
    gui::Div holder = gui::div().id("notice-holder").absolute().left(px(0));
    if (home_of(v).editor_open) holder = std::move(holder).right(px(right_panel_room(v)));
    else holder = std::move(holder).w(px(home_nav_width));
    return std::move(holder).bottom(px(status_notice_lift(v))).flex_row().justify_center().child(std::move(notice));
}

}  // namespace app
