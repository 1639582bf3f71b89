#pragma once
// Which parts of a window's picture changed since the picture on screen: a few rectangles over the
// rows and columns that differ, so presenting uploads only those.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gui {

struct PixelRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Compares two pictures of width x height 32-bit pixels (each with its own row stride in bytes)
// and gives rectangles that together cover every pixel that differs: none when they are the same.
// Rows are looked at in bands of 16, each band narrowed to its changed columns; neighbouring bands
// join when that wastes little, and when much of the window changed the answer is one rectangle.
[[nodiscard]] std::vector<PixelRect> changed_rects(const uint8_t* now, size_t now_stride, const uint8_t* before,
                                                   size_t before_stride, uint32_t width, uint32_t height);

}  // namespace gui
