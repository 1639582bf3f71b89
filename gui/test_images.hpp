#pragma once
// Pictures against reference PNG files, for the tests' snapshots.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "gui/image.hpp"

namespace gui {

// A PNG file's pixels.
[[nodiscard]] std::expected<BgraImage, std::string> read_png(const std::filesystem::path& path);

struct ImageDiff {
    bool same_size = false;
    int max_channel_delta = 0;  // largest difference of any byte, 0..255
    uint64_t pixels_over = 0;   // pixels with some channel differing by more than the tolerance
    uint64_t pixels = 0;
    double fraction_over() const { return pixels ? static_cast<double>(pixels_over) / static_cast<double>(pixels) : 0; }
};

ImageDiff compare_images(const BgraImage& actual, const BgraImage& expected, int channel_tolerance);

// Succeeds when both have the same size and at most `max_fraction_over` of the pixels have a
// channel more than `channel_tolerance` away from the reference file; otherwise says how they differ.
[[nodiscard]] std::expected<void, std::string> images_match(const BgraImage& actual,
                                                            const std::filesystem::path& expected_png,
                                                            int channel_tolerance, double max_fraction_over);

}  // namespace gui
