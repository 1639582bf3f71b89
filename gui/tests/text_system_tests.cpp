#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui/font_setup.hpp"
#include "gui/fonts/embedded.hpp"
#include "gui/text_system.hpp"
#include "gui/tests/text_fixture.hpp"
#include "gui/tests/probes.hpp"

namespace text_system_tests {

using namespace gui;
using guitest::embedded_text;

std::vector<TextRun> one_run(std::string_view text, Font font = {"Segoe UI", 400}) {
    return {TextRun{text.size(), std::move(font), black, false}};
}

ShapedLine shape(std::string_view text, float px = 16, Font font = {"Segoe UI", 400}) {
    const auto runs = one_run(text, std::move(font));
    return embedded_text().shape_line(text, px, runs);
}

// ---- embedded fonts

TEST(EmbeddedFonts, EveryFileIsTheFaceTheManifestNames) {
    // Each file on its own, so that the family and weight come from the file, not from an alias.
    for (const fonts::EmbeddedFace& f : fonts::all_faces()) {
        TextSystem text;
        const FontSource src{f.bytes, nullptr, std::nullopt, std::nullopt};
        ASSERT_TRUE(text.add_fonts(std::span(&src, 1)).has_value()) << f.id;
        const auto face = text.face(0);
        ASSERT_TRUE(face) << f.id;
        std::string family(f.family);
        if (family == "Segoe UI") family = "Inter";
        if (family == "Consolas") family = "DejaVu Sans Mono";
        EXPECT_EQ(face->family, family) << f.id;
        if (f.role == fonts::Role::Title || f.role == fonts::Role::Extra || f.family == "Segoe UI") {
            EXPECT_EQ(face->weight, f.weight) << f.id;
        }
    }
}

TEST(EmbeddedFonts, TablesKeepTheirOrder) {
    const auto titles = fonts::faces(fonts::Role::Title);
    const auto extras = fonts::faces(fonts::Role::Extra);
    ASSERT_EQ(titles.size(), 30u);
    ASSERT_EQ(extras.size(), 9u);
    EXPECT_EQ(titles.front().id, "inter-black");
    EXPECT_EQ(titles[2].family, "Anton");
    EXPECT_EQ(titles.back().id, "orbitron");
    EXPECT_EQ(extras.front().family, "Noto Sans Devanagari");
    EXPECT_EQ(extras.back().family, "Noto Emoji");
    ASSERT_NE(fonts::find_face("anton"), nullptr);
    EXPECT_EQ(fonts::find_face("Anton"), nullptr);
}

// ---- families and weights

TEST(TextSystem, FamilyAndWeightResolveToAFace) {
    struct Case {
        Font font;
        std::string family;
        uint16_t weight;
    };
    const std::vector<Case> cases = {
        {{"Anton", 400}, "Anton", 400},
        {{"anton", 700}, "Anton", 400},  // the only weight there is
        {{"Inter Display", 900}, "Inter Display", 900},
        {{"Dancing Script", 700}, "Dancing Script", 700},
        {{"Noto Sans Devanagari", 700}, "Noto Sans Devanagari", 700},
        {{"Segoe UI", 400}, "Inter", 400},
        {{"Segoe UI", 500}, "Inter", 500},
        {{"Segoe UI", 600}, "Inter", 600},
        {{"Segoe UI", 450}, "Inter", 500},  // 400..500: heavier up to 500 first
        {{"Segoe UI", 550}, "Inter", 600},  // above 500: heavier first
        {{"Segoe UI", 300}, "Inter", 400},  // below 400: lighter first, none, then heavier
        {{"Segoe UI", 900}, "Inter", 700},
        {{"Consolas", 400}, "DejaVu Sans Mono", 400},
        {{"Consolas", 700}, "DejaVu Sans Mono", 400},
        {{"No Such Family", 600}, "Inter", 600},  // the default family
        {{"", 400}, "Inter", 400},
    };
    for (const Case& c : cases) {
        const auto face = embedded_text().resolve(c.font);
        ASSERT_TRUE(face) << c.font.family;
        EXPECT_EQ(face->family, c.family) << c.font.family << " " << c.font.weight;
        EXPECT_EQ(face->weight, c.weight) << c.font.family << " " << c.font.weight;
    }
}

TEST(TextSystem, RefusesBytesThatAreNoFontAndKeepsTheOthers) {
    TextSystem text;
    EXPECT_FALSE(text.resolve({"Anton", 400}));
    const std::vector<uint8_t> junk(300, 0x5A);
    const fonts::EmbeddedFace* anton = fonts::find_face("anton");
    ASSERT_NE(anton, nullptr);
    const std::vector<FontSource> sources = {{junk, nullptr, std::nullopt, std::nullopt},
                                             {anton->bytes, nullptr, std::nullopt, std::nullopt},
                                             {{}, nullptr, std::nullopt, std::nullopt}};
    const auto added = text.add_fonts(sources);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), "These font files could not be read: font 1, font 3.");
    const auto face = text.resolve({"Anton", 400});
    ASSERT_TRUE(face);
    EXPECT_EQ(face->family, "Anton");
}

