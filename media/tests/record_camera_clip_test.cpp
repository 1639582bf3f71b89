// A recorded camera file on the timeline: decoded for real, its faces sampled, its bubble panned.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "core/bubble.hpp"
#include "core/motion/bubble_layout.hpp"
#include "core/ops/queries.hpp"
#include "media/record/recording_clips.hpp"
#include "tests/support/media_fixtures.hpp"

namespace camera_clip_test {

// Finds one face in every picture it is shown, at the same place, and counts the searches.
struct FixedFace : media::FaceDetector {
    // Shared with the test because the detector itself is handed over inside a unique_ptr; the
    // count stays readable after the search has destroyed its detector.
    std::shared_ptr<int> calls;
    explicit FixedFace(std::shared_ptr<int> c) : calls(std::move(c)) {}
    std::vector<media::FaceBox> detect(const media::GrayImage& image) override {
        ++*calls;
        // Integer division keeps the box square, with a side of one eighth of the width. At width
        // 320 the side is 40 and the left edge 80, so the centre is 100 / 320 = 0.3125 of the
        // width, whatever size the search scales its pictures to.
        const auto w = image.width / 8;
        return {media::FaceBox{static_cast<std::int32_t>(image.width / 4), static_cast<std::int32_t>(image.height / 8),
                               w, w}};
    }
};

// Size and length are written by hand and have to match the file the tests generate (640 x 360, 3
// s).
core::Project camera_project(const std::filesystem::path& camera_file) {
    core::Project p = core::new_project("Recording");
    core::Asset cam;
    cam.id = "cam";
    cam.kind = core::AssetKind::Video;
    cam.duration = 3.0;
    cam.width = 640;
    cam.height = 360;
    cam.src = camera_file.string();
    p.assets.emplace("cam", cam);
    return p;
}

// Works only for a media clip that carries a "bubble" entry: neither pointer is checked, and at()
// throws for an unknown id.
core::Bubble bubble_of(const core::Project& p, const std::string& id) {
    const auto* m = p.clips.at(id).get_if<core::MediaClip>();
    return core::Bubble::from_value(*m->extra.find("bubble")).value();
}

TEST(CameraRecordingClip, FaceFreePictureGetsNoPanAndTheCameraTrackIsReused) {
    const auto file = testsupport::video_file({.width = 640, .height = 360, .fps = 10, .seconds = 3.0});
    core::Project p = camera_project(file);
    // Put first in the list, so matching names without regard to case, or taking the first video
    // track, would pick the wrong track.
    p.tracks.insert(p.tracks.begin(), core::Track::create(core::TrackKind::Video, "camera"));
    const auto first = media::place_camera_recording(p, "cam", 0.0, 0.0, std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(bubble_of(p, *first).pan, (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ(bubble_of(p, *first).zoom, 1.2);
    // Counted after the first placement, so a track added by that call is already included.
    const std::size_t tracks = p.tracks.size();
    const std::string camera_track = p.clips.at(*first).track_id();
    EXPECT_EQ(p.track_by_id(camera_track)->name, "Camera");
    EXPECT_NE(p.tracks[0].id, camera_track);  // the lower-case "camera" track is not it

    const auto second = media::place_camera_recording(p, "cam", 5.0, 0.0, std::nullopt);
    ASSERT_TRUE(second);
    EXPECT_EQ(p.tracks.size(), tracks);
    EXPECT_EQ(p.clips.at(*second).track_id(), camera_track);
}

TEST(CameraRecordingClip, FoundFacesCentreTheBubble) {
    const auto file = testsupport::video_file({.width = 640, .height = 360, .fps = 10, .seconds = 3.0});
    auto calls = std::make_shared<int>(0);
    media::FaceSearchTools tools;
    tools.make_detector = [calls]() -> std::expected<std::unique_ptr<media::FaceDetector>, std::string> {
        return std::make_unique<FixedFace>(calls);
    };
    // With no mask to offer, the centres can come from the fixed detector alone.
    tools.person_mask = [](const media::BgraFrame&) -> std::optional<media::PersonMask> { return std::nullopt; };

    const auto centres = media::sample_faces(file, tools);
    EXPECT_EQ(*calls, 4);  // 0.3, 0.8, 1.3 and 1.8 s
    ASSERT_EQ(centres.size(), 4u);
    for (const auto& c : centres) EXPECT_EQ(c, centres[0]);
    EXPECT_NEAR(centres[0].first, 0.25 + 1.0 / 16, 0.02);

    core::Project p = camera_project(file);
    const auto id = media::place_camera_recording(p, "cam", 0.0, 0.0, std::nullopt, tools);
    ASSERT_TRUE(id);
    // One centre stands for all four, as they were just found equal. 1.2 is the zoom the placed
    // clip gets.
    const auto [px, py] = core::bubble_pan_for_center(640, 360, 1.2, centres[0].first, centres[0].second);
    EXPECT_DOUBLE_EQ(bubble_of(p, *id).pan[0], px);
    EXPECT_DOUBLE_EQ(bubble_of(p, *id).pan[1], py);
    // Keeps the two comparisons above from passing merely because both pans are zero.
    EXPECT_NE(px, 0.0);

    // A file that cannot be read finds no face.
    EXPECT_TRUE(media::sample_faces("/nonexistent/camera.mp4", tools).empty());
}

}  // namespace camera_clip_test
