// Text to voice on the headless test app with the real voice worker (the editor's own program with
// its test engine): the narration's WAV, asset, Voice track, words and single undo step; the
// refusals, each leaving no file and the project as it was; cancelling ends the worker; the drawer
// with its choices, the project's narrations and the voice-file states.
#include "app/vexel/voice/text_to_voice.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "captions/model.hpp"
#include "core/ops/transcript.hpp"
#include "core/passes/transcript_words.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/tests/app_fixture.hpp"
#include "tests/support/raw_http.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace text_to_voice_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 64 GiB (68,719,476,736 bytes), far above the 500 MiB that a narration needs, so the disk of the
// machine running the tests does not decide whether one starts.
constexpr std::uint64_t plenty = 64ull << 30;

// The names of what is in a folder, sorted because a directory is read in no fixed order. The
// calls that take an error_code do not throw for a missing folder, so one that was never made
// gives an empty list. That is why "no file" can be checked without knowing whether the job got as
// far as making the folder.
std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().filename().string());
    std::ranges::sort(out);
    return out;
}

// The drawer alone in a window the drawer's width, over a view with the test worker.
struct VoiceApp {
    // Declared first and so destroyed last: the view and the test app are gone before the folder
    // that holds their files is removed.
    shell_test::TempDir dir;
    kittest::KitApp kit;
    gui::Entity<app::Vexel> view;
    fs::path voices;

    explicit VoiceApp(core::Project p = core::new_project("Voice"), gui::Size size = {300, 760}) {
        voices = dir.path / "Voices";
        app::VexelFakes f;
        f.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(kit.t.app(), std::move(p), std::move(f));
        // Done before the window opens, so the first frame already draws the Voice page with the
        // test worker, the fixed free space and the folders of this test.
        act([&](app::Vexel& v) {
            voice_of(v).voices_folder = voices;
            // No engine unless a test gives one: the build's own ONNX Runtime would otherwise be found.
            voice_of(v).engine_library = dir.path / "no-voice-engine.so";
            // While this command is set, no engine library or voice file is needed for a narration
            // to start. Tests about a missing engine or missing voices reset it first; tests about
            // delays and crashes push more arguments on to its list.
            voice_of(v).worker_command = speech::VoiceWorkerCommand{KORVANE_EXE, {"--voice-worker", "--fake"}};
            voice_of(v).free_space = [](const fs::path&) { return std::optional<std::uint64_t>(plenty); };
            app::set_drawer_page(v, app::DrawerPage::Voice);
        });
        // The root is a plain function view and not the Vexel entity, so each frame tells the
        // window by hand that it drew that entity, then renders the drawer from inside an update
        // of it.
        kit.t.open_window({.size = size}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([this] {
                gui::Window* w = gui::Window::current();
                w->note_rendered_entity(view.id());
                return w->app().update(view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
                    return gui::AnyElement(
                        gui::div().size_full().flex_row().bg(app::kit::PANEL).child(app::render_media_drawer(v)));
                });
            });
        });
        kit.t.run_until_parked();
    }
    ~VoiceApp() {
        // A job still running (a failed test) must not outlive the folder it writes to.
        act([](app::Vexel& v) { app::cancel_narration(v); });
        // Members are destroyed only after this body has run, so the job threads are waited for
        // while the view, the app and the folder are all still there. The cancel comes first, or
        // the wait would last as long as the narration.
        settle();
    }
    // Makes a change and then runs the app until it has nothing left to do, so the next line of a
    // test sees what the change led to on the UI side. Work on a job thread is not covered by
    // this: use wait_for or settle for that.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(kit.t.app(), view, [&](app::Vexel& v) { f(v); });
        kit.t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(kit.t.app(), view); }
    // Polls the condition and lets the UI handle its queue between looks, because a job's result
    // only reaches the view there. Gives false when the polling runs out, which is why callers
    // wrap it in ASSERT_TRUE; on success the app is run once more until it is at rest.
    template <class Pred>
    bool wait_for(Pred done) {
        if (!testsupport::poll_until(done, [&] { kit.t.run_ui_until_idle(); })) return false;
        kit.t.run_until_parked();
        return true;
    }
    // Until the view's job threads have ended and what they sent has been handled.
    void settle() {
        EXPECT_TRUE(wait_for([&] { return job_threads_of(v())->running() == 0; })) << "a job thread never ended";
    }
    // Whether an element with this name is drawn now. The old probes are cleared and a new frame
    // is forced, so a name left from an earlier frame cannot answer for one that has gone. The
    // snapshot stays readable afterwards, which shown_with_prefix relies on.
    bool shows(const std::string& name) {
        app::qa_clear_probes();
        kit.t.main_window().refresh();
        kit.t.run_until_parked();
        app::qa_frame_end();
        return app::qa_probe_snapshot().contains(name);
    }
    // Calls shows only for its new frame and ignores its answer, then counts the names. A short
    // prefix also takes in the longer ones: "voice-" counts "voice-speed-Fast" too.
    std::size_t shown_with_prefix(const std::string& prefix) {
        (void)shows("");
        std::size_t n = 0;
        for (const auto& [name, box] : app::qa_probe_snapshot()) n += name.starts_with(prefix) ? 1 : 0;
        return n;
    }
    // Draws a new frame first, so the bounds belong to the layout as it is now, then clicks the
    // middle of the element: with left 10 and width 40 the click lands at x = 30.
    void click(const std::string& id) {
        (void)shows(id);
        const gui::Bounds b = guitest::bounds(kit.t, id);
        kit.t.click({b.left() + b.size.width / 2, b.top() + b.size.height / 2});
        kit.t.run_until_parked();
    }
    std::string script() { return app::voice_script_text(v()); }
};

