#pragma once
// Float helpers that make the edge cases defined: NaN, infinities and values outside an integer
// type's range. Casts behave like a saturating truncation: NaN gives 0, values beyond the range give
// the nearest end, everything else is cut toward zero. All functions are pure and thread-safe.

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

namespace base {

[[nodiscard]] constexpr double nan_to_zero(double v) noexcept { return v != v ? 0.0 : v; }
[[nodiscard]] constexpr float nan_to_zero(float v) noexcept { return v != v ? 0.0f : v; }

// Truncates toward zero into I, saturating at I's limits; NaN gives 0. A float argument converts to
// double exactly, so both widths give the same answer.
template <std::integral I>
[[nodiscard]] constexpr I saturating_cast(double v) noexcept {
    if (v != v) return 0;
    constexpr int digits = std::numeric_limits<I>::digits;  // value bits: 2^digits is one past max
    constexpr double past_max = static_cast<double>(std::uint64_t{1} << (digits - 1)) * 2.0;
    constexpr double min = static_cast<double>(std::numeric_limits<I>::min());  // 0 or -2^digits
    if (v <= min) return std::numeric_limits<I>::min();
    if (v >= past_max) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

// Rounds to the nearest integer, halves away from zero (2.5 → 3, -2.5 → -3); NaN and infinities
// come back unchanged.
[[nodiscard]] double round_half_away(double v) noexcept;
[[nodiscard]] float round_half_away(float v) noexcept;

// round_half_away, then saturating_cast.
template <std::integral I>
[[nodiscard]] I round_to(double v) noexcept {
    return saturating_cast<I>(round_half_away(v));
}

// IEEE 754 totalOrder as an unsigned key: -NaN < -inf < … < -0 < +0 < … < +inf < +NaN, and NaNs
// ordered by their payload. Sorting by the key sorts by total order.
[[nodiscard]] constexpr std::uint64_t total_order_key(double v) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}
[[nodiscard]] constexpr std::uint32_t total_order_key(float v) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    return (bits >> 31) != 0 ? ~bits : bits | (std::uint32_t{1} << 31);
}

[[nodiscard]] constexpr bool ieee_total_less(double a, double b) noexcept {
    return total_order_key(a) < total_order_key(b);
}
[[nodiscard]] constexpr bool ieee_total_less(float a, float b) noexcept {
    return total_order_key(a) < total_order_key(b);
}
[[nodiscard]] constexpr std::strong_ordering total_cmp(double a, double b) noexcept {
    return total_order_key(a) <=> total_order_key(b);
}
[[nodiscard]] constexpr std::strong_ordering total_cmp(float a, float b) noexcept {
    return total_order_key(a) <=> total_order_key(b);
}

}  // namespace base
