// Film-style effects: letterbox bars, lens streak, dream glow, speed lines, rewind, and three
// radial warps (fisheye, squish, vertigo) sharing one interpolated radial table.
#include "media/analysis.hpp"
#include "media/color_tables.hpp"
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

namespace cine_detail {

// Screen of a curve byte c onto a frame byte p in integers (255 − x ÷ 255 rounded, x = (255 − c)(255 − p)).
inline uint8_t screen_int(uint8_t p, uint8_t c) {
    // With c at 0 the formula gives back p exactly, and with c at 255 it gives 255, so black light
    // leaves the frame alone. For p = 100 and c = 100, x is 155 × 155 = 24025, the rounded
    // quotient is 94 and the result is 161.
    const uint32_t x = uint32_t(255 - c) * uint32_t(255 - p);
    return uint8_t(255 - ((x + ((x + 128) >> 8) + 128) >> 8));
}

// Quarter of a side, kept at 2 or more for tiny frames: 11 gives 2, 12 gives 3 and 1920 gives 480.
uint32_t quarter_side(uint32_t n) { return n < 12 ? 2 : n / 4; }

// Position and radius in pixels of the full frame, not fractions. R is at least 1 because callers
// divide by its square.
struct Centre {
    float x, y, R;
};

// Turns the optional fractional centre into pixels and measures R to the farthest corner. A 1920 ×
// 1080 frame with no centre set gives (960, 540) and R of about 1101.5; a centre in the top left
// corner doubles R.
Centre centre_of(const RgbaFrame& f, const EffectParams& p) {
    const float W = float(f.width), H = float(f.height);
    const float cx = (p.has_centre ? p.centre_x : 0.5f) * W, cy = (p.has_centre ? p.centre_y : 0.5f) * H;
    float R = 0.0f;
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {W, 0.0f}, {0.0f, H}, {W, H}})
        R = std::max(R, std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)));
    return {cx, cy, std::max(1.0f, R)};
}

// Samples factor into a table indexed by squared radius, so radial_warp can look a pixel up
// without taking a square root. Entry 512, for example, holds factor(0.5), because √(512 ÷ 2048) =
// 0.5. The factor scales a pixel's offset from the centre: below 1 it reads nearer the centre and
// so magnifies.
template <class F>
void warp_with(RgbaFrame& frame, const EffectParams& p, F&& factor) {
    std::array<float, 2049> table{};
    bool identity = true;
    for (uint32_t k = 0; k <= 2048; ++k) {
        const float rho = std::sqrt(float(k) / 2048.0f);
        table[k] = factor(rho);
        // The exact comparison with 1 is deliberate: a warp at rest, such as squish at time 0,
        // multiplies its term by zero and yields exactly 1 in each entry.
        identity = identity && table[k] == 1.0f;
    }
    // Every pixel would sample its own centre exactly; skip the copy.
    if (identity && !p.has_centre) return;
    // Just the position is handed on; radial_warp measures the same R again for itself.
    const Centre c = centre_of(frame, p);
    radial_warp(frame, c.x, c.y, table);
}

// Composite of a quarter-size light picture back onto the frame through a level curve.
void screen_curve(RgbaFrame& frame, const RgbaFrame& light, const std::vector<std::array<uint8_t, 3>>& curve,
                  bool by_largest) {
    // The light must already have the frame's size, since both are walked with the same byte
    // offset, and the curve needs 256 rows because a light byte indexes it directly. Otherwise the
    // frame stays as it was.
    if (light.data.size() != frame.data.size() || curve.size() < 256) return;
    fxp::for_chunks(frame.data, [&](std::span<uint8_t> piece, std::size_t first) {
        const uint8_t* l = light.data.data() + first;
        for (std::size_t i = 0; i + 3 < piece.size(); i += 4) {
            if (by_largest) {
                // The strongest of the three light channels picks one curve row for the whole
                // pixel, so the added light takes the curve's tint whatever hue the highlight had.
                const auto& e = curve[std::max({l[i], l[i + 1], l[i + 2]})];
                for (int c = 0; c < 3; ++c) piece[i + c] = screen_int(piece[i + c], e[c]);
            } else {
                // Here each channel looks itself up, so the highlight keeps its own hue.
                for (int c = 0; c < 3; ++c) piece[i + c] = screen_int(piece[i + c], curve[l[i + c]][c]);
            }
        }
    });
}

}  // namespace cine_detail

