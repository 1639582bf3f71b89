// The voice-over take: the top bar's record button and its 100 ms check on a drawn main window
// (with a stand-in microphone whose level, silence and failure the test sets), and real takes from
// a private PulseAudio server through the editor's own microphone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/recording/pipe_voice.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/recording_texts.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/stage/playback.hpp"
#include "media/probe.hpp"
#include "media/record/sound_capture.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "tests/support/sound_server.hpp"

namespace voiceover_take_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A microphone the test steers; its file is a copy of a real tone.
struct StandInMicrophone final : app::AudioRecorder {
    fs::path file;
    float level = 0.0f;
    double seconds = 0.0;
    bool silent = false;
    std::optional<std::string> failure;
    int failure_code = 0;
    std::optional<std::chrono::steady_clock::time_point> first_sample;
    float meter_level() const override { return level; }
    std::optional<std::chrono::steady_clock::time_point> first_sample_at() const override { return first_sample; }
    double recorded_seconds() const override { return seconds; }
    bool heard_nothing() const override { return silent; }
    std::optional<std::string> write_error() const override { return failure; }
    std::expected<app::RecordedTake, std::string> stop() override {
        return app::RecordedTake{file, seconds, failure, failure_code};
    }
};

// Opens stand-ins that copy a 2 s tone into the asked file; `last` is the newest one.
app::MicrophoneOpener stand_in_opener(StandInMicrophone*& last) {
    return [&last](const fs::path& file) -> std::expected<std::unique_ptr<app::AudioRecorder>, media::RecordError> {
        fs::copy_file(testsupport::tone_file(2.0), file, fs::copy_options::overwrite_existing);
        auto mic = std::make_unique<StandInMicrophone>();
        mic->file = file;
        last = mic.get();
        return mic;
    };
}

// The painted width of a probe; -1 when it was not painted.
float probe_width(const std::string& name) {
    const app::ProbeRegistry probes = app::qa_probe_snapshot();
    const auto it = probes.find(name);
    return it == probes.end() ? -1.0f : it->second.full.size.width;
}

std::size_t voiceover_clips(const core::Project& p) {
    std::size_t n = 0;
    for (const auto& [id, clip] : p.clips) {
        const core::MediaClip* m = clip.get_if<core::MediaClip>();
        if (m && p.assets.contains(m->asset_id) && p.assets.at(m->asset_id).name.starts_with("Voiceover")) ++n;
    }
    return n;
}

TEST(VoiceoverBar, TheTopBarButtonRecordsATakeAndItsCheckWarnsAndStops) {
    // A window under 1080 px of work height: the voice-over bar stands in the top bar.
    frame_test::MainFrame f({1600, 1000}, /*editor=*/true, tltest::two_clips());
    StandInMicrophone* mic = nullptr;
    f.update([&](app::Vexel& v) { v.voiceover->open_microphone = stand_in_opener(mic); });
    ASSERT_TRUE(f.probe("record"));
    EXPECT_TRUE(f.shows("Voiceover"));
    EXPECT_TRUE(f.probe("hear-while-recording"));
    f.click("record");
    ASSERT_TRUE(mic);
    EXPECT_TRUE(f.vexel().voiceover->recorder);
    EXPECT_TRUE(f.vexel().playback.playing) << "the video plays under the take";
    EXPECT_TRUE(f.shows("Stop"));
    EXPECT_TRUE(f.shows("00:00"));
    EXPECT_FALSE(f.probe("hear-while-recording"));
    EXPECT_FLOAT_EQ(probe_width("record-level"), 8.0f);

    // The check redraws: the dot follows the level and the time what was saved (once the playhead
    // moves; the microphone here cannot tell when it heard its first sample).
    mic->level = 0.5f;
    mic->seconds = 61.2;
    f.update([](app::Vexel& v) {
        v.voiceover->marks.push_back({std::chrono::steady_clock::now(), v.voiceover->start});
    });
    f.wait(100ms);
    EXPECT_FLOAT_EQ(probe_width("record-level"), 11.0f);
    EXPECT_TRUE(f.shows("01:01"));

    // A silent microphone is pointed out once per take.
    mic->silent = true;
    f.wait(100ms);
    EXPECT_EQ(f.vexel().status.text, app::voiceover_silence_text);
    f.update([](app::Vexel& v) { v.status.text = "something else"; });
    f.wait(300ms);
    EXPECT_EQ(f.vexel().status.text, "something else");

    // A file that stopped being saved ends the take at the next check, keeping what was saved.
    const std::size_t undo_before = f.vexel().history.undo.size();
    mic->seconds = 2.0;
    mic->failure = "The recording stopped saving (No space left on device).";
    mic->failure_code = AVERROR(ENOSPC);
    f.wait(100ms);
    EXPECT_FALSE(f.vexel().voiceover->recorder);
    EXPECT_FALSE(f.vexel().playback.playing);
    EXPECT_EQ(f.vexel().status.text,
              "Saving the voice-over stopped because there isn't enough free space on the drive. Free some up and "
              "try again. What was recorded up to then is on the timeline.");
    EXPECT_EQ(voiceover_clips(f.vexel().project), 1u);
    EXPECT_EQ(f.vexel().history.undo.size(), undo_before + 1);
    EXPECT_TRUE(f.shows("Voiceover"));
    EXPECT_TRUE(f.probe("hear-while-recording"));

    // The next take starts without the old warning spent; play/pause ends it. It starts past the
    // first take, which playback may or may not have moved beyond on the real clock meanwhile.
    f.update([](app::Vexel& v) { v.playback.playhead = 3.0; });
    f.click("record");
    ASSERT_TRUE(f.vexel().voiceover->recorder);
    EXPECT_FALSE(f.vexel().voiceover->silence_warned);
    mic->seconds = 1.0;
    f.update([](app::Vexel& v) { app::toggle_play_pause(v); });
    EXPECT_FALSE(f.vexel().voiceover->recorder);
    EXPECT_EQ(voiceover_clips(f.vexel().project), 2u);
}

