// The real editor under a private X server, on the fixture project: a clip clicked in the timeline,
// the Effects tool's "More…" opens the browser, and the pointer resting on a card (moved there by
// xdotool) plays its preview in the browser's preview box, which looks as in its reference picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/tests/e2e_fixture.hpp"
#include "gui/png.hpp"

namespace effects_browser_e2e_test {
namespace {

using e2e::click_probe;

namespace fs = std::filesystem;

TEST(EffectsBrowserE2E, RestingOnACardPlaysItsPreview) {
    const fs::path folder = testsupport::own_test_folder("effects_browser_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(click_probe(editor, "clip-c1"));
    ASSERT_TRUE(click_probe(editor, "ctx-effect"));
    ASSERT_TRUE(click_probe(editor, "tool-more"));
    ASSERT_TRUE(click_probe(editor, "browse-group-cinema"));  // its cards all stand in the panel's view
    const auto map = editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "browser-panel").has_value() && e2e::probe(m, "effect-cinema-bars").has_value();
    });
    ASSERT_TRUE(map);
    // The preview box stands before any card is under the pointer; resting on one brings its pictures.
    EXPECT_TRUE(e2e::probe(*map, "browser-preview").has_value());
    const e2e::Box card = *e2e::probe(*map, "effect-cinema-bars");
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", std::to_string(origin->first + card.cx()),
                                std::to_string(origin->second + card.cy())}));

    // Cinema bars hold still from the fifth picture on (the plain scene is the first four), so most of
    // each 2.2 s loop shows the scene with its bars.
    EXPECT_EQ(e2e::probe_against_reference(editor, "browser-preview", "e2e_effects_browser_preview"), "");
}

}  // namespace
}  // namespace effects_browser_e2e_test
