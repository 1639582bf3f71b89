// What the export engine receives from a project: compound clips are exported as their content
// (seen and heard), voice-cleaned copies are named when finished, and the size estimate runs on its
// own "export-size" thread and answers once over its channel.
#include "core/export/flatten.hpp"
#include "core/forms/compound.hpp"
#include "dfnet/cleaner.hpp"
#include "media/audio_reader.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/run.hpp"
#include "media/export/size_estimate.hpp"
#include "media/tests/compose_support.hpp"
#include "media/tests/export_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace export_compound_cases {

using namespace exporttest;

// A red square picture of two seconds, made once per build tree.
fs::path red_square() {
    return testsupport::make_media("compound-red-64.mp4", {"-f", "lavfi", "-i", "color=c=red:s=64x64:r=30:d=2", "-c:v",
                                                           "libx264", "-pix_fmt", "yuv420p"});
}

using composetest::clip;
using composetest::track;

// A portrait project whose only clip is a compound clip "C" at half size showing inner seconds 0.5..1.5
// of a compound holding the red square (main inner track) and the tone (inner sound track).
core::Project compound_project() {
    core::Project p;
    p.id = "p";
    p.settings.fps = 30;
    p.tracks = {track("main", core::TrackKind::Video), track("music", core::TrackKind::Audio)};
    core::Asset red;
    red.id = "red";
    red.kind = core::AssetKind::Video;
    red.duration = 2;
    red.width = 64;
    red.height = 64;
    red.src = red_square().string();
    p.assets.emplace(red.id, red);
    core::Asset tone;
    tone.id = "tone";
    tone.kind = core::AssetKind::Audio;
    tone.duration = 2;
    tone.has_audio = true;
    tone.src = testsupport::tone_file(2.0, 48000, 440.0, 2).string();
    p.assets.emplace(tone.id, tone);

    core::CompoundTimeline inner;
    inner.name = "Compound 1";
    inner.tracks = {track("v", core::TrackKind::Video), track("a", core::TrackKind::Audio)};
    inner.clips = {core::Clip(clip("pic", "v", "red", 0, 2)), core::Clip(clip("snd", "a", "tone", 0, 2))};
    core::store_project_compound(p, "k1", inner);
    core::MediaClip c = clip("C", "main", "compound:k1", 0, 1);
    c.source_in = 0.5;
    c.transform.scale = 0.5;
    p.clips.emplace("C", core::Clip(c));
    return p;
}

core::Quality small_quality() {
    core::Quality q = core::DEFAULT_QUALITY;
    q.short_side = 144;  // 144 × 256
    return q;
}

