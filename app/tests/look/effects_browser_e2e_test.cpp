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
    // The pointer rests on the card: the preview box comes, and with it the card's pictures.
    const e2e::Box card = *e2e::probe(*map, "effect-cinema-bars");
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", std::to_string(origin->first + card.cx()),
                                std::to_string(origin->second + card.cy())}));
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "browser-preview").has_value(); }));

    // Cinema bars hold still from the fifth picture on (the plain scene is the first four), so most of
    // each 2.2 s loop shows the scene with its bars.
    const fs::path reference = fs::path(APP_TEST_DATA_DIR) / "e2e_effects_browser_preview.png";
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        const auto crop = e2e::probe_picture(editor, "browser-preview");
        ASSERT_TRUE(crop);
        ASSERT_TRUE(gui::write_png(*crop, reference).has_value());
    }
    std::string last = "no picture";
    const bool matched = editor.wait_until(
        [&] {
            const auto crop = e2e::probe_picture(editor, "browser-preview");
            if (!crop) return false;
            const auto verdict = gui::images_match(*crop, reference, 12, 0.01);
            if (verdict) return true;
            last = verdict.error();
            (void)gui::write_png(*crop, fs::path(testing::TempDir()) / "e2e_effects_browser_preview_actual.png");
            return false;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(matched) << last;
}

}  // namespace
}  // namespace effects_browser_e2e_test
