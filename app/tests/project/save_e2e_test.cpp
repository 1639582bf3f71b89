// Ctrl+S in the real editor under a private X server, on a project opened from its file: the window
// keeps answering while the file is written, then says where it went, and the file holds the edit;
// a file another program replaced meanwhile is not written over, and the person is asked; a save that
// reached the file but not the projects folder opens at the next start as the file itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/shell/store.hpp"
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

// The projects folder stops taking writes after a first save: Ctrl+S still writes the file and says
// the projects folder's copy is older. The next start, named the file, opens it as itself, with the
// edit, not as a copy beside that older copy, and once the folder takes writes again its save brings
// that copy up to date rather than adding a second project.
TEST(SaveE2E, AFileSavedPastAnUnwritableProjectsFolderOpensAsItselfNextTime) {
    const auto folder = testsupport::own_test_folder("save_store_behind_e2e");
    const auto file = e2e::fixture_project(folder);
    const auto id = core::project_from_json(core::read_file_bytes(file).value_or(""))->id;
    const auto store = folder / "data" / "Projects";
    std::filesystem::create_directories(store);
    auto launch = e2e::fixture_launch(file);
    launch.env.emplace_back("VEXEL_DATA_DIR", store.string());
    const auto select_c2_and_nudge = [](testsupport::EditorWindow& editor, const std::string& said) {
        if (!editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "clip-c2").has_value(); }) ||
            !e2e::click_until(editor, "clip-c2", "state",
                              [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "c2"; }) ||
            !editor.xdotool({"key", "period", "ctrl+s"}))
            return std::optional<core::JsonValue>();
        return editor.wait_for("state",
                               [&](const core::JsonValue& s) { return e2e::text(member(s, "notice")) == said; });
    };
    const std::string saved = "Saved to fixture.korvane";
    {
        testsupport::EditorWindow editor(launch);
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(select_c2_and_nudge(editor, saved)) << editor.qa("state").value_or("");
        ASSERT_TRUE(std::filesystem::exists(app::project_store_file(app::ProjectStore{store}, id)));
        // A folder in the place of the editor's temp file for its store copy stops every write into
        // the projects folder, root's too.
        std::filesystem::create_directory(store / ("." + id + ".json." + std::to_string(editor.pid()) + ".tmp"));
        ASSERT_TRUE(select_c2_and_nudge(
            editor, saved + ". The projects folder couldn't be written, so Home still shows the older copy."))
            << editor.qa("state").value_or("");
    }
    const double two_frames_later = 3.0 + 2.0 / 30.0;
    ASSERT_NEAR(core::project_from_json(core::read_file_bytes(file).value_or(""))->clips.at("c2").start(),
                two_frames_later, 1e-9);

    testsupport::EditorWindow editor(launch);
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto opened =
        editor.wait_for("state", [](const core::JsonValue& s) { return e2e::text(member(s, "screen")) == "Editor"; });
    ASSERT_TRUE(opened) << editor.qa("state").value_or("");
    EXPECT_EQ(e2e::text(member(*opened, "notice")), "") << "the file was not opened as itself";
    for (const auto& entry : std::filesystem::directory_iterator(store))
        if (entry.is_directory() && entry.path().extension() == ".tmp") std::filesystem::remove(entry.path());
    ASSERT_TRUE(select_c2_and_nudge(editor, saved)) << editor.qa("state").value_or("");
    const auto stored = core::project_from_json(
        core::read_file_bytes(app::project_store_file(app::ProjectStore{store}, id)).value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_NEAR(stored->clips.at("c2").start(), two_frames_later + 1.0 / 30.0, 1e-9);
    std::size_t projects = 0;
    for (const auto& entry : std::filesystem::directory_iterator(store))
        projects += entry.path().extension() == ".json" ? 1 : 0;
    EXPECT_EQ(projects, 1u) << "a second project beside the first";
}

}  // namespace
}  // namespace save_e2e_test
