// The real editor under a private X server in Advanced mode: a project with one video clip is opened
// from the command line, the clip is selected on the timeline, the inspector shows with its tabs and
// the size slider, and an xdotool drag from the track's left end past its right end sets the clip's
// size to the largest with one more undo entry.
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

namespace inspector_e2e_test {
namespace {

using e2e::member;
using e2e::number;

// Finds a probe's box, [x, y, width, height], under "items". Null stands for a missing or too
// short entry, so the result also serves as a condition while waiting. It points into `map`, which
// must outlive it.
const core::JsonArray* item(const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* r = items ? member(*items, probe) : nullptr;
    return r && r->is_array() && r->as_array().size() >= 4 ? &r->as_array() : nullptr;
}

// Reads clip "c1"'s size from either form of "transform": the third number of an array, or the
// "scale" member of an object. Without a transform it gives NaN, which equals nothing, so the
// check at the end fails rather than passing by chance.
double clip_scale(const core::JsonValue& project) {
    const core::JsonValue* clips = member(project, "clips");
    const core::JsonValue* clip = clips ? member(*clips, "c1") : nullptr;
    const core::JsonValue* t = clip ? member(*clip, "transform") : nullptr;
    if (t && t->is_array() && t->as_array().size() >= 3) return number(&t->as_array()[2]);
    return t ? number(member(*t, "scale")) : std::nan("");
}

TEST(InspectorE2E, DraggingTheSizeSliderAcrossSetsTheLargestSizeWithOneUndoEntry) {
    shell_test::TempDir files;
    const std::filesystem::path path = e2e::one_clip_project(files.path, "inspector.korvane", 320, 240);

    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .args = {path.string()}, .env = {{"VEXEL_MODE", "advanced"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto timeline =
        editor.wait_for("map", [](const core::JsonValue& m) { return item(m, "clip-c1") != nullptr; });
    ASSERT_TRUE(timeline) << "the clip bar never showed";
    const core::JsonArray& bar = *item(*timeline, "clip-c1");
    // The middle of the bar, away from its edges. This click selects the clip, and the inspector's
    // tabs are waited for only after it.
    ASSERT_TRUE(editor.click("Korvane", bar[0].as_double() + bar[2].as_double() / 2,
                             bar[1].as_double() + bar[3].as_double() / 2));

    const auto map = editor.wait_for("map", [](const core::JsonValue& m) {
        return item(m, "inspector") && item(m, "tab-video") && item(m, "tab-colour") && item(m, "tab-speed") &&
               item(m, "tab-tools") && item(m, "slider-zoom");
    });
    ASSERT_TRUE(map) << "the inspector did not show its tabs and the size slider";
    EXPECT_FALSE(item(*map, "tab-audio"));  // the clip has no sound
    const auto before = editor.qa_json("state");
    ASSERT_TRUE(before);
    // Counted after the selection, so that only the drag can add to it.
    const double undo_before = number(member(*before, "undo"));

    const core::JsonArray& track = *item(*map, "slider-zoom");
    // One pixel inside the track, so that the press lands on the slider.
    const int left = static_cast<int>(track[0].as_double()) + 1;
    // Twenty pixels past the end, where the value must stop at its largest.
    const int right = static_cast<int>(track[0].as_double() + track[2].as_double()) + 20;
    const int y = static_cast<int>(track[1].as_double() + track[3].as_double() / 2);
    // One xdotool call does the whole drag; %1 is the first window the search found.
    std::vector<std::string> args{"search",          "--sync",    "--name", "^Korvane$",
                                  "mousemove",       "--window",  "%1",     std::to_string(left),
                                  std::to_string(y), "mousedown", "1"};
    // Eight short moves with pauses, so the editor sees a drag and not one jump. With a track at x
    // 100 and 200 wide, left is 101 and right 320: the first move goes to 101 + 219 / 8 = 128, the
    // last to 320 exactly.
    for (int step = 1; step <= 8; ++step) {
        for (const std::string& s :
             {std::string("sleep"), std::string("0.03"), std::string("mousemove"), std::string("--window"),
              std::string("%1"), std::to_string(left + (right - left) * step / 8), std::to_string(y)})
            args.push_back(s);
    }
    for (const char* s : {"sleep", "0.05", "mouseup", "1"}) args.emplace_back(s);
    ASSERT_TRUE(editor.xdotool(args));

    // All eight moves together must come to one entry.
    const auto after = editor.wait_for(
        "state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_before + 1; });
    ASSERT_TRUE(after) << "no undo entry after the drag";
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    // Compared exactly, since the end of the range is a fixed value and not one worked out from
    // pixels.
    EXPECT_EQ(clip_scale(*project), 4.0);
}

}  // namespace
}  // namespace inspector_e2e_test
