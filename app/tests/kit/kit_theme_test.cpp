/*
 * Checks the kit's placeholder gradients and hover styles as plain values, with no window or
 * application running. The gradient test compares results across indices, the largest 64-bit one
 * included. The hover test walks one table of expected colours, where an empty entry demands that
 * the style leaves that field unset. A new hover style is covered once it has a row there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "app/ui/kit/theme.hpp"

namespace kit_theme_test {

using namespace app::kit;

// The index wraps modulo five, so 0, 5 and 10 give one gradient and 4 is the last distinct
// position.
TEST(KitTheme, PlaceholderGradientCyclesThroughFivePairs) {
    EXPECT_EQ(placeholder_gradient(0), placeholder_gradient(5));
    EXPECT_EQ(placeholder_gradient(0), placeholder_gradient(10));
    EXPECT_EQ(placeholder_gradient(4), gui::linear_gradient(165, gui::rgb(0x3A3A3A), 0, gui::rgb(0x1C1C1C), 1));
    EXPECT_EQ(placeholder_gradient(UINT64_MAX), placeholder_gradient(0));  // 2^64 - 1 is a multiple of 5
    EXPECT_NE(placeholder_gradient(1), placeholder_gradient(2));
}

TEST(KitTheme, EachHoverStyleSetsOnlyTheFieldsItNames) {
    struct Case {
        const char* name;
        gui::StyleRefinement style;
        // Empty means the style must not touch the field, so a style that sets one colour too many
        // fails as surely as one with a wrong colour.
        std::optional<gui::Rgba> bg, text, border;
    };
    const Case cases[] = {
        {"raised_bright", hover_styles::raised_bright(), RAISED, TEXT, {}},
        {"danger", hover_styles::danger(), DANGER_HOVER, {}, {}},
        {"primary", hover_styles::primary(), PRIMARY_HOVER, {}, {}},
        {"bright_text", hover_styles::bright_text(), {}, TEXT, {}},
        {"accent_white", hover_styles::accent_white(), ACCENT, WHITE, {}},
        {"panel_bright", hover_styles::panel_bright(), PANEL, TEXT, {}},
        {"border_line", hover_styles::border_line(), {}, {}, LINE},
        {"shade", hover_styles::shade(), gui::rgba(0x00000064), {}, {}},
        {"accent_border_raised", hover_styles::accent_border_raised(), RAISED, {}, ACCENT},
        {"accent_tint", hover_styles::accent_tint(), gui::with_alpha(ACCENT, 0x24), {}, {}},
        {"shade_deep", hover_styles::shade_deep(), gui::rgba(0x000000DC), {}, {}},
        {"white_or_line(true)", hover_styles::white_or_line(true), WHITE, {}, {}},
        {"white_or_line(false)", hover_styles::white_or_line(false), LINE, {}, {}},
        {"border_line_panel", hover_styles::border_line_panel(), PANEL, {}, LINE},
        {"accent_text", hover_styles::accent_text(), {}, ACCENT, {}},
        {"bright_text_line_border", hover_styles::bright_text_line_border(), {}, TEXT, LINE},
        {"glass", hover_styles::glass(), gui::rgba(0xFFFFFF08), {}, gui::rgba(0xFFFFFF3C)},
        {"glass_border", hover_styles::glass_border(), {}, {}, gui::rgba(0xFFFFFF6E)},
        {"accent_border_bright_text", hover_styles::accent_border_bright_text(), {}, TEXT, ACCENT},
        {"border_muted_bright_text", hover_styles::border_muted_bright_text(), {}, TEXT, MUTED},
    };
    for (const Case& c : cases) {
        // A background can hold more than a plain colour, so it is unwrapped first. std::get
        // throws if a style ever holds another kind, such as a gradient.
        const std::optional<gui::Rgba> bg =
            c.style.background ? std::optional(std::get<gui::Rgba>(*c.style.background)) : std::nullopt;
        EXPECT_EQ(bg, c.bg) << c.name;
        EXPECT_EQ(c.style.text_color, c.text) << c.name;
        EXPECT_EQ(c.style.border_color, c.border) << c.name;
        EXPECT_FALSE(c.style.opacity.has_value()) << c.name;
        EXPECT_FALSE(c.style.shadows.has_value()) << c.name;
    }
    // Fade stands apart from the table because it sets opacity, which the loop requires to be
    // absent, and no colour at all.
    const gui::StyleRefinement fade = hover_styles::fade();
    EXPECT_EQ(fade.opacity, 0.85f);
    EXPECT_FALSE(fade.background || fade.text_color || fade.border_color);
}

}  // namespace kit_theme_test
