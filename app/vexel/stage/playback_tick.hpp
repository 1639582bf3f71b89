#pragma once
// The bleep placed over the marked range or at the playhead. (The playback tick itself lives with
// playback, in playback.hpp.)
#include <optional>
#include <string>

namespace app {

struct Vexel;

// The Bleep buttons, the B key and the clip menu's "Bleep here": a bleep over the marked range, or
// 0.5 s at the playhead, made the only selected clip; the new bleep's id.
std::optional<std::string> bleep_here(Vexel& v);

}  // namespace app
