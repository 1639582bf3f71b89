// The sound of a generated project: its clips and bleeps become mix sources, and the mix of them
// matches samples worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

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
    EXPECT_NEAR(at(0.05, 0), 0.05f, 1e-6f);   // half of 0.1; nothing from the muted track
    EXPECT_NEAR(at(0.05, 1), -0.025f, 1e-6f);
    const auto tone = bleep_sound(0, 48000, 0.2);
    EXPECT_NEAR(at(0.3, 0), 0.05f + tone[std::size_t(std::llround(0.1 * 48000))], 1e-6f);
    const auto quack = bleep_sound(3, 48000, 0.2);
    EXPECT_NEAR(at(0.6, 1), -0.025f + quack[std::size_t(std::llround(0.1 * 48000))], 1e-6f);
}

}  // namespace mix_project_cases
