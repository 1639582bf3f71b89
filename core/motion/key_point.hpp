#pragma once
// The working form of animation keys, and the value of a key list at a time.

#include <optional>
#include <span>
#include <vector>

namespace core {

// One key: a time in clip seconds, a value, and whether the segment to the next key is straight.
struct KeyPoint {
    double t = 0.0;
    double v = 0.0;
    bool linear = false;

    friend bool operator==(const KeyPoint&, const KeyPoint&) = default;
};

// Two key times coincide when they differ by less than this (one frame at 60 fps).
inline constexpr double key_tolerance = 1.0 / 60.0;

// The value of a time-ordered key list at t: the first key's value up to its time, the last key's value
// after the last time (and for a NaN time), otherwise the segment from the key before to the first key at
// or after t, straight when the left key is linear and smoothstep-eased otherwise. None for no keys.
[[nodiscard]] std::optional<double> keyframes_value_at(std::span<const KeyPoint> keys, double t);

// Sorts keys stably by time in the IEEE 754 total order.
void sort_key_points(std::vector<KeyPoint>& keys);

}  // namespace core
