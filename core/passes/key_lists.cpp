/*
 * Converts stored keyframes to key points, orders and joins key lists, and does the arithmetic for
 * pan offsets and running medians. To add two animated lists, merged_key_times finds the times at
 * which either has a key, and combined_key_points evaluates both lists at each of those times
 * through combined_value_at. rest_keys_of drives rest_keys_step with a cursor that the caller
 * owns, so nothing is kept between calls. The sorts use a total order because a NaN under plain <
 * would break the ordering std::stable_sort requires.
 */
#include "core/passes/key_lists.hpp"

#include <algorithm>
#include <cmath>

#include "base/float.hpp"
#include "core/motion/keyframes.hpp"

namespace core {

namespace key_lists_detail {

bool contains_name(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace key_lists_detail

std::vector<KeyPoint> keyframes_to_points(std::span<const Keyframe> keys) {
    std::vector<KeyPoint> out;
    out.reserve(keys.size());
    for (const Keyframe& k : keys) {
        const JsonValue* linear = k.extra.find("linear");
        // The order of the tests matters: as_bool is reached only for a value that is present and
        // boolean. A stored number such as 1 gives false.
        out.push_back({k.t, k.v, linear != nullptr && linear->is_bool() && linear->as_bool()});
    }
    return out;
}

void sort_key_points(std::vector<CursorSample>& samples) {
    std::stable_sort(samples.begin(), samples.end(),
                     [](const CursorSample& a, const CursorSample& b) { return base::ieee_total_less(a.t, b.t); });
}

void sort_keyframes(std::vector<Keyframe>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return base::ieee_total_less(a.t, b.t); });
}

void sort_stable_f64(std::vector<double>& times) {
    std::stable_sort(times.begin(), times.end(), [](double a, double b) { return base::ieee_total_less(a, b); });
}

// The joined list is not sorted as a whole and keeps repeats: x keyed at 0 and 2 with scale keyed
// at 1 and 2 gives 0, 2, 1, 2.
std::vector<double> key_times_of_clip(const ClipCommon& clip) {
    static constexpr std::string_view names[] = {"x", "y", "scale", "rotation", "opacity", "volume"};
    std::vector<double> out;
    for (std::string_view name : names) {
        for (const KeyPoint& k : keyframes_of(clip, name)) out.push_back(k.t);
    }
    return out;
}

std::vector<std::string_view> preset_properties(std::uint8_t in, std::uint8_t out,
                                                std::span<const std::string_view> further) {
    // Two arguments select the overload from core/motion, so this does not recurse. Nothing is
    // deduplicated here: a name in further that a preset also gives appears twice.
    std::vector<std::string_view> list = preset_properties(in, out);
    list.insert(list.end(), further.begin(), further.end());
    return list;
}

std::optional<std::pair<std::string, std::vector<KeyPoint>>> rest_keys_step(
    const ClipCommon& clip, std::span<const std::string_view> names, std::size_t& from,
    std::span<const std::string_view> p, std::span<const std::string_view> q, std::span<const std::string_view> r) {
    using key_lists_detail::contains_name;
    while (from < names.size()) {
        // The cursor moves before the tests, so skipped names are used up too and the next call
        // resumes after them. Once it reaches the end, further calls keep returning nullopt.
        const std::string_view name = names[from++];
        // Being in only one of p and q does not skip a name. With p = {x, y}, q = {x} and r = {x,
        // y}, x is passed over and y goes on to the r test.
        if (contains_name(p, name) && contains_name(q, name)) continue;
        if (!contains_name(r, name)) continue;
        std::vector<KeyPoint> keys = keyframes_of(clip, name);
        if (!keys.empty()) return std::pair{std::string(name), std::move(keys)};
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::vector<KeyPoint>>> rest_keys_of(const ClipCommon& clip,
                                                                        std::span<const std::string_view> names,
                                                                        std::span<const std::string_view> p,
                                                                        std::span<const std::string_view> q,
                                                                        std::span<const std::string_view> r) {
    std::vector<std::pair<std::string, std::vector<KeyPoint>>> out;
    std::size_t from = 0;
    while (auto entry = rest_keys_step(clip, names, from, p, q, r)) out.push_back(std::move(*entry));
    return out;
}

std::vector<double> key_times_of_two(std::span<const KeyPoint> a, std::span<const KeyPoint> b) {
    std::vector<double> out;
    out.reserve(a.size() + b.size());
    for (const KeyPoint& k : a) out.push_back(k.t);
    for (const KeyPoint& k : b) out.push_back(k.t);
    return out;
}

std::vector<double> merged_key_times(std::span<const KeyPoint> a, std::span<const KeyPoint> b) {
    std::vector<double> times = key_times_of_two(a, b);
    sort_stable_f64(times);
    std::vector<double> out;
    for (double t : times) {
        // The distance is taken from the last time kept, not the last one seen, so a dense run
        // cannot collapse into one key. Of 0, 0.0000008 and 0.0000016 the second is dropped and
        // the third kept.
        if (!out.empty() && std::abs(t - out.back()) <= 1e-6) continue;
        out.push_back(t);
    }
    return out;
}

KeyPoint combined_value_at(double t, std::span<const KeyPoint> a, std::span<const KeyPoint> b, double d, double r) {
    const double va = keyframes_value_at(a, t).value_or(d);
    const double vb = keyframes_value_at(b, t).value_or(d);
    // Subtracting r once removes the rest value that both sides carry. With d = r = 0.5, a list a
    // at 0.7 and an empty b, the sum is 0.7 + 0.5 - 0.5 = 0.7, so the empty list adds nothing.
    return {t, va + vb - r, true};
}

std::vector<KeyPoint> combined_key_points(std::span<const double> times, std::span<const KeyPoint> a,
                                          std::span<const KeyPoint> b, double d, double r) {
    std::vector<KeyPoint> out;
    out.reserve(times.size());
    for (double t : times) out.push_back(combined_value_at(t, a, b, d, r));
    return out;
}

std::vector<double> pan_offsets(std::span<const PathSample> track, double zoom) {
    const bool zoomed = zoom > 1.0;
    // Zoom 1.5 gives the range 0.25 to 0.75, zoom 2 gives 0 to 1. At zoom 1 or less both bounds
    // meet at 0.5, which pins every offset to the centre.
    const double lo = zoomed ? 1.0 - zoom / 2.0 : 0.5;
    const double hi = zoomed ? zoom / 2.0 : 0.5;
    std::vector<double> out;
    out.reserve(track.size());
    // At zoom 2 a sample of 0.9 gives 0.5 - 0.8 = -0.3, held to 0. A NaN sample ends at lo,
    // because std::max keeps its first argument when the comparison fails.
    for (const PathSample& s : track) out.push_back(std::min(hi, std::max(lo, 0.5 - (s.v - 0.5) * zoom)));
    return out;
}

double median_at(std::span<const double> values, std::size_t i) {
    const std::size_t n = values.size();
    // i must be below n, or the unsigned n - 1 - i wraps. The window shrinks evenly near the ends:
    // for n = 5 and i = 1, r is 1 and values 0 to 2 are used. The first and last values come back
    // unchanged.
    const std::size_t r = std::min({i, n - 1 - i, std::size_t{2}});
    const auto first = values.begin() + static_cast<std::ptrdiff_t>(i - r);
    std::vector<double> window(first, first + static_cast<std::ptrdiff_t>(2 * r + 1));
    std::sort(window.begin(), window.end(), [](double a, double b) { return base::ieee_total_less(a, b); });
    return window[r];
}

std::vector<KeyPoint> linear_key_points(std::span<const PathSample> points) {
    std::vector<KeyPoint> out;
    out.reserve(points.size());
    for (const PathSample& p : points) out.push_back({p.t, p.v, true});
    return out;
}

}  // namespace core
