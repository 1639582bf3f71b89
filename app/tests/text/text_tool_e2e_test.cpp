// The real editor under a private X server: the brand kit opened from Home keeps a typed colour code
// in brand.json across a restart, and a text template tile found in the QA map adds a title in that
// look, which the stage shows as in its reference picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/tests/e2e_fixture.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/style_presets.hpp"
#include "core/forms/text_style.hpp"
#include "gui/png.hpp"

namespace text_tool_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::member;
using e2e::number;

// A file that doesn't exist yet reads as an empty string, so the polling below can start before
// the editor has written brand.json.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until the QA map lists the name, then clicks the middle of its box. The box comes from the
// same map that met the condition, so the name is sure to be in it. A name that never appears
// gives false.
bool click_probe(testsupport::EditorWindow& editor, std::string_view name) {
    const auto map = editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
    if (!map) return false;
    const e2e::Box b = *e2e::probe(*map, name);
    return editor.click("Korvane", b.cx(), b.cy());
}

TEST(TextToolE2E, ABrandColourTypedOnHomeIsInBrandJsonAfterARestart) {
    const fs::path data = testsupport::own_test_folder("brand_colour_e2e");
    // A brand.json left by an earlier run could already hold the colour, and the wait below would
    // then pass without anything being typed.
    fs::remove_all(data);
    fs::create_directories(data / "Projects");
    // Both launches use this one setup, so the second editor gets the same data folder as the
    // first.
    const auto launch = [&] {
        testsupport::EditorLaunch l;
        l.program = KORVANE_EXE;
        l.env = {{"VEXEL_WINDOW", "1600x900"}, {"VEXEL_DATA_DIR", (data / "Projects").string()}};
        return l;
    };
    {
        // The enclosing block ends this editor before the second one starts, so the colour can
        // only come back from disk.
        testsupport::EditorWindow editor(launch());
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(click_probe(editor, "nav-brand"));
        ASSERT_TRUE(click_probe(editor, "brand-hex-accent"));
        ASSERT_TRUE(editor.xdotool({"type", "--delay", "30", "#32D4FF"}));
        // The editor is a separate process, so the file is polled. The code typed in capitals is
        // expected in lower case, and the quotes in the search make it match the whole JSON
        // string.
        ASSERT_TRUE(editor.wait_until([&] {
            return read_text(data / "brand.json").find("\"#32d4ff\"") != std::string::npos;
        })) << read_text(data / "brand.json");
        // A wrong code shows the note under the field and changes nothing.
        ASSERT_TRUE(editor.xdotool({"key", "ctrl+a"}));
        ASSERT_TRUE(editor.xdotool({"type", "--delay", "30", "#12345G"}));
        ASSERT_TRUE(editor.wait_for(
            "map", [](const core::JsonValue& m) { return e2e::probe(m, "brand-hex-error-accent").has_value(); }));
        EXPECT_NE(read_text(data / "brand.json").find("\"#32d4ff\""), std::string::npos);
        ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
        ASSERT_TRUE(editor.wait_for(
            "map", [](const core::JsonValue& m) { return !e2e::probe(m, "brand-window").has_value(); }));
    }
    testsupport::EditorWindow again(launch());
    ASSERT_TRUE(again.ready()) << again.failure();
    ASSERT_TRUE(click_probe(again, "nav-brand"));
    // The clear button belongs to a slot that has a colour, so its presence shows that the
    // restarted editor has loaded the accent.
    ASSERT_TRUE(again.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "brand-clear-slot-accent").has_value();
    })) << "the accent colour was not read back at start";
    const core::BrandKit kit = core::BrandKit::load(data / "brand.json");
    // The accent is slot 2, hence the two empty entries before it.
    EXPECT_EQ(kit.colors, (std::vector<std::string>{"", "", "#32d4ff"}));
}

TEST(TextToolE2E, ATemplateTileAddsATitleInItsLookOnTheStage) {
    const fs::path folder = testsupport::own_test_folder("text_template_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(click_probe(editor, "rail-text"));
    // Taken before the click, so that the wait below can ask for exactly one new undo step,
    // whatever the count was.
    const double undo_before = number(member(*editor.qa_json("state"), "undo"));
    ASSERT_TRUE(click_probe(editor, "template-1"));
    ASSERT_TRUE(editor.wait_for(
        "state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_before + 1; }));
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    // Tile names count from 0, so "template-1" is the second look preset.
    const core::TextStyle look = core::text_look_presets()[1].style;
    int titles = 0;
    for (const auto& [id, clip] : member(*project, "clips")->as_object()) {
        if (e2e::text(member(clip, "type")) != "text") continue;
        ++titles;
        const core::JsonValue* style = member(clip, "style");
        ASSERT_NE(style, nullptr);
        // The clip's style is laid over the defaults before the comparison, so a field it leaves
        // out counts as having its default value.
        EXPECT_EQ(core::TextStyle::merge_json(core::TextStyle::default_style(), *style), look);
    }
    // Exactly one title in the whole project: the click added a single clip.
    EXPECT_EQ(titles, 1);

    // Escape ends typing on the canvas; the stage then holds still for its picture.
    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
    EXPECT_EQ(e2e::probe_against_reference(editor, "preview", "e2e_text_template_stage"), "");
}

}  // namespace
}  // namespace text_tool_e2e_test
