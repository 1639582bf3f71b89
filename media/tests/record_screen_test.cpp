// Screen recording against a private X server, the recording machine's start and stop rules, and
// the grab, convert and encode threads with the queue between them.
#include "media/record/screen_recording.hpp"
#include "media/scale.hpp"
#include "media/export/encoder.hpp"
#include "media/export/writer.hpp"
#include "media/record/recording_file.hpp"
#include "media/tests/record_support.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <new>
#include <optional>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <random>
#include <iterator>
#include <sstream>
#include <thread>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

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

// How many of this process's threads carry `name` (as the system lists them).
std::size_t threads_named(std::string_view name) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "comm");
        std::string comm;
        if (std::getline(in, comm) && comm == name) ++n;
    }
    return n;
}

// The nice values of this process's threads named `name`.
std::vector<int> nices_of(std::string_view name) {
    std::vector<int> nices;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm_in(task.path() / "comm");
        std::string comm;
        if (!std::getline(comm_in, comm) || comm != name) continue;
        std::ifstream stat_in(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(stat_in)), std::istreambuf_iterator<char>());
        // After the name in parentheses the nice value is the 17th field (the 19th of the line).
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int i = 0; i < 16 && fields >> field; ++i) {}
        int nice = 0;
        if (fields >> nice) nices.push_back(nice);
    }
    return nices;
}

// The priority of this program's scheduling group (Linux's autogroup), where the system has them.
std::optional<int> group_nice() {
    std::ifstream in("/proc/self/autogroup");
    std::string name, word;
    int nice = 0;
    if (!(in >> name >> word >> nice) || word != "nice") return std::nullopt;
    return nice;
}

// Whether this process may raise a thread above the normal priority.
bool may_raise_threads() {
    bool raised = false;
    std::thread probe([&] { raised = ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), -1) == 0; });
    probe.join();
    return raised;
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

TEST_F(ScreenRecordingTest, GrabConvertAndEncodeRunOnTheirOwnThreadsAndStopJoinsAllThree) {
    const fs::path out = dir_.path / "threads.mp4";
    auto started = ScreenRecording::start(out, false, display_.name());
    ASSERT_TRUE(started) << started.error();
    std::unique_ptr<Recorder> rec = std::move(*started);
    const char* const names[] = {"screen-recorder", "screen-convert", "screen-encode"};
    // Threads the encoder and the scaler start take the name of the thread that started them.
    for (const char* name : names) EXPECT_TRUE(wait_until([&] { return threads_named(name) >= 1; })) << name;
    ASSERT_TRUE(wait_until([&] { return rec->elapsed_seconds() >= 0.5; }));

    auto file = rec->stop();
    ASSERT_TRUE(file) << file.error();
    for (const char* name : names) EXPECT_EQ(threads_named(name), 0u) << name << " outlived stop";
    // Every picture counted as kept is in the file.
    EXPECT_EQ(file->frames, previewtest::probe_packets(out).size());
    expect_recording(out, 640, 360, 5);
}

// On a loaded machine the encoder's backlog waits after the converter, where a picture takes less
// than half the room: the grab comes first, then the converter with its scaler's threads, then the
// encoder, as far as the system lets this process raise them. The screen is 1280 × 720: a smaller
// one is scaled on the converter's own thread alone.
TEST_F(ScreenRecordingTest, TheGrabComesBeforeTheConverterAndTheConverterBeforeTheEncoder) {
    testsupport::PrivateDisplay hd{1280, 720};
    if (!hd.available()) GTEST_SKIP() << hd.failure();
    const bool may_raise = may_raise_threads();
    auto started = ScreenRecording::start(dir_.path / "order.mp4", false, hd.name());
    ASSERT_TRUE(started) << started.error();
    std::unique_ptr<Recorder> rec = std::move(*started);
    // Where no thread may go above normal, the stages after the grab go below it instead.
    const int grab = may_raise ? -10 : 0;
    const int convert = may_raise ? -5 : 5;
    const int encode = may_raise ? 0 : 10;
    EXPECT_TRUE(wait_until([&] {
        const std::vector<int> grabbing = nices_of("screen-recorder");
        return !grabbing.empty() && *std::min_element(grabbing.begin(), grabbing.end()) == grab;
    })) << "the grab runs at "
        << grab;
    // Its scaler's threads take the converter's name and priority. The scaler starts threads of its
    // own only when it is given more than one; on a machine of two processors it gets one and the
    // converter's own thread does all of the scaling.
    const std::size_t converting_threads = media::scaler_thread_count() > 1 ? 2 : 1;
    EXPECT_TRUE(wait_until([&] {
        const std::vector<int> converting = nices_of("screen-convert");
        return converting.size() >= converting_threads &&
               std::ranges::all_of(converting, [&](int n) { return n == convert; });
    })) << "the converter and its scaler ("
        << converting_threads << " threads at least) run at " << convert;
    // The encoder's thread may come a moment after the converter's on a slow machine: it is waited
    // for, then its priority read.
    std::vector<int> encoding;
    EXPECT_TRUE(wait_until([&] {
        encoding = nices_of("screen-encode");
        return !encoding.empty();
    })) << "the encoder's thread never came";
    // The encoder's own threads are named like its stage and run with it, after the converter, or
    // as early as the converter while its work waits (a loaded machine), never before it.
    EXPECT_TRUE(wait_until([&] {
        encoding = nices_of("screen-encode");
        return std::ranges::all_of(encoding, [&](int n) { return n == encode || (may_raise && n == convert); });
    })) << "the encoder runs at "
        << encode << (may_raise ? ", or at the converter's while behind" : "");
    ASSERT_TRUE(rec->stop());
}

