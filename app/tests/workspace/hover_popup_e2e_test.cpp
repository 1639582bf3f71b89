// A pop-up a hover opened goes with its owner in the real editor under a private X server: the
// Transition tool's preview card, opened by resting on a kind, goes when Escape closes the tool under
// the resting pointer, and stays gone through later moves.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace hover_popup_e2e_test {
namespace {

TEST(HoverPopupE2E, ATransitionsPreviewCardGoesWhenEscapeClosesTheToolUnderTheRestingPointer) {
    const auto folder = testsupport::own_test_folder("hover_popup_e2e");
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env.emplace_back("VEXEL_WINDOW", "1440x900");
    testsupport::EditorWindow editor(std::move(launch));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    ASSERT_TRUE(e2e::click_until(editor, "clip-c2", "state", [](const core::JsonValue& s) {
        return e2e::text(e2e::member(s, "selection")) == "c2";
    }));
    ASSERT_TRUE(e2e::click_probe(editor, "ctx-transition"));
    const std::optional<e2e::Box> wipe = e2e::settled_probe(editor, "transition-wipe");
    ASSERT_TRUE(wipe) << "the Transition tool shows no Wipe";
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    ASSERT_TRUE(editor.xdotool(
        {"mousemove", std::to_string(origin->first + wipe->cx()), std::to_string(origin->second + wipe->cy())}));
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "transition-preview").has_value();
    })) << "resting on Wipe opened no preview card";

    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return !e2e::probe(m, "transition-wipe"); }))
        << "Escape left the Transition tool open";
    const auto gone = [&] {
        const auto m = editor.qa_json("map");
        return m && !e2e::probe(*m, "transition-preview");
    };
    EXPECT_TRUE(editor.wait_until(gone, std::chrono::seconds(10))) << "the Wipe card outlived the tool that opened it";
    // Moves afterwards find nothing to bring it back.
    ASSERT_TRUE(editor.xdotool({"mousemove_relative", "--", "3", "2"}));
    EXPECT_TRUE(gone()) << "a pointer move brought the Wipe card back";
}

}  // namespace
}  // namespace hover_popup_e2e_test
