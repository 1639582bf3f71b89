// Ready-made graphics on headless views: the starting values by frame, adding one as a single undo
// step (moved off an identical one, or centred on a drop point), the layering over titles, and the
// drawer's thumbnail caches following the frame's orientation.
#include <gtest/gtest.h>

#include <string>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/library/drawer_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/text_style.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace graphics_add_test {
namespace {

using namespace opstest;

core::Project fixture() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, opstest::media("c1", "v1", 0.0, 10.0));
    return p;
}

const core::TextClip& text_of(const app::Vexel& v, const std::string& id) {
    return *project_of(v).clips.at(id).get_if<core::TextClip>();
}

core::TextStyle style_of(const core::TextClip& t) { return core::TextStyle::merge_json(core::TextStyle{}, t.style); }

TEST(GraphicSamples, SampleShapeSizesAreFractionsOfTheShorterSide) {
    core::Graphic g;
    g.fill = "#000000";
    app::set_sample_shape(1080, 1080, 1080, 1920, g, core::GKind::Rect, 0.56f, 0.145f, "#ffd23f");
    EXPECT_EQ(g.kind, core::GKind::Rect);
    EXPECT_FLOAT_EQ(g.w, 0.56f);
    EXPECT_FLOAT_EQ(g.h, 0.145f * 1080.0f / 1920.0f);
    EXPECT_EQ(g.fill, "#ffd23f");
    app::set_sample_shape(1080, 1920, 1080, 1080, g, core::GKind::Star, 0.32f, 0.31f, "#3b9cff");
    EXPECT_EQ(g.kind, core::GKind::Star);
    EXPECT_FLOAT_EQ(g.w, 0.32f * 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(g.h, 0.31f);
    EXPECT_EQ(g.fill, "#3b9cff");
}

TEST(GraphicSamples, SizesColoursAndTextsFollowTheFrame) {
    const app::GraphicCounts none;
    const auto box = app::graphic_sample_values("box", core::FrameFormat::Portrait, none);
    ASSERT_TRUE(box && box->style.graphic);
    EXPECT_FLOAT_EQ(box->style.graphic->w, 0.42f);
    EXPECT_FLOAT_EQ(box->style.graphic->h, 0.140625f);
    EXPECT_FLOAT_EQ(box->style.size, 0.04375f);
    EXPECT_EQ(box->style.graphic->fill, "#3b9cff");
    EXPECT_EQ(box->style.color, "#ffffff");
    EXPECT_FLOAT_EQ(box->x, 0.5f);
    EXPECT_FLOAT_EQ(box->y, 0.5f);

    // Light fills carry dark words; the palette turns with the graphics already there.
    const auto triangle = app::graphic_sample_values("triangle", core::FrameFormat::Portrait, none);
    EXPECT_EQ(triangle->style.graphic->fill, "#ffd23f");
    EXPECT_EQ(triangle->style.color, "#15171b");
    const auto turned = app::graphic_sample_values("box", core::FrameFormat::Portrait, {.graphics = 7});
    EXPECT_EQ(turned->style.graphic->fill, "#2ecc8f");
    EXPECT_EQ(turned->style.color, "#ffffff");  // 149.8: just under the line

    // A line's start sits half its length left of the centre; a wide frame keeps it S-sized.
    const auto arrow = app::graphic_sample_values("arrow", core::FrameFormat::Landscape, none);
    EXPECT_FLOAT_EQ(arrow->style.graphic->dx, 0.39f * 1080.0f / 1920.0f);
    EXPECT_TRUE(arrow->style.graphic->head_end);
    EXPECT_FALSE(arrow->style.graphic->head_start);
    EXPECT_FLOAT_EQ(arrow->x, 0.5f - arrow->style.graphic->dx / 2.0f);

    const auto money = app::graphic_sample_values("money", core::FrameFormat::Portrait, none);
    EXPECT_EQ(money->text, "$4,800");
    EXPECT_TRUE(money->style.graphic->count);
    EXPECT_TRUE(money->style.outline);
    EXPECT_EQ(money->style.color, "#2ecc8f");
    EXPECT_FALSE(money->style.graphic->fill);

    EXPECT_EQ(app::graphic_sample_values("badge", core::FrameFormat::Portrait, {.graphics = 3, .numbers = 2})->text,
              "3");
    EXPECT_FALSE(app::graphic_sample_values("rbox ", core::FrameFormat::Portrait, none));
    EXPECT_FALSE(app::graphic_sample_values("", core::FrameFormat::Portrait, none));
}

TEST(AddGraphic, OneUndoStepAtThePlayheadForThreeSecondsThenMovedOffTheFirst) {
    app::TestView v = app::TestView(fixture());
    playhead_of(v) = 2.0;
    const std::size_t undo_before = history_of(v).undo.size();
    const core::Project before = project_of(v);

    app::add_graphic(v, "box", std::nullopt);
    ASSERT_TRUE(selection_of(v).selected_clip);
    const std::string first = *selection_of(v).selected_clip;
    EXPECT_EQ(history_of(v).undo.size(), undo_before + 1);
    const core::TextClip& t = text_of(v, first);
    EXPECT_DOUBLE_EQ(t.start, 2.0);
    EXPECT_DOUBLE_EQ(t.duration, 3.0);
    EXPECT_DOUBLE_EQ(t.transform.x, 0.5);
    EXPECT_DOUBLE_EQ(t.transform.y, 0.5);
    EXPECT_EQ(style_of(t).graphic->fill, "#3b9cff");
    EXPECT_EQ(style_of(t).anim_in, core::Anim::Pop);

    // The same shape again steps down and right; the palette has turned by one.
    app::add_graphic(v, "box", std::nullopt);
    const std::string second = *selection_of(v).selected_clip;
    ASSERT_NE(second, first);
    EXPECT_NEAR(text_of(v, second).transform.x, 0.53, 1e-6);
    EXPECT_NEAR(text_of(v, second).transform.y, 0.516875, 1e-6);
    EXPECT_EQ(style_of(text_of(v, second)).graphic->fill, "#2ecc8f");
    // A circle is another kind: it takes the centre.
    app::add_graphic(v, "circle", std::nullopt);
    EXPECT_DOUBLE_EQ(text_of(v, *selection_of(v).selected_clip).transform.x, 0.5);

    app::undo(v);
    app::undo(v);
    app::undo(v);
    EXPECT_EQ(project_of(v), before);
    EXPECT_EQ(history_of(v).undo.size(), undo_before);
}

TEST(AddGraphic, ADropPointIsTheCentreAndALineIsCentredOnIt) {
    app::TestView v = app::TestView(fixture());
    app::add_graphic(v, "star", std::pair{0.25f, 0.75f});
    const core::TextClip& star = text_of(v, *selection_of(v).selected_clip);
    EXPECT_NEAR(star.transform.x, 0.25, 1e-6);
    EXPECT_NEAR(star.transform.y, 0.75, 1e-6);

    // Dropped arrows are never moved off one another.
    app::add_graphic(v, "arrow", std::pair{0.5f, 0.5f});
    app::add_graphic(v, "arrow", std::pair{0.5f, 0.5f});
    const core::TextClip& arrow = text_of(v, *selection_of(v).selected_clip);
    EXPECT_NEAR(arrow.transform.x, 0.305, 1e-6);
    EXPECT_NEAR(arrow.transform.y, 0.5, 1e-6);
}

TEST(AddGraphic, AnUnknownNameChangesNothing) {
    app::TestView v = app::TestView(fixture());
    const core::Project before = project_of(v);
    app::add_graphic(v, "hexagon", std::nullopt);
    EXPECT_EQ(project_of(v), before);
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_FALSE(selection_of(v).selected_clip);
}

TEST(AddGraphic, GoesInFrontOfATitleItOverlaps) {
    core::Project p = fixture();
    p.tracks = {track("t0", TrackKind::Text), track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    put(p, text("title", "t0", 0.0, 10.0));
    app::TestView v = app::TestView(p);
    playhead_of(v) = 1.0;
    app::add_graphic(v, "pill", std::nullopt);
    const std::string id = *selection_of(v).selected_clip;
    // Its first free track (t1) lies under the title, so it gets a new top track and t1 goes.
    ASSERT_EQ(project_of(v).tracks.front().id, track_of(project_of(v), id));
    EXPECT_EQ(track_names(project_of(v)).size(), 3u);
    EXPECT_FALSE(project_of(v).track_by_id("t1"));

    // With nothing above it at that time it stays on the first free text track, and no track is made.
    playhead_of(v) = 12.0;
    app::add_graphic(v, "pill", std::nullopt);
    EXPECT_EQ(track_of(project_of(v), *selection_of(v).selected_clip), project_of(v).tracks.front().id);
    EXPECT_EQ(track_names(project_of(v)).size(), 3u);
}

TEST(AddGraphic, BadgesNumberOnFromTheSmallNumbersThere) {
    app::TestView v = app::TestView(fixture());
    app::add_graphic(v, "badge", std::nullopt);
    EXPECT_EQ(text_of(v, *selection_of(v).selected_clip).text, "1");
    app::add_graphic(v, "badge", std::nullopt);
    const std::string second = *selection_of(v).selected_clip;
    EXPECT_EQ(text_of(v, second).text, "2");
    // A badge whose number grew past three digits no longer counts.
    project_of(v).clips.at(second).get_if<core::TextClip>()->text = "1000";
    app::add_graphic(v, "badge", std::nullopt);
    EXPECT_EQ(text_of(v, *selection_of(v).selected_clip).text, "2");
}

TEST(GraphicThumbnails, MadeAgainOnlyWhenTheOrientationChanges) {
    app::TestView v = app::TestView(fixture());
    app::refresh_graphic_thumbnails(v);
    EXPECT_EQ(drawers_of(v).shape_thumbnails.made, 1u);
    EXPECT_EQ(drawers_of(v).shape_thumbnails.pictures.size(), 20u);
    EXPECT_EQ(drawers_of(v).diagram_thumbnails.pictures.size(), 7u);
    EXPECT_EQ(drawers_of(v).diagram_thumbnails.pictures.at(0).width(), 72u);
    project_of(v).settings.aspect = core::FrameFormat::Square;
    app::refresh_graphic_thumbnails(v);
    EXPECT_EQ(drawers_of(v).shape_thumbnails.made, 1u);
    project_of(v).settings.aspect = core::FrameFormat::Landscape;
    app::refresh_graphic_thumbnails(v);
    project_of(v).settings.aspect = core::FrameFormat::Portrait;
    app::refresh_graphic_thumbnails(v);
    EXPECT_EQ(drawers_of(v).shape_thumbnails.made, 3u);

    EXPECT_TRUE(app::frame_is_tall(core::FrameFormat::Custom(1000, 1000)));
    EXPECT_FALSE(app::frame_is_tall(core::FrameFormat::Custom(1001, 1000)));

    // A picture shows the shape's colour in its middle on the drawer's panel ground at the edge.
    const auto circle = app::shape_thumbnail("circle", core::FrameFormat::Portrait);
    ASSERT_TRUE(circle);
    ASSERT_EQ(circle->width, 80u);
    ASSERT_EQ(circle->height, 56u);
    EXPECT_EQ(circle->pixel(40, 28), 0xFF2ECC8Fu);
    EXPECT_EQ(circle->pixel(1, 1), 0xFF1C1F25u);
    EXPECT_FALSE(app::shape_thumbnail("nothing", core::FrameFormat::Portrait));
}

}  // namespace
}  // namespace graphics_add_test
