/*
 * Runs the default recording services on a private 640x360 display, then with no display at all.
 * The first test waits for a pointer reading, finishes the track and records a short take into a
 * scratch folder. The second expects an empty track and a camera error that names the device. Both
 * build the services only after their display setting is in place.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/tests/shell_support.hpp"
#include "app/vexel/recording/recording_services.hpp"
#include "tests/support/poll.hpp"
#include "tests/support/xvfb.hpp"

namespace recording_services_test {
namespace {

namespace fs = std::filesystem;

fs::path scratch_folder() {
    // mkdtemp writes the chosen name over the six X's, so the template has to be a writable local
    // string.
    std::string tmpl = (fs::temp_directory_path() / "korvane-rec-services-XXXXXX").string();
    return fs::path(::mkdtemp(tmpl.data()));
}

TEST(RecordingServices, DefaultSetRecordsTheDesktopItRuns) {
    testsupport::PrivateDisplay display(640, 360);
    if (!display.available()) GTEST_SKIP() << display.failure();
    const app::RecordingServices services = app::RecordingServices::default_set();
    EXPECT_TRUE(services.real_devices);
    EXPECT_TRUE((*services.screen_exists)());
    EXPECT_EQ(services.answer_zero(), 0u);
    services.do_nothing();

    // The cursor recorder reads the desktop's pointer (a fresh server puts it in the middle).
    media::CursorRecorder cursor = services.start_cursor_recorder(std::chrono::steady_clock::now());
    // Finishing before the first reading could leave the track without samples, and the position
    // checks below would have nothing to go through.
    EXPECT_TRUE(testsupport::wait_until([&] { return cursor.readings() > 0; })) << "the pointer was never read";
    const core::CursorTrack track = cursor.finish();
    EXPECT_EQ(track.version, 1);
    EXPECT_TRUE(track.clicks_captured);
    EXPECT_FALSE(track.samples.empty());
    for (const auto& s : track.samples) {
        // Positions are fractions of the screen, so 0.01 allows 6.4 pixels across and 3.6 down
        // around the middle.
        EXPECT_NEAR(s.x, 0.5, 0.01);
        EXPECT_NEAR(s.y, 0.5, 0.01);
    }

    const fs::path folder = scratch_folder();
    // Only the outer folder exists at this point; "take" has to be made on the way to the file.
    auto recorder = services.start_screen_recording(folder / "take" / "screen.mp4", true);
    ASSERT_TRUE(recorder) << recorder.error();
    auto file = (*recorder)->stop();
    ASSERT_TRUE(file) << file.error();
    EXPECT_FALSE(file->warning);
    EXPECT_GT(fs::file_size(file->path), 0u);
    fs::remove_all(folder);
}

TEST(RecordingServices, WithoutADesktopNothingIsSampled) {
    const shell_test::EnvGuard no_desktop{{"DISPLAY", std::nullopt}};
    const app::RecordingServices services = app::RecordingServices::default_set();
    EXPECT_FALSE((*services.screen_exists)());
    media::CursorRecorder cursor = services.start_cursor_recorder(std::chrono::steady_clock::now());
    // No wait for a reading here: without a desktop none would come.
    const core::CursorTrack track = cursor.finish();
    EXPECT_FALSE(track.clicks_captured);
    EXPECT_TRUE(track.samples.empty());
    // Opening a device that is not there says which camera could not be opened.
    EXPECT_TRUE(services.probe_camera_support());
    auto preview = services.start_camera_capture({"/dev/video-none", "Desk camera"});
    ASSERT_FALSE(preview);
    EXPECT_NE(preview.error().find("\"Desk camera\""), std::string::npos) << preview.error();
}

}  // namespace
}  // namespace recording_services_test
