#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "media/audio_out.hpp"
#include "media/tests/mix_wav.hpp"

namespace {

using namespace media;
using namespace std::chrono_literals;

// Waits for a condition that another thread makes true; the time-out is only a safety net.
template <class F>
bool eventually(F f) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!f()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::vector<MixSource> steady_sources() {
    std::vector<float> s(2 * 48000 * 4);
    for (std::size_t i = 0; i < s.size(); i += 2) {
        s[i] = 0.25f;
        s[i + 1] = 0.125f;
    }
    MixSource src;
    src.path = mixtest::write_wav("out_steady.wav", 48000, 2, s);
    src.start = 0;
    src.duration = 4;
    return {src};
}

TEST(AudioMixer, PlaysPausesSeeksAndReportsItsPosition) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer = start_audio_mixer();
    ASSERT_TRUE(mixer.has_stream());
    EXPECT_FALSE(mixer.clock());

    mixer.play(0.5, steady_sources());
    ASSERT_TRUE(eventually([&] { return mixer.clock().has_value(); }));
    const double first = *mixer.clock();
    EXPECT_GE(first, 0.5);
    ASSERT_TRUE(eventually([&] { return mixer.clock() && *mixer.clock() > first + 0.05; }));  // it moves on
    auto [left, right] = mixer.take_levels();
    EXPECT_FLOAT_EQ(left, 0.25f);
    EXPECT_FLOAT_EQ(right, 0.125f);

    mixer.stop();  // pause: the clock stops answering at once
    EXPECT_FALSE(mixer.clock());

    mixer.play(2.0, steady_sources());  // seek: playback restarts at the new time
    ASSERT_TRUE(eventually([&] { return mixer.clock().has_value(); }));
    EXPECT_GE(*mixer.clock(), 2.0);

    // Two Plays in a row: the clock answers for the second one only.
    mixer.play(1.0, steady_sources());
    mixer.play(3.0, steady_sources());
    ASSERT_TRUE(eventually([&] { return mixer.clock().has_value(); }));
    EXPECT_GE(*mixer.clock(), 3.0);
    mixer.stop();
}

TEST(AudioMixer, WithoutADeviceItStillTakesCommands) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer mixer = start_audio_mixer();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(mixer.has_stream());
    EXPECT_EQ(mixer.rate(), 48000u);
    mixer.play(0.0, steady_sources());
    // Blocks are rendered up to 80 ms of sound, which nothing drains.
    ASSERT_TRUE(eventually([&] { return mixer.queued_samples() >= 7680; }));
    EXPECT_LT(mixer.queued_samples(), 7680u + 1024u);
    EXPECT_FALSE(mixer.clock());
    mixer.stop();
    EXPECT_FALSE(mixer.clock());
}

}  // namespace
