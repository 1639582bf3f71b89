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
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/playback_support.hpp"
#include "app/tests/recording/pipe_voice.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/recording/recording_quit.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/recording_texts.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "media/probe.hpp"
#include "media/record/sound_capture.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "tests/support/sound_server.hpp"
#include "app/qa/qa.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"
#include "app/vexel/view/playback_state.hpp"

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

// Opens stand-ins that copy a tone of `seconds` into the asked file; `last` is the newest one.
app::MicrophoneOpener stand_in_opener(StandInMicrophone*& last, double seconds = 2.0) {
    return [&last,
            seconds](const fs::path& file) -> std::expected<std::unique_ptr<app::AudioRecorder>, media::RecordError> {
        fs::copy_file(testsupport::tone_file(seconds), file, fs::copy_options::overwrite_existing);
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
    f.update([&](app::Vexel& v) { voiceover_of(v).open_microphone = stand_in_opener(mic); });
    ASSERT_TRUE(f.probe("record"));
    EXPECT_TRUE(f.shows("Voiceover"));
    EXPECT_TRUE(f.probe("hear-while-recording"));
    f.click("record");
    ASSERT_TRUE(mic);
    EXPECT_TRUE(voiceover_of(f.vexel()).recorder);
    EXPECT_TRUE(playback_of(f.vexel()).playing) << "the video plays under the take";
    EXPECT_TRUE(f.shows("Stop"));
    EXPECT_TRUE(f.shows("00:00"));
    EXPECT_FALSE(f.probe("hear-while-recording"));
    EXPECT_FLOAT_EQ(probe_width("record-level"), 8.0f);

    // The check redraws: the dot follows the level and the time what was saved.
    mic->level = 0.5f;
    mic->seconds = 61.2;
    f.wait(100ms);
    EXPECT_FLOAT_EQ(probe_width("record-level"), 11.0f);
    EXPECT_TRUE(f.shows("01:01"));

    // A silent microphone is pointed out once per take.
    mic->silent = true;
    f.wait(100ms);
    EXPECT_EQ(status_of(f.vexel()).text, app::voiceover_silence_text);
    f.update([](app::Vexel& v) { status_of(v).text = "something else"; });
    f.wait(300ms);
    EXPECT_EQ(status_of(f.vexel()).text, "something else");

    // A file that stopped being saved ends the take at the next check, keeping what was saved.
    const std::size_t undo_before = history_of(f.vexel()).undo.size();
    mic->seconds = 2.0;
    mic->failure = "The recording stopped saving (No space left on device).";
    mic->failure_code = AVERROR(ENOSPC);
    f.wait(100ms);
    EXPECT_FALSE(voiceover_of(f.vexel()).recorder);
    EXPECT_FALSE(playback_of(f.vexel()).playing);
    EXPECT_EQ(status_of(f.vexel()).text,
              "Saving the voice-over stopped because there isn't enough free space on the drive. Free some up and "
              "try again. What was recorded up to then is on the timeline.");
    EXPECT_EQ(voiceover_clips(project_of(f.vexel())), 1u);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), undo_before + 1);
    EXPECT_TRUE(f.shows("Voiceover"));
    EXPECT_TRUE(f.probe("hear-while-recording"));

    // The next take starts without the old warning spent; play/pause ends it. It starts past the
    // first take, which playback may or may not have moved beyond on the real clock meanwhile.
    f.update([](app::Vexel& v) { playback_of(v).playhead = 3.0; });
    f.click("record");
    ASSERT_TRUE(voiceover_of(f.vexel()).recorder);
    EXPECT_FALSE(voiceover_of(f.vexel()).silence_warned);
    mic->seconds = 1.0;
    f.update([](app::Vexel& v) { app::toggle_play_pause(v); });
    EXPECT_FALSE(voiceover_of(f.vexel()).recorder);
    EXPECT_EQ(voiceover_clips(project_of(f.vexel())), 2u);
}

