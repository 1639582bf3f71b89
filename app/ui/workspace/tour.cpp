/*
 * Draws the guided tour and gathers the positions it needs. While the tour shows, tour_target puts
 * an invisible canvas into an element; at prepaint that canvas records the element's bounds in the
 * view and asks for a new render if they changed. render_tour then reads the current step and its
 * place from the view and builds the ring and the card, whose buttons move or end the tour.
 */
#include "app/ui/workspace/tour.hpp"

#include <any>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/help/tour.hpp"
#include "app/shell/settings_files.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

using gui::px;

gui::AnyElement bounds_reporter_canvas(const Vexel& v, std::string_view name) {
    // The callback runs after this function has returned, so it owns a string copy of the name and
    // holds the view weakly, which doesn't keep the view alive.
    gui::Canvas reporter = gui::canvas(
        [weak = services_of(v).self, name = std::string(name)](const gui::PrepaintInfo& info) -> std::any {
            gui::Window* w = gui::Window::current();
            if (w == nullptr) return {};
            (void)weak.update(w->app(), [&](Vexel& x, gui::Context<Vexel>& cx) {
                // Notifying only on a change matters: a notify at each prepaint would cause
                // another render, which would prepaint again without end.
                if (record_named_bounds(x, name, info.bounds)) cx.notify();
            });
            return {};
        },
        [](const gui::PaintInfo&, std::any&, gui::Painter&) {});
    // Absolute placement keeps the canvas out of the parent's layout, so measuring an element
    // doesn't move its other children.
    reporter.absolute().top(px(0)).left(px(0)).size_full().paints_nothing();
    return gui::AnyElement(std::move(reporter));
}

gui::Div tour_target(gui::Div element, const Vexel& v, std::string_view name) {
    if (!tour_showing(v)) return element;
    // The element is made relative so that the absolute canvas inside it fills this element and
    // not some outer one.
    return std::move(element).relative().child(bounds_reporter_canvas(v, name));
}

std::optional<gui::AnyElement> render_tour(const Vexel& v) {
    if (!tour_showing(v)) return std::nullopt;
    const std::size_t shown = tour_shown_step(v);
    // The index isn't checked here, so tour_shown_step must give one below the number of steps.
    const TourStep& step = tour_steps[shown];
    const TourCardPlace place = tour_card_place(v);
    // This only picks the button's label; "Done" and "Next" both call tour_next. With five steps,
    // index 4 gives 4 + 1 >= 5 and so "Done"; an unset step counts as 0.
    const bool last = tour_of(v).tour_step.value_or(0) + 1 >= tour_steps.size();

    gui::Div footer = gui::div().flex_row().items_center().gap(px(8));
    footer.child(gui::div().flex_row().gap(px(4)).children(kit::step_dots(tour_steps.size(), shown)));
    footer.child(gui::div().flex_1());
    footer.child(kit::hover_raised_bright(kit::button("tour-skip", std::nullopt, "Skip").text_color(kit::MUTED))
                     .on_click(vexel_click(v, [](Vexel& x) { end_tour(x); })));
    footer.child(
        kit::primary_button("tour-next", std::nullopt, last ? "Done" : "Next").on_click(vexel_click(v, [](Vexel& x) {
            tour_next(x);
        })));

    // The card does not block the window: no scope, so it never takes the keys from what the person
    // was using. Its buttons are a region of the window's own walk, and Escape ends the tour.
    gui::Div card =
        qa_probe(gui::div().id("tour-card").with(gui::tab_region()), "tour").with(escape_closes(v, [](Vexel& x) {
            end_tour(x);
        }));
    // The card stands above the panels: a press on it never reaches what it covers.
    card.absolute()
        .occlude()
        .left(px(place.left))
        .top(px(place.top))
        .w(px(tour_card_width))
        .flex_col()
        .gap(px(8))
        .p(px(16))
        .rounded(12)
        .border(1)
        .border_color(kit::ACCENT)
        .bg(kit::DEEP)
        .shadow(kit::large_shadow())
        .text_color(kit::TEXT)
        .child(qa_probe(gui::div().id("tour-title"), "tour-title")
                   .text_size(px(14))
                   .font_weight(600)
                   .child(gui::text(std::string(step.title))))
        .child(gui::div().text_size(px(12.5f)).text_color(kit::MUTED).child(gui::text(std::string(step.text))))
        .child(std::move(footer));

    gui::Div layer = qa_probe(gui::div().id("tour-layer"), "tour-layer");
    layer.absolute().inset(px(0));
    // A place without a ring still shows the card. The ring stands 3 px outside the target on each
    // side: a target at x 100 and 50 wide gets a ring at 97 that is 56 wide, ending at 153.
    if (place.ring) {
        const gui::Bounds& b = *place.ring;
        layer.child(qa_probe(gui::div().id("tour-ring"), "tour-ring")
                        .absolute()
                        .left(px(b.origin.x - 3.0f))
                        .top(px(b.origin.y - 3.0f))
                        .w(px(b.size.width + 6.0f))
                        .h(px(b.size.height + 6.0f))
                        .rounded(9)
                        .border(2)
                        .border_color(gui::rgb(0x9178FF)));
    }
    // The card goes in after the ring, so it is drawn on top where the two overlap.
    layer.child(std::move(card));
    return gui::AnyElement(std::move(layer));
}

}  // namespace app
