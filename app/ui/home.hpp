#pragma once
// The Home page: the ways to start a project, the saved projects as cards, opening a project file,
// and the Recently deleted list with a way to bring a project back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/frame_format.hpp"
#include "core/graphics/project_summary.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

// The width of Home's column of links on the left.
inline constexpr float home_nav_width = 232.0f;

// A card's length badge: whole seconds as two-digit minutes and seconds (75.4 → "01:15").
[[nodiscard]] std::string card_length_text(double seconds);

// One saved project; `now` is seconds since 1970, taken once for the whole list.
gui::Div recent_project_card(const core::ProjectSummary& entry, std::size_t index, std::int64_t now, const Vexel& v);

// A quick-start tile that starts a project in `format`.
struct NewFormatTile {
    core::FrameFormat format;
    std::string_view label;
};
gui::Div new_format_tile(const NewFormatTile& tile, std::size_t index, const Vexel& v);

// The whole page. `menu_button` goes first in the header (the menu bar's stand-in in a low window,
// or nothing).
gui::AnyElement render_home(const Vexel& v, gui::AnyElement menu_button);

}  // namespace app
