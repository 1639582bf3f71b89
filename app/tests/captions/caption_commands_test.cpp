// Making captions from the heard words, the automatic refresh after an edit, turning captions off,
// saving them as a subtitle file through the save window, and the language and model choice kept in
// captions.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/export_support.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace caption_commands_test {
namespace {

namespace fs = std::filesystem;

using shell_test::EnvVar;

// A 6 s talking video with its words heard, on the video track from 0 s; a lyric line at 8 s.
core::Project talking_project() {
    using namespace opstest;
    core::Project p = core::new_project("Talk");
    core::Asset a = asset("a", AssetKind::Video, 6.0, true, "a.mp4");
    // The file on disk holds 2 s although the asset says 6 s. The words set below run to 3.1 s and
    // are written straight into the project, so the captions rest on those words and not on the
    // file's sound.
    a.src = testsupport::video_file({.seconds = 2.0, .audio = true}).string();
    p.assets.emplace("a", a);
    put(p, opstest::media("c1", p.tracks[1].id, 0.0, 6.0, "a"));
    const std::vector<core::TranscriptWord> words{
        {"Hello", 0.2, 0.6}, {"there.", 0.7, 1.1}, {"How", 2.0, 2.3}, {"are", 2.4, 2.6}, {"you?", 2.7, 3.1}};
    core::words_to_json(p, "a", words, "en");
    core::CaptionClip lyric;
    lyric.id = "lyric";
    lyric.track_id = p.tracks[0].id;
    lyric.start = 8.0;
    lyric.duration = 1.0;
    // This origin keeps the line out of spoken(): the tests count two captions while it is in the
    // project, and turning captions off must leave it there.
    lyric.origin = "lyrics";
    lyric.words.push_back(core::CaptionWord{"la", 0, 0.5, {}});
    p.clips.emplace("lyric", core::Clip(std::move(lyric)));
    return p;
}

// The pointers go into the project's own clips, so they hold only until those clips change; call
// this again after an edit or an undo. The order is that of the clips container, not of start
// times.
std::vector<const core::CaptionClip*> spoken(const app::Vexel& v) {
    std::vector<const core::CaptionClip*> out;
    for (const auto& [id, c] : project_of(v).clips)
        if (core::is_spoken_caption(c)) out.push_back(c.get_if<core::CaptionClip>());
    return out;
}

// The five words give two captions: "Hello there." closes at its full stop with two words, and
// "How are you?" fills the limit of three. Both arrive in one undo step, so one undo takes them
// back together.
TEST(MakeCaptions, FromHeardWordsAsOneStepThenFollowingTheWords) {
    app::TestView v = app::TestView(talking_project());
    app::make_captions(v);  // every word is heard already: no listening
    EXPECT_FALSE(app::listening(v));
    ASSERT_EQ(spoken(v).size(), 2u) << "three words at a time, closed at the full stop";
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_EQ(captions_of(v).kept_captions, 0u);

    // Moving the talking clip moves its captions in the same step.
    const auto earliest = [&] {
        // Starts above any time on this timeline, so the first caption replaces it. With no
        // captions left it would come back as 1e9 and fail the comparisons below. A minimum is
        // needed because spoken() promises no order in time.
        double t = 1e9;
        for (const auto* c : spoken(v)) t = std::min(t, c->start);
        return t;
    };
    const double first_start = earliest();
    // Only c1 is touched here; its captions follow because edit_with_undo refreshes them within
    // the same step. The clip goes from 0 s to 1 s, so the earliest caption must start 1 s later,
    // give or take the rounding to a frame.
    app::edit_with_undo(v, [](core::Project& p) { p.clips.at("c1").get_if<core::MediaClip>()->start = 1.0; });
    EXPECT_NEAR(earliest(), first_start + 1.0, 0.04) << "within a frame";
    app::undo(v);
    // Far tighter than the check after the move: undo has to give back the earlier start itself,
    // not one that is merely within a frame of it.
    EXPECT_NEAR(earliest(), first_start, 1e-6);

    // An edit that leaves the words where they are keeps the captions as they are.
    const core::Project before = project_of(v);
    app::edit_with_undo(v, [](core::Project& p) { p.name = "Renamed"; });
    // The clips are compared whole, keys included, so captions made afresh under new ids would
    // fail here even with the same words and times.
    EXPECT_EQ(project_of(v).clips, before.clips);
}

// Making captions first stops the writer program (a running request is told to stop it when it
// ends), and does nothing while captions are already waiting for the listening to end.
TEST(MakeCaptions, StopsTheWriterFirstAndWaitsOnlyOnce) {
    app::TestView v = app::TestView(talking_project());
    // Both flags are set by hand, with no request or listening really running. The first call must
    // still ask the writer to stop, even though it then makes no captions.
    assistant_of(v).chat.busy = true;
    captions_of(v).listening.captions_wanted = true;
    app::make_captions(v);
    EXPECT_TRUE(assistant_of(v).chat.stop_wanted);
    EXPECT_TRUE(spoken(v).empty()) << "the captions already wanted come when the listening ends";
    EXPECT_TRUE(history_of(v).undo.empty());
    captions_of(v).listening.captions_wanted = false;
    // chat.busy is still true for this call, so a running request does not hold captions back;
    // only captions_wanted did.
    app::make_captions(v);
    EXPECT_EQ(spoken(v).size(), 2u);
}

TEST(MakeCaptions, NoWordsOnTheTimelineSaysSo) {
    core::Project p = talking_project();
    // Writes an empty list over the asset's words while c1 stays on the timeline, so there is a
    // clip to caption but nothing heard in it. The result must be the error text alone, with no
    // undo step for an edit that changed nothing.
    core::words_to_json(p, "a", std::vector<core::TranscriptWord>{}, "en");
    app::TestView v = app::TestView(p);
    app::make_captions_from_words(v, false);
    EXPECT_EQ(captions_of(v).caption_error, app::no_speech_text);
    EXPECT_TRUE(history_of(v).undo.empty());
}

TEST(CaptionsOff, RemovesSpokenCaptionsButNotLyricsOrLockedOnes) {
    app::TestView v = app::TestView(talking_project());
    app::make_captions_from_words(v, false);
    // Counted before the removal because the status sentence must give this number, and afterwards
    // there is nothing left to count.
    const std::size_t made = spoken(v).size();
    ASSERT_GT(made, 0u);
    const core::Project with_captions = project_of(v);
    app::turn_captions_off(v);
    EXPECT_TRUE(spoken(v).empty());
    EXPECT_TRUE(project_of(v).clips.contains("lyric"));
    EXPECT_EQ(status_of(v).text, "Captions are off (" + std::to_string(made) +
                                     " removed, including any you had edited). Press Undo to bring them back.");
    app::undo(v);
    EXPECT_EQ(project_of(v).clips, with_captions.clips);

    // Nothing spoken left: no step, no sentence.
    app::turn_captions_off(v);
    // The call just above removed the captions that undo had brought back, so the step count is
    // read after it. The status is cleared as well, since that call left its own sentence there;
    // the next call must add neither a step nor a text.
    const std::size_t steps = history_of(v).undo.size();
    status_of(v).text.clear();
    app::turn_captions_off(v);
    EXPECT_EQ(history_of(v).undo.size(), steps);
    EXPECT_TRUE(status_of(v).text.empty());

    // On a locked track they stay, and the count says how many went.
    app::TestView locked = app::TestView(talking_project());
    app::make_captions_from_words(locked, false);
    // The track id and the caption below are copied out of the project, because the pointers from
    // spoken() should not be relied on once clips are added.
    const std::string caption_track = spoken(locked).front()->track_id;
    core::CaptionClip extra = *spoken(locked).front();
    extra.id = "mine";
    // These changes go straight into the project, not through edit_with_undo, so they add no undo
    // step and set off no caption refresh that could disturb the setup.
    project_of(locked).tracks.push_back(opstest::track("t2", core::TrackKind::Text));
    extra.track_id = "t2";
    // A caption marked as the user's still counts as a spoken one and is removed, as the status
    // sentence says. It sits on the unlocked t2, so it is the one sure to go.
    extra.origin = "user";
    extra.start = 20.0;
    project_of(locked).clips.emplace("mine", core::Clip(extra));
    project_of(locked).track_by_id(caption_track)->locked = true;
    // Counted rather than assumed, so the test does not depend on how the captions were spread
    // over tracks. With both made captions on the locked track, 2 + 1 - 2 gives "1 removed" in the
    // sentence below.
    std::size_t on_locked = 0;
    for (const auto* c : spoken(locked)) on_locked += c->track_id == caption_track ? 1 : 0;
    app::turn_captions_off(locked);
    EXPECT_EQ(spoken(locked).size(), on_locked);
    EXPECT_EQ(status_of(locked).text, "Captions are off (" + std::to_string(made + 1 - on_locked) +
                                          " removed, including any you had edited). Press Undo to bring them back.");
}

TEST(SaveSubtitles, TheSaveWindowsThreeOutcomes) {
    shell_test::TempDir dir;
    const fs::path target = dir.path / "out.srt";
    fs::create_directories(dir.path / "blocked.srt");  // a folder where the file would go
    struct Case {
        // The status is matched as a prefix, since the reason after "Couldn't save the captions: "
        // comes from the failed write and can differ by system.
        const char* what;
        platform::PathAnswer answer;
        std::string status;
        bool written;
    };
    // An answer has three forms: an empty optional for a cancelled window, an error for a window
    // that failed, and a path. The last two rows both give a path and differ only in whether it
    // can be written.
    const Case cases[] = {
        {"cancelled", platform::PathAnswer(std::nullopt), "", false},
        {"the window failed", std::unexpected(std::string("no chooser")), "The file window couldn't open (no chooser).",
         false},
        {"written", platform::PathAnswer(target), "Captions saved.", true},
        {"the write failed", platform::PathAnswer(dir.path / "blocked.srt"), "Couldn't save the captions: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gui::TestApp t;
        // Shared between the test and the fakes, so what the view asked for can still be read
        // after the fakes have been moved into it.
        auto windows = std::make_shared<export_test::SaveWindows>();
        windows->answer = c.answer;
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        fakes.file_windows = windows;
        auto view = app::new_test_vexel(t.app(), talking_project(), std::move(fakes));
        vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
            app::make_captions_from_words(v, false);
            // Cleared between making and saving, so that any text found later comes from the save;
            // the cancelled case expects none at all.
            status_of(v).text.clear();
            app::save_captions_srt(v);
        });
        // The save window's answer is handled by work that runs after the call has returned, so
        // the status and the file are read only once the app has gone idle.
        t.run_until_parked();
        ASSERT_EQ(windows->asked.size(), 1u);
        EXPECT_EQ(windows->asked[0].suggested_name, "Talk.srt");
        const std::string status = status_of(vexeltest::read_view(t.app(), view)).text;
        EXPECT_TRUE(status.starts_with(c.status)) << status;
        // Every string starts with an empty prefix, so the check above proves nothing for a
        // cancelled window and emptiness is tested on its own.
        if (c.status.empty()) {
            EXPECT_TRUE(status.empty()) << status;
        }
        if (c.written) {
            EXPECT_EQ(core::read_file_bytes(target).value_or(""),
                      app::captions_srt(vexeltest::read_view(t.app(), view)));
            // Also guards the comparison above, which would pass if the file and the subtitle text
            // were both empty. "Hello" is heard at 0.2 s, so the first cue starts within second
            // zero; the milliseconds are left open.
            EXPECT_TRUE(core::read_file_bytes(target).value_or("").starts_with("1\n00:00:00,"));
        }
    }
}

