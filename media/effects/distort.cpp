// Effect kernels that move, split or mirror pixels: glitch, VHS, hand-held shake, mirror-four,
// chromatic aberration and ghost.
#include "media/effects/hash.hpp"
#include "media/effects/kernels.hpp"
#include "media/effects/pixel_ops.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace media {

// Cuts the frame into 36 horizontal bands and, in bursts, shifts some of them sideways with their
// colours pulled apart. The choices hang on the time step and the band, so rows of one band move
// together.
void apply_glitch(RgbaFrame& frame, float s, double tau) {
    using namespace fxp;
    if (!usable(frame)) return;
    const uint64_t k = base::saturating_cast<uint64_t>(std::floor(12.0 * tau));
    // Leaves the frame untouched in the steps whose remainder is 65 to 99, which gives the bursts
    // their pauses.
    if (hash64(k, 7) % 100 > 64) return;
    const int64_t W = frame.width;
    const uint32_t H = frame.height;
    const float m = 0.06f * float(W) * s;
    const int64_t c = base::round_to<int64_t>(double(0.004f * float(W) * s));
    for_rows(frame.width, H, [&](uint32_t y) {
        // Band number, computed in 64 bits so the product cannot overflow; a frame 1080 high gets
        // bands of 30 rows.
        const uint64_t b = uint64_t(y) * 36 / H;
        if (!(rand_unit(b, k) < 0.35f * s)) return;
        // The changed key makes the shift a separate draw from the one that selected the band;
        // reusing that draw would give just the low end of the range. The shift reaches 6% of the
        // width either way at full strength.
        const int64_t d = base::round_to<int64_t>(double((2.0f * rand_unit(b, k ^ 0xabcu) - 1.0f) * m));
        uint8_t* row = row_ptr(frame, y);
        // The row is rewritten in place while neighbours at an offset are still being read.
        const std::vector<uint8_t> copy(row, row + W * 4);
        for (int64_t x = 0; x < W; ++x) {
            const int64_t q = x - d;
            uint8_t* px = row + x * 4;
            // Blue and red are read c pixels to either side of green, which makes the coloured
            // fringes. Alpha follows green.
            px[kB] = copy[std::size_t(clamp_index(q - c, W)) * 4 + kB];
            px[kG] = copy[std::size_t(clamp_index(q, W)) * 4 + kG];
            px[kR] = copy[std::size_t(clamp_index(q + c, W)) * 4 + kR];
            px[kA] = copy[std::size_t(clamp_index(q, W)) * 4 + kA];
        }
    });
}

