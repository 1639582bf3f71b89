#pragma once
// The go-to-time box's state and its submit: a typed time moves the playhead, anything else says
// what a time looks like.
#include <string_view>

#include "app/vexel/vexel.hpp"

namespace app {

inline constexpr std::string_view go_to_time_help_text =
    "Type a time like 83, 1:23 or 1:23:12 (minutes, seconds, frames).";

// Enter in the box: it closes; the text read at the project's frame rate moves the playhead there.
// False (and the help on the status line) when the text is not a time.
bool submit_go_to_time(Vexel& v, std::string_view text);

}  // namespace app
