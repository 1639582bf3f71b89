// The real editor under a private X server, listening to a private PulseAudio server whose default
// microphone is a 1 kHz tone: the timeline's microphone button records a take while the level dot
// follows the tone, the take lands on the Voiceover track as one undo entry and Ctrl+Z takes it
// back; the top bar's Voiceover button records the same way. A microphone that starts late (a
// pipe the test feeds in real time, silent at first) still puts what was said at playhead T at T.
// Play or a take pressed the moment a project with sound opens, playing to PulseAudio, keeps its
// playhead from stepping back, and the take keeps its first word and lands where the playhead stood
// as each word was said; so does a take whose sound stalls between the words, and a long one; a take
// pressed at the end of an earlier one starts there and leaves the earlier one whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/recording/pipe_voice.hpp"
#include "media/probe.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/sound_server.hpp"

namespace voiceover_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;
using e2e::number;
using e2e::text;

struct Take {
    std::string clip;
    double start = 0.0;
    std::string src;
    std::string track_name;
    double source_in = 0.0;
    double duration = 0.0;
};

// The voice-over clips of a QA "project" reply.
std::vector<Take> takes_of(const core::JsonValue& project) {
    std::vector<Take> out;
    const core::JsonValue* clips = member(project, "clips");
    const core::JsonValue* assets = member(project, "assets");
    const core::JsonValue* tracks = member(project, "tracks");
    if (!clips || !clips->is_object() || !assets || !tracks || !tracks->is_array()) return out;
    for (const auto& [id, c] : clips->as_object()) {
        const core::JsonValue* asset = member(*assets, text(member(c, "assetId")));
        if (!asset || !text(member(*asset, "name")).starts_with("Voiceover")) continue;
        Take t{id, number(member(c, "start")),    text(member(*asset, "src")),
               "", number(member(c, "sourceIn")), number(member(c, "duration"))};
        for (const core::JsonValue& track : tracks->as_array())
            if (text(member(track, "id")) == text(member(c, "trackId"))) t.track_name = text(member(track, "name"));
        out.push_back(t);
    }
    return out;
}

bool recording(const core::JsonValue& state) {
    const core::JsonValue* v = member(state, "voiceover");
    return v && v->is_bool() && v->as_bool();
}

// Seconds of sound the running take holds (not a number when none runs).
double take_seconds(const core::JsonValue& state) { return number(member(state, "voiceoverSeconds")); }

// Every playhead the editor reported while a take ran, with the moment it was put there (monotonic
// seconds): what the window showed as each word was said.
struct Trail {
    std::vector<std::pair<double, double>> marks;
    void note(const core::JsonValue& state) {
        const double at = number(member(state, "playheadAt"));
        if (!recording(state) || std::isnan(at) || (!marks.empty() && !(at > marks.back().first))) return;
        marks.emplace_back(at, number(member(state, "playhead")));
    }
    // Where the playhead stood at `w`, between the reports around it; none outside them.
    [[nodiscard]] std::optional<double> at(double w) const {
        const auto after = std::ranges::upper_bound(marks, w, {}, &std::pair<double, double>::first);
        if (after == marks.begin() || after == marks.end()) return std::nullopt;
        const auto& [a0, p0] = *(after - 1);
        const auto& [a1, p1] = *after;
        return p0 + (p1 - p0) * (w - a0) / (a1 - a0);
    }
};

// Each beep of the take lies in its clip (none cut) and lands where the playhead stood as it was said,
// within 20 ms; the misses are kept as the test's properties for the placement bench.
void expect_beeps_where_said(const Take& take, const recording_test::PipeVoice& voice, const std::vector<double>& beeps,
                             const Trail& trail) {
    const std::vector<double> onsets = recording_test::beep_onsets(take.src);
    ASSERT_EQ(onsets.size(), beeps.size()) << take.src;
    for (std::size_t i = 0; i < beeps.size(); ++i) {
        const std::optional<double> said = trail.at(voice.t0() + beeps[i]);
        ASSERT_TRUE(said) << "no playhead was reported around beep " << i;
        EXPECT_GE(onsets[i], take.source_in - 1e-6) << "beep " << i << " is cut from the clip";
        const double lands = take.start - take.source_in + onsets[i];
        EXPECT_NEAR(lands, *said, 0.020) << "beep " << i << " said at playhead " << *said;
        ::testing::Test::RecordProperty("beep" + std::to_string(i) + "_miss_ms",
                                        std::to_string((lands - *said) * 1000.0));
    }
}

