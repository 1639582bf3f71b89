// The real editor under a private X server on a screen recording with its cursor track: the clip is
// selected on the timeline, the zoom tool opens in the side panel and gives the clip a slow zoom; the
// Animate tool's "Auto zoom on clicks" then puts one automatic zoom on each group of clicks, each an
// undo entry of its own. The sine tone below it shows its waveform once the peaks arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace zoom_tool_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;
using e2e::number;

std::filesystem::path recording_project(const std::filesystem::path& folder) {
    using namespace opstest;
    std::filesystem::create_directories(folder);
    // Clicks in two groups: around 1 s and at 4 s of the recording.
    const auto cursor = folder / "rec.cursor.json";
    std::ofstream(cursor) << R"({"version":1,"samples":[[0,0.5,0.5],[1,0.3,0.3],[4,0.7,0.6],[6,0.5,0.5]],)"
                          << R"("clicks":[[1.0,0.3,0.3],[1.4,0.32,0.3],[4.0,0.7,0.6]],"clicksCaptured":true})";
    core::Project p = empty_project();
    p.name = "Recording run";
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    core::Asset rec = asset("rec", AssetKind::Video, 6.0, false, "rec.mp4");
    rec.width = 320;
    rec.height = 240;
    rec.src = testsupport::video_file({.seconds = 6.0}).string();
    rec.extra.set("cursorTrack", core::JsonValue(cursor.string()));
    p.assets.emplace("rec", rec);
    core::Asset tone = asset("tone", AssetKind::Audio, 3.0, true, "tone.wav");
    tone.src = testsupport::tone_file(3.0).string();
    p.assets.emplace("tone", tone);
    put(p, opstest::media("r1", "v1", 0.0, 6.0, "rec"));
    put(p, opstest::media("m1", "a1", 0.0, 3.0, "tone"));
    const auto path = folder / "recording.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

TEST(ZoomToolE2E, TheZoomToolAndAutoZoomOnClicksEditTheRecording) {
    const auto folder = testsupport::own_test_folder("zoom_tool_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(recording_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto click_probe = [&](std::string_view name) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, name);
        return editor.click("Korvane", b.cx(), b.cy());
    };
    const auto undo_count = [&] {
        const auto s = editor.qa_json("state");
        return s ? number(member(*s, "undo")) : -1.0;
    };

    // Select the recording on the timeline, open the zoom tool in the strip under the picture.
    ASSERT_TRUE(click_probe("clip-r1"));
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "r1"; }));
    ASSERT_TRUE(click_probe("ctx-zoom"));
    const double undo_start = undo_count();
    ASSERT_TRUE(click_probe("zoom-slow-in"));
    ASSERT_TRUE(editor.wait_for("state",
                                [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_start + 1; }));
    const auto slow = editor.qa_json("project");
    ASSERT_TRUE(slow);
    const core::JsonValue* r1 = e2e::clip_of(*slow, "r1");
    ASSERT_TRUE(r1);
    EXPECT_EQ(e2e::text(member(*r1, "motionPreset")), "zoom-in");

    // Auto zoom on clicks: one zoom per group of clicks, marked automatic, one more undo entry.
    ASSERT_TRUE(click_probe("ctx-animate"));
    ASSERT_TRUE(click_probe("auto-zoom-clicks"));
    ASSERT_TRUE(editor.wait_for("state",
                                [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_start + 2; }));
    const auto zoomed = editor.qa_json("project");
    ASSERT_TRUE(zoomed);
    const core::JsonValue* zooms = member(*e2e::clip_of(*zoomed, "r1"), "focusZooms");
    ASSERT_TRUE(zooms && zooms->is_array());
    ASSERT_EQ(zooms->as_array().size(), 2u);
    for (const core::JsonValue& z : zooms->as_array()) {
        const core::JsonValue* automatic = member(z, "auto");
        EXPECT_TRUE(automatic && automatic->is_bool() && automatic->as_bool());
    }
    EXPECT_LT(number(member(zooms->as_array()[0], "start")), 1.5);

    // The tone's bar draws its waveform once the waveform thread has read it.
    EXPECT_TRUE(editor.wait_for(
        "map", [](const core::JsonValue& m) { return e2e::probe(m, "waveform-m1").has_value(); }, 20s))
        << "no waveform on the tone's bar";
}

}  // namespace
}  // namespace zoom_tool_e2e_test
