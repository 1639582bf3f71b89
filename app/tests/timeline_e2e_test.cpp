// The real editor under a private X server: a clip bar found through the QA map is dragged 100 px
// with xdotool; the project then holds a new start on the frame grid and one more undo entry, and a
// screenshot shows the ruler, the playhead and the bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/json.hpp"
#include "tests/support/editor_window.hpp"

namespace timeline_e2e_test {
namespace {

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}

double number(const core::JsonValue* v) { return v && v->is_number() ? v->as_double() : std::nan(""); }

// The first clip on the project's first audio track, with its start.
std::pair<std::string, double> audio_clip(const core::JsonValue& project) {
    std::string track;
    if (const core::JsonValue* tracks = member(project, "tracks"); tracks && tracks->is_array()) {
        for (const core::JsonValue& t : tracks->as_array()) {
            const core::JsonValue* kind = member(t, "kind");
            if (kind && kind->is_string() && kind->as_string() == "audio") {
                track = member(t, "id")->as_string();
                break;
            }
        }
    }
    if (const core::JsonValue* clips = member(project, "clips"); clips && clips->is_object()) {
        for (const auto& m : clips->as_object()) {
            const core::JsonValue* on = member(m.second, "trackId");
            if (on && on->is_string() && on->as_string() == track) return {m.first, number(member(m.second, "start"))};
        }
    }
    return {};
}

TEST(TimelineE2E, DraggingABarMovesItWithOneUndoEntry) {
    testsupport::EditorWindow editor({.program = KORVANE_EXE, .env = {{"VEXEL_SCREEN", "editor"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    const auto [clip, start] = audio_clip(*project);
    ASSERT_FALSE(clip.empty());
    const std::string probe = "clip-" + clip;
    // The bar shows once the timeline has laid itself out and fitted the project.
    const auto map = editor.wait_for("map", [&](const core::JsonValue& m) {
        const core::JsonValue* items = member(m, "items");
        return items && member(*items, probe) && member(*items, "playhead") && member(*items, "timeline");
    });
    ASSERT_TRUE(map);
    const core::JsonArray& bar = member(*member(*map, "items"), probe)->as_array();
    const int x = static_cast<int>(bar[0].as_double() + std::min(20.0, bar[2].as_double() / 2));
    const int y = static_cast<int>(bar[1].as_double() + bar[3].as_double() / 2);
    const auto before = editor.qa_json("state");
    ASSERT_TRUE(before);
    const double undo_before = number(member(*before, "undo"));

    std::vector<std::string> args{"search", "--sync", "--name", "^Korvane$", "mousemove", "--window", "%1",
                                  std::to_string(x), std::to_string(y), "mousedown", "1"};
    for (int step = 1; step <= 10; ++step) {
        for (const std::string& a : {std::string("sleep"), std::string("0.03"), std::string("mousemove"),
                                     std::string("--window"), std::string("%1"), std::to_string(x + step * 10),
                                     std::to_string(y)})
            args.push_back(a);
    }
    for (const char* a : {"sleep", "0.05", "mouseup", "1"}) args.emplace_back(a);
    ASSERT_TRUE(editor.xdotool(args));

    const auto after = editor.wait_for("state", [&](const core::JsonValue& s) {
        return number(member(s, "undo")) == undo_before + 1;
    });
    ASSERT_TRUE(after) << "no undo entry after the drag";
    const auto moved = editor.qa_json("project");
    ASSERT_TRUE(moved);
    const auto [same, now] = audio_clip(*moved);
    EXPECT_EQ(same, clip);
    EXPECT_GT(now, start);
    const double fps = number(member(*member(*moved, "settings"), "fps"));
    EXPECT_NEAR(now * fps, std::round(now * fps), 1e-6);

    // The ruler's colour, the playhead's red and the audio bar's green are on the screen.
    const auto shot = editor.screenshot();
    ASSERT_TRUE(shot);
    int ruler = 0, playhead = 0, bars = 0;
    for (int py = 0; py < shot->height; py += 2) {
        for (int px = 0; px < shot->width; px += 2) {
            const std::uint32_t c = shot->rgb(px, py);
            ruler += c == 0x15171B;
            playhead += c == 0xFF4D5E;
            bars += c == 0x15493F;
        }
    }
    EXPECT_GT(ruler, 100);
    EXPECT_GT(playhead, 10);
    EXPECT_GT(bars, 100);
}

}  // namespace
}  // namespace timeline_e2e_test
