/*
 * Draws a pair of tabs as a rounded switch with the chosen tab's content beneath it.
 * render_segment_header picks the pair from the selected number and has left_panel_segment build
 * each part, whose click writes the new page into the view. No state is kept here, so the
 * highlight follows whatever number the caller passes on the next render.
 */
#include "app/ui/left_panel_segment.hpp"

#include <array>
#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/workspace/workspace_state.hpp"

namespace app {

using gui::px;

gui::Div left_panel_segment(std::string_view id, std::uint8_t value, std::string_view label, std::uint8_t current,
                            const Vexel& v) {
    gui::Div s = qa_probe(gui::div().id(std::string(id)), id);
    s.flex_1().p_y(px(5)).rounded(6).text_size(px(12)).text_center().cursor(gui::Cursor::PointingHand);
    if (value == current) s.bg(kit::RAISED).text_color(kit::TEXT);
    else s = kit::hover_bright_text(std::move(s).text_color(kit::MUTED));
    // The handler is attached to the highlighted part too, and it sets drawer_open as well as the
    // page, so a click on the tab already selected can still open the drawer.
    return std::move(s).child(gui::text(std::string(label))).on_click(vexel_click(v, [value](Vexel& view) {
        workspace_of(view).drawer_open = true;  // the left panel takes the room of a narrow window
        set_drawer_page(view, static_cast<DrawerPage>(value));
    }));
}

gui::Div render_segment_header(std::uint8_t selected, gui::AnyElement body, const Vexel& v) {
    struct Segment {
        std::string_view id;
        std::uint8_t tab;
        std::string_view label;
    };
    // Tabs 5 and 6 bring up the graphics pair and every other number falls to the captions pair.
    // With `selected` at 2, for example, Captions and Transcript are drawn and neither is
    // highlighted.
    const bool graphics = selected == 5 || selected == 6;
    const std::array<Segment, 2> pair = graphics
                                            ? std::array<Segment, 2>{Segment{"seg-stickers", 5, "Stickers"},
                                                                     Segment{"seg-diagrams", 6, "Shapes & diagrams"}}
                                            : std::array<Segment, 2>{Segment{"seg-captions", 1, "Captions"},
                                                                     Segment{"seg-transcript", 3, "Transcript"}};
    gui::Div switch_row = gui::div();
    switch_row.flex_row().gap(px(2)).m(px(8)).p(px(3)).rounded(8).bg(kit::PANEL);
    for (const Segment& s : pair) switch_row.child(left_panel_segment(s.id, s.tab, s.label, selected, v));
    return gui::div()
        .flex_none()
        .flex_col()
        .bg(kit::DEEP)
        .child(std::move(switch_row))
        .child(gui::div().flex_1().min_h(px(0)).flex().child(std::move(body)));
}

}  // namespace app
