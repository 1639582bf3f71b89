#pragma once
// The framing offer's bar on the stage: five ways to frame clips whose picture does not have the
// frame's shape, each card with a small sketch of its result.
#include <optional>
#include <string_view>

#include "app/vexel/workspace/framing_offer.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

// The stage asks twice a render: for the slot above the picture (`upper`) and for the one after it;
// at most one gives the bar.
[[nodiscard]] std::optional<gui::AnyElement> render_framing_offer(Vexel& v, bool upper);
[[nodiscard]] gui::AnyElement framing_choice_card(bool narrow, const Vexel& v, const FramingCard& card);

}  // namespace app
