// The voice clean-up service in the window: clips with clean-up on queue their file once; the busy
// line counts the batch; a finished copy starts the export that waited for it; a failure says so once,
// keeps the original for playback and the clips' setting, and is not sent again by itself; the busy
// line's Stop drops the jobs and turns clean-up off where it was still to come, in one undo step.
#include "app/shell/storage_settings.hpp"
#include "app/vexel/voice/voice_clean.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <future>
#include <string>
#include <thread>

#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/voice/noise.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/ops_support.hpp"
#include "dfnet/cleaner.hpp"
#include "dfnet/tests/standin.hpp"
#include "media/clean_support.hpp"
#include "media/ffmpeg.hpp"
#include "gui/test_app.hpp"
#include "media/export/job_builder.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace voice_clean_view_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A decoder that cannot read anything: every job fails with the file's error.
struct UnreadableIo : dfnet::VoiceCleanIo {
    std::expected<double, int> probe_duration(const fs::path&) override { return std::unexpected(5); }
    std::expected<std::unique_ptr<dfnet::VoiceReader>, int> open_audio(const fs::path&) override {
        return std::unexpected(5);
    }
    std::string error_text(int) override { return "Input/output error"; }
    int file_error_code(const std::error_code& e) override { return media::io_error_kind_code(e).code; }
    std::expected<int, int> voice_channel(const fs::path&, double, const std::atomic<bool>&) override {
        return std::unexpected(5);
    }
};

core::JsonValue clean_up_on() {
    core::JsonObject d;
    d.set("amount", core::JsonValue(0.82));
    d.set("engine", core::JsonValue("vexel"));
    return core::JsonValue(std::move(d));
}

struct CleanView {
    shell_test::TempDir dir;
    gui::TestApp t;
    gui::Entity<app::Vexel> view;
    fs::path talk, other;

    // "a" and "b" use talk.wav with clean-up on, "c" other.wav with clean-up on, "d" talk.wav without.
    CleanView() {
        using namespace opstest;
        talk = testsupport::tone_file(1.0);
        other = dir.path / "other.wav";
        fs::copy_file(talk, other);
        core::Project p = core::new_project("Clean");
        const std::string track = p.tracks[1].id;
        for (const auto& [id, file] : {std::pair{"ta", talk}, std::pair{"ot", other}}) {
            core::Asset a = asset(id, AssetKind::Audio, 1.0, true, file.filename().string());
            a.src = file.string();
            p.assets.emplace(id, a);
        }
        for (const auto& [id, start, asset_id, on] :
             {std::tuple{"a", 0.0, "ta", true}, std::tuple{"b", 1.0, "ta", true}, std::tuple{"c", 2.0, "ot", true},
              std::tuple{"d", 3.0, "ta", false}}) {
            core::MediaClip m = opstest::media(id, track, start, 1.0, asset_id);
            if (on) m.extra.set("denoise", clean_up_on());
            put(p, m);
        }
        app::VexelFakes f;
        f.store_dir = dir.path / "Projects";
        f.voice_clean_folder = dir.path / "Voice clean-up";
        fs::create_directories(f.voice_clean_folder);
        view = app::new_test_vexel(t.app(), std::move(p), std::move(f));
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(t.app(), view, [&](app::Vexel& v) { f(v); });
        t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(t.app(), view); }
    template <class Pred>
    bool wait_for(Pred done) {
        return testsupport::poll_until(done, [&] { t.run_ui_until_idle(); });
    }
    // The finished copy of `source`, as the worker leaves it.
    void make_copy(const fs::path& source) {
        std::ofstream(dfnet::voice_clean_cache_path(storage_of(v()).voice_clean_folder, source)) << "RIFF";
    }
    static app::VoiceCleanReply reply(const fs::path& source, dfnet::VoiceCleanOutcome::Kind kind,
                                      std::string message = {}) {
        return {source, {kind, {}, std::move(message)}};
    }
};