// ---- shaping and fallback

TEST(TextShaping, DevanagariConjunctComesFromTheEmbeddedFace) {
    const std::string ksha = "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7";  // KA, VIRAMA, SSA
    const ShapedLine conjunct = shape(ksha);
    const ShapedLine ka = shape("\xE0\xA4\x95");
    const ShapedLine ssa = shape("\xE0\xA4\xB7");
    const auto devanagari = embedded_text().resolve({"Noto Sans Devanagari", 700});
    ASSERT_TRUE(devanagari);
    ASSERT_FALSE(conjunct.glyphs().empty());
    for (const ShapedGlyph& g : conjunct.glyphs()) {
        EXPECT_EQ(g.face, devanagari->id);
        EXPECT_NE(g.glyph, 0u);
        EXPECT_EQ(g.index, 0u);  // one cluster
    }
    // Three letters become one ligature glyph, which is neither of the two letters' own glyphs.
    ASSERT_EQ(conjunct.glyphs().size(), 1u);
    EXPECT_NE(conjunct.glyphs()[0].glyph, ka.glyphs()[0].glyph);
    EXPECT_NE(conjunct.glyphs()[0].glyph, ssa.glyphs()[0].glyph);
    EXPECT_LT(conjunct.width(), ka.width() + ssa.width());
}

TEST(TextShaping, FallbackChainDrawsWhatTheUiFaceLacks) {
    const auto ui = embedded_text().resolve({"Segoe UI", 400});
    ASSERT_TRUE(ui);
    struct Case {
        std::string text;
        std::string family;
    };
    const std::vector<Case> cases = {
        {"\xE2\x98\xB0", "DejaVu Sans"},      // U+2630 trigram for heaven (the menu sign)
        {"\xE2\x9C\x95", "DejaVu Sans"},      // U+2715 multiplication x
        {"\xF0\x9F\x98\x80", "Noto Emoji"},   // U+1F600 grinning face
        {"\xE0\xAE\xA4", "Noto Sans Tamil"},  // U+0BA4 Tamil TA
        {"A", "Inter"},
    };
    for (const Case& c : cases) {
        const ShapedLine line = shape(c.text);
        ASSERT_EQ(line.glyphs().size(), 1u) << c.text;
        const auto face = embedded_text().face(line.glyphs()[0].face);
        EXPECT_EQ(face->family, c.family) << c.text;
        EXPECT_NE(line.glyphs()[0].glyph, 0u) << c.text;
    }
    // Around a fallback symbol the text, spaces included, stays in the asked face ...
    const ShapedLine mixed = shape("a\xE2\x98\xB0 z");
    ASSERT_EQ(mixed.glyphs().size(), 4u);
    EXPECT_EQ(mixed.glyphs()[0].face, ui->id);
    EXPECT_NE(mixed.glyphs()[1].face, ui->id);
    EXPECT_EQ(mixed.glyphs()[2].face, ui->id);
    EXPECT_EQ(mixed.glyphs()[3].face, ui->id);
    // ... while a space between words of another script stays in that script's face.
    const auto devanagari = embedded_text().resolve({"Noto Sans Devanagari", 700});
    const ShapedLine words = shape("\xE0\xA4\xA8\xE0\xA4\xAE \xE0\xA4\x95\xE0\xA4\xB2, ok");  // NA MA, KA LA
    for (const ShapedGlyph& g : words.glyphs()) {
        const bool latin = g.index >= words.len() - 2;  // "ok"
        EXPECT_EQ(g.face, latin ? ui->id : devanagari->id) << g.index;
    }
}

