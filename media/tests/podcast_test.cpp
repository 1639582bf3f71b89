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

TEST(Podcast, SmoothingUsesTheLoudLevel) {
    std::vector<float> t(200, 0.2f);
    auto s = smooth_speaker_levels(t, t.size());
    for (float v : s) EXPECT_NEAR(v, 1.0f, 1e-5f);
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

}  // namespace
