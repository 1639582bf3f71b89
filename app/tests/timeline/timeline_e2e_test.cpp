// The real editor under a private X server on a fixture project (two generated clips and a sine
// tone): a clip bar found through the QA map is dragged 100 px with xdotool; the project then holds
// a new start on the frame grid and one more undo entry, and a screenshot shows the ruler, the
// playhead and the bars with their filmstrip pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace timeline_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;
using e2e::number;

TEST(TimelineE2E, DraggingABarMovesItWithOneUndoEntryAndTheBarsShowFilmstrips) {
    const auto folder = testsupport::own_test_folder("timeline_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // The bars show once the timeline has laid itself out and fitted the project.
    const auto map = editor.wait_for("map", [&](const core::JsonValue& m) {
        return e2e::probe(m, "clip-c2") && e2e::probe(m, "playhead") && e2e::probe(m, "timeline");
    });
    ASSERT_TRUE(map);
    // Read once the fit is over: a press on a bar drawn before it could land on its trim grip.
    const std::optional<e2e::Box> settled = e2e::fitted_clip_bar(editor, "c2");
    ASSERT_TRUE(settled);
    const e2e::Box bar = *settled;
    const int x = static_cast<int>(bar.x + std::min(20.0, bar.w / 2)), y = bar.cy();
    const auto before = editor.qa_json("state");
    ASSERT_TRUE(before);
    const double undo_before = number(member(*before, "undo"));

    std::vector<std::string> args{"search", "--sync",          "--name",          "^Korvane$", "mousemove", "--window",
                                  "%1",     std::to_string(x), std::to_string(y), "mousedown", "1"};
    for (int step = 1; step <= 10; ++step) {
        for (const std::string& a :
             {std::string("sleep"), std::string("0.03"), std::string("mousemove"), std::string("--window"),
              std::string("%1"), std::to_string(x + step * 10), std::to_string(y)})
            args.push_back(a);
    }
    for (const char* a : {"sleep", "0.05", "mouseup", "1"}) args.emplace_back(a);
    ASSERT_TRUE(editor.xdotool(args));

    // The release moves the clip and records the move in one step: the test waits for the move itself.
    const auto moved = editor.wait_for("project", [](const core::JsonValue& p) {
        const core::JsonValue* c2 = e2e::clip_of(p, "c2");
        return c2 && number(member(*c2, "start")) != 3.0;
    });
    ASSERT_TRUE(moved) << "the drag did not move the clip; state: " << editor.qa("state").value_or("(no answer)");
    EXPECT_EQ(number(member(*editor.qa_json("state"), "undo")), undo_before + 1);
    const double now = number(member(*e2e::clip_of(*moved, "c2"), "start"));
    EXPECT_GT(now, 3.0);
    EXPECT_NEAR(now * 30.0, std::round(now * 30.0), 1e-6);

    // The ruler's colour and the playhead's red are on the screen, and the first bar's filmstrip
    // fills with the many colours of the generated picture once its frames arrive.
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    const auto strip_map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "filmstrip-c1").has_value(); });
    ASSERT_TRUE(strip_map);
    const e2e::Box strip = *e2e::probe(*strip_map, "filmstrip-c1");
    int ruler = 0, playhead = 0;
    std::size_t colours = 0;
    ASSERT_TRUE(editor.wait_until(
        [&] {
            const auto shot = editor.screenshot();
            if (!shot) return false;
            ruler = playhead = 0;
            for (int py = 0; py < shot->height; py += 2)
                for (int px = 0; px < shot->width; px += 2) {
                    const std::uint32_t c = shot->rgb(px, py);
                    ruler += c == 0x15171B;
                    playhead += c == 0xFF4D5E;
                }
            std::set<std::uint32_t> seen;
            for (int py = static_cast<int>(strip.y) + 2; py < static_cast<int>(strip.y + strip.h) - 2; py += 2)
                for (int px = static_cast<int>(strip.x) + 2; px < static_cast<int>(strip.x + strip.w) - 2; px += 2)
                    seen.insert(shot->rgb(origin->first + px, origin->second + py));
            colours = seen.size();
            return colours > 40;
        },
        20s))
        << colours << " colours in the filmstrip";
    EXPECT_GT(ruler, 100);
    EXPECT_GT(playhead, 10);
}

}  // namespace
}  // namespace timeline_e2e_test
