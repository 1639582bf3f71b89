/*
 * Converts between clip time and source time by adding up how long each small source step takes at
 * its local speed factor. Both maps build the same cumulative table anew on each call and read it
 * in opposite directions: one searches it for a time, the other indexes it by source position.
 * Dividing by the table's last entry fits the ramp to the clip's duration, so the points shape the
 * speed while span and duration fix the average.
 */
#include "core/motion/ramp.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace core {

namespace {

constexpr double ramp_time_min_factor = 0.2;
constexpr double ramp_time_max_factor = 5.0;

// Linear interpolation between two or more points at fraction u, held to the factor range.
double ramp_time_interpolated(std::span<const double> points, double u) {
    // Needs at least two points, since n - 2 would wrap otherwise; callers test this first. At u =
    // 1 the cap on k picks the last pair with fraction 1. With {1, 1, 0.25, 1, 1} and u = 0.375, x
    // is 1.5, k is 1 and the factor is 0.625.
    const std::size_t n = points.size();
    u = std::clamp(u, 0.0, 1.0);
    const double x = u * static_cast<double>(n - 1);
    const std::size_t k = std::min(static_cast<std::size_t>(x), n - 2);
    const double factor = points[k] + (points[k + 1] - points[k]) * (x - static_cast<double>(k));
    return std::clamp(factor, ramp_time_min_factor, ramp_time_max_factor);
}

}  // namespace

double ramp_factor_at(std::span<const double> points, double u) {
    if (points.empty()) return 1.0;
    if (points.size() == 1) return points[0];
    // A NaN passes through clamp, and casting it to an index would be undefined.
    if (std::isnan(u)) u = 0.0;
    return ramp_time_interpolated(points, u);
}

RampTable ramp_time_table(std::span<const double> points, double span) {
    RampTable table{};
    const double step = span / ramp_table_steps;
    for (int i = 1; i <= ramp_table_steps; ++i) {
        double factor = 1.0;
        if (points.size() >= 2) {
            // The factor is sampled at the middle of step i, and a source step played at that
            // factor lasts step / factor.
            factor = ramp_time_interpolated(points, (i - 0.5) / ramp_table_steps);
        } else if (points.size() == 1) {
            factor = points[0];
        }
        table[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i - 1)] + step / factor;
    }
    return table;
}

double ramp_clip_to_source(std::span<const double> points, double span, double duration, double t) {
    const RampTable table = ramp_time_table(points, span);
    t = std::clamp(t, 0.0, duration);
    // Scales t to the table's own total. With points {2, 2}, span 10 and duration 10 the total is
    // 5, so t = 5 gives target 2.5 and source offset 5.
    const double target = t / std::max(duration, 1e-9) * table[ramp_table_steps];
    // Entries <= target; the table ascends, so this is a binary search.
    const auto count = static_cast<std::size_t>(std::upper_bound(table.begin(), table.end(), target) - table.begin());
    // At the clip's end all 241 entries count, so the cap selects the last interval; the zero case
    // keeps i - 1 from wrapping.
    const std::size_t i = count == 0 ? 1 : std::min<std::size_t>(count, ramp_table_steps);
    const double gap = std::max(table[i] - table[i - 1], 1e-12);
    const double frac = std::clamp((target - table[i - 1]) / gap, 0.0, 1.0);
    return span * (static_cast<double>(i - 1) + frac) / ramp_table_steps;
}

double ramp_source_to_clip(std::span<const double> points, double span, double duration, double s) {
    const RampTable table = ramp_time_table(points, span);
    double u = s / std::max(span, 1e-9);
    if (std::isnan(u)) u = 0.0;  // keeps the index cast below defined
    const double f = std::clamp(u, 0.0, 1.0) * ramp_table_steps;
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(f), ramp_table_steps - 1);
    const double along = table[k] + (table[k + 1] - table[k]) * (f - static_cast<double>(k));
    return duration * along / std::max(table[ramp_table_steps], 1e-12);
}

}  // namespace core
