#pragma once
// Listeners of the main window's elements: each runs its step on the root view through the view's
// weak handle (nothing when the view is gone) and redraws. Builders never keep elements or views.
#include <functional>
#include <utility>

#include "app/vexel/vexel.hpp"
#include "gui/element.hpp"
#include "gui/escape_layers.hpp"

namespace app {

// A click that runs `step(view)`.
template <class F>
gui::Interactivity::ClickFn vexel_click(const Vexel& v, F step) {
    return [weak = v.services.self, step = std::move(step)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        (void)with_vexel(app, weak, [&](Vexel& view) { step(view); });
    };
}

// A click that runs `step(view, pointer position in the window)`.
template <class F>
gui::Interactivity::ClickFn vexel_click_at(const Vexel& v, F step) {
    return [weak = v.services.self, step = std::move(step)](const gui::ClickEvent& e, gui::Window&, gui::App& app) {
        (void)with_vexel(app, weak, [&](Vexel& view) { step(view, e.up.position); });
    };
}

// Marks an element as a layer Escape closes by `step(view)` when it is the front-most one drawn.
template <class F>
auto escape_closes(const Vexel& v, F step) {
    return gui::closes_on_escape([weak = v.services.self, step = std::move(step)](gui::Window&, gui::App& app) {
        (void)with_vexel(app, weak, [&](Vexel& view) { step(view); });
    });
}

}  // namespace app
