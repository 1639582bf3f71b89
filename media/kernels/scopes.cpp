// Scope counters over a sampled raster and their square-root normalisation.
#include "media/kernels/scopes.hpp"

#include "base/float.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace scopes_detail {

void scp_normalise(std::vector<float>& counts) {
    const float m = counts.empty() ? 0.0f : *std::max_element(counts.begin(), counts.end());
    const float d = std::sqrt(std::max(m, 1.0f));
    for (float& v : counts) v = std::sqrt(v) / d;
}

// The clamp is needed at the top edge: pure blue computes to about 64, one past the last cell.
inline size_t scp_vector_cell(float v) { return size_t(std::clamp(base::saturating_cast<int32_t>(v), 0, 63)); }

}  // namespace scopes_detail

using namespace scopes_detail;

Scopes compute_scopes(const BgraFrame& frame) {
    Scopes s;
    s.waveform.assign(8192, 0.0f);
    s.vectorscope.assign(4096, 0.0f);
    s.hist_red.assign(64, 0.0f);
    s.hist_green.assign(64, 0.0f);
    s.hist_blue.assign(64, 0.0f);
    s.hist_luma.assign(64, 0.0f);
    const uint64_t w = frame.width, h = frame.height;
    if (w == 0 || h == 0 || frame.data.size() < frame.expected_size()) return s;
    const uint64_t pixels = w * h;
    // Integer division, so 119,999 pixels still give step 1 and are all sampled, while 120,000
    // give step 2.
    const uint64_t step = std::max<uint64_t>(1, pixels / 60000);
    for (uint64_t i = 0; i < pixels; i += step) {
        const uint8_t* p = frame.data.data() + i * 4;
        if (p[3] == 0) continue;
        const float b = p[0], g = p[1], r = p[2];
        const float y = (0.7152f * g + 0.2126f * r) + 0.0722f * b;
        // Multiplying before dividing keeps the fraction: at width 1920, x = 1919 gives column
        // 127.
        const size_t column = size_t((i % w) * 128 / w);
        const size_t level = size_t(std::clamp(base::round_half_away(y / 255.0f * 63.0f), 0.0f, 63.0f));
        s.waveform[level * 128 + column] += 1.0f;
        // The negative divisor flips the axis, so strong red lands in row 0 and greys near row 32.
        const size_t row = scp_vector_cell(((r - y) / -1.5748f / 255.0f + 0.5f) * 64.0f);
        const size_t col = scp_vector_cell(((b - y) / 1.8556f / 255.0f + 0.5f) * 64.0f);
        s.vectorscope[row * 64 + col] += 1.0f;
        auto bin = [](float v) { return std::min<size_t>(63, size_t(std::floor(v * (1.0f / 256.0f) * 64.0f))); };
        s.hist_red[bin(r)] += 1.0f;
        s.hist_green[bin(g)] += 1.0f;
        s.hist_blue[bin(b)] += 1.0f;
        s.hist_luma[bin(y)] += 1.0f;
    }
    for (std::vector<float>* list :
         {&s.waveform, &s.vectorscope, &s.hist_red, &s.hist_green, &s.hist_blue, &s.hist_luma})
        scp_normalise(*list);
    return s;
}

}  // namespace media
