// Graphics drawn into frames: shapes, lines and arrows, draw-in, reveal, placement and limits.
#include <gtest/gtest.h>

#include <cmath>

#include "media/graphics/graphic_render.hpp"
#include "media/tests/text_reference.hpp"
#include "media/text/raster.hpp"

namespace graphics_render_cases {

using texttest::blank_frame;

const media::FontBook& book() { return media::shared_font_book(); }

media::TextLayer graphic_layer(core::GKind kind) {
    media::TextLayer l;
    core::Graphic g;
    g.kind = kind;
    l.style.graphic = g;
    l.style.outline = false;
    return l;
}

media::BgraFrame draw(const media::TextLayer& l, std::uint32_t w = 200, std::uint32_t h = 120) {
    media::BgraFrame f = blank_frame(w, h);
    media::draw_graphic(f.data, w, h, l, *l.style.graphic, book());
    return f;
}

const std::uint8_t* px(const media::BgraFrame& f, std::uint32_t x, std::uint32_t y) {
    return f.data.data() + (std::size_t(y) * f.width + x) * 4;
}

// Columns and rows holding any drawn pixel.
struct Extent {
    std::uint32_t x0 = ~0u, x1 = 0, y0 = ~0u, y1 = 0;
    [[nodiscard]] bool empty() const { return x0 > x1; }
};
Extent extent(const media::BgraFrame& f) {
    Extent e;
    for (std::uint32_t y = 0; y < f.height; ++y)
        for (std::uint32_t x = 0; x < f.width; ++x)
            if (px(f, x, y)[3] != 0)
                e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x), e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
    return e;
}

TEST(GraphicsRender, NothingForEmptyFramesShortLinesOrNoProgress) {
    media::TextLayer rect = graphic_layer(core::GKind::Rect);
    rect.style.graphic->stroke = "#FFFFFF";
    std::vector<std::uint8_t> none;
    media::draw_graphic(none, 0, 120, rect, *rect.style.graphic, book());  // no crash, nothing to draw
    rect.draw = 0.0f;
    EXPECT_TRUE(extent(draw(rect)).empty());
    media::TextLayer line = graphic_layer(core::GKind::Line);
    line.style.graphic->dx = 0.004f;  // 0.8 px on a 200 px frame
    EXPECT_TRUE(extent(draw(line)).empty());
    line.style.graphic->dx = 0.25f;
    line.style.graphic->head_start = line.style.graphic->head_end = true;
    line.draw = 0.0f;
    EXPECT_TRUE(extent(draw(line)).empty());
}

TEST(GraphicsRender, RectDrawInOutlineFirstThenFill) {
    media::TextLayer l = graphic_layer(core::GKind::Rect);
    l.style.graphic->stroke = "#0000FF";
    l.draw = 0.5f;
    media::BgraFrame half = draw(l);
    EXPECT_EQ(px(half, 100, 60)[3], 0);  // no fill yet
    EXPECT_FALSE(extent(half).empty());  // part of the outline
    // The outline starts at the top edge and runs clockwise: the top edge is drawn, the bottom not yet.
    const Extent e = extent(draw(graphic_layer(core::GKind::Rect)));
    EXPECT_GT(px(half, 100, e.y0 + 1)[3], 0);
    EXPECT_EQ(px(half, 60, e.y1 - 1)[3], 0);
    l.draw = 0.8f;                                 // fill strength smoothstep(0.5) = 0.5
    EXPECT_NEAR(px(draw(l), 100, 60)[3], 128, 1);  // Cairo rounds the half-strong fill either way
    l.draw = 1.0f;
    EXPECT_EQ(px(draw(l), 100, 60)[3], 255);
    EXPECT_EQ(px(draw(l), 100, 60)[2], 0xE8);  // "#E8852B" fill by default
}

