// Infographics: parts and their timings, palettes and ink, paper, connectors, previews and pieces.
#include <gtest/gtest.h>

#include <cmath>

#include "core/graphics/diagram_layout.hpp"
#include "core/graphics/diagram_record.hpp"
#include "media/graphics/diagram_pieces.hpp"
#include "media/graphics/diagram_render.hpp"
#include "media/tests/text_reference.hpp"
#include "media/text/raster.hpp"

namespace graphics_diagram_cases {

using texttest::blank_frame;

// The diagram travels in the clip's extras. `text` is filled as well, and the exact part counts
// below show that it adds no layer of its own.
core::TextClip diagram_clip(const core::Diagram& d, double duration = 3.0) {
    core::TextClip c;
    c.id = "info";
    c.duration = duration;
    c.text = "not drawn";
    c.extra = core::diagram_extras(d);
    return c;
}

core::Diagram sample(core::DiagramKind k) { return core::diagram_sample_texts(k); }

TEST(GraphicsDiagram, PartsComeInOneAfterAnother) {
    const core::TextClip clip = diagram_clip(sample(core::DiagramKind::Flow));
    const auto P = core::FrameFormat::Portrait;
    auto at = [&](double t) { return media::diagram_overlays_at(clip, t, P); };
    // The paper is listed from the start at opacity 0 and has faded in fully by 0.25 s, before the
    // first box.
    ASSERT_EQ(at(0.0).size(), 1u);
    EXPECT_TRUE(at(0.0)[0].style.paper);
    EXPECT_EQ(at(0.0)[0].opacity, 0.0f);
    EXPECT_EQ(at(0.25)[0].opacity, 1.0f);
    // A part is not listed at the very moment it starts, so the samples below lie 0.01 s after
    // each start.
    EXPECT_EQ(at(0.3).size(), 1u);
    // Box 0 at 0.3 s, connector 0 at 0.75 s (its empty label shows nothing), box 1 at 1.2 s,
    // connector 1 with "Transition" at 1.65 s, box 2 at 2.1 s.
    EXPECT_EQ(at(0.31).size(), 2u);
    EXPECT_EQ(at(0.76).size(), 3u);
    EXPECT_EQ(at(1.21).size(), 4u);
    EXPECT_EQ(at(1.66).size(), 6u);
    const auto all = at(2.2);
    ASSERT_EQ(all.size(), 7u);
    // The list is not in order of time: the paper comes first, then both lines, the label and the
    // boxes. Index 1 is therefore box 0 at 0.475 s, but connector 0 as soon as that has started.
    EXPECT_TRUE(all[1].style.line);
    EXPECT_TRUE(all[2].style.line);
    EXPECT_EQ(all[3].text, "Transition");
    EXPECT_EQ(all[4].text, "Intro");
    for (const media::TextLayer& l : all) {
        EXPECT_EQ(l.clip_id, "info");
        // A connector reports its drawing in `accent_progress`, so `draw` stays 1 on lines too.
        EXPECT_EQ(l.draw, 1.0f);
    }
    // A box half way into its 0.35 s pop.
    const media::TextLayer box0 = at(0.3 + 0.175)[1];
    // Half the time gives more than half the opacity, as an ease-out does: 1 − (1 − 0.5)² = 0.75.
    EXPECT_NEAR(box0.opacity, 0.75f, 1e-5f);
    EXPECT_NEAR(box0.scale, 0.98f, 1e-5f);
    // Everything fades over the last 0.3 s.
    for (const media::TextLayer& l : at(2.85)) EXPECT_LE(l.opacity, 0.5f + 1e-5f);
    // The clip lasts 3.0 s, so 2.85 s is half way through the closing fade and 3.0 s is its end.
    for (const media::TextLayer& l : at(3.0)) EXPECT_EQ(l.opacity, 0.0f);
    // The connector draws itself over 0.45 s.
    EXPECT_NEAR(at(0.75 + 0.225)[1].accent_progress, 0.5f, 1e-5f);
}

TEST(GraphicsDiagram, LabelsInkPalettesAndTheClipsOwnFields) {
    const auto P = core::FrameFormat::Portrait;
    const auto L = core::FrameFormat::Landscape;
    core::TextClip clip = diagram_clip(sample(core::DiagramKind::Flow));
    // At 2.5 s the last box, started at 2.1 s, has finished its 0.35 s pop, and the closing fade
    // from 2.7 s has not begun. Positions and colours are settled here.
    const auto portrait = media::diagram_overlays_at(clip, 2.5, P);
    const auto ends = core::connector_ends(core::diagram_layout(core::DiagramKind::Flow, true).connectors[1],
                                           core::diagram_layout(core::DiagramKind::Flow, true).boxes, true, 1080, 1920);
    ASSERT_TRUE(ends);
    // In portrait the label sits 0.08 to the right of the middle between the connector's ends; in
    // landscape, below, it sits 0.045 above the line instead.
    EXPECT_FLOAT_EQ(portrait[3].x, (ends->x0 + ends->x1) / 2.0f + 0.08f);
    EXPECT_EQ(portrait[3].style.font, "inter");
    EXPECT_EQ(portrait[3].style.size, 0.02f);
    EXPECT_FALSE(portrait[3].style.outline);
    EXPECT_EQ(portrait[3].style.color, "#2B2B2B");
    EXPECT_EQ(portrait[4].style.color, "#2B2410");  // Warm slot 0 is bright
    const auto landscape = media::diagram_overlays_at(clip, 2.5, L);
    EXPECT_NEAR(landscape[3].y, 0.5f - 0.045f, 1e-6f);

    // Moving or scaling the clip does nothing to the diagram.
    clip.transform.x = 0.1;
    clip.transform.scale = 3.0;
    const auto moved = media::diagram_overlays_at(clip, 2.5, P);
    ASSERT_EQ(moved.size(), portrait.size());
    // Each layer is compared by its key, so position and size must both be unchanged by the clip's
    // transform.
    for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_TRUE(media::text_layer_key_eq(moved[i], portrait[i]));

    core::Diagram d = sample(core::DiagramKind::Flow);
    d.paper = false;
    d.palette = 5;
    const auto plain = media::diagram_overlays_at(diagram_clip(d), 2.5, P);
    // Without the paper each index moves down by one: 0 and 1 are the lines, 2 is the label and 3
    // the first box. The lines turn white and the label gets an outline, as there is no light
    // sheet behind them.
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_FALSE(plain[0].style.paper);
    EXPECT_EQ(plain[0].style.color, "#FFFFFF");
    EXPECT_TRUE(plain[2].style.outline);
    EXPECT_EQ(*plain[3].style.background, "#5B7C99");             // palette 5 draws as Calm
    // The numbers are the brightness 0.299 R + 0.587 G + 0.114 B, here 60.10 + 97.44 + 12.20. The
    // change from white to dark ink lies somewhere between these two colours.
    EXPECT_EQ(media::diagram_words_color("#C9A66B"), "#FFFFFF");  // 169.74
    EXPECT_EQ(media::diagram_words_color("#9FCFE6"), "#2B2410");  // 195.27

    core::TextClip bad = diagram_clip(d);
    // A plain string in place of the diagram record gives an empty list; the clip's own text does
    // not step in for it.
    bad.extra.set("diagram", core::JsonValue("flow"));
    EXPECT_TRUE(media::diagram_overlays_at(bad, 2.5, P).empty());
}

TEST(GraphicsDiagram, PaperIsExact) {
    media::BgraFrame f = blank_frame(48, 32, 0, 0, 0, 255);
    media::fill_paper(f.data, 48, 32, 1.0f);
    // Pixel (0, 0): u = v = 0, n = 0: e = 238 + 6 × (0.5 sin 0 + 0.5 sin 0) − 3.5 − 20 × 0.5 = 224.5.
    EXPECT_EQ(f.data[2], 224);
    // Bytes lie in the order B, G, R, A, so green is 6 and blue 16 below red. The half in 224.5 is
    // not rounded up for the colours, unlike the alpha of 127.5 below.
    EXPECT_EQ(f.data[1], 218);
    EXPECT_EQ(f.data[0], 208);
    EXPECT_EQ(f.data[3], 255);
    // Both tolerances are zero: the paper is pure arithmetic, with no font edges that could vary.
    texttest::expect_matches_reference("graphics_paper", f, 0, 0.0);
    media::BgraFrame clear = blank_frame(4, 4);
    media::fill_paper(clear.data, 4, 4, 0.5f);
    EXPECT_EQ(clear.data[3], 128);  // 255 − 255 × 0.5, halves away from zero
}

TEST(GraphicsDiagram, SegmentsAndConnectors) {
    media::BgraFrame f = blank_frame(20, 10);
    media::draw_segment(f.data, 20, 10, 2.0f, 5.0f, 17.0f, 5.0f, 2.0f, 255, 0, 0, 1.0f);
    // Rows 4 and 5 are fully covered (distance 0.5 from the centre line); rows 3 and 6 by half.
    EXPECT_EQ(f.data[(5 * 20 + 10) * 4 + 2], 255);
    EXPECT_EQ(f.data[(4 * 20 + 10) * 4 + 3], 255);
    // Pixel centres lie at + 0.5. Row 3 is 1.5 px from the centre line and column 0 is 1.5 px
    // before the start, both beyond the half thickness of 1 px.
    EXPECT_EQ(f.data[(3 * 20 + 10) * 4 + 3], 0);
    EXPECT_EQ(f.data[(5 * 20 + 0) * 4 + 3], 0);

    media::TextLayer c;
    c.style.line = core::LineShape{0.6f, 0.0f, 0.0f, false, true};
    // On the 200 × 100 frame the shaft runs along y 50 from x 40 to x 160.
    c.x = 0.2f;
    c.y = 0.5f;
    const auto drawn_right = [&](float progress) {
        c.accent_progress = progress;
        media::BgraFrame g = blank_frame(200, 100);
        media::draw_connector(g.data, 200, 100, c, 255, 255, 255);
        std::uint32_t above = 0;  // pixels of the head's V above the shaft
        for (std::uint32_t y = 0; y < 45; ++y)
            for (std::uint32_t x = 0; x < 200; ++x) above += g.data[(y * 200 + x) * 4 + 3] != 0;
        return above;
    };
    // The head is held back until the line is almost complete, then appears at 0.98.
    EXPECT_EQ(drawn_right(0.97f), 0u);
    EXPECT_GT(drawn_right(0.98f), 0u);
    // Dashed connectors leave gaps about four thicknesses long.
    c.style.line->dashed = true;
    c.style.line->head = false;
    c.accent_progress = 1.0f;
    media::BgraFrame dashed = blank_frame(200, 100);
    media::draw_connector(dashed.data, 200, 100, c, 255, 255, 255);
    // A gap counts once, at its first clear pixel after a drawn one, whatever its length. The scan
    // starts at 41 because it also reads the pixel to the left.
    int gaps = 0;
    for (std::uint32_t x = 41; x < 160; ++x)
        gaps += dashed.data[(50 * 200 + x) * 4 + 3] == 0 && dashed.data[(50 * 200 + x - 1) * 4 + 3] != 0;
    EXPECT_GE(gaps, 5);
}

TEST(GraphicsDiagram, PreviewsOfEveryKind) {
    const core::DiagramKind kinds[] = {
        core::DiagramKind::Flow,  core::DiagramKind::Branch,   core::DiagramKind::OneToFour, core::DiagramKind::Compare,
        core::DiagramKind::Steps, core::DiagramKind::Timeline, core::DiagramKind::Cycle};
    const auto previews =
        media::diagram_previews(media::shared_font_book(), kinds, 54, 96, core::FrameFormat::Portrait);
    ASSERT_EQ(previews.size(), 7u);
    for (const media::BgraFrame& p : previews) {
        ASSERT_EQ(p.width, 54u);
        ASSERT_EQ(p.height, 96u);
        ASSERT_TRUE(p.is_valid());
        // Paper covers the black canvas; the parts add darker and coloured pixels.
        EXPECT_GT(p.data[(48 * 54 + 2) * 4 + 2], 150);
        std::size_t coloured = 0;
        // Paper and dark ink have nearly equal red and blue (224 and 208 at the paper's corner),
        // so a difference above 60 comes from the palette's colours.
        for (std::size_t i = 0; i < p.data.size(); i += 4)
            coloured += std::abs(int(p.data[i]) - int(p.data[i + 2])) > 60;
        EXPECT_GT(coloured, 30u);
    }
    EXPECT_NE(previews[0].data, previews[1].data);
}

TEST(GraphicsDiagram, PiecesOfAnAddedLayout) {
    const media::FontBook& book = media::shared_font_book();
    const auto compare = media::diagram_pieces(core::DiagramKind::Compare, core::FrameFormat::Portrait, book);
    ASSERT_EQ(compare.size(), 4u);
    EXPECT_TRUE(compare[0].style.paper);
    EXPECT_EQ(compare[0].style.anim_in, core::Anim::Fade);
    // Steps are 0.45 s apart: 0.3, 0.75, 1.2. The list puts both sides before the badge, so delays
    // do not rise along it.
    EXPECT_DOUBLE_EQ(compare[1].delay, 0.3);
    EXPECT_DOUBLE_EQ(compare[2].delay, 1.2);
    EXPECT_DOUBLE_EQ(compare[3].delay, 0.75);  // the badge is the second step

    const auto flow = media::diagram_pieces(core::DiagramKind::Flow, core::FrameFormat::Portrait, book);
    ASSERT_EQ(flow.size(), 7u);
    // Pieces carry their shape in `style.graphic`, where the overlays above use `style.line`, and
    // lines come in by Draw.
    EXPECT_EQ(flow[1].style.graphic->kind, core::GKind::Line);
    EXPECT_EQ(flow[1].style.anim_in, core::Anim::Draw);
    EXPECT_EQ(*flow[1].style.graphic->stroke, "#2B2B2B");
    EXPECT_FALSE(flow[1].style.graphic->fill);
    EXPECT_EQ(flow[3].text, "Transition");
    EXPECT_EQ(flow[4].text, "Intro");
    EXPECT_EQ(flow[4].style.graphic->kind, core::GKind::Rect);
    EXPECT_EQ(flow[4].style.anim_in, core::Anim::Pop);
    // The graphic takes the place of the words' background and minimum width; keeping either would
    // give the words a second box.
    EXPECT_FALSE(flow[4].style.background);
    EXPECT_EQ(flow[4].style.box_min, 0.0f);
    // The shape is as large as the words' box on the half-size frame.
    media::TextLayer measure;
    measure.text = "Intro";
    measure.style.background = "#F2C933";
    measure.style.size = 0.036f;
    // The minimum of 0.7 × 0.42 = 0.294 is gone from the piece itself, but still counts in the
    // measured size that becomes the shape's `w` and `h`.
    measure.style.box_min = 0.7f * 0.42f;
    const auto box = measure.measure_box(book, 540, 960);
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(flow[4].style.graphic->w, box->first);
    EXPECT_FLOAT_EQ(flow[4].style.graphic->h, box->second);

    const auto steps = media::diagram_pieces(core::DiagramKind::Steps, core::FrameFormat::Portrait, book);
    int circles = 0;
    for (const media::DiagramPiece& p : steps) {
        // Skips the paper, which has no graphic, and the connectors. What is left is either a
        // numbered circle or a fully rounded box.
        if (!p.style.graphic || p.style.graphic->kind == core::GKind::Line) continue;
        if (p.style.graphic->kind == core::GKind::Ellipse) {
            ++circles;
            EXPECT_EQ(*p.style.graphic->fill, "#E8852B");
            // #E8852B has a brightness of about 152, below the 169.74 that already takes white
            // ink.
            EXPECT_EQ(p.style.color, "#FFFFFF");
            EXPECT_EQ(p.text, std::to_string(circles));
        } else {
            EXPECT_EQ(p.style.graphic->round, 1.0f);
        }
    }
    EXPECT_EQ(circles, 4);
    const auto timeline = media::diagram_pieces(core::DiagramKind::Timeline, core::FrameFormat::Landscape, book);
    // The line is the first step after the paper, and the next piece follows one step later.
    EXPECT_EQ(timeline[1].style.graphic->kind, core::GKind::Line);
    EXPECT_DOUBLE_EQ(timeline[1].delay, 0.3);
    EXPECT_DOUBLE_EQ(timeline[2].delay, 0.75);
}

TEST(GraphicsDiagram, ReferenceCycle) {
    // Text edges come from FreeType: small differences are allowed.
    const core::TextClip clip = diagram_clip(sample(core::DiagramKind::Cycle), 8.0);
    media::BgraFrame f = blank_frame(108, 192, 0, 0, 0, 255);
    media::draw_text_premultiplied(media::shared_font_book(), f,
                                   media::diagram_overlays_at(clip, 5.0, core::FrameFormat::Portrait));
    texttest::expect_matches_reference("graphics_cycle", f, 96, 0.01);
}

}  // namespace graphics_diagram_cases
