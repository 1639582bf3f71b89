// How a clip's picture meets the frame, and face-blur masks from face tracks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/ops/face_frame.hpp"
#include "core/tests/ops_support.hpp"

namespace ops_face_frame_test {
namespace {

using namespace opstest;

TEST(ClipFrameAspect, ShownShapeOverTheFrameShape) {
    struct Case {
        const char* what;
        double rotation;
        double crop_left;
        std::optional<double> want;  // in a tall 1080 x 1920 frame
    };
    const double wide = (1920.0 / 1080.0) / (1080.0 / 1920.0);
    const Case cases[] = {
        {"wide picture", 0.0, 0.0, wide},
        {"turned a quarter", 90.0, 0.0, 1.0},
        {"turned back a quarter", -90.0, 0.0, 1.0},
        {"three quarters", 270.0, 0.0, 1.0},
        {"almost a quarter", 89.6, 0.0, 1.0},
        {"not quite", 89.4, 0.0, wide},
        {"half cropped away", 0.0, 0.5, (960.0 / 1080.0) / (1080.0 / 1920.0)},
        {"cropped past the edge", 0.0, 1.5, (0.02 * 1920.0 / 1080.0) / (1080.0 / 1920.0)},
    };
    for (const Case& c : cases) {
        Project p = empty_project();
        Asset a = asset("v", AssetKind::Video, 10.0);
        a.width = 1920;
        a.height = 1080;
        p.assets.emplace("v", a);
        MediaClip m = media("c", "t", 0.0, 1.0);
        m.transform.rotation = c.rotation;
        m.crop.left = c.crop_left;
        const auto got = clip_frame_aspect(p, Clip(m));
        ASSERT_TRUE(got) << c.what;
        EXPECT_NEAR(*got, *c.want, 1e-12) << c.what;
    }
    Project p = empty_project();
    p.assets.emplace("v", asset("v", AssetKind::Video, 10.0));  // size unknown
    EXPECT_FALSE(clip_frame_aspect(p, Clip(media("c", "t", 0.0, 1.0))));
    EXPECT_FALSE(clip_frame_aspect(p, Clip(text("x", "t", 0.0, 1.0))));
    EXPECT_FALSE(clip_frame_aspect(p, Clip(media("c", "t", 0.0, 1.0, "missing"))));

    EXPECT_TRUE(aspect_matches_frame(1.08));
    EXPECT_TRUE(aspect_matches_frame(1.0 / 1.08));
    EXPECT_FALSE(aspect_matches_frame(1.0801));
    EXPECT_FALSE(aspect_matches_frame(0.9259));
    EXPECT_FALSE(aspect_matches_frame(std::nan("")));
}

TEST(FaceMasks, OneEllipsePerTrackSizedToItsUsualFaceMostSeenFirst) {
    MediaClip clip = media("c", "t", 0.0, 10.0);
    clip.source_in = 2.0;
    clip.crop.left = 0.2;  // visible width 0.8
    const std::vector<FaceTrack> tracks = {
        {{2.0, 0.6, 0.5, 0.1}, {2.5, 0.6, 0.5, 0.1}},
        // Out of time order, heights 0.1 0.2 0.3 4.0: the usual size is 0.3 (the upper middle).
        {{3.5, 0.5, 0.5, 0.3}, {2.0, 0.2, 0.4, 0.1}, {3.0, 0.5, 0.5, 4.0}, {2.5, 0.5, 0.5, 0.2}},
        {{2.0, 0.6, 0.5, 0.1}, {2.5, 0.6, 0.5, 0.1}, {3.0, 0.6, 0.5, 0.1}},
    };
    const auto faces = face_masks_from_tracks(clip, tracks, 16.0 / 9.0);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0].x.size(), 4u);
    EXPECT_EQ(faces[1].x.size(), 3u);
    EXPECT_EQ(faces[2].x.size(), 2u);

    const FaceMask& f = faces[0];
    EXPECT_EQ(f.mask.shape, MaskShape::Ellipse);
    EXPECT_EQ(f.mask.effect, MaskEffect::Blur);
    EXPECT_FLOAT_EQ(f.mask.x, 0.0f);  // the earliest sample, at the visible part's left edge
    EXPECT_FLOAT_EQ(f.mask.w, static_cast<float>(0.3 * 1.4 / (16.0 / 9.0) / 0.8));
    EXPECT_FLOAT_EQ(f.mask.h, static_cast<float>(0.3 * 1.6));
    EXPECT_FLOAT_EQ(f.mask.feather, 0.35f);
    EXPECT_FLOAT_EQ(f.mask.amount, 0.8f);
    // Keys in clip time order, linear, the scale against the usual size held to 0.2 … 5.
    const std::vector<double> times = {0.0, 0.5, 1.0, 1.5};
    const std::vector<double> scales = {1.0 / 3.0, 2.0 / 3.0, 5.0, 1.0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(f.x[i].t, times[i], 1e-12);
        EXPECT_NEAR(f.scale[i].v, scales[i], 1e-12);
        EXPECT_TRUE(f.y[i].linear);
    }
    EXPECT_NEAR(f.x[1].v, (0.5 - 0.2) / 0.8, 1e-12);

    // A reversed clip counts its time from the end of its source range.
    clip.reversed = true;
    clip.duration = 4.0;
    const auto back = face_masks_from_tracks(clip, std::span(tracks).first(1), 16.0 / 9.0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].x.front().t, 3.5, 1e-12);  // source 2.5 s
    EXPECT_NEAR(back[0].x.back().t, 4.0, 1e-12);   // source 2.0 s
}

}  // namespace
}  // namespace ops_face_frame_test
