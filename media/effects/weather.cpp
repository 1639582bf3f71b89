// Effect kernels that add light, glow, weather or a pulsing blur: light leak, neon glow, rain,
// snow and blur pulse.
#include "media/effects/hash.hpp"
#include "media/effects/kernels.hpp"
#include "media/effects/pixel_ops.hpp"
#include "media/effects/transition.hpp"
#include "media/kernels/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace media {

void apply_light_leak(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace fxp;
    if (!usable(frame)) return;
    // Colours per byte (blue, green, red).
    std::array<float, 3> c1{0.25f, 0.62f, 1.0f}, c2{0.2f, 0.45f, 1.0f};
    if (p.has_colour) {
        c1 = p.colour;
        for (int k = 0; k < 3; ++k) c2[k] = 0.85f * p.colour[k];
    }
    const float t = float(tau);
    // Both centres drift slowly on sines of different rates, the first around the top left and the
    // second around the bottom right, and may leave the frame slightly. Positions are fractions of
    // the frame, so the glows stretch with its aspect ratio.
    const float x1 = 0.2f * std::sin(0.31f * t) + 0.08f, y1 = 0.12f * std::cos(0.47f * t) + 0.1f;
    const float x2 = 0.06f * std::cos(0.23f * t) + 0.95f, y2 = 0.1f * std::sin(0.37f * t) + 0.85f;
    const float pulse = 0.85f + 0.15f * std::sin(1.3f * t);
    const uint32_t W = frame.width, H = frame.height;
    for_rows(W, H, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        const float v = float(y) / float(H);
        for (uint32_t x = 0; x < W; ++x, px += 4) {
            const float u = float(x) / float(W);
            const float d1 = std::sqrt((u - x1) * (u - x1) + (v - y1) * (v - y1));
            const float d2 = std::sqrt((u - x2) * (u - x2) + (v - y2) * (v - y2));
            // Each glow falls to 0 at a distance of 0.9 or 0.65, and squaring it in the next step
            // softens the rim.
            const float f1 = std::max(0.0f, 1.0f - d1 / 0.9f), f2 = std::max(0.0f, 1.0f - d2 / 0.65f);
            const float w1 = 1.0f * (f1 * f1) * s * pulse, w2 = 0.7f * (f2 * f2) * s * pulse;
            const float light_red = w1 * c1[kR] + w2 * c2[kR];
            if (!(light_red > 0.002f)) continue;
            for (uint32_t c = 0; c < 3; ++c) px[c] = screen(px[c], w1 * c1[c] + w2 * c2[c]);
        }
    });
}

// Finds edges from brightness differences, draws them in the glow colour and dims the rest of the
// picture to 1 - 0.6 × s.
void apply_neon_glow(RgbaFrame& frame, float s, const EffectParams& p) {
    using namespace fxp;
    if (!usable(frame)) return;
    const uint32_t W = frame.width, H = frame.height;
    // The sampling distance grows with the width so that lines keep their relative thickness: 1
    // pixel at 640, 3 at 1920.
    const uint32_t t = std::max<uint32_t>(1, base::round_to<uint32_t>(double(W) / 640.0));
    // Brightness is stored before any pixel changes, because the second pass overwrites rows that
    // other rows, possibly on other threads, still need as neighbours. The weights sum to 256, so
    // white stays 255 after the shift.
    std::vector<uint8_t> luma(std::size_t(W) * H);
    for_rows(W, H, [&](uint32_t y) {
        const uint8_t* px = row_ptr(frame, y);
        for (uint32_t x = 0; x < W; ++x, px += 4)
            luma[std::size_t(y) * W + x] = uint8_t((29u * px[0] + 150u * px[1] + 77u * px[2]) >> 8);
    });
    const std::array<float, 3> colour = p.has_colour ? p.colour : std::array<float, 3>{1.0f, 0.9f, 0.2f};
    const float keep = 1.0f - 0.6f * s;
    auto L = [&](uint32_t x, uint32_t y) { return int(luma[std::size_t(y) * W + x]); };
    for_rows(W, H, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        // Neighbours are clamped to the frame. Testing y >= t first avoids an unsigned wrap at the
        // top, and xl does the same at the left.
        const uint32_t yd = std::min(y + t, H - 1), yu = y >= t ? y - t : 0;
        for (uint32_t x = 0; x < W; ++x, px += 4) {
            const uint32_t xr = std::min(x + t, W - 1), xl = x >= t ? x - t : 0;
            const int grad = std::abs(L(xr, y) - L(xl, y)) + std::abs(L(x, yd) - L(x, yu));
            // Differences up to 20 count as noise, and 90 or more give a full line; 55 gives 0.5.
            const float e = unit_clamp(float(grad - 20) / 70.0f) * s;
            for (uint32_t c = 0; c < 3; ++c) px[c] = store(colour[c] * 255.0f * e + float(px[c]) * keep);
        }
    });
}

