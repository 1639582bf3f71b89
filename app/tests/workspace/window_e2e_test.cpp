// The real editor window under a private X server, driven with xdotool and read through the QA
// port: what the window shows, its size, keys, clicks and the end of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/demo.hpp"
#include "app/tests/shell_support.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "tests/support/editor_window.hpp"

namespace window_e2e_test {
namespace {

using testsupport::EditorLaunch;
using testsupport::EditorWindow;

// The result points into v, so the document it was looked up in has to stay alive while it is
// used.
const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}

// A missing key and a value of another type both come back as an empty string, so a comparison
// with a screen or project name simply fails and a wait goes on polling.
std::string text_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_string() ? m->as_string() : std::string();
}

// Clicks the centre of a probe's visible rectangle (window coordinates).
bool click_probe(EditorWindow& editor, const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* r = items ? member(*items, probe) : nullptr;
    // Fewer than four numbers is treated like a missing probe: false is returned and nothing is
    // clicked.
    if (!r || !r->is_array() || r->as_array().size() < 4) return false;
    const auto& a = r->as_array();
    return editor.click("Korvane", a[0].as_double() + a[2].as_double() / 2, a[1].as_double() + a[3].as_double() / 2);
}

// The fallback is -1 because the count read through it starts at 0: a state without the key cannot
// pass for one with nothing to undo.
double number_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_number() ? m->as_double() : -1;
}

// Holds no state between tests: each test launches its own editor and passes the environment or
// arguments it needs.
class EditorE2E : public ::testing::Test {
protected:
    std::unique_ptr<EditorWindow> launch(EditorLaunch options = {}) {
        // Set after the caller's options arrive, so a program named in them is overwritten.
        options.program = KORVANE_EXE;
        auto editor = std::make_unique<EditorWindow>(std::move(options));
        return editor;
    }
};

TEST_F(EditorE2E, TheMenuBarIsListedAndCtrlNOpensTheEditor) {
    auto editor = launch();
    if (editor->no_display()) GTEST_SKIP() << editor->failure();
    ASSERT_TRUE(editor->ready()) << editor->failure();
    const auto map = editor->qa_json("map");
    ASSERT_TRUE(map);
    const core::JsonValue* items = member(*map, "items");
    ASSERT_TRUE(items);
    // EXPECT rather than ASSERT, so one missing menu is reported by name and the others are still
    // checked.
    for (const char* probe : {"menu-bar", "menu-file", "menu-edit", "menu-view", "menu-playback", "menu-help"})
        EXPECT_TRUE(member(*items, probe)) << probe;
    EXPECT_EQ(text_of(*editor->qa_json("state"), "screen"), "Home");
    // The strip is painted on the real screen, in its own colour.
    const auto origin = editor->window_origin("Korvane");
    const auto shot = editor->screenshot();
    ASSERT_TRUE(origin && shot);
    // The point is 700 px right of and 15 px below the window's own corner, since the screenshot
    // is of the whole screen. The colour must match exactly, with no tolerance.
    EXPECT_EQ(shot->rgb(origin->first + 700, origin->second + 15), 0x15171Bu);

    ASSERT_TRUE(editor->xdotool({"key", "ctrl+n"}));
    EXPECT_TRUE(editor->wait_for("state", [](const core::JsonValue& s) { return text_of(s, "screen") == "Editor"; }));
}

