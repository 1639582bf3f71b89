// What is recorded is never lost with the editor, in the real editor under a private X server with a
// private PulseAudio server (a 1 kHz microphone, a tone on the speakers): a quit (Ctrl+Q or the
// window's close) during a voice-over take or a screen recording asks first, and what is kept lands on
// the timeline and is saved with the project before the editor ends; what is thrown away leaves no
// file. A take killed (SIGKILL) is offered at the next start with its project and place and put back
// there in one click; a screen recording killed before its first picture reached its file leaves
// nothing behind. A screen recording whose drive fills says so, lands on the timeline and plays, and
// the next start says nothing of it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "media/probe.hpp"
#include "tests/support/small_drive.hpp"
#include "tests/support/sound_server.hpp"

namespace kept_recordings_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::member;
using e2e::number;
using e2e::text;

// The editor on a data folder of the test's own (so a second start finds what the first left), with
// the fixture project opened from its file, or Home when `project` is empty.
testsupport::EditorLaunch launch_on(const fs::path& data, const fs::path& project,
                                    const testsupport::SoundServer& server) {
    testsupport::EditorLaunch launch =
        project.empty() ? testsupport::EditorLaunch{.program = KORVANE_EXE} : e2e::fixture_launch(project);
    launch.env.emplace_back("VEXEL_DATA_DIR", (data / "Projects").string());
    launch.env.emplace_back("PULSE_SERVER", server.address());
    launch.env.emplace_back("VEXEL_WINDOW", "1600x900");
    return launch;
}

core::JsonValue read_json(const fs::path& file) {
    std::ifstream in(file);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto doc = core::json_from_str(bytes);
    return doc ? *doc : core::JsonValue();
}

// The names of a project document's assets that begin with `prefix`, with their files.
std::vector<std::pair<std::string, std::string>> assets_named(const core::JsonValue& project, std::string_view prefix) {
    std::vector<std::pair<std::string, std::string>> out;
    const core::JsonValue* assets = member(project, "assets");
    if (!assets || !assets->is_object()) return out;
    for (const auto& [id, a] : assets->as_object())
        if (text(member(a, "name")).starts_with(prefix))
            out.emplace_back(text(member(a, "name")), text(member(a, "src")));
    return out;
}

// The files of the recordings folder whose names end with `ending`.
std::vector<fs::path> recordings_ending(const fs::path& data, std::string_view ending) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(data / "Recordings", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().ends_with(ending)) out.push_back(it->path());
    return out;
}

bool taking(const core::JsonValue& s) {
    const core::JsonValue* v = member(s, "voiceover");
    return v && v->is_bool() && v->as_bool() && number(member(s, "voiceoverSeconds")) >= 1.0;
}

bool screen_recording(const core::JsonValue& s) {
    const core::JsonValue* r = member(s, "recording");
    return r && r->is_bool() && r->as_bool();
}

bool asked(const core::JsonValue& map) { return e2e::probe(map, "recording-quit").has_value(); }

// The files drawer's screen recording, the first of its data folder, with the window kept in view (the
// option is on at first): running once it returns true.
bool start_screen_recording(testsupport::EditorWindow& editor) {
    if (!e2e::click_probe(editor, "record-screen")) return false;
    if (!editor.wait_for("state", [](const core::JsonValue& s) {
            const core::JsonValue* mic = member(s, "recordMic");
            return mic && mic->is_bool();
        }))
        return false;
    if (!e2e::click_probe(editor, "record-hide-app") || !e2e::click_probe(editor, "screen-start")) return false;
    return editor.wait_for("state", screen_recording, 20s).has_value();
}

