// The preview canvas in the real editor under a private X server, driven by xdotool: a title selected
// on the timeline is dragged on the stage (one more undo entry, its new place in the project); Escape
// in the middle of a second drag leaves it where it was; "Zoom on a spot" then a box dragged over the
// video adds a focus zoom; the framing offer's "Follow the face" starts face following.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/tests/e2e_fixture.hpp"
#include "app/vexel/look/reframe.hpp"

namespace canvas_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;
using e2e::number;

// Builds the project on disk, because the editor under test is a separate program that is given a
// path. The video is 320 by 180, the same 16:9 shape as the landscape frame, so shares of the
// preview and shares of the video agree, which the zoom check at the end relies on.
std::filesystem::path canvas_project(const std::filesystem::path& folder) {
    using namespace opstest;
    std::filesystem::create_directories(folder);
    core::Project p = empty_project();
    p.name = "Canvas run";
    p.settings.aspect = core::FrameFormat::Landscape;
    p.tracks = {track("v1", TrackKind::Video), track("t1", TrackKind::Text)};
    core::Asset v = asset("v", AssetKind::Video, 4.0, false, "v.mp4");
    v.width = 320;
    v.height = 180;
    v.src = testsupport::video_file({.width = 320, .height = 180, .seconds = 4.0}).string();
    p.assets.emplace("v", v);
    put(p, opstest::media("c1", "v1", 0.0, 4.0, "v"));
    core::TextClip t = text("t1", "t1", 0.0, 4.0);
    t.text = "Hello";
    // The first drag is measured from this 0.3, so a different starting place needs a different
    // limit in the test.
    t.transform.x = 0.3;
    t.transform.y = 0.3;
    put(p, t);
    const auto path = folder / "canvas.korvane";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before its path is handed to the editor.
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// Gives -1 when the title or its transform is missing, a value that cannot pass for a move to the
// right.
double title_x(const core::JsonValue& project) {
    const core::JsonValue* clip = e2e::clip_of(project, "t1");
    const core::JsonValue* tr = clip ? member(*clip, "transform") : nullptr;
    return tr ? number(member(*tr, "x")) : -1.0;
}

// xdotool gets whole pixels as text; the fraction is cut off, not rounded, so 412.7 becomes "412".
std::string s(double v) { return std::to_string(static_cast<int>(v)); }

// The three parts run in one editor and build on each other: the second drag is judged against the
// place and undo count the first one left, so their order cannot be changed.
TEST(CanvasE2E, ATitleIsDraggedOnTheStageAndEscapeTakesASecondDragBack) {
    const auto folder = testsupport::own_test_folder("canvas_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(canvas_project(folder)));
    // A machine without a display skips the test, while an editor that does not become ready on a
    // working display fails it.
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // Returns the very map in which the named probe was found, so callers can read its box, and
    // others beside it, from one moment of the layout.
    const auto map_with = [&](std::string_view name) {
        return editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
    };
    // Waits for the probe before clicking its centre, which lets clicks follow one another
    // although each may bring up the next target. A probe that does not turn up gives false.
    const auto click_probe = [&](std::string_view name) {
        const auto map = map_with(name);
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, name);
        return editor.click("Korvane", b.cx(), b.cy());
    };
    // A state that cannot be read counts as -1, so it is not mistaken for an empty undo list.
    const auto undo_count = [&] {
        const auto st = editor.qa_json("state");
        return st ? number(member(*st, "undo")) : -1.0;
    };

    // The title, selected on the timeline, shows its outline on the stage.
    ASSERT_TRUE(click_probe("clip-t1"));
    const auto selected = map_with("canvas-selection");
    ASSERT_TRUE(selected);
    const e2e::Box title = *e2e::probe(*selected, "canvas-selection");
    // Counted after the title was selected, so that only what the drag adds is measured.
    const double undo_start = undo_count();
    // The whole gesture goes in one xdotool call, from press to release, with coordinates relative
    // to the window found by the search. The move is split into steps with short pauses, so that
    // the editor can see motion while the button is held; it ends 80 right and 20 down of the
    // title's centre.
    ASSERT_TRUE(editor.xdotool({"search",
                                "--sync",
                                "--name",
                                "^Korvane$",
                                "mousemove",
                                "--window",
                                "%1",
                                s(title.cx()),
                                s(title.cy()),
                                "mousedown",
                                "1",
                                "sleep",
                                "0.05",
                                "mousemove",
                                "--window",
                                "%1",
                                s(title.cx() + 30),
                                s(title.cy() + 10),
                                "sleep",
                                "0.05",
                                "mousemove",
                                "--window",
                                "%1",
                                s(title.cx() + 80),
                                s(title.cy() + 20),
                                "sleep",
                                "0.05",
                                "mouseup",
                                "1"}));
    // The editor handles the input in its own time, so the count is polled until it is exactly one
    // higher, before the project is read.
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& st) {
        return number(member(st, "undo")) == undo_start + 1;
    })) << "the drag made no undo entry";
    const auto moved = editor.qa_json("project");
    ASSERT_TRUE(moved);
    const double x_after = title_x(*moved);
    EXPECT_GT(x_after, 0.3 + 0.05) << "the title did not move right";

    // A second drag, Escape while the button is held: the title stays where the first drag left it.
    const auto again = map_with("canvas-selection");
    ASSERT_TRUE(again);
    // The outline is read afresh because the first drag moved the title; the old centre could miss
    // it.
    const e2e::Box t2 = *e2e::probe(*again, "canvas-selection");
    // Escape has to come before the button is released, since a release would finish the drag. The
    // pause after the move gives the drag time to take hold, so there is something to cancel. The
    // move goes 60 sideways as well as down, so a drag that was kept would show in the x compared
    // below.
    ASSERT_TRUE(editor.xdotool({"search",
                                "--sync",
                                "--name",
                                "^Korvane$",
                                "mousemove",
                                "--window",
                                "%1",
                                s(t2.cx()),
                                s(t2.cy()),
                                "mousedown",
                                "1",
                                "sleep",
                                "0.05",
                                "mousemove",
                                "--window",
                                "%1",
                                s(t2.cx() + 60),
                                s(t2.cy() + 60),
                                "sleep",
                                "0.2",
                                "key",
                                "Escape",
                                "sleep",
                                "0.1",
                                "mouseup",
                                "1"}));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& st) {
        const core::JsonValue* sel = member(st, "selection");
        return sel != nullptr;
    }));
    // Here nothing is expected to change, so there is no new value to wait for. The input is
    // synchronised first, because a project read too early would look unchanged whatever Escape
    // did.
    ASSERT_TRUE(editor.sync_input());
    const auto kept = editor.qa_json("project");
    ASSERT_TRUE(kept);
    // The comparison is with the place after the first drag, not the original 0.3, so cancelling
    // must not take the first drag back as well. The undo count must likewise stay at one more
    // than at the start.
    EXPECT_DOUBLE_EQ(title_x(*kept), x_after);
    EXPECT_EQ(undo_count(), undo_start + 1);

    // Zoom on a spot, then a box dragged over the video: one focus zoom.
    ASSERT_TRUE(click_probe("clip-c1"));
    // The order of these clicks counts: the video clip is selected first, then the zoom control is
    // opened, and the spot choice is picked from it.
    ASSERT_TRUE(click_probe("ctx-zoom"));
    ASSERT_TRUE(click_probe("zoom-spot"));
    const auto armed = map_with("zoom-hint");
    ASSERT_TRUE(armed) << "the zoom box was not armed";
    // The preview's box comes from the same map that showed the hint, so it is the layout in force
    // once the zoom is armed.
    const e2e::Box preview = *e2e::probe(*armed, "preview");
    // The box starts a quarter of the way in and ends at three quarters. With a preview at x 100,
    // 800 wide, the drag runs from 300 to 700, which is an x of 0.25 and a width of 0.5.
    const double x0 = preview.x + preview.w * 0.25, y0 = preview.y + preview.h * 0.25;
    ASSERT_TRUE(editor.xdotool({"search",
                                "--sync",
                                "--name",
                                "^Korvane$",
                                "mousemove",
                                "--window",
                                "%1",
                                s(x0),
                                s(y0),
                                "mousedown",
                                "1",
                                "sleep",
                                "0.05",
                                "mousemove",
                                "--window",
                                "%1",
                                s(x0 + preview.w * 0.25),
                                s(y0 + preview.h * 0.25),
                                "sleep",
                                "0.05",
                                "mousemove",
                                "--window",
                                "%1",
                                s(x0 + preview.w * 0.5),
                                s(y0 + preview.h * 0.5),
                                "sleep",
                                "0.05",
                                "mouseup",
                                "1"}));
    // A clip may have no zoom list yet, so each step down is checked for null while polling. The
    // project that satisfies the wait is returned and used below, without a second read.
    const auto zoomed = editor.wait_for("project", [](const core::JsonValue& p) {
        const core::JsonValue* c1 = e2e::clip_of(p, "c1");
        const core::JsonValue* zooms = c1 ? member(*c1, "focusZooms") : nullptr;
        return zooms && zooms->is_array() && zooms->as_array().size() == 1;
    });
    ASSERT_TRUE(zoomed) << "no focus zoom from the box";
    const core::JsonValue& z = member(*e2e::clip_of(*zoomed, "c1"), "focusZooms")->as_array()[0];
    // The tolerance leaves room for the pixels cut to whole numbers: on an 800 wide preview, one
    // pixel is 0.00125 of the width.
    EXPECT_NEAR(number(member(z, "x")), 0.25, 0.02);
    EXPECT_NEAR(number(member(z, "w")), 0.5, 0.02);
}