// Both faces count every second recorded from the press, though the playhead has not moved yet:
// nothing said after the press is left out of the take, so none is left out of the count. Rounded
// to the nearest second, halves up.
TEST(VoiceoverBar, BothCountersShowAllThatWasRecordedFromThePress) {
    frame_test::MainFrame f({1600, 1000}, /*editor=*/true, tltest::two_clips());
    StandInMicrophone* mic = nullptr;
    f.update([&](app::Vexel& v) { voiceover_of(v).open_microphone = stand_in_opener(mic); });
    f.click("record");
    ASSERT_TRUE(mic);
    ASSERT_TRUE(voiceover_of(f.vexel()).recorder);
    mic->first_sample = std::chrono::steady_clock::now();
    struct Case {
        double recorded;
        const char* shown;
    };
    for (const Case& c : {Case{1.5, "00:02"}, Case{0.4, "00:00"}, Case{59.5, "01:00"}}) {
        f.update([&](app::Vexel&) { mic->seconds = c.recorded; });
        // Twice: the top bar's face and the timeline's.
        const std::vector<std::string> texts = f.texts();
        EXPECT_EQ(std::ranges::count(texts, std::string(c.shown)), 2) << c.recorded << " s";
    }
}

// A view on a project with a private store, whose microphone is the editor's own.
struct RealTake {
    shell_test::TempDir dir;
    app::TestView v;
    RealTake() : v(make(dir)) {
        voiceover_of(v).open_microphone = app::voiceover_microphone(app::RecordingServices::default_set());
    }
    static app::TestView make(const shell_test::TempDir& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        fakes.now_iso8601 = [] { return std::string("2026-12-17T12:30:05Z"); };
        return app::TestView(tltest::two_clips(), fakes);
    }
};

TEST(VoiceoverTake, TheMicrophoneOfTheSoundServerLandsOnTheTimelineInOneStep) {
    testsupport::SoundServer server({.input = testsupport::SoundInput::Tone, .input_rate = 44100});
    if (server.missing()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(server.ready()) << server.failure();
    testsupport::SoundServerEnv env(server);
    RealTake t;
    playback_of(t.v).playhead = 1.5;
    const core::Project before = project_of(t.v);
    app::toggle_voiceover(t.v);
    ASSERT_TRUE(voiceover_of(t.v).recorder) << status_of(t.v).text;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (voiceover_of(t.v).recorder->recorded_seconds() < 0.6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_GT(voiceover_of(t.v).recorder->meter_level(), 0.4f);
    app::check_voiceover_mic(t.v);
    EXPECT_TRUE(voiceover_of(t.v).recorder) << "a working microphone goes on";
    app::toggle_voiceover(t.v);
    ASSERT_FALSE(voiceover_of(t.v).recorder);
    ASSERT_TRUE(selection_of(t.v).selected_clip) << status_of(t.v).text;
    const core::Clip& clip = project_of(t.v).clips.at(*selection_of(t.v).selected_clip);
    EXPECT_DOUBLE_EQ(clip.start(), 1.5);
    const core::Asset& asset = project_of(t.v).assets.at(clip.get_if<core::MediaClip>()->asset_id);
    EXPECT_EQ(fs::path(asset.src), app::recordings_dir(t.dir.path / "Projects") / "Voiceover 2026-12-17 12.30.05.wav");
    EXPECT_GE(asset.duration, 0.6);
    const auto info = media::probe_media(asset.src);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->has_audio);
    EXPECT_EQ(history_of(t.v).undo.size(), 1u);
    app::undo(t.v);
    EXPECT_EQ(core::project_to_json(project_of(t.v)), core::project_to_json(before));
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
        playback_of(t.v).playhead = 1.5;
        app::toggle_voiceover(t.v);
        ASSERT_TRUE(voiceover_of(t.v).recorder) << c.name << ": " << status_of(t.v).text;
        ASSERT_TRUE(testsupport::wait_until([&] { return voiceover_of(t.v).recorder->recorded_seconds() >= 0.6; }))
            << c.name;
        ASSERT_TRUE(server.pactl(c.pactl)) << c.name;
        const double before = voiceover_of(t.v).recorder->recorded_seconds();
        ASSERT_TRUE(testsupport::poll_until([&] { return !voiceover_of(t.v).recorder; },
                                            [&] { app::check_voiceover_mic(t.v); }, 15s))
            << c.name << ": the take went on, " << voiceover_of(t.v).recorder->recorded_seconds() << " s, status \""
            << status_of(t.v).text << "\"";
        EXPECT_EQ(status_of(t.v).text, std::string(c.told) + " What was recorded up to then is on the timeline.")
            << c.name;
        ASSERT_TRUE(selection_of(t.v).selected_clip) << c.name << ": " << status_of(t.v).text;
        const core::Clip& clip = project_of(t.v).clips.at(*selection_of(t.v).selected_clip);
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
        playback_of(t.v).playhead = 1.5;
        app::toggle_voiceover(t.v);
        ASSERT_TRUE(voiceover_of(t.v).recorder) << name << ": " << status_of(t.v).text;
        voice.start({0.1});
        ASSERT_TRUE(testsupport::wait_until([&] { return voiceover_of(t.v).recorder->recorded_seconds() >= 0.6; }));
        voice.hold();
        voice.beep_at(std::chrono::steady_clock::now() + 1s);
        // Held back until the take counts the microphone as stopped, and past three seconds.
        ASSERT_TRUE(testsupport::poll_until(
            [&] {
                return !voiceover_of(t.v).recorder ||
                       (voice.held_back() >= 3.0 && voiceover_of(t.v).recorder->sound_stopped_at());
            },
            [&] { app::check_voiceover_mic(t.v); }, 30s))
            << name;
        ASSERT_TRUE(voiceover_of(t.v).recorder) << name << ": the take ended: " << status_of(t.v).text;
        const double stopped_at = *voiceover_of(t.v).recorder->sound_stopped_at();
        double recorded = voiceover_of(t.v).recorder->recorded_seconds();
        if (comes_back) {
            voice.release();
            ASSERT_TRUE(testsupport::poll_until(
                [&] {
                    return !voiceover_of(t.v).recorder ||
                           voiceover_of(t.v).recorder->recorded_seconds() >= recorded + 3.5;
                },
                [&] { app::check_voiceover_mic(t.v); }, 30s));
            ASSERT_TRUE(voiceover_of(t.v).recorder)
                << "the take ended after the late sound came: " << status_of(t.v).text;
            EXPECT_FALSE(voiceover_of(t.v).recorder->sound_stopped_at());
            recorded += 3.5;
        }
        app::toggle_voiceover(t.v);
        if (comes_back) {
            EXPECT_EQ(status_of(t.v).text.find("icrophone"), std::string::npos) << status_of(t.v).text;
        } else {
            EXPECT_EQ(status_of(t.v).text, app::voiceover_microphone_stopped_text(1.5 + stopped_at) +
                                               " What was recorded up to then is on the timeline.");
        }
        ASSERT_TRUE(selection_of(t.v).selected_clip) << name << ": " << status_of(t.v).text;
        const core::Clip& clip = project_of(t.v).clips.at(*selection_of(t.v).selected_clip);
        EXPECT_DOUBLE_EQ(clip.start(), 1.5) << name;
        const core::Asset& asset = project_of(t.v).assets.at(clip.get_if<core::MediaClip>()->asset_id);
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
        const std::string before = core::project_to_json(project_of(t.v));
        app::toggle_voiceover(t.v);
        EXPECT_FALSE(voiceover_of(t.v).recorder);
        EXPECT_FALSE(playback_of(t.v).playing);
        EXPECT_TRUE(status_of(t.v).text.starts_with(c.status_start)) << status_of(t.v).text;
        EXPECT_EQ(core::project_to_json(project_of(t.v)), before);
        EXPECT_TRUE(history_of(t.v).undo.empty());
    }
}

