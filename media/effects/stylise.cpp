// The remaining effect kernels: steady camera shake, film burn, old film, zoom blur, mirror,
// black-and-white flash, strobe, sparkle, posterize, duotone, heartbeat and old TV.
#include "media/analysis.hpp"
#include "media/effects/hash.hpp"
#include "media/effects/kernels.hpp"
#include "media/effects/pixel_ops.hpp"
#include "media/kernels/simd.hpp"
#include "media/effects/transition.hpp"
#include "media/kernels/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace media {

namespace sty_detail {

// Turns a scaled side into whole pixels for zoom_window. A 1920 side at zoom 1.03 is 1977.6 and
// becomes 1978.
uint32_t side_u32(double v) { return base::round_to<uint32_t>(v); }

// Replaces the frame by the window [ox, ox + W) × [oy, oy + H) of it enlarged to W2 × H2.
void zoom_window(RgbaFrame& frame, uint32_t W2, uint32_t H2, uint32_t ox, uint32_t oy) {
    const uint32_t W = frame.width, H = frame.height;
    // A target smaller than the frame cannot hold a W × H window. Callers must also keep ox + W ≤
    // W2 and oy + H ≤ H2.
    if (W2 < W || H2 < H) return;
    RgbaFrame out = frame_resample_region(frame, W2, H2, ox, ox + W, oy, oy + H);
    // The resampler limits huge targets; a window it could not give leaves the frame as it was.
    if (out.width != W || out.height != H || !out.is_valid()) return;
    // The resampled picture replaces the whole frame object, so the time is copied across first;
    // the frame keeps its own time whatever the resampler set.
    out.time = frame.time;
    frame = std::move(out);
}

}  // namespace sty_detail

// Enlarges the frame by up to 3 % and moves a frame-sized window around inside the enlargement.
// The offset is a pure function of tau, so the same time gives the same position.
void apply_camera_shake(RgbaFrame& frame, float s, double tau) {
    if (!fxp::usable(frame)) return;
    const double W = frame.width, H = frame.height;
    const double z = 1.0 + 0.03 * s;
    const uint32_t W2 = sty_detail::side_u32(z * W), H2 = sty_detail::side_u32(z * H);
    // The sine weights add up to 1, so the shift is at most 1.2 % of the side, inside the 1.5 %
    // margin the zoom leaves on each side. For W = 1920 and s = 1 the margin is 29 pixels and the
    // shift at most 23.
    const double jx = (0.6 * std::sin(13.1 * tau) + 0.4 * std::sin(29.7 * tau)) * 0.012 * s * W;
    const double jy = (0.6 * std::cos(17.3 * tau) + 0.4 * std::cos(23.9 * tau)) * 0.012 * s * H;
    // The clamp keeps the window inside the enlargement when rounding eats the margin: a side of
    // 10 scales to 10.3, rounds back to 10 and leaves only offset 0.
    const double ox = std::min(std::max(base::round_half_away(jx + (double(W2) - W) * 0.5), 0.0), double(W2) - W);
    const double oy = std::min(std::max(base::round_half_away(jy + (double(H2) - H) * 0.5), 0.0), double(H2) - H);
    sty_detail::zoom_window(frame, W2, H2, base::saturating_cast<uint32_t>(ox), base::saturating_cast<uint32_t>(oy));
}

