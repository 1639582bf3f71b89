// Font book and text layout: faces by id, runs and fallback faces, kerning, wrapping, box sizes, fit.
#include <gtest/gtest.h>

#include <cmath>

#include "media/text/font_book.hpp"
#include "media/text/layer.hpp"
#include "media/text/layout.hpp"
#include "media/tests/probes.hpp"

namespace text_layout_cases {

const media::FontBook& book() { return media::shared_font_book(); }

TEST(TextFontBook, NamedFacesFallbacksAndLookup) {
    auto fresh = media::load_bundled_fonts();
    ASSERT_EQ(fresh->named_faces().size(), 30u);
    EXPECT_EQ(fresh->fallback_faces().size(), 9u);
    EXPECT_EQ(media::TestProbe::cache_size(*fresh), 0u);
    EXPECT_EQ(fresh->named_faces()[0].id, "inter-black");
    EXPECT_EQ(fresh->named_faces()[29].label, "Cyber");
    EXPECT_EQ(fresh->named_faces()[5].family, "Pacifico");
    EXPECT_EQ(fresh->face_index("anton"), 2u);
    // A family name, a case variant or an unknown id fall back to face 0.
    for (const char* id : {"Inter Display", "Inter-Black", "nope", ""}) EXPECT_EQ(fresh->face_index(id), 0u) << id;
    for (const media::NamedFace& f : fresh->named_faces()) {
        EXPECT_GT(f.metrics.ascender, 0.0f) << f.id;
        EXPECT_LT(f.metrics.descender, 0.0f) << f.id;
        EXPECT_GT(f.metrics.units_per_em, 0.0f) << f.id;
    }
}

TEST(TextLayout, RunsChooseTheNamedFaceOrTheirFallback) {
    const media::NamedFace& face = book().face("inter-black");
    // Latin word, space, Devanagari word, space, waving hand.
    const media::ShapedLine l =
        media::shape_line(book(), face, 100, 100, "Hi \u0928\u092E\u0938\u094D\u0924\u0947 \U0001F44B", 0.1f);
    ASSERT_GE(l.glyphs.size(), 6u);
    EXPECT_EQ(l.glyphs[0].face, 0u);  // H
    EXPECT_EQ(l.glyphs[2].face, 0u);  // space
    EXPECT_EQ(l.glyphs[2].char_index, 2u);
    EXPECT_EQ(l.glyphs[3].face, 1u);  // Devanagari: fallback 0
    EXPECT_EQ(l.glyphs[3].char_index, 3u);
    EXPECT_EQ(l.glyphs[l.glyphs.size() - 2].face, 0u);  // the space between
    EXPECT_EQ(l.glyphs.back().face, 9u);                // emoji: fallback 8
    EXPECT_EQ(l.glyphs.back().char_index, 10u);
    EXPECT_NE(l.glyphs.back().glyph, 0u);
    ASSERT_EQ(l.scales.size(), 10u);
    // Every face gets the same em size.
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_NEAR(l.scales[k + 1] * book().fallback_faces()[k].metrics.units_per_em, l.em, 1e-3f);
    EXPECT_FLOAT_EQ(l.em, face.metrics.units_per_em * 100.0f / (face.metrics.ascender - face.metrics.descender));
    // Letter spacing before every glyph but the line's first.
    EXPECT_FLOAT_EQ(l.glyphs[0].x, 0.0f);
    EXPECT_FLOAT_EQ(l.glyphs[1].x, l.glyphs[0].advance + 0.1f * l.em);
    EXPECT_FLOAT_EQ(l.width, l.glyphs.back().x + l.glyphs.back().advance);
}

TEST(TextLayout, JoinersAndSelectorsStayInTheirRun) {
    const media::NamedFace& face = book().face("inter");
    const media::ShapedLine heart = media::shape_line(book(), face, 80, 80, "\u2764\uFE0F", 0.0f);
    for (const media::PlacedGlyph& g : heart.glyphs) EXPECT_EQ(g.face, 9u);
    const media::ShapedLine conj = media::shape_line(book(), face, 80, 80, "\u0915\u094D\u200D\u0937", 0.0f);
    for (const media::PlacedGlyph& g : conj.glyphs) EXPECT_EQ(g.face, 1u);
    // Oriya has no fallback: it stays with the named face and counts as showable.
    const media::ShapedLine oriya = media::shape_line(book(), face, 80, 80, "\u0B13\u0B21", 0.0f);
    for (const media::PlacedGlyph& g : oriya.glyphs) EXPECT_EQ(g.face, 0u);
    EXPECT_FALSE(media::has_unshowable_letters("\u0B13\u0B21"));
    // Missing letters of the named face draw as glyph 0.
    EXPECT_EQ(oriya.glyphs[0].glyph, 0u);
}

TEST(TextLayout, PlainRunsAreKernedAsTheInterfaceKernsThem) {
    // Righteous keeps a legacy kern table; Inter keeps its kerning only in positioning tables. Both
    // are kerned, as the interface's text system shapes the same words on the stage.
    const auto kerned_pairs = [](const char* id) {
        const media::NamedFace& face = book().face(id);
        int kerned = 0;
        for (const char* pair : {"AV", "To", "Ty", "LT", "Yo", "VA", "Te", "P."}) {
            const std::string_view p(pair);
            const float both = media::shape_line(book(), face, 200, 200, p, 0.0f).width;
            const float apart = media::shape_line(book(), face, 200, 200, p.substr(0, 1), 0.0f).width +
                                media::shape_line(book(), face, 200, 200, p.substr(1), 0.0f).width;
            if (std::fabs(both - apart) > 0.01f) ++kerned;
        }
        return kerned;
    };
    EXPECT_GT(kerned_pairs("righteous"), 0);
    EXPECT_GT(kerned_pairs("inter"), 0);
}

TEST(TextLayout, UnshowableScripts) {
    EXPECT_FALSE(media::has_unshowable_letters("Hello \u0928\u092E\u0938\u094D\u0924\u0947 \U0001F600"));
    for (const char* text : {"\u05E9\u05DC\u05D5\u05DD", "\u0645\u0631\u062D\u0628\u0627", "\u4F60\u597D",
                             "\uD55C\uAD6D", "\u0E44\u0E17\u0E22", "\U00020001"})
        EXPECT_TRUE(media::has_unshowable_letters(text)) << text;
}

TEST(TextLayout, WrappingByWidthAndByLineBreaks) {
    const media::NamedFace& face = book().face("inter-black");
    using Lines = std::vector<std::string>;
    EXPECT_EQ(media::wrap_lines(book(), face, 40, "a\r\n\r\nb", 1000), (Lines{"a", "", "b"}));
    EXPECT_EQ(media::wrap_lines(book(), face, 40, "  one \t two  ", 1e6f), (Lines{"one two"}));
    EXPECT_EQ(media::wrap_lines(book(), face, 40, "", 100), (Lines{""}));
    // A word wider than the limit stays whole on its own line.
    EXPECT_EQ(media::wrap_lines(book(), face, 40, "a extraordinarily b", 60), (Lines{"a", "extraordinarily", "b"}));
    // The limit is inclusive: a line exactly as wide as the limit still fits.
    const float w = media::shape_line(book(), face, 40, 40, "two words", 0.0f).width;
    EXPECT_EQ(media::wrap_lines(book(), face, 40, "two words", w), (Lines{"two words"}));
    EXPECT_EQ(media::wrap_lines(book(), face, 40, "two words", std::nextafter(w, 0.0f)), (Lines{"two", "words"}));
}

TEST(TextLayout, NthWordRange) {
    EXPECT_EQ(media::nth_word_range("  one two", 1), std::make_pair(std::size_t{6}, std::size_t{9}));
    EXPECT_EQ(media::nth_word_range("  one two", 0), std::make_pair(std::size_t{2}, std::size_t{5}));
    EXPECT_FALSE(media::nth_word_range("single", 1));
    EXPECT_EQ(media::nth_word_range("a\u00A0b", 1), std::make_pair(std::size_t{3}, std::size_t{4}));
}

media::TextLayer layer_of(std::string text, float size) {
    media::TextLayer l;
    l.text = std::move(text);
    l.style.size = size;
    return l;
}

TEST(TextLayout, BoxSizes) {
    media::TextLayer l = layer_of("Hello world", 0.05f);
    EXPECT_FALSE(l.measure_box(book(), 1080, 1920));
    l.style.background = "#000000";
    l.style.shape = core::StyleShape::Circle;
    const auto circle = l.measure_box(book(), 1080, 1920);
    ASSERT_TRUE(circle);
    EXPECT_NEAR(circle->first * 1080.0f, circle->second * 1920.0f, 1e-2f);  // a square in pixels
    // Rounded: width from the text, height from one line; the minimum width wins when larger.
    l.style.shape = core::StyleShape::Rounded;
    const float s = 1080.0f * 1.6f > 1920.0f ? 1920.0f * 0.05f : 1728.0f * 0.05f;
    const float text_w = media::shape_line(book(), book().face("inter-black"), s, s, "Hello world", 0.0f).width;
    auto box = l.measure_box(book(), 1080, 1920);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->first * 1080.0f, text_w + 0.7f * s, 1e-2f);
    EXPECT_NEAR(box->second * 1920.0f, 1.15f * s + 0.24f * s, 1e-2f);
    l.style.box_min = 0.9f;
    box = l.measure_box(book(), 1080, 1920);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->first, 0.9f, 1e-6f);
    EXPECT_NEAR(box->second * 1920.0f, 0.55f * 0.9f * 1080.0f, 1e-2f);
}