// A project of one `seconds` long video clip, on a private store, whose playback ticks when the test
// says.
struct TickedTake {
    shell_test::TempDir dir;
    playtest::TickedView f;
    StandInMicrophone* mic = nullptr;
    explicit TickedTake(core::Project p) : f(std::move(p), fakes(dir)) {}
    static app::VexelFakes fakes(const shell_test::TempDir& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        fakes.now_iso8601 = [] { return std::string("2026-12-17T12:30:05Z"); };
        return fakes;
    }
    static core::Project video(double seconds) {
        core::Project p = tltest::two_clips();
        p.clips.clear();
        p.assets.at("v").duration = seconds;
        opstest::put(p, opstest::media("c1", "v1", 0.0, seconds));
        return p;
    }
    // The take's clip, once it has landed.
    const core::MediaClip* clip() {
        const app::Vexel& v = f.v();
        if (!selection_of(v).selected_clip || !project_of(v).clips.contains(*selection_of(v).selected_clip))
            return nullptr;
        return project_of(v).clips.at(*selection_of(v).selected_clip).get_if<core::MediaClip>();
    }
};

std::chrono::steady_clock::duration seconds_of(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// Where a take lands from the microphone's first sample: the playhead runs from the press, so the
// sample's time after the press on the timeline, on the next frame with the sound before it skipped;
// at the press at the earliest (what the microphone held from before the press is skipped); without
// a first sample, at the press. A take over another clip on its track says so.
TEST(VoiceoverTake, TheTakeLandsWhereThePlayheadWasAsItsFirstSampleWasHeard) {
    struct Case {
        const char* name;
        std::optional<double> first_after_press;
        bool occupied;  // a clip lies on the Voiceover track from 1 s to 4 s
        double start;
        double source_in;
        bool told;
    };
    const double frame = 1.0 / 30.0;
    for (const Case& c :
         {Case{"on a frame", 0.5, false, 1.5, 0.0, false}, Case{"between frames", 0.49, false, 1.5, 1.5 - 1.49, false},
          Case{"held from before the press", -0.3, false, 1.0, 0.3, false},
          Case{"no first sample", std::nullopt, false, 1.0, 0.0, false},
          Case{"over another clip", 0.5, true, 1.5, 0.0, true}}) {
        core::Project project = tltest::two_clips();
        ASSERT_NEAR(core::effective_fps(project), 30.0, 1e-9);
        if (c.occupied) {
            core::Track vo = opstest::track("vo", core::TrackKind::Audio);
            vo.name = "Voiceover";
            project.tracks.push_back(vo);
            project.assets.emplace("t", opstest::asset("t", core::AssetKind::Audio, 3.0, true));
            opstest::put(project, opstest::media("old", "vo", 1.0, 3.0, "t"));
        }
        TickedTake take(std::move(project));
        const auto pressed = take.f.t.now();
        take.f.with([&](app::Vexel& v) {
            voiceover_of(v).open_microphone = stand_in_opener(take.mic);
            playback_of(v).playhead = 1.0;
            app::toggle_voiceover(v);
        });
        ASSERT_TRUE(take.mic) << c.name;
        take.mic->seconds = 2.0;
        if (c.first_after_press) take.mic->first_sample = pressed + seconds_of(*c.first_after_press);
        for (int i = 0; i < 10; ++i) take.f.tick_after(100ms);
        take.f.with([](app::Vexel& v) { app::toggle_voiceover(v); });
        const core::MediaClip* m = take.clip();
        ASSERT_TRUE(m) << c.name << ": " << status_of(take.f.v()).text;
        EXPECT_NEAR(m->start, c.start, 1e-9) << c.name;
        EXPECT_NEAR(m->source_in, c.source_in, 1e-6) << c.name;
        // The rest of the sound is all there, to the last whole frame.
        EXPECT_NEAR(m->duration, std::floor((2.0 - m->source_in) / frame + 1e-6) * frame, 1e-6) << c.name;
        EXPECT_EQ(status_of(take.f.v()).text == app::voiceover_shortened_text, c.told)
            << c.name << ": " << status_of(take.f.v()).text;
        if (c.occupied) {
            EXPECT_EQ(m->track_id, "vo") << c.name;
            const auto old = project_of(take.f.v()).clips.find("old");
            EXPECT_TRUE(old == project_of(take.f.v()).clips.end() || old->second.duration() < 3.0 - 1e-6);
            take.f.with([](app::Vexel& v) { app::undo(v); });
            EXPECT_NEAR(project_of(take.f.v()).clips.at("old").duration(), 3.0, 1e-9) << "Undo brings it back";
        }
    }
}

// Uniform in [lo, hi) from the generator's top 53 bits: the same cases on every standard library.
double uniform(std::mt19937_64& g, double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(g() >> 11) * 0x1p-53;
}

// A sound device on the test's clock as a busy machine gives one: heard `first_delay` after the
// first start (a device just opened) and `restart_delay` after each later start, it then plays at
// `rate` of real time and stands through each stall (it ran dry, or was suspended). Times in seconds
// from `origin`.
class DeviceModel final : public app::PlaybackSound {
public:
    const gui::TestApp* t = nullptr;
    gui::Instant origin;
    double first_delay = 0.02;
    double restart_delay = 0.02;
    double rate = 1.0;
    std::vector<std::pair<double, double>> stalls;
    struct Start {
        double at = 0.0;
        double from = 0.0;
    };
    std::vector<Start> starts;
    bool stopped = false;

    double now() const { return std::chrono::duration<double>(t->now() - origin).count(); }
    // How much the device played between a and b.
    double played(double a, double b) const {
        if (!(b > a)) return 0.0;
        double stood = 0.0;
        for (const auto& [from, to] : stalls) stood += std::max(0.0, std::min(b, to) - std::max(a, from));
        return (b - a - stood) * rate;
    }
    void play(double from, std::vector<::media::MixSource>) override {
        starts.push_back({now(), from});
        stopped = false;
    }
    void stop() override { stopped = true; }
    std::optional<double> clock() const override {
        if (starts.empty() || stopped) return std::nullopt;
        const Start& s = starts.back();
        const double on = played(s.at + (starts.size() == 1 ? first_delay : restart_delay), now());
        if (!(on > 0.0)) return std::nullopt;
        return s.from + on;
    }
    bool has_device() const override { return true; }
    std::pair<float, float> take_levels() override { return {0.0f, 0.0f}; }
};

// A take of `seconds` against a device, ticked at uneven moments (a busy window thread), its words
// said at `words` seconds of the take's file. Each word lands where the playhead the window showed
// was as it was said, within 20 ms, and none is cut from the clip; wherever the sound is heard, from
// half a second after it started or stood, it is with the playhead.
struct PlacedTake {
    double worst_miss = 0.0;
    std::size_t cut = 0;
    double worst_sound_off = 0.0;
};
PlacedTake place_take(std::uint64_t seed, double seconds, DeviceModel device, double first_sample,
                      const std::vector<double>& words) {
    TickedTake take(TickedTake::video(seconds + 5.0));
    auto sound = std::make_shared<DeviceModel>(std::move(device));
    sound->t = &take.f.t;
    sound->origin = take.f.t.now();
    take.f.with([&](app::Vexel& v) {
        app::attach_playback_sound(v, sound);
        voiceover_of(v).open_microphone = stand_in_opener(take.mic, seconds + 1.0);
        playback_of(v).playhead = 2.0;
        app::toggle_voiceover(v);
    });
    PlacedTake out;
    if (!take.mic) {
        ADD_FAILURE() << "no take: " << status_of(take.f.v()).text;
        return out;
    }
    take.mic->first_sample = sound->origin + seconds_of(first_sample);
    // What the window showed: the playhead after each tick, by the test's clock.
    std::vector<std::pair<double, double>> shown{{0.0, playback_of(take.f.v()).playhead}};
    std::mt19937_64 gaps(seed);
    while (sound->now() < first_sample + seconds) {
        take.f.tick_after(seconds_of(uniform(gaps, 0.008, 0.07)));
        const double now = sound->now();
        take.mic->seconds = std::max(now - first_sample, 0.0);
        shown.emplace_back(now, playback_of(take.f.v()).playhead);
        const std::optional<double> heard = sound->clock();
        bool calm = heard && now - sound->starts.front().at - sound->first_delay > 0.5;
        for (const auto& [from, to] : sound->stalls) calm = calm && !(now > from && now < to + 0.5);
        if (calm)
            out.worst_sound_off = std::max(out.worst_sound_off, std::abs(playback_of(take.f.v()).playhead - *heard));
    }
    take.f.with([](app::Vexel& v) { app::toggle_voiceover(v); });
    const core::MediaClip* m = take.clip();
    if (!m) {
        ADD_FAILURE() << "the take did not land: " << status_of(take.f.v()).text;
        return out;
    }
    for (const double o : words) {
        const double w = first_sample + o;
        const auto after = std::ranges::upper_bound(shown, w, {}, &std::pair<double, double>::first);
        if (after == shown.begin() || after == shown.end()) continue;
        const auto& [a0, p0] = *(after - 1);
        const auto& [a1, p1] = *after;
        const double said = p0 + (p1 - p0) * (w - a0) / (a1 - a0);
        const double lands = m->start - m->source_in + o;
        if (std::abs(lands - said) > std::abs(out.worst_miss)) out.worst_miss = lands - said;
        if (o < m->source_in - 1e-9 || o > m->source_in + m->duration + 1e-9) ++out.cut;
    }
    return out;
}

void expect_in_place(const PlacedTake& placed, const std::string& which) {
    EXPECT_EQ(placed.cut, 0u) << which << ": words said were cut from the clip";
    EXPECT_LE(std::abs(placed.worst_miss), 0.020)
        << which << ": a word lands " << placed.worst_miss * 1000.0 << " ms from where it was said";
    EXPECT_LE(placed.worst_sound_off, 0.06) << which << ": the sound stayed off the picture";
}

std::vector<double> every(double step, double from, double to) {
    std::vector<double> out;
    for (double o = from; o < to; o += step) out.push_back(o);
    return out;
}

// The sound stalls between the words (its device ran dry or was suspended for 0.2 to 1.6 s, once or
// twice): the words before the stall, during it and after it all land where they were said.
TEST(VoiceoverPlacement, AStallOfTheSoundBetweenWordsMovesNoWord) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        std::mt19937_64 g(seed * 7919);
        DeviceModel device;
        device.restart_delay = uniform(g, 0.005, 0.06);
        const int stalls = 1 + static_cast<int>(g() % 2);
        for (int i = 0; i < stalls; ++i) {
            const double at = uniform(g, 0.5, 4.5);
            device.stalls.emplace_back(at, at + uniform(g, 0.2, 1.6));
        }
        expect_in_place(place_take(seed, 6.0, device, uniform(g, 0.01, 0.12), every(0.35, 0.1, 5.7)),
                        "seed " + std::to_string(seed));
    }
}

