#pragma once
// Input events: what a platform back end reports for a window (PlatformInput) and what element
// listeners receive. Positions are logical pixels in window coordinates.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gui/geometry.hpp"

namespace gui {

enum class MouseButton : unsigned char { Left, Right, Middle };

struct Modifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool platform = false;  // the "super" / command key
    bool function = false;
    // The key that carries the usual shortcuts on this system: Ctrl on Linux.
    bool secondary() const { return ctrl; }
    bool any() const { return ctrl || alt || shift || platform || function; }
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct MouseDownEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    // 1 for a single press, 2 for a double press... A back end that does not count presses sends 0
    // and the window counts them (same button, within 500 ms and 4 px of the previous press).
    int click_count = 0;
};

struct MouseUpEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 0;  // that of the press it ends
};

// A press and release of the primary button on the same element.
struct ClickEvent {
    MouseDownEvent down;
    MouseUpEvent up;
    bool keyboard = false;  // made by a key (activation) rather than the mouse
    int click_count() const { return down.click_count; }
};

struct MouseMoveEvent {
    Point position;
    std::optional<MouseButton> pressed_button;  // the button held during the move, if any
    Modifiers modifiers;
};

// The pointer left the window.
struct MouseExitEvent {
    Modifiers modifiers;
};

struct ScrollDelta {
    // Positive y scrolls towards the top of the content (the content moves down), positive x
    // towards its left edge.
    Point value;
    bool in_lines = false;  // a delta in lines counts 16 px per line
};

struct ScrollWheelEvent {
    Point position;
    ScrollDelta delta;
    Modifiers modifiers;
    Point pixel_delta(float line_px = 16) const {
        return delta.in_lines ? Point{delta.value.x * line_px, delta.value.y * line_px} : delta.value;
    }
};

// Files from another program dropped on the window.
struct FileDropEvent {
    Point position;
    std::vector<std::filesystem::path> paths;
};

// A key as the back end reports it, before key bindings and focus have a say. `key` is the key's
// name ("a", "space", "left", "f5", "escape", "/"); `key_char` is the text the key would type with
// the modifiers held ("?" for shift-/), none for keys that type nothing.
struct KeyInput {
    std::string key;
    std::optional<std::string> key_char;
    Modifiers modifiers;
    bool down = true;
    bool is_held = false;  // a repeat while the key stays down
};

// Text committed by the keyboard or an input method.
struct TextInput {
    std::string text;
};

// An input method's composition in progress: the marked text and the selection inside it as
// UTF-8 byte offsets (empty text ends the composition).
struct ImeComposition {
    std::string text;
    std::optional<std::pair<size_t, size_t>> selected_bytes;
};

// The window's content area changed size or scale.
struct WindowResized {
    Size size;
    float scale_factor = 1;
};

// The person asked to close the window (its close button), or the session is ending (SIGTERM, a
// log-out), when no one is there to answer a question.
struct WindowCloseRequested {
    bool session_ending = false;
};

// The window became the active one, or stopped being it.
struct WindowActivation {
    bool active = false;
};

using PlatformInput =
    std::variant<MouseDownEvent, MouseUpEvent, MouseMoveEvent, MouseExitEvent, ScrollWheelEvent, FileDropEvent,
                 KeyInput, TextInput, ImeComposition, WindowResized, WindowCloseRequested, WindowActivation>;

// One move of an in-app drag, given to every drag-move listener of the payload's type, wherever
// the pointer is.
template <class T>
struct DragMoveEvent {
    Point position;
    Bounds bounds;  // the listening element's bounds in the last frame
    Modifiers modifiers;
    const T* payload = nullptr;
    const T& value() const { return *payload; }
};

}  // namespace gui