// Zooms about the middle in two beats per second of effect time, the second weaker. Between beats
// the frame is returned untouched, without resampling.
void apply_heartbeat(RgbaFrame& frame, float s, double tau) {
    if (!fxp::usable(frame)) return;
    double ph = std::fmod(tau, 1.0);
    // fmod keeps the sign of tau; adding 1 maps a phase of -0.25 to 0.75.
    if (ph < 0.0) ph += 1.0;
    const float phi = float(ph);
    // Triangular pulses peaking at phases 0.1 and 0.32, each reaching 0.1 to either side. They
    // cover 0..0.2 and 0.22..0.42 and do not overlap, so e stays within 0..1. Both are 0 at phase
    // 0, so the loop has no jump.
    const float b1 = std::max(0.0f, 1.0f - std::fabs(phi - 0.1f) / 0.1f);
    const float b2 = std::max(0.0f, 1.0f - std::fabs(phi - 0.32f) / 0.1f);
    const float e = b1 + 0.6f * b2;
    if (!(e > 0.0f)) return;
    const double z = 1.0 + 0.07 * double(s * e);
    const uint32_t W = frame.width, H = frame.height;
    const uint32_t W2 = sty_detail::side_u32(double(W) * z), H2 = sty_detail::side_u32(double(H) * z);
    // Must come before the subtractions below, which are unsigned and would wrap if a side had
    // shrunk.
    if (W2 < W || H2 < H) return;
    sty_detail::zoom_window(frame, W2, H2, (W2 - W) >> 1, (H2 - H) >> 1);
}

// Blurs a quarter-size copy along lines toward the centre, enlarges it and mixes it in by distance
// from the centre, so the middle stays sharp. Strength sets the length of the blur, not the shape
// of the mix.
void apply_zoom_blur(RgbaFrame& frame, float s) {
    using namespace fxp;
    if (!usable(frame)) return;
    const uint32_t W = frame.width, H = frame.height;
    // Sides of 11 or less use 2 samples; 12 gives 3 and 1920 gives 480.
    const uint32_t w = W > 11 ? W >> 2 : 2, h = H > 11 ? H >> 2 : 2;
    const RgbaFrame S = (w == W && h == H) ? frame : frame_resample_region(frame, w, h, 0, w, 0, h);
    if (S.width != w || S.height != h || !S.is_valid()) return;
    // A second buffer is needed because each output pixel reads S at positions in other rows,
    // which other threads may be writing at that moment.
    RgbaFrame blurred = S;
    const float step = 0.12f * s;
    const float hw = float(w) / 2.0f, hh = float(h) / 2.0f;
    for_rows(w, h, [&](uint32_t y) {
        uint8_t* out = row_ptr(blurred, y);
        for (uint32_t x = 0; x < w; ++x, out += 4) {
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t k = 0; k < 12; ++k) {
                // Runs from 1 at k = 0 to 1 - step at k = 11. At s = 1 a pixel 200 from the centre
                // averages points between 200 and 176 from it.
                const float f = 1.0f - float(k) * step / 11.0f;
                const uint32_t sx =
                    std::min(base::saturating_cast<uint32_t>(double((float(x) + 0.5f - hw) * f + hw)), w - 1);
                const uint32_t sy =
                    std::min(base::saturating_cast<uint32_t>(double((float(y) + 0.5f - hh) * f + hh)), h - 1);
                const uint8_t* src = row_ptr(S, sy) + std::size_t(sx) * 4;
                for (int c = 0; c < 3; ++c) sum[c] += src[c];
            }
            // Twelve bytes sum to at most 3060, so the quotient fits a byte.
            for (int c = 0; c < 3; ++c) out[c] = uint8_t(sum[c] / 12);
        }
    });
    const RgbaFrame B = (w == W && h == H) ? blurred : frame_resample_region(blurred, W, H, 0, W, 0, H);
    // The frame has not been written yet, so returning here leaves it unchanged.
    if (B.data.size() != frame.data.size()) return;
    const float cx = float(W) / 2.0f, cy = float(H) / 2.0f;
    const float D = std::sqrt(cx * cx + cy * cy);
    for_rows(W, H, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        const uint8_t* b = row_ptr(B, y);
        const float dy = float(y) - cy;
        for (uint32_t x = 0; x < W; ++x, px += 4, b += 4) {
            const float dx = float(x) - cx;
            // The mix is 0 up to 5 % of the half diagonal and 1 from 60 %; at 32.5 % it is exactly
            // half.
            const float m = smooth01((std::sqrt(dx * dx + dy * dy) / D - 0.05f) / 0.55f);
            for (int c = 0; c < 3; ++c) px[c] = store((float(b[c]) - float(px[c])) * m + float(px[c]) + 0.5f);
        }
    });
}