// As a person's own process records (no CAP_SYS_NICE, RLIMIT_NICE 0): the grab still comes first,
// then the converter, then the encoder, each stage below the one before.
bool recording_order_without_the_right_to_raise(const fs::path& folder) {
    testsupport::PrivateDisplay hd{1280, 720};
    if (!hd.available()) return true;
    auto started = ScreenRecording::start(folder / "order-user.mp4", false, hd.name());
    if (!started) return false;
    const auto lowest = [](std::string_view name) {
        const std::vector<int> n = nices_of(name);
        return n.empty() ? 99 : *std::min_element(n.begin(), n.end());
    };
    const bool ordered = wait_until([&] {
        const int grab = lowest("screen-recorder"), convert = lowest("screen-convert"),
                  encode = lowest("screen-encode");
        return grab < convert && convert < encode && encode != 99;
    });
    if (!ordered)
        std::fprintf(stderr, "grab %d, converter %d, encoder %d\n", lowest("screen-recorder"), lowest("screen-convert"),
                     lowest("screen-encode"));
    (void)(*started)->stop();
    return ordered;
}

// Drops the right to raise, then records; the private X server has ended before the child does.
void without_the_right_to_raise(const fs::path& folder) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (::syscall(SYS_capget, &header, caps) != 0) std::_Exit(3);
    for (auto& c : caps) c.effective &= ~(1u << CAP_SYS_NICE), c.permitted &= ~(1u << CAP_SYS_NICE);
    if (::syscall(SYS_capset, &header, caps) != 0) std::_Exit(3);
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NICE, &none) != 0) std::_Exit(3);
    std::_Exit(recording_order_without_the_right_to_raise(folder) ? 0 : 1);
}

TEST(ScreenRecordingOrder, WithoutTheRightToRaiseTheStagesStillComeAfterTheGrab) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path folder = fs::temp_directory_path() / ("korvane-order-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    EXPECT_EXIT(without_the_right_to_raise(folder), ::testing::ExitedWithCode(0), "");
    fs::remove_all(folder);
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
    // The device's words are in the detail (for app.log), not in the sentence.
    EXPECT_EQ(started.error().sentence,
              "Couldn't start recording the screen. On a Mac, allow Screen Recording for this app in System "
              "Settings → Privacy & Security.");
    EXPECT_TRUE(started.error().detail.starts_with("opening the screen :65000: ")) << started.error();
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ScreenRecordingTest, AFolderThatCannotBeMadeFailsWithTheSystemsCode) {
    const fs::path blocker = dir_.path / "file";
    std::ofstream(blocker) << "x";
    auto started = ScreenRecording::start(blocker / "inside.mp4", true, display_.name());
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().code, AVERROR(ENOTDIR));
    EXPECT_TRUE(started.error().sentence.empty());
    EXPECT_TRUE(started.error().detail.ends_with(std::make_error_code(std::errc::not_a_directory).message()))
        << started.error();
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
    EXPECT_FALSE(file->warning->detail.empty());
    expect_recording(out, 640, 360, 1);
}

// The shared machine driven by hand-made capture bodies: which text the starter and stop give.
class ScriptedRecorder final : public media::CaptureRecorder {
public:
    static std::expected<std::unique_ptr<Recorder>, media::RecordError> start(const fs::path& path, CaptureBody body) {
        std::unique_ptr<ScriptedRecorder> rec(new ScriptedRecorder(path));
        auto launched = launch(*rec, std::move(body));
        if (!launched) return std::unexpected(launched.error());
        return std::unique_ptr<Recorder>(std::move(rec));
    }

private:
    explicit ScriptedRecorder(fs::path path)
        : CaptureRecorder(std::move(path), {"test-recorder", "stopped", "crashed"}) {}
};

using Body = std::function<std::expected<void, media::RecordError>(const std::atomic<bool>&,
                                                                   const base::Sender<media::StartSignal>&)>;
using media::RecordError;

TEST(RecordingMachine, StartFailuresNameWhatEndedTheThread) {
    struct Case {
        const char* what;
        Body body;
        std::string error;
    };
    const Case cases[] = {
        {"failed signal",
         [](const auto&, const auto& tx) -> std::expected<void, RecordError> {
             (void)tx.send(std::unexpected(media::record_sentence(AVERROR(EIO), "no device")));
             return std::unexpected(media::record_sentence(AVERROR(EIO), "no device"));
         },
         "no device"},
        {"error without a signal",
         [](const auto&, const auto&) -> std::expected<void, RecordError> {
             return std::unexpected(media::record_sentence(AVERROR(EIO), "own text"));
         },
         "own text"},
        {"crash without a signal",
         [](const auto&, const auto&) -> std::expected<void, RecordError> { throw std::runtime_error("boom"); },
         "stopped"},
        {"quiet end without a signal", [](const auto&, const auto&) -> std::expected<void, RecordError> { return {}; },
         "stopped"},
    };
    ScratchDir dir("record-machine");
    for (const Case& c : cases) {
        auto started = ScriptedRecorder::start(dir.path / "x.mp4", c.body);
        ASSERT_FALSE(started) << c.what;
        EXPECT_EQ(started.error().detail, c.error) << c.what;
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
            out,
            [&c](const std::atomic<bool>& stop,
                 const base::Sender<media::StartSignal>& tx) -> std::expected<void, RecordError> {
                (void)tx.send(std::chrono::steady_clock::now());
                if (c.throws) throw std::runtime_error("boom");
                if (c.late_error) return std::unexpected(RecordError{AVERROR(EIO), *c.late_error, {}});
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
            EXPECT_EQ(file->warning.value_or(RecordError{}).detail, c.expect_text) << c.what;
        } else {
            ASSERT_FALSE(file) << c.what;
            EXPECT_EQ(file.error().detail, c.expect_text) << c.what;
        }
    }
}

