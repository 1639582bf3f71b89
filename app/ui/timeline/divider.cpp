#include "app/ui/timeline/divider.hpp"

#include "app/qa/qa.hpp"
#include "app/vexel/workspace/ui_layout.hpp"
#include "gui/color.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

gui::AnyElement timeline_divider(const Vexel& v) {
    const gui::WeakEntity<Vexel> weak = services_of(v).self;
    return qa_probe(gui::div()
                        .id("timeline-divider")
                        .absolute()
                        .top(gui::px(-4))
                        .left(gui::px(0))
                        .right(gui::px(0))
                        .h(gui::px(8))
                        .cursor(gui::Cursor::ResizeRow)
                        .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{gui::rgba(0x7C5CFF24)}; })
                        .on_mouse_down(gui::MouseButton::Left,
                                       [weak](const gui::MouseDownEvent& e, gui::Window& w, gui::App& app) {
                                           (void)with_vexel(app, weak,
                                                            [&](Vexel& view) { divider_press(view, e.position.y); });
                                           w.stop_propagation();
                                       })
                        .on_click([weak](const gui::ClickEvent& e, gui::Window&, gui::App& app) {
                            if (e.keyboard || e.click_count() < 2) return;
                            (void)with_vexel(app, weak, [](Vexel& view) { divider_reset(view); });
                        }),
                    "timeline-divider");
}

}  // namespace app
