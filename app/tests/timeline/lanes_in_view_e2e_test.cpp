// The real editor under a private X server at 1280×720: Make captions adds its track over a talking
// video with music under it, and every lane stays whole above the timeline's scroll bar; the music's
// Volume tool then shows its last chips whole in the side panel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/window_shots.hpp"

namespace lanes_in_view_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::member;

// A probe's visible and full boxes from a QA map.
struct Seen {
    // Both boxes share one coordinate space: `full` is the whole probe, `visible` what clipping
    // leaves of it, so a cut probe has the smaller `visible.h`.
    e2e::Box visible, full;
    // Compares the vertical extent alone, so a bar cut at its left or right end still counts as
    // whole. Half a pixel of rounding is allowed: of a 40 px bar, 39.6 px visible is whole and
    // 39.4 px is not. The `full.h > 0` test refuses an empty box, whose two zero heights would
    // otherwise match.
    [[nodiscard]] bool whole() const {
        const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
        return full.h > 0 && near(visible.y, full.y) && near(visible.h, full.h);
    }
};
// Gives nothing when the map has no items, the name is missing, or its entry is no array of at
// least eight numbers; the size test keeps `a[7]` in range. Polling callers read nothing as "not
// whole yet" and ask again.
std::optional<Seen> seen(const core::JsonValue& map, std::string_view name) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* b = items ? member(*items, name) : nullptr;
    if (!b || !b->is_array() || b->as_array().size() < 8) return std::nullopt;
    const auto& a = b->as_array();
    // The first four numbers are the visible box and the next four the full one. Both have the
    // same type, so swapping them would still compile and would turn every "cut" reading round.
    return Seen{{a[0].as_double(), a[1].as_double(), a[2].as_double(), a[3].as_double()},
                {a[4].as_double(), a[5].as_double(), a[6].as_double(), a[7].as_double()}};
}
// Used in failure messages: the height seen, the full height and where the full box starts, or
// "none" when the probe was not found.
std::string seen_text(const std::optional<Seen>& s) {
    if (!s) return "none";
    return std::to_string(s->visible.h) + " of " + std::to_string(s->full.h) + " px at y " + std::to_string(s->full.y);
}

// A title over a 2 s talking video on "v1" and a 47 s song on "m", the captions page open; with
// `sounds_under` more tracks of the song's sound "s0", "s1" ... under it.
fs::path talk_with_music(const fs::path& folder, int sounds_under = 0) {
    using namespace opstest;
    // An output stream creates no folders, so the folder has to exist before the project is
    // written at the end.
    fs::create_directories(folder);
    core::Project p = empty_project();
    p.id = "talk";
    p.name = "Talk";
    // The order matters: `tracks[2]` below is the music. The tests count from these three as well:
    // Make captions must bring 4, or 10 when six sound tracks were added (3 + 6 + 1).
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video), track("m", TrackKind::Audio)};
    p.tracks[2].name = "Music";
    core::Asset a = asset("v", AssetKind::Video, 2.0, true, "talk.mp4");
    // The editor is a separate process that opens the project from disk, so each asset's source is
    // a media file generated for the test.
    a.src = testsupport::video_file({.seconds = 2.0, .audio = true}).string();
    a.width = 320;
    a.height = 240;
    p.assets.emplace("v", a);
    core::Asset song = asset("song", AssetKind::Audio, 47.0, true, "song.wav");
    song.src = testsupport::tone_file(47.0).string();
    p.assets.emplace("song", song);
    put(p, opstest::media("c1", "v1", 0.0, 2.0, "v"));
    put(p, opstest::media("m1", "m", 0.0, 47.0, "song"));
    put(p, opstest::text("title1", "t1", 0.0, 2.0));
    // Each added sound gets a track of its own and a 2 s clip from the one song asset: i = 0 makes
    // track "s0" with clip "sc0". The crowded test looks these clips up as "clip-sc0" and so on.
    for (int i = 0; i < sounds_under; ++i) {
        const std::string id = "s" + std::to_string(i);
        p.tracks.push_back(track(id, TrackKind::Audio));
        put(p, opstest::media("sc" + std::to_string(i), id, 0.0, 2.0, "song"));
    }
    // The saved view opens the captions page, because the tests click "make-captions" without
    // going to that page first.
    core::JsonObject view;
    view.set("panel", core::JsonValue(std::string("captions")));
    p.extra.set("view", core::JsonValue(std::move(view)));
    const fs::path path = folder / "talk.korvane";
    // The temporary stream closes at the end of this statement, so the file is completely written
    // before the editor is launched on it.
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

