// The real editor under a private X server: xdotool drags on the keyframe graph and on the speed-ramp
// graph change the clip while the button is held, and each release leaves one undo entry; a press
// and release that changes nothing leaves none.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace clip_graphs_e2e_test {
namespace {

using e2e::member;
using e2e::number;

// An item's visible and full bounds: x, y, w, h twice.
const core::JsonArray* item(const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* r = items ? member(*items, probe) : nullptr;
    return r && r->is_array() && r->as_array().size() >= 8 ? &r->as_array() : nullptr;
}

bool fully_shown(const core::JsonValue& map, std::string_view probe) {
    const core::JsonArray* b = item(map, probe);
    return b && (*b)[3].as_double() > 0 && std::abs((*b)[3].as_double() - (*b)[7].as_double()) < 0.5;
}

const core::JsonValue* clip_c1(const core::JsonValue& project) {
    const core::JsonValue* clips = member(project, "clips");
    return clips ? member(*clips, "c1") : nullptr;
}

std::size_t scale_keys(const core::JsonValue& project) {
    const core::JsonValue* c = clip_c1(project);
    const core::JsonValue* k = c ? member(*c, "keyframes") : nullptr;
    const core::JsonValue* s = k ? member(*k, "scale") : nullptr;
    return s && s->is_array() ? s->as_array().size() : 0;
}

double ramp_point(const core::JsonValue& project, std::size_t i) {
    const core::JsonValue* c = clip_c1(project);
    const core::JsonValue* r = c ? member(*c, "speedRamp") : nullptr;
    return r && r->is_array() && r->as_array().size() > i ? number(&r->as_array()[i]) : std::nan("");
}

struct Editor {
    testsupport::EditorWindow& w;