// ---- the queries of a text field

TEST(TextQueries, IndexXAndPositionRoundTrip) {
    struct Case {
        std::string text;
        std::vector<size_t> carets;  // the caret stops: letters with their marks and modifiers stay whole
    };
    const std::vector<Case> cases = {
        {"Split at 0:12", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"e\xCC\x81te\xCC\x81", {0, 3, 4, 7}},  // e + U+0301 combining acute
        {"a\xF0\x9F\x98\x80"
         "b",
         {0, 1, 5, 6}},                                              // U+1F600 above U+FFFF
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok", {0, 8, 9, 10, 11}},  // thumbs up + skin tone
        {"", {0}},
    };
    for (const Case& c : cases) {
        const ShapedLine line = shape(c.text);
        std::vector<size_t> got;
        for (const auto& caret : line.carets()) got.push_back(caret.index);
        EXPECT_EQ(got, c.carets) << c.text;
        float prev_x = -1;
        for (size_t i : c.carets) {
            const float x = line.x_for_index(i);
            EXPECT_GT(x, prev_x) << c.text << " @" << i;
            prev_x = x;
            EXPECT_EQ(line.closest_index_for_x(x), i) << c.text << " @" << i;
            EXPECT_EQ(line.closest_index_for_x(x + 0.4f), i) << c.text << " @" << i;
            if (i < c.text.size()) {
                EXPECT_EQ(line.index_for_x(x + 0.01f), i) << c.text << " @" << i;
            } else {
                EXPECT_EQ(line.index_for_x(x), std::nullopt) << c.text;
            }
        }
        // Inside a cluster an index counts as the cluster's start.
        if (c.carets.size() > 2 && c.carets[1] > 1) {
            EXPECT_EQ(line.x_for_index(c.carets[1] - 1), line.x_for_index(c.carets[0]));
        }
        EXPECT_EQ(line.index_for_x(-1), std::nullopt);
        EXPECT_EQ(line.closest_index_for_x(-50), 0u);
        EXPECT_EQ(line.closest_index_for_x(line.width() + 50), c.text.size());

        // The same text wrapped to a narrow width, several times over, gives every caret back.
        std::string para;
        for (int k = 0; k < 4; ++k) para += (k ? " " : "") + c.text;
        const auto runs = one_run(para);
        const auto wrapped = embedded_text().shape_wrapped(para, 16, runs, 60.f);
        ASSERT_EQ(wrapped.size(), 1u);
        const WrappedLine& w = wrapped[0];
        const float lh = 20;
        if (!c.text.empty()) {
            EXPECT_GT(w.line_count(), 1u) << c.text;
        }
        for (const auto& caret : gui::TestProbe::unwrapped(w).carets()) {
            const auto p = w.position_for_index(caret.index, lh);
            ASSERT_TRUE(p) << para << " @" << caret.index;
            EXPECT_EQ(w.closest_index_for_position({p->x, p->y + lh / 2}, lh), caret.index)
                << para << " @" << caret.index;
        }
        EXPECT_EQ(w.position_for_index(para.size() + 1, lh), std::nullopt);
    }
}

// ---- wrapping and the ellipsis

