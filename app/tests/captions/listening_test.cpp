// Listening on real files: the sound read at 16 kHz mono, the "transcript" thread hearing two
// ffmpeg-made videos through a scripted stand-in for the captions worker (a real child process), and
// the view's side of every message: words stored per asset, captions made as they arrive, and the
// whole listening as one undo step whatever way it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/chat_jobs.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/listen_sound.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/shorts/short_card.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "captions/model.hpp"
#include "captions/worker.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace listening_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// ----- the sound -----

TEST(ListenSound, MonoPairsAreAveraged) {
    // The vector starts with one sample in it, so the check also shows that new samples are
    // appended and earlier ones stay. The pairs give (0.5 - 0.5) / 2 = 0, (1 + 1) / 2 = 1 and
    // (0.25 + 0.75) / 2 = 0.5.
    std::vector<float> out{7.0f};
    app::push_mono_from_stereo(out, std::vector<float>{0.5f, -0.5f, 1.0f, 1.0f, 0.25f, 0.75f});
    EXPECT_EQ(out, (std::vector<float>{7.0f, 0.0f, 1.0f, 0.5f}));
}

TEST(ListenSound, ReadsRealFilesAt16kMono) {
    // The two tones differ in rate and channel count, 48 kHz stereo and 44.1 kHz mono, so the
    // reads below go through both the mixing down and the change of rate to 16 kHz.
    const fs::path short_tone = testsupport::tone_file(3.2, 48000, 440.0, 2);
    const fs::path long_tone = testsupport::tone_file(10.4, 44100, 440.0, 1);
    struct Case {
        const char* what;
        fs::path file;
        double start, end;
        std::size_t samples;
    };
    // Sample counts are seconds times 16000. The 3.2 s tone asked for up to 10 s is filled to the
    // next whole second, 4 x 16000 = 64000, and not to the 10 s asked for. The others are 10.4 x
    // 16000 = 166400 and (4.0 - 2.5) x 16000 = 24000. A reversed range is a success with no
    // samples, not an error.
    const Case cases[] = {
        {"past the end: whole seconds, silence after", short_tone, 0.0, 10.0, 64000},
        {"a stretch cut to its length", long_tone, 0.0, 10.4, 166400},
        {"a seek, then the stretch", long_tone, 2.5, 4.0, 24000},
        {"an end before the start", long_tone, 4.0, 3.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto got = app::read_sound_range(c.file, 16000, c.start, c.end);
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(got->size(), c.samples);
    }
    auto padded = app::read_sound_range(short_tone, 16000, 0.0, 10.0);
    ASSERT_TRUE(padded);
    float tail = 0.0f;
    // The tone ends at sample 3.2 x 16000 = 51200. The scan begins at 52000, which is 3.25 s, so a
    // short tail left by the change of rate at the tone's edge is not counted.
    for (std::size_t i = 52000; i < padded->size(); ++i) tail = std::max(tail, std::abs((*padded)[i]));
    EXPECT_EQ(tail, 0.0f) << "the last 0.8 s is silence";
    float heard = 0.0f;
    // Without this look at the first second, a buffer of nothing but zeros would pass the silence
    // check above.
    for (std::size_t i = 0; i < 16000; ++i) heard = std::max(heard, std::abs((*padded)[i]));
    EXPECT_GT(heard, 0.05f);
}

TEST(ListenSound, AFileWithoutSoundGivesTheEnginesSentence) {
    const fs::path silent_video = testsupport::video_file({.seconds = 1.0});
    auto got = app::read_sound_range(silent_video, 16000, 0.0, 1.0);
    ASSERT_FALSE(got);
    EXPECT_FALSE(got.error().empty());
    // A path that does not exist comes back as an error value too, so a caller has one way to
    // handle both failures.
    auto missing = app::read_sound_range("/nonexistent/korvane-nothing.wav", 16000, 0.0, 1.0);
    EXPECT_FALSE(missing);
}

// ----- the job through the stand-in worker -----

using shell_test::EnvVar;

// Builds one progress message as the worker would print it. The words are pasted in as raw JSON,
// so the caller passes triples of text, start and end joined by commas, and an empty string gives
// an empty list. The done and total counts serve as the seconds too, and nothing is escaped.
std::string progress_line(std::uint64_t done, std::uint64_t total, const std::string& words,
                          const std::string& language = "en") {
    return "{\"progress\":{\"done\":" + std::to_string(done) + ",\"total\":" + std::to_string(total) +
           ",\"secondsDone\":" + std::to_string(done) + ",\"secondsTotal\":" + std::to_string(total) +
           ",\"part\":null,\"language\":\"" + language + "\",\"words\":[" + words + "]}}";
}

// Members are destroyed in reverse order: the environment variables, then the view, the app, and
// the temporary folder last. The variables are optionals because their values need the folder's
// path, so they can only be filled in SetUp.
struct Listening : ::testing::Test {
    shell_test::TempDir dir;
    gui::TestApp t;
    gui::Entity<app::Vexel> view;
    std::optional<EnvVar> models, data, always, script;
    fs::path script_path;

    void SetUp() override {
        // Listening starts a child process by this command, so it must be set before a test calls
        // make_captions.
        captions::set_worker_command({FAKE_CAPTIONS_WORKER, {"--captions-worker"}});
        fs::create_directories(dir.path / "Models");
        std::ofstream(dir.path / "Models" / "ggml-base.bin")
            << "lmgg";  // a stand-in: only its presence and mark count here
        models.emplace("VEXEL_MODEL_DIR", (dir.path / "Models").string());
        data.emplace("VEXEL_DATA_DIR", (dir.path / "Projects").string());
        always.emplace("VEXEL_CAPTIONS_WORKER", "always");
        script_path = dir.path / "worker-script.txt";
        script.emplace("FAKE_CAPTIONS_SCRIPT", script_path.string());
    }
    void TearDown() override {
        // The detached job thread may still be reading its last lines; let it end first.
        settle();
    }

    // Replaces the whole script. Each line is something the worker says, a "sleep" line holds back
    // what follows it, and "---" parts one run of the worker from the next. Each file is heard in
    // its own run, so the first block belongs to "a" and the second to "b".
    void write_script(const std::vector<std::string>& lines) {
        std::ofstream out(script_path, std::ios::trunc);
        for (const std::string& l : lines) out << l << "\n";
    }

    // Two talking videos ("a" 2 s, "b" 3 s) side by side on the video track.
    void open_two_videos(std::size_t language = 1) {
        using namespace opstest;
        // The language is an index into the captions settings. 0 means no choice was made, which
        // is what the test of the language question passes.
        core::Project p = core::new_project("Talk");
        const std::string video_track = p.tracks[1].id;
        core::Asset a = asset("a", AssetKind::Video, 2.0, true, "a.mp4");
        // The job reads sound from disk, so the made-up name is replaced by the path of a real
        // video with a sound track.
        a.src = testsupport::video_file({.seconds = 2.0, .audio = true}).string();
        core::Asset b = asset("b", AssetKind::Video, 3.0, true, "b.mp4");
        b.src = testsupport::video_file({.seconds = 3.0, .audio = true}).string();
        p.assets.emplace("a", a);
        p.assets.emplace("b", b);
        // The clips meet without a gap: c1 covers 0 to 2 s and c2 covers 2 to 5 s. Both use their
        // file from end to end, so neither file is left out of the listening.
        put(p, opstest::media("c1", video_track, 0.0, 2.0, "a"));
        put(p, opstest::media("c2", video_track, 2.0, 3.0, "b"));
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        // Assigning the view again replaces the project before it, which lets a test open a new
        // one for each of its cases.
        view = app::new_test_vexel(t.app(), std::move(p), std::move(fakes));
        act([&](app::Vexel& v) { captions_of(v).settings.language = language; });
    }

    // Makes a change to the view and then lets the app run until it has nothing left to do, so
    // work queued by the change is handled before the next check reads the state.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(t.app(), view, [&](app::Vexel& v) { f(v); });
        t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(t.app(), view); }

    template <class Pred>
    bool wait_for(Pred done) {
        // The job's messages reach the view through the app's own loop, so the loop has to be run
        // between looks at the condition. Sleeping alone would wait for a change that can't
        // arrive. False means the condition did not come true in the time allowed.
        if (!testsupport::poll_until(done, [&] { t.run_ui_until_idle(); })) return false;
        t.run_until_parked();
        return true;
    }
    // Until the view's job threads have ended and what they sent has been handled.
    void settle() {
        if (!view) return;  // the test ended before it opened a project
        // The count of running threads is awaited, not app::listening, because a stop ends the
        // listening in the view at once while its thread may still be at work.
        EXPECT_TRUE(wait_for([&] { return job_threads_of(v())->running() == 0; })) << "a job thread never ended";
    }

    // An asset without a transcript counts as 0 words, so this can be polled before the first part
    // arrives.
    std::size_t words_of(const std::string& asset) { return core::transcript_words(project_of(v()), asset).size(); }
    std::size_t caption_count() {
        std::size_t n = 0;
        for (const auto& [id, c] : project_of(v()).clips) n += c.kind() == core::ClipKind::Caption ? 1 : 0;
        return n;
    }
};

