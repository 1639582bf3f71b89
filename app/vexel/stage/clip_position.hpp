#pragma once
// Where a clip sits on the frame at a moment, without drawing the frame: for the preview's overlays
// and the following and pinning tools. Media clips follow their keys with the full motion rules; the
// x and y keys of other clips are always joined in straight lines. Pure; any thread.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/clip.hpp"
#include "core/project.hpp"

namespace app {

// The property's keys joined in straight lines, whatever they store, the ends held; `base` without
// keys.
[[nodiscard]] double linear_keyed_value_at(const core::ClipCommon& clip, double t, std::string_view property,
                                           double base);
// x and y from the clip's own keys, each falling back to its base.
[[nodiscard]] std::pair<double, double> keyframed_xy_at(const core::ClipCommon& clip, const core::Transform& base,
                                                        double t);

struct ClipTransformAt {
    std::string clip_id;
    core::Transform transform;
};
// The clip's transform at the playhead; none for a clip that is not there or has no place on the
// frame (shapes, bleeps).
[[nodiscard]] std::optional<ClipTransformAt> clip_transform_at_playhead(const core::Project& project, double playhead,
                                                                        std::string_view clip_id);

}  // namespace app
