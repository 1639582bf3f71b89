// Captions in the real editor under a private X server: the captions page's "Make captions" on an
// ffmpeg-made talking video hears it through the scripted stand-in worker; QA "state" shows the
// listening, QA "project" the caption clips, and the stage draws their letters. A failing worker
// leaves its sentence and the project as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/tests/e2e_fixture.hpp"

namespace captions_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::member;
using e2e::number;
using namespace std::chrono_literals;

// One 2 s video with sound on "v1", the captions page open.
fs::path talking_project(const fs::path& folder) {
    using namespace opstest;
    fs::create_directories(folder);
    core::Project p = empty_project();
    p.id = "talk";
    p.name = "Talk";
    // The text track is there beside the video track although it starts out empty.
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, 2.0, true, "talk.mp4");
    // The editor opens this project for real, so the asset has to point at a video file that
    // exists.
    a.src = testsupport::video_file({.seconds = 2.0, .audio = true}).string();
    a.width = 320;
    a.height = 240;
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, 2.0, "v"));
    // The open page is part of the saved project, so the editor starts on the captions page and
    // the test needs no click to get there.
    core::JsonObject view;
    view.set("panel", core::JsonValue(std::string("captions")));
    p.extra.set("view", core::JsonValue(std::move(view)));
    const fs::path path = folder / "talk.korvane";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is handed to the editor.
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// Counts 0 when the project has no "clips" object, so a caller that expects none can't tell that
// case from an empty one.
std::size_t caption_clips(const core::JsonValue& project) {
    const core::JsonValue* clips = member(project, "clips");
    std::size_t n = 0;
    if (clips && clips->is_object())
        for (const auto& [id, c] : clips->as_object()) n += e2e::text(member(c, "type")) == "caption";
    return n;
}

// Counts near-white pixels in the lower half of the box, 2 px in from its sides and bottom. The
// box is relative to the window, so the window's origin is added for the screenshot. With b.y 100
// and b.h 200 the rows read are 200 to 297.
int bright_pixels(const testsupport::Screenshot& shot, std::pair<int, int> origin, const e2e::Box& b) {
    int n = 0;
    for (int y = static_cast<int>(b.y + b.h / 2); y < static_cast<int>(b.y + b.h) - 2; ++y)
        for (int x = static_cast<int>(b.x) + 2; x < static_cast<int>(b.x + b.w) - 2; ++x) {
            // The pixel is 0xRRGGBB and all three channels must be over 235: 0xF0F0F0 counts (240
            // each), while a yellow such as 0xFACC15 fails on green, 204.
            const std::uint32_t c = shot.rgb(origin.first + x, origin.second + y);
            n += ((c >> 16) & 0xFF) > 235 && ((c >> 8) & 0xFF) > 235 && (c & 0xFF) > 235;
        }
    return n;
}

// One editor process with its own folder, model folder and worker script. The constructor writes
// the files first and starts the editor last, since the editor gets their paths in its
// environment. It doesn't check that the editor came up: a test asks no_display() and ready()
// before using the other methods.
struct EditorRun {
    fs::path folder;
    std::unique_ptr<testsupport::EditorWindow> editor;

    explicit EditorRun(const std::string& name, const std::string& script) {
        folder = testsupport::own_test_folder(name);
        // Clears what an earlier run left. An old "go" file would let the worker run on before the
        // test has seen it listening.
        fs::remove_all(folder);
        fs::create_directories(folder / "Models");
        std::ofstream(folder / "Models" / "ggml-base.bin") << "lmgg";
        // "{go}" in the script is the file the test makes to let the worker go on.
        std::string text = script;
        // Searches from the start after each replacement, so it ends once no "{go}" is left; the
        // folder's own path must therefore not contain that text.
        for (std::size_t at; (at = text.find("{go}")) != std::string::npos;)
            text.replace(at, 4, (folder / "go").string());
        std::ofstream(folder / "script.txt") << text;
        testsupport::EditorLaunch launch = e2e::fixture_launch(talking_project(folder));
        launch.env.emplace_back("VEXEL_CAPTIONS_WORKER_PROGRAM", FAKE_CAPTIONS_WORKER);
        launch.env.emplace_back("VEXEL_CAPTIONS_WORKER", "always");
        launch.env.emplace_back("FAKE_CAPTIONS_SCRIPT", (folder / "script.txt").string());
        launch.env.emplace_back("VEXEL_MODEL_DIR", (folder / "Models").string());
        // The launch is moved away here, so every environment entry has to be added above.
        editor = std::make_unique<testsupport::EditorWindow>(std::move(launch));
    }

