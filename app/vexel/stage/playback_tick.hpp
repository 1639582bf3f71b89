#pragma once
// The bleep placed over the marked range or at the playhead. (The playback tick itself lives with
// playback, in playback.hpp.)
#include <optional>
#include <string>

#include "app/vexel/vexel.hpp"

namespace app {

// A bleep over the marked range, or 0.5 s at the playhead; the new bleep's id.
std::optional<std::string> bleep_here(Vexel& v);

}  // namespace app
