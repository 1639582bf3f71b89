#pragma once
// Tone curves: a clip's Curves turned into three 256-entry byte tables and mapped over a frame,
// single-curve evaluation for the curves editor, and match-colour curves from one frame to another.
// apply_channel_tables is the table-mapping kernel shared with the grade and basic adjustments.
#include "core/forms/grade.hpp"
#include "media/frame.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace media {

using ChannelTable = std::array<uint8_t, 256>;
// Per colour byte (0 blue, 1 green, 2 red) one value per requested fraction, in their order.
using PercentileSet = std::array<std::array<float, 3>, 3>;

// Output level of one point list at input level x: a monotone cubic through the points with (0, 0)
// and (1, 1) added when no point is near those ends; held to [0, 1]. Fewer than two usable points
// give x back.
[[nodiscard]] float curve_value_at(std::span<const core::CurvePoint> points, float x);

// Entry i = curve at i / 255, rounded half up; an identity list gives the identity table.
[[nodiscard]] ChannelTable curve_table(std::span<const core::CurvePoint> points);

// Maps the frame through its curves in place: each colour channel's curve first, then master.
// Alpha is never changed; identity curves leave the frame untouched.
void apply_curves(const core::Curves& curves, BgraFrame& frame);

// byte 0 = blue[byte 0], byte 1 = green[byte 1], byte 2 = red[byte 2] for every pixel; alpha kept.
void apply_channel_tables(BgraFrame& frame, const ChannelTable& blue, const ChannelTable& green,
                          const ChannelTable& red);
// The plain per-pixel version, kept as the reference the fast one is tested against.
void apply_channel_tables_reference(BgraFrame& frame, const ChannelTable& blue, const ChannelTable& green,
                                    const ChannelTable& red);

// Levels (v / 255) at the given fractions of the pixels whose alpha is not 0, per colour byte;
// 1.0 where no level qualifies (an all-transparent frame).
[[nodiscard]] PercentileSet channel_percentiles(const BgraFrame& frame, std::array<float, 3> fractions);

// Curves that bring the frame's 5 %, 50 % and 95 % levels per channel onto the reference's.
[[nodiscard]] core::Curves match_curves(const BgraFrame& frame, const BgraFrame& reference);

}  // namespace media
