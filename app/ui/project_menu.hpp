#pragma once
// The project menu of a Home card or of the open project (Rename, Duplicate, Delete…) and the
// delete confirmation it leads to. Drawn over everything before it while their state is set.
#include "gui/element.hpp"

namespace app {

struct Vexel;

// The menu while `home.project_menu` is set, else the confirmation while `home.pending_delete` is.
gui::AnyElement render_project_overlays(const Vexel& v);

}  // namespace app
