// Screen recording against a private X server, and the recording machine's start and stop rules.
#include "media/record/screen_recording.hpp"
#include "media/tests/record_support.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using media::OutputSize;
using media::Recorder;
using media::ScreenRecording;
using recordtest::expect_recording;
using recordtest::ScratchDir;
using recordtest::wait_until;

TEST(RecordOutputSize, ShrinksScreensAndFitsCamerasNeverEnlarging) {
  struct Case {
    int w, h;
    OutputSize screen, camera;
  };
  const Case cases[] = {
      {3840, 2160, {1920, 1080}, {1280, 720}},
      {2560, 1440, {1920, 1080}, {1280, 720}},
      {1366, 768, {1366, 768}, {1280, 718}},
      {1365, 767, {1364, 766}, {1280, 718}},
      {1920, 1080, {1920, 1080}, {1280, 720}},
      {1080, 1920, {1080, 1920}, {404, 720}},
      {640, 480, {640, 480}, {640, 480}},
      {1280, 720, {1280, 720}, {1280, 720}},
      {1, 1, {0, 0}, {2, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(media::screen_output_size(c.w, c.h), c.screen) << c.w << "x" << c.h;
    EXPECT_EQ(media::camera_output_size(c.w, c.h), c.camera) << c.w << "x" << c.h;
  }
}

TEST(RecordOutputSize, TicksAreWallClockThirtiethsSaturated) {
  EXPECT_EQ(media::recording_tick(0.0), 0);
  EXPECT_EQ(media::recording_tick(1.0), 30);
  EXPECT_EQ(media::recording_tick(0.016), 0);
  EXPECT_EQ(media::recording_tick(0.017), 1);
  EXPECT_EQ(media::recording_tick(std::nan("")), 0);
  EXPECT_EQ(media::recording_tick(1e300), INT64_MAX);
}

class ScreenRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.available()) GTEST_SKIP() << display_.failure();
  }
  testsupport::PrivateDisplay display_{640, 360};
  ScratchDir dir_{"record-screen"};
};

TEST_F(ScreenRecordingTest, RecordsTheScreenAsH264At30PerSecond) {
  const fs::path out = dir_.path / "screen.mp4";
  auto started = ScreenRecording::start(out, true, display_.name());
  ASSERT_TRUE(started) << started.error();
  std::unique_ptr<Recorder> rec = std::move(*started);
  ASSERT_TRUE(wait_until([&] { return rec->elapsed_seconds() >= 1.0; }));
  EXPECT_FALSE(rec->has_stopped());
  EXPECT_FALSE(rec->preview_frame(0));
  EXPECT_LE(rec->started_at(), std::chrono::steady_clock::now());

  auto file = rec->stop();
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(file->path, out);
  EXPECT_FALSE(file->warning);
  EXPECT_FALSE(rec->has_stopped()) << "a stopped handle no longer owns a thread";
  expect_recording(out, 640, 360, 5);
  // A spent handle gives the file again.
  auto again = rec->stop();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->path, out);
}

TEST_F(ScreenRecordingTest, StopRightAfterStartInANewFolderGivesAPlayableFile) {
  const fs::path out = dir_.path / "not" / "yet" / "there.mp4";
  auto started = ScreenRecording::start(out, false, display_.name());
  ASSERT_TRUE(started) << started.error();
  auto file = (*started)->stop();
  ASSERT_TRUE(file) << file.error();
  EXPECT_FALSE(file->warning);
  // The file is finished (its index written) even when no picture made it in before the stop.
  EXPECT_GE(recordtest::box_offset(out, "moov"), 0);
  if (!previewtest::probe_packets(out).empty()) expect_recording(out, 640, 360, 1);
}

TEST_F(ScreenRecordingTest, AScreenThatCannotBeOpenedFailsAtStartWithoutAFile) {
  const fs::path out = dir_.path / "none.mp4";
  auto started = ScreenRecording::start(out, true, ":65000");
  ASSERT_FALSE(started);
  EXPECT_TRUE(started.error().starts_with("Couldn't start recording the screen (")) << started.error();
  EXPECT_TRUE(started.error().ends_with(
      "). On a Mac, allow Screen Recording for this app in System Settings → Privacy & Security."))
      << started.error();
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ScreenRecordingTest, AFolderThatCannotBeMadeFailsWithTheSystemText) {
  const fs::path blocker = dir_.path / "file";
  std::ofstream(blocker) << "x";
  auto started = ScreenRecording::start(blocker / "inside.mp4", true, display_.name());
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), std::make_error_code(std::errc::not_a_directory).message());
}

TEST(ScreenRecordingWide, DroppingTheHandleStillFinishesTheShrunkFile) {
  testsupport::PrivateDisplay display(2000, 1124);
  if (!display.available()) GTEST_SKIP() << display.failure();
  ScratchDir dir("record-wide");
  const fs::path out = dir.path / "wide.mp4";
  {
    auto started = ScreenRecording::start(out, true, display.name());
    ASSERT_TRUE(started) << started.error();
    ASSERT_TRUE(wait_until([&] { return (*started)->elapsed_seconds() >= 0.4; }));
  }
  // 2000 wide is shrunk to 1920; 1124 × 0.96 = 1079.04 rounds down to even.
  expect_recording(out, 1920, 1078, 1);
}

