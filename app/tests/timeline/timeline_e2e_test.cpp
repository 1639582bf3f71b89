// The real editor under a private X server on a fixture project (two generated clips and a sine
// tone): a clip bar found through the QA map is dragged 100 px with xdotool; the project then holds
// a new start on the frame grid and one more undo entry, and a screenshot shows the ruler, the
// playhead and the bars with their filmstrip pictures. On a project of 10,002 clips a drag that keeps
// the gap pushes every later clip along and is recorded as one entry.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/tests/e2e_fixture.hpp"

namespace timeline_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;
using e2e::number;

// xdotool's arguments for a press at (x, y) in the editor's window, `steps` moves of `step_px` to the
// right 30 ms apart, and the release.
std::vector<std::string> drag_right(int x, int y, int steps, int step_px) {
    std::vector<std::string> args{"search", "--sync",          "--name",          "^Korvane$", "mousemove", "--window",
                                  "%1",     std::to_string(x), std::to_string(y), "mousedown", "1"};
    for (int step = 1; step <= steps; ++step)
        for (const std::string& a :
             {std::string("sleep"), std::string("0.03"), std::string("mousemove"), std::string("--window"),
              std::string("%1"), std::to_string(x + step * step_px), std::to_string(y)})
            args.push_back(a);
    for (const char* a : {"sleep", "0.05", "mouseup", "1"}) args.emplace_back(a);
    return args;
}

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

    ASSERT_TRUE(editor.xdotool(drag_right(x, y, 10, 10)));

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

