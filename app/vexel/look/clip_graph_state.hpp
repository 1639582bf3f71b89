#pragma once
// What the speed-ramp graph and the keyframe graph keep in the root view between renders: where each
// was painted last and the drag under way, with the project as it was at the press for its one undo
// entry. Never saved.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/project.hpp"

namespace core {
class ClipIndex;
}

namespace app {

// A graph's last painted rectangle in window pixels; all zero until it is first painted.
struct GraphBounds {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct RampDrag {
    std::string clip_id;
    core::Project before;
    std::size_t point = 0;  // 0..4
    // The index of the project as drawn at the press, which answers for the clips the drag left alone in
    // the end's overlap pass when it is the settled project's.
    std::shared_ptr<const core::ClipIndex> drawn;
};

struct KeyGraphDrag {
    std::string clip_id;
    core::Project before;
    std::string property;
    double time = 0.0;  // the dragged key's time in the clip, as last moved
};

struct ClipGraphState {
    GraphBounds ramp_bounds;
    std::optional<RampDrag> ramp_drag;
    std::uint8_t key_property = 0;  // a row of the keyframe graph's property table; Zoom first
    GraphBounds key_bounds;
    std::optional<KeyGraphDrag> key_drag;
};

}  // namespace app
