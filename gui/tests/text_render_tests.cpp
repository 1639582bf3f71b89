/*
 * Draws one fixed tree of text and icons into an off-screen 440 by 290 surface and checks the
 * result twice: first the laid-out bounds of a few elements, then the pixels against a stored PNG.
 * The tree builder gives ids to the elements the test looks up afterwards, and the frame returned
 * by the draw answers those lookups. The snapshot is taken from the same surface, so bounds and
 * pixels describe the same drawing. When an environment variable is set, the stored PNG is
 * rewritten from the snapshot before the comparison.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "gui/element.hpp"
#include "gui/icon_assets.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"
#include "gui/surface.hpp"
#include "gui/svg.hpp"
#include "gui/tests/text_fixture.hpp"

namespace text_render_tests {

using namespace gui;

// The unknown-icon check compares pixels with this colour written out as 0xFF15171B, opaque alpha
// first, so the two must change together.
constexpr Rgba kPage = rgb(0x15171B);
constexpr Rgba kText = rgb(0xE6E8EE);
constexpr Rgba kMuted = rgb(0x9AA0AD);
constexpr Rgba kAccent = rgb(0x7C5CFF);
constexpr Rgba kGreen = rgb(0x3DDC97);

// The ids "paragraph", "ellipsis" and "unknown" are looked up by the test and must stay. The 16 px
// padding leaves 408 of the 440 px, so the paragraph is held by its own 360 px limit and not by
// the window. Any visible change here needs a new reference picture.
AnyElement text_and_icon_tree() {
    return div()
        .size_full()
        .bg(kPage)
        .p(px(16))
        .flex_col()
        .gap(px(10))
        .text_color(kText)
        .text_size(px(14))
        .child(div()
                   .id("paragraph")
                   .max_w(px(360))
                   .child(text("A wrapped paragraph at most 360 px wide: the quick brown fox jumps over the lazy dog "
                               "and keeps running until the text has wrapped onto a third line.")))
        .child(div()
                   .id("ellipsis")
                   .w(px(220))
                   .rounded(4)
                   .bg(rgb(0x252932))
                   .p_x(px(6))
                   .child(text("One line that is much too long for its box").text_ellipsis()))
        .child(div()
                   .flex_row()
                   .gap(px(14))
                   .child(text("Regular 400").font_weight(400))
                   .child(text("Medium 500").font_weight(500))
                   .child(text("Semibold 600").font_weight(600)))
        .child(div()
                   .flex_row()
                   .gap(px(14))
                   .text_color(kMuted)
                   .child(text("Segoe UI 13.5 px").font_family("Segoe UI").text_size(px(13.5f)))
                   .child(text("Consolas 0O 1lI {}").font_family("Consolas").text_size(px(13))))
        .child(div()
                   .flex_row()
                   .gap(px(14))
                   .text_size(px(18))
                   .child(text("\xE2\x98\xB0 Menu"))                              // U+2630
                   .child(text("\xE2\x9C\x95 Close").text_color(rgb(0xFF4D5E))))  // U+2715
        .child(div()
                   .flex_row()
                   .gap(px(12))
                   .items_center()
                   .child(svg("icons/scissors.svg").size(px(24)).text_color(kAccent))
                   .child(svg("icons/play.svg").size(px(24)).text_color(kGreen))
                   .child(div().id("unknown").size(px(24)).child(
                       svg("icons/no-such-icon.svg").size_full().text_color(white)))
                   .child(text("icons: line, filled, unknown").text_color(kMuted).text_size(px(12))));
}

// The layout options hold plain pointers to the text system and the icons, so `icons` has to live
// until the draw is done.
TEST(TextRender, MatchesTheReferencePicture) {
    auto icons = std::make_shared<SvgIcons>(std::make_shared<BuiltinIcons>());
    LayoutOptions options;
    options.text = &guitest::embedded_text();
    options.icons = icons.get();
    auto surface = WindowSurface::create({440, 290});
    ASSERT_TRUE(surface.has_value());
    const Frame frame = surface->draw(text_and_icon_tree(), {kPage, options});

    // The paragraph wraps inside its 360 px onto three lines of Inter's normal height at 14 px.
    const Bounds para = *frame.bounds_of("paragraph");
    EXPECT_EQ(para.size.width, 360);
    const float line = guitest::embedded_text().shape_line("x", 14, {}).normal_line_height();
    EXPECT_FLOAT_EQ(para.size.height, 3 * line);
    // The box has only horizontal padding, so its height is exactly one line; text that wrapped
    // instead of being cut would make it taller.
    EXPECT_FLOAT_EQ(frame.bounds_of("ellipsis")->size.height, line);

    const BgraImage shot = surface->snapshot();
    const Bounds unknown = *frame.bounds_of("unknown");
    // This runs before the reference can be rewritten, and the first wrong pixel ends the test, so
    // a picture with a drawn unknown icon is never stored.
    for (uint32_t y = static_cast<uint32_t>(unknown.top()); y < static_cast<uint32_t>(unknown.bottom()); ++y)
        for (uint32_t x = static_cast<uint32_t>(unknown.left()); x < static_cast<uint32_t>(unknown.right()); ++x)
            ASSERT_EQ(shot.pixel(x, y), 0xFF15171Bu) << "the unknown icon drew at " << x << "," << y;

    const auto reference = std::filesystem::path(GUI_TEST_DATA_DIR) / "text_render.png";
    // Only the variable's presence counts; its value is not read.
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        ASSERT_TRUE(write_png(shot, reference).has_value());
    }
    // Tolerance: every channel within 8 of 255 levels, and at most 0.1 % of the pixels (127 of
    // 127,600) beyond that, for glyph anti-aliasing differences between library builds. A missing
    // word, a wrong weight or face, or an untinted icon changes far more pixels than that.
    const auto verdict = images_match(shot, reference, 8, 0.001);
    if (!verdict) {
        const auto actual = std::filesystem::path(testing::TempDir()) / "text_render_actual.png";
        (void)write_png(shot, actual);
        // The picture is saved first because FAIL leaves the test at once.
        FAIL() << verdict.error() << " This run's picture: " << actual;
    }
}

}  // namespace text_render_tests
