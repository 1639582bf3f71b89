// The podcast window's rows and the stage's camera tiles in a headless window: choosing and taking out
// videos by their rows, the rows while a line-up runs, a tile's click cutting to its camera, and the
// keys 1 to 4 through the editor's real bindings; with reference pictures of rows and tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/podcast/podcast_files.hpp"
#include "app/tests/vexel_window.hpp"
#include "app/ui/podcast/podcast_window.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_keys.hpp"
#include "tests/support/poll.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace podcast_window_test {
namespace {

using namespace opstest;
using kittest::expect_reference_picture;

// The camera files on disk: the window offers only project videos whose file is there.
const std::filesystem::path& cams() {
    // Made once, on the first call, and shared by the tests of this file. The files hold the word
    // "video" and no picture, which is enough where only their presence counts.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = std::filesystem::path(testing::TempDir()) / "podcast_window_cams";
        std::filesystem::create_directories(f);
        for (const char* name : {"Anna.mp4", "Ben.mp4", "Wide.mp4"}) std::ofstream(f / name) << "video";
        return f;
    }();
    return folder;
}

// Two shots follow each other: A from 0 to 10 s, starting 10 s into its file, then B from 10 to 20
// s. The expected times in the tests below are worked out from these numbers and the offsets 0,
// 2.5 and 1, so changing one here changes those too.
core::Project project() {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video), track("mic", TrackKind::Audio)};
    const char* names[] = {"Anna.mp4", "Ben.mp4", "Wide.mp4"};
    const char* ids[] = {"A", "B", "W"};
    for (int i = 0; i < 3; ++i) {
        core::Asset a = asset(ids[i], AssetKind::Video, 100.0, true, names[i]);
        a.width = 1920;
        a.height = 1080;
        a.src = (cams() / names[i]).string();
        p.assets.emplace(ids[i], a);
    }
    core::MediaClip s1 = opstest::media("s1", "v1", 0.0, 10.0, "A");
    s1.source_in = 10.0;
    put(p, s1);
    put(p, opstest::media("s2", "v1", 10.0, 10.0, "B"));
    // From here to the end of the function the local `cams` hides the function of that name, so
    // the paths have to be built above.
    core::JsonArray cams;
    // The order of this list is the camera number: tile 0 and key 1 are A, tile 1 is B, tile 2 is
    // the wide one.
    for (auto [id, offset] : {std::pair{"A", 0.0}, std::pair{"B", 2.5}, std::pair{"W", 1.0}})
        cams.push_back(
            core::JsonValue(core::JsonObject{{"asset", core::JsonValue(id)}, {"offset", core::JsonValue(offset)}}));
    p.extra.set("cameras", core::JsonValue(std::move(cams)));
    return p;
}

class PodcastHost final : public gui::View {
public:
    explicit PodcastHost(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        app::qa_frame_begin();
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            auto root = gui::div().relative().size_full().bg(app::kit::PANEL).flex_col().p(gui::px(12));
            // Pictures are asked for ahead of the strip's drawing in the same frame, and not while
            // it is hidden. The strip may also come back empty, and then no child is added.
            if (!podcast_of(v).strip_hidden) app::refresh_camera_pictures(v);
            if (auto strip = app::render_camera_strip(v)) root.child(std::move(*strip));
            root.child(app::render_podcast_window(v));
            return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
        });
    }

private:
    gui::Entity<app::Vexel> entity_;
};

// Tests click at fixed points, so the size matters: {6, 750} lies in the bottom left corner of a
// window 760 high, outside the podcast window.
struct Window : vexeltest::VexelWindow {
    explicit Window(const std::function<void(app::Vexel&)>& setup) { open<PodcastHost>(project(), {720, 760}, setup); }
};