TEST(TextWrapping, LinesFitTheWidthAndBreakAfterSpaces) {
    // A word wider than the width (a file name in a chat answer) breaks where the width ends: nothing of the text
    // runs past the box, and a line starts inside a word only when that word is wider than the width.
    for (const std::string& text :
         {std::string("The quick brown fox jumps over the lazy dog while an extraordinarily long word waits"),
          std::string("It holds \u201ctestsrc2_320\u00D7240_30fps_2s_libx264_g0_yuv420p_a.mp4\u201d (0-2 s) and more"),
          std::string("https://example.com/a/very/long/address/without/any/spaces/at/all?and=a&query=string")}) {
        const auto runs = one_run(text);
        for (float width : {40.f, 90.f, 150.f, 360.f}) {
            const auto wrapped = embedded_text().shape_wrapped(text, 14, runs, width);
            ASSERT_EQ(wrapped.size(), 1u);
            const WrappedLine& w = wrapped[0];
            const auto starts = gui::TestProbe::line_starts(w);
            for (size_t k = 0; k < w.line_count(); ++k) {
                EXPECT_LE(w.line_width(k), width + 0.001f) << text << " / " << width << " line " << k;
                if (k == 0 || text[starts[k] - 1] == ' ') continue;
                // Inside a word: the word it cuts is wider than the width.
                const size_t from =
                    text.rfind(' ', starts[k]) == std::string::npos ? 0 : text.rfind(' ', starts[k]) + 1;
                const size_t to = std::min(text.find(' ', starts[k]), text.size());
                EXPECT_GT(shape(text.substr(from, to - from), 14).width(), width)
                    << text << " / " << width << " line " << k;
            }
        }
    }
    const std::string text = "The quick brown fox jumps over the lazy dog while an extraordinarily long word waits";
    // The narrowest the text gets is its longest word; the widest is one line.
    TextStyle style;
    style.font_family = "Segoe UI";
    style.font_size_px = 14;
    const float longest = shape("extraordinarily", 14).width();
    EXPECT_FLOAT_EQ(embedded_text().measure(text, style, 0.f).width, longest);
    const Size one = embedded_text().measure(text, style, std::nullopt);
    EXPECT_FLOAT_EQ(one.width, shape(text, 14).width());
    EXPECT_FLOAT_EQ(one.height, shape(text, 14).normal_line_height());
    // Lines of the text stay lines; NoWrap keeps each one whole.
    style.white_space = WhiteSpace::NoWrap;
    const Size two = embedded_text().measure("first line\nsecond", style, 10.f);
    EXPECT_FLOAT_EQ(two.width, shape("first line", 14).width());
    EXPECT_FLOAT_EQ(two.height, 2 * shape("first line", 14).normal_line_height());
}

TEST(TextEllipsis, CutsToTheWidthAndEndsInAnEllipsis) {
    const std::string text = "A title far too long for its box";
    const auto runs = one_run(text);
    const ShapedLine full = shape(text);
    for (float width : {0.f, 30.f, 100.f, full.width() - 1}) {
        const ShapedLine cut = embedded_text().truncate(full, width, runs);
        EXPECT_TRUE(cut.text().ends_with("\xE2\x80\xA6")) << width;
        const std::string_view kept = cut.text().substr(0, cut.len() - 3);
        EXPECT_TRUE(text.starts_with(kept)) << cut.text();
        EXPECT_FALSE(kept.ends_with(" "));
        if (!kept.empty()) {
            EXPECT_LE(cut.width(), width + 0.5f) << cut.text();
        }
    }
    EXPECT_EQ(embedded_text().truncate(full, full.width(), runs).text(), text);

    TextStyle style;
    style.ellipsis = true;
    style.font_size_px = 16;
    EXPECT_FLOAT_EQ(embedded_text().measure(text, style, std::nullopt).width, full.width());
    const Size boxed = embedded_text().measure(text + "\nsecond line", style, 100.f);
    EXPECT_LE(boxed.width, 100.f);
    EXPECT_FLOAT_EQ(boxed.height, full.normal_line_height());  // one line, whatever the text holds
}