// The first track whose name is exactly this one, so "Voice" does not find "Voice 2"; null when
// there is none. The pointer goes into the given project and holds only while its tracks stay as
// they are.
const core::Track* track_named(const core::Project& p, const std::string& name) {
    for (const core::Track& t : p.tracks)
        if (t.name == name) return &t;
    return nullptr;
}

// Two bytes, lowest first, as WAV stores its numbers. The step through unsigned char matters where
// char is signed: a byte such as 0x80 would otherwise become negative and fill the upper bits. The
// caller must make sure that both bytes are there.
std::uint16_t u16_at(const std::vector<char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
// The low half comes first: the bytes 80 BB 00 00 give 0xBB80 and 0, which is 48,000. The halves
// are widened before the shift so that the upper one is not shifted as a signed int.
std::uint32_t u32_at(const std::vector<char>& b, std::size_t at) {
    return static_cast<std::uint32_t>(u16_at(b, at)) | static_cast<std::uint32_t>(u16_at(b, at + 2)) << 16;
}

TEST(Narration, TheWorkerMakesAWavPlacedAtThePlayheadOnAVoiceTrackAsOneUndoStep) {
    VoiceApp d;
    // A copy and not a reference: the two undos at the end must bring back exactly this.
    const core::Project before = project_of(d.v());
    d.act([](app::Vexel& v) {
        playhead_of(v) = 1.5;
        // Three sentences of 2, 5 and 6 words; the 13 words counted further down come from here.
        app::set_voice_script(v, "Hello there. This is the second sentence. And here is a third one.");
        app::make_voice(v);
    });
    ASSERT_TRUE(voice_of(d.v()).job) << voice_of(d.v()).error.value_or("");
    // While the job runs, the drawer shows Cancel in place of the button that starts it.
    EXPECT_FALSE(d.shows("voice-generate"));
    EXPECT_TRUE(d.shows("voice-cancel"));
    ASSERT_TRUE(d.wait_for([&] { return !voice_of(d.v()).job; }));
    ASSERT_FALSE(voice_of(d.v()).error) << *voice_of(d.v()).error;

    // One finished file, nothing half-written beside it.
    const std::vector<std::string> files = files_in(d.voices);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].starts_with("narration-") && files[0].ends_with(".wav")) << files[0];
    std::ifstream in(d.voices / files[0], std::ios::binary);
    // The size of a plain PCM WAV header, in which the fmt fields sit at the fixed offsets read
    // below. A shorter file would leave zeros in the rest of the buffer, so the checks would fail
    // without reading past its end.
    std::vector<char> head(44);
    in.read(head.data(), 44);
    EXPECT_EQ(std::string(head.data(), 4), "RIFF");
    EXPECT_EQ(u16_at(head, 20), 1);        // PCM
    EXPECT_EQ(u16_at(head, 22), 1);        // mono
    EXPECT_EQ(u32_at(head, 24), 48'000u);  // rate
    EXPECT_EQ(u16_at(head, 34), 16);       // bits

    const core::Project& p = project_of(d.v());
    ASSERT_EQ(p.assets.size(), before.assets.size() + 1);
    // Found by its name, since the id is made during the job and the test cannot know it. The
    // pointer stays good as long as the project is not changed, and is not used after the second
    // narration starts.
    const core::Asset* asset = nullptr;
    for (const auto& [id, a] : p.assets)
        if (a.name == "Narration 1") asset = &a;
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->src, (d.voices / files[0]).string());
    EXPECT_TRUE(asset->has_audio);
    EXPECT_GT(asset->duration, 1.0);
    const core::JsonValue* record = asset->extra.find("aiVoice");
    ASSERT_TRUE(record && record->is_object());
    std::vector<std::string> keys;
    for (const auto& [k, val] : record->as_object()) keys.push_back(k);
    // Comparing whole vectors checks the order of the keys as well as which ones are there, so a
    // new, missing or moved key fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "text", "voice", "speed", "pause", "model"}));
    EXPECT_EQ(record->as_object().find("pause")->as_string(), "normal");

    const core::Track* voice_track = track_named(p, "Voice");
    ASSERT_NE(voice_track, nullptr);
    EXPECT_EQ(voice_track->kind, core::TrackKind::Audio);
    // Placing the narration also selects its clip, and that is how the test finds it. The
    // assertion has to come before the optional is read on the next line.
    ASSERT_TRUE(selection_of(d.v()).selected_clip);
    const core::Clip& clip = p.clips.at(*selection_of(d.v()).selected_clip);
    EXPECT_EQ(clip.track_id(), voice_track->id);
    EXPECT_DOUBLE_EQ(clip.start(), 1.5);

    // The words are the script's, in order, timed inside the file.
    const auto words = core::transcript_words(p, asset->id);
    // 2 + 5 + 6 words. The punctuation is not part of them: the last one is "one", not "one." with
    // its full stop.
    ASSERT_EQ(words.size(), 13u);
    EXPECT_EQ(words.front().text, "Hello");
    EXPECT_EQ(words.back().text, "one");
    // Starts may be equal but never go back.
    for (std::size_t i = 1; i < words.size(); ++i) EXPECT_GE(words[i].start, words[i - 1].start);
    // The small allowance is for rounding in the sums of seconds, not for words that run past the
    // end of the sound.
    EXPECT_LE(words.back().end, asset->duration + 1e-6);
    EXPECT_EQ(core::transcript_made_with(p, asset->id),
              (std::optional<std::pair<std::string, std::string>>{{"en", "kokoro-1.0"}}));
    EXPECT_EQ(status_of(d.v()).text, app::voice_added_text);

    // A second narration over the first one's range goes on a second Voice track.
    d.act([](app::Vexel& v) { app::make_voice(v); });
    ASSERT_TRUE(d.wait_for([&] { return !voice_of(d.v()).job; }));
    EXPECT_NE(track_named(project_of(d.v()), "Voice 2"), nullptr);
    EXPECT_EQ(project_of(d.v()).assets.size(), before.assets.size() + 2);

    // Each was one step: two undos give the project back, asset, clip, track and words.
    EXPECT_EQ(history_of(d.v()).undo.size(), 2u);
    d.act([](app::Vexel& v) { app::undo(v); });
    d.act([](app::Vexel& v) { app::undo(v); });
    EXPECT_TRUE(project_of(d.v()) == before);
}

