#pragma once
// The open context menu over the whole window: a catcher that closes it on any press outside, and
// the list at the pointer, kept inside the window.
#include <optional>

#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

struct MenuPlace {
    float left = 0.0f;
    float top = 0.0f;
    float width = 240.0f;
};
// Width from the longest line (240 to 440, at most the window less 16), pushed inside the window.
[[nodiscard]] MenuPlace context_menu_place(const ContextMenu& menu, float window_width, float window_height);

// Two siblings for the root (catcher, then the menu); none while no menu is open.
[[nodiscard]] std::optional<gui::AnyElement> render_context_menu(const Vexel& v);

}  // namespace app
