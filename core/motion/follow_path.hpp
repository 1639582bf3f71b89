#pragma once
// Camera paths that keep a tracked subject in view when a wide picture is scaled up to fill a narrower
// frame: a smoothed, bounded pan, thinned into a few straight keys for the clip's "x" property.

#include <span>
#include <vector>

#include "core/motion/key_point.hpp"

namespace core {

// A position at a time: t in clip seconds, v across the picture (0 left edge, 1 right edge) or the
// picture centre in frame units.
struct PathSample {
    double t = 0.0;
    double v = 0.0;
    friend bool operator==(const PathSample&, const PathSample&) = default;
};

// The camera path for the subject's positions (in time order) at fill zoom `zoom` (frame widths the scaled
// picture spans). Keys are picture-centre positions, all linear, in time order; empty for no samples.
[[nodiscard]] std::vector<KeyPoint> smooth_follow_path(std::span<const PathSample> samples, double zoom);

// Ramer-Douglas-Peucker thinning by vertical distance (tolerance 0.002). Keeps the first and last
// points; the caller passes at least one point.
[[nodiscard]] std::vector<PathSample> simplify_path(std::span<const PathSample> points);

// Running median over a window of up to 2 values on each side, shrinking evenly at the ends, so the
// first and last values pass unchanged. Each window is taken from the input values.
[[nodiscard]] std::vector<double> median_filter(std::span<const double> values);

}  // namespace core
