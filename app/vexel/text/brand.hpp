#pragma once
// What the drawers show of the person's brand kit: the sentence telling what "Add my brand" adds,
// and the "My brand" title style in the kit's font and colours. Both only read the kit.
#include <string>

#include "core/forms/settings_docs.hpp"
#include "core/forms/text_style.hpp"

namespace app {

// "Adds your intro, your outro and your logo (top-left).", "Adds your brand." for an empty kit.
[[nodiscard]] std::string brand_kit_summary(const core::BrandKit& kit);
// The default title style in the kit's font ("inter-black" when unset), first colour as the text
// colour, second as a box (outline only without one), third as an underline accent.
[[nodiscard]] core::TextStyle brand_title_style(const core::BrandKit& kit);

}  // namespace app
