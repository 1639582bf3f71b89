#pragma once
// Adjustment layers live on effects lanes: video tracks with the extra `effectsLane` = true, placed before
// the tracks they act on. These pick (or make) the lane a new adjustment layer goes on.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/ops/queries.hpp"

namespace core {

// The id of the lane for a new adjustment layer over [start, end) acting on `target_track` (frame-placed
// first). Reuses the nearest free unlocked lane before the target unless `always_new`; otherwise inserts
// a lane named "Effects" / "Effects N".
std::string add_adjustment_layer(Project& project, std::string_view target_track, double start, double end,
                                 bool always_new);

// The first candidate position that is an unlocked effects lane free over [start, end).
[[nodiscard]] std::optional<std::size_t> free_effects_lane(std::span<const std::size_t> candidates, double start,
                                                           double end, const Project& project);

}  // namespace core