double rms_of(const fs::path& file) {
    auto reader = media::AudioReader::open(file, 48000);
    if (!reader) return -1;
    std::vector<float> samples(2 * 48000 * 9 / 10);
    if (!reader->read(samples)) return -1;
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

TEST(ExportCompound, TheCompoundsContentIsDrawnAndHeard) {
    ::setenv("VEXEL_GPU", "0", 1);
    TempDir dir("compound");
    const core::Project project = compound_project();
    const fs::path out = dir.path / "compound.mp4";
    media::ExportJob job =
        media::build_export_job(project, out, small_quality(), media::build_mix_sources(project), std::nullopt);
    EXPECT_EQ(job.layers.size(), 1u);
    const std::atomic<bool> cancel{false};
    ASSERT_TRUE(media::export_video_parallel(std::move(job), cancel, nullptr));

    const auto frames = decode_all(out, 144, 256);
    ASSERT_EQ(frames.size(), 30u);
    for (size_t i : {size_t(0), size_t(29)}) {
        SCOPED_TRACE(i);
        // The square fits the width (144 px) and the compound halves it: 72 px around the centre.
        const uint8_t* centre = pixel(frames[i], 72, 128);
        EXPECT_GT(centre[2], 200);  // red
        EXPECT_LT(centre[1], 60);
        const uint8_t* beside = pixel(frames[i], 20, 128);  // outside the half-size square
        EXPECT_LT(int(beside[0]) + beside[1] + beside[2], 30);
    }
    // The tone inside the compound is heard.
    EXPECT_GT(rms_of(out), 0.05);

    // The same compound switched off exports black and silent.
    core::Project off = project;
    off.clips.at("C").extra().set("disabled", core::JsonValue(true));
    off.clips.emplace("keep-length", core::Clip(clip("keep-length", "main", "nothing", 0, 1)));
    const fs::path dark = dir.path / "off.mp4";
    ASSERT_TRUE(media::export_video_parallel(
        media::build_export_job(off, dark, small_quality(), media::build_mix_sources(off), std::nullopt), cancel,
        nullptr));
    const auto off_frames = decode_all(dark, 144, 256);
    ASSERT_FALSE(off_frames.empty());
    EXPECT_LT(pixel(off_frames[0], 72, 128)[2], 30);
    EXPECT_LT(rms_of(dark), 0.001);
}

TEST(ExportCompound, MixSourcesNameTheFinishedCleanedCopy) {
    TempDir dir("cleaned");
    core::Project p = compound_project();
    core::MediaClip voice = clip("voice", "music", "tone", 0, 1);
    const fs::path cache = dir.path / "Voice clean-up";
    const fs::path copy = dfnet::voice_clean_cache_path(cache, p.assets.at("tone").src);
    const auto source_of = [&](const core::JsonValue& denoise, const fs::path& folder) {
        core::MediaClip c = voice;
        c.extra.set("denoise", denoise);
        return media::clip_mix_source(p, c, folder);
    };
    const core::JsonValue on =
        core::JsonValue(core::JsonObject{{"amount", core::JsonValue(0.5)}, {"engine", core::JsonValue("vexel")}});

    // Not finished yet: the file itself plays.
    auto before = source_of(on, cache);
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->cleaned);

    fs::create_directories(cache);
    std::ofstream(copy) << "RIFF";
    struct Case {
        const char* name;
        core::JsonValue denoise;
        fs::path folder;
        std::optional<float> amount;  // none: no cleaned copy
    };
    const Case cases[] = {
        {"clean-up on", on, cache, 0.5f},
        {"no amount", core::JsonValue(core::JsonObject{{"engine", core::JsonValue("vexel")}}), cache, 0.82f},
        {"other engine",
         core::JsonValue(core::JsonObject{{"amount", core::JsonValue(0.5)}, {"engine", core::JsonValue("rnn")}}), cache,
         std::nullopt},
        {"not an object", core::JsonValue("vexel"), cache, std::nullopt},
        {"no cache folder known", on, fs::path(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = source_of(c.denoise, c.folder);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->path, p.assets.at("tone").src);
        ASSERT_EQ(s->cleaned.has_value(), c.amount.has_value());
        if (c.amount) {
            EXPECT_EQ(s->cleaned->path, copy);
            EXPECT_FLOAT_EQ(s->cleaned->amount, *c.amount);
        }
    }
    // The same holds for a clip inside a compound: the mix reads the flattened project.
    core::CompoundTimeline inner = *core::project_compound(p, "k1");
    for (core::Clip& k : inner.clips) {
        if (k.id() == "snd") k.extra().set("denoise", on);
    }
    core::store_project_compound(p, "k1", inner);
    const auto sources = media::build_mix_sources(p, cache);
    ASSERT_EQ(sources.size(), 1u);
    ASSERT_TRUE(sources[0].cleaned);
    EXPECT_EQ(sources[0].cleaned->path, copy);
    EXPECT_DOUBLE_EQ(sources[0].source_in, 0.5);
}

// One estimate over the channel, or none when it does not arrive within a generous safety net.
// The thread's measured answer, past the figures it sends on the way.
std::optional<std::optional<double>> wait_for(const base::Receiver<media::SizeReport>& rx) {
    for (;;) {
        auto got = rx.recv_timeout(std::chrono::seconds(120));
        if (!got) return std::nullopt;
        if (!got->provisional) return got->bytes;
    }
}

TEST(ExportCompound, SizeEstimateRunsOnItsOwnThreadAndAnswersOnce) {
    ::setenv("VEXEL_GPU", "0", 1);
    TempDir dir("size-thread");
    ::setenv("TMPDIR", dir.path.c_str(), 1);  // the samples' private folders land here

    auto [tx, rx] = base::Channel<media::SizeReport>::bounded(1);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto thread = media::start_export_size_thread({compound_project(), tx, stop, 0.0, 1.0, small_quality()});
    tx.reset();  // the thread holds the only sender: the channel closes when it is done
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->name(), "export-size");
    const auto estimate = wait_for(rx);
    ASSERT_TRUE(estimate);
    ASSERT_TRUE(estimate->has_value());
    EXPECT_GT(**estimate, 500.0);  // thirty frames of a red square
    EXPECT_FALSE(rx.recv());       // exactly one answer, then the channel closes
    thread->join();

    // Stopped before it starts: an empty estimate, and nothing left behind in the temporary folder.
    auto [tx2, rx2] = base::Channel<media::SizeReport>::bounded(1);
    stop->store(true);
    auto stopped =
        media::start_export_size_thread({compound_project(), std::move(tx2), stop, 0.0, 1.0, small_quality()});
    ASSERT_TRUE(stopped);
    const auto none = wait_for(rx2);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    stopped->join();

    // Nobody listening any more: the thread still ends.
    auto [tx3, rx3] = base::Channel<media::SizeReport>::bounded(1);
    rx3.reset();
    stop->store(false);
    auto orphan =
        media::start_export_size_thread({compound_project(), std::move(tx3), stop, 0.0, 0.5, small_quality()});
    ASSERT_TRUE(orphan);
    orphan->join();

    ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(dir.path));
}

}  // namespace export_compound_cases
