// The workspace in the real editor under a private X server, in a window 1179 px wide: a selected clip
// gets the side panel and no drawer, the rail's Media button brings the drawer in its place, and a
// tool in the strip gives the place back to the side panel with the tool open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace workspace_e2e_test {
namespace {

using namespace opstest;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
const core::JsonValue* item(const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* items = member(map, "items");
    return items ? member(*items, probe) : nullptr;
}
std::string text_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_string() ? m->as_string() : std::string();
}

// A 9:16 project with a 16:9 clip on its main track.
std::filesystem::path fixture(const std::filesystem::path& folder) {
    core::Project p = empty_project();
    p.name = "Narrow run";
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, 2.0, false);
    a.width = 320;
    a.height = 180;
    a.src = testsupport::video_file({.width = 320, .height = 180, .seconds = 2.0}).string();
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, 2.0));
    const auto path = folder / "narrow.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

TEST(WorkspaceE2E, ANarrowWindowSwapsTheSidePanelAndTheDrawer) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "workspace_e2e";
    std::filesystem::create_directories(folder);
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .args = {fixture(folder).string()}, .env = {{"VEXEL_WINDOW", "1179x900"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto has = [](std::string_view probe) {
        return [probe](const core::JsonValue& m) { return item(m, probe) != nullptr; };
    };
    const auto click = [&](std::string_view probe) {
        const auto map = editor.wait_for("map", [&](const core::JsonValue& m) { return item(m, probe) != nullptr; });
        if (!map) return false;
        const core::JsonArray& box = item(*map, probe)->as_array();
        const double x = box[0].as_double() + std::min(12.0, box[2].as_double() / 2);
        const double y = box[1].as_double() + box[3].as_double() / 2;
        return editor.click("Korvane", x, y);
    };

    // Nothing selected: the drawer has the place.
    ASSERT_TRUE(editor.wait_for("map", has("clip-c1")));
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return !item(m, "side-panel"); }));

    ASSERT_TRUE(click("clip-c1"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return text_of(s, "selection") == "c1"; }));
    const auto selected = editor.wait_for("map", has("tab-properties"));
    ASSERT_TRUE(selected);
    EXPECT_TRUE(item(*selected, "side-panel"));
    EXPECT_FALSE(item(*selected, "media-drawer"));
    EXPECT_EQ(text_of(*editor.qa_json("state"), "chatTab"), "Properties");

    ASSERT_TRUE(click("rail-media"));
    const auto drawer = editor.wait_for("map", has("media-drawer"));
    ASSERT_TRUE(drawer);
    EXPECT_FALSE(item(*drawer, "side-panel"));

    ASSERT_TRUE(click("ctx-crop"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return text_of(s, "tool") == "Crop"; }));
    const auto back = editor.wait_for("map", has("tools-done"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(item(*back, "side-panel"));
    EXPECT_FALSE(item(*back, "media-drawer"));
}

}  // namespace
}  // namespace workspace_e2e_test
