// The chapters section's operations (making the list, its problems as it is typed, markers as one undo
// step, titles from the AI account on the "chapters-ai" thread) and translating the spoken captions in
// batches on the "translate-captions" thread. The AI account's one request function is handed in by
// the test; nothing leaves the machine.
#include <gtest/gtest.h>
#include <poll.h>

#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <fmt/format.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/app_log.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "app/vexel/captions/caption_edits.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/chapters_panel.hpp"
#include "app/vexel/captions/translate.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/queries.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace chapters_translate_test {
namespace {

using namespace std::chrono_literals;

core::CaptionClip caption(std::string id, const std::string& track, double start, double duration,
                          std::vector<std::string> words) {
    core::CaptionClip c;
    c.id = std::move(id);
    c.track_id = track;
    c.start = start;
    c.duration = duration;
    c.origin = "user";  // a caption of the person's own: no rebuild touches it
    const double step = duration / static_cast<double>(std::max<std::size_t>(words.size(), 1));
    for (std::size_t i = 0; i < words.size(); ++i)
        c.words.push_back(
            core::CaptionWord{words[i], step * static_cast<double>(i), step * static_cast<double>(i + 1), {}});
    return c;
}

// One minute of captions: 120 of one word each, half a second apart.
core::Project minute_of_captions() {
    core::Project p = core::new_project("Talk");
    p.assets.emplace("v", opstest::asset("v", core::AssetKind::Video, 60.0, true, "talk.mp4"));
    opstest::put(p, opstest::media("c1", p.tracks[1].id, 0.0, 60.0, "v"));
    for (int i = 0; i < 120; ++i) {
        core::CaptionClip c = caption(fmt::format("cap{:03}", i), p.tracks[0].id, i * 0.5, 0.5, {"recipe"});
        const std::string key = c.id;
        p.clips.emplace(key, core::Clip(std::move(c)));
    }
    return p;
}

std::string thread_name() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

struct AiView {
    shell_test::TempDir dir;
    gui::TestApp t;
    gui::Entity<app::Vexel> view;

    explicit AiView(core::Project p) {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(t.app(), std::move(p), std::move(fakes));
        act([](app::Vexel& v) {
            writing_of(v).ai.settings = core::AiSettings{core::AiProvider::Claude, std::string("model-a")};
            writing_of(v).ai.key_cache.emplace(core::AiProvider::Claude, std::string("key-a"));
        });
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(t.app(), view, [&](app::Vexel& v) { f(v); });
        t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(t.app(), view); }
    // Lets the job's thread answer while the UI runs on the virtual clock.
    template <class Pred>
    bool wait_for(Pred done) {
        return testsupport::poll_until(
            done,
            [&] {
                t.advance_clock(200ms);
                t.run_ui_until_idle();
            },
            20s, 2ms);
    }
};

TEST(ChaptersSection, MakeEditProblemsAndMarkers) {
    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    app::TestView v = app::TestView(minute_of_captions(), std::move(fakes));
    edit_of(v).chapters_copied = true;
    app::find_chapters(v);
    EXPECT_EQ(edit_of(v).chapter_text, "0:00 Intro\n0:20 Part 2\n0:40 Part 3");
    EXPECT_TRUE(edit_of(v).chapter_note);
    EXPECT_FALSE(edit_of(v).chapters_copied);
    EXPECT_TRUE(app::chapter_problems(v).empty());

    // Problems follow the text as it is typed; typing clears the Copied mark.
    app::mark_chapters_copied(v);
    app::set_chapter_text(v, "0:00 Intro\n0:20 Part 2");
    EXPECT_FALSE(edit_of(v).chapters_copied);
    EXPECT_EQ(app::chapter_problems(v), (std::vector<std::string>{"YouTube needs at least 3 chapters."}));

    // A line that is not a time and a title is named and places nothing.
    app::set_chapter_text(v, "soon Intro");
    const auto problems = app::chapter_problems(v);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front(), "Line 1 needs a time and a title, like 1:30 Setup.");
    const std::size_t undo = history_of(v).undo.size();
    EXPECT_EQ(app::edit_with_undo_chapters(v), 0u);
    EXPECT_EQ(history_of(v).undo.size(), undo);
    EXPECT_TRUE(project_of(v).markers.empty());

