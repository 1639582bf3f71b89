// Preview copies in the window: the real copy workers started as the view starts them, their
// progress in the view's state and on the stage, the preview reading the finished copy, a failed copy
// told in a sentence, a source changed on disk, and a closed project stopping the work.
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/stage.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/stage/preview_copies.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "core/ops/queries.hpp"
#include "core/tests/ops_support.hpp"
#include "media/preview/copy_map.hpp"
#include "media/export/run.hpp"
#include "media/probe.hpp"
#include "media/video_reader.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/numbered_video.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace preview_copies_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace opstest;
using opstest::media;

// A video of the test's own (it may be damaged in place), in a project of one clip.
core::Project project_of(const fs::path& folder, const testsupport::VideoSpec& spec, double seconds) {
    const fs::path source = folder / "source.mp4";
    fs::copy_file(testsupport::video_file(spec), source, fs::copy_options::overwrite_existing);
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, seconds, false);
    a.width = spec.width;
    a.height = spec.height;
    a.src = source.string();
    p.assets.emplace("v", a);
    put(p, media("c1", "v1", 0.0, seconds));
    return p;
}

testsupport::VideoSpec small_video(double seconds) {
    testsupport::VideoSpec s;
    s.width = 160;
    s.height = 120;
    s.fps = 25;
    s.seconds = seconds;
    s.extra = {"-preset", "ultrafast"};
    return s;
}

// The storage settings the view starts its copies with: a private folder, plenty of room, and every
// video counted as large (the engine's own threshold, lowered so a small video needs a copy).
void use_copy_folder(app::Vexel& v, const fs::path& folder) {
    auto shared = std::make_shared<::media::StorageSettings>(
        folder, 8 * ::media::kGiB, [](const fs::path&) { return std::optional<std::uint64_t>(100 * ::media::kGiB); });
    shared->large_source_pixels = 0;
    storage_of(v).page.settings.shared = std::move(shared);
}

// A view over `p` with its copies started as the window starts them (no sound device).
app::TestView started_view(const shell_test::TempDir& dir, core::Project p) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    app::TestView v = app::TestView(std::move(p), std::move(fakes));
    use_copy_folder(v, dir.path / "copies");
    app::start_preview_services(v);
    app::start_preview_copy_progress(v);
    return v;
}

// Applies the workers' messages one by one, calling `seen` after each, until `done` holds.
bool pump(app::Vexel& v, const std::function<bool()>& done, const std::function<void()>& seen = {}) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    const base::Receiver<::media::PreviewCopyUpdate> updates = stage_of(v).copies->updates();
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        if (auto u = updates.recv_timeout(50ms)) {
            (void)app::on_preview_copy_update(v, *u);
            if (seen) seen();
        }
    }
    return done();
}

// Whether the preview engine draws a picture of the clip at 0.5 s now.
bool preview_draws(app::Vexel& v) {
    playhead_of(v) = 0.5;
    stage_of(v).engine->clear_last_layers();
    app::begin_render_pass(v);
    (void)app::request_stage_pictures(v);
    app::end_render_pass(v);
    auto frame = stage_of(v).engine->frames().recv_timeout(30s);
    return frame && !frame->images.empty();
}

// Zeroes a file's bytes in place and puts its modification time back: to the copy key it is the same
// file, to a decoder it is no video.
void damage_keeping_key(const fs::path& file) {
    const auto when = fs::last_write_time(file);
    const auto size = fs::file_size(file);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::vector<char> zeros(size, 0);
    ASSERT_EQ(::write(fd, zeros.data(), zeros.size()), static_cast<ssize_t>(zeros.size()));
    ::close(fd);
    fs::last_write_time(file, when);
}

std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) out.push_back(it->path());
    return out;
}

TEST(PreviewCopies, TheViewsWorkersCopyAVideoAndThePreviewReadsTheCopy) {
    shell_test::TempDir dir;
    app::TestView v = started_view(dir, project_of(dir.path, small_video(2.0), 2.0));
    ASSERT_TRUE(stage_of(v).copies);
    ASSERT_TRUE(storage_of(v).page.engine) << "the storage page works on the same copies";
    const fs::path source = project_of(v).assets.at("v").src;

    // Opening the project asks for its videos; the stage's notice follows the copy until it is done.
    app::request_project_preview_copies(v);
    std::vector<std::string> notices;
    const auto& ready = *stage_of(v).copies->ready_map();
    ASSERT_TRUE(pump(
        v,
        [&] {
            return ::media::copy_for_source(ready, source).has_value() && stage_of(v).preview_copy_progress.empty();
        },
        [&] {
            if (auto text = app::preview_copy_text(stage_of(v).preview_copy_progress)) notices.push_back(*text);
        }));
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.front(), "Preparing smooth preview \u00b7 0%");
    const fs::path copy = *::media::copy_for_source(ready, source);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(copy.parent_path(), dir.path / "copies");
    EXPECT_TRUE(status_of(v).text.empty()) << "a copy that worked says nothing";

    // The source is damaged but keeps its size and time: the preview still draws, from the copy.
    const auto made_at = fs::last_write_time(source);
    damage_keeping_key(source);
    EXPECT_TRUE(preview_draws(v));

    // Changed on disk (a new time), the source no longer matches its copy: the preview reads the
    // source itself (now no video) instead of a copy of what it was.
    fs::last_write_time(source, made_at + 10s);
    EXPECT_FALSE(::media::current_copy_for_source(ready, source));
    EXPECT_FALSE(preview_draws(v));

    // A good video again at that path: asked again, it gets a copy of its own.
    fs::copy_file(testsupport::video_file(small_video(2.0)), source, fs::copy_options::overwrite_existing);
    fs::last_write_time(source, made_at + 20s);
    app::request_project_preview_copies(v);
    ASSERT_TRUE(pump(v, [&] { return ::media::current_copy_for_source(ready, source).has_value(); }));
    EXPECT_NE(*::media::current_copy_for_source(ready, source), copy);
    EXPECT_TRUE(preview_draws(v));
}

