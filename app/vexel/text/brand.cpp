#include "app/vexel/text/brand.hpp"

#include <vector>

#include <fmt/format.h>

#include "core/forms/logo_corner.hpp"

namespace app {

std::string brand_kit_summary(const core::BrandKit& kit) {
    std::vector<std::string> parts;
    if (kit.intro) parts.emplace_back("your intro");
    if (kit.outro) parts.emplace_back("your outro");
    if (kit.logo) parts.push_back(fmt::format("your logo ({})", core::logo_corner_name(kit.logo_corner)));
    switch (parts.size()) {
        case 0: return "Adds your brand.";
        case 1: return fmt::format("Adds {}.", parts[0]);
        case 2: return fmt::format("Adds {} and {}.", parts[0], parts[1]);
        default: return fmt::format("Adds {}, {} and {}.", parts[0], parts[1], parts[2]);
    }
}

core::TextStyle brand_title_style(const core::BrandKit& kit) {
    const auto colour = [&](std::size_t i) -> std::optional<std::string> {
        if (i < kit.colors.size() && !kit.colors[i].empty()) return kit.colors[i];
        return std::nullopt;
    };
    core::TextStyle s = core::TextStyle::default_style();
    s.font = kit.font.empty() ? std::string("inter-black") : kit.font;
    s.color = colour(0).value_or("#ffffff");
    s.background = colour(1);
    s.outline = !s.background.has_value();
    s.accent_color = colour(2);
    s.accent = s.accent_color ? core::Accent::Underline : core::Accent::None;
    s.size = 0.055f;
    s.anim_in = core::Anim::Pop;
    return s;
}

}  // namespace app