// Rows are independent, so they can run in parallel. With an odd width the middle pixel stays as
// it is.
void apply_mirror(RgbaFrame& frame) {
    using namespace fxp;
    if (!usable(frame)) return;
    const std::size_t row_bytes = std::size_t(frame.width) * 4;
    for_rows(frame.width, frame.height, [&](uint32_t y) { mirror_left_half({row_ptr(frame, y), row_bytes}); });
}

void apply_bw_flash(RgbaFrame& frame, float s, double tau) {
    if (!fxp::usable(frame)) return;
    const double q = std::sin(6.0 * tau);
    // Acts only in the positive half of the sine, so about 0.52 s of grey alternates with 0.52 s
    // of untouched picture.
    if (!(q > 0.0)) return;
    // The gain of 1.6 flattens the top: once the sine reaches 0.625, k holds at s.
    const float k = s * std::min(1.6f * float(q), 1.0f);
    fxp::for_chunks(frame.data, [&](std::span<uint8_t> piece, std::size_t) { desaturate_to_luma(piece, k); });
}

void apply_strobe(RgbaFrame& frame, float s, double tau) {
    if (!fxp::usable(frame)) return;
    const double p = tau / 0.4;
    // Seconds since the last flash, 0 to 0.4. The phase is taken in double so that a large tau
    // does not cost it precision.
    const float phi = float((p - std::trunc(p)) * 0.4);
    // At s = 1 the white weight starts at 0.65 and has decayed to about 0.002 when the next flash
    // comes.
    float k = std::exp(-14.0f * phi) * 0.65f * s;
    if (!(k > 0.0f)) return;
    // A negative tau gives a negative phi and an exponential above 1; the cap keeps the weight
    // valid.
    k = std::min(k, 1.0f);
    mix_toward_white(frame.data, k);
}

// Quantises the brightness and scales all three channels by the same ratio, rather than rounding
// each channel, which would shift hues.
void apply_posterize(RgbaFrame& frame, float s) {
    using namespace fxp;
    if (!usable(frame)) return;
    // Distance between brightness levels: near 32 for a tiny s, and 85 at s = 1, which gives the
    // levels 0, 85, 170 and 255.
    const float q = 255.0f / ((9.0f - 5.0f * s) - 1.0f);
    const float boost = 1.0f + 0.3f * s;
    for_chunks(frame.data, [&](std::span<uint8_t> piece, std::size_t) {
        for (std::size_t i = 0; i + 3 < piece.size(); i += 4) {
            const uint32_t y8 = (29u * piece[i] + 150u * piece[i + 1] + 77u * piece[i + 2]) >> 8;
            // At least 1, because Y is a divisor below.
            const float Y = float(std::max<uint32_t>(y8, 1));
            const float L = base::round_half_away(Y / q);
            // At s = 1, Y = 100 rounds to level 1 and g = 0.85; a Y of 42 rounds to level 0 and
            // the pixel turns black.
            const float g = std::max(L * q, 0.0f) / Y;
            for (int c = 0; c < 3; ++c) piece[i + c] = store(((float(piece[i + c]) - Y) * boost + Y) * g);
        }
    });
}

void apply_duotone(RgbaFrame& frame, float s, const EffectParams& p) {
    using namespace fxp;
    if (!usable(frame)) return;
    std::array<float, 3> dark{70.0f, 25.0f, 15.0f}, light{130.0f, 215.0f, 255.0f};  // blue, green, red
    if (p.has_colour)
        for (int c = 0; c < 3; ++c) {
            // One chosen colour supplies both ends: the dark end is about a quarter of the light
            // one, so shadows stay tinted.
            light[c] = 255.0f * p.colour[c];
            dark[c] = 64.0f * p.colour[c];
        }
    for_chunks(frame.data, [&](std::span<uint8_t> piece, std::size_t) {
        for (std::size_t i = 0; i + 3 < piece.size(); i += 4) {
            // The weights sum to 256, so the shift keeps the luma within 0..255. It is read before
            // the loop overwrites the channels. A grey of 128 at s = 1 becomes blue 100, green
            // 120, red 135 with the default colours.
            const float l = float((29u * piece[i] + 150u * piece[i + 1] + 77u * piece[i + 2]) >> 8) / 255.0f;
            for (int c = 0; c < 3; ++c) {
                const float v = piece[i + c];
                piece[i + c] = store(((light[c] - dark[c]) * l + dark[c] - v) * s + v + 0.5f);
            }
        }
    });
}