TEST(Narration, RefusalsSayWhyAndLeaveNoFileNoJobAndTheProjectAsItWas) {
    // One refusal: what the person wrote, an optional change to the view made before the script is
    // set, and the exact sentence expected. A row with no setup keeps the working view of the
    // fixture, so its script alone is what is refused.
    struct Case {
        const char* name;
        std::string script;
        std::function<void(app::Vexel&, const fs::path&)> setup;
        std::string sentence;
    };
    // Makes a setup that reports n bytes free. The inner function holds its own copy of n because
    // it is kept in the view and called later, at the click. The limit is 500 × 1,048,576 =
    // 524,288,000 bytes. One byte less is refused and still reads as 500 MB, because the sentence
    // gives whole MiB; 300 << 20 reads as 300 MB.
    const auto free_bytes = [](std::uint64_t n) {
        return [n](app::Vexel& v, const fs::path&) {
            voice_of(v).free_space = [n](const fs::path&) { return std::optional<std::uint64_t>(n); };
        };
    };
    const std::vector<Case> cases = {
        {"empty", "  \n ", {}, "There is nothing to say yet: type or paste a script."},
        {"punctuation only", "?! ... --- !!", {}, "There is nothing to say yet: type or paste a script."},
        {"too long",
         std::string(30'001, 'a'),
         {},
         "That script is too long (about 30,000 characters at most). Split it in two."},
        {"no engine", "Hello.",
         [](app::Vexel& v, const fs::path& dir) {
             // With no worker command, the engine library decides whether there is an engine, and
             // here it names a file that does not exist.
             voice_of(v).worker_command.reset();
             voice_of(v).engine_library = dir / "no-such-library.so";
         },
         std::string(app::no_engine_text)},
        {"voices not checked", "Hello.",
         [](app::Vexel& v, const fs::path& dir) {
             // The engine is there, the voice files are present but not recorded as checked.
             voice_of(v).worker_command.reset();
             // One letter is enough: the refusal comes before the library is put to use, so it
             // only has to be there.
             std::ofstream(dir / "libonnxruntime.so") << "x";
             voice_of(v).engine_library = dir / "libonnxruntime.so";
             fs::create_directories(dir / "pack" / "voices");
             std::ofstream(dir / "pack" / "voices" / "af_heart.bin") << std::string(16, 'v');
             voice_of(v).model_folder = dir / "pack";
             // The row gives a path, a SHA-256 in hex and a size. The size matches the 16 bytes
             // just written, so the refusal is not about a missing or short file but about the
             // check that was never recorded.
             voice_of(v).manifest =
                 std::vector<captions::VoicePackFile>{{"voices/af_heart.bin", std::string(64, '0'), 16}};
         },
         std::string(app::no_voices_text)},
        {"one byte under 500 MiB", "Hello.", free_bytes(524'288'000 - 1),
         "There is not enough free space on the disk (500 MB left)."},
        {"300 MiB", "Hello.", free_bytes(300ull << 20), "There is not enough free space on the disk (300 MB left)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view and folder for each row, so what one setup changes cannot reach the next.
        VoiceApp d;
        const core::Project before = project_of(d.v());
        d.act([&](app::Vexel& v) {
            // Calling an empty std::function throws, and several rows have none.
            if (c.setup) c.setup(v, d.dir.path);
            app::set_voice_script(v, c.script);
        });
        // Pressed through the drawer and not called directly, so the button must be there and work
        // in these states too.
        d.click("voice-generate");
        EXPECT_FALSE(voice_of(d.v()).job);
        // An optional with nothing in it is unequal to any string, so this also checks that an
        // error was set.
        EXPECT_EQ(voice_of(d.v()).error, c.sentence);
        EXPECT_TRUE(d.shows("voice-error"));
        EXPECT_TRUE(files_in(d.voices).empty());
        EXPECT_TRUE(project_of(d.v()) == before);
        EXPECT_TRUE(history_of(d.v()).undo.empty());
    }
}

TEST(Narration, ExactlyFiveHundredMibFreeStarts) {
    VoiceApp d;
    d.act([](app::Vexel& v) {
        // Exactly the limit, one byte more than the refused row of the table above: the comparison
        // must let equality through.
        voice_of(v).free_space = [](const fs::path&) { return std::optional<std::uint64_t>(524'288'000); };
        app::start_narration(v, "Enough room.");
    });
    EXPECT_TRUE(voice_of(d.v()).job);
    EXPECT_FALSE(voice_of(d.v()).error);
    ASSERT_TRUE(d.wait_for([&] { return !voice_of(d.v()).job; }));
}

TEST(Narration, AFolderThatCannotBeMadeGivesASentenceAndNoClip) {
    VoiceApp d;
    // A folder cannot be made under a plain file, whoever runs the test. Taking away permissions
    // would not stop a user with full rights.
    std::ofstream(d.dir.path / "plain-file") << "x";
    const core::Project before = project_of(d.v());
    d.act([&](app::Vexel& v) {
        voice_of(v).voices_folder = d.dir.path / "plain-file" / "Voices";
        app::start_narration(v, "Nowhere to go.");
    });
    // There is no check that a job was seen running: the wait holds whether the failure is found
    // at the start or later on the thread.
    ASSERT_TRUE(d.wait_for([&] { return !voice_of(d.v()).job; }));
    ASSERT_TRUE(voice_of(d.v()).error);
    // Only the opening is compared; the text inside the brackets is left open.
    EXPECT_TRUE(voice_of(d.v()).error->starts_with("The voice could not be saved (")) << *voice_of(d.v()).error;
    EXPECT_TRUE(project_of(d.v()) == before);
}

TEST(Narration, CancelEndsTheWorkerAtOnceAndLeavesNoFileAndNoClip) {
    VoiceApp d;
    const core::Project before = project_of(d.v());
    d.act([](app::Vexel& v) {
        // The flag and its value are two separate arguments. Five seconds keep the worker busy
        // long enough for the test to find its process and cancel it.
        voice_of(v).worker_command->args.push_back("--fake-delay-ms");
        voice_of(v).worker_command->args.push_back("5000");
        app::start_narration(v, "One sentence here. Another sentence there. A third for luck.");
    });
    ASSERT_TRUE(voice_of(d.v()).job);
    // No part is done yet, so the text names the first of the three sentences. The number 7 is the
    // one handed to stop_busy_job below and must stay the same in both places.
    EXPECT_EQ(app::busy_label(d.v()), (std::optional<app::BusyJob>{{7, "Making the voice\u2026 1 of 3"}}));
    // Wait until the job has the worker's child, then cancel through the busy line's Stop.
    pid_t pid = 0;
    // Two locks, taken in this order: the cells' mutex guards the pointer to the worker, and the
    // worker's own mutex guards its child. The pid is copied out because the job, and with it the
    // way to the cells, is gone after the cancel. It stays 0 until there is a child.
    ASSERT_TRUE(d.wait_for([&] {
        const auto& cells = voice_of(d.v()).job->cells;
        std::lock_guard lock(cells->mutex);
        if (cells->worker) {
            std::lock_guard child_lock(cells->worker->mutex);
            if (cells->worker->child) pid = cells->worker->child->pid();
        }
        return pid > 0;
    }));
    const auto pressed = std::chrono::steady_clock::now();
    d.act([](app::Vexel& v) { app::stop_busy_job(v, 7); });
    // The job and its busy line go in the same turn as the press; only the process and its file
    // are waited for.
    EXPECT_FALSE(voice_of(d.v()).job);
    EXPECT_FALSE(app::busy_label(d.v()));
    // The worker is gone well before its five-second chunk would have ended, and nothing is left.
    ASSERT_TRUE(d.wait_for([&] { return ::kill(pid, 0) != 0 && files_in(d.voices).empty(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 4s);
    // The folder is looked at again after the threads have ended, so a file written late would
    // show.
    d.settle();
    EXPECT_TRUE(files_in(d.voices).empty());
    EXPECT_FALSE(voice_of(d.v()).error);
    EXPECT_TRUE(project_of(d.v()) == before);
}

TEST(Narration, AWorkerThatDiesMidwayGivesItsSentenceAndNoFile) {
    VoiceApp d;
    d.act([](app::Vexel& v) {
        // The script has three sentences, so a worker that stops this early leaves the narration
        // unfinished. Unlike a cancel, which leaves no error, this must give the sentence for a
        // stopped worker.
        voice_of(v).worker_command->args.push_back("--fake-crash-after");
        voice_of(v).worker_command->args.push_back("1");
        app::start_narration(v, "One sentence here. Another sentence there. A third for luck.");
    });
    ASSERT_TRUE(d.wait_for([&] { return !voice_of(d.v()).job; }));
    EXPECT_EQ(voice_of(d.v()).error, std::string(speech::worker_stopped_sentence));
    EXPECT_TRUE(files_in(d.voices).empty());
    EXPECT_TRUE(project_of(d.v()).assets.empty());
}

TEST(Narration, AResultForAProjectNoLongerOpenIsDroppedWithItsFile) {
    VoiceApp d;
    // The project changes in the same turn as the start: a worker quick enough could otherwise
    // deliver its result between two turns, to the project it was started for.
    d.act([](app::Vexel& v) {
        app::start_narration(v, "Short one.");
        // The job keeps the id of the project it was started for; changing the id here is enough
        // to make its result belong to another.
        project_of(v).id = "another-project";
    });
    ASSERT_TRUE(d.wait_for([&] { return !voice_of(d.v()).job; }));
    // The job can be cleared before its thread has ended, so the folder is checked only after
    // that.
    d.settle();
    EXPECT_TRUE(files_in(d.voices).empty());
    EXPECT_TRUE(project_of(d.v()).assets.empty());
    // Dropped without a word: the person now has another project open, and nothing went wrong in
    // it.
    EXPECT_FALSE(voice_of(d.v()).error);
}

TEST(Narration, ProgressTextCountsPartsAndStaysAtTheLast) {
    auto v = app::TestView(core::new_project("P"));
    EXPECT_FALSE(app::narration_status(v));
    // Built by hand with no thread and no worker, so the counts below can be set freely; "x.wav"
    // is only a name here.
    voice_of(v).job = app::NarrationJob{project_of(v).id, "x.wav", std::make_shared<std::atomic<bool>>(false),
                                        std::make_shared<app::NarrationCells>()};
    // The text names the part being worked on, so it is one more than the parts done and stops at
    // the total: 1 done of 3 reads "2 of 3", and 3 done of 3 stays at "3 of 3". A single part gets
    // no count.
    const struct {
        std::size_t done, total;
        const char* text;
    } rows[] = {{0, 1, "Making the voice\u2026"},
                {0, 3, "Making the voice\u2026 1 of 3"},
                {1, 3, "Making the voice\u2026 2 of 3"},
                {2, 3, "Making the voice\u2026 3 of 3"},
                {3, 3, "Making the voice\u2026 3 of 3"}};
    for (const auto& r : rows) {
        voice_of(v).job->cells->done = r.done;
        voice_of(v).job->cells->total = r.total;
        EXPECT_EQ(app::narration_status(v), r.text) << r.done << "/" << r.total;
    }
}

TEST(Narration, VoiceTracksAreReusedWhenFreeAndNumberedWhenNot) {
    using namespace opstest;
    core::Project p = core::new_project("T");
    const std::size_t base_tracks = p.tracks.size();
    // The two numbers are a start and a length. With no Voice track yet, the call itself adds one
    // to the project and gives back its id.
    const std::string first = app::voice_track_for(p, 0.0, 2.0);
    EXPECT_EQ(p.tracks.back().name, "Voice");
    // Asking again adds nothing, since no clip has been put on the track.
    EXPECT_EQ(app::voice_track_for(p, 0.0, 2.0), first);  // still empty
    p.assets.emplace("n", asset("n", AssetKind::Audio, 2.0));
    put(p, opstest::media("c1", first, 0.0, 2.0, "n"));
    // The clip covers 0 to 2 and the new range 2 to 3, so the track is free for it.
    EXPECT_EQ(app::voice_track_for(p, 2.0, 1.0), first);  // touching at the end is not overlapping
    // This range is 1 to 3 and crosses the clip that ends at 2, so a new track is made. The tests
    // keep ids and look the track up each time, because adding tracks may move the others in
    // memory.
    const std::string second = app::voice_track_for(p, 1.0, 2.0);
    EXPECT_NE(second, first);
    EXPECT_EQ(p.track_by_id(second)->name, "Voice 2");
    // A locked Voice track and a Voiceover track are passed over.
    p.track_by_id(second)->locked = true;
    core::Track over = track("vo", TrackKind::Audio);
    over.name = "Voiceover";
    p.tracks.push_back(over);
    // The first track is taken from 0 to 2, the second is empty but locked, and "Voiceover" is
    // free but is not one of the numbered Voice tracks. That leaves a new one, numbered 3.
    const std::string third = app::voice_track_for(p, 1.0, 2.0);
    EXPECT_EQ(p.track_by_id(third)->name, "Voice 3");
    // Voice, Voice 2 and Voice 3 from the calls, and Voiceover put in by the test.
    EXPECT_EQ(p.tracks.size(), base_tracks + 4);
}

TEST(Narration, TheEngineUsesOneProcessorLessUpToFour) {
    // Each pair is processors, then threads. One processor is left free, with at least 1 thread
    // and at most 4: 3 gives 2, 1 still gives 1, and 64 gives 4. Zero, which the standard library
    // reports when it cannot tell, gives 2.
    const unsigned rows[][2] = {{0, 2}, {1, 1}, {2, 1}, {3, 2}, {5, 4}, {6, 4}, {64, 4}};
    for (const auto& r : rows) EXPECT_EQ(app::voice_thread_count(r[0]), r[1]) << r[0];
}

// The settings of the environment: a variable set to nothing is still set. VEXEL_VOICES_DIR and
// VEXEL_VOICE_PACK then name the empty path, and VEXEL_ORT_LIB alone decides, naming no library.
TEST(Narration, VariablesSetToNothingAreStillSet) {
    // An empty optional means the variable was not set, which must be kept apart from one set to
    // nothing.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"VEXEL_VOICES_DIR", "VEXEL_VOICE_PACK", "VEXEL_ORT_LIB"}) {
        // The text is copied at once, because the pointer from getenv may no longer hold after the
        // setenv below.
        const char* old = std::getenv(name);
        saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, "", 1);
    }
    // A bare view with no folders or engine of its own, unlike the one in VoiceApp, so the
    // environment is what gets read.
    const app::TestView v = app::TestView(core::new_project("Env"));
    EXPECT_EQ(app::voices_folder(v), fs::path());
    EXPECT_EQ(app::voice_model_folder(v), fs::path());
    EXPECT_FALSE(app::find_onnx_runtime());
    EXPECT_EQ(app::voice_setup_problem(v), std::string(app::no_engine_text));

    // With VEXEL_VOICE_PACK set, the two files alone decide, whatever the list says.
    shell_test::TempDir dir;
    fs::create_directories(dir.path / "voices");
    // One letter each: neither the size nor the digest of these files is looked at while the
    // variable is set.
    shell_test::write_text(dir.path / "model.onnx", "m");
    EXPECT_FALSE(app::voice_files_ready(dir.path, app::voice_manifest(v)));
    shell_test::write_text(dir.path / "voices" / "af_heart.bin", "v");
    EXPECT_TRUE(app::voice_files_ready(dir.path, app::voice_manifest(v)));
    ::unsetenv("VEXEL_VOICE_PACK");
    // The same folder and the same files, but now the list decides, and they are not what it asks
    // for.
    EXPECT_FALSE(app::voice_files_ready(dir.path, app::voice_manifest(v)));

    // Puts the variables back for the tests that run after this one in the same process. The
    // checks above are EXPECT and not ASSERT for this: a failed ASSERT would return before the
    // loop.
    for (const Saved& s : saved) {
        if (s.value) ::setenv(s.name, s.value->c_str(), 1);
        else ::unsetenv(s.name);
    }
}

TEST(Narration, ScriptLabelsAreOneLineOfAtMost38Characters) {
    // Exactly 38 characters stay whole; the 39th is cut and the ellipsis comes after the 38 that
    // are kept. Spaces, tabs and line ends in a row become one space, and those at either end go.
    const std::string s38(38, 'a');
    EXPECT_EQ(app::shorten_script(s38), s38);
    EXPECT_EQ(app::shorten_script(s38 + "b"), s38 + "\u2026");
    EXPECT_EQ(app::shorten_script("  two\n\nlines \t here "), "two lines here");
    // Characters, not bytes.
    std::string accents;
    // This letter takes two bytes in UTF-8, so 38 of them are 76 bytes. A limit counted in bytes
    // would cut the label at half its length.
    for (int i = 0; i < 38; ++i) accents += "\u00e9";
    EXPECT_EQ(app::shorten_script(accents), accents);
    EXPECT_EQ(app::shorten_script(accents + "\u00e9"), accents + "\u2026");
}

TEST(VoiceDrawer, ListsTheNarrationsAndAPickedOnePutsItsScriptInTheBox) {
    core::Project p = core::new_project("Listed");
    for (const auto& [id, name, text] :
         {std::tuple{"n2", "Narration 2", "Second words"}, std::tuple{"n10", "Narration 10", "Tenth words"}}) {
        core::Asset a = opstest::asset(id, core::AssetKind::Audio, 1.0, true, name);
        // Only the text is recorded, with no voice, speed or model; that is enough for a narration
        // to be listed.
        core::JsonObject record;
        record.set("text", core::JsonValue(text));
        a.extra.set("aiVoice", core::JsonValue(std::move(record)));
        p.assets.emplace(a.id, a);
    }
    VoiceApp d(p);
    EXPECT_TRUE(d.shows("voice-drawer"));
    ASSERT_TRUE(d.shows("narration-n10"));
    // Tops grow downwards, so Narration 10 is listed above Narration 2. Sorting the names as text
    // from last to first would give the opposite, since "2" comes after "1".
    EXPECT_LT(guitest::bounds(d.kit.t, "narration-n10").top(), guitest::bounds(d.kit.t, "narration-n2").top());
    EXPECT_TRUE(d.shows("voice-captions"));
    d.act([](app::Vexel& v) { app::set_voice_script(v, "typed"); });
    // The chip shows, and puts in the box, the narration's name and its words.
    d.click("narration-n2");
    EXPECT_EQ(d.script(), "Narration 2|Second words");
}

// What is typed after a failure is not what failed: the red line goes with the first change.
TEST(VoiceDrawer, TypingInTheScriptClearsTheRedLine) {
    VoiceApp d;
    d.act([](app::Vexel& v) { voice_of(v).error = "That didn't work."; });
    EXPECT_TRUE(d.shows("voice-error"));
    d.act([](app::Vexel& v) {
        // Typed through the input itself and not through set_voice_script, because it is the box's
        // own change that has to clear the line.
        app::voice_script_input(v)->update(*services_of(v).app,
                                           [](app::kit::TextInput& t, app::kit::TextInput::Cx& cx) {
                                               t.replace_text_in_range(std::nullopt, "H", cx);
                                           });
    });
    EXPECT_FALSE(voice_of(d.v()).error);
    EXPECT_FALSE(d.shows("voice-error"));
}

TEST(VoiceDrawer, ChipsFollowTheModeAndSetTheChoices) {
    VoiceApp d;
    EXPECT_EQ(d.shown_with_prefix("voice-speed-"), 3u);
    EXPECT_EQ(d.shown_with_prefix("voice-pause-"), 0u);
    // Everything named "voice-" minus the groups counted or known by name; seven are left. The
    // groups do not overlap, so the unsigned subtraction stays above zero. A new element with this
    // prefix that shows in the simple mode changes the result and must be subtracted here.
    EXPECT_EQ(d.shown_with_prefix("voice-") - d.shown_with_prefix("voice-speed-") -
                  d.shown_with_prefix("voice-pause-") - d.shown_with_prefix("voice-drawer") -
                  d.shown_with_prefix("voice-script") - d.shown_with_prefix("voice-generate") -
                  d.shown_with_prefix("voice-problem"),
              7u);
    d.act([](app::Vexel& v) { panels_of(v).mode = app::EditorMode::Advanced; });
    EXPECT_EQ(d.shown_with_prefix("voice-pause-"), 3u);
    d.click("voice-am_adam");
    d.click("voice-speed-Fast");
    d.click("voice-pause-Long");
    EXPECT_EQ(voice_of(d.v()).voice, "am_adam");
    // 1.15 has no exact float, so this compares with a small tolerance.
    EXPECT_FLOAT_EQ(voice_of(d.v()).speed, 1.15f);
    EXPECT_EQ(voice_of(d.v()).pause, app::PauseLength::Long);
    // Back in the simple mode the chosen voice stays shown beside the featured ones.
    d.act([](app::Vexel& v) { panels_of(v).mode = app::EditorMode::Simple; });
    // The voice not chosen, am_puck, is hidden again, which shows that am_adam stays because it is
    // the chosen one.
    EXPECT_TRUE(d.shows("voice-am_adam"));
    EXPECT_FALSE(d.shows("voice-am_puck"));
    EXPECT_EQ(d.shown_with_prefix("voice-pause-"), 0u);
}

// The voice-file states as the person sees them: missing, downloading, failed, and the engine missing.
TEST(VoiceDrawer, VoiceFileStatesAsReferencePictures) {
    // One view is taken through the states in order, each step building on the one before, so the
    // order of the blocks matters.
    VoiceApp d;
    std::ofstream(d.dir.path / "libonnxruntime.so") << "x";
    d.act([&](app::Vexel& v) {
        voice_of(v).worker_command.reset();
        voice_of(v).engine_library = d.dir.path / "libonnxruntime.so";
        voice_of(v).model_folder = d.dir.path / "pack";
        // A list of one 16-byte file in place of the built-in one, so that the test can write the
        // whole pack itself further down.
        voice_of(v).manifest = std::vector<captions::VoicePackFile>{{"voices/af_heart.bin", std::string(64, '0'), 16}};
    });
    EXPECT_TRUE(d.shows("voice-download"));
    kittest::expect_reference_picture(d.kit.t, "voice_drawer_missing");

    // Downloading, as the download's progress cell says; Cancel raises its flag.
    auto progress = std::make_shared<captions::SharedProgress>();
    // The cell is shared with the download put in the view, and no thread writes to it, so the bar
    // stands still at 42% for the picture.
    progress->set(0.42);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    d.act([&](app::Vexel& v) { voice_of(v).download = app::VoiceDownload{cancel, progress}; });
    EXPECT_FALSE(d.shows("voice-download"));
    EXPECT_TRUE(d.shows("voice-download-bar"));
    kittest::expect_reference_picture(d.kit.t, "voice_drawer_downloading");
    d.click("voice-download-cancel");
    // The click only raises the shared flag; the download stays in the view until a result is
    // applied, as the next step does by hand.
    EXPECT_TRUE(cancel->load());

    // A cancelled download leaves no error line; a failed one says why under the button.
    d.act(
        [](app::Vexel& v) { app::apply_voice_download_result(v, std::unexpected(std::string("Download stopped."))); });
    EXPECT_FALSE(voice_of(d.v()).download_error);
    d.act([&](app::Vexel& v) {
        // The first download's flag is still raised, so the failure gets a new download whose flag
        // is not.
        voice_of(v).download = app::VoiceDownload{std::make_shared<std::atomic<bool>>(false), progress};
        app::apply_voice_download_result(
            v, std::unexpected(std::string("The voices were damaged on the way. Please try again.")));
    });
    EXPECT_EQ(voice_of(d.v()).download_error, "The voices were damaged on the way. Please try again.");
    kittest::expect_reference_picture(d.kit.t, "voice_drawer_failed");

    // Ready: the files recorded as checked, of their size.
    fs::create_directories(d.dir.path / "pack" / "voices");
    std::ofstream(d.dir.path / "pack" / "voices" / "af_heart.bin") << std::string(16, 'v');
    // The check is recorded by hand, with the same path, digest and size as the row in the view's
    // list. The file alone, even at the right size, would still count as missing.
    captions::mark_voice_file_verified(d.dir.path / "pack", {"voices/af_heart.bin", std::string(64, '0'), 16});
    EXPECT_FALSE(d.shows("voice-download"));

    // Without the engine there is nothing to download: its own red line instead.
    d.act([&](app::Vexel& v) { voice_of(v).engine_library = d.dir.path / "gone.so"; });
    EXPECT_FALSE(d.shows("voice-download"));
    kittest::expect_reference_picture(d.kit.t, "voice_drawer_no_engine");
}

// The voice pack through the editor from a loopback server with a list of its own: the drawer's bar
// shows the download while it runs, the files end up checked; a wrong SHA-256 leaves the voices
// missing with the plain sentence and keeps no unchecked file.
TEST(VoiceDrawer, TheVoicePackComesFromALoopbackServerAndIsChecked) {
    VoiceApp d;
    const std::string body(64 * 1024, 'v');
    std::ofstream(d.dir.path / "body.bin", std::ios::binary) << body;
    // The digest is worked out from the same bytes that the server will send, so the good download
    // must match it.
    const auto sha = captions::file_sha256_hex(d.dir.path / "body.bin");
    ASSERT_TRUE(sha);
    struct Serving {
        // While true, the handler waits before it answers, which keeps the download running for as
        // long as the test needs to look at the bar.
        std::atomic<bool> hold{true};
        httplib::Server server;
        std::thread thread;
        // The order matters: a handler still waiting on hold would keep the server from finishing,
        // so hold falls first, then the server stops, then its thread is joined. If a failed bind
        // ended the test early, the thread was never started, and joining it would throw.
        ~Serving() {
            hold = false;
            server.stop();
            if (thread.joinable()) thread.join();
        }
    } serving;
    serving.server.Get("/voice/voices/af_heart.bin", [&](const httplib::Request&, httplib::Response& res) {
        while (serving.hold) std::this_thread::sleep_for(2ms);
        res.set_content(body, "application/octet-stream");
    });
    // The system picks a free port, so runs side by side do not clash. Binding before the thread
    // starts means that the port is known and taken before the first request.
    const int port = serving.server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // Listening blocks until the server is stopped, so it needs a thread of its own.
    serving.thread = std::thread([&] { serving.server.listen_after_bind(); });
    // The download's watcher looks every 200 ms of the virtual clock.
    const auto downloaded = [&] {
        if (!testsupport::poll_until([&] { return !voice_of(d.v()).download; },
                                     [&] {
                                         // The virtual clock does not move by itself. Each turn of
                                         // the poll moves it on by one look of the watcher;
                                         // without that, a finished download would never be
                                         // noticed.
                                         d.kit.t.advance_clock(200ms);
                                         d.kit.t.run_ui_until_idle();
                                     }))
            return false;
        d.kit.t.run_until_parked();
        return true;
    };
    std::ofstream(d.dir.path / "libonnxruntime.so") << "x";
    const auto use_pack = [&](const std::string& folder, const std::string& digest) {
        d.act([&](app::Vexel& v) {
            voice_of(v).worker_command.reset();
            voice_of(v).engine_library = d.dir.path / "libonnxruntime.so";
            voice_of(v).model_folder = d.dir.path / folder;
            // The path in the list is added to this address: "/voice" and "voices/af_heart.bin"
            // make the one path that the server answers.
            voice_of(v).pack_address = "http://127.0.0.1:" + std::to_string(port) + "/voice";
            voice_of(v).manifest = std::vector<captions::VoicePackFile>{{"voices/af_heart.bin", digest, body.size()}};
        });
    };

    use_pack("pack", *sha);
    ASSERT_TRUE(d.shows("voice-download"));
    d.click("voice-download");
    EXPECT_TRUE(voice_of(d.v()).download);
    EXPECT_TRUE(d.shows("voice-download-bar"));
    // Released only after the bar has been seen; a loopback download could otherwise be over
    // before the drawer is drawn.
    serving.hold = false;
    ASSERT_TRUE(downloaded());
    EXPECT_FALSE(voice_of(d.v()).download_error);
    EXPECT_FALSE(app::voice_files_missing(d.v()));
    EXPECT_FALSE(d.shows("voice-download"));

    // Another folder, so the file checked a moment ago does not count. The body and its size are
    // the same as before, which leaves the digest as the only thing that can be refused. The
    // server is no longer held and answers at once.
    use_pack("damaged", std::string(64, '0'));
    EXPECT_TRUE(app::voice_files_missing(d.v()));
    d.click("voice-download");
    ASSERT_TRUE(downloaded());
    EXPECT_EQ(voice_of(d.v()).download_error, "The voices were damaged on the way. Please try again.");
    EXPECT_TRUE(app::voice_files_missing(d.v()));
    EXPECT_FALSE(fs::exists(d.dir.path / "damaged" / "voices" / "af_heart.bin"));
    // The button is back, so the person can try again.
    EXPECT_TRUE(d.shows("voice-download"));
}

// The built-in pack list carries no digests, so this version can never check the voices: the drawer
// says so before anything is pressed and offers no button that cannot work; Make the voice gives the
// same sentence, and nothing is ever asked of the server (no 333 MB fetched only to be thrown away).
TEST(VoiceDrawer, APackThatCannotBeCheckedIsNotOffered) {
    const std::string unchecked = "The voices can't be downloaded with this version: it has no way to check them.";
    VoiceApp d;
    // Answers 404 to whatever it is asked. It is here for its record of requests, which must still
    // be empty at the end.
    testsupport::RawHttpServer server([](int fd, const std::string&, testsupport::RawHttpServer&) {
        (void)testsupport::RawHttpServer::send_all(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    });
    ASSERT_TRUE(server.ready());
    std::ofstream(d.dir.path / "libonnxruntime.so") << "x";
    d.act([&](app::Vexel& v) {
        voice_of(v).worker_command.reset();
        voice_of(v).engine_library = d.dir.path / "libonnxruntime.so";
        voice_of(v).model_folder = d.dir.path / "pack";
        // The address leads to the test's own server, so a request made by mistake would be
        // counted there.
        voice_of(v).pack_address = server.url("/voice");
        voice_of(v).manifest.reset();  // the built-in list
    });
    EXPECT_FALSE(d.shows("voice-download"));
    EXPECT_TRUE(d.shows("voice-pack-unchecked"));
    kittest::expect_reference_picture(d.kit.t, "voice_drawer_unchecked");

    d.act([](app::Vexel& v) { app::set_voice_script(v, "Hello."); });
    d.click("voice-generate");
    EXPECT_FALSE(voice_of(d.v()).job);
    EXPECT_EQ(voice_of(d.v()).error, unchecked);

    // Asked to download all the same (by the assistant): refused at once.
    d.act([](app::Vexel& v) { app::start_voice_download(v); });
    EXPECT_FALSE(voice_of(d.v()).download);
    // The answer to a download request is longer than the drawer's sentence, as it also says that
    // nothing was fetched.
    EXPECT_EQ(voice_of(d.v()).download_error,
              "The voices can't be downloaded with this version: it has no way to check them, so nothing was fetched.");
    EXPECT_TRUE(server.heads().empty());
}

}  // namespace
}  // namespace text_to_voice_test