// A first start greets with the welcome sheet; Escape closes it for good, so the next start shows
// none; the File menu's "Settings…" opens the storage dialog, whose limit chip is written to
// storage.json.
TEST_F(EditorE2E, TheWelcomeShowsOnceAndTheMenuOpensSettings) {
    // Declared ahead of both editors, so the folder outlives them and the second start reads what
    // the first one wrote.
    shell_test::TempDir data;
    const std::filesystem::path store = data.path / "Projects";
    const auto items_of = [](const core::JsonValue& m) { return member(m, "items"); };
    {
        auto editor = launch({.env = {{"VEXEL_DATA_DIR", store.string()}}, .unset_env = {"VEXEL_NO_WELCOME"}});
        if (editor->no_display()) GTEST_SKIP() << editor->failure();
        ASSERT_TRUE(editor->ready()) << editor->failure();
        ASSERT_TRUE(editor->wait_for("map", [&](const core::JsonValue& m) { return member(*items_of(m), "welcome"); }))
            << "no welcome on the first start";
        ASSERT_TRUE(editor->xdotool({"key", "Escape"}));
        // The file is waited for before the block ends this editor, because the second start
        // depends on it.
        EXPECT_TRUE(editor->wait_until([&] { return std::filesystem::exists(data.path / "welcome-seen"); }));
        EXPECT_TRUE(
            editor->wait_for("map", [&](const core::JsonValue& m) { return !member(*items_of(m), "welcome"); }));
    }
    auto editor = launch({.env = {{"VEXEL_DATA_DIR", store.string()}}, .unset_env = {"VEXEL_NO_WELCOME"}});
    ASSERT_TRUE(editor->ready()) << editor->failure();
    auto map = editor->qa_json("map");
    ASSERT_TRUE(map);
    EXPECT_FALSE(member(*items_of(*map), "welcome"));
    ASSERT_TRUE(click_probe(*editor, *map, "menu-file"));
    // The item exists only while the menu is open, so the map is read again after each click and
    // the next click uses the rectangle found in it.
    map =
        editor->wait_for("map", [&](const core::JsonValue& m) { return member(*items_of(m), "menu-item-settings-"); });
    ASSERT_TRUE(map) << "the File menu has no Settings…";
    ASSERT_TRUE(click_probe(*editor, *map, "menu-item-settings-"));
    map = editor->wait_for("map", [&](const core::JsonValue& m) { return member(*items_of(m), "settings-window"); });
    ASSERT_TRUE(map) << "the settings dialog did not open";
    ASSERT_TRUE(click_probe(*editor, *map, "storage-limit-20"));
    const std::filesystem::path file = data.path / "storage.json";
    // The click returns before the file need be there, so the file is polled. Existence is tested
    // first, so the text is read only from a file that is present, and the new limit is looked for
    // as plain text.
    EXPECT_TRUE(editor->wait_until([&] {
        return std::filesystem::exists(file) && shell_test::read_text(file).find("20") != std::string::npos;
    })) << (std::filesystem::exists(file) ? shell_test::read_text(file) : "no storage.json")
        << text_of(*editor->qa_json("state"), "notice");
}

TEST_F(EditorE2E, VexelWindowSetsTheViewport) {
    auto editor = launch({.env = {{"VEXEL_WINDOW", "1280x720"}}});
    if (editor->no_display()) GTEST_SKIP() << editor->failure();
    ASSERT_TRUE(editor->ready()) << editor->failure();
    const auto map = editor->qa_json("map");
    ASSERT_TRUE(map);
    const core::JsonValue* viewport = member(*map, "viewport");
    // The viewport is a pair, width then height. The size is asserted before the two elements are
    // indexed.
    ASSERT_TRUE(viewport && viewport->is_array() && viewport->as_array().size() == 2);
    EXPECT_EQ(viewport->as_array()[0].as_double(), 1280);
    EXPECT_EQ(viewport->as_array()[1].as_double(), 720);
    // Lower than the menu strip needs: the menu button stands in for it.
    EXPECT_FALSE(member(*member(*map, "items"), "menu-bar"));
    EXPECT_TRUE(member(*member(*map, "items"), "menu-burger"));
}

