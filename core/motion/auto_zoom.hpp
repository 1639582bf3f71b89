#pragma once
// Focus zooms made from a screen recording's cursor track: clicks close in time and place form a group,
// each group becomes one automatic zoom over the stretch of the clip that shows it, and a following zoom
// aims along the smoothed pointer path. Pure functions of a track and a copy of the clip.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/clip.hpp"
#include "core/cursor.hpp"

namespace core {

struct ClickGroup {
    double first_time = 0.0;  // source seconds of the group's first click
    double last_time = 0.0;   // and of its latest
    double centre_x = 0.0;    // mean position of its clicks
    double centre_y = 0.0;
    std::uint64_t count = 0;
};

// Clicks in time order joined to the latest group while within 1.5 s of its latest click and 0.22 of its
// centre.
[[nodiscard]] std::vector<ClickGroup> group_clicks(const std::vector<Click>& clicks);

// One automatic zoom (box 5/9 of the picture, zoom 1.8) per click group the clip shows, sorted by start.
// With `follow`, each aims along cursor_follow_path over its whole active stretch.
[[nodiscard]] std::vector<FocusZoom> focus_zooms_from_clicks(const CursorTrack& track, const MediaClip& clip,
                                                             bool follow);

// The smoothed pointer path in clip time over from..to (widened by 0.3 s), points at least 0.1 s apart,
// positions held to 0..1.
[[nodiscard]] std::vector<PathPoint> cursor_follow_path(const CursorTrack& track, const MediaClip& clip, double from,
                                                        double to);

}  // namespace core
