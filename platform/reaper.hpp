#pragma once
// Children nobody waits for: the program's one reaper thread collects them when they end, so a
// process given up on leaves no zombie and no thread of its own.
#include <sys/types.h>

namespace platform {

// Hands `pid` (our child, not yet waited for) to the reaper.
void reap_in_background(pid_t pid);

}  // namespace platform