// A long take on a busy machine: the device plays 0.99 to 0.999 of real time and runs dry for a few
// milliseconds every second or two, while the microphone keeps real time. The last word lands as
// near as the first.
TEST(VoiceoverPlacement, ALongTakeOnASlowDeviceKeepsItsLastWordsInPlace) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        std::mt19937_64 g(seed * 104729);
        DeviceModel device;
        device.rate = uniform(g, 0.99, 0.999);
        device.restart_delay = uniform(g, 0.005, 0.06);
        for (double at = uniform(g, 1.0, 4.0); at < 60.0; at += uniform(g, 1.0, 4.0))
            device.stalls.emplace_back(at, at + uniform(g, 0.002, 0.02));
        expect_in_place(place_take(seed, 60.0, device, uniform(g, 0.01, 0.12), every(2.5, 0.3, 59.5)),
                        "seed " + std::to_string(seed) + " at " + std::to_string(device.rate) + " of real time");
    }
}

// A take pressed as the window opens: the sound device is first heard 0.5 to 1.5 s after the press.
// The words said at once are kept and land where the playhead was as they were said.
TEST(VoiceoverPlacement, ATakePressedBeforeTheSoundIsHeardKeepsItsFirstWords) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        std::mt19937_64 g(seed * 15485863);
        DeviceModel device;
        device.first_delay = uniform(g, 0.5, 1.5);
        device.restart_delay = uniform(g, 0.005, 0.06);
        expect_in_place(place_take(seed, 4.0, device, uniform(g, 0.01, 0.12), every(0.25, 0.05, 3.8)),
                        "seed " + std::to_string(seed) + ", heard after " + std::to_string(device.first_delay) + " s");
    }
}

