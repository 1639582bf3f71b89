// The vector forms of the simple per-pixel kernels, written once over GCC vector types of kLanes
// floats. No include guard on purpose: simd.cpp includes this file once per instruction path, each
// time inside that path's own namespace and target region, after defining kLanes, vsqrt() and vgather().
//
// Each line repeats the scalar reference in simd_pixels.hpp operation for operation, in the same
// order and with the same comparisons, so that every lane rounds exactly as the scalar code does:
//   std::min(a, b) = b < a ? b : a        std::max(a, b) = a < b ? b : a
//   std::clamp(v, lo, hi) = v < lo ? lo : (hi < v ? hi : v)   (NaN passes through, as in the scalar)

using F = float __attribute__((vector_size(kLanes * 4)));
using I = int32_t __attribute__((vector_size(kLanes * 4)));
using U = uint32_t __attribute__((vector_size(kLanes * 4)));

inline F fs(float v) {
    F r;
    for (size_t i = 0; i < kLanes; ++i) r[i] = v;
    return r;
}
inline F vmin(F a, F b) { return b < a ? b : a; }
inline F vmax(F a, F b) { return a < b ? b : a; }
inline F vclamp(F v, F lo, F hi) { return v < lo ? lo : (hi < v ? hi : v); }
inline F vclamp01(F v) { return vclamp(v, fs(0.0f), fs(1.0f)); }
inline F vabs(F v) { return (F)((U)v & 0x7fffffffu); }

// std::round (halves away from zero) for |v| < 2^31: the truncated value plus the rounding step;
// v − trunc(v) is exact in floats.
inline F vround(F v) {
    const F t = __builtin_convertvector(__builtin_convertvector(v, I), F);
    const F diff = v - t;
    return t + (diff >= 0.5f ? fs(1.0f) : (diff <= -0.5f ? fs(-1.0f) : fs(0.0f)));
}

