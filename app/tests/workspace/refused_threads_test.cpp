// A job whose thread the system refuses does not start, and the person reads what could not be done
// and why in their own words; the system's words go to the log. The editor goes on. One row per place
// that starts a job thread of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/export_support.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/chapters_panel.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/assistant/agent.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export_size.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/writer/ai_account.hpp"
#include "app/shell/store.hpp"
#include "base/thread_failure.hpp"
#include "base/thread_testing.hpp"
#include "core/json.hpp"
#include "media/ffmpeg_resources.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace refused_threads_test {
namespace {

using export_test::Fixture;

// The test video with a few heard words, so the word jobs have something to read.
core::Project talk_project() {
    // The words end at 1.6, inside the 2.0 asked of video_project, and are filed under "vid", the
    // asset the rows below use.
    core::Project p = export_test::video_project(2.0);
    p.transcripts["vid"] =
        *core::json_from_str(R"({"words":[{"text":"we","start":0.1,"end":0.4},{"text":"built","start":0.5,"end":0.9},)"
                             R"({"text":"a","start":1.0,"end":1.1},{"text":"boat","start":1.2,"end":1.6}]})");
    return p;
}

// Settings and cached key name the same provider, so the rows that need an account get as far as
// starting their thread.
void with_ai_account(app::Vexel& v) {
    writing_of(v).ai.settings = core::AiSettings{core::AiProvider::Claude, std::string("model-a")};
    writing_of(v).ai.key_cache.emplace(core::AiProvider::Claude, std::string("key-a"));
}

// Each row gets a new project, has the start of one named thread refused, runs the action and
// reads the sentence from where that feature shows it. The sentence must open with what failed and
// give the shared plain reason, while the system's own words may appear only in the log.
TEST(RefusedThreads, TheJobDoesNotStartAndThePersonReadsWhy) {
    struct Case {
        // The name does two jobs: it picks the thread whose start is refused, and it must turn up
        // in the log text.
        const char* thread;
        std::function<void(app::Vexel&)> start;
        std::function<std::string(const app::Vexel&)> told;  // where the sentence shows
        std::string starts_with;
        bool waits_for_export = false;  // the thread starts inside the export's own thread
    };
    auto status = [](const app::Vexel& v) { return status_of(v).text; };
    // The panel may be closed or on another screen. The bracketed text then fails the comparison
    // with a readable message instead of following a null pointer.
    auto export_sentence = [](const app::Vexel& v) {
        const auto* failed =
            exporting_of(v).panel ? std::get_if<app::ExportFailed>(&exporting_of(v).panel->screen) : nullptr;
        return failed ? app::export_failure_sentence(failed->code) : std::string("(no failure shown)");
    };
    // The folder is made first, so the export has a place to write and the refused thread is what
    // stops it.
    auto start_small_export = [](app::Vexel& v) {
        Fixture::open_small(v);
        std::filesystem::create_directories(store_of(v).dir);
        app::start_export(v, store_of(v).dir / "out.mp4");
    };
    // The order matters: the HEVC row comes before the other rows that open the export panel,
    // since opening it can run the probe, and a finished probe makes that row skip itself.
    const std::vector<Case> cases{
        {"hevc-probe", [](app::Vexel& v) { app::open_export_panel(v); }, status,
         "Korvane couldn't check for an HEVC encoder"},
        {"export-files",
         [](app::Vexel& v) {
             app::open_export_panel(v);
             app::start_file_check(v);
         },
         status, "Korvane couldn't check the video's files"},
        {"export-size",
         [](app::Vexel& v) {
             app::open_export_panel(v);
             app::start_size_estimate(v);
         },
         status, "The file size couldn't be worked out"},
        {"export",
         [](app::Vexel& v) {
             app::open_export_panel(v);
             app::start_export(v, store_of(v).dir / "out.mp4");
         },
         status, "The export couldn't start"},
        {"thumbnails",
         [](app::Vexel& v) {
             // A refused picture is reported twice: by the false result here and by the status
             // text.
             EXPECT_FALSE(app::request_picture(v, {"a", project_of(v).assets.at("vid").src, 0}));
         },
         status, "Pictures of your clips can't be made right now"},
        {"waveforms",
         [](app::Vexel& v) {
             // Sound is switched on in a copy handed to the request, so the project's own asset
             // stays as it was. The beat and transcript rows change the project itself.
             core::Asset with_sound = project_of(v).assets.at("vid");
             with_sound.has_audio = true;
             app::request_waveform(v, with_sound);
         },
         status, "Sound waves of your clips can't be drawn right now"},
        {"reframe",
         [](app::Vexel& v) {
             // After the refusal no job may be left behind, or the clip tools would still hold one
             // that never ran.
             const std::vector<std::string> ids{"c1"};
             app::start_reframe(v, ids);
             EXPECT_FALSE(clip_tools_of(v).reframe_job);
         },
         status, "Follow face couldn't start"},
        {"chapters-ai",
         [](app::Vexel& v) {
             // The titles need an account and chapter lines to work on. The busy flag must be down
             // again after the refusal.
             with_ai_account(v);
             app::set_chapter_text(v, "0:00 Intro\n0:20 Part 2\n0:40 Part 3");
             app::start_chapter_titles(v);
             EXPECT_FALSE(captions_of(v).chapters.busy);
         },
         [](const app::Vexel& v) { return edit_of(v).chapter_error.value_or(""); },
         "Couldn't start writing the chapter titles"},
        {"posts-ai",
         [](app::Vexel& v) {
             with_ai_account(v);
             posts_of(v).ai_settings_loaded = true;  // the account above, not the data folder's
             posts_of(v).quality = app::PostQuality::Account;
             app::write_posts(v, std::nullopt);
             EXPECT_FALSE(posts_of(v).job);
         },
         [](const app::Vexel& v) { return posts_of(v).message.value_or(""); }, "Couldn't start writing the posts ("},
        {"playback-ticks", [](app::Vexel& v) { app::start_playback(v, 1.0); }, status, "Playback couldn't start"},
        {"beats",
         [](app::Vexel& v) {
             // The beat search works on the selected clip, so the row gives its asset sound and
             // selects c1 first.
             project_of(v).assets.at("vid").has_audio = true;
             selection_of(v).selected_clip = "c1";
             app::find_beats(v);
         },
         status, "Couldn't listen for the beat"},
        {"transcript",
         [](app::Vexel& v) {
             // The words from talk_project are removed and the downloads agreed to beforehand, so
             // that start_transcript goes on to its thread.
             project_of(v).assets.at("vid").has_audio = true;
             project_of(v).transcripts.clear();
             captions_of(v).listening.downloads_agreed = true;
             app::start_transcript(v);
         },
         [](const app::Vexel& v) { return captions_of(v).listening.message.value_or(""); }, "Couldn't start listening"},
        {"agent-door", [](app::Vexel& v) { app::set_assistants_enabled(v, true); },
         [](const app::Vexel& v) { return assistant_of(v).agent.status_message.value_or(""); }, "Couldn't start"},
        {"keychain",
         [](app::Vexel& v) {
             with_ai_account(v);
             posts_of(v).ai_settings_loaded = true;  // the account above, not the data folder's
             app::save_post_ai_key(v, "key-b");
         },
         [](const app::Vexel& v) { return writing_of(v).ai.key_message.value_or(""); }, "Couldn't keep the key ("},
        {"export-writer", start_small_export, export_sentence, "The video couldn't be made", true},
        {"export-draw-0", start_small_export, export_sentence, "The video couldn't be made", true},
    };
    const shell_test::EnvGuard keys_in_memory{{"VEXEL_AI_KEYS", std::string("memory")}};
    // The sink can be called from the export's own thread, as in the two rows that wait, so the
    // text it gathers is guarded by a lock.
    std::mutex logged_lock;
    std::string logged;
    base::set_thread_failure_sink([&](std::string_view thread, std::string_view text) {
        std::lock_guard hold(logged_lock);
        logged += std::string(thread) + ": " + std::string(text) + "\n";
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thread);
        // The probe runs once per program: its row only applies while nothing has probed yet.
        if (std::string_view(c.thread) == "hevc-probe" && media::hevc_probe_result()) continue;
        // The keychain thread, once started, serves the whole program: its row applies before that.
        if (std::string_view(c.thread) == "keychain" && app::keychain_thread_running()) continue;
        // A new fixture for each row keeps selections, accounts and messages of one row out of the
        // next.
        Fixture f(talk_project());
        // Set after the fixture is built and just before the action, so the refusal is meant for
        // the action's thread and not for the set-up.
        base::fail_next_thread_start_for_tests(c.thread);
        f.act(c.start);
        // In these rows the refusal happens on the export's thread after the action has returned.
        // Reading at once could find "(no failure shown)".
        if (c.waits_for_export) f.wait_for([&] { return f.on_screen<app::ExportFailed>(); });
        const std::string told = c.told(f.vexel());
        EXPECT_TRUE(told.starts_with(c.starts_with)) << told;
        EXPECT_NE(told.find("the computer has too many programs running"), std::string::npos) << told;
        // "Resource temporarily" is the start of the system's text for a refused thread. It must
        // be missing here and present in the log below.
        for (const std::string_view developer :
             {std::string_view("thread"), std::string_view("Resource temporarily"), std::string_view("bug")})
            EXPECT_EQ(told.find(developer), std::string::npos) << "developer words \"" << developer << "\": " << told;
        base::fail_next_thread_start_for_tests("");
        // Held to the end of the turn, so the checks and the clearing see no half-written line.
        std::lock_guard hold(logged_lock);
        // The sink puts a colon after the thread's name, so "beats thread" can only match inside
        // the message text itself.
        EXPECT_NE(logged.find(std::string(c.thread) + " thread"), std::string::npos) << "app.log: " << logged;
        EXPECT_NE(logged.find("Resource temporarily unavailable"), std::string::npos) << "app.log: " << logged;
        // Without this, a row could pass on lines logged by an earlier one.
        logged.clear();
    }
    // The sink refers to locals of this test, so it is taken out before they go. The loop uses
    // only EXPECT checks, so a failed row doesn't skip this line.
    base::set_thread_failure_sink(nullptr);
}

}  // namespace
}  // namespace refused_threads_test