// A grab that throws part-way (out of memory while a picture is handed on) keeps what it had: the
// file is finished and plays, and stop gives it with a warning that says what failed.
TEST(RecordingMachine, AGrabThatThrowsPartWayFinishesTheFileAndSaysWhatFailed) {
    ScratchDir dir("record-grab-throws");
    const fs::path out = dir.path / "take.mp4";
    const fs::path src = testsupport::video_file({320, 240, 30, 2.0});
    auto started = ScriptedRecorder::start(
        out,
        [src, out](const std::atomic<bool>& stop,
                   const base::Sender<media::StartSignal>& tx) -> std::expected<void, RecordError> {
            media::CaptureSource source;
            source.no_stream_text = "no pictures";
            source.output_size = media::screen_output_size;
            source.threads = {"test-convert", "test-encode"};
            source.open = [&]() -> std::expected<media::FormatPtr, RecordError> {
                auto input = media::open_input(src);
                if (!input) return std::unexpected(media::record_error(input.error(), "opening"));
                return std::move(*input);
            };
            int seen = 0;
            source.on_picture = [&seen](const AVFrame*) {
                if (++seen == 6) throw std::bad_alloc();
            };
            return media::run_capture(source, out, stop, tx);
        });
    ASSERT_TRUE(started) << started.error();
    std::unique_ptr<Recorder> rec = std::move(*started);
    ASSERT_TRUE(wait_until([&] { return rec->has_stopped(); }));
    auto file = rec->stop();
    ASSERT_TRUE(file) << file.error();
    ASSERT_TRUE(file->warning);
    EXPECT_EQ(file->warning->detail, "Grabbing the pictures failed (std::bad_alloc).");
    expect_recording(out, 320, 240, 1);
}

// A stand-in encoder that holds every picture until the test opens its gate, noting which picture
// it got at which tick.
struct GatedEncoder {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> encoded;  // (picture number, tick)

    void let_through() {
        std::lock_guard hold(lock);
        open = true;
        opened.notify_all();
    }
};

// A small grey picture numbered by its pts.
media::FramePtr numbered_picture(std::int64_t number) {
    media::FramePtr f = media::make_frame();
    f->format = AV_PIX_FMT_GRAY8;
    f->width = 16;
    f->height = 16;
    EXPECT_GE(av_frame_get_buffer(f.get(), 32), 0);
    f->pts = number;
    return f;
}

using media::CapturePipeline;

// Short queues, so that the test fills them with few pictures.
constexpr media::CaptureQueues test_queues{8, 4};

// A pipeline whose converter copies each picture (and counts it in `converted` when given) and whose
// encoder takes nothing until the test opens its gate.
std::unique_ptr<CapturePipeline> gated_pipeline(const std::shared_ptr<GatedEncoder>& encoder,
                                                media::CaptureQueues queues = test_queues,
                                                std::atomic<std::int64_t>* converted = nullptr) {
    auto started = CapturePipeline::start(
        {"test-convert", "test-encode"},
        [converted](const AVFrame& source, media::FramePtr) -> media::MediaResult<media::FramePtr> {
            media::FramePtr copy(av_frame_clone(&source));
            if (!copy) return media::fail(AVERROR(ENOMEM));
            if (converted) converted->fetch_add(1);
            return copy;
        },
        [encoder](AVFrame& picture, std::int64_t tick, bool) -> media::MediaResult<bool> {
            std::unique_lock hold(encoder->lock);
            encoder->opened.wait(hold, [&] { return encoder->open; });
            encoder->encoded.emplace_back(picture.pts, tick);
            return {};
        },
        queues);
    EXPECT_TRUE(started) << started.error();
    return started ? std::move(*started) : nullptr;
}

TEST(CapturePipeline, AnEncoderThatFallsBehindMakesTheGrabDropAndCountButNeverMovesAKeptPicture) {
    auto encoder = std::make_shared<GatedEncoder>();
    std::unique_ptr<CapturePipeline> pipeline = gated_pipeline(encoder);
    ASSERT_TRUE(pipeline);
    std::vector<std::pair<std::int64_t, std::int64_t>> queued;
    std::uint64_t drops = 0;
    auto offer = [&](std::int64_t number) {
        const std::int64_t tick = 3 * number + 1;  // not the picture's number, so a mix-up shows
        const auto answer = pipeline->offer({numbered_picture(number), tick});
        EXPECT_NE(answer, CapturePipeline::Offer::ended) << number;
        if (answer == CapturePipeline::Offer::queued) queued.emplace_back(number, tick);
        if (answer == CapturePipeline::Offer::dropped) ++drops;
        return answer;
    };

    // While there is room nothing is dropped, however stuck the encoder.
    std::int64_t number = 0;
    for (; number < std::int64_t(test_queues.grabbed); ++number)
        EXPECT_EQ(offer(number), CapturePipeline::Offer::queued) << number;
    // Then the queues fill and the grab drops rather than waits.
    for (; number < 60; ++number) (void)offer(number);
    const std::uint64_t held = test_queues.grabbed + test_queues.converted + 2;
    EXPECT_GE(drops, 60 - held);
    EXPECT_EQ(pipeline->dropped(), drops);

    // Once the encoder keeps up, no picture is dropped.
    encoder->let_through();
    ASSERT_TRUE(wait_until([&] { return pipeline->kept() == queued.size(); }));
    for (; number < 70; ++number) {
        EXPECT_EQ(offer(number), CapturePipeline::Offer::queued) << number;
        ASSERT_TRUE(wait_until([&] { return pipeline->kept() == queued.size(); }));
    }
    ASSERT_TRUE(pipeline->finish());
    EXPECT_EQ(pipeline->dropped(), drops);
    EXPECT_EQ(encoder->encoded, queued) << "kept pictures are encoded in order at the tick they were grabbed at";

    const media::RecordedFile file{"x.mp4", std::nullopt, pipeline->kept(), pipeline->dropped()};
    EXPECT_EQ(media::dropped_frames_note(file, "screen recording"),
              "The computer was too busy to keep up: " + std::to_string(drops) +
                  " of 70 pictures were left out of "
                  "the screen recording, so it jumps in places.");
    EXPECT_EQ(media::dropped_frames_note(media::RecordedFile{"x.mp4", std::nullopt, 70, 0}, "screen recording"),
              std::nullopt);
}

