// The real editor under a private X server with a private PulseAudio server (a 1 kHz microphone
// and a tone playing on the speakers): Home's "Record your screen" opens the setup, Start counts
// 3-2-1 in its own window, the bar opens at its default place and is dragged, its Stop puts the
// video, the voice, the computer sound and the cursor file into a new project as one undo step;
// the second recording, started from the files drawer and by a click on the countdown, opens its
// bar where the first was left and stops on Ctrl+Shift+2.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/recording/pipe_voice.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/sound_server.hpp"

namespace screen_recording_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;
using e2e::number;
using e2e::text;

bool recording(const core::JsonValue& s) {
    const core::JsonValue* r = member(s, "recording");
    return r && r->is_bool() && r->as_bool();
}

// The names of the project's assets that a recording made, by name.
std::vector<std::string> recorded_names(const core::JsonValue& project) {
    std::vector<std::string> out;
    const core::JsonValue* assets = member(project, "assets");
    if (!assets || !assets->is_object()) return out;
    for (const auto& [id, a] : assets->as_object())
        if (text(member(a, "name")).starts_with("Screen recording")) out.push_back(text(member(a, "name")));
    std::sort(out.begin(), out.end());
    return out;
}

// Both captured sounds hold more than the half second below which a recording leaves a sound out.
bool sounds_kept(const core::JsonValue& s) {
    return number(member(s, "recordingMicSeconds")) >= 1.0 && number(member(s, "recordingSoundSeconds")) >= 1.0;
}

const core::JsonValue* asset_named(const core::JsonValue& project, std::string_view name) {
    const core::JsonValue* assets = member(project, "assets");
    if (!assets || !assets->is_object()) return nullptr;
    for (const auto& [id, a] : assets->as_object())
        if (text(member(a, "name")) == name) return &a;
    return nullptr;
}

bool click_probe(testsupport::EditorWindow& editor, std::string_view name) {
    const auto map = editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
    if (!map) return false;
    const e2e::Box b = *e2e::probe(*map, name);
    return editor.click("Korvane", b.cx(), b.cy());
}

