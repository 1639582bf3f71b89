// The main window's size and place at start-up.

#include <gtest/gtest.h>

#include <optional>

#include "app/ui/window_size.hpp"

namespace {

// Both sides must be read to their last character, so a space at either end refuses the text.
// Splitting at the first small x leaves "720x5" as the second side of "1280x720x5", which is no
// number. 1e40 is refused because it is beyond the range of a float.
TEST(WindowSize, SettingIsTwoFiniteSidesSplitAtTheFirstX) {
    struct Case {
        const char* text;
        std::optional<gui::Size> size;
    };
    const Case cases[] = {
        {"1280x720", gui::Size{1280, 720}},
        {"800x500", gui::Size{800, 500}},
        {"1280.5x720.25", gui::Size{1280.5f, 720.25f}},
        {"1280X720", std::nullopt},
        {"1280", std::nullopt},
        {" 1280x720", std::nullopt},
        {"1280x720 ", std::nullopt},
        {"1280x720x5", std::nullopt},
        {"x720", std::nullopt},
        {"1280x", std::nullopt},
        // No limits: the window's minimum size holds for these.
        {"0x720", gui::Size{0, 720}},
        {"1280x-720", gui::Size{1280, -720}},
        {"infx720", std::nullopt},
        {"1280xnan", std::nullopt},
        {"1e40x720", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(app::parse_window_size(c.text), c.size) << '"' << c.text << '"';
}

// The reserve is the screen height less the work area, divided by DPI/96, held between 0 and 200,
// plus 16. At 192 DPI, (2160 - 2064) / 2 + 16 = 64. At 72 DPI the divisor stays 1, so 768 - 728 +
// 16 = 56.
TEST(WindowSize, TaskBarReserveFromTheWorkArea) {
    EXPECT_FLOAT_EQ(app::task_bar_reserve(std::nullopt), 64);
    EXPECT_FLOAT_EQ(app::task_bar_reserve(app::WorkAreaFacts{1080, 1032, 96}), 64);
    EXPECT_FLOAT_EQ(app::task_bar_reserve(app::WorkAreaFacts{768, 728, 72}), 56) << "below 96 DPI counts as 96";
    EXPECT_FLOAT_EQ(app::task_bar_reserve(app::WorkAreaFacts{2160, 2064, 192}), 64);
    EXPECT_FLOAT_EQ(app::task_bar_reserve(app::WorkAreaFacts{1080, 1200, 96}), 16)
        << "a work area taller than the screen";
    EXPECT_FLOAT_EQ(app::task_bar_reserve(app::WorkAreaFacts{1080, 500, 96}), 216) << "at most 200 plus 16";
}

// The window is centred across the display, and down the space left below a 32 high strip and
// above the reserve. Full HD gives x = (1920 - 1440) / 2 = 240 and y = 32 + (1080 - 64 - 32 - 900)
// / 2 = 74. An asked 720 high window on the laptop would come to y = 12, so the top is held at 32.
// The default width there is 0.94 of 1366.
TEST(WindowSize, PlacesTheWindowOnItsTable) {
    struct Case {
        const char* what;
        std::optional<gui::Bounds> display;
        std::optional<const char*> setting;
        float reserve;
        gui::Bounds expected;
    };
    const gui::Bounds full_hd{{0, 0}, {1920, 1080}};
    const gui::Bounds laptop{{0, 0}, {1366, 768}};
    const Case cases[] = {
        {"full HD", full_hd, std::nullopt, 64, {{240, 74}, {1440, 900}}},
        {"laptop: the height limit", laptop, std::nullopt, 56, {{(1366 - 1284.04f) / 2, 36}, {1284.04f, 672}}},
        {"asked size, not limited", laptop, "1280x720", 56, {{43, 32}, {1280, 720}}},
        {"small asked size", full_hd, "800x500", 64, {{560, 32 + (1080 - 64 - 32 - 500) / 2.0f}, {800, 500}}},
        {"bad asked size keeps the default", full_hd, "1280X720", 64, {{240, 74}, {1440, 900}}},
        {"a zero side is taken as asked", full_hd, "0x720", 64, {{960, 32 + (1080 - 64 - 32 - 720) / 2.0f}, {0, 720}}},
        {"second display", gui::Bounds{{1920, 0}, {1920, 1080}}, std::nullopt, 64, {{2160, 74}, {1440, 900}}},
        {"no display", std::nullopt, std::nullopt, 64, {{0, 0}, {1440, 900}}},
        {"no display, asked size", std::nullopt, "1280x720", 64, {{0, 0}, {1280, 720}}},
    };
    // The sides come from float arithmetic, so each is compared within 0.01.
    for (const Case& c : cases) {
        const gui::Bounds b = app::main_window_bounds(
            c.display, c.setting ? std::optional<std::string_view>(*c.setting) : std::nullopt, c.reserve);
        EXPECT_NEAR(b.origin.x, c.expected.origin.x, 0.01) << c.what;
        EXPECT_NEAR(b.origin.y, c.expected.origin.y, 0.01) << c.what;
        EXPECT_NEAR(b.size.width, c.expected.size.width, 0.01) << c.what;
        EXPECT_NEAR(b.size.height, c.expected.size.height, 0.01) << c.what;
    }
}

}  // namespace