TEST(PodcastRows, ChooseTakeOutAndRenumber) {
    Window w([](app::Vexel& v) {
        app::open_podcast_setup(v);
        app::add_podcast_files(v, {cams() / "Anna.mp4", cams() / "Ben.mp4", cams() / "Wide.mp4"});
    });
    for (const char* id : {"podcast-window", "podcast-scrim", "podcast-bullet-0", "podcast-bullet-1",
                           "podcast-bullet-2", "podcast-file-0", "podcast-file-2", "podcast-remove-2",
                           "podcast-asset-0", "podcast-asset-2", "podcast-make", "podcast-choose", "podcast-x"})
        EXPECT_TRUE(w.probe(id)) << id;
    EXPECT_FALSE(w.probe("podcast-hint"));
    EXPECT_FALSE(w.probe("podcast-cancel"));  // only while an edit runs
    expect_reference_picture(w.kit.t, "podcast_rows_three");

    // Taking out the second: the third becomes Camera 2 under the id ending in 1.
    w.click("podcast-remove-1");
    EXPECT_EQ(podcast_of(w.vexel()).setup->files,
              (std::vector<std::filesystem::path>{cams() / "Anna.mp4", cams() / "Wide.mp4"}));
    EXPECT_FALSE(w.probe("podcast-file-2"));
    // A project video's row takes its file out, and puts it back at the end.
    w.click("podcast-asset-0");
    EXPECT_EQ(podcast_of(w.vexel()).setup->files, (std::vector<std::filesystem::path>{cams() / "Wide.mp4"}));
    EXPECT_TRUE(w.probe("podcast-hint"));
    // One camera: "Edit the podcast" is dimmed and does nothing.
    w.click("podcast-make");
    // A click that got through would set one of the two: `pending` for a started line-up, or the
    // note that asks for two videos.
    EXPECT_FALSE(podcast_of(w.vexel()).pending);
    EXPECT_FALSE(podcast_of(w.vexel()).setup->note);
    w.click("podcast-asset-0");
    EXPECT_EQ(podcast_of(w.vexel()).setup->files,
              (std::vector<std::filesystem::path>{cams() / "Wide.mp4", cams() / "Anna.mp4"}));
    expect_reference_picture(w.kit.t, "podcast_rows_toggled");

    // While lining up: the rows stay, their remove buttons and the video list go.
    w.act([](app::Vexel& v) { podcast_of(v).pending = true; });
    EXPECT_TRUE(w.probe("podcast-file-1"));
    EXPECT_FALSE(w.probe("podcast-remove-0"));
    EXPECT_FALSE(w.probe("podcast-asset-0"));
    EXPECT_TRUE(w.probe("podcast-working"));
    EXPECT_FALSE(w.probe("podcast-hint"));
    EXPECT_FALSE(w.probe("podcast-make"));
    EXPECT_FALSE(w.probe("podcast-choose"));
    // The same click closes the window further down, so the busy state alone makes the difference.
    w.kit.t.click({6, 750});
    w.kit.t.run_until_parked();
    EXPECT_TRUE(podcast_of(w.vexel()).setup) << "a click beside a busy window leaves it open";
    w.click("podcast-cancel");
    EXPECT_FALSE(podcast_of(w.vexel()).setup);
    EXPECT_EQ(status_of(w.vexel()).text, app::podcast_stopped_text);
    // Not busy, a click beside the window closes it.
    w.act([](app::Vexel& v) { app::open_podcast_setup(v); });
    w.kit.t.click({6, 750});
    w.kit.t.run_until_parked();
    EXPECT_FALSE(podcast_of(w.vexel()).setup);
}

// B drops out for its sound and W for its missing file, which leaves Anna alone. The files can't
// be decoded, so the offer goes by the record and the file's presence.
TEST(PodcastRows, OnlyVideosWithSoundOnDiskAreOfferedAndTwoCamerasMakeItReady) {
    core::Project p = project();
    p.assets.at("B").has_audio = false;
    p.assets.at("W").src = (cams() / "gone.mp4").string();
    app::VexelFakes fakes;
    fakes.store_dir = std::filesystem::path(testing::TempDir()) / "podcast_rows_store";
    app::TestView v = app::TestView(std::move(p), std::move(fakes));
    const std::vector<app::PodcastVideo> videos = app::podcast_project_videos(v);
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].path, cams() / "Anna.mp4");

    app::open_podcast_setup(v);
    EXPECT_FALSE(app::podcast_ready(v));
    // The same file twice in one call, so the check for duplicates has to cover the files just
    // added as well as those already listed.
    app::add_podcast_files(v, {cams() / "Anna.mp4", cams() / "Anna.mp4"});  // one already chosen adds nothing
    EXPECT_EQ(podcast_of(v).setup->files.size(), 1u);
    EXPECT_FALSE(app::podcast_ready(v));
    // Ben isn't offered, since its record says it has no sound, but a file added by its path still
    // counts towards the two.
    app::add_podcast_files(v, {cams() / "Ben.mp4"});
    EXPECT_TRUE(app::podcast_ready(v));
}