// Below the window's minimum of 1100 × 640, asked for at the start or set afterwards (as a window
// manager that ignores the minimum would), the window keeps the minimum: in the editor every control
// of the top bar stays whole and in view.
TEST_F(EditorE2E, TheWindowKeepsItsMinimumSizeAndTheTopBarStaysWhole) {
    // Starts straight in the editor, where the top bar is, and asks for a size below the minimum
    // in both directions.
    auto editor = launch({.env = {{"VEXEL_SCREEN", "editor"}, {"VEXEL_WINDOW", "1000x600"}}});
    if (editor->no_display()) GTEST_SKIP() << editor->failure();
    ASSERT_TRUE(editor->ready()) << editor->failure();
    // Exact equality is meant: the sizes are whole pixels, and a window one pixel short of the
    // minimum has to be told apart.
    const auto viewport_is = [](const core::JsonValue& m, double w, double h) {
        const core::JsonValue* v = member(m, "viewport");
        return v && v->is_array() && v->as_array().size() == 2 && v->as_array()[0].as_double() == w &&
               v->as_array()[1].as_double() == h;
    };
    // Here a probe is read as eight numbers: 0 to 3 are its visible rectangle, 4 to 7 its whole
    // box. Index 5 is the box's top and 7 its height. With a bar at top 30 and height 52, a
    // control at 40 that is 32 high ends at 72 and counts, while one at 90 is passed over.
    const auto whole_top_bar = [&](const core::JsonValue& m) {
        const core::JsonValue* items = member(m, "items");
        const core::JsonValue* bar = items ? member(*items, "top-bar") : nullptr;
        ASSERT_TRUE(bar) << "no top bar";
        const auto& b = bar->as_array();
        int controls = 0;
        for (const auto& [name, box] : items->as_object()) {
            const auto& a = box.as_array();
            // A probe whose whole box lies in the bar's rows is one of its controls.
            if (name == "top-bar" || a[5].as_double() < b[5].as_double() ||
                a[5].as_double() + a[7].as_double() > b[5].as_double() + b[7].as_double() + 0.5)
                continue;
            // Counted so that a map in which no probe falls inside the bar fails below instead of
            // passing with nothing compared.
            ++controls;
            // Compares x, y, width and height of the visible part with those of the whole box. A
            // control 102 wide of which 100 px show differs by 2 and fails; half a pixel is
            // allowed for rounding.
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(a[i].as_double(), a[i + 4].as_double(), 0.5) << name << " is cut off";
        }
        EXPECT_GT(controls, 0);
    };
    // The size alone is not enough: the wait also asks for the "export" probe, so the map handed
    // to the check already has the editor's controls in it.
    const auto settled = editor->wait_for("map", [&](const core::JsonValue& m) {
        return viewport_is(m, 1100, 640) && member(*member(m, "items"), "export");
    });
    ASSERT_TRUE(settled) << "asked for 1000 × 600, the window is not 1100 × 640";
    whole_top_bar(*settled);
    // The first pair is too small both ways, the second one pixel too narrow, the third one pixel
    // too low. The expected results are 1100 × 640, 1100 × 900 and 1300 × 640, so a side that is
    // large enough must be left as asked.
    for (const auto& [w, h] : {std::pair{900, 500}, std::pair{1099, 900}, std::pair{1300, 639}}) {
        SCOPED_TRACE(std::to_string(w) + " × " + std::to_string(h));
        // With --sync the search waits until a window matches, and %1 is the first match. The
        // anchored pattern keeps out windows whose title merely contains the name.
        ASSERT_TRUE(editor->xdotool(
            {"search", "--sync", "--name", "^Korvane$", "windowsize", "%1", std::to_string(w), std::to_string(h)}));
        const auto held = editor->wait_for(
            "map", [&](const core::JsonValue& m) { return viewport_is(m, std::max(w, 1100), std::max(h, 640)); });
        ASSERT_TRUE(held) << "the window did not keep its minimum";
        whole_top_bar(*held);
    }
}

