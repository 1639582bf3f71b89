// "Even out loudness" on ffmpeg-made tones at known levels: the measured clips end at -14 LUFS (a
// very quiet one at the 400% cap), muted ones are left alone and named, the whole change is one undo
// step; and the refusals before anything is measured.
#include "app/vexel/voice/loudness.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "media/loudness.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace loudness_view_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A 3 s 1 kHz tone, `gain_db` louder than lavfi's own level.
fs::path tone_at(const fs::path& folder, int gain_db) {
    // The gain is part of the name, so tones of different levels don't overwrite each other in the
    // shared folder. "soft" and "muted" both ask for 2 dB and so write the same tone2.wav; -y lets
    // ffmpeg replace it without asking.
    const fs::path out = folder / ("tone" + std::to_string(gain_db) + ".wav");
    const int status = testsupport::run_program({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                 "sine=frequency=1000:duration=3:sample_rate=48000", "-af",
                                                 "volume=" + std::to_string(gain_db) + "dB", out.string()});
    // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(status, 0);
    return out;
}

// Members are destroyed in reverse order: the entity goes first, then the app it lives in, and the
// folder with the tone files last. Keep this order when adding members.
struct LoudView {
    shell_test::TempDir dir;
    gui::TestApp t;
    gui::Entity<app::Vexel> view;

    // Clips "loud" (+12 dB), "soft" (+2 dB), "faint" (-40 dB) and "muted" (muted), one per track.
    LoudView() {
        using namespace opstest;
        core::Project p = core::new_project("Loud");
        const struct {
            const char* id;
            int db;
        } tones[] = {{"loud", 12}, {"soft", 2}, {"faint", -40}, {"muted", 2}};
        // Each name serves as both asset id and clip id, and the track is "t-" plus the name. That
        // is why volume() and lufs_of() can take the same string.
        for (const auto& tone : tones) {
            core::Asset a = asset(tone.id, AssetKind::Audio, 3.0, true, std::string(tone.id) + ".wav");
            a.src = tone_at(dir.path, tone.db).string();
            p.assets.emplace(a.id, a);
            p.tracks.push_back(track(std::string("t-") + tone.id, TrackKind::Audio));
            core::MediaClip m = opstest::media(tone.id, std::string("t-") + tone.id, 0.0, 2.0, tone.id);
            // The clip plays 0.5 s to 2.5 s of its 3 s file. lufs_of measures exactly this range,
            // so change both together.
            m.source_in = 0.5;
            m.audio_muted = std::string(tone.id) == "muted";
            put(p, m);
        }
        app::VexelFakes f;
        f.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(t.app(), std::move(p), std::move(f));
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(t.app(), view, [&](app::Vexel& v) { f(v); });
        t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(t.app(), view); }
    // The flag falls when the answer is applied to the view, so the poll is also given a way to
    // run the UI's pending work. Callers assert the result, which tells a finished job from one
    // that ran out of time.
    bool wait_idle() {
        return testsupport::poll_until([&] { return !voice_of(v()).loudness_running; }, [&] { t.run_ui_until_idle(); },
                                       30s);
    }
    // Replaces the whole selection. An empty `primary` still leaves selected_clip set, to an empty
    // string; a test that wants no selection has to reset it itself.
    void select(std::string primary, std::vector<std::string> more) {
        act([&](app::Vexel& v) {
            selection_of(v).selected_clip = primary;
            selection_of(v).also_selected = more;
        });
    }
    double volume(const std::string& id) { return project_of(v()).clips.at(id).get_if<core::MediaClip>()->volume; }
    // Measures the source file, without the clip's volume, so the caller adds the volume in dB.
    // When there is no level it returns NAN, which makes a following EXPECT_NEAR fail instead of
    // reading an empty result.
    double lufs_of(const std::string& id) {
        const auto m = media::measure_loudness(project_of(v()).assets.at(id).src, 0.5, 2.5, std::nullopt);
        EXPECT_TRUE(m && *m);
        return m && *m ? **m : NAN;
    }
};

