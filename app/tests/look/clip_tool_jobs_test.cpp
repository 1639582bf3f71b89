// The clip tools' analysis jobs on headless views with real threads: generated videos (a moving
// patterned square, a shaking picture, a green backdrop, a white "face" square) decoded by FFmpeg, each
// result applied as one undo entry, stopped jobs never applied, deleted clips left alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/job_results.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/look/grading.hpp"
#include "app/vexel/look/green_screen.hpp"
#include "app/vexel/look/masking.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/look/tracking.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/mask.hpp"
#include "core/motion/keyframes.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/interactive.hpp"
#include "app/tests/view_entity.hpp"
#include "app/vexel/view/services.hpp"

namespace clip_tool_jobs_test {
namespace {

namespace fs = std::filesystem;
using namespace opstest;
using opstest::media;

// A 48 px patterned square gliding right over a dark backdrop, 2 s.
fs::path moving_square() {
    // The square's left edge is at 60 + 50t and it is 48 px wide, so its centre runs along 84 +
    // 50t, and 96 + 24 puts it at 120, half the height. The tests below rely on these numbers. At
    // 2 s its right edge is at 208, still inside the 320 px picture.
    return testsupport::make_media(
        "clip-tools-moving-square.mp4",
        {"-f", "lavfi", "-i", "color=c=0x303030:s=320x240:r=30:d=2", "-f", "lavfi", "-i", "testsrc2=s=48x48:r=30:d=2",
         "-filter_complex", "[0][1]overlay=x='60+50*t':y=96:shortest=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
}
// The test pattern seen through a hand-held camera: the crop jumps about every frame.
fs::path shaky_video() {
    // Cropping 320 × 240 to 288 × 208 leaves 32 px to move in, and 16 ± 12 stays between 4 and 28,
    // so the crop never leaves the picture. The different factors 1.3 and 1.9 keep the two
    // directions from shaking in step.
    return testsupport::make_media(
        "clip-tools-shaky.mp4",
        {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=30:d=2", "-vf",
         "crop=w=288:h=208:x='16+12*sin(n*1.3)':y='16+12*cos(n*1.9)'", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
}
// The grey box covers 120 to 200 across and 80 to 160 down, so everything near the picture's edges
// is pure backdrop.
fs::path backdrop(const std::string& name, const std::string& colour) {
    return testsupport::make_media(
        name, {"-f", "lavfi", "-i", "color=c=" + colour + ":s=320x240:r=30:d=1", "-vf",
               "drawbox=x=120:y=80:w=80:h=80:color=0x808080:t=fill", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
}
// A white square (the stand-in detector's "face") moving right, in a wide picture.
fs::path face_video() {
    // The left edge goes from 100 px towards 340 px in 1.2 s, roughly 0.37 of the 640 px width.
    return testsupport::make_media(
        "clip-tools-face.mp4",
        {"-f", "lavfi", "-i", "color=c=0x303030:s=640x240:r=30:d=1.2", "-f", "lavfi", "-i",
         "color=c=white:s=40x40:r=30:d=1.2", "-filter_complex", "[0][1]overlay=x='100+200*t':y=60:shortest=1", "-c:v",
         "libx264", "-pix_fmt", "yuv420p"});
}

// Finds the box around the bright pixels, if there are enough of them.
class BrightBoxDetector final : public ::media::FaceDetector {
public:
    std::vector<::media::FaceBox> detect(const ::media::GrayImage& g) override {
        // Left and top start at the far end and right and bottom at zero, so the first bright
        // pixel sets all four. `n` counts the bright pixels.
        std::uint32_t l = g.width, t = g.height, r = 0, b = 0, n = 0;
        for (std::uint32_t y = 0; y < g.height; ++y)
            for (std::uint32_t x = 0; x < g.width; ++x)
                if (g.pixels[std::size_t{y} * g.width + x] > 200) {
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y), ++n;
                }
        // A few stray bright pixels are no face. This return also covers the picture without any,
        // where `r - l` would wrap around in unsigned arithmetic.
        if (n < 20) return {};
        // Both edges belong to the box, hence the + 1: columns 100 to 139 make a width of 40.
        return {{static_cast<std::int32_t>(l), static_cast<std::int32_t>(t), r - l + 1, b - t + 1}};
    }
};

::media::FaceSearchTools bright_box_tools() {
    ::media::FaceSearchTools tools;
    // Each call makes a new detector and always succeeds, so no test using these tools depends on
    // the real cascade.
    tools.make_detector = [] {
        return std::expected<std::unique_ptr<::media::FaceDetector>, std::string>(
            std::make_unique<BrightBoxDetector>());
    };
    // Gives no person mask for any picture, which leaves the bright box as the only thing to
    // follow.
    tools.person_mask = [](const ::media::BgraFrame&) { return std::optional<::media::PersonMask>(); };
    return tools;
}

// The size and length are what the caller claims and are not read from the file. Some reframing
// tests use this to give a video another shape than it has.
core::Asset video_asset(std::string id, const fs::path& path, std::uint32_t w, std::uint32_t h, double seconds) {
    core::Asset a = asset(std::move(id), AssetKind::Video, seconds, false);
    a.src = path.string();
    a.width = w;
    a.height = h;
    return a;
}

// One media clip "c" of `path` on the main track, selected; a title track above.
struct Fixture {
    // The order of these three members matters: `view` is built by make(), which already uses
    // `dir` and `t`. They are destroyed in reverse, so the folder goes last.
    shell_test::TempDir dir;
    gui::TestApp t;
    gui::Entity<app::Vexel> view;

    explicit Fixture(const fs::path& path, std::uint32_t w = 320, std::uint32_t h = 240, double seconds = 2.0,
                     std::function<void(core::Project&)> more = {})
        : view(make(path, w, h, seconds, std::move(more))) {
        // Selecting leaves no undo entry, so the tests can compare undos() with exact numbers
        // counted from zero.
        act([](app::Vexel& v) { app::select_only(v, "c"); });
    }
    gui::Entity<app::Vexel> make(const fs::path& path, std::uint32_t w, std::uint32_t h, double seconds,
                                 std::function<void(core::Project&)> more) {
        core::Project p = empty_project();
        p.tracks = {track("t1", TrackKind::Text), track("main", TrackKind::Video)};
        p.assets.emplace("v", video_asset("v", path, w, h, seconds));
        put(p, media("c", "main", 0.0, seconds));
        // Runs once "c" is in the project, so a test can add clips beside it or read it and put
        // back a changed one.
        if (more) more(p);
        app::VexelFakes fakes;
        // Projects are stored below the test's own temporary folder, which keeps tests apart from
        // each other.
        fakes.store_dir = dir.path / "Projects";
        return app::new_test_vexel(t.app(), std::move(p), std::move(fakes));
    }
    // Runs `f` inside one update of the view. Calls that must happen before a job can report back,
    // such as a start followed by a stop, belong in the same act.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    }
    // Lets every job run to its end and its completion be applied. The reframing thread is no
    // background job of the application, so its end is waited for explicitly.
    void settle() {
        t.run_until_parked();
        // The limit keeps a stuck thread from hanging the run: after 60 s the loop gives up and
        // the expectations that follow fail instead.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (clip_tools_of(v()).reframe_job && std::chrono::steady_clock::now() < deadline) {
            // The short sleep gives the thread time to work; the application is then run again so
            // that a finished search can be taken over and `reframe_job` cleared, which ends the
            // loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            t.run_until_parked();
        }
    }
    const app::Vexel& v() { return vexeltest::read_view(t.app(), view); }
    const core::MediaClip& clip(const std::string& id = "c") { return media_of(project_of(v()), id); }
    std::size_t undos() { return history_of(v()).undo.size(); }
    // Returns a copy of the keys stored under that name, so a lane taken before an edit does not
    // change with it. Clips of every type can be asked, titles too.
    std::vector<core::KeyPoint> lane(const std::string& name, const std::string& id = "c") {
        return core::keyframes_of(project_of(v()).clips.at(id).common(), name);
    }
};

// ----- steadying -----

TEST(Steadying, StoresCorrectionLanesAndZoomAsOneUndoEntry) {
    Fixture f(shaky_video());
    f.act([](app::Vexel& v) { app::steady_selected_clip(v, true, 0.45); });
    // Checked before settle(): the slot has to be taken as soon as the call returns, or the
    // refusals below would have nothing to run into.
    EXPECT_TRUE(app::tracking_busy(f.v()));
    EXPECT_EQ(app::busy_label(f.v())->text, app::following_busy_text);
    // Only one tracking job at a time: following and pinning are refused while it runs.
    f.act([](app::Vexel& v) {
        // None of the three may replace the running job. If the last one did, 0.9 would be stored
        // instead of the 0.45 expected below.
        app::follow_with_mask(v);
        app::pin_to_video(v);
        app::steady_selected_clip(v, true, 0.9);
    });
    f.settle();
    EXPECT_FALSE(app::tracking_busy(f.v()));
    EXPECT_EQ(f.undos(), 1u);
    const core::JsonValue* steady = f.clip().extra.find("steady");
    ASSERT_NE(steady, nullptr);
    // The zoom hides the edges that the corrections uncover, so it can be 1 but never less.
    EXPECT_GE(steady->as_object().find("zoom")->as_double(), 1.0);
    EXPECT_DOUBLE_EQ(steady->as_object().find("strength")->as_double(), 0.45);
    // The video has 60 frames, so more than 30 keys show that the corrections are stored densely.
    // Equal lengths of the two lanes mean that shift and turn are keyed together.
    EXPECT_GT(f.lane("steadyX").size(), 30u);
    EXPECT_EQ(f.lane("steadyX").size(), f.lane("steadyTurn").size());
    EXPECT_TRUE(status_of(f.v()).text.starts_with("Steadied. The picture is zoomed in ")) << status_of(f.v()).text;
    EXPECT_EQ(app::selected_steady_strength(f.v()), 0.45);

    // Off: lanes and key go in one step.
    f.act([](app::Vexel& v) { app::steady_selected_clip(v, false, 0.0); });
    // No settle() is needed here: switching off runs no job and is complete when the call returns.
    EXPECT_EQ(f.undos(), 2u);
    EXPECT_EQ(f.clip().extra.find("steady"), nullptr);
    EXPECT_TRUE(f.lane("steadyY").empty());
}

TEST(Steadying, WrongClipsShortClipsAndZoomTexts) {
    Fixture f(shaky_video());
    f.act([](app::Vexel& v) {
        // Set directly in the project, past the undo list, so undos() keeps counting only what the
        // tool itself does.
        std::get<core::MediaClip>(project_of(v).clips.at("c").variant()).reversed = true;
        app::steady_selected_clip(v, true, 0.45);
    });
    // A reversed clip is refused before any job starts, so the sentence is there at once.
    EXPECT_FALSE(app::tracking_busy(f.v()));
    EXPECT_EQ(status_of(f.v()).text, app::steady_wrong_clip_text);

    // A file that cannot be read: the failure sentence, nothing stored, the slot idle again.
    f.act([&](app::Vexel& v) {
        // The clip must be valid again, or the refusal from above would come back and the
        // unreadable file would never be reached.
        std::get<core::MediaClip>(project_of(v).clips.at("c").variant()).reversed = false;
        project_of(v).assets.at("v").src = (f.dir.path / "gone.mp4").string();
        app::steady_selected_clip(v, true, 0.45);
    });
    f.settle();
    EXPECT_EQ(status_of(f.v()).text, app::steady_failed_text);
    EXPECT_EQ(f.undos(), 0u);
    EXPECT_FALSE(app::tracking_busy(f.v()));

    // The percentage is rounded to the nearest whole number: 1.044 is 4.4 % and shows 4, 1.046 is
    // 4.6 % and shows 5. No zoom still gives a full sentence with 0%.
    EXPECT_EQ(app::steadied_text(1.044), "Steadied. The picture is zoomed in 4% to hide the edges.");
    EXPECT_EQ(app::steadied_text(1.046), "Steadied. The picture is zoomed in 5% to hide the edges.");
    EXPECT_EQ(app::steadied_text(1.0), "Steadied. The picture is zoomed in 0% to hide the edges.");
}

TEST(Steadying, StoppedJobOrDeletedClipChangesNothing) {
    Fixture f(shaky_video());
    f.act([](app::Vexel& v) { app::steady_selected_clip(v, true, 0.45); });
    // The stop names the kind of job it means and reports true because one of that kind was
    // running.
    f.act([](app::Vexel& v) { EXPECT_TRUE(app::stop_clip_tools_job(v, app::tracking_busy_kind)); });
    f.settle();
    EXPECT_FALSE(app::tracking_busy(f.v()));
    EXPECT_EQ(f.undos(), 0u);
    EXPECT_EQ(f.clip().extra.find("steady"), nullptr);
    // A stopped job stays silent: neither the success nor the failure sentence appears.
    EXPECT_TRUE(status_of(f.v()).text.empty());

    // The clip disappears while its job is under way. The result then arrives for an id that no
    // longer exists; it must be dropped and the slot must still become idle.
    f.act([](app::Vexel& v) {
        app::steady_selected_clip(v, true, 0.45);
        project_of(v).clips.erase("c");
    });
    f.settle();
    EXPECT_FALSE(app::tracking_busy(f.v()));
    EXPECT_EQ(f.undos(), 0u);
}

// ----- following and pinning -----

TEST(MaskFollowing, TheMaskFollowsTheSquareInItsOwnCoordinates) {
    // The clip is cropped 10 % on the left: the stored keys stay in the mask's own coordinates.
    Fixture f(moving_square());
    core::Mask mask;
    mask.shape = core::MaskShape::Rect;
    // The square's centre is at 84 / 320 = 0.2625 of the full picture. Taking off the cropped 0.1
    // and dividing by the visible 0.9 gives about 0.181 in the mask's coordinates.
    mask.x = static_cast<float>((84.0 / 320.0 - 0.1) / 0.9);  // the square's centre at the start
    mask.y = 120.0f / 240.0f;
    mask.w = 0.16f;
    mask.h = 0.2f;
    f.act([&](app::Vexel& v) {
        // Crop, mask and playhead are all set before following starts, since the search begins
        // from the mask's place at the playhead.
        auto& m = std::get<core::MediaClip>(project_of(v).clips.at("c").variant());
        m.crop.left = 0.1;
        m.extra.insert("mask", mask.to_value());
        playhead_of(v) = 0.0;
        app::follow_with_mask(v);
    });
    EXPECT_TRUE(app::tracking_busy(f.v()));
    f.settle();
    EXPECT_EQ(f.undos(), 1u);
    const auto xs = f.lane("maskX");
    // An assertion and not an expectation: front() and back() need keys, and the speed divides by
    // the time between them.
    ASSERT_GE(xs.size(), 10u);
    // 50 px/s over 288 visible px: about 0.17 of the visible width a second.
    const double speed = (xs.back().v - xs.front().v) / (xs.back().t - xs.front().t);
    EXPECT_NEAR(speed, 50.0 / 288.0, 0.04);
    // Keys stored in whole-picture coordinates would start near 0.26 instead of 0.18 and miss this
    // tolerance.
    EXPECT_NEAR(xs.front().v, mask.x, 0.03);
    // Thinned to one key per 1/16 s, the last key always kept.
    for (std::size_t i = 1; i + 1 < xs.size(); ++i) EXPECT_GE(xs[i].t - xs[i - 1].t, 0.0625 - 1e-9);
    EXPECT_EQ(status_of(f.v()).text, app::follow_done_text);
}

// The clip passes three states, each refused at once with no job, so settle() is never called: no
// mask, a mask without a shape to follow, and a good mask on a frozen picture.
TEST(MaskFollowing, RefusesWithoutAShapeMaskAndOnStills) {
    Fixture f(moving_square());
    f.act([](app::Vexel& v) { app::follow_with_mask(v); });
    EXPECT_EQ(status_of(f.v()).text, app::follow_needs_mask_text);
    f.act([](app::Vexel& v) {
        auto& m = std::get<core::MediaClip>(project_of(v).clips.at("c").variant());
        // This clip does have a mask, but one that blurs the background has no outline to follow,
        // so it gets the same sentence as no mask at all.
        m.extra.insert("mask", app::background_blur_mask().to_value());
        app::follow_with_mask(v);
    });
    EXPECT_EQ(status_of(f.v()).text, app::follow_needs_mask_text);
    f.act([](app::Vexel& v) {
        auto& m = std::get<core::MediaClip>(project_of(v).clips.at("c").variant());
        core::Mask rect;
        rect.shape = core::MaskShape::Rect;
        m.extra.insert("mask", rect.to_value());
        // The rectangle alone would be accepted; it is the freeze that makes the clip a still,
        // with nothing moving to follow.
        m.extra.insert("freeze", core::JsonValue(true));
        app::follow_with_mask(v);
    });
    EXPECT_EQ(status_of(f.v()).text, app::follow_wrong_clip_text);
    EXPECT_FALSE(app::tracking_busy(f.v()));
    EXPECT_EQ(f.undos(), 0u);
}

// A source pixel column of the 320 × 240 picture, fitted into the 16:9 frame, as a fraction of the frame.
double frame_x(double source_px) { return (240.0 + source_px / 320.0 * 1440.0) / 1920.0; }

TEST(Pinning, ATitleOverTheSquareMovesWithItAndUnpinsInPlace) {
    Fixture f(moving_square(), 320, 240, 2.0, [](core::Project& p) {
        // frame_x() holds for the 16:9 frame only, so the project's shape is fixed here.
        p.settings.aspect = core::FrameFormat::Landscape;
        core::TextClip title = text("title", "t1", 0.0, 2.0);
        title.transform.x = frame_x(84.0);  // over the square at the start
        title.transform.y = 0.5;
        put(p, title);
    });
    f.act([](app::Vexel& v) {
        app::select_only(v, "title");
        playhead_of(v) = 0.0;
        // The same button pins and unpins. The title is not pinned yet, so this press starts the
        // tracking job.
        app::pin_button(v);
    });
    EXPECT_EQ(app::busy_label(f.v())->kind, app::tracking_busy_kind);
    f.settle();
    EXPECT_EQ(f.undos(), 1u);
    EXPECT_TRUE(app::selected_is_pinned(f.v()));
    const auto xs = f.lane("x", "title");
    ASSERT_GE(xs.size(), 5u);
    EXPECT_NEAR(xs.front().v, frame_x(84.0), 0.03);
    // Compares distances, not places: 50 source px a second are 225 px in the frame, about 0.117
    // of its width. Title and video both start at 0, so the key times fit the video's time
    // directly.
    EXPECT_NEAR(xs.back().v - xs.front().v, frame_x(84.0 + 50.0 * (xs.back().t - xs.front().t)) - frame_x(84.0), 0.03);
    EXPECT_EQ(status_of(f.v()).text, app::pinned_text);

    // Unpinning keeps the title where it is at the playhead.
    f.act([](app::Vexel& v) {
        // At 1 s the square's centre is at column 134, about 0.439 of the frame. The title must
        // stay there and not jump back to its first place near 0.322.
        playhead_of(v) = 1.0;
        app::pin_button(v);
    });
    const auto& title = std::get<core::TextClip>(project_of(f.v()).clips.at("title").variant());
    // Read straight after the press: unpinning needs no job, and it removes the keys and the pin
    // in a single step.
    EXPECT_FALSE(core::clip_pinned(project_of(f.v()).clips.at("title")));
    EXPECT_TRUE(f.lane("x", "title").empty());
    EXPECT_NEAR(title.transform.x, frame_x(84.0 + 50.0), 0.03);
    EXPECT_EQ(f.undos(), 2u);
}

// Unpinning reads the path straight between its keys, whatever the keys' easing or the clip's
// between mode; a clip with x keys but no y keys keeps its stored place.
TEST(Pinning, UnpinJoinsTheKeysInAStraightLine) {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text)};
    // The title starts at 2 s while key times count from the clip's start, so a playhead at 3.25 s
    // reads the path at 1.25 s.
    core::TextClip title = text("title", "t1", 2.0, 4.0);
    title.transform.x = 0.3;
    title.transform.y = 0.4;
    title.extra.set("pinned", core::JsonValue(true));
    core::clip_replace_keyframes(title, "x", {{1.0, 100.0, false}, {2.0, 200.0, false}});
    core::clip_replace_keyframes(title, "y", {{1.0, 10.0, false}, {3.0, 30.0, false}});
    // Hold would freeze the title at the last key passed. If unpinning obeyed it, the first row
    // would give 100 and 10 instead of 125 and 12.5.
    core::set_between_mode(title, core::BetweenMode::Hold);
    put(p, title);
    struct Row {
        double playhead;
        bool with_y;
        double x, y;
    };
    // At 1.25 s, x is a quarter of the way from 100 to 200, so 125, and y an eighth of the way
    // from 10 to 30, so 12.5. A playhead before the first key takes the first values and one after
    // the last key takes the last values. The row without y keys keeps both stored numbers, 0.3
    // and 0.4.
    for (const Row& r : {Row{3.25, true, 125.0, 12.5}, Row{0.0, true, 100.0, 10.0}, Row{9.0, true, 200.0, 30.0},
                         Row{3.25, false, 0.3, 0.4}}) {
        // Each row gets a view of its own, so the unpinning and undoing of one row cannot reach
        // the next.
        app::TestView v = app::TestView(p);
        if (!r.with_y) core::clip_replace_keyframes(project_of(v).clips.at("title").common(), "y", {});
        app::select_only(v, "title");
        playhead_of(v) = r.playhead;
        app::pin_button(v);
        const auto& t = std::get<core::TextClip>(project_of(v).clips.at("title").variant());
        EXPECT_DOUBLE_EQ(t.transform.x, r.x) << r.playhead;
        EXPECT_DOUBLE_EQ(t.transform.y, r.y) << r.playhead;
        // The x keys go even in the row whose y lane was missing, where they had no influence on
        // the place.
        EXPECT_FALSE(core::has_keyframes(t, "x"));
        EXPECT_FALSE(core::clip_pinned(project_of(v).clips.at("title")));
        // One Undo gives back the keys and the pin.
        app::undo(v);
        EXPECT_TRUE(core::clip_pinned(project_of(v).clips.at("title")));
        EXPECT_TRUE(core::has_keyframes(project_of(v).clips.at("title").common(), "x"));
    }
}

TEST(Pinning, NothingBehindOrAMissingFileSaysSo) {
    Fixture f(moving_square(), 320, 240, 2.0, [](core::Project& p) { put(p, text("title", "t1", 0.0, 2.0)); });
    f.act([](app::Vexel& v) {
        // Clip "c" does lie behind the title, but without its file there is no picture to pin to.
        // That counts as nothing behind and is refused before a job starts.
        project_of(v).assets.at("v").src = "/nonexistent/clip.mp4";
        app::select_only(v, "title");
        app::pin_to_video(v);
    });
    EXPECT_FALSE(app::tracking_busy(f.v()));
    EXPECT_EQ(status_of(f.v()).text, app::pin_nothing_behind_text);
}

TEST(TrackingHelpers, ClampZeroToTreatsABadBoundAsZero) {
    struct Row {
        double value, bound, want;
    };
    // The first three rows are ordinary clamping: inside, below zero and above the bound. The last
    // two have a bound below zero and one that is not a number; std::clamp does not define a
    // result for a lower limit above the upper one, so the helper has to settle these itself.
    for (const Row& r : {Row{0.5, 2.0, 0.5}, Row{-1.0, 2.0, 0.0}, Row{3.0, 2.0, 2.0}, Row{1.0, -1.0, 0.0},
                         Row{1.0, std::nan(""), 0.0}})
        EXPECT_EQ(app::clamp_zero_to(r.value, r.bound), r.want) << r.value << " " << r.bound;
}

// ----- face blur -----

TEST(FaceBlur, OneMaskFollowsTheFaceAsOneUndoEntry) {
    Fixture f(face_video(), 640, 240, 1.2);
    f.act([](app::Vexel& v) {
        // The replacement tools must be in place before the start, or the search would run with
        // the real detector.
        clip_tools_of(v).face_tools = bright_box_tools();
        app::start_face_blur(v);
    });
    EXPECT_EQ(app::busy_label(f.v())->text, app::face_busy_text);
    f.act([](app::Vexel& v) { app::start_face_blur(v); });  // a second start while it runs: nothing
    f.settle();
    EXPECT_FALSE(clip_tools_of(f.v()).face_job);
    EXPECT_EQ(f.undos(), 1u);
    const std::optional<core::Mask> mask = core::clip_mask(project_of(f.v()).clips.at("c"));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->effect, core::MaskEffect::Blur);
    EXPECT_FLOAT_EQ(mask->feather, 0.35f);
    // Further masks would be stored under this key; with a single face it must not appear at all.
    EXPECT_EQ(f.clip().extra.find("moreMasks"), nullptr);
    const auto xs = f.lane("maskX");
    EXPECT_GE(xs.size(), 7u);
    // The true path is close to 0.37 of the width, so 0.2 leaves room for smoothing and for a lane
    // that ends a little early.
    EXPECT_GT(xs.back().v, xs.front().v + 0.2);  // the square crosses a third of the picture
    EXPECT_EQ(status_of(f.v()).text, "Face blurred, following through the clip.");
}

TEST(FaceBlur, NoFaceBlursTheMiddleAndAStopAppliesNothing) {
    // The real cascade finds no face in the test pattern.
    Fixture f(shaky_video());
    // The face tools are left as they are here, so this run uses the real detector.
    f.act([](app::Vexel& v) { app::start_face_blur(v); });
    f.settle();
    EXPECT_EQ(status_of(f.v()).text, app::no_face_found_text);
    const std::optional<core::Mask> mask = core::clip_mask(project_of(f.v()).clips.at("c"));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->shape, core::MaskShape::Ellipse);
    EXPECT_EQ(mask->effect, core::MaskEffect::Blur);
    // With nothing to follow, the person still gets a blur in the centre to place by hand, and it
    // counts as one undo entry.
    EXPECT_FLOAT_EQ(mask->x, 0.5f);
    EXPECT_EQ(f.undos(), 1u);

    f.act([](app::Vexel& v) {
        app::start_face_blur(v);
        EXPECT_TRUE(app::stop_clip_tools_job(v, app::face_busy_kind));
        // Cleared after the stop, so any text found later can only come from the stopped job.
        status_of(v).text.clear();
    });
    f.settle();
    EXPECT_EQ(f.undos(), 1u);
    EXPECT_TRUE(status_of(f.v()).text.empty());
}

// ----- colour fixes -----

TEST(ColourFix, AutoColourStoresCurvesOnceAndANewRunReplacesTheOld) {
    Fixture f(moving_square());
    f.act([](app::Vexel& v) {
        clip_tools_of(v).scope_mode = app::scope_none;
        // Two starts inside one act, so the first cannot have finished before the second takes its
        // place.
        app::auto_colour(v);
        app::auto_colour(v);  // replaces the first: one result, one undo entry
    });
    EXPECT_EQ(app::busy_label(f.v())->text, app::colour_busy_text);
    f.settle();
    EXPECT_FALSE(clip_tools_of(f.v()).colour_fix);
    EXPECT_EQ(f.undos(), 1u);
    const auto curves = core::clip_curves(project_of(f.v()).clips.at("c"));
    ASSERT_TRUE(curves);
    // The correction works on the separate colour channels and leaves the master curve untouched.
    EXPECT_TRUE(curves->master.empty());
    EXPECT_EQ(curves->red.size(), 3u);
    EXPECT_EQ(status_of(f.v()).text, app::auto_colour_done_text);
}

TEST(ColourFix, MatchNeedsAClipBeforeAndUnreadablePicturesSaySo) {
    Fixture f(moving_square(), 320, 240, 2.0, [](core::Project& p) {
        core::Asset grey = video_asset("g", backdrop("clip-tools-grey.mp4", "0x707070"), 320, 240, 1.0);
        p.assets.emplace("g", grey);
        // "c" ends at 2 s exactly where "d" begins, which makes it the clip before. "d" ends at 3
        // s and "e" starts at 10 s, so that gap leaves "e" with none.
        put(p, media("d", "main", 2.0, 1.0, "g"));
        put(p, media("e", "main", 10.0, 1.0, "g"));
    });
    f.act([](app::Vexel& v) { app::match_colour(v); });  // the first clip of its track
    EXPECT_EQ(status_of(f.v()).text, app::no_clip_before_text);

    f.act([](app::Vexel& v) {
        app::select_only(v, "d");
        // The playhead is placed inside "d", half a second after the cut.
        playhead_of(v) = 2.5;
        app::match_colour(v);  // the grey wall takes the dark backdrop's levels
    });
    f.settle();
    EXPECT_EQ(f.undos(), 1u);
    ASSERT_TRUE(core::clip_curves(project_of(f.v()).clips.at("d")));
    EXPECT_EQ(status_of(f.v()).text, app::match_colour_done_text);

    // A gap before the clip: none before it.
    f.act([](app::Vexel& v) {
        app::select_only(v, "e");
        app::match_colour(v);
    });
    EXPECT_EQ(status_of(f.v()).text, app::no_clip_before_text);

    f.act([&](app::Vexel& v) {
        // "e" is still selected and also uses asset "g". Auto colour needs no clip before it, so
        // it gets past that check and fails on the missing file instead.
        project_of(v).assets.at("g").src = (f.dir.path / "gone.mp4").string();
        app::auto_colour(v);
    });
    f.settle();
    EXPECT_EQ(status_of(f.v()).text, app::picture_unreadable_text);
    // Still the one entry from the match on "d": refusals and failures add none.
    EXPECT_EQ(f.undos(), 1u);
}

// The earlier clip is matched as it shows, through every colour step it is drawn with: the same
// picture after itself matches it nearly as it is, but after itself seen through a look file that
// turns it negative it is matched far from that.
TEST(ColourFix, MatchTakesTheEarlierClipThroughItsLookFile) {
    // Declared outside the fixtures so that the look file exists during both runs.
    shell_test::TempDir luts;
    const fs::path negative = luts.path / "negative.cube";
    {
        // The braces around this stream matter: leaving them closes the file, so it is completely
        // written before a job reads it.
        std::ofstream out(negative);
        out << "LUT_3D_SIZE 2\n";
        // A cube file lists its entries with red changing fastest, so red is the innermost loop.
        // Each entry is the inverse of its input: 0 0 0 becomes 1 1 1, and 1 0 0 becomes 0 1 1.
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                for (int r = 0; r < 2; ++r) out << 1 - r << ' ' << 1 - g << ' ' << 1 - b << '\n';
    }
    const auto matched = [&](bool through_lut) {
        Fixture f(moving_square(), 320, 240, 2.0, [&](core::Project& p) {
            put(p, media("d", "main", 2.0, 2.0));
            if (!through_lut) return;
            // Takes a copy of "c", adds the look file and puts it back under the same id, all
            // before the view is built.
            core::MediaClip c = media_of(p, "c");
            c.extra.set("lut", core::JsonValue(negative.string()));
            put(p, c);
        });
        f.act([](app::Vexel& v) {
            app::select_only(v, "d");
            playhead_of(v) = 2.5;
            app::match_colour(v);
        });
        f.settle();
        EXPECT_EQ(status_of(f.v()).text, app::match_colour_done_text);
        // If no curves were stored, this gives empty ones. Should both runs store nothing, the
        // comparison below finds them equal and fails.
        return core::clip_curves(project_of(f.v()).clips.at("d")).value_or(core::Curves{});
    };
    const core::Curves plain = matched(false);
    const core::Curves through = matched(true);
    EXPECT_NE(plain, through) << "the match left out the earlier clip's look file";
}

TEST(ColourFix, AStoppedRunOrADeletedClipStoresNothing) {
    Fixture f(moving_square());
    f.act([](app::Vexel& v) {
        app::auto_colour(v);
        EXPECT_TRUE(app::stop_clip_tools_job(v, app::colour_busy_kind));
    });
    f.settle();
    EXPECT_EQ(f.undos(), 0u);
    EXPECT_TRUE(status_of(f.v()).text.empty());

    // Unlike a stopped run, this one goes to its end: the curves have no clip to go to, so no undo
    // entry is made.
    f.act([](app::Vexel& v) {
        app::auto_colour(v);
        project_of(v).clips.erase("c");
    });
    f.settle();
    EXPECT_EQ(f.undos(), 0u);
    EXPECT_EQ(status_of(f.v()).text, app::auto_colour_done_text);  // the message still shows
}

// ----- green screen and LUT -----

TEST(GreenScreen, KeysTheBackdropFoundOrGreenWithASentence) {
    Fixture f(backdrop("clip-tools-green.mp4", "0x00C83C"), 320, 240, 1.0);
    f.act([](app::Vexel& v) { app::toggle_green_screen(v); });
    f.settle();
    EXPECT_EQ(f.undos(), 1u);
    auto key = core::clip_chroma_key(project_of(f.v()).clips.at("c"));
    ASSERT_TRUE(key);
    // The backdrop 0x00C83C has red 0, green 200 and blue 60. Encoding shifts the values a little,
    // so the limits are wide while still proving that the key is a clear green.
    EXPECT_GT(key->g, 150);
    EXPECT_LT(key->r, 60);
    EXPECT_FLOAT_EQ(key->strength, 0.5f);
    // A backdrop that was found needs no explanation; the sentence is kept for the fallback.
    EXPECT_TRUE(status_of(f.v()).text.empty());

    // "Auto" keeps a strength the person set.
    f.act([](app::Vexel& v) {
        core::ChromaKey tuned = *core::clip_chroma_key(project_of(v).clips.at("c"));
        // Detection replaces the colour only. A strength falling back to 0.5 after the job would
        // mean that the person's setting was lost.
        tuned.strength = 0.8f;
        app::edit_with_undo_chroma_key(v, "c", tuned);
        app::redetect_key_colour(v);
    });
    f.settle();
    key = core::clip_chroma_key(project_of(f.v()).clips.at("c"));
    EXPECT_FLOAT_EQ(key->strength, 0.8f);
    EXPECT_GT(key->g, 150);

    // The switch takes a key off at once, with no job.
    f.act([](app::Vexel& v) { app::toggle_green_screen(v); });
    EXPECT_FALSE(core::clip_chroma_key(project_of(f.v()).clips.at("c")));
}

TEST(GreenScreen, AGreyWallGetsGreenAndTheSentence) {
    Fixture f(backdrop("clip-tools-grey.mp4", "0x707070"), 320, 240, 1.0);
    f.act([](app::Vexel& v) { app::toggle_green_screen(v); });
    f.settle();
    // Compares the whole key, strength included, with the ready-made green: wall and box are both
    // grey, so there is no backdrop colour to take.
    EXPECT_EQ(core::clip_chroma_key(project_of(f.v()).clips.at("c")), app::key_green);
    EXPECT_EQ(status_of(f.v()).text, app::no_backdrop_text);
    EXPECT_EQ(f.undos(), 1u);

    // A job that ends after its clip was deleted changes nothing.
    f.act([](app::Vexel& v) {
        app::toggle_green_screen(v);  // takes the key off
        app::toggle_green_screen(v);
        project_of(v).clips.erase("c");
    });
    // Read after the act, so taking the key off is already counted and only an entry from the
    // finished job could change the number.
    const std::size_t before = f.undos();
    f.settle();
    EXPECT_EQ(f.undos(), before);

    EXPECT_EQ(app::key_chip_chosen(std::nullopt), "key-off");
    core::ChromaKey strong = app::key_green;
    // The marked chip goes by the key's colour, so a different strength still counts as green.
    strong.strength = 0.9f;
    EXPECT_EQ(app::key_chip_chosen(strong), "key-green");
    EXPECT_EQ(app::key_chip_chosen(app::key_blue), "key-blue");
}

TEST(LutFile, AFileThatCannotBeReadChangesNothingAndSaysSo) {
    Fixture f(moving_square());
    const fs::path bad = f.dir.path / "bad.cube";
    // Size 2 needs 2 × 2 × 2 = 8 entries and this file has one. The unnamed stream closes at the
    // end of the statement, so the file is on disk before it is read.
    std::ofstream(bad) << "LUT_3D_SIZE 2\n0 0 0\n";  // too few entries
    f.act([&](app::Vexel& v) { app::set_clip_lut(v, (f.dir.path / "missing.cube").string()); });
    EXPECT_EQ(status_of(f.v()).text, "That LUT file can't be read.");
    f.act([&](app::Vexel& v) { app::set_clip_lut(v, bad.string()); });
    EXPECT_FALSE(status_of(f.v()).text.empty());
    EXPECT_EQ(f.undos(), 0u);
    EXPECT_FALSE(core::clip_lut(project_of(f.v()).clips.at("c")));

    const fs::path good = f.dir.path / "good.cube";
    // The eight corners map to themselves, so this look is valid and changes no colour.
    std::ofstream(good) << "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
    f.act([&](app::Vexel& v) { app::set_clip_lut(v, good.string()); });
    // The clip stores the path as text and not the table itself.
    EXPECT_EQ(core::clip_lut(project_of(f.v()).clips.at("c")), good.string());
    EXPECT_EQ(f.undos(), 1u);
}

TEST(LutFile, ReplacedTakenOffAndOnlyOnMediaClipsOneStepEach) {
    Fixture f(moving_square(), 320, 240, 2.0, [](core::Project& p) { put(p, text("title", "t1", 0.0, 1.0)); });
    // Both files have the same contents, so the steps counted below show that a look is told apart
    // by its path.
    const std::string cube = "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
    const fs::path warm = f.dir.path / "warm.cube";
    const fs::path cold = f.dir.path / "cold.cube";
    std::ofstream(warm) << cube;
    std::ofstream(cold) << cube;
    f.act([&](app::Vexel& v) {
        // The title is the main selection and the video only the additional one. The look must
        // reach the video and leave no "lut" key on the title.
        app::select_only(v, "title");
        selection_of(v).also_selected = {"c"};
        app::set_clip_lut(v, warm.string());
    });
    EXPECT_EQ(core::clip_lut(project_of(f.v()).clips.at("c")), warm.string());
    EXPECT_FALSE(project_of(f.v()).clips.at("title").extra().contains("lut"));
    EXPECT_EQ(f.undos(), 1u);
    f.act([&](app::Vexel& v) { app::set_clip_lut(v, warm.string()); });  // the same file again: no step
    EXPECT_EQ(f.undos(), 1u);
    f.act([&](app::Vexel& v) { app::set_clip_lut(v, cold.string()); });  // another file takes its place
    EXPECT_EQ(core::clip_lut(project_of(f.v()).clips.at("c")), cold.string());
    EXPECT_EQ(f.undos(), 2u);
    f.act([](app::Vexel& v) { app::set_clip_lut(v, std::nullopt); });
    EXPECT_FALSE(project_of(f.v()).clips.at("c").extra().contains("lut"));
    EXPECT_EQ(f.undos(), 3u);
    // Taking off what is not there changes nothing and must not leave an empty undo step.
    f.act([](app::Vexel& v) { app::set_clip_lut(v, std::nullopt); });  // nothing left to take off
    EXPECT_EQ(f.undos(), 3u);
}

// The file window answers at once with what the test put in.
struct AnsweringWindows final : app::FileWindows {
    // What the next ask_paths() answers, either paths or a failure; the test sets it before each
    // call.
    platform::PathsAnswer answer;
    // Keeps the options of each request, so a test can check what was asked and that nothing was
    // asked.
    std::vector<platform::OpenPathsOptions> asked;
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions) override {
        return std::move(gui::one_shot<platform::PathAnswer>().second);
    }
    // The answer is sent before the receiver is handed back, so whoever waits on it finds it there
    // already.
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions options) override {
        asked.push_back(std::move(options));
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        tx.send(answer);
        return std::move(rx);
    }
    std::optional<std::string> reveal(const fs::path&) override { return std::nullopt; }
};

