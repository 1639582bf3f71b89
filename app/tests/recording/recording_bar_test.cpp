// The recording bar's 66 ms loop against a real camera recording (FFmpeg's lavfi test source as the
// camera, its own capture thread): the bounds go to the main view on the first and every 15th tick,
// each newer camera picture replaces the one shown, nothing changes once the main view is gone; and
// the camera preview's opening answers for a camera no longer awaited are dropped with their feed.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/tests/shell_support.hpp"
#include "app/vexel/recording/recording_bar.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "gui/test_app.hpp"
#include "media/record/camera.hpp"
#include "app/vexel/view/fakes.hpp"
#include "core/project.hpp"
#include "app/tests/test_view.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace recording_bar_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Points cameras at lavfi for one test.
struct LavfiCameras {
    std::string old = media::camera_input_format();
    LavfiCameras() { media::set_camera_input_format("lavfi"); }
    ~LavfiCameras() { media::set_camera_input_format(old); }
};

struct Clock final : media::Recorder {
    std::optional<media::CameraFrame> preview_frame(std::uint64_t) const override { return std::nullopt; }
    media::RecordClock::time_point started_at() const override { return start; }
    double elapsed_seconds() const override {
        return std::chrono::duration<double>(media::RecordClock::now() - start).count();
    }
    bool has_stopped() const override { return false; }
    std::expected<media::RecordedFile, media::RecordError> stop() override {
        return std::unexpected(media::RecordError{});
    }
    media::RecordClock::time_point start = media::RecordClock::now();
};

TEST(RecordingBar, TicksWithARealCameraBoundsEvery15thNewerPicturesAndNothingAfterTheMainView) {
    LavfiCameras lavfi;
    shell_test::TempDir dir;
    gui::TestApp t;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    std::optional<gui::Entity<app::Vexel>> view = app::new_test_vexel(t.app(), core::new_project("Bar"), fakes);
    const gui::WeakEntity<app::Vexel> weak = view->downgrade();

    app::RecordingBarState bar;
    int measured = 0;
    const std::function<std::optional<gui::Bounds>()> bounds = [&] {
        ++measured;
        return std::optional(gui::Bounds{{10.0f + static_cast<float>(measured), 20.0f}, {330, 76}});
    };
    // No recording yet: 0 s, no picture, and the bounds read on tick 0.
    bar.elapsed = 9.0;
    ASSERT_TRUE(app::run_recording_bar_tick(t.app(), weak, bar, 0, bounds));
    EXPECT_EQ(bar.elapsed, 0.0);
    EXPECT_FALSE(bar.camera_picture);
    EXPECT_EQ(measured, 1);

    auto camera = app::RecordingServices::default_set().start_camera_recording(
        media::CameraDevice{"testsrc2=size=320x240:rate=30", "Test camera"}, dir.path / "camera.mkv");
    ASSERT_TRUE(camera) << camera.error();
    vexeltest::update_view(t.app(), *view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        screen_rec_of(v).active = std::make_shared<app::ActiveRecording>();
        screen_rec_of(v).active->screen = std::make_unique<Clock>();
        screen_rec_of(v).active->camera = std::move(*camera);
        screen_rec_of(v).hooks.emplace();  // where the recording clock is kept
    });

    std::uint64_t pictures = 0, last_frame = 0, last_image = 0;
    for (std::uint32_t tick = 1; tick <= 31; ++tick) {
        std::this_thread::sleep_for(app::recording_bar_tick_period);
        // The recording's own tick moves its clock on; the bar shows that clock.
        vexeltest::update_view(t.app(), *view,
                               [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::recording_tick(v); });
        ASSERT_TRUE(app::run_recording_bar_tick(t.app(), weak, bar, tick, bounds));
        if (bar.camera_frame != last_frame) {
            // A newer frame came: it is what the bar shows now, in a picture of its own.
            ASSERT_TRUE(bar.camera_picture);
            EXPECT_GT(bar.camera_frame, last_frame);
            EXPECT_NE(bar.camera_picture->id(), last_image);
            EXPECT_EQ(bar.camera_picture->width(), 320u);
            last_frame = bar.camera_frame;
            last_image = bar.camera_picture->id();
            ++pictures;
        } else if (bar.camera_picture) {
            EXPECT_EQ(bar.camera_picture->id(), last_image);  // no newer frame: the same picture
        }
    }
    EXPECT_EQ(measured, 3);  // ticks 0, 15 and 30
    const std::optional<gui::Bounds> seen = screen_rec_of(vexeltest::read_view(t.app(), *view)).bar_bounds;
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->origin.x, 13.0f);  // the third measure
    EXPECT_EQ(seen->size.width, 330.0f);
    EXPECT_GE(bar.elapsed, 1.0);
    EXPECT_GE(pictures, 5u) << "the camera's pictures did not reach the bar";

    // The recording ends: 0 s, the last picture stays.
    vexeltest::update_view(t.app(), *view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        (void)screen_rec_of(v).active->camera->stop();
        screen_rec_of(v).active.reset();
    });
    ASSERT_TRUE(app::run_recording_bar_tick(t.app(), weak, bar, 32, bounds));
    EXPECT_EQ(bar.elapsed, 0.0);
    EXPECT_EQ(bar.camera_picture->id(), last_image);

    // The main view is gone: the tick says so, reads nothing and changes nothing.
    view.reset();
    t.run_until_parked();
    EXPECT_FALSE(app::run_recording_bar_tick(t.app(), weak, bar, 45, bounds));
    EXPECT_EQ(measured, 3);
    EXPECT_EQ(bar.camera_picture->id(), last_image);
}

