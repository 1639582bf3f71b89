// The podcast window's operations and the line-up on ffmpeg-made camera files that share one sound
// track, 3 s apart: the offsets, the cut on the frame grid and its one Undo; the bad inputs, each with
// its sentence and the project untouched; and the line-up job's endings on a view with a window.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "app/tests/kit_fixture.hpp"
#include "app/tests/podcast/podcast_files.hpp"
#include "app/vexel/edit/job_results.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/queries.hpp"
#include "gui/test_app.hpp"
#include "media/podcast.hpp"
#include "tests/support/library_words.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace podcast_line_up_test {
namespace {

namespace fs = std::filesystem;

using podcasttest::camera_elsewhere;
using podcasttest::camera_one;
using podcasttest::camera_two;

// The bytes are on disk before the constructor returns, since the temporary stream closes at the
// end of its statement. The destructor deletes the file, so the object has to live as long as
// anything reads the path.
struct TempFile {
    fs::path path;
    explicit TempFile(std::string name, std::string bytes) : path(fs::path(testing::TempDir()) / name) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempFile() { fs::remove(path); }
};

// Builds the record by hand and reads nothing from the file, so even an unreadable file can be a
// video with sound here. The default of 30 s matches the generated cameras.
core::Asset video_asset(std::string id, const fs::path& src, double duration = 30.0) {
    core::Asset a;
    a.id = std::move(id);
    a.name = src.filename().string();
    a.kind = core::AssetKind::Video;
    a.duration = duration;
    a.has_audio = true;
    a.width = 64;
    a.height = 48;
    a.src = src.string();
    return a;
}

// True when t is a whole number of thirtieths of a second. 15.0 gives 450 and passes, 15.01 gives
// 450.3 and fails; the 1e-6 only absorbs floating-point rounding.
bool on_frame_grid(double t) { return std::abs(t * 30.0 - std::round(t * 30.0)) < 1e-6; }

// Camera 2 starts 3 s late and both files last 30 s, so on camera 1's clock they cover 0 to 30 and
// 3 to 33. The range they share is therefore 3 to 30.
TEST(LineUpCameras, OffsetsCutsAndTheRangeEveryCameraRecorded) {
    const std::vector<fs::path> files = {camera_one(), camera_two()};
    const std::vector<double> durations = {30.0, 30.0};
    const app::PodcastLineUpReply sync = app::line_up_cameras(files, durations);
    ASSERT_TRUE(sync) << sync.error();
    // As accurate as the two-file offset.
    const media::MediaResult<double> pair = media::podcast_offset(files[0], files[1]);
    ASSERT_TRUE(pair);
    ASSERT_EQ(sync->offsets.size(), 2u);
    EXPECT_EQ(sync->offsets[0], 0.0);
    EXPECT_NEAR(sync->offsets[1], 3.0, 1.0 / 2000);
    EXPECT_NEAR(sync->offsets[1], *pair, 1.0 / 2000);
    EXPECT_NEAR(sync->start, 3.0, 1.0 / 2000);
    EXPECT_NEAR(sync->end, 30.0, 1.0 / 2000);
    ASSERT_EQ(sync->cuts.size(), 2u);
    EXPECT_DOUBLE_EQ(sync->cuts[0].time, sync->start);
    EXPECT_EQ(sync->cuts[0].camera, 0u);
    EXPECT_EQ(sync->cuts[1].camera, 1u);
    // Camera 1 turns quiet at 15 s, and camera 2 turns loud at 12 s of its own clock, which is 12
    // + 3 = 15 here. The switch gets a far wider tolerance than the offset.
    EXPECT_NEAR(sync->cuts[1].time, 15.0, 0.6);

    // One reading gives the same levels as the speaker levels alone.
    const auto sound = media::podcast_sound(files[1]);
    const auto levels = media::speaker_levels(files[1]);
    ASSERT_TRUE(sound && levels);
    EXPECT_EQ(sound->levels, *levels);
}

// Linux keeps the nice value per thread, so the thread id is asked for; the process id would give
// the main thread's value.
int own_nice() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

// On this plain view the line-up has finished when make_podcast returns: the checks follow the
// call directly, with no loop to pump.
TEST(MakePodcast, LinesUpBuildsTheCutAndOneUndoTakesItBack) {
    app::TestView v = app::TestView(core::new_project("Podcast"));
    app::import_files(v, std::vector<fs::path>{camera_one(), camera_two()});
    ASSERT_EQ(project_of(v).assets.size(), 2u);
    const core::Project imported = project_of(v);
    const std::size_t entries = history_of(v).undo.size();

    app::open_podcast_setup(v);
    app::add_podcast_files(v, {camera_one(), camera_two()});
    const int nice_before = own_nice();
    app::make_podcast(v, podcast_of(v).setup->files);
    // The line-up runs lowered, but never lowers the thread that asked for it.
    EXPECT_EQ(own_nice(), nice_before);

    EXPECT_FALSE(podcast_of(v).setup) << "the window closes";
    EXPECT_FALSE(app::podcast_busy(v));
    EXPECT_EQ(status_of(v).text,
              "2 cameras lined up, 2 shots following whoever's talking. Each shot is a clip: trim or swap it like any "
              "other.");
    const std::vector<core::PodcastCamera> cameras = core::podcast_cameras(project_of(v));
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_NEAR(cameras[1].offset, 3.0, 1.0 / 2000);
    const std::string main = *core::main_track_id(project_of(v));
    std::size_t shots = 0, mics = 0;
    // A clip passes only if both its start and its end fall on a frame; a good start with an odd
    // length fails. What isn't on the main track counts as a microphone clip, so two cameras give
    // 2 + 2 = 4 clips.
    for (const auto& [id, c] : project_of(v).clips) {
        EXPECT_TRUE(on_frame_grid(c.start()) && on_frame_grid(c.start() + c.duration())) << id;
        if (c.track_id() == main) ++shots;
        else ++mics;
    }
    EXPECT_EQ(shots, 2u);
    EXPECT_EQ(mics, 2u);
    EXPECT_EQ(project_of(v).tracks.back().name, "Mic 2");

    // The whole build has to be one entry; if tracks, clips and camera offsets were recorded
    // apart, the single undo below would leave some of them behind.
    ASSERT_EQ(history_of(v).undo.size(), entries + 1);
    app::undo(v);
    EXPECT_EQ(project_of(v), imported);
}

TEST(MakePodcast, TheDoneSentenceCountsEachNounOnItsOwn) {
    for (const auto& [cameras, shots, start] :
         std::vector<std::tuple<std::size_t, std::size_t, std::string>>{{3, 1, "3 cameras lined up, 1 shot following"},
                                                                        {2, 4, "2 cameras lined up, 4 shots following"},
                                                                        {1, 0, "1 camera lined up, 0 shots following"}})
        EXPECT_TRUE(app::podcast_done_text(cameras, shots).starts_with(start))
            << app::podcast_done_text(cameras, shots);
}

TEST(MakePodcast, BadInputGivesItsSentenceAndChangesNothing) {
    // Declared ahead of the cases, which copy its path, and kept until the test ends so that the
    // file is there for the run that tries to read it.
    const TempFile broken("podcast-broken.mp4", "this is no video at all");
    struct Case {
        const char* what;
        std::vector<fs::path> files;
        std::string note;  // the start of the window's note
    };
    const Case cases[] = {
        {"one file", {camera_one()}, std::string(app::podcast_choose_two_text)},
        {"a file whose sound can't be read",
         {camera_one(), broken.path},
         "Couldn't read the sound of " + broken.path.string() + ": "},
        {"two files that share no sound",
         {camera_one(), camera_elsewhere()},
         std::string(app::podcast_no_overlap_text)},
    };
    // A new project for each case keeps one case's note or history from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Project p = core::new_project("Bad");
        p.assets.emplace("one", video_asset("one", camera_one()));
        p.assets.emplace("broken", video_asset("broken", broken.path));
        p.assets.emplace("else", video_asset("else", camera_elsewhere()));
        app::TestView v = app::TestView(p);
        const core::Project before = project_of(v);
        app::add_podcast_files(v, c.files);
        app::make_podcast(v, c.files);
        ASSERT_TRUE(podcast_of(v).setup);
        ASSERT_TRUE(podcast_of(v).setup->note);
        // Only the start is compared, since the sound error goes on with a reason after the colon.
        // The next check reads the whole note and wants none of the library's own words in it.
        EXPECT_EQ(podcast_of(v).setup->note->substr(0, c.note.size()), c.note);
        EXPECT_EQ(testsupport::library_words_in(*podcast_of(v).setup->note, testsupport::library_errors()), "")
            << *podcast_of(v).setup->note;
        EXPECT_EQ(project_of(v), before);
        EXPECT_TRUE(history_of(v).undo.empty());
        EXPECT_FALSE(app::podcast_busy(v));
    }
    // With the window closed, the sentence goes to the status line.
    app::TestView closed = app::TestView(core::new_project("Bad"));
    app::make_podcast(closed, {camera_one()});
    EXPECT_EQ(status_of(closed).text, app::podcast_choose_two_text);
}

