#pragma once
// The main window's size and place at start-up: the default from the primary display, a size
// asked for in VEXEL_WINDOW, the space kept free for the task bar, and the band the window is
// centred in. Pure: the caller reads the display, the work area and the variable.

#include <optional>
#include <string_view>

#include "gui/geometry.hpp"

namespace app {

// With no primary display known.
inline constexpr gui::Size default_window_size{1440, 900};
// Handed to the window as its minimum, which also holds for a size asked for and for one a window
// manager sets.
inline constexpr gui::Size min_window_size{1100, 640};

// "WxH" split at the first "x", each side a decimal number, taken with no limits (the window's
// minimum size holds). A side that does not read, or reads as infinite or not a number, is refused
// (none): the default size stays.
std::optional<gui::Size> parse_window_size(std::string_view text);

// What the system says about the primary screen and its work area, in device pixels.
struct WorkAreaFacts {
    float screen_height_px = 0;
    float work_area_height_px = 0;
    float dpi = 96;
};

// The height kept free below the window for the task bar; 64 when the work area is unknown.
float task_bar_reserve(std::optional<WorkAreaFacts> work_area);

// The window's bounds in desktop coordinates. `display` is the primary display's full bounds
// (none when unknown), `setting` the value of VEXEL_WINDOW (none when unset).
gui::Bounds main_window_bounds(std::optional<gui::Bounds> display, std::optional<std::string_view> setting,
                               float reserve);

}  // namespace app
