// The real editor under a private X server: a short clip exported three times offers "Rate us"; the
// rating goes to a feedback service on 127.0.0.1 and thanks. Then a problem report made while the
// service is down is queued, and reaches the service once it is back, after the next message gets through.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/shell/feedback_outbox.hpp"
#include "app/tests/e2e_fixture.hpp"
#include "app/tests/help_support.hpp"
#include "platform/desktop_tools.hpp"

namespace feedback_e2e_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(FeedbackE2E, RateUsAfterThreeExportsThenAReportQueuedWhileTheServiceIsDown) {
    shell_test::TempDir dir;
    const fs::path bin = dir.path / "bin";
    const fs::path out = dir.path / "out";
    fs::create_directories(bin);
    fs::create_directories(out);
    {
        // The Save window's stand-in answers a new file each time.
        std::ofstream chooser(bin / "zenity");
        chooser << "#!/bin/sh\nn=$(ls '" << out.string() << "' | wc -l)\nprintf '%s/clip%s.mp4\\n' '" << out.string()
                << "' \"$n\"\n";
    }
    ::chmod((bin / "zenity").c_str(), 0755);
    help_test::ClosingServer no_feed;  // the update check at start gets nowhere, quickly
    auto service = std::make_unique<help_test::FeedbackService>();
    const std::string service_base = service->base();
    const int service_port = service->port;

    testsupport::EditorLaunch launch{
        .program = KORVANE_EXE,
        .args = {e2e::one_clip_project(dir.path, "clip.korvane", 160, 90).string()},
        .env = {{"VEXEL_WINDOW", "1600x900"},
                {"VEXEL_FEEDBACK_SERVICE", service_base},
                {"VEXEL_UPDATE_FEED", "http://127.0.0.1:" + std::to_string(no_feed.port) + "/latest.json"},
                {"PATH", bin.string() + ":" + platform::process_search_path()}},
        .unset_env = {"VEXEL_NO_UPDATE_CHECK"}};
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto shows = [&](const std::string& probe, std::chrono::milliseconds wait = 30s) {
        return editor
            .wait_for(
                "map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); }, wait)
            .has_value();
    };
    const auto click = [&](const std::string& probe) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        ASSERT_TRUE(map) << probe << " never showed\n" << editor.stderr_text();
        const e2e::Box b = *e2e::probe(*map, probe);
        ASSERT_TRUE(editor.click("Korvane", b.cx(), b.cy())) << probe;
    };

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        click("export");
        click("export-go");
        ASSERT_TRUE(shows("export-done", 90s)) << "the export did not finish\n" << editor.stderr_text();
        if (i < 2) {
            EXPECT_FALSE(shows("export-rate-link", 1s));
            click("export-done");
        }
    }
    click("export-rate-link");
    ASSERT_TRUE(shows("rate-window"));
    EXPECT_FALSE(shows("export-done", 1s));  // the panel closed for the dialog
    // The review box has the keyboard as the dialog opens.
    (void)editor.xdotool({"type", "--delay", "20", "Smooth"});
    click("rate-star-4");
    click("rate-send");
    ASSERT_TRUE(shows("rate-thanks")) << editor.stderr_text();
    ASSERT_EQ(service->messages(), std::vector<std::string>{"Smooth"});
    click("rate-done");

    // The service goes away: the report waits in the outbox.
    service.reset();
    click("menu-help");
    click("menu-item-report-a-problem-");
    ASSERT_TRUE(shows("report-window"));
    (void)editor.xdotool({"type", "--delay", "20", "Export froze"});
    click("report-send");
    ASSERT_TRUE(shows("report-saved")) << editor.stderr_text();
    const fs::path outbox = app::feedback_outbox_file(editor.data_dir());
    EXPECT_EQ(app::read_feedback_outbox({outbox, nullptr}).size(), 1u);
    click("report-done");

    // Back on the same port: the next message that gets through takes the waiting one with it.
    help_test::FeedbackService back(service_port);
    ASSERT_EQ(back.port, service_port);
    click("menu-help");
    click("menu-item-report-a-problem-");
    ASSERT_TRUE(shows("report-window"));
    (void)editor.xdotool({"type", "--delay", "20", "Second try"});
    click("report-send");
    ASSERT_TRUE(shows("report-thanks")) << editor.stderr_text();
    ASSERT_TRUE(editor.wait_until([&] { return back.received().size() >= 2; }, 30s))
        << "the queued report never reached the service\n"
        << editor.stderr_text();
    EXPECT_EQ(back.messages(), (std::vector<std::string>{"Second try", "Export froze"}));
    EXPECT_TRUE(editor.wait_until([&] { return app::read_feedback_outbox({outbox, nullptr}).empty(); }, 10s));
}

}  // namespace
}  // namespace feedback_e2e_test
