// The QA port of the real editor under a private X server, asked what it does not understand: JSON
// (whole, cut short or malformed), unknown words and known words with trailing text get the port's
// empty answer, bytes that are not UTF-8 end that one connection, and the window keeps running and
// answering every known command the same as before. "sync" answers only once the input sent before
// it is taken and drawn; an editor whose QA port another editor answers on moves to a port of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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
    EXPECT_TRUE(editor.wait_for("state",
                                [](const core::JsonValue& s) { return e2e::text(e2e::member(s, "panel")) == "Text"; }));
    EXPECT_TRUE(editor.wait_for("perf", [](const core::JsonValue& p) {
        return e2e::number(e2e::member(p, "frames")) > 0;
    })) << "the window kept drawing";
}

// xdotool on the editor's display without the launcher's own wait after it.
bool raw_xdotool(const testsupport::EditorWindow& editor, const std::string& args) {
    return std::system(("DISPLAY=" + editor.display() + " xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// Each input is read back once, with no wait: after "sync" the state has taken it and the map is from
// a frame drawn since.
TEST(QaPortE2E, SyncAnswersOnceTheInputSentBeforeIsTakenAndDrawn) {
    const fs::path folder = testsupport::own_test_folder("qa_sync_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto big_preview = [](bool on) {
        return [on](const core::JsonValue& state, const core::JsonValue&) {
            const core::JsonValue* big = e2e::member(state, "bigPreview");
            return big && big->is_bool() && big->as_bool() == on;
        };
    };
    const auto click_text_rail = [&]() -> std::string {
        const auto rail = e2e::settled_probe(editor, "rail-text");
        const auto origin = editor.window_origin("Korvane");
        if (!rail || !origin) return "no-rail";
        return "mousemove --sync " + std::to_string(origin->first + rail->cx()) + " " +
               std::to_string(origin->second + rail->cy()) + " click 1";
    };
    const std::string key_f = "search --sync --name '^Korvane$' key --window %1 f";

    struct Step {
        const char* what;
        std::function<std::string()> xdotool;
        std::function<bool(const core::JsonValue& state, const core::JsonValue& map)> taken;
    };
    const std::vector<Step> steps{
        {"the big preview key", [&] { return key_f; }, big_preview(true)},
        {"the same key again", [&] { return key_f; }, big_preview(false)},
        {"a click on the Text rail", click_text_rail,
         [](const core::JsonValue& state, const core::JsonValue& map) {
             return e2e::text(e2e::member(state, "panel")) == "Text" && e2e::probe(map, "template-1").has_value();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(raw_xdotool(editor, step.xdotool()));
        EXPECT_EQ(editor.qa("sync", 30s), R"({"synced":true})");
        const auto state = editor.qa_json("state");
        const auto map = editor.qa_json("map");
        ASSERT_TRUE(state && map);
        EXPECT_TRUE(step.taken(*state, *map)) << editor.qa("state").value_or("");
    }
}

// Two launches given the same port: the second editor cannot listen on it and the first answers
// there. The launcher sees the listener is not its own and starts its editor again on a free port.
TEST(QaPortE2E, ALauncherWhosePortAnotherEditorAnswersOnMovesToAPortOfItsOwn) {
    const fs::path folder = testsupport::own_test_folder("qa_shared_port_e2e");
    testsupport::EditorWindow first(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (first.no_display()) GTEST_SKIP() << first.failure();
    ASSERT_TRUE(first.ready()) << first.failure();
    testsupport::EditorWindow second(
        {.program = KORVANE_EXE, .env = {{"VEXEL_WINDOW", "1600x900"}}, .qa_port = first.qa_port()});
    ASSERT_TRUE(second.ready()) << second.failure();
    EXPECT_NE(second.qa_port(), first.qa_port());
    EXPECT_EQ(testsupport::listened_by(second.pid(), second.qa_port()), true);
    // Each answers for its own window: Home in the second, the open project in the first.
    const auto home = second.qa_json("state");
    const auto editing = first.qa_json("state");
    ASSERT_TRUE(home && editing);
    EXPECT_EQ(e2e::text(e2e::member(*home, "screen")), "Home");
    EXPECT_EQ(e2e::text(e2e::member(*editing, "screen")), "Editor");
}

}  // namespace
}  // namespace qa_port_e2e_test