TEST(LanesInViewE2E, MakeCaptionsLeavesTheMusicWholeAboveTheScrollBarAndItsVolumeChipsInView) {
    const fs::path folder = testsupport::own_test_folder("lanes_in_view_e2e");
    fs::create_directories(folder / "Models");
    std::ofstream(folder / "Models" / "ggml-base.bin") << "lmgg";
    // What the fake worker is given to report: one line of progress carrying two timed words, then
    // a line that says it is done. Both words end by 1.2 s, inside the 2 s video.
    std::ofstream(folder / "script.txt")
        << "{\"progress\":{\"done\":1,\"total\":1,\"secondsDone\":2,\"secondsTotal\":2,\"part\":null,"
           "\"language\":\"en\",\"words\":[[\"HELLO\",0.0,0.5],[\"WORLD\",0.6,1.2]]}}\n{\"done\":true}\n";
    testsupport::EditorLaunch launch = e2e::fixture_launch(talk_with_music(folder));
    // This assignment replaces the list instead of adding to it, so a new setting belongs in here.
    // The window size must agree with the one given to the window shots below.
    launch.env = {{"VEXEL_WINDOW", "1280x720"},
                  {"VEXEL_CAPTIONS_WORKER_PROGRAM", FAKE_CAPTIONS_WORKER},
                  {"VEXEL_CAPTIONS_WORKER", "always"},
                  {"FAKE_CAPTIONS_SCRIPT", (folder / "script.txt").string()},
                  {"VEXEL_MODEL_DIR", (folder / "Models").string()}};
    testsupport::EditorWindow editor(launch);
    // Asked before `ready()`, so that a machine without a display skips the test instead of
    // failing it.
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(e2e::fitted_clip_bar(editor, "m1"));

    // The click counts as done once the project itself reports four tracks: t1, v1, m and the new
    // one.
    ASSERT_TRUE(e2e::click_until(editor, "make-captions", "project", [](const core::JsonValue& p) {
        const core::JsonValue* tracks = member(p, "tracks");
        return tracks && tracks->is_array() && tracks->as_array().size() == 4;
    })) << "Make captions added no track";
    const auto timeline = e2e::settled_probe(editor, "timeline");
    ASSERT_TRUE(timeline);
    // The lanes end where the scroll bar's strip begins, and the 14 px come off only if the bar is
    // there. A timeline at y 500 that is 220 px high gives 706 with the bar and 720 without.
    const double floor = timeline->y + timeline->h - (e2e::settled_probe(editor, "tl-hscroll") ? 14.0 : 0.0);
    std::optional<Seen> music;
    // Two conditions, since a bar can be unclipped and still reach down behind the scroll bar: its
    // box must be whole and its lower edge must lie above `floor`. The lanes get up to 10 s to
    // settle.
    const bool whole = editor.wait_until(
        [&] {
            // Each poll overwrites `music`, also with nothing, so the message below tells the last
            // reading and not an earlier, better one.
            const auto m = editor.qa_json("map");
            music = m ? seen(*m, "clip-m1") : std::nullopt;
            return music && music->whole() && music->full.y + music->full.h <= floor + 0.5;
        },
        std::chrono::seconds(10));
    e2e::keep_window_shot(editor, "lanes-after-captions-1280x720", 1280, 720);
    EXPECT_TRUE(whole) << "the music's bar shows " << seen_text(music) << " over the lanes' foot at " << floor;

    // The music's Volume tool: its last chips are in the side panel's view.
    ASSERT_TRUE(e2e::click_until(editor, "clip-m1", "state",
                                 [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "m1"; }));
    // The tool acts on the selected clip, which is why the step before waits until the state names
    // m1 as the selection.
    ASSERT_TRUE(e2e::click_probe(editor, "ctx-volume"));
    std::optional<Seen> duck;
    const bool duck_whole = editor.wait_until(
        [&] {
            const auto m = editor.qa_json("map");
            duck = m ? seen(*m, "duck-under-voices") : std::nullopt;
            return duck && duck->whole();
        },
        std::chrono::seconds(10));
    e2e::keep_window_shot(editor, "volume-tool-1280x720", 1280, 720);
    EXPECT_TRUE(duck_whole) << "\"Lower under voices\" shows " << seen_text(duck);
}