TEST(Loudness, ClipsEndAtMinus14LufsTheQuietOneAtTheCapInOneUndoStep) {
    LoudView d;
    d.select("loud", {"faint", "muted", "soft"});
    // Taken before the first press, so that the count afterwards covers both presses.
    const std::size_t undo_before = history_of(d.v()).undo.size();
    d.act([](app::Vexel& v) { app::even_out_loudness(v); });
    ASSERT_TRUE(voice_of(d.v()).loudness_running);
    // A second press while it measures starts nothing.
    d.act([](app::Vexel& v) { app::even_out_loudness(v); });
    ASSERT_TRUE(d.wait_idle());

    for (const char* id : {"loud", "soft"}) {
        SCOPED_TRACE(id);
        // The file's level plus the volume in dB is what is heard: a volume of 0.5, for example,
        // adds about -6 dB.
        EXPECT_NEAR(d.lufs_of(id) + 20.0 * std::log10(d.volume(id)), -14.0, 0.05);
    }
    EXPECT_LT(d.volume("loud"), 1.0);
    // The two tones were made 10 dB apart (12 and 2), so "soft" needs 10^(10/20), about 3.16 times
    // the volume of "loud", to end equally loud.
    EXPECT_NEAR(d.volume("soft") / d.volume("loud"), std::pow(10.0, 10.0 / 20.0), 0.02);
    EXPECT_DOUBLE_EQ(d.volume("faint"), 4.0);
    // "muted" was in the selection too, but keeps its volume.
    EXPECT_DOUBLE_EQ(d.volume("muted"), 1.0);
    EXPECT_EQ(status_of(d.v()).text,
              "Levelled to \u221214 LUFS where possible; a very quiet clip is turned up as far as it goes (400%). "
              "(1 muted clip was left alone.)");
    EXPECT_EQ(history_of(d.v()).undo.size(), undo_before + 1);
    d.act([](app::Vexel& v) { app::undo(v); });
    // A single undo has to bring back all three changed clips; "muted" is left out because it
    // never changed.
    for (const char* id : {"loud", "soft", "faint"}) EXPECT_DOUBLE_EQ(d.volume(id), 1.0) << id;
}

TEST(Loudness, TwoClipsAreSaidToBeEquallyLoud) {
    LoudView d;
    // Neither clip needs the cap and none is muted, so the sentence comes without the quiet-clip
    // wording and without a suffix.
    d.select("soft", {"loud"});
    d.act([](app::Vexel& v) { app::even_out_loudness(v); });
    ASSERT_TRUE(d.wait_idle());
    EXPECT_EQ(status_of(d.v()).text,
              "2 clips levelled to \u221214 LUFS: they're now equally loud, at the level YouTube, TikTok and "
              "Instagram play at.");
}

TEST(Loudness, RefusalsBeforeAnythingIsMeasured) {
    LoudView d;
    // Only a muted clip: said, nothing measured.
    d.select("muted", {});
    d.act([](app::Vexel& v) { app::even_out_loudness(v); });
    EXPECT_FALSE(voice_of(d.v()).loudness_running);
    EXPECT_EQ(status_of(d.v()).text, app::muted_only_text);

    // Another clip still waiting for its cleaned voice holds the levelling back.
    d.act([](app::Vexel& v) {
        // A denoise record with this engine and no cleaned copy counts as still being cleaned. It
        // is put on "faint" while only "loud" gets selected, so the refusal is not limited to
        // selected clips.
        core::JsonObject denoise;
        denoise.set("engine", core::JsonValue("vexel"));
        project_of(v).clips.at("faint").common().extra.set("denoise", core::JsonValue(std::move(denoise)));
        // Cleared so that the text checked next can't be left over from the muted-only refusal.
        status_of(v).text.clear();
    });
    d.select("loud", {});
    d.act([](app::Vexel& v) { app::even_out_loudness(v); });
    EXPECT_FALSE(voice_of(d.v()).loudness_running);
    EXPECT_EQ(status_of(d.v()).text, app::still_cleaning_text);
    // Once that file's clean-up failed it no longer holds the levelling back.
    d.act([](app::Vexel& v) { voice_of(v).clean_failed.insert(project_of(v).assets.at("faint").src); });
    d.act([](app::Vexel& v) { app::even_out_loudness(v); });
    EXPECT_TRUE(voice_of(d.v()).loudness_running);
    // The job must end here, or loudness_running would still be true at the check after the last
    // press.
    ASSERT_TRUE(d.wait_idle());

    // Nothing selected: nothing, silently.
    d.select("", {});
    d.act([](app::Vexel& v) {
        // select() has already emptied the further clips; resetting the primary as well leaves
        // nothing selected. The text is cleared first, so any message from the press would show.
        selection_of(v).selected_clip.reset();
        status_of(v).text.clear();
        app::even_out_loudness(v);
    });
    EXPECT_FALSE(voice_of(d.v()).loudness_running);
    EXPECT_TRUE(status_of(d.v()).text.empty());
}

}  // namespace
}  // namespace loudness_view_test
