/*
 * Scans all the listed beats once and replaces the candidate when a beat inside the window suits
 * better; the list need not be sorted, and an empty one returns the candidate.
 */
#include "core/beat.hpp"

#include <cmath>

#include "base/float.hpp"

namespace core {

namespace beat_detail {

struct Window {
    double low, high;
    explicit Window(double a, double b) : low(0.3 + a), high((a + b) + 1e-6) {}
    [[nodiscard]] bool holds(double t) const { return low <= t && t <= high; }
};

// a < b for distances, with NaN above every number.
bool nearer(double a, double b) {
    // A NaN candidate thus gives way to any beat at a real distance, while a NaN target leaves the
    // candidate in place.
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

}  // namespace beat_detail

double earliest_beat_in_window(std::span<const double> beats, double candidate, double a, double b) {
    const beat_detail::Window window(a, b);
    double best = candidate;
    for (double t : beats)
        if (window.holds(t) && base::ieee_total_less(t, best)) best = t;
    return best;
}

double nearest_beat_in_window(std::span<const double> beats, double candidate, double a, double b, double target) {
    const beat_detail::Window window(a, b);
    double best = candidate;
    double best_distance = std::abs(candidate - target);
    // With a = 1, b = 2, candidate 3 and target 2.2, beat 1.2 is outside, 1.5 wins at 0.7 against
    // 0.8, then 2.0 at 0.2.
    for (double t : beats) {
        if (!window.holds(t)) continue;
        const double d = std::abs(t - target);
        if (beat_detail::nearer(d, best_distance)) {
            best = t;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace core