// The same with six more sound tracks under the music, at both sizes: the lanes cannot shrink far
// enough, and the lanes whole before Make captions put its track on top are whole after it.
TEST(LanesInViewE2E, MakeCaptionsOverLanesThatCannotShrinkKeepsTheLanesItPushedDownInView) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1440, 900}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        // A folder for each size keeps one run's project and script apart from the other's.
        const fs::path folder = testsupport::own_test_folder("lanes_in_view_crowded_e2e_" + size);
        fs::create_directories(folder / "Models");
        std::ofstream(folder / "Models" / "ggml-base.bin") << "lmgg";
        std::ofstream(folder / "script.txt")
            << "{\"progress\":{\"done\":1,\"total\":1,\"secondsDone\":2,\"secondsTotal\":2,\"part\":null,"
               "\"language\":\"en\",\"words\":[[\"HELLO\",0.0,0.5],[\"WORLD\",0.6,1.2]]}}\n{\"done\":true}\n";
        testsupport::EditorLaunch launch = e2e::fixture_launch(talk_with_music(folder, 6));
        launch.env = {{"VEXEL_WINDOW", size},
                      {"VEXEL_CAPTIONS_WORKER_PROGRAM", FAKE_CAPTIONS_WORKER},
                      {"VEXEL_CAPTIONS_WORKER", "always"},
                      {"FAKE_CAPTIONS_SCRIPT", (folder / "script.txt").string()},
                      {"VEXEL_MODEL_DIR", (folder / "Models").string()}};
        testsupport::EditorWindow editor(launch);
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(e2e::fitted_clip_bar(editor, "m1"));
        // One bar for each of the nine tracks there are before the captions. The caption track's
        // own clips are left out, since the comparison is about the lanes that were there already.
        const char* bars[] = {"clip-title1", "clip-c1",  "clip-m1",  "clip-sc0", "clip-sc1",
                              "clip-sc2",    "clip-sc3", "clip-sc4", "clip-sc5"};
        // Names are joined in the fixed order of `bars`, so two results are equal exactly when the
        // same bars are whole. If the map cannot be read the result is empty, which the check on
        // "clip-c1" or the next poll deals with.
        const auto whole_bars = [&] {
            std::string out;
            const auto m = editor.qa_json("map");
            for (const char* b : bars) {
                const auto s = m ? seen(*m, b) : std::nullopt;
                if (s && s->whole()) out += std::string(b) + " ";
            }
            return out;
        };
        const std::string before = whole_bars();
        // Without this, an empty list before and an empty list after would be equal and the test
        // would prove nothing.
        ASSERT_NE(before.find("clip-c1"), std::string::npos) << "the main track is in view to begin with";
        ASSERT_TRUE(e2e::click_until(editor, "make-captions", "project", [](const core::JsonValue& p) {
            const core::JsonValue* tracks = member(p, "tracks");
            return tracks && tracks->is_array() && tracks->as_array().size() == 10;
        })) << "Make captions added no track";
        std::string after;
        // Equality works both ways: a bar that newly came whole into view would be a difference,
        // just as a lost one is.
        const bool kept = editor.wait_until(
            [&] {
                after = whole_bars();
                return after == before;
            },
            std::chrono::seconds(10));
        e2e::keep_window_shot(editor, "crowded-lanes-after-captions-" + size, width, height);
        EXPECT_TRUE(kept) << "whole before: " << before << "; after: " << after;
    }
}

