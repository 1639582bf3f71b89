// The real editor under a private X server: a blank project started from Home through the format
// chooser, clicked with xdotool at the places the QA map reports, and the window's picture compared
// with the headless render of the same state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/tests/main_frame_support.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/json.hpp"
#include "tests/support/editor_window.hpp"

namespace window_frame_e2e_test {
namespace {

using testsupport::EditorLaunch;
using testsupport::EditorWindow;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}

std::string text_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_string() ? m->as_string() : std::string();
}

// The centre of a probe's visible part in the map reply.
std::optional<gui::Point> probe_centre(const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* b = items ? member(*items, probe) : nullptr;
    if (!b || !b->is_array() || b->as_array().size() < 4) return std::nullopt;
    const auto& a = b->as_array();
    return gui::Point{static_cast<float>(a[0].as_double() + a[2].as_double() / 2),
                      static_cast<float>(a[1].as_double() + a[3].as_double() / 2)};
}

bool click_probe(EditorWindow& editor, std::string_view probe) {
    const auto map =
        editor.wait_for("map", [&](const core::JsonValue& m) { return probe_centre(m, probe).has_value(); });
    if (!map) return false;
    const gui::Point at = *probe_centre(*map, probe);
    return editor.xdotool({"search", "--name", "Korvane", "mousemove", "--window", "%1", std::to_string(int(at.x)),
                           std::to_string(int(at.y)), "click", "1"});
}

TEST(WindowFrameE2E, BlankProjectThroughTheFormatChooserLooksAsRenderedHeadless) {
    EditorWindow editor(EditorLaunch{.program = KORVANE_EXE, .screen_width = 1440, .screen_height = 900});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // The window at the screen's corner, so that the screen's picture starts with it.
    ASSERT_TRUE(editor.xdotool({"search", "--name", "Korvane", "windowmove", "%1", "0", "0"}));

    const auto home = editor.wait_for("map", [](const core::JsonValue& m) {
        return probe_centre(m, "start-blank") && probe_centre(m, "home-drop-area") && probe_centre(m, "quick-0");
    });
    ASSERT_TRUE(home);
    EXPECT_EQ(text_of(*editor.qa_json("state"), "screen"), "Home");

    ASSERT_TRUE(click_probe(editor, "start-blank"));
    ASSERT_TRUE(click_probe(editor, "fmt-youtube"));
    const auto state =
        editor.wait_for("state", [](const core::JsonValue& s) { return text_of(s, "screen") == "Editor"; });
    ASSERT_TRUE(state) << editor.stderr_text();
    EXPECT_EQ(text_of(*state, "aspect"), "Landscape");
    EXPECT_EQ(text_of(*state, "saveStatus"), "All changes saved ✓");
    EXPECT_EQ(text_of(*state, "name"), "Untitled");

    // The same state drawn headless at the window's size.
    const auto map = editor.qa_json("map");
    ASSERT_TRUE(map);
    const auto& viewport = member(*map, "viewport")->as_array();
    const float width = static_cast<float>(viewport[0].as_double());
    const float height = static_cast<float>(viewport[1].as_double());
    core::Project blank = core::new_project("Untitled");
    blank.settings.aspect = core::FrameFormat::Landscape;
    frame_test::MainFrame headless({width, height}, /*editor=*/true, blank, nullptr, /*menu_bar=*/true);
    // The timeline's zoom is part of the state the real window reached (a new project is fitted).
    const core::JsonValue* zoom = member(*state, "zoom");
    ASSERT_TRUE(zoom && zoom->is_number());
    headless.update([z = static_cast<float>(zoom->as_double())](app::Vexel& v) {
        timeline_of(v).timeline_zoom = z;
        timeline_of(v).pending_fit = false;
    });
    const gui::BgraImage expected = headless.kit.t.snapshot();

    const auto shot = editor.screenshot();
    ASSERT_TRUE(shot);
    ASSERT_GE(shot->width, int(width));
    ASSERT_GE(shot->height, int(height));
    // Anti-aliased edges may differ a little between the two surfaces; everything else is the same.
    long differing = 0;
    for (int y = 0; y < int(height); ++y)
        for (int x = 0; x < int(width); ++x) {
            const std::uint32_t a = shot->rgb(x, y);
            const std::uint32_t b = expected.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF;
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4) {
                    ++differing;
                    break;
                }
        }
    EXPECT_LE(differing, long(width * height / 1000)) << differing << " pixels differ";
}

}  // namespace
}  // namespace window_frame_e2e_test
