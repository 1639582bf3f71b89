// The stage in the real editor under a private X server: a project naming a generated 3 s clip with
// sound shows its picture, Space plays it, and playback ends at the project's end; at End the stage
// shows the export's last frame of a varying-rate video and of one whose picture starts late.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/window_size.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "media/export/run.hpp"
#include "media/probe.hpp"
#include "media/video_reader.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/numbered_video.hpp"

namespace stage_e2e_test {
namespace {

using namespace std::chrono_literals;
using namespace opstest;

// Gives null both for a value that is no object and for a key that is absent, so lookups can be
// chained on a half-filled answer from the editor and tested once at the end.
const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
// A missing or non-numeric member reads as -1.0. The waits below rely on that: `pictures >= 1` and
// `playhead > 0.2` stay false until the editor reports a real number.
double number_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_number() ? m->as_double() : -1.0;
}
// A missing or non-boolean member reads as false, the same as a stored false.
bool flag_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_bool() && m->as_bool();
}

// A project file with the clip on its main track.
std::filesystem::path project_with(const std::filesystem::path& clip, const std::filesystem::path& folder) {
    core::Project p = empty_project();
    p.name = "Stage run";
    p.tracks = {track("v1", TrackKind::Video)};
    // The 3.0 here, the clip's length below and the playhead expected at the end of playback are
    // the same number; change them together.
    core::Asset a = asset("v", AssetKind::Video, 3.0, true);
    a.width = 320;
    a.height = 240;
    a.src = clip.string();
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, 3.0));
    const auto path = folder / "stage-run.korvane";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the editor is given its path.
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

TEST(StageE2E, TheClipShowsSpacePlaysItAndPlaybackEndsAtTheEnd) {
    const auto clip = testsupport::video_file({.seconds = 3.0, .audio = true});
    const auto folder = testsupport::own_test_folder("stage_e2e");
    std::filesystem::create_directories(folder);
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .args = {project_with(clip, folder).string()}, .env = {{"VEXEL_WINDOW", "1600x900"}}});
    // Asked before `ready()`, so that a machine without a display skips the test instead of
    // failing it.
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
    // Of the eight numbers this test reads the last four: 4 and 5 are the box's left and top
    // within the window, 6 and 7 its width and height.
    ASSERT_TRUE(box.is_array() && box.as_array().size() == 8);
    const auto at = [&](std::size_t i) { return static_cast<int>(box.as_array()[i].as_double()); };
    const auto shot = editor.screenshot();
    ASSERT_TRUE(shot);
    // Without a window manager the window stands where the editor put it on the 1920 x 1080 screen.
    const gui::Bounds window =
        app::main_window_bounds(gui::Bounds{{0, 0}, {1920, 1080}}, "1600x900", app::task_bar_reserve(std::nullopt));
    // The box is measured from the window's corner but the screenshot covers the screen, so the
    // window's origin is added.
    const int x0 = static_cast<int>(window.origin.x) + at(4), y0 = static_cast<int>(window.origin.y) + at(5);
    const int w = at(6), h = at(7);
    // Keeps the sampling below from running over nothing: at 21 pixels, the offsets 4, 8, 12 and
    // 16 are still visited in each direction.
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 20);
    int lit = 0, all = 0;
    for (int y = y0 + 4; y < y0 + h - 4; y += 4)
        for (int x = x0 + 4; x < x0 + w - 4; x += 4) {
            ++all;
            const std::uint32_t c = shot->rgb(x, y);
            // One channel above 40 is enough: 0x102030 (16, 32, 48) counts as lit through its
            // blue, while a dark grey such as 0x202020 (32 in each) does not.
            if (((c >> 16) & 0xFF) > 40 || ((c >> 8) & 0xFF) > 40 || (c & 0xFF) > 40) ++lit;
        }
    EXPECT_GT(lit, all / 5) << lit << " of " << all << " pixels lit";

    // Space plays from the start (the playhead was put at the end of the opened project).
    const double before = number_of(*editor.qa_json("state"), "playhead");
    ASSERT_TRUE(editor.xdotool({"key", "space"}));
    // The comparison with `before` matters because the playhead starts at the end: a state still
    // reporting 3.0 would pass `> 0.2` without having moved.
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
        return flag_of(s, "playing") && number_of(s, "playhead") > 0.2 && number_of(s, "playhead") != before;
    }));
    // Asked after playback has been seen running; before that, the idle state from ahead of the
    // key press would satisfy it at once.
    const auto done = editor.wait_for(
        "state", [](const core::JsonValue& s) { return !flag_of(s, "playing"); }, 30s);
    ASSERT_TRUE(done);
    EXPECT_DOUBLE_EQ(number_of(*done, "playhead"), 3.0);
}

// A portrait project whose one clip is all of `clip`, opened with the playhead at 1 s.
std::filesystem::path project_of_all(const std::filesystem::path& clip, double seconds,
                                     const std::filesystem::path& folder) {
    core::Project p = empty_project();
    p.name = "End run";
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, seconds, true);
    a.width = 1080;
    a.height = 1920;
    a.src = clip.string();
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, seconds));
    // The project is written to text and parsed again so that a `view` object holding the playhead
    // can be added to the document. Starting at 1 s makes the End key a real move, which the test
    // can wait for.
    auto doc = core::json_from_str(core::project_to_json(p));
    core::JsonObject view;
    view.set("playhead", core::JsonValue(1.0));
    doc->as_object().set("view", core::JsonValue(std::move(view)));
    const auto path = folder / "end-run.korvane";
    std::ofstream(path) << core::json_to_string(*doc);
    return path;
}