// The music's Volume tool in the side panel, walked by wheel notches over the panel from its top to
// its foot and back: each chip the edge a notch moves towards cut is whole after that one notch.
TEST(LanesInViewE2E, ANotchOverTheSidePanelShowsWholeTheChipItsEdgeCut) {
    const char* chips[] = {"volume-mute", "fade-in", "fade-out", "even-loudness", "duck-under-voices", "bleep-here"};
    // Counts over both sizes and all directions, for the check at the end that the walk met a cut
    // chip at all.
    int cut_seen = 0;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1440, 900}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        const fs::path folder = testsupport::own_test_folder("lanes_in_view_notch_e2e_" + size);
        testsupport::EditorLaunch launch = e2e::fixture_launch(talk_with_music(folder));
        // Only the size is set: this test makes no captions and needs no worker.
        launch.env = {{"VEXEL_WINDOW", size}};
        testsupport::EditorWindow editor(launch);
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(e2e::fitted_clip_bar(editor, "m1"));
        ASSERT_TRUE(e2e::click_until(editor, "clip-m1", "state", [](const core::JsonValue& s) {
            return e2e::text(member(s, "selection")) == "m1";
        }));
        ASSERT_TRUE(e2e::click_probe(editor, "ctx-volume"));
        // Waits for the tool's chips to be there and at rest before the panel is measured.
        ASSERT_TRUE(e2e::settled_probe(editor, "duck-under-voices"));
        const auto panel = e2e::settled_probe(editor, "edit-panel");
        const auto origin = editor.window_origin("Korvane");
        ASSERT_TRUE(panel && origin);
        // Probes are measured from the window's corner but the pointer moves in screen
        // coordinates, so the origin is added: a window at 100,50 and a panel centre at 900,300
        // give 1000,350. The pointer has to rest over the panel, as wheel clicks go to what lies
        // under it.
        ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", std::to_string(origin->first + panel->cx()),
                                    std::to_string(origin->second + panel->cy())}));
        // Each chip's visible and full boxes now; a chip cut at the foot shows its top, at the top its foot.
        const auto chip_boxes = [&] {
            // All six boxes come from one map, so they belong to the same moment; an entry's index
            // is the chip's index in `chips`.
            std::vector<std::optional<Seen>> out;
            const auto m = editor.qa_json("map");
            for (const char* c : chips) out.push_back(m ? seen(*m, c) : std::nullopt);
            return out;
        };
        // X reports the wheel as buttons: 4 is a notch up, 5 a notch down. If the panel already
        // stands at its top, the first leg ends after a single notch.
        for (const char* button : {"4", "5", "4"}) {  // to the top, down to the foot, back up
            const bool down = std::string_view(button) == "5";
            // The leg normally ends at the first notch that moves nothing; 40 is only a bound so
            // that it cannot run on.
            for (int notch = 0; notch < 40; ++notch) {
                const auto before = chip_boxes();
                ASSERT_TRUE(editor.xdotool({"click", button}));
                const auto after = chip_boxes();
                bool moved = false;
                for (std::size_t i = 0; i < before.size(); ++i) {
                    if (!before[i] || !after[i]) continue;
                    // Measured on the full box, because the visible one stays pinned to the edge
                    // while a cut chip scrolls. It comes before the filter below so that uncut
                    // chips count as movement too.
                    moved = moved || std::abs(before[i]->full.y - after[i]->full.y) > 0.01;
                    const Seen& b = *before[i];
                    // Some of the chip shows, but not all. Of 32 px, 20 visible is cut, 0.3 counts
                    // as hidden and 31.8 as whole.
                    const bool cut = b.visible.h > 0.5 && b.visible.h < b.full.h - 0.5;
                    // Equal tops mean the lower part is missing. A chip at y 600, 32 px high, is
                    // cut at the foot when 20 px show from 600, and at the top when they show from
                    // 612.
                    const bool at_foot = cut && std::abs(b.visible.y - b.full.y) < 0.5;
                    // A notch down is judged by chips cut at the foot, a notch up by those cut at
                    // the top. A chip at the opposite edge is on its way out and may stay cut.
                    if (!(down ? at_foot : cut && !at_foot)) continue;
                    ++cut_seen;
                    EXPECT_TRUE(after[i]->whole()) << chips[i] << " cut to " << seen_text(before[i]) << ", a notch "
                                                   << (down ? "down" : "up") << " leaves " << seen_text(after[i]);
                }
                // Nothing moved, so the panel has reached its end in this direction.
                if (!moved) break;
            }
        }
        e2e::keep_window_shot(editor, "volume-tool-notched-" + size, width, height);
    }
    // The check inside the loop runs for cut chips alone; with none met, the test would pass
    // without having tested anything.
    EXPECT_GT(cut_seen, 0) << "no chip was ever cut at the side panel's edge";
}