// Through the hold after the press (the playhead waits for the sound of playback to be heard) the
// counter stands at 00:00: what is said then lies before the take's place and is left out. From
// when the playhead moves it counts what was recorded since.
TEST(VoiceoverBar, TheCounterStandsStillThroughTheHoldAfterThePress) {
    frame_test::MainFrame f({1600, 1000}, /*editor=*/true, tltest::two_clips());
    StandInMicrophone* mic = nullptr;
    f.update([&](app::Vexel& v) { v.voiceover->open_microphone = stand_in_opener(mic); });
    f.click("record");
    ASSERT_TRUE(mic);
    const auto first = std::chrono::steady_clock::now();
    // 1.5 s recorded, the playhead still held at the press.
    f.update([&](app::Vexel& v) {
        mic->first_sample = first;
        mic->seconds = 1.5;
        v.voiceover->marks.clear();
    });
    EXPECT_TRUE(f.shows("00:00"));
    EXPECT_FALSE(f.shows("00:01"));
    // The playhead moved 0.9 s after the first sample; 2.2 s recorded are 1.3 s of the take.
    f.update([&](app::Vexel& v) {
        mic->seconds = 2.2;
        v.voiceover->marks.clear();
        v.voiceover->marks.push_back({first + 900ms, v.voiceover->start + 0.01});
    });
    EXPECT_TRUE(f.shows("00:01"));
    mic->seconds = 3.0;
    f.update([](app::Vexel&) {});
    EXPECT_TRUE(f.shows("00:02"));
}

// A view on a project with a private store, whose microphone is the editor's own.
struct RealTake {
    shell_test::TempDir dir;
    app::Vexel v;
    RealTake() : v(make(dir)) {
        v.voiceover->open_microphone = app::voiceover_microphone(app::RecordingServices::default_set());
    }
    static app::Vexel make(const shell_test::TempDir& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        fakes.now_iso8601 = [] { return std::string("2026-12-17T12:30:05Z"); };
        return app::Vexel::for_tests(tltest::two_clips(), fakes);
    }
};

TEST(VoiceoverTake, TheMicrophoneOfTheSoundServerLandsOnTheTimelineInOneStep) {
    testsupport::SoundServer server({.input = testsupport::SoundInput::Tone, .input_rate = 44100});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    testsupport::SoundServerEnv env(server);
    RealTake t;
    t.v.playback.playhead = 1.5;
    const core::Project before = t.v.project;
    app::toggle_voiceover(t.v);
    ASSERT_TRUE(t.v.voiceover->recorder) << t.v.status.text;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (t.v.voiceover->recorder->recorded_seconds() < 0.6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_GT(t.v.voiceover->recorder->meter_level(), 0.4f);
    app::check_voiceover_mic(t.v);
    EXPECT_TRUE(t.v.voiceover->recorder) << "a working microphone goes on";
    app::toggle_voiceover(t.v);
    ASSERT_FALSE(t.v.voiceover->recorder);
    ASSERT_TRUE(t.v.selection.selected_clip) << t.v.status.text;
    const core::Clip& clip = t.v.project.clips.at(*t.v.selection.selected_clip);
    EXPECT_DOUBLE_EQ(clip.start(), 1.5);
    const core::Asset& asset = t.v.project.assets.at(clip.get_if<core::MediaClip>()->asset_id);
    EXPECT_EQ(fs::path(asset.src), app::recordings_dir(t.dir.path / "Projects") / "Voiceover 2026-12-17 12.30.05.wav");
    EXPECT_GE(asset.duration, 0.6);
    const auto info = media::probe_media(asset.src);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->has_audio);
    EXPECT_EQ(t.v.history.undo.size(), 1u);
    app::undo(t.v);
    EXPECT_EQ(core::project_to_json(t.v.project), core::project_to_json(before));
}

