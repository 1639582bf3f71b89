// The real editor under a private X server on a minute-long project zoomed in to 400 px a second:
// the timeline keeps the playhead in view while it plays past the right edge with Follow on, after
// Go to time and after End, as the QA port's scroll and lane width show.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace timeline_follow_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;
using e2e::number;

// The fixture project with a minute of tone on its second sound track, opened at 400 px a second
// scrolled to the start.
std::filesystem::path minute_project(const std::filesystem::path& folder) {
    const auto path = e2e::fixture_project(folder);
    std::ifstream in(path);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto project = core::project_from_json(json);
    if (!project) return {};
    core::Asset tone = opstest::asset("tone60", core::AssetKind::Audio, 60.0, true, "minute.wav");
    tone.src = testsupport::tone_file(60.0).string();
    project->assets.emplace("tone60", tone);
    opstest::put(*project, opstest::media("m2", "a2", 3.0, 57.0, "tone60"));
    core::JsonObject view;
    view.set("zoom", core::JsonValue(400.0));
    view.set("scrollX", core::JsonValue(0.0));
    view.set("playhead", core::JsonValue(0.0));
    project->extra.set("view", core::JsonValue(std::move(view)));
    std::ofstream(path) << core::project_to_json(*project);
    return path;
}

// Where the playhead lies in the lanes: pixels from their left edge.
double playhead_in_lanes(const core::JsonValue& s) {
    return number(member(s, "playhead")) * number(member(s, "zoom")) - number(member(s, "scrollX"));
}

bool in_view(const core::JsonValue& s) {
    const double d = playhead_in_lanes(s);
    return d >= 0.0 && d <= number(member(s, "laneWidth"));
}

TEST(TimelineFollowE2E, ThePlayheadStaysInViewWhilePlayingAndAfterJumps) {
    const auto folder = testsupport::own_test_folder("timeline_follow_e2e");
    const auto project = minute_project(folder);
    ASSERT_FALSE(project.empty());
    testsupport::EditorWindow editor(e2e::fixture_launch(project));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto opened = editor.wait_for("state", [](const core::JsonValue& s) {
        return number(member(s, "duration")) > 59.0 && number(member(s, "laneWidth")) > 500.0 &&
               number(member(s, "zoom")) == 400.0;
    });
    ASSERT_TRUE(opened) << "the project did not open at its own zoom";
    EXPECT_EQ(number(member(*opened, "scrollX")), 0.0);
    const double lanes = number(member(*opened, "laneWidth"));
    const double right_edge = lanes / 400.0;  // seconds shown

    // The pointer rests over the stage, away from the timeline, and Space plays.
    ASSERT_TRUE(e2e::click_probe(editor, "stage"));
    ASSERT_TRUE(editor.xdotool({"key", "space"}));
    const auto past = editor.wait_for(
        "state", [&](const core::JsonValue& s) { return number(member(s, "playhead")) > right_edge + 1.0; }, 30s);
    ASSERT_TRUE(past) << "playback never passed the right edge";
    EXPECT_GT(number(member(*past, "scrollX")), 0.0);
    EXPECT_TRUE(in_view(*past)) << "the playhead at " << playhead_in_lanes(*past) << " px of " << lanes;
    ASSERT_TRUE(editor.xdotool({"key", "space"}));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* playing = member(s, "playing");
        return playing && playing->is_bool() && !playing->as_bool();
    }));

    // Go to time: the playhead lands a fifth into the view.
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+j"}));
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "go-to-time").has_value(); }));
    ASSERT_TRUE(editor.xdotool({"type", "0:30"}));
    ASSERT_TRUE(editor.xdotool({"key", "Return"}));
    const auto at_30 = editor.wait_for(
        "state", [](const core::JsonValue& s) { return number(member(s, "playhead")) == 30.0 && in_view(s); });
    ASSERT_TRUE(at_30) << "the view did not follow Go to time";
    EXPECT_NEAR(playhead_in_lanes(*at_30), 0.2 * lanes, 1.0);

    // End: the view shows the project's end.
    ASSERT_TRUE(editor.xdotool({"key", "End"}));
    const auto at_end = editor.wait_for(
        "state", [](const core::JsonValue& s) { return number(member(s, "playhead")) == 60.0 && in_view(s); });
    ASSERT_TRUE(at_end) << "the view did not follow End";
}

}  // namespace
}  // namespace timeline_follow_e2e_test
