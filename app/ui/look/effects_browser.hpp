#pragma once
// The floating browser of every effect or transition ("More…" in the Effects and Transition tools):
// group chips, a search box, a grid of cards and a preview pane that plays the card under the
// pointer; and the small card that plays a transition hovered in the Transition tool itself.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// Nothing while the browser is closed (or closes itself because its clip or tool went).
[[nodiscard]] std::optional<gui::AnyElement> render_effects_browser(Vexel& v);
// The Transition tool's hover card, while the browser is closed.
[[nodiscard]] std::optional<gui::AnyElement> render_transition_hover_card(const Vexel& v);

}  // namespace app
