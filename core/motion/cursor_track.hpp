#pragma once
// The cursor file of a screen recording ("<recording name>.cursor.json", compact JSON) and the clicks a
// track yields: the recorded ones, or for recorders that did not watch the button, clicks guessed from
// pauses of the pointer.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/cursor.hpp"

namespace core {

// Compact file text with all four keys; samples as [t, x, y] arrays, clicks as {"t", "x", "y"} objects.
// A number that is not finite is written as null, which the reader refuses.
[[nodiscard]] std::string cursor_track_to_json(const CursorTrack& track);
// The strict file reader; callers treat any error as a recording without a cursor track.
[[nodiscard]] std::expected<CursorTrack, std::string> cursor_track_from_json(std::string_view text);

// The clicks to use: the stored ones when the recorder captured clicks (even none) or stored some,
// else the clicks inferred from pauses.
[[nodiscard]] std::vector<Click> track_clicks(const CursorTrack& track);
// A click 0.2 s into every pause of 0.7 s or more (pointer within 0.02 of the pause's first sample), at
// the pause's mean position, unless within 0.04 of the last click added.
[[nodiscard]] std::vector<Click> infer_clicks(const CursorTrack& track);

}  // namespace core