// Builds each row on its own: a sideways offset from the rolling band and from random jitter, then
// a tone change per pixel with scanlines, lifted blacks and noise inside the band.
void apply_vhs(RgbaFrame& frame, float s, double tau) {
    using namespace fxp;
    if (!usable(frame)) return;
    const int64_t W = frame.width;
    const uint32_t H = frame.height;
    const float Wf = float(W), Hf = float(H);
    const int64_t c = base::round_to<int64_t>(double(0.003f * Wf * s));
    const uint64_t k = base::saturating_cast<uint64_t>(std::floor(30.0 * tau));
    const double p = 0.15 * tau - std::trunc(0.15 * tau);
    const float P = std::max(Hf / 240.0f, 2.0f);
    // Centre of the rolling band. It travels from 15% above the frame to 15% below it, and its
    // half-height is 4%, so it is out of sight when p wraps back to 0.
    const float Y = float((1.3 * p - 0.15) * double(Hf));
    const float B = 0.04f * Hf;
    const float L = 18.0f * s;
    // Gain that pairs with the lift L: black rises to L while 255 still maps to 255. At full
    // strength 0 becomes 18 and 100 becomes about 111, before scanlines and noise.
    const float G = 1.0f - L / 255.0f;
    for_rows(frame.width, H, [&](uint32_t y) {
        const float yf = float(y);
        const float F = 1.0f - 0.1f * s * (0.5f + 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * yf / P));
        const float D = 1.0f - std::min(std::fabs(yf - Y) / B, 1.0f);
        float e = D * D * Wf * 0.012f * s;
        const uint64_t group = uint64_t(y) * 270 / H;
        // The group draw picks whole groups of rows, but the shift is drawn from y, so each row in
        // a chosen group jumps by its own amount.
        if (rand_unit(group, k) < 0.04f) e += Wf * (2.0f * rand_unit(y, k ^ 5u) - 1.0f) * 0.002f * s;
        const int64_t d = base::round_to<int64_t>(double(e));
        const float A = 40.0f * D * s;
        uint8_t* row = row_ptr(frame, y);
        const std::vector<uint8_t> copy(row, row + W * 4);
        for (int64_t x = 0; x < W; ++x) {
            const int64_t q = x - d;
            const float b = copy[std::size_t(clamp_index(q - c, W)) * 4 + kB];
            const float g = copy[std::size_t(clamp_index(q, W)) * 4 + kG];
            const float r = copy[std::size_t(clamp_index(q + c, W)) * 4 + kR];
            const uint8_t a = copy[std::size_t(clamp_index(q, W)) * 4 + kA];
            const float luma = 0.114f * b + 0.587f * g + 0.299f * r;
            // Noise is drawn just inside the band, where A is above 0; elsewhere the draw per
            // pixel is skipped.
            const float n = A > 0.0f ? (rand_unit(uint64_t(x), k ^ uint64_t(y)) - 0.5f) * A : 0.0f;
            // Pulls the channel up to a quarter of the way to luma, applies gain and lift, dims by
            // the scanline factor and adds noise last, so the scanlines don't weaken it.
            auto out = [&](float v) { return store((((luma - v) * 0.25f * s + v) * G + L) * F + n); };
            uint8_t* px = row + x * 4;
            px[kB] = out(b);
            px[kG] = out(g);
            px[kR] = out(r);
            px[kA] = a;
        }
    });
}

// Smooth pseudo-random wobble: three layers of value noise, each at a higher frequency and half
// the weight of the one before. Seeds keep the axes independent.
double shake_noise(double t, double frequency, uint64_t seed) {
    using namespace fxp;
    const double a = t * frequency;
    auto lattice = [](uint64_t key, int64_t n) { return 2.0 * double(rand_unit(key ^ uint64_t(n), 31 * key)) - 1.0; };
    auto octave = [&](uint64_t key, double pos) {
        const int64_t n = base::saturating_cast<int64_t>(std::floor(pos));
        const double u = pos - double(n);
        // Smoothstep weight. Its slope is zero at both ends, so the motion passes through the
        // lattice points without a kink.
        const double w = u * u * (3.0 - 2.0 * u);
        const double v0 = lattice(key, n), v1 = lattice(key, n + 1);
        return v0 + (v1 - v0) * w;
    };
    const double o1 = octave(seed, a);
    const double o2 = octave(seed ^ 0x5a5a5a5a5a5a5a5aull, 2.13 * a);
    const double o3 = octave(seed ^ 0xa5a5a5a5a5a5a5a5ull, 4.37 * a);
    // 1.75 is the sum of the weights 1, 0.5 and 0.25, so the result stays within the range of a
    // single layer.
    return (o1 + 0.5 * o2 + 0.25 * o3) / 1.75;
}

