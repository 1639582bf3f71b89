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

struct PathSample {
    double x = 0, y = 0, angle = 0;  // pixels and radians
};
struct StabilizeCorrection {
    double time = 0;
    double dx = 0, dy = 0;  // fractions of width and height
    double angle = 0;       // degrees
};
struct StabilizeCorrections {
    std::vector<StabilizeCorrection> frames;
    double largest_zoom = 1.0;
};
// Corrections that move each frame from its raw path onto the smoothed one (smoothed − raw).
[[nodiscard]] StabilizeCorrections stabilize_corrections(std::span<const PathSample> raw,
                                                         std::span<const PathSample> smooth,
                                                         std::span<const double> times, double width, double height,
                                                         double aspect_factor);
// Per frame: the mean of the series over frames j − 6 … j + 6, times that frame's factor, at least 0.75.
[[nodiscard]] std::vector<float> smoothed_zoom(std::span<const float> series, std::span<const float> factors,
                                               size_t first, size_t last);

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