TEST(CameraPreviewOpened, AnAnswerForACameraNoLongerAwaitedIsDroppedAndItsFeedStopped) {
    LavfiCameras lavfi;
    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    app::TestView v = app::TestView(core::new_project("Setup"), fakes);
    screen_rec_of(v).pending = core::RecordWith{true, false, true, false};
    screen_rec_of(v).camera.cameras = {{"testsrc2=size=160x120:rate=30", "Desk camera"},
                                       {"testsrc2=size=160x120:rate=15", "USB camera"}};
    const auto open = [](const media::CameraDevice& c) {
        auto feed = app::RecordingServices::default_set().start_camera_capture(c);
        EXPECT_TRUE(feed) << (feed ? "" : feed.error());
        return std::make_shared<media::CameraPreview>(std::move(*feed));
    };

    // The person chose the second camera while the first one was opening.
    screen_rec_of(v).camera.chosen = 1;
    screen_rec_of(v).camera.opening = 1;
    std::shared_ptr<media::CameraPreview> late = open(screen_rec_of(v).camera.cameras[0]);
    const std::weak_ptr<media::CameraPreview> late_feed = late;
    app::camera_preview_opened(v, 0, std::move(late));
    EXPECT_TRUE(late_feed.expired());  // its capture stopped
    EXPECT_FALSE(screen_rec_of(v).camera_look);
    EXPECT_EQ(screen_rec_of(v).camera.opening, std::optional<std::size_t>(1));  // still awaited

    // The awaited one is shown from its first picture.
    app::camera_preview_opened(v, 1, open(screen_rec_of(v).camera.cameras[1]));
    ASSERT_TRUE(screen_rec_of(v).camera_look);
    EXPECT_EQ(screen_rec_of(v).camera_look->index, 1u);
    EXPECT_FALSE(screen_rec_of(v).camera.opening);

    // An answer after the setup closed is dropped too.
    screen_rec_of(v).pending.reset();
    screen_rec_of(v).camera.opening = 1;
    std::shared_ptr<media::CameraPreview> after = open(screen_rec_of(v).camera.cameras[1]);
    const std::weak_ptr<media::CameraPreview> after_feed = after;
    app::camera_preview_opened(v, 1, std::move(after));
    EXPECT_TRUE(after_feed.expired());
    screen_rec_of(v).camera_look.reset();
}

}  // namespace
}  // namespace recording_bar_test
