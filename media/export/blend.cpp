/*
 * Blends a BGRA picture onto a canvas of the same four-byte pixels. blit_layer cuts the layer to
 * the part inside both the canvas and the reveal rectangle, works out what its rows share
 * (opacity, table, weights), then runs one row blender over chunks of rows in parallel.
 * blit_layer_motion_blur calls it on scratch copies and averages them. Rows are written through
 * raw pointers, so the canvas must hold W × H × 4 bytes and the clipping has to come first.
 */
#include "media/export/blend.hpp"

#include "base/pool.hpp"
#include "media/effects/effects.hpp"
#include "media/kernels/simd_pixels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace media {

int64_t round_to_i64(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    // The bound is 2^63, one above the largest int64_t and exact as a double. Casting a double
    // outside the range is undefined, so both ends are caught before the cast.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

namespace {

// Rows per parallel chunk: enough work per task to be worth handing out.
constexpr size_t kBlendRowsPerChunk = 32;

void blend_row_normal(uint8_t* dst, const uint8_t* src, int64_t count, float op) {
    // At full opacity a row without transparency simply replaces the canvas, so it is copied. One
    // alpha below 255 sends the whole row to blending.
    if (op >= 1.0f) {
        bool opaque = true;
        for (int64_t i = 0; i < count; ++i) {
            if (src[i * 4 + 3] != 255) {
                opaque = false;
                break;
            }
        }
        if (opaque) {
            std::memcpy(dst, src, size_t(count) * 4);
            return;
        }
    }
    const size_t n = size_t(count);
    // The loop starts at the index the vector run returns and blends the pixels left up to n one
    // by one.
    for (size_t i = kpx::blend_normal_run(simd_path(), dst, src, n, op); i < n; ++i)
        kpx::blend_normal_pixel(dst + i * 4, src + i * 4, op);
}

// The layer's weight for a pixel of alpha `a` at opacity `op`, 0..256.
uint32_t blend_mode_weight(uint8_t a, float op) {
    // Alpha 128 at opacity 0.5 gives 128 / 255 × 0.5 × 256 = 64.25, so 64.
    float gf = a == 255 ? std::round(256.0f * op) : std::round(float(a) / 255.0f * op * 256.0f);
    if (std::isnan(gf)) gf = 0.0f;
    return uint32_t(std::clamp(gf, 0.0f, 256.0f));
}

void blend_row_mode(uint8_t* dst, const uint8_t* src, int64_t count, float op, std::span<const uint8_t, 65536> table) {
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* d = dst + i * 4;
        const uint8_t* s = src + i * 4;
        const uint32_t g = blend_mode_weight(s[3], op);
        for (int c = 0; c < 3; ++c) d[c] = blend_mix(table, g, d[c], s[c]);
        d[3] = 255;
    }
}

// The same bytes as blend_row_mode with the weights of all 256 alphas worked out once per layer:
// the per-pixel float work was most of the cost.
void blend_row_mode_weighted(uint8_t* dst, const uint8_t* src, int64_t count, const std::array<uint16_t, 256>& weights,
                             const uint8_t* table) {
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* d = dst + i * 4;
        const uint8_t* s = src + i * 4;
        const uint32_t g = weights[s[3]];
        const uint32_t keep = 256 - g;
        // g and keep add up to 256, and 128 rounds the shift to nearest: g 64, table value 200 and
        // canvas 100 give (12800 + 19200 + 128) >> 8 = 125. At g 256 the table value comes out
        // unchanged.
        for (int c = 0; c < 3; ++c) d[c] = uint8_t((g * table[size_t(d[c]) * 256 + s[c]] + keep * d[c] + 128) >> 8);
        d[3] = 255;
    }
}

}  // namespace

RevealRect reveal_on_canvas(RevealRect window, double cx, double cy, double w, double h) {
    // The whole picture stays the whole canvas: a picture larger than the frame is never cut.
    if (window.left <= 0.0f && window.top <= 0.0f && window.right >= 1.0f && window.bottom >= 1.0f) return {};
    // A picture 0.5 wide centred at 0.5 starts at 0.25, so a window edge at 0.5 lands at 0.25 +
    // 0.5 × 0.5 = 0.5 and one at 1 lands at 0.75.
    const double x0 = cx - w / 2.0, y0 = cy - h / 2.0;
    const auto on = [](double v) { return std::isnan(v) ? 0.0f : float(std::clamp(v, 0.0, 1.0)); };
    return {on(x0 + double(window.left) * w), on(y0 + double(window.top) * h), on(x0 + double(window.right) * w),
            on(y0 + double(window.bottom) * h)};
}

