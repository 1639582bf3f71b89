// The recording's pop-up windows and setup on gui's headless app: their pictures, the countdown's
// 3-2-1 on the virtual clock, a press on it starting the capture 350 ms later and only once, and
// Stop on the bar.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "app/tests/kit_fixture.hpp"
#include "app/qa/qa_port.hpp"
#include "app/qa/qa_windows.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/recording/record_setup.hpp"
#include "app/ui/recording/recording_windows.hpp"
#include "app/vexel/recording/recording_bar.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "platform/recording_stop.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace recording_windows_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Captures nothing: the elapsed time is fixed and stop() copies a ready video into place as the
// take. Both paths must be set before stop() is called.
struct CountingScreen final : media::Recorder {
    fs::path target;
    fs::path source;
    std::optional<media::CameraFrame> preview_frame(std::uint64_t) const override { return std::nullopt; }
    media::RecordClock::time_point started_at() const override { return start; }
    double elapsed_seconds() const override { return 65.4; }
    bool has_stopped() const override { return false; }
    std::expected<media::RecordedFile, media::RecordError> stop() override {
        // copy_file does not make missing folders, so the take's folder is made first.
        fs::create_directories(target.parent_path());
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        return media::RecordedFile{target, std::nullopt};
    }
    media::RecordClock::time_point start = media::RecordClock::now();
};

// A camera whose newest preview picture is number 3: a left-to-right ramp from blue to orange.
struct PictureCamera final : media::Recorder {
    std::optional<media::CameraFrame> preview_frame(std::uint64_t after) const override {
        // The caller passes the number of the picture it already has: 0 gets picture 3, while 3
        // gets nothing, which means "keep what you show".
        if (after >= 3) return std::nullopt;
        media::CameraFrame f{{}, 3, 320, 180};
        for (std::uint32_t y = 0; y < f.height; ++y)
            for (std::uint32_t x = 0; x < f.width; ++x) {
                // Dividing by width - 1 lets the last column reach the full value: x = 0 gives 0,
                // x = 160 gives 127 and x = 319 gives 255. The bytes go in as blue, green, red,
                // alpha, so the left edge is {255, 0x60, 0, 255}.
                const auto t = static_cast<std::uint8_t>(x * 255 / (f.width - 1));
                f.bytes.insert(f.bytes.end(), {static_cast<std::uint8_t>(255 - t), 0x60, t, 0xFF});
            }
        return f;
    }
    media::RecordClock::time_point started_at() const override { return media::RecordClock::now(); }
    double elapsed_seconds() const override { return 0.0; }
    bool has_stopped() const override { return false; }
    std::expected<media::RecordedFile, media::RecordError> stop() override {
        return std::unexpected(media::RecordError{});
    }
};

// Goes through the cases in turn: no recording, a recording without a camera, a camera with a
// newer picture, and a camera with nothing newer. The last picture is then drawn in the bar.
TEST(RecordingWindows, TheBarShowsTheRecordedCamerasNewestPicture) {
    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    app::TestView v = app::TestView(core::new_project("Bar"), fakes);
    EXPECT_FALSE(app::recording_camera_picture(v, 0));
    screen_rec_of(v).active = std::make_shared<app::ActiveRecording>();
    EXPECT_FALSE(app::recording_camera_picture(v, 0));  // no camera recorded
    screen_rec_of(v).active->camera = std::make_unique<PictureCamera>();
    const auto picture = app::recording_camera_picture(v, 0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->number, 3u);
    EXPECT_FALSE(app::recording_camera_picture(v, 3));  // nothing newer than what is shown

    kittest::KitApp bar;
    const gui::Image image = gui::Image::from_bgra(gui::BgraView{picture->width, picture->height, picture->bytes});
    // The image is captured by value because it is declared after the bar and is destroyed before
    // it; a reference could outlive what the window draws.
    bar.open(app::recording_bar_size, [image] { return app::render_recording_bar({}, 65.9, image); });
    kittest::expect_reference_picture(bar.t, "recording_bar_camera");
}

