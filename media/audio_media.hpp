#pragma once
// Small kernels of the media layer that other algorithms build on: HDR linear light and
// colour ramp entries, person-mask morphology, the last step of the guided filter,
// stabiliser corrections, clamped pixel fetches and picture-sequence selection.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/color_tables.hpp"
#include "media/frame.hpp"

namespace media {

// hdr_linear_value, colour_to_rgb8 and rgb_ramp_entry come from color_tables.hpp.

// Square-window (radius 3) morphology of an n × n 0/1 mask: v = 1 dilates, v = 0 erodes.
[[nodiscard]] std::vector<std::uint8_t> mask_morphology(std::size_t n, std::span<const std::uint8_t> mask,
                                                        std::uint8_t v);
// Edge positions holding 0, in the order top, bottom, left, right for each i (corners twice);
// none when the mask is smaller than n × n.
[[nodiscard]] std::vector<std::size_t> mask_border_background(std::size_t n, std::span<const std::uint8_t> mask);
// mean_a × guide + mean_b over [first, last), stopping at the end of the shortest input.
[[nodiscard]] std::vector<float> guided_filter_output(std::span<const float> mean_a, std::span<const float> guide,
                                                      std::span<const float> mean_b, std::size_t first,
                                                      std::size_t last);

[[nodiscard]] std::vector<double> shrink_smoothing_radius(std::size_t count, std::span<const double> factors,
                                                          std::span<const double> radii);

struct PathPoint {
    double x = 0, y = 0, angle = 0;  // pixels of the analysis frame, radians
};
struct StabilizationCorrection {
    double time = 0;
    double dx = 0, dy = 0;  // fractions of the frame
    double angle = 0;       // degrees
};
[[nodiscard]] std::vector<StabilizationCorrection> stabilization_corrections(
    std::span<const PathPoint> smoothed, std::span<const PathPoint> raw, double width, double height,
    std::span<const double> times, double aspect, std::size_t first, std::size_t last, double& zoom);

// The pixel's red, green, blue and alpha (0..255), coordinates held inside the frame (which has a
// pixel). Inline: the stabiliser's warp takes four of these for every pixel it draws.
[[nodiscard]] inline std::array<float, 4> fetch_pixel_clamped(const BgraFrame& frame, std::int64_t x, std::int64_t y) {
    const std::int64_t cx = std::clamp<std::int64_t>(x, 0, static_cast<std::int64_t>(frame.width) - 1);
    const std::int64_t cy = std::clamp<std::int64_t>(y, 0, static_cast<std::int64_t>(frame.height) - 1);
    const auto at = static_cast<std::size_t>((cx + cy * static_cast<std::int64_t>(frame.width)) * 4);
    return {static_cast<float>(frame.data[at + 2]), static_cast<float>(frame.data[at + 1]),
            static_cast<float>(frame.data[at]), static_cast<float>(frame.data[at + 3])};
}

struct SequenceGroup {
    std::string key;
    std::vector<std::filesystem::path> files;
};
// Groups in key order; the largest, the later on equal counts.
[[nodiscard]] const SequenceGroup* largest_sequence(std::span<const SequenceGroup> groups);
// Entries of the listing that belong to the sequence `key` with the wanted (lower-case)
// extension, none meaning no extension; a name that is not valid text belongs to none.
[[nodiscard]] std::vector<std::filesystem::path> sequence_frame_files(std::span<const std::filesystem::path> listing,
                                                                      const std::optional<std::string>& extension,
                                                                      const std::string& key);

}  // namespace media
