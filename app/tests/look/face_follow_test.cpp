// The reframing job's face tracks turned into framing on a headless view: which clips follow, which
// have no room, which are passed over, and one undo entry for the whole answer.
#include <gtest/gtest.h>

#include <vector>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/face_follow.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/motion/keyframes.hpp"
#include "core/tests/ops_support.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace face_follow_test {
namespace {

using namespace opstest;
using opstest::media;  // the media namespace shares the name

Asset sized(std::string id, std::optional<std::uint32_t> w, std::optional<std::uint32_t> h) {
    Asset a = asset(std::move(id), AssetKind::Video, 60);
    a.width = w;
    a.height = h;
    return a;
}

// A face drifting from 0.3 to 0.7 across the picture over source seconds [from, from + 4].
core::FaceTrack drifting(double from) {
    core::FaceTrack t;
    for (int i = 0; i <= 8; ++i) t.push_back({from + i * 0.5, 0.3 + i * 0.05, 0.4, 0.2});
    return t;
}

// A tall 1080×1920 project: two wide clips (one trimmed 1 s into its file), a tall one, one without a
// picture size and one whose tracked stretch lies outside the part it uses.
Project project() {
    Project p = empty_project();
    p.settings.aspect = FrameFormat::Portrait;
    p.tracks = {track("v")};
    p.assets.emplace("wide", sized("wide", 1920, 1080));
    p.assets.emplace("tall", sized("tall", 1080, 1920));
    p.assets.emplace("unknown", sized("unknown", std::nullopt, std::nullopt));
    MediaClip w1 = media("w1", "v", 0, 4, "wide");
    w1.source_in = 1.0;
    put(p, w1);
    MediaClip w2 = media("w2", "v", 4, 4, "wide");
    w2.transform.scale = 5.0;  // zoomed further than covering: it keeps its scale
    put(p, w2);
    put(p, media("tall1", "v", 8, 4, "tall"));
    put(p, media("unsized", "v", 12, 4, "unknown"));
    put(p, media("outside", "v", 16, 4, "wide"));
    put(p, text("title", "v", 20, 1));
    return p;
}

TEST(FaceFollow, WideClipsFollowTheFaceInOneUndoEntry) {
    const Project before = project();
    app::TestView v = app::TestView(before);
    const std::vector<app::ClipFaceTrack> tracks = {
        {"w1", drifting(1.0)},       {"w2", drifting(0.0)},   {"tall1", drifting(0.0)}, {"unsized", drifting(0.0)},
        {"outside", drifting(30.0)}, {"gone", drifting(0.0)}, {"title", drifting(0.0)}, {"w1", {}},
    };
    EXPECT_EQ(app::apply_face_follow(v, tracks), (app::FaceFollowCounts{2, 1}));
    EXPECT_EQ(history_of(v).undo.size(), 1u);

    const MediaClip& w1 = media_of(project_of(v), "w1");
    EXPECT_NEAR(w1.transform.scale, 256.0 / 81.0, 1e-9);
    EXPECT_EQ(w1.transform.y, 0.5);
    EXPECT_TRUE(json_flag_on(w1.extra, "fillsFrame"));
    // The moments keep the tracker's source times.
    const JsonValue* moments = w1.extra.find("faceMoments");
    ASSERT_TRUE(moments && moments->is_array());
    ASSERT_EQ(moments->as_array().size(), 9u);
    EXPECT_EQ(moments->as_array()[0].as_array()[0].as_double(), 1.0);
    EXPECT_NEAR(moments->as_array()[8].as_array()[1].as_double(), 0.7, 1e-12);
    ASSERT_TRUE(w1.keyframes && w1.keyframes->contains("x"));
    const KeyframeList& x = w1.keyframes->at("x");
    ASSERT_GE(x.size(), 2u);
    EXPECT_EQ(w1.transform.x, x.front().v);
    // The face goes right, so the picture pans left: the centre ends further left than it starts.
    EXPECT_LT(x.back().v, x.front().v);
    EXPECT_LE(x.back().t, w1.duration + 1e-9);

    EXPECT_EQ(media_of(project_of(v), "w2").transform.scale, 5.0);
    for (const char* id : {"tall1", "unsized", "outside", "title"})
        EXPECT_EQ(project_of(v).clips.at(id), before.clips.at(id)) << id;
    app::undo(v);
    EXPECT_EQ(project_of(v), before);
}

TEST(FaceFollow, ClipMatchesFrameMeasuresTheRoomToPan) {
    Project p = project();
    MediaClip c = media_of(p, "w1");
    EXPECT_DOUBLE_EQ(*clip_width_on_frame(p, c), 1.0);  // fitted by its width: as wide as the frame
    c.transform.scale = 2.0;
    EXPECT_DOUBLE_EQ(*clip_width_on_frame(p, c), 2.0);
    MediaClip tall = media_of(p, "tall1");
    tall.crop.top = 0.25;  // 1080 × 960 shown: wider than the frame, so fitted by its width
    tall.crop.bottom = 0.25;
    EXPECT_NEAR(*clip_width_on_frame(p, tall), 1.0, 1e-12);
    tall.crop = {};
    tall.asset_id = "wide";
    p.settings.aspect = FrameFormat::Landscape;  // 16:9 in 16:9, and a tall picture in it
    EXPECT_DOUBLE_EQ(*clip_width_on_frame(p, tall), 1.0);
    EXPECT_NEAR(*clip_width_on_frame(p, media_of(p, "tall1")), (1080.0 / 1920.0) / (1920.0 / 1080.0), 1e-12);
    EXPECT_FALSE(clip_width_on_frame(p, media_of(p, "unsized")));
}

}  // namespace
}  // namespace face_follow_test