// The pop-ups keep their probes under their own window's name: the main window's frames never
// wipe them, and a bar without a camera has no camera probe.
TEST(RecordingWindows, ThePopUpsProbesAreKeptUnderTheirWindow) {
    // The probes are shared by the whole process rather than owned by an app, so what earlier
    // tests left is cleared before the two pop-ups paint theirs.
    app::qa_clear_probes();
    kittest::KitApp countdown;
    countdown.open(app::countdown_window_size, [] { return app::render_countdown({}, 3); });
    kittest::KitApp bar;
    bar.open(app::recording_bar_size, [] { return app::render_recording_bar({}, 5.0); });
    app::qa_frame_begin();  // a main-window frame starting and ending paints none of them
    app::qa_frame_end();
    const app::WindowProbeMaps maps = app::qa_window_probe_snapshot();
    ASSERT_TRUE(maps.contains("countdown"));
    ASSERT_TRUE(maps.contains("recording-bar"));
    for (const char* name : {"countdown", "countdown-number"}) EXPECT_TRUE(maps.at("countdown").contains(name)) << name;
    for (const char* name : {"recording-bar", "bar-time", "bar-shortcut"})
        EXPECT_TRUE(maps.at("recording-bar").contains(name)) << name;
    EXPECT_FALSE(maps.at("recording-bar").contains("bar-camera"));
    EXPECT_FALSE(app::qa_probe_snapshot().contains("bar-time")) << "not the main window's";
    // The searched pieces also fix the order of the reply: "countdown" is the first window, and
    // "bar-shortcut", which sorts before "bar-time" and "recording-bar", is the first probe of its
    // own window.
    const std::string reply = app::qa_map_reply({1.0f, {800, 600}, {0, 0}});
    EXPECT_NE(reply.find("\"windows\":{\"countdown\":{\"countdown\":["), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"recording-bar\":{\"bar-shortcut\":["), std::string::npos) << reply;
    const gui::Bounds whole = maps.at("recording-bar").at("recording-bar").full;
    EXPECT_GT(whole.size.width, app::recording_bar_size.width - 4);  // the window's whole width, inside its border

    // Without a stop shortcut to use the hint says "Stop here": another picture of the same bar.
    const gui::BgraImage with_shortcut = bar.t.snapshot();
    kittest::KitApp plain;
    // Both bars are drawn at 5.0 s without a camera, so a difference in the bytes can come only
    // from the hint.
    plain.open(app::recording_bar_size, [] { return app::render_recording_bar({}, 5.0, std::nullopt, false); });
    EXPECT_NE(plain.t.snapshot().bytes, with_shortcut.bytes);
    // The test's bar is still open here; this call alone is what takes the window's entry out of
    // the maps.
    app::qa_window_closed("recording-bar");
    EXPECT_FALSE(app::qa_window_probe_snapshot().contains("recording-bar"));
}

TEST(RecordingWindows, CountdownBarAndSetupLookAsTheyShould) {
    kittest::KitApp kit;
    kit.open(app::countdown_window_size, [] { return app::render_countdown({}, 2); });
    kittest::expect_reference_picture(kit.t, "recording_countdown");

    kittest::KitApp bar;
    bar.open(app::recording_bar_size, [] { return app::render_recording_bar({}, 65.9); });
    kittest::expect_reference_picture(bar.t, "recording_bar");

    struct Case {
        double elapsed;
        const char* text;
    };
    // Fractions are cut off, so 59.9 stays at 0:59. The hour appears from 3600 s on, and a
    // negative time shows as zero.
    for (const Case c :
         {Case{59.9, "0:59"}, Case{600, "10:00"}, Case{3599, "59:59"}, Case{3600, "1:00:00"}, Case{-2, "0:00"}})
        EXPECT_EQ(app::bar_time_text(c.elapsed), c.text);

    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    app::TestView v = app::TestView(core::new_project("Setup"), fakes);
    screen_rec_of(v).pending = core::RecordWith{true, false, true, false};
    screen_rec_of(v).camera.cameras = {{"cam0", "Desk camera"}, {"cam1", "USB camera"}};
    // The index counts from 0, so the second entry, "USB camera", is the chosen one. The list is
    // written by hand to keep the picture the same on machines with other cameras.
    screen_rec_of(v).camera.chosen = 1;
    kittest::KitApp setup;
    // The view is captured by reference and must outlive this window, which it does by being
    // declared first.
    setup.open({720, 620},
               [&] { return gui::AnyElement(gui::div().relative().size_full().child(app::render_record_setup(v))); });
    kittest::expect_reference_picture(setup.t, "recording_setup");
}

