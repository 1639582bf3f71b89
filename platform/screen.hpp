#pragma once
// The rectangle of the whole desktop, every monitor together.
#include <cstdint>
#include <optional>

namespace platform {

struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t width = 0;
    std::int32_t y = 0;
    std::int32_t height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// None without a display, or when its width or height is 0 or less.
[[nodiscard]] std::optional<ScreenRect> virtual_screen_rect();

}  // namespace platform
