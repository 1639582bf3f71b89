#pragma once
// The magnetic main track: its clips sit end to end from time 0, on whole frames, and the clips linked to a
// moved main-track clip go along.

#include <string>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

// Packs the main track when `magnetic` is a stored true and the main track is not locked.
void apply_magnet(Project& project);

// Gives the listed clips consecutive frame-rounded starts from 0, in list order. Linked clips of a moved
// clip shift with it: set directly when the clip is in `placed` and their track is unlocked, otherwise
// handed to the checked move.
void pack_clips(Project& project, const std::vector<std::string>& ids, const ClipIdSet& placed);

// Swaps each selected main-track clip with its neighbour one place later (or earlier), then packs the
// track. True when anything changed places.
bool step_main_clips(Project& project, const std::vector<std::string>& ids, bool later);

}  // namespace core
