#include "media/clip_sound.hpp"

#include <gtest/gtest.h>

namespace {

core::MediaClip ramped(double start, double duration, std::vector<double> ramp) {
    core::MediaClip c;
    c.id = "c";
    c.start = start;
    c.duration = duration;
    c.source_in = 10;
    c.speed_ramp = std::move(ramp);
    return c;
}

TEST(RampSound, PieceCountsAreHeldToFourAndFourHundred) {
    const struct {
        double duration;
        std::size_t pieces;
    } cases[] = {{0.5, 4}, {0.0, 4}, {1.0, 5}, {1.01, 6}, {80.0, 400}, {100.0, 400}, {-3.0, 4}};
    for (const auto& c : cases) EXPECT_EQ(media::ramp_sound_piece_count(c.duration), c.pieces) << c.duration;
}

TEST(RampSound, PiecesFollowTheRampAndCarryTheWholeClipsSound) {
    // A steady ramp of speed 2 over a 2 s clip: source span 4 s, every piece plays at rate 2.
    auto clip = ramped(5, 2, {2.0, 2.0});
    clip.speed = 2;
    media::MixSource whole;
    whole.path = "voice.wav";
    whole.reversed = false;
    whole.duck = 3;
    const auto piece = media::ramp_sound_segment(clip, whole, 4, 1);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->path, "voice.wav");
    EXPECT_EQ(piece->duck, 3);
    EXPECT_DOUBLE_EQ(piece->start, 5.5);
    EXPECT_DOUBLE_EQ(piece->duration, 0.5);
    EXPECT_NEAR(piece->source_in, 11.0, 1e-9);
    EXPECT_NEAR(piece->speed, 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(piece->fade_in, 0.004);
    EXPECT_DOUBLE_EQ(piece->fade_out, 0.004);
    EXPECT_FLOAT_EQ(piece->volume, 1.0f);
    EXPECT_FALSE(media::ramp_sound_segment(clip, whole, 4, 4));
}

TEST(RampSound, BackwardsClipsStartAtTheSourceEndAndFadesShapeTheGain) {
    auto clip = ramped(0, 2, {1.0, 1.0});
    clip.reversed = true;
    clip.fade_in = 1.0;
    const auto first = media::ramp_sound_segment(clip, {}, 4, 0);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->source_in, 10 + 1.5, 1e-9);  // the last half second of the source span
    EXPECT_FLOAT_EQ(first->volume, 0.25f);          // middle 0.25 s into a 1 s fade-in
}

TEST(Snapping, NearestOtherEdgeStrictlyInsideTheDistance) {
    core::ClipMap clips;
    const auto add = [&](std::string id, double start, double duration) {
        core::MediaClip c;
        c.id = id;
        c.start = start;
        c.duration = duration;
        clips.emplace(id, core::Clip(std::move(c)));
    };
    add("a", 0, 4.75);  // end 4.75
    add("b", 5.25, 1);  // start 5.25: same distance as a's end
    add("d", 4.98, 1);  // the dragged clip's own edges never count
    EXPECT_DOUBLE_EQ(media::snap_to_clip_edges(clips, "d", 5.0, 0.5, 1e9), 4.75);  // met first wins the tie
    EXPECT_DOUBLE_EQ(media::snap_to_clip_edges(clips, "d", 5.0, 0.25, 1e9), 1e9);  // exactly d away: no
    EXPECT_DOUBLE_EQ(media::snap_to_clip_edges(clips, "d", 5.0, 0.5, 5.125), 5.125);
}

TEST(PodcastCameras, AssetsByPathAndPreviewClips) {
    std::map<std::string, core::Asset> assets;
    core::Asset cam1{.id = "a1", .duration = 60.0, .src = "/rec/cam1.mp4"};
    core::Asset cam3{.id = "a3", .duration = 10.0, .src = "/rec/cam3.mp4"};
    assets.emplace("a1", cam1);
    assets.emplace("a3", cam3);
    EXPECT_EQ(media::find_asset_by_path("/rec//cam3.mp4", assets)->id, "a3");
    EXPECT_FALSE(media::find_asset_by_path("/rec/cam2.mp4", assets));

    // Cameras 1 and 3 present, camera 2's asset missing: camera-0 and camera-1.
    const std::vector<media::CameraEntry> cameras = {{"a1", 2.0}, {"a2", 0.0}, {"a3", 30.0}};
    std::vector<core::MediaClip> shown;
    for (const auto& cam : cameras) {
        if (auto clip = media::camera_preview_clip(cam, assets, 12.34, shown.size())) shown.push_back(*clip);
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, "camera-0");
    EXPECT_DOUBLE_EQ(shown[0].source_in, 10.3);
    EXPECT_EQ(shown[1].id, "camera-1");
    EXPECT_DOUBLE_EQ(shown[1].source_in, 0.0);  // the camera starts after the playhead: its first frame
    auto end = media::camera_preview_clip({"a3", 0.0}, assets, 500, 0);
    EXPECT_DOUBLE_EQ(end->source_in, 10.0);  // 9.95 held, then rounded to 0.1 s
}

}  // namespace