// Follows one recording from its countdown to the finished asset, all on the virtual clock: count,
// press, 350 ms delay, capture, then a click on Stop. The counter shows that the press and the
// later call lead to a single capture.
TEST(RecordingWindows, TheCountdownCountsAndAPressStartsTheCaptureOnceThenTheBarStops) {
    kittest::KitApp kit;
    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    gui::Entity<app::Vexel> entity = app::new_test_vexel(kit.t.app(), core::new_project("Count"), fakes);
    const gui::WindowHandle main = kit.open({800, 600}, [] { return gui::AnyElement(gui::div().size_full()); });
    int starts = 0;
    const fs::path video = testsupport::video_file({.seconds = 1.0});
    vexeltest::update_view(kit.t.app(), entity, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        app::install_recording_windows(v, kit.t.app(), main);
        // The service is replaced before start_recording() runs, so no real screen is recorded and
        // each start is counted.
        screen_rec_of(v).services.start_screen_recording = [&](const fs::path& path,
                                                               bool) -> app::RecordingServices::RecorderResult {
            ++starts;
            auto r = std::make_unique<CountingScreen>();
            r->target = path;
            r->source = video;
            return r;
        };
        screen_rec_of(v).pending = core::RecordWith{false, false, false, false};
        app::start_recording(v);
    });
    kit.t.run_until_parked();
    // Reads the view afresh on each call and returns a copy of the number, so nothing is held
    // across updates. An empty result means that there is no countdown.
    const auto countdown = [&] {
        const auto& c = screen_rec_of(vexeltest::read_view(kit.t.app(), entity)).countdown;
        return c ? std::optional<int>(c->number) : std::nullopt;
    };
    EXPECT_EQ(countdown(), 3);
    EXPECT_EQ(kit.t.app().windows().size(), 2u);
    // Moving the clock makes timers due, and running until parked lets their work finish; the
    // checks need both steps.
    kit.t.advance_clock(1s);
    kit.t.run_until_parked();
    EXPECT_EQ(countdown(), 2);

    // A press on the countdown closes it; the capture starts 350 ms later, once.
    gui::WindowHandle pop{};
    // The pop-up is found as the window that is not the main one, which is unambiguous only while
    // exactly two are open.
    for (const gui::WindowHandle h : kit.t.app().windows())
        if (!(h == main)) pop = h;
    // The press alone is enough here, with no release, unlike the Stop button further down.
    kit.t.inject(gui::MouseDownEvent{.position = {115, 125}}, pop);
    kit.t.run_until_parked();
    EXPECT_FALSE(countdown());
    // A second press (or the count's own end) finds no countdown.
    vexeltest::update_view(kit.t.app(), entity, [](app::Vexel& v, gui::Context<app::Vexel>&) { app::start_now(v); });
    EXPECT_EQ(starts, 0);
    // One millisecond short of the delay: a capture that started early would be counted here.
    kit.t.advance_clock(349ms);
    kit.t.run_until_parked();
    EXPECT_EQ(starts, 0);
    // Passes the rest of the delay and also the end of the original count. The clock then stands
    // 3.349 s after the start, so a three-second countdown left running would have shown up as a
    // second capture.
    kit.t.advance_clock(2s);
    kit.t.run_until_parked();
    EXPECT_EQ(starts, 1);
    ASSERT_TRUE(screen_rec_of(vexeltest::read_view(kit.t.app(), entity)).active);
    ASSERT_EQ(kit.t.app().windows().size(), 2u);  // the countdown went, the bar came

    // Stop on the bar ends the recording; the bar closes once the file is finished.
    for (const gui::WindowHandle h : kit.t.app().windows())
        if (!(h == main)) pop = h;
    // Gives the recording's own timer a chance to take up the recorder's fixed 65.4 s, which is
    // one minute and 5.4 s and shows as 1:05.
    kit.t.advance_clock(100ms);
    kit.t.run_until_parked();
    EXPECT_EQ(app::bar_time_text(app::recording_elapsed(vexeltest::read_view(kit.t.app(), entity))), "1:05");
    // Stop needs a full click, so the press is followed by a release at the same place.
    kit.t.inject(gui::MouseDownEvent{.position = {300, 38}}, pop);
    kit.t.inject(gui::MouseUpEvent{.position = {300, 38}}, pop);
    kit.t.run_until_parked();
    EXPECT_FALSE(screen_rec_of(vexeltest::read_view(kit.t.app(), entity)).active);
    // The recording is no longer active as soon as Stop is handled, but the bar stays until the
    // file is finished, hence another run before the windows are counted.
    kit.t.run_until_parked();
    EXPECT_EQ(kit.t.app().windows().size(), 1u);
    // The project began empty, so its one asset is the take that stop() copied into place.
    EXPECT_EQ(project_of(vexeltest::read_view(kit.t.app(), entity)).assets.size(), 1u);
}

// A screen capture whose first picture came at `start` of the test app's clock.
struct ClockedScreen final : media::Recorder {
    // Not owned: the test app must outlive the recorder, and the pointer must be set before the
    // elapsed time is read.
    gui::TestApp* t = nullptr;
    gui::Instant start{};
    std::optional<media::CameraFrame> preview_frame(std::uint64_t) const override { return std::nullopt; }
    media::RecordClock::time_point started_at() const override { return media::RecordClock::now(); }
    // Negative until the first picture: with a start 137 ms ahead, a reading taken at once gives
    // -0.137.
    double elapsed_seconds() const override { return std::chrono::duration<double>(t->now() - start).count(); }
    bool has_stopped() const override { return false; }
    std::expected<media::RecordedFile, media::RecordError> stop() override {
        return std::unexpected(media::RecordError{});
    }
};