TEST_F(EditorE2E, AClickOnAPresetWritesThePersonalShortcutsFile) {
    auto editor = launch();
    if (editor->no_display()) GTEST_SKIP() << editor->failure();
    ASSERT_TRUE(editor->ready()) << editor->failure();
    ASSERT_TRUE(editor->xdotool({"key", "ctrl+n"}));
    ASSERT_TRUE(editor->wait_for("state", [](const core::JsonValue& s) { return text_of(s, "screen") == "Editor"; }));
    // "question" is the X key name for "?", which opens the help. The shortcuts overlay is then
    // reached through a button in it, so each step waits for the probe that the next one clicks.
    ASSERT_TRUE(editor->xdotool({"key", "question"}));
    const auto help = editor->wait_for(
        "map", [](const core::JsonValue& m) { return member(*member(m, "items"), "help-shortcuts") != nullptr; });
    ASSERT_TRUE(help) << "help did not open";
    ASSERT_TRUE(click_probe(*editor, *help, "help-shortcuts"));
    const auto map = editor->wait_for(
        "map", [](const core::JsonValue& m) { return member(*member(m, "items"), "keys-preset-1") != nullptr; });
    ASSERT_TRUE(map) << "the shortcuts overlay did not open";
    const std::filesystem::path file = editor->data_dir() / "shortcuts.json";
    // Checked before the click, so that the file found afterwards can only have come from choosing
    // the preset.
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(click_probe(*editor, *map, "keys-preset-1"));
    EXPECT_TRUE(editor->wait_until([&] { return std::filesystem::exists(file); }));
    const std::string text = shell_test::read_text(file);
    // The quotes are part of the search, so "split" has to stand as a complete JSON string and not
    // as a piece of a longer word.
    EXPECT_NE(text.find("\"split\""), std::string::npos) << text;
}

TEST_F(EditorE2E, AProjectFileOnTheCommandLineIsOpenedKeptAndItsChangeSavedWhenTheWindowCloses) {
    shell_test::TempDir files;
    core::Project project = app::demo_project();
    // The new name sets the project apart from the plain demo, so the wait on the state proves
    // that this very file was opened.
    project.name = "From the command line";
    const std::filesystem::path path = files.path / "talk.korvane";
    // Written to a folder of its own, apart from the editor's store, so a copy in the store can
    // only be the editor's doing.
    shell_test::write_text(path, core::project_to_json(project));

    auto editor = launch({.args = {path.string()}});
    if (editor->no_display()) GTEST_SKIP() << editor->failure();
    ASSERT_TRUE(editor->ready()) << editor->failure();
    ASSERT_TRUE(editor->wait_for("state", [](const core::JsonValue& s) {
        return text_of(s, "screen") == "Editor" && text_of(s, "name") == "From the command line";
    }));
    // The open writes nothing: the project goes into the store with its first change.
    const std::filesystem::path stored = editor->store_dir() / (project.id + ".json");
    // This has to come before the key press below, as that is the change after which the project
    // may be stored.
    EXPECT_FALSE(std::filesystem::exists(stored));

    // One undoable change: a marker at the playhead.
    ASSERT_TRUE(editor->xdotool({"key", "m"}));
    // Waits until the editor has taken the key; closing earlier could end the run with no change
    // to save.
    ASSERT_TRUE(editor->wait_for("state", [](const core::JsonValue& s) { return number_of(s, "undo") == 1; }));
    ASSERT_TRUE(editor->close_window("Korvane"));
    // An empty status means the process was still running after ten seconds. The stored file is
    // read only after the exit, when the editor can no longer be writing it.
    const auto status = editor->wait_exit(std::chrono::seconds(10));
    ASSERT_TRUE(status) << "the process did not end within 10 s";
    EXPECT_EQ(*status, 0) << editor->stderr_text();
    auto saved = core::project_from_json(shell_test::read_text(stored));
    ASSERT_TRUE(saved) << saved.error();
    // Counted against the demo's own markers, so the test holds however many it comes with:
    // exactly one more must have been saved.
    EXPECT_EQ(saved->markers.size(), project.markers.size() + 1);
}

}  // namespace
}  // namespace window_e2e_test
