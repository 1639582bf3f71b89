#include <gtest/gtest.h>

#include <cmath>

#include "media/bleep.hpp"
#include "media/mix.hpp"
#include "media/tests/mix_wav.hpp"
#include "tests/support/media_fixtures.hpp"
#include "media/tests/probes.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace media;

// Two seconds at 48 kHz: left 0.1 and right -0.05 in the first second, left 0.3 and right
// -0.15 in the second.
std::filesystem::path steps_file() {
    std::vector<float> s(2 * 96000);
    for (std::size_t i = 0; i < 96000; ++i) {
        s[2 * i] = i < 48000 ? 0.1f : 0.3f;
        s[2 * i + 1] = i < 48000 ? -0.05f : -0.15f;
    }
    return mixtest::write_wav("mix_steps.wav", 48000, 2, s);
}

MixSource media_source(double start, double duration) {
    MixSource s;
    s.path = steps_file();
    s.start = start;
    s.duration = duration;
    return s;
}

// Renders `seconds` from `from` in playback blocks of 1024 samples.
std::vector<float> render(std::vector<MixSource> sources, double from, double seconds, std::uint32_t rate = 48000) {
    Mix mix = Mix::create(std::move(sources), rate, from);
    std::vector<float> out;
    std::vector<float> block(1024);
    while (out.size() < static_cast<std::size_t>(seconds * rate) * 2) {
        render_mix(mix, block);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

float left_at(const std::vector<float>& out, double t, double from = 0) {
    return out[2 * static_cast<std::size_t>(std::llround((t - from) * 48000))];
}

TEST(MixRender, VolumeAndFades) {
    auto s = media_source(0.1, 0.5);
    s.volume = 0.5f;
    s.fade_in = 0.1;
    s.fade_out = 0.2;
    auto out = render({s}, 0.0, 0.7);
    EXPECT_EQ(left_at(out, 0.05), 0.0f);
    EXPECT_NEAR(left_at(out, 0.15), 0.1f * 0.5f * 0.5f, 1e-6f);  // half way through the fade-in
    EXPECT_NEAR(left_at(out, 0.3), 0.1f * 0.5f, 1e-6f);
    EXPECT_NEAR(out[2 * 14400 + 1], -0.05f * 0.5f, 1e-6f);
    EXPECT_NEAR(left_at(out, 0.55), 0.1f * 0.5f * 0.25f, 1e-6f);  // a quarter of the fade-out left
    EXPECT_EQ(left_at(out, 0.65), 0.0f);
}

TEST(MixRender, VolumeKeysSpeedAndReverse) {
    auto keyed = media_source(0.0, 1.0);
    keyed.volume_keys =
        std::make_shared<std::vector<core::KeyPoint>>(std::vector<core::KeyPoint>{{0.0, 0.0, true}, {1.0, 1.0, true}});
    auto out = render({keyed}, 0.0, 1.0);
    EXPECT_NEAR(left_at(out, 0.5), 0.1f * 0.5f, 1e-5f);
    EXPECT_NEAR(left_at(out, 0.25), 0.1f * 0.25f, 1e-5f);

    auto fast = media_source(0.0, 1.0);
    fast.speed = 2.0;
    fast.keep_pitch = false;  // decoded at half the rate: faster and higher
    out = render({fast}, 0.0, 1.0);
    EXPECT_NEAR(left_at(out, 0.2), 0.1f, 1e-3f);  // file time 0.4
    EXPECT_NEAR(left_at(out, 0.8), 0.3f, 1e-3f);  // file time 1.6

    auto back = media_source(0.0, 2.0);
    back.reversed = true;
    out = render({back}, 0.0, 2.0);
    EXPECT_NEAR(left_at(out, 0.5), 0.3f, 1e-6f);  // file time 1.5
    EXPECT_NEAR(left_at(out, 1.5), 0.1f, 1e-6f);  // file time 0.5
    // Started half way, it plays the rest of the reversed range.
    out = render({back}, 1.0, 0.5);
    EXPECT_NEAR(left_at(out, 1.2, 1.0), 0.1f, 1e-6f);
}

TEST(MixRender, BleepsMuteTheVoiceAndSoundTheirTone) {
    auto voice = media_source(0.0, 1.0);
    voice.mute_ranges =
        std::make_shared<std::vector<std::pair<double, double>>>(std::vector<std::pair<double, double>>{{0.4, 0.6}});
    MixSource bleep;
    bleep.start = 0.4;
    bleep.duration = 0.2;
    bleep.bleep = bleep_kind_from_name("tone");
    bleep.fade_in = bleep.fade_out = 0.006;
    auto out = render({voice, bleep}, 0.0, 1.0);
    const auto tone = bleep_sound(0, 48000, 0.2);
    EXPECT_NEAR(left_at(out, 0.3), 0.1f, 1e-6f);
    EXPECT_NEAR(left_at(out, 0.4 - 0.008), 0.1f, 1e-6f);  // the mute's edge starts 8 ms before
    EXPECT_NEAR(left_at(out, 0.4 - 0.004), 0.1f * 0.5f, 1e-6f);
    for (double t : {0.45, 0.5, 0.55}) {
        const auto i = static_cast<std::size_t>(std::llround((t - 0.4) * 48000));
        EXPECT_NEAR(left_at(out, t), tone[i], 1e-6f) << t;  // only the tone: the voice is silent
        EXPECT_EQ(out[2 * static_cast<std::size_t>(std::llround(t * 48000)) + 1], left_at(out, t));
    }
    EXPECT_NEAR(left_at(out, 0.7), 0.1f, 1e-6f);
}

TEST(MixRender, BlockTimingAndOpening) {
    Mix empty = Mix::create({}, 48000, 2.0);
    std::vector<float> block(1024, 7.0f);
    render_mix(empty, block);
    EXPECT_EQ(block, std::vector<float>(1024, 0.0f));
    EXPECT_DOUBLE_EQ(empty.time(), 2.0 + 512.0 / 48000);

    Mix late = Mix::create({media_source(0.005, 1.0)}, 48000, 0.0);
    render_mix(late, block);
    EXPECT_EQ(block[2 * 239], 0.0f);
    EXPECT_NEAR(block[2 * 240], 0.1f, 1e-6f);

    Mix ahead = Mix::create({media_source(0.5, 1.0), media_source(1.5 + 512.0 / 48000 + 0.01, 1.0)}, 48000, 0.0);
    render_mix(ahead, block);
    EXPECT_TRUE(media::TestProbe::slot_open(ahead, 0));
    EXPECT_FALSE(media::TestProbe::slot_open(ahead, 1));

    std::vector<float> odd(1023, 5.0f);
    Mix loud = Mix::create({media_source(0.0, 1.0)}, 48000, 0.0);
    render_mix(loud, odd);
    EXPECT_EQ(odd.back(), 0.0f);
    EXPECT_NEAR(loud.time(), 511.0 / 48000, 1e-12);
}

TEST(MixRender, LimiterAndDucking) {
    auto a = media_source(0.0, 2.0);
    a.volume = 10.0f;  // left 1.0, then 3.0 from 1 s
    auto out = render({a}, 0.9, 0.2);
    const float step = 1.0f / (0.15f * 48000);
    for (std::size_t k = 0; k < 9600; ++k) {
        const float l = out[2 * k];
        ASSERT_LE(l, 0.89f + 3.0f * step) << k;  // a gain one step up, on a sample of 3.0
        ASSERT_GE(l, 0.89f - 1e-6f) << k;
    }

    auto music = media_source(0.0, 1.0);
    music.duck = kDuckDucked;
    out = render({music}, 0.0, 0.5);
    EXPECT_NEAR(left_at(out, 0.3), 0.1f, 1e-6f);  // no voice: full level

    auto voice = media_source(0.0, 1.0);
    voice.duck = kDuckVoice;
    voice.volume = 2.0f;  // a voice envelope of 0.2
    out = render({music, voice}, 0.0, 0.5);
    EXPECT_NEAR(left_at(out, 0.3), 0.2f + 0.1f * 0.25f, 1e-4f);  // the music keeps a quarter
}

TEST(MixRender, CleanedCopyBlend) {
    // Cleaned voice in channel 1 and untreated voice in channel 2, both at half level.
    std::vector<float> copy(2 * 48000);
    for (std::size_t i = 0; i < 48000; ++i) {
        copy[2 * i] = 0.1f;
        copy[2 * i + 1] = 0.2f;
    }
    auto cleaned = mixtest::write_wav("mix_cleaned.wav", 48000, 2, copy);
    for (auto [amount, want] : {std::pair{1.0f, 0.2f}, std::pair{0.0f, 0.4f}, std::pair{0.25f, 0.35f}}) {
        auto s = media_source(0.0, 1.0);
        s.cleaned = CleanedCopy{cleaned, amount};
        s.denoise = std::make_shared<DenoiseSettings>(DenoiseSettings{std::vector<float>(48, 1.0f), 1.0f});
        auto out = render({s}, 0.0, 0.5);
        EXPECT_NEAR(left_at(out, 0.3), want, 1e-6f) << amount;  // no live denoiser on a cleaned source
        EXPECT_NEAR(out[2 * 14400 + 1], want, 1e-6f);
    }
    auto missing = media_source(0.0, 1.0);
    missing.cleaned = CleanedCopy{mixtest::wav_path("no-such-copy.wav"), 1.0f};
    EXPECT_NEAR(left_at(render({missing}, 0.0, 0.5), 0.3), 0.1f, 1e-6f);  // the file itself plays
}

TEST(MixRender, LiveDenoiseKeepsPositionAndKeepPitchStretches) {
    auto s = media_source(0.0, 2.0);
    s.denoise = std::make_shared<DenoiseSettings>(DenoiseSettings{std::vector<float>(48, 0.0f), 1.0f});
    auto out = render({s}, 0.5, 1.0);
    // A zero profile changes nothing; the warm-up puts the denoiser's output back at the position
    // (the sound sits the denoiser's 1024 frames late, after the step at 1 s).
    EXPECT_NEAR(left_at(out, 1.0 + 1023.0 / 48000, 0.5), 0.1f, 1e-5f);
    EXPECT_NEAR(left_at(out, 1.0 + 1025.0 / 48000, 0.5), 0.3f, 1e-5f);

    auto slow = media_source(0.0, 2.0);
    slow.speed = 0.5;  // keeps its pitch: stretched, file time = 0.5 × timeline time
    out = render({slow}, 0.0, 2.0);
    EXPECT_NEAR(left_at(out, 1.0), 0.1f, 1e-3f);
    EXPECT_NEAR(left_at(out, 1.95), 0.1f, 1e-3f);
}

TEST(MixRender, CutsOfOneFileShareReadersAndSoundAsFreshOnes) {
    // An AAC tone, which a decoder reads in frames of its own that a seek must start cleanly.
    const std::filesystem::path tone = testsupport::make_media(
        "mix_cuts_tone.m4a", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=5", "-c:a", "aac"});
    // Twenty pieces of 0.2 s, each going on where the one before ended, and the same pieces each
    // reading a copy of the file of its own (so every one opens a fresh reader).
    std::vector<MixSource> shared, fresh;
    const auto copies = std::filesystem::temp_directory_path() / ("korvane-mix-cuts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(copies);
    for (int k = 0; k < 20; ++k) {
        MixSource s;
        s.path = tone;
        s.start = 0.2 * k;
        s.duration = 0.2;
        s.source_in = 0.2 * k + 0.05;
        shared.push_back(s);
        s.path = copies / ("tone" + std::to_string(k) + ".m4a");
        std::filesystem::copy_file(tone, s.path, std::filesystem::copy_options::overwrite_existing);
        fresh.push_back(s);
    }
    auto render_counting = [](std::vector<MixSource> sources, std::uint64_t& opened) {
        Mix mix = Mix::create(std::move(sources), 48000, 0.0);
        std::vector<float> out, block(1024);
        while (out.size() < 2u * 48000 * 4) {
            render_mix(mix, block);
            out.insert(out.end(), block.begin(), block.end());
        }
        opened = mix.readers_opened();
        return out;
    };
    std::uint64_t shared_opened = 0, fresh_opened = 0;
    const auto a = render_counting(shared, shared_opened);
    const auto b = render_counting(fresh, fresh_opened);
    std::filesystem::remove_all(copies);
    EXPECT_EQ(fresh_opened, 20u);
    // A source opens a second ahead: only the readers playing or waiting at once are opened.
    EXPECT_LE(shared_opened, 7u);
    ASSERT_EQ(a.size(), b.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << "samples that differ from fresh readers'";
    EXPECT_GT(*std::max_element(a.begin(), a.end()), 0.05f);  // the tone sounds
}

}  // namespace
