// The answers of the loudness and noise jobs applied on a headless view: the loudness sentences with
// the 400 % cap and the muted clips named, the noise profile given in one undo step or the last
// failure named, and the job's slot emptied first whatever the answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/voice/loudness.hpp"
#include "app/vexel/voice/noise.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace audio_results_test {
namespace {

using namespace opstest;
using opstest::media;

// The three clips lie end to end, 2 s each, on one audio track and share one 10 s asset. A changed
// volume therefore has to be kept on the clip, not on the asset.
core::Project three_clips() {
    core::Project p = empty_project();
    p.tracks = {track("a", TrackKind::Audio)};
    p.assets.emplace("s", asset("s", AssetKind::Audio, 10.0, true));
    put(p, media("c1", "a", 0.0, 2.0, "s"));
    put(p, media("c2", "a", 2.0, 2.0, "s"));
    put(p, media("c3", "a", 4.0, 2.0, "s"));
    return p;
}

double volume(const app::Vexel& v, const std::string& id) { return media_of(project_of(v), id).volume; }

TEST(LoudnessResult, SentencesCapAndMutedSuffix) {
    // Expected when a clip needs more than a volume of 4.0. The case at -40 LUFS is 26 dB short of
    // -14, a factor of about 20, so it is held at the cap.
    const std::string capped =
        "Levelled to \u221214 LUFS where possible; a very quiet clip is turned up as far as it goes (400%).";
    const struct {
        const char* name;
        // A result without a level stands for a clip with no sound. In the first case c2 has none,
        // so the sentence counts 2 clips, not 3.
        std::vector<app::LoudnessResult> results;
        std::size_t muted;
        std::string status;
    } cases[] = {
        {"two of three had sound, two muted",
         {{"c1", -20.0}, {"c2", std::nullopt}, {"c3", -8.0}},
         2,
         "2 clips levelled to \u221214 LUFS: they're now equally loud, at the level YouTube, TikTok and Instagram "
         "play at. (2 muted clips were left alone.)"},
        {"one clip past 400 %", {{"c1", -40.0}}, 0, capped},
        {"one clip, one muted",
         {{"c1", -14.0}},
         1,
         "Levelled to \u221214 LUFS, the loudness YouTube, TikTok and Instagram play at. (1 muted clip was left "
         "alone.)"},
        {"no sound at all", {{"c1", std::nullopt}}, 0, "No sound to level in that clip."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::TestView v = app::TestView(three_clips());
        // No job runs in this test, so the flag is raised by hand to show that finish_loudness
        // lowers it, also when no clip had sound.
        voice_of(v).loudness_running = true;
        app::finish_loudness(v, c.results, c.muted);
        EXPECT_FALSE(voice_of(v).loudness_running);
        EXPECT_EQ(status_of(v).text, c.status);
    }

    app::TestView v = app::TestView(three_clips());
    // "gone" is no clip of the project: its result must be passed over without disturbing the
    // other three.
    app::finish_loudness(
        v, std::vector<app::LoudnessResult>{{"c1", -20.0}, {"c2", -40.0}, {"c3", 20.0}, {"gone", -30.0}}, 0);
    // 6 dB is a factor of 10^(6/20) = 1.995, hence the tolerance. The two limits below are set
    // values and are compared exactly.
    EXPECT_NEAR(volume(v, "c1"), 2.0, 0.01);  // +6 dB
    EXPECT_EQ(volume(v, "c2"), 4.0);          // needed 10×: held at 400 %
    EXPECT_EQ(volume(v, "c3"), 0.05);         // needed 1/50: held at 5 %
    // Three clips changed, yet there is one undo entry.
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

TEST(NoiseResult, ProfilesInOneStepOrTheLastFailureNamed) {
    app::TestView v = app::TestView(three_clips());
    // The number only marks the slot as taken; noise_listening must be false once the answer is
    // applied.
    voice_of(v).noise_listen_job = 7;
    // One profile is for a clip that exists and one for a clip that doesn't. The missing clip
    // neither turns the answer into a failure nor adds an undo step.
    const std::vector<app::NoiseResult> good = {{"c1", std::vector<float>{0.1f, 0.2f}, {}},
                                                {"gone", std::vector<float>{0.3f}, {}}};
    app::on_noise_result(v, good, 0.5f);
    EXPECT_FALSE(app::noise_listening(v));
    EXPECT_EQ(status_of(v).text, app::noise_reduced_text);
    // The profile is kept in the clip's extra JSON: the amount passed to on_noise_result, and one
    // band for each float of the result. 0.5f converts to double exactly, so it can be compared
    // with EXPECT_EQ.
    const core::JsonValue* d = media_of(project_of(v), "c1").extra.find("denoise");
    ASSERT_TRUE(d && d->is_object());
    EXPECT_EQ(d->as_object().find("amount")->as_double(), 0.5);
    EXPECT_EQ(d->as_object().find("bands")->as_array().size(), 2u);
    EXPECT_EQ(history_of(v).undo.size(), 1u);

    // Every entry failed: the last failure is named and no clip changes.
    const core::Project before = project_of(v);
    voice_of(v).noise_listen_job = 8;
    // The two messages differ so that the status shows which one was picked: that of c3, the later
    // entry.
    const std::vector<app::NoiseResult> bad = {{"c2", std::nullopt, "the first file is damaged"},
                                               {"c3", std::nullopt, "the second file is gone"}};
    app::on_noise_result(v, bad, 0.5f);
    EXPECT_FALSE(app::noise_listening(v));
    EXPECT_EQ(status_of(v).text, "Couldn't read the sound: the second file is gone");
    EXPECT_EQ(project_of(v), before);
    // Still the one step from the first half; a failed answer adds none.
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

}  // namespace
}  // namespace audio_results_test
