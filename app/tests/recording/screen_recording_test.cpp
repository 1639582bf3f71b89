// The screen recording on a test view with stand-in captures: starting, the tick's stops, stopping
// and finishing into the project as one undo step, the failures' sentences in their order, the
// bar's place file, Escape on the setup and the tour's Next. Real files throughout: the screen
// stand-in hands back an ffmpeg-made video, the sound stand-ins write real WAV files through the
// capture engine's own writer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui/tests/probes.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/store.hpp"
#include "tests/support/file_size_limit.hpp"
#include "app/shell/app_log.hpp"
#include "app/tests/recording/pipe_voice.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/recording/recording_windows.hpp"
#include "app/ui/root_view.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "app/vexel/help/help_state.hpp"
#include "app/vexel/help/tour.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/kit/menu_entries.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/recording/recording_quit.hpp"
#include "app/vexel/podcast/podcast_state.hpp"
#include "app/vexel/recording/recording_texts.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "gui/test_app.hpp"
#include "media/record/camera.hpp"
#include "media/record/recorder.hpp"
#include "media/record/sound_capture.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "tests/support/sound_server.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/tests/test_view.hpp"
#include "gui/app.hpp"

namespace screen_recording_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A screen or camera recording the test steers; stop hands back `file` (copied to the asked path).
struct StandInRecorder final : media::Recorder {
    fs::path target;
    fs::path source;
    media::RecordClock::time_point start = media::RecordClock::now();
    double elapsed = 3.4;
    bool died = false;
    std::optional<media::RecordError> warning;
    std::optional<media::RecordError> failure;
    std::uint64_t frames = 102;
    std::uint64_t dropped = 0;
    int* stops = nullptr;

    std::optional<media::CameraFrame> preview_frame(std::uint64_t) const override { return std::nullopt; }
    media::RecordClock::time_point started_at() const override { return start; }
    double elapsed_seconds() const override { return elapsed; }
    bool has_stopped() const override { return died; }
    std::expected<media::RecordedFile, media::RecordError> stop() override {
        if (stops) ++*stops;
        if (failure) return std::unexpected(*failure);
        fs::create_directories(target.parent_path());
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        return media::RecordedFile{target, warning, frames, dropped};
    }
};

// The captures' steps on a clock the test sets: which sound was let in and when the screen was asked
// to start, in order, and the instants the stand-ins stamp.
struct CaptureSteps {
    std::vector<std::string> order;
    media::RecordClock::time_point now = media::RecordClock::now();
    // From the screen's start being asked to its first picture, and from that picture to the editor
    // hearing of it (a loaded machine wakes the editor late).
    media::RecordClock::duration first_picture = 30ms;
    media::RecordClock::duration heard_late = 60ms;
};

// A sound device let in by start(): its sound begins at the steps' `now`, as the stream's first block
// tells (a second of sound that came a second later).
struct StandInStream final : media::SoundInputStream {
    CaptureSteps* steps = nullptr;
    std::string name;
    media::StreamStartCell* stream_start = nullptr;
    const std::optional<media::SoundInputLoss>* lost = nullptr;  // what the device says went wrong
    std::optional<media::SoundInputLoss> loss() const override { return lost ? *lost : std::nullopt; }
    std::expected<void, std::string> start() override {
        steps->order.push_back(name);
        stream_start->block(steps->now + 1s, 48000, 48000);
        steps->now += 1ms;
        return {};
    }
};

std::unique_ptr<media::SoundInputStream> stand_in_stream(CaptureSteps* steps, std::string name,
                                                         media::StreamStartCell& stream_start,
                                                         const std::optional<media::SoundInputLoss>* lost = nullptr) {
    if (!steps) return nullptr;
    auto stream = std::make_unique<StandInStream>();
    stream->steps = steps;
    stream->name = std::move(name);
    stream->stream_start = &stream_start;
    stream->lost = lost;
    return stream;
}

// One second of sound at `level` through the capture engine's writer, as a device would deliver it.
std::expected<media::AudioRecorder, media::RecordError> stand_in_microphone(
    const fs::path& path, float level, CaptureSteps* steps = nullptr,
    const std::optional<media::SoundInputLoss>* lost = nullptr) {
    auto sink = media::start_sound_capture(path, 48000, 1);
    if (!sink) return std::unexpected(sink.error());
    auto shared = std::make_shared<media::MicShared>();
    {
        const media::MicBlockCallback feed(sink->sender(), 1, shared);
        for (int i = 0; i < 10; ++i) feed(std::vector<float>(4800, level));
    }
    return media::AudioRecorder(stand_in_stream(steps, "microphone", shared->stream_start, lost), std::move(*sink),
                                path, shared);
}

std::expected<media::SystemSoundRecorder, media::RecordError> stand_in_computer_sound(const fs::path& path, float level,
                                                                                      CaptureSteps* steps = nullptr) {
    auto sink = media::start_sound_capture(path, 48000, 2);
    if (!sink) return std::unexpected(sink.error());
    auto shared = std::make_shared<media::SystemSoundShared>();
    {
        const media::SystemSoundBlockCallback feed(sink->sender(), 2, shared);
        for (int i = 0; i < 10; ++i) feed(std::vector<float>(9600, level));
    }
    return media::SystemSoundRecorder(stand_in_stream(steps, "computer sound", shared->stream_start), std::move(*sink),
                                      path, shared);
}

// What the stand-ins were asked for and how they behave.
struct Rig {
    shell_test::TempDir dir;
    StandInRecorder* screen = nullptr;
    int screen_stops = 0;
    bool screen_dies = false;
    std::optional<media::RecordError> screen_start_error;
    std::optional<media::RecordError> screen_warning;
    std::uint64_t screen_dropped = 0;
    float mic_level = 0.3f;
    std::optional<media::SoundInputLoss> mic_lost;
    float computer_level = 0.0f;
    std::optional<media::RecordError> camera_stop_error;
    int microphones_opened = 0;
    int stop_requests = 0;
    CaptureSteps steps;