    app::set_chapter_text(v, "0:00 Intro\n0:20 Part 2\n0:40 Part 3");
    EXPECT_EQ(app::edit_with_undo_chapters(v), 3u);
    EXPECT_EQ(history_of(v).undo.size(), undo + 1);
    EXPECT_EQ(project_of(v).markers.size(), 3u);
    EXPECT_TRUE(edit_of(v).chapters_placed);
}

TEST(ChaptersSection, TitlesFromTheAiAccount) {
    AiView view(minute_of_captions());
    std::mutex m;
    std::vector<std::string> threads;
    std::atomic<int> calls{0};
    std::string answer = "1. Welcome\n2. The middle\n3. The end";
    view.act([&](app::Vexel& v) {
        captions_of(v).ai_ask = [&](core::AiProvider, std::string_view key, std::string_view model,
                                    const core::JsonValue& request) -> std::expected<std::string, std::string> {
            std::lock_guard lock(m);
            threads.push_back(thread_name());
            ++calls;
            EXPECT_EQ(key, "key-a");
            EXPECT_EQ(model, "model-a");
            EXPECT_NE(request.as_object().find("user"), nullptr);
            return answer;
        };
        app::find_chapters(v);
        app::start_chapter_titles(v);
        app::start_chapter_titles(v);  // a second click while busy starts nothing
        EXPECT_TRUE(captions_of(v).chapters.busy);
    });
    ASSERT_TRUE(view.wait_for([&] { return !captions_of(view.v()).chapters.busy; }));
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(threads, (std::vector<std::string>{"chapters-ai"}));
    EXPECT_EQ(edit_of(view.v()).chapter_text, "0:00 Welcome\n0:20 The middle\n0:40 The end");

    // One title for three chapters is refused; the list stays.
    answer = "1. Only one";
    view.act([](app::Vexel& v) { app::start_chapter_titles(v); });
    ASSERT_TRUE(view.wait_for([&] { return !captions_of(view.v()).chapters.busy; }));
    EXPECT_EQ(edit_of(view.v()).chapter_error, std::string(app::titles_kept_text));
    EXPECT_EQ(edit_of(view.v()).chapter_text, "0:00 Welcome\n0:20 The middle\n0:40 The end");

    // No key for the provider: the sentence, nothing asked.
    view.act([](app::Vexel& v) {
        writing_of(v).ai.key_cache.emplace(core::AiProvider::Claude, std::nullopt);
        app::start_chapter_titles(v);
    });
    EXPECT_EQ(edit_of(view.v()).chapter_error, "Add your Claude key in Write post first.");
    EXPECT_FALSE(captions_of(view.v()).chapters.busy);
    EXPECT_EQ(calls.load(), 2);

    // A titles thread that cannot start: the job doesn't start, the panel says why and is not left
    // waiting, and nothing is asked.
    view.act([&](app::Vexel& v) {
        writing_of(v).ai.key_cache.emplace(core::AiProvider::Claude, std::string("key-a"));
        captions_of(v).requests.set_thread_options({.stack_size = std::size_t{1} << 60});
        app::start_chapter_titles(v);
        EXPECT_EQ(edit_of(v).chapter_error,
                  "Couldn't start writing the chapter titles: the computer has too many programs running");
        EXPECT_FALSE(captions_of(v).chapters.busy);
        captions_of(v).requests.set_thread_options({});
    });
    EXPECT_EQ(calls.load(), 2);
}