TEST(CameraTiles, MarkTheCameraShowingAndCutOnClick) {
    Window w([](app::Vexel& v) { playhead_of(v) = 0.0; });
    for (const char* id : {"camera-tile-0", "camera-tile-1", "camera-tile-2", "cameras-hide"})
        EXPECT_TRUE(w.probe(id)) << id;
    expect_reference_picture(w.kit.t, "podcast_camera_tiles");

    w.click("camera-tile-1");
    // At playhead 0 the shot s1 shows A at 10 s, which is 10 s on the cameras' shared clock. B
    // started 2.5 s later, so its file is at 10 - 2.5 = 7.5. The playhead is at the shot's start,
    // so s1 itself changes camera and no piece is split off.
    const core::MediaClip* s1 = project_of(w.vexel()).clips.at("s1").get_if<core::MediaClip>();
    EXPECT_EQ(s1->asset_id, "B");
    EXPECT_DOUBLE_EQ(s1->source_in, 7.5);
    EXPECT_EQ(history_of(w.vexel()).undo.size(), 1u);
    expect_reference_picture(w.kit.t, "podcast_camera_tiles_cut");

    // Off every shot no tile is marked; hidden, the strip leaves a Show button.
    w.act([](app::Vexel& v) { playhead_of(v) = 50.0; });
    // The last shot ends at 20 s, so 50 s is past them all and there is no camera to report.
    EXPECT_FALSE(app::podcast_camera_at_playhead(w.vexel()));
    w.click("cameras-hide");
    EXPECT_FALSE(w.probe("camera-tile-0"));
    EXPECT_TRUE(w.probe("cameras-show"));
}

TEST(CameraTiles, AskEachCameraForItsTimeHeldWithinItsFileOnTenths) {
    // At 3.33 s the shot shows camera A 10 s into its file: camera time 13.33 s. The wide camera's file
    // ends at 5.32 s, long before its time then.
    Window w([](app::Vexel& v) {
        project_of(v).assets.at("W").duration = 5.32;
        playhead_of(v) = 3.33;
    });
    ASSERT_TRUE(podcast_of(w.vexel()).engine);
    // These are the requests the strip made while drawing. Checking them needs no decoded picture,
    // so files without one will do.
    const std::vector<media::PreviewLayer>& asked = podcast_of(w.vexel()).engine->last_layers();
    ASSERT_EQ(asked.size(), 3u);
    // Camera time is 13.33. A is at 13.33 - 0, so 13.3. B is at 13.33 - 2.5 = 10.83, so 10.8. The
    // wide one would be at 12.33, but its file ends at 5.32, so it is held there and lands on 5.3.
    const std::pair<const char*, double> expected[] = {{"camera-0", 13.3}, {"camera-1", 10.8}, {"camera-2", 5.3}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(asked[i].id, expected[i].first);
        EXPECT_NEAR(asked[i].source_time, expected[i].second, 1e-9) << asked[i].id;
    }
}

TEST(CameraTiles, ShowWhatEachCameraSawAtThePlayhead) {
    vexeltest::VexelWindow w;
    core::Project p = project();
    // Real files this time, since pictures have to be decoded. Their records still say 100 s, but
    // the times asked for stay within the 30 s they last: A at 11 then 15, B at 8 then 12.
    p.assets.at("A").src = podcasttest::camera_one().string();
    p.assets.at("B").src = podcasttest::camera_two().string();
    core::JsonArray cams;
    for (auto [id, offset] : {std::pair{"A", 0.0}, std::pair{"B", 3.0}})
        cams.push_back(
            core::JsonValue(core::JsonObject{{"asset", core::JsonValue(id)}, {"offset", core::JsonValue(offset)}}));
    // Replaces the three cameras of the base project with two, so the wide one gets no tile and no
    // picture of it is waited for.
    p.extra.set("cameras", core::JsonValue(std::move(cams)));
    w.open<PodcastHost>(p, {720, 300}, [](app::Vexel& v) { playhead_of(v) = 1.0; });
    // The camera strip's own preview engine draws one layer per camera; its answer's pictures go to
    // the stage's image store, where the tiles find them.
    const auto pictures = [&w] {
        std::vector<std::uint64_t> ids;
        for (const auto& [id, image] : stage_of(w.vexel()).images)
            if (image.width() > 2) ids.push_back(id);
        return ids;
    };
    ASSERT_TRUE(kittest::pump_until(w.kit.t, [&] { return pictures().size() == 2; }))
        << stage_of(w.vexel()).images.size();
    const std::vector<std::uint64_t> first = pictures();
    // Another moment brings two new pictures, and the old ones go.
    w.act([](app::Vexel& v) { playhead_of(v) = 5.0; });
    // Holds only once both ids are new. With one picture replaced the store may already count two,
    // but the old id among them keeps the wait going.
    ASSERT_TRUE(kittest::pump_until(w.kit.t, [&] {
        const std::vector<std::uint64_t> now = pictures();
        return now.size() == 2 &&
               std::ranges::none_of(now, [&](std::uint64_t id) { return std::ranges::count(first, id) > 0; });
    })) << stage_of(w.vexel()).images.size();
    EXPECT_EQ(stage_of(w.vexel()).images.size(), 2u) << "the first moment's pictures were let go";
}