    app::TestView view(bool in_editor = true) {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "data" / "Projects";
        core::Project p = core::new_project("Rig");
        app::TestView v = app::TestView(std::move(p), fakes);
        home_of(v).editor_open = in_editor;
        app::RecordingServices& s = screen_rec_of(v).services;
        const fs::path video = testsupport::video_file({.seconds = 2.0});
        s.start_screen_recording = [this, video](const fs::path& path, bool) -> app::RecordingServices::RecorderResult {
            if (screen_start_error) return std::unexpected(*screen_start_error);
            steps.order.push_back("screen");
            auto r = std::make_unique<StandInRecorder>();
            r->start = steps.now + steps.first_picture;
            steps.now = r->start + steps.heard_late;
            r->target = path;
            r->source = video;
            r->died = screen_dies;
            r->warning = screen_warning;
            r->dropped = screen_dropped;
            r->stops = &screen_stops;
            screen = r.get();
            return r;
        };
        s.start_camera_recording = [this, video](const media::CameraDevice&,
                                                 const fs::path& path) -> app::RecordingServices::RecorderResult {
            auto r = std::make_unique<StandInRecorder>();
            r->target = path;
            r->source = video;
            r->start += 200ms;
            r->failure = camera_stop_error;
            return r;
        };
        s.open_microphone = [this](const fs::path& path) {
            ++microphones_opened;
            return stand_in_microphone(path, mic_level, &steps, &mic_lost);
        };
        s.open_computer_sound = [this](const fs::path& path) {
            return stand_in_computer_sound(path, computer_level, &steps);
        };
        s.list_cameras = [] { return std::vector<media::CameraDevice>{{"lavfi-cam", "Desk camera"}}; };
        screen_rec_of(v).take_stop_request = [this] { return std::exchange(stop_requests, 0) > 0; };
        return v;
    }
};

const core::Asset* asset_named(const core::Project& p, std::string_view name) {
    for (const auto& [id, a] : p.assets)
        if (a.name == name) return &a;
    return nullptr;
}

const core::Track* track_named(const core::Project& p, std::string_view name) {
    for (const core::Track& t : p.tracks)
        if (t.name == name) return &t;
    return nullptr;
}

// Setup, Start, the countdown's end and the capture, with every option on but hiding the app.
void record(app::Vexel& v, bool with_camera) {
    app::open_record_setup(v);
    ASSERT_TRUE(screen_rec_of(v).pending);
    screen_rec_of(v).pending->hide_app = false;
    app::save_camera_choice(v, with_camera ? std::optional<std::size_t>(0) : std::nullopt);
    app::start_recording(v);
    ASSERT_TRUE(screen_rec_of(v).countdown);
    EXPECT_EQ(screen_rec_of(v).countdown->number, 3);
    EXPECT_FALSE(screen_rec_of(v).pending);
    app::start_now(v);  // a test view starts the capture at once
    app::start_now(v);  // a second press finds no countdown
}

TEST(ScreenRecording, ARecordingLandsOnTheTimelineAsOneUndoStepWithItsSoundAndCameraInOrder) {
    Rig rig;
    rig.camera_stop_error = media::RecordError{AVERROR(EIO), "reading the device: Input/output error",
                                               "The camera recording stopped because the camera stopped sending "
                                               "pictures. Check it is still connected."};
    app::TestView v = rig.view();
    const std::size_t undo_before = history_of(v).undo.size();
    record(v, true);
    ASSERT_TRUE(screen_rec_of(v).active);
    EXPECT_EQ(rig.microphones_opened, 1);
    EXPECT_TRUE(screen_rec_of(v).active->camera);
    EXPECT_TRUE(screen_rec_of(v).active->warnings.empty());

    // The options went to recording.json; the camera choice to recording-camera.json.
    const fs::path settings = rig.dir.path / "data";
    EXPECT_EQ(core::read_record_with(settings), (core::RecordWith{true, true, true, false}));
    EXPECT_EQ(*core::read_file_bytes(settings / "recording-camera.json"), "\"Desk camera\"");

    // Two stop requests in one tick, then more ticks: one stop, one undo step.
    rig.stop_requests = 2;
    app::recording_tick(v);
    app::recording_tick(v);
    app::stop_recording(v);
    EXPECT_FALSE(screen_rec_of(v).active);
    EXPECT_EQ(rig.screen_stops, 1);
    EXPECT_EQ(history_of(v).undo.size(), undo_before + 1);

    const core::Project& p = project_of(v);
    const core::Asset* screen = asset_named(p, "Screen recording 1");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->kind, core::AssetKind::Video);
    EXPECT_TRUE(fs::exists(screen->src));
    EXPECT_TRUE(fs::path(screen->src).filename().string().starts_with("Screen "));
    const core::Asset* voice = asset_named(p, "Screen recording 1 (voice)");
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->kind, core::AssetKind::Audio);
    ASSERT_NE(track_named(p, "Voiceover"), nullptr);
    // Silent computer sound and the failed camera add nothing but their sentences.
    EXPECT_EQ(track_named(p, "Computer sound"), nullptr);
    EXPECT_EQ(asset_named(p, "Screen recording 1 (camera)"), nullptr);
    EXPECT_EQ(status_of(v).text,
              "No computer sound was heard, so no sound track was added. The camera wasn't saved. The camera recording "
              "stopped because the camera stopped sending pictures. Check it is still connected.");
    ASSERT_TRUE(selection_of(v).selected_clip);
    EXPECT_EQ(p.clips.at(*selection_of(v).selected_clip).get_if<core::MediaClip>()->asset_id, screen->id);

    // The next number counts every recorded asset (screen and voice make 3), and a working camera lands as its own
    // asset.
    rig.camera_stop_error.reset();
    rig.computer_level = 0.2f;
    record(v, true);
    rig.stop_requests = 1;
    app::recording_tick(v);
    EXPECT_NE(asset_named(project_of(v), "Screen recording 3"), nullptr);
    EXPECT_NE(asset_named(project_of(v), "Screen recording 3 (camera)"), nullptr);
    EXPECT_NE(asset_named(project_of(v), "Screen recording 3 (computer sound)"), nullptr);
    EXPECT_NE(track_named(project_of(v), "Computer sound"), nullptr);
    EXPECT_EQ(history_of(v).undo.size(), undo_before + 2);

    // Undo takes the whole second recording back at once.
    app::undo(v);
    EXPECT_EQ(asset_named(project_of(v), "Screen recording 3"), nullptr);
    EXPECT_EQ(asset_named(project_of(v), "Screen recording 3 (camera)"), nullptr);
    EXPECT_NE(asset_named(project_of(v), "Screen recording 1"), nullptr);
}

// The clip of the asset named `name`; null when there is none.
const core::MediaClip* clip_of_asset(const core::Project& p, std::string_view name) {
    const core::Asset* a = asset_named(p, name);
    for (const auto& [id, c] : p.clips)
        if (const auto* m = c.get_if<core::MediaClip>(); a && m && m->asset_id == a->id) return m;
    return nullptr;
}

