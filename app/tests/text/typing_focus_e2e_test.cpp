// Keys that must not reach the timeline, in the real editor under a private X server: words typed
// right after "Add a title" go into the new title ("w", "t" and "o" are also trim keys), and keys
// typed while the project name's menu is open (Ctrl+A, then "w") leave every clip as it was.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/e2e_fixture.hpp"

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

}  // namespace
}  // namespace typing_focus_e2e_test
