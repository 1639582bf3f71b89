#pragma once
// The 8 px strip across the timeline panel's top edge that resizes it.
#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] gui::AnyElement timeline_divider(const Vexel& v);

}  // namespace app
