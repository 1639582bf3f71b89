#pragma once
// The caption looks the person can choose from: the built-in presets, then the caption style files of
// the "caption styles" folders (content root first, then the add-ons folder, each in file-name order),
// then "My brand" when the brand kit sets something.
#include <filesystem>
#include <optional>
#include <vector>

#include "core/forms/settings_docs.hpp"
#include "core/forms/style_presets.hpp"
#include "core/forms/text_style.hpp"

namespace app {

// Add-on style files larger than this are skipped.
inline constexpr std::uintmax_t caption_style_file_limit = 1024 * 1024;

// One style file: {"name": text, "style": value over the caption base style}; none when it cannot be
// used (not a regular file, too big, not JSON, no name or no style).
[[nodiscard]] std::optional<core::CaptionStylePreset> read_caption_style_file(const std::filesystem::path& file);
// The add-on styles, read again only when one of the folders changed.
[[nodiscard]] std::vector<core::CaptionStylePreset> addon_caption_styles();
// The brand kit as a caption look: its font and first colour, its second colour as a box.
[[nodiscard]] core::TextStyle brand_caption_style(const core::BrandKit& kit);
[[nodiscard]] std::vector<core::CaptionStylePreset> all_caption_styles(const core::BrandKit* kit);

}  // namespace app
