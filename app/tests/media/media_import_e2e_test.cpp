// The real editor under a private X server importing through the desktop's file window: a stand-in
// `zenity` first on PATH answers with two generated files. Ctrl+I on Home makes a project and
// imports them onto the timeline, Ctrl+Z takes the whole import back, and the Files drawer's button
// brings them in again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/json.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace media_import_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
std::size_t count_of(const core::JsonValue& project, std::string_view key) {
    const core::JsonValue* m = member(project, key);
    if (m == nullptr) return 0;
    if (m->is_array()) return m->as_array().size();
    if (m->is_object()) return m->as_object().size();
    return 0;
}

// A `zenity` that prints the chosen files, one a line, as the real one does with --separator.
fs::path fake_chooser(const fs::path& folder, const std::vector<fs::path>& answer) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    std::ofstream script(bin / "zenity");
    script << "#!/bin/sh\n";
    for (const fs::path& p : answer) script << "printf '%s\\n' '" << p.string() << "'\n";
    script.close();
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    return bin;
}

TEST(MediaImportE2E, TheFileWindowsAnswerLandsOnTheTimelineAndOneUndoTakesItBack) {
    const fs::path video = testsupport::video_file({.width = 320, .height = 240, .seconds = 1.0});
    const fs::path song = testsupport::tone_file(1.0);
    const fs::path folder = testsupport::own_test_folder("media_import_e2e");
    fs::create_directories(folder);
    const fs::path bin = fake_chooser(folder, {video, song});
    const char* path = std::getenv("PATH");
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE,
         .env = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}, {"VEXEL_WINDOW", "1600x900"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+i"}));
    const auto imported = editor.wait_for(
        "project", [](const core::JsonValue& p) { return count_of(p, "assets") == 2 && count_of(p, "clips") == 2; });
    ASSERT_TRUE(imported) << editor.stderr_text();
    EXPECT_EQ(member(*imported, "name")->as_string(), video.stem().string());

    ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+z"}));
    ASSERT_TRUE(editor.wait_for(
        "project", [](const core::JsonValue& p) { return count_of(p, "assets") == 0 && count_of(p, "clips") == 0; }));

    // The Files drawer's own button, found through the QA map.
    const auto map = editor.wait_for("map", [](const core::JsonValue& m) {
        const core::JsonValue* items = member(m, "items");
        return items && member(*items, "import") && member(*items, "media-drop-zone");
    });
    ASSERT_TRUE(map);
    const core::JsonArray& box = member(*member(*map, "items"), "import")->as_array();
    ASSERT_TRUE(editor.click("Korvane", box[0].as_double() + box[2].as_double() / 2,
                             box[1].as_double() + box[3].as_double() / 2));
    ASSERT_TRUE(editor.wait_for(
        "project", [](const core::JsonValue& p) { return count_of(p, "assets") == 2 && count_of(p, "clips") == 2; }));
    // Both files show as tiles in the drawer.
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) {
        const core::JsonValue* items = member(m, "items");
        if (items == nullptr || !items->is_object()) return false;
        int tiles = 0;
        for (const auto& [key, value] : items->as_object()) tiles += key.starts_with("asset-") ? 1 : 0;
        return tiles == 2;
    }));
}

}  // namespace
}  // namespace media_import_e2e_test