// A microphone that is behind when the take starts (the server had not read what was said just
// before): what it hands on later was said earlier. The first sample is placed by the server's own
// timing of the stream, so every word lands where it was said, neither early by a latency read at
// the start nor late by the blocks' arrival.
TEST(VoiceoverTake, AMicrophoneBehindAtTheStartIsPlacedByTheServersTimingOfItsFirstSample) {
    constexpr std::uint32_t rate = 48000;
    testsupport::SoundServer server({.input = testsupport::SoundInput::Pipe, .input_rate = rate});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    testsupport::SoundServerEnv env(server);
    recording_test::PipeVoice voice(server.pipe(), rate);
    ASSERT_TRUE(voice.open()) << server.pipe();
    shell_test::TempDir dir;
    auto capture = media::open_microphone_capture(dir.path / "take.wav");
    ASSERT_TRUE(capture) << capture.error();
    // The paused microphone reads nothing: a quarter of a second waits in the pipe when it starts.
    voice.start({0.5, 1.1});
    ASSERT_TRUE(testsupport::wait_until([&] { return voice.written() >= 0.25; }));
    ASSERT_TRUE(capture->start());
    ASSERT_TRUE(testsupport::wait_until([&] { return voice.written() >= 1.5 && capture->recorded_seconds() >= 1.4; }));
    const auto first = capture->first_sample_at();
    ASSERT_TRUE(first);
    auto file = std::move(*capture).finish();
    ASSERT_TRUE(file) << file.error();
    const std::vector<double> onsets = recording_test::beep_onsets(file->path);
    ASSERT_EQ(onsets.size(), 2u) << file->path;
    const double first_at = std::chrono::duration<double>(first->time_since_epoch()).count();
    const double beeps[] = {0.5, 1.1};
    for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(first_at + onsets[i], voice.t0() + beeps[i], 0.020) << "beep " << i;
}

// The microphone going away mid-take (unloaded, so the server moves the stream to another source;
// or suspended) ends the take at the next check with a sentence, and what was recorded before is
// kept, in place.
TEST(VoiceoverTake, AMicrophoneThatGoesAwayEndsTheTakeAndSaysSo) {
    constexpr std::uint32_t rate = 48000;
    struct Case {
        const char* name;
        std::vector<std::string> pactl;  // what takes the microphone away
        std::string_view told;
    };
    for (const Case& c :
         {Case{"unloaded", {"unload-module", "module-sine-source"}, app::voiceover_microphone_gone_text},
          Case{"suspended", {"suspend-source", "mic", "1"}, app::voiceover_microphone_silent_text}}) {
        testsupport::SoundServer server({.input = testsupport::SoundInput::Tone, .input_rate = rate});
        if (server.missing()) GTEST_SKIP() << server.failure();
        ASSERT_TRUE(server.ready()) << server.failure();
        testsupport::SoundServerEnv env(server);
        RealTake t;
        t.v.playback.playhead = 1.5;
        app::toggle_voiceover(t.v);
        ASSERT_TRUE(t.v.voiceover->recorder) << c.name << ": " << t.v.status.text;
        ASSERT_TRUE(testsupport::wait_until([&] { return t.v.voiceover->recorder->recorded_seconds() >= 0.6; }))
            << c.name;
        ASSERT_TRUE(server.pactl(c.pactl)) << c.name;
        const double before = t.v.voiceover->recorder->recorded_seconds();
        ASSERT_TRUE(testsupport::poll_until([&] { return !t.v.voiceover->recorder; },
                                            [&] { app::check_voiceover_mic(t.v); }, 15s))
            << c.name << ": the take went on, " << t.v.voiceover->recorder->recorded_seconds() << " s, status \""
            << t.v.status.text << "\"";
        EXPECT_EQ(t.v.status.text, std::string(c.told) + " What was recorded up to then is on the timeline.") << c.name;
        ASSERT_TRUE(t.v.selection.selected_clip) << c.name << ": " << t.v.status.text;
        const core::Clip& clip = t.v.project.clips.at(*t.v.selection.selected_clip);
        EXPECT_DOUBLE_EQ(clip.start(), 1.5) << c.name;
        EXPECT_GE(clip.duration(), before - 0.1) << c.name;
    }
}