// The main window's root view with the editor's real key bindings.
struct Root {
    // Members are destroyed from the last to the first, so the view goes before the app and the
    // folder stays until both are gone.
    shell_test::TempDir store;
    kittest::KitApp kit;
    gui::Entity<app::Vexel> view;
    explicit Root(core::Project p) {
        gui::App& a = kit.t.app();
        app::register_key_bindings(a, app::keymap());
        view = app::new_test_vexel(a, std::move(p), {.store_dir = store.path / "Projects"});
        vexeltest::update_view(a, view,
                               [&](app::Vexel& v, gui::Context<app::Vexel>&) { home_of(v).editor_open = true; });
        kit.t.open_window({.size = {1440, 900}},
                          [this](gui::Window&, gui::App&) { return vexeltest::window_view(view); });
        kit.t.run_until_parked();
        // The camera files are stand-ins the import's reading finds unreadable: its notice comes first.
        EXPECT_TRUE(testsupport::poll_until(
            [&] {
                // Not running isn't enough: that is also true before the reading starts. The
                // matching project id shows that this project's reading has been and gone.
                return !imports_of(v()).reading.running && imports_of(v()).reading.project_id == project_of(v()).id;
            },
            [&] { kit.t.run_until_parked(); }));
    }
    const app::Vexel& v() { return vexeltest::read_view(kit.t.app(), view); }
    // A failed assertion here leaves this helper but not the test that called it; the test is
    // marked as failed and goes on.
    void keys(std::string_view k) {
        ASSERT_TRUE(gui::simulate_keystrokes(kit.t, k).has_value()) << k;
        kit.t.run_until_parked();
    }
};

TEST(CameraKeys, NumbersCutAtThePlayheadOnlyInAPodcast) {
    {
        // s2 runs from 10 to 20 s on B. Key 1 at 12 s splits it: 10 to 12 stays B under the old
        // id, and the piece from 12 on gets an id of its own and camera A.
        Root r(project());
        vexeltest::update_view(r.kit.t.app(), r.view,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { playhead_of(v) = 12.0; });
        r.keys("1");
        const core::MediaClip* s2 = project_of(r.v()).clips.at("s2").get_if<core::MediaClip>();
        EXPECT_EQ(s2->asset_id, "B") << "the left-hand piece keeps its camera";
        EXPECT_EQ(history_of(r.v()).undo.size(), 1u);
        ASSERT_TRUE(selection_of(r.v()).selected_clip);
        // The new piece's id isn't known in advance; the cut selects the piece, and that is how
        // the test finds it.
        const auto* piece = project_of(r.v()).clips.at(*selection_of(r.v()).selected_clip).get_if<core::MediaClip>();
        EXPECT_EQ(piece->asset_id, "A");
        EXPECT_DOUBLE_EQ(piece->start, 12.0);
        r.keys("4");
        EXPECT_EQ(status_of(r.v()).text, "This video has 3 cameras.");
        EXPECT_EQ(history_of(r.v()).undo.size(), 1u);
    }
    core::Project plain = project();
    (void)plain.extra.remove("cameras");
    Root r(plain);
    // The import's notice may already be on the status line, so the text is kept for comparison
    // instead of expecting an empty line.
    const std::string said = status_of(r.v()).text;
    const core::Project before = project_of(r.v());
    for (const char* k : {"1", "2", "3", "4"}) r.keys(k);
    EXPECT_EQ(project_of(r.v()), before);
    EXPECT_TRUE(history_of(r.v()).undo.empty());
    EXPECT_EQ(status_of(r.v()).text, said) << "a number key said something outside a podcast";
}

}  // namespace
}  // namespace podcast_window_test
