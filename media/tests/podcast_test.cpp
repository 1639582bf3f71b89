#include <gtest/gtest.h>

#include "media/podcast.hpp"
#include "media/tests/mix_wav.hpp"

namespace {

using namespace media;

// A track at a constant smoothed level: the 90th percentile is the level itself, so the
// smoothed value is 1; scale the reference with a louder burst to get other levels.
TEST(Podcast, SwitchPlanThresholds) {
    // Camera 0 speaks at level 1 throughout; camera 1 at a fraction of its own loud level.
    auto plan_for = [](float rival_level) {
        std::vector<float> a(1000, 1.0f), b(1000, 0.0f);
        for (std::size_t i = 0; i < 1000; ++i) b[i] = i < 500 ? 0.0f : 1.0f;
        for (std::size_t i = 500; i < 1000; ++i) a[i] = rival_level;
        return speaker_switch_plan({a, b}, 2.0);
    };
    EXPECT_EQ(plan_for(1.0f), (std::vector<SwitchPoint>{{0, 0}}));  // never twice as loud
    auto p = plan_for(0.05f);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].camera, 1u);
    EXPECT_GT(p[1].start_step, 450u);
    EXPECT_EQ(speaker_switch_plan({std::vector<float>(300, 0.5f)}, 2.0), (std::vector<SwitchPoint>{{0, 0}}));
    EXPECT_TRUE(speaker_switch_plan({}, 2.0).empty());
    EXPECT_TRUE(speaker_switch_plan({std::vector<float>{}}, 2.0).empty());
}

TEST(Podcast, ShortBurstsMerge) {
    std::vector<float> a(1000, 1.0f), b(1000, 0.0f);
    for (std::size_t i = 400; i < 550; ++i) {  // 1.5 s of the other camera
        a[i] = 0.0f;
        b[i] = 1.0f;
    }
    auto plan = speaker_switch_plan({a, b}, 2.0);
    EXPECT_EQ(plan, (std::vector<SwitchPoint>{{0, 0}}));
    auto longer = speaker_switch_plan({a, b}, 1.0);
    EXPECT_EQ(longer.size(), 3u);
}

// Three hours in, the running loudness sums are past a million: a quiet speaker there (0.16 of their
// loud level, above the 0.15 that makes a switch) still takes the shot.
TEST(Podcast, QuietSpeakerLateInALongRecordingStillTakesTheShot) {
    constexpr std::size_t talks = 1'050'000, answers = 10'000, steps = talks + answers + 40'000;
    std::vector<float> host(steps, 0.0f), guest(steps, 0.0f);
    for (std::size_t i = 0; i < talks; ++i) guest[i] = 1.0f;
    for (std::size_t i = talks; i < talks + answers; ++i) host[i] = 1.0f;
    for (std::size_t i = talks + answers; i < steps; ++i) guest[i] = 0.16f;
    const auto plan = speaker_switch_plan({host, guest}, 0.0);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[1].camera, 0u);
    EXPECT_EQ(plan[2].camera, 1u);
    EXPECT_NEAR(double(plan[2].start_step), double(talks + answers), 60.0);
}

TEST(Podcast, OffsetsAndLevelsOfFiles) {
    auto voice = mixtest::white_noise(0.3, 48000 * 4, 41);
    std::vector<float> later(48000, 0.0f);
    later.insert(later.end(), voice.begin(), voice.end());
    auto first = mixtest::write_wav("pod_a.wav", 48000, 1, voice);
    auto second = mixtest::write_wav("pod_b.wav", 48000, 1, later);
    auto same = podcast_offset(first, first);
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, 0.0);
    auto off = podcast_offset(first, second);
    ASSERT_TRUE(off);
    EXPECT_NEAR(*off, -1.0, 1.0 / 2000);

    auto sine = mixtest::sine(440, 0.5, 48000, 48000 * 2);
    auto tone = mixtest::write_wav("pod_tone.wav", 48000, 2, mixtest::to_stereo(sine, sine));
    auto levels = speaker_levels(tone);
    ASSERT_TRUE(levels);
    EXPECT_NEAR(levels->size(), 200u, 2u);
    EXPECT_NEAR((*levels)[100], 0.5f / std::sqrt(2.0f), 0.01f);
    EXPECT_FALSE(speaker_levels(mixtest::wav_path("missing.wav")));
}

// One reading gives both the sync signal and the levels; the match score tells a shared sound from
// two different ones, whose best lag is only the largest of many chance peaks.
TEST(Podcast, OneReadingAndTheMatchScore) {
    auto voice = mixtest::white_noise(0.3, 48000 * 6, 41);
    std::vector<float> later(48000 / 2, 0.0f);
    later.insert(later.end(), voice.begin(), voice.end());
    auto first = mixtest::write_wav("pod_score_a.wav", 48000, 1, voice);
    auto second = mixtest::write_wav("pod_score_b.wav", 48000, 1, later);
    auto other = mixtest::write_wav("pod_score_c.wav", 48000, 1, mixtest::white_noise(0.3, 48000 * 6, 77));

    auto a = podcast_sound(first);
    auto b = podcast_sound(second);
    auto c = podcast_sound(other);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->levels, *speaker_levels(first));
    EXPECT_NEAR(static_cast<double>(a->sync.size()), 12000.0, 4.0);

    const SignalMatch same = podcast_signal_match(a->sync, b->sync);
    EXPECT_NEAR(same.offset, -0.5, 1.0 / 2000);
    EXPECT_NEAR(same.offset, *podcast_offset(first, second), 1.0 / 2000);
    EXPECT_GT(same.score, 50.0);
    const SignalMatch none = podcast_signal_match(a->sync, c->sync);
    EXPECT_LT(none.score, 10.0);
    EXPECT_EQ(podcast_signal_match({}, b->sync).score, 0.0);
    EXPECT_FALSE(podcast_sound(mixtest::wav_path("missing.wav")));
}

}  // namespace