// A machine busy for a few seconds holds the encoder back entirely (a build, an update) while the
// grab goes on: every picture it took waits for the encoder as long as there is memory for it, as
// the command line keeps them, rather than being thinned once the encoder is a second behind. The
// stretch is a third of what a quarter of the machine's memory (at most 4 GB) holds of a 1080p
// screen's converted pictures.
TEST(CapturePipeline, ABusyStretchThatFitsInMemoryLeavesNoPictureOut) {
    const std::uint64_t pixels = 1920ull * 1080;
    for (const std::uint64_t gb : {8ull, 16ull, 32ull}) {
        const std::uint64_t room = std::min<std::uint64_t>((gb << 30) / 4, 4ull << 30);
        const std::int64_t stretch = std::int64_t(room / (pixels * 3 / 2) / 3);
        const media::CaptureQueues queues =
            media::capture_queues(pixels * 4, pixels * 3 / 2, media::converted_pictures_memory(gb << 30));
        auto encoder = std::make_shared<GatedEncoder>();
        std::atomic<std::int64_t> converted{0};
        std::unique_ptr<CapturePipeline> pipeline = gated_pipeline(encoder, queues, &converted);
        ASSERT_TRUE(pipeline);
        std::int64_t queued = 0;
        for (std::int64_t number = 0; number < stretch; ++number) {
            if (pipeline->offer({numbered_picture(number), number}) == CapturePipeline::Offer::queued) ++queued;
            // The grab's short queue is the converter's to empty, not the point here.
            if (queued - converted.load() >= std::int64_t(queues.grabbed / 2)) {
                ASSERT_TRUE(wait_until([&] { return converted.load() == queued; }));
            }
        }
        EXPECT_EQ(pipeline->dropped(), 0u) << gb << " GB: " << pipeline->dropped() << " of " << stretch
                                           << " pictures left out of a stretch of " << double(stretch) / 30.0 << " s";
        encoder->let_through();
        ASSERT_TRUE(pipeline->finish());
        EXPECT_EQ(pipeline->kept(), std::uint64_t(queued)) << gb << " GB";
    }
}

// The queues hold about a second of grabbed pictures and up to forty of converted ones, as few as
// the machine's memory allows for large pictures, and never fewer than four.
TEST(CapturePipeline, TheQueuesHoldSecondsOfPicturesWithinTheirMemory) {
    constexpr std::uint64_t gb = 1ull << 30;
    EXPECT_EQ(media::converted_pictures_memory(0), 384ull << 20);
    EXPECT_EQ(media::converted_pictures_memory(4 * gb), 1 * gb);
    EXPECT_EQ(media::converted_pictures_memory(8 * gb), 2 * gb);
    EXPECT_EQ(media::converted_pictures_memory(64 * gb), 4 * gb);
    EXPECT_GT(media::machine_memory(), 0u);
    const struct {
        const char* name;
        std::uint32_t width, height;
        std::uint64_t machine;
        std::size_t grabbed, converted;
    } cases[] = {
        {"a 1080p screen, 8 GB", 1920, 1080, 8 * gb, 30, 690}, {"a 1080p screen, 16 GB", 1920, 1080, 16 * gb, 30, 1200},
        {"a 1080p screen, 2 GB", 1920, 1080, 2 * gb, 30, 172}, {"a 4K screen, 16 GB", 3840, 2160, 16 * gb, 8, 345},
        {"a camera, 8 GB", 1280, 720, 8 * gb, 30, 1200},       {"a huge picture, 2 GB", 16384, 16384, 2 * gb, 4, 4},
    };
    for (const auto& c : cases) {
        const std::uint64_t pixels = std::uint64_t(c.width) * c.height;
        const std::uint64_t room = media::converted_pictures_memory(c.machine);
        const media::CaptureQueues q = media::capture_queues(pixels * 4, pixels * 3 / 2, room);
        EXPECT_EQ(q.grabbed, c.grabbed) << c.name;
        EXPECT_EQ(q.converted, c.converted) << c.name;
        EXPECT_LE(q.grabbed * pixels * 4, std::max<std::uint64_t>(256ull << 20, 4 * pixels * 4)) << c.name;
        EXPECT_LE(q.converted * pixels * 3 / 2, std::max<std::uint64_t>(room, 4 * pixels * 3 / 2)) << c.name;
    }
}

// An encoder the machine holds back (a stand-in that takes 40 ms a picture, more on a slow machine)
// under a grab far quicker than it: the pictures waiting for it never take it more than the most
// the queues allow, so Stop has a bounded wait; the rest are left out and counted.
TEST(CapturePipeline, AStarvedEncoderIsThinnedBeforeItsRoomRunsOutAndLeavesABoundedWaitAtStop) {
    const std::uint64_t pixels = 1920ull * 1080;
    const media::CaptureQueues queues =
        media::capture_queues(pixels * 4, pixels * 3 / 2, media::converted_pictures_memory(8ull << 30));
    constexpr auto each = std::chrono::milliseconds(40);
    std::atomic<std::uint64_t> converted{0}, encoded{0};
    // Once the pictures are offered the machine is free again, so that the finish is quick.
    std::atomic<bool> caught_up{false};
    auto started = CapturePipeline::start(
        {"test-convert", "test-encode"},
        [&](const AVFrame& source, media::FramePtr) -> media::MediaResult<media::FramePtr> {
            media::FramePtr copy(av_frame_clone(&source));
            if (!copy) return media::fail(AVERROR(ENOMEM));
            converted.fetch_add(1);
            return copy;
        },
        [&](AVFrame&, std::int64_t, bool) -> media::MediaResult<bool> {
            if (!caught_up.load()) std::this_thread::sleep_for(each);
            encoded.fetch_add(1);
            return {};
        },
        queues);
    ASSERT_TRUE(started) << started.error();
    std::unique_ptr<CapturePipeline> pipeline = std::move(*started);
    // The encoder's pace is known once it has done one picture.
    ASSERT_EQ(pipeline->offer({numbered_picture(0), 0}), CapturePipeline::Offer::queued);
    ASSERT_TRUE(wait_until([&] { return encoded.load() == 1; }));
    // Then eight hundred pictures, never more than the grab's queue holds waiting for the converter.
    std::uint64_t queued = 1, most_waiting = 0;
    for (std::int64_t number = 1; number <= 800; ++number) {
        const auto answer = pipeline->offer({numbered_picture(number), number});
        ASSERT_NE(answer, CapturePipeline::Offer::ended);
        if (answer == CapturePipeline::Offer::queued) ++queued;
        if (queued - converted.load() >= queues.grabbed / 2) {
            ASSERT_TRUE(wait_until([&] { return converted.load() == queued; }));
        }
        most_waiting = std::max(most_waiting, queued - encoded.load());
    }
    // Thinned before the room after the converter ran out (the picture in the encoder's hands
    // besides), within the most at the encoder's pace.
    EXPECT_LE(most_waiting, queues.converted + 1)
        << most_waiting << " pictures waited for an encoder that takes 40 ms each";
    EXPECT_LE(double(most_waiting - 1) * std::chrono::duration<double>(each).count(), queues.most_behind_seconds);
    EXPECT_GT(pipeline->dropped(), 0u) << "more pictures were kept than there is room for";
    EXPECT_EQ(pipeline->dropped(), 801 - queued);
    caught_up.store(true);
    ASSERT_TRUE(pipeline->finish());
    EXPECT_EQ(pipeline->kept(), queued);
}

