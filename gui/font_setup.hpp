#pragma once
// The embedded fonts handed to a text system.

#include <expected>
#include <string>
#include <vector>

#include "gui/fonts/embedded.hpp"
#include "gui/text_system.hpp"

namespace gui {

// The interface's own faces: "Segoe UI" in 400, 500, 600 and 700 (Inter), "Consolas" (DejaVu Sans
// Mono) and DejaVu Sans for symbols; "Segoe UI" becomes the default family and the fallback chain
// is the Indic faces, Noto Emoji, then DejaVu Sans (the Indic and emoji faces themselves come with
// the title fonts, see embedded_font_sources).
[[nodiscard]] std::expected<void, std::string> add_ui_fonts(TextSystem& text);

// The embedded faces of one role, in table order, ready for TextSystem::add_fonts.
std::vector<FontSource> embedded_font_sources(fonts::Role role);

}  // namespace gui
