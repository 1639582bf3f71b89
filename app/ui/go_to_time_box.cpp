/*
 * Draws the small box that takes a typed time and turns what happens to it into go-to-time events.
 * The timeline state holds the open box as an optional; the first render that finds it set makes
 * the field, focuses it and stores it there with its subscription, and later renders reuse both.
 * Reports from the field, Escape on the card and a click outside it all end in
 * on_go_to_time_event.
 */
#include "app/ui/go_to_time_box.hpp"
#include "app/ui/view_events.hpp"

#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/timeline/go_to_time.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/window_links.hpp"

namespace app {

using gui::px;

std::optional<gui::AnyElement> render_go_to_time_box(Vexel& v, gui::Window& window) {
    auto& box = timeline_of(v).go_to_time;
    // The exchange consumes the flag, so the keyboard goes back to the window once per closing. If
    // a box is open again by then, the flag is dropped and the focus is left for that box's field.
    if (std::exchange(timeline_of(v).go_to_time_closed, false) && !box) gui::focus(window, links_of(v).focus_handle);
    if (!box) return std::nullopt;
    if (!box->input) {
        if (services_of(v).app == nullptr) return std::nullopt;
        gui::App& app = *services_of(v).app;
        auto input = kit::new_table_field(app, "1:23 or 1:23:12");
        box->subscription = app.subscribe<kit::TextInputEvent>(
            input.id(),
            [view = services_of(v).self, field = input.downgrade()](const kit::TextInputEvent& e, gui::App& a) {
                auto held = field.upgrade();
                if (!held) return;
                const std::string typed = held->read(a).str();
                // Whatever is not a change, a submit or a cancel counts as losing the focus.
                const GoToTimeEvent event = e == kit::TextInputEvent::Changed     ? GoToTimeEvent::Changed
                                            : e == kit::TextInputEvent::Submitted ? GoToTimeEvent::Submitted
                                            : e == kit::TextInputEvent::Cancelled ? GoToTimeEvent::Cancelled
                                                                                  : GoToTimeEvent::Blurred;
                (void)with_vexel(a, view, [&](Vexel& vx) {
                    // A field of an earlier opening that reports late changes nothing.
                    if (timeline_of(vx).go_to_time && timeline_of(vx).go_to_time->input &&
                        timeline_of(vx).go_to_time->input->id() == held->id())
                        on_go_to_time_event(vx, event, typed);
                });
            });
        gui::focus(window, input.read(app).focus_handle);
        // A set input makes later renders skip this block, so the field is built and focused once
        // per opening.
        box->input = std::move(input);
    }
    // Half of the 240 width is taken from the middle: in a window 1000 wide the card runs from 380
    // to 620. Its height is not fixed, so the 40 only starts it a little above the middle.
    const float w = menus_of(v).window_width, h = menus_of(v).window_height;
    gui::Div card =
        qa_probe(gui::div().id("go-to-time"), "go-to-time").with(gui::tab_scope()).with(escape_closes(v, [](Vexel& vx) {
            on_go_to_time_event(vx, GoToTimeEvent::Cancelled, {});
        }));
    // A press on the box never reaches what it covers.
    card.absolute()
        .occlude()
        .left(px(w / 2 - 120))
        .top(px(h / 2 - 40))
        .w(px(240))
        .p(px(8))
        .rounded(10)
        .border(1)
        .border_color(kit::LINE)
        .bg(kit::DEEP)
        .shadow(kit::large_shadow())
        .flex_col()
        .gap(px(6))
        .child(gui::div().text_size(px(11.5f)).text_color(kit::MUTED).child(gui::text("Go to time")))
        .child(gui::view(*box->input))
        // No scrim: a click anywhere else in the window closes the box as losing the focus does.
        .on_mouse_up_out(
            gui::MouseButton::Left, [view = services_of(v).self](const gui::MouseUpEvent&, gui::Window&, gui::App& a) {
                (void)with_vexel(a, view, [](Vexel& vx) { on_go_to_time_event(vx, GoToTimeEvent::Blurred, {}); });
            });
    return gui::AnyElement(std::move(card));
}

}  // namespace app