// A stand-in encoder that takes a picture only when the test lets one more through, noting whether
// each was told it is behind; a pipeline over it whose most is 0.8 s and late mark 0.2 s.
struct EncoderSteps {
    std::mutex lock;
    std::condition_variable more;
    std::uint64_t allowed = 0, taken = 0;
    std::vector<bool> behind;
    void allow(std::uint64_t n) {
        std::lock_guard hold(lock);
        allowed = n;
        more.notify_all();
    }
    // Lets everything through when the test ends, so that the pipeline can finish.
    struct Release {
        std::shared_ptr<EncoderSteps> steps;
        ~Release() { steps->allow(1000); }
    };
};

std::unique_ptr<CapturePipeline> stepped_pipeline(const std::shared_ptr<EncoderSteps>& steps) {
    media::CaptureQueues queues = test_queues;
    queues.most_behind_seconds = 0.8;
    queues.late_seconds = 0.2;
    auto started = CapturePipeline::start(
        {"test-convert", "test-encode"},
        [](const AVFrame& source, media::FramePtr) -> media::MediaResult<media::FramePtr> {
            return media::FramePtr(av_frame_clone(&source));
        },
        [steps](AVFrame&, std::int64_t, bool behind) -> media::MediaResult<bool> {
            std::unique_lock hold(steps->lock);
            steps->more.wait(hold, [&] { return steps->taken < steps->allowed; });
            ++steps->taken;
            steps->behind.push_back(behind);
            return {};
        },
        queues);
    EXPECT_TRUE(started) << started.error();
    return started ? std::move(*started) : nullptr;
}

// While the encoder's work waits past the late mark it runs as early as the converter, and
// once it has caught up after it again. The stand-in encoder takes a picture only when the test
// lets one more through.
TEST(CapturePipeline, AnEncoderThatFallsBehindIsRaisedToTheConvertersPriorityUntilItCatchesUp) {
    if (!may_raise_threads()) GTEST_SKIP() << "this process may not raise a thread";
    auto steps = std::make_shared<EncoderSteps>();
    std::unique_ptr<CapturePipeline> pipeline = stepped_pipeline(steps);
    ASSERT_TRUE(pipeline);
    const EncoderSteps::Release release{steps};
    const auto encoder_nice = [] {
        const std::vector<int> nices = nices_of("test-encode");
        return nices.empty() ? 1 : nices.front();
    };
    // The program's group is this process's alone once it leads a session of its own: other test
    // programs of the session would move it too.
    const bool own_group = (::getsid(0) == ::getpid() || ::setsid() >= 0) && group_nice();
    const std::optional<int> group_before = group_nice();
    for (std::int64_t number = 0; number < 5; ++number)
        ASSERT_EQ(pipeline->offer({numbered_picture(number), number}), CapturePipeline::Offer::queued) << number;
    EXPECT_TRUE(wait_until([&] { return encoder_nice() == 0; }))
        << "an encoder that keeps up comes after the converter";
    // The first picture is held until the four after it take the encoder past the late mark at the
    // pace it shows (five at the pace assumed before any is known, a thirtieth of a second, do
    // not).
    ASSERT_TRUE(wait_until([&] { return pipeline->behind_seconds() >= 0.2 * 5 / 4; }));
    steps->allow(1);
    EXPECT_TRUE(wait_until([&] { return encoder_nice() == -5; })) << "the encoder behind was not raised";
    // With it the program's group, which is what a thread's priority counts for among other programs.
    if (own_group) {
        EXPECT_TRUE(wait_until([&] { return group_nice() == std::min(*group_before, -5); }))
            << "the program's group was not raised";
    }
    steps->allow(5);
    ASSERT_TRUE(wait_until([&] { return pipeline->kept() == 5; }));
    EXPECT_TRUE(wait_until([&] { return encoder_nice() == 0; })) << "the encoder stayed raised once caught up";
    if (own_group) {
        EXPECT_TRUE(wait_until([&] { return group_nice() == group_before; })) << "the program's group stayed raised";
    }
    ASSERT_TRUE(pipeline->finish());
    if (own_group) {
        EXPECT_EQ(group_nice(), group_before) << "the program's group stayed raised after the finish";
    }
}

