#pragma once
// The help overlay's operations: opening and closing it, its tabs, the search of the features tab,
// the gradual reveal of the feature cards and "Show the tour again". UI thread; nothing here builds
// elements.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "app/vexel/kit/text_input.hpp"

namespace app {

struct Vexel;

namespace help_tabs {
inline constexpr std::uint8_t features = 0, shortcuts = 1, support = 2;
}

// Cards the features tab draws on the first frame of an opening; each reveal tick adds 18 more.
inline constexpr std::uint64_t help_first_cards = 12;

void open_help(Vexel& v);
// Every way out of the overlay: a running key capture ends without change.
void close_help(Vexel& v);
void choose_help_tab(Vexel& v, std::uint8_t tab);

// The reveal limit of a fresh opening: 12 cards in a window a person uses, all of them otherwise.
[[nodiscard]] std::uint64_t first_reveal_limit(const Vexel& v);

// What the search field holds, as typed ("" before the field exists).
[[nodiscard]] std::string help_search_text(const Vexel& v);
// An event of the search field: Escape in it closes the overlay; typing only redraws.
void on_help_search_event(Vexel& v, kit::TextInputEvent event);

// The timeline's mouse gestures the shortcuts tab lists (key symbols kept).
inline constexpr std::pair<std::string_view, std::string_view> mouse_hints[] = {
    {"\u21E7 or \u2318 + click", "Select several clips"},
    {"Drag on empty space", "Select clips in a box"},
    {"\u2325 + drag", "On a clip: drag a copy. On a cut: roll"},
    {"\u2325\u2318 + drag", "Slip the clip (other footage, same place)"},
    {"Right-click", "More actions for clips, gaps, tracks and media"},
    {"Click the time", "Go to a time you type"},
    {"Drag a clip's ends", "Trim"},
    {"\u2318 + scroll", "Zoom the timeline"},
};

}  // namespace app
