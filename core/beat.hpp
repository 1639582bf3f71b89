#pragma once
// Choosing the beat a clip is cut to. A time t lies in the window (a, b) when
// 0.3 + a <= t <= (a + b) + 1e-6; a time that is not a number never does.

#include <span>

namespace core {

// The smallest (IEEE total order) of the candidate and the listed times in the window; of equal
// times the one met first. The candidate itself is not tested.
[[nodiscard]] double earliest_beat_in_window(std::span<const double> beats, double candidate, double a, double b);
// The candidate or the first listed time in the window that is strictly nearer to target.
[[nodiscard]] double nearest_beat_in_window(std::span<const double> beats, double candidate, double a, double b,
                                            double target);

}  // namespace core
