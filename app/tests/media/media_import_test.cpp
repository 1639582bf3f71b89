// The media import on real files: probing and the trial decode on the background executor, the
// assets and clips the handler makes, the messages, Undo, and the roads into it (Replace, music,
// picture sequences, free-library items).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "gui/test_app.hpp"
#include "media/image_sequence.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace media_import_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "korvane-import-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void write(const fs::path& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }

fs::path mp4() { return testsupport::video_file({.width = 320, .height = 240, .seconds = 1.0}); }
fs::path wide_mp4() { return testsupport::video_file({.width = 192, .height = 108, .seconds = 1.0}); }
fs::path wav() { return testsupport::tone_file(1.0); }
fs::path png() {
    return testsupport::make_media("import-still.png", {"-f", "lavfi", "-i", "testsrc2=s=64x48", "-frames:v", "1"});
}

// An MP4 whose header is whole but whose pictures were blanked out: it probes, but no frame decodes.
fs::path truncated_mp4(const fs::path& folder, const std::string& name) {
    const fs::path full =
        testsupport::video_file({.width = 320, .height = 240, .seconds = 1.0, .extra = {"-movflags", "+faststart"}});
    std::string bytes = core::read_file_bytes(full).value();
    const std::size_t mdat = bytes.find("mdat");
    EXPECT_NE(mdat, std::string::npos);
    std::fill(bytes.begin() + long(mdat) + 4, bytes.end(), '\0');
    const fs::path out = folder / name;
    write(out, bytes);
    return out;
}