// A private sound server whose microphone is a pipe the test speaks into, and the editor on a project
// listening to it with its sound going there.
struct PipeSession {
    testsupport::SoundServer server{
        testsupport::SoundServerSetup{.input = testsupport::SoundInput::Pipe, .input_rate = 48000}};
    std::optional<recording_test::PipeVoice> voice;
    std::optional<testsupport::EditorWindow> editor;
    std::string skip;     // why the test cannot run here (no sound server or X server installed)
    std::string failure;  // what did not start

    explicit PipeSession(const std::filesystem::path& project) {
        if (server.missing()) skip = server.failure();
        if (!server.ready()) {
            failure = server.failure();
            return;
        }
        voice.emplace(server.pipe(), 48000);
        if (!voice->open()) {
            failure = "no pipe " + server.pipe().string();
            return;
        }
        testsupport::EditorLaunch launch = e2e::fixture_launch(project);
        launch.env.emplace_back("PULSE_SERVER", server.address());
        editor.emplace(launch);
        if (editor->no_display()) skip = editor->failure();
        if (!editor->ready()) failure = editor->failure();
    }
    [[nodiscard]] bool ready() const { return failure.empty(); }
};

TEST(VoiceoverE2E, TheMicrophoneButtonsRecordATakeFromTheSoundServer) {
    testsupport::SoundServer server({.input = testsupport::SoundInput::Tone, .tone_hz = 1000, .input_rate = 44100});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    const auto folder = testsupport::own_test_folder("voiceover_e2e");
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env.emplace_back("PULSE_SERVER", server.address());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto map = editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "tl-mic") && e2e::probe(m, "record") && e2e::probe(m, "clip-c2");
    });
    ASSERT_TRUE(map);
    const auto before = editor.qa_json("state");
    ASSERT_TRUE(before);
    const double undo_before = number(member(*before, "undo"));
    const double playhead = number(member(*before, "playhead"));
    EXPECT_FALSE(recording(*before));

    const e2e::Box mic = *e2e::probe(*map, "tl-mic");
    ASSERT_TRUE(editor.click("Korvane", mic.cx(), mic.cy()));
    ASSERT_TRUE(editor.wait_for("state", recording)) << editor.stderr_text();
    // The level dot grows with the tone (amplitude one half: 8 + 6 × 0.5 px) and is drawn in red.
    const auto loud = editor.wait_for("map", [](const core::JsonValue& m) {
        const auto dot = e2e::probe(m, "tl-mic-level");
        return dot && dot->w > 10.0;
    });
    ASSERT_TRUE(loud) << "the level dot never grew";
    const e2e::Box dot = *e2e::probe(*loud, "tl-mic-level");
    EXPECT_NEAR(dot.w, 11.0, 0.6);
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    ASSERT_TRUE(editor.wait_until(
        [&] {
            const auto shot = editor.screenshot();
            return shot && shot->rgb(origin->first + dot.cx(), origin->second + dot.cy()) == 0xFF4D5E;
        },
        5s));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return take_seconds(s) >= 0.8; }));

    const auto pill = *e2e::probe(*editor.qa_json("map"), "tl-mic");
    ASSERT_TRUE(editor.click("Korvane", pill.cx(), pill.cy()));
    const auto stopped = editor.wait_for("state", [&](const core::JsonValue& s) {
        return !recording(s) && number(member(s, "undo")) == undo_before + 1;
    });
    ASSERT_TRUE(stopped) << "no undo entry after the take: " << core::json_to_string(*editor.qa_json("state"));
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    const std::vector<Take> takes = takes_of(*project);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].track_name, "Voiceover");
    // The take starts where its first sound was heard: a little after the press, never before it.
    EXPECT_GE(takes[0].start, playhead - 1e-6);
    EXPECT_LT(takes[0].start, playhead + 1.0);
    EXPECT_EQ(text(member(*stopped, "selection")), takes[0].clip);
    const auto info = media::probe_media(takes[0].src);
    ASSERT_TRUE(info) << takes[0].src;
    EXPECT_TRUE(info->has_audio);
    EXPECT_GT(info->duration, 0.5);

    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(editor.wait_for("project", [](const core::JsonValue& p) { return takes_of(p).empty(); }));

    // The top bar's button starts and ends the same kind of take.
    const auto record = *e2e::probe(*editor.qa_json("map"), "record");
    ASSERT_TRUE(editor.click("Korvane", record.cx(), record.cy()));
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "record-level").has_value(); }));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return take_seconds(s) >= 0.5; }));
    const auto stop = *e2e::probe(*editor.qa_json("map"), "record");
    ASSERT_TRUE(editor.click("Korvane", stop.cx(), stop.cy()));
    const auto again = editor.wait_for("project", [](const core::JsonValue& p) { return takes_of(p).size() == 1; });
    ASSERT_TRUE(again) << "the top bar's take was not added";
    EXPECT_EQ(takes_of(*again)[0].track_name, "Voiceover");
    EXPECT_FALSE(recording(*editor.qa_json("state")));
}