// Holds the worker before its first job until the test opens it; opened at the latest when it goes,
// so that a failed check never leaves the worker waiting.
struct WorkerGate {
    std::promise<void> open_promise;
    std::shared_future<void> opened = open_promise.get_future().share();
    bool is_open = false;
    void open() {
        if (!is_open) open_promise.set_value();
        is_open = true;
    }
    ~WorkerGate() { open(); }
};

TEST(VoiceCleanView, EachFileIsSentOnceAndAFailureIsSaidOnceAndNotRetried) {
    CleanView c;
    WorkerGate gate;  // after the view: opened before the service's worker is joined
    c.act([&](app::Vexel& v) {
        app::start_voice_cleaning(v, [opened = gate.opened] {
            opened.wait();
            return std::make_unique<UnreadableIo>();
        });
    });
    ASSERT_TRUE(voice_of(c.v()).clean_service);
    ASSERT_TRUE(edit_of(c.v()).queue_voice_cleanups);
    // The files in clip order, each once: two jobs, and while the worker holds the first the busy
    // line shows the batch.
    c.act([](app::Vexel& v) { app::queue_voice_cleanups(v); });
    EXPECT_EQ(voice_waits_of(c.v()).total, 2u);
    const auto busy = app::busy_label(c.v());
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->kind, 6);
    EXPECT_TRUE(busy->text.starts_with("Cleaning the voice 1 of 2\u2026")) << busy->text;
    // Asking again while they wait sends nothing more.
    c.act([](app::Vexel& v) { app::queue_voice_cleanups(v); });
    EXPECT_EQ(voice_waits_of(c.v()).total, 2u);

    gate.open();
    ASSERT_TRUE(c.wait_for([&] { return voice_waits_of(c.v()).pending == 0; }));
    EXPECT_EQ(voice_of(c.v()).clean_failed.size(), 2u);
    EXPECT_TRUE(status_of(c.v()).text.ends_with(". It plays as it was recorded.")) << status_of(c.v()).text;
    EXPECT_TRUE(status_of(c.v()).text.starts_with("Couldn't clean the voice of ")) << status_of(c.v()).text;
    EXPECT_FALSE(app::busy_label(c.v()));
    // Playback keeps the original: no cleaned copy is named for the file.
    EXPECT_FALSE(media::cleaned_audio_path(storage_of(c.v()).voice_clean_folder, c.talk));
    // A failed file is not sent again by the hooks (undo, play, adoption).
    c.act([](app::Vexel& v) { edit_of(v).queue_voice_cleanups(v); });
    EXPECT_EQ(voice_waits_of(c.v()).pending, 0u);
}

TEST(VoiceCleanView, AFinishedCopyStartsTheExportThatWaitedAndAFailureDropsItsOwn) {
    CleanView c;
    int started = 0;
    c.act([&](app::Vexel& v) {
        voice_waits_of(v).awaited = {c.talk, c.other};
        voice_waits_of(v).pending = voice_waits_of(v).total = 2;
        voice_waits_of(v).waiting_jobs.push_back(
            {{c.talk}, project_of(v).id, [&](app::Vexel&) { ++started; }, "export"});
        voice_waits_of(v).waiting_jobs.push_back(
            {{c.talk, c.other}, project_of(v).id, [&](app::Vexel&) { started += 10; }, "export"});
    });
    c.make_copy(c.talk);
    c.act([&](app::Vexel& v) {
        app::on_voice_clean_reply(v, CleanView::reply(c.talk, dfnet::VoiceCleanOutcome::Kind::Success));
    });
    EXPECT_EQ(started, 1);  // the one needing only talk.wav; the other still waits for other.wav
    ASSERT_EQ(voice_waits_of(c.v()).waiting_jobs.size(), 1u);
    EXPECT_EQ(app::voice_clean_busy_text(c.v()), "Cleaning the voice 2 of 2\u2026 0%");

    c.act([&](app::Vexel& v) {
        app::on_voice_clean_reply(v, CleanView::reply(c.other, dfnet::VoiceCleanOutcome::Kind::Failed,
                                                      "The recording has no sound to clean."));
    });
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(voice_waits_of(c.v()).waiting_jobs.empty());
    EXPECT_EQ(status_of(c.v()).text,
              "Couldn't clean the voice of other.wav (The recording has no sound to clean.), so the export didn't "
              "start. Turn Clean up voice off for it, or try again.");
    EXPECT_FALSE(app::voice_clean_busy_text(c.v()));
}

