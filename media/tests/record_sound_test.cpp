// Sound capture to WAV without a device: blocks go through the real data callbacks, channel and
// "sound-writer" thread into real files, read back byte by byte and by ffprobe.
#include "tests/support/file_size_limit.hpp"
#include "media/tests/record_sound_support.hpp"
#include "media/tests/record_support.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <exception>
#include <future>
#include <new>
#include <stdexcept>
#include <system_error>
#include <limits>
#include <thread>

namespace record_sound_test {
namespace {

using namespace soundtest;
using recordtest::wait_until;

TEST(WavWriter, SamplesAreClampedScaledAndCutTowardZero) {
    const struct {
        float in;
        std::int16_t out;
    } cases[] = {{1.5f, 32767},
                 {-1.5f, -32767},
                 {1.0f, 32767},
                 {-1.0f, -32767},
                 {0.5f, 16383},
                 {0.25f, 8191},
                 {-0.25f, -8191},
                 {0.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 32767}};
    for (const auto& c : cases) EXPECT_EQ(media::wav_sample(c.in), c.out) << c.in;
}

TEST(WavWriter, TheHeaderIsRefreshedAfterEachSecondOfSound) {
    ScratchDir dir("wav-header");
    const struct {
        std::uint32_t rate;
        std::uint16_t channels;
        std::uint32_t second_bytes;
    } cases[] = {{48000, 1, 96000}, {44100, 2, 176400}};
    for (const auto& c : cases) {
        const fs::path file = dir.path / ("take-" + std::to_string(c.rate) + ".wav");
        auto writer = media::WavWriter::create(file, c.rate, c.channels);
        ASSERT_TRUE(writer) << writer.error();
        EXPECT_EQ(read_wav(file).riff_size(), 36u);
        // One frame short of a second: the header on disk still says empty.
        const std::vector<float> almost((c.second_bytes / 2) - c.channels, 0.25f);
        ASSERT_TRUE(writer->write_samples(almost));
        EXPECT_EQ(read_wav(file).data_length(), 0u);
        ASSERT_TRUE(writer->write_samples(std::vector<float>(c.channels, 0.25f)));
        const WavFile after = read_wav(file);
        EXPECT_EQ(after.data_length(), c.second_bytes);
        EXPECT_EQ(after.riff_size(), 36u + c.second_bytes);
        EXPECT_EQ(after.bytes.size(), 44u + c.second_bytes) << "the samples are flushed with the header";
        EXPECT_EQ(after.channels(), c.channels);
        EXPECT_EQ(after.rate(), c.rate);
        EXPECT_EQ(after.u32(28), c.rate * c.channels * 2u);
        EXPECT_EQ(after.u16(32), c.channels * 2u);
        EXPECT_EQ(after.u16(34), 16u);
        // The file is a whole WAV at that moment already.
        EXPECT_NEAR(probe_seconds(file), 1.0, 0.001);
    }
}

TEST(WavWriter, HeaderLengthStaysAtTheCapWhileTheSamplesGoOn) {
    ScratchDir dir("wav-cap");
    const fs::path file = dir.path / "long.wav";
    auto writer = media::WavWriter::create(file, 8000, 1, 1000);
    ASSERT_TRUE(writer) << writer.error();
    ASSERT_TRUE(writer->write_samples(std::vector<float>(20000, 0.1f)));
    ASSERT_TRUE(writer->close());
    const WavFile wav = read_wav(file);
    EXPECT_EQ(wav.data_length(), 1000u);
    EXPECT_EQ(wav.riff_size(), 1036u);
    EXPECT_EQ(wav.bytes.size(), 44u + 40000u);
    // The default cap keeps 36 + length within 32 bits.
    const std::vector<std::uint8_t> huge = media::wav_header(48000, 2, 5'000'000'000ull);
    EXPECT_EQ(huge[40] | huge[41] << 8 | huge[42] << 16 | std::uint32_t(huge[43]) << 24, 4294967259u);
    EXPECT_EQ(huge[4] | huge[5] << 8 | huge[6] << 16 | std::uint32_t(huge[7]) << 24, 4294967295u);
}

// A name already taken is never opened, followed or emptied: an earlier take, a FIFO (which would
// hold the writer in its open) and a link to a device each keep their name, and the take goes to the
// next free one.
TEST(WavWriter, ATakenNameIsLeftAloneAndTheTakeGetsTheNextFreeOne) {
    ScratchDir dir("wav-taken");
    const fs::path old_take = dir.path / "take.wav", fifo = dir.path / "fifo.wav", zero = dir.path / "zero.wav";
    { std::ofstream(old_take) << "an earlier take"; }
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path& asked : {old_take, fifo, zero}) {
        auto writer = media::WavWriter::create(asked, 8000, 1);
        ASSERT_TRUE(writer) << writer.error();
        const fs::path second = dir.path / (asked.stem().string() + " 2.wav");
        EXPECT_EQ(writer->path(), second);
        ASSERT_TRUE(writer->write_samples(std::vector<float>(8000, 0.1f)));
        ASSERT_TRUE(writer->close());
        EXPECT_EQ(read_wav(second).data_length(), 16000u);
    }
    EXPECT_EQ(fs::file_size(old_take), 15u);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(zero));
    // A third take of the same name goes on counting.
    auto third = media::WavWriter::create(old_take, 8000, 1);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->path(), dir.path / "take 3.wav");
}