TEST_F(Listening, TwoFilesStoreWordsAsPartsArriveAndOneUndoTakesAllBack) {
    // The sleep between the two parts of the first file opens a gap in which its first two words
    // are stored and the job is still running. The checks in the middle of the test depend on that
    // gap.
    write_script({progress_line(1, 2, R"(["Hello",0.1,0.4],["there",0.5,0.9])"), "sleep 400",
                  progress_line(2, 2, R"(["friend.",1.0,1.5])"), R"({"done":true})", "---",
                  progress_line(1, 1, R"(["Second",0.2,0.6],["file",0.7,1.2])"), R"({"done":true})"});
    open_two_videos();
    const std::size_t undo_before = history_of(v()).undo.size();
    act([](app::Vexel& x) { app::make_captions(x); });
    ASSERT_TRUE(captions_of(v()).listening.phase.has_value());
    EXPECT_TRUE(captions_of(v()).listening.captions_wanted);

    // The first part's words are stored, with their captions, while the job goes on.
    ASSERT_TRUE(wait_for([&] { return words_of("a") == 2; }));
    // Must be read straight after the wait: once the rest of the script has played, the listening
    // is over and this would be false.
    EXPECT_TRUE(app::listening(v()));
    EXPECT_GT(caption_count(), 0u);

    ASSERT_TRUE(wait_for([&] { return !app::listening(v()); }));
    EXPECT_EQ(words_of("a"), 3u);
    EXPECT_EQ(words_of("b"), 2u);
    EXPECT_GT(caption_count(), 0u);
    EXPECT_FALSE(captions_of(v()).listening.captions_wanted);
    EXPECT_FALSE(captions_of(v()).caption_error.has_value());
    // Three messages brought words and each changed the project, yet the undo list has grown by
    // one entry only.
    ASSERT_EQ(history_of(v()).undo.size(), undo_before + 1);
    // A full copy of the project, so the redo below is compared on everything it holds, words and
    // captions included, and not just on counts.
    const core::Project heard = project_of(v());

    act([](app::Vexel& x) { app::undo(x); });
    EXPECT_TRUE(project_of(v()).transcripts.empty());
    EXPECT_EQ(caption_count(), 0u);
    act([](app::Vexel& x) { app::redo(x); });
    EXPECT_EQ(project_of(v()), heard);

    // Both files are covered now: a second make builds the captions without listening again.
    act([](app::Vexel& x) { app::make_captions(x); });
    EXPECT_FALSE(app::listening(v()));
}

