#pragma once
// Cinema bars: opaque black bands that crop the picture to a film aspect ratio.
#include "core/forms/look.hpp"
#include "media/frame.hpp"

#include <cstdint>
#include <span>

namespace media {

struct BarSizes {
    uint32_t top = 0, bottom = 0, left = 0, right = 0;
    bool operator==(const BarSizes&) const = default;
};

// The picture's width over its height that a ratio's bands leave; 0 for the classic bands, which
// cover a fixed share of the height instead.
[[nodiscard]] float film_bar_ratio(core::FilmBarRatio kind);

// Band sizes for a width × height picture at an amount (0 none, 1 full) of the ratio kind. A tall
// picture always gets horizontal bands; an odd total puts the extra pixel at the bottom or right.
[[nodiscard]] BarSizes cinema_bar_sizes(uint32_t width, uint32_t height, float amount, core::FilmBarRatio kind);

// Paints the bands (0, 0, 0, 255) into a width × height frame; nothing when the bytes are short.
void draw_cinema_bars(std::span<uint8_t> bytes, uint32_t width, uint32_t height, float amount, core::FilmBarRatio kind);
void draw_cinema_bars(BgraFrame& frame, float amount, core::FilmBarRatio kind);

}  // namespace media
