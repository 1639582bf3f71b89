// The real editor under a private X server: a title put in from the text drawer is selected, the
// "In" chip of its card (behind "More…") opens the animation list over the stage, and a click on a chip is in QA
// "project" as the title's entrance.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "core/forms/text_style.hpp"

namespace anim_picker_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::click_probe;
using e2e::member;

// The entrance of the project's one title; none without exactly one.
std::optional<core::Anim> title_entrance(const core::JsonValue& project) {
    std::optional<core::Anim> found;
    int titles = 0;
    for (const auto& [id, clip] : member(project, "clips")->as_object()) {
        if (e2e::text(member(clip, "type")) != "text") continue;
        ++titles;
        const core::JsonValue* style = member(clip, "style");
        found = style ? core::TextStyle::merge_json(core::TextStyle::default_style(), *style).anim_in
                      : core::TextStyle::default_style().anim_in;
    }
    return titles == 1 ? found : std::nullopt;
}

TEST(AnimPickerE2E, TheInChipOpensTheListAndAChoiceIsInTheProject) {
    const fs::path folder = testsupport::own_test_folder("anim_picker_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(click_probe(editor, "rail-text"));
    ASSERT_TRUE(click_probe(editor, "template-1"));
    const auto added =
        editor.wait_for("project", [](const core::JsonValue& p) { return title_entrance(p).has_value(); });
    ASSERT_TRUE(added);
    std::string title;
    for (const auto& [id, clip] : member(*added, "clips")->as_object())
        if (e2e::text(member(clip, "type")) == "text") title = id;
    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));  // typing on the canvas ends
    // The title is selected on the timeline, as a person would.
    ASSERT_TRUE(click_probe(editor, "clip-" + title));
    ASSERT_TRUE(
        editor.wait_for("state", [&](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == title; }));

    // In Simple mode the title's card keeps its In and Out chips behind "More…".
    ASSERT_TRUE(click_probe(editor, "text-more"));
    // The chips stand below the panel's fold: the wheel over the panel brings them into view.
    const auto more = e2e::probe(*editor.qa_json("map"), "text-more");
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(more && origin);
    ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", std::to_string(origin->first + more->cx()),
                                std::to_string(origin->second + more->cy())}));
    const auto in_view = [](const core::JsonValue& m) {
        const auto b = e2e::probe(m, "anim-in");
        return b && b->h > 10 && b->y + b->h < 880;
    };
    for (int i = 0; i < 20 && !in_view(*editor.qa_json("map")); ++i) ASSERT_TRUE(editor.xdotool({"click", "5"}));
    ASSERT_TRUE(editor.wait_for("map", in_view));
    ASSERT_TRUE(click_probe(editor, "anim-in"));
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "anim-picker").has_value(); }));
    ASSERT_TRUE(click_probe(editor, "anim-choice-bounce"));
    const auto project =
        editor.wait_for("project", [](const core::JsonValue& p) { return title_entrance(p) == core::Anim::Bounce; });
    EXPECT_TRUE(project) << "the title's entrance did not become bounce";
    ASSERT_TRUE(click_probe(editor, "anim-picker-x"));
    EXPECT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return !e2e::probe(m, "anim-picker").has_value(); }));
}

}  // namespace
}  // namespace anim_picker_e2e_test
