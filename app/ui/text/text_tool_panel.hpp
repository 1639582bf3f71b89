#pragma once
// The text tool's controls for the selected title or caption: the style panel (fonts, sizes, colours,
// part colours, switches, the In and Out chips), the position, motion and accent chips, the
// animation list the stage shows, and the text template tiles. Every click is one text style edit
// with undo; the In and Out chips only open the list.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/forms/style_presets.hpp"
#include "core/forms/text_style.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

inline constexpr std::array<std::string_view, 7> text_swatch_colours{"#ffffff", "#ffd400", "#ff3b30", "#34c759",
                                                                     "#32d4ff", "#a259ff", "#000000"};
inline constexpr std::array<std::string_view, 7> motion_labels{"none",  "pulse",   "float", "wiggle",
                                                               "shake", "flicker", "drift"};
inline constexpr std::array<std::string_view, 4> accent_labels{"none", "underline", "side bar", "frame"};

struct TextPositionChoice {
    std::string_view label;
    double y;
};
inline constexpr std::array<TextPositionChoice, 3> text_position_choices{
    {{"Top", 0.2}, {"Middle", 0.5}, {"Bottom", 0.75}}};

// The full form (Advanced mode, or "More…" open) or the compact one (fonts, sizes, colours); none
// unless the primary selected clip is a title or a caption.
[[nodiscard]] std::optional<gui::AnyElement> render_text_style_panel(const Vexel& v, bool compact);

[[nodiscard]] gui::Div text_position_chip(const Vexel& v, const TextPositionChoice& choice, double current_y);
[[nodiscard]] gui::Div text_motion_chip(const Vexel& v, core::Loop value, core::Loop current);
[[nodiscard]] gui::Div text_accent_chip(const Vexel& v, core::Accent value, core::Accent current);

// The stage's animation card while the list is open for a title or caption; none otherwise.
[[nodiscard]] std::optional<gui::AnyElement> render_anim_picker(const Vexel& v);

// The name's text size on a tile: 119 px over its length in characters, held to 10..17.
[[nodiscard]] float template_name_size(std::string_view shown_name);
// One tile; its click gives the selected titles this style or adds a title in it.
[[nodiscard]] gui::Div text_template_tile(const Vexel& v, std::size_t index, const core::CaptionStylePreset& tmpl,
                                          const std::optional<core::TextStyle>& current);

}  // namespace app
