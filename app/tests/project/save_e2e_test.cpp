// Ctrl+S in the real editor under a private X server, on a project opened from its file: the window
// keeps answering while the file is written, then says where it went, and the file holds the edit;
// a file another program replaced meanwhile is not written over, and the person is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/project.hpp"

namespace save_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;

TEST(SaveE2E, CtrlSWritesTheProjectFileAndSaysSo) {
    const auto folder = testsupport::own_test_folder("save_e2e");
    const auto file = e2e::fixture_project(folder);
    testsupport::EditorWindow editor(e2e::fixture_launch(file));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "clip-c2").has_value(); }));
    ASSERT_TRUE(e2e::click_until(editor, "clip-c2", "state",
                                 [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "c2"; }));
    // One frame later, then Ctrl+S at once, before the autosave.
    ASSERT_TRUE(editor.xdotool({"key", "period", "ctrl+s"}));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        return e2e::text(member(s, "notice")) == "Saved to fixture.korvane";
    })) << "no sentence after Ctrl+S";
    const auto saved = core::project_from_json(core::read_file_bytes(file).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_NEAR(saved->clips.at("c2").start(), 3.0 + 1.0 / 30.0, 1e-9);
    EXPECT_TRUE(editor.running());
}

// A second program replaces the project file between the open and the save (a sync tool putting back
// another version): Ctrl+S writes nothing over it and asks; Enter keeps both, the editor's version
// beside theirs.
TEST(SaveE2E, AFileAnotherProgramReplacedIsNeverWrittenOverAndThePersonIsAsked) {
    const auto folder = testsupport::own_test_folder("save_changed_e2e");
    const auto file = e2e::fixture_project(folder);
    testsupport::EditorWindow editor(e2e::fixture_launch(file));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // The open's own first save has landed.
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const std::string status = e2e::text(member(s, "saveStatus"));
        return !status.empty() && status != "Saving…";
    }));
    auto theirs = core::project_from_json(core::read_file_bytes(file).value_or(""));
    ASSERT_TRUE(theirs);
    theirs->name = "Their version";
    for (int i = 0; i < 3; ++i) theirs->markers.push_back(core::Marker{.id = "t" + std::to_string(i), .time = i + 0.5});
    const std::string their_text = core::project_to_json(*theirs);
    ASSERT_TRUE(core::write_file_safely(folder / "theirs.tmp", their_text));
    ASSERT_EQ(shell_test::run_program("/bin/mv", {"-f", (folder / "theirs.tmp").string(), file.string()}).exit_status,
              0);

    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "clip-c2").has_value(); }));
    ASSERT_TRUE(e2e::click_until(editor, "clip-c2", "state",
                                 [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "c2"; }));
    ASSERT_TRUE(editor.xdotool({"key", "period", "ctrl+s"}));
    const auto asked = [&] {
        const auto map = editor.qa_json("map");
        return map && e2e::probe(*map, "file-changed").has_value();
    };
    const auto said_saved = [&] {
        const auto state = editor.qa_json("state");
        return state && e2e::text(member(*state, "notice")) == "Saved to fixture.korvane";
    };
    ASSERT_TRUE(editor.wait_until([&] { return asked() || said_saved(); })) << "the save ended in neither way";
    EXPECT_EQ(core::read_file_bytes(file).value_or(""), their_text) << "the save wrote over the other program's file";
    ASSERT_TRUE(asked()) << "nobody was asked";

    // Enter takes the question's main answer: this version is kept as a copy beside theirs.
    ASSERT_TRUE(editor.xdotool({"key", "Return"}));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        return e2e::text(member(s, "notice")) ==
               "Saved your version as “fixture copy.korvane”. fixture.korvane keeps the other program's changes.";
    })) << editor.qa("state").value_or("");
    EXPECT_FALSE(asked());
    EXPECT_EQ(core::read_file_bytes(file).value_or(""), their_text);
    const auto mine = core::project_from_json(core::read_file_bytes(folder / "fixture copy.korvane").value_or(""));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->name, "Fixture run copy");
    EXPECT_NEAR(mine->clips.at("c2").start(), 3.0 + 1.0 / 30.0, 1e-9);
    EXPECT_TRUE(mine->markers.empty());
    EXPECT_TRUE(editor.running());
}

}  // namespace
}  // namespace save_e2e_test
