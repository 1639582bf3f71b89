// A project's file that is there but can't be read, as the import reads files: marked Unreadable when
// the project opens (the status line says so), on the stage over the black it leaves, in the Media
// list, and by the export's check, as a gone file is marked Missing. Files broken in several ways,
// and a 2 GB file of zeros named as a video, made sparse so that it takes no room.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/tests/export/phone_projects.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/lowered_job.hpp"
#include "app/vexel/media/media_reading.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/stage/stage.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "tests/support/without_raise.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace media_reading_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct View {
    shell_test::TempDir dir;
    gui::TestApp t;
    std::optional<gui::Entity<app::Vexel>> view;
    View() {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(t.app(), core::new_project("Empty"), std::move(fakes));
    }
    app::Vexel& v() { return const_cast<app::Vexel&>(vexeltest::read_view(t.app(), *view)); }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(t.app(), *view, [&](app::Vexel& x) { f(x); });
        t.run_until_parked();
    }
    bool wait_for(const std::function<bool()>& done) {
        return testsupport::poll_until(
            done, [&] { t.run_ui_until_idle(); }, 60s);
    }
};

void sparse_zeros(const fs::path& file, off_t size) {
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST(MediaReading, AFileThatIsThereButCantBeReadIsMarkedAtOpenOnTheStageAndByTheExport) {
    const fs::path good = testsupport::video_file({.seconds = 2.0, .audio = true});
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"zeros.mp4", [](const fs::path& f) { sparse_zeros(f, off_t{2} << 30); }},
        {"random.mov",
         [](const fs::path& f) {
             std::mt19937 random(5);
             std::string noise(256 * 1024, '\0');
             for (char& c : noise) c = static_cast<char>(random() & 0xff);
             std::ofstream(f, std::ios::binary) << noise;
         }},
        {"words.mp4", [](const fs::path& f) { std::ofstream(f) << "A list of things to film.\n"; }},
        {"cut-before-its-index.mp4",
         [&](const fs::path& f) { fs::copy_file(good, f), fs::resize_file(f, fs::file_size(good) * 4 / 10); }},
        {"empty.mp4", [](const fs::path& f) { std::ofstream{f}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view;
        const fs::path bad = view.dir.path / c.name;
        c.make(bad);
        core::Project p = core::new_project("Trip");
        export_test::add_phone_asset(p, "bad", core::AssetKind::Video, bad, 2.0, true);
        export_test::add_phone_asset(p, "good", core::AssetKind::Video, good, 2.0, true);
        export_test::add_phone_asset(p, "gone", core::AssetKind::Video, view.dir.path / "gone.mp4", 2.0, true);
        p.clips.emplace("c1", export_test::media_clip("c1", "bad", p.tracks[1].id, 0, 2));
        p.clips.emplace("c2", export_test::media_clip("c2", "good", p.tracks[1].id, 2, 2));
        p.clips.emplace("c3", export_test::media_clip("c3", "gone", p.tracks[1].id, 4, 2));
        view.act([&](app::Vexel& v) { app::adopt_project(v, std::move(p)); });
        ASSERT_TRUE(view.wait_for([&] {
            return app::file_unreadable(view.v(), project_of(view.v()).assets.at("bad"));
        })) << "the open never found the file unreadable";
        const std::string told = app::unreadable_media_text({c.name});
        EXPECT_EQ(status_of(view.v()).text, told);
        EXPECT_EQ(app::file_mark(view.v(), project_of(view.v()).assets.at("bad")), "Unreadable");
        EXPECT_EQ(app::file_mark(view.v(), project_of(view.v()).assets.at("good")), std::nullopt);
        EXPECT_EQ(app::file_mark(view.v(), project_of(view.v()).assets.at("gone")), "Missing");
        // The stage marks the file of the picture at the playhead, and only that one.
        std::vector<std::optional<std::string>> marks;
        for (const double at : {0.5, 2.5, 4.5}) {
            view.act([&](app::Vexel& v) {
                playhead_of(v) = at;
                marks.push_back(app::stage_file_marks(v));
            });
        }
        EXPECT_EQ(marks, (std::vector<std::optional<std::string>>{"Unreadable: " + std::string(c.name), std::nullopt,
                                                                  "Missing: gone.mp4"}));
        EXPECT_EQ(app::export_blocker(view.v()),
                  "These files can't be found, so the video would have black or silent parts: gone.mp4. Find them "
                  "first. These files can't be read, so the video would have black or silent parts: " +
                      std::string(c.name) + ". Point them to good copies first.");
        // A good copy put in its place is read again at the next change of the project, and the mark goes.
        fs::copy_file(good, bad, fs::copy_options::overwrite_existing);
        view.act([&](app::Vexel& v) {
            ++project_revision_of(v);
            app::refresh_media_reading(v);
        });
        EXPECT_TRUE(
            view.wait_for([&] { return !app::file_unreadable(view.v(), project_of(view.v()).assets.at("bad")); }));
    }
}

// An open's reading of its files waits for the stage's first picture, however that wait ends; what it
// finds then is told as at any open.
TEST(MediaReading, AnOpenReadsItsFilesOnceItsFirstPictureIsNoLongerAwaited) {
    struct Case {
        const char* name;
        std::function<void(app::Vexel&)> end_wait;
    };
    const Case cases[] = {
        {"the first picture came", [](app::Vexel& v) { app::release_timeline_pictures(v); }},
        {"the longest wait passed",
         [](app::Vexel& v) {
             if (timeline_of(v).pictures_held_since)
                 *timeline_of(v).pictures_held_since -= app::timeline_pictures_most_held + 1ms;
             app::request_timeline_pictures(v);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view;
        const fs::path bad = view.dir.path / "words.mp4";
        std::ofstream(bad) << "A list of things to film.\n";
        core::Project p = core::new_project("Trip");
        export_test::add_phone_asset(p, "bad", core::AssetKind::Video, bad, 2.0, true);
        p.clips.emplace("c1", export_test::media_clip("c1", "bad", p.tracks[1].id, 0, 2));
        bool read_at_once = true;
        view.act([&](app::Vexel& v) {
            app::hold_timeline_pictures(v);
            app::adopt_project(v, std::move(p));
            read_at_once = imports_of(v).reading.running;
        });
        EXPECT_FALSE(read_at_once) << "the files were read before the first picture";
        view.act(c.end_wait);
        ASSERT_TRUE(view.wait_for([&] {
            return app::file_unreadable(view.v(), project_of(view.v()).assets.at("bad"));
        })) << "the files were never read";
        EXPECT_EQ(status_of(view.v()).text, app::unreadable_media_text({"words.mp4"}));
    }
}

long own_nice() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

// As a person's own editor runs: without the right to raise a thread's priority again (no
// CAP_SYS_NICE, RLIMIT_NICE 0). The reading runs below the window's work all the same, and the
// shared workers, which serve the stage and the open next, are left as they were.
void reading_without_the_right_to_raise() {
    if (!testsupport::give_up_the_right_to_raise()) std::_Exit(3);
    const long before = own_nice();
    gui::TestApp t;
    std::optional<std::optional<long>> job;
    std::optional<long> worker;
    auto reading = [&]() -> gui::Task<void> {
        auto lowered = app::run_lowered(t.app(), "media-reading", [] { return own_nice(); });
        job = co_await lowered;
        auto shared = t.app().background().spawn([] { return own_nice(); });
        worker = co_await shared;
    };
    t.app().foreground().spawn(reading()).detach();
    if (!testsupport::poll_until([&] { return worker.has_value(); }, [&] { t.run_ui_until_idle(); }, 60s))
        std::_Exit(4);
    std::fprintf(stderr, "job at %ld, shared worker at %ld, from %ld\n", job->value_or(-100), *worker, before);
    std::fflush(stderr);
    std::_Exit(job->value_or(before) > before && *worker == before ? 0 : 1);
}

TEST(MediaReading, RunsBelowTheWindowAlsoWhereAThreadCannotBeRaisedAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(reading_without_the_right_to_raise(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace media_reading_test
