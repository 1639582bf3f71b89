/*
 * Turns the embedded face table into sources for a text system and sets its default family and
 * fallback order.
 */
#include "gui/font_setup.hpp"

namespace gui {

std::vector<FontSource> embedded_font_sources(fonts::Role role) {
    std::vector<FontSource> out;
    for (const fonts::EmbeddedFace& f : fonts::faces(role))
        out.push_back({f.bytes, nullptr, std::string(f.family), f.weight});
    return out;
}

std::expected<void, std::string> add_ui_fonts(TextSystem& text) {
    std::vector<FontSource> sources = embedded_font_sources(fonts::Role::Ui);
    for (FontSource& s : embedded_font_sources(fonts::Role::Fallback)) sources.push_back(std::move(s));
    // Kept rather than returned at once, so the default family and the fallback chain are set even
    // when adding fails.
    auto added = text.add_fonts(sources);
    text.set_default_family("Segoe UI");
    std::vector<std::string> chain;
    for (const fonts::EmbeddedFace& f : fonts::faces(fonts::Role::Extra)) chain.emplace_back(f.family);
    for (const fonts::EmbeddedFace& f : fonts::faces(fonts::Role::Fallback)) chain.emplace_back(f.family);
    text.set_fallback_families(std::move(chain));
    return added;
}

}  // namespace gui