TEST(ScreenRecordingE2E, HomeRecordsIntoANewProjectAndTheNextBarOpensWhereTheFirstWasLeft) {
    testsupport::SoundServer server({.input = testsupport::SoundInput::Tone, .tone_hz = 1000, .input_rate = 44100});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    ASSERT_TRUE(server.play(testsupport::tone_file(30.0, 48000, 660.0, 2)));
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .env = {{"VEXEL_WINDOW", "1600x900"}, {"PULSE_SERVER", server.address()}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    // Home's chip opens the setup with every option on; the app is kept in view for this test.
    ASSERT_TRUE(click_probe(editor, "quick-screen"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* mic = member(s, "recordMic");
        return mic && mic->is_bool() && mic->as_bool();
    }));
    ASSERT_TRUE(click_probe(editor, "record-hide-app"));
    ASSERT_TRUE(click_probe(editor, "screen-start"));
    const auto counting =
        editor.wait_for("state", [](const core::JsonValue& s) { return number(member(s, "countdown")) >= 1.0; });
    ASSERT_TRUE(counting);
    EXPECT_FALSE(recording(*counting));
    ASSERT_TRUE(editor.wait_until([&] { return editor.window_origin("Korvane countdown").has_value(); }, 5s));
    // The count runs 3, 2, 1 and the capture starts after it.
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return number(member(s, "countdown")) == 1.0; }));
    ASSERT_TRUE(editor.wait_for("state", recording, 10s)) << editor.stderr_text();
    EXPECT_FALSE(editor.window_origin("Korvane countdown").has_value());
    // The main window's own bar marks both captured sounds.
    EXPECT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "screen-recording-bar") && e2e::probe(m, "screen-recording-mic") &&
               e2e::probe(m, "screen-recording-sound") && e2e::probe(m, "stop-screen");
    }));

    // The bar opens centred 48 px below the top of the 1920 × 1080 screen.
    ASSERT_TRUE(editor.wait_until([&] { return editor.window_origin("Korvane recording bar").has_value(); }, 5s));
    const auto bar = *editor.window_origin("Korvane recording bar");
    EXPECT_EQ(bar, (std::pair<int, int>{795, 48}));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* b = member(s, "bar");
        return b && b->is_array() && b->as_array().size() == 4 && b->as_array()[0].as_double() == 795.0;
    }));

    // Dragged by a press on its time, it follows the pointer.
    ASSERT_TRUE(editor.xdotool({"mousemove", std::to_string(bar.first + 40), std::to_string(bar.second + 30)}));
    ASSERT_TRUE(editor.xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(editor.xdotool(
            {"mousemove", std::to_string(bar.first + 40 - step * 100), std::to_string(bar.second + 30 + step * 100)}));
    }
    ASSERT_TRUE(editor.xdotool({"mouseup", "1"}));
    ASSERT_TRUE(editor.wait_until(
        [&] {
            const auto at = editor.window_origin("Korvane recording bar");
            return at && at->first == bar.first - 500 && at->second == bar.second + 500;
        },
        5s));
    ASSERT_TRUE(editor.wait_for("state", sounds_kept, 10s));

    // Stop on the bar: one new project holds the video, its sounds and the cursor file.
    ASSERT_TRUE(editor.click("Korvane recording bar", 300, 38));
    const auto stopped = editor.wait_for(
        "state", [](const core::JsonValue& s) { return !recording(s) && number(member(s, "undo")) == 1.0; });
    ASSERT_TRUE(stopped) << editor.stderr_text();
    EXPECT_EQ(text(member(*stopped, "name")), "Screen recording");
    EXPECT_EQ(text(member(*stopped, "aspect")), "Landscape");
    ASSERT_TRUE(editor.wait_until([&] { return !editor.window_origin("Korvane recording bar"); }, 5s));
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    EXPECT_EQ(recorded_names(*project),
              (std::vector<std::string>{"Screen recording 1", "Screen recording 1 (computer sound)",
                                        "Screen recording 1 (voice)"}));
    const core::JsonValue* screen = asset_named(*project, "Screen recording 1");
    ASSERT_NE(screen, nullptr);
    const std::string cursor = text(member(*screen, "cursorTrack"));
    EXPECT_TRUE(cursor.ends_with(".cursor.json")) << cursor;
    EXPECT_TRUE(std::filesystem::exists(cursor));
    EXPECT_TRUE(std::filesystem::exists(text(member(*screen, "src"))));

    // The drawer's button, a click on the countdown (capture 350 ms later), and the bar where it was left.
    ASSERT_TRUE(click_probe(editor, "record-screen"));
    ASSERT_TRUE(click_probe(editor, "screen-start"));
    ASSERT_TRUE(editor.wait_until([&] { return editor.window_origin("Korvane countdown").has_value(); }, 5s));
    // The click ends the count where it stands: it never counts on to 1 (one tick may pass while the
    // click travels), however slowly a loaded machine answers.
    const auto second_count = editor.wait_for(
        "state", [](const core::JsonValue& s) { return number(member(s, "countdown")) >= 1.0; }, 5s);
    ASSERT_TRUE(second_count);
    const double at_click = number(member(*second_count, "countdown"));
    ASSERT_TRUE(editor.click("Korvane countdown", 115, 125));
    double lowest = at_click;
    ASSERT_TRUE(editor.wait_for(
        "state",
        [&](const core::JsonValue& s) {
            if (const double n = number(member(s, "countdown")); !std::isnan(n)) lowest = std::min(lowest, n);
            return recording(s);
        },
        10s));
    EXPECT_GE(lowest, at_click - 1) << "the countdown went on after the click";
    ASSERT_TRUE(editor.wait_until([&] { return editor.window_origin("Korvane recording bar").has_value(); }, 5s));
    EXPECT_EQ(*editor.window_origin("Korvane recording bar"), (std::pair<int, int>{bar.first - 500, bar.second + 500}));
    ASSERT_TRUE(editor.wait_for("state", sounds_kept, 10s));

    // The stop shortcut, from anywhere.
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+shift+2"}));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        return !recording(s) && number(member(s, "undo")) == 2.0;
    })) << editor.stderr_text();
    const auto second = editor.qa_json("project");
    ASSERT_TRUE(second);
    // The number counts every asset named "Screen recording…", the first take's sounds too.
    EXPECT_NE(asset_named(*second, "Screen recording 4"), nullptr);
}

// The clip of the project's asset named `name`: its start less what it skips of its file, and the
// file; none when there is no such clip.
struct PlacedFile {
    double clip_start = 0.0;
    double file_start = 0.0;  // where the file's time 0 lies on the timeline
    std::string src;
};
std::optional<PlacedFile> placed(const core::JsonValue& project, std::string_view name) {
    const core::JsonValue* assets = member(project, "assets");
    const core::JsonValue* clips = member(project, "clips");
    if (!assets || !assets->is_object() || !clips || !clips->is_object()) return std::nullopt;
    for (const auto& [id, c] : clips->as_object()) {
        const core::JsonValue* a = member(*assets, text(member(c, "assetId")));
        if (!a || text(member(*a, "name")) != name) continue;
        const core::JsonValue* in = member(c, "sourceIn");
        const double skipped = in && in->is_number() ? in->as_double() : 0.0;
        const double start = number(member(c, "start"));
        return PlacedFile{start, start - skipped, text(member(*a, "src"))};
    }
    return std::nullopt;
}

