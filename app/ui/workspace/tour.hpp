#pragma once
// The guided tour's layer: a card beside the part of the window a step talks about, with a ring around
// that part. The layer takes no input of its own, so the editor under it stays usable. The tour's
// targets mark themselves with tour_target, which reports their painted bounds while the tour shows.
#include <optional>
#include <string_view>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// An invisible canvas filling its parent that records the parent's painted bounds under `name`.
// A change marks the view changed, so the card follows a target that moved.
[[nodiscard]] gui::AnyElement bounds_reporter_canvas(const Vexel& v, std::string_view name);

// `element` with a bounds reporter while the tour shows; unchanged otherwise (no extra renders).
[[nodiscard]] gui::Div tour_target(gui::Div element, const Vexel& v, std::string_view name);

// None unless the tour runs over the editor.
[[nodiscard]] std::optional<gui::AnyElement> render_tour(const Vexel& v);

}  // namespace app
