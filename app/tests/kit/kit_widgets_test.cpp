/*
 * Builds kit widgets in a test application and checks what the last frame holds: its element tree,
 * text leaves, pixels and probes. Most tests open a page from a builder function, look up elements
 * by id, then move the pointer or click at positions taken from their bounds. Tooltip checks share
 * one order: leave the element, enter it, advance the test clock by 600 ms, then read the frame.
 * Probe checks need the QA frame to be ended before the snapshot is taken. The expected colours,
 * texts and sizes are written out here, so a deliberate change to a widget's look means changing
 * them too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/kit/rail.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"

namespace kit_widgets_test {

using namespace app::kit;
using gui::px;
using gui::rems;

// Every text leaf of the last frame, in tree order (the tooltip layer included).
void collect_texts(const gui::ElementNode& n, std::vector<std::string>& out) {
    // A node is added before its children are visited, so the first entry is the text that comes
    // first in the tree. The popular card's badge check relies on this order.
    if (n.kind == gui::NodeKind::Text) out.push_back(n.text);
    for (const auto& c : n.children) collect_texts(*c, out);
}
std::vector<std::string> texts(gui::TestApp& t) {
    std::vector<std::string> out;
    collect_texts(t.main_window().frame()->root(), out);
    return out;
}
// Compares whole text leaves, not parts of them: "Redo" does not match a leaf that reads "Redo
// (Ctrl+Shift+Z)".
bool shows(gui::TestApp& t, const std::string& s) {
    const auto all = texts(t);
    return std::find(all.begin(), all.end(), s) != all.end();
}
// The tooltip's box: the window lays it over the page as the last child of its root.
std::optional<gui::Bounds> tooltip_box(gui::TestApp& t) {
    const gui::ElementNode& root = t.main_window().frame()->root();
    // A root with a single child has just the page, so no tooltip is up and there is no box to
    // measure.
    if (root.children.size() < 2) return std::nullopt;
    // The last child is the layer that holds the tooltip, and its first child is the box itself.
    return root.children.back()->children.front()->layout.bounds;
}

// Fills in a scroll state by hand, without laying out any content. The offset is zero at the top
// and negative further down, so -200 of 400 is halfway.
gui::ScrollHandle scrolled(float max_offset, float viewport, float offset) {
    gui::ScrollHandle h;
    h.state().max_offset = {0, max_offset};
    h.state().viewport = {{0, 0}, {100, viewport}};
    h.state().offset = {0, offset};
    return h;
}

// The page behind the reference picture. A change to its layout, labels or order alters the
// picture, and the probe test looks up many of these ids by name.
gui::AnyElement gallery() {
    using gui::div;
    auto row = [] { return div().flex_row().items_center().gap(px(8)); };
    // Both rails stand on the same page, and elements and probes are found by id, so each variant
    // gets ids of its own. The flag also turns the tool around: the wide rail shows an enabled
    // one, the compact rail a disabled one.
    auto rail = [](bool compact) {
        return side_rail(compact)
            .h(px(210))
            .child(rail_tab(compact, compact ? "rail-text" : "rail-media", compact ? "text" : "film",
                            compact ? "Text" : "Media", true))
            .child(rail_tab(compact, compact ? "rail-voice" : "rail-audio", compact ? "mic" : "music",
                            compact ? "Voice" : "Audio", false))
            .child(rail_tool(compact ? "tl-crop" : "ctx-split", compact ? "crop" : "scissors",
                             compact ? "Crop" : "Split", !compact));
    };
    // The scrollbar builder returns an optional. It can be dereferenced in this page because a
    // maximum offset of 400 over a 210 px viewport leaves something to scroll; with nothing to
    // scroll it would be empty.
    return div()
        .size_full()
        .bg(DEEP)
        .text_color(TEXT)
        .p(px(12))
        .flex_col()
        .gap(px(12))
        .child(row()
                   .child(button("tl-split", {}, "Split"))
                   .child(button("g-button-icon", "plus", "Add"))
                   .child(quiet_button("g-quiet", {}, "Quiet"))
                   .child(quiet_button_indexed("take", 3, "undo", "Take"))
                   .child(primary_button("export", {}, "Export"))
                   .child(primary_button("g-primary-icon", "export", "Export"))
                   .child(danger_button("g-danger", {}, "Delete"))
                   .child(danger_button("g-danger-icon", "trash", "Delete")))
        .child(row()
                   .child(icon_button("undo", "undo", true))
                   .child(icon_button("redo", "redo", false))
                   .child(chip("g-chip-on", "Selected", true))
                   .child(chip("g-chip-off", "Plain", false))
                   .child(logo_mark(40))
                   .child(mono_text("00:01:23"))
                   .child(div().flex_row().gap(rems(0.25f)).children(step_dots(4, 2))))
        .child(row()
                   .items_start()
                   .child(rail(false))
                   .child(rail(true))
                   .child(div()
                              .w(px(170))
                              .flex_col()
                              .gap(px(2))
                              .child(nav_item("nav-home", "home", "Home", true))
                              .child(nav_item("nav-help", "help", "Help", false)))
                   .child(div().relative().w(px(40)).h(px(210)).bg(PANEL).child(
                       *vertical_scrollbar(scrolled(400, 210, -200), "g-scroll"))))
        .child(row()
                   .items_stretch()
                   .w(px(560))
                   .child(choice_card("start-blank", "plus", "Blank", "Start from nothing.", false))
                   .child(choice_card("start-short", "sparkle", "Short", "Make a short in one step.", true)));
}

TEST(KitGallery, MatchesTheReferencePictureAndEveryProbeIsNamedAfterItsId) {
    kittest::KitApp k;
    // Probes outlive a single test, so they are cleared before the page opens. Otherwise an id
    // left by an earlier test could satisfy the lookups below.
    app::qa_clear_probes();
    k.open({760, 560}, gallery);
    const gui::BgraImage shot = k.t.snapshot();
    const auto reference = std::filesystem::path(APP_TEST_DATA_DIR) / "kit_gallery.png";
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        // With the variable set, the run overwrites the reference with its own picture and then
        // compares against that, so the comparison proves nothing in such a run. Look at the new
        // picture before keeping it.
        ASSERT_TRUE(gui::write_png(shot, reference).has_value());
    }
    // The text-render tolerance of gui: every channel within 8 levels, at most 0.1 % of the pixels
    // beyond that, for anti-aliasing differences between library builds.
    const auto verdict = gui::images_match(shot, reference, 8, 0.001);
    // On a 760 by 560 picture, 0.1 % comes to about 425 pixels that may lie outside the channel
    // tolerance.
    if (!verdict) {
        // The picture goes to the temporary directory, so a mismatch can be looked at without
        // touching the reference.
        const auto actual = std::filesystem::path(testing::TempDir()) / "kit_gallery_actual.png";
        (void)gui::write_png(shot, actual);
        // FAIL leaves the test at once, so after a mismatch the probe checks below do not run.
        FAIL() << verdict.error() << " This run's picture: " << actual;
    }

    // The gallery is no main window: end its frame here so its probes become the completed map.
    app::qa_frame_end();
    const auto probes = app::qa_probe_snapshot();
    for (const char* id :
         {"tl-split",   "g-button-icon", "g-quiet",    "take-3",     "export",      "g-danger",    "undo",
          "redo",       "g-chip-on",     "g-chip-off", "rail-media", "rail-audio",  "ctx-split",   "rail-text",
          "rail-voice", "tl-crop",       "nav-home",   "nav-help",   "start-blank", "start-short", "g-scroll"}) {
        // Stops here on a missing id, since at() below would throw for it.
        ASSERT_TRUE(probes.contains(id)) << id;
        // The probe covers the element inside its border.
        if (std::string_view(id) == "g-scroll") continue;
        const gui::Bounds element = guitest::bounds(k.t, id);
        const gui::Bounds probe = probes.at(id).full;
        // A 1 px border moves the probe in by 1 px on each side: an element starting at 12 has its
        // probe at 13. The extra 0.01 absorbs floating-point rounding.
        EXPECT_NEAR(probe.left(), element.left(), 1.01) << id;
        EXPECT_NEAR(probe.top(), element.top(), 1.01) << id;
        EXPECT_NEAR(probe.right(), element.right(), 1.01) << id;
        EXPECT_NEAR(probe.bottom(), element.bottom(), 1.01) << id;
    }
}

TEST(KitWidgets, ButtonsCarryTheirTooltipGlyphAndColours) {
    kittest::KitApp k;
    k.open({500, 200}, [] {
        return gui::div()
            .size_full()
            .bg(DEEP)
            .p(px(100))
            .flex_row()
            .gap(px(8))
            .child(button("tl-split", {}, "Split"))
            .child(quiet_button("g-quiet", "plus", "Quiet"))
            .child(button("redo", {}, "Redo"));
    });
    // No glyph: the label is the only child besides the probe.
    const gui::ElementNode* split = k.t.main_window().frame()->find("tl-split");
    ASSERT_NE(split, nullptr);
    int svgs = 0;
    // Counts direct children only; each comparison adds 0 or 1.
    for (const auto& c : split->children) svgs += c->kind == gui::NodeKind::Svg;
    EXPECT_EQ(svgs, 0);
    // A quiet button's label is muted while its glyph stays bright.
    const gui::ElementNode* quiet = k.t.main_window().frame()->find("g-quiet");
    // The muted colour sits on the button itself, where the label takes it from, while the glyph
    // below carries its own colour.
    EXPECT_EQ(quiet->layout.text.color, MUTED);
    for (const auto& c : quiet->children)
        if (c->kind == gui::NodeKind::Svg) {
            EXPECT_EQ(c->layout.text.color, TEXT);
        }

    struct Case {
        const char* id;
        // Empty means that resting on the button must bring up no tooltip at all.
        std::optional<std::string> tip;
    };
    for (const Case& c : {Case{"tl-split", "Split at the playhead (S)"}, Case{"redo", "Redo (Ctrl+Shift+Z)"},
                          Case{"g-quiet", std::nullopt}}) {
        // The corner lies in the page's 100 px padding, off every button. Going there first ends
        // the previous hover, so each case starts its tooltip wait anew.
        k.t.mouse_move({0, 0});
        const gui::Bounds b = guitest::bounds(k.t, c.id);
        k.t.mouse_move({b.left() + 5, b.top() + 5});
        // The delay runs on the test's clock, so moving that clock forward brings the tooltip up
        // without real waiting.
        k.t.advance_clock(std::chrono::milliseconds(600));
        EXPECT_EQ(k.t.main_window().tooltip_visible(), c.tip.has_value()) << c.id;
        if (c.tip) {
            EXPECT_TRUE(shows(k.t, *c.tip)) << c.id;
        }
    }
}

TEST(KitWidgets, HoverStylesChangeOnlyWhatTheyName) {
    kittest::KitApp k;
    k.open({400, 200}, [] {
        return gui::div()
            .size_full()
            .bg(DEEP)
            .flex_row()
            .gap(px(20))
            .p(px(20))
            .child(hover_border_line(gui::div().id("bordered").size(px(60)).bg(PANEL).border(4).border_color(ACCENT)))
            .child(hover_fade(gui::div().id("faded").size(px(60)).bg(WHITE).child(gui::div().size(px(20)).bg(DANGER))))
            .child(nav_item("nav-home", "home", "Home", true))
            .child(icon_button("redo", "redo", false));
    });
    // Takes a new snapshot on each call, so it sees the current hover state. The offsets count
    // from the element's top left corner.
    auto at = [&](const char* id, float dx, float dy) {
        const gui::Bounds b = guitest::bounds(k.t, id);
        return guitest::pixel(k.t.snapshot(), b.left() + dx, b.top() + dy);
    };
    auto hover = [&](const char* id) {
        const gui::Bounds b = guitest::bounds(k.t, id);
        k.t.mouse_move({b.left() + b.size.width / 2, b.top() + b.size.height / 2});
    };
    // Pixels read as 0xAARRGGBB, so the low byte is blue and the byte at bit 16 is red. These are
    // the opaque values of PANEL, ACCENT and LINE.
    const uint32_t panel = 0xFF1C1F25, accent = 0xFF7C5CFF, line = 0xFF3A3F4B;
    // One pixel in from the corner lies within the 4 px border; the point (30, 30) further down
    // lies in the fill.
    EXPECT_EQ(at("bordered", 1, 1), accent);
    hover("bordered");
    EXPECT_EQ(at("bordered", 1, 1), line);     // the border takes the hover colour
    EXPECT_EQ(at("bordered", 30, 30), panel);  // the fill stays

    hover("faded");
    // 85 % of white over the dark page, children included.
    const uint32_t faded = at("faded", 50, 50);
    // Blue: 0.85 * 255 + 0.15 * 27 = 220.8, where 27 is the blue of the page behind.
    EXPECT_NEAR(faded & 0xFF, 0.85 * 255 + 0.15 * 0x1B, 2);
    // Red: 0.85 * 255 + 0.15 * 21 = 219.9, so the element and its child fade as one layer. Were
    // the child blended separately over the already faded parent, the result would be near 250 and
    // fail.
    EXPECT_NEAR(at("faded", 5, 5) >> 16 & 0xFF, 0.85 * 0xFF + 0.15 * 0x15, 2);

    // An active navigation item shows the panel fill under the pointer instead of the raised one.
    EXPECT_EQ(at("nav-home", 2, 20), 0xFF252932u);
    hover("nav-home");
    EXPECT_EQ(at("nav-home", 2, 20), panel);

    // A disabled icon button neither changes nor shows the hand.
    const uint32_t before = at("redo", 2, 2);
    hover("redo");
    EXPECT_EQ(at("redo", 2, 2), before);
    EXPECT_EQ(k.t.main_window().cursor(), gui::Cursor::Arrow);
    k.t.advance_clock(std::chrono::milliseconds(600));
    EXPECT_TRUE(shows(k.t, "Redo (Ctrl+Shift+Z)"));  // the tooltip stays
}

TEST(KitTips, TableTextsAreShownWithKeySymbolsAsWords) {
    struct Case {
        std::string_view id;
        // The text as the table keeps it, key symbols included; empty when the id has no tip. The
        // lookup is exact, so other letter case, a trailing space or an empty id finds nothing.
        std::optional<std::string> stored;
        std::string shown;
    };
    const Case cases[] = {
        {"redo", "Redo (Ctrl+\u21E7Z)", "Redo (Ctrl+Shift+Z)"},
        {"tl-fit", "Show the whole video (\u21E7Z)", "Show the whole video (Shift+Z)"},
        {"tl-zoom-out", "Zoom out (Ctrl+\u2212)", "Zoom out (Ctrl+\u2212)"},
        {"tl-delete", "Delete the selected clips (\u232B)", "Delete the selected clips (Backspace)"},
        {"rail-media", "Your videos, photos and music", "Your videos, photos and music"},
        {"TL-SPLIT", std::nullopt, ""},
        {"tl-split ", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"rail-audio", std::nullopt, ""},
    };
    // Ids without a tip add an empty string, which keeps the indices here in step with the cases.
    std::vector<std::string> stored_texts;
    for (const Case& c : cases) {
        const auto stored = tip_for_id(c.id);
        EXPECT_EQ(stored, c.stored) << c.id;
        stored_texts.push_back(stored.value_or(""));
    }
    // The words show when the pointer rests on the element, whichever way its tip was made.
    kittest::KitApp k;
    // Gives each case a 40 px row, so nine cases make a page 360 px high and no row falls outside
    // it.
    k.open({400, 40.0f * static_cast<float>(std::size(cases))}, [&] {
        gui::Div page = gui::div().size_full().bg(DEEP).flex_col();
        for (std::size_t i = 0; i < stored_texts.size(); ++i) {
            gui::Div row = gui::div().id("case-" + std::to_string(i)).w(px(300)).h(px(40));
            // Even rows make the tip straight from the text, odd rows through the owned and shared
            // forms. The five cases with a stored text cover both ways.
            page.child(i % 2 == 0 ? with_tip(std::move(row), tip_text(stored_texts[i]))
                                  : with_tip(std::move(row), tip_text_shared(tip_text_owned(stored_texts[i]))));
        }
        return page;
    });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (!cases[i].stored) continue;
        // The rows are 300 px wide, so x = 390 is off all of them and the previous tooltip goes
        // away.
        k.t.mouse_move({390, 1});
        const gui::Bounds b = guitest::bounds(k.t, "case-" + std::to_string(i));
        k.t.mouse_move({b.left() + 5, b.top() + 5});
        k.t.advance_clock(std::chrono::milliseconds(600));
        EXPECT_TRUE(shows(k.t, cases[i].shown)) << cases[i].id;
    }
    // Modifier symbols bring their own plus sign, while Backspace stands without one. That is why
    // "Ctrl+" followed by the shift symbol and Z becomes "Ctrl+Shift+Z" with no doubled plus.
    EXPECT_EQ(key_symbols_to_words("\u2318\u2325\u21E7\u232B"), "Ctrl+Alt+Shift+Backspace");
    EXPECT_EQ(key_symbols_to_words(""), "");
    // A plus already in the text, the minus sign and accented letters pass through unchanged.
    EXPECT_EQ(key_symbols_to_words("a+b \u2212 \u00E9"), "a+b \u2212 \u00E9");
}

TEST(KitTips, TheBoxIsLiftedBelowTheTopBandAndWrapsAt360) {
    kittest::KitApp k;
    std::string long_text;
    // Thirty words of six characters with the space, plus "end", make 183 characters, far too many
    // for one line of 360 px.
    for (int i = 0; i < 30; ++i) long_text += "words ";
    long_text += "end";
    k.open({900, 400}, [&] {
        return gui::div()
            .size_full()
            .bg(DEEP)
            .child(with_tip(gui::div().id("target").absolute().left(px(10)).top(px(0)).w(px(200)).h(px(300)),
                            tip_text("Short tip")))
            .child(with_tip(gui::div().id("long").absolute().left(px(300)).top(px(0)).w(px(100)).h(px(100)),
                            tip_text(long_text)));
    });
    struct Case {
        float y;
        // The top edge expected for the box: 90 + 20 = 110 at the limit itself, then 91 + 20 - 46
        // = 65 just past it, and 200 + 20 - 46 = 174. The pair 90 and 91 pins down on which side
        // the limit falls.
        float box_top;
    };
    // The window puts a tooltip 20 px below the pointer; below y = 90 the box is drawn 46 px higher.
    for (const Case& c : {Case{90, 110}, Case{91, 65}, Case{200, 174}}) {
        // This point is outside both targets, so the next move starts a new hover and the box is
        // placed afresh from the new pointer position.
        k.t.mouse_move({600, 390});
        k.t.mouse_move({50, c.y});
        k.t.advance_clock(std::chrono::milliseconds(600));
        // Must hold before the box is read, because tooltip_box is empty when no tooltip is up.
        ASSERT_TRUE(shows(k.t, "Short tip")) << c.y;
        EXPECT_EQ(tooltip_box(k.t)->top(), c.box_top) << c.y;
    }
    k.t.mouse_move({350, 20});
    k.t.advance_clock(std::chrono::milliseconds(600));
    ASSERT_TRUE(shows(k.t, long_text));
    const gui::Bounds box = *tooltip_box(k.t);
    EXPECT_LE(box.size.width, 360);
    EXPECT_GT(box.size.height, 40);  // more than one line
}

TEST(KitWidgets, ScrollbarThumbFollowsTheScrollState) {
    struct Case {
        float max, viewport, offset;
        // Empty means no thumb is drawn. Otherwise it holds the thumb's start and its length along
        // the track.
        std::optional<ThumbPlace> place;
    };
    // The thumb takes the visible share of the content: 400 * 400 / (1600 + 400) = 80. The
    // remaining 320 px are its travel, so an offset of -800 out of 1600 puts it at 160, and one
    // past the end stops at 320. For 100000 the share would be under 2 px, so the minimum of 28
    // applies, and a 20 px viewport cuts that to 20.
    const Case cases[] = {
        {0.5f, 400, 0, std::nullopt},  // content that fits
        {100, 0.5f, 0, std::nullopt},  // no viewport
        {1600, 400, 0, ThumbPlace{0, 80}},
        {1600, 400, -800, ThumbPlace{160, 80}},
        {100000, 400, 0, ThumbPlace{0, 28}},      // the minimum length
        {10000, 20, 0, ThumbPlace{0, 20}},        // never longer than the viewport
        {1600, 400, -5000, ThumbPlace{320, 80}},  // beyond the end: at the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrollbar_thumb(c.max, c.viewport, c.offset), c.place)
            << c.max << " " << c.viewport << " " << c.offset;
    // The element builder follows the same rule and returns nothing when the content cannot
    // scroll.
    EXPECT_FALSE(vertical_scrollbar(scrolled(0, 400, 0), "s").has_value());
}

TEST(KitWidgets, LogoStepDotsAndIndexedIds) {
    kittest::KitApp k;
    k.open({200, 200}, [] {
        return gui::div()
            .size_full()
            .child(gui::div().id("logo").child(logo_mark(64)))
            .child(gui::div().id("dots").flex_row().children(step_dots(4, 2)))
            .child(quiet_button_indexed("take", 3, {}, "Take"));
    });
    const gui::ElementNode& logo = *k.t.main_window().frame()->find("logo")->children.front();
    // The corner radius scales with the mark: 0.28 * 64 = 17.92.
    EXPECT_FLOAT_EQ(logo.style.corner_radii.top_left, 17.92f);
    const gui::ElementNode& inner = *logo.children.front();
    // Stops the test on a wrong count, as the loop below indexes three layers.
    ASSERT_EQ(inner.children.size(), 3u);
    const char* layers[] = {"icons/mark-top.svg", "icons/mark-mid.svg", "icons/mark-bot.svg"};
    const uint32_t tints[] = {0x6E4BFF, 0xC04CF5, 0xFF6A6A};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(inner.children[i]->svg_path, layers[i]);
        // Each layer is 0.62 of the mark's size: 0.62 * 64 = 39.68. The tolerance allows for float
        // rounding.
        EXPECT_NEAR(inner.children[i]->layout.bounds.size.width, 39.68f, 1e-3);
        EXPECT_EQ(inner.children[i]->layout.text.color, gui::rgb(tints[i]));
    }
    const gui::ElementNode& dots = *k.t.main_window().frame()->find("dots");
    ASSERT_EQ(dots.children.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dots.children[i]->layout.bounds.size, (gui::Size{6, 6}));
        // The current step counts from zero, so with step 2 of 4 the third dot is lit and the
        // others, earlier ones included, keep the line colour.
        EXPECT_EQ(std::get<gui::Rgba>(*dots.children[i]->style.background), i == 2 ? ACCENT : LINE);
    }
    // The base name and the index are joined with a dash to form the id, for the element here and
    // for its probe below.
    EXPECT_TRUE(guitest::bounds(k.t, "take-3").size.width > 0);
    // Ending the frame turns the probes gathered so far into the completed map that the snapshot
    // returns.
    app::qa_frame_end();
    EXPECT_TRUE(app::qa_probe_snapshot().contains("take-3"));
}

TEST(KitWidgets, ChipRowsReportTheValueTheyWereBuiltWith) {
    kittest::KitApp k;
    // The chips' callbacks append here, so the list records both the values reported and the order
    // of the clicks.
    std::vector<std::string> chosen;
    k.open({700, 200}, [&] {
        return gui::div()
            .size_full()
            .flex_col()
            .gap(px(8))
            .child(gui::div().flex_row().gap(px(6)).children(camera_chips(
                {"Front", "Side"}, 1,
                [&](size_t i, gui::Window&, gui::App&) { chosen.push_back("camera " + std::to_string(i)); })))
            .child(gui::div().flex_row().gap(px(6)).children(storage_limit_chips(
                8, [&](uint32_t gb, gui::Window&, gui::App&) { chosen.push_back(std::to_string(gb) + " GB"); })))
            .child(gui::div()
                       .flex_row()
                       .flex_wrap()
                       .gap(rems(0.375f))
                       .children(blend_mode_chips(2, [&](uint8_t code, gui::Window&, gui::App&) {
                           // std::to_string takes the small code as an integer, so 6 is written as
                           // the digit and not as a character.
                           chosen.push_back("blend " + std::to_string(code));
                       })));
    });
    // One chip from each row, none of them the selected one. The click order is also the order
    // expected in the list.
    for (const char* id : {"record-camera-0", "storage-limit-20", "insp-blend-softlight"}) {
        const gui::Bounds b = guitest::bounds(k.t, id);
        k.t.click({b.left() + 3, b.top() + 3});
    }
    // Each chip reports its own value rather than a common position: the camera its index, the
    // limit its gigabytes, the blend mode its code.
    EXPECT_EQ(chosen, (std::vector<std::string>{"camera 0", "20 GB", "blend 6"}));
    EXPECT_TRUE(shows(k.t, "8 GB"));
    EXPECT_TRUE(shows(k.t, "Soft light"));
    auto border = [&](const char* id) { return k.t.main_window().frame()->find(id)->style.border_color; };
    // The builder passes fixed selections, so the clicks above were reported but moved no
    // highlight: camera 1 keeps the accent border although camera 0 was clicked.
    EXPECT_EQ(border("record-camera-1"), ACCENT);
    EXPECT_EQ(border("record-camera-0"), HAIRLINE);
    EXPECT_EQ(border("storage-limit-8"), ACCENT);
    // The row was built with code 2, which is the multiply chip.
    EXPECT_EQ(border("insp-blend-multiply"), ACCENT);
    const gui::Bounds b = guitest::bounds(k.t, "insp-blend-multiply");
    k.t.mouse_move({b.left() + 3, b.top() + 3});
    k.t.advance_clock(std::chrono::milliseconds(600));
    EXPECT_TRUE(
        shows(k.t, "Darkens: white disappears and dark parts darken what is under. Good for shadows and textures."));
}

TEST(KitRail, TabsToolsAndCardsFollowTheirFlags) {
    kittest::KitApp k;
    k.open({800, 400}, [] {
        return gui::div()
            .size_full()
            .flex_row()
            .child(side_rail(false)
                       .child(rail_tab(false, "rail-audio", "music", "Audio", false))
                       .child(rail_tab(false, "rail-media", "film", "Media", true))
                       .child(rail_tool("ctx-split", "scissors", "Split", false))
                       .child(rail_tool("tl-crop", "crop", "Crop", true)))
            .child(gui::div()
                       .w(px(600))
                       .flex_row()
                       .child(choice_card("start-blank", "plus", "Blank", "From nothing.", false))
                       .child(choice_card("start-short", "sparkle", "Short", "In one step.", true)));
    });
    const gui::Frame& f = *k.t.main_window().frame();
    EXPECT_EQ(f.bounds_of("rail-media")->size.width, 76 - 12 - 1);  // inside the padding and the right border
    // A disabled tool is dimmed and has neither a hand cursor nor a hover style, so nothing about
    // it invites a click. The enabled one below shows the hand.
    EXPECT_EQ(f.find("ctx-split")->layout.text.color, DIM);
    EXPECT_FALSE(f.find("ctx-split")->style.cursor.has_value());
    EXPECT_FALSE(f.find("ctx-split")->interactivity->hover_style.has_value());
    EXPECT_EQ(f.find("tl-crop")->style.cursor, gui::Cursor::PointingHand);

    struct Case {
        const char* id;
        // Empty for the audio tab, whose id has no text in the tip table. The disabled split tool
        // still expects its tooltip.
        std::optional<std::string> tip;
    };
    for (const Case& c : {Case{"rail-audio", std::nullopt}, Case{"rail-media", "Your videos, photos and music"},
                          Case{"ctx-split", "Cut the clip in two at the playhead (S)"}, Case{"tl-crop", "Crop"}}) {
        // The rail and the 600 px card row end well before x = 790, so this point is off every
        // element with a tip.
        k.t.mouse_move({790, 390});
        const gui::Bounds b = guitest::bounds(k.t, c.id);
        k.t.mouse_move({b.left() + 5, b.top() + 5});
        k.t.advance_clock(std::chrono::milliseconds(600));
        EXPECT_EQ(k.t.main_window().tooltip_visible(), c.tip.has_value()) << c.id;
        if (c.tip) {
            EXPECT_TRUE(shows(k.t, *c.tip)) << c.id;
        }
    }

    // The popular card: the badge comes first after the probe, and the icon box is filled.
    auto first_texts = [&](const char* id) {
        // Gathers texts from this card's subtree only, so the other card and the rail cannot
        // affect the result.
        std::vector<std::string> out;
        collect_texts(*f.find(id), out);
        return out;
    };
    // Tree order puts the badge before the title, while a card without the flag starts with its
    // title.
    EXPECT_EQ(first_texts("start-short").front(), "Most popular");
    EXPECT_EQ(first_texts("start-blank").front(), "Blank");
    // The cards share the row evenly, whatever the length of their texts and whether or not they
    // carry a badge.
    EXPECT_EQ(f.bounds_of("start-blank")->size.width, f.bounds_of("start-short")->size.width);
    EXPECT_GE(f.bounds_of("start-blank")->size.height, 190);
}

}  // namespace kit_widgets_test