TEST(ScreenRecordingE2E, BothSoundsStartWithThePictureAndKeepTheirFirstBeep) {
    constexpr std::uint32_t rate = 48000;
    testsupport::SoundServer server({.input = testsupport::SoundInput::Pipe, .input_rate = rate});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    // What the microphone hears also plays on the speakers, so the computer's sound carries it too.
    ASSERT_TRUE(server.pactl({"load-module", "module-loopback", "source=mic", "sink=speakers", "latency_msec=20"}));
    recording_test::PipeVoice voice(server.pipe(), rate);
    ASSERT_TRUE(voice.open());
    voice.start();
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .env = {{"VEXEL_WINDOW", "1600x900"}, {"PULSE_SERVER", server.address()}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    ASSERT_TRUE(click_probe(editor, "quick-screen"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* mic = member(s, "recordMic");
        const core::JsonValue* system = member(s, "recordSystem");
        return mic && mic->is_bool() && mic->as_bool() && system && system->is_bool() && system->as_bool();
    }));
    ASSERT_TRUE(click_probe(editor, "record-hide-app"));
    ASSERT_TRUE(click_probe(editor, "screen-start"));
    const auto started = editor.wait_for("state", recording, 20s);
    ASSERT_TRUE(started) << editor.stderr_text();
    // When the first picture came, on the monotonic clock this test shares with the editor.
    const double first_picture = number(member(*started, "recordingStart"));
    ASSERT_FALSE(std::isnan(first_picture));
    // The first beep, a tenth of a second after the recording started as the editor says it did.
    const auto beep = std::chrono::steady_clock::now() + 100ms;
    voice.beep_at(beep);
    const double beep_after_picture = std::chrono::duration<double>(beep.time_since_epoch()).count() - first_picture;
    const double beep_written = voice.written() + 0.5;
    ASSERT_TRUE(editor.wait_until([&] { return voice.written() > beep_written + 1.0; }));
    ASSERT_TRUE(click_probe(editor, "stop-screen"));
    const auto project = editor.wait_for("project", [](const core::JsonValue& p) {
        return placed(p, "Screen recording 1") && placed(p, "Screen recording 1 (voice)") &&
               placed(p, "Screen recording 1 (computer sound)");
    });
    ASSERT_TRUE(project) << editor.stderr_text();
    const PlacedFile picture = *placed(*project, "Screen recording 1");
    // Each sound was let in before the first picture, so its clip starts with the picture's, whatever
    // the load; and the beep lies where it was heard against the first picture: on time in the
    // voice, and in the computer's sound after its way through the loopback (20 ms asked for, which
    // the loopback lets grow on a loaded machine: 25 ms to 340 ms here), never before it was played.
    struct Heard {
        const char* name;
        double early, late;  // how far from the moment it was played the beep may lie
    };
    for (const Heard& h :
         {Heard{"Screen recording 1 (voice)", 0.02, 0.02}, Heard{"Screen recording 1 (computer sound)", 0.0, 1.0}}) {
        SCOPED_TRACE(h.name);
        const PlacedFile sound = *placed(*project, h.name);
        EXPECT_NEAR(sound.clip_start, picture.clip_start, 1e-6) << "the sound does not start with the picture";
        EXPECT_LE(sound.file_start, picture.file_start + 1e-6) << "the sound began after the first picture";
        const std::vector<double> beeps = recording_test::beep_onsets(sound.src);
        ASSERT_FALSE(beeps.empty()) << "the first beep was lost: " << sound.src;
        const double beep_on_timeline = sound.file_start + beeps.front() - picture.file_start;
        EXPECT_GE(beep_on_timeline, beep_after_picture - h.early);
        EXPECT_LE(beep_on_timeline, beep_after_picture + h.late);
    }
}

// Whether the process maps FFmpeg's capture device library.
bool maps_device_library(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/libavdevice.so") != std::string::npos) return true;
    return false;
}

TEST(ScreenRecordingE2E, TheDeviceLibraryLoadsWhenARecordingIsFirstSetUp) {
    testsupport::EditorWindow editor({.program = KORVANE_EXE, .env = {{"VEXEL_WINDOW", "1600x900"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "quick-screen").has_value(); }));
    EXPECT_FALSE(maps_device_library(editor.pid())) << "Home loaded the recording libraries";
    // The setup lists the cameras, which opens the library.
    ASSERT_TRUE(click_probe(editor, "quick-screen"));
    EXPECT_TRUE(editor.wait_until([&] { return maps_device_library(editor.pid()); }));
}

}  // namespace
}  // namespace screen_recording_e2e_test