// Rotates and shifts the picture by noise and zooms in just enough to keep the borders out of
// view, sampling a copy bilinearly.
void apply_handheld_shake(RgbaFrame& frame, float s, double tau) {
    using namespace fxp;
    if (!usable(frame) || frame.width < 4 || frame.height < 4) return;
    const double W = frame.width, H = frame.height;
    const double f = 1.2 * s + 0.8;
    const double nx = shake_noise(tau, f, 0x1111), ny = shake_noise(tau, 1.17 * f, 0x2222),
                 nr = shake_noise(tau, 0.73 * f, 0x3333);
    // Roll angle in radians; at full strength it is 0.8 degrees times the noise value.
    const double a = (0.65 * s + 0.15) * s * nr * std::numbers::pi / 180.0;
    const double ox = nx * (0.012 * s + 0.005) * s, oy = ny * (0.01 * s + 0.005) * s;
    const double ca = std::cos(a), sa = std::sin(a);
    // Zoom needed across the width for the turned and shifted view to stay inside the source. With
    // no roll and ox = 0.017 it is 1 ÷ 0.966, about 1.035. The floor of 0.5 bounds the divisor.
    const double zx = (std::fabs(ca) + std::fabs(sa) * H / W) / std::max(1.0 - 2.0 * std::fabs(ox), 0.5);
    const double zy = (std::fabs(ca) + std::fabs(sa) * W / H) / std::max(1.0 - 2.0 * std::fabs(oy), 0.5);
    // One zoom serves both axes to keep proportions, with 1% to spare, so the picture is enlarged
    // by at least 1.0201.
    const double r = std::max(std::max(zx, zy), 1.01) * 1.01;
    const RgbaFrame copy = frame;
    const uint32_t Wi = frame.width, Hi = frame.height;
    const float step_x = float(ca / r), step_y = float(-sa / r);
    const float maxx = float(Wi - 1), maxy = float(Hi - 1);
    for_rows(Wi, Hi, [&](uint32_t y) {
        const double dx0 = (0.5 - W / 2.0) / r, dy = (double(y) + 0.5 - H / 2.0) / r;
        // Source position of the row's first pixel, worked out afresh in double, so the rounding
        // error of the float steps below builds up over one row at most.
        float sx = float(W / 2.0 + (ca * dx0 + sa * dy) - W * ox - 0.5);
        float sy = float(H / 2.0 + (ca * dy - sa * dx0) - H * oy - 0.5);
        uint8_t* px = row_ptr(frame, y);
        for (uint32_t x = 0; x < Wi; ++x, px += 4, sx += step_x, sy += step_y) {
            const float cx = clampf(sx, 0.0f, maxx), cy = clampf(sy, 0.0f, maxy);
            const uint32_t x0 = uint32_t(cx), y0 = uint32_t(cy);
            const uint32_t x1 = std::min(x0 + 1, Wi - 1), y1 = std::min(y0 + 1, Hi - 1);
            const float fx = cx - float(x0), fy = cy - float(y0);
            const uint8_t* p00 = row_ptr(copy, y0) + std::size_t(x0) * 4;
            const uint8_t* p10 = row_ptr(copy, y0) + std::size_t(x1) * 4;
            const uint8_t* p01 = row_ptr(copy, y1) + std::size_t(x0) * 4;
            const uint8_t* p11 = row_ptr(copy, y1) + std::size_t(x1) * 4;
            for (int c = 0; c < 3; ++c) {
                const float top = float(p00[c]) + (float(p10[c]) - float(p00[c])) * fx;
                const float bottom = float(p01[c]) + (float(p11[c]) - float(p01[c])) * fx;
                px[c] = store_r(top + (bottom - top) * fy);
            }
            // Alpha is made opaque here rather than sampled.
            px[kA] = 255;
        }
    });
}

// Copies whole pixels from the left half onto the right in reverse. With 5 pixels, 0 and 1 go to 4
// and 3 and the middle one stays.
void mirror_left_half(std::span<uint8_t> row) {
    using namespace fxp;
    const std::size_t w = row.size() / 4;
    for (std::size_t x = 0; x < w / 2; ++x)
        std::copy_n(row.begin() + long(x * 4), 4, row.begin() + long((w - 1 - x) * 4));
}