// A PNG whose header claims a picture of `side` × `side`, with one tiny block of data.
fs::path png_claiming(const fs::path& folder, std::uint32_t side) {
    const auto crc = [](std::string_view bytes) {
        std::uint32_t c = 0xffffffffu;
        for (const char ch : bytes) {
            c ^= std::uint8_t(ch);
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    const auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    const auto chunk = [&](std::string_view type, const std::string& data) {
        const std::string body = std::string(type) + data;
        return be32(std::uint32_t(data.size())) + body + be32(crc(body));
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    png += chunk("IHDR", be32(side) + be32(side) + std::string{8, 2, 0, 0, 0});
    png += chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    png += chunk("IEND", "");
    const fs::path out = folder / ("claims-" + std::to_string(side) + ".png");
    write(out, png);
    return out;
}

// An MP4 with its header whole and only the first tenth of its data: a copy cut short.
fs::path cut_short_mp4(const fs::path& folder) {
    const fs::path full =
        testsupport::video_file({.width = 320, .height = 240, .seconds = 4.0, .extra = {"-movflags", "+faststart"}});
    std::string bytes = core::read_file_bytes(full).value();
    const std::size_t mdat = bytes.find("mdat");
    EXPECT_NE(mdat, std::string::npos);
    bytes.resize(mdat + (bytes.size() - mdat) / 10);
    const fs::path out = folder / "cut.mp4";
    write(out, bytes);
    return out;
}

core::Project project_with_a_clip() {
    core::Project p = core::new_project("Holiday");
    core::Asset a;
    a.id = "old";
    a.name = "old.png";
    a.kind = core::AssetKind::Image;
    a.width = 1080;
    a.height = 1920;
    a.src = "local:old.png";
    p.assets.emplace(a.id, a);
    (void)core::add_asset_clip(p, "old", std::nullopt, std::nullopt);
    return p;
}

struct MediaImport : ::testing::Test {
    TempDir t;
    gui::TestApp test_app;
    gui::Entity<app::Vexel> view;

    void open(core::Project p) {
        app::VexelFakes f;
        f.store_dir = t.path / "data" / "Projects";
        f.now_iso8601 = [] { return std::string("2025-06-01T12:00:00.000Z"); };
        f.local_hour_minute = [] { return std::pair<std::uint16_t, std::uint16_t>{9, 41}; };
        view = app::new_test_vexel(test_app.app(), std::move(p), std::move(f));
    }
    // Runs `f` on the view without waiting for the jobs it starts.
    void act_now(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        act_now(f);
        test_app.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(test_app.app(), view); }

    std::vector<const core::Asset*> assets_in_order() { return app::sorted_assets(v()); }
    const core::Asset* asset_from(const fs::path& src) {
        for (const auto& [id, a] : project_of(v()).assets)
            if (a.src == src.string()) return &a;
        return nullptr;
    }
};

// ----- the import -----

TEST_F(MediaImport, MixedFilesBecomeAssetsAndClipsInOrderAndTheUnplayableOneIsNamedLast) {
    open(core::new_project("Untitled"));
    const fs::path folder = t.path / "a folder";
    fs::create_directories(folder);
    const fs::path text = t.path / "notes.txt";
    write(text, "not a video");
    const fs::path fifo = t.path / "pipe.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path broken = truncated_mp4(t.path, "broken.mp4");

    act_now([&](app::Vexel& x) { app::import_files(x, {mp4(), wav(), broken, png(), text, folder, fifo}, {}); });
    EXPECT_EQ(imports_of(v()).pending_imports, 7u);  // one "Adding…" card each, at once
    test_app.run_until_parked();
    EXPECT_EQ(imports_of(v()).pending_imports, 0u);

    const auto assets = assets_in_order();
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets[0]->name, mp4().filename().string());
    EXPECT_EQ(assets[0]->kind, core::AssetKind::Video);
    EXPECT_EQ(assets[0]->width, 320u);
    EXPECT_NEAR(assets[0]->extra.find("fps")->as_double(), 30.0, 0.01);
    EXPECT_EQ(assets[0]->src, mp4().string());
    EXPECT_EQ(assets[0]->size, fs::file_size(mp4()));
    EXPECT_EQ(assets[1]->kind, core::AssetKind::Audio);
    EXPECT_FALSE(assets[1]->width || assets[1]->height || assets[1]->extra.contains("fps"));
    EXPECT_EQ(assets[2]->kind, core::AssetKind::Image);
    EXPECT_EQ(assets[2]->width, 64u);
    EXPECT_FALSE(assets[2]->extra.contains("fps"));
    EXPECT_EQ(assets[2]->extra.find("importOrder")->as_double(), 2.0);
    // Each new asset's pictures or sound peaks were asked for at the import, before any timeline drew it.
    const auto key = [](const core::Asset* a) { return a->id + "|" + a->src; };
    const auto pictures_asked = [&](const core::Asset* a) {
        return std::ranges::any_of(timeline_of(v()).pictures_asked,
                                   [&](const std::string& k) { return k.starts_with(key(a) + "|"); });
    };
    EXPECT_TRUE(pictures_asked(assets[0]));
    EXPECT_TRUE(timeline_of(v()).waveforms_asked.contains(key(assets[1])));
    EXPECT_TRUE(pictures_asked(assets[2]));

    // Into an empty project every file gets a clip, and the project takes the video's name.
    EXPECT_EQ(project_of(v()).clips.size(), 3u);
    EXPECT_EQ(project_of(v()).name, mp4().stem().string());
    // The unplayable video's message is set last, so it is the one that stays.
    EXPECT_EQ(status_of(v()).text,
              "Couldn't add broken.mp4: its video is h264, which this version can't play yet. Convert it to MP4 "
              "(H.264) and add it again.");

    // One Undo takes the whole import back, the new name too.
    act([](app::Vexel& x) { app::undo(x); });
    EXPECT_TRUE(project_of(v()).assets.empty());
    EXPECT_TRUE(project_of(v()).clips.empty());
    EXPECT_EQ(project_of(v()).name, "Untitled");
}

TEST_F(MediaImport, ProbeFailuresAreReportedAndNothingElseChanges) {
    open(project_with_a_clip());
    act([](app::Vexel& x) { app::set_status_str(x, "before"); });
    const core::Project before = project_of(v());
    const std::size_t depth = history_of(v()).undo.size();
    const fs::path text = t.path / "notes.txt";
    write(text, "not a video");
    const fs::path fifo = t.path / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::vector<fs::path> paths;
        std::string status;
    };
    const std::vector<Case> cases{
        {{text}, "Couldn't open notes.txt. It may not be a video, photo or audio file."},
        {{text, t.path, fifo, t.path / "gone.mp4"}, "Couldn't open 4 files. They may not be videos, photos or audio."},
        // What the probe found wrong is said in words, and nothing of the file is added.
        {{png_claiming(t.path, 60000)},
         "Couldn't add claims-60000.png. Its picture can't be read: the file is damaged, or its picture is larger "
         "than 16384 × 16384 pixels."},
        {{cut_short_mp4(t.path)},
         "Couldn't add cut.mp4. The file is cut short: only 0 s of its 4 s are in it. It may still be copying or "
         "downloading."},
    };
    for (const Case& c : cases) {
        act([&](app::Vexel& x) { app::import_files(x, c.paths, {}); });
        EXPECT_EQ(status_of(v()).text, c.status);
        EXPECT_EQ(project_of(v()), before);
        EXPECT_EQ(history_of(v()).undo.size(), depth);
    }
    // An empty list: no card, no message.
    act([](app::Vexel& x) { app::import_files(x, std::vector<fs::path>{}, {}); });
    EXPECT_EQ(imports_of(v()).pending_imports, 0u);

    // A partly failed import into a project with clips: the good file joins the media list only.
    act([&](app::Vexel& x) { app::import_files(x, {wav(), text}, {}); });
    EXPECT_EQ(project_of(v()).clips, before.clips);
    EXPECT_EQ(project_of(v()).assets.size(), 2u);
    EXPECT_EQ(project_of(v()).name, "Holiday");
    EXPECT_EQ(history_of(v()).undo.size(), depth + 1);
    EXPECT_EQ(status_of(v()).text, "Couldn't open notes.txt. It may not be a video, photo or audio file.");
    act([&](app::Vexel& x) { app::import_files(x, {wav(), wav(), png()}, {}); });
    EXPECT_EQ(status_of(v()).text, "Added 3 files to your media. Click + on a file to put it on the timeline.");
    EXPECT_EQ(project_of(v()).assets.size(), 5u);  // the same file twice is two assets
}

TEST_F(MediaImport, TwoUnplayableVideosAreCountedAndThePictureStillComesIn) {
    open(project_with_a_clip());
    const fs::path a = truncated_mp4(t.path, "first.mp4");
    const fs::path b = truncated_mp4(t.path, "second.mp4");
    act([&](app::Vexel& x) { app::import_files(x, {a, png(), b}, {}); });
    EXPECT_EQ(project_of(v()).assets.size(), 2u);
    EXPECT_EQ(status_of(v()).text,
              "Couldn't add first.mp4 (and 1 more): its video is h264, which this version can't play yet. Convert it "
              "to MP4 (H.264) and add it again.");
}

TEST_F(MediaImport, ResultsForAProjectClosedMeanwhileAreNotAddedToTheOneOpenNow) {
    open(project_with_a_clip());
    act_now([&](app::Vexel& x) {
        app::import_files(x, {mp4(), wav()}, {});
        app::start_new_project(x, 5);
    });
    const std::string new_id = project_of(v()).id;
    test_app.run_until_parked();
    EXPECT_EQ(project_of(v()).id, new_id);
    EXPECT_TRUE(project_of(v()).assets.empty());
    EXPECT_EQ(imports_of(v()).pending_imports, 0u);
    EXPECT_EQ(status_of(v()).text, app::media_texts::project_closed);
}

// A song that comes in with the videos goes under them as music does: it ends with the video, so the
// project keeps the video's length, whatever order the files were picked in.
TEST_F(MediaImport, ASongImportedWithTheVideosEndsWithThem) {
    const fs::path video = testsupport::video_file({.width = 320, .height = 240, .seconds = 2.0});
    const fs::path song = testsupport::tone_file(9.0);
    for (const std::vector<fs::path>& files : {std::vector{song, video}, std::vector{video, song, png()}}) {
        SCOPED_TRACE(files.front().filename().string());
        open(core::new_project("Untitled"));
        act([&](app::Vexel& x) { app::import_files(x, files, {}); });
        const core::Project& p = project_of(v());
        ASSERT_EQ(p.clips.size(), files.size());
        double video_end = 0.0;
        const core::MediaClip* music = nullptr;
        for (const auto& [id, clip] : p.clips) {
            const auto* m = clip.get_if<core::MediaClip>();
            ASSERT_NE(m, nullptr);
            if (p.assets.at(m->asset_id).kind == core::AssetKind::Audio) music = m;
            else video_end = std::max(video_end, m->start + m->duration);
        }
        ASSERT_NE(music, nullptr);
        EXPECT_NEAR(video_end, files.size() == 2 ? 2.0 : 7.0, 0.05);  // a picture lasts 5 s
        EXPECT_DOUBLE_EQ(music->start, 0.0);
        EXPECT_NEAR(music->start + music->duration, video_end, 1e-9);
        EXPECT_NEAR(core::duration(p), video_end, 1e-9);
        EXPECT_GT(music->fade_out, 0.0);
    }
}

TEST_F(MediaImport, AnUndecidedProjectTakesTheNearestFormatOfItsFirstVideoInTheSameUndoStep) {
    core::Project p = core::new_project("Untitled");
    p.extra.set("formatUndecided", core::JsonValue(true));
    open(p);
    act([&](app::Vexel& x) { app::import_files(x, {wav(), mp4()}, {}); });
    // 320 × 240 is 4:3, a hair nearer to square than to 4:5.
    EXPECT_EQ(project_of(v()).settings.aspect, core::FrameFormat::Square);
    EXPECT_FALSE(project_of(v()).extra.contains("formatUndecided"));
    EXPECT_EQ(status_of(v()).text, "Project set to 1:1 to match your video.");
    EXPECT_TRUE(status_of(v()).offers_format);
    // The video on the main track is framed by the match rule: 4:3 in 1:1 is off by a third, so it
    // sits over blurred sides.
    const auto main = core::main_track_id(project_of(v()));
    ASSERT_TRUE(main);
    const auto ids = core::track_clip_ids(project_of(v()), *main, {});
    ASSERT_EQ(ids.size(), 1u);
    const auto* clip = project_of(v()).clips.at(ids[0]).get_if<core::MediaClip>();
    EXPECT_EQ(clip->extra.find("autoFrame")->as_string(), "blur");
    EXPECT_EQ(history_of(v()).undo.size(), 1u);

    act([](app::Vexel& x) { app::undo(x); });
    EXPECT_TRUE(project_of(v()).extra.contains("formatUndecided"));
    EXPECT_EQ(project_of(v()).settings.aspect, core::FrameFormat::Portrait);
    EXPECT_TRUE(project_of(v()).clips.empty());

    // Same as the video: its own shape and its frame rate.
    act([](app::Vexel& x) {
        app::redo(x);
        app::undo(x);
        app::edit_with_undo(x, [](core::Project& q) { q.extra.set("formatSameAsVideo", core::JsonValue(true)); });
    });
    act([&](app::Vexel& x) { app::import_files(x, {wide_mp4()}, {}); });
    EXPECT_EQ(project_of(v()).settings.aspect, core::FrameFormat::Landscape);
    EXPECT_EQ(project_of(v()).settings.fps, 30u);
    EXPECT_EQ(status_of(v()).text, "Project set to 16:9 at 30 frames a second to match your video.");
}

// A flow waiting for the files places and announces them itself: a podcast's cameras keep the plain
// import's frame step and its "Added" message out. Files that all fail while a Short waits end it
// with its sentence first, so the failure is what the status line shows.
TEST_F(MediaImport, AWaitingFlowKeepsThePlainImportsStepsOutAndFailuresAreToldLast) {
    core::Project p = project_with_a_clip();
    p.extra.set("formatUndecided", core::JsonValue(true));
    open(p);
    std::vector<fs::path> lined_up;
    act([&](app::Vexel& x) {
        podcast_of(x).worker = [&](app::PodcastLineUpRequest r, base::Sender<app::PodcastLineUpReply>) {
            lined_up = r.paths;
        };
        app::open_podcast_setup(x);
        app::make_podcast(x, {mp4(), wide_mp4()});
    });
    EXPECT_EQ(lined_up, (std::vector<fs::path>{mp4(), wide_mp4()}));
    EXPECT_EQ(project_of(v()).assets.size(), 3u);
    EXPECT_EQ(project_of(v()).settings.aspect, p.settings.aspect);
    EXPECT_TRUE(project_of(v()).extra.contains("formatUndecided")) << "no frame step";
    EXPECT_FALSE(status_of(v()).text.starts_with("Added ")) << status_of(v()).text;

    // Once the podcast is done with them, the next files are a plain import again.
    act([&](app::Vexel& x) {
        app::close_podcast_setup(x);
        app::import_files(x, {wav()}, {});
    });
    EXPECT_EQ(status_of(v()).text, "Added 1 file to your media. Click + on it to put it on the timeline.");

    const fs::path text = t.path / "notes.txt";
    write(text, "not a video");
    act([&](app::Vexel& x) { app::make_short_from_files(x, {text}); });
    EXPECT_EQ(moments_of(v()).short_step, app::ShortStep::None);
    EXPECT_EQ(status_of(v()).text, "Couldn't open notes.txt. It may not be a video, photo or audio file.");
    EXPECT_TRUE(imports_of(v()).waiting.empty());
}

// The marks read among the settings' extras as well: they decide the same way and are removed from
// both places.
TEST_F(MediaImport, MarksAmongTheSettingsExtrasDecideTheFormatToo) {
    core::Project p = core::new_project("Untitled");
    p.settings.extra.set("formatUndecided", core::JsonValue(true));
    p.settings.extra.set("formatSameAsVideo", core::JsonValue(true));
    p.extra.set("formatUndecided", core::JsonValue(true));
    open(p);
    act([&](app::Vexel& x) { app::import_files(x, {wide_mp4()}, {}); });
    EXPECT_EQ(project_of(v()).settings.aspect, core::FrameFormat::Landscape);
    EXPECT_EQ(status_of(v()).text, "Project set to 16:9 at 30 frames a second to match your video.");
    EXPECT_FALSE(project_of(v()).settings.extra.contains("formatUndecided"));
    EXPECT_FALSE(project_of(v()).settings.extra.contains("formatSameAsVideo"));
    EXPECT_FALSE(project_of(v()).extra.contains("formatUndecided"));

    // A mark that is not JSON true leaves the format open to no decision.
    core::Project q = core::new_project("Untitled");
    q.settings.extra.set("formatUndecided", core::JsonValue("yes"));
    open(q);
    act([&](app::Vexel& x) { app::import_files(x, {wide_mp4()}, {}); });
    EXPECT_EQ(project_of(v()).settings.aspect, core::FrameFormat::Portrait);
}

// ----- Replace -----

TEST_F(MediaImport, ReplaceTakesAFittingFileAndRefusesAWrongKindKeepingTheClip) {
    core::Project p = core::new_project("Song");
    core::Asset a;
    a.id = "song";
    a.name = "song.wav";
    a.kind = core::AssetKind::Audio;
    a.duration = 1.0;
    a.has_audio = true;
    a.src = wav().string();
    p.assets.emplace(a.id, a);
    const core::AddResult added = core::add_sound_clip(p, "song", 0.0);
    ASSERT_TRUE(added) << added.error();
    const std::string clip = *added;
    open(p);

    act([&](app::Vexel& x) { app::replace_from_paths(x, clip, {mp4(), wav()}); });
    EXPECT_EQ(status_of(v()).text, app::media_texts::replace_refused);
    EXPECT_EQ(project_of(v()).clips.at(clip).get_if<core::MediaClip>()->asset_id, "song");
    EXPECT_EQ(project_of(v()).assets.size(), 2u);  // the new file stays in the media list

    act([&](app::Vexel& x) { app::replace_from_paths(x, clip, {wav()}); });
    const std::string now = project_of(v()).clips.at(clip).get_if<core::MediaClip>()->asset_id;
    EXPECT_NE(now, "song");
    EXPECT_EQ(project_of(v()).assets.at(now).kind, core::AssetKind::Audio);
    EXPECT_EQ(project_of(v()).clips.size(), 1u);

    // The request belonged to its own call: a later plain import places nothing into that clip.
    act([&](app::Vexel& x) { app::import_files(x, {wav()}, {}); });
    EXPECT_EQ(project_of(v()).clips.at(clip).get_if<core::MediaClip>()->asset_id, now);
}

// ----- music -----

TEST_F(MediaImport, MusicFoundIsImportedWithItsMessage) {
    open(project_with_a_clip());
    const fs::path song = t.path / "Song.WAV";
    fs::copy_file(wav(), song);
    write(t.path / "cover.jpg", "x");
    act([&](app::Vexel& x) {
        app::import_music_files(x, core::scan_music_paths({song, t.path / "cover.jpg"}, false));
    });
    // The import's own message comes when it ends and replaces the music message.
    EXPECT_EQ(status_of(v()).text, "Added 1 file to your media. Click + on it to put it on the timeline.");
    EXPECT_EQ(project_of(v()).assets.size(), 2u);
    act_now([&](app::Vexel& x) {
        app::import_music_files(x, core::scan_music_paths({song, t.path / "cover.jpg"}, false));
    });
    EXPECT_EQ(
        status_of(v()).text,
        "Added 1 song to your project. 1 file that aren't music was left out. They are in “Your music” here and in "
        "“In this project” under Media: press + to put one on the timeline, or drag it there.");
    test_app.run_until_parked();
    act([&](app::Vexel& x) { app::import_music_files(x, core::scan_music_paths({t.path / "cover.jpg"}, false)); });
    EXPECT_EQ(status_of(v()).text, core::no_music_found_text);
}

// ----- picture sequences -----

void make_pictures(const fs::path& folder, int count) {
    fs::create_directories(folder);
    ASSERT_EQ(
        testsupport::run_program({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=64x48:r=24",
                                  "-frames:v", std::to_string(count), (folder / "shot_%04d.png").string()}),
        0);
}

TEST_F(MediaImport, NumberedPicturesBecomeOneVideoMadeOnceAndImported) {
    open(project_with_a_clip());
    const fs::path pics = t.path / "render";
    make_pictures(pics, 30);
    make_pictures(t.path / "two", 2);

    act([&](app::Vexel& x) {
        app::make_sequence_video(x, {t.path / "two" / "shot_0001.png", t.path / "two" / "shot_0002.png"});
    });
    EXPECT_EQ(status_of(v()).text, media::kTooFewPictures);
    EXPECT_FALSE(imports_of(v()).sequence_job_running);

    std::vector<fs::path> all;
    for (int i = 1; i <= 30; ++i) all.push_back(pics / fmt::format("shot_{:04}.png", i));
    act_now([&](app::Vexel& x) { app::make_sequence_video(x, all); });
    EXPECT_TRUE(imports_of(v()).sequence_job_running);
    EXPECT_EQ(status_of(v()).text, "Making a video from 30 pictures (24 frames a second)…");
    // A second pick while the job runs is dropped.
    act_now([&](app::Vexel& x) { app::make_sequence_video(x, {all[0]}); });
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (imports_of(v()).sequence_job_running && std::chrono::steady_clock::now() < deadline) {
        test_app.run_ui_until_idle();
        std::this_thread::sleep_for(10ms);
    }
    test_app.run_until_parked();
    ASSERT_FALSE(imports_of(v()).sequence_job_running);

    const fs::path video = app::sequence_video_path(t.path / "data" / "Sequences", "shot", all);
    EXPECT_TRUE(fs::exists(video));
    EXPECT_EQ(std::distance(fs::directory_iterator(video.parent_path()), fs::directory_iterator()), 1);
    ASSERT_EQ(project_of(v()).assets.size(), 2u);
    const core::Asset* made = asset_from(video);
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->duration, 30.0 / 24.0, 0.05);

    // The same pick again: the video made before, imported at once without a job.
    act_now([&](app::Vexel& x) { app::make_sequence_video(x, all); });
    EXPECT_FALSE(imports_of(v()).sequence_job_running);
    EXPECT_EQ(status_of(v()).text, "Added the video made from 30 pictures.");
    test_app.run_until_parked();
    EXPECT_EQ(project_of(v()).assets.size(), 3u);

    // A picture rewritten in between gives a new file name.
    fs::last_write_time(all[3], fs::last_write_time(all[3]) + 5s);
    EXPECT_NE(app::sequence_video_path(t.path / "data" / "Sequences", "shot", all), video);
}