TEST(KeptRecordingsE2E, AQuitDuringATakeOrARecordingAsksAndKeepsWhatWasRecordedOnTheTimeline) {
    testsupport::SoundServer server({.input = testsupport::SoundInput::Tone, .tone_hz = 1000, .input_rate = 44100});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    ASSERT_TRUE(server.play(testsupport::tone_file(60.0, 48000, 660.0, 2)));
    struct Case {
        const char* what;
        bool screen;
        bool close_window;
        const char* answer;
    };
    for (const Case c : {Case{"a take, Ctrl+Q, kept", false, false, "recording-quit-keep"},
                         Case{"a screen recording, the window's close, kept", true, true, "recording-quit-keep"},
                         Case{"a take, the window's close, thrown away", false, true, "recording-quit-discard"}}) {
        SCOPED_TRACE(c.what);
        const fs::path folder = testsupport::own_test_folder(std::string("kept_quit_") + (c.screen ? "s" : "t") +
                                                             (c.close_window ? "w" : "q") + c.answer[15]);
        const fs::path data = folder / "data";
        const fs::path project = e2e::fixture_project(folder);
        testsupport::EditorWindow editor(launch_on(data, project, server));
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(
            editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "clip-c2").has_value(); }));
        if (c.screen) {
            ASSERT_TRUE(start_screen_recording(editor)) << editor.stderr_text();
            ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
                return number(member(s, "recordingMicSeconds")) >= 1.0 &&
                       number(member(s, "recordingSoundSeconds")) >= 1.0;
            }));
        } else {
            ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
            ASSERT_TRUE(editor.wait_for("state", taking)) << editor.stderr_text();
        }
        const auto quit = [&] {
            return c.close_window ? editor.close_window("Korvane") : editor.xdotool({"key", "ctrl+q"});
        };
        ASSERT_TRUE(quit());
        ASSERT_TRUE(editor.wait_for("map", asked, 10s)) << "the quit did not ask";
        ASSERT_TRUE(editor.running());
        if (!c.close_window) {
            // Keep recording: nothing ends, and the next quit asks again.
            ASSERT_TRUE(e2e::click_probe(editor, "recording-quit-go-on"));
            ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return !asked(m); }));
            EXPECT_TRUE(taking(*editor.qa_json("state")));
            ASSERT_TRUE(quit());
            ASSERT_TRUE(editor.wait_for("map", asked, 10s)) << "the second quit did not ask";
        }
        ASSERT_TRUE(e2e::click_probe(editor, c.answer));
        EXPECT_EQ(editor.wait_exit(30s), 0) << editor.stderr_text();

        const core::JsonValue saved = read_json(project);
        const auto kept = assets_named(saved, c.screen ? "Screen recording" : "Voiceover");
        EXPECT_TRUE(recordings_ending(data, ".take.json").empty()) << "a record was left behind";
        if (std::string(c.answer) == "recording-quit-discard") {
            EXPECT_TRUE(kept.empty()) << kept.front().first << " was kept";
            EXPECT_TRUE(recordings_ending(data, ".wav").empty()) << "the discarded take's file is still there";
            continue;
        }
        ASSERT_FALSE(kept.empty()) << "the project was saved without the recording";
        for (const auto& [name, src] : kept) EXPECT_TRUE(fs::exists(src)) << name << ": " << src;
        if (c.screen) {
            EXPECT_EQ(kept.size(), 3u) << "the picture, the voice and the computer's sound";
        }
    }
}

// A take killed while it records, at the next start: offered for its project, put back in one click
// where it was recorded. A screen recording killed before its picture reached its file, at the start
// after: its files are gone and nothing is offered.
TEST(KeptRecordingsE2E, WhatAKillLeavesIsOfferedAndPutBackWhereItWasRecordedOrRemovedWhenEmpty) {
    testsupport::SoundServer server({.input = testsupport::SoundInput::Tone, .tone_hz = 1000, .input_rate = 44100});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    const fs::path folder = testsupport::own_test_folder("kept_killed");
    const fs::path data = folder / "data";
    const fs::path project = e2e::fixture_project(folder);
    double pressed_at = 0.0;
    std::string project_id;
    {
        testsupport::EditorWindow editor(launch_on(data, project, server));
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        const auto before =
            editor.wait_for("project", [](const core::JsonValue& p) { return !text(member(p, "id")).empty(); });
        ASSERT_TRUE(before);
        project_id = text(member(*before, "id"));
        // Opened from its file and not saved since: the store holds no copy of it.
        pressed_at = number(member(*editor.qa_json("state"), "playhead"));
        ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
        ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
            return taking(s) && number(member(s, "voiceoverSeconds")) >= 2.0;
        })) << editor.stderr_text();
        ASSERT_EQ(::kill(editor.pid(), SIGKILL), 0);
        EXPECT_EQ(editor.wait_exit(10s), 128 + SIGKILL);
    }
    EXPECT_EQ(recordings_ending(data, ".take.json").size(), 1u) << "the take's record is not beside it";
    {
        testsupport::EditorWindow editor(launch_on(data, {}, server));
        ASSERT_TRUE(editor.ready()) << editor.failure();
        const auto offered = editor.wait_for("map", [](const core::JsonValue& m) {
            return e2e::probe(m, "cut-short-offer") && e2e::probe(m, "cut-short-0") && !e2e::probe(m, "cut-short-1");
        });
        ASSERT_TRUE(offered) << "the killed take was not offered";
        ASSERT_TRUE(e2e::click_probe(editor, "cut-short-put-back-0"));
        const auto back = editor.wait_for("project", [&](const core::JsonValue& p) {
            return text(member(p, "id")) == project_id && !assets_named(p, "Voiceover").empty();
        });
        ASSERT_TRUE(back) << "the take was not put back into its project";
        const std::string take_file = assets_named(*back, "Voiceover").front().second;
        const core::JsonValue* clips = member(*back, "clips");
        ASSERT_TRUE(clips && clips->is_object());
        std::optional<double> start;
        for (const auto& [id, clip] : clips->as_object()) {
            const core::JsonValue* asset = member(*member(*back, "assets"), text(member(clip, "assetId")));
            if (asset && text(member(*asset, "src")) == take_file) start = number(member(clip, "start"));
        }
        ASSERT_TRUE(start) << "no clip of the take";
        // Where it was recorded: from the press, after the hold before playback moved at the most.
        EXPECT_GE(*start, pressed_at - 1e-6);
        EXPECT_LT(*start, pressed_at + 2.0);
        EXPECT_FALSE(e2e::probe(*editor.qa_json("map"), "cut-short-offer"));
        ASSERT_TRUE(editor.wait_until([&] { return recordings_ending(data, ".take.json").empty(); }))
            << "the record stayed once the take was saved in its project";

        // A screen recording killed before its first fragment.
        ASSERT_TRUE(start_screen_recording(editor)) << editor.stderr_text();
        ASSERT_EQ(::kill(editor.pid(), SIGKILL), 0);
        EXPECT_EQ(editor.wait_exit(10s), 128 + SIGKILL);
    }
    const std::vector<fs::path> left = recordings_ending(data, ".mp4");
    ASSERT_EQ(left.size(), 1u);
    {
        testsupport::EditorWindow editor(launch_on(data, {}, server));
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(editor.wait_until([&] { return !fs::exists(left.front()); }))
            << left.front() << " (" << fs::file_size(left.front()) << " bytes) was not removed";
        EXPECT_TRUE(recordings_ending(data, ".take.json").empty());
        EXPECT_FALSE(e2e::probe(*editor.qa_json("map"), "cut-short-offer"));
        const auto state = editor.qa_json("state");
        EXPECT_EQ(text(member(*state, "notice")), "") << "an empty recording was told of";
    }
}

