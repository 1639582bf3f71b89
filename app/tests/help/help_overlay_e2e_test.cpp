// The real editor under a private X server: the top bar's "Find a tool" button opens help on its
// features tab, a search word typed with the keyboard keeps the matching cards, and the window looks
// as in its reference picture; Escape in the search closes help again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/tests/e2e_fixture.hpp"
#include "gui/png.hpp"

namespace help_overlay_e2e_test {
namespace {

using e2e::click_probe;
using e2e::probe_picture;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(HelpOverlayE2E, FindAToolOpensHelpASearchKeepsItsCardsAndEscapeCloses) {
    const fs::path folder = testsupport::own_test_folder("help_overlay_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(click_probe(editor, "shortcuts"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* open = e2e::member(s, "helpOpen");
        return open && open->is_bool() && open->as_bool();
    }));
    ASSERT_TRUE(click_probe(editor, "help-search"));
    ASSERT_TRUE(editor.xdotool({"type", "--delay", "40", "captions"}));
    // Every card of the search is drawn once the reveal has caught up; the how-to block is gone.
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "feature-save-captions-as-srt").has_value() &&
               e2e::probe(m, "feature-automatic-captions").has_value() && !e2e::probe(m, "howto-short").has_value() &&
               !e2e::probe(m, "feature-free-music").has_value();
    })) << editor.stderr_text();

    EXPECT_EQ(e2e::probe_against_reference(editor, "shortcuts-window", "e2e_help_features_search"), "");

    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
    EXPECT_TRUE(editor.wait_for(
        "map", [](const core::JsonValue& m) { return !e2e::probe(m, "shortcuts-window").has_value(); }));
}

}  // namespace
}  // namespace help_overlay_e2e_test