TEST(LutFile, TheFileWindowsAnswerIsAppliedOrItsFailureSaid) {
    Fixture f(moving_square());
    const fs::path good = f.dir.path / "Warm Film.cube";
    std::ofstream(good) << "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
    // Shared between the view's services and the test, so the test can change the answer later and
    // read the recorded requests.
    auto windows = std::make_shared<AnsweringWindows>();
    windows->answer = std::unexpected(std::string("no chooser"));
    f.act([&](app::Vexel& v) {
        services_of(v).file_windows = windows;
        app::choose_lut_file(v);  // a view that may not show file windows: nothing
    });
    EXPECT_TRUE(windows->asked.empty());
    f.act([](app::Vexel& v) {
        // Views in these tests may not show file windows unless this is switched on, which is why
        // the first call asked nothing.
        interactive_of(v) = true;
        app::choose_lut_file(v);
    });
    f.settle();
    ASSERT_EQ(windows->asked.size(), 1u);
    EXPECT_EQ(windows->asked[0].prompt, "Use LUT");
    EXPECT_FALSE(windows->asked[0].multiple || windows->asked[0].directories);
    // The reason given by the system is shown in brackets inside the sentence.
    EXPECT_EQ(status_of(f.v()).text, "The file window couldn't open (no chooser).");

    windows->answer = std::vector<fs::path>{good};
    f.act([](app::Vexel& v) { app::choose_lut_file(v); });
    f.settle();
    EXPECT_EQ(core::clip_lut(project_of(f.v()).clips.at("c")), good.string());
    // The row shows the file's name without folder and ending.
    EXPECT_EQ(app::lut_row(f.v()), std::pair(std::string("LUT: Warm Film"), true));
    EXPECT_EQ(f.undos(), 1u);
}