// The recordings folder on a drive of 1.5 MB: the sounds fill it a few seconds in, the recording stops
// saying the drive is full, and the picture and the voice land on the timeline and open. The start after
// finds nothing cut short to tell.
TEST(KeptRecordingsE2E, ARecordingThatFillsItsDriveIsKeptOnTheTimelineAndTheNextStartSaysNothing) {
    testsupport::SoundServer server({.input = testsupport::SoundInput::Tone, .tone_hz = 1000, .input_rate = 44100});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    ASSERT_TRUE(server.play(testsupport::tone_file(60.0, 48000, 660.0, 2)));
    testsupport::SmallDrive drive(1'500'000);
    if (drive.missing()) GTEST_SKIP() << drive.failure();
    ASSERT_TRUE(drive.ready()) << drive.failure();
    const fs::path folder = testsupport::own_test_folder("kept_full_drive");
    const fs::path data = folder / "data";
    fs::create_directories(data);
    fs::create_directory_symlink(drive.path(), data / "Recordings");
    const fs::path project = e2e::fixture_project(folder);
    {
        testsupport::EditorWindow editor(launch_on(data, project, server));
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(start_screen_recording(editor)) << editor.stderr_text();
        const auto stopped = editor.wait_for(
            "state",
            [](const core::JsonValue& s) { return !screen_recording(s) && !text(member(s, "notice")).empty(); }, 60s);
        ASSERT_TRUE(stopped) << "the recording did not stop when its drive filled";
        const std::string notice = text(member(*stopped, "notice"));
        EXPECT_NE(notice.find("there isn't enough free space on the drive"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("couldn't be opened"), std::string::npos) << notice;
        const auto placed = editor.wait_for(
            "project", [](const core::JsonValue& p) { return !assets_named(p, "Screen recording").empty(); });
        ASSERT_TRUE(placed) << "the recording is not on the timeline: " << notice;
        for (const auto& [name, src] : assets_named(*placed, "Screen recording")) {
            const auto info = media::probe_media(src);
            EXPECT_TRUE(info) << name << " does not open: " << info.error().message();
            if (info) {
                EXPECT_GT(info->duration, 0.5) << name;
            }
        }
        // The recording bar took the keys' focus with it: the window's close quits.
        ASSERT_TRUE(editor.close_window("Korvane"));
        EXPECT_EQ(editor.wait_exit(30s), 0) << editor.stderr_text();
    }

    testsupport::EditorWindow editor(launch_on(data, {}, server));
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto looked = editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* done = member(s, "cutShortLooked");
        return done && done->is_bool() && done->as_bool();
    });
    ASSERT_TRUE(looked);
    EXPECT_EQ(text(member(*looked, "notice")), "") << "the start told of a recording that is on its timeline";
    EXPECT_FALSE(e2e::probe(*editor.qa_json("map"), "cut-short-offer"));
    EXPECT_TRUE(recordings_ending(data, ".take.json").empty());
}

}  // namespace
}  // namespace kept_recordings_e2e_test
