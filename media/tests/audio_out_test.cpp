#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdlib>
#include <thread>

#include <SDL.h>

#include "media/audio_out.hpp"
#include "media/tests/mix_wav.hpp"
#include "tests/support/poll.hpp"

namespace {

using namespace media;
using namespace std::chrono_literals;

// Waits for a condition that another thread makes true; the time-out is only a safety net.
template <class F>
bool eventually(F f) {
    return testsupport::poll_until(
        f, [] {}, 20s, 2ms);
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
    // Read again and again it never goes back, callbacks early, late or short.
    double last = *mixer.clock();
    for (int i = 0; i < 200; ++i) {
        const std::optional<double> now = mixer.clock();
        ASSERT_TRUE(now.has_value());
        EXPECT_GE(*now, last);
        last = *now;
        std::this_thread::sleep_for(1ms);
    }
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

TEST(AudioMixer, ACallbackTakesWholeFramesInOrderAndSilenceWhereTheQueueRunsShort) {
    // Queues longer than, as long as and shorter than the callback, one with half a frame at its
    // end and an empty one, for a mono, a stereo and a 5.1 device.
    constexpr std::size_t asked = 64;
    for (const std::size_t channels : {1u, 2u, 6u}) {
        for (const std::size_t queued : {300u, 128u, 77u, 1u, 0u}) {
            std::deque<float> q;
            for (std::size_t i = 0; i < queued; ++i) q.push_back(0.001f * static_cast<float>(i + 1));
            const std::deque<float> before = q;
            std::vector<float> out(asked * channels, 9.0f);  // none of this may be left
            const std::size_t taken = take_sample_frames(q, out.data(), asked, channels);
            EXPECT_EQ(taken, std::min(asked, queued / 2)) << channels << " " << queued;
            for (std::size_t f = 0; f < asked; ++f) {
                const bool full = 2 * f + 1 < queued;
                for (std::size_t c = 0; c < channels; ++c) {
                    const float want = full && c < 2 ? before[2 * f + c] : 0.0f;
                    ASSERT_EQ(out[f * channels + c], want)
                        << channels << " ch, " << queued << " queued, frame " << f << " channel " << c;
                }
            }
            EXPECT_TRUE(
                std::equal(q.begin(), q.end(), before.begin() + static_cast<std::ptrdiff_t>(2 * taken), before.end()))
                << "what is left of the queue, " << channels << " " << queued;
            EXPECT_EQ(q.size(), queued - 2 * taken);
        }
    }
}

TEST(AudioMixer, TheSoundSystemStartsWithTheFirstPlay) {
    // A mixer that has not played leaves the sound system stopped: stopping it, reading its clock and
    // its meters start nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer = start_audio_mixer();
    mixer.stop();
    EXPECT_FALSE(mixer.clock());
    EXPECT_EQ(mixer.take_levels(), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the sound system started before anything played";
    mixer.play(0.0, steady_sources());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ASSERT_TRUE(eventually([&] { return mixer.clock().has_value(); }));
    mixer.stop();
}

TEST(AudioMixer, TheClockRunsOnBetweenCallbacksByNoMoreThanTheDeviceWasGiven) {
    // A play from 2 s at 48 kHz; the last callback ended at 10 s on the steady clock with 48,000 frames
    // of this play heard, 1,024 of them taken by that callback; the device's latency is 21.3 ms.
    constexpr std::int64_t at = 10'000'000'000;
    constexpr double latency = 1024.0 / 48000.0;
    const PlayStamp stamp{.played = 148'000, .taken = 1024, .ns = at};
    struct Case {
        std::int64_t since_ns;
        std::uint64_t base;
        double expected;
    };
    for (const Case c : {Case{0, 100'000, 3.0 - latency},            // the stamp's own frames
                         Case{5'000'000, 100'000, 3.005 - latency},  // on with the steady clock
                         Case{30'000'000, 100'000, 3.0},             // held at what the callback took
                         Case{-4'000'000, 100'000, 3.0 - latency},   // asked before the callback: its frames
                         Case{15'000'000, 147'800, 2.0}}) {          // a play barely started: never before its start
        EXPECT_NEAR(play_clock_reading(stamp, c.base, 2.0, latency, 48000.0, at + c.since_ns), c.expected, 1e-9)
            << c.since_ns << " ns after, base " << c.base;
    }
}

TEST(AudioMixer, ItWakesOnlyForACommandOrForSoundTheDeviceTook) {
    // One mixer with a device that plays (the dummy driver, at the pace of a real one) and one with
    // none: while they play, the first wakes at most once a callback, the second not at all once its
    // queue is full.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer silent = start_audio_mixer();
    ASSERT_FALSE(silent.has_stream());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer = start_audio_mixer();
    ASSERT_TRUE(mixer.has_stream());
    silent.play(0.0, steady_sources());
    ASSERT_TRUE(eventually([&] { return silent.queued_samples() >= 7680; }));
    const std::uint64_t silent_full = silent.turns();
    const std::uint64_t before = mixer.turns();
    mixer.play(0.0, steady_sources());
    ASSERT_TRUE(eventually([&] { return mixer.clock() && *mixer.clock() >= 0.5; }));
    const double heard = *mixer.clock();
    const std::uint64_t turns = mixer.turns() - before;
    // A callback takes a device buffer (1,024 frames asked for; 512 allowed here), and one turn
    // takes the Play.
    EXPECT_LE(double(turns), 2.0 + heard * mixer.rate() / 512.0) << heard << " s heard";
    EXPECT_EQ(silent.turns(), silent_full) << "the mixer without a device woke with nothing to do";
    mixer.stop();
    silent.stop();
}

TEST(AudioMixer, WithoutADeviceItStillTakesCommands) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer mixer = start_audio_mixer();
    EXPECT_FALSE(mixer.has_stream());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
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
