// Look sliders in 32-bit floats: a separable table path when only per-channel sliders are set,
// otherwise a per-pixel path in row bands.
#include "media/kernels/adjust.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace media {

namespace adjust_detail {

inline float adj_clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Hold to [0, 1], × 255, + 0.5, truncate (round half up); NaN gives 0.
inline uint8_t adj_quantise(float v) {
  return base::saturating_cast<uint8_t>(std::clamp(adj_clamp01(v) * 255.0f + 0.5f, 0.0f, 255.0f));
}

inline float adj_luma709(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

struct AdjFilmConstants {
  float toe, centre, k, knee, soft, p, h_r, s_r, h_g, s_g, h_b, s_b, m;
};

constexpr AdjFilmConstants kAdjFilm[4] = {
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

void adj_film_look(core::FilmLookPreset preset, float s, float& r, float& g, float& b) {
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

bool adj_sliders_neutral(const core::Look& l) {
  return l.exposure == 0 && l.brightness == 0 && l.contrast == 0 && l.highlights == 0 && l.shadows == 0 &&
         l.saturation == 0 && l.temperature == 0 && l.tint == 0 && l.fade == 0 && l.vignette == 0 && l.split == 0 &&
         !l.film_look.has_value();
}

}  // namespace adjust_detail

using namespace adjust_detail;

float decode_log_profile(core::LogProfile profile, float x) {
  float y = 0.0f;
  switch (profile) {
    case core::LogProfile::AppleLog:
      if (x >= 0.20855926f) y = std::exp2((x - 0.693369448f) / 0.0855047926f) - 0.00964052044f;
      else if (x > 0.0f) y = std::sqrt(std::max(x / 47.2871132f, 0.0f)) - 0.0564108789f;
      else y = 0.0f;
      break;
    case core::LogProfile::SonySLog3: {
      const float c = 1023.0f * x;
      if (c >= 171.210297f) y = std::pow(10.0f, (c - 420.0f) / 261.5f) * 0.19f - 0.01f;
      else y = (c - 95.0f) * 0.01125f / 76.2102966f;
      break;
    }
    case core::LogProfile::CanonCLog3:
      if (x < 0.0407616198f) y = (std::pow(10.0f, (0.0762320906f - x) / 0.428899109f) - 1.0f) / -14.9832497f;
      else if (x <= 0.105357103f) y = (x - 0.0730593577f) / 2.30698156f;
      else y = (std::pow(10.0f, (x - 0.0698866323f) / 0.428899109f) - 1.0f) / 14.9832497f;
      break;
  }
  y = std::max(y, 0.0f);
  const float d = y < 0.018f ? 4.5f * y : 1.099f * std::pow(y, 0.45f) - 0.099f;
  return adj_clamp01(d);
}

void apply_byte_table(BgraFrame& frame, const ChannelTable& table, size_t chunk_bytes) {
  const size_t bytes = std::min(frame.data.size(), frame.expected_size());
  const size_t chunk = std::max<size_t>(chunk_bytes / 4 * 4, 4);
  uint8_t* data = frame.data.data();
  base::parallel_chunks(bytes, chunk, [&](size_t begin, size_t end) {
    for (size_t i = begin; i + 4 <= end; i += 4) {
      data[i] = table[data[i]];
      data[i + 1] = table[data[i + 1]];
      data[i + 2] = table[data[i + 2]];
    }
  });
}

void apply_basic_adjustments_region(BgraFrame& frame, const core::Look& look, uint32_t x_offset, uint32_t y_offset,
                                    uint32_t full_width, uint32_t full_height) {
  if (adj_sliders_neutral(look) && !look.log_profile) return;
  if (frame.width == 0 || frame.height == 0 || frame.data.size() < frame.expected_size()) return;
  const float gain = std::exp2(1.5f * look.exposure) / 255.0f * (1.0f + look.contrast) * (1.0f - look.fade / 4.0f);
  const float offset =
      ((0.2f * look.brightness - 0.5f) * (1.0f + look.contrast) + 0.5f) * (1.0f - look.fade / 4.0f) + look.fade / 4.0f;
  auto affine = [&](float v) { return adj_clamp01(v * gain + offset); };
  const float kh = 0.3f * look.highlights, ks = 0.3f * look.shadows;
  const float kt = 0.12f * look.temperature, kg = 0.08f * look.tint;
  const float sat = 1.0f + look.saturation;
  const float fw = full_width == 0 ? 1.0f : float(full_width);
  const float fh = full_height == 0 ? 1.0f : float(full_height);
  const size_t row_bytes = size_t(frame.width) * 4;

  if (look.log_profile) {
    ChannelTable t{};
    for (int k = 0; k < 256; ++k) t[size_t(k)] = adj_quantise(decode_log_profile(*look.log_profile, float(k) / 255.0f));
    apply_byte_table(frame, t, row_bytes);
    if (adj_sliders_neutral(look)) return;
  }

  if (look.split == 0 && !look.film_look && kh == 0 && ks == 0 && sat == 1 && !(look.vignette > 0)) {
    ChannelTable red{}, green{}, blue{};
    for (int k = 0; k < 256; ++k) {
      const float b = affine(float(k));
      red[size_t(k)] = adj_quantise(adj_clamp01(b + kt));
      green[size_t(k)] = adj_quantise(adj_clamp01(b - kg));
      blue[size_t(k)] = adj_quantise(adj_clamp01(b - kt));
    }
    apply_channel_tables(frame, blue, green, red);
    return;
  }

  std::vector<float> col_dx2(frame.width);
  for (uint32_t x = 0; x < frame.width; ++x) {
    const float d = (float(x_offset) + float(x)) / fw - 0.5f;
    col_dx2[x] = d * d;
  }
  const bool vignette = look.vignette > 0;
  const bool tone = kh != 0 || ks != 0 || kt != 0 || kg != 0;
  const bool film = look.film_look.has_value() && look.film_strength > 0;
  const float film_s = std::min(look.film_strength, 1.0f);
  const size_t rows_per_chunk = std::max<size_t>(std::min<size_t>(frame.height, 16), 1);
  uint8_t* data = frame.data.data();
  base::parallel_rows(frame.height, rows_per_chunk, [&](size_t begin, size_t end) {
    for (size_t y = begin; y < end; ++y) {
      const float dyv = (float(y_offset) + float(y)) / fh - 0.5f;
      const float dy2 = dyv * dyv;
      uint8_t* p = data + y * row_bytes;
      for (size_t x = 0; x < frame.width; ++x, p += 4) {
        float r = affine(float(p[2])), g = affine(float(p[1])), b = affine(float(p[0]));
        const float w = vignette ? 1.0f - std::min(2.0f * (col_dx2[x] + dy2), 1.0f) * 0.7f * look.vignette : 1.0f;
        if (tone) {
          const float l = adj_luma709(r, g, b);
          const float inv = 1.0f - l;
          const float e = kh * (l * l) + ks * (inv * inv);
          r += e + kt;
          g += e - kg;
          b += e - kt;
        }
        if (look.split != 0) {
          const float l = adj_luma709(r, g, b);
          const float inv = 1.0f - l;
          const float hl = look.split * (l * l);
          const float sh = look.split * (inv * inv);
          r += 0.09f * hl - 0.07f * sh;
          g += 0.03f * hl + 0.015f * sh;
          b += -0.08f * hl + 0.06f * sh;
        }
        if (film) adj_film_look(*look.film_look, film_s, r, g, b);
        if (sat != 1.0f) {
          const float l = adj_luma709(r, g, b);
          r = l + (r - l) * sat;
          g = l + (g - l) * sat;
          b = l + (b - l) * sat;
        }
        p[2] = adj_quantise(r * w);
        p[1] = adj_quantise(g * w);
        p[0] = adj_quantise(b * w);
      }
    }
  });
}

void apply_basic_adjustments(BgraFrame& frame, const core::Look& look) {
  apply_basic_adjustments_region(frame, look, 0, 0, frame.width, frame.height);
}

}  // namespace media
