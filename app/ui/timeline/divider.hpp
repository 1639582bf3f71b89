#pragma once
// The 8 px strip across the timeline panel's top edge that resizes it.
#include "app/vexel/vexel_fwd.hpp"
#include "gui/element.hpp"

namespace app {

[[nodiscard]] gui::AnyElement timeline_divider(const Vexel& v);

}  // namespace app