TEST(VoiceoverE2E, WhatIsSaidAtAPlayheadLandsThereFromAMicrophoneThatStartsLate) {
    constexpr std::uint32_t rate = 48000;
    testsupport::SoundServer server({.input = testsupport::SoundInput::Pipe, .input_rate = rate});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    recording_test::PipeVoice voice(server.pipe(), rate);
    ASSERT_TRUE(voice.open()) << server.pipe();
    const auto folder = testsupport::own_test_folder("voiceover_e2e_late");
    // The take starts at 1 s of the timeline.
    const auto path = e2e::fixture_project(folder);
    {
        std::ifstream in(path);
        const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto doc = core::json_from_str(json);
        ASSERT_TRUE(doc && doc->is_object());
        core::JsonObject view;
        view.set("playhead", core::JsonValue(1.0));
        doc->as_object().set("view", core::JsonValue(std::move(view)));
        std::ofstream(path) << core::json_to_string(*doc);
    }
    testsupport::EditorLaunch launch = e2e::fixture_launch(path);
    launch.env.emplace_back("PULSE_SERVER", server.address());
    // No sound out: the playhead runs on the clock, so the test can tell where it was at any moment.
    launch.env.emplace_back("SDL_AUDIODRIVER", "korvane-none");
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(editor.wait_for(
        "state", [](const core::JsonValue& s) { return std::abs(number(member(s, "playhead")) - 1.0) < 1e-9; }));
    ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
    ASSERT_TRUE(editor.wait_for("state", recording)) << editor.stderr_text();
    // The microphone stays silent for a while after the take began: its first block comes late.
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return number(member(s, "playhead")) >= 1.6; }));
    voice.start({0.4, 1.6});
    // Where the playhead was at a moment of the playback, as the editor itself says.
    const auto mark = editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* at = member(s, "playheadAt");
        return recording(s) && at && at->is_number() && number(member(s, "playhead")) > 1.0;
    });
    ASSERT_TRUE(mark);
    const double mark_at = number(member(*mark, "playheadAt"));
    const double mark_playhead = number(member(*mark, "playhead"));
    ASSERT_TRUE(editor.wait_until([&] { return voice.written() > 2.0; }));
    ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
    const auto project = editor.wait_for("project", [](const core::JsonValue& p) { return takes_of(p).size() == 1; });
    ASSERT_TRUE(project) << "the take was not added";
    const Take take = takes_of(*project)[0];
    const std::vector<double> onsets = recording_test::beep_onsets(take.src);
    ASSERT_EQ(onsets.size(), 2u) << take.src;
    // The whole take is there: the file holds the silence before the first beep, and the clip skips
    // less than a frame of it.
    EXPECT_NEAR(onsets[0], 0.4, 0.03);
    EXPECT_LT(take.source_in, 1.0 / 30.0 + 1e-6);
    const auto info = media::probe_media(take.src);
    ASSERT_TRUE(info);
    EXPECT_GT(take.duration, info->duration - take.source_in - 1.0 / 30.0 - 1e-6);
    const double beeps[] = {0.4, 1.6};
    for (std::size_t i = 0; i < 2; ++i) {
        const double said = mark_playhead + (voice.t0() + beeps[i] - mark_at);
        const double lands = take.start - take.source_in + onsets[i];
        EXPECT_NEAR(lands, said, 0.020) << "beep " << i << " said at playhead " << said;
    }
}

// A project of one clip with sound (10 s unless told), opened with the playhead at 3 s unless told.
std::filesystem::path sound_project(const std::filesystem::path& folder, double seconds = 10.0, double playhead = 3.0) {
    using namespace opstest;
    std::filesystem::create_directories(folder);
    core::Project p = empty_project();
    p.name = "Sound at once";
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, seconds, true);
    a.src = testsupport::video_file({.seconds = seconds, .audio = true}).string();
    a.width = 320;
    a.height = 240;
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, seconds, "v"));
    auto doc = core::json_from_str(core::project_to_json(p));
    core::JsonObject view;
    view.set("playhead", core::JsonValue(playhead));
    doc->as_object().set("view", core::JsonValue(std::move(view)));
    const auto path = folder / "sound.korvane";
    std::ofstream(path) << core::json_to_string(*doc);
    return path;
}

