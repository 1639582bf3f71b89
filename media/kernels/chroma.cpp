// Chroma key on the BT.601 colour-difference plane.
#include "media/kernels/chroma.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace chroma_detail {

inline float chk_chroma_cb(float r, float g, float b) { return -0.1687f * r - 0.3313f * g + 0.5f * b; }
inline float chk_chroma_cr(float r, float g, float b) { return 0.5f * r - 0.4187f * g - 0.0813f * b; }
inline float chk_smooth(float s) { return s * s * (3.0f - 2.0f * s); }

}  // namespace chroma_detail

using namespace chroma_detail;

void apply_chroma_key(BgraFrame& frame, const core::ChromaKey& key) {
  const size_t bytes = std::min(frame.data.size(), frame.expected_size()) / 4 * 4;
  if (bytes < 4) return;
  auto unit = [](float v) { return v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
  const float inner = unit(key.strength) * 70.0f + 12.0f;
  const float outer = inner + 6.0f + unit(key.soft) * 40.0f;
  const float ramp = std::max(outer - inner, 1e-6f);
  const float spill = std::max(outer + 30.0f - inner, 1e-6f);
  // Byte index of the key's dominant channel (1 green, 2 red, 0 blue) and of the other two.
  const int dom = key.g >= key.r && key.g >= key.b ? 1 : (key.b < key.r ? 2 : 0);
  const int o1 = dom == 0 ? 1 : 0, o2 = dom == 2 ? 1 : 2;
  const float kcb = chk_chroma_cb(key.r, key.g, key.b), kcr = chk_chroma_cr(key.r, key.g, key.b);
  uint8_t* data = frame.data.data();
  // Pixels are independent, so chunks give the same bytes on any number of threads.
  base::parallel_chunks(bytes, 4096, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; i += 4) {
      uint8_t* p = data + i;
      const float b = p[0], g = p[1], r = p[2];
      const float dcb = chk_chroma_cb(r, g, b) - kcb, dcr = chk_chroma_cr(r, g, b) - kcr;
      const float d = std::sqrt(dcb * dcb + dcr * dcr);
      const float m = chk_smooth(std::clamp((d - inner) / ramp, 0.0f, 1.0f));
      if (m < 1.0f) {
        const float ref = (float(p[o1]) + float(p[o2])) * 0.5f;
        const float v = p[dom];
        if (v > ref) {
          const float t = std::clamp((d - inner) / spill, 0.0f, 1.0f);
          const float k = 1.0f - chk_smooth(t);
          p[dom] = uint8_t(std::clamp(base::round_half_away(v - (v - ref) * k), 0.0f, 255.0f));
        }
      }
      p[3] = uint8_t(std::clamp(base::round_half_away(m * float(p[3])), 0.0f, 255.0f));
    }
  });
}

std::optional<core::ChromaKey> detect_key_color(const BgraFrame& frame) {
  const uint32_t w = frame.width, h = frame.height;
  if (w < 4 || h < 4 || frame.data.size() < frame.expected_size()) return std::nullopt;
  double sum[3] = {0, 0, 0};
  uint64_t n = 0;
  auto take = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = frame.data.data() + (size_t(y) * w + x) * 4;
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
    ++n;
  };
  for (uint32_t x = 0; x < w; x += 2) {
    take(x, 0);
    take(x, h - 1);
  }
  for (uint32_t y = 0; y < h; y += 2) {
    take(0, y);
    take(w - 1, y);
  }
  const double mb = sum[0] / double(n), mg = sum[1] / double(n), mr = sum[2] / double(n);
  const float cb = chk_chroma_cb(float(mr), float(mg), float(mb)), cr = chk_chroma_cr(float(mr), float(mg), float(mb));
  if (!(std::hypot(cb, cr) > 30.0f)) return std::nullopt;
  core::ChromaKey key;
  key.strength = 0.5f;
  key.soft = 0.4f;
  key.r = base::saturating_cast<uint8_t>(std::clamp(mr, 0.0, 255.0));
  key.g = base::saturating_cast<uint8_t>(std::clamp(mg, 0.0, 255.0));
  key.b = base::saturating_cast<uint8_t>(std::clamp(mb, 0.0, 255.0));
  return key;
}

}  // namespace media
