// A whole short made in the real editor under a private X server, driven only by clicks on QA "map"
// bounds and keys through xdotool: Home's "YouTube video" start imports a generated talking clip
// through the file window (a stand-in `zenity` first on PATH, which also answers the Save window),
// a text template adds a title, the captions page hears the clip through the scripted stand-in
// worker, and the export panel writes an MP4 that ffprobe reads. QA "state" is checked after each
// step, and the stage with title and captions matches its reference picture.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/tests/e2e_fixture.hpp"
#include "gui/png.hpp"
#include "platform/desktop_tools.hpp"

namespace scripted_tour_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::member;
using e2e::number;
using namespace std::chrono_literals;

std::size_t clips_of_type(const core::JsonValue& project, std::string_view type) {
    const core::JsonValue* clips = member(project, "clips");
    std::size_t n = 0;
    if (clips && clips->is_object())
        for (const auto& [id, c] : clips->as_object()) n += e2e::text(member(c, "type")) == type;
    return n;
}

// A `zenity` that answers the Save window with `out` and any open window with `video`.
fs::path fake_chooser(const fs::path& folder, const fs::path& video, const fs::path& out) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "zenity");
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do [ \"$a\" = --save ] && { printf '%s\\n' '" << out.string()
               << "'; exit 0; }; done\n"
               << "printf '%s\\n' '" << video.string() << "'\n";
    }
    ::chmod((bin / "zenity").c_str(), 0755);
    return bin;
}