// Play, or a take, pressed as soon as the window's first frame shows the project: the sound to
// PulseAudio may not have started yet. The playhead never steps back, and a take keeps the word said
// at once and lands where the playhead stood as each word was said.
TEST(VoiceoverE2E, PlayOrATakePressedAsTheProjectOpensNeverStepsBackAndATakeKeepsItsFirstWord) {
    constexpr std::uint32_t rate = 48000;
    for (const std::string press : {"space", "tl-mic"}) {
        SCOPED_TRACE(press);
        const bool take = press == "tl-mic";
        testsupport::SoundServer server({.input = testsupport::SoundInput::Pipe, .input_rate = rate});
        if (server.missing()) GTEST_SKIP() << server.failure();
        ASSERT_TRUE(server.ready()) << server.failure();
        recording_test::PipeVoice voice(server.pipe(), rate);
        ASSERT_TRUE(voice.open()) << server.pipe();
        testsupport::EditorLaunch launch =
            e2e::fixture_launch(sound_project(testsupport::own_test_folder("voiceover_e2e_first_" + press)));
        launch.env.emplace_back("PULSE_SERVER", server.address());
        testsupport::EditorWindow editor(launch);
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        // Ready is the first drawn frame: the press follows at once.
        const auto first_frame = std::chrono::steady_clock::now();
        if (take) {
            const auto map =
                editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "tl-mic").has_value(); });
            ASSERT_TRUE(map);
            const e2e::Box mic = *e2e::probe(*map, "tl-mic");
            ASSERT_TRUE(editor.click("Korvane", mic.cx(), mic.cy()));
        } else {
            ASSERT_TRUE(editor.xdotool({"key", "space"}));  // Play
        }
        const double pressed_after =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - first_frame).count();
        RecordProperty(press + "_pressed_after_first_frame", std::to_string(pressed_after));
        // The sound's first callbacks take most of a second after the window opens; half a second
        // leaves the harness's own round trips room on a loaded machine and still lands in the hold.
        EXPECT_LT(pressed_after, 0.5) << "the press came late: the sound may have started before it";
        // The first word at once: the sound to PulseAudio has not started yet.
        const std::vector<double> beeps{0.15, 1.5, 2.5};
        if (take) voice.start(beeps);

        // Every playhead the editor reports, with the moment it was put there: during the take, or
        // for the first 1.5 s of the play after it moved.
        struct Mark {
            double at = 0.0;
            double playhead = 0.0;
        };
        std::vector<Mark> marks;
        Trail trail;
        bool seen_running = false;
        const auto pressed = std::chrono::steady_clock::now();
        for (;;) {
            if (take ? voice.written() >= 3.2 : !marks.empty() && marks.back().playhead >= 4.5) break;
            ASSERT_LT(std::chrono::steady_clock::now() - pressed, 30s) << "the play did not reach 4.5 s";
            const auto s = editor.qa_json("state");
            ASSERT_TRUE(s) << editor.stderr_text();
            const bool running = take ? recording(*s) : number(member(*s, "playheadAt")) > 0.0;
            if (!running) {
                ASSERT_FALSE(seen_running) << (take ? "the take ended by itself" : "the play ended by itself");
                continue;
            }
            seen_running = true;
            trail.note(*s);
            const double at = number(member(*s, "playheadAt"));
            if (!std::isnan(at) && (marks.empty() || at > marks.back().at))
                marks.push_back({at, number(member(*s, "playhead"))});
        }
        if (take) {
            ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
        }
        ASSERT_GE(marks.size(), 10u);
        for (std::size_t i = 1; i < marks.size(); ++i)
            ASSERT_GE(marks[i].playhead, marks[i - 1].playhead - 1e-9)
                << "the playhead stepped back " << marks[i].at - marks[0].at << " s into the play (pressed "
                << pressed_after << " s after the first frame)";
        EXPECT_GT(marks.back().playhead, 4.0);
        if (!take) continue;

        const auto project =
            editor.wait_for("project", [](const core::JsonValue& p) { return takes_of(p).size() == 1; });
        ASSERT_TRUE(project) << "the take was not added";
        SCOPED_TRACE("pressed " + std::to_string(pressed_after) + " s after the first frame");
        expect_beeps_where_said(takes_of(*project)[0], voice, beeps, trail);
    }
}