// Advanced's inspector at both sizes: a tool opened from its Tools tab, the list scrolled to its top
// first, brings its choices into the inspector's view.
TEST(LanesInViewE2E, AToolOpenedInTheInspectorShowsItsChoicesInItsView) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1440, 900}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        const fs::path folder = testsupport::own_test_folder("lanes_in_view_inspector_e2e_" + size);
        testsupport::EditorLaunch launch = e2e::fixture_launch(talk_with_music(folder));
        launch.env = {{"VEXEL_WINDOW", size}};
        testsupport::EditorWindow editor(launch);
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(e2e::fitted_clip_bar(editor, "c1"));
        // The mode is switched and confirmed before the clip is selected, and the Tools tab is
        // opened last, once both are in place.
        ASSERT_TRUE(e2e::click_until(editor, "mode-advanced", "state", [](const core::JsonValue& s) {
            return e2e::text(member(s, "mode")) == "Advanced";
        }));
        ASSERT_TRUE(e2e::click_until(editor, "clip-c1", "state", [](const core::JsonValue& s) {
            return e2e::text(member(s, "selection")) == "c1";
        }));
        ASSERT_TRUE(e2e::click_probe(editor, "tab-tools"));
        for (const char* tool : {"ctx-rewind", "ctx-effect", "ctx-zoom"}) {
            SCOPED_TRACE(tool);
            // Measured again for each tool, since the pointer must be over the inspector for the
            // wheel clicks that follow.
            const auto view = e2e::settled_probe(editor, "inspector");
            ASSERT_TRUE(view);
            const auto origin = editor.window_origin("Korvane");
            ASSERT_TRUE(origin);
            ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", std::to_string(origin->first + view->cx()),
                                        std::to_string(origin->second + view->cy())}));
            // Starts each tool from the same place, so that its block comes into view through the
            // opening and not through scrolling left from the tool before.
            for (int i = 0; i < 30; ++i) ASSERT_TRUE(editor.xdotool({"click", "4"}));  // the list at its top
            ASSERT_TRUE(e2e::click_probe(editor, tool));
            // The block runs from the tool's row to its Reset; both show whole.
            std::optional<Seen> row, reset;
            // Row and Reset are read from the same map and must be whole together; seeing each at
            // a different moment would not show that the block fits the view.
            const bool in_view = editor.wait_until(
                [&] {
                    const auto m = editor.qa_json("map");
                    row = m ? seen(*m, tool) : std::nullopt;
                    reset = m ? seen(*m, "tool-reset") : std::nullopt;
                    return row && reset && row->whole() && reset->whole();
                },
                std::chrono::seconds(10));
            e2e::keep_window_shot(editor, std::string("inspector-") + tool + "-" + size, width, height);
            EXPECT_TRUE(in_view) << "the tool's row shows " << seen_text(row) << " and its Reset " << seen_text(reset)
                                 << " in the inspector at y " << view->y << "+" << view->h;
            // The same row closes the tool. "tool-reset" is looked up by one name for all three
            // tools, so the block just checked should be gone before the next one opens.
            ASSERT_TRUE(e2e::click_probe(editor, tool));  // closed again
        }
    }
}

}  // namespace
}  // namespace lanes_in_view_e2e_test