void apply_rain(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace fxp;
    if (!usable(frame)) return;
    // The picture darkens by up to 12 % at strength 1, even when no drops follow. The min keeps
    // the factor from going negative at high strengths.
    scale_colour_bytes(frame.data, 1.0f - std::min(0.12f * s, 1.0f));
    const uint32_t W = frame.width, H = frame.height;
    const float Wf = float(W), Hf = float(H);
    const uint64_t N = base::saturating_cast<uint64_t>(double((140.0f * s + 60.0f) * p.amount));
    const float slope = p.has_angle ? std::tan(p.angle * std::numbers::pi_v<float> / 180.0f) : 0.12f;
    const std::array<float, 3> colour = p.has_colour ? p.colour : std::array<float, 3>{1.0f, 0.95f, 0.9f};
    const uint64_t len = base::saturating_cast<uint64_t>(std::ceil(double(0.06f * Hf)));
    if (N == 0 || len == 0) return;
    const int64_t w = std::max<int64_t>(base::saturating_cast<int64_t>(double(Wf / 900.0f)), 1);
    const float t = float(tau);
    for (uint64_t i = 0; i < N; ++i) {
        const uint64_t K = i ^ p.seed64;
        const float phase = rand_unit(K, 12);
        // Distance fallen in frame heights, at 1.4 to 2 heights per second.
        const float dv = (0.6f * rand_unit(K, 11) + 1.4f) * t;
        // The range of 1.2 puts the head between 0.1 heights above and 0.1 below the frame. A
        // streak is about 0.06 heights long, so it is fully out of view when it wraps.
        float E = std::fmod(phase + dv, 1.2f);
        if (E < 0.0f) E += 1.2f;
        // Hf / Wf turns the sideways travel from heights into widths. With the same slope as the
        // streak itself, a drop moves along its own line.
        float xf = std::fmod(dv * slope * Hf / Wf + rand_unit(K, 13), 1.0f);
        if (xf < 0.0f) xf += 1.0f;
        const float o = 0.2f * rand_unit(K, 14) + 0.25f;
        const float h = (E - 0.1f) * Hf;
        for (uint64_t j = 0; j < len; ++j) {
            const float r = h - float(j);
            if (!(r >= 0.0f && r < Hf)) continue;
            // The streak is brightest at its head (j = 0) and fades linearly toward the tail above
            // it.
            const float m = (1.0f - float(j) / float(len)) * o * s;
            const int64_t x0 = base::saturating_cast<int64_t>(double(xf * Wf - slope * float(j)));
            uint8_t* row = row_ptr(frame, uint32_t(r));
            // Only the start is clipped to 0, while the end stays at x0 + w. A drop partly off the
            // left edge thus keeps its place instead of sliding into view.
            for (int64_t x = std::max<int64_t>(x0, 0); x < x0 + w && x < int64_t(W); ++x)
                for (uint32_t c = 0; c < 3; ++c) row[x * 4 + c] = screen(row[x * 4 + c], colour[c] * m);
        }
    }
}

