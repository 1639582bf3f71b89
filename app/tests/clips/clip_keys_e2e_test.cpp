// The clip keys in the real editor under a private X server, on a fixture project: a clicked clip
// moves one frame later with "." (one more undo entry), Ctrl+C then Ctrl+V pastes a new clip through
// the system clipboard, and Ctrl+T on a gap explains that a clip is needed.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/vexel/clips/clip_commands.hpp"

namespace clip_keys_e2e_test {
namespace {

using e2e::member;
using e2e::number;

TEST(ClipKeysE2E, NudgeAndTheGapSentence) {
    const auto folder = testsupport::own_test_folder("clip_keys_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto map = editor.wait_for(
        "map", [](const core::JsonValue& m) { return e2e::probe(m, "clip-c2") && e2e::probe(m, "clip-c1"); });
    ASSERT_TRUE(map);
    // Read once the timeline has fitted the project: a bar drawn before it would take the click elsewhere.
    const std::optional<e2e::Box> c2_bar = e2e::fitted_clip_bar(editor, "c2");
    const std::optional<e2e::Box> c1_bar = e2e::fitted_clip_bar(editor, "c1");
    ASSERT_TRUE(c2_bar && c1_bar);
    const e2e::Box c2 = *c2_bar;
    const e2e::Box c1 = *c1_bar;
    const auto undo_count = [&] { return number(member(*editor.qa_json("state"), "undo")); };
    const double undo_before = undo_count();

    // Click c2, then "." moves it one frame later.
    ASSERT_TRUE(editor.click("Korvane", c2.cx(), c2.cy()));
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "c2"; }));
    ASSERT_TRUE(editor.xdotool({"key", "period"}));
    ASSERT_TRUE(editor.wait_for(
        "state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_before + 1; }));
    const auto nudged = editor.qa_json("project");
    ASSERT_TRUE(nudged);
    EXPECT_NEAR(number(member(*e2e::clip_of(*nudged, "c2"), "start")), 3.0 + 1.0 / 30.0, 1e-9);

    // Copy and paste: one more undo entry, and the pasted clip is a new one that becomes the selection.
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+c"}));
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+v"}));
    const auto pasted = editor.wait_for(
        "state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_before + 2; });
    ASSERT_TRUE(pasted);
    const std::string new_id = e2e::text(member(*pasted, "selection"));
    EXPECT_NE(new_id, "c2");
    const auto with_paste = editor.qa_json("project");
    ASSERT_TRUE(with_paste);
    EXPECT_TRUE(e2e::clip_of(*with_paste, new_id)) << new_id;
    EXPECT_TRUE(e2e::clip_of(*with_paste, "c2"));
    // A press on the gap between c1 and c2 (the playhead goes there), then Ctrl+T.
    const double gap_x = c1.x + c1.w + (c2.x - (c1.x + c1.w)) / 2;
    ASSERT_TRUE(editor.click("Korvane", gap_x, c2.cy()));
    ASSERT_TRUE(editor.wait_for(
        "state", [](const core::JsonValue& s) { return member(s, "selection") && member(s, "selection")->is_null(); }));
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+t"}));
    EXPECT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        return e2e::text(member(s, "notice")) == app::transition_needs_clip_text;
    }));
}

}  // namespace
}  // namespace clip_keys_e2e_test