// A capture fed by the microphone callback as a device would feed it.
struct FedCapture {
    std::optional<media::AudioRecorder> recorder;
    std::optional<media::MicBlockCallback> callback;

    FedCapture(const fs::path& file, std::uint32_t rate, std::uint16_t device_channels,
               const media::SoundCaptureLimits& limits = {}) {
        auto sink = media::start_sound_capture(file, rate, 1, limits);
        EXPECT_TRUE(sink) << (sink ? std::string() : sink.error().detail);
        if (!sink) return;
        auto shared = std::make_shared<media::MicShared>();
        callback.emplace(sink->sender(), device_channels, shared);
        recorder.emplace(nullptr, std::move(*sink), file, shared);
    }
    std::expected<media::SoundFile, std::string> finish() {
        callback.reset();
        return std::move(*recorder).finish();
    }
};

// A microphone a quarter second behind when it started: it hands on what it had kept in one block.
// Its own timing of the stream says when the first sample was captured.
struct BehindMicrophone final : media::SoundInputStream {
    std::optional<media::RecordClock::time_point> timed_first;
    std::expected<void, std::string> start() override { return {}; }
    std::optional<media::RecordClock::time_point> first_sample_at() const override { return timed_first; }
};

// The first sample is where the device's own timing puts it; never later than the blocks' arrivals
// allow (a block never comes before its sound was captured), and by the arrivals alone until the
// device has answered. Neither is moved by how far behind the device was at the start.
TEST(SoundCapture, TheFirstSampleIsTheDevicesOwnTimingNoLaterThanTheBlocksArrivals) {
    ScratchDir dir("first-sample");
    constexpr std::uint32_t rate = 48000;
    constexpr double kept = 0.25;  // what the device held when the take started
    using Clock = media::RecordClock;
    const auto seconds = [](double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    const struct {
        const char* name;
        std::optional<double> timed_before_block;  // the device's first sample, this long before the block came
        bool by_arrival;                           // the arrival bound is what is expected
    } cases[] = {
        {"the device's timing", kept + 0.004, false},
        {"no answer yet", std::nullopt, true},
        {"an answer later than the block allows", 0.1, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path file = dir.path / ("take" + std::to_string(n++) + ".wav");
        auto sink = media::start_sound_capture(file, rate, 1);
        ASSERT_TRUE(sink) << sink.error();
        auto shared = std::make_shared<media::MicShared>();
        std::optional<media::MicBlockCallback> callback;
        callback.emplace(sink->sender(), 1, shared, rate);
        auto device = std::make_unique<BehindMicrophone>();
        BehindMicrophone* mic = device.get();
        media::AudioRecorder recorder(std::move(device), std::move(*sink), file, shared);
        ASSERT_TRUE(recorder.start());
        const Clock::time_point before = Clock::now();
        if (c.timed_before_block) mic->timed_first = before - seconds(*c.timed_before_block);
        (*callback)(std::vector<float>(std::size_t(kept * rate), 0.1f));
        const Clock::time_point after = Clock::now();
        const std::optional<Clock::time_point> first = recorder.first_sample_at();
        ASSERT_TRUE(first) << c.name;
        // Milliseconds from the block's coming less its length, and its leaving less its length.
        const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        const double from_before = ms(*first - (before - seconds(kept)));
        const double from_after = ms(*first - (after - seconds(kept)));
        if (c.by_arrival) {
            EXPECT_GE(from_before, 0.0) << c.name;
            EXPECT_LE(from_after, 0.0) << c.name;
        } else {
            EXPECT_NEAR(ms(*first - *mic->timed_first), 0.0, 1e-3) << c.name;
        }
        callback.reset();
        auto done = std::move(recorder).finish();
        ASSERT_TRUE(done) << done.error();
        EXPECT_NEAR(done->seconds, kept, 1e-9) << c.name;
    }
}

TEST(SoundCapture, TheMicrophoneIsSavedAsMonoMeansWithItsLevelAndPeak) {
    ScratchDir dir("mic-mono");
    const struct {
        std::uint16_t channels;
        std::vector<float> frame;
        std::int16_t saved;
        float level;
    } cases[] = {
        {2, {0.4f, -0.4f}, 0, 0.0f},
        {2, {0.4f, -0.2f}, 3276, 0.1f},
        {1, {-0.5f}, -16383, 0.5f},
        {3, {0.3f, 0.3f, std::numeric_limits<float>::quiet_NaN()}, 0, 0.0f},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path file = dir.path / ("mic" + std::to_string(n++) + ".wav");
        FedCapture capture(file, 8000, c.channels);
        ASSERT_TRUE(capture.recorder);
        EXPECT_FALSE(capture.recorder->first_sound_at());
        std::vector<float> block;
        for (int i = 0; i < 80; ++i) block.insert(block.end(), c.frame.begin(), c.frame.end());
        (*capture.callback)(block);
        EXPECT_TRUE(capture.recorder->first_sound_at());
        EXPECT_NEAR(capture.recorder->meter_level(), c.level, 1e-6);
        auto done = capture.finish();
        ASSERT_TRUE(done) << done.error();
        EXPECT_NEAR(done->seconds, 0.01, 1e-9);
        const std::vector<std::int16_t> samples = read_wav(file).samples();
        ASSERT_EQ(samples.size(), 80u);
        EXPECT_EQ(samples.front(), c.saved);
        EXPECT_EQ(read_wav(file).channels(), 1u);
    }
}

TEST(SoundCapture, ThePeakNeverFallsAndTheLevelFollowsTheLatestBlock) {
    ScratchDir dir("mic-peak");
    FedCapture capture(dir.path / "peak.wav", 8000, 1);
    ASSERT_TRUE(capture.recorder);
    EXPECT_EQ(capture.recorder->meter_level(), 0.0f);
    const float values[] = {0.2f, 0.7f, 0.1f, 1.5f, 0.0f};
    float highest = 0.0f;
    for (const float v : values) {
        feed(*capture.callback, 8000, 1, 0.01, v);
        highest = std::max(highest, v);
        EXPECT_EQ(capture.recorder->meter_level(), v) << "a level above 1 is shown as it is";
        EXPECT_EQ(capture.recorder->peak_level(), highest);
    }
    ASSERT_TRUE(capture.finish());
}

TEST(SoundCapture, TheFileParsesWhileRecordingAndHoldsEverythingOnceFinished) {
    ScratchDir dir("mic-live");
    const fs::path file = dir.path / "nested" / "folder" / "take.wav";
    FedCapture capture(file, 48000, 2);
    ASSERT_TRUE(capture.recorder);
    feed(*capture.callback, 48000, 2, 1.5, 0.25f);
    ASSERT_TRUE(wait_until([&] { return capture.recorder->recorded_seconds() >= 1.5; }));
    // Still recording: the header written after the first second makes the file readable.
    EXPECT_EQ(probe_sound(file), "pcm_s16le,48000,1\n1.000000");
    EXPECT_FALSE(capture.recorder->heard_nothing());
    auto done = capture.finish();
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(done->path, file);
    EXPECT_DOUBLE_EQ(done->seconds, 1.5);
    EXPECT_FALSE(done->write_error);
    EXPECT_NEAR(probe_seconds(file), 1.5, 1e-6);
    for (const std::int16_t s : read_wav(file).samples()) ASSERT_EQ(s, 8191);
}

TEST(SoundCapture, ACaptureWithoutSoundIsAnEmptyValidFile) {
    ScratchDir dir("mic-empty");
    const fs::path file = dir.path / "empty.wav";
    FedCapture capture(file, 48000, 1);
    ASSERT_TRUE(capture.recorder);
    auto done = capture.finish();
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(done->seconds, 0.0);
    EXPECT_FALSE(done->write_error);
    const WavFile wav = read_wav(file);
    EXPECT_EQ(wav.bytes.size(), 44u);
    EXPECT_EQ(wav.data_length(), 0u);
    EXPECT_EQ(wav.bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(probe_sound(file).substr(0, 18), "pcm_s16le,48000,1\n");
}

TEST(SoundCapture, SilenceIsNoticedOnlyAfterThreeSeconds) {
    ScratchDir dir("mic-silence");
    const struct {
        float value;
        bool nothing_at_2_9;
        bool nothing_at_3_5;
    } cases[] = {{0.0f, false, true}, {0.002f, false, false}, {-0.0019f, false, true}, {0.3f, false, false}};
    int n = 0;
    for (const auto& c : cases) {
        FedCapture capture(dir.path / ("quiet" + std::to_string(n++) + ".wav"), 8000, 1);
        ASSERT_TRUE(capture.recorder);
        feed(*capture.callback, 8000, 1, 2.9, c.value);
        ASSERT_TRUE(wait_until([&] { return capture.recorder->recorded_seconds() >= 2.9 - 1e-9; }));
        EXPECT_EQ(capture.recorder->heard_nothing(), c.nothing_at_2_9) << c.value;
        feed(*capture.callback, 8000, 1, 0.6, c.value);
        ASSERT_TRUE(wait_until([&] { return capture.recorder->recorded_seconds() >= 3.5 - 1e-9; }));
        EXPECT_EQ(capture.recorder->heard_nothing(), c.nothing_at_3_5) << c.value;
        ASSERT_TRUE(capture.finish());
    }
}

TEST(SoundCapture, TheComputerSoundIsSavedAsStereoPairsAndHeardAboveTheFloor) {
    const std::vector<float> mono{0.3f, -0.1f};
    EXPECT_EQ(media::to_stereo_pairs(mono, 1), (std::vector<float>{0.3f, 0.3f, -0.1f, -0.1f}));
    EXPECT_EQ(media::to_stereo_pairs(mono, 0), (std::vector<float>{0.3f, 0.3f, -0.1f, -0.1f}));
    const std::vector<float> surround{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    EXPECT_EQ(media::to_stereo_pairs(surround, 3), (std::vector<float>{0.1f, 0.2f, 0.4f, 0.5f, 0.7f, 0.7f}));

    ScratchDir dir("system-sound");
    const fs::path file = dir.path / "system.wav";
    auto sink = media::start_sound_capture(file, 8000, 2);
    ASSERT_TRUE(sink) << sink.error();
    auto shared = std::make_shared<media::SystemSoundShared>();
    std::optional<media::SystemSoundBlockCallback> callback(std::in_place, sink->sender(), 1, shared);
    media::SystemSoundRecorder recorder(nullptr, std::move(*sink), file, shared);
    feed(*callback, 8000, 1, 0.05, 0.002f);
    EXPECT_FALSE(recorder.heard_anything()) << "exactly the floor is not sound";
    EXPECT_TRUE(recorder.first_sound_at());
    feed(*callback, 8000, 1, 0.05, -0.0021f);
    EXPECT_TRUE(recorder.heard_anything());
    feed(*callback, 8000, 1, 0.05, 0.0f);
    EXPECT_TRUE(recorder.heard_anything()) << "the flag is never cleared";
    callback.reset();
    auto done = std::move(recorder).finish();
    ASSERT_TRUE(done) << done.error();
    EXPECT_NEAR(done->seconds, 0.15, 1e-9);
    const WavFile wav = read_wav(file);
    EXPECT_EQ(wav.channels(), 2u);
    const std::vector<std::int16_t> samples = wav.samples();
    ASSERT_EQ(samples.size(), 2400u);
    EXPECT_EQ(samples[0], 65);
    EXPECT_EQ(samples[1], 65);
    EXPECT_EQ(samples[400 * 2 + 1], -68);
    EXPECT_EQ(samples[800 * 2], 0);
}

TEST(SoundCapture, AFolderOrFileThatCannotBeMadeSaysSo) {
    ScratchDir dir("sound-refused");
    const fs::path blocker = dir.path / "a file";
    previewtest::write_bytes(blocker, 3);
    // (A name that is taken, even by a folder, is left alone for the next free one; a name no file
    // system takes cannot be.)
    // Each fails with the system's code, which chooses the sentence, and the system's words for app.log.
    const struct {
        fs::path path;
        int code;
        std::string detail;
    } cases[] = {{blocker / "Recordings" / "take.wav", AVERROR(ENOTDIR), "making the sound file's folder: "},
                 {dir.path / (std::string(300, 'x') + ".wav"), AVERROR(ENAMETOOLONG), "starting the sound file: "}};
    for (const auto& c : cases) {
        auto sink = media::start_sound_capture(c.path, 48000, 1);
        ASSERT_FALSE(sink);
        EXPECT_EQ(sink.error().code, c.code) << sink.error();
        EXPECT_TRUE(sink.error().detail.starts_with(c.detail)) << sink.error();
        EXPECT_EQ(sink.error().detail.substr(c.detail.size()), media::media_error(c.code).message()) << sink.error();
        EXPECT_TRUE(sink.error().sentence.empty()) << sink.error().sentence;
    }
}

using testsupport::FileSizeLimit;

TEST(SoundCapture, AFullDiskStopsSavingButKeepsWhatWasSaved) {
    ScratchDir dir("sound-full");
    const fs::path file = dir.path / "full.wav";
    std::expected<media::SoundFile, std::string> done = std::unexpected(std::string());
    std::optional<std::string> error;
    {
        // Room for the header and two seconds of 48 kHz mono, and a few bytes more.
        FileSizeLimit limit(44 + 2 * 96000 + 100);
        FedCapture capture(file, 48000, 1);
        ASSERT_TRUE(capture.recorder);
        feed(*capture.callback, 48000, 1, 3.0, 0.5f);
        ASSERT_TRUE(wait_until([&] { return capture.recorder->write_error().has_value(); }));
        error = capture.recorder->write_error();
        feed(*capture.callback, 48000, 1, 1.0, 0.5f);
        done = capture.finish();
    }
    // The words are the system's, for app.log; the code chooses what the person reads.
    EXPECT_EQ(error, "The recording stopped saving (File too large).");
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(done->write_error, error);
    EXPECT_EQ(done->write_error_code, AVERROR(EFBIG));
    EXPECT_NEAR(done->seconds, 2.0, 0.01);
    // The header matches the whole frames that reached the file.
    const WavFile wav = read_wav(file);
    EXPECT_EQ(wav.data_length(), std::uint32_t(std::lround(done->seconds * 96000)));
    EXPECT_NEAR(probe_seconds(file), done->seconds, 1e-4);
}

// A take whose last samples still wait in the write buffer when the file meets its limit: the close's
// failure is told, and the header counts the whole frames that reached the file.
TEST(SoundCapture, AFailedCloseIsToldAndTheHeaderCountsWhatReachedTheFile) {
    ScratchDir dir("sound-close");
    const fs::path file = dir.path / "short.wav";
    std::expected<media::SoundFile, std::string> done = std::unexpected(std::string());
    {
        FileSizeLimit limit(44 + 2000);
        FedCapture capture(file, 48000, 1);
        ASSERT_TRUE(capture.recorder);
        feed(*capture.callback, 48000, 1, 3000.0 / 48000.0, 0.5f);  // 6000 bytes, less than the buffer
        done = capture.finish();
    }
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(done->write_error, "The recording stopped saving (File too large).");
    EXPECT_EQ(done->write_error_code, AVERROR(EFBIG));
    EXPECT_EQ(read_wav(file).data_length(), 2000u);
}

TEST(SoundCapture, AWriterTooFarBehindStopsSavingAndDropsLaterSound) {
    // Nothing takes the blocks, as when the writer is held up: sound beyond the waiting limit is
    // refused instead of queuing without bound, and saving counts as failed. (A held-up file cannot be
    // made here: a recording never opens a FIFO, and any other file keeps up or not as the machine
    // allows.)
    auto shared = std::make_shared<media::sound_detail::SinkShared>();
    shared->max_waiting_samples = 48000;  // one second of 48 kHz mono
    auto [tx, rx] = base::Channel<std::vector<float>>::unbounded();
    std::optional<media::MicBlockCallback> callback;
    callback.emplace(media::SoundBlockSender(std::move(tx), shared), 1, std::make_shared<media::MicShared>());
    feed(*callback, 48000, 1, 3.0, 0.5f);
    EXPECT_EQ(shared->error_text(), std::string(media::sound_backlog_text));
    // What a writer would still get: the blocks accepted before the limit, and nothing after it.
    callback.reset();
    std::uint64_t queued = 0;
    while (std::optional<std::vector<float>> block = rx.recv()) queued += block->size();
    EXPECT_GT(queued, 24000u);
    EXPECT_LE(queued, 48000u) << "sound after the limit was dropped";
    EXPECT_EQ(shared->waiting_samples.load(), queued);
}

// What the sound writer (or the grab) throws carries a code by what it is, which chooses the sentence
// as a failed write's does: a failed allocation is out of memory, a system error its own code.
TEST(SoundCapture, AThrowCarriesTheCodeOfWhatWasThrown) {
    const struct {
        const char* what;
        std::exception_ptr thrown;
        int code;
    } cases[] = {
        {"a failed allocation", std::make_exception_ptr(std::bad_alloc()), AVERROR(ENOMEM)},
        {"a system error", std::make_exception_ptr(std::system_error(EIO, std::system_category())), AVERROR(EIO)},
        {"a file system error",
         std::make_exception_ptr(fs::filesystem_error("writing", std::make_error_code(std::errc::no_space_on_device))),
         AVERROR(ENOSPC)},
        {"an error of another kind",
         std::make_exception_ptr(std::system_error(std::make_error_code(std::future_errc::no_state))), AVERROR_BUG},
        {"anything else", std::make_exception_ptr(std::runtime_error("oops")), AVERROR_BUG},
        {"not an exception", std::make_exception_ptr(7), AVERROR_BUG},
    };
    for (const auto& c : cases) EXPECT_EQ(media::thrown_error_code(c.thrown), c.code) << c.what;
}

}  // namespace
}  // namespace record_sound_test