// The seconds a "M:SS", "MM:SS" or "Recording M:SS. Click to stop." text shows.
int shown_seconds(const std::string& text) {
    const std::size_t colon = text.find(':');
    // Looks backwards from the first colon, so the spaces after the time do not matter. In
    // "Recording 1:05. Click to stop." the colon is at 11 and the space at 9, so the minutes start
    // at 10 and the result is 65. Without a space the minutes start at 0. The text must hold a
    // colon and a time under an hour, as "1:00:00" would read as 60.
    const std::size_t from = text.find_last_of(' ', colon) == std::string::npos ? 0 : text.find_last_of(' ', colon) + 1;
    return std::stoi(text.substr(from, colon - from)) * 60 + std::stoi(text.substr(colon + 1, 2));
}

// Three displays are fed by one recorder that runs on the virtual clock, and they are compared at
// the same instants. A display that kept a count of its own would drift from the others around a
// change of second.
TEST(RecordingWindows, TheBarTheMainWindowAndTheTrayTipShowTheOneRecordingClock) {
    kittest::KitApp kit;
    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    gui::Entity<app::Vexel> entity = app::new_test_vexel(kit.t.app(), core::new_project("Clock"), fakes);
    const gui::WindowHandle main = kit.open({800, 600}, [] { return gui::AnyElement(gui::div().size_full()); });
    // Starts as a real tooltip for 0 s, so that it can be parsed even before the tray icon gets
    // its first update.
    std::string tip = platform::recording_tray_tooltip(0);
    vexeltest::update_view(kit.t.app(), entity, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        app::install_recording_windows(v, kit.t.app(), main);
        screen_rec_of(v).services.start_screen_recording = [&](const fs::path&,
                                                               bool) -> app::RecordingServices::RecorderResult {
            auto r = std::make_unique<ClockedScreen>();
            r->t = &kit.t;
            // The offset keeps the recorder's seconds apart from those counted from the start of
            // the capture, so a display that counted from the wrong moment would differ.
            r->start = kit.t.now() + 137ms;  // the first picture comes a little after the start
            return r;
        };
        screen_rec_of(v).services.start_tray_icon = [&]() -> std::optional<app::TrayIconHandle> {
            // There is no real icon behind the handle; the callback gets whole seconds and stores
            // the text that the tray would show.
            return app::TrayIconHandle{nullptr,
                                       [&](std::uint64_t seconds) { tip = platform::recording_tray_tooltip(seconds); }};
        };
        screen_rec_of(v).pending = core::RecordWith{false, false, false, false};
        app::start_recording(v);
        // Skips the count at once, which leaves only the 350 ms delay before the capture starts.
        app::start_now(v);
    });
    kit.t.run_until_parked();
    kit.t.advance_clock(350ms);
    kit.t.run_until_parked();
    ASSERT_TRUE(screen_rec_of(vexeltest::read_view(kit.t.app(), entity)).active);

    // Read at one instant every 10 ms: the recording bar, the main window's bar and the tray tip
    // show the same second, the one recorded rounded to the nearest (a timer's millisecond after each
    // half second aside).
    for (int step = 0; step < 470; ++step) {
        // The 470 steps cover 4.7 s, from -0.137 s to about 4.563 s of recording. The shown second
        // therefore changes five times, at 0.5, 1.5, 2.5, 3.5 and 4.5 s.
        kit.t.advance_clock(10ms);
        kit.t.run_until_parked();
        const app::Vexel& v = vexeltest::read_view(kit.t.app(), entity);
        const double elapsed = app::recording_elapsed(v);
        // bar_time_text() cuts fractions off, so the rounding to the nearest second has to be in
        // the elapsed value already.
        const std::string bar = app::bar_time_text(app::read_recording_bar(v, 0).elapsed);
        const std::string in_main = app::recording_bar_look(v).time;
        ASSERT_EQ(shown_seconds(bar), shown_seconds(in_main)) << bar << " and " << in_main << " at " << elapsed << " s";
        ASSERT_EQ(shown_seconds(bar), shown_seconds(tip)) << bar << " and \"" << tip << "\" at " << elapsed << " s";
        // Leaves out readings within 5 ms of a half second, where a display may not have changed
        // yet. With the 137 ms offset the steps fall on .493, which is checked, and .503, which is
        // not. Taking the floor keeps the fraction positive before the first picture: -0.137 gives
        // 0.863.
        if (std::abs(elapsed - std::floor(elapsed) - 0.5) > 0.005) {
            ASSERT_EQ(shown_seconds(bar), static_cast<int>(std::max(std::lround(elapsed), 0L)))
                << "at " << elapsed << " s";
        }
    }
    // Ends the recording while the test app is still there for the recorder to read its clock
    // from. This recorder's stop() answers with an error, so no asset is expected.
    vexeltest::update_view(kit.t.app(), entity,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { app::stop_recording(v); });
    kit.t.run_until_parked();
}

}  // namespace
}  // namespace recording_windows_test