    // Opens the captions page, scrolls it until "Make captions" shows, and presses it until the state
    // says the press was taken.
    ::testing::AssertionResult make_captions(const std::function<bool(const core::JsonValue&)>& taken) {
        std::optional<core::JsonValue> map;
        // Each turn reads a new map, because a scroll moves the button. After 20 turns the press
        // is tried anyway, and a button still out of reach is then reported as a press that was
        // not taken.
        for (int turn = 0; turn < 20; ++turn) {
            map = editor->wait_for("map", [](const core::JsonValue& m) {
                return e2e::probe(m, "make-captions").has_value() && e2e::probe(m, "captions-drawer").has_value();
            });
            if (!map) return ::testing::AssertionFailure() << "no make-captions button";
            const e2e::Box b = *e2e::probe(*map, "make-captions");
            const e2e::Box panel = *e2e::probe(*map, "captions-drawer");
            // A button only partly hidden counts as out of view too: with a drawer from 100 to
            // 700, one at 690 that is 30 high ends at 720 and asks for a scroll down.
            const bool below = b.y + b.h > panel.y + panel.h;
            const bool above = b.y < panel.y;
            if (!below && !above) break;
            // Probe boxes are relative to the window but the pointer is moved in screen
            // coordinates, so the origin is added to both.
            const auto origin = editor->window_origin("Korvane");
            if (!origin) return ::testing::AssertionFailure() << "no window";
            // The wheel over the panel: X buttons 5 and 4 scroll down and up.
            if (!editor->xdotool({"mousemove", std::to_string(origin->first + panel.cx()),
                                  std::to_string(origin->second + panel.cy()), "click", below ? "5" : "4"}))
                return ::testing::AssertionFailure() << "scroll failed";
        }
        // What counts as taken is the caller's choice: a run that is held can wait for the
        // listening state, one that fails at once has to wait for its error.
        if (!e2e::click_until(*editor, "make-captions", "state", taken))
            return ::testing::AssertionFailure() << "the press on Make captions was not taken";
        return ::testing::AssertionSuccess();
    }

    // The probe is drawn whole inside the captions drawer.
    ::testing::AssertionResult told_in_view(const std::string& name) {
        const auto map = editor->wait_for("map", [&](const core::JsonValue& m) {
            return e2e::probe(m, name).has_value() && e2e::probe(m, "captions-drawer").has_value();
        });
        if (!map) return ::testing::AssertionFailure() << name << " is not drawn";
        const e2e::Box b = *e2e::probe(*map, name);
        const e2e::Box panel = *e2e::probe(*map, "captions-drawer");
        // All four edges are compared, so a probe cut off by scrolling fails even though it is in
        // the map.
        if (b.y < panel.y || b.y + b.h > panel.y + panel.h || b.x < panel.x || b.x + b.w > panel.x + panel.w)
            return ::testing::AssertionFailure()
                   << name << " at y " << b.y << " outside the drawer's " << panel.y << ".." << panel.y + panel.h;
        return ::testing::AssertionSuccess();
    }
};

