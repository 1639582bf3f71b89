#pragma once
// The status line under the stage: one sentence after an action.
#include <string>

#include "app/vexel/vexel.hpp"

namespace app {

// Shows `text` on the status line from now on.
void set_status(Vexel& v, std::string text);

}  // namespace app
