#pragma once
// While a compound clip is open: the names of the open compounds from the outermost inwards, a back
// button that closes the innermost level, and the note that the change shows everywhere the compound
// is used. Drawn over the top right of the timeline, so the rows keep their geometry.
#include <optional>
#include <string>

#include "app/vexel/vexel.hpp"
#include "gui/element.hpp"

namespace app {

// "Intro  ›  Deep" for the open levels; empty at the top level.
[[nodiscard]] std::string compound_crumb_path(const Vexel& v);
// None at the top level.
[[nodiscard]] std::optional<gui::AnyElement> render_compound_crumb(const Vexel& v);

}  // namespace app