    double undo_count() {
        const auto s = w.qa_json("state");
        return s ? number(member(*s, "undo")) : std::nan("");
    }
    // The item's bounds once it shows whole, scrolling the inspector for it when needed.
    std::optional<std::vector<double>> shown(const std::string& probe) {
        for (int turn = 0; turn < 12; ++turn) {
            auto map = w.wait_for(
                "map", [&](const core::JsonValue& m) { return item(m, probe) != nullptr; },
                std::chrono::seconds(turn == 0 ? 10 : 2));
            if (!map) map = w.qa_json("map");
            if (!map) return std::nullopt;
            const core::JsonArray* b = item(*map, probe);
            if (b && fully_shown(*map, probe))
                return std::vector<double>{(*b)[4].as_double(), (*b)[5].as_double(), (*b)[6].as_double(),
                                           (*b)[7].as_double()};
            const core::JsonArray* panel = item(*map, "inspector");
            if (!panel) continue;
            // Cut at the top: scroll up; otherwise down.
            const std::string wheel = b && (*b)[5].as_double() < (*b)[1].as_double() ? "4" : "5";
            const int x = static_cast<int>((*panel)[0].as_double() + (*panel)[2].as_double() / 2);
            const int y = static_cast<int>((*panel)[1].as_double() + (*panel)[3].as_double() / 2);
            if (!w.xdotool({"search", "--sync", "--name", "^Korvane$", "mousemove", "--window", "%1", std::to_string(x),
                            std::to_string(y), "click", "--repeat", "3", wheel}))
                return std::nullopt;
        }
        return std::nullopt;
    }
    bool click_item(const std::string& probe) {
        const auto b = shown(probe);
        return b && w.click("Korvane", (*b)[0] + (*b)[2] / 2, (*b)[1] + (*b)[3] / 2);
    }
    // Moves to (x0, y0), presses, and moves in steps to (x1, y1) with the button held.
    bool press_and_move(int x0, int y0, int x1, int y1) {
        std::vector<std::string> args{"search",           "--sync",    "--name", "^Korvane$",
                                      "mousemove",        "--window",  "%1",     std::to_string(x0),
                                      std::to_string(y0), "mousedown", "1"};
        for (int step = 1; step <= 6; ++step) {
            for (const std::string& s :
                 {std::string("sleep"), std::string("0.03"), std::string("mousemove"), std::string("--window"),
                  std::string("%1"), std::to_string(x0 + (x1 - x0) * step / 6),
                  std::to_string(y0 + (y1 - y0) * step / 6)})
                args.push_back(s);
        }
        // The window takes in the last move before the button goes up, as a person's hand would.
        args.emplace_back("sleep");
        args.emplace_back("0.1");
        return w.xdotool(args);
    }
    bool release() { return w.xdotool({"mouseup", "1"}); }
};

TEST(ClipGraphsE2E, DragsOnTheKeyframeAndRampGraphsAreLiveAndOneUndoEntryEach) {
    shell_test::TempDir files;
    const std::filesystem::path path = e2e::one_clip_project(files.path, "graphs.korvane", 160, 120);

    testsupport::EditorWindow window(
        {.program = KORVANE_EXE, .args = {path.string()}, .env = {{"VEXEL_MODE", "advanced"}}});
    if (window.no_display()) GTEST_SKIP() << window.failure();
    ASSERT_TRUE(window.ready()) << window.failure();
    Editor editor{window};
    ASSERT_TRUE(editor.click_item("clip-c1"));

    // The keyframe graph: a press on empty graph adds keys, the drag moves the new one.
    const auto graph = editor.shown("key-graph");
    ASSERT_TRUE(graph) << "the keyframe graph never showed whole";
    const double undo0 = editor.undo_count();
    const int gx = static_cast<int>((*graph)[0]), gy = static_cast<int>((*graph)[1]);
    const int gw = static_cast<int>((*graph)[2]), gh = static_cast<int>((*graph)[3]);
    ASSERT_TRUE(editor.press_and_move(gx + gw / 2, gy + gh / 2, gx + gw * 3 / 4, gy + gh / 4));
    const auto live = window.wait_for("project", [](const core::JsonValue& pr) { return scale_keys(pr) == 2; });
    ASSERT_TRUE(live) << "no keys while the button was held";
    EXPECT_EQ(editor.undo_count(), undo0);
    ASSERT_TRUE(editor.release());
    ASSERT_TRUE(
        window.wait_for("state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo0 + 1; }));
    // Pressing the moved key and letting go changes nothing.
    ASSERT_TRUE(editor.press_and_move(gx + gw * 3 / 4, gy + gh / 4, gx + gw * 3 / 4, gy + gh / 4));
    ASSERT_TRUE(editor.release());

    // The ramp graph: the middle point dragged to the top is 5x while held.
    ASSERT_TRUE(editor.click_item("tab-speed"));
    ASSERT_TRUE(editor.click_item("sec-speed-ramp"));
    const auto ramp = editor.shown("ramp-graph");

    ASSERT_TRUE(ramp) << "the ramp graph never showed whole";
    const int rx = static_cast<int>((*ramp)[0] + (*ramp)[2] / 2), ry = static_cast<int>((*ramp)[1] + (*ramp)[3] / 2);
    ASSERT_TRUE(editor.press_and_move(rx, ry, rx, static_cast<int>((*ramp)[1]) - 30));
    ASSERT_TRUE(window.wait_for("project", [](const core::JsonValue& pr) { return ramp_point(pr, 2) == 5.0; }))
        << "the ramp did not follow the pointer";
    EXPECT_EQ(editor.undo_count(), undo0 + 1);  // the key press without a move left nothing
    ASSERT_TRUE(editor.release());
    ASSERT_TRUE(
        window.wait_for("state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo0 + 2; }));
    const auto project = window.qa_json("project");
    ASSERT_TRUE(project);
    EXPECT_EQ(ramp_point(*project, 0), 1.0);
    EXPECT_EQ(ramp_point(*project, 2), 5.0);
    EXPECT_EQ(scale_keys(*project), 2u);
}

}  // namespace
}  // namespace clip_graphs_e2e_test