TEST(CaptionsE2E, MakeCaptionsListensThenDrawsThem) {
    // The script sends two words, holds at the wait line until the "go" file exists, then sends
    // the last word and finishes.
    EditorRun run(
        "captions_e2e_make",
        "{\"progress\":{\"done\":1,\"total\":2,\"secondsDone\":1,\"secondsTotal\":2,\"part\":null,\"language\":\"en\","
        "\"words\":[[\"HELLO\",0.0,0.5],[\"WORLD\",0.6,1.2]]}}\nwait {go}\n"
        "{\"progress\":{\"done\":2,\"total\":2,\"secondsDone\":2,\"secondsTotal\":2,\"part\":null,\"language\":\"en\","
        "\"words\":[[\"AGAIN\",1.3,1.9]]}}\n{\"done\":true}\n");
    testsupport::EditorWindow& editor = *run.editor;
    // Asked before ready(), so a machine without a display skips the test instead of failing it.
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto stage_map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "stage").has_value(); });
    ASSERT_TRUE(stage_map);
    const e2e::Box stage = *e2e::probe(*stage_map, "stage");
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    // The picture before any caption is the baseline, as the video may have bright pixels of its
    // own.
    const auto before = editor.screenshot();
    ASSERT_TRUE(before);
    const double undo_before = number(member(*editor.qa_json("state"), "undo"));

    // The worker holds after its first words until the test has seen the listening state.
    ASSERT_TRUE(run.make_captions([](const core::JsonValue& s) {
        const core::JsonValue* t = member(s, "transcribing");
        return t && t->is_bool() && t->as_bool();
    })) << "listening shows";
    std::ofstream(run.folder / "go") << "go";
    // Listening was seen switched on above, so false here means it has ended and not that it has
    // yet to begin.
    const auto done = editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* t = member(s, "transcribing");
        return t && t->is_bool() && !t->as_bool();
    });
    ASSERT_TRUE(done);
    // The words came in two progress messages, but the captions must cost one undo step.
    EXPECT_EQ(number(member(*done, "undo")), undo_before + 1);
    EXPECT_TRUE(member(*done, "captionsError")->is_null());
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    // How the three words are split into captions is left open; at least one clip is enough.
    EXPECT_GT(caption_clips(*project), 0u);

    // The caption's white letters are on the lower half of the stage now.
    std::optional<testsupport::Screenshot> after;
    // The state can change before the stage is redrawn, so screenshots are taken again for up to
    // 10 s. The rise must be more than 40 pixels: from 12 bright ones before, at least 53 are
    // needed.
    ASSERT_TRUE(editor.wait_until(
        [&] {
            after = editor.screenshot();
            return after && bright_pixels(*after, *origin, stage) > bright_pixels(*before, *origin, stage) + 40;
        },
        10s));
}

TEST(CaptionsE2E, AFailingWorkerLeavesASentenceAndTheProjectUnchanged) {
    EditorRun run("captions_e2e_fail", "{\"error\":\"the engine could not start\"}\n");
    testsupport::EditorWindow& editor = *run.editor;
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto project_before = editor.qa_json("project");
    ASSERT_TRUE(project_before);
    // The worker's sentence starts with a small letter and the state must show it with a capital.
    // The predicate serves twice, as the sign that the press was taken and to fetch the failed
    // state.
    const auto failed_state = [](const core::JsonValue& s) {
        return e2e::text(member(s, "captionsError")) == "The engine could not start";
    };
    ASSERT_TRUE(run.make_captions(failed_state));
    const auto failed = editor.wait_for("state", failed_state);
    ASSERT_TRUE(failed);
    // The transcript's error must carry the same sentence as the captions' own.
    EXPECT_EQ(e2e::text(member(*failed, "transcriptError")), "The engine could not start");
    EXPECT_TRUE(run.told_in_view("captions-error"));
    // The download button belongs to a fault in the model's file, and this error is a different
    // one.
    EXPECT_FALSE(e2e::probe(*editor.qa_json("map"), "captions-model-download")) << "no model fault";
    const auto project_after = editor.qa_json("project");
    ASSERT_TRUE(project_after);
    EXPECT_EQ(caption_clips(*project_after), 0u);
    // Transcripts are compared as JSON text, with a missing member read as "", so a project
    // without any before must still have none.
    EXPECT_EQ(
        member(*project_after, "transcripts") ? core::json_to_string(*member(*project_after, "transcripts")) : "",
        member(*project_before, "transcripts") ? core::json_to_string(*member(*project_before, "transcripts")) : "");
}

// The speech model's own file refused by the engine: its sentence and its Download stand at the top
// of the drawer, in view, however far the drawer was scrolled to reach Make captions.
TEST(CaptionsE2E, AModelFileFaultIsToldInViewWithItsDownload) {
    EditorRun run("captions_e2e_model",
                  "{\"error\":\"couldn't load the speech model: its file is damaged or isn't a speech model. "
                  "Download the model again.\"}\n");
    testsupport::EditorWindow& editor = *run.editor;
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // The worker's sentence with its first letter made a capital and the rest unchanged.
    const std::string told =
        "Couldn't load the speech model: its file is damaged or isn't a speech model. Download the model again.";
    ASSERT_TRUE(
        run.make_captions([&](const core::JsonValue& s) { return e2e::text(member(s, "captionsError")) == told; }));
    // Nothing scrolls between the press and these checks, so both probes must come into view by
    // themselves.
    EXPECT_TRUE(run.told_in_view("captions-error"));
    EXPECT_TRUE(run.told_in_view("captions-model-download"));
}

}  // namespace
}  // namespace captions_e2e_test
