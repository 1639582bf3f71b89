#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace app {

// Which way of a title's or graphic's animation a list is about.
enum class AnimSide : std::uint8_t { out = 0, in = 1 };

// The stage's animation list, shared by the text tool and the graphics panel: the open side, the
// animation a hover is playing, and the playhead time to go back to when that preview ends.
struct TextToolState {
    std::optional<AnimSide> anim_picker;
    std::optional<std::pair<AnimSide, std::uint8_t>> anim_preview;
    std::optional<double> preview_return_time;
};

}  // namespace app
