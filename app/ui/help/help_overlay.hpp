#pragma once
// The help overlay over the whole main window: the dimmed backdrop, the window with its three tabs
// ("All features", "Keyboard shortcuts", "Support"), the scrolling body and the footer. UI thread.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// The overlay while help is open (nothing otherwise: the next opening starts its reveal again).
[[nodiscard]] std::optional<gui::AnyElement> render_help(Vexel& v, gui::Window& window);

// Rings the element "Show me →" took the person to (show_me_point) in the tree about to be drawn:
// the ring is the element's last child, over its inside, and takes no input, so the element stays
// clickable. Nothing when no element of the tree has that id.
void mark_show_me_point(const Vexel& v, gui::AnyElement& root);

// One tab pill; its click opens tab `index`.
[[nodiscard]] gui::AnyElement help_tab_button(const Vexel& v, std::uint8_t index, std::string_view id,
                                              std::string_view label);

// The body of each tab.
[[nodiscard]] gui::AnyElement render_features_tab(Vexel& v, std::string_view query);
[[nodiscard]] gui::AnyElement render_shortcuts_tab(const Vexel& v);

}  // namespace app
