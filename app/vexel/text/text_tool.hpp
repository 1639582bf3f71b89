#pragma once
// The titles drawer's operations: a new title at the playhead in a style, a style tried on the
// selected titles, and the readers the drawer's grid needs (the selected title's style, whether the
// brand kit is set, the styles shown). UI thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/text/titles.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/style_presets.hpp"
#include "core/forms/text_style.hpp"

namespace app {

struct Vexel;

// The primary selection's style when it is a text clip (the default style under its own entries).
[[nodiscard]] std::optional<core::TextStyle> selected_title_style(const Vexel& v);
// Set: a name that is not blank, one of the first three colours, or a font other than "inter-black".
[[nodiscard]] bool brand_kit_is_set(const core::BrandKit& kit);
// The text templates in tile order: the text looks, "My brand" when the kit's name is not blank,
// then the title styles.
[[nodiscard]] std::vector<core::CaptionStylePreset> text_templates(const core::BrandKit& kit);
// The templates the drawer shows: all of them in Advanced mode or with the grid expanded, otherwise
// the looks, "My brand" and the first twelve title styles.
[[nodiscard]] std::vector<core::CaptionStylePreset> shown_title_styles(const Vexel& v, const core::BrandKit& kit);
}  // namespace app
