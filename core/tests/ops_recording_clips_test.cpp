// Recorded streams placed beside the screen recording: offsets, head trims, the camera track and bubble.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/motion/bubble_layout.hpp"
#include "core/ops/recording_clips.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace recording_clips_test {

Project recording_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("v1", TrackKind::Video), track("vo", TrackKind::Audio)};
    p.tracks[2].name = "Voiceover";
    p.assets.emplace("mic20", asset("mic20", AssetKind::Audio, 20.0));
    p.assets.emplace("mic3", asset("mic3", AssetKind::Audio, 3.0));
    Asset cam = asset("cam", AssetKind::Video, 62.0);
    cam.width = 640;
    cam.height = 480;
    p.assets.emplace("cam", cam);
    p.assets.emplace("screen", asset("screen", AssetKind::Video, 60.0));
    put(p, media("scr", "v1", 10.0, 60.0, "screen"));
    return p;
}

const MediaClip* only_clip_on(const Project& p, const std::string& track_id) {
    const auto ids = core::track_clip_ids(p, track_id);
    if (ids.size() != 1) return nullptr;
    return p.clips.at(ids[0]).get_if<MediaClip>();
}

TEST(RecordingClips, SoundStreamsLineUp) {
    struct Case {
        const char* asset_id;
        double offset;
        double start, source_in, duration;
    };
    const Case cases[] = {
        {"mic20", 0.4, 10.4, 0.0, 20.0},
        {"mic20", -1.5, 10.0, 1.5, 18.5},
        {"mic3", -3.0, 10.0, 0.0, 3.0},
        {"mic3", -2.9, 10.0, 0.0, 3.0},
        {"mic3", -2.8, 10.0, 2.8, 0.2},
        {"mic20", 0.0, 10.0, 0.0, 20.0},
        // Begun between two frames (30 a second): on the next frame, the part before it cut, so the
        // file still begins 50 ms after the screen (rounded to the nearer frame it began 66.7 ms after).
        {"mic20", 0.05, 10.0 + 2.0 / 30.0, 2.0 / 30.0 - 0.05, 20.0 - (2.0 / 30.0 - 0.05)},
        {"mic20", 0.01, 10.0 + 1.0 / 30.0, 1.0 / 30.0 - 0.01, 20.0 - (1.0 / 30.0 - 0.01)},
    };
    for (const Case& c : cases) {
        Project p = recording_project();
        core::place_recording_clip(p, c.asset_id, "vo", 10.0, c.offset);
        const MediaClip* m = only_clip_on(p, "vo");
        ASSERT_NE(m, nullptr) << c.asset_id << " " << c.offset;
        EXPECT_NEAR(m->start, c.start, 1e-9) << c.offset;
        EXPECT_NEAR(m->source_in, c.source_in, 1e-9) << c.offset;
        EXPECT_NEAR(m->duration, c.duration, 1e-9) << c.offset;
        // Unless it was too short to cut, the file begins on the timeline where it was heard.
        if (c.offset >= 0.0 || m->source_in > 0.0) {
            EXPECT_NEAR(m->start - m->source_in, 10.0 + c.offset, 1e-9) << c.offset;
        }
    }
    Project p = recording_project();
    const Project before = p;
    core::place_recording_clip(p, "no such asset", "vo", 10.0, 0.0);
    EXPECT_EQ(p, before);
}

TEST(RecordingClips, CameraTrackCutAndBubble) {
    const core::CameraFaceFinder no_faces = [](const Asset&) { return std::vector<std::pair<double, double>>{}; };
    {
        // A new "Camera" track in front of the main track; cut to the screen clip's end.
        Project p = recording_project();
        const auto id = core::place_camera_recording(p, "cam", 10.0, 0.0, "scr", no_faces);
        ASSERT_TRUE(id);
        EXPECT_EQ(track_names(p), (std::vector<std::string>{"t", "Camera", "v1", "Voiceover"}));
        const MediaClip& m = media_of(p, *id);
        EXPECT_EQ(m.track_id, p.tracks[1].id);
        EXPECT_NEAR(m.duration, 60.0, 1e-9);
        EXPECT_EQ(m.origin, "camera");
        const auto bubble = core::Bubble::from_value(*m.extra.find("bubble"));
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->shape, core::Bubble::Shape::Circle);
        EXPECT_EQ(bubble->size, core::Bubble::Size::M);
        EXPECT_EQ(bubble->corner, core::Bubble::Corner::BottomRight);
        EXPECT_FALSE(bubble->at);
        EXPECT_EQ(bubble->zoom, 1.2);
        EXPECT_EQ(bubble->pan, (std::array<double, 2>{0.0, 0.0}));
    }
    {
        // Without a screen clip it keeps its length; "Camera" is reused, "camera" is not.
        Project p = recording_project();
        p.tracks.push_back(track("lower", TrackKind::Video));
        p.tracks.back().name = "camera";
        p.tracks.push_back(track("cam-track", TrackKind::Video));
        p.tracks.back().name = "Camera";
        const auto id = core::place_camera_recording(p, "cam", 10.0, 0.0, std::nullopt, no_faces);
        ASSERT_TRUE(id);
        EXPECT_EQ(p.tracks.size(), 5u);
        EXPECT_EQ(media_of(p, *id).track_id, "cam-track");
        EXPECT_NEAR(media_of(p, *id).duration, 62.0, 1e-9);
    }
    {
        // Faces: the median centre (upper middle for an even count) becomes the pan at zoom 1.2.
        Project p = recording_project();
        const core::CameraFaceFinder faces = [](const Asset& a) {
            EXPECT_EQ(a.id, "cam");
            return std::vector<std::pair<double, double>>{{0.9, 0.1}, {0.3, 0.2}, {0.6, 0.4}, {0.2, 0.3}};
        };
        const auto id = core::place_camera_recording(p, "cam", 10.0, -1.0, "scr", faces);
        ASSERT_TRUE(id);
        const MediaClip& m = media_of(p, *id);
        EXPECT_NEAR(m.source_in, 1.0, 1e-9);
        EXPECT_NEAR(m.duration, 60.0, 1e-9);
        const auto bubble = core::Bubble::from_value(*m.extra.find("bubble"));
        ASSERT_TRUE(bubble);
        const auto [px, py] = core::bubble_pan_for_center(640, 480, 1.2, 0.6, 0.3);
        EXPECT_DOUBLE_EQ(bubble->pan[0], px);
        EXPECT_DOUBLE_EQ(bubble->pan[1], py);
        EXPECT_NE(bubble->pan, (std::array<double, 2>{0.0, 0.0}));
    }
}

}  // namespace recording_clips_test
