/*
 * Gathers the caption looks from the built-in presets, style files on disk and the brand kit into
 * one list. The file styles come through a cached listing, and a file that can't be used is passed
 * over without a message. File and brand looks both start from the uppercase base, so they state
 * only what differs.
 */
#include "app/vexel/captions/caption_styles.hpp"

#include <algorithm>
#include <any>
#include <system_error>

#include "app/shell/addons.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/vexel/text/text_tool.hpp"
#include "core/json.hpp"

namespace app {

namespace fs = std::filesystem;

std::optional<core::CaptionStylePreset> read_caption_style_file(const fs::path& file) {
    // Only a plain file of a sensible size is read: a pipe or a huge file would stall the panel.
    const auto text = core::read_file_bytes(file, caption_style_file_limit);
    if (!text) return std::nullopt;
    auto doc = core::json_from_str(*text);
    if (!doc || !doc->is_object()) return std::nullopt;
    const core::JsonValue* name = doc->as_object().find("name");
    const core::JsonValue* style = doc->as_object().find("style");
    if (name == nullptr || !name->is_string() || style == nullptr) return std::nullopt;
    core::TextStyle base = core::TextStyle::uppercase_default();
    // A style that is present but not an object, such as a number, gives the plain base look
    // instead of refusing the file.
    return core::CaptionStylePreset{name->as_string(),
                                    style->is_object() ? core::TextStyle::merge_json(base, *style) : base};
}

std::vector<core::CaptionStylePreset> addon_caption_styles() {
    std::vector<fs::path> folders;
    if (const auto root = content_root()) folders.push_back(*root / "caption styles");
    if (const auto dir = addons_dir()) folders.push_back(*dir / "caption styles");
    // The cache hands back a std::any, so the cast at the end must name exactly the type stored
    // here.
    std::any listing = cached_listing("caption styles", folders, [&] {
        std::vector<core::CaptionStylePreset> out;
        for (const fs::path& folder : folders) {
            std::vector<fs::path> files;
            std::error_code ec;
            // The error code forms end the walk at a missing or unreadable folder without
            // throwing, and files found before that are still used.
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
                files.push_back(it->path());
            // Directory order is unspecified; sorting keeps the choices in a steady order.
            std::ranges::sort(files);
            for (const fs::path& f : files)
                if (auto preset = read_caption_style_file(f)) out.push_back(std::move(*preset));
        }
        return std::any(std::move(out));
    });
    return std::any_cast<std::vector<core::CaptionStylePreset>>(std::move(listing));
}

core::TextStyle brand_caption_style(const core::BrandKit& kit) {
    core::TextStyle s = core::TextStyle::uppercase_default();
    s.font = kit.font.empty() ? std::string("inter-black") : kit.font;
    s.color = !kit.colors.empty() && !kit.colors[0].empty() ? kit.colors[0] : std::string("#ffffff");
    if (kit.colors.size() > 1 && !kit.colors[1].empty()) s.background = kit.colors[1];
    else s.background.reset();
    // Box and outline exclude each other: a kit with two filled colours gets a box and no outline,
    // a kit with one gets the outline.
    s.outline = !s.background.has_value();
    return s;
}

std::vector<core::CaptionStylePreset> all_caption_styles(const core::BrandKit* kit) {
    std::vector<core::CaptionStylePreset> out = core::caption_style_presets();
    for (core::CaptionStylePreset& p : addon_caption_styles()) out.push_back(std::move(p));
    if (kit != nullptr && brand_kit_is_set(*kit)) out.push_back({"My brand", brand_caption_style(*kit)});
    return out;
}

}  // namespace app