TEST(GraphicsRender, ArrowHeadsAndTrims) {
    media::TextLayer l = graphic_layer(core::GKind::Line);
    core::Graphic& g = *l.style.graphic;
    g.stroke = "#FFFFFF";
    g.head_end = true;
    l.x = 0.2f;
    g.dx = 0.6f;  // from x 40 to x 160 on the 200 px frame
    l.draw = 0.97f;
    const Extent short_of = extent(draw(l));
    l.draw = 0.98f;
    const Extent with_head = extent(draw(l));
    EXPECT_LE(short_of.x1, 155u);
    EXPECT_GE(with_head.x1, 158u);
    EXPECT_GT(with_head.y1 - with_head.y0, short_of.y1 - short_of.y0);  // the head is wider than the shaft

    // A double-headed line shorter than two heads draws no shaft, only the heads.
    media::TextLayer shorty = graphic_layer(core::GKind::Line);
    shorty.style.graphic->head_start = shorty.style.graphic->head_end = true;
    shorty.style.graphic->dx = 0.05f;  // 10 px; heads are 4.5 × 1.5 px
    const media::BgraFrame heads = draw(shorty);
    EXPECT_FALSE(extent(heads).empty());
    // A line with both colours null is drawn white.
    media::TextLayer plain = graphic_layer(core::GKind::Line);
    plain.style.graphic->fill.reset();
    const media::BgraFrame white = draw(plain);
    const std::uint8_t* mid = px(white, 120, 60);
    EXPECT_GT(mid[3], 100);
    EXPECT_EQ(mid[0], mid[3]);  // premultiplied white
    EXPECT_EQ(mid[2], mid[3]);
}

TEST(GraphicsRender, ParametersThatDrawAlike) {
    media::TextLayer a = graphic_layer(core::GKind::Rect);
    a.style.graphic->stroke = "#112233";
    media::TextLayer b = a;
    a.style.graphic->round = 2.0f;
    b.style.graphic->round = 1.0f;
    EXPECT_EQ(draw(a).data, draw(b).data);
    a.style.graphic->thick = 0.0f;  // 1.5 px at least
    b = a;
    b.style.graphic->thick = 1.5f / 120.0f / 2.0f;
    EXPECT_EQ(draw(a).data, draw(b).data);
    b = a;
    a.scale = 0.0f;
    b.scale = 0.01f;
    EXPECT_EQ(draw(a).data, draw(b).data);
    a = b = graphic_layer(core::GKind::Ellipse);
    a.opacity = 3.0f;
    EXPECT_EQ(draw(a).data, draw(b).data);
    a.opacity = -1.0f;
    EXPECT_TRUE(extent(draw(a)).empty());
}

TEST(GraphicsRender, PlacementRotationAndLimits) {
    media::TextLayer l = graphic_layer(core::GKind::Rect);
    l.style.graphic->w = 0.5f;   // 100 px
    l.style.graphic->h = 0.25f;  // 30 px
    l.style.graphic->round = 0.0f;
    const Extent flat = extent(draw(l));
    l.style.graphic->rotation = 90.0f;
    const Extent turned = extent(draw(l));
    EXPECT_NEAR(double(flat.x1 - flat.x0), double(turned.y1 - turned.y0), 2.0);
    EXPECT_NEAR(double(flat.y1 - flat.y0), double(turned.x1 - turned.x0), 2.0);
    // Lines ignore the rotation.
    media::TextLayer line = graphic_layer(core::GKind::Line);
    media::TextLayer turned_line = line;
    turned_line.style.graphic->rotation = 45.0f;
    EXPECT_EQ(draw(line).data, draw(turned_line).data);
    // A shape wider than the frame is cut at the frame's edges.
    media::TextLayer wide = graphic_layer(core::GKind::Rect);
    wide.style.graphic->w = 2.0f;
    const Extent cut = extent(draw(wide));
    EXPECT_EQ(cut.x0, 0u);
    EXPECT_EQ(cut.x1, 199u);
    // Huge or broken sizes are limited, never allocated: nothing crashes.
    media::TextLayer huge = graphic_layer(core::GKind::Line);
    huge.style.graphic->thick = 1e30f;
    huge.style.graphic->head_end = true;
    (void)draw(huge);
    huge = graphic_layer(core::GKind::Star);
    huge.style.graphic->w = std::nanf("");
    huge.x = std::nanf("");
    (void)draw(huge);
}