// Blackens pixels whose luma is at or below threshold and eases the rest in with a smoothstep,
// leaving alpha alone. The threshold must be below 1, as 1 − threshold is a divisor. With 0.6, a
// luma of 0.8 gives b = 0.5 and w = 0.5, which halves the pixel.
void bright_pass(RgbaFrame& frame, float threshold) {
    using namespace fxp;
    if (!usable(frame)) return;
    for_chunks(frame.data, [&](std::span<uint8_t> piece, std::size_t) {
        for (std::size_t i = 0; i + 3 < piece.size(); i += 4) {
            const float Y = (0.299f * piece[i + 2] + 0.587f * piece[i + 1] + 0.114f * piece[i]) / 255.0f;
            const float b = unit_clamp((Y - threshold) / (1.0f - threshold));
            const float w = b * b * (3.0f - 2.0f * b);
            for (int c = 0; c < 3; ++c) piece[i + c] = store(float(piece[i + c]) * w);
        }
    });
}

// Running-sum box blur of the three colour channels, so the cost per pixel does not grow with the
// radius. Samples past either end repeat the edge pixel.
void box_blur_row(std::span<uint8_t> row, uint32_t radius) {
    const std::size_t n = row.size() / 4;
    if (radius == 0 || n == 0) return;
    // The window still has to subtract pixels that the loop has already overwritten, so the reads
    // come from this copy.
    const std::vector<uint8_t> copy(row.begin(), row.begin() + long(n * 4));
    const int64_t r = radius, last = int64_t(n) - 1;
    const uint32_t count = 2 * radius + 1;
    for (int c = 0; c < 3; ++c) {
        auto at = [&](int64_t i) {
            return uint32_t(copy[std::size_t(std::clamp<int64_t>(i, 0, last)) * 4 + std::size_t(c)]);
        };
        // Primes the window for pixel 0: radius copies of the edge stand in for the samples left
        // of it, then pixels 0 to radius follow. With radius 2 and values 10, 20, 30, 40 the sum
        // is 20 + 60 = 80, giving 16; the next step adds 40 and drops 10, giving 110 ÷ 5 = 22.
        uint64_t sum = uint64_t(r) * at(0);
        for (int64_t i = 0; i <= r; ++i) sum += at(i);
        for (int64_t l = 0; l <= last; ++l) {
            row[std::size_t(l) * 4 + std::size_t(c)] = uint8_t(sum / count);
            sum += at(std::min(last, l + r + 1));
            sum -= at(std::max<int64_t>(0, l - r));
        }
    }
}

// Bilinear sample in 8-bit fixed point. Coordinates are in pixels with centres at half positions,
// so x = 0.5 reads column 0 unmixed. An empty or too short picture yields four zeros.
std::array<uint8_t, 4> sample_bilinear_px(std::span<const uint8_t> pixels, uint32_t width, uint32_t height, float x,
                                          float y) {
    using namespace fxp;
    std::array<uint8_t, 4> out{};
    if (width == 0 || height == 0 || pixels.size() < std::size_t(width) * height * 4) return out;
    float c = x - 0.5f, d = y - 0.5f;
    uint32_t x0, y0, x1, y1;
    // Inside this range all four neighbours exist, so no clamping is needed. Width and height are
    // nonzero by now, which keeps the unsigned subtractions from wrapping.
    if (c >= 0.0f && c < float(width - 1) && d >= 0.0f && d < float(height - 1)) {
        x0 = uint32_t(c);
        y0 = uint32_t(d);
        x1 = x0 + 1;
        y1 = y0 + 1;
    } else {
        // Near or beyond the border the position is pulled back to the outermost pixel centres,
        // which repeats the edge.
        c = clampf(c, 0.0f, float(width - 1));
        d = clampf(d, 0.0f, float(height - 1));
        x0 = uint32_t(c);
        y0 = uint32_t(d);
        x1 = std::min(x0 + 1, width - 1);
        y1 = std::min(y0 + 1, height - 1);
    }
    const uint32_t fx = uint32_t((c - float(x0)) * 256.0f), fy = uint32_t((d - float(y0)) * 256.0f);
    const uint32_t w10 = ((256 - fy) * fx) >> 8, w01 = ((256 - fx) * fy) >> 8, w11 = (fx * fy) >> 8;
    // The three other weights are rounded down, so this one takes the remainder and the total is
    // exactly 256. A flat area of 200 therefore stays 200 instead of darkening slightly.
    const uint32_t w00 = 256 - w10 - w01 - w11;
    const uint8_t* p00 = pixels.data() + (std::size_t(y0) * width + x0) * 4;
    const uint8_t* p10 = pixels.data() + (std::size_t(y0) * width + x1) * 4;
    const uint8_t* p01 = pixels.data() + (std::size_t(y1) * width + x0) * 4;
    const uint8_t* p11 = pixels.data() + (std::size_t(y1) * width + x1) * 4;
    for (int k = 0; k < 4; ++k) out[k] = uint8_t((w00 * p00[k] + w10 * p10[k] + w01 * p01[k] + w11 * p11[k]) >> 8);
    return out;
}