// The sound output stalls for half a second between the words (the server suspends the speakers,
// so nothing is heard), then plays on: every word, before, during and after the stall, lands where
// the playhead stood as it was said.
TEST(VoiceoverE2E, AStallOfPlaybackBetweenWordsMovesNoWord) {
    PipeSession session(sound_project(testsupport::own_test_folder("voiceover_stall")));
    if (!session.skip.empty()) GTEST_SKIP() << session.skip;
    ASSERT_TRUE(session.ready()) << session.failure;
    testsupport::EditorWindow& editor = *session.editor;
    recording_test::PipeVoice& voice = *session.voice;
    ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
    ASSERT_TRUE(editor.wait_for("state", recording)) << editor.stderr_text();
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return number(member(s, "playhead")) > 3.1; }));
    const std::vector<double> beeps{0.3, 0.8, 1.45, 2.3, 2.8};
    voice.start(beeps);
    Trail trail;
    const auto follow = [&](const std::function<bool()>& until) {
        return editor.wait_until([&] {
            const auto s = editor.qa_json("state");
            if (!s || !recording(*s)) return false;
            trail.note(*s);
            return until();
        });
    };
    ASSERT_TRUE(follow([&] { return voice.written() >= 1.2; }));
    ASSERT_TRUE(session.server.pactl({"suspend-sink", "speakers", "1"}));
    const double suspended = voice.written();
    ASSERT_TRUE(follow([&] { return voice.written() >= suspended + 0.5; }));
    ASSERT_TRUE(session.server.pactl({"suspend-sink", "speakers", "0"}));
    ASSERT_TRUE(follow([&] { return voice.written() >= 3.2; }));
    ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
    const auto project = editor.wait_for("project", [](const core::JsonValue& p) { return takes_of(p).size() == 1; });
    ASSERT_TRUE(project) << "the take was not added";
    expect_beeps_where_said(takes_of(*project)[0], voice, beeps, trail);
}

// A long take (KORVANE_TAKE_SECONDS, 8 s unless set; the placement bench sets 60 under load) with a
// word every two seconds: the last word lands as near where it was said as the first.
TEST(VoiceoverE2E, ALongTakeKeepsItsLastWordWhereItWasSaid) {
    double seconds = 8.0;
    if (const char* set = std::getenv("KORVANE_TAKE_SECONDS")) seconds = std::clamp(std::atof(set), 4.0, 600.0);
    PipeSession session(sound_project(testsupport::own_test_folder("voiceover_long"), seconds + 8.0, /*playhead=*/1.0));
    if (!session.skip.empty()) GTEST_SKIP() << session.skip;
    ASSERT_TRUE(session.ready()) << session.failure;
    testsupport::EditorWindow& editor = *session.editor;
    recording_test::PipeVoice& voice = *session.voice;
    ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
    ASSERT_TRUE(editor.wait_for("state", recording)) << editor.stderr_text();
    std::vector<double> beeps;
    for (double b = 0.5; b < seconds - 0.5; b += 2.0) beeps.push_back(b);
    voice.start(beeps);
    Trail trail;
    ASSERT_TRUE(editor.wait_until(
        [&] {
            const auto s = editor.qa_json("state");
            if (!s || !recording(*s)) return false;
            trail.note(*s);
            return voice.written() >= seconds;
        },
        std::chrono::milliseconds(static_cast<long>((seconds + 30.0) * 1000.0))))
        << "the take ended by itself or the sound did not come";
    ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
    const auto project = editor.wait_for("project", [](const core::JsonValue& p) { return takes_of(p).size() == 1; });
    ASSERT_TRUE(project) << "the take was not added";
    expect_beeps_where_said(takes_of(*project)[0], voice, beeps, trail);
}

