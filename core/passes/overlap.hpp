#pragma once
// Orders behind the overlap pass and the choice of a lane: spans of one track by start, and the
// other tracks by their distance from a crowded one.

#include <cstddef>
#include <string>
#include <vector>

namespace core {

struct ClipSpan {
    std::string id;
    double start = 0.0;
    double end = 0.0;  // start + duration
    friend bool operator==(const ClipSpan&, const ClipSpan&) = default;
};

// Stable sort by start with plain less-than (the pass has removed non-finite times).
[[nodiscard]] std::vector<ClipSpan> sort_clip_spans(std::vector<ClipSpan> spans);
// 0..n-1 without k, nearest to k first, the earlier of two equally near first.
[[nodiscard]] std::vector<std::size_t> order_lanes_by_distance(std::size_t n, std::size_t k);
// k-1, k-2, ..., 0.
[[nodiscard]] std::vector<std::size_t> order_lanes_before(std::size_t k);

}  // namespace core
