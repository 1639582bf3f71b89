// Keys that must not reach the timeline, in the real editor under a private X server: words typed
// right after "Add a title" go into the new title ("w", "t" and "o" are also trim keys), and keys
// typed while the project name's menu is open (Ctrl+A, then "w") leave every clip as it was.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/window_shots.hpp"

namespace typing_focus_e2e_test {
namespace {

using e2e::member;
using e2e::number;

TEST(TypingFocusE2E, TypedWordsGoToTheNewTitleAndAnOpenMenuTakesTheKeys) {
    const auto folder = testsupport::own_test_folder("typing_focus_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto click = [&](std::string_view probe) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, probe);
        return editor.click("Korvane", b.cx(), b.cy());
    };
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "clip-c2").has_value(); }));
    const auto before = editor.qa_json("project");
    ASSERT_TRUE(before);
    const std::string clips_before = e2e::fixture_timing(*before);

    // The playhead inside c2, so the trim keys would change it.
    ASSERT_TRUE(click("clip-c2"));
    ASSERT_TRUE(editor.xdotool({"key", "Right", "Right", "Right"}));
    ASSERT_TRUE(click("rail-text"));
    ASSERT_TRUE(click("add-title"));
    const auto added = editor.wait_for("state", [](const core::JsonValue& s) {
        const std::string sel = e2e::text(member(s, "selection"));
        return !sel.empty() && sel != "c2";
    });
    ASSERT_TRUE(added);
    const std::string title = e2e::text(member(*added, "selection"));
    ASSERT_TRUE(editor.xdotool({"type", "--delay", "40", "two"}));
    const auto typed = editor.wait_for(
        "project",
        [&](const core::JsonValue& p) {
            const core::JsonValue* c = e2e::clip_of(p, title);
            return c && e2e::text(member(*c, "text")) == "two";
        },
        std::chrono::seconds(10));
    ASSERT_TRUE(typed) << "the title does not read \"two\"";
    EXPECT_EQ(e2e::fixture_timing(*typed), clips_before);

    // With the project name's menu open, select-all and a trim key do nothing to the clips.
    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
    ASSERT_TRUE(click("clip-c2"));
    ASSERT_TRUE(click("project-name"));
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "project-menu").has_value(); }));
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+a", "w", "t", "s"}));
    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return !e2e::probe(m, "project-menu"); }));
    const auto after = editor.qa_json("project");
    ASSERT_TRUE(after);
    EXPECT_EQ(e2e::fixture_timing(*after), clips_before);
}

// Right after "Add a title" its words field has the focus; the File menu opened over it (the menu bar
// at 1440 px, the ☰ button at 1280 px) has the keys: letters typed then go nowhere, and Escape closes
// the menu first. The post writer's dialog closes on Escape too.
TEST(TypingFocusE2E, AnOpenMenuHasTheKeysOverAFocusedTitleAndEscapeClosesItFirst) {
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"1280x720", 1280, 720}, {"1440x900", 1440, 900}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        const auto folder = testsupport::own_test_folder(std::string("menu_keys_e2e_") + size.name);
        auto launch = e2e::fixture_launch(e2e::fixture_project(folder));
        launch.env = {{"VEXEL_WINDOW", size.name}};
        testsupport::EditorWindow editor(launch);
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(e2e::click_probe(editor, "rail-text"));
        ASSERT_TRUE(e2e::click_probe(editor, "add-title"));
        const auto added = editor.wait_for(
            "state", [](const core::JsonValue& s) { return !e2e::text(member(s, "selection")).empty(); });
        ASSERT_TRUE(added);
        const std::string title = e2e::text(member(*added, "selection"));
        const auto title_text = [&] {
            const auto p = editor.qa_json("project");
            const core::JsonValue* c = p ? e2e::clip_of(*p, title) : nullptr;
            return c ? e2e::text(member(*c, "text")) : std::string("no title");
        };
        const std::string words = title_text();

        const auto map = editor.qa_json("map");
        ASSERT_TRUE(map);
        ASSERT_TRUE(e2e::click_probe(editor, e2e::probe(*map, "menu-burger") ? "menu-burger" : "menu-file"));
        const auto menu_open = [](const core::JsonValue& m) { return e2e::probe(m, "menu-list").has_value(); };
        ASSERT_TRUE(editor.wait_for("map", menu_open)) << "the File menu did not open";
        e2e::keep_window_shot(editor, std::string("file-menu-after-add-a-title-") + size.name, size.width, size.height);
        ASSERT_TRUE(editor.xdotool({"key", "s", "m", "s", "w"}));
        EXPECT_EQ(title_text(), words);
        const auto still = editor.qa_json("map");
        ASSERT_TRUE(still);
        EXPECT_TRUE(menu_open(*still)) << "a letter closed the menu";
        ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
        EXPECT_TRUE(editor.wait_for(
            "map", [&](const core::JsonValue& m) { return !menu_open(m); }, std::chrono::seconds(10)))
            << "Escape left the menu open";

        ASSERT_TRUE(e2e::click_probe(editor, "posts-open"));
        ASSERT_TRUE(
            editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "posts-window").has_value(); }));
        ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
        EXPECT_TRUE(editor.wait_for(
            "map", [](const core::JsonValue& m) { return !e2e::probe(m, "posts-window"); }, std::chrono::seconds(10)))
            << "Escape left the post writer open";
    }
}

}  // namespace
}  // namespace typing_focus_e2e_test