// The 10 s sound project with a first take on the Voiceover track from 1 s to 5 s, opened with the
// playhead at the take's end.
std::filesystem::path project_with_take(const std::filesystem::path& folder) {
    using namespace opstest;
    std::filesystem::create_directories(folder);
    core::Project p = empty_project();
    p.name = "Second take";
    core::Track vo = track("vo", TrackKind::Audio);
    vo.name = "Voiceover";
    p.tracks = {track("v1", TrackKind::Video), vo};
    core::Asset a = asset("v", AssetKind::Video, 10.0, true);
    a.src = testsupport::video_file({.seconds = 10.0, .audio = true}).string();
    a.width = 320;
    a.height = 240;
    p.assets.emplace("v", a);
    core::Asset first = asset("t1", AssetKind::Audio, 4.0, true, "Voiceover 1");
    first.src = testsupport::tone_file(4.0).string();
    p.assets.emplace("t1", first);
    put(p, opstest::media("c1", "v1", 0.0, 10.0, "v"));
    put(p, opstest::media("take1", "vo", 1.0, 4.0, "t1"));
    auto doc = core::json_from_str(core::project_to_json(p));
    core::JsonObject view;
    view.set("playhead", core::JsonValue(5.0));
    doc->as_object().set("view", core::JsonValue(std::move(view)));
    const auto path = folder / "second-take.korvane";
    std::ofstream(path) << core::json_to_string(*doc);
    return path;
}

// A take pressed at once after the window opens, while the sound to PulseAudio has not started: the
// take starts at the press, the take before it keeps its whole length, and what is said lands where
// the playhead was.
TEST(VoiceoverE2E, ATakePressedAsTheProjectOpensStartsAtThePressAndLeavesTheTakeBeforeIt) {
    constexpr std::uint32_t rate = 48000;
    testsupport::SoundServer server({.input = testsupport::SoundInput::Pipe, .input_rate = rate});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    recording_test::PipeVoice voice(server.pipe(), rate);
    ASSERT_TRUE(voice.open()) << server.pipe();
    testsupport::EditorLaunch launch =
        e2e::fixture_launch(project_with_take(testsupport::own_test_folder("voiceover_e2e_second_take")));
    launch.env.emplace_back("PULSE_SERVER", server.address());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "tl-mic").has_value(); });
    ASSERT_TRUE(map);
    const e2e::Box mic = *e2e::probe(*map, "tl-mic");
    ASSERT_TRUE(editor.click("Korvane", mic.cx(), mic.cy()));
    // The microphone hears from the press on; the beeps come once the playhead runs.
    voice.start({1.5, 2.5});
    ASSERT_TRUE(editor.wait_for("state", recording)) << editor.stderr_text();
    // The last playhead the editor reports during the take, with the moment it was put there.
    double mark_at = 0.0;
    double mark_playhead = 0.0;
    ASSERT_TRUE(editor.wait_until(
        [&] {
            const auto s = editor.qa_json("state");
            if (!s || !recording(*s)) return false;
            const double at = number(member(*s, "playheadAt"));
            if (!std::isnan(at) && at > mark_at) {
                mark_at = at;
                mark_playhead = number(member(*s, "playhead"));
            }
            return voice.written() >= 3.2 && mark_playhead > 5.0;
        },
        30s));
    ASSERT_TRUE(e2e::click_probe(editor, "tl-mic"));
    const auto project = editor.wait_for("project", [](const core::JsonValue& p) { return takes_of(p).size() == 2; });
    ASSERT_TRUE(project) << "the second take was not added";
    const std::vector<Take> takes = takes_of(*project);
    const auto first = std::ranges::find(takes, std::string("take1"), &Take::clip);
    ASSERT_NE(first, takes.end()) << "the first take is gone";
    EXPECT_NEAR(first->start, 1.0, 1e-9);
    EXPECT_NEAR(first->duration, 4.0, 1e-9) << "the second take cut the first";
    const auto second = std::ranges::find_if(takes, [](const Take& t) { return t.clip != "take1"; });
    ASSERT_NE(second, takes.end());
    EXPECT_GE(second->start, 5.0 - 1e-9) << "the second take starts before the press";
    // What the microphone heard before the press is cut and the take starts at the press; on a busy
    // machine the microphone's first sound can come only after the playhead moved on, and then the
    // take starts where that sound was heard, uncut (the beeps below check that place).
    if (second->source_in >= 1.0 / 30.0 - 1e-9) {
        EXPECT_LT(second->start, 5.0 + 1.0 / 30.0 + 1e-9) << "a take cut at the press starts there";
    }
    const std::vector<double> onsets = recording_test::beep_onsets(second->src);
    ASSERT_EQ(onsets.size(), 2u) << second->src;
    const double beeps[] = {1.5, 2.5};
    for (std::size_t i = 0; i < 2; ++i) {
        const double said = mark_playhead + (voice.t0() + beeps[i] - mark_at);
        const double lands = second->start - second->source_in + onsets[i];
        EXPECT_NEAR(lands, said, 0.020) << "beep " << i;
    }
}

}  // namespace
}  // namespace voiceover_e2e_test