void apply_old_tv(RgbaFrame& frame, float s, double tau) {
    using namespace fxp;
    if (!usable(frame)) return;
    const float W = float(frame.width), H = float(frame.height);
    // Rows per scan line, 5.4 at height 1080. The minimum of 2 is the shortest period that
    // alternate rows can show.
    const float P = std::max(H / 200.0f, 2.0f);
    const float f = float(tau / 4.0 - std::trunc(tau / 4.0));
    // Moves the bar from -0.1 to 1.1 of the height every 4 s. It reaches only 0.04 either way, so
    // it is off the picture when it jumps back.
    const float r = f * 1.2f - 0.1f;
    for_rows(frame.width, frame.height, [&](uint32_t y) {
        const float yf = float(y);
        const float scan = 1.0f - 0.22f * s * (0.5f * std::cos(yf * 6.2831855f / P) + 0.5f);
        const float ry = yf / H - 0.5f;
        // Fourth power scaled to reach 1 at the edge, which leaves the middle nearly untouched. In
        // a corner vx + vy is 2, hence the cap at 1 below.
        const float vy = 16.0f * ry * ry * ry * ry;
        const float bar = 30.0f * s * std::max(0.0f, 1.0f - std::fabs(yf / H - r) / 0.04f);
        uint8_t* px = row_ptr(frame, y);
        for (uint32_t x = 0; x < frame.width; ++x, px += 4) {
            const float rx = float(x) / W - 0.5f;
            const float vx = 16.0f * rx * rx * rx * rx;
            const float o = (1.0f - 0.6f * s * std::min(vx + vy, 1.0f)) * scan;
            // The bar is added after the darkening, so scan lines and dark edges do not dim it.
            for (int c = 0; c < 3; ++c) px[c] = store(float(px[c]) * o + bar);
        }
    });
}

