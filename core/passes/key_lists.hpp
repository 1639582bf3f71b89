#pragma once
// Helpers of keyframes and motion: keys to points, the stable time orders, the key times of a clip,
// the properties the motion presets animate, joining two key lists, and the pan offsets of a follow
// path. (sort_key_points for KeyPoint lists, preset_properties without a further list and
// median_filter live in core/motion, and so does keyframe_times: key_times_of_clip sorted, dropping
// each time less than 1/60 s after the last one kept.) Times compare by IEEE 754 total order; sorts are stable.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clip.hpp"
#include "core/cursor.hpp"
#include "core/motion/follow_path.hpp"
#include "core/motion/key_point.hpp"
#include "core/motion/presets.hpp"

namespace core {

// linear is true only for a stored JSON true under "linear".
[[nodiscard]] std::vector<KeyPoint> keyframes_to_points(std::span<const Keyframe> keys);
void sort_key_points(std::vector<CursorSample>& samples);
void sort_keyframes(std::vector<Keyframe>& keys);
void sort_stable_f64(std::vector<double>& times);
// The key times of "x", "y", "scale", "rotation", "opacity", then "volume", each property's sorted.
[[nodiscard]] std::vector<double> key_times_of_clip(const ClipCommon& clip);
// The in-preset's properties, the out-preset's, then `further`.
[[nodiscard]] std::vector<std::string_view> preset_properties(std::uint8_t in, std::uint8_t out,
                                                              std::span<const std::string_view> further);
// The step: the next name of names[from..] that gives (name, keys); `from` moves past it.
[[nodiscard]] std::optional<std::pair<std::string, std::vector<KeyPoint>>> rest_keys_step(
    const ClipCommon& clip, std::span<const std::string_view> names, std::size_t& from,
    std::span<const std::string_view> p, std::span<const std::string_view> q, std::span<const std::string_view> r);
// For each name: skipped when in P and Q; else when in R, (name, its keys) if it has any.
[[nodiscard]] std::vector<std::pair<std::string, std::vector<KeyPoint>>> rest_keys_of(
    const ClipCommon& clip, std::span<const std::string_view> names, std::span<const std::string_view> p,
    std::span<const std::string_view> q, std::span<const std::string_view> r);
// The times of A, then of B.
[[nodiscard]] std::vector<double> key_times_of_two(std::span<const KeyPoint> a, std::span<const KeyPoint> b);
// key_times_of_two sorted, dropping each time within 1e-6 s of the last kept.
[[nodiscard]] std::vector<double> merged_key_times(std::span<const KeyPoint> a, std::span<const KeyPoint> b);
// (t, (A empty ? d : A(t)) + (B empty ? d : B(t)) - r, linear).
[[nodiscard]] KeyPoint combined_value_at(double t, std::span<const KeyPoint> a, std::span<const KeyPoint> b, double d,
                                         double r);
[[nodiscard]] std::vector<KeyPoint> combined_key_points(std::span<const double> times, std::span<const KeyPoint> a,
                                                        std::span<const KeyPoint> b, double d, double r);
// min(hi, max(lo, 0.5 - (p - 0.5) x z)) per sample; lo = 1 - z/2, hi = z/2 when z > 1, else both 0.5.
[[nodiscard]] std::vector<double> pan_offsets(std::span<const PathSample> track, double zoom);
// The middle of values[i-r..i+r] in total order, r = min(i, n-1-i, 2).
[[nodiscard]] double median_at(std::span<const double> values, std::size_t i);
[[nodiscard]] std::vector<KeyPoint> linear_key_points(std::span<const PathSample> points);

}  // namespace core
