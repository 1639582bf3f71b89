// Keys go to what is in front, in the real program under a private X server at 1440×900 (its menu
// bar shows every menu): Escape over a question closes the question and not the window it stands
// on, a card that blocks nothing leaves the keys to the editor, and the application's keys work
// whatever is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "core/json.hpp"

namespace front_keys_e2e_test {
namespace {

using e2e::member;

// The fixture project with words heard in its sound, in the editor, with a post writer but no model for it: Write asks
// "Download now?" first.
testsupport::EditorLaunch launch(const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "models");
    testsupport::EditorLaunch l = e2e::fixture_launch(e2e::fixture_project_with_words(folder));
    l.env = {
        {"VEXEL_WINDOW", "1440x900"}, {"VEXEL_WRITER", TEST_WRITER}, {"VEXEL_MODEL_DIR", (folder / "models").string()}};
    return l;
}

bool shows(testsupport::EditorWindow& editor, const std::string& probe, bool want) {
    return editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value() == want; })
        .has_value();
}

bool state_is(testsupport::EditorWindow& editor, std::string_view key, bool want) {
    return editor
        .wait_for("state",
                  [&](const core::JsonValue& s) {
                      const core::JsonValue* v = member(s, key);
                      return v && v->is_bool() && v->as_bool() == want;
                  })
        .has_value();
}

bool key(testsupport::EditorWindow& editor, const std::string& keys) { return editor.xdotool({"key", keys}); }

// Escape over the question answers the question and leaves the post writer it stands on.
TEST(FrontKeysE2E, EscapeOverTheDownloadQuestionClosesOnlyTheQuestion) {
    testsupport::EditorWindow editor(launch(testsupport::own_test_folder("front_keys_question")));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(e2e::click_probe(editor, "posts-open"));
    ASSERT_TRUE(e2e::click_probe(editor, "posts-write"));
    ASSERT_TRUE(shows(editor, "download-ask", true)) << "Write asked nothing";
    ASSERT_TRUE(key(editor, "Escape"));
    EXPECT_TRUE(shows(editor, "download-ask", false)) << "Escape left the question up";
    EXPECT_TRUE(shows(editor, "posts-window", true)) << "Escape closed the post writer behind the question";
    ASSERT_TRUE(key(editor, "Escape"));
    EXPECT_TRUE(shows(editor, "posts-window", false));
}

// The tour's card blocks nothing: Space plays and the tour goes on; Escape then ends it.
TEST(FrontKeysE2E, SpaceWhileTheTourCardShowsPlaysAndTheTourGoesOn) {
    testsupport::EditorWindow editor(launch(testsupport::own_test_folder("front_keys_tour")));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(e2e::click_probe(editor, "menu-help"));
    ASSERT_TRUE(e2e::click_probe(editor, "menu-item-show-the-tour-again"));
    ASSERT_TRUE(shows(editor, "tour", true));
    ASSERT_TRUE(key(editor, "space"));
    EXPECT_TRUE(state_is(editor, "playing", true)) << "Space did not play while the tour's card shows";
    EXPECT_TRUE(shows(editor, "tour", true)) << "Space ended the tour";
    ASSERT_TRUE(key(editor, "space"));
    ASSERT_TRUE(state_is(editor, "playing", false));
    ASSERT_TRUE(key(editor, "Escape"));
    EXPECT_TRUE(shows(editor, "tour", false));
}

// Ctrl+N with the help over Home makes a project.
TEST(FrontKeysE2E, CtrlNWithTheHelpOpenMakesAProject) {
    testsupport::EditorWindow editor(launch(testsupport::own_test_folder("front_keys_help")));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(e2e::click_probe(editor, "back"));
    ASSERT_TRUE(shows(editor, "home-scroll", true));
    ASSERT_TRUE(e2e::click_probe(editor, "menu-help"));
    ASSERT_TRUE(e2e::click_probe(editor, "menu-item-features-and-shortcuts"));
    ASSERT_TRUE(state_is(editor, "helpOpen", true));
    ASSERT_TRUE(key(editor, "ctrl+n"));
    EXPECT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        return e2e::text(member(s, "screen")) == "Editor";
    })) << "Ctrl+N with the help open made no project";
}

}  // namespace
}  // namespace front_keys_e2e_test
