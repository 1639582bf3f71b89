/*
 * Independent kernels that keep no state between calls. Images and masks are flat row-major
 * arrays, and spans are mostly indexed without a length check, so callers must pass inputs that
 * cover the whole range asked for. The stabiliser corrections carry one value across calls, the
 * caller's zoom, which can only grow. The sequence functions choose picture files by their names
 * and never open them.
 */
#include "media/audio_media.hpp"

#include <algorithm>
#include <cmath>

#include "base/unicode.hpp"
#include "media/analysis.hpp"
#include "media/image_sequence.hpp"

namespace media {

std::vector<std::uint8_t> mask_morphology(std::size_t n, std::span<const std::uint8_t> mask, std::uint8_t v) {
    std::vector<std::uint8_t> out(n * n);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) {
            bool found = false;
            // The 7 × 7 window is cropped at the mask's edges, so positions outside never count as
            // v and an erosion doesn't eat inwards from the border. With n = 0 the outer loops
            // never run, which keeps n - 1 from wrapping.
            for (std::size_t r = j >= 3 ? j - 3 : 0; r <= std::min(n - 1, j + 3) && !found; ++r)
                for (std::size_t c = i >= 3 ? i - 3 : 0; c <= std::min(n - 1, i + 3); ++c)
                    if (mask[r * n + c] == v) {
                        found = true;
                        break;
                    }
            out[j * n + i] = found ? v : static_cast<std::uint8_t>(1 - v);
        }
    return out;
}

std::vector<std::size_t> mask_border_background(std::size_t n, std::span<const std::uint8_t> mask) {
    return border_seeds(mask, n);
}

std::vector<float> guided_filter_output(std::span<const float> mean_a, std::span<const float> guide,
                                        std::span<const float> mean_b, std::size_t first, std::size_t last) {
    return guided_output(mean_a, mean_b, guide, first, last);
}

std::vector<double> shrink_smoothing_radius(std::size_t count, std::span<const double> factors,
                                            std::span<const double> radii) {
    std::vector<double> out(count);
    for (std::size_t j = 0; j < count; ++j) {
        // Up to 13 factors centred on j, fewer at the ends: j = 0 averages entries 0 to 6 and
        // divides by 7, not 13.
        const std::size_t lo = j >= 6 ? j - 6 : 0, hi = std::min(count, j + 7);
        double sum = 0;
        for (std::size_t k = lo; k < hi; ++k) sum += factors[k];
        out[j] = std::max(sum / static_cast<double>(hi - lo) * radii[j], 0.75);
    }
    return out;
}

std::vector<StabilizationCorrection> stabilization_corrections(std::span<const PathPoint> smoothed,
                                                               std::span<const PathPoint> raw, double width,
                                                               double height, std::span<const double> times,
                                                               double aspect, std::size_t first, std::size_t last,
                                                               double& zoom) {
    std::vector<StabilizationCorrection> out;
    for (std::size_t d = first; d < last; ++d) {
        // Radians become degrees for the limit of 1.5 either way, and the limited angle is turned
        // back below so that the zoom matches the correction really applied.
        const double angle = std::clamp((smoothed[d].angle - raw[d].angle) * 57.29577951308232, -1.5, 1.5);
        const double theta = angle * 0.017453292519943295;
        const double dx = std::clamp((smoothed[d].x - raw[d].x) / width, -0.05, 0.05);
        const double dy = std::clamp((smoothed[d].y - raw[d].y) / height, -0.05, 0.05);
        // A shift uncovers one edge, and a centred zoom must hide it on both sides, hence the
        // factor 2: angle 0 with dx = 0.05 needs 1.1.
        const double needed =
            (std::sin(std::fabs(theta)) * aspect + std::cos(theta)) * (1 + 2 * std::max(std::fabs(dx), std::fabs(dy)));
        zoom = std::max(zoom, needed);
        out.push_back({times[d], dx, dy, angle});
    }
    return out;
}

const SequenceGroup* largest_sequence(std::span<const SequenceGroup> groups) {
    // The result points into the caller's groups and is null when there are none.
    const SequenceGroup* best = nullptr;
    for (const auto& g : groups)
        if (!best || g.files.size() >= best->files.size()) best = &g;
    return best;
}

std::vector<std::filesystem::path> sequence_frame_files(std::span<const std::filesystem::path> listing,
                                                        const std::optional<std::string>& extension,
                                                        const std::string& key) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : listing) {
        const std::string name = entry.filename().string();
        const auto dot = name.rfind('.');
        std::optional<std::string> ext;
        std::string stem = name;
        // A leading dot starts no extension, so ".png" is all stem, while "shot.0010.PNG" gives
        // "png" and the stem "shot.0010". A name ending in a dot has an empty extension, which
        // differs from having none.
        if (dot != std::string::npos && dot > 0) {
            ext = name.substr(dot + 1);
            for (char& c : *ext)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            stem = name.substr(0, dot);
        }
        if (ext != extension || !base::is_valid_utf8(stem)) continue;
        auto split = split_trailing_number(stem);
        if (split && split->prefix == key) out.push_back(entry);
    }
    return out;
}

}  // namespace media
