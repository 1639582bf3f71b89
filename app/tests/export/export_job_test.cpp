// The export panel's operations on a headless view: opening, checks and refusals, the chosen file,
// the "export" thread with real FFmpeg exports of small generated projects, stopping, the background
// checks and the wait for voice clean-up.
#include <atomic>
#include <thread>

#include "app/shell/storage_settings.hpp"
#include "app/tests/export_support.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export_size.hpp"
#include "app/vexel/voice/voice_clean.hpp"
#include "core/export/flatten.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/compound.hpp"
#include "dfnet/cleaner.hpp"
#include "media/export/job_builder.hpp"
#include "tests/support/damaged_media.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"
#include "app/vexel/view/fakes.hpp"

#include <set>

namespace export_job_test {
namespace {

using namespace export_test;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::ranges::sort(out);
    return out;
}

TEST(ExportPanelOpen, DefaultsFollowTheFrameFormat) {
    struct Case {
        core::FrameFormat format;
        std::size_t platform;
        core::QualityLevel level;
        std::uint32_t fps;
    };
    for (const Case& c : {Case{core::FrameFormat::Portrait, 1, core::QualityLevel::High, 0},
                          Case{core::FrameFormat::Landscape, 0, core::QualityLevel::High, 0},
                          Case{core::FrameFormat::Square, 0, core::QualityLevel::Standard, 30},
                          Case{core::FrameFormat::Custom(1200, 1200), 0, core::QualityLevel::High, 0},
                          Case{core::FrameFormat::Custom(1000, 1500), 1, core::QualityLevel::High, 0}}) {
        core::Project p = core::new_project("P");
        p.settings.aspect = c.format;
        app::TestView v = app::TestView(p);
        playback_of(v).playing = true;
        app::open_export_panel(v);
        ASSERT_TRUE(exporting_of(v).panel);
        EXPECT_FALSE(playback_of(v).playing);
        EXPECT_EQ(exporting_of(v).panel->platform, c.platform) << c.format.stored_text();
        EXPECT_EQ(exporting_of(v).panel->quality, (core::Quality{1080, c.fps, c.level, core::ExportFormat::Mp4}))
            << c.format.stored_text();
        EXPECT_TRUE(std::holds_alternative<app::ExportChoices>(exporting_of(v).panel->screen));
        // The shortcut opens no second panel, and never over Home; Escape closes the choices.
        EXPECT_FALSE(app::on_export_video_action(v));
        EXPECT_TRUE(app::dismiss_export_panel(v));
        home_of(v).editor_open = false;
        EXPECT_FALSE(app::on_export_video_action(v));
        EXPECT_FALSE(exporting_of(v).panel);
    }
}

TEST(ExportChecks, SourceFilesAndBlockers) {
    shell_test::TempDir dir;
    core::Project p = core::new_project("P");
    auto add_asset = [&](std::string id, std::string src) {
        core::Asset a;
        a.id = id;
        a.name = id + ".mp4";
        a.kind = core::AssetKind::Video;
        a.src = std::move(src);
        p.assets.emplace(id, a);
    };
    const fs::path there = dir.path / "there.mp4";
    shell_test::write_text(there, "bytes");
    fs::create_directories(dir.path / "folder");
    add_asset("a-there", there.string());
    add_asset("b-gone", (dir.path / "gone.mp4").string());
    add_asset("c-folder", (dir.path / "folder").string());
    add_asset("d-builtin", "local:sticker.mp4");
    add_asset("e-unused", (dir.path / "unused.mp4").string());
    add_asset("adjustment-layer", "");
    const std::string track = p.tracks[1].id;
    p.clips.emplace("1", media_clip("1", "b-gone", track, 0, 1));
    p.clips.emplace("2", media_clip("2", "a-there", track, 1, 1));
    p.clips.emplace("3", media_clip("3", "b-gone", track, 2, 1));
    p.clips.emplace("4", media_clip("4", "c-folder", track, 3, 1));
    p.clips.emplace("5", media_clip("5", "d-builtin", track, 4, 1));
    p.clips.emplace("6", media_clip("6", "adjustment-layer", track, 5, 1));
    p.clips.emplace("7", media_clip("7", "no-such-asset", track, 6, 1));
    app::TestView v = app::TestView(p);

    std::vector<std::string> ids;
    for (const auto& f : app::export_source_files(v)) ids.push_back(f.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"b-gone", "a-there", "c-folder"}));
    EXPECT_EQ(app::unreadable_sources(app::export_source_files(v)),
              (std::vector<app::MissingFile>{{"b-gone", "b-gone.mp4"}, {"c-folder", "c-folder.mp4"}}));
    EXPECT_EQ(app::export_blocker(v),
              "These files can't be found, so the video would have black or silent parts: b-gone.mp4, "
              "c-folder.mp4. Find them first.");
    // A file that exists but may not be read counts as missing (root reads everything).
    if (::geteuid() != 0) {
        fs::permissions(there, fs::perms::none);
        EXPECT_EQ(app::unreadable_sources(app::export_source_files(v)).size(), 3u);
    }

    // Nothing on the timeline wins over missing files.
    project_of(v).clips.clear();
    EXPECT_EQ(app::export_blocker(v), std::string(app::export_texts::nothing_to_export));
}

