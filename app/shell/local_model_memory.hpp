#pragma once
// Whether this computer has the memory a local language model needs. When it does not, the chat
// panel sends the request to the rule parser instead, without a message.
#include "app/shell/shell_utils.hpp"

namespace app {

inline constexpr double kLocalModelMinGib = 7.0;

// True when the total is unknown (a failed query must not lock anyone out) or at least 7 GiB.
[[nodiscard]] bool enough_memory_for(const TotalMemory& memory);
// The same for this computer; the total is read once per run. Any thread.
[[nodiscard]] bool enough_memory_for_local_model();

}  // namespace app
