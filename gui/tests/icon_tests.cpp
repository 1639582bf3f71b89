/*
 * Checks the icon path from name to pixels: looking up SVG text in an asset source, turning it
 * into a coverage mask of one byte per pixel, and painting that mask in a text colour on a window
 * surface. The drawing tests set the two drawers against each other, using an empty mask as the
 * sign that nothing was drawn. The last test goes through layout and a real surface, then counts
 * the engine's cached renderings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "gui/element.hpp"
#include "gui/icon_assets.hpp"
#include "gui/surface.hpp"
#include "gui/svg.hpp"

namespace icon_tests {

using namespace gui;

// The most one pixel's coverage may differ between the icons' own drawing and librsvg's.
constexpr int kIconTolerance = 0;

// Copies the asset's bytes into a string. A failed load and an empty asset both come back as an
// empty string, so tests that must tell them apart call load themselves.
std::string svg_text(const AssetSource& assets, std::string_view path) {
    const auto bytes = assets.load(path);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string();
}

TEST(BuiltinIcons, LoadTakesNamesWithOrWithoutPrefixAndSuffix) {
    const BuiltinIcons icons;
    const std::string x = svg_text(icons, "x");
    // Has to hold before the comparisons below: if no lookup worked, each path would give the same
    // empty string and they would still pass.
    ASSERT_NE(x.find("M18 6 6 18M6 6l12 12"), std::string::npos);
    // The prefix and the suffix may each be repeated and are still stripped.
    for (std::string_view path : {"icons/x.svg", "x.svg", "icons/icons/x.svg", "x.svg.svg"})
        EXPECT_EQ(svg_text(icons, path), x) << path;
    // A name that begins with another icon's name must not be taken for the shorter one.
    EXPECT_NE(svg_text(icons, "icons/eye-off.svg"), svg_text(icons, "icons/eye.svg"));
    EXPECT_NE(svg_text(icons, "icons/eye-off.svg").find("M3 3l18 18"), std::string::npos);  // struck through
    // Lookup is case-sensitive, knows only the one prefix, and finds nothing when stripping leaves
    // an empty name.
    for (std::string_view path : {"icons/Play.svg", "icons/nothing.svg", "", "icons/", "ico/play.svg"})
        EXPECT_FALSE(icons.load(path)) << path;
    // The drawings the icon table spells out.
    EXPECT_NE(svg_text(icons, "back").find("\"m15 18-6-6 6-6\""), std::string::npos);
    EXPECT_NE(svg_text(icons, "check").find("\"M20 6 9 17l-5-5\""), std::string::npos);
    EXPECT_NE(svg_text(icons, "plus").find("\"M12 5v14M5 12h14\""), std::string::npos);
    EXPECT_NE(svg_text(icons, "play").find("\"M7 4v16l13-8z\""), std::string::npos);
    EXPECT_NE(svg_text(icons, "next").find("\"m5 4 10 8-10 8zM19 4v16\""), std::string::npos);
}

TEST(BuiltinIcons, ListGivesAllIconsInTableOrderInTheirStatedForm) {
    const BuiltinIcons icons;
    // The argument does not filter: the empty string used further down must give the same list.
    const auto paths = icons.list("anything");
    // Stops the test on a wrong size, since the fixed index 39 and the front and back accesses
    // rely on it.
    ASSERT_EQ(paths.size(), 59u);
    EXPECT_EQ(paths.front(), "icons/back.svg");
    EXPECT_EQ(paths[39], "icons/eye-off.svg");
    EXPECT_EQ(paths.back(), "icons/pointer.svg");
    EXPECT_EQ(icons.list(""), paths);
    int line = 0, filled = 0, layers = 0;
    for (const std::string& p : paths) {
        const std::string svg = svg_text(icons, p);
        ASSERT_FALSE(svg.empty()) << p;
        // Icons with this view box have their own fill and stroke, so they are counted apart and
        // skip the checks for the 24 by 24 form.
        if (svg.find("viewBox=\"280 240 550 545\"") != std::string::npos) {
            ++layers;
            EXPECT_NE(svg.find("fill=\"currentColor\" stroke=\"currentColor\" stroke-width=\"16\""), std::string::npos)
                << p;
            continue;
        }
        EXPECT_NE(svg.find("width=\"24\" height=\"24\" viewBox=\"0 0 24 24\""), std::string::npos) << p;
        EXPECT_NE(svg.find("stroke=\"black\" stroke-width=\"1.8\" stroke-linecap=\"round\" stroke-linejoin=\"round\""),
                  std::string::npos)
            << p;
        if (svg.find("fill=\"none\"") != std::string::npos) ++line;
        // Matches the whole opening tag, so that a black fill on some inner element does not count
        // as a filled icon.
        if (svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
                     "fill=\"black\"") != std::string::npos)
            ++filled;
    }
    // The three counts, 51 + 5 + 3, add up to the 59 paths asserted above.
    EXPECT_EQ(line, 51);
    EXPECT_EQ(filled, 5);
    EXPECT_EQ(layers, 3);
}

TEST(SvgIcons, EveryBuiltinIconDrawsSomethingAndTheUnknownNothing) {
    auto assets = std::make_shared<BuiltinIcons>();
    const SvgIcons engine(assets);
    for (const std::string& p : assets->list("")) {
        const auto cov = engine.coverage(p, 24, 24);
        ASSERT_EQ(cov.size(), 24u * 24u) << p;
        size_t covered = 0;
        // Counts pixels at least about half covered. Of the 576 in the mask, more than 8 and fewer
        // than 432 must be, which catches both a blank icon and a box filled nearly solid.
        for (uint8_t a : cov) covered += a > 127;
        EXPECT_GT(covered, 8u) << p;
        EXPECT_LT(covered, 24u * 24u * 3 / 4) << p;
    }
    EXPECT_TRUE(engine.coverage("icons/no-such-icon.svg", 24, 24).empty());
    // A zero side gives an empty mask, just as an unknown path does.
    EXPECT_TRUE(engine.coverage("icons/play.svg", 0, 24).empty());
}

// The icons' own drawing gives what librsvg gives, pixel for pixel, for every built-in icon at the
// sizes the window uses them and at scaled and stretched ones.
TEST(SvgIcons, TheBuiltinShapesDrawEveryIconAsLibrsvgDoes) {
    auto assets = std::make_shared<BuiltinIcons>();
    const SvgIcons shapes(assets, IconDrawer::shapes);
    const SvgIcons librsvg(assets, IconDrawer::librsvg);
    const std::pair<int, int> sizes[] = {{12, 12}, {14, 14}, {16, 16}, {18, 18}, {20, 20}, {24, 24},
                                         {27, 27}, {32, 32}, {36, 36}, {48, 48}, {30, 20}, {20, 30}};
    for (const std::string& p : assets->list("")) {
        for (auto [w, h] : sizes) {
            const auto ours = shapes.coverage(p, w, h);
            const auto theirs = librsvg.coverage(p, w, h);
            // The shapes drawer returns an empty mask for what it cannot draw, so the size check
            // catches that case. Together with the next check it also keeps the indexing of both
            // masks in range.
            ASSERT_EQ(ours.size(), static_cast<size_t>(w * h)) << p << " is not drawn by the shapes";
            ASSERT_EQ(theirs.size(), ours.size()) << p;
            int worst = 0;
            size_t differing = 0;
            for (size_t i = 0; i < ours.size(); ++i) {
                const int d = std::abs(int(ours[i]) - int(theirs[i]));
                // The largest difference decides the result; the number of differing pixels only
                // goes into the failure message.
                worst = std::max(worst, d);
                differing += d != 0;
            }
            EXPECT_LE(worst, kIconTolerance) << p << " at " << w << "x" << h << ": " << differing << " pixels differ";
        }
    }
}

// An SVG outside the shapes (a group, a transform, an ellipse, a style sheet) is drawn by librsvg,
// as before; the shapes alone draw nothing of it, and broken text draws nothing at all.
TEST(SvgIcons, AnyOtherSvgIsDrawnByLibrsvg) {
    // An in-memory asset source whose rows the test can swap. The spans it returns point into the
    // strings in rows, so they are valid only until rows is changed.
    struct Texts final : AssetSource {
        std::vector<std::pair<std::string, std::string>> rows;
        std::optional<std::span<const uint8_t>> load(std::string_view path) const override {
            for (const auto& [name, text] : rows)
                if (name == path) return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
            return std::nullopt;
        }
        std::vector<std::string> list(std::string_view) const override { return {}; }
    };
    auto texts = std::make_shared<Texts>();
    const std::string head =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)svg";
    // In the style case the sheet's fill outranks the fill="none" attribute, so reading attributes
    // alone would give a different picture. The declared case is a plain rectangle that falls
    // outside the shapes only because of the XML declaration in front.
    texts->rows = {
        {"group", head + R"svg(<g transform="translate(4 4)"><rect width="10" height="10"/></g></svg>)svg"},
        {"ellipse", head + R"svg(<ellipse cx="12" cy="12" rx="8" ry="4"/></svg>)svg"},
        {"style", head + R"svg(<style>rect{fill:black}</style><rect width="10" height="10" fill="none"/></svg>)svg"},
        {"declared", "<?xml version=\"1.0\"?>" + head + R"svg(<rect width="10" height="10"/></svg>)svg"},
    };
    // Built without a drawer, the engine falls back to librsvg where the shapes give nothing. The
    // loop shows this by matching it to the librsvg engine while the shapes engine stays empty.
    const SvgIcons any(texts);
    const SvgIcons shapes(texts, IconDrawer::shapes);
    const SvgIcons librsvg(texts, IconDrawer::librsvg);
    for (const auto& [name, text] : texts->rows) {
        const auto drawn = any.coverage(name, 24, 24);
        ASSERT_FALSE(drawn.empty()) << name;
        EXPECT_EQ(drawn, librsvg.coverage(name, 24, 24)) << name;
        EXPECT_TRUE(shapes.coverage(name, 24, 24).empty()) << name;
    }
    // Replaced only after the loop, which holds references into the old rows. The new engine
    // shares the same source and so sees the cut-off text.
    texts->rows = {{"broken", head + "<rect width=\"10\""}};
    EXPECT_TRUE(SvgIcons(texts).coverage("broken", 24, 24).empty());
}

TEST(SvgIcons, PaintsInTheTextColourAndCachesByPathAndPixelSize) {
    auto engine = std::make_shared<SvgIcons>(std::make_shared<BuiltinIcons>());
    // Builds a fresh tree for each draw. Padding, gaps and three 32 px boxes fill the 128 px width
    // exactly (8 + 32 + 8 + 32 + 8 + 32 + 8), putting the boxes at x = 8, 48 and 88.
    auto tree = [] {
        return div()
            .size_full()
            .bg(black)
            .flex_row()
            .gap(px(8))
            .p(px(8))
            .child(svg("icons/play.svg").id("play").size(px(32)).text_color(rgb(0xFF4D5E)))
            .child(svg("icons/play.svg").size(px(32)).text_color(rgb(0x3DDC97)))
            .child(svg("icons/stop-sign.svg").id("unknown").size(px(32)).text_color(white));
    };
    LayoutOptions options;
    // Only a raw pointer is handed over, so the shared pointer above has to stay alive through the
    // draws.
    options.icons = engine.get();
    auto one = WindowSurface::create({128, 48}, 1);
    ASSERT_TRUE(one);
    const Frame frame = one->draw(tree(), {black, options});
    const BgraImage shot = one->snapshot();
    // The middle of the play triangle is fully covered: exactly the colour asked for.
    const Bounds play = *frame.bounds_of("play");
    // In the 32 px box the point (14, 16) is (10.5, 12) in the 24-unit drawing, well inside the
    // triangle and away from its blended edges.
    EXPECT_EQ(shot.pixel(static_cast<uint32_t>(play.left() + 14), static_cast<uint32_t>(play.top() + 16)), 0xFFFF4D5Eu);
    // The second icon has no id to look up, so it is reached by one box plus one gap: 32 + 8 = 40
    // pixels to the right.
    EXPECT_EQ(shot.pixel(static_cast<uint32_t>(play.left() + 14 + 40), static_cast<uint32_t>(play.top() + 16)),
              0xFF3DDC97u);
    // An unknown icon leaves its box as it was.
    const Bounds unknown = *frame.bounds_of("unknown");
    // This icon's text colour is white, so even a faint mark on the black background would show
    // up.
    for (uint32_t y = static_cast<uint32_t>(unknown.top()); y < static_cast<uint32_t>(unknown.bottom()); ++y)
        for (uint32_t x = static_cast<uint32_t>(unknown.left()); x < static_cast<uint32_t>(unknown.right()); ++x)
            ASSERT_EQ(shot.pixel(x, y), 0xFF000000u) << x << "," << y;
    // Two colours of one icon share one rendering; the unknown icon is remembered as nothing.
    EXPECT_EQ(engine->cached(), 2u);
    one->draw(tree(), {black, options});
    EXPECT_EQ(engine->cached(), 2u);
    // Twice the pixels is another rendering.
    auto two = WindowSurface::create({128, 48}, 2);
    ASSERT_TRUE(two);
    two->draw(tree(), {black, options});
    // At scale 2 both paths are asked for at 64 by 64, so the unknown one gains an entry as well:
    // 2 + 2 = 4.
    EXPECT_EQ(engine->cached(), 4u);
}

}  // namespace icon_tests