TEST(GraphicsRender, RevealActsOnWordsOrOnTheWholeShape) {
    media::TextLayer l = graphic_layer(core::GKind::Rect);
    l.letter_mode = media::LetterMode::Typewriter;
    l.letter_param = 0.0f;
    EXPECT_TRUE(extent(draw(l)).empty());  // no words: the whole shape fades in
    l.letter_param = 0.5f;
    EXPECT_EQ(px(draw(l), 100, 60)[3], 128);  // smoothstep(0.5) of every byte
    l.text = "Hi there";
    l.letter_param = 0.0f;
    EXPECT_EQ(px(draw(l), 100, 60)[3], 255);  // with words the shape shows whole
    // Wipe cuts the picture only once it is fully drawn.
    media::TextLayer w = graphic_layer(core::GKind::Rect);
    w.letter_mode = media::LetterMode::Wipe;
    w.letter_param = 0.5f;
    const Extent wiped = extent(draw(w));
    EXPECT_LT(wiped.x1, 102u);
    w.draw = 0.99f;
    EXPECT_GT(extent(draw(w)).x1, 120u);
}

TEST(GraphicsRender, WordsAreDrawnInsideTheShapeThroughTheTextDrawing) {
    media::TextLayer l = graphic_layer(core::GKind::Rect);
    l.style.graphic->fill = "#000000";
    l.style.color = "#FFFFFF";
    l.style.size = 0.25f;
    l.text = "GO";
    const media::BgraFrame f = draw(l);
    std::size_t white = 0;
    for (std::size_t i = 0; i < f.data.size(); i += 4) white += f.data[i] > 200 && f.data[i + 1] > 200;
    EXPECT_GT(white, 20u);
    // The text drawing hands graphic layers to the renderer.
    media::BgraFrame via = blank_frame(200, 120);
    media::draw_text_premultiplied(book(), via, std::span(&l, 1));
    EXPECT_EQ(via.data, f.data);
}

TEST(GraphicsRender, ReferenceShapes) {
    // Cairo's anti-aliasing decides the edges: small differences are allowed.
    media::BgraFrame f = blank_frame(160, 90, 30, 30, 30, 255);
    const core::GKind kinds[] = {core::GKind::Rect, core::GKind::Ellipse, core::GKind::Triangle, core::GKind::Diamond,
                                 core::GKind::Star};
    for (int i = 0; i < 5; ++i) {
        media::TextLayer l = graphic_layer(kinds[i]);
        l.style.graphic->w = 0.16f;
        l.style.graphic->h = 0.3f;
        l.style.graphic->stroke = "#FFFFFF";
        l.style.graphic->dashed = i == 0;
        l.style.graphic->rotation = i == 4 ? 20.0f : 0.0f;
        l.x = 0.1f + 0.2f * float(i);
        l.y = 0.3f;
        media::draw_graphic(f.data, 160, 90, l, *l.style.graphic, book());
    }
    media::TextLayer arrow = graphic_layer(core::GKind::Line);
    arrow.style.graphic->stroke = "#66CCFF";
    arrow.style.graphic->head_end = true;
    arrow.style.graphic->bend = 0.3f;
    arrow.style.graphic->dx = 0.7f;
    arrow.x = 0.1f;
    arrow.y = 0.75f;
    arrow.draw = 0.99f;
    media::draw_graphic(f.data, 160, 90, arrow, *arrow.style.graphic, book());
    texttest::expect_matches_reference("graphics_shapes", f, 96, 0.01);
}

}  // namespace graphics_render_cases
