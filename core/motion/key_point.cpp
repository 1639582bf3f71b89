/*
 * Reads a value from a time-ordered key list and provides the sort that gives it that order.
 */
#include "core/motion/key_point.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

namespace core {

std::optional<double> keyframes_value_at(std::span<const KeyPoint> keys, double t) {
    if (keys.empty()) return std::nullopt;
    if (t <= keys.front().t) return keys.front().v;
    for (std::size_t k = 1; k < keys.size(); ++k) {
        // Of several keys at one time the first gives the value there, and the last starts the
        // next segment.
        if (keys[k].t >= t) {
            const KeyPoint& a = keys[k - 1];
            const KeyPoint& b = keys[k];
            double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0;
            // Smoothstep: f = 0.25 becomes 0.15625, a slow start.
            if (!a.linear) f = f * f * (3.0 - 2.0 * f);
            return a.v + (b.v - a.v) * f;
        }
    }
    return keys.back().v;
}

void sort_key_points(std::vector<KeyPoint>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyPoint& a, const KeyPoint& b) { return std::strong_order(a.t, b.t) < 0; });
}

}  // namespace core