// A tone decoded from memory and cleaned by the stand-in network, so that only the copy's writing can fail.
struct ToneIo : dfnet::VoiceCleanIo {
    std::expected<double, int> probe_duration(const fs::path&) override { return 2.0; }
    std::expected<std::unique_ptr<dfnet::VoiceReader>, int> open_audio(const fs::path&) override {
        return std::make_unique<dfnet_test::ToneReader>();
    }
    std::string error_text(int code) override { return media::media_error(code).message(); }
    int file_error_code(const std::error_code& e) override { return media::io_error_kind_code(e).code; }
    // Both channels carry the same tone.
    std::expected<int, int> voice_channel(const fs::path&, double, const std::atomic<bool>&) override { return 0; }
    std::optional<std::uint64_t> free_disk_space(const fs::path&) override { return std::uint64_t{1} << 40; }
    std::expected<dfnet::VoiceCleaner, dfnet::CleanError> load_cleaner() override {
        return dfnet::load_voice_clean_from(params);
    }
    // Made at once: the stand-in's maker writes files of its own, which must not meet a limit set later.
    dfnet::DfnetParams params = dfnet_test::standin_params("identity");
};

// A copy that passes the file size limit fails as on a full drive, and the window says so in those
// words, never in the system's.
TEST(VoiceCleanView, ACopyPastTheFileSizeLimitIsToldAsAFullDrive) {
    CleanView c;
    ToneIo io;
    const std::atomic<bool> cancel{false};
    dfnet::VoiceCleanOutcome outcome;
    {
        const testsupport::FileSizeLimit limit(4096);
        outcome = dfnet::run_voice_clean_job(c.talk, storage_of(c.v()).voice_clean_folder, cancel, io, {});
    }
    ASSERT_EQ(outcome.kind, dfnet::VoiceCleanOutcome::Kind::Failed) << outcome.message;
    EXPECT_EQ(outcome.code, AVERROR(EFBIG)) << outcome.message;
    c.act([&](app::Vexel& v) {
        voice_waits_of(v).awaited = {c.talk};
        voice_waits_of(v).pending = voice_waits_of(v).total = 1;
        app::on_voice_clean_reply(v, app::VoiceCleanReply{c.talk, outcome, std::nullopt});
    });
    EXPECT_EQ(status_of(c.v()).text, "Couldn't clean the voice of " + c.talk.filename().string() +
                                         " (there isn't enough free space on the drive). It plays as it was recorded.");
}

