/*
 * Turns a subject's positions into a camera pan. The samples become pan offsets and a median
 * filter removes lone outliers; then a simulation in fixed steps chases the resulting target with
 * limited speed and acceleration. The stepped path is finally thinned and returned as linear keys.
 */
#include "core/motion/follow_path.hpp"

#include "core/passes/key_lists.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

namespace core {

namespace follow_detail {

// Step and approach time are in seconds; dead zone and tolerance are in frame widths.
constexpr double path_step = 0.05;
constexpr double dead_zone = 0.07;
constexpr double approach_time = 0.15;
constexpr double thinning_tolerance = 0.002;

// The pan target at time x: the filtered centre of the sample before x, moving straight to the next one.
// Across a long gap (over 1 s) the target holds and moves only during the last 2 s before the next sample.
double target_at(std::span<const PathSample> samples, std::span<const double> centres, double x) {
    const auto it = std::upper_bound(samples.begin(), samples.end(), x,
                                     [](double value, const PathSample& s) { return value < s.t; });
    // j is the first sample later than x, so the sample before it is at or before x; the two
    // returns below cover times outside the samples.
    const std::size_t j = static_cast<std::size_t>(it - samples.begin());
    if (j == 0) return centres.front();
    if (j == samples.size()) return centres.back();
    const std::size_t a = j - 1;
    const std::size_t b = j;
    double start = samples[a].t;
    // Across a gap from 0 to 5 the target waits until 3, then moves. For a gap of 1.5 s the
    // maximum picks the earlier sample, so it moves throughout.
    if (samples[b].t - samples[a].t > 1.0) start = std::max(samples[a].t, samples[b].t - 2.0);
    if (x <= start) return centres[a];
    return centres[a] + (x - start) / std::max(samples[b].t - start, 1e-9) * (centres[b] - centres[a]);
}

void simplify_into(std::span<const PathSample> points, std::vector<PathSample>& out) {
    const std::size_t n = points.size();
    if (n < 3) {
        out.insert(out.end(), points.begin(), points.end());
        return;
    }
    const PathSample first = points.front();
    const PathSample last = points.back();
    const double slope = (last.v - first.v) / std::max(last.t - first.t, 1e-12);
    double worst = -1.0;
    std::size_t split = 0;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double error = std::fabs(points[k].v - (first.v + (points[k].t - first.t) * slope));
        if (error > worst) {
            worst = error;
            split = k;
        }
    }
    // When the farthest point lies within the tolerance of the straight line, the two ends stand
    // for the whole stretch.
    if (!(worst > thinning_tolerance)) {
        out.push_back(first);
        out.push_back(last);
        return;
    }
    // The split is always an inner point, so both halves are shorter than the input and the
    // recursion ends.
    simplify_into(points.subspan(0, split + 1), out);
    out.pop_back();  // the split point opens the second half too
    simplify_into(points.subspan(split), out);
}

}  // namespace follow_detail

std::vector<double> median_filter(std::span<const double> values) {
    const std::size_t n = values.size();
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = median_at(values, i);
    return out;
}

std::vector<PathSample> simplify_path(std::span<const PathSample> points) {
    std::vector<PathSample> out;
    if (points.empty()) return out;
    follow_detail::simplify_into(points, out);
    return out;
}

std::vector<KeyPoint> smooth_follow_path(std::span<const PathSample> samples, double zoom) {
    using namespace follow_detail;
    std::vector<KeyPoint> keys;
    const std::size_t n = samples.size();
    if (n == 0) return keys;

    // The bounds keep the picture covering the frame: zoom 3 lets its centre run from -0.5 to 1.5.
    // At zoom 1 or less there is no spare width, so the centre stays at 0.5.
    double lo = 0.5;
    double hi = 0.5;
    if (zoom > 1.0) {
        lo = 1.0 - zoom / 2.0;
        hi = zoom / 2.0;
    }
    const std::vector<double> centres = median_filter(pan_offsets(samples, zoom));

    const double t0 = samples.front().t;
    const double t_last = samples.back().t;
    double p = centres.front();
    double w = 0.0;
    std::vector<PathSample> path{{t0, p}};
    const double span = std::ceil((t_last - t0) / path_step);
    // No steps for a negative or non-finite span; the cap (over 5 days of samples) keeps the cast defined.
    const std::size_t steps = span > 0.0 && std::isfinite(span) ? static_cast<std::size_t>(std::min(span, 1e7)) : 0;
    for (std::size_t i = 1; i <= steps; ++i) {
        const double x = std::min(t0 + static_cast<double>(i) * path_step, t_last);
        const double d = target_at(samples, centres, x) - p;
        // Limits grow with the distance. For d = 0.2 the speed limit is 0.6 and the acceleration
        // limit 1; the dead zone leaves 0.13, which asks for about 0.87 and is cut to 0.6, and the
        // velocity changes by at most 0.05 in this step.
        const double accel = std::max(3.0 * std::fabs(d), 1.0);
        const double speed = std::max(2.5 * std::fabs(d), 0.6);
        const double want = std::clamp((d - std::clamp(d, -dead_zone, dead_zone)) / approach_time, -speed, speed);
        w += std::clamp(want - w, -accel * path_step, accel * path_step);
        const double free_step = p + w * path_step;
        const double next = std::min(hi, std::max(lo, free_step));
        if (std::fabs(next - free_step) > 1e-12) w = 0.0;  // stop at a bound instead of pressing on it
        // Skips a last step that rounding left at the same time as the point before it.
        if (x - path.back().t > 1e-9) path.push_back({x, next});
        p = next;
    }

    return linear_key_points(simplify_path(path));
}

}  // namespace core