// The encode stage hears that it falls behind by the same rule that raises it, as an ordinary user's
// process does without the right to raise: told from the picture after the backlog passes the late
// mark until it is well below again, so it can encode faster meanwhile.
TEST(CapturePipeline, AnEncoderThatFallsBehindIsToldSoUntilItCatchesUp) {
    auto steps = std::make_shared<EncoderSteps>();
    std::unique_ptr<CapturePipeline> pipeline = stepped_pipeline(steps);
    ASSERT_TRUE(pipeline);
    const EncoderSteps::Release release{steps};
    for (std::int64_t number = 0; number < 5; ++number)
        ASSERT_EQ(pipeline->offer({numbered_picture(number), number}), CapturePipeline::Offer::queued) << number;
    ASSERT_TRUE(wait_until([&] { return pipeline->behind_seconds() >= 0.2 * 5 / 4; }));
    steps->allow(5);
    ASSERT_TRUE(wait_until([&] { return pipeline->kept() == 5; }));
    // Caught up: the next pictures are not behind.
    for (std::int64_t number = 5; number < 7; ++number) {
        ASSERT_EQ(pipeline->offer({numbered_picture(number), number}), CapturePipeline::Offer::queued) << number;
        steps->allow(std::uint64_t(number) + 1);
        ASSERT_TRUE(wait_until([&] { return pipeline->kept() == std::uint64_t(number) + 1; }));
    }
    ASSERT_TRUE(pipeline->finish());
    std::lock_guard hold(steps->lock);
    ASSERT_EQ(steps->behind.size(), 7u);
    EXPECT_FALSE(steps->behind[0]) << "told behind before any work waited";
    EXPECT_TRUE(steps->behind[1]) << "the picture after the backlog passed the late mark was not told";
    EXPECT_FALSE(steps->behind[5]) << "still told behind once caught up";
    EXPECT_FALSE(steps->behind[6]);
}

// What a shell command writes.
std::string program_output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// A stretch of pictures given to a recording's encoder: how many, whether it is told it is behind,
// and the least and most ticks from one picture to the next (drawn at random).
struct Stretch {
    int pictures;
    bool behind;
    int gap_least, gap_most;
};

// One picture of the encoder's own look whose rows move with `n`, so that each differs.
media::FramePtr moving_picture(const AVFrame& look, int n) {
    media::FramePtr f = media::make_frame();
    f->format = look.format;
    f->width = look.width;
    f->height = look.height;
    if (av_frame_get_buffer(f.get(), 32) < 0) return nullptr;
    // The encoder's own picture format: two planes (NV12) or three.
    for (int plane = 0; plane < 3 && f->data[plane] != nullptr; ++plane) {
        const int rows = plane == 0 ? f->height : (f->height + 1) / 2;
        for (int y = 0; y < rows; ++y)
            std::memset(f->data[plane] + std::ptrdiff_t(y) * f->linesize[plane], plane == 0 ? (y + n * 4) & 0xFF : 128,
                        size_t(f->linesize[plane]));
    }
    return f;
}

// The picture times in a file's first video stream, in thirtieths of a second from the first, in
// time order.
std::vector<std::int64_t> picture_ticks(const fs::path& file) {
    std::istringstream times(
        program_output("ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of "
                       "csv=p=0 '" +
                       file.string() + "'"));
    std::vector<std::int64_t> ticks;
    for (double t = 0; times >> t;) ticks.push_back(std::llround(t * 30));
    std::sort(ticks.begin(), ticks.end());
    if (!ticks.empty()) {
        const std::int64_t first = ticks.front();
        for (std::int64_t& t : ticks) t -= first;
    }
    return ticks;
}

