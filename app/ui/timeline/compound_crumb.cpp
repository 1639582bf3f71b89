/*
 * Turns the stack of open compounds into a strip with a back button, the path and a note. Both
 * functions read the same list, v.edit.open_compounds, and the back button's handler calls
 * close_compound on the view, so the next draw has the shorter path or, with no level left, no
 * strip.
 */
#include "app/ui/timeline/compound_crumb.hpp"

#include <utility>

#include "app/qa/qa.hpp"
#include "app/vexel/compounds.hpp"
#include "core/ops/compound_edit.hpp"
#include "gui/color.hpp"

namespace app {

// The separator goes in only when something already stands before it, so one level gives "Intro"
// alone. Each name is looked up through the parent stored with that level.
std::string compound_crumb_path(const Vexel& v) {
    std::string path;
    for (const OpenCompound& level : v.edit.open_compounds) {
        if (!path.empty()) path += "  ›  ";
        path += core::compound_name(level.parent, level.compound_id);
    }
    return path;
}

std::optional<gui::AnyElement> render_compound_crumb(const Vexel& v) {
    using gui::px;
    if (v.edit.open_compounds.empty()) return std::nullopt;
    const gui::WeakEntity<Vexel> weak = v.services.self;
    // The left press is stopped at the button because the strip lies over the timeline, which
    // would otherwise get the press as well.
    gui::Div back = gui::div().id("compound-back").p_x(px(8)).p_y(px(2)).rounded(5).border(1)
                        .border_color(gui::rgb(0x7C5CFF)).text_color(gui::rgb(0xECEEF3))
                        .cursor(gui::Cursor::PointingHand).child(gui::text("‹ Back"))
                        .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                                  gui::App&) { w.stop_propagation(); })
                        .on_click([weak](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                            (void)with_vexel(app, weak, [](Vexel& view) { (void)close_compound(view); });
                        });
    gui::Div row = gui::div().id("compound-crumb").absolute().top(px(2)).right(px(16)).flex().items_center()
                       .gap_x(px(10)).p_x(px(8)).p_y(px(2)).rounded(6).bg(gui::rgb(0x1C1F26)).text_size(px(11))
                       .text_color(gui::rgb(0xB9BFCB))
                       .child(qa_probe(std::move(back), "compound-back"))
                       .child(gui::text(compound_crumb_path(v)))
                       .child(gui::div().text_color(gui::rgb(0x8D94A3))
                                  .child(gui::text("Changes here show wherever this compound clip is used.")));
    return gui::AnyElement(qa_probe(std::move(row), "compound-crumb"));
}

}  // namespace app
