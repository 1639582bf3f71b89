#pragma once
// Moving through a dialog by keys. An element marked tab_scope() (a dialog, a sheet, a card that takes
// input) holds Tab, Shift+Tab, Space and Enter while it is the front-most scope drawn:
//   - Tab and Shift+Tab move the tab focus through its controls (the elements in it that take a press
//     and its text fields) in the order they are drawn, wrapping at either end; a text field reached
//     so gets the keyboard focus, a button reached so takes it from the field that had it;
//   - the control with the tab focus is drawn with a ring around it;
//   - Space presses it (in a text field it types a space instead);
//   - Enter presses the scope's main control (marked main_control()), or the focused control where
//     none is marked; a text field that takes Enter itself keeps it.
// A scope that appears gives its first control the tab focus, unless one of its text fields already
// holds the keyboard focus. Without a scope in the frame these keys go on as before. UI thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gui/color.hpp"
#include "gui/element.hpp"
#include "gui/events.hpp"
#include "gui/geometry.hpp"
#include "gui/keystroke.hpp"

namespace gui {

class Window;

struct TabScopeMark : ElementExtension {};
struct MainControlMark : ElementExtension {};
struct KeyCaptureMark : ElementExtension {};

// The element is a scope of tab focus.
inline auto tab_scope() {
    return [](auto& builder) { (void)builder.node().template extension<TabScopeMark>(); };
}
// The element is its scope's main control: Enter presses it.
inline auto main_control() {
    return [](auto& builder) { (void)builder.node().template extension<MainControlMark>(); };
}

// While the element is drawn in the scope, every key goes past the scope's rule (a shortcut being
// recorded takes Tab and Space as keys).
inline auto takes_every_key() {
    return [](auto& builder) { (void)builder.node().template extension<KeyCaptureMark>(); };
}

// The ring drawn around the control with the tab focus, just outside its border box.
inline constexpr Rgba focus_ring_color = rgb(0xB8A6FF);
inline constexpr float focus_ring_width = 3;

struct TabStop {
    std::string key;  // the element's place in the window, as its key
    std::string id;   // its element id, or empty
    Bounds bounds;    // its border box, window coordinates
    bool field = false;
    bool main = false;
};

struct TabStops {
    std::string scope_key;  // empty: no scope is drawn
    std::string scope_id;
    std::vector<TabStop> stops;
    std::optional<std::size_t> focused;  // the stop with the tab focus
};

// The front-most scope of the window's last frame and its controls in order.
TabStops tab_stops(Window& window);

// The keyboard layer's side. Before the key bindings: true when the press was taken (Tab, and Space
// and Enter while no text field of the scope has the keyboard focus).
bool tab_key_first(Window& window, const KeyDownEvent& event);
// After the key bindings left a press alone: Enter in a text field that did not take it.
bool tab_key_unhandled(Window& window, const KeyDownEvent& event);
// After each frame: the tab focus follows the scope shown and the field clicked into; true when the
// ring moved (the window draws again).
bool tab_frame_drawn(Window& window);

}  // namespace gui
