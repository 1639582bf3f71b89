// Small shared operations of the root view on headless views: the busy label, zoom to fit with the
// timeline's own width, the checks before a media item is removed, and the pictures asked for each
// asset and taken in a slice a turn.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/storage_settings.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/compound.hpp"
#include "gui/test_app.hpp"
#include "media/preview/render_image.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace window_helpers_test {
namespace {

using namespace tltest;
using tltest::media;

// A narration job record as the drawer's Make button leaves it, `done` of `total` parts made.
void narrating(app::Vexel& v, std::size_t done, std::size_t total) {
    auto cells = std::make_shared<app::NarrationCells>();
    cells->done = done;
    cells->total = total;
    voice_of(v).job = app::NarrationJob{project_of(v).id, "n.wav", std::make_shared<std::atomic<bool>>(false), cells};
}

TEST(BusyLabel, TheFirstRunningJobInOrderNamesItself) {
    struct Case {
        std::function<void(app::Vexel&)> start;
        std::optional<app::BusyJob> label;
    };
    const Case cases[] = {
        {[](app::Vexel&) {}, std::nullopt},
        // A clip tool's job and a voice clean-up together: the clip tool's job is named.
        {[](app::Vexel& v) {
             clip_tools_of(v).tracking_job = gui::Task<void>{};
             voice_waits_of(v).pending = voice_waits_of(v).total = 1;
         },
         app::BusyJob{app::tracking_busy_kind, std::string(app::following_busy_text)}},
        // Listening names itself before every kind but the face following, with its own percentage.
        {[](app::Vexel& v) {
             captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::Listening, 0.424};
             clip_tools_of(v).tracking_job = gui::Task<void>{};
         },
         app::BusyJob{0, "Listening to the speech\u2026 42%"}},
        {[](app::Vexel& v) {
             captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::GettingModel, 0.075};
             timeline_of(v).beat_job = gui::Task<void>{};
         },
         app::BusyJob{0, "Getting the speech model (once)\u2026 8%"}},
        {[](app::Vexel& v) { captions_of(v).listening.phase = app::ListenPhase{}; },
         app::BusyJob{0, "Getting the sound ready\u2026 0%"}},
        {[](app::Vexel& v) { clip_tools_of(v).face_job = gui::Task<void>{}; },
         app::BusyJob{app::face_busy_kind, std::string(app::face_busy_text)}},
        {[](app::Vexel& v) { clip_tools_of(v).colour_fix = gui::Task<void>{}; },
         app::BusyJob{app::colour_busy_kind, std::string(app::colour_busy_text)}},
        {[](app::Vexel& v) { timeline_of(v).beat_job = gui::Task<void>{}; }, app::BusyJob{4, "Finding the beat\u2026"}},
        {[](app::Vexel& v) {
             voice_waits_of(v).pending = voice_waits_of(v).total = 1;
             narrating(v, 0, 1);
         },
         app::BusyJob{6, "Cleaning the voice… 0%"}},
        {[](app::Vexel& v) { narrating(v, 1, 3); }, app::BusyJob{7, "Making the voice… 2 of 3"}},
    };
    for (const Case& c : cases) {
        app::TestView v = app::TestView(empty_project());
        c.start(v);
        EXPECT_EQ(app::busy_label(v), c.label) << (c.label ? c.label->text : "none");
        if (!c.label) continue;
        // Cancel drops that job (the busy pill tries the clip tools' slots first); the label moves on
        // to the next one or goes.
        if (!app::stop_clip_tools_job(v, c.label->kind)) app::stop_busy_job(v, c.label->kind);
        const auto next = app::busy_label(v);
        EXPECT_TRUE(!next || next->kind > c.label->kind) << c.label->text;
    }
}