TEST(PodcastWindow, ChosenFilesStayUniqueAndInOrder) {
    app::TestView v = app::TestView(core::new_project("Rows"));
    app::add_podcast_files(v, {"/a/one.mp4", "/a/two.mp4", "/a/three.mp4"});
    podcast_of(v).setup->note = "earlier problem";
    // std::filesystem::path compares element by element, so the doubled slash names an equal path
    // and no fourth row appears.
    app::add_podcast_files(v, {"/a//two.mp4"});
    EXPECT_EQ(podcast_of(v).setup->files.size(), 3u) << "the same file, written another way";
    EXPECT_FALSE(podcast_of(v).setup->note) << "the note goes all the same";
    app::remove_podcast_file(v, 1);
    app::remove_podcast_file(v, 7);
    EXPECT_EQ(podcast_of(v).setup->files, (std::vector<fs::path>{"/a/one.mp4", "/a/three.mp4"}));
    // Toggling takes out a file that is listed and appends one that isn't: one.mp4 goes, four.mp4
    // joins after three.mp4.
    app::toggle_podcast_file(v, "/a/one.mp4");
    app::toggle_podcast_file(v, "/a/four.mp4");
    EXPECT_EQ(podcast_of(v).setup->files, (std::vector<fs::path>{"/a/three.mp4", "/a/four.mp4"}));
    app::close_podcast_setup(v);
    EXPECT_FALSE(podcast_of(v).setup);
}

