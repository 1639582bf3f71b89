/*
 * Reads small sound files through AudioReader and checks the samples, the position and the end of
 * the sound. Blocks are interleaved stereo, so a length in floats is twice the number of frames:
 * at 48 kHz, 48000 floats last half a second. Most tests compare energy, peaks or a second
 * reader's output instead of stored samples.
 */
#include "media/audio_reader.hpp"

#include "media/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace mediatest;
using media::AudioReader;

AudioReader open_audio(const fs::path& p, uint32_t rate) {
    auto r = AudioReader::open(p, rate);
    if (!r) ADD_FAILURE() << r.error().message();
    return std::move(*r);
}

// Every stereo frame until the reader reports it is finished.
std::vector<float> read_all_audio(AudioReader& r) {
    std::vector<float> all, block(4096);
    // Ends only once the reader reports the end; the read that reaches it still fills a block,
    // which is why the flag is tested again after reading.
    while (!r.is_finished()) {
        EXPECT_TRUE(r.read(block));
        size_t keep = block.size();
        if (r.is_finished()) {
            // Trailing zeros of the last block are padding, not sound.
            while (keep > 0 && block[keep - 1] == 0.0f) --keep;
        }
        all.insert(all.end(), block.begin(), block.begin() + std::ptrdiff_t(keep));
    }
    return all;
}

TEST(AudioReader, MonoIsResampledToStereoAndTheTailIsKept) {
    AudioReader r = open_audio(testsupport::tone_file(1.0, 44100, 440, 1), 48000);
    std::vector<float> block(2000);
    ASSERT_TRUE(r.read(block));
    float energy = 0;
    for (size_t i = 0; i < block.size(); i += 2) {
        // A mono source must reach both channels as the same value, bit for bit.
        EXPECT_EQ(block[i], block[i + 1]);
        energy += block[i] * block[i];
    }
    // Two silent channels would also be equal, so the block must hold real sound.
    EXPECT_GT(energy, 1.0f);
    // Carries on after the 1000 frames already read, so both parts are added for the total. The 24
    // frames allowed are half a millisecond.
    std::vector<float> rest = read_all_audio(r);
    // One second of sound at 48 kHz: the resampler's last samples are handed out too.
    EXPECT_NEAR(double(block.size() + rest.size()) / 2, 48000.0, 24.0);
}

TEST(AudioReader, SeekMatchesReadingFromTheStart) {
    const fs::path tone = testsupport::tone_file(1.0, 48000, 440, 2);
    AudioReader whole = open_audio(tone, 48000);
    // Reading this much leaves the first reader exactly at 0.5 s, where the second one seeks to.
    std::vector<float> head(48000);  // 0.5 s
    ASSERT_TRUE(whole.read(head));
    std::vector<float> expected(2000);
    ASSERT_TRUE(whole.read(expected));

    AudioReader jumped = open_audio(tone, 48000);
    ASSERT_TRUE(jumped.seek(0.5));
    // The new position must show before anything is read.
    EXPECT_DOUBLE_EQ(jumped.position(), 0.5);
    std::vector<float> got(2000);
    ASSERT_TRUE(jumped.read(got));
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-6) << i;
}

TEST(AudioReader, AfterTheEndReadsAreSilentAndTimeMovesOn) {
    AudioReader r = open_audio(testsupport::tone_file(0.2, 48000, 440, 1), 48000);
    // Half a second of room for 0.2 s of sound, so the first read already passes the end.
    std::vector<float> block(48000);
    ASSERT_TRUE(r.read(block));
    EXPECT_TRUE(r.is_finished());
    // Reading past the end still succeeds, and each block counts in full: two of 0.5 s put the
    // position at 1.0.
    ASSERT_TRUE(r.read(block));
    for (float v : block) ASSERT_EQ(v, 0.0f);
    EXPECT_DOUBLE_EQ(r.position(), 1.0);
}

TEST(AudioReader, StartTimeIsRemoved) {
    AudioReader r = open_audio(ts_audio(), 48000);
    // A start time kept as leading silence would leave this block without energy.
    std::vector<float> block(9600);  // the first 0.1 s
    ASSERT_TRUE(r.read(block));
    float energy = 0;
    for (float v : block) energy += v * v;
    EXPECT_GT(energy, 10.0f);
}

TEST(AudioReader, TimestampGapsBecomeSilenceWhenFollowed) {
    // Gives the loudest absolute sample between two times, in either channel; the doubling after
    // the cast makes it start on a left sample.
    auto quiet = [](const std::vector<float>& s, double from, double to) {
        float peak = 0;
        for (size_t i = size_t(from * 48000) * 2; i < size_t(to * 48000) * 2 && i < s.size(); ++i)
            peak = std::max(peak, std::abs(s[i]));
        return peak;
    };
    AudioReader followed = open_audio(gapped_audio(), 48000);
    followed.set_follow_timestamps(true);
    // 144000 floats, or 1.5 s: sound, the gap and the sound after it.
    std::vector<float> a(48000 * 2 * 3 / 2);
    ASSERT_TRUE(followed.read(a));
    EXPECT_GT(quiet(a, 0.0, 0.49), 0.05f);
    // The gap must be exact zeros; the ranges stay 10 to 20 ms clear of its edges.
    EXPECT_EQ(quiet(a, 0.52, 1.0), 0.0f);
    EXPECT_GT(quiet(a, 1.01, 1.49), 0.05f);

    AudioReader plain = open_audio(gapped_audio(), 48000);
    std::vector<float> b(48000 * 2);
    ASSERT_TRUE(plain.read(b));
    // Without following timestamps the later sound moves up to fill the gap, so the stretch that
    // was silent above is loud here.
    EXPECT_GT(quiet(b, 0.51, 0.99), 0.05f);
}

TEST(AudioReader, MissingSoundIsAnError) {
    auto r = AudioReader::open(coded_clip(15), 48000);
    ASSERT_FALSE(r);
    // The caller can tell a file without sound from one that fails to open by this code.
    EXPECT_EQ(r.error().code, AVERROR_STREAM_NOT_FOUND);
}

}  // namespace