void apply_snow(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace fxp;
    if (!usable(frame)) return;
    const uint32_t W = frame.width, H = frame.height;
    const float Wf = float(W), Hf = float(H);
    const uint64_t N = base::saturating_cast<uint64_t>(double((110.0f * s + 50.0f) * p.amount));
    const float slope = p.has_angle ? std::tan(p.angle * std::numbers::pi_v<float> / 180.0f) : 0.0f;
    const float t = float(tau);
    for (uint64_t i = 0; i < N; ++i) {
        const uint64_t K = i ^ p.seed64;
        const float fall = (0.1f * rand_unit(K, 22) + 0.05f) * t;
        // The wrap length of 1.1 lets a flake enter and leave 0.05 heights outside the frame,
        // where the jump from bottom to top is out of sight.
        float v = std::fmod(rand_unit(K, 23) + fall, 1.1f);
        if (v < 0.0f) v += 1.1f;
        const float sway = std::sin(6.28f * rand_unit(K, 26) + (rand_unit(K, 25) + 0.6f) * t);
        float cx = sway * Hf * 0.02f + rand_unit(K, 24) * Wf;
        // Wind shifts a flake in proportion to how far it has fallen, so its path stays straight
        // apart from the sway. The fmod below then wraps it around the sides.
        if (p.has_angle) cx += fall * slope * Hf;
        cx = std::fmod(cx, Wf);
        if (cx < 0.0f) cx += Wf;
        // 0.2 to 0.7 % of the frame height at size 1, or about 2.2 to 7.6 pixels at 1080.
        const float r = (0.005f * rand_unit(K, 21) + 0.002f) * Hf * p.size;
        const float cy = (v - 0.05f) * Hf;
        const int64_t y0 = std::max<int64_t>(base::saturating_cast<int64_t>(double(std::floor(cy - r))), 0);
        const int64_t y1 = std::min<int64_t>(base::saturating_cast<int64_t>(double(std::ceil(cy + r))), H - 1);
        const int64_t x0 = std::max<int64_t>(base::saturating_cast<int64_t>(double(std::floor(cx - r))), 0);
        const int64_t x1 = std::min<int64_t>(base::saturating_cast<int64_t>(double(std::ceil(cx + r))), W - 1);
        // Besides flakes outside the frame, this drops a zero or NaN radius before the division by
        // r.
        if (y0 > y1 || x0 > x1 || !(r > 0.0f)) continue;
        for (int64_t y = y0; y <= y1; ++y) {
            uint8_t* row = row_ptr(frame, uint32_t(y));
            for (int64_t x = x0; x <= x1; ++x) {
                const float dx = float(x) - cx, dy = float(y) - cy;
                const float dist = std::sqrt(dx * dx + dy * dy);
                // The square root keeps most of the disc bright and softens only the rim: half way
                // out it is still 0.71 × 0.9 × s. Flakes are white, as the alpha alone goes into
                // the screen.
                const float a = std::sqrt(unit_clamp(1.0f - dist / r)) * 0.9f * s;
                if (!(a > 0.0f)) continue;
                for (uint32_t c = 0; c < 3; ++c) row[x * 4 + c] = screen(row[x * 4 + c], a);
            }
        }
    }
}

void apply_blur_pulse(RgbaFrame& frame, float s, double tau) {
    using namespace fxp;
    if (!usable(frame)) return;
    // Swings from 0 at tau = 0 to s at 0.8 seconds and back over 1.6 seconds.
    const float d = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * tau / 1.6)) * s;
    if (!(d >= 0.01f)) return;
    const uint32_t W = frame.width, H = frame.height;
    // Blurring at quarter size makes a wide blur cheap. At width 1920 the radius is 6 small
    // pixels, about 24 in the full frame.
    const uint32_t w = std::max<uint32_t>(W / 4, 1), h = std::max<uint32_t>(H / 4, 1);
    const RgbaFrame small = (w == W && h == H) ? frame : frame_resample_region(frame, w, h, 0, w, 0, h);
    const uint32_t radius = std::max<uint32_t>(base::round_to<uint32_t>(double(W) * 0.012 * 0.25), 1);
    const RgbaFrame blurred_small = box_blur(small, radius);
    const RgbaFrame blurred = (blurred_small.width == W && blurred_small.height == H)
                                  ? blurred_small
                                  : frame_resample_region(blurred_small, W, H, 0, W, 0, H);
    // The mix below indexes both buffers with the same offset, so a size mismatch leaves the frame
    // unchanged.
    if (blurred.data.size() != frame.data.size()) return;
    const float k = std::min(d, 1.0f);
    // `first` is the piece's byte offset in the frame and lines it up with the blurred copy. All
    // four bytes are mixed, so alpha is blurred together with the colour.
    for_chunks(frame.data, [&](std::span<uint8_t> piece, std::size_t first) {
        const uint8_t* b = blurred.data.data() + first;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const float v = piece[i];
            piece[i] = store(v + (float(b[i]) - v) * k + 0.5f);
        }
    });
}

}  // namespace media
