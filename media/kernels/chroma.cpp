// Chroma key on the BT.601 colour-difference plane.
#include "media/kernels/chroma.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"
#include "media/kernels/simd_pixels.hpp"

#include <algorithm>
#include <cmath>

namespace media {

using kpx::chk_chroma_cb;
using kpx::chk_chroma_cr;

// Turns the key's settings into constants once, then keys each whole pixel the buffer really
// holds, even when that is fewer than the frame size calls for.
void apply_chroma_key(BgraFrame& frame, const core::ChromaKey& key) {
    const size_t bytes = std::min(frame.data.size(), frame.expected_size()) / 4 * 4;
    if (bytes < 4) return;
    // NaN fails the self-comparison and becomes 0; std::clamp alone would let it through.
    auto unit = [](float v) { return v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    // Strength moves the inner limit from 12 to 82, and softness puts the outer one 6 to 46 beyond
    // it. Strength 0.5 with softness 0.4 gives inner 47, outer 69, ramp 22 and spill 52.
    const float inner = unit(key.strength) * 70.0f + 12.0f;
    const float outer = inner + 6.0f + unit(key.soft) * 40.0f;
    const float ramp = std::max(outer - inner, 1e-6f);
    const float spill = std::max(outer + 30.0f - inner, 1e-6f);
    // Byte index of the key's dominant channel (1 green, 2 red, 0 blue) and of the other two.
    const int dom = key.g >= key.r && key.g >= key.b ? 1 : (key.b < key.r ? 2 : 0);
    const int o1 = dom == 0 ? 1 : 0, o2 = dom == 2 ? 1 : 2;
    kpx::ChromaKeyParams k;
    k.inner = inner;
    k.ramp = ramp;
    k.spill = spill;
    k.dom = dom;
    k.o1 = o1;
    k.o2 = o2;
    k.kcb = chk_chroma_cb(key.r, key.g, key.b);
    k.kcr = chk_chroma_cr(key.r, key.g, key.b);
    const SimdPath path = simd_path();
    uint8_t* data = frame.data.data();
    // Pixels are independent, so chunks give the same bytes on any number of threads.
    base::parallel_chunks(bytes / 4, 4096, [&](size_t begin, size_t end) {
        uint8_t* p = data + begin * 4;
        const size_t n = end - begin;
        // chroma_key_run returns the number of pixels it has done; the scalar version completes
        // the chunk.
        for (size_t i = kpx::chroma_key_run(path, p, n, k); i < n; ++i) kpx::chroma_key_pixel(p + i * 4, k);
    });
}

// Averages the frame's border, where a backdrop is most likely to show, and proposes that colour
// as the key. Returns none for frames under 4 pixels on a side, short buffers and borders with too
// little colour.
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
    // Each edge is sampled at every second pixel. The corner at (0, 0) is taken by both loops and
    // so counts twice, which hardly shifts the mean.
    for (uint32_t x = 0; x < w; x += 2) {
        take(x, 0);
        take(x, h - 1);
    }
    for (uint32_t y = 0; y < h; y += 2) {
        take(0, y);
        take(w - 1, y);
    }
    const double mb = sum[0] / double(n), mg = sum[1] / double(n), mr = sum[2] / double(n);
    const float cb = chk_chroma_cb(float(mr), float(mg), float(mb)),
                cr = chk_chroma_cr(float(mr), float(mg), float(mb));
    // Distance from neutral grey on the colour-difference plane. White, grey or black borders have
    // almost none and yield no key, as does a border whose mixed colours cancel out in the mean.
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
