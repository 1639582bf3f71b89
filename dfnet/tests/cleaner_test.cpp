#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <thread>

#include "dfnet/clean_job.hpp"
#include "dfnet/tests/standin.hpp"
#include "tests/support/poll.hpp"

namespace {

using namespace dfnet;

// Throws instead of asserting, because GoogleTest's ASSERT macros return without a value and
// cannot be used in a function that returns one. The exception fails the calling test with the
// loader's own text.
VoiceCleaner cleaner(const std::string& variant) {
    auto c = load_voice_clean_from(dfnet_test::standin_params(variant));
    if (!c) throw std::runtime_error(c.error().text);
    return std::move(*c);
}

// The caller gives the seed, so a failing test can be repeated with the same samples.
std::vector<float> noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.4f, 0.4f);
    std::vector<float> v(n);
    for (auto& x : v) x = u(rng);
    return v;
}

TEST(VoiceCleaner, HidesTheLatencyWhateverTheSplit) {
    auto c = cleaner("identity");
    // 1440 samples are three hops of 480, which is the `- 3` in the size expected below.
    EXPECT_EQ(c.delay, 1440u);
    const auto in = noise(48000 / 10 + 123, 1);  // not a whole number of hops
    std::vector<float> out;
    std::size_t fed = 0;
    // The running totals are 1, 701, 1701, 1920 and 1921: one piece ends exactly on a hop boundary
    // and the next goes a single sample past it.
    for (std::size_t piece : {1u, 700u, 1000u, 219u, 1u}) {  // 1921 samples fed in all
        ASSERT_TRUE(clean_voice(c, std::span(in).subspan(fed, piece), out));
        fed += piece;
        // Output comes in whole hops, three behind the input: at 1920 it is 1920 / 480 - 3 = 1
        // hop, and still 1 hop at 1921. The separate case below 1920 is needed because the
        // arithmetic is unsigned: with 1 sample fed, 0 - 3 would wrap to a huge count.
        EXPECT_EQ(out.size(), fed < 1920 ? 0u : (fed / 480 - 3) * 480) << fed;
    }
    ASSERT_TRUE(clean_voice(c, std::span(in).subspan(fed), out));
    // Finishing drains the hops still held back and the 123 samples that fill no hop (4923 = 10 *
    // 480 + 123), so the output ends up as long as the input and sample i answers to input i.
    ASSERT_TRUE(finish_voice_clean(c, out));
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 1e-5f) << i;
}

TEST(VoiceCleaner, NonFiniteInputIsCleanedAsZero) {
    auto c = cleaner("identity");
    std::vector<float> in(4800, 0.25f);
    in[100] = std::numeric_limits<float>::quiet_NaN();
    in[200] = std::numeric_limits<float>::infinity();
    std::vector<float> out;
    ASSERT_TRUE(clean_voice(c, in, out));
    ASSERT_TRUE(finish_voice_clean(c, out));
    // With the latency taken out, index 100 of the output is index 100 of the input. The check at
    // 300 shows that the neighbours are not spoiled: a NaN let into the transform would spread
    // over its whole window.
    EXPECT_NEAR(out[100], 0.0f, 1e-5f);
    EXPECT_NEAR(out[200], 0.0f, 1e-5f);
    EXPECT_NEAR(out[300], 0.25f, 1e-5f);
}

TEST(VoiceCleaner, FailedHopsPassTheRawVoiceThenStopTheJob) {
    auto c = cleaner("nan");
    // One hop short of the limit, so this call still succeeds and the single hop further down is
    // the one that reaches it.
    const auto in = noise(480 * (kMaxFailedHopsInARow - 1), 2);
    std::vector<float> out;
    ASSERT_TRUE(clean_voice(c, in, out));
    // Every hop failed: each was replaced by the input of the same instants, and the network
    // was built anew each time.
    EXPECT_EQ(c.rebuilds, kMaxFailedHopsInARow - 1);
    ASSERT_EQ(out.size(), in.size() - 1440);
    // Compared exactly, without a tolerance: a failed hop hands on the raw samples themselves, not
    // a resynthesis of them. The last three hops are still held back here, hence the 1440 missing
    // from the size.
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], in[i]);
    auto r = clean_voice(c, std::vector<float>(480, 0.1f), out);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, kNetworkKeepsFailingText);
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& p) { return dfnet_test::read_bytes(p); }