TEST(ScreenRecording, BothSoundsHoldTheFirstPictureHoweverLateTheEditorHearsOfIt) {
    // The editor hears of the first picture 60 ms after it came (a loaded machine). A sound let in
    // only then would begin 60 ms into the picture (its clip two frames late at 30 a second); let in
    // before the screen starts, each holds the first picture, and what it heard before is cut.
    Rig rig;
    rig.computer_level = 0.2f;
    app::TestView v = rig.view();
    record(v, false);
    ASSERT_TRUE(screen_rec_of(v).active);
    EXPECT_EQ(rig.steps.order, (std::vector<std::string>{"microphone", "computer sound", "screen"}));
    const double first_picture =
        std::chrono::duration<double>(screen_rec_of(v).active->screen->started_at().time_since_epoch()).count();
    const auto heard = [](const auto& capture) {
        return std::chrono::duration<double>(capture->first_sample_at().value().time_since_epoch()).count();
    };
    const double voice_heard = heard(screen_rec_of(v).active->microphone);
    const double sound_heard = heard(screen_rec_of(v).active->computer_sound);
    rig.stop_requests = 1;
    app::recording_tick(v);
    ASSERT_FALSE(screen_rec_of(v).active);

    const core::MediaClip* screen = clip_of_asset(project_of(v), "Screen recording 1");
    ASSERT_NE(screen, nullptr);
    for (const auto& [name, began] : {std::pair{"Screen recording 1 (voice)", voice_heard},
                                      std::pair{"Screen recording 1 (computer sound)", sound_heard}}) {
        SCOPED_TRACE(name);
        const core::MediaClip* sound = clip_of_asset(project_of(v), name);
        ASSERT_NE(sound, nullptr);
        EXPECT_NEAR(sound->start, screen->start, 1e-9) << "the sound does not start with the picture";
        EXPECT_GT(first_picture - began, 0.0);
        EXPECT_NEAR(sound->source_in, first_picture - began, 1e-6);
    }
}

TEST(ScreenRecording, ACaptureThatDiesStopsAtTheNextTickWithTheEarlyStopSentence) {
    Rig rig;
    rig.screen_dies = true;
    rig.screen_warning = media::RecordError{AVERROR(EIO), "reading the device: Input/output error",
                                            "The screen recording stopped because the screen could no longer be read."};
    rig.mic_level = 0.0f;  // and a silent microphone says so first
    app::TestView v = rig.view();
    record(v, false);
    ASSERT_TRUE(screen_rec_of(v).active);
    app::recording_tick(v);
    EXPECT_FALSE(screen_rec_of(v).active);
    EXPECT_EQ(status_of(v).text,
              "Your microphone only picked up silence, so no voice was added. Check it isn't muted or blocked, or "
              "pick it in Settings \u203a System \u203a Sound \u203a Input. No computer sound was heard, so no sound "
              "track was added. The screen recording stopped because the screen could no longer be read. What was "
              "recorded up to then is on the timeline.");
    EXPECT_NE(asset_named(project_of(v), "Screen recording 1"), nullptr);
}

// Every cause of the error table, generated from its rows: the export and the recorder (its start,
// its early stop with the take so far kept, the camera beside it, a sound file that stopped saving,
// a sound file that failed to start beside the screen, a voice-over's start) each tell a cause in
// that cause's own sentence, chosen by the code alone. FFmpeg's and the system's words never reach the
// person; they go to app.log.
TEST(FailureSentences, EveryCauseOfTheTableIsToldByTheExportAndTheRecorderByItsCode) {
    shell_test::TempDir logs;
    const shell_test::EnvGuard data{{"VEXEL_DATA_DIR", (logs.path / "Korvane" / "Projects").string()}};
    fs::create_directories(logs.path / "Korvane");
    const bool was_logging = app::app_log_enabled.exchange(true);
    std::vector<app::FailureCauseRow> rows(app::failure_cause_rows().begin(), app::failure_cause_rows().end());
    rows.push_back({AVERROR_BUG, app::FailureCause::Other});  // a code of no cause of its own
    std::map<app::FailureCause, std::set<std::string>> told;
    const std::string kept = " What was recorded up to then is on the timeline.";
    for (const app::FailureCauseRow& row : rows) {
        const std::string words = media::media_error(row.code).message();
        SCOPED_TRACE(words);
        const auto hidden = [&](const std::string& said) { return said.find(words) == std::string::npos; };

        const std::string exported = app::export_failure_sentence(row.code);
        EXPECT_EQ(exported, app::export_failure_sentence(row.cause));
        EXPECT_TRUE(hidden(exported)) << exported;
        told[row.cause].insert("export: " + exported);

        const std::string start_sentence = app::recording_failure_sentence(row.cause, "The screen recording", false);
        {
            Rig rig;
            rig.screen_start_error = media::RecordError{row.code, "opening the file: " + words, {}};
            app::TestView v = rig.view();
            record(v, false);
            EXPECT_FALSE(screen_rec_of(v).active);
            EXPECT_EQ(status_of(v).text, start_sentence);
            EXPECT_TRUE(hidden(status_of(v).text)) << status_of(v).text;
        }
        const std::string stop_sentence = app::recording_failure_sentence(row.cause, "The screen recording", true);
        {
            Rig rig;
            rig.screen_dies = true;
            rig.screen_warning = media::RecordError{row.code, "writing the file: " + words, {}};
            app::TestView v = rig.view();
            record(v, false);
            app::recording_tick(v);
            EXPECT_FALSE(screen_rec_of(v).active);
            EXPECT_TRUE(status_of(v).text.ends_with(stop_sentence + kept)) << status_of(v).text;
            EXPECT_TRUE(hidden(status_of(v).text)) << status_of(v).text;
            EXPECT_NE(asset_named(project_of(v), "Screen recording 1"), nullptr);
        }
        const std::string camera_sentence = app::recording_failure_sentence(row.cause, "The camera recording", true);
        {
            Rig rig;
            rig.camera_stop_error = media::RecordError{row.code, "writing the camera's file: " + words, {}};
            app::TestView v = rig.view();
            record(v, true);
            app::stop_recording(v);
            EXPECT_NE(status_of(v).text.find("The camera wasn't saved. " + camera_sentence), std::string::npos)
                << status_of(v).text;
            EXPECT_TRUE(hidden(status_of(v).text)) << status_of(v).text;
        }
        // A sound file (the voice beside the screen, a voice-over) that stopped saving.
        const std::string sound =
            app::sound_saving_text("The recording stopped saving (" + words + ").", row.code, "Saving the voice-over");
        EXPECT_EQ(sound, app::recording_failure_sentence(row.cause, "Saving the voice-over", true));
        EXPECT_TRUE(hidden(sound)) << sound;
        told[row.cause].insert("sound: " + sound);
        // A sound file that fails to start: the screen recording goes on without it.
        const media::RecordError not_started{row.code, "starting the sound file: " + words, {}};
        const std::string sound_start = app::recording_failure_sentence(row.cause, "Saving your voice", false);
        {
            Rig rig;
            app::TestView v = rig.view();
            screen_rec_of(v).services.open_microphone =
                [&](const fs::path&) -> std::expected<media::AudioRecorder, media::RecordError> {
                return std::unexpected(not_started);
            };
            record(v, false);
            EXPECT_TRUE(screen_rec_of(v).active);
            EXPECT_TRUE(status_of(v).text.starts_with("Recording without your microphone. " + sound_start))
                << status_of(v).text;
            EXPECT_TRUE(hidden(status_of(v).text)) << status_of(v).text;
            app::stop_recording(v);
        }
        // The voice-over's start, through the editor's own opener.
        const std::string voiceover_start = app::recording_failure_sentence(row.cause, "The voice-over", false);
        {
            app::RecordingServices services;
            services.open_microphone = [&](const fs::path&) -> std::expected<media::AudioRecorder, media::RecordError> {
                return std::unexpected(not_started);
            };
            app::VexelFakes fakes;
            fakes.store_dir = logs.path / "Projects";
            app::TestView v = app::TestView(core::new_project("Take"), fakes);
            voiceover_of(v).open_microphone = app::voiceover_microphone(services);
            app::toggle_voiceover(v);
            EXPECT_FALSE(voiceover_of(v).recorder);
            EXPECT_EQ(status_of(v).text, voiceover_start);
            EXPECT_TRUE(hidden(status_of(v).text)) << status_of(v).text;
        }
        told[row.cause].insert("sound start: " + sound_start);
        told[row.cause].insert("voice-over start: " + voiceover_start);
        told[row.cause].insert("start: " + start_sentence);
        told[row.cause].insert("stop: " + stop_sentence);
        told[row.cause].insert("camera: " + camera_sentence);
    }
    // One sentence a cause in each place, and no two causes sharing one.
    std::set<std::string> all;
    for (const auto& [cause, sentences] : told) {
        EXPECT_EQ(sentences.size(), 7u) << int(cause);
        all.insert(sentences.begin(), sentences.end());
    }
    EXPECT_EQ(told.size(), std::size_t(app::FailureCause::Other) + 1) << "a cause the table never gives";
    EXPECT_EQ(all.size(), told.size() * 7);
    const std::string log = shell_test::read_text(logs.path / "Korvane" / "app.log");
    for (const app::FailureCauseRow& row : rows) {
        EXPECT_NE(log.find("writing the file: " + media::media_error(row.code).message()), std::string::npos)
            << row.code;
        EXPECT_NE(log.find("The voice-over failed to start: starting the sound file: " +
                           media::media_error(row.code).message()),
                  std::string::npos)
            << row.code;
    }
    app::app_log_enabled.store(was_logging);
}