// 10,002 clips, where an edit of the main track moves thousands of them: the magnet's main track of
// 2 s pictures, each linked to its sound, shown from 0 at 40 px a second. The file's path.
std::filesystem::path large_project(const char* name) {
    using namespace opstest;
    const auto folder = testsupport::own_test_folder(name);
    std::filesystem::create_directories(folder);
    core::Project p = empty_project();
    p.name = "Large";
    p.settings.magnetic = true;
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    core::Asset a = asset("va", AssetKind::Video, 2.0, true, "va.mp4");
    a.width = 320;
    a.height = 240;
    a.src = testsupport::video_file({.seconds = 2.0, .audio = true}).string();
    p.assets.emplace("va", a);
    for (int i = 0; i < 5001; ++i) {
        const std::string n = std::to_string(i);
        core::MediaClip m = opstest::media("c" + n, "v1", i * 2.0, 2.0, "va");
        core::MediaClip s = opstest::media("s" + n, "a1", i * 2.0, 2.0, "va");
        m.link_id = s.link_id = "L" + n;
        m.audio_muted = true;
        put(p, m);
        put(p, s);
    }
    core::JsonObject view;
    view.set("zoom", core::JsonValue(40.0));
    view.set("scrollX", core::JsonValue(0.0));
    view.set("playhead", core::JsonValue(0.0));
    p.extra.set("view", core::JsonValue(std::move(view)));
    const auto path = folder / "large.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

TEST(TimelineE2E, ALargeProjectsDragKeepingTheGapEndsWithTheLaterClipsPushedAndOneUndoEntry) {
    const auto path = large_project("timeline_e2e_large");
    testsupport::EditorWindow editor(e2e::fixture_launch(path));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const std::optional<e2e::Box> bar = e2e::settled_probe(editor, "clip-c10");
    ASSERT_TRUE(bar);
    const auto before = editor.qa_json("state");
    ASSERT_TRUE(before);
    const double undo_before = number(member(*before, "undo"));
    // Pressed a quarter along and moved 24 px (0.6 s) later: not past the next clip's middle, so the
    // gap stays and every later clip is pushed along.
    const int x = static_cast<int>(bar->x + bar->w / 4), y = bar->cy();
    ASSERT_TRUE(editor.xdotool(drag_right(x, y, 3, 8)));

    // The move is recorded once its last step and the drag's end have landed.
    const auto after = editor.wait_for(
        "state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_before + 1; });
    ASSERT_TRUE(after) << editor.qa("state").value_or("(no answer)");
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    const double shift = number(member(*e2e::clip_of(*project, "c10"), "start")) - 20.0;
    EXPECT_NEAR(shift, 0.6, 0.05);
    for (const char* id : {"s10", "c11", "s11", "c5000", "s5000"}) {
        const double was = std::stod(std::string(id).substr(1)) * 2.0;
        EXPECT_NEAR(number(member(*e2e::clip_of(*project, id), "start")), was + shift, 1e-6) << id;
    }
    EXPECT_EQ(number(member(*e2e::clip_of(*project, "c9"), "start")), 18.0);
    const core::JsonValue* settings = member(*project, "settings");
    ASSERT_TRUE(settings);
    const core::JsonValue* magnetic = member(*settings, "magnetic");
    ASSERT_TRUE(magnetic && magnetic->is_bool());
    EXPECT_FALSE(magnetic->as_bool());
}

// Delete on the same project closes c10's place with every later clip and its sound, worked out beside
// the window, and lands whole as one entry; a Delete and Ctrl+Z typed in one go act in their order, so
// the Undo takes back the second Delete whole. Undo and Redo typed in a row then follow each other.
TEST(TimelineE2E, ALargeProjectsDeleteLandsWholeAndAnUndoTypedRightAfterItTakesItBack) {
    const auto path = large_project("timeline_e2e_large_delete");
    testsupport::EditorWindow editor(e2e::fixture_launch(path));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const std::optional<e2e::Box> bar = e2e::settled_probe(editor, "clip-c10");
    ASSERT_TRUE(bar);
    const int x = static_cast<int>(bar->x + bar->w / 2), y = bar->cy();
    const auto click = [&] {
        return editor.xdotool({"search", "--sync", "--name", "^Korvane$", "mousemove", "--window", "%1",
                               std::to_string(x), std::to_string(y), "click", "1"});
    };
    const auto selected = [&](const char* id) {
        return editor.wait_for("state", [&](const core::JsonValue& s) {
            const core::JsonValue* sel = member(s, "selection");
            return sel && sel->is_string() && sel->as_string() == id;
        });
    };
    const auto start_of = [](const core::JsonValue& p, const std::string& id) {
        const core::JsonValue* c = e2e::clip_of(p, id);
        return c ? number(member(*c, "start")) : -1.0;
    };
    ASSERT_TRUE(click());
    ASSERT_TRUE(selected("c10")) << editor.qa("state").value_or("(no answer)");
    const double undo_before = number(member(*editor.qa_json("state"), "undo"));

    ASSERT_TRUE(editor.xdotool({"key", "Delete"}));
    const auto deleted = editor.wait_for(
        "state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_before + 1; });
    ASSERT_TRUE(deleted) << editor.qa("state").value_or("(no answer)");
    const auto once = editor.qa_json("project");
    ASSERT_TRUE(once);
    EXPECT_FALSE(e2e::clip_of(*once, "c10"));
    EXPECT_FALSE(e2e::clip_of(*once, "s10"));
    for (const int n : {11, 12, 5000}) {
        for (const char* track : {"c", "s"}) {
            const std::string id = track + std::to_string(n);
            EXPECT_NEAR(start_of(*once, id), (n - 1) * 2.0, 1e-6) << id;
        }
    }

    // c11 is now where c10 was.
    ASSERT_TRUE(click());
    ASSERT_TRUE(selected("c11")) << editor.qa("state").value_or("(no answer)");
    ASSERT_TRUE(editor.xdotool({"key", "Delete", "ctrl+z"}));
    const auto undone = editor.wait_for("state", [&](const core::JsonValue& s) {
        return number(member(s, "undo")) == undo_before + 1 && number(member(s, "redo")) == 1;
    });
    ASSERT_TRUE(undone) << editor.qa("state").value_or("(no answer)");
    const auto back = editor.qa_json("project");
    ASSERT_TRUE(back);
    for (const char* id : {"c11", "s11", "c12", "s5000"}) EXPECT_EQ(start_of(*back, id), start_of(*once, id)) << id;

    // Undo and Redo typed in a row, each stepped beside the window: they act in order, on what the one
    // before left, and the two Redos bring back both deletions.
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z", "ctrl+shift+z", "ctrl+shift+z"}));
    const auto redone = editor.wait_for("state", [&](const core::JsonValue& s) {
        return number(member(s, "undo")) == undo_before + 2 && number(member(s, "redo")) == 0;
    });
    ASSERT_TRUE(redone) << editor.qa("state").value_or("(no answer)");
    const auto twice = editor.qa_json("project");
    ASSERT_TRUE(twice);
    EXPECT_FALSE(e2e::clip_of(*twice, "c11"));
    EXPECT_FALSE(e2e::clip_of(*twice, "s11"));
    for (const int n : {12, 5000}) {
        for (const char* track : {"c", "s"}) {
            const std::string id = track + std::to_string(n);
            EXPECT_NEAR(start_of(*twice, id), (n - 2) * 2.0, 1e-6) << id;
        }
    }
}

}  // namespace
}  // namespace timeline_e2e_test
