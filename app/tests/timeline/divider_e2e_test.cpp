// The timeline divider in the real editor under a private X server: it starts from a ui.json with a
// height no drag can give (ignored, not rewritten); dragging it up 40 px makes the timeline 40 px
// taller while the button is still held, the release writes ui.json, drags past either limit stop
// there, and a double click writes null and brings the default height back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace divider_e2e_test {
namespace {

using namespace std::chrono_literals;

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string layout_text(const std::string& height) { return "{\n  \"timelineHeight\": " + height + "\n}"; }

TEST(DividerE2E, DraggingResizesTheTimelineLiveAndTheReleaseWritesUiJson) {
    const auto folder = testsupport::own_test_folder("divider_e2e");
    std::filesystem::remove_all(folder);
    const auto data = folder / "data";
    std::filesystem::create_directories(data / "Projects");
    const std::string damaged = R"({"timelineHeight": 5})";
    std::ofstream(data / "ui.json") << damaged;
    auto launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env.emplace_back("VEXEL_DATA_DIR", (data / "Projects").string());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto boxes = [&] {
        return editor.wait_for("map", [](const core::JsonValue& m) {
            return e2e::probe(m, "timeline-divider") && e2e::probe(m, "timeline") && e2e::probe(m, "clip-c1");
        });
    };
    const auto first = boxes();
    ASSERT_TRUE(first);
    const e2e::Box divider = *e2e::probe(*first, "timeline-divider");
    const double body = e2e::probe(*first, "timeline")->h;
    // The damaged file gave the default height and is left as it was.
    EXPECT_EQ(read_text(data / "ui.json"), damaged);

    const int x = divider.cx(), y = divider.cy();
    const auto s = [](double v) { return std::to_string(static_cast<int>(v)); };
    ASSERT_TRUE(editor.xdotool({"search",   "--sync", "--name",    "^Korvane$", "mousemove", "--window", "%1",
                                s(x),       s(y),     "mousedown", "1",         "sleep",     "0.05",     "mousemove",
                                "--window", "%1",     s(x),        s(y - 20),   "sleep",     "0.05",     "mousemove",
                                "--window", "%1",     s(x),        s(y - 40)}));
    // Live: the panel is taller before the button comes up, and nothing is written yet.
    const auto held = editor.wait_for(
        "map",
        [&](const core::JsonValue& m) {
            const auto t = e2e::probe(m, "timeline");
            return t && t->h == body + 40.0;
        },
        10s);
    ASSERT_TRUE(held) << "the timeline did not follow the pointer";
    EXPECT_EQ(e2e::probe(*held, "timeline-divider")->y, divider.y - 40.0);
    EXPECT_EQ(read_text(data / "ui.json"), damaged);
    ASSERT_TRUE(editor.xdotool({"mouseup", "1"}));
    ASSERT_TRUE(editor.wait_until([&] { return read_text(data / "ui.json") == layout_text("276.0"); }, 10s))
        << read_text(data / "ui.json");

    // Far down stops at 140 px; far up at the window's 900 px less 316.
    const auto drag_to = [&](int to_y) {
        const auto map = boxes();
        if (!map) return false;
        const e2e::Box d = *e2e::probe(*map, "timeline-divider");
        return editor.xdotool({"search", "--sync",    "--name",   "^Korvane$", "mousemove", "--window",
                               "%1",     s(d.cx()),   s(d.cy()),  "mousedown", "1",         "sleep",
                               "0.05",   "mousemove", "--window", "%1",        s(d.cx()),   std::to_string(to_y),
                               "sleep",  "0.05",      "mouseup",  "1"});
    };
    ASSERT_TRUE(drag_to(895));
    EXPECT_TRUE(editor.wait_until([&] { return read_text(data / "ui.json") == layout_text("140.0"); }, 10s))
        << read_text(data / "ui.json");
    ASSERT_TRUE(drag_to(2));
    EXPECT_TRUE(editor.wait_until([&] { return read_text(data / "ui.json") == layout_text("584.0"); }, 10s))
        << read_text(data / "ui.json");

    // A double click forgets the chosen height.
    const auto tall = boxes();
    ASSERT_TRUE(tall);
    const e2e::Box d = *e2e::probe(*tall, "timeline-divider");
    ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "mousemove", "--window", "%1", s(d.cx()),
                                s(d.cy()), "click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(editor.wait_until([&] { return read_text(data / "ui.json") == layout_text("null"); }, 10s))
        << read_text(data / "ui.json");
    EXPECT_TRUE(editor.wait_for(
        "map",
        [&](const core::JsonValue& m) {
            const auto t = e2e::probe(m, "timeline");
            return t && t->h == body;
        },
        10s))
        << "the default height did not come back";
}

}  // namespace
}  // namespace divider_e2e_test