TEST(ExportJob, ExportsToAFreeNameAndShowsTheDoneScreen) {
    Fixture f(video_project(1.0));
    const fs::path out_dir = f.dir.path / "out";
    fs::create_directories(out_dir);
    shell_test::write_text(out_dir / "clip.mp4", "an earlier export");
    f.windows->answer = platform::PathAnswer(std::optional<fs::path>(out_dir / "clip.mp4"));
    f.act([](app::Vexel& v) {
        Fixture::open_small(v);
        app::open_save_window(v);
    });
    ASSERT_EQ(f.windows->asked.size(), 1u);
    EXPECT_EQ(f.windows->asked[0].suggested_name, "Trip.mp4");
    // The window lists the types and starts on the panel's.
    ASSERT_GE(f.windows->asked[0].types.size(), 3u);
    EXPECT_EQ(f.windows->asked[0].types[0].label, "MP4 video (H.264), plays everywhere");
    EXPECT_EQ(f.windows->asked[0].types.back().ending, "m4a");
    EXPECT_EQ(f.windows->asked[0].selected, 0u);
    ASSERT_TRUE(f.on_screen<app::ExportRunning>() || f.on_screen<app::ExportDone>());
    f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
    ASSERT_TRUE(f.on_screen<app::ExportDone>());
    const fs::path done = std::get<app::ExportDone>(f.panel().screen).output;
    EXPECT_EQ(done, out_dir / "clip (2).mp4");
    EXPECT_GT(fs::file_size(done), 1000u);
    EXPECT_EQ(shell_test::read_text(out_dir / "clip.mp4"), "an earlier export");
    EXPECT_EQ(names_in(out_dir), (std::vector<std::string>{"clip (2).mp4", "clip.mp4"}));
    // The finished export is counted in support.json.
    EXPECT_EQ(core::Memory::load(f.dir.path / "data" / "support.json").exports, 1u);

    // "Make another" starts over; a reveal gets its own copy of the path.
    f.act([&](app::Vexel& v) { app::on_export_reveal_click(v, done); });
    EXPECT_EQ(f.windows->revealed, std::vector<fs::path>{done});

    // The system's file windows with no opener on the search path: the status line says why nothing opened.
    const std::string path_before = std::getenv("PATH") ? std::getenv("PATH") : "";
    fs::create_directories(f.dir.path / "no-programs");
    ::setenv("PATH", (f.dir.path / "no-programs").c_str(), 1);
    f.act([&](app::Vexel& v) {
        services_of(v).file_windows = app::system_file_windows();
        app::on_export_reveal_click(v, done);
    });
    ::setenv("PATH", path_before.c_str(), 1);
    EXPECT_EQ(status_of(f.vexel()).text,
              "Couldn't show the folder: xdg-open is not installed, so nothing can be opened.");
}

// Two windows export different projects to one file name at once: each video ends up whole under a
// name of its own, whichever finishes first; neither replaces the other's.
TEST(ExportJob, TwoExportsToOneNameAtOnceNeverReplaceEachOther) {
    shell_test::TempDir shared;
    const fs::path target = shared.path / "clip.mp4";
    Fixture longer(video_project(3.0));
    Fixture shorter(video_project(1.0));
    for (Fixture* f : {&longer, &shorter}) {
        f->windows->answer = platform::PathAnswer(std::optional<fs::path>(target));
        f->act([](app::Vexel& v) {
            Fixture::open_small(v);
            app::open_save_window(v);
        });
    }
    for (Fixture* f : {&longer, &shorter}) f->wait_for([&] { return !f->on_screen<app::ExportRunning>(); });
    ASSERT_TRUE(longer.on_screen<app::ExportDone>());
    ASSERT_TRUE(shorter.on_screen<app::ExportDone>());
    const fs::path a = std::get<app::ExportDone>(longer.panel().screen).output;
    const fs::path b = std::get<app::ExportDone>(shorter.panel().screen).output;
    EXPECT_NE(a, b) << "both said their video is ready in one file";
    EXPECT_EQ(names_in(shared.path), (std::vector<std::string>{"clip (2).mp4", "clip.mp4"}));
    // Each is the video its window made: the longer one is the larger file.
    if (fs::exists(a) && fs::exists(b)) {
        EXPECT_GT(fs::file_size(a), fs::file_size(b));
    }
}