// The window's close during a take asks first and keeps the window; at the session's end (no one to
// answer) the take is kept unasked: it lands on the timeline, then the window closes.
TEST(VoiceoverTake, TheWindowsCloseAsksFirstAndTheSessionsEndKeepsTheTake) {
    frame_test::MainFrame f({1600, 1000}, /*editor=*/true, tltest::two_clips());
    StandInMicrophone* mic = nullptr;
    const gui::WindowHandle window = f.window().handle();
    gui::Subscription asking = app::ask_before_closing_while_recording(f.kit.t.app(), window, f.view.downgrade());
    f.update([&](app::Vexel& v) { voiceover_of(v).open_microphone = stand_in_opener(mic); });
    f.click("record");
    ASSERT_TRUE(mic);
    mic->seconds = 2.0;
    f.kit.t.inject(gui::WindowCloseRequested{}, window);
    f.kit.t.run_until_parked();
    ASSERT_TRUE(screen_rec_of(f.vexel()).quit_question) << "the close did not ask";
    EXPECT_TRUE(voiceover_of(f.vexel()).recorder);
    EXPECT_EQ(f.kit.t.app().windows().size(), 1u);
    EXPECT_EQ(voiceover_clips(project_of(f.vexel())), 0u);

    f.kit.t.inject(gui::WindowCloseRequested{.session_ending = true}, window);
    f.kit.t.run_until_parked();
    EXPECT_TRUE(f.kit.t.app().windows().empty()) << "the window stayed once the take had landed";
    EXPECT_EQ(voiceover_clips(project_of(vexeltest::read_view(f.kit.t.app(), f.view))), 1u) << "the take was not kept";
}

}  // namespace
}  // namespace voiceover_take_test