TEST(ScreenRecordingLost, AServerThatGoesAwayEndsTheRecordingWithAWarning) {
  auto display = std::make_unique<testsupport::PrivateDisplay>(640, 360);
  if (!display->available()) GTEST_SKIP() << display->failure();
  ScratchDir dir("record-lost");
  const fs::path out = dir.path / "lost.mp4";
  auto started = ScreenRecording::start(out, true, display->name());
  ASSERT_TRUE(started) << started.error();
  std::unique_ptr<Recorder> rec = std::move(*started);
  ASSERT_TRUE(wait_until([&] { return rec->elapsed_seconds() >= 0.5; }));
  display.reset();
  ASSERT_TRUE(wait_until([&] { return rec->has_stopped(); }));
  auto file = rec->stop();
  ASSERT_TRUE(file) << file.error();
  ASSERT_TRUE(file->warning);
  EXPECT_FALSE(file->warning->empty());
  expect_recording(out, 640, 360, 1);
}

// The shared machine driven by hand-made capture bodies: which text the starter and stop give.
class ScriptedRecorder final : public media::CaptureRecorder {
 public:
  static std::expected<std::unique_ptr<Recorder>, std::string> start(const fs::path& path, CaptureBody body) {
    std::unique_ptr<ScriptedRecorder> rec(new ScriptedRecorder(path));
    auto launched = launch(*rec, std::move(body));
    if (!launched) return std::unexpected(launched.error());
    return std::unique_ptr<Recorder>(std::move(rec));
  }

 private:
  explicit ScriptedRecorder(fs::path path) : CaptureRecorder(std::move(path), {"test-recorder", "stopped", "crashed"}) {}
};

using Body = std::function<std::expected<void, std::string>(const std::atomic<bool>&,
                                                            const base::Sender<media::StartSignal>&)>;

TEST(RecordingMachine, StartFailuresNameWhatEndedTheThread) {
  struct Case {
    const char* what;
    Body body;
    std::string error;
  };
  const Case cases[] = {
      {"failed signal",
       [](const auto&, const auto& tx) -> std::expected<void, std::string> {
         (void)tx.send(std::unexpected(std::string("no device")));
         return std::unexpected(std::string("no device"));
       },
       "no device"},
      {"error without a signal",
       [](const auto&, const auto&) -> std::expected<void, std::string> {
         return std::unexpected(std::string("own text"));
       },
       "own text"},
      {"crash without a signal",
       [](const auto&, const auto&) -> std::expected<void, std::string> { throw std::runtime_error("boom"); },
       "stopped"},
      {"quiet end without a signal", [](const auto&, const auto&) -> std::expected<void, std::string> { return {}; },
       "stopped"},
  };
  ScratchDir dir("record-machine");
  for (const Case& c : cases) {
    auto started = ScriptedRecorder::start(dir.path / "x.mp4", c.body);
    ASSERT_FALSE(started) << c.what;
    EXPECT_EQ(started.error(), c.error) << c.what;
  }
}

TEST(RecordingMachine, StopTurnsALateErrorIntoAWarningOnlyWhenTheFileHasContent) {
  ScratchDir dir("record-stop");
  struct Case {
    const char* what;
    bool write_file;
    bool throws;
    std::optional<std::string> late_error;
    bool expect_file;
    std::string expect_text;  // warning or error
  };
  const Case cases[] = {
      {"clean", true, false, std::nullopt, true, ""},
      {"late error, file with content", true, false, "Input/output error", true, "Input/output error"},
      {"late error, empty file", false, false, "Input/output error", false, "Input/output error"},
      {"crash", true, true, std::nullopt, false, "crashed"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path out = dir.path / ("rec" + std::to_string(n++) + ".mp4");
    std::ofstream(out) << (c.write_file ? "data" : "");
    auto started = ScriptedRecorder::start(
        out, [&c](const std::atomic<bool>& stop, const base::Sender<media::StartSignal>& tx)
                 -> std::expected<void, std::string> {
          (void)tx.send(std::chrono::steady_clock::now());
          if (c.throws) throw std::runtime_error("boom");
          if (c.late_error) return std::unexpected(*c.late_error);
          while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return {};
        });
    ASSERT_TRUE(started) << c.what;
    std::unique_ptr<Recorder> rec = std::move(*started);
    if (c.throws || c.late_error) {
      EXPECT_TRUE(wait_until([&] { return rec->has_stopped(); })) << c.what;
    } else {
      EXPECT_FALSE(rec->has_stopped()) << c.what;
    }
    auto file = rec->stop();
    if (c.expect_file) {
      ASSERT_TRUE(file) << c.what;
      EXPECT_EQ(file->warning.value_or(""), c.expect_text) << c.what;
    } else {
      ASSERT_FALSE(file) << c.what;
      EXPECT_EQ(file.error(), c.expect_text) << c.what;
    }
  }
}

}  // namespace