// Another export puts a video at the chosen name after the press, as this one runs: the finished video
// goes beside it under the next free name, and the done screen asks which to keep; each answer does
// what it says.
TEST(ExportJob, AVideoWhoseNameAnotherExportTookMeanwhileGoesBesideItAndThePersonChooses) {
    shell_test::TempDir dir;
    const fs::path target = dir.path / "clip.mp4";
    const fs::path beside = dir.path / "clip (2).mp4";
    core::Quality quality = core::DEFAULT_QUALITY;
    quality.short_side = 360;
    const core::Project project = video_project(1.0);
    auto [tx, rx] = base::Channel<app::ExportMsg>::unbounded();
    // On a thread of its own, as the editor runs it (it lowers its own thread's priority).
    std::thread([&, tx = std::move(tx)]() mutable {
        app::export_thread_main(
            [&] {
                media::ExportJob job = media::build_export_job(project, target, quality, {}, std::nullopt);
                shell_test::write_text(target, "the other export's video");
                return job;
            },
            std::move(tx), std::make_shared<std::atomic<bool>>(false), false);
    }).join();
    std::optional<app::ExportKeptBesideMsg> kept;
    bool finished = false;
    while (auto msg = rx.try_recv()) {
        if (auto* k = std::get_if<app::ExportKeptBesideMsg>(&*msg)) kept = *k;
        if (auto* p = std::get_if<app::ExportProgressMsg>(&*msg)) finished = p->fraction >= 1.0;
        if (auto* f = std::get_if<app::ExportFailedMsg>(&*msg)) ADD_FAILURE() << f->text;
    }
    EXPECT_TRUE(finished);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->output, beside);
    EXPECT_EQ(kept->taken, target);
    EXPECT_EQ(shell_test::read_text(target), "the other export's video");
    EXPECT_GT(fs::file_size(beside), 1000u);

    // The three answers on the done screen, each from the same two files.
    const std::string mine = shell_test::read_text(beside);
    struct Answer {
        const char* what;
        void (*click)(app::Vexel&);
        fs::path output;
        std::vector<std::string> left;
        std::string at_target;
    };
    const std::vector<Answer> answers = {
        {"keep theirs", app::on_export_keep_theirs_click, target, {"clip.mp4"}, "the other export's video"},
        {"keep mine as a copy",
         app::on_export_keep_both_click,
         beside,
         {"clip (2).mp4", "clip.mp4"},
         "the other export's video"},
        {"replace theirs", app::on_export_replace_theirs_click, target, {"clip.mp4"}, mine},
    };
    for (const Answer& a : answers) {
        shell_test::write_text(target, "the other export's video");
        shell_test::write_text(beside, mine);
        Fixture f(video_project(1.0));
        f.act([&](app::Vexel& v) {
            app::open_export_panel(v);
            exporting_of(v).panel->screen = app::ExportDone{beside, target};
        });
        a.click(f.vexel());
        const auto& done = std::get<app::ExportDone>(f.panel().screen);
        EXPECT_EQ(done.output, a.output) << a.what;
        EXPECT_FALSE(done.taken) << a.what;
        EXPECT_EQ(names_in(dir.path), a.left) << a.what;
        EXPECT_EQ(shell_test::read_text(target), a.at_target) << a.what;
    }
}

// A file the export goes on without (here the clip's LUT, gone from the disk) is named once on the
// done screen, however many frames it was asked for on.
TEST(ExportJob, TheDoneScreenNamesAFileTheVideoWasMadeWithout) {
    core::Project p = video_project(1.0);
    p.clips.at("c1").get_if<core::MediaClip>()->extra.set("lut", core::JsonValue("/no/such/folder/gone.cube"));
    Fixture f(std::move(p));
    f.export_small_to(f.dir.path / "out.mp4");
    ASSERT_TRUE(f.on_screen<app::ExportDone>());
    EXPECT_EQ(f.panel().notice, "The look file gone.cube couldn't be read, so the video was made without that look.");
}

