// A tool picked while the side panel shows the Ask tab brings its choices into view, in the real
// editor under a private X server: every button of the tool strip the QA map lists (Simple mode's
// way to a tool beside the stage).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "tests/support/editor_window.hpp"

namespace tool_behind_ask_e2e_test {
namespace {

using e2e::member;
using e2e::text;

bool inside(const e2e::Box& inner, const e2e::Box& outer) {
    return inner.w > 0 && inner.h > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w + 0.5 && inner.y + inner.h <= outer.y + outer.h + 0.5;
}

// The probes the map shows inside the tool strip: its buttons, whatever they are.
std::vector<std::string> strip_buttons(const core::JsonValue& map) {
    std::vector<std::string> out;
    const std::optional<e2e::Box> strip = e2e::probe(map, "tool-strip");
    const core::JsonValue* items = member(map, "items");
    if (!strip || !items || !items->is_object()) return out;
    for (const auto& [name, box] : items->as_object()) {
        const std::optional<e2e::Box> b = e2e::probe(map, name);
        if (name != "tool-strip" && b && inside(*b, *strip)) out.push_back(name);
    }
    return out;
}

bool shown(const core::JsonValue& map, std::string_view name) {
    const std::optional<e2e::Box> b = e2e::probe(map, name);
    return b && b->w > 0 && b->h > 0;
}

TEST(ToolBehindAskE2E, EveryToolPickedWhileAskShowsOpensItsChoicesInTheSidePanel) {
    const auto folder = testsupport::own_test_folder("tool_behind_ask");
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env = {{"VEXEL_WINDOW", "1280x720"}};
    testsupport::EditorWindow editor(std::move(launch));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto bar = e2e::fitted_clip_bar(editor, "c1");
    ASSERT_TRUE(bar && editor.click("Korvane", bar->cx(), bar->cy()));
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return text(member(s, "selection")) == "c1"; }));

    std::size_t opened = 0;
    const auto map = editor.qa_json("map");
    ASSERT_TRUE(map);
    const std::vector<std::string> buttons = strip_buttons(*map);
    ASSERT_FALSE(buttons.empty()) << "the map lists no button in the tool strip";
    for (const std::string& button : buttons) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(e2e::click_until(editor, "tab-ask", "state",
                                     [](const core::JsonValue& s) { return text(member(s, "chatTab")) == "Ask"; }));
        const auto before = editor.qa_json("state");
        ASSERT_TRUE(before);
        const std::string tool_before = text(member(*before, "tool"));
        ASSERT_TRUE(e2e::click_probe(editor, button));
        ASSERT_TRUE(editor.sync_input());
        const auto after = editor.qa_json("state");
        ASSERT_TRUE(after);
        const std::string tool = text(member(*after, "tool"));
        // A tool that does not apply to the clip says so and opens nothing.
        if (tool.empty() || tool == tool_before) continue;
        ++opened;
        EXPECT_EQ(text(member(*after, "chatTab")), "Properties") << tool << " opened behind the Ask tab";
        EXPECT_TRUE(editor.wait_for(
            "map", [](const core::JsonValue& m) { return shown(m, "tool-panel"); }, std::chrono::seconds(10)))
            << "the choices of " << tool << " are not on the screen";
    }
    EXPECT_GT(opened, 0u) << "no button of the tool strip opened a tool";
}

}  // namespace
}  // namespace tool_behind_ask_e2e_test
