// Quitting after a failed save, in the real editor under a private X server: neither the store nor the
// project file can take the project (their names are taken by folders), an edit is made, and Ctrl+Q asks instead
// of quitting; "Keep editing" keeps the window and the edit; "Quit without saving" then quits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace quit_prompt_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;

TEST(QuitPromptE2E, CtrlQAfterAFailedSaveAsksBeforeTheEditsGo) {
    const auto folder = testsupport::own_test_folder("quit_prompt_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "clip-c2").has_value(); });
    ASSERT_TRUE(map);
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    const std::string id = e2e::text(member(*project, "id"));
    ASSERT_FALSE(id.empty());
    // The stored document's name taken by a folder: no write can replace it, whoever runs the test. The
    // open wrote nothing, so nothing is there yet.
    const auto stored = editor.store_dir() / (id + ".json");
    ASSERT_FALSE(std::filesystem::exists(stored));
    std::filesystem::create_directories(stored / "taken");
    // And the project file's temp name: a save that reached the project file would have kept the work.
    std::filesystem::create_directories(folder / "fixture.korvane.saving");

    ASSERT_TRUE(e2e::click_until(editor, "clip-c2", "state",
                                 [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "c2"; }));
    ASSERT_TRUE(editor.xdotool({"key", "period"}));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        return e2e::text(member(s, "saveStatus")).starts_with("⚠");
    })) << "the save did not fail";

    const auto prompt = [](const core::JsonValue& m) { return e2e::probe(m, "quit-prompt").has_value(); };
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+q"}));
    const auto asked = editor.wait_for("map", prompt, 10s);
    ASSERT_TRUE(asked) << "Ctrl+Q did not ask";
    EXPECT_TRUE(editor.running());
    const e2e::Box keep = *e2e::probe(*asked, "quit-keep-editing");
    ASSERT_TRUE(editor.click("Korvane", keep.cx(), keep.cy()));
    ASSERT_TRUE(editor.wait_for(
        "map", [&](const core::JsonValue& m) { return !prompt(m); }, 10s));
    EXPECT_FALSE(editor.wait_exit(300ms)) << "it quit after Keep editing";
    const auto kept = editor.qa_json("project");
    ASSERT_TRUE(kept);
    EXPECT_NEAR(e2e::number(member(*e2e::clip_of(*kept, "c2"), "start")), 3.0 + 1.0 / 30.0, 1e-9);

    ASSERT_TRUE(editor.xdotool({"key", "ctrl+q"}));
    const auto again = editor.wait_for("map", prompt, 10s);
    ASSERT_TRUE(again);
    const e2e::Box quit = *e2e::probe(*again, "quit-without-saving");
    ASSERT_TRUE(editor.click("Korvane", quit.cx(), quit.cy()));
    EXPECT_EQ(editor.wait_exit(20s), 0);
}

}  // namespace
}  // namespace quit_prompt_e2e_test