// A source with a damaged stretch (64 KiB of random bytes in the middle of a phone-like MP4): the done
// screen names the file and the stretch in whole seconds of the file, covering every picture and
// sound the ffmpeg program decodes damaged there, and not much more.
TEST(ExportJob, TheDoneScreenNamesTheStretchOfASourceThatCouldNotBeReadCleanly) {
    const fs::path clean = testsupport::make_media(
        "done-screen-damaged-source.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30", "-f", "lavfi", "-i", "sine=frequency=330", "-t", "12",
         "-c:v", "libx264", "-preset", "veryfast", "-g", "60", "-c:a", "aac"});
    shell_test::TempDir dir;
    const fs::path bad = testsupport::damaged_copy(clean, dir.path / "clip.mp4", 7);
    const std::set<double> truth = testsupport::damage_the_ffmpeg_program_sees(clean, bad, true);
    ASSERT_FALSE(truth.empty());
    core::Project p = video_project(12.0);
    core::Asset& a = p.assets.at("vid");
    a.name = "clip.mp4";
    a.src = bad.string();
    a.has_audio = true;
    Fixture f(std::move(p));
    f.export_small_to(f.dir.path / "out.mp4");
    ASSERT_TRUE(f.on_screen<app::ExportDone>());
    ASSERT_TRUE(f.panel().notice) << "the done screen says nothing of the damaged stretch";
    EXPECT_EQ(testsupport::stretch_note_mismatch(*f.panel().notice, "clip.mp4", truth), "");
}

// A project with a compound clip is flattened once per start: the checks, the voice clean-up wait,
// the job's sounds and its layers all read that one copy. The writer is asked to free the processor.
TEST(ExportJob, AStartFlattensTheProjectOnceAndFreesTheProcessor) {
    core::Project p = video_project(1.0);
    ASSERT_TRUE(core::make_compound_clip(p, std::vector<std::string>{"c1"}).has_value());
    Fixture f(std::move(p));
    int freed = 0;
    std::uint64_t copies = 0;
    f.act([&](app::Vexel& v) {
        ASSERT_TRUE(exporting_of(v).free_processor);  // filled in by the assistant's room
        exporting_of(v).free_processor = [&freed, fill = exporting_of(v).free_processor](app::Vexel& view) {
            ++freed;
            fill(view);
        };
        Fixture::open_small(v);
        const std::uint64_t before = core::flattened_copies_made();
        app::start_export(v, f.dir.path / "one.mp4");
        copies = core::flattened_copies_made() - before;
    });
    EXPECT_EQ(copies, 1u);
    EXPECT_EQ(freed, 1);
    const std::uint64_t after_start = core::flattened_copies_made();
    f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
    ASSERT_TRUE(f.on_screen<app::ExportDone>());
    EXPECT_GT(fs::file_size(f.dir.path / "one.mp4"), 1000u);
    // The export thread builds its job from the copy it was handed.
    EXPECT_EQ(core::flattened_copies_made(), after_start);
}

TEST(ExportJob, ChosenEndingsDecideTheFormatAndLeaveANotice) {
    Fixture f(video_project(1.0));
    const fs::path out = f.dir.path / "talk.webm";
    f.act([&](app::Vexel& v) {
        Fixture::open_small(v);
        app::export_to_chosen_file(v, out, std::nullopt);
    });
    f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
    ASSERT_TRUE(f.on_screen<app::ExportDone>());
    EXPECT_EQ(std::get<app::ExportDone>(f.panel().screen).output, f.dir.path / "talk.mp4");
    EXPECT_EQ(f.panel().notice, std::string(core::kChangedEndingNotice));

    // A .mov ending turns the panel to ProRes with its own notice; the next Save window clears it.
    f.act([&](app::Vexel& v) {
        Fixture::open_small(v);
        app::export_to_chosen_file(v, f.dir.path / "cut.mov", core::ExportFormat::Mp4);
    });
    f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
    ASSERT_TRUE(f.on_screen<app::ExportDone>());
    EXPECT_EQ(f.panel().quality.format, core::ExportFormat::ProRes);
    EXPECT_EQ(f.panel().notice, std::string(app::export_texts::prores_notice));
    EXPECT_TRUE(fs::exists(f.dir.path / "cut.mov"));
    f.windows->answer.reset();
    f.act([](app::Vexel& v) { app::open_save_window(v); });
    EXPECT_FALSE(f.panel().notice);
}