// A tall project with an empty video track, and a stand-in file chooser that answers a wide video.
TEST(CanvasE2E, TheFramingOffersFollowTheFaceStartsFaceFollowing) {
    namespace fs = std::filesystem;
    const fs::path folder = testsupport::own_test_folder("canvas_e2e_follow");
    core::Project p = opstest::empty_project();
    p.name = "Tall";
    p.settings.aspect = core::FrameFormat::Portrait;
    // The track starts empty, so the clip the offer concerns can only come from the import below.
    p.tracks = {opstest::track("v1", opstest::TrackKind::Video)};
    fs::create_directories(folder);
    const fs::path project = folder / "tall.korvane";
    std::ofstream(project) << core::project_to_json(p);
    const fs::path video = testsupport::video_file({.width = 320, .height = 180, .seconds = 1.0});
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE,
         .args = {project.string()},
         .env = {{"PATH", e2e::path_with_chooser(folder, video)}, {"VEXEL_WINDOW", "1600x1000"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+i"}));
    // The offer can only show once the video has been brought in, so its button is waited for
    // instead of being clicked straight after the shortcut.
    const auto map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "offer-follow").has_value(); });
    ASSERT_TRUE(map) << "no framing offer";
    const e2e::Box follow = *e2e::probe(*map, "offer-follow");
    ASSERT_TRUE(editor.click("Korvane", follow.cx(), follow.cy()));
    // The test video has no face: the face search runs through and says so.
    const auto told = editor.wait_for(
        "state", [](const core::JsonValue& st) { return e2e::text(member(st, "notice")) == app::reframe_no_face_text; },
        60s);
    // The wait compares with the editor's own text constant, so rewording the notice does not
    // break the test, and it allows 60 seconds for the search to finish.
    EXPECT_TRUE(told) << "face following did not run";
}

}  // namespace
}  // namespace canvas_e2e_test
