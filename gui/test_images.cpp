/*
 * Checks a picture against a reference PNG: the file is read and decoded, the pixels are compared
 * byte by byte into an ImageDiff, and the totals are judged against the caller's limits. Failures
 * to read or decode, and mismatches, come back as error text.
 */
#include "gui/test_images.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "gui/png.hpp"

namespace gui {

std::expected<BgraImage, std::string> read_png(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened stops here. An empty one goes on to decode_png.
    if (!in && !in.eof()) return std::unexpected(fmt::format("The picture {} could not be read.", path.string()));
    auto image = decode_png(bytes);
    if (!image) return std::unexpected(fmt::format("{}: {}", path.string(), image.error()));
    return image;
}

ImageDiff compare_images(const BgraImage& actual, const BgraImage& expected, int channel_tolerance) {
    ImageDiff d;
    d.same_size = actual.width == expected.width && actual.height == expected.height &&
                  actual.bytes.size() == expected.bytes.size();
    // Sizes must agree before the loop, which uses one index for both buffers. The counts stay
    // zero here, so callers must test same_size first.
    if (!d.same_size) return d;
    d.pixels = static_cast<uint64_t>(actual.width) * actual.height;
    for (size_t i = 0; i + 3 < actual.bytes.size(); i += 4) {
        int worst = 0;
        for (size_t k = 0; k < 4; ++k)
            worst = std::max(worst, std::abs(int{actual.bytes[i + k]} - int{expected.bytes[i + k]}));
        d.max_channel_delta = std::max(d.max_channel_delta, worst);
        // A pixel counts once, by its worst byte, the fourth included. With a tolerance of 2,
        // differences of 0, 3, 1 and 0 put it over.
        if (worst > channel_tolerance) ++d.pixels_over;
    }
    return d;
}

std::expected<void, std::string> images_match(const BgraImage& actual, const std::filesystem::path& expected_png,
                                              int channel_tolerance, double max_fraction_over) {
    auto expected = read_png(expected_png);
    if (!expected) return std::unexpected(expected.error());
    const ImageDiff d = compare_images(actual, *expected, channel_tolerance);
    if (!d.same_size)
        return std::unexpected(fmt::format("The picture is {} x {}, the reference {} is {} x {}.", actual.width,
                                           actual.height, expected_png.string(), expected->width, expected->height));
    // Reaching the limit exactly still passes: with 0.01 allowed, 10 of 1000 pixels match and 11
    // fail.
    if (d.fraction_over() > max_fraction_over)
        return std::unexpected(
            fmt::format("{} of {} pixels differ from the reference {} by more than {} (largest difference {}).",
                        d.pixels_over, d.pixels, expected_png.string(), channel_tolerance, d.max_channel_delta));
    return {};
}

}  // namespace gui
