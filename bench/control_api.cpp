// Calls a second through the control API (keep-alive off, every call a new connection): GET /v1/state
// of a 200-clip project served by a headless editor, and POST /v1/do putting an effect on one clip a
// call (each a real edit with its undo entry), each against a bare cpp-httplib handler in this process
// that answers the same reply bytes. Prints the rates and their ratios.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "app/tests/assistant/raw_http.hpp"
#include "app/vexel/assistant/agent.hpp"
#include "app/vexel/assistant/agent_steps.hpp"
#include "gui/test_app.hpp"
#include "platform/local_http_server.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

core::Project two_hundred_clips() {
    core::Project p = core::new_project("Bench");
    core::Asset a;
    a.id = "vid";
    a.name = "clip.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = 600;
    a.has_audio = true;
    a.src = "/nowhere/clip.mp4";
    p.assets.emplace(a.id, a);
    for (int i = 0; i < 200; ++i) {
        const std::string id = "c" + std::to_string(i);
        core::MediaClip c;
        c.id = id;
        c.asset_id = "vid";
        c.track_id = p.tracks[1].id;
        c.start = i * 2.0;
        c.duration = 2.0;
        c.source_in = i;
        p.clips.emplace(id, core::Clip(std::move(c)));
    }
    return p;
}

}  // namespace

