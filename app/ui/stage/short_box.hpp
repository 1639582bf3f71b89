#pragma once
// The card in the stage's top-right corner while the one-button short maker runs.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] std::optional<gui::AnyElement> render_short_card(const Vexel& v);

}  // namespace app
