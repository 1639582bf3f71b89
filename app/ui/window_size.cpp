#include "app/ui/window_size.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace app {

namespace {

std::optional<float> window_side(std::string_view text) {
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // "inf" and "nan" are words, not numbers. A side of 0 or less is taken as asked: the window system
    // opens at least one pixel and the window's minimum size then holds.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<gui::Size> parse_window_size(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = window_side(text.substr(0, x));
    const auto h = window_side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return gui::Size{*w, *h};
}

float task_bar_reserve(std::optional<WorkAreaFacts> work_area) {
    if (!work_area) return 64;
    const float scale = std::max(work_area->dpi, 96.0f) / 96.0f;
    const float bar = std::max(work_area->screen_height_px - work_area->work_area_height_px, 0.0f) / scale;
    return std::min(bar, 200.0f) + 16;
}

gui::Bounds main_window_bounds(std::optional<gui::Bounds> display, std::optional<std::string_view> setting,
                               float reserve) {
    gui::Size size = default_window_size;
    if (display) {
        size.width = std::min(display->size.width * 0.94f, default_window_size.width);
        size.height = std::min(display->size.height * 0.88f, default_window_size.height);
    }
    const std::optional<gui::Size> asked = setting ? parse_window_size(*setting) : std::nullopt;
    if (asked) size = *asked;
    if (!display) return gui::Bounds{{0, 0}, size};

    if (!asked) {
        const float limit = display->size.height - reserve - 40;
        if (!std::isnan(limit)) size.height = std::min(size.height, limit);
    }
    const float x = display->origin.x + (display->size.width - size.width) / 2;
    // Centred in the band from 32 px below the display's top to the task bar's allowance.
    const float y = display->origin.y + 32 + std::max(0.0f, (display->size.height - reserve - 32 - size.height) / 2);
    return gui::Bounds{{x, y}, size};
}

}  // namespace app
