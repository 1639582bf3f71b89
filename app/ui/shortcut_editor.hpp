#pragma once
// The pieces of the shortcut editor that belong to the key map: a row per command with a chip per
// key and an add button, the preset chips, and the fixed rows of the mouse section. Clicks drive
// the view's key capture; the root view's key-down listener takes the captured press. UI thread.

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vexel/shortcuts/shortcut_capture.hpp"
#include "gui/element.hpp"
#include "gui/keys.hpp"

namespace app {

struct Vexel;

// Starts a capture for `id` (add, or replace key `index`): no binding stays registered, and the
// view takes the keyboard focus in `window` so every press reaches it.
void begin_shortcut_capture(Vexel& v, gui::Window* window, std::string id, CaptureKind kind, std::size_t index = 0);
// A key press while the view has the keyboard; true when the capture took it.
bool capture_shortcut_key(Vexel& v, const gui::Keystroke& press);
// A preset chip: a running capture ends without change, then the preset replaces every change.
void choose_shortcut_preset(Vexel& v, std::size_t index);

// One row per command of `group`, in table order.
std::vector<gui::AnyElement> shortcut_row(const Vexel& v, const gui::WeakEntity<Vexel>& view, std::string_view group);
// One chip per current key of `id`.
std::vector<gui::AnyElement> key_chips(const Vexel& v, const gui::WeakEntity<Vexel>& view, std::string_view id);
// The chip "keys-preset-N" of preset `index`, active when the current keys equal it.
gui::AnyElement preset_chip(const gui::WeakEntity<Vexel>& view, std::size_t index);
// Fixed (keys text, description) rows.
std::vector<gui::AnyElement> mouse_help_rows(std::span<const std::pair<std::string_view, std::string_view>> rows);

}  // namespace app