TEST(CaptionSettings, CaptionsJsonIsWrittenExactlyAndReadsBack) {
    shell_test::TempDir dir;
    EnvVar data("VEXEL_DATA_DIR", (dir.path / "Data" / "Projects").string());
    EnvVar models("VEXEL_MODEL_DIR", (dir.path / "Models").string());
    EnvVar host("VEXEL_MODEL_HOST", "");
    fs::create_directories(dir.path / "Models");
    const fs::path file = app::captions_settings_path();
    // The settings file goes beside the projects folder, not in it: VEXEL_DATA_DIR names
    // Data/Projects and the file is Data/captions.json.
    EXPECT_EQ(file, dir.path / "Data" / "captions.json");
    const captions::SpeechModel tamil = *captions::indic_model_for_language("ta");
    // Tamil's own model is here: its mark and, when the list gives one, its size (a sparse file).
    const fs::path tamil_file = captions::models_dir_join(app::models_dir(), tamil);
    std::ofstream(tamil_file) << "lmgg";
    // The stream above is a temporary, closed at the end of its statement, so the mark is on disk
    // before the file is stretched. A size of 0 means none is listed, and resizing to it would cut
    // the mark off again.
    if (tamil.size != 0) fs::resize_file(tamil_file, tamil.size);

    struct Case {
        const char* what;
        std::function<void(app::Vexel&)> act;
        std::string bytes;
        std::string label;
    };
    const Case cases[] = {
        {"Marathi has no model of its own: Best", [](app::Vexel& v) { app::set_caption_language(v, 3); },
         R"({"language":"mr","model":"turbo"})", "speech model"},
        {"Tamil's own model is present", [](app::Vexel& v) { app::set_caption_language(v, 4); },
         R"({"language":"ta","model":"trained"})", "Tamil speech model"},
        {"Spanish keeps the model", [](app::Vexel& v) { app::set_caption_language(v, 11); },
         R"({"language":"es","model":"tiny"})", "speech model"},
        {"Detect automatically", [](app::Vexel& v) { app::set_caption_language(v, 0); },
         R"({"language":null,"model":"tiny"})", "speech model"},
        {"a general chip clears the own model",
         [](app::Vexel& v) {
             // Choosing the language first picks Tamil's own model, as the second case shows; the
             // general model chosen next must replace it while the language stays Tamil. The file
             // is compared after both calls, so it must hold the later choice.
             app::set_caption_language(v, 4);
             app::choose_general_model(v, 2);
         },
         R"({"language":"ta","model":"turbo"})", "speech model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::TestView v = app::TestView(core::new_project("P"));
        // Set directly in a new view, so each case starts from language 0 and Tiny whatever the
        // one before chose. The file does stay from case to case, but no two neighbouring cases
        // expect the same bytes, so an action that failed to write would show.
        captions_of(v).settings = {0, app::SpeechModel::Tiny, false};
        c.act(v);
        EXPECT_EQ(core::read_file_bytes(file).value_or(""), c.bytes);
        // The settings read back are compared in their JSON form, which covers just what the file
        // is able to keep.
        EXPECT_EQ(app::captions_settings_json(app::read_captions_settings(file)),
                  app::captions_settings_json(captions_of(v).settings));
        EXPECT_EQ(app::speech_model_label(v), c.label);
    }

    // An unwritable folder: the choice stays in memory, nothing is said.
    fs::remove(file);
    // A folder now stands where the file would be written, so the save fails. The file had to be
    // removed first, because a folder can't be created over it.
    fs::create_directories(file);
    app::TestView v = app::TestView(core::new_project("P"));
    app::set_caption_language(v, 1);
    EXPECT_EQ(captions_of(v).settings.language, 1u);
}

TEST(CaptionSettings, NamesChoicesAndChipLabels) {
    EXPECT_EQ(app::language_name("pt"), "Portuguese");
    EXPECT_EQ(app::language_name("or"), "Odia");
    EXPECT_EQ(app::language_name("ur"), "Urdu");
    EXPECT_EQ(app::language_name("klingon"), "another language");
    // Heard speech gets one shared name for Hindi and Urdu, while language_name keeps the two
    // apart.
    EXPECT_EQ(app::heard_language_name("hi"), "Hindi or Urdu");
    EXPECT_EQ(app::heard_language_name("ur"), "Hindi or Urdu");
    EXPECT_EQ(app::heard_language_name("or"), "Odia");
    // The language asked about comes first and is dropped from its usual place, so "ta" is not
    // offered twice. For "ur" the list opens with "hi" and has no entry for Urdu, in line with the
    // shared name above.
    EXPECT_EQ(app::language_question_choices("ta"),
              (std::vector<std::string>{"ta", "hi", "mr", "te", "bn", "gu", "pa", "kn", "ml", "en"}));
    EXPECT_EQ(app::language_question_choices("ur"),
              (std::vector<std::string>{"hi", "mr", "ta", "te", "bn", "gu", "pa", "kn", "ml", "en"}));

    shell_test::TempDir dir;
    EnvVar models("VEXEL_MODEL_DIR", dir.path.string());
    const auto& table = app::general_speech_models();
    EXPECT_EQ(app::speech_model_choice_label(table[2]), "Most accurate (one-time 574 MB download)");
    EXPECT_EQ(app::speech_model_choice_label(table[0]), "Standard · 148 MB");
    EXPECT_EQ(app::speech_model_choice_label(table[1]), "Fast · 78 MB");
    std::ofstream(dir.path / "ggml-large-v3-turbo-q5_0.bin") << "lmgg";  // a stand-in with the mark
    // The same row now has no download note, so the label looks at the models folder at each call
    // and is not fixed when the table is made.
    EXPECT_EQ(app::speech_model_choice_label(table[2]), "Most accurate");
}

}  // namespace
}  // namespace caption_commands_test
