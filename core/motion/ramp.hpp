#pragma once
// Speed-ramp time tables: how clip time and source time map onto each other when a media clip's speed
// changes along its length. Pure arithmetic; safe from any thread.
//
// A ramp is a list of speed factors spread evenly over the clip's source span (first point at the span's
// beginning, last at its end). Callers pass span = speed x duration and the clip's duration, and use the maps
// only when the ramp has two or more points; without a ramp the maps are s = t x speed and t = s / speed.

#include <array>
#include <span>

namespace core {

inline constexpr int ramp_table_steps = 240;
using RampTable = std::array<double, ramp_table_steps + 1>;

// The factor at source fraction u (held to 0..1): linear between the points, held to 0.2..5. No points
// gives 1; a single point gives its own value unheld.
[[nodiscard]] double ramp_factor_at(std::span<const double> points, double u);

// Cumulative clip time after each of 240 equal source steps of `span`. Entry 0 is 0, entries never
// decrease (for points that are numbers), entry 240 is the clip time the ramp needs to play `span`.
[[nodiscard]] RampTable ramp_time_table(std::span<const double> points, double span);

// The source offset (0..span, in source order) shown at clip time t of a clip `duration` long.
[[nodiscard]] double ramp_clip_to_source(std::span<const double> points, double span, double duration, double t);

// The clip time (0..duration) at which source offset s is shown.
[[nodiscard]] double ramp_source_to_clip(std::span<const double> points, double span, double duration, double s);

}  // namespace core
