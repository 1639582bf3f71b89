#pragma once
// The shortcut editor's key capture: a click on a key chip or an add button waits for the next key
// press and stores it for that command. While it waits no key binding is registered, so every
// press (Space, Ctrl+S) is captured instead of firing. The root view owns one of these.

#include <cstddef>
#include <optional>
#include <string>

#include "app/vexel/shortcuts/keymap.hpp"
#include "gui/keystroke.hpp"

namespace app {

enum class CaptureKind { Add, Replace };

class ShortcutCapture {
public:
    explicit ShortcutCapture(Keymap& keymap) : keymap_(&keymap) {}

    // Starts waiting for a key for `id`: appended (Add) or in place of key `index` (Replace).
    // Replaces a capture already running.
    void begin(std::string id, CaptureKind kind, std::size_t index = 0);
    // Ends a running capture without any change.
    void cancel();
    // A key press while capturing. A modifier alone is ignored and the capture goes on; Escape
    // without modifiers ends it without change; any other press is stored. False when no capture
    // runs (the press is not the capture's).
    bool key_down(const gui::Keystroke& press);
    // Takes key `index` away from `id` at once (a right-click on its chip); an index past the end
    // changes nothing.
    void remove_key(const std::string& id, std::size_t index);

    bool running() const { return id_.has_value(); }
    // Whether the chip or add button of `id` shows "Press a key…".
    bool waits_on_key(const std::string& id, std::size_t index) const;
    bool waits_on_add(const std::string& id) const;

private:
    void end();
    Keymap* keymap_;
    std::optional<std::string> id_;
    CaptureKind kind_ = CaptureKind::Add;
    std::size_t index_ = 0;
};

}  // namespace app