// ----- reframing -----

TEST(Reframing, AWideClipInATallFrameFollowsTheFace) {
    Fixture f(face_video(), 640, 240, 1.2);
    f.act([](app::Vexel& v) {
        clip_tools_of(v).face_tools = bright_box_tools();
        // Only "c" exists in this project. Ids that match no clip are passed over and do not stop
        // the run.
        const std::vector<std::string> ids{"c", "t-none", "title"};
        app::start_reframe(v, ids);
        // The job is set before start_reframe() returns, so the second start is refused and the
        // label can be read in the same act.
        EXPECT_TRUE(clip_tools_of(v).reframe_job);
        app::start_reframe(v, ids);  // ignored while it runs
        EXPECT_EQ(app::busy_label(v), (app::BusyJob{app::reframe_busy_kind, "Following the face\u2026 0%"}));
    });
    f.settle();
    EXPECT_FALSE(clip_tools_of(f.v()).reframe_job);
    EXPECT_FALSE(app::busy_label(f.v()));
    EXPECT_EQ(f.undos(), 1u);
    EXPECT_NE(f.clip().extra.find("fillsFrame"), nullptr);
    EXPECT_EQ(f.clip().transform.y, 0.5);
    // The moments keep the search's source times, which a later change of frame shape refollows from.
    const core::JsonValue* moments = f.clip().extra.find("faceMoments");
    ASSERT_NE(moments, nullptr);
    // One look every 0.4 s over 1.2 s, with both ends included, makes 1.2 / 0.4 + 1 = 4 moments.
    ASSERT_EQ(moments->as_array().size(), 4u);  // 0, 0.4, 0.8 and 1.2 s
    EXPECT_NEAR(moments->as_array()[3].as_array()[0].as_double(), 1.2, 1e-9);
    // In each moment the first number is the time and the second the place across, which grows as
    // the face moves right.
    EXPECT_LT(moments->as_array()[0].as_array()[1].as_double(), moments->as_array()[3].as_array()[1].as_double());
    ASSERT_FALSE(f.lane("x").empty());
    // The stored place equals the first key, so the clip's own value and its lane agree at the
    // start.
    EXPECT_EQ(f.clip().transform.x, f.lane("x").front().v);
    // The picture is much wider than the frame and has to be enlarged to cover its height; that is
    // what gives it room to slide sideways.
    EXPECT_GT(f.clip().transform.scale, 1.5);
    EXPECT_EQ(status_of(f.v()).text, app::reframe_followed_text);
    // One Undo takes back the whole reframing, the moments included.
    f.act([](app::Vexel& v) { app::undo(v); });
    EXPECT_FALSE(f.clip().extra.find("faceMoments"));
}