TEST(ZoomToFit, UsesTheTimelinesOwnWidthAndHoldsTheZoom) {
    // two_clips ends at 7 s; the timeline body is 1206 px wide in Advanced mode (194 px headers).
    struct Case {
        const char* name;
        float timeline_width;
        float timeline_height;
        app::EditorMode mode;
        double project_end;  // a clip is added to reach it (0: as it is)
        float zoom;
    };
    const Case cases[] = {
        {"advanced", 1206.0f, 250.0f, app::EditorMode::Advanced, 0.0, (1206.0f - 194.0f - 12.0f - 40.0f) / 7.0f},
        {"simple", 1206.0f, 250.0f, app::EditorMode::Simple, 0.0, (1206.0f - 100.0f - 12.0f - 40.0f) / 7.0f},
        // Rows taller than the body less ruler and scroll strip, even shrunk as far as lanes shrink
        // (34 + 26): the vertical bar takes 10 px.
        {"vertical bar", 1206.0f, 100.0f, app::EditorMode::Advanced, 0.0,
         (1206.0f - 194.0f - 12.0f - 10.0f - 40.0f) / 7.0f},
        // A narrow timeline: the lanes keep 100 px.
        {"narrow", 250.0f, 250.0f, app::EditorMode::Advanced, 0.0, 60.0f / 7.0f},
        {"very long", 1206.0f, 250.0f, app::EditorMode::Advanced, 5000.0, 1.0f},
        {"short", 3000.0f, 250.0f, app::EditorMode::Simple, 0.0, 400.0f},
    };
    for (const Case& c : cases) {
        core::Project p = two_clips();
        if (c.project_end > 0.0) put(p, media("far", "v1", c.project_end - 1.0, 1.0));
        app::TestView v = laid_out_view(p);
        panels_of(v).mode = c.mode;
        timeline_of(v).bounds.size = {c.timeline_width, c.timeline_height};
        timeline_of(v).window_width = 1920.0f;  // the window is wider than the timeline
        timeline_of(v).timeline_scroll_x = 35.0f;
        app::zoom_timeline_to_fit(v);
        EXPECT_FLOAT_EQ(timeline_of(v).timeline_zoom, c.zoom) << c.name;
        EXPECT_EQ(timeline_of(v).timeline_scroll_x, 0.0f) << c.name;
    }
    // An empty project counts as 5 seconds.
    app::TestView empty = laid_out_view(empty_project());
    app::zoom_timeline_to_fit(empty);
    EXPECT_FLOAT_EQ(timeline_of(empty).timeline_zoom, (1206.0f - 194.0f - 12.0f - 40.0f) / 5.0f);
}

// The asset "v" (named "Beach.mp4") used by c1 and c2 on v1, the unused asset "u" ("Song.wav"), and
// "w" used only inside the compound clip K1.
core::Project media_project() {
    core::Project p = two_clips();
    p.assets.at("v").name = "Beach.mp4";
    p.assets.emplace("u", asset("u", AssetKind::Audio, 9.0, true, "Song.wav"));
    p.assets.emplace("w", asset("w", AssetKind::Video, 9.0, true, "Inner.mp4"));
    core::CompoundTimeline inner;
    inner.tracks = {track("v9", TrackKind::Video)};
    inner.clips = {media("i1", "v9", 0.0, 2.0, "w")};
    core::store_project_compound(p, "K1", inner);
    return p;
}

TEST(RemoveMedia, RefusalsNameTheAssetAndChangeNothing) {
    struct Case {
        const char* name;
        std::string asset;
        std::function<void(app::Vexel&)> setup;
        std::string status;
    };
    const Case cases[] = {
        {"unknown id", "nope", [](app::Vexel&) {}, ""},
        {"compound open", "u",
         [](app::Vexel& v) {
             edit_of(v).open_compounds.push_back(app::OpenCompound{project_of(v), "K1", {}, 0.0});
         },
         "Close the compound clip first, then remove “Song.wav” from the whole video."},
        {"inside a compound", "w", [](app::Vexel&) {},
         "“Inner.mp4” is used inside a compound clip. Open that clip and remove it there first."},
        {"locked track", "v", [](app::Vexel& v) { project_of(v).track_by_id("v1")->locked = true; },
         "“Beach.mp4” is used on a locked track. Unlock the track first."},
    };
    for (const Case& c : cases) {
        app::TestView v = laid_out_view(media_project());
        c.setup(v);
        const core::Project before = project_of(v);
        app::remove_media(v, c.asset);
        EXPECT_EQ(project_of(v), before) << c.name;
        EXPECT_EQ(status_of(v).text, c.status) << c.name;
        EXPECT_FALSE(edit_of(v).pending_media_removal) << c.name;
        EXPECT_TRUE(history_of(v).undo.empty()) << c.name;
    }
}