// What has the output's name already is never opened or followed: a FIFO would hold the job in its
// open, a link would send the samples into a device or over someone's file.
TEST(CleanWav, AFifoOrALinkInTheOutputsPlaceIsReplacedNotWrittenThrough) {
    auto dir = std::filesystem::path(KORVANE_TEST_WORK_DIR) / "wav-placed";
    // mkfifo fails and create_symlink throws when the name is taken, so the leftovers of an
    // earlier run have to go first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto theirs = dir / "theirs.txt";
    { std::ofstream(theirs) << "keep me"; }
    const auto fifo = dir / "fifo.wav", to_zero = dir / "zero.wav", to_theirs = dir / "link.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", to_zero);
    std::filesystem::create_symlink(theirs, to_theirs);
    for (const auto& path : {fifo, to_zero, to_theirs}) {
        auto w = create_clean_wav(path);
        ASSERT_TRUE(w) << path;
        std::deque<float> raw = {0.5f};
        ASSERT_TRUE(write_cleaned_pairs(*w, std::vector<float>{0.5f}, raw));
        ASSERT_TRUE(finish_clean_wav(*w));
        // symlink_status does not follow links, so a link left in place would be seen as a link
        // even when its target is a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) << path;
        // 44 header bytes and one pair of 16-bit samples: 44 + 2 * 2 = 48.
        EXPECT_EQ(file_bytes(path).size(), 48u) << path;
    }
    // "keep me" is 7 bytes; a write through the link would have left a file of another size.
    EXPECT_EQ(file_bytes(theirs).size(), 7u);
}