// The face search yields to the window: its thread runs below normal priority.
TEST(Reframing, TheThreadRunsBelowNormalPriority) {
    // A start value outside the range of nice values, so a worker that never wrote its result
    // fails the check.
    int nice = -100;
    std::thread worker([&] {
        auto [tx, rx] = base::Channel<double>::unbounded();
        // An empty list of clips is enough: the thread lowers its priority even with nothing to
        // search.
        app::reframe_thread({}, std::make_shared<std::atomic<bool>>(false), {}, std::move(tx),
                            std::make_shared<app::ReframeOutbox>());
        errno = 0;
        // On Linux a thread has a nice value of its own, so it is asked for by thread id, and from
        // inside the worker since the value ends with the thread.
        nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    });
    worker.join();
    EXPECT_GE(nice, 10);
}

// Every clip gets its tracks, in order, as it is done: one whose file cannot be opened gets none and
// the others go on; after a cancel every later clip is still answered, with no tracks.
TEST(Reframing, EachClipIsAnsweredInOrderAlsoAfterACancel) {
    const fs::path video = face_video();
    // The unreadable file stands in the middle, so the clip after it proves that the run goes on.
    const std::vector<app::ReframeItem> items{
        {"a", video.string(), 0.0, 1.2}, {"gone", "/nowhere/missing.mp4", 0.0, 1.2}, {"b", video.string(), 0.0, 0.4}};
    // The flag is already set when the thread begins in the second round, so no clip may be
    // searched at all.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled before it began" : "run to the end");
        auto [tx, rx] = base::Channel<double>::unbounded();
        auto outbox = std::make_shared<app::ReframeOutbox>();
        // On a thread of its own, as the editor runs it: it lowers the thread it runs on for good.
        std::thread([&] {
            app::reframe_thread(items, std::make_shared<std::atomic<bool>>(cancelled), bright_box_tools(),
                                std::move(tx), outbox);
        }).join();
        // The thread has been joined, so the results can be read here without waiting. The size is
        // asserted because the checks below index into them.
        ASSERT_EQ(outbox->results.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(outbox->results[i].clip_id, items[i].clip_id);
        // Reads both ways: a full run must find moments and a cancelled one must not. The missing
        // file has none in either case.
        EXPECT_EQ(outbox->results[0].moments.empty(), cancelled);
        EXPECT_TRUE(outbox->results[1].moments.empty());
        EXPECT_EQ(outbox->results[2].moments.empty(), cancelled);
    }
}

