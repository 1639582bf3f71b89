/*
 * Builds ordered lists of spans and lane indices without changing the caller's data; stable sorts
 * keep input order on ties.
 */
#include "core/passes/overlap.hpp"

#include <algorithm>

namespace core {

std::vector<ClipSpan> sort_clip_spans(std::vector<ClipSpan> spans) {
    std::stable_sort(spans.begin(), spans.end(),
                     [](const ClipSpan& a, const ClipSpan& b) { return a.start < b.start; });
    return spans;
}

std::vector<std::size_t> order_lanes_by_distance(std::size_t n, std::size_t k) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i != k) out.push_back(i);
    }
    // Unsigned indices would wrap below zero, so the smaller is subtracted. With n = 5 and k = 2,
    // lanes 0, 1, 3, 4 come out as 1, 3, 0, 4.
    const auto distance = [k](std::size_t i) { return i > k ? i - k : k - i; };
    std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });
    return out;
}

std::vector<std::size_t> order_lanes_before(std::size_t k) {
    std::vector<std::size_t> out;
    out.reserve(k);
    for (std::size_t i = k; i > 0; --i) out.push_back(i - 1);
    return out;
}

}  // namespace core