// ----- free library -----

TEST_F(MediaImport, LibraryItemsAreCopiedOnceIntoTheirFolderAndPlacedAtThePlayhead) {
    open(project_with_a_clip());
    const fs::path library = t.path / "library";
    fs::create_directories(library / "sfx");
    fs::copy_file(wav(), library / "sfx" / "whoosh.wav");
    const fs::path copy = t.path / "data" / "Free library" / "sfx" / "whoosh.wav";

    act([&](app::Vexel& x) {
        playhead_of(x) = 2.0;
        app::add_library_item(x, app::LibraryItemKind::Sound, {"Whoosh", "sfx/whoosh.wav", std::nullopt}, library);
    });
    ASSERT_TRUE(fs::exists(copy));
    ASSERT_EQ(project_of(v()).assets.size(), 2u);
    const core::Asset* added = asset_from(copy);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, "Whoosh");
    ASSERT_TRUE(selection_of(v()).selected_clip);
    const core::Clip& clip = project_of(v()).clips.at(*selection_of(v()).selected_clip);
    EXPECT_DOUBLE_EQ(clip.start(), 2.0);
    EXPECT_EQ(core::find_track(project_of(v()), clip.track_id())->kind, core::TrackKind::Audio);

    // A second addition takes the copy made before, even when the library's file changed since.
    write(library / "sfx" / "whoosh.wav", "changed");
    act([&](app::Vexel& x) {
        app::add_library_item(x, app::LibraryItemKind::Sound, {"Whoosh", "sfx/whoosh.wav", std::nullopt}, library);
    });
    EXPECT_EQ(fs::file_size(copy), fs::file_size(wav()));
    EXPECT_EQ(project_of(v()).assets.size(), 3u);

    // Names that would reach outside either folder are refused before anything is read or written.
    fs::create_symlink(t.path, library / "out");
    for (const std::string name : {"../x.wav", "/etc/passwd", "sfx/../../x.wav", "out/x.wav"}) {
        act([&](app::Vexel& x) {
            app::add_library_item(x, app::LibraryItemKind::Sticker, {"Bad", name, std::nullopt}, library);
        });
        EXPECT_EQ(status_of(v()).text, "Couldn't add “Bad”: its file name points outside the library") << name;
        EXPECT_FALSE(workspace_of(v()).drawer_open);  // a sticker closes the drawer even when it fails
    }
    // A missing file: the sentence with the item's title, and nothing imported.
    act([&](app::Vexel& x) {
        app::add_library_item(x, app::LibraryItemKind::Music, {"Gone", "gone.wav", std::nullopt}, library);
    });
    EXPECT_EQ(status_of(v()).text, "Couldn't add “Gone”: the file isn't there");
    EXPECT_EQ(project_of(v()).assets.size(), 3u);
}

TEST(LibraryCopy, ACopyCutShortLeavesNoFileUnderTheFinalName) {
    TempDir t;
    const fs::path source = t.path / "big.wav";
    write(source, std::string(64 * 1024, 'x'));
    const fs::path dest = t.path / "copies" / "big.wav";
    fs::create_directories(dest.parent_path());
    // A child whose file size limit stops the write half way.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(app::copy_library_file(source, dest) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_EQ(std::distance(fs::directory_iterator(dest.parent_path()), fs::directory_iterator()), 0);

    // The editor ignores the limit's signal: the write fails, and is told as a full drive.
    std::expected<void, std::string> copied;
    {
        const testsupport::FileSizeLimit limit(16 * 1024);
        copied = app::copy_library_file(source, dest);
    }
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), "Couldn't write " + dest.string() + ": there isn't enough free space on the drive.");
    EXPECT_FALSE(fs::exists(dest));
}

}  // namespace
}  // namespace media_import_test