TEST(Reframing, AClipWithoutAFaceIsLeftAsItWas) {
    Fixture f(backdrop("clip-tools-plain.mp4", "0x303030"), 640, 240, 1.0);  // nothing bright: no "face"
    // A copy on purpose: a reference would follow the live clip, and the comparison below would
    // check the clip against itself.
    const core::MediaClip before = f.clip();
    f.act([](app::Vexel& v) {
        clip_tools_of(v).face_tools = bright_box_tools();
        app::start_reframe(v, std::vector<std::string>{"c"});
    });
    f.settle();
    EXPECT_EQ(status_of(f.v()).text, app::reframe_no_face_text);
    EXPECT_EQ(f.clip(), before);
    EXPECT_EQ(f.undos(), 0u);
}

TEST(Reframing, NoRoomCancelAndNothingToDo) {
    // A square picture in a square frame has no room to slide.
    Fixture f(face_video(), 240, 240, 1.2, [](core::Project& p) { p.settings.aspect = core::FrameFormat::Square; });
    f.act([](app::Vexel& v) {
        // The asset is entered as 240 × 240 although the file is 640 × 240, so here it is the size
        // recorded in the project that makes the picture square.
        clip_tools_of(v).face_tools = bright_box_tools();
        app::start_reframe(v, std::vector<std::string>{"c"});
    });
    f.settle();
    EXPECT_EQ(status_of(f.v()).text, app::reframe_no_room_text);
    EXPECT_EQ(f.undos(), 0u);

    f.act([](app::Vexel& v) {
        // Clears the sentence of the first run; otherwise a silent cancel could not be told from
        // an old message.
        status_of(v).text.clear();
        app::start_reframe(v, std::vector<std::string>{"c"});
        // Cancelled in the same act as the start, before any result can be applied. The job must
        // still end and clear its slot.
        app::cancel_reframe(v);
    });
    f.settle();
    EXPECT_FALSE(clip_tools_of(f.v()).reframe_job);
    EXPECT_TRUE(status_of(f.v()).text.empty());

    // With no known clip in the list there is nothing to search, so no thread is started and no
    // job is left behind.
    f.act([](app::Vexel& v) { app::start_reframe(v, std::vector<std::string>{"nothing"}); });
    EXPECT_FALSE(clip_tools_of(f.v()).reframe_job);
}

}  // namespace
}  // namespace clip_tool_jobs_test