void apply_mirror_four(RgbaFrame& frame) {
    using namespace fxp;
    if (!usable(frame)) return;
    const std::size_t row_bytes = std::size_t(frame.width) * 4;
    // The sideways mirror must finish first, because the step below copies whole rows and passes
    // the result on to the lower half.
    for_rows(frame.width, frame.height, [&](uint32_t y) { mirror_left_half({row_ptr(frame, y), row_bytes}); });
    // With 5 rows, half is 2 and lower is 3: row 1 goes to row 3, row 0 to row 4, and row 2 stays.
    // Reads lie below half and writes at lower or beyond, so parallel pieces don't touch each
    // other's rows.
    const uint32_t H = frame.height, half = H / 2, lower = (H + 1) / 2;
    base::parallel_rows(half, rows_per_item(frame.width), [&](std::size_t k0, std::size_t k1) {
        for (std::size_t k = k0; k < k1; ++k)
            std::copy_n(row_ptr(frame, uint32_t(half - 1 - k)), row_bytes, row_ptr(frame, uint32_t(lower + k)));
    });
}

// Spreads blue and red apart sideways by an amount that grows with the square of the distance from
// the centre. Green and alpha stay in place.
void apply_chromatic_aberration(RgbaFrame& frame, float s) {
    using namespace fxp;
    if (!usable(frame)) return;
    const int64_t W = frame.width;
    const float cx = float(W) / 2.0f, cy = float(frame.height) / 2.0f;
    const float R = std::sqrt(cx * cx + cy * cy);
    const float A = 0.012f * float(W) * s;
    for_rows(frame.width, frame.height, [&](uint32_t y) {
        uint8_t* row = row_ptr(frame, y);
        const std::vector<uint8_t> copy(row, row + W * 4);
        const float dy = float(y) - cy;
        for (int64_t x = 0; x < W; ++x) {
            const float dx = float(x) - cx;
            const float rho = std::sqrt(dx * dx + dy * dy) / R;
            // Offset with the sign of the side. It is 0 in the centre and A in the corners, where
            // A is about 23 pixels for a width of 1920 at full strength.
            const float b = (dx < 0.0f ? -1.0f : 1.0f) * rho * rho * A;
            const int64_t bx = clamp_index(base::round_to<int64_t>(double(float(x) - b)), W);
            const int64_t rx = clamp_index(base::round_to<int64_t>(double(float(x) + b)), W);
            row[x * 4 + kB] = copy[std::size_t(bx) * 4 + kB];
            row[x * 4 + kR] = copy[std::size_t(rx) * 4 + kR];
        }
    });
}

// Mixes the frame with a copy of itself that drifts around it. The sine and cosine run at
// different rates, so the path is not a plain circle.
void apply_ghost(RgbaFrame& frame, float s, double tau) {
    using namespace fxp;
    if (!usable(frame)) return;
    const int64_t W = frame.width, H = frame.height;
    const int64_t dx = base::round_to<int64_t>(std::sin(2.1 * tau) * double(W) * 0.025 * s);
    const int64_t dy = base::round_to<int64_t>(std::cos(1.7 * tau) * double(H) * 0.02 * s);
    const float g = 0.4f * s;
    const RgbaFrame copy = frame;
    for_rows(frame.width, frame.height, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        const uint8_t* src_row = row_ptr(copy, uint32_t(clamp_index(int64_t(y) - dy, H)));
        for (int64_t x = 0; x < W; ++x, px += 4) {
            const uint8_t* src = src_row + clamp_index(x - dx, W) * 4;
            // At full strength g is 0.4, so a pixel of 100 under a shifted pixel of 200 becomes
            // 140.
            for (int c = 0; c < 3; ++c) px[c] = store(float(px[c]) * (1.0f - g) + float(src[c]) * g);
        }
    });
}

// Moves each colour channel towards luma by d: 0 keeps the colour, 1 gives grey. Alpha is not
// touched.
void desaturate_to_luma(std::span<uint8_t> bgra, float d) {
    using namespace fxp;
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
        // The weights add up to 256, so the shift keeps the full range and white stays 255.
        const float l = float((29u * bgra[i] + 150u * bgra[i + 1] + 77u * bgra[i + 2]) >> 8);
        for (int c = 0; c < 3; ++c) {
            const float v = bgra[i + std::size_t(c)];
            bgra[i + std::size_t(c)] = store((l - v) * d + v + 0.5f);
        }
    }
}

}  // namespace media