// A microphone that sends nothing for longer than a stopped one's wait may only be late (its server
// or our reader did not run, then handed on all it held): the take goes on. Sound that then comes
// is kept in its place with no word of a loss; sound that never comes again is told at the end,
// with where it stopped, and what came before is kept.
TEST(VoiceoverTake, AMicrophoneThatSendsNothingForAWhileKeepsTheTakeGoing) {
    constexpr std::uint32_t rate = 48000;
    for (const bool comes_back : {true, false}) {
        const char* name = comes_back ? "late" : "stopped";
        testsupport::SoundServer server({.input = testsupport::SoundInput::Pipe, .input_rate = rate});
        if (server.missing()) GTEST_SKIP() << server.failure();
        ASSERT_TRUE(server.ready()) << server.failure();
        testsupport::SoundServerEnv env(server);
        recording_test::PipeVoice voice(server.pipe(), rate);
        ASSERT_TRUE(voice.open()) << server.pipe();
        RealTake t;
        t.v.playback.playhead = 1.5;
        app::toggle_voiceover(t.v);
        ASSERT_TRUE(t.v.voiceover->recorder) << name << ": " << t.v.status.text;
        voice.start({0.1});
        ASSERT_TRUE(testsupport::wait_until([&] { return t.v.voiceover->recorder->recorded_seconds() >= 0.6; }));
        voice.hold();
        voice.beep_at(std::chrono::steady_clock::now() + 1s);
        // Held back until the take counts the microphone as stopped, and past three seconds.
        ASSERT_TRUE(testsupport::poll_until(
            [&] {
                return !t.v.voiceover->recorder ||
                       (voice.held_back() >= 3.0 && t.v.voiceover->recorder->sound_stopped_at());
            },
            [&] { app::check_voiceover_mic(t.v); }, 30s))
            << name;
        ASSERT_TRUE(t.v.voiceover->recorder) << name << ": the take ended: " << t.v.status.text;
        const double stopped_at = *t.v.voiceover->recorder->sound_stopped_at();
        double recorded = t.v.voiceover->recorder->recorded_seconds();
        if (comes_back) {
            voice.release();
            ASSERT_TRUE(testsupport::poll_until(
                [&] {
                    return !t.v.voiceover->recorder || t.v.voiceover->recorder->recorded_seconds() >= recorded + 3.5;
                },
                [&] { app::check_voiceover_mic(t.v); }, 30s));
            ASSERT_TRUE(t.v.voiceover->recorder) << "the take ended after the late sound came: " << t.v.status.text;
            EXPECT_FALSE(t.v.voiceover->recorder->sound_stopped_at());
            recorded += 3.5;
        }
        app::toggle_voiceover(t.v);
        if (comes_back) {
            EXPECT_EQ(t.v.status.text.find("icrophone"), std::string::npos) << t.v.status.text;
        } else {
            EXPECT_EQ(t.v.status.text, app::voiceover_microphone_stopped_text(1.5 + stopped_at) +
                                           " What was recorded up to then is on the timeline.");
        }
        ASSERT_TRUE(t.v.selection.selected_clip) << name << ": " << t.v.status.text;
        const core::Clip& clip = t.v.project.clips.at(*t.v.selection.selected_clip);
        EXPECT_DOUBLE_EQ(clip.start(), 1.5) << name;
        const core::Asset& asset = t.v.project.assets.at(clip.get_if<core::MediaClip>()->asset_id);
        EXPECT_GE(asset.duration, recorded - 0.05) << name;
        // The word said while the sound was held back lies where it was said.
        const std::vector<double> onsets = recording_test::beep_onsets(asset.src);
        ASSERT_EQ(onsets.size(), comes_back ? 2u : 1u) << name << ": " << asset.src;
        const std::vector<double> said = voice.beeps();
        if (comes_back) {
            EXPECT_NEAR(onsets[1] - onsets[0], said[1] - said[0], 0.020);
        }
    }
}