TEST(ExportJob, StopLeavesNothingAndReturnsToTheChoices) {
    Fixture f(video_project(6.0));
    const fs::path out_dir = f.dir.path / "out";
    fs::create_directories(out_dir);
    f.act([&](app::Vexel& v) {
        app::open_export_panel(v);
        app::export_to_chosen_file(v, out_dir / "long.mp4", std::nullopt);
        // The cross asks first; "Keep exporting" takes the question back.
        app::on_export_x_click(v);
    });
    ASSERT_TRUE(f.on_screen<app::ExportRunning>());
    EXPECT_TRUE(f.panel().confirm_stop);
    f.act([](app::Vexel& v) {
        EXPECT_FALSE(app::on_export_scrim_click(v));
        EXPECT_FALSE(app::dismiss_export_panel(v)) << "Escape leaves a running export alone";
        app::on_export_keep_click(v);
        EXPECT_FALSE(exporting_of(v).panel->confirm_stop);
        app::on_export_stop_click(v);
    });
    f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
    EXPECT_TRUE(f.on_screen<app::ExportChoices>());
    EXPECT_EQ(status_of(f.vexel()).text, std::string(app::export_texts::stopped));
    EXPECT_TRUE(fs::is_empty(out_dir)) << "no file and no part file";

    // "Stop and close" from the running screen: the thread is stopped and waited for.
    f.act([&](app::Vexel& v) {
        app::export_to_chosen_file(v, out_dir / "long.mp4", std::nullopt);
        app::on_export_stop_close_click(v);
    });
    EXPECT_FALSE(exporting_of(f.vexel()).panel);
    EXPECT_FALSE(exporting_of(f.vexel()).worker.running());
    EXPECT_FALSE(storage_of(f.vexel()).export_active) << "cleaned voices may be cleared again";
    EXPECT_EQ(status_of(f.vexel()).text, std::string(app::export_texts::stopped));
    EXPECT_TRUE(fs::is_empty(out_dir));
}

TEST(ExportJob, RefusalsAndFailuresUseTheirSentences) {
    // Nothing to export: the status line says so and no thread starts.
    {
        Fixture f(core::new_project("Empty"));
        f.act([&](app::Vexel& v) {
            Fixture::open_small(v);
            app::open_save_window(v);
            app::export_to_chosen_file(v, f.dir.path / "x.mp4", std::nullopt);
        });
        EXPECT_TRUE(f.windows->asked.empty());
        EXPECT_EQ(status_of(f.vexel()).text, std::string(app::export_texts::nothing_to_export));
        EXPECT_TRUE(f.on_screen<app::ExportChoices>());
    }
    // Longer than 24 hours: refused on the status line before any job is built or thread started.
    {
        core::Project p = video_project(1.0);
        p.clips.at("c1").get_if<core::MediaClip>()->start = 24.0 * 3600.0;
        Fixture f(std::move(p));
        f.act([&](app::Vexel& v) {
            Fixture::open_small(v);
            app::export_to_chosen_file(v, f.dir.path / "x.mp4", std::nullopt);
        });
        EXPECT_EQ(status_of(f.vexel()).text,
                  "This video would be longer than 24 hours, which is more than can be exported.");
        EXPECT_TRUE(f.on_screen<app::ExportChoices>());
        EXPECT_FALSE(storage_of(f.vexel()).export_active);
    }
    // A missing source: named on the status line and listed by the panel's check.
    {
        core::Project p = video_project(1.0);
        p.assets.at("vid").src = "/nonexistent/beach.mp4";
        Fixture f(std::move(p));
        f.act([&](app::Vexel& v) {
            Fixture::open_small(v);
            app::export_to_chosen_file(v, f.dir.path / "x.mp4", std::nullopt);
            app::start_file_check(v);
        });
        EXPECT_EQ(status_of(f.vexel()).text,
                  "These files can't be found, so the video would have black or silent parts: beach.mp4. Find "
                  "them first.");
        f.wait_for([&] { return !f.panel().file_check_running; });
        EXPECT_EQ(f.panel().missing_files, (std::vector<app::MissingFile>{{"vid", "beach.mp4"}}));
        EXPECT_FALSE(fs::exists(f.dir.path / "x.mp4"));
    }
    // The engine fails (the folder is gone): the failed screen keeps its text, the sentence explains.
    // Then the crash path of the thread, once; the next export runs normally.
    {
        Fixture f(video_project(1.0));
        f.act([&](app::Vexel& v) {
            Fixture::open_small(v);
            app::export_to_chosen_file(v, f.dir.path / "no-folder" / "x.mp4", std::nullopt);
        });
        f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
        ASSERT_TRUE(f.on_screen<app::ExportFailed>());
        EXPECT_FALSE(std::get<app::ExportFailed>(f.panel().screen).message.empty());

        f.act([&](app::Vexel& v) {
            app::on_export_retry_click(v);
            exporting_of(v).test_panic = true;
            app::export_to_chosen_file(v, f.dir.path / "x.mp4", std::nullopt);
        });
        f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
        ASSERT_TRUE(f.on_screen<app::ExportFailed>());
        // The sentence keeps what the thread caught.
        EXPECT_EQ(std::get<app::ExportFailed>(f.panel().screen).message,
                  std::string(app::export_texts::crashed) + " (the export was asked to panic (test))");
        f.act([&](app::Vexel& v) {
            app::on_export_retry_click(v);
            app::export_to_chosen_file(v, f.dir.path / "x.mp4", std::nullopt);
        });
        f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
        EXPECT_TRUE(f.on_screen<app::ExportDone>());
    }
}