// A failure with no export waiting: the clips keep their Clean up voice setting, so the file is tried
// again when clean-up is chosen again or an export starts; nothing goes on the undo list, the file
// plays as it was recorded, and the sentence names the file and the worker's words.
TEST(VoiceCleanView, AFileThatCouldNotBeCleanedKeepsItsCleanUpSettingToBeTriedAgain) {
    CleanView c;
    c.act([&](app::Vexel& v) {
        voice_waits_of(v).awaited = {c.talk};
        voice_waits_of(v).pending = voice_waits_of(v).total = 1;
    });
    const std::size_t undo_before = history_of(c.v()).undo.size();
    c.act([&](app::Vexel& v) {
        app::on_voice_clean_reply(v, CleanView::reply(c.talk, dfnet::VoiceCleanOutcome::Kind::Failed,
                                                      "The voice clean-up model is missing."));
    });
    EXPECT_EQ(status_of(c.v()).text, "Couldn't clean the voice of " + c.talk.filename().string() +
                                         " (The voice clean-up model is missing.). It plays as it was recorded.");
    const auto& clips = project_of(c.v()).clips;
    for (const char* id : {"a", "b", "c"}) EXPECT_TRUE(clips.at(id).common().extra.find("denoise")) << id;
    EXPECT_EQ(history_of(c.v()).undo.size(), undo_before);
    EXPECT_TRUE(voice_of(c.v()).clean_failed.contains(c.talk));
    EXPECT_FALSE(media::cleaned_audio_path(storage_of(c.v()).voice_clean_folder, c.talk));
    // An export still waits for the file, and so tries it again.
    const std::vector<fs::path> still = app::voice_clean_assets(c.v());
    EXPECT_NE(std::ranges::find(still, c.talk), still.end());
}

TEST(VoiceCleanView, StopDropsTheJobsAndTurnsCleanUpOffWhereItWasStillToCome) {
    for (const bool with_export : {false, true}) {
        SCOPED_TRACE(with_export ? "an export waits" : "no export waits");
        CleanView c;
        c.make_copy(c.other);  // other.wav is cleaned already: "c" keeps its clean-up
        c.act([&](app::Vexel& v) {
            app::start_voice_cleaning(v, [] { return std::make_unique<UnreadableIo>(); });
            voice_waits_of(v).pending = voice_waits_of(v).total = 1;
            voice_waits_of(v).awaited = {c.talk};
            if (with_export)
                voice_waits_of(v).waiting_jobs.push_back(
                    {{c.talk}, project_of(v).id, [](app::Vexel&) { FAIL(); }, "export"});
        });
        const std::size_t undo_before = history_of(c.v()).undo.size();
        c.act([](app::Vexel& v) {
            voice_waits_of(v).progress.insert_or_assign(fs::path("/somewhere/talk.wav"), 0.5);
            app::stop_busy_job(v, 6);
        });
        EXPECT_EQ(status_of(c.v()).text, with_export ? "Cancelled. Nothing was exported."
                                                     : "Cancelled. Clean up voice is off for those clips.");
        EXPECT_TRUE(voice_waits_of(c.v()).progress.empty());
        // The job is counted out by its Cancelled reply, not by the Stop.
        EXPECT_EQ(app::voice_clean_busy_text(c.v()), "Cleaning the voice\u2026 0%");
        c.act([&](app::Vexel& v) {
            app::on_voice_clean_reply(v, CleanView::reply(c.talk, dfnet::VoiceCleanOutcome::Kind::Cancelled));
        });
        EXPECT_FALSE(app::busy_label(c.v()));
        EXPECT_TRUE(voice_waits_of(c.v()).waiting_jobs.empty());
        const auto& clips = project_of(c.v()).clips;
        EXPECT_FALSE(clips.at("a").common().extra.find("denoise"));
        EXPECT_FALSE(clips.at("b").common().extra.find("denoise"));
        EXPECT_TRUE(clips.at("c").common().extra.find("denoise"));
        EXPECT_EQ(history_of(c.v()).undo.size(), undo_before + 1);
    }
}