// The share of the job shown climbs from the start: while each file's sound is read it already
// moves, and listening then carries on from there, never back.
TEST_F(Listening, TheShareDoneClimbsFromTheStartThroughGettingTheSoundReady) {
    write_script({progress_line(1, 2, R"(["Hello",0.1,0.4])"), progress_line(2, 2, R"(["there",1.0,1.5])"),
                  R"({"done":true})", "---", progress_line(1, 1, R"(["Second",0.2,0.6])"), R"({"done":true})"});
    open_two_videos();
    // The job is run here without the view, so that every message it sends can be looked at in
    // order. The channel has no limit, so sending does not wait for the loop below to read.
    auto [tx, rx] = base::Channel<app::ListenMessage>::unbounded();
    app::transcript_job(app::untranscribed_sources(v()), std::move(tx), app::model_for_listening(v()),
                        std::make_shared<std::atomic<bool>>(false), "en");
    std::vector<std::pair<app::ListenPhaseKind, double>> shares;
    bool done = false;
    // The loop ends when the channel closes. The sender was moved into the job and no copy is kept
    // here, since one left in this scope would hold the channel open and recv would wait for good.
    while (auto m = rx.recv()) {
        // The share travels in two kinds of message, phase changes and heard parts. Both go into
        // one list in order of arrival, so a step back where one kind gives way to the other is
        // caught as well.
        if (auto* phase = std::get_if<app::ListenPhaseMsg>(&m->body))
            shares.emplace_back(phase->phase, phase->fraction);
        if (auto* progress = std::get_if<app::ListenProgressMsg>(&m->body))
            shares.emplace_back(app::ListenPhaseKind::Listening, progress->fraction);
        done = done || std::holds_alternative<app::ListenDoneMsg>(m->body);
    }
    ASSERT_TRUE(done);
    ASSERT_GE(shares.size(), 4u);
    // Before the first part is heard the share has moved off 0 while the sound was got ready.
    const auto first_heard =
        std::ranges::find(shares, app::ListenPhaseKind::Listening, &std::pair<app::ListenPhaseKind, double>::first);
    // If the first message were already a heard part, std::prev below would step before the start
    // of the list.
    ASSERT_NE(first_heard, shares.begin());
    EXPECT_GT(std::prev(first_heard)->second, 0.0) << "no progress while getting the sound ready";
    // Equal neighbours are allowed, a drop is not. The list runs over both files, so the share
    // must not start again from 0 when the second file begins.
    for (std::size_t i = 1; i < shares.size(); ++i)
        EXPECT_GE(shares[i].second, shares[i - 1].second) << "the share went back at message " << i;
    EXPECT_DOUBLE_EQ(shares.back().second, 1.0);
}

