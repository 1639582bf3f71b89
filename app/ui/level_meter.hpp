#pragma once
// The small two-bar meter of the sound being played: left above right, -48 dB (empty) to 0 dB (full),
// green, yellow above 0.5 and red from 0.88.
#include <string_view>

#include "gui/element.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view level_meter_tip =
    "Sound level (left and right). Keep the loudest moments out of the red.";
inline constexpr std::string_view level_meter_clipped_tip =
    "Sound level. It went into the red: too loud, it may sound distorted. Turn the loudest clip down, or use "
    "Volume \u2192 Even out loudness.";

// The filled fraction of a bar for a peak: 0 for none, held to 0..1.
[[nodiscard]] float level_fill_fraction(float peak);
// The bar's colour as 0xRRGGBB.
[[nodiscard]] unsigned level_fill_color(float peak);

[[nodiscard]] gui::Div level_bar(float peak);
[[nodiscard]] gui::Div render_level_meter(const Vexel& v);

}  // namespace app