// A recording's encoder told it is behind works lighter a step at a time and back once it keeps up,
// in the same file: every picture is there at its tick, and the file decodes without an error, at
// the sizes a screen is recorded at, whatever the ticks between pictures before and after a change
// (a dense stretch followed by a thinned one moves the twin's first decode times before the last
// ones written).
TEST(RecordingEncoder, WorksLighterAStepAtATimeWhileBehindAndBackOnceItKeepsUpInOneFile) {
    using media::RecordingEncoder;
    struct Case {
        int width, height;
        unsigned seed;
        std::vector<Stretch> stretches;
        int lightest_reached, last;  // the lightest step it reaches, and the step it ends at
    };
    const Case cases[] = {
        // Down to the lightest and all the way back; a heavier one that falls behind again at once.
        {640,
         360,
         7,
         {{10, false, 1, 1}, {16, true, 8, 30}, {14, false, 40, 70}, {2, true, 1, 1}, {30, false, 40, 70}},
         media::kLightestTwin,
         0},
        // A short stretch behind, dense: one step, and back.
        {1920, 1080, 11, {{8, false, 1, 2}, {12, true, 1, 3}, {12, false, 30, 40}}, 1, 0},
        // A tick or two apart, behind from the 31st picture to the end.
        {1366, 768, 3, {{30, false, 1, 2}, {45, true, 1, 2}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto dir = std::filesystem::temp_directory_path() / ("korvane-twin-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const auto path = dir / "take.mp4";
        auto output = media::open_output_file(path);
        ASSERT_TRUE(output) << output.error().message();
        auto video = media::open_video_encoder(output->get(), uint32_t(c.width), uint32_t(c.height), 30, 1,
                                               media::kCodecH264, std::nullopt, 60, std::string("libx264"));
        ASSERT_TRUE(video) << video.error().message();
        AVDictionary* raw = nullptr;
        media::set_recording_fragments(&raw);
        ASSERT_GE(avformat_write_header(output->get(), &raw), 0);
        av_dict_free(&raw);
        RecordingEncoder encoder(video->encoder, video->stream_index, AVRational{1, 30}, output->get());
        std::mt19937 random(c.seed);
        std::vector<std::int64_t> ticks;
        std::int64_t tick = -1, changed_at = -1, calm_since = -1, up_at = -1;
        std::int64_t calm_needed = RecordingEncoder::kFirstCalmTicks;
        int n = 0, lightest = 0;
        bool was_behind = false;
        for (const Stretch& stretch : c.stretches) {
            for (int i = 0; i < stretch.pictures; ++i, ++n) {
                tick = n == 0 ? 0 : tick + std::uniform_int_distribution(stretch.gap_least, stretch.gap_most)(random);
                const int before = encoder.lighter_by();
                media::FramePtr f = moving_picture(*video->encoder_frame, n);
                ASSERT_TRUE(f);
                auto done = encoder.encode(*f, tick, stretch.behind);
                ASSERT_TRUE(done) << done.error().message() << " at picture " << n;
                ticks.push_back(tick);
                const int after = encoder.lighter_by();
                EXPECT_EQ(*done, after != before) << n;
                EXPECT_LE(std::abs(after - before), 1) << n;
                if (stretch.behind) calm_since = -1;
                else if (calm_since < 0) calm_since = tick;
                if (stretch.behind && !was_behind) {
                    EXPECT_EQ(after, std::min(before + 1, media::kLightestTwin))
                        << "not lighter at once, picture " << n;
                }
                if (stretch.behind && was_behind && after > before) {
                    EXPECT_GE(tick - changed_at, RecordingEncoder::kSettleTicks) << n;
                }
                if (after > before && up_at >= 0 && tick - up_at < calm_needed) calm_needed *= 2;
                if (after < before) {
                    EXPECT_FALSE(stretch.behind) << n;
                    EXPECT_GE(tick - calm_since, calm_needed)
                        << "went back before it kept up long enough, picture " << n;
                    up_at = tick;
                }
                if (after != before) changed_at = tick;
                was_behind = stretch.behind;
                lightest = std::max(lightest, after);
            }
        }
        EXPECT_EQ(lightest, c.lightest_reached);
        EXPECT_EQ(encoder.lighter_by(), c.last);
        ASSERT_TRUE(encoder.finish());
        ASSERT_GE(av_write_trailer(output->get()), 0);
        ASSERT_TRUE(media::close_output(*output));
        EXPECT_EQ(picture_ticks(path), ticks);
        // Decoded whole without a word from the decoder.
        EXPECT_EQ(program_output("ffmpeg -v error -i '" + path.string() + "' -f null - 2>&1"), "");
        std::filesystem::remove_all(dir);
    }
}

// A screen recording whose encoder looks too late for the machine works lighter, at once and again
// after a while still behind, and stays one whole file: every picture kept is in it and decodes.
TEST_F(ScreenRecordingTest, AnEncoderThatStaysBehindWorksLighterAndTheFileStaysWhole) {
    const fs::path out = dir_.path / "late.mp4";
    media::CaptureCounts counts;
    counts.looks_late.store(true);
    std::atomic<bool> stop{false};
    auto [tx, rx] = base::Channel<media::StartSignal>::unbounded();
    std::expected<void, media::RecordError> ended;
    std::thread recording([&] { ended = media::record_screen(out, stop, tx, true, display_.name(), &counts); });
    const bool lighter = wait_until([&] { return counts.encoder_lighter_by.load() >= 2; });
    stop.store(true);
    recording.join();
    ASSERT_TRUE(lighter) << "still " << counts.encoder_lighter_by.load() << " steps lighter";
    ASSERT_TRUE(ended) << ended.error();
    expect_recording(out, 640, 360, 5);
    EXPECT_EQ(picture_ticks(out).size(), counts.kept.load());
    EXPECT_EQ(program_output("ffmpeg -v error -i '" + out.string() + "' -f null - 2>&1"), "");
}

// The share kept follows the encoder once half the most waits, and the pictures kept are spread
// evenly over the ticks, whatever ticks the grab skipped.
TEST(CapturePipeline, FewerPicturesAreKeptEvenlyOnceTheEncoderFallsBehind) {
    struct Share {
        double seconds_per_picture, behind, share;
    };
    const Share shares[] = {
        {1.0 / 15, 0.0, 1.0},     {1.0 / 15, 0.99, 1.0}, {1.0 / 15, 1.0, 0.75},
        {1.0 / 15, 1.5, 0.5},     {1.0 / 15, 2.0, 0.25}, {1.0 / 60, 1.5, 1.0},
        {1.0 / 20, 1.5, 2.0 / 3}, {10.0, 1.5, 1.0 / 30}, {0.0, 5.0, 1.0},
    };
    for (const Share& c : shares)
        EXPECT_NEAR(media::kept_share(c.seconds_per_picture, c.behind, 2.0), c.share, 1e-9)
            << c.seconds_per_picture << " s a picture, " << c.behind << " s behind";

    struct Case {
        const char* what;
        double share;
        std::vector<std::int64_t> ticks;
        std::vector<std::int64_t> kept;
    };
    const Case cases[] = {
        {"all", 1.0, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {"a half", 0.5, {0, 1, 2, 3, 4, 5, 6}, {0, 2, 4, 6}},
        {"two thirds", 2.0 / 3, {0, 1, 2, 3, 4, 5, 6}, {0, 2, 3, 5, 6}},
        {"a third", 1.0 / 3, {0, 1, 2, 3, 4, 5, 6}, {0, 3, 6}},
        // A skipped tick counts: a half after a gap of two keeps the next one at once.
        {"a half, ticks skipped", 0.5, {0, 2, 3, 4, 7, 8}, {0, 2, 4, 7}},
        // A long pause is not followed by a burst.
        {"a half after a pause", 0.5, {0, 10, 11, 12}, {0, 10, 12}},
    };
    for (const Case& c : cases) {
        media::PicturePace pace;
        std::vector<std::int64_t> kept;
        for (const std::int64_t tick : c.ticks)
            if (pace.keep(tick, c.share)) kept.push_back(tick);
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

// A clock the test moves: a wait ends at its instant plus the lateness the case gives that wake, and
// a grab takes the time the case gives it.
class SteppedClock final : public media::GrabClock {
public:
    media::RecordClock::time_point now() override { return now_; }
    void wait_until(media::RecordClock::time_point when) override {
        ++waits;
        EXPECT_GT(when, now_) << "a wait for an instant already past";
        now_ = std::max(now_, when) + late_wake;
        late_wake = {};
    }
    void pass(std::chrono::microseconds d) { now_ += d; }

    std::chrono::microseconds late_wake{};
    int waits = 0;

private:
    media::RecordClock::time_point now_ = media::RecordClock::time_point{} + std::chrono::hours(1);
};

TEST(GrabPacer, AsksAtEachTickAndAfterALateWakeOrASlowGrabAtOnceForTheTickItFallsIn) {
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    struct Grab {
        milliseconds late_wake{0};  // how late the wake before this grab is
        milliseconds takes{2};      // how long the device takes to give the picture
    };
    struct Case {
        const char* what;
        std::vector<Grab> grabs;
        std::vector<std::int64_t> ticks;
        std::vector<double> began_ms;  // when each grab began, from the first
        int waits;
    };
    const Case cases[] = {
        {"on time", {{}, {}, {}, {}, {}}, {0, 1, 2, 3, 4}, {0, 33.333, 66.667, 100, 133.333}, 4},
        // Woken 40 ms after tick 3's instant: that grab is tick 4's, and the next waits for tick 5.
        {"a late wake",
         {{}, {}, {}, {milliseconds(40)}, {}, {}},
         {0, 1, 2, 4, 5, 6},
         {0, 33.333, 66.667, 140, 166.667, 200},
         5},
        // A grab at tick 2 that takes 100 ms: the next one begins at once, for tick 5, with no wait for
        // tick 3 or 4, already past.
        {"a slow grab",
         {{}, {}, {milliseconds(0), milliseconds(100)}, {}, {}},
         {0, 1, 2, 5, 6},
         {0, 33.333, 66.667, 166.667, 200},
         3},
        // A grab that ends 7 ms past the next tick's instant: the next begins at once and still has its
        // own tick.
        {"a grab just past the next tick",
         {{}, {milliseconds(0), milliseconds(40)}, {}, {}},
         {0, 1, 2, 3},
         {0, 33.333, 73.333, 100},
         2},
    };
    for (const Case& c : cases) {
        SteppedClock clock;
        media::GrabPacer pacer(clock);
        std::vector<std::int64_t> ticks;
        std::vector<double> began_ms;
        std::optional<media::RecordClock::time_point> first;
        for (const Grab& g : c.grabs) {
            clock.late_wake = microseconds(g.late_wake);
            const media::RecordClock::time_point began = pacer.wait_for_next();
            clock.pass(microseconds(g.takes));
            ticks.push_back(pacer.grabbed(began));
            if (!first) first = began;
            began_ms.push_back(std::chrono::duration<double, std::milli>(began - *first).count());
        }
        EXPECT_EQ(ticks, c.ticks) << c.what;
        ASSERT_EQ(began_ms.size(), c.began_ms.size()) << c.what;
        for (std::size_t i = 0; i < began_ms.size(); ++i)
            EXPECT_NEAR(began_ms[i], c.began_ms[i], 0.001) << c.what << ", grab " << i;
        EXPECT_EQ(clock.waits, c.waits) << c.what;
        EXPECT_EQ(pacer.start(), *first) << c.what;
    }
}

TEST(CapturePipeline, AFailingStageEndsTheGrabAndFinishGivesItsError) {
    struct Case {
        const char* what;
        bool convert_fails;
    };
    for (const Case c : {Case{"convert", true}, Case{"encode", false}}) {
        auto started = CapturePipeline::start(
            {"test-convert", "test-encode"},
            [&c](const AVFrame& source, media::FramePtr) -> media::MediaResult<media::FramePtr> {
                if (c.convert_fails) return media::fail(AVERROR(EIO));
                return media::FramePtr(av_frame_clone(&source));
            },
            [](AVFrame&, std::int64_t, bool) -> media::MediaResult<bool> { return media::fail(AVERROR(ENOSPC)); });
        ASSERT_TRUE(started) << started.error();
        std::unique_ptr<CapturePipeline> pipeline = std::move(*started);
        std::int64_t number = 0;
        EXPECT_TRUE(wait_until([&] {
            ++number;
            return pipeline->offer({numbered_picture(number), number}) == CapturePipeline::Offer::ended;
        })) << c.what;
        auto finished = pipeline->finish();
        ASSERT_FALSE(finished) << c.what;
        // The stage's code is kept, so the person reads its cause.
        EXPECT_EQ(finished.error().code, c.convert_fails ? AVERROR(EIO) : AVERROR(ENOSPC)) << c.what;
        EXPECT_TRUE(finished.error().detail.ends_with(
            media::media_error(c.convert_fails ? AVERROR(EIO) : AVERROR(ENOSPC)).message()))
            << finished.error();
        EXPECT_EQ(pipeline->kept(), 0u) << c.what;
    }
}

// A stage that throws part-way (out of memory) ends the grab like a failing one: what it had done is
// kept for the file to be finished, and finish names what failed.
TEST(CapturePipeline, AStageThatThrowsPartWayKeepsWhatWasDoneAndSaysWhatFailed) {
    struct Case {
        const char* what;
        bool convert_throws;
        std::string error;
    };
    for (const Case& c : {Case{"convert", true, "Converting the pictures failed (std::bad_alloc)."},
                          Case{"encode", false, "Encoding the pictures failed (std::bad_alloc)."}}) {
        std::atomic<int> converted{0}, encoded{0};
        auto started = CapturePipeline::start(
            {"test-convert", "test-encode"},
            [&](const AVFrame& source, media::FramePtr) -> media::MediaResult<media::FramePtr> {
                if (c.convert_throws && converted.fetch_add(1) == 3) throw std::bad_alloc();
                return media::FramePtr(av_frame_clone(&source));
            },
            [&](AVFrame&, std::int64_t, bool) -> media::MediaResult<bool> {
                if (!c.convert_throws && encoded.fetch_add(1) == 3) throw std::bad_alloc();
                return {};
            });
        ASSERT_TRUE(started) << started.error();
        std::unique_ptr<CapturePipeline> pipeline = std::move(*started);
        std::int64_t number = 0;
        EXPECT_TRUE(wait_until([&] {
            ++number;
            return pipeline->offer({numbered_picture(number), number}) == CapturePipeline::Offer::ended;
        })) << c.what;
        auto finished = pipeline->finish();
        ASSERT_FALSE(finished) << c.what;
        EXPECT_EQ(finished.error().detail, c.error) << c.what;
        EXPECT_EQ(pipeline->kept(), 3u) << c.what;
    }
}

}  // namespace