TEST_F(Listening, StopAfterTwoPartsKeepsThemAsOneUndoStep) {
    // The sleep holds back the third of four parts, so the stop below lands when exactly two words
    // are stored.
    write_script({progress_line(1, 4, R"(["one",0.1,0.3])"), progress_line(2, 4, R"(["two",0.4,0.6])"), "sleep 600",
                  progress_line(3, 4, R"(["three",0.7,0.9])"), R"({"done":true})"});
    open_two_videos();
    const std::size_t undo_before = history_of(v()).undo.size();
    act([](app::Vexel& x) { app::make_captions(x); });
    ASSERT_TRUE(wait_for([&] { return words_of("a") == 2; }));
    act([](app::Vexel& x) { app::stop_listening(x); });
    // The view counts as no longer listening as soon as the stop returns, without waiting for the
    // worker or its thread.
    EXPECT_FALSE(app::listening(v()));
    EXPECT_EQ(status_of(v()).text, app::stopped_kept_text);
    EXPECT_EQ(history_of(v()).undo.size(), undo_before + 1);
    // Taken before the thread has ended, to compare with the count after it. A late part that was
    // still applied would raise it.
    const std::size_t captions_then = caption_count();
    EXPECT_GT(captions_then, 0u);
    // What the thread still sends is not applied.
    settle();
    EXPECT_EQ(words_of("a"), 2u);
    // The stop came during the first file, so the second has no words at all.
    EXPECT_EQ(words_of("b"), 0u);
    EXPECT_EQ(caption_count(), captions_then);
}

TEST_F(Listening, AFailingWorkerKeepsWhatWasHeard) {
    // The first file is heard; the worker fails on the second before any word.
    write_script({progress_line(1, 1, R"(["kept",0.1,0.3])"), R"({"done":true})", "---",
                  R"({"error":"the engine ran out of memory"})"});
    open_two_videos();
    const std::size_t undo_before = history_of(v()).undo.size();
    act([](app::Vexel& x) { app::make_captions(x); });
    ASSERT_TRUE(wait_for([&] { return !app::listening(v()); }));
    EXPECT_EQ(words_of("a"), 1u);
    // The failure closes the step that the first file's word opened, so one undo takes away what
    // was kept.
    EXPECT_EQ(history_of(v()).undo.size(), undo_before + 1);
    // The worker's reason is shown with its first letter made a capital: "the engine ..." becomes
    // "The engine ...".
    EXPECT_EQ(captions_of(v()).caption_error, "The engine ran out of memory");
    EXPECT_EQ(captions_of(v()).listening.message, "The engine ran out of memory");
    act([](app::Vexel& x) { app::undo(x); });
    EXPECT_TRUE(project_of(v()).transcripts.empty());
}

TEST_F(Listening, AnIndianLanguageHeardWithoutAChoiceAsksFirst) {
    // Both parts report "hi" as the language heard, and the second has no words. The job then ends
    // normally, so the question comes from the language and not from a failure.
    write_script(
        {progress_line(1, 2, R"(["namaste",0.1,0.5])", "hi"), progress_line(2, 2, "", "hi"), R"({"done":true})"});
    open_two_videos(0);
    act([](app::Vexel& x) { app::make_captions(x); });
    ASSERT_TRUE(wait_for([&] { return !app::listening(v()); }));
    EXPECT_EQ(captions_of(v()).listening.language_question, "hi");
    // A word did arrive, but with the question open nothing of it is stored in the project.
    EXPECT_TRUE(project_of(v()).transcripts.empty());
    EXPECT_TRUE(captions_of(v()).listening.captions_wanted) << "answering resumes the captions";
    act([](app::Vexel& x) { app::dismiss_language_question(x); });
    EXPECT_FALSE(captions_of(v()).listening.language_question.has_value());
    EXPECT_FALSE(captions_of(v()).listening.captions_wanted);
}