TEST(CleanWav, HeaderAndHalfLevelSamples) {
    auto dir = std::filesystem::path(KORVANE_TEST_WORK_DIR) / "wav";
    std::filesystem::create_directories(dir);
    auto path = dir / "x.wav";
    auto w = create_clean_wav(path);
    ASSERT_TRUE(w);
    // Four raw samples against three cleaned ones: pairs are made while both sides have a sample,
    // and the raw samples used are taken off the front of the queue.
    std::deque<float> raw = {0.5f, -1.0f, 3.0f, 0.25f};
    const std::vector<float> cleaned = {1.0f, -0.5f, -0.0f};
    ASSERT_TRUE(write_cleaned_pairs(*w, cleaned, raw));
    EXPECT_EQ(raw.size(), 1u);  // the unpaired raw sample waits for the next round
    ASSERT_TRUE(finish_clean_wav(*w));
    auto b = file_bytes(path);
    ASSERT_EQ(b.size(), 44u + 12u);
    // The top byte is cast before its shift, since a byte of 128 or more shifted as a signed int
    // would run into the sign bit.
    auto u32 = [&](std::size_t o) {
        return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<std::uint32_t>(b[o + 3]) << 24;
    };
    auto i16 = [&](std::size_t o) { return static_cast<std::int16_t>(b[o] | b[o + 1] << 8); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 56 - 8 = 48 = 36 + 12.
    EXPECT_EQ(u32(4), 36u + 12u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(24), 48000u);
    // Bytes per second: 48000 frames of two channels with 2 bytes each.
    EXPECT_EQ(u32(28), 192000u);
    EXPECT_EQ(u32(40), 12u);
    // A frame holds the cleaned sample first and the raw one after it, both at half level, so
    // cleaned[0] is at 44, raw[0] at 46 and cleaned[1] at 48.
    EXPECT_EQ(i16(44), 16384);   // round(0.5 * 32767) = 16383.5 -> 16384
    EXPECT_EQ(i16(46), 8192);    // raw 0.5: 0.25 * 32767 = 8191.75
    EXPECT_EQ(i16(48), -8192);   // cleaned -0.5: -8191.75
    EXPECT_EQ(i16(50), -16384);  // raw -1.0
    EXPECT_EQ(i16(52), 0);
    // The halving comes before the limit: 3.0 * 0.5 = 1.5 is then held to 1.0. Limiting first
    // would give 16384.
    EXPECT_EQ(i16(54), 32767);  // raw 3.0 held to full scale
}

TEST(CleanCache, NamesAndKeys) {
    // A finished copy is "clean-", 16 hexadecimal digits of either case and a lower-case ".wav"; a
    // "g" or a 17th digit is refused. Part files have another shape, so a half-written one cannot
    // pass for a finished copy.
    EXPECT_TRUE(is_clean_cache_name("clean-0123456789abcdef.wav"));
    EXPECT_TRUE(is_clean_cache_name("clean-0123456789ABCDEF.wav"));
    EXPECT_FALSE(is_clean_cache_name("clean-0123456789abcdeg.wav"));
    EXPECT_FALSE(is_clean_cache_name("clean-0123456789abcdef.WAV"));
    EXPECT_FALSE(is_clean_cache_name("clean-0123456789abcdef0.wav"));
    EXPECT_TRUE(is_clean_part_name("clean-0123.77-3.part.wav"));
    EXPECT_FALSE(is_clean_part_name("clean-0123456789abcdef.wav"));

    auto dir = std::filesystem::path(KORVANE_TEST_WORK_DIR) / "cache-keys";
    std::filesystem::create_directories(dir);
    auto src = dir / "Voice.WAV";
    // The temporary stream is closed at the end of the statement, so the three bytes are in the
    // file before its size goes into the name.
    std::ofstream(src) << "abc";
    auto a = voice_clean_cache_path("/cache", src);
    EXPECT_TRUE(is_clean_cache_name(a.filename().string()));
    EXPECT_EQ(a.parent_path(), "/cache");
    EXPECT_EQ(voice_clean_cache_path("/cache", dir / "." / "Voice.WAV"), a);  // canonical form
    std::ofstream(src, std::ios::app) << "d";
    EXPECT_NE(voice_clean_cache_path("/cache", src), a);  // a new size, a new name
    // Letter case does not matter for a path that does not exist (nothing to resolve).
    EXPECT_EQ(voice_clean_cache_path("/c", "/no/such/Dir/A.wav"), voice_clean_cache_path("/c", "/no/such/dir/a.WAV"));
}

// A source of generated stereo sound, read as the media layer would.
struct FakeReader : VoiceReader {
    // Interleaved, left sample first; FakeIo::open_audio fills it.
    std::vector<float> samples;
    std::size_t pos = 0;
    std::expected<void, int> read(std::span<float> out) override {
        // Past the end it gives silence and still succeeds. The reader never signals an end, so
        // the length of the sound has to come from the probed duration.
        for (auto& v : out) v = pos < samples.size() ? samples[pos++] : 0.0f;
        return {};
    }
};

struct FakeIo : VoiceCleanIo {
    std::vector<float> stereo;  // 48 kHz interleaved
    double duration = 0;
    std::string variant = "identity";
    int channel = 0;  // the media layer's channel choice, measured on real files in its own tests
    // The real disk's room must not decide these tests: CI machines can run short.
    std::optional<std::uint64_t> free_bytes = std::uint64_t{1} << 40;
    std::expected<double, int> probe_duration(const std::filesystem::path&) override { return duration; }
    std::expected<std::unique_ptr<VoiceReader>, int> open_audio(const std::filesystem::path&) override {
        // Every opening gets a new reader with its own copy and position, so one FakeIo can serve
        // several jobs one after the other.
        auto r = std::make_unique<FakeReader>();
        r->samples = stereo;
        return r;
    }
    std::string error_text(int code) override { return "error " + std::to_string(code); }
    int file_error_code(const std::error_code& e) override { return -e.value(); }
    std::expected<int, int> voice_channel(const std::filesystem::path&, double, const std::atomic<bool>&) override {
        return channel;
    }
    std::optional<std::uint64_t> free_disk_space(const std::filesystem::path& f) override {
        // Without a value set, the question goes to the base class and so to the real disk.
        return free_bytes ? free_bytes : VoiceCleanIo::free_disk_space(f);
    }
    std::expected<VoiceCleaner, CleanError> load_cleaner() override {
        if (variant.empty()) return load_voice_clean();
        return load_voice_clean_from(dfnet_test::standin_params(variant));
    }
};

struct JobTest : ::testing::Test {
    // Members are initialised in the order they are declared, and source and cache are built from
    // dir, so dir has to stay first. The test's name in the path keeps the cases out of each
    // other's files.
    std::filesystem::path dir = std::filesystem::path(KORVANE_TEST_WORK_DIR) / "job" /
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::path source = dir / "talk.wav";
    std::filesystem::path cache = dir / "cache";
    std::atomic<bool> cancel{false};
    FakeIo io;
    void SetUp() override {
        (void)dfnet_test::standin_dir();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Plain text is enough, because the sound comes from io; the file is there for its path
        // and size, from which the cache name is made.
        std::ofstream(source) << "source bytes";
    }
    std::size_t files_in_cache() {
        // With the error code a cache directory that was never created counts as 0 files instead
        // of throwing.
        std::error_code ec;
        std::size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(cache, ec);
             !ec && it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }
    // Sets the duration and the samples together so that they agree: 0.75 s gives 36000 frames and
    // 72000 floats. A later change of io.duration alone makes the two differ on purpose.
    void tone(double seconds, float left, float right) {
        const auto n = static_cast<std::size_t>(seconds * 48000);
        io.duration = seconds;
        io.stereo.resize(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const float s =
                static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000));
            io.stereo[2 * i] = left * s;
            io.stereo[2 * i + 1] = right * s;
        }
    }
};

