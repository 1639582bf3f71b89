// Drawing texts into frames: colours, boxes, passes, reveal, highlight, cache and threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdlib>
#include <thread>

#include "media/tests/text_reference.hpp"
#include "media/text/layout.hpp"
#include "media/text/raster.hpp"
#include "media/tests/probes.hpp"

namespace text_raster_cases {

using texttest::blank_frame;

// One font book for the whole run. Tests that count rasterisations or need an empty cache load
// their own instead, since any earlier test may have filled this one's.
const media::FontBook& book() { return media::shared_font_book(); }

// `size` is a share of the frame, not pixels: 0.15 on a 400 × 120 frame gives 18 px. The outline
// is off so that tests looking at pixel colours meet only the letters' own fill.
media::TextLayer text_layer(std::string text, float size = 0.1f) {
    media::TextLayer l;
    l.text = std::move(text);
    l.style.size = size;
    l.style.outline = false;
    return l;
}

std::size_t drawn_pixels(const media::BgraFrame& f) {
    std::size_t n = 0;
    // Starts at byte 3, the alpha of the first pixel, and steps a pixel at a time. The count means
    // something only for a frame that began fully transparent.
    for (std::size_t i = 3; i < f.data.size(); i += 4) n += f.data[i] != 0;
    return n;
}

TEST(TextRaster, ParseHexColor) {
    using media::Rgb;
    // Leading # signs are skipped, even two of them; 1E, 6B, FF read as 30, 107, 255.
    EXPECT_EQ(media::parse_hex_color("##1E6BFF"), (Rgb{30, 107, 255}));
    // Of eight digits the last two are ignored, so a trailing 00 does not make the colour
    // transparent or change it.
    EXPECT_EQ(media::parse_hex_color("1e6bff00"), (Rgb{30, 107, 255}));
    EXPECT_EQ(media::parse_hex_color("#000000"), (Rgb{0, 0, 0}));
    // Too few digits or a digit that is not hexadecimal gives the default colour rather than an
    // error.
    for (const char* white : {"#fff", "red", "", "#12345g", "#"})
        EXPECT_EQ(media::parse_hex_color(white), Rgb{}) << white;
}

TEST(TextRaster, RoundedRectCoverageIsExact) {
    media::BgraFrame f = blank_frame(8, 6);
    media::fill_rounded_rect(f.data, 8, 6, 1.0f, 1.0f, 5.0f, 4.0f, 0.0f, media::Rgb{255, 0, 0}, 1.0f, 4.0f);
    // Bytes run blue, green, red, alpha, so [2] is red and [3] is alpha in the checks below.
    const auto px = [&](int x, int y) { return f.data.data() + (y * 8 + x) * 4; };
    // Border pixels are half covered (the edge term is measured from pixel centres).
    EXPECT_EQ(px(1, 1)[2], 128);
    // Red and alpha are both 128: the colour is written premultiplied, so full red at half
    // coverage is stored as half red.
    EXPECT_EQ(px(1, 1)[3], 128);
    EXPECT_EQ(px(2, 2)[2], 255);
    EXPECT_EQ(px(2, 2)[0], 0);
    EXPECT_EQ(px(3, 2)[3], 255);
    // The last argument of the fill, 4, stops drawing at column 4, although the rectangle reaches
    // further right; column 3 is still full.
    EXPECT_EQ(px(4, 2)[3], 0);  // at the clip limit
    EXPECT_EQ(px(0, 2)[3], 0);
    // A round corner leaves the corner pixel nearly empty.
    media::BgraFrame r = blank_frame(8, 8);
    // With radius 4 the square becomes a disc about (4, 4). The centre of the corner pixel, (0.5,
    // 0.5), is about 4.95 away and so outside it. The huge limit switches the clipping off.
    media::fill_rounded_rect(r.data, 8, 8, 0.0f, 0.0f, 8.0f, 8.0f, 4.0f, media::Rgb{}, 1.0f, 1e9f);
    EXPECT_EQ(r.data[3], 0);
    EXPECT_EQ(r.data[(4 * 8 + 4) * 4 + 3], 255);
}

TEST(TextRaster, OpacityThreshold) {
    // The threshold itself counts as invisible: 0.01 draws nothing, 0.011 draws.
    for (float op : {0.01f, 0.011f}) {
        media::TextLayer l = text_layer("Hi");
        l.opacity = op;
        media::BgraFrame f = blank_frame(120, 80);
        media::draw_text_premultiplied(book(), f, std::span(&l, 1));
        EXPECT_EQ(drawn_pixels(f) > 0, op > 0.01f) << op;
    }
}

TEST(TextRaster, StraightAlphaKeepsWhiteEdgesWhite) {
    media::TextLayer l = text_layer("Wow");
    const media::BgraFrame f = media::render_text_rgba(book(), 160, 90, std::span(&l, 1));
    std::size_t edges = 0;
    for (std::size_t i = 0; i < f.data.size(); i += 4) {
        const int a = f.data[i + 3];
        // Only partly covered pixels tell straight from premultiplied alpha: a white edge of alpha
        // 100 would hold about 100 in each colour byte if premultiplied, and must hold 254 or 255
        // here.
        if (a == 0 || a == 255) continue;
        ++edges;
        for (int c = 0; c < 3; ++c) EXPECT_GE(f.data[i + std::size_t(c)], 254) << "alpha " << a;
    }
    // Without this the loop would also pass on a picture that has no edges at all.
    EXPECT_GT(edges, 10u);
}

TEST(TextRaster, WhiteSpaceDrawsOnlyItsBox) {
    media::TextLayer l = text_layer("   ");
    // An opaque grey frame, so that both a lightening and a darkening stray pixel would show in
    // the comparison.
    media::BgraFrame f = blank_frame(100, 60, 9, 9, 9, 255);
    const media::BgraFrame before = f;
    media::draw_text_premultiplied(book(), f, std::span(&l, 1));
    EXPECT_EQ(f.data, before.data);
    // Blank text still yields a raster object, one of zero width, and not a null pointer.
    EXPECT_EQ(media::rasterise_text_layer(book(), 100, 60, l)->width, 0u);
    l.style.background = "#FF0000";
    media::draw_text_premultiplied(book(), f, std::span(&l, 1));
    // The red byte of pixel (50, 30), the middle of the frame, where the box of a layer at its
    // default position lies.
    EXPECT_EQ(f.data[(30 * 100 + 50) * 4 + 2], 255);
}

TEST(TextRaster, WipeRevealsFromTheLeftButNeverCutsTheAccent) {
    media::TextLayer l = text_layer("Wipe me", 0.12f);
    l.letter_mode = media::LetterMode::Wipe;
    l.letter_param = 0.0f;
    // At 0 the limit is the text's left edge: at most a sliver of anti-aliasing left of it shows.
    const std::size_t at_zero = drawn_pixels(media::render_text_rgba(book(), 200, 120, std::span(&l, 1)));
    l.letter_param = 1.0f;
    media::TextLayer full = l;
    full.letter_mode = media::LetterMode::None;
    // A finished wipe must equal no wipe byte for byte, or the text would jump when the animation
    // ends.
    EXPECT_EQ(media::render_text_rgba(book(), 200, 120, std::span(&l, 1)).data,
              media::render_text_rgba(book(), 200, 120, std::span(&full, 1)).data);
    // The sliver must stay under a fiftieth, 2 %, of the pixels of the full text.
    EXPECT_LT(at_zero * 50, drawn_pixels(media::render_text_rgba(book(), 200, 120, std::span(&full, 1))));
    // Half way: only the left part shows.
    l.letter_param = 0.5f;
    // The text is centred near x = 100, so half the reveal ends about there; checking from column
    // 110 leaves some room for letters of uneven width.
    const media::BgraFrame half = media::render_text_rgba(book(), 200, 120, std::span(&l, 1));
    EXPECT_GT(drawn_pixels(half), 0u);
    for (std::uint32_t y = 0; y < 120; ++y)
        for (std::uint32_t x = 110; x < 200; ++x) ASSERT_EQ(half.data[(y * 200 + x) * 4 + 3], 0) << x << "," << y;
    l.letter_param = 0.0f;
    // The reveal is still 0 here, so whatever is drawn is the underline, which the wipe must leave
    // alone.
    l.style.accent = core::Accent::Underline;
    EXPECT_GT(drawn_pixels(media::render_text_rgba(book(), 200, 120, std::span(&l, 1))), 0u);
}

TEST(TextRaster, HighlightSitsOnTheDrawnWordWithLetterSpacing) {
    media::TextLayer l = text_layer("aa WORD bb", 0.15f);
    l.style.letter_spacing = 0.3f;
    l.style.highlight = "#FF0000";
    l.current_word = 1;
    const media::BgraFrame f = media::render_text_rgba(book(), 400, 120, std::span(&l, 1));
    // Red letters' columns.
    std::uint32_t r0 = 400, r1 = 0;
    for (std::uint32_t y = 0; y < 120; ++y)
        for (std::uint32_t x = 0; x < 400; ++x) {
            const std::uint8_t* p = f.data.data() + (y * 400 + x) * 4;
            // The limits start crossed, r0 = 400 and r1 = 0, so if no red pixel is found the
            // assertion below fails instead of passing on an empty range.
            if (p[3] > 200 && p[2] > 200 && p[1] < 60) r0 = std::min(r0, x), r1 = std::max(r1, x);
        }
    ASSERT_LT(r0, r1);
    // No white of the word is left uncovered between them.
    for (std::uint32_t y = 0; y < 120; ++y)
        for (std::uint32_t x = r0; x <= r1; ++x) {
            const std::uint8_t* p = f.data.data() + (y * 400 + x) * 4;
            // Green times alpha is how strongly white shows: an opaque white pixel gives 255, a
            // red one 0, and a faint edge of alpha 90 at most 90, which is let through.
            ASSERT_LT(int(p[1]) * int(p[3]) / 255, 100) << x << "," << y;
        }
    // The highlight box surrounds the same word.
    l.style.highlight.reset();
    l.style.highlight_box = "#0000FF";
    const media::BgraFrame boxed = media::render_text_rgba(book(), 400, 120, std::span(&l, 1));
    std::uint32_t b0 = 400, b1 = 0;
    for (std::uint32_t x = 0; x < 400; ++x) {
        // One row through the middle of the frame is enough to find the left and right ends of the
        // box.
        const std::uint8_t* p = boxed.data.data() + (60 * 400 + x) * 4;
        if (p[0] > 200 && p[2] < 60 && p[3] > 200) b0 = std::min(b0, x), b1 = std::max(b1, x);
    }
    EXPECT_LT(b0, r0);
    EXPECT_GT(b1, r1);
    const float margin = 0.18f * 0.15f * 120.0f;  // 0.18 × the font size (18 px on a 400 × 120 frame)
    // The margin comes to 3.24 px; the tolerance covers both ends being found in whole columns.
    EXPECT_NEAR(float(r0 - b0), margin, 1.5f);
    EXPECT_NEAR(float(b1 - r1), margin, 1.5f);
}

TEST(TextRaster, CacheRasterisesOncePerLayerAndFrameSize) {
    // A book of its own starts with an empty cache, so the counts below do not depend on which
    // tests ran before.
    auto own = media::load_bundled_fonts();
    media::TextLayer l = text_layer("Cached");
    media::BgraFrame f = blank_frame(160, 90);
    const std::uint64_t start = media::text_rasterisations_on_this_thread;
    media::draw_text_premultiplied(*own, f, std::span(&l, 1));
    media::draw_text_premultiplied(*own, f, std::span(&l, 1));
    EXPECT_EQ(media::text_rasterisations_on_this_thread - start, 1u);
    // One pixel wider is a different key: the same layer is rasterised again for the new frame
    // size.
    media::BgraFrame other = blank_frame(161, 90);
    media::draw_text_premultiplied(*own, other, std::span(&l, 1));
    EXPECT_EQ(media::text_rasterisations_on_this_thread - start, 2u);
    // 24 more layers push the least recently used one (the first, at 160 × 90) out.
    media::draw_text_premultiplied(*own, other, std::span(&l, 1));
    // The two sizes of the first layer and these 23 make 25 entries for 24 places. The draw just
    // above made the 161 × 90 entry newer than the 160 × 90 one, so the latter goes.
    for (int i = 0; i < 23; ++i) {
        media::TextLayer n = text_layer("n" + std::to_string(i));
        media::draw_text_premultiplied(*own, other, std::span(&n, 1));
    }
    EXPECT_EQ(media::TestProbe::cache_size(*own), 24u);
    const std::uint64_t before = media::text_rasterisations_on_this_thread;
    media::draw_text_premultiplied(*own, other, std::span(&l, 1));  // still cached (recently used)
    EXPECT_EQ(media::text_rasterisations_on_this_thread, before);
    // Storing it again pushes out another entry, so the size below stays at 24.
    media::draw_text_premultiplied(*own, f, std::span(&l, 1));  // pushed out
    EXPECT_EQ(media::text_rasterisations_on_this_thread, before + 1);
    EXPECT_EQ(media::TestProbe::cache_size(*own), 24u);
}

// Two layers that between them switch on most effects, with fixed values so that every call gives
// the same drawing. Changing anything here changes the picture that ReferenceCaption compares with
// its stored file, and ThreadsMissingTogetherRasteriseOnce relies on the caption being first.
std::vector<media::TextLayer> busy_layers() {
    std::vector<media::TextLayer> ls;
    media::TextLayer caption = text_layer("Two line caption with words highlighted", 0.07f);
    caption.style.outline = true;
    caption.style.shadow = true;
    caption.style.highlight = "#FFD400";
    caption.style.highlight_box = "#1E6BFF";
    caption.current_word = 3;
    caption.y = 0.7f;
    ls.push_back(caption);
    // Latin, Devanagari and an emoji in one text, so that a single layer needs glyphs of several
    // scripts.
    media::TextLayer title = text_layer("POP \u0928\u092E\u0938\u094D\u0924\u0947 \U0001F44B", 0.09f);
    title.style.background = "#202020";
    title.style.shape = core::StyleShape::Pill;
    title.style.accent = core::Accent::Frame;
    title.accent_progress = 0.6f;
    title.letter_mode = media::LetterMode::PopWords;
    // The letter animation, like the accent above, is caught part of the way through, where
    // partial states are drawn.
    title.letter_param = 0.4f;
    title.blur = 0.3f;
    title.glitch = 0.4f;
    title.wiggle_mode = 1;
    title.wiggle_time = 0.7f;
    title.y = 0.3f;
    ls.push_back(title);
    return ls;
}

// The layers as boxes drawn over a frame give what drawing them straight into it gives: texts the
// same bytes, a line shape (drawn into a clear frame first, so its edges are rounded twice) within
// two levels.
TEST(TextRaster, BoxesOverAFrameGiveTheStraightDrawing) {
    std::vector<media::TextLayer> layers = busy_layers();
    media::TextLayer arrow = text_layer("");
    arrow.style.line = core::LineShape{0.3f, 0.2f, 0.4f, true, true};
    arrow.style.color = "#FF3040";
    arrow.x = 0.4f;
    arrow.y = 0.5f;
    layers.push_back(arrow);
    // A shape with words draws them into a picture of its own size while the frame's box is being
    // drawn: the frame-sized buffer it draws into must stay its own.
    media::TextLayer sign = text_layer("Sale");
    sign.style.graphic = core::Graphic{};
    sign.x = 0.6f;
    sign.y = 0.3f;
    layers.push_back(sign);
    // Each round draws the first `texts` layers: the two texts, then also the arrow, then also the
    // sign.
    for (const size_t texts : {size_t(2), size_t(3), size_t(4)}) {
        SCOPED_TRACE(texts == 2 ? "texts" : texts == 3 ? "texts and a line shape" : "and a shape with words");
        const std::span<const media::TextLayer> drawn(layers.data(), texts);
        // The boxes first, while the shape's words are in no cache yet.
        const media::TextBoxes boxes = media::text_boxes(book(), 320, 180, drawn);
        ASSERT_EQ(boxes.size(), texts);
        media::BgraFrame straight = blank_frame(320, 180, 90, 120, 150, 255);
        media::BgraFrame boxed = straight;
        media::draw_text_premultiplied(book(), straight, drawn);
        media::draw_text_boxes(std::span(boxed.data.data(), boxed.data.size()), 320, 180, boxes);
        int worst = 0;
        for (size_t i = 0; i < straight.data.size(); ++i)
            worst = std::max(worst, std::abs(int(straight.data[i]) - int(boxed.data[i])));
        EXPECT_LE(worst, texts == 2 ? 0 : 2);
        // Two untouched frames would be equal as well, so this makes sure that something was
        // drawn.
        EXPECT_NE(straight.data, blank_frame(320, 180, 90, 120, 150, 255).data);
    }
}

// Threads that meet a layer's new state at once (the export's draw threads at a caption's next
// word) share one rasterisation: the others wait for it and get the same box.
TEST(TextRaster, ThreadsMissingTogetherRasteriseOnce) {
    auto own = media::load_bundled_fonts();
    const media::TextLayer caption = busy_layers().front();
    constexpr int kThreads = 8;
    // Lines the threads up so that they ask for the box together, while the cache is still empty.
    std::barrier start(kThreads);
    std::atomic<std::uint64_t> rasterised{0};
    // Each thread writes only its own slot, and the slots are read after the joins, so they need
    // no lock.
    std::vector<std::shared_ptr<const media::TextRaster>> got(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            const std::uint64_t before = media::text_rasterisations_on_this_thread;
            media::TextBoxes boxes = media::text_boxes(*own, 640, 360, std::span(&caption, 1));
            // The counter belongs to the thread, so each one adds its own share to the common sum.
            rasterised += media::text_rasterisations_on_this_thread - before;
            if (!boxes.empty()) got[size_t(i)] = boxes.front();
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(rasterised.load(), 1u);
    for (const auto& box : got) {
        ASSERT_TRUE(box);
        // Compares addresses, not contents: an equal box made a second time would fail.
        EXPECT_EQ(box.get(), got.front().get());
    }
}

TEST(TextRaster, SameBytesOnOneAndOnEightThreads) {
    const auto layers = busy_layers();
    media::BgraFrame one = blank_frame(270, 480, 40, 80, 120, 255);
    {
        // The single-threaded picture comes from a separate book, so the threads below start with
        // nothing cached and have to fill the shared one while competing for it.
        auto fresh = media::load_bundled_fonts();
        media::draw_text_premultiplied(*fresh, one, layers);
    }
    auto shared = media::load_bundled_fonts();
    std::vector<media::BgraFrame> frames(8, blank_frame(270, 480, 40, 80, 120, 255));
    std::vector<std::thread> threads;
    for (media::BgraFrame& f : frames)
        threads.emplace_back([&shared, &layers, &f] {
            // The first round may miss the cache; later rounds find the layers already there, so
            // drawing from stored boxes is exercised too.
            for (int i = 0; i < 3; ++i) {
                media::BgraFrame g = blank_frame(270, 480, 40, 80, 120, 255);
                media::draw_text_premultiplied(*shared, g, layers);
                f = std::move(g);
            }
        });
    for (std::thread& t : threads) t.join();
    for (const media::BgraFrame& f : frames) EXPECT_EQ(f.data, one.data);
}

TEST(TextRaster, ReferenceCaption) {
    // FreeType's anti-aliasing decides the edges: small differences are allowed.
    const auto layers = busy_layers();
    media::BgraFrame f = blank_frame(108, 192, 40, 80, 120, 255);
    media::draw_text_premultiplied(book(), f, layers);
    // No byte may be off by more than 96, and at most 1 % by more than 2: of the 108 × 192 × 4 =
    // 82944 bytes, that is 829.
    texttest::expect_matches_reference("text_caption", f, 96, 0.01);
}

}  // namespace text_raster_cases
