#pragma once
// What the drawers show of the person's brand kit: the sentence telling what "Add my brand" adds,
// and the "My brand" title style in the kit's font and colours; and putting the kit's intro, outro
// and logo into the project, once each, as one undo step.
#include <filesystem>
#include <string>
#include <vector>

#include "core/forms/settings_docs.hpp"
#include "core/forms/text_style.hpp"

namespace app {

struct Vexel;

// "Adds your intro, your outro and your logo (top-left).", "Adds your brand." for an empty kit.
[[nodiscard]] std::string brand_kit_summary(const core::BrandKit& kit);
// The "Add my brand" button's tooltip: the summary and where the kit is set up.
[[nodiscard]] std::string brand_offer_tip(const core::BrandKit& kit);
// The default title style in the kit's font ("inter-black" when unset), first colour as the text
// colour, second as a box (outline only without one), third as an underline accent.
[[nodiscard]] core::TextStyle brand_title_style(const core::BrandKit& kit);

// The one kit of the run, read from brand.json when the view was built.
[[nodiscard]] const core::BrandKit& current_brand_kit(const Vexel& v);
// Whether a media clip of the project plays exactly this file (byte for byte, no path folding).
[[nodiscard]] bool file_on_timeline(const Vexel& v, const std::filesystem::path& file);
// Puts in what the kit names and the project does not use yet: the intro at the start of the main
// track, the outro after its last clip, the logo over the whole video in the kit's corner, size and
// opacity. The words of what was added ("intro", "outro", "logo", in that order); one undo entry.
std::vector<std::string> apply_brand(Vexel& v, const core::BrandKit& kit);
std::vector<std::string> apply_brand(Vexel& v);
// Whether apply_brand added anything.
bool apply_brand_any(Vexel& v);
// "Add my brand": applies the kit and says on the status line what was added, which files could not
// be found, or that there is nothing to add.
void on_add_brand(Vexel& v);

}  // namespace app
