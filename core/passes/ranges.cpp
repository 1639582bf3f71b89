/*
 * Puts time ranges on the frame grid, sorts them and joins those that touch. Merging compares a
 * range only with the last one kept, so sorting has to come first.
 */
#include "core/passes/ranges.hpp"

#include <algorithm>
#include <cmath>

#include "base/float.hpp"

namespace core {

std::vector<TimeSpan> snap_ranges(std::uint32_t fps, std::span<const TimeSpan> ranges, double min_length) {
    const auto rate = static_cast<double>(fps);
    std::vector<TimeSpan> out;
    for (const auto& [s, e] : ranges) {
        // At 30 fps, 1.02 s is frame 30.6 and lands on 31 / 30. With fps 0 the division gives NaN
        // and the range is dropped.
        const double a = base::round_half_away(s * rate) / rate;
        const double b = base::round_half_away(e * rate) / rate;
        // Written so that a NaN anywhere fails the test.
        if (min_length - 1e-6 <= b - a) out.emplace_back(a, b);
    }
    return out;
}

std::vector<TimeSpan> sort_stable_ranges(std::vector<TimeSpan> ranges) {
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const TimeSpan& x, const TimeSpan& y) { return base::ieee_total_less(x.first, y.first); });
    return ranges;
}

std::vector<TimeSpan> merge_sorted_ranges(std::span<const TimeSpan> sorted, double touch) {
    std::vector<TimeSpan> out;
    for (const TimeSpan& r : sorted) {
        if (!out.empty() && out.back().second + touch >= r.first) {
            // A range inside the last one, such as 2..3 after 1..5, must not shorten it.
            if (r.second > out.back().second) out.back().second = r.second;
        } else {
            out.push_back(r);
        }
    }
    return out;
}

}  // namespace core