// Walks the output pixels and looks up where each one comes from, so no holes appear. The table
// runs over squared distance from 0 at the centre to 1 at the farthest corner; alpha keeps its old
// value.
void radial_warp(RgbaFrame& frame, float centre_x, float centre_y, std::span<const float, 2049> table) {
    using namespace fxp;
    if (!usable(frame)) return;
    // Pixels are read from places that other rows may already have overwritten, hence the full
    // copy.
    const RgbaFrame copy = frame;
    const float W = float(frame.width), H = float(frame.height);
    float R = 0.0f;
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {W, 0.0f}, {0.0f, H}, {W, H}})
        R = std::max(R, std::sqrt((x - centre_x) * (x - centre_x) + (y - centre_y) * (y - centre_y)));
    R = std::max(R, 1.0f);
    const float R2 = R * R;
    for_rows(frame.width, frame.height, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        const float dy = float(y) + 0.5f - centre_y;
        for (uint32_t x = 0; x < frame.width; ++x, px += 4) {
            const float dx = float(x) + 0.5f - centre_x;
            const float q = (dx * dx + dy * dy) / R2;
            const float o = std::min(q, 1.0f) * 2048.0f;
            // Capping the index at 2047 keeps entry n + 1 inside the table. At the farthest
            // distance o is 2048, n is 2047 and the fraction is 1, which lands on the last entry.
            const uint32_t n = std::min<uint32_t>(uint32_t(o), 2047);
            const float t = table[n] + (o - float(n)) * (table[n + 1] - table[n]);
            // The offset is scaled by t: with dx = 100 and t = 0.58 the colour comes from 58
            // pixels right of the centre.
            const auto s = sample_bilinear_px(copy.data, copy.width, copy.height, centre_x + dx * t, centre_y + dy * t);
            px[0] = s[0];
            px[1] = s[1];
            px[2] = s[2];
        }
    });
}

void apply_cinema_bars_effect(RgbaFrame& frame, float s) {
    using namespace fxp;
    if (!usable(frame)) return;
    const float W = float(frame.width), H = float(frame.height);
    // Height of one bar in pixels, capped at a fifth of the frame. At full strength 1920 × 1080
    // gives about 138.3, while 1080 × 1920 hits the cap with 384. Frames wider than 2.39:1 clamp
    // to 0 and are left alone.
    const float bar = clampf((W / -2.39f / H + 1.0f) * 0.5f, 0.0f, 0.2f) * s * H;
    if (!(bar > 0.0f)) return;
    for_rows(frame.width, frame.height, [&](uint32_t y) {
        const float e = std::min(float(y) + 0.5f, H - float(y) - 0.5f);
        // Share of the row that the bar covers, which softens its edge. For a bar of 138.3, row
        // 137 is fully black and row 138, centred at 138.5, is darkened by 0.3.
        const float k = unit_clamp(bar - e + 0.5f);
        if (!(k > 0.0f)) return;
        uint8_t* px = row_ptr(frame, y);
        for (uint32_t x = 0; x < frame.width; ++x, px += 4)
            for (int c = 0; c < 3; ++c) px[c] = store(float(px[c]) * (1.0f - k));
    });
}

