// The real editor under a private X server, started in the editor with a title to add: the title
// lands at the playhead and its white letters are on the stage until Undo takes it away; a right
// press on a clip bar found through the QA map opens the clip menu, and its "Duplicate" row adds one
// undo entry.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "core/json.hpp"
#include "tests/support/editor_window.hpp"

namespace clip_menu_e2e_test {
namespace {

using namespace std::chrono_literals;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
double number_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_number() ? m->as_double() : -1.0;
}
std::string text_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_string() ? m->as_string() : std::string();
}

// The id of the first text clip reading "Your text here", or empty.
std::string new_title(const core::JsonValue& project) {
    const core::JsonValue* clips = member(project, "clips");
    if (!clips || !clips->is_object()) return {};
    for (const auto& [id, c] : clips->as_object())
        if (text_of(c, "type") == "text" && text_of(c, "text") == "Your text here") return id;
    return {};
}

std::size_t clip_count(const core::JsonValue& project) {
    const core::JsonValue* clips = member(project, "clips");
    return clips && clips->is_object() ? clips->as_object().size() : 0;
}

// Window bounds (x, y, w, h) of a probe as the last frame painted it (its visible part).
std::optional<std::array<double, 4>> probe(const core::JsonValue& map, const std::string& name) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* b = items ? member(*items, name) : nullptr;
    if (!b || !b->is_array() || b->as_array().size() < 4) return std::nullopt;
    const auto& a = b->as_array();
    return std::array<double, 4>{a[0].as_double(), a[1].as_double(), a[2].as_double(), a[3].as_double()};
}

// Near-white pixels inside a window rectangle of the screenshot.
int white_pixels(const testsupport::Screenshot& shot, std::pair<int, int> origin, const std::array<double, 4>& r) {
    int n = 0;
    for (int y = static_cast<int>(r[1]) + 2; y < static_cast<int>(r[1] + r[3]) - 2; ++y)
        for (int x = static_cast<int>(r[0]) + 2; x < static_cast<int>(r[0] + r[2]) - 2; ++x) {
            const std::uint32_t c = shot.rgb(origin.first + x, origin.second + y);
            n += ((c >> 16) & 0xFF) > 225 && ((c >> 8) & 0xFF) > 225 && (c & 0xFF) > 225;
        }
    return n;
}

TEST(ClipMenuE2E, ATitleIsAddedAndDrawnAndTheClipMenuDuplicates) {
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE,
         .env = {{"VEXEL_SCREEN", "editor"}, {"VEXEL_MENU", "title"}, {"VEXEL_WINDOW", "1600x900"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    // The title sits at the playhead (2 s), selected.
    const auto with_title = editor.wait_for("project", [](const core::JsonValue& p) { return !new_title(p).empty(); });
    ASSERT_TRUE(with_title);
    const std::string title = new_title(*with_title);
    const core::JsonValue& clip = *member(*member(*with_title, "clips"), title);
    EXPECT_DOUBLE_EQ(number_of(clip, "start"), 2.0);
    EXPECT_DOUBLE_EQ(number_of(clip, "duration"), 3.0);
    const auto state = editor.qa_json("state");
    ASSERT_TRUE(state);
    EXPECT_DOUBLE_EQ(number_of(*state, "playhead"), 2.0);
    EXPECT_EQ(text_of(*state, "selection"), title);

    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    const auto laid_out =
        editor.wait_for("map", [](const core::JsonValue& m) { return probe(m, "preview") && probe(m, "timeline"); });
    ASSERT_TRUE(laid_out);
    const auto preview = *probe(*laid_out, "preview");
    ASSERT_TRUE(editor.sync_input());  // the title is drawn in the frame after the layout settled
    const auto shot_with = editor.screenshot();
    ASSERT_TRUE(shot_with);

    // A right press on a media clip's bar opens the clip menu over it.
    std::string bar;
    if (const core::JsonValue* clips = member(*with_title, "clips"))
        for (const auto& [id, c] : clips->as_object()) {
            const auto b = probe(*laid_out, "clip-" + id);
            if (text_of(c, "type") == "media" && b && (*b)[2] > 30.0) {
                bar = id;
                break;
            }
        }
    ASSERT_FALSE(bar.empty()) << "no media clip bar in the map";
    const auto b = *probe(*laid_out, "clip-" + bar);
    const int x = origin->first + static_cast<int>(b[0] + 15.0);
    const int y = origin->second + static_cast<int>(b[1] + b[3] / 2.0);
    ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "3"}));
    const auto menu =
        editor.wait_for("map", [](const core::JsonValue& m) { return probe(m, "menu-duplicate").has_value(); });
    ASSERT_TRUE(menu) << "no clip menu";
    EXPECT_TRUE(probe(*menu, "menu-split-at-playhead"));
    const double undo_before = number_of(*editor.qa_json("state"), "undo");
    const auto row = *probe(*menu, "menu-duplicate");
    ASSERT_TRUE(editor.click("Korvane", row[0] + row[2] / 2.0, row[1] + row[3] / 2.0));
    const auto after =
        editor.wait_for("state", [&](const core::JsonValue& s) { return number_of(s, "undo") == undo_before + 1; });
    ASSERT_TRUE(after) << "no undo entry after Duplicate";
    EXPECT_NE(text_of(*after, "selection"), bar);  // the copy is selected
    const auto duplicated = editor.qa_json("project");
    ASSERT_TRUE(duplicated);
    EXPECT_EQ(clip_count(*duplicated), clip_count(*with_title) + 1);
    EXPECT_FALSE(probe(*editor.qa_json("map"), "context-menu"));

    // Undo twice takes the copy and then the title away; the title's white letters go with it.
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(
        editor.wait_for("state", [&](const core::JsonValue& s) { return number_of(s, "undo") == undo_before; }));
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(editor.wait_for("project", [](const core::JsonValue& p) { return new_title(p).empty(); }));
    ASSERT_TRUE(editor.sync_input());
    const auto shot_without = editor.screenshot();
    ASSERT_TRUE(shot_without);
    const int lit_with = white_pixels(*shot_with, *origin, preview);
    const int lit_without = white_pixels(*shot_without, *origin, preview);
    EXPECT_GT(lit_with, lit_without + 40) << lit_with << " white pixels with the title, " << lit_without << " without";
}

}  // namespace
}  // namespace clip_menu_e2e_test
