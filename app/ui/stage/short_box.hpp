#pragma once
// The card in the stage's top-right corner while the one-button short maker runs.
#include <optional>

#include "app/vexel/vexel_fwd.hpp"
#include "gui/element.hpp"

namespace app {

[[nodiscard]] std::optional<gui::AnyElement> render_short_card(const Vexel& v);

}  // namespace app