TEST_F(JobTest, WritesTheCachedCopyWithCleanedAndRawChannels) {
    tone(0.75, 1.0f, 0.0f);  // one silent channel: the voice is the left one
    // With this choice the raw channel of the file must equal the left samples, the even indices
    // of io.stereo.
    io.channel = 1;
    std::vector<double> progress;
    auto out = run_voice_clean_job(source, cache, cancel, io, [&](double p) { progress.push_back(p); });
    ASSERT_EQ(out.kind, VoiceCleanOutcome::Kind::Success) << out.message;
    EXPECT_EQ(out.cache_file, voice_clean_cache_path(cache, source));
    EXPECT_EQ(files_in_cache(), 1u);
    auto b = file_bytes(out.cache_file);
    ASSERT_EQ(b.size(), 44u + 4u * 36000u);
    // A sample of the frames is enough. Frame i starts at 44 + 4 * i, so the second one looked at,
    // 997, has its cleaned sample at byte 4032 and its raw one at 4034.
    for (std::size_t i = 0; i < 36000; i += 997) {
        const auto cleaned = static_cast<std::int16_t>(b[44 + 4 * i] | b[45 + 4 * i] << 8);
        const auto raw = static_cast<std::int16_t>(b[46 + 4 * i] | b[47 + 4 * i] << 8);
        EXPECT_NEAR(raw, io.stereo[2 * i] * 0.5f * 32767.0f, 1.0f);
        EXPECT_NEAR(cleaned, raw, 2.0f);  // the identity network gives the voice back
    }
    ASSERT_FALSE(progress.empty());
    // The last figure reported is 0.99 and not 1, so a caller has to take the end of the job from
    // its outcome.
    EXPECT_DOUBLE_EQ(progress.back(), 0.99);

    // A second request finds the file.
    auto again = run_voice_clean_job(source, cache, cancel, io, {});
    EXPECT_EQ(again.kind, VoiceCleanOutcome::Kind::Success);
}

