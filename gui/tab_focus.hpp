#pragma once
// Moving through the window by keys. The controls are the elements drawn that take a press (a
// click, or a left press where the element shows the pointing hand) and the text fields.
//
// An element marked tab_scope() (a dialog, a menu, a sheet: something that blocks the window) holds
// Tab, Shift+Tab, Space and Enter while it is the front-most scope drawn:
//   - Tab and Shift+Tab move the tab focus through its controls in the order they are drawn,
//     wrapping at either end; a text field reached so gets the keyboard focus, a button reached so
//     takes it from the field that had it;
//   - the control with the tab focus is drawn with a ring around it;
//   - Space presses it (in a text field it types a space instead);
//   - Enter presses the scope's main control (marked main_control()), or the focused control where
//     none is marked; a text field that takes Enter itself keeps it;
//   - in a scope marked arrow_walk() (a menu) Up and Down move as Shift+Tab and Tab do.
// A scope that appears gives the tab focus to its control marked starts_focus(), else its first,
// unless one of its text fields already holds the keyboard focus; a menu (arrow_walk) that the
// pointer opened starts with none, so that Space or Enter meant for what is behind presses no entry.
//
// Without a scope in front, the same keys walk the whole window: every control a press reaches,
// in the order they are drawn, with the same ring. Nothing has the tab focus until Tab, Shift+Tab
// or F6 gives it one, so Space and Enter go on to the key bindings meanwhile (and again once the
// person presses the pointer or the walk is let go, see let_go_of_window_walk); while a control
// has it, Space and Enter press it. F6 and Shift+F6 move to the first control of the next or the
// previous region (an element marked tab_region(): a bar, a panel). The arrows walk it too where
// no key binding takes them. A dialog that closes gives the ring back where the window's walk
// left it. A card that does not block the window is no scope: its controls join the window's
// walk and it never takes the focus; unless marked a region itself, it is no stop of F6, so F6
// goes round the same regions while it comes and goes. UI thread only.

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
struct TabRegionMark : ElementExtension {};
struct ArrowWalkMark : ElementExtension {};
struct StartFocusMark : ElementExtension {};

// The element is a scope of tab focus: it blocks the window while it is drawn.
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

// The element is a region of the window that F6 moves between.
inline auto tab_region() {
    return [](auto& builder) { (void)builder.node().template extension<TabRegionMark>(); };
}
// The scope's controls are a list: Up and Down walk it.
inline auto arrow_walk() {
    return [](auto& builder) { (void)builder.node().template extension<ArrowWalkMark>(); };
}
// The control a scope starts at when it appears.
inline auto starts_focus() {
    return [](auto& builder) { (void)builder.node().template extension<StartFocusMark>(); };
}

// The ring drawn around the control with the tab focus, just outside its border box.
inline constexpr Rgba focus_ring_color = rgb(0xB8A6FF);
inline constexpr float focus_ring_width = 3;

struct TabStop {
    std::string key;  // the element's place in the window, as its key
    std::string id;   // its element id, or empty
    Bounds bounds;    // its border box, window coordinates
    Bounds seen;      // the part of it not clipped away (empty while scrolled out of view)
    bool field = false;
    bool main = false;
};

struct TabStops {
    std::string scope_key;  // empty: no scope is drawn, the stops are the window's own
    std::string scope_id;
    Bounds scope_bounds;  // the scope's border box (the page's for the window's own walk)
    std::vector<TabStop> stops;
    std::optional<std::size_t> focused;  // the stop with the tab focus
    bool capturing = false;              // something in front takes every key (a shortcut being recorded)
};

// The front-most scope of the window's last frame (or the window itself) and its controls in order.
TabStops tab_stops(Window& window);

// Ends the window's own walk: its ring goes and Space and Enter go to the key bindings again. False
// when a scope is in front or no control of the window had the tab focus.
bool let_go_of_window_walk(Window& window);
// The front scope now shows other controls under the same place (a menu switched for the next):
// the frame after starts its tab focus over, as for a scope just shown.
void start_scope_over(Window& window);

// The keyboard layer's side. Before the key bindings: true when the press was taken (Tab, F6, and
// Space and Enter while a control that is no text field has the tab focus).
bool tab_key_first(Window& window, const KeyDownEvent& event);
// After the key bindings left a press alone: Enter in a text field that did not take it, and the
// arrows over the window's own walk.
bool tab_key_unhandled(Window& window, const KeyDownEvent& event);
// After each frame: the tab focus follows the scope shown and the field clicked into; true when the
// ring moved (the window draws again).
bool tab_frame_drawn(Window& window);
// A press of the pointer: the window's own walk ends.
void tab_pointer_pressed(Window& window);

}  // namespace gui