// A stand-in for the job that remembers what it was given and answers with `reply` (none: ends silent).
struct FakeLineUp {
    std::vector<fs::path> paths;
    std::optional<app::PodcastLineUpReply> reply;
    // The worker holds a pointer to this fake, so the fake must outlive every run. It reads
    // `reply` when it runs, not when it is handed over, so a test can set an answer after
    // installing the worker.
    app::PodcastLineUpWorker worker() {
        return [this](app::PodcastLineUpRequest r, base::Sender<app::PodcastLineUpReply> tx) {
            // Noted before the reply, so the paths are known even for a silent run. With no reply
            // the sender is destroyed unused, and that is the silent end the view has to notice.
            paths = r.paths;
            if (reply) (void)tx.send(*reply);
        };
    }
};

// Camera 0 holds 1 to 5 s and camera 1 holds 5 to 20 s. The range starts at 1.0 because the second
// camera isn't recording before then.
core::PodcastSync fixed_sync() {
    core::PodcastSync s;
    s.offsets = {0.0, 1.0};
    s.cuts = {{1.0, 0}, {5.0, 1}};
    s.start = 1.0;
    s.end = 20.0;
    return s;
}

// The sound file sits among the videos to show that the kind decides, not has_audio: all three
// records say they have sound.
core::Project three_files() {
    core::Project p = core::new_project("Three");
    p.assets.emplace("v1", video_asset("v1", "/cams/one.mp4"));
    core::Asset sound = video_asset("s", "/cams/room.wav");
    sound.kind = core::AssetKind::Audio;
    p.assets.emplace("s", sound);
    p.assets.emplace("v2", video_asset("v2", "/cams/two.mp4"));
    return p;
}

TEST(PodcastLineUpJob, OnlyTheVideosAreLinedUpAndASilentEndFreesTheSlot) {
    kittest::KitApp kit;
    gui::App& a = kit.t.app();
    FakeLineUp fake;
    gui::Entity<app::Vexel> view = app::new_test_vexel(a, three_files(), {});
    auto act = [&](const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(a, view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    };
    const core::Project before = project_of(vexeltest::read_view(a, view));
    // The job ends without a word: the slot is free again and the window says so.
    act([&](app::Vexel& v) {
        podcast_of(v).worker = fake.worker();
        app::add_podcast_files(v, {"/cams/one.mp4", "/cams/room.wav", "/cams/two.mp4"});
        app::start_podcast_line_up(v, {});  // nothing waits: an ordinary import passes by
        EXPECT_FALSE(podcast_of(v).task);
        // Set by hand to put the view where it waits for imported files; the same call as above
        // now starts the job.
        podcast_of(v).pending = true;
        std::vector<core::Asset> assets = {project_of(v).assets.at("v1"), project_of(v).assets.at("s"),
                                           project_of(v).assets.at("v2")};
        app::start_podcast_line_up(v, assets);
        EXPECT_TRUE(app::podcast_busy(v));
    });
    kit.t.run_until_parked();
    EXPECT_EQ(fake.paths, (std::vector<fs::path>{"/cams/one.mp4", "/cams/two.mp4"}));
    EXPECT_FALSE(app::podcast_busy(vexeltest::read_view(a, view)));
    EXPECT_EQ(podcast_of(vexeltest::read_view(a, view)).setup->note, std::string(app::podcast_no_answer_text));
    EXPECT_EQ(project_of(vexeltest::read_view(a, view)), before);

    // Closing while it lines up: its answer is never applied.
    fake.reply = fixed_sync();
    act([&](app::Vexel& v) {
        app::make_podcast(v, {"/cams/one.mp4", "/cams/two.mp4"});
        EXPECT_TRUE(podcast_of(v).task);
        // Closing has to come before the loop runs, while the answer is still on its way. The fake
        // does have an answer this time, so an unchanged project shows that it was dropped.
        app::close_podcast_setup(v);
    });
    kit.t.run_until_parked();
    EXPECT_EQ(project_of(vexeltest::read_view(a, view)), before);

    // Left to finish, the answer builds the cut.
    act([&](app::Vexel& v) { app::make_podcast(v, {"/cams/one.mp4", "/cams/two.mp4"}); });
    kit.t.run_until_parked();
    EXPECT_FALSE(app::podcast_busy(vexeltest::read_view(a, view)));
    EXPECT_EQ(core::podcast_cameras(project_of(vexeltest::read_view(a, view))).size(), 2u);
    // One entry although a line-up was started three times: the silent run and the closed one
    // leave nothing to undo.
    EXPECT_EQ(history_of(vexeltest::read_view(a, view)).undo.size(), 1u);
}

}  // namespace
}  // namespace podcast_line_up_test