// Two windows of one process clean the same recording at once: the first to claim the copy makes it;
// the other waits for the claim, then finds the copy and is done without probing or cleaning. A
// source that changed afterwards gets a copy of its own.
TEST_F(JobTest, TwoWindowsMakeOneCopy) {
    tone(0.5, 1.0f, 1.0f);
    struct CountingIo : FakeIo {
        std::atomic<int> probes{0};
        std::atomic<int> waits{0};
        // Null means no holding, which is how `second` runs.
        std::atomic<bool>* hold = nullptr;
        void waiting_for_other_job() override { ++waits; }
        std::expected<double, int> probe_duration(const std::filesystem::path& p) override {
            // Counted before the holding loop, so the main thread can see that the first job has
            // arrived and is parked here.
            ++probes;
            while (hold != nullptr && hold->load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return FakeIo::probe_duration(p);
        }
    };
    std::atomic<bool> hold{true};
    CountingIo first, second;
    first.stereo = second.stereo = io.stereo;
    first.duration = second.duration = io.duration;
    first.hold = &hold;
    std::atomic<bool> no_cancel{false};
    VoiceCleanOutcome a, b;
    std::thread one([&] { a = run_voice_clean_job(source, cache, no_cancel, first, {}); });
    while (first.probes.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The first window holds the claim (it is past it, probing); the second one waits for it.
    std::thread two([&] { b = run_voice_clean_job(source, cache, no_cancel, second, {}); });
    // The result is kept and checked after the joins: destroying a thread that is still joinable
    // ends the process, so no assertion may leave the test before that.
    const bool waited = testsupport::wait_until([&] { return second.waits.load() > 0; });
    // Released even when the wait ran out, or the first join would never return.
    hold = false;
    one.join();
    two.join();
    EXPECT_TRUE(waited) << "the second window never waited for the first";
    EXPECT_EQ(second.waits.load(), 1);
    ASSERT_EQ(a.kind, VoiceCleanOutcome::Kind::Success) << a.message;
    ASSERT_EQ(b.kind, VoiceCleanOutcome::Kind::Success) << b.message;
    EXPECT_EQ(a.cache_file, b.cache_file);
    EXPECT_EQ(second.probes.load(), 0);
    EXPECT_EQ(files_in_cache(), 1u);

    // The longer file gets another cache name, so the finished copy no longer answers for it and
    // `second` has to do the work itself.
    std::ofstream(source, std::ios::app) << " and more";
    const VoiceCleanOutcome changed = run_voice_clean_job(source, cache, no_cancel, second, {});
    ASSERT_EQ(changed.kind, VoiceCleanOutcome::Kind::Success) << changed.message;
    EXPECT_NE(changed.cache_file, a.cache_file);
    EXPECT_EQ(files_in_cache(), 2u);
}

TEST_F(JobTest, RefusalsAndCancellingLeaveNoFiles) {
    tone(0.5, 1.0f, 1.0f);
    // Three hours are 10800 s, so this is half a second too long. The samples are still those of
    // the short tone: the refusal rests on the reported duration.
    io.duration = 10800.5;
    EXPECT_EQ(run_voice_clean_job(source, cache, cancel, io, {}).message, "The recording is longer than three hours.");
    io.duration = 0;
    EXPECT_EQ(run_voice_clean_job(source, cache, cancel, io, {}).message, "The recording has no sound to clean.");
    io.duration = 0.5;
    io.free_bytes = 1000;
    EXPECT_EQ(run_voice_clean_job(source, cache, cancel, io, {}).message,
              "There is not enough free space on the disk.");
    io.free_bytes = std::uint64_t{1} << 40;
    // The flag is already up when the job starts; it must be lowered again because the fixture's
    // jobs share it.
    cancel = true;
    EXPECT_EQ(run_voice_clean_job(source, cache, cancel, io, {}).kind, VoiceCleanOutcome::Kind::Cancelled);
    cancel = false;
    EXPECT_EQ(files_in_cache(), 0u);
}

// Something that throws part-way (here opening the sound) is the job's
// failure with the exception's own words, and the part file goes.
TEST_F(JobTest, AThrowPartWayIsTheFailureWithItsText) {
    tone(0.5, 1.0f, 1.0f);
    struct ThrowingIo : FakeIo {
        std::expected<std::unique_ptr<VoiceReader>, int> open_audio(const std::filesystem::path&) override {
            throw std::runtime_error("the disk went away");
        }
    } throwing;
    throwing.stereo = io.stereo;
    throwing.duration = io.duration;
    const VoiceCleanOutcome out = run_voice_clean_job(source, cache, cancel, throwing, {});
    EXPECT_EQ(out.kind, VoiceCleanOutcome::Kind::Failed);
    EXPECT_EQ(out.message, "The clean-up stopped unexpectedly (the disk went away).");
    EXPECT_EQ(files_in_cache(), 0u);
}

TEST_F(JobTest, WithoutTheModelItSaysSoPlainly) {
    tone(0.5, 1.0f, 1.0f);
    io.variant.clear();  // the stored model, which is not installed here
    // The path lies in the test's own fresh directory, so a model installed on the machine cannot
    // be picked up by chance.
    setenv("KORVANE_DFNET_MODEL", (dir / "DeepFilterNet3_onnx.tar.gz").c_str(), 1);
    auto out = run_voice_clean_job(source, cache, cancel, io, {});
    // Cleared before the checks, so that later tests in the same process do not inherit it.
    unsetenv("KORVANE_DFNET_MODEL");
    EXPECT_EQ(out.kind, VoiceCleanOutcome::Kind::Failed);
    EXPECT_EQ(out.message, "The voice clean-up model is missing.");
    EXPECT_EQ(files_in_cache(), 0u);
}

}  // namespace
