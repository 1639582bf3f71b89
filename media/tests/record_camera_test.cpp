// Camera recording with FFmpeg's generated test pictures standing in for a camera.
#include "media/record/camera_recording.hpp"
#include "media/tests/record_support.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;
using media::CameraDevice;
using media::CameraRecording;
using media::Recorder;
using recordtest::expect_recording;
using recordtest::ScratchDir;
using recordtest::wait_until;

class CameraRecordingTest : public ::testing::Test {
protected:
    void SetUp() override { media::set_camera_input_format("lavfi"); }
    // Puts back the format found at the start, also for the test that switches it a second time.
    void TearDown() override { media::set_camera_input_format(saved_format_); }
    // The graph text doubles as the camera's name, as most tests here don't look at the name.
    static CameraDevice camera(const std::string& graph) { return CameraDevice{graph, graph}; }

    // Initialised when the fixture is constructed, before SetUp runs, so it holds the format from
    // before the switch to "lavfi".
    std::string saved_format_ = media::camera_input_format();
    ScratchDir dir_{"record-camera"};
};

TEST_F(CameraRecordingTest, RecordsTheCameraAndKeepsTheNewestPreview) {
    // The test does not create the "cams" folder; starting the recording has to cope with that.
    const fs::path out = dir_.path / "cams" / "camera.mp4";
    auto started = CameraRecording::start(camera("testsrc2=size=640x480:rate=30"), out);
    ASSERT_TRUE(started) << started.error();
    // From here on the test works through the Recorder interface alone.
    std::unique_ptr<Recorder> rec = std::move(*started);

    std::optional<media::CameraFrame> first;
    ASSERT_TRUE(wait_until([&] { return (first = rec->preview_frame(0)).has_value(); }));
    EXPECT_EQ(first->width, 320u);
    EXPECT_EQ(first->height, 240u);
    EXPECT_EQ(first->bytes.size(), size_t(320) * 240 * 4);
    // Asking with the number already shown gives only a newer picture.
    if (auto same = rec->preview_frame(first->number)) {
        // A newer picture may arrive between the two calls, so both nothing and a higher number
        // are right; the same number again is not.
        EXPECT_GT(same->number, first->number);
    }
    std::optional<media::CameraFrame> newer;
    ASSERT_TRUE(wait_until([&] { return (newer = rec->preview_frame(first->number)).has_value(); }));
    EXPECT_GT(newer->number, first->number);
    // Lets a full second be recorded, so that stopping is tested on a recording well under way.
    ASSERT_TRUE(wait_until([&] { return rec->elapsed_seconds() >= 1.0; }));
    EXPECT_FALSE(rec->has_stopped());

    auto file = rec->stop();
    ASSERT_TRUE(file) << file.error();
    EXPECT_FALSE(file->warning);
    // No picture is made after the stop: the last one stays the newest.
    const auto last = rec->preview_frame(0);
    // Previews can still be asked for after stop(), so the recorder has to keep its last picture
    // beyond the end of the recording.
    ASSERT_TRUE(last);
    EXPECT_FALSE(rec->preview_frame(last->number));
    // The generated source runs far faster than 30 a second: pictures sharing a tick are dropped.
    expect_recording(out, 640, 480, 5);
}

TEST_F(CameraRecordingTest, AFullHdCameraIsRecordedAt720p) {
    const fs::path out = dir_.path / "hd.mp4";
    auto started = CameraRecording::start(camera("testsrc2=size=1920x1080:rate=30"), out);
    ASSERT_TRUE(started) << started.error();
    // Stopping at once could leave too little in the file to check its size.
    ASSERT_TRUE(wait_until([&] { return (*started)->elapsed_seconds() >= 0.3; }));
    auto file = (*started)->stop();
    ASSERT_TRUE(file) << file.error();
    // Both sides shrink by the same factor: 1920 / 1.5 = 1280 and 1080 / 1.5 = 720.
    expect_recording(out, 1280, 720, 1);
}

TEST_F(CameraRecordingTest, ACameraThatEndsByItselfLeavesTheFileWithAWarning) {
    const fs::path out = dir_.path / "short.mp4";
    auto started = CameraRecording::start(camera("testsrc2=size=320x240:rate=30:duration=0.5"), out);
    ASSERT_TRUE(started) << started.error();
    std::unique_ptr<Recorder> rec = std::move(*started);
    // Nobody has called stop() yet: the recorder notices the end by itself. The stop() that
    // follows is still needed to fetch the file and its warning.
    ASSERT_TRUE(wait_until([&] { return rec->has_stopped(); }));
    auto file = rec->stop();
    ASSERT_TRUE(file) << file.error();
    // An early end counts as success with a warning, since what was recorded up to then is kept.
    ASSERT_TRUE(file->warning);
    EXPECT_EQ(file->warning->code, AVERROR_EOF);
    EXPECT_EQ(file->warning->sentence,
              "The camera recording stopped because the camera stopped sending pictures. Check it is still "
              "connected.");
    expect_recording(out, 320, 240, 1);
}

TEST_F(CameraRecordingTest, ACameraThatCannotBeOpenedFailsAtStartWithItsName) {
    const fs::path out = dir_.path / "none.mp4";
    auto started = CameraRecording::start(CameraDevice{"no_such_source", "Desk camera"}, out);
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().sentence.starts_with("Couldn't open the camera \"Desk camera\" (")) << started.error();
    // A camera that fails to open must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(CameraRecordingTest, WithoutTheCaptureInputNothingStarts) {
    media::set_camera_input_format("no-such-input");
    auto started = CameraRecording::start(camera("testsrc2"), dir_.path / "sub" / "x.mp4");
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().sentence, "this copy of Korvane was built without camera support (no-such-input)");
    // The missing input has to be noticed before the output folder is made, so a refused start
    // leaves nothing on disk.
    EXPECT_FALSE(fs::exists(dir_.path / "sub"));
}

}  // namespace