TEST(TextLayout, FitScaleShrinksTheWidestWordOnly) {
    media::TextLayer l = layer_of("a Supercalifragilisticexpialidocious b", 0.2f);
    const float s = 1728.0f * 0.2f;
    const float widest =
        media::shape_line(book(), book().face("inter-black"), s, s, "Supercalifragilisticexpialidocious", 0.0f).width;
    ASSERT_GT(widest, 0.88f * 1080.0f);
    EXPECT_NEAR(l.fit_width_scale(1080, 1920), 0.88f * 1080.0f / widest, 1e-5f);
    // Animation scale does not change the fit: the word is measured at the unscaled size.
    l.scale = 2.0f;
    EXPECT_NEAR(l.fit_width_scale(1080, 1920), 0.88f * 1080.0f / widest, 1e-5f);
    EXPECT_EQ(layer_of("short", 0.05f).fit_width_scale(1080, 1920), 1.0f);
    // Wrapping at scale 2 or 0.5 gives the lines of scale 1; scale is floored at 0.05 for wrapping only.
    EXPECT_FLOAT_EQ(media::layer_font_size(1080, 1920, 0.05f, 1.0f), 86.4f);
    EXPECT_EQ(media::layer_font_size(1080, 1920, 1e9f, 1.0f), 16384.0f);  // capped, never huge
    EXPECT_EQ(media::layer_font_size(1080, 1920, std::nanf(""), 1.0f), 0.0f);
}

TEST(TextLayout, LayerKeyEquality) {
    media::TextLayer a = layer_of("Hi", 0.05f);
    media::TextLayer b = a;
    EXPECT_TRUE(media::text_layer_key_eq(a, b));
    b.letter_param = 0.5f;  // no letter mode: the parameter does not count
    b.wiggle_time = 3.0f;   // no wiggle: the time does not count
    EXPECT_TRUE(media::text_layer_key_eq(a, b));
    b.letter_mode = media::LetterMode::Typewriter;
    EXPECT_FALSE(media::text_layer_key_eq(a, b));
    b = a;
    b.opacity = std::nanf("");
    EXPECT_FALSE(media::text_layer_key_eq(b, b));
    b = a;
    b.current_word = 0;
    EXPECT_FALSE(media::text_layer_key_eq(a, b));
    b = a;
    b.style.color = "#FFFFFF";  // texts compared byte for byte
    EXPECT_FALSE(media::text_layer_key_eq(a, b));
}

}  // namespace text_layout_cases