TEST(RemoveMedia, UsedAssetsAskFirstUnusedOnesGoAtOnce) {
    app::TestView v = laid_out_view(media_project());
    app::remove_media(v, "v");
    EXPECT_EQ(edit_of(v).pending_media_removal, "v");
    EXPECT_EQ(project_of(v), media_project());
    // The confirmation's answer.
    app::remove_asset(v, "v");
    EXPECT_FALSE(edit_of(v).pending_media_removal);
    EXPECT_FALSE(project_of(v).assets.contains("v"));
    EXPECT_TRUE(project_of(v).clips.empty());
    EXPECT_EQ(status_of(v).text,
              "Removed “Beach.mp4” and 2 clips from the video. Undo brings it back. Your original "
              "file wasn't touched.");
    ASSERT_EQ(history_of(v).undo.size(), 1u);

    app::remove_media(v, "u");
    EXPECT_FALSE(project_of(v).assets.contains("u"));
    EXPECT_EQ(status_of(v).text, "Removed “Song.wav”. Undo brings it back. Your original file wasn't touched.");
    app::undo(v);
    app::undo(v);
    EXPECT_EQ(project_of(v), media_project());

    // A removal the project refuses by the time it is confirmed says so and records nothing.
    project_of(v).track_by_id("v1")->locked = true;
    app::remove_asset(v, "v");
    EXPECT_EQ(status_of(v).text,
              "“Beach.mp4” could not be removed (it is on a locked track or inside a compound clip).");
    EXPECT_TRUE(project_of(v).assets.contains("v"));
    EXPECT_EQ(history_of(v).undo.size(), 0u);
}

// Records what the preview-copy engine is asked for.
class CopyRequests final : public app::PreviewCopyEngine {
public:
    std::filesystem::path folder() const override { return "/cache/Preview copies"; }
    std::expected<void, std::string> set_folder(const std::filesystem::path&) override { return {}; }
    void set_limit(std::uint64_t) override {}
    void stop_queue() override {}
    bool release_preview_files(std::chrono::milliseconds) override { return true; }
    std::pair<std::uint64_t, std::uint64_t> clear_all() override { return {0, 0}; }
    void prune_queue() override {}
    std::uint64_t jobs_in_progress() const override { return 0; }
    std::uint64_t measure(const std::filesystem::path&) const override { return 0; }
    void request(const std::filesystem::path& source, bool) override { sources.push_back(source); }
    void forget_source(const std::filesystem::path&) override {}
    std::vector<std::filesystem::path> sources;
};

TEST(AssetPreviews, EachKindAsksForWhatTheTimelineShows) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "asset_previews";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "clip.mp4";
    std::ofstream(file) << "x";  // the workers are stand-ins: only the file's existence counts here
    struct Case {
        const char* name;
        core::AssetKind kind;
        double duration;
        bool sound;
        std::string src;
        std::string sent;  // what went out, in order
    };
    const std::string f = file.string();
    const Case cases[] = {
        {"short video", AssetKind::Video, 1.5, true, f, "thumb 0.5|copy|strip 1.5"},
        {"long silent video", AssetKind::Video, 10.0, false, f, "thumb 1|copy|strip 10"},
        {"picture", AssetKind::Image, 5.0, false, f, "thumb 0"},
        {"sound", AssetKind::Audio, 30.0, true, f, ""},
        {"missing file", AssetKind::Video, 10.0, true, (dir / "gone.mp4").string(), ""},
        {"no file name", AssetKind::Video, 10.0, true, "", ""},
    };
    for (const Case& c : cases) {
        auto engine = std::make_shared<CopyRequests>();
        app::TestView v = app::TestView(empty_project(), {.preview_engine = engine});
        std::string sent;
        const auto note = [&](std::string s) { sent += (sent.empty() ? "" : "|") + s; };
        stage_of(v).asset_previews.thumbnail = [&](media::ThumbnailRequest r) {
            char at[32];
            std::snprintf(at, sizeof at, "%g", r.time);
            note(std::string("thumb ") + at);
            return true;
        };
        stage_of(v).asset_previews.filmstrip = [&](media::FilmstripRequest r) {
            char d[32];
            std::snprintf(d, sizeof d, "%g", r.duration);
            note(std::string("strip ") + d);
            return true;
        };
        core::Asset a = asset("a1", c.kind, c.duration, c.sound);
        a.src = c.src;
        // The copy request is noted when the strip is asked for: it comes between poster and strip.
        const std::size_t copies_before = engine->sources.size();
        auto strip = stage_of(v).asset_previews.filmstrip;
        stage_of(v).asset_previews.filmstrip = [&, strip](media::FilmstripRequest r) {
            if (engine->sources.size() > copies_before) note("copy");
            return strip(r);
        };
        app::request_asset_previews(v, a);
        EXPECT_EQ(sent, c.sent) << c.name;

        // What the view already holds is not asked again.
        sent.clear();
        timeline_of(v).thumbnails[a.id] = gui::Image{};
        app::request_asset_previews(v, a);
        EXPECT_EQ(sent, "") << c.name;
    }
}