void blit_layer(std::span<uint8_t> canvas, uint32_t W, uint32_t H, const BgraFrame& layer, double cx, double cy,
                float opacity, RevealRect reveal, uint8_t mode) {
    const int64_t w = layer.width;
    const int64_t h = layer.height;
    if (h == 0 || w == 0) return;
    const int64_t top = round_to_i64(double(h) * -0.5 + cy);
    const int64_t left = round_to_i64(cx - double(w) / 2.0);
    auto band = [](float a, float b, uint32_t size) {
        const float lo = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
        const float hi = std::isnan(b) ? 0.0f : std::clamp(b, 0.0f, 1.0f);
        // Both edges round alike, so two reveals that meet at 0.5 of a 101-pixel canvas share
        // column 51, with no gap or overlap.
        return std::pair{round_to_i64(double(lo) * size), round_to_i64(double(hi) * size)};
    };
    const auto [row_from, row_to] = band(reveal.top, reveal.bottom, H);
    const auto [col_from, col_to] = band(reveal.left, reveal.right, W);
    // x0 and x1 are columns of the layer, x1 excluded. With left at -20 and a full reveal, x0 is
    // 20: the first 20 columns lie off the canvas.
    const int64_t x0 = std::max<int64_t>(col_from - left, 0);
    const int64_t x1 = std::min<int64_t>(col_to - left, w);
    if (x1 <= x0) return;
    // Layer rows that land inside the reveal band.
    const int64_t j0 = std::clamp<int64_t>(row_from - top, 0, h);
    const int64_t j1 = std::clamp<int64_t>(row_to - top, 0, h);
    if (j1 <= j0) return;
    const float op = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    const int64_t count = x1 - x0;
    const auto mode_enum = BlendMode(mode > 6 ? 1 : mode);  // unknown numbers blend as screen
    std::span<const uint8_t, 65536> table = blend_mode_table(mode == 0 ? BlendMode::Screen : mode_enum);
    const bool weighted = mode != 0 && simd_path() != SimdPath::Scalar;
    // Sixteen bits, because a weight can be 256, one more than a byte holds.
    std::array<uint16_t, 256> weights{};
    if (weighted)
        for (int a = 0; a < 256; ++a) weights[size_t(a)] = uint16_t(blend_mode_weight(uint8_t(a), op));
    base::parallel_rows(size_t(j1 - j0), kBlendRowsPerChunk, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r) {
            const int64_t j = j0 + int64_t(r);
            uint8_t* dst = canvas.data() + (size_t(top + j) * W + size_t(left + x0)) * 4;
            const uint8_t* src = layer.data.data() + (size_t(j) * size_t(w) + size_t(x0)) * 4;
            if (mode == 0) {
                blend_row_normal(dst, src, count, op);
            } else if (weighted) {
                blend_row_mode_weighted(dst, src, count, weights, table.data());
            } else {
                blend_row_mode(dst, src, count, op, table);
            }
        }
    });
}

void blit_layer_motion_blur(std::span<uint8_t> canvas, uint32_t W, uint32_t H, const BgraFrame& layer, double cx,
                            double cy, float opacity, RevealRect reveal, uint8_t mode, const MotionOffsets& offsets) {
    if (offsets.empty()) {
        blit_layer(canvas, W, H, layer, cx, cy, opacity, reveal, mode);
        return;
    }
    // Each pass has to start from the canvas as it was; drawn over one another, the passes would
    // pile up instead of averaging.
    const std::vector<uint8_t> before(canvas.begin(), canvas.end());
    std::vector<uint32_t> sum(canvas.size(), 0);
    std::vector<uint8_t> work(canvas.size());
    for (const auto& [dx, dy] : offsets) {
        std::memcpy(work.data(), before.data(), before.size());
        blit_layer(work, W, H, layer, cx + dx * W, cy + dy * H, opacity, reveal, mode);
        base::parallel_chunks(work.size(), 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i) sum[i] += work[i];
        });
    }
    const uint32_t n = uint32_t(offsets.size());
    base::parallel_chunks(canvas.size(), 1 << 16, [&](size_t b, size_t e) {
        // Adding n / 2 rounds to nearest: four passes summing to 402 give (402 + 2) / 4 = 101.
        for (size_t i = b; i < e; ++i) canvas[i] = uint8_t((sum[i] + n / 2) / n);
    });
}

}  // namespace media