TEST(ScriptedTourE2E, HomeImportTitleCaptionsExport) {
    const fs::path folder = testsupport::own_test_folder("scripted_tour_e2e");
    fs::remove_all(folder);
    fs::create_directories(folder / "Models");
    std::ofstream(folder / "Models" / "ggml-base.bin") << "lmgg";
    std::ofstream(folder / "script.txt") << "{\"progress\":{\"done\":1,\"total\":1,\"secondsDone\":2,\"secondsTotal\":"
                                            "2,\"part\":null,\"language\":\"en\","
                                            "\"words\":[[\"HELLO\",0.0,0.5],[\"WORLD\",0.6,1.2]]}}\n{\"done\":true}\n";
    const fs::path video = testsupport::video_file({.width = 640, .height = 360, .seconds = 2.0, .audio = true});
    const fs::path out = folder / "tour.mp4";
    const fs::path bin = fake_chooser(folder, video, out);

    testsupport::EditorLaunch launch{.program = KORVANE_EXE};
    launch.env = {{"VEXEL_WINDOW", "1600x900"},
                  {"PATH", bin.string() + ":" + platform::process_search_path()},
                  {"VEXEL_CAPTIONS_WORKER_PROGRAM", FAKE_CAPTIONS_WORKER},
                  {"VEXEL_CAPTIONS_WORKER", "always"},
                  {"FAKE_CAPTIONS_SCRIPT", (folder / "script.txt").string()},
                  {"VEXEL_MODEL_DIR", (folder / "Models").string()}};
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    // Start: Home, no project.
    const auto home =
        editor.wait_for("state", [](const core::JsonValue& s) { return e2e::text(member(s, "screen")) == "Home"; });
    ASSERT_TRUE(home);
    EXPECT_EQ(number(member(*home, "undo")), 0);

    // Import: the landscape start asks the file window for a video and puts it on the timeline.
    ASSERT_TRUE(e2e::click_probe(editor, "quick-1"));
    const auto imported = editor.wait_for(
        "state",
        [](const core::JsonValue& s) {
            return e2e::text(member(s, "screen")) == "Editor" && number(member(s, "importing")) == 0 &&
                   number(member(s, "duration")) > 1.9;
        },
        60s);
    ASSERT_TRUE(imported) << editor.stderr_text();
    EXPECT_EQ(e2e::text(member(*imported, "aspect")), "Landscape");
    EXPECT_NEAR(number(member(*imported, "duration")), 2.0, 0.05);
    auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    EXPECT_EQ(clips_of_type(*project, "media"), 1u) << core::json_to_string(*project);

    // Title: a text template tile adds one text clip as one undo step.
    ASSERT_TRUE(e2e::click_probe(editor, "rail-text"));
    const double undo_before_title = number(member(*editor.qa_json("state"), "undo"));
    ASSERT_TRUE(e2e::click_probe(editor, "template-1"));
    const auto titled = editor.wait_for(
        "state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_before_title + 1; });
    ASSERT_TRUE(titled);
    EXPECT_EQ(e2e::text(member(*titled, "panel")), "Text");
    project = editor.qa_json("project");
    ASSERT_TRUE(project);
    EXPECT_EQ(clips_of_type(*project, "text"), 1u);
    // Escape ends typing on the canvas.
    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));

    // Captions: the captions page's "Make captions" hears the clip through the stand-in worker.
    ASSERT_TRUE(e2e::click_probe(editor, "rail-captions"));
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return e2e::text(member(s, "panel")) == "Captions"; }));
    const double undo_before_captions = number(member(*editor.qa_json("state"), "undo"));
    // The button may sit below the drawer's fold: the wheel over the drawer brings it in.
    for (int turn = 0; turn < 20; ++turn) {
        const auto map = editor.wait_for("map", [](const core::JsonValue& m) {
            return e2e::probe(m, "make-captions").has_value() && e2e::probe(m, "captions-drawer").has_value();
        });
        ASSERT_TRUE(map) << "no make-captions button";
        const e2e::Box b = *e2e::probe(*map, "make-captions");
        const e2e::Box panel = *e2e::probe(*map, "captions-drawer");
        if (b.y >= panel.y && b.y + b.h <= panel.y + panel.h) break;
        const auto origin = editor.window_origin("Korvane");
        ASSERT_TRUE(origin);
        ASSERT_TRUE(editor.xdotool({"mousemove", std::to_string(origin->first + panel.cx()),
                                    std::to_string(origin->second + panel.cy()), "click",
                                    b.y + b.h > panel.y + panel.h ? "5" : "4"}));
    }
    ASSERT_TRUE(e2e::click_probe(editor, "make-captions"));
    const auto captioned = editor.wait_for(
        "state",
        [&](const core::JsonValue& s) {
            const core::JsonValue* t = member(s, "transcribing");
            return t && t->is_bool() && !t->as_bool() && number(member(s, "undo")) == undo_before_captions + 1;
        },
        60s);
    ASSERT_TRUE(captioned) << editor.stderr_text();
    EXPECT_TRUE(member(*captioned, "captionsError")->is_null());
    project = editor.qa_json("project");
    ASSERT_TRUE(project);
    EXPECT_GT(clips_of_type(*project, "caption"), 0u);

    // The stage at the start: the clip's first frame, the title and the first caption word.
    EXPECT_EQ(e2e::probe_against_reference(editor, "preview", "e2e_scripted_tour_stage"), "");

    // Export: the small quality, then the Save window's answer; the done screen shows in QA "state".
    // The file runs as long as the project, which the title may have lengthened past the clip.
    const double length = number(member(*editor.qa_json("state"), "duration"));
    EXPECT_GE(length, 2.0);
    ASSERT_TRUE(e2e::click_probe(editor, "export"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* ex = member(s, "export");
        return ex && e2e::text(member(*ex, "phase")) == "choose";
    }));
    ASSERT_TRUE(e2e::click_probe(editor, "export-more"));
    ASSERT_TRUE(e2e::click_probe(editor, "quality-480"));
    ASSERT_TRUE(e2e::click_probe(editor, "export-go"));
    const auto exported = editor.wait_for(
        "state",
        [](const core::JsonValue& s) {
            const core::JsonValue* ex = member(s, "export");
            return ex && ex->is_object() &&
                   (e2e::text(member(*ex, "phase")) == "done" || e2e::text(member(*ex, "phase")) == "failed");
        },
        90s);
    ASSERT_TRUE(exported) << "the export did not finish";
    const core::JsonValue& ex = *member(*exported, "export");
    ASSERT_EQ(e2e::text(member(ex, "phase")), "done") << e2e::text(member(ex, "why"));
    EXPECT_EQ(fs::path(e2e::text(member(ex, "path"))), out);
    ASSERT_TRUE(fs::is_regular_file(out));

    const auto ffprobe = platform::find_program("ffprobe", platform::process_search_path());
    ASSERT_TRUE(ffprobe);
    const auto probed =
        platform::run_program(*ffprobe, {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type:format=duration",
                                         "-of", "default=nw=1", out.string()});
    ASSERT_TRUE(probed && probed->exit_status == 0) << (probed ? probed->err : probed.error());
    EXPECT_NE(probed->out.find("codec_type=video"), std::string::npos) << probed->out;
    EXPECT_NE(probed->out.find("codec_type=audio"), std::string::npos) << probed->out;
    const auto at = probed->out.find("duration=");
    ASSERT_NE(at, std::string::npos) << probed->out;
    EXPECT_NEAR(std::atof(probed->out.c_str() + at + 9), length, 0.2) << probed->out;
}

}  // namespace
}  // namespace scripted_tour_e2e_test