TEST(ExportJob, AResultAfterTheJobWasLeftChangesNothing) {
    shell_test::TempDir dir;
    app::TestView v = app::TestView(core::new_project("P"), {.store_dir = dir.path / "data" / "Projects"});
    app::on_export_progress(v, 0.5);
    app::on_export_finished(v, std::nullopt, true);
    EXPECT_FALSE(exporting_of(v).panel);
    app::open_export_panel(v);
    app::on_export_finished(v, std::string("late"), false);
    EXPECT_TRUE(std::holds_alternative<app::ExportChoices>(exporting_of(v).panel->screen));

    // The outcome table on a running screen.
    auto running = [&](bool cancelled) {
        auto flag = std::make_shared<std::atomic<bool>>(cancelled);
        exporting_of(v).panel->screen = app::ExportRunning{"/x/out.mp4", {}, flag, 0.3};
    };
    running(false);
    app::on_export_finished(v, std::string("first"), false);
    EXPECT_EQ(std::get<app::ExportFailed>(exporting_of(v).panel->screen).message, "first");
    running(false);
    app::on_export_finished(v, std::nullopt, false);
    EXPECT_EQ(std::get<app::ExportFailed>(exporting_of(v).panel->screen).message,
              std::string(app::export_texts::unfinished));
    running(true);
    exporting_of(v).panel->confirm_stop = true;
    app::on_export_finished(v, std::nullopt, false);
    EXPECT_TRUE(std::holds_alternative<app::ExportChoices>(exporting_of(v).panel->screen));
    EXPECT_FALSE(exporting_of(v).panel->confirm_stop);
    // A stop that came too late for a finished file: the file was saved, so the done screen says so.
    running(true);
    app::on_export_finished(v, std::nullopt, true);
    EXPECT_TRUE(std::holds_alternative<app::ExportDone>(exporting_of(v).panel->screen));
}

TEST(ExportBackground, OneCheckAndOneEstimateAtATimeAndLateResultsGoNowhere) {
    Fixture f(video_project(2.0));
    f.act([](app::Vexel& v) {
        Fixture::open_small(v);
        app::start_size_estimate(v);
        app::start_file_check(v);
    });
    // Started on the same UI turn; both may well have finished by now, so start them afresh by hand.
    f.wait_for([&] { return !f.panel().size.running_key && !f.panel().file_check_running; });
    const auto key = app::size_key(f.panel().quality, 0, 2.0, project_revision_of(f.vexel()));
    ASSERT_TRUE(f.panel().size.cache.contains(key));
    EXPECT_GT(f.panel().size.cache.at(key), 0.0);
    EXPECT_EQ(*app::export_size_text(f.vexel()),
              "00:02 long · " + core::file_size_text(f.panel().size.cache.at(key) + 48000));
    EXPECT_TRUE(f.panel().missing_files.empty());

    // A known key starts nothing; a new quality starts one, and while it runs no second one starts.
    vexeltest::update_view(f.t.app(), *f.view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        app::start_size_estimate(v);
        EXPECT_FALSE(exporting_of(v).panel->size.running_key);
        exporting_of(v).panel->quality.short_side = 720;
        app::start_size_estimate(v);
        const auto running = exporting_of(v).panel->size.running_key;
        ASSERT_TRUE(running);
        exporting_of(v).panel->quality.short_side = 480;
        app::start_size_estimate(v);
        EXPECT_EQ(exporting_of(v).panel->size.running_key, running);
        // The file check ran just now for this revision: none again within 3 s.
        app::start_file_check(v);
        EXPECT_FALSE(exporting_of(v).panel->file_check_running);
        ++project_revision_of(v);
        app::start_file_check(v);
        EXPECT_TRUE(exporting_of(v).panel->file_check_running);
        // Closing and reopening: the late results find a fresh panel and change nothing.
        app::close_export_panel(v);
        app::open_export_panel(v);
    });
    // Wait for both threads to end; their results reach no task.
    f.act([](app::Vexel& v) {
        exporting_of(v).size_thread = {};
        exporting_of(v).files_thread = {};
    });
    EXPECT_TRUE(f.panel().size.cache.empty());
    EXPECT_FALSE(f.panel().size.running_key);
    EXPECT_FALSE(f.panel().last_file_check);
    EXPECT_FALSE(f.panel().file_check_running);
}

