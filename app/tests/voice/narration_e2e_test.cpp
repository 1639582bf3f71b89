// The real editor under a private X server with the voice worker's test engine: the rail's Voice
// button opens the drawer, a typed script becomes a narration clip on a Voice track that the
// timeline draws, and Ctrl+Z takes it back in one step.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace narration_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;
using e2e::number;
using e2e::text;

// The id of the narration clip and its asset's name, when the project holds one.
std::optional<std::pair<std::string, std::string>> narration_clip(const core::JsonValue& project) {
    const core::JsonValue* clips = member(project, "clips");
    const core::JsonValue* assets = member(project, "assets");
    if (!clips || !clips->is_object() || !assets) return std::nullopt;
    for (const auto& [id, c] : clips->as_object()) {
        const core::JsonValue* asset = member(*assets, text(member(c, "assetId")));
        if (asset && member(*asset, "aiVoice")) return std::pair{id, text(member(*asset, "name"))};
    }
    return std::nullopt;
}

TEST(NarrationE2E, TheVoicePageMakesANarrationClipThatOneUndoTakesBack) {
    const auto folder = testsupport::own_test_folder("narration_e2e");
    std::filesystem::remove_all(folder / "Voices");
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env.emplace_back("VEXEL_VOICE_WORKER", "fake:700");  // each chunk takes 0.7 s
    launch.env.emplace_back("VEXEL_VOICES_DIR", (folder / "Voices").string());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto click = [&](const std::string& name, double dx = -1, double dy = -1) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, name);
        return editor.click("Korvane", dx < 0 ? b.cx() : b.x + dx, dy < 0 ? b.cy() : b.y + dy);
    };
    const auto before = editor.qa_json("state");
    ASSERT_TRUE(before);
    const double undo_before = number(member(*before, "undo"));

    ASSERT_TRUE(click("rail-voice"));
    ASSERT_TRUE(click("voice-script-box", 20, 14));
    ASSERT_TRUE(editor.xdotool({"type", "--delay", "20", "Hello from the voice page."}));
    ASSERT_TRUE(click("voice-generate"));
    const auto made = editor.wait_for(
        "project", [](const core::JsonValue& p) { return narration_clip(p).has_value(); }, 30s);
    ASSERT_TRUE(made) << "no narration clip; stderr: " << editor.stderr_text();
    const auto [clip, name] = *narration_clip(*made);
    EXPECT_EQ(name, "Narration 1");
    const auto state = editor.wait_for("state", [&](const core::JsonValue& s) {
        return number(member(s, "undo")) == undo_before + 1 && text(member(s, "selection")) == clip;
    });
    ASSERT_TRUE(state) << "the narration was not one selected undo step";

    // The timeline draws the new clip on its new last track: scrolled into view, its bar is there and
    // is not the empty track's colour.
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    const auto first_map = editor.qa_json("map");
    ASSERT_TRUE(first_map);
    const auto timeline = e2e::probe(*first_map, "timeline");
    ASSERT_TRUE(timeline);
    const int wheel_x = origin->first + static_cast<int>(timeline->x + timeline->w / 2.0);
    const int wheel_y = origin->second + static_cast<int>(timeline->y + timeline->h / 2.0);
    ASSERT_TRUE(editor.xdotool(
        {"mousemove", "--sync", std::to_string(wheel_x), std::to_string(wheel_y), "click", "--repeat", "4", "5"}));
    const auto map = editor.wait_for("map", [&](const core::JsonValue& m) {
        const auto b = e2e::probe(m, "clip-" + clip);
        return b && b->y + b->h <= timeline->y + timeline->h - 2.0;
    });
    ASSERT_TRUE(map) << "the Voice track never came into view";
    const e2e::Box bar = *e2e::probe(*map, "clip-" + clip);
    EXPECT_GT(bar.w, 20.0);
    ASSERT_TRUE(editor.sync_input());
    const auto shot = editor.screenshot();
    ASSERT_TRUE(shot);
    const int y = origin->second + static_cast<int>(bar.y + bar.h / 2.0);
    const auto inside = shot->rgb(origin->first + static_cast<int>(bar.x + bar.w / 2.0), y);
    const auto after_end = shot->rgb(origin->first + static_cast<int>(bar.x + bar.w + 40.0), y);
    EXPECT_NE(inside, after_end) << "the clip's bar looks like the empty track: bar " << bar.x << "," << bar.y << " "
                                 << bar.w << "x" << bar.h << " timeline "
                                 << (timeline ? std::to_string(timeline->y) + "+" + std::to_string(timeline->h)
                                              : "none");

    // Escape gives the keys back from the script box to the editor, so Ctrl+Z reaches the project.
    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(editor.wait_for("project", [](const core::JsonValue& p) { return !narration_clip(p); }));
    const auto undone = editor.qa_json("state");
    ASSERT_TRUE(undone);
    EXPECT_EQ(number(member(*undone, "undo")), undo_before);

    // A longer script, stopped from the busy line while it is being made: the line goes and no clip
    // is added.
    ASSERT_TRUE(click("rail-voice"));
    ASSERT_TRUE(click("voice-script-box", 20, 14));
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(editor.xdotool({"type", "--delay", "10", "One sentence here. Another one there. And a third."}));
    ASSERT_TRUE(click("voice-generate"));
    const auto busy = editor.wait_for(
        "state", [](const core::JsonValue& s) { return text(member(s, "busy")).starts_with("Making the voice"); });
    ASSERT_TRUE(busy) << "the busy line never named the narration";
    ASSERT_TRUE(click("busy-cancel"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* b = member(s, "busy");
        return b && b->is_null();
    }));
    // The stopped job's thread has ended, so whatever it still sent has reached the editor.
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return number(member(s, "jobThreads")) == 0.0; }));
    const auto after = editor.qa_json("project");
    ASSERT_TRUE(after);
    EXPECT_FALSE(narration_clip(*after));
    const auto final_state = editor.qa_json("state");
    ASSERT_TRUE(final_state);
    EXPECT_EQ(number(member(*final_state, "undo")), undo_before);
}

}  // namespace
}  // namespace narration_e2e_test
