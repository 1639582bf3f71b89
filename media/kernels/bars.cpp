// Cinema bar sizes in 32-bit floats and their painting.
#include "media/kernels/bars.hpp"

#include "base/float.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace media {

namespace bars_detail {

// round() half away from zero, then to an unsigned count with negatives as 0.
uint64_t bar_rounded_count(float v) { return base::round_to<uint32_t>(double(v)); }

}  // namespace bars_detail

using namespace bars_detail;

float film_bar_ratio(core::FilmBarRatio kind) {
    switch (kind) {
    case core::FilmBarRatio::Scope239: return 2.39f;
    case core::FilmBarRatio::Univisium200: return 2.0f;
    case core::FilmBarRatio::Flat185: return 1.85f;
    case core::FilmBarRatio::Academy43: return 4.0f / 3.0f;
    case core::FilmBarRatio::Classic: break;
    }
    // Classic has no ratio. Callers must branch on it before dividing by the result, as
    // cinema_bar_sizes does.
    return 0.0f;
}

// Caps each band at half of its side, so opposite bands can meet but never overlap, even at odd
// sizes. Only one pair, top and bottom or left and right, is ever non-zero.
BarSizes cinema_bar_sizes(uint32_t width, uint32_t height, float amount, core::FilmBarRatio kind) {
    BarSizes out;
    // Written as a negation so that a NaN amount also gives no bands.
    if (width == 0 || height == 0 || !(amount > 0)) return out;
    const float a = std::min(amount, 1.0f);
    const uint64_t half_h = height / 2, half_w = width / 2;
    const float h = float(height), w = float(width);
    if (kind == core::FilmBarRatio::Classic) {
        // Each band takes 12% of the height at full amount: 1080 rows give 129.6, rounded to 130.
        const uint64_t t = bar_rounded_count(a * h * 0.12f);
        out.top = out.bottom = uint32_t(std::min(t, half_h));
        return out;
    }
    const float r = film_bar_ratio(kind);
    if (width < height) {
        // Takes the larger of a share that grows with the ratio and the band that would crop a
        // 16:9 picture to it. For 2.39 these are 0.12 and about 0.128, so a 1920 high picture gets
        // 246 rows at each end; for 1.85 the first wins with about 0.093.
        const float k = std::max(r / 2.39f * 0.12f, std::max(1.0f - 1.7777778f / r, 0.0f) * 0.5f);
        const uint64_t t = bar_rounded_count(a * k * h);
        out.top = out.bottom = uint32_t(std::min(t, half_h));
    } else if (r >= w / h) {
        // 1920 × 1080 at 2.39 leaves 803 rows, a gap of 277, split into 138 above and 139 below.
        // The amount scales the whole gap before the split, so at 0.5 the total is 139 and the
        // bands are 69 and 70.
        const uint64_t content = bar_rounded_count(w / r);
        const uint64_t gap = height > content ? height - content : 0;
        const uint64_t total = bar_rounded_count(a * float(gap));
        const uint64_t top = std::min(total / 2, half_h);
        out.top = uint32_t(top);
        out.bottom = uint32_t(std::min(total - top, half_h));
    } else {
        // The picture is wider than the ratio, so the sides are covered: 4:3 in 1920 × 1080 keeps
        // 1440 columns and puts 240 on each side.
        const uint64_t content = bar_rounded_count(r * h);
        const uint64_t gap = width > content ? width - content : 0;
        const uint64_t total = bar_rounded_count(a * float(gap));
        const uint64_t left = std::min(total / 2, half_w);
        out.left = uint32_t(left);
        out.right = uint32_t(std::min(total - left, half_w));
    }
    return out;
}

void draw_cinema_bars(std::span<uint8_t> bytes, uint32_t width, uint32_t height, float amount,
                      core::FilmBarRatio kind) {
    const size_t row = size_t(width) * 4;
    if (bytes.size() < row * height) return;
    const BarSizes s = cinema_bar_sizes(width, height, amount, kind);
    static constexpr uint8_t kBar[4] = {0, 0, 0, 255};
    auto paint = [&](size_t y, size_t x0, size_t x1) {
        uint8_t* p = bytes.data() + y * row;
        for (size_t x = x0; x < x1; ++x) std::memcpy(p + x * 4, kBar, 4);
    };
    for (size_t y = 0; y < s.top; ++y) paint(y, 0, width);
    // Can't wrap below zero, because the bottom band is at most half the height.
    for (size_t y = height - s.bottom; y < height; ++y) paint(y, 0, width);
    if (s.left != 0 || s.right != 0)
        for (size_t y = 0; y < height; ++y) {
            paint(y, 0, s.left);
            paint(y, width - s.right, width);
        }
}

void draw_cinema_bars(BgraFrame& frame, float amount, core::FilmBarRatio kind) {
    draw_cinema_bars(std::span<uint8_t>(frame.data.data(), frame.data.size()), frame.width, frame.height, amount, kind);
}

}  // namespace media
