#pragma once
// Listeners of the main window's elements: each runs its step on the root view through the view's
// weak handle (nothing when the view is gone) and redraws. Builders never keep elements or views.
#include <functional>
#include <utility>

#include "gui/app.hpp"
#include "gui/element.hpp"
#include "gui/escape_layers.hpp"

namespace app {

struct Vexel;

namespace view_events_detail {
// The view's weak handle, which a listener keeps.
[[nodiscard]] gui::WeakEntity<Vexel> handle_of(const Vexel& v);
// Runs `step(view)` when the view still exists, then redraws it (with_vexel).
void run_on(gui::App& app, const gui::WeakEntity<Vexel>& weak, const std::function<void(Vexel&)>& step);
}  // namespace view_events_detail

// A click that runs `step(view)`.
template <class F>
gui::Interactivity::ClickFn vexel_click(const Vexel& v, F step) {
    return [weak = view_events_detail::handle_of(v), step = std::move(step)](const gui::ClickEvent&, gui::Window&,
                                                                             gui::App& app) {
        view_events_detail::run_on(app, weak, [&](Vexel& view) { step(view); });
    };
}

// A click that runs `step(view, pointer position in the window)`.
template <class F>
gui::Interactivity::ClickFn vexel_click_at(const Vexel& v, F step) {
    return [weak = view_events_detail::handle_of(v), step = std::move(step)](const gui::ClickEvent& e, gui::Window&,
                                                                             gui::App& app) {
        view_events_detail::run_on(app, weak, [&](Vexel& view) { step(view, e.up.position); });
    };
}

// Marks an element as a layer Escape closes by `step(view)` when it is the front-most one drawn.
template <class F>
auto escape_closes(const Vexel& v, F step) {
    return gui::closes_on_escape(
        [weak = view_events_detail::handle_of(v), step = std::move(step)](gui::Window&, gui::App& app) {
            view_events_detail::run_on(app, weak, [&](Vexel& view) { step(view); });
        });
}

}  // namespace app
