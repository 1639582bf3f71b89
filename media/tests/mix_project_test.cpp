// The sound of a generated project: its clips and bleeps become mix sources, and the mix of them
// matches samples worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "media/bleep.hpp"
#include "media/export/job_builder.hpp"
#include "media/mix.hpp"
#include "media/tests/mix_wav.hpp"

namespace mix_project_cases {

using namespace media;

core::Project sound_project() {
    // One second of left 0.1, right -0.05.
    std::vector<float> s(2 * 48000);
    for (std::size_t i = 0; i < 48000; ++i) {
        s[2 * i] = 0.1f;
        s[2 * i + 1] = -0.05f;
    }
    const auto file = mixtest::write_wav("mix_project_level.wav", 48000, 2, s);
    core::Project p;
    p.settings.fps = 30;
    for (const char* id : {"muted", "plain"}) {
        core::Track t;
        t.id = id;
        t.kind = core::TrackKind::Audio;
        t.muted = std::string_view(id) == "muted";
        p.tracks.push_back(t);
    }
    core::Asset a;
    a.id = "level";
    a.kind = core::AssetKind::Audio;
    a.duration = 1.0;
    a.has_audio = true;
    a.src = file.string();
    p.assets.emplace(a.id, a);
    const auto add_media = [&](std::string id, std::string track, double volume) {
        core::MediaClip c;
        c.id = id;
        c.track_id = std::move(track);
        c.asset_id = "level";
        c.duration = 1.0;
        c.volume = volume;
        p.clips.emplace(id, core::Clip(std::move(c)));
    };
    add_media("on-muted-track", "muted", 1.0);
    add_media("half", "plain", 0.5);
    const auto add_bleep = [&](std::string id, double start, std::string sound) {
        core::BleepClip b;
        b.id = id;
        b.track_id = "plain";
        b.start = start;
        b.duration = 0.2;
        b.sound = std::move(sound);
        p.clips.emplace(id, core::Clip(std::move(b)));
    };
    add_bleep("b-late", 0.5, "quack");
    add_bleep("a-silent", 0.1, "silence");
    add_bleep("c-early", 0.2, "tone");
    return p;
}

TEST(MixOfAProject, MutedTracksAreSilentAndBleepsSoundInOrderOfStart) {
    const auto sources = build_mix_sources(sound_project());
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_FLOAT_EQ(sources[0].volume, 0.5f);  // the clip on the muted track gives no source
    EXPECT_EQ(sources[1].bleep, bleep_kind_from_name("tone"));
    EXPECT_DOUBLE_EQ(sources[1].start, 0.2);
    EXPECT_EQ(sources[2].bleep, bleep_kind_from_name("quack"));
    EXPECT_DOUBLE_EQ(sources[2].fade_in, 0.006);

    Mix mix = Mix::create(sources, 48000, 0.0);
    std::vector<float> out;
    std::vector<float> block(1024);
    while (out.size() < 2 * 48000) {
        render_mix(mix, block);
        out.insert(out.end(), block.begin(), block.end());
    }
    const auto at = [&](double t, int channel) { return out[2 * std::size_t(std::llround(t * 48000)) + channel]; };
    EXPECT_NEAR(at(0.05, 0), 0.05f, 1e-6f);  // half of 0.1; nothing from the muted track
    EXPECT_NEAR(at(0.05, 1), -0.025f, 1e-6f);
    // The sound is speech (no video or voice-over asset to tell it from), so every bleep silences it:
    // under a bleep only the bleep's own sound plays.
    const auto tone = bleep_sound(0, 48000, 0.2);
    EXPECT_NEAR(at(0.3, 0), tone[std::size_t(std::llround(0.1 * 48000))], 1e-6f);
    const auto quack = bleep_sound(3, 48000, 0.2);
    EXPECT_NEAR(at(0.6, 1), quack[std::size_t(std::llround(0.1 * 48000))], 1e-6f);
    EXPECT_NEAR(at(0.75, 0), 0.05f, 1e-6f);  // past the last bleep and its 8 ms edge
}

// A video track "v" and an audio track "a", one 3 s asset of steady sound on disk.
core::Project cut_project() {
    std::vector<float> s(2 * 3 * 48000, 0.1f);
    const auto file = mixtest::write_wav("mix_project_long.wav", 48000, 2, s);
    core::Project p;
    p.settings.fps = 30;
    core::Track v;
    v.id = "v";
    core::Track a;
    a.id = "a";
    a.kind = core::TrackKind::Audio;
    p.tracks = {v, a};
    core::Asset asset;
    asset.id = "cam";
    asset.kind = core::AssetKind::Video;
    asset.duration = 3.0;
    asset.has_audio = true;
    asset.src = file.string();
    p.assets.emplace(asset.id, asset);
    return p;
}

core::MediaClip cam_clip(std::string id, std::string track, double start, double source_in) {
    core::MediaClip c;
    c.id = std::move(id);
    c.track_id = std::move(track);
    c.asset_id = "cam";
    c.start = start;
    c.duration = 1.0;
    c.source_in = source_in;
    return c;
}

TEST(MixOfAProject, SoundUnderATransitionRunsOnOrDipsOut) {
    for (const bool faded : {false, true}) {
        auto p = cut_project();
        auto before = cam_clip("n", "v", 0.0, 0.0);
        if (faded) before.fade_out = 0.2;
        auto after = cam_clip("u", "v", 1.0, 0.0);
        after.transition_in = core::json_from_str(R"({"kind": "dissolve", "duration": 0.5})").value();
        p.clips.emplace("n", core::Clip(before));
        p.clips.emplace("u", core::Clip(after));
        const auto sources = build_mix_sources(p);
        if (!faded) {
            // 2 s of file left after the out point: the clip before runs on for the transition's length.
            ASSERT_EQ(sources.size(), 3u);
            const MixSource& tail = sources[0];
            EXPECT_DOUBLE_EQ(tail.start, 1.0);
            EXPECT_DOUBLE_EQ(tail.duration, 0.5);
            EXPECT_DOUBLE_EQ(tail.source_in, 1.0);
            EXPECT_EQ(tail.tail_ramp.kind, 0);
            EXPECT_DOUBLE_EQ(tail.tail_ramp.to, 1.5);
            EXPECT_EQ(sources[1].tail_ramp.kind, 2);  // the clip before itself ends at the cut
            EXPECT_EQ(sources[2].head_ramp.kind, 1);
            EXPECT_DOUBLE_EQ(sources[2].head_ramp.to, 1.5);
        } else {
            // A fade-out: no tail; 12 ms dip out before the cut and 12 ms rise after it.
            ASSERT_EQ(sources.size(), 2u);
            EXPECT_EQ(sources[0].tail_ramp.kind, 0);
            EXPECT_DOUBLE_EQ(sources[0].tail_ramp.from, 1.0 - 0.012);
            EXPECT_DOUBLE_EQ(sources[1].head_ramp.to, 1.0 + 0.012);
        }
    }
}

TEST(MixOfAProject, DetachedSoundBleepRangesAndVoiceDucking) {
    auto p = cut_project();
    auto video = cam_clip("video", "v", 0.0, 0.0);
    video.link_id = "L";
    auto detached = cam_clip("sound", "a", 0.02, 0.01);
    detached.link_id = "L";
    p.clips.emplace("video", core::Clip(video));
    p.clips.emplace("sound", core::Clip(detached));
    for (const auto& [id, start, mute] : {std::tuple{"b1", 0.2, "main"}, {"b2", 0.3, "main"}, {"b3", 0.8, "all"}}) {
        core::BleepClip b;
        b.id = id;
        b.track_id = "a";
        b.start = start;
        b.duration = 0.1;
        b.mute = mute;
        b.sound = "silence";
        p.clips.emplace(id, core::Clip(b));
    }
    const auto sources = build_mix_sources(p);
    ASSERT_EQ(sources.size(), 1u);  // the video clip's sound is carried by its detached clip; silent bleeps add none
    EXPECT_DOUBLE_EQ(sources[0].start, 0.02);
    EXPECT_EQ(sources[0].duck, kDuckVoice);  // a video's sound is voice
    ASSERT_TRUE(sources[0].mute_ranges);
    ASSERT_EQ(sources[0].mute_ranges->size(), 2u);
    EXPECT_DOUBLE_EQ((*sources[0].mute_ranges)[0].second, 0.4);
    EXPECT_DOUBLE_EQ((*sources[0].mute_ranges)[1].first, 0.8);
}

TEST(MixOfAProject, ALargeProjectIsBuiltInOnePassWithOneSetOfMuteRanges) {
    // 20,000 clips: videos one after another, every odd one with a dissolve in and a linked sound clip,
    // and bleeps. A scan of every clip per clip (mute ranges, the linked sound, the clip before a
    // transition) made a 100,000-clip export never start; every source now shares the one list of ranges.
    auto p = cut_project();
    constexpr int videos = 12000;
    for (int i = 0; i < videos; ++i) {
        const std::string n = std::to_string(i);
        auto video = cam_clip("v" + n, "v", i * 1.0, 0.0);
        if (i % 2 == 1) {
            video.link_id = "L" + n;
            video.transition_in = core::json_from_str(R"({"kind":"dissolve","duration":0.5})").value();
            auto sound = cam_clip("s" + n, "a", i * 1.0, 0.0);
            sound.link_id = video.link_id;
            p.clips.emplace(sound.id, core::Clip(sound));
        }
        p.clips.emplace(video.id, core::Clip(video));
    }
    for (int i = 0; i < 2000; ++i) {
        core::BleepClip b;
        b.id = "b" + std::to_string(i);
        b.track_id = "a";
        b.start = i * 4.0 + 0.25;
        b.duration = 0.1;
        b.sound = "silence";
        p.clips.emplace(b.id, core::Clip(b));
    }
    ASSERT_EQ(p.clips.size(), 20000u);
    const auto sources = build_mix_sources(p);
    // Even videos sound themselves, odd ones through their sound clip, and each dissolve lets the video
    // before it run on under it.
    ASSERT_EQ(sources.size(), std::size_t(videos / 2 * 3));
    const auto tails = std::ranges::count_if(sources, [](const MixSource& s) { return s.tail_ramp.kind == 0; });
    EXPECT_EQ(tails, videos / 2);
    const auto* shared = sources.front().mute_ranges.get();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->size(), 2000u);
    for (const MixSource& s : sources) ASSERT_EQ(s.mute_ranges.get(), shared);
}

}  // namespace mix_project_cases
