// The real editor under a private X server at 1280×720 and 1440×900: each drawer's main action is in
// view when the drawer opens, with no scrolling, and at its full height (a button squashed by a column
// short of room cuts its own words).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/window_shots.hpp"
#include "core/json.hpp"
#include "tests/support/editor_window.hpp"

namespace drawer_fold_e2e_test {
namespace {

using e2e::member;

struct Drawer {
    const char* rail;
    const char* action;
};
constexpr Drawer drawers[] = {{"rail-media", "import"},
                              {"rail-audio", "audio-add-mine"},
                              {"rail-captions", "make-captions"},
                              {"rail-text", "add-title"},
                              {"rail-voice", "voice-generate"}};

// The probe's visible and full boxes (x, y, w, h each) from a QA map.
std::optional<std::array<double, 8>> boxes(const core::JsonValue& map, std::string_view name) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* b = items ? member(*items, name) : nullptr;
    if (!b || !b->is_array() || b->as_array().size() < 8) return std::nullopt;
    std::array<double, 8> out{};
    for (std::size_t i = 0; i < 8; ++i) out[i] = b->as_array()[i].as_double();
    return out;
}

TEST(DrawerFoldE2E, EachDrawersMainActionIsInViewAtItsFullHeight) {
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"1280x720", 1280, 720}, {"1440x900", 1440, 900}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        const auto folder = testsupport::own_test_folder(std::string("drawer_fold_e2e_") + size.name);
        auto launch = e2e::fixture_launch(e2e::fixture_project(folder));
        launch.env = {{"VEXEL_WINDOW", size.name}};
        testsupport::EditorWindow editor(launch);
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        for (const Drawer& d : drawers) {
            SCOPED_TRACE(d.action);
            ASSERT_TRUE(e2e::click_probe(editor, d.rail));
            ASSERT_TRUE(e2e::settled_probe(editor, d.action)) << "the drawer does not show its main action";
            if (std::string_view(d.rail) == "rail-captions")
                e2e::keep_window_shot(editor, std::string("captions-drawer-") + size.name, size.width, size.height);
            const auto map = editor.qa_json("map");
            ASSERT_TRUE(map);
            const auto b = boxes(*map, d.action);
            ASSERT_TRUE(b);
            const auto& [vx, vy, vw, vh, fx, fy, fw, fh] = *b;
            EXPECT_GE(fh, 34.0) << "squashed";
            const auto near = [](double p, double q) { return std::abs(p - q) < 0.5; };
            EXPECT_TRUE(near(vx, fx) && near(vy, fy) && near(vw, fw) && near(vh, fh))
                << "out of view: visible " << vx << "," << vy << " " << vw << "x" << vh << " of " << fx << "," << fy
                << " " << fw << "x" << fh;
        }
    }
}

}  // namespace
}  // namespace drawer_fold_e2e_test