// Texts are kept laid out between frames: whatever changes in the text, its font or the width
// it gets must give what a fresh text system gives, however often the same text was asked before.
TEST(TextCache, AChangedTextFontOrWidthIsLaidOutAgain) {
    TextSystem text;
    ASSERT_TRUE(add_ui_fonts(text).has_value());
    TextStyle base;
    base.font_family = "Segoe UI";
    base.font_size_px = 14;
    const std::string words = "Slide in from the right of the frame";
    struct Case {
        const char* what;
        std::string text;
        TextStyle style;
        std::optional<float> width;
        size_t differs_from;  // the case this one changes one thing of
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, std::string t, auto change, std::optional<float> width, size_t from = 0) {
        TextStyle s = base;
        change(s);
        cases.push_back({what, std::move(t), s, width, from});
    };
    const auto same = [](TextStyle&) {};
    add("plain", words, same, std::nullopt);
    add("one letter more", words + "s", same, std::nullopt);
    add(
        "family", words, [](TextStyle& s) { s.font_family = "Consolas"; }, std::nullopt);
    add(
        "weight", words, [](TextStyle& s) { s.font_weight = 700; }, std::nullopt);
    add(
        "size", words, [](TextStyle& s) { s.font_size_px = 15; }, std::nullopt);
    add("narrow", words, same, 120.f);
    add(
        "line height", words, [](TextStyle& s) { s.line_height_px = 30; }, 120.f, 5);
    add("narrower", words, same, 60.f, 5);
    add(
        "no wrap", words, [](TextStyle& s) { s.white_space = WhiteSpace::NoWrap; }, 60.f, 7);
    add(
        "ellipsis", words, [](TextStyle& s) { s.ellipsis = true; }, 60.f, 7);
    add(
        "ellipsis wider", words, [](TextStyle& s) { s.ellipsis = true; }, 90.f, 9);
    std::vector<Size> first;
    for (const Case& c : cases) first.push_back(text.measure(c.text, c.style, c.width));
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each differs from the plain text in what it changes, and a second ask gives the first answer.
        if (i > 0) {
            EXPECT_NE(first[i], first[cases[i].differs_from]) << cases[i].what;
        }
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(text.measure(cases[i].text, cases[i].style, cases[i].width), first[i]) << cases[i].what;
        }
        // A text system that never saw the others agrees.
        TextSystem fresh;
        ASSERT_TRUE(add_ui_fonts(fresh).has_value());
        EXPECT_EQ(fresh.measure(cases[i].text, cases[i].style, cases[i].width), first[i]) << cases[i].what;
    }
    // New fonts lay everything out again.
    EXPECT_GT(gui::TestProbe::cached_entries(text), 0u);
    static const uint8_t not_a_font[] = {'n', 'o', 'p', 'e'};
    const FontSource none{not_a_font, nullptr, std::nullopt, std::nullopt};
    (void)text.add_fonts(std::span(&none, 1));
    EXPECT_EQ(gui::TestProbe::cached_entries(text), 0u);
}

TEST(TextCache, StaysBoundedAndKeepsWhatEveryFrameAsks) {
    TextSystem text;
    ASSERT_TRUE(add_ui_fonts(text).has_value());
    TextStyle style;
    style.font_size_px = 13;
    const Size hot = text.measure("Export", style, std::nullopt);
    for (size_t i = 0; i < 3 * TextSystem::cache_limit; ++i) {
        (void)text.measure("label " + std::to_string(i), style, 80.f);
        // The window's own labels are asked every frame and stay right.
        if (i % 1000 == 0) {
            EXPECT_EQ(text.measure("Export", style, std::nullopt), hot);
        }
    }
    EXPECT_LE(gui::TestProbe::cached_entries(text), 4 * TextSystem::cache_limit);
    EXPECT_EQ(text.measure("Export", style, std::nullopt), hot);
    text.clear_cache();
    EXPECT_EQ(gui::TestProbe::cached_entries(text), 0u);
    EXPECT_EQ(text.measure("Export", style, std::nullopt), hot);
}

}  // namespace text_system_tests
