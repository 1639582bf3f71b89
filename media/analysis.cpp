/*
 * Each function builds a new value from its arguments alone and keeps no state, so calls may come
 * in any order. The picture helpers check sizes or stop at the shortest input instead of reading
 * past it. The random draws hash a key with a separate constant for each item, so the same key
 * gives the same picture on every run.
 */
#include "media/analysis.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

constexpr uint64_t kAnF = 0x517cc1b727220a95ull;
constexpr uint64_t kAnG = 0x9E3779B97F4A7C15ull;

// Leaves out the finaliser's last step, which splitmix_full adds. That step (y >> 31) changes only
// bits 0 to 32, so splitmix_unit, which reads bits 40 to 63, can do without it.
uint64_t an_mix(uint64_t z) {
    uint64_t y = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    return (y ^ (y >> 27)) * 0x94d049bb133111ebull;
}

}  // namespace

std::optional<std::vector<GridPoint>> stabilize_sample_grid(uint32_t w, uint32_t h, uint32_t ow, uint32_t oh) {
    if (w != ow || h != oh || w <= 49 || h <= 49) return std::nullopt;
    std::vector<GridPoint> pts;
    // The size check above keeps w - 50 from wrapping. Multiplying before dividing puts the last
    // column exactly at w - 37: for w = 1920 the columns start at 13, 280 and end at 1883.
    for (uint32_t j = 0; j < 6; ++j)
        for (uint32_t i = 0; i < 8; ++i) pts.push_back({13 + (w - 50) * i / 7, 13 + (h - 50) * j / 5});
    return pts;
}

std::vector<uint8_t> alpha_to_mask(std::span<const float> alphas) {
    std::vector<uint8_t> out(alphas.size());
    for (size_t i = 0; i < alphas.size(); ++i) out[i] = alphas[i] > 0.45f ? 1 : 0;
    return out;
}

std::vector<size_t> border_seeds(std::span<const uint8_t> mask, size_t n) {
    std::vector<size_t> out;
    // Tests for n × n entries by division, so a large n cannot overflow the product; n = 0 passes
    // and yields an empty list.
    if (mask.size() / std::max<size_t>(n, 1) < n) return out;
    for (size_t i = 0; i < n; ++i)
        for (size_t idx : {i, n * (n - 1) + i, n * i, n * i + n - 1})
            if (mask[idx] == 0) out.push_back(idx);
    return out;
}

std::vector<size_t> border_seeds(std::span<const uint8_t> mask) { return border_seeds(mask, 256); }

std::vector<float> guide_luma(std::span<const uint8_t> bgra) {
    std::vector<float> out(bgra.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (0.114f * bgra[i * 4] + 0.587f * bgra[i * 4 + 1] + 0.299f * bgra[i * 4 + 2]) / 255.0f;
    return out;
}

// Entry 0 of the result belongs to index `first`, not to index 0.
std::vector<float> guided_output(std::span<const float> a, std::span<const float> b, std::span<const float> guide,
                                 size_t first, size_t last) {
    std::vector<float> out;
    for (size_t i = first; i < last && i < a.size() && i < b.size() && i < guide.size(); ++i)
        out.push_back(a[i] * guide[i] + b[i]);
    return out;
}

std::vector<size_t> busy_rows(std::span<const float> map, size_t w, size_t first, size_t last) {
    std::vector<size_t> out;
    for (size_t y = first; y < last && (y + 1) * w <= map.size(); ++y) {
        size_t count = 0;
        for (size_t x = 0; x < w; ++x) count += map[y * w + x] > 0.5f;
        // Whole-number division: at w = 256 a row needs 6 values, and below 50 a single one is
        // enough.
        if (count > w / 50) out.push_back(y);
    }
    return out;
}

uint64_t splitmix_full(uint64_t z) {
    uint64_t y = an_mix(z);
    return y ^ (y >> 31);
}

double splitmix_unit(uint64_t z) { return double(an_mix(z) >> 40) / 16777216.0; }

std::vector<Speck> speck_positions(uint64_t g, double W, double H) {
    std::vector<Speck> out;
    const uint64_t s = g * kAnF;
    for (uint64_t i = 0; i < 5; ++i) {
        const uint64_t iG = i * kAnG;
        // Presence, x, y and size use separate constants, so changing one draw leaves the others
        // as they were. Size runs from 0.002 to 0.005 of H: about 2.2 to 5.4 at H = 1080.
        if (splitmix_unit(s ^ (0x36ae31d6e461e0d0ull + iG)) < 0.5) {
            out.push_back({W * splitmix_unit((0x0459be4c9d7a5904ull + iG) ^ s),
                           H * splitmix_unit((iG - 0x2dfab53da96d2ec8ull) ^ s),
                           (0.003 * splitmix_unit((iG - 0x604f28c7f054b694ull) ^ s) + 0.002) * H});
        }
    }
    return out;
}

std::vector<double> line_positions(uint64_t g, double W) {
    std::vector<double> out;
    // Keys 0 to 3 give the same q, so lines stay put for four frames before they are drawn again.
    const uint64_t q = (g / 4) * kAnF;
    for (uint64_t i = 0; i < 2; ++i) {
        const uint64_t iG = i * kAnG;
        if (splitmix_unit(q ^ (iG - 0x64a8e7148dcf0f98ull - 0x3254738a46e787ccull)) < 0.7)
            out.push_back(W * splitmix_unit((iG - 0x64a8e7148dcf0f98ull) ^ q));
    }
    return out;
}

std::vector<RayDraw> ray_draws(size_t count, uint64_t e, uint64_t step) {
    std::vector<RayDraw> out;
    for (uint64_t k = 0; k < count; ++k) {
        // One hash serves all three draws, 16 bits each. As k and e are added, ray k under key e +
        // 1 equals ray k + 1 under key e.
        const uint64_t h = splitmix_full(((k + e) * kAnF) ^ (step * kAnG));
        const double x = double(h & 0xffff) / 65535.0;
        if (x >= 0.35)
            out.push_back({true, 0.1 + 0.3 * double((h >> 16) & 0xffff) / 65535.0,
                           0.25 + 0.3 * double((h >> 32) & 0xffff) / 65535.0});
        else out.push_back({false, 0, 0});
    }
    return out;
}

}  // namespace media
