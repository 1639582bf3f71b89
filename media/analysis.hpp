#pragma once
// Small lists of points, indices, masks and random draws built by the picture analyses
// (stabilising, person segmentation, face finding) and three randomised visual effects.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace media {

// Stabilising.
struct GridPoint {
    uint32_t x = 0, y = 0;
};
// 48 block corners (8 across, 6 down, row by row); none when the frames differ in size or a
// side is 49 pixels or less.
[[nodiscard]] std::optional<std::vector<GridPoint>> stabilize_sample_grid(uint32_t width, uint32_t height,
                                                                          uint32_t other_width, uint32_t other_height);
using PointMatch = std::array<float, 4>;

// Person segmentation (256 × 256 grid).
[[nodiscard]] std::vector<uint8_t> alpha_to_mask(std::span<const float> alphas);
// Edge positions of an n × n mask holding 0, in the order top, bottom, left, right for each i
// (corners twice); none when the mask is smaller than n × n. Without n, the 256 × 256 grid.
[[nodiscard]] std::vector<size_t> border_seeds(std::span<const uint8_t> mask, size_t n);
[[nodiscard]] std::vector<size_t> border_seeds(std::span<const uint8_t> mask);
[[nodiscard]] std::vector<float> guide_luma(std::span<const uint8_t> bgra);
[[nodiscard]] std::vector<float> guided_output(std::span<const float> a, std::span<const float> b,
                                               std::span<const float> guide, size_t first, size_t last);

// Face finding: rows with more than w / 50 values above 0.5.
[[nodiscard]] std::vector<size_t> busy_rows(std::span<const float> map, size_t w, size_t first, size_t last);

// Reproducible randomness: the splitmix64 finaliser, and its top 24 bits as [0, 1).
[[nodiscard]] uint64_t splitmix_full(uint64_t z);
[[nodiscard]] double splitmix_unit(uint64_t z);

struct Speck {
    double x = 0, y = 0, size = 0;
};
// Frame key g = floor(time × 24).
[[nodiscard]] std::vector<Speck> speck_positions(uint64_t frame_key, double width, double height);
[[nodiscard]] std::vector<double> line_positions(uint64_t frame_key, double width);
struct RayDraw {
    bool on = false;
    double first = 0, second = 0;
};
[[nodiscard]] std::vector<RayDraw> ray_draws(size_t count, uint64_t effect_key, uint64_t step);

}  // namespace media