// Keeps the highlights of a quarter-size copy, smears them sideways and screens them back in one
// tint. Blurring the small copy makes the radii and the work smaller.
void apply_lens_streak(RgbaFrame& frame, float s, const EffectParams& p) {
    using namespace fxp;
    if (!usable(frame)) return;
    const uint32_t w = cine_detail::quarter_side(frame.width), h = cine_detail::quarter_side(frame.height);
    RgbaFrame small = frame_resize(frame, w, h);
    if (!usable(small)) return;
    bright_pass(small, 0.6f);
    if (small.width > 1) {
        const std::size_t row_bytes = std::size_t(small.width) * 4;
        // Two passes of different widths give a softer falloff than a single box. A small picture
        // 480 wide uses radii 105 and 57; very narrow ones round to 0 and skip the pass.
        for (const uint32_t r : {uint32_t(0.22f * float(small.width)), uint32_t(0.12f * float(small.width))}) {
            if (r == 0) continue;
            for_rows(small.width, small.height, [&](uint32_t y) { box_blur_row({row_ptr(small, y), row_bytes}, r); });
        }
    }
    const RgbaFrame streak = frame_resize(small, frame.width, frame.height);
    // Colours are ordered blue, green, red like the pixels, so this default is a blue tint.
    const std::array<float, 3> colour = p.has_colour ? p.colour : std::array<float, 3>{1.0f, 0.62f, 0.25f};
    cine_detail::screen_curve(frame, streak, build_rgb_ramp(0, 255, 4.5f * s, colour), true);
}

// Same route as the lens streak, but with a lower threshold and a white ramp looked up per
// channel, so the glow keeps the colours of the picture.
void apply_dream_glow(RgbaFrame& frame, float s) {
    using namespace fxp;
    if (!usable(frame)) return;
    const uint32_t w = cine_detail::quarter_side(frame.width), h = cine_detail::quarter_side(frame.height);
    RgbaFrame small = frame_resize(frame, w, h);
    if (!usable(small)) return;
    bright_pass(small, 0.45f);
    // 3% of the small width, at least 1 so that a tiny frame still gets blurred.
    const uint32_t radius = std::max<uint32_t>(1, uint32_t(0.03f * float(small.width)));
    small = box_blur(small, radius);
    small = box_blur(small, radius);
    const RgbaFrame glow = frame_resize(small, frame.width, frame.height);
    cine_detail::screen_curve(frame, glow, build_rgb_ramp(0, 255, 1.1f * s, {1.0f, 1.0f, 1.0f}), false);
}

// Cuts the circle around the centre into N angular sectors and draws at most one wedge in each,
// starting at a drawn radius and widening outwards.
void apply_speed_lines(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace fxp;
    if (!usable(frame)) return;
    const cine_detail::Centre c = cine_detail::centre_of(frame, p);
    const uint32_t N = std::max<uint32_t>(base::round_to<uint32_t>(double(p.amount * 60.0f)), 8);
    // The set of rays is redrawn 12 times per unit of tau and holds still in between.
    const uint64_t F = base::saturating_cast<uint64_t>(std::floor(std::max(tau, 0.0) * 12.0));
    // The extra entry serves an angle of exactly π, where u comes to N itself.
    const std::vector<RayDraw> table = ray_draws(std::size_t(N) + 1, p.seed64, F);
    const std::array<float, 3> colour = p.has_colour ? p.colour : std::array<float, 3>{1.0f, 1.0f, 1.0f};
    const float R2 = c.R * c.R;
    for_rows(frame.width, frame.height, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        const float dy = float(y) + 0.5f - c.y;
        for (uint32_t x = 0; x < frame.width; ++x, px += 4) {
            const float dx = float(x) + 0.5f - c.x;
            const float q = (dx * dx + dy * dy) / R2;
            // Leaves the middle clear: a squared distance below 0.04 is a radius below 0.2 of R.
            if (q < 0.04f) continue;
            const float ax = std::fabs(dx), ay = std::fabs(dy);
            float th = 0.0f;
            if (ax > 0.0f || ay > 0.0f) {
                const float a = std::min(ax, ay) / std::max(ax, ay);
                // Cheap polynomial for the arctangent of a ratio from 0 to 1; for 0.5 it gives
                // about 0.461 where the true value is 0.464.
                th = ((1.0f - a) * 0.273f + 0.7853982f) * a;
                // Unfolds the first octant to the full circle, and the order matters: swap the
                // axes, then mirror left, then mirror up. For dx = dy = −1 the angle goes from
                // 0.785 to 2.356 to −2.356, so with N = 60 u is 7.5, the middle of sector 7.
                if (ay > ax) th = 1.5707964f - th;
                if (dx < 0.0f) th = 3.1415927f - th;
                if (dy < 0.0f) th = -th;
            }
            const float u = (th / 6.2831855f + 0.5f) * float(N);
            const int64_t k = int64_t(std::floor(u));
            if (k < 0 || k >= int64_t(table.size()) || !table[std::size_t(k)].on) continue;
            const float C = float(table[std::size_t(k)].second), G0 = float(table[std::size_t(k)].first);
            const float rho = std::sqrt(q);
            const float G = smooth01((rho - C) / (1.0f - C)) * G0;
            if (!(G > 0.0f)) continue;
            const float a1 = unit_clamp((rho - C) / ((C + 0.1f) - C));
            const float e = std::fabs(u - std::trunc(u) - 0.5f);
            // Both differences are negative inside the wedge, so the quotient rises from 0 at the
            // wedge's edge to 1 at 40% of its half-width. With G = 0.2 and e = 0.14 it is 0.5. The
            // check on G above rules out a zero divisor.
            const float a2 = unit_clamp((e - G) / (0.4f * G - G));
            const float K = a1 * a1 * (3.0f - 2.0f * a1) * a2 * a2 * (3.0f - 2.0f * a2) * s * 0.9f;
            if (!(K > 0.0f)) continue;
            for (int ch = 0; ch < 3; ++ch) {
                const float b = px[ch];
                px[ch] = store((colour[std::size_t(ch)] * 255.0f - b) * K + b + 0.5f);
            }
        }
    });
}

