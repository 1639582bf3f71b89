#pragma once
// The editing mode, the open side panel and the keyboard field the last frame drew.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "gui/focus.hpp"

namespace app {

struct Vexel;

enum class EditorMode : std::uint8_t { Simple, Advanced };

struct PanelState {
    EditorMode mode = EditorMode::Simple;
    std::string panel = "media";  // "media", "captions", "text", "words", "audio", "stickers", "infographic", "voice"
    std::size_t caption_words_choice = 1;  // the captions panel's words-at-a-time chip; not saved
    // The field that held the keyboard in the last frame drawn, with that frame's layout and
    // selection: keys_stranded_by_switch holds the keys meant for it once a switch of the layout took
    // it away. A press after it went ends that.
    struct KeysField {
        gui::FocusHandle field;
        std::string layout;
        std::optional<std::string> selection;
    };
    std::optional<KeysField> keys_field;
    std::string layout_drawn;  // layout_key at the last render, and its selection
    std::optional<std::string> selection_drawn;
};

[[nodiscard]] PanelState& panels_of(Vexel& v);
[[nodiscard]] const PanelState& panels_of(const Vexel& v);

}  // namespace app
