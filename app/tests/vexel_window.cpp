/*
 * Draws the inspector at the right edge of a root element that fills the window. The root, not the
 * inspector, takes pointer moves and left releases, so a drag goes on when the pointer leaves the
 * panel.
 */
#include "app/tests/vexel_window.hpp"

#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/inspector/inspector.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/workspace/pointer_routes.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace vexeltest {

gui::AnyElement InspectorHost::render() {
    gui::Window* w = gui::Window::current();
    w->note_rendered_entity(vexeltest::view_id(entity_));
    app::qa_frame_begin();
    return vexeltest::render_view(w->app(), entity_, [&](app::Vexel& v) {
        app::sync_effect_scope(v);
        auto root = gui::div().relative().size_full().flex_row().justify_end().child(app::render_inspector(v, *w));
        // The handlers run after this render has returned, so they must not keep `v`. They hold a
        // weak handle, which does not keep the entity alive, and reach the view anew through
        // with_vexel.
        const gui::WeakEntity<app::Vexel> weak = services_of(v).self;
        root = std::move(root)
                   .on_mouse_move([weak](const gui::MouseMoveEvent& e, gui::Window&, gui::App& a) {
                       (void)app::with_vexel(a, weak, [&](app::Vexel& x) {
                           (void)app::route_pointer_move(x, e.position.x, e.position.y,
                                                         e.pressed_button == gui::MouseButton::Left);
                       });
                   })
                   .on_mouse_up(gui::MouseButton::Left, [weak](const gui::MouseUpEvent&, gui::Window&, gui::App& a) {
                       (void)app::with_vexel(a, weak, [](app::Vexel& x) { (void)app::finish_drags(x); });
                   });
        // Added after the inspector as the last child, to close the frame that qa_frame_begin
        // opened.
        return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
    });
}

}  // namespace vexeltest
