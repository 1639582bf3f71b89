// The real editor's start under a private X server, with the support checks on: the graphics marker
// left by a run that ended on the graphics card turns into "graphics-off", a stale agent.json goes,
// the crash of the last run shows its notice before the update found on a feed on 127.0.0.1, and the
// answers land in support.json. The window comes up with the keyboard.
#include <gtest/gtest.h>

#include <fstream>

#include "app/shell/support_memory.hpp"
#include "app/tests/e2e_fixture.hpp"
#include "app/tests/help_support.hpp"

namespace launch_e2e_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(LaunchE2E, TheStartChecksRunInOrderAndTheirNoticesAnswer) {
    shell_test::TempDir dir;
    const fs::path store = dir.path / "data" / "Projects";
    const fs::path data = store.parent_path();
    const fs::path models = dir.path / "models";
    fs::create_directories(store);
    fs::create_directories(models);
    std::ofstream(models / "graphics-in-use") << "";
    std::ofstream(data / "crash.log") << "Korvane 1.3.0 on linux \u00b7 old\nold trace\n"
                                      << "Korvane 1.3.1 on linux \u00b7 2026-12-01T10:00:00Z\npanicked at the stage\n";
    std::ofstream(data / "agent.json") << "{\"port\":" << help_test::closed_address().substr(17) << ",\"token\":\"t\"}";

    httplib::Server feed;
    feed.Get("/latest.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"version":"1.4.0","notes":"Faster export","page":"https://example.invalid/get"})",
                        "application/json");
    });
    const int port = feed.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { feed.listen_after_bind(); });
    struct Stop {
        httplib::Server& s;
        std::thread& t;
        ~Stop() {
            s.stop();
            t.join();
        }
    } stop{feed, serving};

    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE,
         .env = {{"VEXEL_DATA_DIR", store.string()},
                 {"VEXEL_MODEL_DIR", models.string()},
                 {"VEXEL_UPDATE_FEED", "http://127.0.0.1:" + std::to_string(port) + "/latest.json"},
                 {"VEXEL_WINDOW", "1280x800"}},
         .unset_env = {"VEXEL_NO_UPDATE_CHECK"}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    EXPECT_TRUE(fs::exists(models / "graphics-off"));
    EXPECT_FALSE(fs::exists(models / "graphics-in-use"));
    EXPECT_TRUE(editor.wait_until([&] { return !fs::exists(data / "agent.json"); }, 10s))
        << "the stale agent.json stayed";

    const auto shows = [&](const std::string& probe) {
        return editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
    };
    auto map = shows("crash-notice");
    ASSERT_TRUE(map) << editor.stderr_text();
    EXPECT_FALSE(e2e::probe(*map, "update-notice"));  // it waits behind the crash
    EXPECT_GT(app::load_memory(app::support_memory_path(data)).last_check, 0u);
    EXPECT_GT(app::load_memory(app::support_memory_path(data)).first_seen, 0u);
    const e2e::Box no = *e2e::probe(*map, "crash-no");
    ASSERT_TRUE(editor.click("Korvane", no.cx(), no.cy()));
    map = shows("update-download");
    ASSERT_TRUE(map) << "the update found at start never showed";
    EXPECT_EQ(app::load_memory(app::support_memory_path(data)).crash_handled,
              "Korvane 1.3.1 on linux \u00b7 2026-12-01T10:00:00Z");
    const e2e::Box skip = *e2e::probe(*map, "update-skip");
    ASSERT_TRUE(editor.click("Korvane", skip.cx(), skip.cy()));
    EXPECT_TRUE(editor.wait_until(
        [&] { return app::load_memory(app::support_memory_path(data)).skip_version == "1.4.0"; }, 10s));
}

}  // namespace
}  // namespace launch_e2e_test