TEST(VoiceoverTake, NoSoundServerOrNoPlaceForTheFileLeavesTheProjectAlone) {
    testsupport::SoundServer server;
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    struct Case {
        bool server;
        bool blocked_folder;
        std::string status_start;
    };
    for (const Case& c :
         {Case{false, false,
               "No microphone was found. Plug one in, or pick it in the system's Sound "
               "settings, under Input, then press the microphone again."},
          Case{true, true, app::recording_failure_sentence(app::FailureCause::FolderGone, "The voice-over", false)}}) {
        testsupport::SoundServerEnv env(c.server ? server.address() : std::string("unix:/nonexistent/korvane/native"));
        RealTake t;
        if (c.blocked_folder) {
            fs::create_directories(t.dir.path / "Projects");
            std::ofstream(app::recordings_dir(t.dir.path / "Projects")) << "not a folder";
        }
        const std::string before = core::project_to_json(t.v.project);
        app::toggle_voiceover(t.v);
        EXPECT_FALSE(t.v.voiceover->recorder);
        EXPECT_FALSE(t.v.playback.playing);
        EXPECT_TRUE(t.v.status.text.starts_with(c.status_start)) << t.v.status.text;
        EXPECT_EQ(core::project_to_json(t.v.project), before);
        EXPECT_TRUE(t.v.history.undo.empty());
    }
}

// Where a take lands from the microphone's first sample and a moment of the playback: the first
// sample's time on the timeline, on the next frame with the sound before it skipped, at the press
// at the earliest (what was heard before the playhead ran is skipped); without a first sample, at
// the press. A take over another clip on its track says so.
TEST(VoiceoverTake, TheTakeLandsWhereItsFirstSampleWasHeard) {
    struct Case {
        const char* name;
        std::optional<double> first_before_mark;  // seconds from the first sample to the mark
        bool occupied;                            // a clip lies on the Voiceover track from 1 s to 4 s
        double start;
        double source_in;
        bool told;
    };
    const double frame = 1.0 / 30.0;
    for (const Case& c :
         {Case{"on a frame", 0.5, false, 1.5, 0.0, false}, Case{"between frames", 0.51, false, 1.5, 1.5 - 1.49, false},
          Case{"before the press", 1.3, false, 1.0, 0.3, false},
          Case{"no first sample", std::nullopt, false, 1.0, 0.0, false},
          Case{"over another clip", 0.5, true, 1.5, 0.0, true}}) {
        shell_test::TempDir dir;
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        core::Project project = tltest::two_clips();
        ASSERT_NEAR(core::effective_fps(project), 30.0, 1e-9);
        if (c.occupied) {
            core::Track vo = opstest::track("vo", core::TrackKind::Audio);
            vo.name = "Voiceover";
            project.tracks.push_back(vo);
            project.assets.emplace("t", opstest::asset("t", core::AssetKind::Audio, 3.0, true));
            opstest::put(project, opstest::media("old", "vo", 1.0, 3.0, "t"));
        }
        app::Vexel v = app::Vexel::for_tests(std::move(project), fakes);
        StandInMicrophone* mic = nullptr;
        v.voiceover->open_microphone = stand_in_opener(mic);
        v.playback.playhead = 1.0;
        app::toggle_voiceover(v);
        ASSERT_TRUE(mic) << c.name;
        mic->seconds = 2.0;
        // The playback put the playhead at 2 s at this moment.
        const auto at = std::chrono::steady_clock::now();
        v.playback.playhead = 2.0;
        v.playback.playhead_at = at;
        if (c.first_before_mark)
            mic->first_sample = at - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(*c.first_before_mark));
        app::toggle_voiceover(v);
        ASSERT_TRUE(v.selection.selected_clip) << c.name << ": " << v.status.text;
        const core::MediaClip* m = v.project.clips.at(*v.selection.selected_clip).get_if<core::MediaClip>();
        ASSERT_TRUE(m) << c.name;
        EXPECT_NEAR(m->start, c.start, 1e-9) << c.name;
        EXPECT_NEAR(m->source_in, c.source_in, 1e-6) << c.name;
        EXPECT_LT(m->source_in, c.start > 1.0 ? frame : 1.0) << c.name;
        // The rest of the sound is all there, to the last whole frame.
        EXPECT_NEAR(m->duration, std::floor((2.0 - m->source_in) / frame + 1e-6) * frame, 1e-6) << c.name;
        EXPECT_EQ(v.status.text == app::voiceover_shortened_text, c.told) << c.name << ": " << v.status.text;
        if (c.occupied) {
            EXPECT_EQ(m->track_id, "vo") << c.name;
            const auto old = v.project.clips.find("old");
            EXPECT_TRUE(old == v.project.clips.end() || old->second.duration() < 3.0 - 1e-6);
            app::undo(v);
            EXPECT_NEAR(v.project.clips.at("old").duration(), 3.0, 1e-9) << "Undo brings it back";
        }
    }
}

