// The shapes drawer in the real editor under a private X server: the rail's Stickers button, the
// "Shapes & diagrams" half of its switch, and a click on a shape's tile puts that shape in the
// project; the free library named by VEXEL_FREE_LIBRARY fills the stickers drawer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/png.hpp"
#include "tests/support/editor_window.hpp"

namespace shapes_drawer_e2e_test {
namespace {

using namespace opstest;

// Null means either that the value is not an object or that the key is absent, so callers need
// only one check.
const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
// Looks a probe up by name under the map's "items"; null while the map has no such entry, which is
// what the wait in click relies on.
const core::JsonValue* item(const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* items = member(map, "items");
    return items ? member(*items, probe) : nullptr;
}
// Somewhere in the document a "graphic" object of this kind.
bool holds_graphic(const core::JsonValue& v, std::string_view kind) {
    if (v.is_object()) {
        for (const auto& [key, value] : v.as_object()) {
            // A "graphic" of another kind does not end the search: its value is still descended
            // into below, so a match nested deeper counts.
            if (key == "graphic") {
                const core::JsonValue* k = member(value, "kind");
                if (k && k->is_string() && k->as_string() == kind) return true;
            }
            if (holds_graphic(value, kind)) return true;
        }
    } else if (v.is_array()) {
        for (const core::JsonValue& e : v.as_array())
            if (holds_graphic(e, kind)) return true;
    }
    return false;
}

TEST(ShapesDrawerE2E, AShapeTileAddsItsShapeAndTheLibraryFillsTheStickers) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "shapes_e2e";
    // Makes the parent folder too, and accepts folders left by an earlier run; the files below are
    // then written afresh.
    std::filesystem::create_directories(folder / "library");
    std::ofstream(folder / "library" / "index.json") << R"({"stickers": [{"title": "Dot", "file": "dot.png"}]})";
    gui::BgraImage dot{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 0xFF)};
    ASSERT_TRUE(gui::write_png(dot, folder / "library" / "dot.png").has_value());
    core::Project p = empty_project();
    p.name = "Shapes run";
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    const auto project = folder / "shapes.korvane";
    // The unnamed stream closes at the end of this statement, so the whole project is on disk
    // before the editor starts.
    std::ofstream(project) << core::project_to_json(p);

    testsupport::EditorWindow editor({.program = KORVANE_EXE,
                                      .args = {project.string()},
                                      .env = {{"VEXEL_FREE_LIBRARY", (folder / "library").string()}}});
    // Comes before the ready check so that a machine without a display skips the test instead of
    // failing it.
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto click = [&](std::string_view probe) {
        const auto map = editor.wait_for("map", [&](const core::JsonValue& m) { return item(m, probe) != nullptr; });
        if (!map) return false;
        // The box is read as left, top, width, height and clicked at its centre: 100, 40, 60, 20
        // gives 130, 50.
        const core::JsonArray& box = item(*map, probe)->as_array();
        return editor.click("Korvane", box[0].as_double() + box[2].as_double() / 2,
                            box[1].as_double() + box[3].as_double() / 2);
    };
    ASSERT_TRUE(click("rail-stickers"));
    // Checked before the next click switches the drawer to its other half.
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return item(m, "sticker-0") != nullptr; }));
    ASSERT_TRUE(click("seg-diagrams"));
    ASSERT_TRUE(click("gfx-add-star"));
    // Waits, as the edit may reach the project after the click returns, and searches the whole
    // document, so the shape's track does not matter.
    EXPECT_TRUE(editor.wait_for("project", [](const core::JsonValue& doc) { return holds_graphic(doc, "star"); }));
}

}  // namespace
}  // namespace shapes_drawer_e2e_test