void apply_old_film(RgbaFrame& frame, float s, double tau) {
    using namespace fxp;
    if (!usable(frame)) return;
    const float W = float(frame.width), H = float(frame.height);
    // Number of the film frame, 24 per second. Flicker, scratches, dust and grain are keyed by it,
    // so they hold still for 1/24 s and then change together.
    const uint64_t F = base::saturating_cast<uint64_t>(std::floor(24.0 * tau));
    const float flicker = 1.0f + (rand_unit(F, 99) - 0.5f) * 0.1f * s;
    const float ws = std::max(W / 900.0f, 1.0f);
    std::vector<float> scratches;
    // Scratches and dust are worked out once before the rows start; the threads then only read
    // them.
    for (const double x : line_positions(F, W)) scratches.push_back(float(x));
    struct Dust {
        float x, y, r;
    };
    std::vector<Dust> dust;
    for (const Speck& d : speck_positions(F, W, H)) dust.push_back({float(d.x), float(d.y), float(d.size)});
    const float grain = 22.0f * s;
    for_rows(frame.width, frame.height, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        const float yf = float(y);
        const float vy = yf / H - 0.5f;
        // The row sits above the low 20 bits, so frame and row pairs give distinct keys while F is
        // below 1,048,576.
        const uint64_t grain_key = F ^ (uint64_t(y) << 20);
        for (uint32_t x = 0; x < frame.width; ++x, px += 4) {
            const float xf = float(x);
            // The old channels and the luma are read first, since all three new channels depend on
            // them. The values stay float until the final store, so no step in between clips or
            // truncates.
            const float b = px[0], gn = px[1], rd = px[2];
            const float Y = float((29u * px[0] + 150u * px[1] + 77u * px[2]) >> 8);
            float R = ((std::min(1.08f * Y, 255.0f) - rd) * 0.8f * s + rd) * flicker;
            float G = ((0.95f * Y - gn) * 0.8f * s + gn) * flicker;
            float B = ((0.78f * Y - b) * 0.8f * s + b) * flicker;
            const float vx = xf / W - 0.5f;
            const float v = unit_clamp(2.0f * (1.3f * std::sqrt(vx * vx + vy * vy) - 0.25f));
            const float vig = 1.0f - 0.35f * s * (v * v * (3.0f - 2.0f * v));
            R *= vig;
            G *= vig;
            B *= vig;
            // One value for all three channels, so the grain is grey; at s = 1 it lies within ±11
            // levels.
            const float n = (rand_unit(x, grain_key) - 0.5f) * grain;
            R += n;
            G += n;
            B += n;
            for (const float sx : scratches) {
                if (!(std::fabs(xf - sx) < ws)) continue;
                // Breaks the scratch into pieces: about one in ten blocks of 8 rows is left out,
                // chosen per column.
                if (!(rand_unit(x, y / 8) >= 0.9f)) {
                    R += 45.0f * s;
                    G += 45.0f * s;
                    B += 45.0f * s;
                }
                // Stops at the first scratch that covers the pixel, even in a gap, so overlapping
                // scratches do not add up.
                break;
            }
            for (const Dust& d : dust) {
                const float dx = xf - d.x, dy = yf - d.y;
                if (dx * dx + dy * dy < d.r * d.r) {
                    // Overlapping specks multiply: at s = 1 one leaves 0.25 of the light and two
                    // leave 0.0625.
                    const float k = 1.0f - 0.75f * s;
                    R *= k;
                    G *= k;
                    B *= k;
                }
            }
            px[2] = store(R);
            px[1] = store(G);
            px[0] = store(B);
        }
    });
}

void apply_film_burn(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace fxp;
    if (!usable(frame)) return;
    const float t = float(tau);
    const float flicker = 0.9f + 0.1f * std::sin(9.0f * t) * std::cos(5.3f * t);
    const float W = float(frame.width), H = float(frame.height);
    for_rows(frame.width, frame.height, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        const float v = float(y) / H;
        for (uint32_t x = 0; x < frame.width; ++x, px += 4) {
            const float u = float(x) / W;
            const float e = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
            // The burn reaches at most 0.26 in from an edge, so the interior can skip the
            // trigonometry.
            if (e > 0.3f) continue;
            // Varies between 0.078 and 0.26 along the edge and over time. It stays positive, so
            // the division by w is sound.
            const float w = 0.26f * (0.65f + 0.35f * std::cos(7.0f * v - 1.3f * t) * std::sin(1.7f * t + 9.0f * u));
            const float burn = smooth01(1.0f - e / w) * s * flicker;
            if (!(burn > 0.003f)) continue;
            float red, green, blue;
            if (p.has_colour) {
                const float k = 0.6f * burn + 0.4f;
                red = p.colour[2] * k * burn;
                green = p.colour[1] * k * burn;
                blue = p.colour[0] * k * burn;
            } else {
                // The tint follows the heat: a burn of 1 gives red 1, green 0.9, blue 0.87, almost
                // white, while 0.2 gives 0.2, 0.092 and 0.03, a dim orange.
                red = burn;
                green = (0.55f * burn + 0.35f) * burn;
                blue = (0.75f * burn * burn + 0.12f) * burn;
            }
            px[0] = screen(px[0], blue);
            px[1] = screen(px[1], green);
            px[2] = screen(px[2], red);
        }
    });
}