// A figure that is late is shown as rough (the figure on the way, else the bit-rate one) and says
// so, until the measured one replaces it; a rough figure is not kept as a known one.
TEST(ExportBackground, ALateSizeIsShownAsRoughUntilTheMeasuredOneArrives) {
    Fixture f(video_project(2.0));
    f.act([](app::Vexel& v) { Fixture::open_small(v); });
    const auto [start, end] = app::export_range(f.vexel());
    const core::Quality quality = f.panel().quality;
    const std::string key = app::size_key(quality, start, end, project_revision_of(f.vexel()));
    const auto text = [&] { return *app::export_size_text(f.vexel()); };
    app::Vexel& v = f.vexel();
    media::SizeEstimatePanel& size = exporting_of(v).panel->size;
    size.running_key = key;

    // Nothing on the way yet: the bit-rate figure, worded as rough.
    media::show_rough_size(size, project_of(v), key, quality, start, end);
    const double fallback = media::size_estimate_fallback(project_of(v), quality, start, end);
    EXPECT_EQ(text(), "00:02 long · " + app::rough_size_text(fallback + 48'000));
    EXPECT_FALSE(app::cached_export_size(v, quality, start, end).first);
    // The windows' figure once one is known.
    size.provisional = 4'200'000 - 48'000;
    media::show_rough_size(size, project_of(v), key, quality, start, end);
    EXPECT_EQ(text(), "00:02 long · roughly 4.2 MB, still working out the size…");
    EXPECT_EQ(app::rough_size_text(999'999), "under 1 MB, still working out the size…");
    // Another running key changes nothing.
    media::show_rough_size(size, project_of(v), "other", quality, start, end);
    EXPECT_FALSE(size.rough.contains("other"));

    // The measured figure replaces it, and no later timer brings the rough one back.
    media::apply_size_estimate(size, project_of(v), key, 2'000'000 - 48'000, quality, start, end);
    EXPECT_EQ(text(), "00:02 long · about 2.0 MB");
    media::show_rough_size(size, project_of(v), key, quality, start, end);
    EXPECT_EQ(text(), "00:02 long · about 2.0 MB");
    EXPECT_FALSE(app::rough_export_size(v, quality, start, end));
}

// However a running size estimate ends (the panel closed, an export started, the window closed or
// the program quitting) its trial exports stop and their files are gone with them; the view going
// does not wait for every trial to finish.
TEST(ExportBackground, EveryWayTheSizeEstimateEndsStopsItsTrialsAndRemovesTheirFiles) {
    struct Way {
        const char* what;
        std::function<void(Fixture&)> end;
    };
    // The estimate's thread is waited for after each way, as the view does when it goes.
    const auto join = [](Fixture& f) { f.act([](app::Vexel& v) { exporting_of(v).size_thread = {}; }); };
    const Way ways[] = {
        {"the panel closed",
         [&](Fixture& f) {
             f.act([](app::Vexel& v) { app::close_export_panel(v); });
             join(f);
         }},
        {"an export started",
         [&](Fixture& f) {
             f.act([&](app::Vexel& v) { app::start_export(v, f.dir.path / "trip.mp4"); });
             join(f);
             f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
         }},
        {"the view went",
         [](Fixture& f) {
             f.view.reset();
             f.t.run_until_parked();
         }},
    };
    // The trials' folders only: the encoder checks the panel starts keep their own there.
    const auto trials = [](const fs::path& temp) {
        return std::ranges::count_if(names_in(temp),
                                     [](const std::string& n) { return n.starts_with("korvane-size-"); });
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        Fixture f(video_project(6.0));
        const fs::path temp = f.dir.path / "temp";
        fs::create_directories(temp);
        shell_test::EnvGuard vars{{"TMPDIR", temp.string()}};  // the trials' private folders land here
        std::shared_ptr<const std::atomic<bool>> stop;
        f.act([&](app::Vexel& v) {
            Fixture::open_small(v);
            app::start_size_estimate(v);
            stop = exporting_of(v).panel->size_stop;
        });
        ASSERT_TRUE(f.panel().size.running_key);
        // Mid-estimate: a trial is being written.
        f.wait_for([&] { return trials(temp) > 0 || !f.panel().size.running_key; });
        way.end(f);
        EXPECT_TRUE(stop->load()) << "the size estimate ran on";
        EXPECT_EQ(trials(temp), 0) << "a trial export was left in the temporary folder";
    }
}

// The estimate's trial exports would compete with the export for the processor: starting the export
// stops them, what they would still send goes nowhere, and a later estimate measures afresh.
TEST(ExportBackground, StartingAnExportStopsTheSizeEstimate) {
    Fixture f(video_project(4.0));
    std::string key;
    std::shared_ptr<const std::atomic<bool>> stop;
    f.act([&](app::Vexel& v) {
        Fixture::open_small(v);
        app::start_size_estimate(v);
        key = exporting_of(v).panel->size.running_key.value_or("");
        stop = exporting_of(v).panel->size_stop;
        app::start_export(v, f.dir.path / "trip.mp4");
    });
    ASSERT_TRUE(f.on_screen<app::ExportRunning>());
    EXPECT_TRUE(stop->load()) << "the size estimate runs on beside the export";
    // The estimate's thread and then the export, waited for to their ends.
    f.act([](app::Vexel& v) { exporting_of(v).size_thread = {}; });
    f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
    ASSERT_TRUE(f.on_screen<app::ExportDone>());
    EXPECT_FALSE(f.panel().size.running_key);
    EXPECT_FALSE(f.panel().size.cache.contains(key)) << "the stopped estimate's figure was kept";

    f.act([](app::Vexel& v) { app::start_size_estimate(v); });
    ASSERT_TRUE(f.panel().size.running_key);
    const std::string again = *f.panel().size.running_key;
    f.wait_for([&] { return !f.panel().size.running_key; });
    const auto [start, end] = app::export_range(f.vexel());
    ASSERT_TRUE(f.panel().size.cache.contains(again));
    EXPECT_NE(f.panel().size.cache.at(again),
              media::size_estimate_fallback(project_of(f.vexel()), f.panel().quality, start, end))
        << "the new estimate was stopped before it measured";
}

TEST(ExportVoiceClean, AnExportWaitsForTheCleanUpAndStartsWhenItEnds) {
    core::Project p = video_project(1.0);
    const fs::path tone = testsupport::tone_file(1.0);
    core::Asset voice;
    voice.id = "voice";
    voice.name = "voice.wav";
    voice.kind = core::AssetKind::Audio;
    voice.duration = 1.0;
    voice.has_audio = true;
    voice.src = tone.string();
    p.assets.emplace(voice.id, voice);
    core::Clip clip = media_clip("v2", "voice", p.tracks[2].id, 0, 1.0);
    core::JsonObject denoise;
    denoise.set("engine", core::JsonValue("vexel"));
    clip.get_if<core::MediaClip>()->extra.set("denoise", core::JsonValue(std::move(denoise)));
    p.clips.emplace("v2", std::move(clip));
    Fixture f(std::move(p));
    std::vector<fs::path> queued;
    const fs::path out = f.dir.path / "voice.mp4";
    f.act([&](app::Vexel& v) {
        voice_waits_of(v).queue = [&](const fs::path& s) { return queued.push_back(s), true; };
        Fixture::open_small(v);
        app::export_to_chosen_file(v, out, std::nullopt);
    });
    EXPECT_EQ(queued, std::vector<fs::path>{tone});
    EXPECT_TRUE(f.on_screen<app::ExportChoices>());
    EXPECT_EQ(voice_waits_of(f.vexel()).waiting_jobs.size(), 1u);
    EXPECT_EQ(voice_waits_of(f.vexel()).pending, 1u);
    f.act([&](app::Vexel& v) { app::export_to_chosen_file(v, out, std::nullopt); });
    EXPECT_EQ(status_of(f.vexel()).text, std::string(app::export_texts::still_cleaning));
    EXPECT_EQ(voice_waits_of(f.vexel()).waiting_jobs.size(), 1u);

    // The clean-up finishes: its copy is in the cache, and the one export starts.
    const fs::path copy = dfnet::voice_clean_cache_path(f.dir.path / "voices", tone);
    fs::create_directories(copy.parent_path());
    fs::copy_file(tone, copy);
    f.act([&](app::Vexel& v) { app::on_voice_cleaned(v, {tone}); });
    EXPECT_TRUE(voice_waits_of(f.vexel()).waiting_jobs.empty());
    EXPECT_EQ(voice_waits_of(f.vexel()).done, 1u);
    f.wait_for([&] { return f.on_screen<app::ExportDone>() || f.on_screen<app::ExportFailed>(); });
    ASSERT_TRUE(f.on_screen<app::ExportDone>());
    EXPECT_TRUE(fs::exists(out));
    EXPECT_FALSE(fs::exists(f.dir.path / "voice (2).mp4"));

    // Cancelling drops a waiting export without running it.
    f.act([&](app::Vexel& v) {
        fs::remove(copy);
        app::export_to_chosen_file(v, f.dir.path / "again.mp4", std::nullopt);
        app::cancel_voice_clean(v);
        app::on_voice_cleaned(v, {tone});
    });
    EXPECT_EQ(status_of(f.vexel()).text, std::string(app::export_texts::cancelled_export));
    EXPECT_FALSE(fs::exists(f.dir.path / "again.mp4"));
}

}  // namespace
}  // namespace export_job_test