// Which clips send a job: clean-up on, sound in the asset, neither clip nor track muted, the file there.
TEST(VoiceCleanView, OnlyClipsWithSoundToCleanSendAJob) {
    CleanView c;
    const fs::path missing = c.dir.path / "gone.wav";
    c.act([&](app::Vexel& v) {
        core::Asset silent = opstest::asset("si", core::AssetKind::Video, 1.0, false, "silent.mp4");
        silent.src = c.other.string();
        project_of(v).assets.emplace("si", silent);
        core::Asset gone = opstest::asset("go", core::AssetKind::Audio, 1.0, true, "gone.wav");
        gone.src = missing.string();
        project_of(v).assets.emplace("go", gone);
        core::Track quiet = opstest::track("quiet", core::TrackKind::Audio);
        quiet.muted = true;
        project_of(v).tracks.push_back(quiet);
        const std::string track = project_of(v).tracks[1].id;
        core::MediaClip on_quiet = opstest::media("e", "quiet", 5.0, 1.0, "ot");
        core::MediaClip muted = opstest::media("f", track, 6.0, 1.0, "ot");
        muted.audio_muted = true;
        core::MediaClip no_sound = opstest::media("g", track, 7.0, 1.0, "si");
        core::MediaClip no_file = opstest::media("h", track, 8.0, 1.0, "go");
        for (core::MediaClip* m : {&on_quiet, &muted, &no_sound, &no_file}) {
            m->extra.set("denoise", clean_up_on());
            opstest::put(project_of(v), *m);
        }
        // "c" (other.wav) is muted itself, so other.wav is wanted by no clip at all.
        project_of(v).clips.at("c").get_if<core::MediaClip>()->audio_muted = true;
    });
    const core::Project& p = project_of(c.v());
    EXPECT_EQ(app::clip_clean_source(p, p.clips.at("a")), c.talk);
    for (const char* id : {"c", "d", "e", "f", "g", "h"}) EXPECT_FALSE(app::clip_clean_source(p, p.clips.at(id))) << id;
    EXPECT_EQ(app::voice_clean_sources(c.v()), std::vector<fs::path>{c.talk});
    EXPECT_EQ(app::voice_clean_assets(c.v()), std::vector<fs::path>{c.talk});
}

// Each file's progress is kept apart: the line shows the furthest, and a file's outcome takes its
// share away. A finished copy restarts the sound only where the mix plays: forward at normal speed,
// with no voice-over holding the sound.
TEST(VoiceCleanView, ProgressPerFileAndTheSoundRestartsOnlyAtNormalSpeed) {
    CleanView c;
    int restarts = 0;
    c.act([&](app::Vexel& v) {
        voice_waits_of(v).awaited = {c.talk, c.other};
        voice_waits_of(v).pending = voice_waits_of(v).total = 2;
        edit_of(v).restart_sound = [&](app::Vexel&) { ++restarts; };
        playback_of(v).playing = true;
        const auto progress = [&](const fs::path& s, double f) { return app::VoiceCleanReply{s, {}, f}; };
        app::on_voice_clean_reply(v, progress(c.talk, 0.42));
        app::on_voice_clean_reply(v, progress(c.other, 0.1));
        app::on_voice_clean_reply(v, progress(c.other, std::nan("")));
    });
    EXPECT_EQ(app::voice_clean_busy_text(c.v()), "Cleaning the voice 1 of 2\u2026 42%");
    struct Row {
        double rate;
        bool silent;
        int restarts;
    };
    for (const Row& r : {Row{2.0, false, 0}, Row{1.0, true, 0}, Row{1.0, false, 1}}) {
        c.make_copy(c.talk);
        restarts = 0;
        c.act([&](app::Vexel& v) {
            voice_waits_of(v).awaited.insert(c.talk);
            voice_waits_of(v).pending = 2;
            playback_of(v).playback_rate = r.rate;
            playback_of(v).silent_playback = r.silent;
            app::on_voice_clean_reply(v, CleanView::reply(c.talk, dfnet::VoiceCleanOutcome::Kind::Success));
        });
        EXPECT_EQ(restarts, r.restarts) << r.rate << " " << r.silent;
        EXPECT_FALSE(voice_waits_of(c.v()).progress.contains(c.talk));
    }
    EXPECT_EQ(app::voice_clean_busy_text(c.v()), "Cleaning the voice 2 of 2\u2026 0%");
}

}  // namespace
}  // namespace voice_clean_view_test
