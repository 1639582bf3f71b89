// A job whose thread the system refuses does not start, and the person reads why; the editor goes
// on. One row per place that starts a job thread of its own.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/export_support.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/chapters_panel.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export_size.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/posts/posts.hpp"
#include "base/thread_testing.hpp"
#include "core/json.hpp"
#include "media/ffmpeg_resources.hpp"

namespace refused_threads_test {
namespace {

using export_test::Fixture;

// The test video with a few heard words, so the word jobs have something to read.
core::Project talk_project() {
    core::Project p = export_test::video_project(2.0);
    p.transcripts["vid"] =
        *core::json_from_str(R"({"words":[{"text":"we","start":0.1,"end":0.4},{"text":"built","start":0.5,"end":0.9},)"
                             R"({"text":"a","start":1.0,"end":1.1},{"text":"boat","start":1.2,"end":1.6}]})");
    return p;
}

void with_ai_account(app::Vexel& v) {
    v.writing.ai.settings = core::AiSettings{core::AiProvider::Claude, std::string("model-a")};
    v.writing.ai.key_cache.emplace(core::AiProvider::Claude, std::string("key-a"));
}

TEST(RefusedThreads, TheJobDoesNotStartAndThePersonReadsWhy) {
    struct Case {
        const char* thread;
        std::function<void(app::Vexel&)> start;
        std::function<std::string(const app::Vexel&)> told;  // where the sentence shows
        std::string starts_with;
    };
    auto status = [](const app::Vexel& v) { return v.status.text; };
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
             app::start_export(v, v.store.dir / "out.mp4");
         },
         status, "The export couldn't start"},
        {"thumbnails",
         [](app::Vexel& v) {
             EXPECT_FALSE(app::request_picture(v, {"a", v.project.assets.at("vid").src, 0}));
         },
         status, "Pictures of your clips can't be made right now"},
        {"waveforms",
         [](app::Vexel& v) {
             core::Asset with_sound = v.project.assets.at("vid");
             with_sound.has_audio = true;
             app::request_waveform(v, with_sound);
         },
         status, "Sound waves of your clips can't be drawn right now"},
        {"reframe",
         [](app::Vexel& v) {
             const std::vector<std::string> ids{"c1"};
             app::start_reframe(v, ids);
             EXPECT_FALSE(v.clip_tools.reframe_job);
         },
         status, "Follow face couldn't start"},
        {"chapters-ai",
         [](app::Vexel& v) {
             with_ai_account(v);
             app::set_chapter_text(v, "0:00 Intro\n0:20 Part 2\n0:40 Part 3");
             app::start_chapter_titles(v);
             EXPECT_FALSE(v.captions.chapters.busy);
         },
         [](const app::Vexel& v) { return v.edit.chapter_error.value_or(""); },
         "Couldn't start writing the chapter titles"},
        {"posts-ai",
         [](app::Vexel& v) {
             with_ai_account(v);
             v.posts.ai_settings_loaded = true;  // the account above, not the data folder's
             v.posts.quality = app::PostQuality::Account;
             app::write_posts(v, std::nullopt);
             EXPECT_FALSE(v.posts.job);
         },
         [](const app::Vexel& v) { return v.posts.message.value_or(""); }, "Couldn't start writing the posts ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thread);
        // The probe runs once per program: its row only applies while nothing has probed yet.
        if (std::string_view(c.thread) == "hevc-probe" && media::hevc_probe_result()) continue;
        Fixture f(talk_project());
        base::fail_next_thread_start_for_tests(c.thread);
        f.act(c.start);
        const std::string told = c.told(f.vexel());
        EXPECT_TRUE(told.starts_with(c.starts_with)) << told;
        EXPECT_NE(told.find("start"), std::string::npos) << "names what could not start: " << told;
        base::fail_next_thread_start_for_tests("");
    }
}

}  // namespace
}  // namespace refused_threads_test