// The number the stage's picture of the clip shows with the playhead at `t`; -1 when it draws none.
int stage_frame_number(app::Vexel& v, double t) {
    playhead_of(v) = t;
    stage_of(v).engine->clear_last_layers();
    app::begin_render_pass(v);
    (void)app::request_stage_pictures(v);
    app::end_render_pass(v);
    auto frame = stage_of(v).engine->frames().recv_timeout(30s);
    if (!frame || frame->images.empty() || !frame->images.front().image) return -1;
    const ::media::RenderImage& image = *frame->images.front().image;
    return testsupport::numbered_frame_number(image.pixels().data(), image.width(), image.height());
}

// The number the export's reader of the source shows at `t`.
int export_frame_number(const fs::path& source, double t) {
    auto reader = ::media::VideoReader::open(source, 1080, 1080);
    if (!reader) return -2;
    auto frame = reader->frame_at(t);
    if (!frame || !frame->is_valid()) return -2;
    return testsupport::numbered_frame_number(frame->data.data(), frame->width, frame->height);
}

TEST(PreviewCopies, AVideoThatStartsLateShowsTheExportsFramesFromItsCopyToItsEnd) {
    const struct {
        const char* name;
        fs::path source;
        std::vector<double> times;
    } cases[] = {
        // 1080 × 1920, 3 s at 30 fps then 3 s at 60 fps joined without coding again: its video
        // starts 21 ms after its sound.
        {"30 then 60 fps, joined", testsupport::joined_numbered_video(30, 60), {1.0, 3.0, 3.5, 5.0}},
        // One steady rate, its first picture at 0.5 s.
        {"30 fps from 0.5 s",
         testsupport::numbered_video(30, 3.0, 0, {"-output_ts_offset", "0.5"}, "at0.5"),
         {0.2, 0.5, 1.0, 2.0, 3.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell_test::TempDir dir;
        const fs::path source = dir.path / "late.mp4";
        fs::copy_file(c.source, source);
        const auto info = ::media::probe_media(source);
        ASSERT_TRUE(info);
        core::Project p = empty_project();
        p.tracks = {track("v1", TrackKind::Video)};
        core::Asset a = asset("v", AssetKind::Video, info->duration, info->has_audio);
        a.width = info->width;
        a.height = info->height;
        a.src = source.string();
        p.assets.emplace("v", a);
        put(p, media("c1", "v1", 0.0, info->duration));
        app::TestView v = started_view(dir, std::move(p));
        const double end = core::duration(project_of(v));
        const double fps = core::effective_fps(project_of(v));
        const double last =
            static_cast<double>(::media::export_total_frames(fps, end) - 1) / fps;  // the export's last frame

        // Before the copy, the stage shows the export's frames.
        for (const double t : c.times)
            EXPECT_EQ(stage_frame_number(v, t), export_frame_number(source, t)) << "at " << t << " without a copy";
        EXPECT_EQ(stage_frame_number(v, end), export_frame_number(source, last)) << "at End without a copy";
        app::request_project_preview_copies(v);
        const auto& ready = *stage_of(v).copies->ready_map();
        ASSERT_TRUE(pump(v, [&] { return ::media::copy_for_source(ready, source).has_value(); }));
        // Read from the copy, it shows the same frames on the project's frame times, and at End the
        // export's last frame, never black.
        for (const double t : c.times)
            EXPECT_EQ(stage_frame_number(v, t), export_frame_number(source, t)) << "at " << t << " from the copy";
        EXPECT_EQ(stage_frame_number(v, end), export_frame_number(source, last)) << "at End from the copy";
    }
}

TEST(PreviewCopies, AFailedCopyIsToldAndThePreviewStaysOnTheSource) {
    struct Case {
        const char* what;
        bool folder_is_a_file;  // no copy can be written there at all
        rlim_t file_limit;      // a write past this many bytes fails as on a full drive; 0 none
        std::string_view told;
    };
    const Case cases[] = {
        {"a file where the folder should be", true, 0, app::preview_copy_failed_text},
        {"a file size limit the copy passes", false, 4096, app::preview_copy_no_room_text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell_test::TempDir dir;
        if (c.folder_is_a_file) {
            std::FILE* f = std::fopen((dir.path / "copies").c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
        }
        app::TestView v = started_view(dir, project_of(dir.path, small_video(1.0), 1.0));
        const fs::path source = project_of(v).assets.at("v").src;
        {
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.file_limit > 0) limit.emplace(c.file_limit);
            app::request_project_preview_copies(v);
            ASSERT_TRUE(pump(v, [&] { return !status_of(v).text.empty(); }));
        }
        EXPECT_EQ(status_of(v).text, fmt::format(fmt::runtime(c.told), "source.mp4"));
        EXPECT_TRUE(stage_of(v).preview_copy_progress.empty()) << "the notice goes with the failed copy";
        EXPECT_FALSE(::media::copy_for_source(*stage_of(v).copies->ready_map(), source));
        EXPECT_TRUE(preview_draws(v)) << "the preview plays the original";
    }
}

TEST(PreviewCopies, ClosingTheProjectOrTheViewStopsTheCopy) {
    shell_test::TempDir dir;
    // Long enough that the copy is still being written when the project closes.
    std::optional<app::TestView> v;
    v.emplace(started_view(dir, project_of(dir.path, small_video(120.0), 120.0)));
    const fs::path source = project_of(*v).assets.at("v").src;
    app::request_project_preview_copies(*v);
    ASSERT_TRUE(pump(*v, [&] { return !stage_of(*v).preview_copy_progress.empty(); }));

    app::go_home(*v);
    EXPECT_TRUE(stage_of(*v).preview_copy_progress.empty()) << "the notice goes at once";
    // The running copy stops at its next frame and deletes its partial file; nothing is published.
    bool cancelled = false;
    const base::Receiver<::media::PreviewCopyUpdate> updates = stage_of(*v).copies->updates();
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!cancelled && std::chrono::steady_clock::now() < until) {
        if (auto u = updates.recv_timeout(50ms)) {
            cancelled = u->cancelled;
            EXPECT_FALSE(u->failed);
            (void)app::on_preview_copy_update(*v, *u);
        }
    }
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(stage_of(*v).preview_copy_progress.empty()) << "not asked again while Home shows";
    EXPECT_TRUE(status_of(*v).text.empty());
    EXPECT_TRUE(files_in(dir.path / "copies").empty());
    EXPECT_FALSE(::media::copy_for_source(*stage_of(*v).copies->ready_map(), source));

    // Opened again, the video is copied again; the view going away (the program quits) stops it too.
    app::adopt_project(*v, project_of(*v));
    ASSERT_TRUE(pump(*v, [&] { return !stage_of(*v).preview_copy_progress.empty(); }));
    const auto before = std::chrono::steady_clock::now();
    v.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_TRUE(files_in(dir.path / "copies").empty()) << "no partial file is left behind";
}

// The stage of a window whose view starts its copies the way the editor does: the notice appears
// while the copy is made and goes when it is done.
TEST(PreviewCopies, TheStageShowsTheNoticeWhileACopyIsMade) {
    shell_test::TempDir dir;
    kittest::KitApp k;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    gui::Entity<app::Vexel> view =
        app::new_test_vexel(k.t.app(), project_of(dir.path, small_video(20.0), 20.0), std::move(fakes));
    vexeltest::update_view(k.t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        use_copy_folder(v, dir.path / "copies");
        app::start_preview_services(v);
        app::start_preview_copy_progress(v);
        app::request_project_preview_copies(v);
    });
    app::qa_clear_probes();
    k.open({900, 700}, [&] {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(view.id());
        return k.t.app().update(view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            app::qa_frame_begin();
            app::begin_render_pass(v);
            gui::AnyElement stage = app::render_stage(v, *w);
            app::end_render_pass(v);
            return gui::AnyElement(
                gui::div().size_full().flex_row().child(std::move(stage)).child(app::qa_frame_end_element()));
        });
    });
    auto wait_for = [&](const std::function<bool()>& holds) {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < until) {
            k.t.run_until_parked();
            if (holds()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    };
    auto notice = [&] { return k.t.main_window().bounds_of("preview-copy"); };
    ASSERT_TRUE(wait_for([&] { return notice().has_value(); }));
    const gui::Bounds pill = *notice();
    EXPECT_FLOAT_EQ(pill.origin.x, 12.0f);
    EXPECT_FLOAT_EQ(pill.origin.y, 8.0f);
    const fs::path source = project_of(vexeltest::read_view(k.t.app(), view)).assets.at("v").src;
    ASSERT_TRUE(wait_for([&] {
        return !notice().has_value() &&
               ::media::copy_for_source(*stage_of(vexeltest::read_view(k.t.app(), view)).copies->ready_map(), source)
                   .has_value();
    }));
}

}  // namespace
}  // namespace preview_copies_test
