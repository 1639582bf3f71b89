#pragma once
// The quick tools by number, apart from the commands so that light headers can name them.
#include <cstdint>

namespace app {

// The quick tools by number, as the tool strip stores them.
enum class Tool : std::uint8_t {
    Speed = 0,
    Rewind = 1,
    Volume = 2,
    FitFill = 3,
    Filters = 4,
    Transition = 5,
    Beats = 6,
    Animate = 7,
    Zoom = 8,
    Mask = 9,
    Cinematic = 10,
    Bubble = 11,
    Cursor = 12,
    Crop = 13,
    Effects = 14
};
inline constexpr std::uint8_t no_tool = 255;

}  // namespace app