// The number a numbered video shows in the preview box of a screenshot (the picture fills the box).
int shown_number(const testsupport::Screenshot& shot, int x0, int y0, int w, int h) {
    // A picture three rows high, four bytes a pixel, with the box's middle line copied into its
    // middle row; the rows above and below stay zero. For a box 300 wide the buffer has 3600 bytes
    // and the copied row starts at byte 1200.
    std::vector<unsigned char> row(std::size_t(w) * 4 * 3, 0);
    for (int x = 0; x < w; ++x) {
        const std::uint32_t c = shot.rgb(x0 + x, y0 + h / 2);
        unsigned char* px = row.data() + (std::size_t(w) + std::size_t(x)) * 4;
        // Bytes are stored blue first: 0x112233 becomes 33, 22, 11, FF.
        px[0] = std::uint8_t(c & 0xFF);
        px[1] = std::uint8_t((c >> 8) & 0xFF);
        px[2] = std::uint8_t((c >> 16) & 0xFF);
        px[3] = 0xFF;
    }
    return testsupport::numbered_frame_number(row.data(), unsigned(w), 3);
}

TEST(StageE2E, AtEndTheStageShowsTheExportsLastFrame) {
    const struct {
        const char* name;
        // Goes into the folder's name, so the cases don't write their project files over each
        // other.
        const char* tag;
        std::filesystem::path source;
    } cases[] = {
        {"30 then 60 fps, joined", "joined", testsupport::joined_numbered_video(30, 60)},
        {"30 fps from 0.5 s", "late",
         testsupport::numbered_video(30, 3.0, 0, {"-output_ts_offset", "0.5", "-vf", "scale=1080:1920:flags=neighbor"},
                                     "tall_at0.5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = media::probe_media(c.source);
        ASSERT_TRUE(info);
        const double end = info->duration;
        // The expected number comes from the source itself, read at the time of the export's last
        // frame at 30 fps. With 90 frames that is frame 89, at 89 / 30 = 2.967 s.
        const auto frames = media::export_total_frames(30.0, end);
        auto reader = media::VideoReader::open(c.source, 1080, 1080);
        ASSERT_TRUE(reader);
        auto last = reader->frame_at(static_cast<double>(frames - 1) / 30.0);
        ASSERT_TRUE(last && last->is_valid());
        const int expected = testsupport::numbered_frame_number(last->data.data(), last->width, last->height);
        // Also keeps the comparison below meaningful: `shown` starts at -1, so an expected -1
        // would match before any picture was read.
        ASSERT_GT(expected, 0);

        const auto folder = testsupport::own_test_folder(std::string("stage_e2e_end_") + c.tag);
        std::filesystem::create_directories(folder);
        testsupport::EditorWindow editor({.program = KORVANE_EXE,
                                          .args = {project_of_all(c.source, end, folder).string()},
                                          .env = {{"VEXEL_WINDOW", "1600x900"}}});
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(editor.wait_for(
            "perf", [](const core::JsonValue& p) { return number_of(p, "pictures") >= 1; }, 60s));
        ASSERT_TRUE(editor.xdotool({"key", "End"}));
        // Accepts a playhead less than one 30 fps frame before the end: for an end of 3.0 s,
        // anything above 2.967.
        ASSERT_TRUE(editor.wait_for(
            "state", [&](const core::JsonValue& s) { return number_of(s, "playhead") > end - 1.0 / 30.0; }));
        const auto map = editor.qa_json("map");
        ASSERT_TRUE(map);
        const core::JsonValue* items = member(*map, "items");
        ASSERT_TRUE(items && member(*items, "preview"));
        const core::JsonValue& box = *member(*items, "preview");
        ASSERT_TRUE(box.is_array() && box.as_array().size() == 8);
        const auto at = [&](std::size_t i) { return static_cast<int>(box.as_array()[i].as_double()); };
        const gui::Bounds window =
            app::main_window_bounds(gui::Bounds{{0, 0}, {1920, 1080}}, "1600x900", app::task_bar_reserve(std::nullopt));
        const int x0 = static_cast<int>(window.origin.x) + at(4), y0 = static_cast<int>(window.origin.y) + at(5);
        int shown = -1;
        // The picture at End arrives after the playhead moved; the box is read until it shows it.
        const bool matched = editor.wait_until(
            [&] {
                // A failed screenshot leaves the number from the previous try and the polling goes
                // on; the last number read is the one the failure message reports.
                const auto shot = editor.screenshot();
                if (shot) shown = shown_number(*shot, x0, y0, at(6), at(7));
                return shown == expected;
            },
            20s);
        EXPECT_TRUE(matched) << "at End the stage shows frame " << shown << ", the export's last is " << expected;
    }
}

}  // namespace
}  // namespace stage_e2e_test
