// The real editor under a private X server: a message left in feedback-outbox.json by an earlier run
// reaches the feedback service (on 127.0.0.1) once the window is active, with no step from the
// person; the outbox is empty afterwards.
#include <gtest/gtest.h>

#include "app/shell/feedback_outbox.hpp"
#include "app/tests/e2e_fixture.hpp"
#include "app/tests/help_support.hpp"

namespace help_e2e_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(HelpE2E, AQueuedMessageIsDeliveredWhenTheWindowIsActive) {
    shell_test::TempDir dir;
    const fs::path store = dir.path / "data" / "Projects";
    fs::create_directories(store);
    const fs::path outbox = app::feedback_outbox_file(dir.path / "data");
    app::write_feedback_outbox(outbox, {help_test::message("left from last time", "abcdefghij")});
    help_test::FeedbackService service;

    testsupport::EditorWindow editor({.program = KORVANE_EXE,
                                      .env = {{"VEXEL_DATA_DIR", store.string()},
                                              {"VEXEL_FEEDBACK_SERVICE", service.base()},
                                              {"VEXEL_WINDOW", "1280x800"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // Give the window the keyboard focus, as a window manager does when it is clicked or raised.
    (void)editor.xdotool({"search", "--name", "^Korvane$", "windowfocus", "--sync", "%1"});
    ASSERT_TRUE(editor.wait_until([&] { return !service.received().empty(); }, 30s))
        << "the queued message never reached the service\n"
        << editor.stderr_text();
    EXPECT_EQ(service.messages(), std::vector<std::string>{"left from last time"});
    EXPECT_EQ(service.received().front().find("local_id"), std::string::npos);
    EXPECT_TRUE(editor.wait_until([&] { return !fs::exists(outbox); }, 10s)) << "the outbox kept the message";
}

}  // namespace
}  // namespace help_e2e_test