// Draws drifting, twinkling stars. Nothing is stored between frames: each star's place, phase and
// size are recomputed from the seed, its index and the time.
void apply_sparkle(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace fxp;
    if (!usable(frame)) return;
    // 38 stars at s = 1 and amount 1.
    const uint64_t N = base::round_to<uint64_t>(double((26.0f * s + 12.0f) * p.amount));
    const std::array<float, 3> colour = p.has_colour ? p.colour : std::array<float, 3>{0.9f, 0.97f, 1.0f};
    const float t = float(tau);
    const float W = float(frame.width), H = float(frame.height);
    for_particle_bands(frame.height, simd_path() != SimdPath::Scalar, [&] {
        const ParticleRows band = particle_band();
        for (uint64_t i = 0; i < N; ++i) {
            // The seed fills the upper half of the key and the index the lower, so stars of one
            // seed get different keys.
            const uint64_t key = p.seed64 ^ i;
            auto r = [key](uint64_t n) { return rand_unit(key, n); };
            const float x0 = r(1) * W;
            // Stars rise by 1.5 to 3.5 % of the height per second. fmod can turn negative here,
            // and adding 1 brings the star back in at the bottom.
            float fr = std::fmod(r(2) - (0.015f + 0.02f * r(3)) * t, 1.0f);
            if (fr < 0.0f) fr += 1.0f;
            const float y0 = fr * H;
            // Twinkle between 0.35 and 1. It drives both the size and the brightness, so a star
            // shrinks as it dims.
            const float T = 0.35f + 0.65f * (0.5f + 0.5f * std::sin(6.28f * r(5) + (1.5f + 2.0f * r(4)) * t));
            const float rho = (0.5f + 0.5f * T) * (0.01f + 0.016f * r(6)) * H * p.size;
            const float K = 4.0f * rho;
            // The floor of 0.6 pixels keeps the rays of small stars from slipping between pixel
            // centres.
            const float sig = std::max(0.18f * rho, 0.6f);
            const float sig2 = sig * sig, core2 = 0.5f * rho * rho;
            const int64_t bx0 = std::max<int64_t>(0, base::saturating_cast<int64_t>(double(std::floor(x0 - K))));
            const int64_t bx1 =
                std::min<int64_t>(frame.width - 1, base::saturating_cast<int64_t>(double(std::ceil(x0 + K))));
            // The box is cut to the thread's band as well as to the frame; writing outside the
            // band would race with other threads.
            const int64_t by0 = std::max<int64_t>(
                band.first, std::max<int64_t>(0, base::saturating_cast<int64_t>(double(std::floor(y0 - K)))));
            const int64_t by1 = std::min<int64_t>(
                band.last - 1,
                std::min<int64_t>(frame.height - 1, base::saturating_cast<int64_t>(double(std::ceil(y0 + K)))));
            if (bx0 > bx1 || by0 > by1) continue;
            for (int64_t y = by0; y <= by1; ++y) {
                uint8_t* row = row_ptr(frame, uint32_t(y));
                const float dy = float(y) - y0;
                for (int64_t x = bx0; x <= bx1; ++x) {
                    const float dx = float(x) - x0;
                    // Two crossed rays, each narrow across and fading linearly to 0 at distance K,
                    // plus a round core. At the centre they sum to 2.6, so the cap at 1 comes
                    // before scaling by T and s; otherwise twinkle and strength would hardly show
                    // there.
                    float a = (std::exp(-dx * dx / sig2) * std::max(0.0f, 1.0f - std::fabs(dy) / K) +
                               std::max(0.0f, 1.0f - std::fabs(dx) / K) * std::exp(-dy * dy / sig2)) *
                                  0.8f +
                              std::exp(-(dx * dx + dy * dy) / core2);
                    a = std::min(a, 1.0f) * T * s;
                    // Such a light would change a byte by about one level at most.
                    if (!(a > 0.004f)) continue;
                    for (int c = 0; c < 3; ++c) row[x * 4 + c] = screen(row[x * 4 + c], colour[std::size_t(c)] * a);
                }
            }
        }
    });
}

}  // namespace media
