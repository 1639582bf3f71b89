/*
 * Measures how far two recordings of one sound are shifted against each other, first on synthetic
 * noise and then on WAV files read through the decoder. A positive offset means the sound comes
 * later in the first argument than in the second; swapping the arguments flips the sign.
 */
#include <gtest/gtest.h>

#include "media/audio_reader.hpp"
#include "media/denoise.hpp"
#include "media/sync.hpp"
#include "media/tests/mix_wav.hpp"

namespace {

using namespace media;

TEST(SyncByCorrelation, FindsADelayAndItsSign) {
    auto base = mixtest::white_noise(0.5, 16000, 21);
    std::vector<float> delayed(1000, 0.0f);
    delayed.insert(delayed.end(), base.begin(), base.end());
    auto m = align_audio_by_correlation(delayed, base, 8000);
    ASSERT_TRUE(m);
    // 1000 samples at 8000 Hz are 0.125 s, and the tolerance is half a sample.
    EXPECT_NEAR(m->offset_seconds, 0.125, 0.5 / 8000);
    EXPECT_GT(m->confidence, 50.0f);
    auto swapped = align_audio_by_correlation(base, delayed, 8000);
    ASSERT_TRUE(swapped);
    EXPECT_NEAR(swapped->offset_seconds, -0.125, 0.5 / 8000);
}

TEST(SyncByCorrelation, ShortAndConstantSignals) {
    // With 1999 samples in one signal there is no result, while 2000, a quarter of a second, are
    // enough.
    EXPECT_FALSE(align_audio_by_correlation(std::vector<float>(1999, 0.1f), std::vector<float>(4000, 0.1f), 8000));
    auto dc = align_audio_by_correlation(std::vector<float>(2000, 0.25f), std::vector<float>(4000, 0.25f), 8000);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->offset_seconds, 0.0);
    EXPECT_EQ(dc->confidence, 0.0f);
}

// The sync job's loading: 8000 Hz through the decoder, mono, trailing zeros dropped.
std::vector<float> load_8k(const std::filesystem::path& p) {
    auto r = AudioReader::open(p, 8000);
    EXPECT_TRUE(r);
    std::vector<float> mono, block(16000);
    // A failed open is recorded as a test failure and leaves an empty signal instead of using the
    // missing reader.
    while (r && !r->is_finished()) {
        EXPECT_TRUE(r->read(block));
        downmix_to_mono(mono, block);
    }
    while (!mono.empty() && mono.back() == 0.0f) mono.pop_back();
    return mono;
}

TEST(SyncByCorrelation, LinesUpTwoRecordedFiles) {
    // Two recordings of one sound at 48 kHz; the camera started 0.3 s before the microphone.
    auto sound = mixtest::white_noise(0.4, 48000 * 3, 22);
    // 14400 samples at 48 kHz are 0.3 s, or 2400 samples once loaded at 8 kHz.
    std::vector<float> camera(14400, 0.0f);
    camera.insert(camera.end(), sound.begin(), sound.end());
    auto noise = mixtest::white_noise(0.05, camera.size(), 23);
    for (std::size_t i = 0; i < camera.size(); ++i) camera[i] += noise[i];
    auto a = mixtest::write_wav("sync_camera.wav", 48000, 1, camera);
    auto b = mixtest::write_wav("sync_mic.wav", 48000, 2, mixtest::to_stereo(sound, sound));
    auto m = align_audio_by_correlation(load_8k(a), load_8k(b), 8000);
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->offset_seconds, 0.3, 1.0 / 8000);
    EXPECT_GT(m->confidence, 10.0f);
}

}  // namespace
