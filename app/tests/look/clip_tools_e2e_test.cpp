// The colour wheels and the curve box in the real editor under a private X server, in Advanced mode on
// the fixture project: xdotool drags on the inspector's Colour tab change the clip's grade and curves,
// each drag one more undo entry, and a wheel drag that leaves its box keeps following the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/e2e_fixture.hpp"

namespace clip_tools_e2e_test {
namespace {

using e2e::member;
using e2e::number;

// A left-button drag through `points` (window pixels), with short pauses so every move is seen.
std::vector<std::string> drag_args(const std::vector<std::pair<int, int>>& points) {
    std::vector<std::string> args{"search", "--sync", "--name", "^Korvane$"};
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (const std::string& s : {std::string("mousemove"), std::string("--window"), std::string("%1"),
                                     std::to_string(points[i].first), std::to_string(points[i].second)})
            args.push_back(s);
        if (i == 0) args.insert(args.end(), {"mousedown", "1"});
        args.insert(args.end(), {"sleep", "0.04"});
    }
    args.insert(args.end(), {"mouseup", "1"});
    return args;
}

// The first point of one of the clip's curve lists, stored as an [x, y] pair.
std::optional<std::pair<double, double>> first_point(const core::JsonValue& clip, std::string_view channel) {
    const core::JsonValue* curves = member(clip, "curves");
    const core::JsonValue* list = curves ? member(*curves, channel) : nullptr;
    if (!list || !list->is_array() || list->as_array().empty()) return std::nullopt;
    const core::JsonValue& p = list->as_array()[0];
    if (!p.is_array() || p.as_array().size() < 2) return std::nullopt;
    return std::pair{p.as_array()[0].as_double(), p.as_array()[1].as_double()};
}

TEST(ClipToolsE2E, WheelAndCurveDragsChangeTheGradeWithOneUndoEntryEach) {
    const auto folder = testsupport::own_test_folder("clip_tools_e2e");
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env.emplace_back("VEXEL_MODE", "advanced");
    // Tall enough for the curve box and the scope tabs under it.
    for (auto& [key, value] : launch.env)
        if (key == "VEXEL_WINDOW") value = "1600x1050";
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    // The grade goes to the selected clip: the click must have selected c2 before the tools are used.
    ASSERT_TRUE(e2e::click_until(editor, "clip-c2", "state", [](const core::JsonValue& s) {
        return e2e::text(member(s, "selection")) == "c2";
    })) << "c2 was never selected";
    const auto click_probe = [&](std::string_view name) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
        ASSERT_TRUE(map) << name << " never showed";
        const e2e::Box b = *e2e::probe(*map, name);
        ASSERT_TRUE(editor.click("Korvane", b.cx(), b.cy())) << name;
    };
    // A header lower down is wheeled into the inspector's view first; the map is read again until
    // the header sits inside it.
    const auto reveal = [&](std::string_view header) {
        const auto inside = [&](const core::JsonValue& m) {
            const std::optional<e2e::Box> panel = e2e::probe(m, "inspector");
            const std::optional<e2e::Box> b = e2e::probe(m, header);
            return panel && b && b->y >= panel->y && b->y + b->h <= panel->y + panel->h;
        };
        for (int turn = 0; turn < 12; ++turn) {
            const auto map =
                editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "inspector").has_value(); });
            ASSERT_TRUE(map) << "the inspector never showed";
            if (inside(*map)) return;
            const auto origin = editor.window_origin("Korvane");
            ASSERT_TRUE(origin);
            const e2e::Box panel = *e2e::probe(*map, "inspector");
            const int x = origin->first + panel.cx(), y = origin->second + panel.cy();
            const std::optional<e2e::Box> was = e2e::probe(*map, header);
            ASSERT_TRUE(editor.xdotool(
                {"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "--repeat", "3", "5"}));
            // The wheel has taken effect once the header has moved (or come into the map).
            ASSERT_TRUE(editor.wait_for("map",
                                        [&](const core::JsonValue& m) {
                                            const std::optional<e2e::Box> now = e2e::probe(m, header);
                                            return inside(m) || now.has_value() != was.has_value() ||
                                                   (now && was && now->y != was->y);
                                        }))
                << header << " did not move";
        }
        FAIL() << header << " never came into view";
    };
    click_probe("tab-colour");
    // The tab opens on its long first section; the next header is further down.
    reveal("sec-colour-wheels");
    click_probe("sec-colour-wheels");
    const auto wheels =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "wheel-0").has_value(); });
    ASSERT_TRUE(wheels) << "the colour wheels never showed";
    const e2e::Box wheel = *e2e::probe(*wheels, "wheel-0");
    EXPECT_EQ(wheel.w, 78.0);

    const auto undo_count = [&] { return number(member(*editor.qa_json("state"), "undo")); };
    const double undo_before = undo_count();
    // From the centre up and right, then out past the box's right edge: the puck ends on the rim.
    const int cx = static_cast<int>(wheel.x + 39), cy = static_cast<int>(wheel.y + 39);
    ASSERT_TRUE(
        editor.xdotool(drag_args({{cx, cy}, {cx + 10, cy - 10}, {cx + 20, cy - 20}, {cx + 60, cy}, {cx + 90, cy}})));
    // The drag has ended once its undo entry is there; its grade is then on the clip.
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
        return number(member(s, "undo")) >= undo_before + 1;
    })) << "no undo entry after the wheel drag";
    const auto graded = editor.qa_json("project");
    ASSERT_TRUE(graded);
    EXPECT_EQ(undo_count(), undo_before + 1);
    const core::JsonValue* grade = member(*e2e::clip_of(*graded, "c2"), "grade");
    ASSERT_TRUE(grade) << "the clip has no grade; state: " << editor.qa("state").value_or("(no answer)");
    const core::JsonValue* shadows = member(*grade, "shadows");
    ASSERT_TRUE(shadows);
    EXPECT_NEAR(number(member(*shadows, "x")), 1.0, 0.01);
    EXPECT_NEAR(number(member(*shadows, "y")), 0.0, 0.05);

    // The curve box: a press in the middle adds a point there, the drag lifts it to 0.8.
    reveal("sec-curves---scopes");
    click_probe("sec-curves---scopes");
    const auto curves =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "curve-box").has_value(); });
    ASSERT_TRUE(curves) << "the curve box never showed";
    const e2e::Box box = *e2e::probe(*curves, "curve-box");
    const int bx = box.cx(), by = box.cy();
    ASSERT_TRUE(editor.xdotool(drag_args({{bx, by}, {bx, by - 20}, {bx, by - 40}, {bx, by - 60}})));
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
        return number(member(s, "undo")) == undo_before + 2;
    })) << "no undo entry after the curve drag";
    const auto curved = editor.qa_json("project");
    ASSERT_TRUE(curved);
    const auto point = first_point(*e2e::clip_of(*curved, "c2"), "master");
    ASSERT_TRUE(point) << "the clip has no master curve";
    EXPECT_NEAR(point->first, 0.5, 0.02);
    EXPECT_NEAR(point->second, 0.8, 0.02);

    // A scope tab shows the scope box under the curves.
    click_probe("scope-hist");
    const auto scoped =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "scope").has_value(); });
    EXPECT_TRUE(scoped) << "the scope box never showed";
}

}  // namespace
}  // namespace clip_tools_e2e_test
