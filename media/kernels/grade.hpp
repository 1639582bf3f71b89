#pragma once
// Colour grade: three colour wheels (lift, gamma, gain per channel), halation around bright edges,
// glow of the bright parts and time-seeded grain; and automatic colour curves measured from a frame.
#include "core/forms/grade.hpp"
#include "media/frame.hpp"
#include "media/kernels/curves.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace media {

// Applies the grade in place: wheels, halation, glow, grain. The offsets shift only the grain
// pattern (the frame's place in the whole picture); `time` (seconds) seeds the grain through its
// whole milliseconds. Alpha is never read or changed.
void apply_grade(const core::Grade& grade, BgraFrame& frame, uint32_t offset_x, uint32_t offset_y, double time);

// Whether apply_grade's result depends on the time it is given (the grade has grain).
[[nodiscard]] bool grade_reads_time(const core::Grade& grade);

// The wheel tables in byte order: blue, green, red.
[[nodiscard]] std::array<ChannelTable, 3> grade_wheel_tables(const core::Grade& grade);

// Tent blur of a width × height buffer of `channels` floats per cell, rows then columns; weights
// falling outside the buffer are left out and the rest renormalised.
void tent_blur(std::vector<float>& cells, uint32_t width, uint32_t height, uint32_t channels, uint32_t radius);

// Curves that stretch each channel towards black and white and draw the three middles together.
[[nodiscard]] core::Curves auto_color_curves(const BgraFrame& frame);

}  // namespace media