int main() {
    constexpr int calls = 400;
    const fs::path work = fs::temp_directory_path() / ("korvane-control-api-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);

    gui::TestApp t;
    app::VexelFakes fakes;
    fakes.store_dir = work / "Korvane" / "Projects";
    auto view = app::new_test_vexel(t.app(), two_hundred_clips(), fakes);
    vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        // The rate limit would stop the run after 30 calls: its clock moves two seconds a call.
        auto tick = std::make_shared<std::atomic<std::int64_t>>(0);
        assistant_of(v).agent.options.clock = [tick] {
            return app::CallRateLimiter::Clock::time_point(std::chrono::seconds(2 * tick->fetch_add(1)));
        };
        app::set_assistants_enabled(v, true);
        app::attach_agent_step_runner(v);
    });
    t.run_ui_until_idle();
    const auto& server = assistant_of(vexeltest::read_view(t.app(), view)).agent.server;
    if (!server) {
        std::fprintf(stderr, "the control API did not start\n");
        return 1;
    }
    const std::uint16_t port = server->port;
    const std::string request = app_test::request_text("GET", "/v1/state", port, server->key);

    // The editor: a client thread calls while this thread runs the UI side.
    std::string reply_body;
    const auto start = Clock::now();
    auto client = std::async(std::launch::async, [&] {
        int ok = 0;
        for (int i = 0; i < calls; ++i) {
            const auto r = app_test::raw_http(port, request);
            if (r.status == 200) ++ok;
            if (i == 0) reply_body = r.body;
        }
        return ok;
    });
    while (client.wait_for(std::chrono::microseconds(200)) != std::future_status::ready) t.run_ui_until_idle();
    const int editor_ok = client.get();
    const double editor_seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // POST /v1/do: one effect on the next clip a call, each call sending the revision the last answered.
    constexpr int edits = 200;
    const std::string first_state = reply_body;
    const auto revision_in = [](const std::string& body) -> std::uint64_t {
        const auto at = body.find("\"revision\":");
        return at == std::string::npos ? 0 : std::stoull(body.substr(at + 11));
    };
    std::string do_body;
    const std::string key = server->key;
    const auto do_start = Clock::now();
    auto editor_client = std::async(std::launch::async, [&] {
        int ok = 0;
        std::uint64_t revision = revision_in(first_state);
        for (int i = 0; i < edits; ++i) {
            const std::string body = R"({"expect_revision":)" + std::to_string(revision) + R"(,"target":["c)" +
                                     std::to_string(i) + R"("],"steps":[{"a":"effect","v":null,"s":"glitch"}]})";
            const auto r = app_test::raw_http(port, app_test::request_text("POST", "/v1/do", port, key, body));
            if (r.status == 200 && r.body.starts_with(R"({"status":"done")")) ++ok;
            revision = revision_in(r.body);
            do_body = r.body;
        }
        return ok;
    });
    while (editor_client.wait_for(std::chrono::microseconds(200)) != std::future_status::ready) t.run_ui_until_idle();
    const int do_ok = editor_client.get();
    const double do_seconds = std::chrono::duration<double>(Clock::now() - do_start).count();

    // The reference: the same bytes from a bare handler.
    httplib::Server bare;
    bare.Get("/v1/state",
             [&](const httplib::Request&, httplib::Response& res) { res.set_content(reply_body, "application/json"); });
    bare.Post("/v1/do",
              [&](const httplib::Request&, httplib::Response& res) { res.set_content(do_body, "application/json"); });
    const int bare_port = bare.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { (void)bare.listen_after_bind(); });
    while (!bare.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string bare_request =
        app_test::request_text("GET", "/v1/state", static_cast<std::uint16_t>(bare_port), "x");
    int bare_ok = 0;
    const auto bare_start = Clock::now();
    for (int i = 0; i < calls; ++i)
        if (app_test::raw_http(static_cast<std::uint16_t>(bare_port), bare_request).status == 200) ++bare_ok;
    const double bare_seconds = std::chrono::duration<double>(Clock::now() - bare_start).count();
    const std::string bare_do = app_test::request_text("POST", "/v1/do", static_cast<std::uint16_t>(bare_port), "x",
                                                       R"({"expect_revision":0,"steps":[]})");
    int bare_do_ok = 0;
    const auto bare_do_start = Clock::now();
    for (int i = 0; i < edits; ++i)
        if (app_test::raw_http(static_cast<std::uint16_t>(bare_port), bare_do).status == 200) ++bare_do_ok;
    const double bare_do_seconds = std::chrono::duration<double>(Clock::now() - bare_do_start).count();
    bare.stop();
    serving.join();
    fs::remove_all(work);

    // Between the two: the editor's own HTTP layer (its checks off) answering the same bytes at once,
    // which tells the server's share from the hand-off to the UI side and the snapshot.
    platform::LocalHttpOptions plain;
    plain.answer = [&](platform::HttpCall) { return platform::HttpReply{200, reply_body}; };
    auto door = platform::LocalHttpServer::start(std::move(plain));
    if (!door) return 1;
    const std::string door_request = app_test::request_text("GET", "/v1/state", door->port(), "x");
    int door_ok = 0;
    const auto door_start = Clock::now();
    for (int i = 0; i < calls; ++i)
        if (app_test::raw_http(door->port(), door_request).status == 200) ++door_ok;
    const double door_seconds = std::chrono::duration<double>(Clock::now() - door_start).count();

    const double editor_rate = editor_ok / editor_seconds, bare_rate = bare_ok / bare_seconds;
    std::printf("the editor's HTTP layer alone: %.0f calls/s, ratio to bare %.2f\n", door_ok / door_seconds,
                door_ok / door_seconds / bare_rate);
    std::printf(
        "GET /v1/state, 200 clips (%zu bytes): editor %.0f calls/s (%d of %d answered), bare handler %.0f calls/s\n",
        reply_body.size(), editor_rate, editor_ok, calls, bare_rate);
    std::printf("ratio editor / bare: %.2f\n", editor_rate / bare_rate);
    const double do_rate = do_ok / do_seconds, bare_do_rate = bare_do_ok / bare_do_seconds;
    std::printf(
        "POST /v1/do, one effect a call on 200 clips: editor %.0f calls/s (%d of %d done), bare handler %.0f calls/s\n",
        do_rate, do_ok, edits, bare_do_rate);
    std::printf("ratio editor / bare (POST /v1/do): %.2f\n", do_rate / bare_do_rate);
    return editor_ok == calls && do_ok == edits ? 0 : 1;
}