TEST(Translation, BatchesOfFiftyAppliedAsOneStep) {
    AiView view(minute_of_captions());
    std::mutex m;
    std::vector<std::size_t> batch_lines;
    std::vector<std::string> threads;
    view.act([&](app::Vexel& v) {
        captions_of(v).ai_ask = [&](core::AiProvider, std::string_view, std::string_view,
                                    const core::JsonValue& request) -> std::expected<std::string, std::string> {
            const std::string& user = request.as_object().find("user")->as_string();
            std::string out;
            std::size_t n = 0;
            for (std::size_t at = 0; at <= user.size(); ++n) {
                out += fmt::format("{}) receta {}\n", n + 1, n + 1);
                const std::size_t nl = user.find('\n', at);
                if (nl == std::string::npos) break;
                at = nl + 1;
            }
            std::lock_guard lock(m);
            threads.push_back(thread_name());
            batch_lines.push_back(n + 1);
            return out;
        };
    });
    const std::size_t undo = history_of(view.v()).undo.size();
    // Read at once: the batches may all be answered before the next look at the view.
    std::string started;
    view.act([&](app::Vexel& v) {
        app::start_translation(v, 4);
        started = status_of(v).text;
    });
    EXPECT_EQ(started, "Translating the captions to Spanish\u2026");
    ASSERT_TRUE(view.wait_for([&] { return !captions_of(view.v()).translation.running; }));
    EXPECT_EQ(batch_lines, (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(threads, (std::vector<std::string>(3, "translate-capti")));  // the system keeps 15 letters
    EXPECT_EQ(status_of(view.v()).text, "Captions translated to Spanish. Undo puts the old words back.");
    EXPECT_EQ(history_of(view.v()).undo.size(), undo + 1);
    const auto& c = *project_of(view.v()).clips.at("cap000").get_if<core::CaptionClip>();
    EXPECT_EQ(c.origin, "translated");
    ASSERT_EQ(c.words.size(), 2u);
    EXPECT_EQ(c.words[0].text, "receta");
    EXPECT_DOUBLE_EQ(c.words[1].start, 0.25);
    view.act([](app::Vexel& v) { app::undo(v); });
    EXPECT_EQ(project_of(view.v()).clips.at("cap000").get_if<core::CaptionClip>()->words[0].text, "recipe");
}

TEST(Translation, ChangedCaptionsAndNoAnswerChangeNothing) {
    AiView view(minute_of_captions());
    auto release = std::make_shared<std::atomic<bool>>(false);
    view.act([&](app::Vexel& v) {
        captions_of(v).ai_ask = [release](core::AiProvider, std::string_view, std::string_view,
                                          const core::JsonValue&) -> std::expected<std::string, std::string> {
            while (!*release) std::this_thread::sleep_for(1ms);
            std::string out;
            for (int i = 1; i <= 50; ++i) out += fmt::format("{}. x\n", i);
            return out;
        };
        captions_of(v).translation.time_limit = 1s;
    });
    // No answer within the time limit: a sentence, and the captions stay.
    const core::Project before = project_of(view.v());
    view.act([](app::Vexel& v) { app::start_translation(v, 0); });
    ASSERT_TRUE(view.wait_for([&] { return !captions_of(view.v()).translation.running; }));
    EXPECT_EQ(status_of(view.v()).text, app::translation_timed_out_text);
    EXPECT_EQ(project_of(view.v()), before);

    // The person edits a caption while the answer is on its way.
    view.act([](app::Vexel& v) {
        captions_of(v).translation.time_limit = 60s;
        app::start_translation(v, 0);
        app::edit_with_undo(
            v, [](core::Project& p) { p.clips.at("cap005").get_if<core::CaptionClip>()->words[0].text = "soup"; });
    });
    const std::size_t undo = history_of(view.v()).undo.size();
    *release = true;
    ASSERT_TRUE(view.wait_for([&] { return !captions_of(view.v()).translation.running; }));
    EXPECT_EQ(status_of(view.v()).text, app::translation_changed_text);
    EXPECT_EQ(history_of(view.v()).undo.size(), undo);
    EXPECT_EQ(project_of(view.v()).clips.at("cap000").get_if<core::CaptionClip>()->words[0].text, "recipe");
}

TEST(Translation, SpreadingAndRefusals) {
    const auto words =
        app::spread_translated_words("\u4f60\u597d\u4e16\u754c\u4f60\u597d\u4e16\u754c\u4f60\u597d", 3.0);
    ASSERT_EQ(words.size(), 3u);  // 10 letters without blanks: 4, 4 and 2
    EXPECT_EQ(words[2].text, "\u4f60\u597d");
    EXPECT_DOUBLE_EQ(words[1].start, 1.0);
    EXPECT_EQ(app::spread_translated_words("abcdef", 2.0).size(), 1u);

    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    app::TestView v = app::TestView(core::new_project("Empty"), std::move(fakes));
    app::start_translation(v, 0);
    EXPECT_EQ(status_of(v).text, "Make captions first, then translate them.");
}

// Closing the window: a request about to answer is waited for; one that takes longer is asked to stop
// and sends no further batch; a real transfer to a server that never answers ends when asked.
TEST(Translation, ClosingWaitsForRequestsAndStopsTheRest) {
    AiView view(minute_of_captions());
    std::atomic<bool> answered{false};
    view.act([&](app::Vexel& v) {
        captions_of(v).ai_ask = [&](core::AiProvider, std::string_view, std::string_view,
                                    const core::JsonValue&) -> std::expected<std::string, std::string> {
            std::this_thread::sleep_for(150ms);
            answered = true;
            return "1. A\n2. B\n3. C";
        };
        app::find_chapters(v);
        app::start_chapter_titles(v);
        EXPECT_EQ(captions_of(v).requests.running(), 1u);
        EXPECT_EQ(captions_of(v).requests.finish(10s), 0u);
    });
    EXPECT_TRUE(answered.load());

    auto release = std::make_shared<std::atomic<bool>>(false);
    auto calls = std::make_shared<std::atomic<int>>(0);
    view.act([&](app::Vexel& v) {
        captions_of(v).ai_ask = [release, calls](core::AiProvider, std::string_view, std::string_view,
                                                 const core::JsonValue&) -> std::expected<std::string, std::string> {
            ++*calls;
            while (!*release) std::this_thread::sleep_for(1ms);
            std::string out;
            for (int i = 1; i <= 50; ++i) out += fmt::format("{}. x\n", i);
            return out;
        };
        app::start_translation(v, 0);
        for (int i = 0; i < 2000 && calls->load() == 0; ++i) std::this_thread::sleep_for(1ms);
        ASSERT_EQ(calls->load(), 1);                           // the first batch is out
        EXPECT_EQ(captions_of(v).requests.finish(100ms), 1u);  // left to end by itself
    });
    *release = true;
    ASSERT_TRUE(view.wait_for([&] { return !captions_of(view.v()).translation.running; }));
    EXPECT_EQ(calls->load(), 1);  // the second batch never went out
    EXPECT_EQ(status_of(view.v()).text, app::translation_stopped_text);

    // A loopback server that takes the request and never answers.
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    socklen_t len = sizeof at;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&at), &len), 0);
    const shell_test::EnvVar base_url("VEXEL_AI_BASE_URL", fmt::format("http://127.0.0.1:{}", ntohs(at.sin_port)));
    ASSERT_TRUE(view.wait_for([&] { return !captions_of(view.v()).chapters.busy; }));
    view.act([&](app::Vexel& v) {
        captions_of(v).ai_ask = nullptr;
        app::start_chapter_titles(v);
        // The request has reached the server once a connection waits to be taken.
        pollfd waiting{server, POLLIN, 0};
        ASSERT_EQ(::poll(&waiting, 1, 10000), 1);
        EXPECT_EQ(captions_of(v).requests.finish(10s), 0u);
    });
    ::close(server);
}

}  // namespace
}  // namespace chapters_translate_test