// "add captions" typed in the chat and its plan applied start the listening; when it ends, the chat says how: made
// (with the count), failed with the worker's reason, or stopped.
TEST_F(Listening, TheChatSaysHowTheCaptionsItStartedEnded) {
    struct Case {
        const char* what;
        std::vector<std::string> script;
        bool stop;
        std::string said;
    };
    // In "made", three words over two files become two captions, the number the chat gives. In
    // "failed", the reason gets a capital and a full stop to stand as a sentence. In "stopped",
    // one word is heard before the long sleep, so the text is the one for a stop that keeps
    // something.
    const Case cases[] = {
        {"made",
         {progress_line(1, 1, R"(["Hello",0.1,0.4],["there",0.5,0.9])"), R"({"done":true})", "---",
          progress_line(1, 1, R"(["Second",0.2,0.6])"), R"({"done":true})"},
         false,
         "The captions are made: 2 captions. Their style is in the Captions panel on the left."},
        {"failed",
         {R"({"error":"the engine ran out of memory"})"},
         false,
         "I couldn't make the captions. The engine ran out of memory."},
        {"stopped",
         {progress_line(1, 4, R"(["one",0.1,0.3])"), "sleep 3000", R"({"done":true})"},
         true,
         std::string("Making the captions was stopped. ") + std::string(app::stopped_kept_text)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_script(c.script);
        fs::remove(script_path.string() + ".runs");  // the stand-in counts its runs: each case starts anew
        open_two_videos();
        act([](app::Vexel& x) {
            // With the chat's model off, the plan for "add captions" does not depend on a model's
            // answer.
            assistant_of(x).chat.model_use = app::ChatModelUse::Off;
            app::submit_chat_request(x, "add captions");
        });
        ASSERT_EQ(assistant_of(v()).chat.entries.back().kind, app::ChatEntryKind::Plan);
        act([](app::Vexel& x) { app::apply_plan(x); });
        EXPECT_EQ(assistant_of(v()).chat.entries.back().text,
                  "Making captions: watch their progress in the Captions panel on the left.");
        ASSERT_TRUE(app::listening(v()));
        // Reporting is called by hand here and must change nothing while the job runs. The same
        // call after the end adds the result.
        act([](app::Vexel& x) { app::report_ended_chat_jobs(x); });
        EXPECT_EQ(assistant_of(v()).chat.entries.back().text,
                  "Making captions: watch their progress in the Captions panel on the left.")
            << "nothing is said while the job runs";
        if (c.stop) {
            // The stop waits for the first word. Stopped earlier, the listening would have nothing
            // to keep and the sentence would be another one.
            ASSERT_TRUE(wait_for([&] { return words_of("a") == 1; }));
            act([](app::Vexel& x) { app::stop_listening(x); });
        }
        ASSERT_TRUE(wait_for([&] { return !app::listening(v()); }));
        act([](app::Vexel& x) { app::report_ended_chat_jobs(x); });
        EXPECT_EQ(assistant_of(v()).chat.entries.back().text, c.said);
        // Once the end is told, the chat lets go of the job, which is why the further report below
        // adds no entry.
        EXPECT_FALSE(app::chat_watches_jobs(v()));
        // Said once.
        const std::size_t entries = assistant_of(v()).chat.entries.size();
        act([](app::Vexel& x) { app::report_ended_chat_jobs(x); });
        EXPECT_EQ(assistant_of(v()).chat.entries.size(), entries);
        // The next case rewrites the script and opens another project, so this case's thread has
        // to end first.
        settle();
    }
}

// A Make my Short whose listening fails keeps its failure on the status line, with what was done and
// what was not, past the line's usual time, until it is closed.
TEST_F(Listening, AShortWhoseListeningFailsSaysSoUntilClosed) {
    write_script({R"({"error":"the engine ran out of memory"})"});
    open_two_videos();
    // The step is set by hand, so the run begins at the listening and the earlier steps, such as
    // filling the frame, are not carried out here. The sentence expected below still lists them as
    // done, since they come before this step.
    act([](app::Vexel& x) {
        moments_of(x).short_step = app::ShortStep::Listening;
        app::make_short_listen_step(x);
    });
    ASSERT_TRUE(app::listening(v()));
    ASSERT_TRUE(wait_for([&] { return !app::listening(v()); }));
    // The failure ends the whole run: the step is back to none and the card has no rows, which
    // leaves the status line to tell what happened.
    EXPECT_EQ(moments_of(v()).short_step, app::ShortStep::None);
    EXPECT_FALSE(app::short_card_rows(v()));
    const std::string said =
        "Couldn't listen to the video (the engine ran out of memory). Done: bringing in your video, filling the "
        "vertical frame, following the speaker's face. Not done: listening to the speech, cutting pauses and adding "
        "captions. What was done stays (Undo takes it away).";
    EXPECT_EQ(status_of(v()).text, said);
    // Moves the test's clock 5 s beyond the time a status normally stays, so nothing really waits.
    t.advance_clock(app::status_lifetime + std::chrono::seconds(5));
    t.run_until_parked();
    EXPECT_EQ(status_of(v()).text, said) << "past the status line's usual time";
    act([](app::Vexel& x) { app::dismiss_status(x); });
    EXPECT_TRUE(status_of(v()).text.empty());
}

TEST_F(Listening, NothingToHearLeavesASentenceAndNoJob) {
    open_two_videos();
    act([](app::Vexel& x) {
        // The files go missing after the project is open and before the captions are asked for.
        // With no file to read, make_captions gives its sentence at once and starts no listening.
        for (auto& [id, a] : project_of(x).assets) a.src = "/nonexistent/" + id + ".mp4";
        app::make_captions(x);
    });
    EXPECT_FALSE(app::listening(v()));
    EXPECT_EQ(captions_of(v()).caption_error, app::nothing_to_listen_text);
}

// ----- the view's side, message by message -----

app::ListenMessage message(auto body, std::optional<captions::SpeechModel> model = std::nullopt) {
    app::ListenMessage m;
    m.body = std::move(body);
    m.language = "en";
    m.model = model.value_or(app::general_speech_models()[0]);
    return m;
}

// The asset has no real file behind it. That is enough for tests that feed in messages, since they
// do not read its sound.
core::Project one_video_project() {
    using namespace opstest;
    core::Project p = core::new_project("Talk");
    p.assets.emplace("a", asset("a", AssetKind::Video, 4.0, true, "a.mp4"));
    put(p, opstest::media("c1", p.tracks[1].id, 0.0, 4.0, "a"));
    return p;
}

TEST(ListenMessages, AListeningPushesPastTheLimitAndTheNextEditTrims) {
    app::TestView v = app::TestView(one_video_project());
    // Fills the undo list to its limit of 200. Each pass gives cover_time a new value, so the
    // project before and after a step differs.
    for (int i = 0; i < 200; ++i) {
        core::Project before = project_of(v);
        project_of(v).cover_time = i + 1.0;
        history_of(v).record(std::move(before), project_of(v));
    }
    ASSERT_EQ(history_of(v).undo.size(), 200u);
    // An empty phase marks a listening as running, in place of starting one.
    captions_of(v).listening.phase = app::ListenPhase{};
    // The first words open the listening's own undo step. The closing message carries the same
    // words again and adds no second step, so the count goes from 200 to 201.
    app::apply_listen_message(v, message(app::ListenProgressMsg{std::nullopt, "a", {{"hi", 0.1, 0.4}}, 1, 1, 1.0}));
    app::apply_listen_message(v, message(app::ListenDoneMsg{{{"a", {{"hi", 0.1, 0.4}}}}}));
    EXPECT_EQ(history_of(v).undo.size(), 201u);
    // An ordinary edit adds its step and then cuts the list back to 200, so the two oldest steps
    // are dropped.
    app::edit_with_undo(v, [](core::Project& p) { p.name = "Renamed"; });
    EXPECT_EQ(history_of(v).undo.size(), 200u);
}

TEST(ListenMessages, NothingHeardSaysSoAndStoresEmptyTranscripts) {
    app::TestView v = app::TestView(one_video_project());
    captions_of(v).listening.phase = app::ListenPhase{};
    captions_of(v).listening.captions_wanted = true;
    // The file was listened to and gave an empty list of words. That still stores a transcript for
    // "a", and storing it is a change that one undo step covers.
    app::apply_listen_message(v, message(app::ListenDoneMsg{{{"a", {}}}}));
    EXPECT_EQ(captions_of(v).listening.message, app::no_speech_text);
    EXPECT_EQ(captions_of(v).caption_error, app::no_speech_text);
    EXPECT_TRUE(project_of(v).transcripts.contains("a")) << "not listened to again";
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

TEST(ListenMessages, AStopBeforeAnyWordLeavesNoUndoStep) {
    app::TestView v = app::TestView(one_video_project());
    captions_of(v).listening.phase = app::ListenPhase{};
    captions_of(v).listening.cancel = std::make_shared<std::atomic<bool>>(false);
    // The pointer is copied before the stop, so the flag the thread would watch can still be read
    // whatever the view does with its own pointer.
    const auto flag = captions_of(v).listening.cancel;
    app::stop_listening(v);
    EXPECT_TRUE(flag->load());
    EXPECT_EQ(status_of(v).text, app::stopped_text);
    // No word had changed the project, so there is nothing to undo. Compare the stop after two
    // parts above, which leaves one step.
    EXPECT_TRUE(history_of(v).undo.empty());
}

TEST(ListenMessages, ADownloadFailureOfALanguagesOwnModelFallsBackToBest) {
    shell_test::TempDir dir;
    // A switch of model is written to the settings on disk, so the data folder is a temporary one
    // for this test.
    EnvVar data("VEXEL_DATA_DIR", (dir.path / "Projects").string());
    const captions::SpeechModel tamil = *captions::indic_model_for_language("ta");
    struct Case {
        std::string error;
        bool own;
        bool switches;
        std::string_view status;
        std::string shown;  // the failure as the drawers tell it
    };
    const std::string listen_failed = "Couldn't listen to the video (the helper crashed).";
    // The choice switches only when both hold: the failed model is the language's own, and the
    // failure is a download that went wrong. "Download stopped." with the Tamil model keeps the
    // choice, as does a failed download of a general model, and as does a crash, which also gets
    // its own status text.
    const Case cases[] = {
        {"Download failed: no network", true, true, app::download_failed_text, "Download failed: no network"},
        {"couldn't download the model", true, true, app::download_failed_text, "Couldn't download the model"},
        {"Download stopped.", true, false, app::download_failed_text, "Download stopped."},
        {"Download failed: no network", false, false, app::download_failed_text, "Download failed: no network"},
        {"the helper crashed", true, false, listen_failed, "The helper crashed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        app::TestView v = app::TestView(one_video_project());
        // The start is the same for each case: language 4, the Base model, and the language's own
        // trained model in use. A switch clears the last and picks Turbo.
        captions_of(v).settings = {4, app::SpeechModel::Base, true};
        captions_of(v).listening.phase = app::ListenPhase{};
        captions_of(v).listening.captions_wanted = true;
        moments_of(v).find_after_listening = true;
        // The message names the model it was using, and that decides whether the failure counts
        // against the language's own model. The settings alone are the same in all five cases.
        app::apply_listen_message(
            v, message(app::ListenFailedMsg{c.error}, c.own ? tamil : app::general_speech_models()[0]));
        EXPECT_EQ(captions_of(v).settings.trained, !c.switches);
        EXPECT_EQ(captions_of(v).settings.model, c.switches ? app::SpeechModel::Turbo : app::SpeechModel::Base);
        // After a switch the captions panel tells of the new choice, while listening.message below
        // still holds the failure itself.
        EXPECT_EQ(captions_of(v).caption_error,
                  c.switches ? "Couldn't get the Tamil model, so Best accuracy is chosen instead. Press Make captions "
                               "again to use it."
                             : c.shown);
        EXPECT_EQ(moments_of(v).message, std::string(c.status));
        EXPECT_EQ(captions_of(v).listening.message, c.shown);
        EXPECT_FALSE(app::listening(v));
        if (c.switches) {
            // Read back from disk to show that the switch is saved too, with the language still at
            // 4.
            EXPECT_EQ(app::read_captions_settings(app::captions_settings_path()),
                      (app::CaptionsSettings{4, app::SpeechModel::Turbo, false}));
        }
    }
}

// Every fault of the model's own file is told as a sentence with the model's download beside it; it is
// no failed download (the own model is kept), and the Download takes the damaged file away and asks
// for the model through listening's own download, without asking again.
TEST(ListenMessages, AModelFileTheEngineRefusesOffersItsDownload) {
    shell_test::TempDir dir;
    EnvVar data("VEXEL_DATA_DIR", (dir.path / "Projects").string());
    EnvVar models("VEXEL_MODEL_DIR", (dir.path / "Models").string());
    const captions::SpeechModel tamil = *captions::indic_model_for_language("ta");
    const captions::SpeechModel base = app::general_speech_models()[0];
    // Three reasons times two models makes six rounds, each with a fresh view, so nothing set by
    // one round carries into the next.
    for (const std::string_view reason :
         {captions::model_file_missing, captions::model_file_damaged, captions::model_file_too_short}) {
        for (const captions::SpeechModel& model : {base, tamil}) {
            const std::string failure = std::string(captions::model_file_failure) + std::string(reason);
            SCOPED_TRACE(failure + " / " + model.file);
            app::TestView v = app::TestView(one_video_project());
            // The settings fit the model under test: language 4 with its trained model for Tamil,
            // and language 0 without one for the general model.
            const app::CaptionsSettings chosen{model.language ? std::size_t{4} : std::size_t{0}, app::SpeechModel::Base,
                                               model.language.has_value()};
            captions_of(v).settings = chosen;
            captions_of(v).listening.phase = app::ListenPhase{};
            captions_of(v).listening.captions_wanted = true;
            moments_of(v).find_after_listening = true;
            app::apply_listen_message(v, message(app::ListenFailedMsg{failure}, model));
            EXPECT_EQ(captions_of(v).caption_error, "Couldn't load the speech model: " + std::string(reason));
            EXPECT_EQ(captions_of(v).listening.message, captions_of(v).caption_error);
            // The moments side is told as well, because a search for moments was waiting on this
            // listening. It gets the failure in its raw form inside the sentence, not the
            // capitalised one.
            EXPECT_EQ(moments_of(v).message, "Couldn't listen to the video (" + failure + ").");
            EXPECT_EQ(captions_of(v).settings, chosen) << "a damaged file is no failed download";
            ASSERT_TRUE(captions_of(v).model_to_download);
            // The download offered is for the very model that failed, not for the general one in
            // its place.
            EXPECT_EQ(captions_of(v).model_to_download->file, model.file);

            // The model's path may lie in a folder of its own, so the parent is created before the
            // file is written. The file has to exist here, or its removal below would prove
            // nothing.
            const fs::path file = captions::models_dir_join(dir.path / "Models", model);
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "lmgg damaged";
            app::download_model_again(v);
            EXPECT_FALSE(fs::exists(file));
            // No question is left open and the consent is already recorded, so the listening's
            // download can go ahead. The offer is cleared as well, so it is not made twice.
            EXPECT_FALSE(writing_of(v).pending_download) << "Download was the answer";
            EXPECT_TRUE(captions_of(v).listening.downloads_agreed);
            EXPECT_FALSE(captions_of(v).model_to_download);
        }
    }
    // Another failure offers no download.
    app::TestView v = app::TestView(one_video_project());
    // A new view with no offer on it, so an empty model_to_download at the end comes from this
    // failure alone.
    captions_of(v).listening.phase = app::ListenPhase{};
    captions_of(v).listening.captions_wanted = true;
    app::apply_listen_message(v, message(app::ListenFailedMsg{"couldn't read the sound: no such file"}));
    EXPECT_EQ(captions_of(v).caption_error, "Couldn't read the sound: no such file");
    EXPECT_FALSE(captions_of(v).model_to_download);
}

TEST(ListenMessages, ChoosingTheSourcesFollowsTheUsedStretchOfLongFiles) {
    using namespace opstest;
    shell_test::TempDir dir;
    const fs::path file = dir.path / "long.mp4";
    // One byte is enough: the file only has to be there, and its length is taken from the asset's
    // duration.
    std::ofstream(file) << "x";
    struct Case {
        double duration, in, length;
        std::optional<app::SourceRange> range;
    };
    // In the first case the clip uses 120 to 300 s of a 1800 s file, and 5 s are added on each
    // side: 115 to 305. No range means the whole file is heard. That happens when 660 s of 1200
    // are used, and also for a 540 s file of which just 10 s are used.
    const Case cases[] = {
        {1800.0, 120.0, 180.0, app::SourceRange{115.0, 305.0}},
        {1200.0, 60.0, 660.0, std::nullopt},
        {540.0, 60.0, 10.0, std::nullopt},
    };
    for (const Case& c : cases) {
        core::Project p = core::new_project("Long");
        core::Asset a = asset("a", AssetKind::Video, c.duration, true, "long.mp4");
        a.src = file.string();
        p.assets.emplace("a", a);
        core::MediaClip m = opstest::media("c1", p.tracks[1].id, 0.0, c.length, "a");
        // The place in the source where the clip begins, which sets the start of the used stretch.
        // The clip's place on the timeline is 0 in each case and plays no part in the range.
        m.source_in = c.in;
        put(p, m);
        app::TestView v = app::TestView(p);
        const auto items = app::untranscribed_sources(v);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].range, c.range);
        // Heard over that stretch: covered next time.
        core::words_to_json(project_of(v), "a", std::vector<core::TranscriptWord>{}, "en");
        core::set_transcript_covers(project_of(v), "a", c.range);
        EXPECT_TRUE(app::untranscribed_sources(v).empty());
    }
}

}  // namespace
}  // namespace listening_test