// A request is remembered once it went to the picture threads: while they could not be started
// nothing went out and the next ask sends it; threads that refused it have ended and are not asked
// again, nor is a request they took while its answer is on the way.
TEST(AssetPreviews, ARequestIsRememberedOnceItWentToThePictureThreads) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "asset_previews_again";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "clip.mp4";
    std::ofstream(file) << "x";
    struct Case {
        const char* name;
        bool first_thumb_taken;  // with threads: whether the first poster request was taken
        bool threads_at_first;   // whether the picture threads were there at the first ask
        std::string sent;        // what went out over both asks
    };
    const Case cases[] = {
        {"taken", true, true, "thumb|strip"},
        {"refused by ended threads", false, true, "thumb|strip"},
        {"no threads yet", true, false, "thumb|strip"},
    };
    for (const Case& c : cases) {
        app::TestView v = app::TestView(empty_project());
        std::string sent;
        int thumbs = 0;
        const auto note = [&](std::string s) { sent += (sent.empty() ? "" : "|") + s; };
        const auto install = [&] {
            stage_of(v).asset_previews.thumbnail = [&](media::ThumbnailRequest) {
                note("thumb");
                return ++thumbs > 1 || c.first_thumb_taken;
            };
            stage_of(v).asset_previews.filmstrip = [&](media::FilmstripRequest) {
                note("strip");
                return true;
            };
        };
        if (c.threads_at_first) install();
        core::Asset a = asset("a1", AssetKind::Video, 4.0, false);
        a.src = file.string();
        app::request_asset_previews(v, a);
        if (!c.threads_at_first) install();
        app::request_asset_previews(v, a);
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

// A file missing at the first ask is asked for once it is there; one whose poster never came (it
// could not be read) is asked for again once the file at that path is written anew, and not before.
TEST(AssetPreviews, AFileIsAskedForOnceItIsThereAndAgainWhenItChanges) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "asset_previews_file";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "late.mp4";
    app::TestView v = app::TestView(empty_project());
    int thumbs = 0;
    stage_of(v).asset_previews.thumbnail = [&](media::ThumbnailRequest) { return ++thumbs > 0; };
    stage_of(v).asset_previews.filmstrip = [](media::FilmstripRequest) { return true; };
    core::Asset a = asset("a1", AssetKind::Video, 4.0, false);
    a.src = file.string();
    app::request_asset_previews(v, a);
    EXPECT_EQ(thumbs, 0);
    std::ofstream(file) << "x";
    app::request_asset_previews(v, a);
    app::request_asset_previews(v, a);
    EXPECT_EQ(thumbs, 1) << "asked once the file is there, and once only";
    std::ofstream(file) << "a whole file now";
    app::request_asset_previews(v, a);
    app::request_asset_previews(v, a);
    EXPECT_EQ(thumbs, 2) << "asked again for the file written anew";
    std::filesystem::remove_all(dir);
}

// A small picture as the picture threads send it.
media::SharedRenderImage small_picture() {
    media::BgraFrame f;
    f.width = 16;
    f.height = 9;
    f.data.assign(f.expected_size(), 200);
    return media::frame_to_render_image(std::move(f));
}

// A burst of posters and filmstrips from many new files comes into the view a slice a turn, so it
// never holds the window for all of them at once.
TEST(TimelinePictures, ABurstComesInASliceATurnAndAllOfItArrives) {
    gui::TestApp t;
    app::VexelFakes fakes;
    auto view = app::new_test_vexel(t.app(), core::new_project("Pictures"), fakes);
    auto [tx, rx] = base::Channel<media::PreviewImage>::unbounded();
    constexpr int burst = 3 * app::pictures_per_turn + 2;
    for (int i = 0; i < burst; ++i) (void)tx.send({"strip:" + std::to_string(i), small_picture()});
    t.app().foreground().spawn(app::take_pictures(view.downgrade(), t.app(), std::move(rx))).detach();

    const auto taken = [&] {
        return static_cast<int>(timeline_of(vexeltest::read_view(t.app(), view)).thumbnails.size());
    };
    int turns_with_pictures = 0;
    for (int turn = 0, before = 0; turn < 100 && taken() < burst; ++turn) {
        (void)t.app().turn();
        EXPECT_LE(taken() - before, app::pictures_per_turn) << "turn " << turn;
        if (taken() > before) ++turns_with_pictures;
        before = taken();
    }
    EXPECT_EQ(taken(), burst);
    EXPECT_EQ(turns_with_pictures, 4);
    EXPECT_TRUE(timeline_of(vexeltest::read_view(t.app(), view)).thumbnails.contains("strip:0"));

    // A picture sent later, on its own, comes in at the next turn.
    (void)tx.send({"late", small_picture()});
    t.run_ui_until_idle();
    EXPECT_TRUE(timeline_of(vexeltest::read_view(t.app(), view)).thumbnails.contains("late"));
}

}  // namespace
}  // namespace window_helpers_test
