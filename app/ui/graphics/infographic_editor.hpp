#pragma once
// The infographic editor: the words of each part of the selected infographic, its colours, what is
// behind it and its layout. The drawer shows it in place of its own content while it is given one.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// None unless an infographic is the primary selection and its inputs are built.
[[nodiscard]] std::optional<gui::Div> render_infographic_editor(Vexel& v);

}  // namespace app
