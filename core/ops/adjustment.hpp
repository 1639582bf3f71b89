#pragma once
// Making adjustment layers: a 5-second layer at a time over the main track, and a layer that carries a
// clip effect over part of one clip, limited to that clip's track. The caller runs the clean-up passes.

#include <optional>
#include <string>
#include <string_view>

#include "core/forms/clip_effect.hpp"
#include "core/project.hpp"

namespace core {

// A layer from max(t, 0) on the frame grid, exactly 5 s long, on an effects lane over the main track.
std::optional<std::string> add_adjustment_layer_at(Project& project, double t);
// A layer over [max(from, clip start), min(to, clip end)] of a media clip that is no layer itself, with
// the extras "rangeEffect" and "onlyTracks" (the clip's track). None when the range misses the clip.
std::optional<std::string> add_range_effect_layer(Project& project, std::string_view clip_id, double from, double to,
                                                  const ClipEffect& effect, bool always_new_lane);
// Minutes, a colon and two-digit seconds, with ".tenth" when the time in tenths is not whole seconds.
[[nodiscard]] std::string clock_label(double seconds);

}  // namespace core
