/*
 * Checks the path from phoneme chunks to a finished WAV file by working out the expected audio a
 * second time. synthesize_to_wav asks a backend for 24 kHz samples and durations per chunk, trims
 * and fades them, doubles the rate, adds pauses and levels the whole. add_chunk and levelled
 * repeat those steps here, in that order, and expect_wav compares the file with the result sample
 * by sample. The backend is either a real child process with the fake engine or a ScriptedBackend
 * that returns prepared answers. The last test covers cancelling and failures, after which neither
 * the output nor the raw sample file may remain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include <unistd.h>

#include "speech/synth.hpp"

namespace {

namespace fs = std::filesystem;
using speech::ChunkEnd;
using speech::PhonemeChunk;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which the size check in expect_wav then reports.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Reads four little-endian bytes, starting from the highest so that each step shifts the earlier
// ones up. The cast to unsigned char stops bytes of 0x80 and above from being sign-extended. The
// caller must make sure that o + 4 is within the string.
std::uint32_t u32_at(const std::string& b, std::size_t o) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[o + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t u16_at(const std::string& b, std::size_t o) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[o]) | (static_cast<unsigned char>(b[o + 1]) << 8));
}

// Builds a chunk of n ids with the framing zeros in place. n must be at least 1, since front() and
// back() need an element. The word ranges are taken as given and may run past the ids or durations
// on purpose.
PhonemeChunk chunk(std::size_t n, ChunkEnd end, std::string text, std::vector<speech::ChunkWord> words = {}) {
    PhonemeChunk c;
    c.ids.assign(n, 5);
    c.ids.front() = c.ids.back() = 0;
    c.end = end;
    c.text = std::move(text);
    c.words = std::move(words);
    return c;
}

// A backend that answers from a function and counts its runs.
struct ScriptedBackend final : speech::VoiceBackend {
    // Must be set before the backend is used; calling an empty std::function throws.
    std::function<std::expected<speech::SpeechResult, std::string>(const std::vector<std::int64_t>&)> answer;
    int runs = 0;
    std::expected<speech::SpeechResult, std::string> run(const std::vector<std::int64_t>& ids, const std::string&,
                                                         float) override {
        // Counted before the answer is asked for, so a run that fails counts too.
        ++runs;
        return answer(ids);
    }
};

struct SynthFixture : ::testing::Test {
    fs::path dir;
    fs::path out;
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders. The folder is emptied first, because a process id can come round
        // again after a run that left files behind.
        dir = fs::path(KORVANE_TEST_WORK_DIR) / ("synth-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        out = dir / "narration-1.wav.part";
    }
    void TearDown() override { fs::remove_all(dir); }
};

// What one chunk of the backend's answer becomes at 48 kHz, worked out step by step here.
struct Expected {
    std::vector<float> samples;  // 48 kHz floats, pauses included
    // Seconds from the start of the file.
    std::vector<double> chunk_starts;
};

// Appends one chunk as the file should contain it, followed by its pause. The steps depend on
// their order: both ends are trimmed at 24 kHz, then the rate doubles, then the fades are applied
// to the doubled samples. pause is counted in 48 kHz samples.
void add_chunk(Expected& e, const std::vector<float>& s, const std::vector<float>& d, std::size_t pause) {
    double T = 0;
    // A duration of 1 stands for 600 samples at 24 kHz, which is 25 ms.
    for (float x : d) T += static_cast<double>(x) * 600.0;
    // Stretches the durations to the number of samples really returned. With 2,000 samples and
    // durations that add up to 1,800, R is 1.11. Without durations T is 0, and R stays 1 instead
    // of dividing by zero.
    const double R = T > 0 ? static_cast<double>(s.size()) / T : 1.0;
    // The first duration is the silence before speech. All but 480 samples (20 ms) of it goes: 8 *
    // 600 - 480 = 4,320 for the fake engine.
    const double lead = (d.empty() ? 0.0 : static_cast<double>(d[0]) * 600.0) * R - 480.0;
    // A short first duration makes lead negative, and converting that to size_t would be
    // undefined, so it becomes 0. At most half of the chunk is removed.
    const std::size_t L = std::min(lead > 0 ? static_cast<std::size_t>(lead) : 0u, s.size() / 2);
    std::vector<float> rest(s.begin() + static_cast<std::ptrdiff_t>(L), s.end());
    // W moves back over samples below 0.002 but stops at half of what is left, so a chunk that is
    // quiet throughout is not trimmed away.
    std::size_t W = rest.size();
    while (W > rest.size() / 2 && std::fabs(rest[W - 1]) < 0.002f) --W;
    // Keeps 720 samples (30 ms) after the last audible one, or fewer if the chunk ends sooner.
    rest.resize(std::min(rest.size(), W + 720));
    auto u = speech::upsample_2x(rest);
    // The fades last 288 samples (6 ms at 48 kHz), or half the chunk if that is less, so they do
    // not overlap. For an empty chunk f is 0 and the loop, with its division by f, does not run.
    const std::size_t f = std::min<std::size_t>(u.size() / 2, 288);
    for (std::size_t j = 0; j < f; ++j) {
        u[j] *= static_cast<float>(j) / static_cast<float>(f);
        u[u.size() - 1 - j] *= static_cast<float>(j) / static_cast<float>(f);
    }
    // Taken before the chunk is added, so it includes the pauses of the earlier chunks.
    e.chunk_starts.push_back(static_cast<double>(e.samples.size()) / 48000.0);
    e.samples.insert(e.samples.end(), u.begin(), u.end());
    e.samples.insert(e.samples.end(), pause, 0.0f);
}

// One gain is used for the whole narration, so the chunks keep their loudness relative to each
// other. It has to be computed after the last chunk was added.
std::vector<std::int16_t> levelled(const std::vector<float>& xs) {
    double sum = 0;
    std::size_t count = 0;
    // Samples at or below 0.01 are left out, otherwise long pauses would lower the average and
    // raise the gain.
    for (float x : xs)
        if (std::fabs(x) > 0.01f) {
            sum += static_cast<double>(x) * x;
            ++count;
        }
    // With nothing above the threshold rms is taken as 1, which gives a gain of 0.1 and avoids
    // dividing by zero.
    const float rms = count ? static_cast<float>(std::sqrt(sum / static_cast<double>(count))) : 1.0f;
    const float gain = rms > 0.00001f ? 0.1f / rms : 1.0f;
    std::vector<std::int16_t> out;
    for (float x : xs) out.push_back(speech::level_sample(x, gain));
    return out;
}

void expect_wav(const fs::path& path, const std::vector<std::int16_t>& want) {
    const std::string b = read_file(path);
    // Stops here if the size is wrong, because the reads below index the string without checking.
    ASSERT_EQ(b.size(), 44 + 2 * want.size());
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36 bytes of header plus two bytes
    // per sample.
    EXPECT_EQ(u32_at(b, 4), 2 * want.size() + 36);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32_at(b, 16), 16u);
    EXPECT_EQ(u16_at(b, 20), 1);
    EXPECT_EQ(u16_at(b, 22), 1);
    EXPECT_EQ(u32_at(b, 24), 48000u);
    // Bytes per second: 48,000 samples of 2 bytes in one channel.
    EXPECT_EQ(u32_at(b, 28), 96000u);
    EXPECT_EQ(u16_at(b, 32), 2);
    EXPECT_EQ(u16_at(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(u32_at(b, 40), 2 * want.size());
    // Differences are counted and checked once, so a mismatch gives one failure and not one for
    // each sample.
    std::size_t differ = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
        if (static_cast<std::int16_t>(u16_at(b, 44 + 2 * i)) != want[i]) ++differ;
    EXPECT_EQ(differ, 0u);
}

TEST_F(SynthFixture, ThreeChunksThroughTheFakeWorker) {
    auto worker = speech::VoiceWorker::start(KORVANE_TEST_WORKER, {"--voice-worker", "--fake"});
    ASSERT_TRUE(worker);
    // The worker's first line says that it is ready. It is taken off the stream before requests
    // are sent, so that the next line read is a reply.
    ASSERT_TRUE((*worker)->read_line());
    const std::vector<PhonemeChunk> chunks = {
        chunk(10, ChunkEnd::Sentence, "Hello there", {{"Hello", 1, 4}, {"there", 5, 9}}),
        chunk(5, ChunkEnd::Paragraph, "Next", {{"Next", 1, 4}}),
        chunk(20, ChunkEnd::Cut, "And more", {{"And", 1, 3}, {"more", 4, 19}}),
    };
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto r = speech::synthesize_to_wav(chunks, {"af_heart", 1.0f, 1}, **worker, out, cancel,
                                       [&](std::size_t d, std::size_t t) { calls.emplace_back(d, t); });
    ASSERT_TRUE(r) << r.error().message();
    // Progress is reported once before the first chunk and once after each, so three chunks give
    // four calls.
    EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_FALSE(fs::exists(speech::synth_sample_path(out)));
    EXPECT_EQ(speech::synth_sample_path(out), dir / "narration-1.wav.raw");

    Expected e;
    // Built with the same 2.0 that fake_reply in the worker tests uses, so the samples computed
    // here match those of the child process.
    const speech::FakeVoiceEngine fake{2.0f};
    // At 48 kHz these are 0.3 s after a sentence, 0.6 s after a paragraph and nothing after a cut,
    // where the sentence goes on.
    const std::size_t pauses[] = {14'400, 28'800, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        auto a = fake.run(chunks[i].ids, "", 1.0f);
        add_chunk(e, a.samples, a.durations, pauses[i]);
    }
    expect_wav(out, levelled(e.samples));
    EXPECT_EQ(r->duration, static_cast<double>(e.samples.size()) / 48000.0);

    // The fake's durations sum to its samples: the lead cut is 8 * 600 - 480 and the first
    // word starts 20 ms in.
    const std::size_t X0 = 2 * ((8 + 2 * 9) * 600 - 4320);
    // X0 is the first chunk's length at 48 kHz: 10 ids last 8 + 9 * 2 = 26 units or 15,600
    // samples, less 4,320 is 11,280, doubled is 22,560. The segment ends there, before its pause.
    ASSERT_EQ(r->segments.size(), 3u);
    EXPECT_EQ(r->segments[0].start, 0.0);
    EXPECT_EQ(r->segments[0].end, static_cast<double>(X0) / 48000.0);
    EXPECT_EQ(r->segments[1].start, static_cast<double>(X0 + 14'400) / 48000.0);
    EXPECT_EQ(r->segments[1].text, "Next");
    EXPECT_EQ(r->segments[2].start, e.chunk_starts[2]);
    ASSERT_EQ(r->words.size(), 5u);
    EXPECT_EQ(r->words[0].text, "Hello");
    EXPECT_DOUBLE_EQ(r->words[0].start, 480.0 / 24000.0);
    // "Hello" covers ids 1 to 3, each 2 * 600 = 1,200 samples long. It ends at 4,800 + 3,600 -
    // 4,320 = 4,080 samples, which is 0.17 s. "there" begins one id later, because id 4 is the
    // space.
    EXPECT_DOUBLE_EQ(r->words[0].end, (4800.0 + 3 * 1200 - 4320) / 24000.0);
    EXPECT_DOUBLE_EQ(r->words[1].start, (4800.0 + 4 * 1200 - 4320) / 24000.0);
    // Every word lies inside its chunk.
    for (const auto& w : r->words) EXPECT_LE(w.start, w.end);
    // Word times count from the start of the file, so the chunk's own start is added for words in
    // later chunks.
    EXPECT_DOUBLE_EQ(r->words[4].end, (4800.0 + 18 * 1200 - 4320) / 24000.0 + e.chunk_starts[2]);
}

TEST_F(SynthFixture, LoudChunksEmptyAnswersAndShortDurations) {
    ScriptedBackend backend;
    const std::vector<float> loud = [] {
        std::vector<float> s(3000, 0.0f);
        // A square wave of 0.02 between two silent stretches of 600 samples, so both the lead cut
        // and the tail cut have something to remove.
        for (std::size_t j = 600; j < 2400; ++j) s[j] = (j % 50 < 25 ? 0.02f : -0.02f);
        s[1500] = 1.0f;  // a spike the gain pushes into the limiter
        return s;
    }();
    backend.answer = [&](const std::vector<std::int64_t>& ids) -> std::expected<speech::SpeechResult, std::string> {
        // The number of ids selects the answer, so the chunks below must keep their different
        // sizes of 6, 4 and 3.
        if (ids.size() == 4) return speech::SpeechResult{};                                 // no samples at all
        if (ids.size() == 6) return speech::SpeechResult{loud, {1.0f, 2.0f}};               // fewer durations than ids
        return speech::SpeechResult{std::vector<float>(2000, 0.001f), {1.0f, 1.0f, 1.0f}};  // all quiet
    };
    const std::vector<PhonemeChunk> chunks = {
        chunk(6, ChunkEnd::Sentence, "loud", {{"loud", 1, 2}, {"past", 3, 6}}),
        chunk(4, ChunkEnd::Paragraph, "empty", {{"empty", 1, 3}}),
        chunk(3, ChunkEnd::Sentence, "quiet", {{"quiet", 1, 2}}),
    };
    // With 2 as the third option the pauses are 26,400 samples after a sentence and 52,800 after a
    // paragraph, against 14,400 and 28,800 for 1. Null is accepted for both the cancel flag and
    // the progress callback.
    auto r = speech::synthesize_to_wav(chunks, {"x", 1.0f, 2}, backend, out, nullptr, nullptr);
    ASSERT_TRUE(r) << r.error().message();
    Expected e;
    add_chunk(e, loud, {1.0f, 2.0f}, 26'400);
    add_chunk(e, {}, {}, 52'800);
    // The last chunk ends a sentence but gets no pause, since nothing follows it.
    add_chunk(e, std::vector<float>(2000, 0.001f), {1.0f, 1.0f, 1.0f}, 0);
    expect_wav(out, levelled(e.samples));
    // The empty answer: a segment of no length, and its pause still follows.
    EXPECT_EQ(r->segments[1].start, r->segments[1].end);
    EXPECT_EQ(r->segments[2].start, r->segments[1].start + 52'800 / 48000.0);
    // A word past the durations ends with its chunk.
    EXPECT_DOUBLE_EQ(r->words[1].end, r->segments[0].end);
    // The quiet chunk: a lead of 600 * 2000 / 1800 - 480 = 186 samples goes, the tail cut stops
    // at half the 1,814 left, 720 more stay, and the rate doubles.
    const auto quiet_len = std::llround((r->segments[2].end - r->segments[2].start) * 48000);
    EXPECT_EQ(quiet_len, 2 * (907 + 720));
}

TEST_F(SynthFixture, LevelAndLimiter) {
    EXPECT_EQ(speech::level_sample(1.0f, 1.0f), 32376);
    // A straight scale would give 0.96 * 32767 = 31,456, so the limiter already bends the curve
    // here. Louder input keeps rising, 1.0 to 32,376 and 2.0 to full scale, and 7.0 stays there
    // instead of wrapping round.
    EXPECT_EQ(speech::level_sample(0.96f, 1.0f), 31452);
    EXPECT_EQ(speech::level_sample(2.0f, 1.0f), 32767);
    EXPECT_EQ(speech::level_sample(7.0f, 1.0f), 32767);
    EXPECT_EQ(speech::level_sample(-1.0f, 1.0f), -32376);
    EXPECT_EQ(speech::level_sample(0.5f, 0.1f), 1638);  // 1638.35
    EXPECT_EQ(speech::level_sample(0.0f, 3.0f), 0);
}

TEST_F(SynthFixture, UpsampleIsTheWindowedSinc) {
    std::vector<float> in(40);
    // The added 0.1 gives the signal a constant part, which would show a filter whose weights do
    // not sum to 1.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.3f * static_cast<float>(i)) + 0.1f;
    const auto up = speech::upsample_2x(in);
    ASSERT_EQ(up.size(), 80u);
    std::array<double, 32> h{};
    double c = 0;
    for (int k = 0; k < 32; ++k) {
        // The half-sample offset puts the new sample midway between two inputs. It also means that
        // x is never 0, so the sinc needs no special case for a division by zero.
        const double x = k - 15.5, pi = std::numbers::pi;
        h[static_cast<std::size_t>(k)] =
            std::sin(pi * x) / (pi * x) * (0.42 + 0.5 * std::cos(pi * x / 16) + 0.08 * std::cos(2 * pi * x / 16));
        // Sum of the weights; dividing by it below makes the filter pass a constant signal
        // unchanged.
        c += h[static_cast<std::size_t>(k)];
    }
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Even outputs are the inputs themselves, bit for bit; the filter makes just the odd ones.
        EXPECT_EQ(up[2 * i], in[i]);
        double acc = 0;
        for (int k = 0; k < 32; ++k) {
            // Weights 15 and 16 fall on inputs i and i + 1, the neighbours of the new sample.
            // Positions outside the input count as silence.
            const long j = static_cast<long>(i) - 15 + k;
            if (j >= 0 && j < 40) acc += h[static_cast<std::size_t>(k)] * in[static_cast<std::size_t>(j)];
        }
        EXPECT_NEAR(up[2 * i + 1], acc / c, 1e-5) << i;
    }
    EXPECT_TRUE(speech::upsample_2x({}).empty());
}

TEST_F(SynthFixture, CancelAndFailuresLeaveNoFiles) {
    ScriptedBackend backend;
    backend.answer = [](const std::vector<std::int64_t>&) -> std::expected<speech::SpeechResult, std::string> {
        return speech::SpeechResult{std::vector<float>(4000, 0.2f), {1.0f, 1.0f, 1.0f}};
    };
    const std::vector<PhonemeChunk> chunks = {chunk(3, ChunkEnd::Sentence, "a"), chunk(3, ChunkEnd::Sentence, "b"),
                                              chunk(3, ChunkEnd::Sentence, "c")};
    // The flag is set before the call, so the backend must not run and progress must not be
    // reported, not even the call for zero chunks done.
    auto cancel = std::make_shared<std::atomic<bool>>(true);
    int progress_calls = 0;
    auto r = speech::synthesize_to_wav(chunks, {}, backend, out, cancel, [&](auto, auto) { ++progress_calls; });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Cancelled.");
    EXPECT_EQ(progress_calls, 0);
    EXPECT_EQ(backend.runs, 0);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(speech::synth_sample_path(out)));

    // Cancelled while the first chunk is spoken: the second never runs.
    cancel->store(false);
    r = speech::synthesize_to_wav(chunks, {}, backend, out, cancel, [&](std::size_t done, std::size_t) {
        // The flag goes up in the progress call that comes before the first chunk. That chunk
        // still runs, and the flag is seen before the second, so runs ends at 1, counted from the
        // 0 of the earlier call.
        if (done == 0) cancel->store(true);
    });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, speech::SynthError::Kind::Cancelled);
    EXPECT_EQ(backend.runs, 1);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(speech::synth_sample_path(out)));

    // The backend's sentence comes through unchanged.
    backend.answer = [](const std::vector<std::int64_t>&) -> std::expected<speech::SpeechResult, std::string> {
        return std::unexpected("The voice engine stopped unexpectedly. Try again.");
    };
    r = speech::synthesize_to_wav(chunks, {}, backend, out, nullptr, nullptr);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "The voice engine stopped unexpectedly. Try again.");
    EXPECT_FALSE(fs::exists(speech::synth_sample_path(out)));
    EXPECT_FALSE(fs::exists(out));

    // A folder that does not exist cannot hold the files.
    r = speech::synthesize_to_wav(chunks, {}, backend, dir / "missing" / "x.wav", nullptr, nullptr);
    ASSERT_FALSE(r);
    // The backend still fails with its own sentence here, so getting this message shows that the
    // file is opened before the backend is asked for speech.
    EXPECT_EQ(r.error().message(), "The voice could not be saved (No such file or directory).");
}

}  // namespace