inline U vload(const uint8_t* p) {
    U v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void vstore(uint8_t* p, U v) { std::memcpy(p, &v, sizeof v); }
// Byte `b` (0 … 3) of every pixel as a float.
inline F vbyte(U px, int b) { return __builtin_convertvector((I)((px >> (8 * b)) & 0xffu), F); }
// A float in [0, 255] with an integral value back to a byte lane.
inline U vlane(F v) { return (U) __builtin_convertvector(v, I); }

// kpx::adj_quantise: hold to [0, 1], × 255, + 0.5, hold to [0, 255], NaN as 0, truncate.
inline U vquantise(F v) {
    F c = vclamp(vclamp01(v) * 255.0f + 0.5f, fs(0.0f), fs(255.0f));
    c = c == c ? c : fs(0.0f);
    return vlane(c);
}

inline F vluma709(F r, F g, F b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

// ---- basic adjustments -------------------------------------------------------------------------

inline F vfilm_tone(const kpx::AdjFilmConstants& c, F l) {
    const F inv = 1.0f - l;
    const F t0 = l + c.toe * (inv * inv * inv);
    const F d = t0 - c.centre;
    const F t1 = t0 + (1.0f - 2.0f * vabs(d)) * (c.k * d);
    const F over = vmax(t1 - c.knee, fs(0.0f));
    return t1 - 0.1f * (over * over) / c.soft;
}

inline void vfilm_look(core::FilmLookPreset preset, float s, F& r, F& g, F& b) {
    const F r0 = r, g0 = g, b0 = b;
    const F l = vluma709(r0, g0, b0);
    const kpx::AdjFilmConstants& c = kpx::kAdjFilm[size_t(preset)];
    if (preset == core::FilmLookPreset::ClassicBw) {
        const F mono = 0.25f * r0 + 0.65f * g0 + 0.1f * b0;
        const F t = vfilm_tone(c, mono);
        r = g = b = vclamp01(t * s + l * (1.0f - s));
        return;
    }
    const F cb = -0.1146f * r0 - 0.3854f * g0 + 0.5f * b0;
    const F cr = 0.5f * r0 - 0.4542f * g0 - 0.0458f * b0;
    const F u = 0.8192f * cr - 0.5736f * cb;
    const F v = 0.5736f * cr + 0.8192f * cb;
    const F gate = ((u > 0.015f) & (b0 < r0)) ? fs(1.0f) : fs(0.0f);
    const F cone = vmax(1.0f - vabs(v) / vmax(0.45f * u, fs(0.000001f)), fs(0.0f)) * gate;
    const F rise = vclamp01(u / 0.05f);
    const F fall = vmin(vmax(u - 0.28f, fs(0.0f)) / 0.15f, fs(1.0f));
    const F skin = vclamp01((1.0f - fall) * rise * cone);

    const F t = vfilm_tone(c, l);
    const F ratio = t / vmax(l, fs(0.0001f));
    const F inv_t = 1.0f - t;
    const F shadow = (1.0f - c.p * skin) * (inv_t * inv_t);
    const F high = t * t;
    F r2 = r0 * ratio + c.h_r * high + c.s_r * shadow;
    F g2 = g0 * ratio + c.h_g * high + c.s_g * shadow;
    F b2 = b0 * ratio + c.h_b * high + c.s_b * shadow;
    if (preset == core::FilmLookPreset::SoftFilm) {
        const F l2 = vluma709(r2, g2, b2);
        r2 = l2 + 0.9f * (r2 - l2);
        g2 = l2 + 0.9f * (g2 - l2);
        b2 = l2 + 0.9f * (b2 - l2);
    }
    const F chroma = vmax(vmax(r2, g2), b2) - vmin(vmin(r2, g2), b2);
    const F keep = 1.0f - c.m * chroma * (1.0f - 0.5f * t);
    r2 *= keep;
    g2 *= keep;
    b2 *= keep;
    r = vclamp01(vclamp01(r2) * s + r0 * (1.0f - s));
    g = vclamp01(vclamp01(g2) * s + g0 * (1.0f - s));
    b = vclamp01(vclamp01(b2) * s + b0 * (1.0f - s));
}

inline size_t adjust_vec(uint8_t* p, size_t pixels, const float* dx2, float dy2, const kpx::AdjustParams& a) {
    size_t i = 0;
    for (; i + kLanes <= pixels; i += kLanes) {
        uint8_t* q = p + i * 4;
        const U px = vload(q);
        F r = vclamp01(vbyte(px, 2) * a.gain + a.offset);
        F g = vclamp01(vbyte(px, 1) * a.gain + a.offset);
        F b = vclamp01(vbyte(px, 0) * a.gain + a.offset);
        F w = fs(1.0f);
        if (a.vignette_on) {
            F d;
            std::memcpy(&d, dx2 + i, sizeof d);
            w = 1.0f - vmin(2.0f * (d + dy2), fs(1.0f)) * 0.7f * a.vignette;
        }
        if (a.tone) {
            const F l = vluma709(r, g, b);
            const F inv = 1.0f - l;
            const F e = a.kh * (l * l) + a.ks * (inv * inv);
            r += e + a.kt;
            g += e - a.kg;
            b += e - a.kt;
        }
        if (a.split_on) {
            const F l = vluma709(r, g, b);
            const F inv = 1.0f - l;
            const F hl = a.split * (l * l);
            const F sh = a.split * (inv * inv);
            r += 0.09f * hl - 0.07f * sh;
            g += 0.03f * hl + 0.015f * sh;
            b += -0.08f * hl + 0.06f * sh;
        }
        if (a.film) vfilm_look(a.film_preset, a.film_s, r, g, b);
        if (a.sat_on) {
            const F l = vluma709(r, g, b);
            r = l + (r - l) * a.sat;
            g = l + (g - l) * a.sat;
            b = l + (b - l) * a.sat;
        }
        const U out = (px & 0xff000000u) | vquantise(r * w) << 16 | vquantise(g * w) << 8 | vquantise(b * w);
        vstore(q, out);
    }
    return i;
}

// ---- chroma key --------------------------------------------------------------------------------

inline F vsmooth(F s) { return s * s * (3.0f - 2.0f * s); }

inline size_t chroma_key_vec(uint8_t* p, size_t pixels, const kpx::ChromaKeyParams& k) {
    size_t i = 0;
    for (; i + kLanes <= pixels; i += kLanes) {
        uint8_t* q = p + i * 4;
        U px = vload(q);
        const F ch[3] = {vbyte(px, 0), vbyte(px, 1), vbyte(px, 2)};
        const F b = ch[0], g = ch[1], r = ch[2];
        const F dcb = (-0.1687f * r - 0.3313f * g + 0.5f * b) - k.kcb;
        const F dcr = (0.5f * r - 0.4187f * g - 0.0813f * b) - k.kcr;
        const F d = vsqrt(dcb * dcb + dcr * dcr);
        const F m = vsmooth(vclamp((d - k.inner) / k.ramp, fs(0.0f), fs(1.0f)));
        const F ref = (ch[k.o1] + ch[k.o2]) * 0.5f;
        const F v = ch[k.dom];
        const F t = vclamp((d - k.inner) / k.spill, fs(0.0f), fs(1.0f));
        const F keep = 1.0f - vsmooth(t);
        const F pulled = vclamp(vround(v - (v - ref) * keep), fs(0.0f), fs(255.0f));
        const F dom = ((m < 1.0f) & (v > ref)) ? pulled : v;
        const F alpha = vclamp(vround(m * vbyte(px, 3)), fs(0.0f), fs(255.0f));
        const int shift = 8 * k.dom;
        px = (px & ~(0xffu << shift) & 0x00ffffffu) | vlane(dom) << shift | vlane(alpha) << 24;
        vstore(q, px);
    }
    return i;
}

// ---- normal-mode blend -------------------------------------------------------------------------

inline size_t blend_normal_vec(uint8_t* dst, const uint8_t* src, size_t pixels, float op) {
    size_t i = 0;
    for (; i + kLanes <= pixels; i += kLanes) {
        const U s = vload(src + i * 4), d = vload(dst + i * 4);
        const F a = (vbyte(s, 3) / 255.0f) * op;
        const F keep = 1.0f - a;
        U out = U{} + 0xff000000u;  // every drawn pixel leaves opaque
        for (int c = 0; c < 3; ++c) {
            const F v = vround(vbyte(d, c) * keep + vbyte(s, c) * a);
            out |= vlane(vclamp(v, fs(0.0f), fs(255.0f))) << (8 * c);
        }
        vstore(dst + i * 4, out);
    }
    return i;
}

// ---- 3D LUT, trilinear ---------------------------------------------------------------------------

inline F vlerp(F a, F b, F t) { return a + (b - a) * t; }

inline size_t lut_vec(uint8_t* p, size_t pixels, const kpx::LutParams& l) {
    const int32_t n = l.n;
    // Float offsets of the eight corners from the lower one (three floats per entry).
    const int32_t dr = 3, dg = 3 * n, db = 3 * n * n;
    size_t i = 0;
    for (; i + kLanes <= pixels; i += kLanes) {
        uint8_t* q = p + i * 4;
        const U px = vload(q);
        const I br = (I)(px >> 16 & 0xffu), bg = (I)(px >> 8 & 0xffu), bb = (I)(px & 0xffu);
        F fr, fg, fb;
        I base;
        for (size_t k = 0; k < kLanes; ++k) {
            fr[k] = l.fr[size_t(br[k])];
            fg[k] = l.fg[size_t(bg[k])];
            fb[k] = l.fb[size_t(bb[k])];
            base[k] = 3 * (l.ir[size_t(br[k])] + n * (l.ig[size_t(bg[k])] + n * l.ib[size_t(bb[k])]));
        }
        F out[3];
        for (int c = 0; c < 3; ++c) {
            const float* e = l.e + c;
            const F c00 = vlerp(vgather(e, base), vgather(e, base + dr), fr);
            const F c10 = vlerp(vgather(e, base + dg), vgather(e, base + dg + dr), fr);
            const F c01 = vlerp(vgather(e, base + db), vgather(e, base + db + dr), fr);
            const F c11 = vlerp(vgather(e, base + db + dg), vgather(e, base + db + dg + dr), fr);
            out[c] = vlerp(vlerp(c00, c10, fg), vlerp(c01, c11, fg), fb);
        }
        vstore(q, (px & 0xff000000u) | vquantise(out[0]) << 16 | vquantise(out[1]) << 8 | vquantise(out[2]));
    }
    return i;
}
