// A settings file another program replaces while the real editor runs: the next change of that setting
// leaves their file as it is and the window asks; "Use theirs" reads it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/shell_support.hpp"

namespace settings_files_e2e_test {
namespace {

// The exact text ui.json is compared with: two spaces of indent and no newline at the end. The
// height comes in as text, so "276.0" keeps its decimal.
std::string layout_text(const std::string& height) { return "{\n  \"timelineHeight\": " + height + "\n}"; }

TEST(SettingsFilesE2E, ADividerDragNeverGoesOverAUiJsonAnotherProgramReplaced) {
    const auto folder = testsupport::own_test_folder("settings_files_e2e");
    std::filesystem::remove_all(folder);
    const auto data = folder / "data";
    std::filesystem::create_directories(data / "Projects");
    auto launch = e2e::fixture_launch(e2e::fixture_project(folder));
    // The variable names the Projects folder, while ui.json is looked for one level up, in `data`.
    launch.env.emplace_back("VEXEL_DATA_DIR", (data / "Projects").string());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto s = [](double v) { return std::to_string(static_cast<int>(v)); };
    // Drags the divider `by` px up and lets go.
    const auto drag_up = [&](int by) {
        // Looks the divider up afresh for each drag, since the drag before moved it, and waits for
        // the clip too, so the press comes only once the project is laid out.
        const auto map = editor.wait_for("map", [](const core::JsonValue& m) {
            return e2e::probe(m, "timeline-divider") && e2e::probe(m, "clip-c1");
        });
        if (!map) return false;
        const e2e::Box d = *e2e::probe(*map, "timeline-divider");
        // "%1" is the window the search found. The short sleeps keep press, move and release
        // apart.
        return editor.xdotool({"search", "--sync",    "--name",   "^Korvane$", "mousemove", "--window",
                               "%1",     s(d.cx()),   s(d.cy()),  "mousedown", "1",         "sleep",
                               "0.05",   "mousemove", "--window", "%1",        s(d.cx()),   s(d.cy() - by),
                               "sleep",  "0.05",      "mouseup",  "1"});
    };
    const auto ui = data / "ui.json";
    ASSERT_TRUE(drag_up(40));
    // Waiting for the whole text also means the first drag's write is over before the file is
    // replaced below.
    ASSERT_TRUE(editor.wait_until([&] { return shell_test::read_text(ui) == layout_text("276.0"); }))
        << shell_test::read_text(ui);
    const auto at_276 =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "timeline").has_value(); });
    ASSERT_TRUE(at_276);
    // Measured rather than taken as 276, so the check at the end rests only on the difference: 300
    // - 276 = 24 px more.
    const double timeline_at_276 = e2e::probe(*at_276, "timeline")->h;

    // Another program puts its version in place.
    const std::string theirs = layout_text("300.0");
    // Written outside `data` and then moved, so ui.json changes in one step and is never seen half
    // written.
    shell_test::write_text(folder / "ui.tmp", theirs);
    ASSERT_EQ(shell_test::run_program("/bin/mv", {"-f", (folder / "ui.tmp").string(), ui.string()}).exit_status, 0);

    // From 276 this drag would store 296, not 300, so a write over their file shows in its text.
    ASSERT_TRUE(drag_up(20));
    const auto asked = [&] {
        const auto map = editor.qa_json("map");
        return map && e2e::probe(*map, "settings-file-changed").has_value();
    };
    // Either outcome ends the wait, so an overwrite fails with its own message below instead of
    // running out the time.
    ASSERT_TRUE(editor.wait_until([&] { return asked() || shell_test::read_text(ui) != theirs; }))
        << "the drag ended in neither way";
    EXPECT_EQ(shell_test::read_text(ui), theirs) << "the drag wrote over the other program's ui.json";
    ASSERT_TRUE(asked()) << "nobody was asked";

    // "Use theirs": their height is the timeline's, and the question goes.
    ASSERT_TRUE(e2e::click_until(editor, "settings-use-theirs-0", "map", [](const core::JsonValue& m) {
        return !e2e::probe(m, "settings-file-changed").has_value();
    }));
    // Taking their version only reads it; the file must not be written again.
    EXPECT_EQ(shell_test::read_text(ui), theirs);
    EXPECT_TRUE(editor.wait_for("map", [&](const core::JsonValue& m) {
        const auto t = e2e::probe(m, "timeline");
        return t && t->h == timeline_at_276 + 24.0;
    })) << "the timeline did not take their height";
    EXPECT_TRUE(editor.running());
}

}  // namespace
}  // namespace settings_files_e2e_test
