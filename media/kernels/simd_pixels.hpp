#pragma once
// The per-pixel work of the simple kernels, in two forms that must give the same bytes: the scalar
// functions here (the reference, also used for the pixels left over after the last whole vector) and
// the vector runs in simd.cpp. Each kernel's settings are worked out once into a params struct that
// both forms read, so they start from the same floats.
#include "base/float.hpp"
#include "core/forms/look.hpp"
#include "media/kernels/curves.hpp"
#include "media/kernels/simd.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace media::kpx {

// ---- basic adjustments -------------------------------------------------------------------------

inline float adj_clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Hold to [0, 1], × 255, + 0.5, truncate (round half up); NaN gives 0.
inline uint8_t adj_quantise(float v) {
    return base::saturating_cast<uint8_t>(std::clamp(adj_clamp01(v) * 255.0f + 0.5f, 0.0f, 255.0f));
}

inline float adj_luma709(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

struct AdjFilmConstants {
    float toe, centre, k, knee, soft, p, h_r, s_r, h_g, s_g, h_b, s_b, m;
};

inline constexpr AdjFilmConstants kAdjFilm[4] = {
    {0.025f, 0.45f, 0.14f, 0.82f, 0.18f, 0.85f, 0.045f, -0.035f, 0.012f, 0.015f, -0.04f, 0.055f, 0.35f},
    {0.035f, 0.5f, -0.06f, 0.78f, 0.22f, 0.85f, 0.0f, -0.015f, 0.0f, 0.008f, 0.0f, 0.022f, 0.3f},
    {0.02f, 0.45f, 0.16f, 0.82f, 0.18f, 0.9f, 0.065f, -0.065f, 0.02f, 0.025f, -0.06f, 0.075f, 0.35f},
    {0.03f, 0.45f, 0.22f, 0.82f, 0.18f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f},
};

inline float adj_film_tone(const AdjFilmConstants& c, float l) {
    const float inv = 1.0f - l;
    const float t0 = l + c.toe * (inv * inv * inv);
    const float d = t0 - c.centre;
    const float t1 = t0 + (1.0f - 2.0f * std::abs(d)) * (c.k * d);
    const float over = std::max(t1 - c.knee, 0.0f);
    return t1 - 0.1f * (over * over) / c.soft;
}

inline void adj_film_look(core::FilmLookPreset preset, float s, float& r, float& g, float& b) {
    const float r0 = r, g0 = g, b0 = b;
    const float l = adj_luma709(r0, g0, b0);
    const AdjFilmConstants& c = kAdjFilm[size_t(preset)];
    if (preset == core::FilmLookPreset::ClassicBw) {
        const float mono = 0.25f * r0 + 0.65f * g0 + 0.1f * b0;
        const float t = adj_film_tone(c, mono);
        r = g = b = adj_clamp01(t * s + l * (1.0f - s));
        return;
    }
    const float cb = -0.1146f * r0 - 0.3854f * g0 + 0.5f * b0;
    const float cr = 0.5f * r0 - 0.4542f * g0 - 0.0458f * b0;
    const float u = 0.8192f * cr - 0.5736f * cb;
    const float v = 0.5736f * cr + 0.8192f * cb;
    const float gate = (u > 0.015f && b0 < r0) ? 1.0f : 0.0f;
    const float cone = std::max(1.0f - std::abs(v) / std::max(0.45f * u, 0.000001f), 0.0f) * gate;
    const float rise = adj_clamp01(u / 0.05f);
    const float fall = std::min(std::max(u - 0.28f, 0.0f) / 0.15f, 1.0f);
    const float skin = adj_clamp01((1.0f - fall) * rise * cone);

    const float t = adj_film_tone(c, l);
    const float ratio = t / std::max(l, 0.0001f);
    const float inv_t = 1.0f - t;
    const float shadow = (1.0f - c.p * skin) * (inv_t * inv_t);
    const float high = t * t;
    float r2 = r0 * ratio + c.h_r * high + c.s_r * shadow;
    float g2 = g0 * ratio + c.h_g * high + c.s_g * shadow;
    float b2 = b0 * ratio + c.h_b * high + c.s_b * shadow;
    if (preset == core::FilmLookPreset::SoftFilm) {
        const float l2 = adj_luma709(r2, g2, b2);
        r2 = l2 + 0.9f * (r2 - l2);
        g2 = l2 + 0.9f * (g2 - l2);
        b2 = l2 + 0.9f * (b2 - l2);
    }
    const float chroma = std::max({r2, g2, b2}) - std::min({r2, g2, b2});
    const float keep = 1.0f - c.m * chroma * (1.0f - 0.5f * t);
    r2 *= keep;
    g2 *= keep;
    b2 *= keep;
    r = adj_clamp01(adj_clamp01(r2) * s + r0 * (1.0f - s));
    g = adj_clamp01(adj_clamp01(g2) * s + g0 * (1.0f - s));
    b = adj_clamp01(adj_clamp01(b2) * s + b0 * (1.0f - s));
}

// The sliders of the general (per-pixel) path, worked out once per frame.
struct AdjustParams {
    float gain = 0, offset = 0;  // affine level map of a byte
    float kh = 0, ks = 0, kt = 0, kg = 0;
    float split = 0, sat = 1, vignette = 0, film_s = 0;
    bool vignette_on = false, tone = false, split_on = false, film = false, sat_on = false;
    core::FilmLookPreset film_preset = core::FilmLookPreset(0);
};

// One pixel; dx2 and dy2 are the squared distances from the picture's centre (vignette).
inline void adjust_pixel(uint8_t* p, float dx2, float dy2, const AdjustParams& a) {
    auto affine = [&](float v) { return adj_clamp01(v * a.gain + a.offset); };
    float r = affine(float(p[2])), g = affine(float(p[1])), b = affine(float(p[0]));
    const float w = a.vignette_on ? 1.0f - std::min(2.0f * (dx2 + dy2), 1.0f) * 0.7f * a.vignette : 1.0f;
    if (a.tone) {
        const float l = adj_luma709(r, g, b);
        const float inv = 1.0f - l;
        const float e = a.kh * (l * l) + a.ks * (inv * inv);
        r += e + a.kt;
        g += e - a.kg;
        b += e - a.kt;
    }
    if (a.split_on) {
        const float l = adj_luma709(r, g, b);
        const float inv = 1.0f - l;
        const float hl = a.split * (l * l);
        const float sh = a.split * (inv * inv);
        r += 0.09f * hl - 0.07f * sh;
        g += 0.03f * hl + 0.015f * sh;
        b += -0.08f * hl + 0.06f * sh;
    }
    if (a.film) adj_film_look(a.film_preset, a.film_s, r, g, b);
    if (a.sat_on) {
        const float l = adj_luma709(r, g, b);
        r = l + (r - l) * a.sat;
        g = l + (g - l) * a.sat;
        b = l + (b - l) * a.sat;
    }
    p[2] = adj_quantise(r * w);
    p[1] = adj_quantise(g * w);
    p[0] = adj_quantise(b * w);
}

// ---- chroma key --------------------------------------------------------------------------------

inline float chk_chroma_cb(float r, float g, float b) { return -0.1687f * r - 0.3313f * g + 0.5f * b; }
inline float chk_chroma_cr(float r, float g, float b) { return 0.5f * r - 0.4187f * g - 0.0813f * b; }
inline float chk_smooth(float s) { return s * s * (3.0f - 2.0f * s); }

struct ChromaKeyParams {
    float inner = 0, ramp = 1, spill = 1, kcb = 0, kcr = 0;
    int dom = 1, o1 = 0, o2 = 2;  // byte of the key's dominant channel and of the other two
};

inline void chroma_key_pixel(uint8_t* p, const ChromaKeyParams& k) {
    const float b = p[0], g = p[1], r = p[2];
    const float dcb = chk_chroma_cb(r, g, b) - k.kcb, dcr = chk_chroma_cr(r, g, b) - k.kcr;
    const float d = std::sqrt(dcb * dcb + dcr * dcr);
    const float m = chk_smooth(std::clamp((d - k.inner) / k.ramp, 0.0f, 1.0f));
    if (m < 1.0f) {
        const float ref = (float(p[k.o1]) + float(p[k.o2])) * 0.5f;
        const float v = p[k.dom];
        if (v > ref) {
            const float t = std::clamp((d - k.inner) / k.spill, 0.0f, 1.0f);
            const float keep = 1.0f - chk_smooth(t);
            p[k.dom] = uint8_t(std::clamp(base::round_half_away(v - (v - ref) * keep), 0.0f, 255.0f));
        }
    }
    p[3] = uint8_t(std::clamp(base::round_half_away(m * float(p[3])), 0.0f, 255.0f));
}

// ---- normal-mode layer blend onto an opaque canvas ---------------------------------------------

// `op` is the layer opacity already held to [0, 1] (NaN as 0).
inline void blend_normal_pixel(uint8_t* d, const uint8_t* s, float op) {
    const float a = (float(s[3]) / 255.0f) * op;
    const float keep = 1.0f - a;
    for (int c = 0; c < 3; ++c) {
        const float v = std::round(float(d[c]) * keep + float(s[c]) * a);
        d[c] = uint8_t(std::clamp(v, 0.0f, 255.0f));
    }
    d[3] = 255;
}

// ---- 3D LUT, trilinear ---------------------------------------------------------------------------

// Per input byte and axis the lower grid index and the fraction towards the next; `e` holds the
// N³ output colours as red, green, blue floats, red index fastest.
struct LutParams {
    const float* e = nullptr;
    int32_t n = 0;
    std::array<int32_t, 256> ir{}, ig{}, ib{};
    std::array<float, 256> fr{}, fg{}, fb{};
};

inline float lut_lerp(float a, float b, float t) { return a + (b - a) * t; }

inline void lut_pixel(uint8_t* p, const LutParams& l) {
    const size_t n = size_t(l.n);
    const float fr = l.fr[p[2]], fg = l.fg[p[1]], fb = l.fb[p[0]];
    const size_t base = size_t(l.ir[p[2]]) + n * (size_t(l.ig[p[1]]) + n * size_t(l.ib[p[0]]));
    const size_t dr = 1, dg = n, db = n * n;
    auto at = [&](size_t i, int c) { return l.e[i * 3 + size_t(c)]; };
    float out[3];
    for (int c = 0; c < 3; ++c) {
        const float c00 = lut_lerp(at(base, c), at(base + dr, c), fr);
        const float c10 = lut_lerp(at(base + dg, c), at(base + dg + dr, c), fr);
        const float c01 = lut_lerp(at(base + db, c), at(base + db + dr, c), fr);
        const float c11 = lut_lerp(at(base + db + dg, c), at(base + db + dg + dr, c), fr);
        out[c] = lut_lerp(lut_lerp(c00, c10, fg), lut_lerp(c01, c11, fg), fb);
    }
    p[2] = adj_quantise(out[0]);
    p[1] = adj_quantise(out[1]);
    p[0] = adj_quantise(out[2]);
}

// ---- vector runs --------------------------------------------------------------------------------
// Each handles the leading whole vectors of `pixels` on `path` and returns how many pixels it did
// (0 on the scalar path or where the path is not built); the caller finishes with the scalar form.

// The three byte tables, and as 32-bit words already shifted to their byte's place in a pixel word.
struct WideTables {
    ChannelTable blue, green, red;
    std::array<uint32_t, 256> b, g, r;
};
[[nodiscard]] WideTables wide_tables(const ChannelTable& blue, const ChannelTable& green, const ChannelTable& red);

size_t channel_tables_run(SimdPath path, uint8_t* p, size_t pixels, const WideTables& t);
size_t adjust_run(SimdPath path, uint8_t* p, size_t pixels, const float* dx2, float dy2, const AdjustParams& a);
size_t chroma_key_run(SimdPath path, uint8_t* p, size_t pixels, const ChromaKeyParams& k);
size_t lut_run(SimdPath path, uint8_t* p, size_t pixels, const LutParams& l);
size_t blend_normal_run(SimdPath path, uint8_t* dst, const uint8_t* src, size_t pixels, float op);

}  // namespace media::kpx