// The sound's clock lags between the device's callbacks, and on a busy machine the sound itself can
// stall (the device ran dry) and be heard that much later from then on. The take is placed by the
// sound heard as its first sample was said: the clock's lags are passed over, a stall before it is
// not, and a stall after it (between the words and the Stop) moves nothing already recorded. Marks
// every 100 ms on a playhead from 1 s; the first sample comes 1.5 s in.
TEST(VoiceoverTake, ATakeIsPlacedByTheSoundHeardAsItWasSaidNotByTheClocksFirstMoments) {
    struct Case {
        const char* name;
        double stall;     // seconds the sound stalled
        double stall_at;  // seconds into the play
        double start;     // where the first sample belongs
    };
    for (const Case& c :
         {Case{"lags between callbacks only", 0.0, 0.95, 2.5}, Case{"a stall early on", 0.083, 0.95, 2.417},
          Case{"a half-second stall after the words", 0.5, 2.55, 2.5}}) {
        shell_test::TempDir dir;
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        app::Vexel v = app::Vexel::for_tests(tltest::two_clips(), fakes);
        StandInMicrophone* mic = nullptr;
        v.voiceover->open_microphone = stand_in_opener(mic);
        v.playback.playhead = 1.0;
        app::toggle_voiceover(v);
        ASSERT_TRUE(mic) << c.name;
        mic->seconds = 2.0;
        const auto t0 = std::chrono::steady_clock::now();
        const auto after = [&](double s) {
            return t0 +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
        };
        for (int i = 1; i <= 30; ++i) {
            const double s = 0.1 * i;
            // Two of three readings come between callbacks, 15 ms behind.
            const double lag = i % 3 == 0 ? 0.0 : 0.015;
            v.playback.playhead = 1.0 + s - lag - std::clamp(s - c.stall_at, 0.0, c.stall);
            v.playback.playhead_at = after(s);
            app::note_take_playhead(v);
        }
        mic->first_sample = after(1.5);
        app::toggle_voiceover(v);
        ASSERT_TRUE(v.selection.selected_clip) << c.name << ": " << v.status.text;
        const core::MediaClip* m = v.project.clips.at(*v.selection.selected_clip).get_if<core::MediaClip>();
        ASSERT_TRUE(m) << c.name;
        EXPECT_NEAR(m->start - m->source_in, c.start, 1e-6) << c.name;
    }
}

// The window's close during a take asks first and keeps the window; at the session's end (no one to
// answer) the take is kept unasked: it lands on the timeline, then the window closes.
TEST(VoiceoverTake, TheWindowsCloseAsksFirstAndTheSessionsEndKeepsTheTake) {
    frame_test::MainFrame f({1600, 1000}, /*editor=*/true, tltest::two_clips());
    StandInMicrophone* mic = nullptr;
    const gui::WindowHandle window = f.window().handle();
    gui::Subscription asking = app::ask_before_closing_while_recording(f.kit.t.app(), window, f.view.downgrade());
    f.update([&](app::Vexel& v) { v.voiceover->open_microphone = stand_in_opener(mic); });
    f.click("record");
    ASSERT_TRUE(mic);
    mic->seconds = 2.0;
    f.kit.t.inject(gui::WindowCloseRequested{}, window);
    f.kit.t.run_until_parked();
    ASSERT_TRUE(f.vexel().screen_rec->quit_question) << "the close did not ask";
    EXPECT_TRUE(f.vexel().voiceover->recorder);
    EXPECT_EQ(f.kit.t.app().windows().size(), 1u);
    EXPECT_EQ(voiceover_clips(f.vexel().project), 0u);

    f.kit.t.inject(gui::WindowCloseRequested{.session_ending = true}, window);
    f.kit.t.run_until_parked();
    EXPECT_TRUE(f.kit.t.app().windows().empty()) << "the window stayed once the take had landed";
    EXPECT_EQ(voiceover_clips(f.view.read(f.kit.t.app()).project), 1u) << "the take was not kept";
}

}  // namespace
}  // namespace voiceover_take_test
