// The noise choice: which chip reads as chosen for each kind of record, and what a click does to
// speech (voice clean-up, one undo step) and to music (its noise listened to on a thread, or only the
// amount changed when a profile is there).
#include "app/vexel/voice/noise.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/forms_support.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace noise_view_test {
namespace {

using namespace std::chrono_literals;

struct NoiseView {
    shell_test::TempDir dir;
    gui::TestApp t;
    gui::Entity<app::Vexel> view;

    // "talk" is a video clip with sound (speech), "song" an audio clip (music beside speech).
    NoiseView() {
        using namespace opstest;
        core::Project p = core::new_project("Noise");
        core::Asset video = asset("v", AssetKind::Video, 2.0, true, "talk.mp4");
        video.src = (dir.path / "missing-talk.mp4").string();  // no file: nothing to clean up yet
        core::Asset music = asset("m", AssetKind::Audio, 2.0, true, "song.wav");
        music.src = testsupport::tone_file(2.0).string();
        p.assets.emplace("v", video);
        p.assets.emplace("m", music);
        put(p, opstest::media("talk", p.tracks[1].id, 0.0, 2.0, "v"));
        put(p, opstest::media("song", p.tracks[2].id, 0.0, 2.0, "m"));
        app::VexelFakes f;
        f.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(t.app(), std::move(p), std::move(f));
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(t.app(), view, [&](app::Vexel& v) { f(v); });
        t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(t.app(), view); }
    void set_denoise(const std::string& clip, const char* json) {
        act([&](app::Vexel& v) {
            auto& extra = project_of(v).clips.at(clip).common().extra;
            if (json == nullptr) (void)extra.remove("denoise");
            else extra.set("denoise", forms_support::json(json));
        });
    }
    std::string chosen(const std::string& clip) {
        for (const app::NoiseChip& c : app::noise_chips(v(), project_of(v()).clips.at(clip)))
            if (c.chosen) return c.id;
        return "none";
    }
    const core::JsonValue* denoise(const std::string& clip) {
        return project_of(v()).clips.at(clip).common().extra.find("denoise");
    }
    bool wait_listened() {
        return testsupport::poll_until([&] { return !app::noise_listening(v()); }, [&] { t.run_ui_until_idle(); });
    }
    // Until the view's job threads have ended and what they sent has been handled.
    bool wait_threads_ended() {
        if (!testsupport::poll_until([&] { return job_threads_of(v())->running() == 0; },
                                     [&] { t.run_ui_until_idle(); }))
            return false;
        t.run_ui_until_idle();
        return true;
    }
};

TEST(NoiseChoice, TheChosenChipFollowsTheRecordAndTheClipsKind) {
    NoiseView d;
    const struct {
        const char* clip;
        const char* record;
        const char* chosen;
    } rows[] = {
        {"talk", nullptr, "noise-off"},
        {"talk", R"({"amount":0.82,"engine":"vexel"})", "noise-light"},
        {"talk", R"({"amount":0.97,"engine":"vexel"})", "noise-strong"},
        {"talk", R"({"engine":"vexel"})", "noise-off"},       // no amount of its own
        {"talk", R"({"amount":0.5,"bands":[1,2]})", "none"},  // an old plain record on speech
        {"song", R"({"amount":0.5,"bands":[1,2]})", "noise-light"},
        {"song", R"({"amount":0.85,"bands":[1,2]})", "noise-strong"},
        {"song", R"({"amount":0.3,"bands":[1,2]})", "none"},
    };
    for (const auto& r : rows) {
        d.set_denoise(r.clip, r.record);
        EXPECT_EQ(d.chosen(r.clip), r.chosen) << r.clip << " " << (r.record ? r.record : "none");
    }
    EXPECT_EQ(app::noise_chips(d.v(), project_of(d.v()).clips.at("talk"))[1].label, "Clean up voice");
    EXPECT_EQ(app::noise_chips(d.v(), project_of(d.v()).clips.at("song"))[1].label, "Reduce noise");
}

TEST(NoiseChoice, AVideoWithSplitOffSoundCleansItsLinkedAudioClip) {
    NoiseView d;
    d.act([](app::Vexel& v) {
        auto& talk = *project_of(v).clips.at("talk").get_if<core::MediaClip>();
        talk.link_id = "L";
        talk.audio_muted = true;
        core::MediaClip sound = talk;
        sound.id = "talk-sound";
        sound.track_id = project_of(v).tracks[2].id;
        sound.audio_muted = false;
        project_of(v).clips.erase("song");
        opstest::put(project_of(v), sound);
        app::select_only(v, "talk");
        app::set_noise_reduction(v, true, 0.5f, false);
    });
    // The sound tools read the audio clip: that is the one cleaned, and the muted video stays as it was.
    EXPECT_TRUE(d.denoise("talk-sound"));
    EXPECT_FALSE(d.denoise("talk"));
    EXPECT_EQ(d.chosen("talk-sound"), "noise-light");
}

TEST(NoiseChoice, SpeechGetsVoiceCleanUpAndMusicIsListenedTo) {
    NoiseView d;
    // Speech, the middle chip: voice clean-up at 0.82 as one step; the same chip again turns it off.
    d.act([](app::Vexel& v) {
        app::select_only(v, "talk");
        app::set_noise_reduction(v, true, 0.5f, false);
    });
    ASSERT_TRUE(d.denoise("talk"));
    EXPECT_EQ(core::json_to_string(*d.denoise("talk"), core::JsonStyle::compact),
              R"({"amount":0.8199999928474426,"engine":"vexel"})");
    EXPECT_EQ(d.chosen("talk"), "noise-light");
    d.act([](app::Vexel& v) { app::set_noise_reduction(v, false, 0.5f, false); });
    EXPECT_FALSE(d.denoise("talk"));

    // Both selected, Strong: speech cleaned at 0.97 first, then the music is listened to.
    d.act([](app::Vexel& v) {
        app::select_only(v, "talk");
        selection_of(v).also_selected = {"song"};
        app::set_noise_reduction(v, true, 0.85f, false);
    });
    EXPECT_EQ(core::json_to_string(*d.denoise("talk"), core::JsonStyle::compact),
              R"({"amount":0.9700000286102295,"engine":"vexel"})");
    ASSERT_TRUE(app::noise_listening(d.v()));
    EXPECT_EQ(app::busy_label(d.v()), (std::optional<app::BusyJob>{{5, std::string(app::noise_listen_busy_text)}}));
    EXPECT_EQ(app::noise_chips(d.v(), project_of(d.v()).clips.at("song"))[1].label, "Cleaning\u2026");
    // A second plain request while it listens is refused and queues nothing.
    d.act([](app::Vexel& v) {
        app::select_only(v, "song");
        app::set_noise_reduction(v, true, 0.5f, true);
    });
    EXPECT_EQ(status_of(d.v()).text, app::still_listening_text);
    ASSERT_TRUE(d.wait_listened());
    EXPECT_EQ(status_of(d.v()).text, app::noise_reduced_text);
    ASSERT_TRUE(d.denoise("song"));
    const core::JsonObject& plain = d.denoise("song")->as_object();
    EXPECT_NEAR(plain.find("amount")->as_double(), 0.85, 1e-6);
    ASSERT_TRUE(plain.find("bands") && plain.find("bands")->is_array());
    EXPECT_EQ(plain.find("bands")->as_array().size(), 48u);
    EXPECT_EQ(d.chosen("song"), "noise-strong");

    // With a profile there, another amount is set at once without listening again.
    const std::size_t undo_before = history_of(d.v()).undo.size();
    d.act([](app::Vexel& v) { app::set_noise_reduction(v, true, 0.5f, false); });
    EXPECT_FALSE(app::noise_listening(d.v()));
    EXPECT_EQ(d.chosen("song"), "noise-light");
    EXPECT_EQ(history_of(d.v()).undo.size(), undo_before + 1);
}

TEST(NoiseChoice, AStoppedListeningNeverReachesItsAnswer) {
    NoiseView d;
    d.act([](app::Vexel& v) {
        app::select_only(v, "song");
        app::set_noise_reduction(v, true, 0.5f, true);
        ASSERT_TRUE(app::noise_listening(v));
        app::stop_noise_listen(v);  // the busy line's Stop
    });
    const core::Project stopped = project_of(d.v());
    const std::size_t undos = history_of(d.v()).undo.size();
    // The thread finishes and answers; the answer is dropped.
    ASSERT_TRUE(d.wait_threads_ended());
    EXPECT_EQ(project_of(d.v()), stopped);
    EXPECT_EQ(history_of(d.v()).undo.size(), undos);
    EXPECT_NE(status_of(d.v()).text, app::noise_reduced_text);
    // Listening can start again at once.
    d.act([](app::Vexel& v) { app::set_noise_reduction(v, true, 0.5f, true); });
    EXPECT_TRUE(app::noise_listening(d.v()));
    ASSERT_TRUE(d.wait_listened());
    EXPECT_EQ(status_of(d.v()).text, app::noise_reduced_text);
}

}  // namespace
}  // namespace noise_view_test
