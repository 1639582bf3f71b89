/*
 * Holds a capture as an optional command id: a set id means a key is awaited, and the keymap's
 * capturing flag is switched along with it. A usable press is merged with the command's current
 * keys, the capture ends, and the keymap gets the new list. Removing a key goes straight to the
 * keymap and leaves a running capture alone.
 */
#include "app/vexel/shortcuts/shortcut_capture.hpp"

#include <utility>

namespace app {

void ShortcutCapture::begin(std::string id, CaptureKind kind, std::size_t index) {
    id_ = std::move(id);
    kind_ = kind;
    index_ = index;
    keymap_->set_capturing(true);
}

void ShortcutCapture::end() {
    id_.reset();
    keymap_->set_capturing(false);
}

void ShortcutCapture::cancel() {
    if (running()) end();
}

bool ShortcutCapture::key_down(const gui::Keystroke& press) {
    if (!running()) return false;
    const std::optional<std::string> keys = keystroke_to_key_string(press);
    if (!keys) return true;  // a modifier alone: keep waiting
    if (*keys == "escape") {
        end();
        return true;
    }
    // Copied, since id_ is reset before the rebind that still needs the id.
    const std::string id = *id_;
    // The capture is over before the rebind re-registers the bindings, so they come back complete.
    const std::optional<std::size_t> index =
        kind_ == CaptureKind::Replace ? std::optional<std::size_t>(index_) : std::nullopt;
    std::vector<std::string> new_keys = keys_with_captured(keymap_->current_keys(id), *keys, index);
    id_.reset();
    keymap_->set_capturing(false);
    keymap_->rebind_command(id, std::move(new_keys));
    return true;
}

void ShortcutCapture::remove_key(const std::string& id, std::size_t index) {
    std::vector<std::string> keys = keymap_->current_keys(id);
    if (index >= keys.size()) return;
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
    keymap_->rebind_command(id, std::move(keys));
}

bool ShortcutCapture::waits_on_key(const std::string& id, std::size_t index) const {
    // With no capture running id_ is empty and equals no id, so this is false.
    return id_ == id && kind_ == CaptureKind::Replace && index_ == index;
}

bool ShortcutCapture::waits_on_add(const std::string& id) const { return id_ == id && kind_ == CaptureKind::Add; }

}  // namespace app
