// The stage in the real editor under a private X server: a project naming a generated 3 s clip with
// sound shows its picture, Space plays it, and playback ends at the project's end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/ui/window_size.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace stage_e2e_test {
namespace {

using namespace std::chrono_literals;
using namespace opstest;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
double number_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_number() ? m->as_double() : -1.0;
}
bool flag_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_bool() && m->as_bool();
}

// A project file with the clip on its main track.
std::filesystem::path project_with(const std::filesystem::path& clip, const std::filesystem::path& folder) {
    core::Project p = empty_project();
    p.name = "Stage run";
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, 3.0, true);
    a.width = 320;
    a.height = 240;
    a.src = clip.string();
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, 3.0));
    const auto path = folder / "stage-run.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

TEST(StageE2E, TheClipShowsSpacePlaysItAndPlaybackEndsAtTheEnd) {
    const auto clip = testsupport::video_file({.seconds = 3.0, .audio = true});
    const auto folder = testsupport::own_test_folder("stage_e2e");
    std::filesystem::create_directories(folder);
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .args = {project_with(clip, folder).string()}, .env = {{"VEXEL_WINDOW", "1600x900"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* screen = member(s, "screen");
        return screen && screen->is_string() && screen->as_string() == "Editor";
    }));
    ASSERT_TRUE(editor.wait_for(
        "perf", [](const core::JsonValue& p) { return number_of(p, "pictures") >= 1; }, 60s));
    // The picture is drawn in the frame after it arrived.
    ASSERT_TRUE(editor.sync_input());
    const auto map = editor.qa_json("map");
    ASSERT_TRUE(map);
    const core::JsonValue* items = member(*map, "items");
    ASSERT_TRUE(items && member(*items, "preview"));
    const core::JsonValue& box = *member(*items, "preview");
    ASSERT_TRUE(box.is_array() && box.as_array().size() == 8);
    const auto at = [&](std::size_t i) { return static_cast<int>(box.as_array()[i].as_double()); };
    const auto shot = editor.screenshot();
    ASSERT_TRUE(shot);
    // Without a window manager the window stands where the editor put it on the 1920 x 1080 screen.
    const gui::Bounds window =
        app::main_window_bounds(gui::Bounds{{0, 0}, {1920, 1080}}, "1600x900", app::task_bar_reserve(std::nullopt));
    const int x0 = static_cast<int>(window.origin.x) + at(4), y0 = static_cast<int>(window.origin.y) + at(5);
    const int w = at(6), h = at(7);
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 20);
    int lit = 0, all = 0;
    for (int y = y0 + 4; y < y0 + h - 4; y += 4)
        for (int x = x0 + 4; x < x0 + w - 4; x += 4) {
            ++all;
            const std::uint32_t c = shot->rgb(x, y);
            if (((c >> 16) & 0xFF) > 40 || ((c >> 8) & 0xFF) > 40 || (c & 0xFF) > 40) ++lit;
        }
    EXPECT_GT(lit, all / 5) << lit << " of " << all << " pixels lit";

    // Space plays from the start (the playhead was put at the end of the opened project).
    const double before = number_of(*editor.qa_json("state"), "playhead");
    ASSERT_TRUE(editor.xdotool({"key", "space"}));
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
        return flag_of(s, "playing") && number_of(s, "playhead") > 0.2 && number_of(s, "playhead") != before;
    }));
    const auto done = editor.wait_for(
        "state", [](const core::JsonValue& s) { return !flag_of(s, "playing"); }, 30s);
    ASSERT_TRUE(done);
    EXPECT_DOUBLE_EQ(number_of(*done, "playhead"), 3.0);
}

}  // namespace
}  // namespace stage_e2e_test
