#pragma once
// The built-in style tables: 30 caption looks, 47 title looks and 6 plain text looks, each row a label
// and a complete style. Their order is fixed (panels show the first rows first and remember a look by
// its position). Every call builds fresh rows the caller owns; any thread.

#include <span>
#include <string>
#include <vector>

#include "core/forms/text_style.hpp"

namespace core {

struct CaptionStylePreset {
    std::string label;
    TextStyle style;
    friend bool operator==(const CaptionStylePreset&, const CaptionStylePreset&) = default;
};

// "Classic" (the caption base style) to "Cyber wave".
[[nodiscard]] std::vector<CaptionStylePreset> caption_style_presets();
// "Lower third" to "Compact Tall".
[[nodiscard]] std::vector<CaptionStylePreset> title_style_presets();
// "Big bold", "Headline", "Label", "Yellow pop", "Comic", "Script".
[[nodiscard]] std::vector<CaptionStylePreset> text_look_presets();

}  // namespace core