// Tape tracking and a channel split over the whole frame, then a blinking rewind sign drawn last
// so that neither distorts it.
void apply_rewind(RgbaFrame& frame, float s, double tau) {
    using namespace fxp;
    if (!usable(frame)) return;
    vhs_tracking(frame, 0.85f * s,
                 base::saturating_cast<uint32_t>(std::floor(std::min(std::max(tau, 0.0) * 30.0, 4294967295.0))));
    const int64_t k = base::round_to<int64_t>(double(0.006f * s * float(frame.width)));
    if (k != 0) channel_split_px(frame, k);
    const int64_t half_seconds = base::saturating_cast<int64_t>(std::floor(2.0 * tau));
    // The sign shows while tau is in an even half unit: on from 0 to 0.5, off from 0.5 to 1.
    if (half_seconds % 2 != 0) return;
    const float W = float(frame.width), H = float(frame.height);
    const float e = 0.07f * H, f = std::max(e, 4.0f);
    const uint64_t top = uint64_t(e), rows = uint64_t(2.0f * f), cols = uint64_t(f);
    for (uint64_t i = 0; i < rows; ++i) {
        const uint64_t y = top + i;
        if (y >= frame.height) break;
        // Row length grows from 0 to f at mid-height and shrinks again. Pixels are laid leftwards
        // from m, so each triangle has a flat right side and its tip on the left.
        const float r = f - std::fabs(float(i) / f - 1.0f) * f;
        uint8_t* row = row_ptr(frame, uint32_t(y));
        // Right edges of the two triangles, 1.1 f apart, which leaves a gap of a tenth of f
        // between them.
        for (const float m : {0.05f * W + f, 0.05f * W + 2.1f * f})
            for (uint64_t j = 0; j < cols && float(j) < r; ++j) {
                const float col = std::floor(m - float(j));
                if (col < 0.0f || col >= W) continue;
                uint8_t* px = row + std::size_t(col) * 4;
                px[0] = px[1] = px[2] = 245;
            }
    }
}

// The factor is 1 − 0.42 s in the centre and reaches 1 at the farthest corner, so the middle
// bulges while the corners stay put. At full strength half the radius gives 1 − 0.75 × 0.42 =
// 0.685.
void apply_fisheye(RgbaFrame& frame, float s, const EffectParams& p) {
    if (!fxp::usable(frame)) return;
    cine_detail::warp_with(frame, p, [s](float rho) { return 1.0f - (1.0f - rho * rho) * 0.42f * s; });
}

void apply_squish(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    if (!fxp::usable(frame)) return;
    // Swings between −1 and 1 over 2 units of tau. At 0.5 the centre factor at full strength is
    // 0.4, which magnifies; at 1.5 it is 1.6, which shrinks.
    const float sigma = float(std::sin(std::numbers::pi * tau));
    cine_detail::warp_with(frame, p, [&](float rho) { return 1.0f - (1.0f - rho * rho) * 0.6f * s * sigma; });
}

void apply_vertigo(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    if (!fxp::usable(frame)) return;
    // Moves from 0 to 0.55 s and back over 2 units of tau without changing sign, so unlike squish
    // the centre is magnified but not shrunk.
    const float v = 0.55f * s * float(0.5 - 0.5 * std::cos(std::numbers::pi * tau));
    cine_detail::warp_with(frame, p, [&](float rho) { return 1.0f - std::max(1.0f - rho, 0.0f) * v; });
}

}  // namespace media