// Makes every later read of the clock the next recording tick, so that a file read as fast as the
// machine goes is recorded picture by picture.
struct SteppingClock final : media::GrabClock {
    media::RecordClock::time_point at = media::RecordClock::now();
    media::RecordClock::time_point now() override { return at; }
    void wait_until(media::RecordClock::time_point when) override { at = std::max(at, when); }
};

using testsupport::FileSizeLimit;

// Real faults met by the real capture machine (a video file standing in for the screen): each ends
// with its code, and the window tells it in that code's cause's sentence.
TEST(FailureSentences, RealRecordingFaultsAreToldByTheCauseOfTheirCode) {
    shell_test::TempDir dir;
    // Pictures each of its own, as a screen's are: the capture lets the first go, which only sets the
    // device up.
    const fs::path screen =
        testsupport::video_file({.seconds = 3.0, .codec = "mjpeg", .pix_fmt = "yuvj420p", .container = "mkv"});
    struct Case {
        const char* what;
        fs::path out;
        media::OutputSize (*size)(int, int);
        rlim_t file_limit;  // 0: none
        app::FailureCause cause;
        bool started;
    };
    const Case cases[] = {
        {"a folder the system refuses", "/sys/Korvane recording.mp4", media::screen_output_size, 0,
         app::FailureCause::NotAllowed, false},
        {"a folder that is gone", dir.path / "gone" / "take.mp4", media::screen_output_size, 0,
         app::FailureCause::FolderGone, false},
        {"a size over the encoder's limit", dir.path / "tall.mp4",
         [](int, int) {
             return media::OutputSize{1080, 16400};
         },
         0, app::FailureCause::CantEncode, false},
        {"a drive that fills", dir.path / "full.mp4", media::screen_output_size, 4'000, app::FailureCause::NoSpace,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SteppingClock clock;
        media::CaptureSource source;
        source.no_stream_text = "no pictures";
        source.output_size = c.size;
        source.threads = {"test-convert", "test-encode"};
        source.paced_by = &clock;
        source.open = [&]() -> std::expected<media::FormatPtr, media::RecordError> {
            auto input = media::open_input(screen);
            if (!input) return std::unexpected(media::record_error(input.error(), "opening"));
            return std::move(*input);
        };
        std::atomic<bool> stop{false};
        auto [tx, rx] = base::Channel<media::StartSignal>::unbounded();
        std::expected<void, media::RecordError> ended;
        {
            std::optional<FileSizeLimit> limit;
            if (c.file_limit > 0) limit.emplace(c.file_limit);
            // On a thread of its own, as in the editor: the capture raises its thread's priority.
            std::thread([&] { ended = media::run_capture(source, c.out, stop, tx); }).join();
        }
        ASSERT_FALSE(ended);
        EXPECT_EQ(app::failure_cause(ended.error().code), c.cause) << ended.error();
        const std::optional<media::StartSignal> signal = rx.recv();
        ASSERT_TRUE(signal);
        EXPECT_EQ(signal->has_value(), c.started);

        Rig rig;
        if (c.started) {
            EXPECT_GT(fs::file_size(c.out), 0u) << "the take so far is kept";
            rig.screen_dies = true;
            rig.screen_warning = ended.error();
        } else {
            rig.screen_start_error = ended.error();
        }
        app::TestView v = rig.view();
        record(v, false);
        if (c.started) app::recording_tick(v);
        EXPECT_FALSE(screen_rec_of(v).active);
        const std::string sentence = app::recording_failure_sentence(c.cause, "The screen recording", c.started);
        EXPECT_NE(status_of(v).text.find(sentence), std::string::npos) << status_of(v).text;
        EXPECT_EQ(status_of(v).text.find(media::media_error(ended.error().code).message()), std::string::npos)
            << status_of(v).text;
    }
}

// Real faults met by a sound file as it starts (a voice-over's take, the voice beside the screen):
// the take does not start, and is told by its code's cause, not in the system's words.
TEST(FailureSentences, RealSoundFileFaultsAtTheStartAreToldByTheCauseOfTheirCode) {
    shell_test::TempDir dir;
    // A folder removed while still named through an open handle: nothing can be made in it.
    const fs::path removed = dir.path / "removed";
    fs::create_directories(removed);
    const int removed_fd = ::open(removed.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(removed_fd, 0);
    fs::remove(removed);
    struct Case {
        const char* what;
        fs::path file;
        rlim_t file_limit;  // 0: none
        app::FailureCause cause;
        const char* words;  // the system's, which stay out of the sentence
    };
    const Case cases[] = {
        {"a folder the system refuses", "/sys/Voiceover.wav", 0, app::FailureCause::NotAllowed, "Permission denied"},
        {"a folder that is gone", fs::path("/proc/self/fd") / std::to_string(removed_fd) / "Recordings" / "take.wav", 0,
         app::FailureCause::FolderGone, "No such file or directory"},
        {"a full drive", dir.path / "full.wav", 16, app::FailureCause::NoSpace, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::RecordingServices services;
        // Only the sound file's start runs under the size limit.
        services.open_microphone = [&c](const fs::path&) {
            std::optional<FileSizeLimit> limit;
            if (c.file_limit > 0) limit.emplace(c.file_limit);
            return stand_in_microphone(c.file, 0.3f);
        };
        // The voice-over's start.
        {
            app::VexelFakes fakes;
            fakes.store_dir = dir.path / "Projects";
            app::TestView v = app::TestView(core::new_project("Take"), fakes);
            voiceover_of(v).open_microphone = app::voiceover_microphone(services);
            app::toggle_voiceover(v);
            EXPECT_FALSE(voiceover_of(v).recorder);
            EXPECT_EQ(status_of(v).text, app::recording_failure_sentence(c.cause, "The voice-over", false));
            EXPECT_EQ(status_of(v).text.find(c.words), std::string::npos) << status_of(v).text;
        }
        // The voice beside a screen recording, which goes on without it.
        {
            Rig rig;
            app::TestView v = rig.view();
            screen_rec_of(v).services.open_microphone = services.open_microphone;
            record(v, false);
            EXPECT_TRUE(screen_rec_of(v).active);
            EXPECT_NE(status_of(v).text.find("Recording without your microphone. " +
                                             app::recording_failure_sentence(c.cause, "Saving your voice", false)),
                      std::string::npos)
                << status_of(v).text;
            EXPECT_EQ(status_of(v).text.find(c.words), std::string::npos) << status_of(v).text;
            app::stop_recording(v);
        }
    }
    ::close(removed_fd);
    // A drive full right after the file's header: the take starts and nothing of it can be saved,
    // which is told by the cause as well.
    {
        app::RecordingServices services;
        services.open_microphone = [&](const fs::path&) { return stand_in_microphone(dir.path / "header.wav", 0.3f); };
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        app::TestView v = app::TestView(core::new_project("Take"), fakes);
        voiceover_of(v).open_microphone = app::voiceover_microphone(services);
        {
            const FileSizeLimit limit(44);
            app::toggle_voiceover(v);
            ASSERT_TRUE(voiceover_of(v).recorder) << status_of(v).text;
            app::toggle_voiceover(v);
        }
        EXPECT_FALSE(voiceover_of(v).recorder);
        EXPECT_EQ(status_of(v).text,
                  app::recording_failure_sentence(app::FailureCause::NoSpace, "Saving the voice-over", true));
        EXPECT_EQ(fs::file_size(dir.path / "header.wav"), 44u);
    }
}

// The microphone going mid-recording (unplugged or changed, suspended, no longer sending) stops the
// recording at the next tick with a sentence, as a microphone that stops saving does; the voice
// recorded up to then is added.
TEST(ScreenRecording, AMicrophoneThatGoesStopsTheRecordingAtTheNextTickAndSaysSo) {
    for (const auto& [loss, note] : {std::pair{media::SoundInputLoss::Gone, app::microphone_gone_note},
                                     std::pair{media::SoundInputLoss::Suspended, app::microphone_silent_note},
                                     std::pair{media::SoundInputLoss::Stopped, app::microphone_silent_note}}) {
        Rig rig;
        app::TestView v = rig.view();
        record(v, false);
        ASSERT_TRUE(screen_rec_of(v).active);
        app::recording_tick(v);
        ASSERT_TRUE(screen_rec_of(v).active) << "a microphone that records goes on";
        rig.mic_lost = loss;
        app::recording_tick(v);
        EXPECT_FALSE(screen_rec_of(v).active) << note;
        EXPECT_TRUE(status_of(v).text.starts_with(std::string(note))) << status_of(v).text;
        EXPECT_NE(asset_named(project_of(v), "Screen recording 1"), nullptr) << note;
        EXPECT_NE(asset_named(project_of(v), "Screen recording 1 (voice)"), nullptr) << status_of(v).text;
    }
}

// A microphone that sends nothing for longer than a stopped one's wait may only be late (its server
// or our reader did not run, then handed on all it held): the recording goes on. Sound that then
// comes is kept with no word of a loss; sound that never comes again is told at Stop, with where it
// stopped, and the voice recorded before is added.
TEST(ScreenRecording, AMicrophoneThatSendsNothingForAWhileKeepsTheRecordingGoing) {
    constexpr std::uint32_t rate = 48000;
    for (const bool comes_back : {true, false}) {
        const char* name = comes_back ? "late" : "stopped";
        testsupport::SoundServer server({.input = testsupport::SoundInput::Pipe, .input_rate = rate});
        if (server.missing()) GTEST_SKIP() << server.failure();
        ASSERT_TRUE(server.ready()) << server.failure();
        testsupport::SoundServerEnv env(server);
        recording_test::PipeVoice voice(server.pipe(), rate);
        ASSERT_TRUE(voice.open()) << server.pipe();
        Rig rig;
        app::TestView v = rig.view();
        screen_rec_of(v).services.open_microphone = [](const fs::path& path) {
            return media::open_microphone_capture(path);
        };
        record(v, false);
        ASSERT_TRUE(screen_rec_of(v).active);
        ASSERT_TRUE(screen_rec_of(v).active->microphone) << status_of(v).text;
        const media::AudioRecorder& mic = *screen_rec_of(v).active->microphone;
        voice.start({0.1});
        ASSERT_TRUE(testsupport::wait_until([&] { return mic.recorded_seconds() >= 0.6; }));
        voice.hold();
        // Held back until the recording counts the microphone as stopped, and past three seconds.
        ASSERT_TRUE(testsupport::poll_until(
            [&] { return !screen_rec_of(v).active || (voice.held_back() >= 3.0 && mic.sound_stopped_at()); },
            [&] { app::recording_tick(v); }, 30s))
            << name;
        ASSERT_TRUE(screen_rec_of(v).active) << name << ": the recording ended: " << status_of(v).text;
        const double stopped_at = *mic.sound_stopped_at();
        double recorded = mic.recorded_seconds();
        if (comes_back) {
            voice.release();
            ASSERT_TRUE(testsupport::poll_until(
                [&] { return !screen_rec_of(v).active || mic.recorded_seconds() >= recorded + 3.5; },
                [&] { app::recording_tick(v); }, 30s));
            ASSERT_TRUE(screen_rec_of(v).active)
                << "the recording ended after the late sound came: " << status_of(v).text;
            EXPECT_FALSE(mic.sound_stopped_at());
            recorded += 3.5;
        }
        // Where it stopped counts from the screen's first picture, which the stand-in screen sets.
        const auto first = mic.first_sample_at();
        ASSERT_TRUE(first) << name;
        const double offset = std::chrono::duration<double>(*first - rig.screen->start).count();
        app::stop_recording(v);
        if (comes_back) {
            EXPECT_EQ(status_of(v).text.find("icrophone"), std::string::npos) << status_of(v).text;
        } else {
            EXPECT_TRUE(status_of(v).text.starts_with(app::microphone_stopped_note(stopped_at + std::max(offset, 0.0))))
                << status_of(v).text;
        }
        const core::Asset* voiced = asset_named(project_of(v), "Screen recording 1 (voice)");
        ASSERT_NE(voiced, nullptr) << name << ": " << status_of(v).text;
        EXPECT_GE(voiced->duration, recorded - 0.05) << name;
    }
}

TEST(ScreenRecording, AnEncoderThatFellBehindSaysHowManyPicturesWereLeftOutAndLogsTheCount) {
    Rig rig;
    rig.screen_dropped = 17;
    const shell_test::EnvGuard data{{"VEXEL_DATA_DIR", (rig.dir.path / "data" / "Projects").string()}};
    fs::create_directories(rig.dir.path / "data");
    const bool was_logging = app::app_log_enabled.exchange(true);
    app::TestView v = rig.view();
    record(v, false);
    ASSERT_TRUE(screen_rec_of(v).active);
    app::stop_recording(v);
    app::app_log_enabled.store(was_logging);
    EXPECT_NE(asset_named(project_of(v), "Screen recording 1"), nullptr);
    EXPECT_NE(status_of(v).text.find("The computer was too busy to keep up: 17 of 119 pictures were left out of the "
                                     "screen recording, so it jumps in places."),
              std::string::npos)
        << status_of(v).text;
    const std::string log = shell_test::read_text(rig.dir.path / "data" / "app.log");
    EXPECT_NE(log.find("screen recording dropped 17 of 119 frames"), std::string::npos) << log;
}

TEST(ScreenRecording, FromHomeTheRecordingOpensANewSixteenByNineProject) {
    Rig rig;
    app::TestView v = rig.view(/*in_editor=*/false);
    record(v, false);
    ASSERT_TRUE(screen_rec_of(v).active);
    EXPECT_TRUE(screen_rec_of(v).active->from_home);
    rig.stop_requests = 1;
    app::recording_tick(v);
    EXPECT_TRUE(home_of(v).editor_open);
    EXPECT_EQ(project_of(v).name, "Screen recording");
    EXPECT_EQ(project_of(v).settings.aspect, core::FrameFormat::Landscape);
    EXPECT_NE(asset_named(project_of(v), "Screen recording 1"), nullptr);
}

// A quit asked from the recording bar while the main window is minimised for the recording shows the
// window again with its question; Stop and keep it puts the recording on the timeline, then quits.
TEST(ScreenRecording, AQuitAsksInTheWindowShownAgainAndStopAndKeepItLandsBeforeTheQuit) {
    Rig rig;
    app::TestView v = rig.view();
    bool restored = false;
    screen_rec_of(v).windows.restore_main = [&] { restored = true; };
    record(v, false);
    ASSERT_TRUE(screen_rec_of(v).active);
    screen_rec_of(v).main_minimized = true;
    gui::TestApp t;
    app::request_quit(v, t.app());
    ASSERT_TRUE(screen_rec_of(v).quit_question);
    EXPECT_TRUE(restored) << "the question was asked in a minimised window";
    t.run_until_parked();
    EXPECT_FALSE(gui::TestProbe::quit_requested(t.app()));
    app::answer_recording_quit(v, t.app(), app::RecordingQuitAnswer::StopAndKeep);
    EXPECT_NE(asset_named(project_of(v), "Screen recording 1"), nullptr);
    t.run_until_parked();
    EXPECT_TRUE(gui::TestProbe::quit_requested(t.app()));
}

TEST(ScreenRecording, WhatCannotRecordSaysSoAndLeavesTheProjectAlone) {
    struct Case {
        const char* name;
        std::function<void(Rig&, app::Vexel&)> arrange;
        std::string_view expect;  // the status line begins with this
    };
    const Case cases[] = {
        {"no display",
         [](Rig& r, app::Vexel&) {
             r.screen_start_error = media::record_sentence(AVERROR(EIO), "There's no screen to record here.");
         },
         "There's no screen to record here."},
        {"no screen capture at all",
         [](Rig&, app::Vexel& v) { screen_rec_of(v).services.start_screen_recording = nullptr; },
         "The screen can't be recorded on this computer."},
        {"a recordings folder that can't be made",
         [](Rig& r, app::Vexel& v) {
             // A file where the folder should be: the real recorder can't make its place.
             std::ofstream(r.dir.path / "data" / "Recordings") << "x";
             screen_rec_of(v).services.start_screen_recording =
                 app::RecordingServices::default_set().start_screen_recording;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        app::TestView v = rig.view();
        fs::create_directories(rig.dir.path / "data");
        c.arrange(rig, v);
        const core::Project before = project_of(v);
        record(v, false);
        EXPECT_FALSE(screen_rec_of(v).active);
        // A sound opened before the screen failed leaves no file behind.
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(rig.dir.path, ec))
            EXPECT_NE(entry.path().extension(), ".wav") << entry.path();
        EXPECT_FALSE(status_of(v).text.empty());
        EXPECT_TRUE(status_of(v).text.starts_with(c.expect)) << status_of(v).text;
        EXPECT_EQ(project_of(v), before);
    }

    // No sound server and no camera: the recording goes on and says what it lacks, the first at once.
    Rig rig;
    app::TestView v = rig.view();
    screen_rec_of(v).services.open_microphone =
        [](const fs::path&) -> std::expected<media::AudioRecorder, media::RecordError> {
        return std::unexpected(media::record_sentence(0, "No microphone was found."));
    };
    screen_rec_of(v).services.open_computer_sound = nullptr;
    screen_rec_of(v).services.list_cameras = [] { return std::vector<media::CameraDevice>{}; };
    app::open_record_setup(v);
    EXPECT_EQ(screen_rec_of(v).camera.list_message, std::optional<std::string>(app::no_camera_found_text));
    record(v, true);
    ASSERT_TRUE(screen_rec_of(v).active);
    EXPECT_EQ(screen_rec_of(v).active->warnings,
              (std::vector<std::string>{
                  "Recording without your microphone: No microphone was found.",
                  "Recording without the computer's sound: No speakers or headphones were found to record the sound "
                  "of."}));
    EXPECT_EQ(status_of(v).text, screen_rec_of(v).active->warnings.front());
}

TEST(ScreenRecording, TheBarPlaceFileReadsOnlyTwoNumbers) {
    shell_test::TempDir dir;
    struct Case {
        const char* text;
        std::optional<gui::Point> place;
    };
    const Case cases[] = {
        {"[100, 200.5]", gui::Point{100, 200.5f}},
        {"[ 1 , 2 ]\n", gui::Point{1, 2}},
        {"[-40,48.0]", gui::Point{-40, 48}},
        {"[1,2,3]", std::nullopt},
        {"[1]", std::nullopt},
        {"[1,2]x", std::nullopt},
        {"{}", std::nullopt},
        {"[null,2]", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(dir.path / "recording-bar.json", std::ios::trunc) << c.text;
        const auto got = app::read_recording_bar_place(dir.path);
        ASSERT_EQ(got.has_value(), c.place.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.place);
        }
    }
    EXPECT_EQ(app::recording_bar_place_text(412.5f, 48.0f), "[412.5,48.0]");
    const std::string lost = app::recording_bar_place_text(std::numeric_limits<float>::infinity(), 3.0f);
    EXPECT_EQ(lost, "[null,3.0]");
    std::ofstream(dir.path / "recording-bar.json", std::ios::trunc) << lost;
    EXPECT_FALSE(app::read_recording_bar_place(dir.path));
}

TEST(ScreenRecording, TheBarOpensWhereTheLastOneWasLeft) {
    Rig rig;
    app::TestView v = rig.view();
    std::vector<gui::Point> opened_at;
    gui::Point bar_now{0, 0};
    app::RecordingWindows& w = screen_rec_of(v).windows;
    w.primary_display = [] { return gui::Bounds{{0, 0}, {1280, 720}}; };
    w.open_bar = [&](gui::Point at) {
        opened_at.push_back(at);
        bar_now = at;
        return std::optional<gui::WindowHandle>(gui::WindowHandle{});
    };
    w.bounds = [&](gui::WindowHandle) { return std::optional<gui::Bounds>(gui::Bounds{bar_now, {330, 76}}); };
    w.close = [](gui::WindowHandle) { return true; };
    record(v, false);
    bar_now = {64, 500};  // the person dragged it
    app::stop_recording(v);
    record(v, false);
    app::stop_recording(v);
    EXPECT_EQ(opened_at, (std::vector<gui::Point>{{475, 48}, {64, 500}}));
}

TEST(ScreenRecording, TheChosenCameraOutlivesTheSetupAndTheTourEndsOnItsLastNext) {
    {
        Rig rig;
        app::TestView v = rig.view();
        app::open_record_setup(v);
        app::save_camera_choice(v, 0);
        app::close_record_setup(v);
        app::open_record_setup(v);
        EXPECT_EQ(screen_rec_of(v).camera.chosen, std::optional<std::size_t>(0));
    }

    Rig rig;
    app::TestView v = rig.view();
    tour_of(v).tour_step = 2;
    app::tour_next(v);
    EXPECT_EQ(tour_of(v).tour_step, std::optional<std::uint32_t>(3));
    app::tour_next(v);
    EXPECT_FALSE(tour_of(v).tour_step);
    EXPECT_TRUE(fs::exists(app::tour_marker_path(store_of(v).dir)));
}

TEST(ScreenRecording, TheChosenCameraShowsLiveInTheSetupAndAFailingOneSaysWhy) {
    Rig rig;
    app::TestView v = rig.view();
    const std::string old_format = media::camera_input_format();
    media::set_camera_input_format("lavfi");
    screen_rec_of(v).services.start_camera_capture = app::RecordingServices::default_set().start_camera_capture;
    screen_rec_of(v).services.list_cameras = [] {
        return std::vector<media::CameraDevice>{{"testsrc2=size=640x480:rate=30", "Test camera"},
                                                {"nosuchsource", "Broken camera"}};
    };
    app::open_record_setup(v);
    app::save_camera_choice(v, 0);
    ASSERT_TRUE(screen_rec_of(v).camera_look) << screen_rec_of(v).camera.camera_message.value_or("");
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        (void)app::camera_preview_tick(v);
        shown = screen_rec_of(v).camera_look && screen_rec_of(v).camera_look->picture.has_value();
        if (!shown) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(screen_rec_of(v).camera_look->picture->width(), 320u);

    // The broken camera says why and is tried again on the first of every 15 ticks.
    app::save_camera_choice(v, 1);
    EXPECT_FALSE(screen_rec_of(v).camera_look);
    ASSERT_TRUE(screen_rec_of(v).camera.camera_message);
    EXPECT_NE(screen_rec_of(v).camera.camera_message->find("Broken camera"), std::string::npos)
        << *screen_rec_of(v).camera.camera_message;
    // Escape closes the setup and the camera; the choice stays in the file.
    app::close_record_setup(v);
    EXPECT_FALSE(screen_rec_of(v).camera_look);
    app::open_record_setup(v);
    EXPECT_EQ(screen_rec_of(v).camera.chosen, std::optional<std::size_t>(1));
    app::close_record_setup(v);
    media::set_camera_input_format(old_format);
}

TEST(ScreenRecording, TheMainWindowsBarShowsTheTimeAndTheCapturedSounds) {
    const std::vector<std::pair<double, std::string>> times{{3725.0, "62:05"},
                                                            {59.4, "00:59"},
                                                            {59.5, "01:00"},
                                                            {60.0, "01:00"},
                                                            {0.0, "00:00"},
                                                            {-2.0, "00:00"},
                                                            {std::numeric_limits<double>::quiet_NaN(), "00:00"},
                                                            {6000.0, "100:00"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(app::recording_bar_time(seconds), text) << seconds;
    // Given the recording clock's whole seconds, the main window's bar and the recording bar's window
    // count the same second, each in its own form.
    const auto counted = [](const std::string& text) {
        int total = 0;
        for (std::size_t from = 0; from <= text.size();) {
            const std::size_t colon = std::min(text.find(':', from), text.size());
            total = total * 60 + std::stoi(text.substr(from, colon - from));
            from = colon + 1;
        }
        return total;
    };
    for (const double seconds : {8.0, 59.0, 119.0, 3600.0, 3725.0})
        EXPECT_EQ(counted(app::recording_bar_time(seconds)), counted(app::bar_time_text(seconds))) << seconds;

    Rig rig;
    app::TestView v = rig.view();
    EXPECT_EQ(app::recording_bar_look(v).time, "00:00");  // nothing records
    record(v, false);
    ASSERT_TRUE(screen_rec_of(v).active);
    rig.screen->elapsed = 3725.2;                         // the screen capture's own clock
    EXPECT_EQ(app::recording_bar_look(v).time, "00:00");  // the recording clock has not ticked yet
    app::recording_tick(v);
    app::RecordingBarLook look = app::recording_bar_look(v);
    EXPECT_EQ(look.time, "62:05");
    // The clock takes the recorded time to the nearest second, as the bar shows it.
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{{59.5, "01:00"}, {59.49, "00:59"}}) {
        rig.screen->elapsed = seconds;
        app::recording_tick(v);
        EXPECT_EQ(app::recording_bar_look(v).time, text) << seconds;
    }
    EXPECT_TRUE(look.microphone);
    EXPECT_TRUE(look.computer_sound);
    app::stop_recording(v);

    // Neither sound captured: no marks.
    screen_rec_of(v).services.open_microphone = nullptr;
    screen_rec_of(v).services.open_computer_sound = nullptr;
    record(v, false);
    ASSERT_TRUE(screen_rec_of(v).active);
    look = app::recording_bar_look(v);
    EXPECT_FALSE(look.microphone);
    EXPECT_FALSE(look.computer_sound);
    app::stop_recording(v);
}

}  // namespace
}  // namespace screen_recording_test

// The setup dialog drawn headless: the three shapes of its camera block, the problem's "Open
// Settings" sentence, the option rows and what a press closes.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tests/element_window.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/recording/record_setup.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/recording/recording_texts.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/view/status_state.hpp"

namespace record_setup_test {
namespace {

app::VexelFakes setup_fakes(const std::filesystem::path& dir) {
    app::VexelFakes f;
    f.store_dir = dir / "data" / "Projects";
    return f;
}

struct SetupApp {
    shell_test::TempDir dir;
    vexeltest::ElementWindow w{core::new_project("P"), setup_fakes(dir.path), {800, 760}, [](app::Vexel& v) {
                                   gui::Div root = gui::div().relative().size_full().bg(app::kit::PANEL);
                                   root.child(app::render_record_setup(v));
                                   return gui::AnyElement(std::move(root));
                               }};
};

TEST(RecordSetup, CameraBlockShapesOptionRowsAndClosing) {
    SetupApp a;
    a.w.act([](app::Vexel& v) {
        screen_rec_of(v).pending = core::RecordWith{true, false, true, false};
        screen_rec_of(v).camera.looking = true;
        screen_rec_of(v).camera.cameras = {{"cam0", "Desk camera"}};  // found earlier: still not offered while looking
    });
    for (const char* id :
         {"screen-setup", "screen-setup-scrim", "screen-setup-x", "record-mic", "record-system", "record-cursor-fx",
          "record-hide-app", "camera-looking", "stop-shortcut-note", "screen-setup-cancel", "screen-start"})
        EXPECT_TRUE(a.w.shows(id)) << id;
    EXPECT_FALSE(a.w.shows("camera-choice"));

    a.w.act([](app::Vexel& v) {
        screen_rec_of(v).camera.looking = false;
        screen_rec_of(v).camera.list_message = std::string(app::no_camera_found_text);
    });
    EXPECT_TRUE(a.w.shows("camera-unavailable"));
    EXPECT_FALSE(a.w.shows("camera-choice"));

    // One camera: "None" and one chip; a problem without a chosen camera still shows, with no preview.
    a.w.act([](app::Vexel& v) {
        screen_rec_of(v).camera.list_message.reset();
        screen_rec_of(v).camera.camera_message = "The camera is busy.";
    });
    EXPECT_TRUE(a.w.shows("record-camera-none"));
    EXPECT_TRUE(a.w.shows("record-camera-0"));
    EXPECT_FALSE(a.w.shows("record-camera-1"));
    EXPECT_TRUE(a.w.shows("camera-problem"));
    EXPECT_FALSE(a.w.shows("camera-preview"));
    kittest::expect_reference_picture(a.w.kit.t, "record_setup_camera_problem");
    a.w.click("camera-open-settings");
    EXPECT_EQ(status_of(a.w.v()).text, std::string(app::camera_settings_help_text));

    // Chosen and fine: the preview waits for the first picture.
    a.w.act([](app::Vexel& v) {
        screen_rec_of(v).camera.camera_message.reset();
        screen_rec_of(v).camera.chosen = 0;
    });
    EXPECT_TRUE(a.w.shows("camera-preview"));
    EXPECT_TRUE(a.w.shows("camera-preview-waiting"));
    EXPECT_FALSE(a.w.shows("camera-problem"));

    a.w.click("record-mic");
    a.w.click("record-system");
    EXPECT_EQ(screen_rec_of(a.w.v()).pending, (core::RecordWith{false, true, true, false}));

    // A press on the box's own background keeps it; one on the dimmed area closes it.
    const gui::Bounds box = guitest::bounds(a.w.kit.t, "screen-setup-box");
    a.w.kit.t.click({box.left() + 6, box.top() + 6});
    a.w.kit.t.run_until_parked();
    EXPECT_TRUE(screen_rec_of(a.w.v()).pending);
    a.w.kit.t.click({4, 4});
    a.w.kit.t.run_until_parked();
    EXPECT_FALSE(screen_rec_of(a.w.v()).pending);
    EXPECT_FALSE(a.w.shows("screen-setup"));
}

// Ending the tour remembers it was seen once; ending it again writes nothing.
TEST(GuidedTourEnd, EndingItTwiceWritesItsMarkerOnce) {
    shell_test::TempDir dir;
    app::TestView v = app::TestView(core::new_project("P"), setup_fakes(dir.path));
    const std::filesystem::path marker = app::tour_marker_path(store_of(v).dir);
    std::filesystem::remove(marker);
    tour_of(v).tour_step = 0;
    app::end_tour(v);
    EXPECT_TRUE(std::filesystem::exists(marker));
    std::filesystem::remove(marker);
    app::end_tour(v);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(RecordingBar, TheMainWindowShowsTheTimeTheMicrophoneMarkAndStop) {
    shell_test::TempDir dir;
    vexeltest::ElementWindow w{core::new_project("P"), setup_fakes(dir.path), {720, 120}, [](app::Vexel& v) {
                                   gui::Div root = gui::div().relative().size_full().bg(app::kit::PANEL);
                                   root.child(app::render_recording_banner(v));
                                   return gui::AnyElement(std::move(root));
                               }};
    EXPECT_FALSE(w.shows("screen-recording-bar"));
    w.act([&](app::Vexel& v) {
        auto active = std::make_shared<app::ActiveRecording>();
        auto screen = std::make_unique<screen_recording_test::StandInRecorder>();
        screen->elapsed = 3725.0;
        active->screen = std::move(screen);
        auto mic = screen_recording_test::stand_in_microphone(dir.path / "mic.wav", 0.3f);
        ASSERT_TRUE(mic) << mic.error();
        active->microphone = std::make_unique<media::AudioRecorder>(std::move(*mic));
        screen_rec_of(v).active = std::move(active);
        screen_rec_of(v).hooks.emplace();
        app::recording_tick(v);  // the recording clock reads the capture
    });
    for (const char* id : {"screen-recording-bar", "screen-recording-time", "screen-recording-mic", "stop-screen"})
        EXPECT_TRUE(w.shows(id)) << id;
    EXPECT_FALSE(w.shows("screen-recording-sound"));
    kittest::expect_reference_picture(w.kit.t, "recording_bar_main");
}

}  // namespace
}  // namespace record_setup_test
