// The QA port of the real editor under a private X server, asked what it does not understand: JSON
// (whole, cut short or malformed), unknown words and known words with trailing text get the port's
// empty answer, bytes that are not UTF-8 end that one connection, and the window keeps running and
// answering every known command the same as before.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace qa_port_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(QaPortE2E, BadRequestsGetTheEmptyAnswerAndTheWindowKeepsRunning) {
    const fs::path folder = testsupport::own_test_folder("qa_port_e2e");
    fs::remove_all(folder);
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto project_before = editor.qa("project");
    ASSERT_TRUE(project_before);

    const char* bad[] = {
        R"({"command":"state"})",
        R"({"command":"map")",
        R"({"command":)",
        "{]",
        "[1,2,,]",
        "\"state\"",
        "null",
        "frobnicate",
        "state please",
        "map {\"items\":1}",
        "quit",
        "click 10 10",
    };
    for (const char* request : bad) {
        SCOPED_TRACE(request);
        const auto reply = editor.qa(request);
        ASSERT_TRUE(reply) << "no answer; the editor " << (editor.running() ? "still runs" : "ended");
        EXPECT_EQ(*reply, "{}");
    }
    // Bytes that are not UTF-8 close that connection without an answer.
    EXPECT_FALSE(editor.qa("sta\xff\xfete", 3s));

    // The window is still there, still draws, and answers as before.
    ASSERT_TRUE(editor.running()) << editor.stderr_text();
    const auto state = editor.qa_json("state");
    ASSERT_TRUE(state);
    EXPECT_EQ(e2e::text(e2e::member(*state, "screen")), "Editor");
    EXPECT_EQ(e2e::number(e2e::member(*state, "undo")), 0);
    EXPECT_EQ(editor.qa("project"), project_before) << "nothing the bad requests said changed the project";
    ASSERT_TRUE(e2e::click_probe(editor, "rail-text"));
    EXPECT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return e2e::text(e2e::member(s, "panel")) == "Text"; }));
    EXPECT_TRUE(editor.wait_for("perf", [](const core::JsonValue& p) { return e2e::number(e2e::member(p, "frames")) > 0; }))
        << "the window kept drawing";
}

}  // namespace
}  // namespace qa_port_e2e_test
