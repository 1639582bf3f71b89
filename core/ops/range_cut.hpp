#pragma once
// Taking time ranges out of the whole timeline at once (a ripple cut): clip pieces inside a range go, what
// follows moves earlier, markers, the cover time and the in/out marks follow, and background music is
// shortened to the new end instead of being cut.

#include <span>
#include <string_view>
#include <utility>

#include "core/ops/queries.hpp"

namespace core {

// An unlinked media clip of an audio asset that is not speech (asset_has_speech).
[[nodiscard]] bool is_music_clip(const Project& project, const Clip& clip);

// Cuts the ranges (frame-placed, shorter than a frame dropped, touching ones merged) out of the timeline,
// latest first. Clips on locked tracks are neither cut, removed nor moved. Returns the time taken out.
double cut_ranges(Project& project, std::span<const std::pair<double, double>> ranges);

}  // namespace core
