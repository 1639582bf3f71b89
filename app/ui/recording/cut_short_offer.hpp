#pragma once
// The card that offers, at the start, the recordings a closed editor left on no timeline: one row
// each, saying what it is and where it goes, with "Put it back" and "Leave it"; "Not now" hides the
// card until the next start.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] std::optional<gui::AnyElement> render_cut_short_offer(const Vexel& v);

}  // namespace app
