// The stage drawn in a headless window: the preview box's size, a real preview engine's picture of a
// generated video, requests to the engine, the transport row, the level meter, notices and the busy box.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/level_meter.hpp"
#include "app/ui/stage.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "gui/image_scaling.hpp"
#include "core/tests/ops_support.hpp"
#include "media/preview/copies.hpp"
#include "tests/support/media_fixtures.hpp"
#include "media/tests/probes.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"
#include "app/vexel/view/services.hpp"

namespace stage_ui_test {
namespace {

using namespace std::chrono_literals;
using namespace opstest;
using opstest::media;

core::Project with_video(double seconds = 2.0) {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, seconds, false);
    a.width = 320;
    a.height = 240;
    a.src = testsupport::video_file({.seconds = seconds}).string();
    p.assets.emplace("v", a);
    put(p, media("c1", "v1", 0.0, seconds));
    return p;
}

// A window whose whole content is the stage of one view, rendered the way the main window does.
struct StageWindow {
    kittest::KitApp k;
    gui::Entity<app::Vexel> view;
    int renders = 0;  // frames the window has drawn

    StageWindow(core::Project p, gui::Size size, float work_height, bool engine = false)
        : view(app::new_test_vexel(k.t.app(), std::move(p), {})) {
        with([&](app::Vexel& v) {
            frame_of(v).work_height = work_height;
            if (engine)
                stage_of(v).engine = std::make_shared<::media::PreviewEngine>(
                    ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
        });
        app::qa_clear_probes();
        k.open(size, [this] {
            gui::Window* w = gui::Window::current();
            w->note_rendered_entity(view.id());
            ++renders;
            return k.t.app().update(view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                app::qa_frame_begin();
                app::begin_render_pass(v);
                (void)app::request_stage_pictures(v);
                gui::AnyElement stage = app::render_stage(v, *w);
                app::end_render_pass(v);
                return gui::AnyElement(
                    gui::div().size_full().flex_row().child(std::move(stage)).child(app::qa_frame_end_element()));
            });
        });
        k.t.run_until_parked();
    }
    template <class F>
    void with(F f) {
        vexeltest::change_view(k.t.app(), view, [&](app::Vexel& v) { f(v); });
        k.t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(k.t.app(), view); }
    // Waits for the frame of the last request and hands it to the view (earlier ones are turned down).
    bool take_frame() {
        for (int i = 0; i < 4; ++i) {
            auto frame = stage_of(v()).engine->frames().recv_timeout(30s);
            if (!frame) return false;
            bool shown = false;
            with([&](app::Vexel& vx) { shown = app::take_preview_frame(vx, std::move(*frame)); });
            if (shown) return true;
        }
        return false;
    }
    gui::Bounds probe(const std::string& name) {
        const auto probes = app::qa_probe_snapshot();
        EXPECT_TRUE(probes.contains(name)) << name;
        return probes.contains(name) ? probes.at(name).full : gui::Bounds{};
    }
    // The share of pixels inside `b` brighter than near-black.
    double lit_share(const gui::Bounds& b) {
        const gui::BgraImage shot = k.t.snapshot();
        std::size_t lit = 0, all = 0;
        for (float y = b.top() + 4; y < b.bottom() - 4; y += 3)
            for (float x = b.left() + 4; x < b.right() - 4; x += 3) {
                const uint32_t p = guitest::pixel(shot, x, y);
                ++all;
                if (((p >> 16) & 0xFF) > 40 || ((p >> 8) & 0xFF) > 40 || (p & 0xFF) > 40) ++lit;
            }
        return all ? static_cast<double>(lit) / static_cast<double>(all) : 0.0;
    }
};

// Every answer of the preview engine, shown or not, retries the preview copies whose deletion had
// to wait.
TEST(StageAnswers, EachAnswerRetriesTheWaitingCopyDeletions) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "stage-prune";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "000000000000000a.mp4");
    std::ofstream(folder / "000000000000000a.mp4" / "inside") << "x";  // a name that cannot go yet
    auto settings = std::make_shared<::media::StorageSettings>(
        folder, 8ull << 30, [](const std::filesystem::path&) { return std::optional<uint64_t>(); });
    auto copies = ::media::start_preview_copy_workers(settings);
    ASSERT_TRUE(copies) << copies.error();
    app::TestView v = app::TestView(empty_project());
    stage_of(v).copies = std::shared_ptr<::media::PreviewCopies>(std::move(*copies));
    stage_of(v).engine = std::make_shared<::media::PreviewEngine>(
        ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
    EXPECT_FALSE(stage_of(v).copies->delete_or_defer(folder / "000000000000000a.mp4"));
    ASSERT_EQ(stage_of(v).copies->pending_deletion_count(), 1u);
    std::filesystem::remove(folder / "000000000000000a.mp4" / "inside");
    (void)app::take_preview_frame(v, ::media::PreviewFrame{});
    EXPECT_EQ(stage_of(v).copies->pending_deletion_count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder / "000000000000000a.mp4"));
}

TEST(StageWindow, ThePreviewBoxTakesTheSizeOfTheStageTable) {
    struct Case {
        float work_height;
        float w, h;
        bool transport;
    };
    for (const Case c : {Case{1200, 802.0f * 1080 / 1920, 802, true}, Case{900, 488.25f, 868, false}}) {
        StageWindow s(empty_project(), {1200, 900}, c.work_height);
        const gui::Bounds preview = s.probe("preview");
        // The probe reports the box inside its 1 px border.
        EXPECT_NEAR(preview.size.width + 2, c.w, 0.6) << c.work_height;
        EXPECT_NEAR(preview.size.height + 2, c.h, 0.6) << c.work_height;
        EXPECT_NEAR(preview.left() - 1, (1200 - c.w) / 2, 0.6);
        EXPECT_EQ(app::qa_probe_snapshot().contains("play"), c.transport);
        EXPECT_TRUE(app::qa_probe_snapshot().contains("stage"));
    }
}

TEST(StageWindow, AGeneratedVideoShowsOnceItsFrameArrivesAndACopyNeverBlanksIt) {
    StageWindow s(with_video(), {600, 500}, 1200, true);
    // The first render asks at the unmeasured size; the measured one asks again at its quality.
    const std::uint64_t sent = stage_of(s.v()).requests_sent;
    EXPECT_GE(sent, 1u);
    EXPECT_EQ(stage_of(s.v()).engine->render_height(), 720u);
    const gui::Bounds preview = s.probe("preview");
    EXPECT_LT(s.lit_share(preview), 0.01);  // black until the picture comes
    ASSERT_TRUE(s.take_frame());
    // The 4:3 picture fills the width of the tall box: about 42 % of it.
    EXPECT_GT(s.lit_share(preview), 0.3);

    // An unchanged render asks for nothing; a new quality asks once.
    s.with([](app::Vexel&) {});
    EXPECT_EQ(stage_of(s.v()).requests_sent, sent);
    s.with([](app::Vexel& v) { stage_of(v).ui_scale_milli = 2000; });
    EXPECT_EQ(stage_of(s.v()).requests_sent, sent + 1);
    EXPECT_EQ(stage_of(s.v()).engine->render_height(), 1080u);
    ASSERT_TRUE(s.take_frame());
    s.with([](app::Vexel&) {});
    EXPECT_EQ(stage_of(s.v()).requests_sent, sent + 1);

    // A finished preview copy asks exactly once more and keeps the picture until the new one comes.
    s.with([](app::Vexel& v) { app::preview_copy_finished(v); });
    EXPECT_EQ(stage_of(s.v()).requests_sent, sent + 2);
    EXPECT_GT(s.lit_share(preview), 0.3);
    s.with([](app::Vexel&) {});
    EXPECT_EQ(stage_of(s.v()).requests_sent, sent + 2);
    ASSERT_TRUE(s.take_frame());
    EXPECT_GT(s.lit_share(preview), 0.3);
}

TEST(StageWindow, TheViewsFrameTaskBringsThePictureByItself) {
    StageWindow s(with_video(), {600, 500}, 1200, true);
    s.with([](app::Vexel& v) { app::start_preview_loop(v); });
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    while (stage_of(s.v()).shown.images.empty() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(10ms);
        s.k.t.run_until_parked();
    }
    ASSERT_FALSE(stage_of(s.v()).shown.images.empty());
    EXPECT_GT(s.lit_share(s.probe("preview")), 0.3);
}

TEST(StageWindow, ANewPictureArrivesScaledToTheBoxItsLayerWasPaintedIn) {
    // A clip zoomed past four frames' size: the engine draws it at its reader's size, not at the
    // export's (which the stage would paint pixel for pixel), and the stage scales it.
    core::Project zoomed = with_video();
    core::MediaClip clip = media("c1", "v1", 0.0, 2.0);
    clip.transform.scale = 4.0;
    put(zoomed, clip);
    StageWindow s(std::move(zoomed), {600, 500}, 1200, true);
    s.with([](app::Vexel& v) { app::start_preview_loop(v); });
    const auto shown_id = [&]() -> std::uint64_t {
        const auto& images = stage_of(s.v()).shown.images;
        return images.empty() || !images[0].image ? 0 : images[0].image->id();
    };
    const auto wait_for_picture_other_than = [&](std::uint64_t old) {
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        while ((shown_id() == 0 || shown_id() == old) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(10ms);
            s.k.t.run_until_parked();
        }
        return shown_id() != 0 && shown_id() != old;
    };
    ASSERT_TRUE(wait_for_picture_other_than(0));
    // The first picture is scaled as it is painted; painted so again, the window keeps a scaled copy
    // for later frames. (A second answer of the engine may have come meanwhile, already scaled.)
    s.with([](app::Vexel&) {});
    s.with([](app::Vexel&) {});
    const gui::Image first = stage_of(s.v()).images.at(shown_id());
    const std::optional<gui::DeviceBox> box = gui::last_painted_box(first);
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->width, first.width()) << "the engine's picture is not at its box's size";
    EXPECT_NE(gui::scaled_copy(first, *box), nullptr);
    const std::uint64_t resampled = gui::resampled_paints();
    EXPECT_GE(resampled, 1u);

    // Another time: its picture comes already scaled for that box, and painting it is a plain copy.
    const std::uint64_t before = shown_id();
    s.with([](app::Vexel& v) { playback_of(v).playhead = 1.0; });
    ASSERT_TRUE(wait_for_picture_other_than(before));
    s.with([](app::Vexel&) {});
    const gui::Image second = stage_of(s.v()).images.at(shown_id());
    EXPECT_NE(gui::scaled_copy(second, *box), nullptr);
    EXPECT_EQ(gui::last_painted_box(second), box);
    EXPECT_EQ(gui::resampled_paints(), resampled);
    EXPECT_GT(s.lit_share(s.probe("preview")), 0.3);

    // Two frames queued while the window was busy: the newest is the one made ready and painted.
    std::vector<::media::PreviewLayer> at_1_5, at_1_7;
    vexeltest::update_view(s.k.t.app(), s.view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        at_1_5 = app::wanted_pictures_of_layers(*app::cached_layers(v), 1.5);
        at_1_7 = app::wanted_pictures_of_layers(*app::cached_layers(v), 1.7);
        playback_of(v).playhead = 1.7;
    });
    ::media::PreviewEngine& engine = *stage_of(s.v()).engine;
    const auto wait_for_queued = [&](std::size_t n) {
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        while (engine.frames().size() < n && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(5ms);
        return engine.frames().size() == n;
    };
    engine.send_layers(at_1_5);
    ASSERT_TRUE(wait_for_queued(1));
    engine.send_layers(at_1_7);
    ASSERT_TRUE(wait_for_queued(2));
    const std::uint64_t third = shown_id();
    ASSERT_TRUE(wait_for_picture_other_than(third));
    EXPECT_NEAR(stage_of(s.v()).shown.images[0].time, 1.7, 0.05);
    EXPECT_EQ(gui::resampled_paints(), resampled) << "the newest picture arrived scaled";
    EXPECT_GT(s.lit_share(s.probe("preview")), 0.3);
}

// Playback asks for a picture every 60 Hz tick, and the engine answers each ask; an answer that
// holds the picture already shown draws nothing, the next picture of the source is drawn.
TEST(StageWindow, AnAnswerWithThePictureAlreadyShownDrawsNothing) {
    StageWindow s(with_video(), {600, 500}, 1200, true);
    s.with([](app::Vexel& v) { app::start_preview_loop(v); });
    ::media::PreviewEngine& engine = *stage_of(s.v()).engine;
    const auto shown_id = [&]() -> std::uint64_t {
        const auto& images = stage_of(s.v()).shown.images;
        return images.empty() || !images[0].image ? 0 : images[0].image->id();
    };
    // Asks for the picture at `t` and waits until the window took the answer.
    const auto ask = [&](double t) {
        std::vector<::media::PreviewLayer> layers;
        vexeltest::update_view(s.k.t.app(), s.view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            layers = app::wanted_pictures_of_layers(*app::cached_layers(v), t);
            playback_of(v).playhead = t;
        });
        engine.send_layers(layers);
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < give_up) {
            s.k.t.run_until_parked();
            if (engine.frames().size() == 0 && !stage_of(s.v()).shown.layers.empty() &&
                std::abs(stage_of(s.v()).shown.layers[0].source_time - layers[0].source_time) < 1e-9)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    };
    ASSERT_TRUE(ask(1.0 + 0.2 / 30));
    const std::uint64_t first = shown_id();
    ASSERT_NE(first, 0u);
    const int renders = s.renders;
    ASSERT_TRUE(ask(1.0 + 0.7 / 30));  // the same picture of the source
    EXPECT_EQ(shown_id(), first);
    EXPECT_EQ(s.renders, renders) << "an answer with nothing new drew the window";
    ASSERT_TRUE(ask(1.0 + 1.2 / 30));  // the next one
    EXPECT_NE(shown_id(), first);
    EXPECT_GT(s.renders, renders);
    EXPECT_GT(s.lit_share(s.probe("preview")), 0.3);
}

// Playing, each tick asks for the picture of its moment itself and leaves the drawing to the
// answer: a new picture costs one window frame, an answer with the picture already shown draws
// nothing unless the playhead moved by a pixel meanwhile.
TEST(StageWindow, APlaybackTickDrawsOnlyWhatItMoves) {
    StageWindow s(with_video(), {600, 500}, 1200, true);
    std::vector<base::Sender<app::PlaybackTick>> tickers;
    s.with([&](app::Vexel& v) {
        app::start_preview_loop(v);
        playback_of(v).start_ticker =
            [&](base::Sender<app::PlaybackTick> tx) -> std::expected<base::Thread, std::string> {
            tickers.push_back(std::move(tx));
            return base::Thread{};
        };
        timeline_of(v).timeline_zoom = 1.0f;  // a pixel a second
        timeline_of(v).timeline_scroll_x = 0.0f;
        playback_of(v).playhead = 1.0 + 0.02 / 30;  // just past the start of a source picture
        app::start_playback(v, 1.0);
    });
    ASSERT_EQ(tickers.size(), 1u);
    ::media::PreviewEngine& engine = *stage_of(s.v()).engine;
    // Moves the clock, ticks, and waits until the window took the answer for the new moment, or the
    // tick kept the pictures shown (`held`: it asked for nothing).
    bool held = false;
    const auto tick_after = [&](std::chrono::nanoseconds d) {
        s.k.t.advance_clock(d);
        const std::uint64_t holds = stage_of(s.v()).moments_held, sent = stage_of(s.v()).requests_sent;
        (void)tickers.back().try_send(app::PlaybackTick{});
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < give_up) {
            s.k.t.run_until_parked();
            held = stage_of(s.v()).moments_held != holds && stage_of(s.v()).requests_sent == sent;
            const auto& shown = stage_of(s.v()).shown.layers;
            if (engine.frames().size() == 0 && !shown.empty() &&
                (held || std::abs(shown[0].source_time - playback_of(s.v()).playhead) < 1e-9))
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    };
    const auto shown_id = [&]() -> std::uint64_t {
        const auto& images = stage_of(s.v()).shown.images;
        return images.empty() || !images[0].image ? 0 : images[0].image->id();
    };
    ASSERT_TRUE(tick_after(0ms));
    ASSERT_TRUE(playback_of(s.v()).playing);

    // The next picture of the source: one window frame, drawn by its arrival.
    int renders = s.renders;
    std::uint64_t picture = shown_id();
    ASSERT_TRUE(tick_after(std::chrono::nanoseconds(1'000'000'000 / 30)));
    EXPECT_FALSE(held);
    EXPECT_NE(shown_id(), picture);
    EXPECT_EQ(s.renders, renders + 1);

    // Within the same picture of the source and the same pixel: nothing is drawn.
    renders = s.renders;
    picture = shown_id();
    ASSERT_TRUE(tick_after(std::chrono::nanoseconds(1'000'000'000 / 300)));
    EXPECT_TRUE(held) << "a tick within the picture shown asked for it again";
    EXPECT_EQ(shown_id(), picture);
    EXPECT_EQ(s.renders, renders) << "a tick that moved nothing drew the window";

    // The playhead crossing pixels moves with the pictures: soon after one was drawn it waits for
    // the next rather than drawing the window once more between two pictures.
    s.with([](app::Vexel& v) { timeline_of(v).timeline_zoom = 3000.0f; });
    renders = s.renders;
    ASSERT_TRUE(tick_after(1ms));  // three pixels
    EXPECT_EQ(shown_id(), picture);
    EXPECT_EQ(s.renders, renders) << "the playhead drew a window frame between two pictures";

    // When no new picture comes for a picture's time, it moves by itself (here late in the same
    // source picture, 30.3 ms after the last drawing).
    ASSERT_TRUE(tick_after(26ms));
    EXPECT_EQ(shown_id(), picture);
    EXPECT_EQ(s.renders, renders + 1);
    s.with([](app::Vexel& v) { app::stop_playback(v); });
}

TEST(StageWindow, TheBusyPillStandsOverAPlayingVideoAndCancels) {
    StageWindow s(with_video(), {900, 700}, 1200, true);
    ASSERT_TRUE(s.take_frame());
    s.with([](app::Vexel& v) {
        playback_of(v).playing = true;
        // A narration of one part: its line fits the preview.
        voice_of(v).job = app::NarrationJob{project_of(v).id, "n.wav", std::make_shared<std::atomic<bool>>(false),
                                            std::make_shared<app::NarrationCells>()};
    });
    const gui::Bounds bar = s.probe("busy-bar");
    const gui::Bounds preview = s.probe("preview");
    EXPECT_TRUE(preview.contains(bar.origin));
    EXPECT_NEAR(bar.top(), 91.0f, 0.5f);  // inside the pill's border
    const gui::BgraImage shot = s.k.t.snapshot();
    EXPECT_EQ(guitest::pixel(shot, bar.left() + 8, bar.top() + bar.size.height / 2), 0xFF252932u);
    const gui::Bounds cancel = guitest::bounds(s.k.t, "busy-cancel");
    s.k.t.click(cancel.center());
    EXPECT_EQ(status_of(s.v()).text, app::cancelled_text);
    EXPECT_FALSE(app::busy_label(s.v()).has_value());
    // The voice clean-up's Cancel says what it did instead of the general word.
    s.with([](app::Vexel& v) {
        status_of(v).text.clear();
        voice_waits_of(v).pending = voice_waits_of(v).total = 1;
    });
    s.k.t.click(guitest::bounds(s.k.t, "busy-cancel").center());
    EXPECT_EQ(status_of(s.v()).text, "Cancelled. Clean up voice is off for those clips.");
    // A clip tool's job (its own slot) stops with the same word as the others.
    s.with([](app::Vexel& v) {
        status_of(v).text.clear();
        clip_tools_of(v).colour_fix = gui::Task<void>{};
    });
    EXPECT_EQ(app::busy_label(s.v())->text, app::colour_busy_text);
    s.k.t.click(guitest::bounds(s.k.t, "busy-cancel").center());
    EXPECT_FALSE(clip_tools_of(s.v()).colour_fix);
    EXPECT_EQ(status_of(s.v()).text, app::cancelled_text);
    // Listening stands in the pill with its percentage. Its Cancel stops it: with no word heard
    // nothing changed; with words heard they stay as one Undo step, and the stop says so itself.
    s.with([](app::Vexel& v) {
        status_of(v).text.clear();
        captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::Listening, 0.42};
    });
    EXPECT_EQ(app::busy_label(s.v()), (app::BusyJob{0, "Listening to the speech\u2026 42%"}));
    s.k.t.click(guitest::bounds(s.k.t, "busy-cancel").center());
    EXPECT_FALSE(app::listening(s.v()));
    EXPECT_EQ(status_of(s.v()).text, app::cancelled_text);
    const std::size_t undo = history_of(s.v()).undo.size();
    s.with([](app::Vexel& v) {
        captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::Listening, 0.5};
        captions_of(v).listening.snapshot = project_of(v);
        project_of(v).name = "Heard";  // stands for the words stored so far
    });
    s.k.t.click(guitest::bounds(s.k.t, "busy-cancel").center());
    EXPECT_FALSE(app::listening(s.v()));
    EXPECT_EQ(status_of(s.v()).text, app::stopped_kept_text);
    EXPECT_EQ(history_of(s.v()).undo.size(), undo + 1);
    EXPECT_FALSE(app::busy_label(s.v()).has_value());
}

TEST(StageWindow, TransportPlaysSeeksAndShowsTheTime) {
    StageWindow s(with_video(), {900, 700}, 1200);
    s.k.t.click(guitest::bounds(s.k.t, "play").center());
    EXPECT_TRUE(playback_of(s.v()).playing);
    s.with([](app::Vexel& v) {
        app::stop_playback(v);
        playback_of(v).playhead = 1.2;
    });
    s.k.t.click(guitest::bounds(s.k.t, "to-start").center());
    EXPECT_EQ(playback_of(s.v()).playhead, 0.0);
    s.k.t.click(guitest::bounds(s.k.t, "to-end").center());
    EXPECT_EQ(playback_of(s.v()).playhead, 2.0);
    // Full screen flips both ways.
    s.k.t.click(guitest::bounds(s.k.t, "big-preview").center());
    EXPECT_TRUE(frame_of(s.v()).big_preview);
    s.k.t.click(guitest::bounds(s.k.t, "big-preview").center());
    EXPECT_FALSE(frame_of(s.v()).big_preview);

    // "to-end" of an empty project stays at 0, and the empty project asks for files.
    StageWindow empty(empty_project(), {900, 700}, 1200);
    empty.k.t.click(guitest::bounds(empty.k.t, "to-end").center());
    EXPECT_EQ(playback_of(empty.v()).playhead, 0.0);
    EXPECT_TRUE(empty.k.t.main_window().bounds_of("stage-import").has_value());
    empty.k.t.click(guitest::bounds(empty.k.t, "stage-import").center());  // no file windows: nothing
    EXPECT_EQ(imports_of(empty.v()).pending_imports, 0u);
}

TEST(StagePrelude, AsksForThePictureAndOpensTheNextClipsSourceAhead) {
    core::Project p = with_video();
    core::MediaClip second = media("c2", "v1", 2.0, 1.0);
    second.source_in = 0.5;
    put(p, second);
    app::TestView v = app::TestView(std::move(p));
    stage_of(v).engine = std::make_shared<::media::PreviewEngine>(
        ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
    playback_of(v).playhead = 0.5;
    app::stage_prelude(v, 2.0f);
    EXPECT_EQ(stage_of(v).ui_scale_milli, 2000u);
    EXPECT_EQ(stage_of(v).requests_sent, 1u);
    const auto& ahead = ::media::TestProbe::last_prefetch(*stage_of(v).engine);
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_DOUBLE_EQ(ahead[0].time, 0.5);
}

// A sound whose clock the test sets.
class HeardAt final : public app::PlaybackSound {
public:
    void play(double, std::vector<::media::MixSource>) override {}
    void stop() override {}
    std::optional<double> clock() const override { return heard; }
    bool has_device() const override { return true; }
    std::pair<float, float> take_levels() override { return {0.0f, 0.0f}; }
    std::optional<double> heard;
};

// A view playing with sound through a real decoder, with a sound whose heard clock the test sets.
struct PlayingWithSound {
    app::TestView v = app::TestView(with_video());
    std::shared_ptr<HeardAt> sound = std::make_shared<HeardAt>();
    PlayingWithSound() {
        stage_of(v).engine = std::make_shared<::media::PreviewEngine>(
            ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
        app::attach_playback_sound(v, sound);
        playback_of(v).playing = true;
        playback_of(v).with_sound = true;
    }
    double shown_time() const {
        return stage_of(v).shown.layers.empty() ? -1.0 : stage_of(v).shown.layers[0].source_time;
    }
};

// Playing with sound, an answer that arrives more than 45 ms after the sound of its moment was
// heard is left out and the stage keeps the picture before; one in time is shown, and so is a late
// one once the picture kept lies far behind the sound (the stage would stand still). (Its moment
// lies a little past the playhead once answers have come late: the stage then asks ahead.)
TEST(StagePictures, WhilePlayingWithSoundAPictureFarBehindItsSoundIsLeftOut) {
    PlayingWithSound f;
    app::Vexel& v = f.v;
    const std::shared_ptr<HeardAt>& sound = f.sound;
    const auto shown_time = [&] { return f.shown_time(); };
    const struct {
        double at;
        double behind;  // seconds the sound heard is past the answer's moment when it arrives
        bool shown;
    } cases[] = {{0.5, 0.01, true}, {1.0, 0.04, true}, {1.05, 0.06, false}, {1.9, 0.3, true}};
    double last_shown = -1.0;
    for (const auto& c : cases) {
        playback_of(v).playhead = c.at;
        ASSERT_TRUE(app::request_stage_pictures(v)) << c.at;
        auto answer = stage_of(v).engine->frames().recv_timeout(30s);
        ASSERT_TRUE(answer && !answer->layers.empty()) << c.at;
        const double moment = answer->layers[0].source_time;
        EXPECT_GE(moment, c.at) << c.at;
        sound->heard = moment + c.behind;
        EXPECT_EQ(app::take_preview_frame(v, std::move(*answer)), c.shown) << c.at;
        if (c.shown) last_shown = moment;
        EXPECT_DOUBLE_EQ(shown_time(), last_shown) << c.at;
    }
}

// A loaded machine: every answer arrives 80 ms after the sound of the moment it was asked for was
// heard. The stage learns that and asks its pictures ahead of the playhead, so after the first
// answer each picture comes within 45 ms of its sound and is shown, rather than all being left out
// and the stage standing still. Once the answers come at once, the lead comes down again without the
// time asked for ever stepping back.
TEST(StagePictures, PlayingWithSoundOnASlowMachineThePicturesCatchUpWithTheirSound) {
    PlayingWithSound f;
    app::Vexel& v = f.v;
    const std::shared_ptr<HeardAt>& sound = f.sound;
    const auto shown_time = [&] { return f.shown_time(); };
    // One answer for the playhead at `at`, heard `late` seconds after `at` when it arrives: whether
    // it was shown, and the source time it was drawn for.
    const auto answer_at = [&](double at, double late) -> std::optional<std::pair<bool, double>> {
        playback_of(v).playhead = at;
        sound->heard = at;
        if (!app::request_stage_pictures(v)) return std::nullopt;
        auto answer = stage_of(v).engine->frames().recv_timeout(30s);
        if (!answer) return std::nullopt;
        const double asked = answer->layers.empty() ? -1.0 : answer->layers[0].source_time;
        sound->heard = at + late;
        return std::pair{app::take_preview_frame(v, std::move(*answer)), asked};
    };
    int shown = 0;
    double asked_before = -1.0;
    for (int i = 0; i < 10; ++i) {
        const double at = 0.1 + 0.1 * i;
        const auto answer = answer_at(at, 0.08);
        ASSERT_TRUE(answer) << at;
        EXPECT_GT(answer->second, asked_before) << at;
        asked_before = answer->second;
        if (i == 0) continue;  // the first comes before anything was learned
        EXPECT_TRUE(answer->first) << at << ": a picture came " << 1000.0 * (at + 0.08 - answer->second)
                                   << " ms after its sound and was left out";
        shown += answer->first ? 1 : 0;
        if (answer->first) {
            EXPECT_NEAR(shown_time(), at + 0.08, app::picture_behind_sound_limit) << at;
        }
    }
    EXPECT_EQ(shown, 9);
    EXPECT_NEAR(asked_before - 1.0, 0.08, 0.01) << "the pictures are asked for as far ahead as they come late";
    // Answers in time again: the lead falls, and each picture asked for still lies past the last.
    for (int i = 0; i < 5; ++i) {
        const double at = 1.1 + 0.1 * i;
        const auto answer = answer_at(at, 0.0);
        ASSERT_TRUE(answer) << at;
        EXPECT_TRUE(answer->first) << at;
        EXPECT_GT(answer->second, asked_before) << at;
        asked_before = answer->second;
    }
    EXPECT_LT(asked_before - 1.5, 0.01);
    // Late again, then the playhead is put back a little (a short loop's start, a click on the ruler
    // behind it): the pictures follow it back at once instead of holding the last one asked for.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(answer_at(1.6 + 0.1 * i, 0.08));
    const auto back = answer_at(1.7, 0.08);
    ASSERT_TRUE(back) << "no picture was asked for after the jump: the stage held the last one asked for";
    EXPECT_LT(back->second, 1.7 + app::most_picture_lead / 2) << "the stage held a picture from before the jump";
    // A new play starts without a lead.
    app::start_playback(v, 1.0);
    const auto first = answer_at(1.3, 0.0);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->second, 1.3, 1e-9);
}

// The window puts a picture on screen some time after it arrives (a loaded machine presents late).
// Each picture's lateness is counted as the window presents it; a picture that would be shown more
// than 45 ms after its sound (as late as it arrives, plus the present's delay as last measured) is
// left out, and the next one that would be in time is shown; unless the picture on screen already
// lies far behind the sound, when a late one still moves the stage on.
TEST(StagePictures, LatenessCountsAsShownAndAPictureThatWouldBeShownLateIsLeftOut) {
    PlayingWithSound f;
    app::Vexel& v = f.v;
    static std::vector<std::pair<double, bool>> told;  // the QA counters' reports: seconds, left out
    told.clear();
    app::listen_to_pictures_behind_sound([](double seconds, bool left_out) { told.emplace_back(seconds, left_out); });
    int pictures_on_screen = 0;
    services_of(v).picture_shown = [&](std::uint64_t) { ++pictures_on_screen; };
    const struct {
        double at;
        double arrives;   // seconds the sound is past the picture's moment when it arrives
        double presents;  // seconds of sound between its arrival and the window's next present
        bool shown;
        double told;  // the lateness reported: as shown, or as it would have been shown
    } steps[] = {
        {0.5, 0.02, 0.04, true, 0.06},    // in time on arrival; 60 ms late on screen, and counted so
        {0.55, 0.02, 0.04, false, 0.06},  // would be shown 60 ms late: left out
        {0.6, -0.03, 0.04, true, 0.01},   // early enough for the slow present
        {0.65, 0.03, 0.0, false, 0.07},   // the delay is still expected: left out
        {0.7, 0.0, 0.0, true, 0.0},       // a quick present lowers what is expected of the next
        {0.75, 0.02, 0.0, true, 0.02},    // in time only once less is expected
        {0.8, 0.07, 0.0, false, 0.08},    // late while the picture on screen is near its sound: left out
        {0.85, 0.07, 0.0, true, 0.07},    // late, but the stage would stand still: shown
    };
    double on_screen = -1.0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        playback_of(v).playhead = s.at;
        f.sound->heard = s.at;
        ASSERT_TRUE(app::request_stage_pictures(v));
        auto answer = stage_of(v).engine->frames().recv_timeout(30s);
        ASSERT_TRUE(answer && !answer->layers.empty());
        const double moment = answer->layers[0].source_time;
        f.sound->heard = moment + s.arrives;
        told.clear();
        const int before = pictures_on_screen;
        EXPECT_EQ(app::take_preview_frame(v, std::move(*answer)), s.shown);
        if (s.shown) {
            EXPECT_TRUE(told.empty()) << "counted as it arrived, " << 1000.0 * told.front().first << " ms";
            EXPECT_EQ(pictures_on_screen, before) << "counted on screen before the window presented it";
        }
        *f.sound->heard += s.presents;
        app::stage_frame_presented(v);
        if (s.shown) on_screen = moment;
        EXPECT_DOUBLE_EQ(f.shown_time(), on_screen);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NEAR(told[0].first, s.told, 1e-6);
        EXPECT_EQ(told[0].second, !s.shown) << "left out";
        EXPECT_EQ(pictures_on_screen, before + (s.shown ? 1 : 0));
        app::stage_frame_presented(v);  // a frame with nothing new counts nothing
        EXPECT_EQ(told.size(), 1u);
    }
    app::listen_to_pictures_behind_sound(nullptr);
}

// A scrub outrunning the decoder: each answer comes after the playhead moved on. The stage shows a
// late answer when it lies nearer the playhead than the shown picture, turns down a farther one, and
// ends on the exact picture of where the playhead rests.
TEST(StagePictures, ALateAnswerNearerThePlayheadIsShownAndTheRestingOneIsExact) {
    app::TestView v = app::TestView(with_video());
    stage_of(v).engine = std::make_shared<::media::PreviewEngine>(
        ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
    const auto answer_at = [&](double t) {
        playback_of(v).playhead = t;
        EXPECT_TRUE(app::request_stage_pictures(v));
        return stage_of(v).engine->frames().recv_timeout(30s);
    };
    const auto shown_time = [&] {
        return stage_of(v).shown.layers.empty() ? -1.0 : stage_of(v).shown.layers[0].source_time;
    };
    auto late = answer_at(1.5);
    ASSERT_TRUE(late);
    playback_of(v).playhead = 0.5;
    ASSERT_TRUE(app::request_stage_pictures(v));
    EXPECT_TRUE(app::take_preview_frame(v, std::move(*late))) << "nothing was shown: the late answer is nearer";
    EXPECT_DOUBLE_EQ(shown_time(), 1.5);
    auto exact = stage_of(v).engine->frames().recv_timeout(30s);
    ASSERT_TRUE(exact);
    EXPECT_TRUE(app::take_preview_frame(v, std::move(*exact)));
    EXPECT_DOUBLE_EQ(shown_time(), 0.5);

    // Out to 1.9 and back to 0.6: the answer for 1.9 lies farther than the picture of 0.5.
    auto farther = answer_at(1.9);
    ASSERT_TRUE(farther);
    playback_of(v).playhead = 0.6;
    ASSERT_TRUE(app::request_stage_pictures(v));
    EXPECT_FALSE(app::take_preview_frame(v, std::move(*farther)));
    EXPECT_DOUBLE_EQ(shown_time(), 0.5);
    auto rest = stage_of(v).engine->frames().recv_timeout(30s);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(app::take_preview_frame(v, std::move(*rest)));
    EXPECT_DOUBLE_EQ(shown_time(), 0.6);
    EXPECT_EQ(stage_of(v).engine->frames().size(), 0u);
}

// What an open holds for its first picture (the timeline's pictures and peaks, the preview copies)
// waits until the window has put that picture on screen: the frames drawn while it is decoded, and
// its arrival, are no reason to start them.
TEST(StagePictures, WhatWaitsForTheFirstPictureStartsOnceItIsOnScreen) {
    app::TestView v = app::TestView(with_video());
    stage_of(v).engine = std::make_shared<::media::PreviewEngine>(
        ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
    app::hold_timeline_pictures(v);
    playback_of(v).playhead = 0.5;
    ASSERT_TRUE(app::request_stage_pictures(v));
    app::stage_frame_presented(v);
    EXPECT_TRUE(timeline_of(v).pictures_held_since) << "released by a frame drawn before the picture came";
    auto answer = stage_of(v).engine->frames().recv_timeout(30s);
    ASSERT_TRUE(answer);
    ASSERT_TRUE(app::take_preview_frame(v, std::move(*answer)));
    EXPECT_TRUE(timeline_of(v).pictures_held_since) << "released as the picture came, before it was on screen";
    app::stage_frame_presented(v);
    EXPECT_FALSE(timeline_of(v).pictures_held_since);
}

// While playing, the pictures come from those the decoder converted ahead; once stopped, the same
// moment is asked for again and the stage shows what a decoder that never ran ahead shows.
TEST(StagePictures, PlaybackTakesPicturesConvertedAheadAndTheStoppedPictureIsExact) {
    const core::Project project = with_video();
    app::TestView v = app::TestView(project);
    app::TestView rest = app::TestView(project);
    for (app::Vexel* x : {&*v, &*rest})
        stage_of(*x).engine = std::make_shared<::media::PreviewEngine>(
            ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
    const auto show = [](app::Vexel& x, double t) {
        playback_of(x).playhead = t;
        EXPECT_TRUE(app::request_stage_pictures(x));
        auto frame = stage_of(x).engine->frames().recv_timeout(30s);
        return frame && app::take_preview_frame(x, std::move(*frame));
    };
    const auto& shared = *stage_of(v).engine->shared();
    playback_of(v).playing = true;
    ASSERT_TRUE(show(v, 0.5));
    EXPECT_TRUE(stage_of(v).engine->last_ahead());
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    while (shared.pictures_ahead.load() == 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    ASSERT_GT(shared.pictures_ahead.load(), 0u);
    const std::uint64_t taken = shared.taken_ahead.load();
    ASSERT_TRUE(show(v, 0.5 + 1.0 / 30.0));
    EXPECT_GT(shared.taken_ahead.load(), taken);

    // Stopped there: the list that did not change goes once more, for the exact picture.
    app::stop_playback(v);
    const std::uint64_t sent = stage_of(v).requests_sent;
    EXPECT_TRUE(app::request_stage_pictures(v));
    EXPECT_EQ(stage_of(v).requests_sent, sent + 1);
    auto stopped = stage_of(v).engine->frames().recv_timeout(30s);
    ASSERT_TRUE(stopped);
    (void)app::take_preview_frame(v, std::move(*stopped));
    EXPECT_FALSE(app::request_stage_pictures(v));
    ASSERT_TRUE(show(rest, 0.5 + 1.0 / 30.0));
    ASSERT_EQ(stage_of(v).shown.images.size(), 1u);
    ASSERT_EQ(stage_of(rest).shown.images.size(), 1u);
    const auto a = stage_of(v).shown.images[0].image->pixels(), b = stage_of(rest).shown.images[0].image->pixels();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
    EXPECT_DOUBLE_EQ(stage_of(v).shown.images[0].time, stage_of(rest).shown.images[0].time);
}

// Playing a 30 fps clip with ticks twice as fast: a tick within the frame shown asks for nothing
// and the stage keeps its picture; the next frame, a jump, the next clip, an edit and stopping each
// ask again, and the pictures are those a decoder asked afresh for each moment shows.
TEST(StagePictures, PlaybackAsksAgainOnlyWhenTheMomentsPicturesMayDiffer) {
    core::Project project = with_video(3.0);
    core::MediaClip second = media("c2", "v1", 1.5, 1.5);
    second.source_in = 0.2;
    put(project, media("c1", "v1", 0.0, 1.5));
    put(project, second);
    app::TestView v = app::TestView(project);
    stage_of(v).engine = std::make_shared<::media::PreviewEngine>(
        ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
    playback_of(v).playing = true;
    // The time and width of the picture a decoder asked afresh, at rest, shows at `t`.
    const auto fresh = [&](double t) {
        app::TestView rest = app::TestView(project_of(v));
        stage_of(rest).engine = std::make_shared<::media::PreviewEngine>(
            ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
        playback_of(rest).playhead = t;
        EXPECT_TRUE(app::request_stage_pictures(rest));
        auto frame = stage_of(rest).engine->frames().recv_timeout(30s);
        if (!frame || !app::take_preview_frame(rest, std::move(*frame))) return std::pair(-1.0, 0u);
        const ::media::LayerImage& shown = stage_of(rest).shown.images.at(0);
        return std::pair(shown.time, shown.image->width());
    };
    const auto shown_time = [&] { return stage_of(v).shown.images.empty() ? -1.0 : stage_of(v).shown.images[0].time; };
    // One tick: whether it asked; when it did, the answer is taken.
    const auto tick = [&](double t) {
        playback_of(v).playhead = t;
        const std::uint64_t sent = stage_of(v).requests_sent, held = stage_of(v).moments_held;
        const bool asked = app::request_stage_pictures(v);
        EXPECT_EQ(stage_of(v).requests_sent, sent + (asked ? 1 : 0)) << t;
        EXPECT_EQ(stage_of(v).moments_held, held + (asked || !playback_of(v).playing ? 0 : 1)) << t;
        if (asked) {
            auto frame = stage_of(v).engine->frames().recv_timeout(30s);
            EXPECT_TRUE(frame && app::take_preview_frame(v, std::move(*frame))) << t;
        }
        return asked;
    };
    struct Step {
        double t;
        bool asks;
        const char* what;
    };
    const Step steps[] = {
        {0.5, true, "the first picture"},
        {0.5 + 1.0 / 60.0, false, "half a frame on"},
        {0.5 + 1.0 / 30.0, true, "the next frame"},
        {0.5 + 1.0 / 30.0 + 1.0 / 60.0, false, "half a frame on"},
        {1.2, true, "a jump"},
        {1.2 + 1.0 / 90.0, false, "a third of a frame on"},
        {1.49, true, "the clip's last frame"},
        {1.51, true, "the next clip"},
        {1.52, false, "within its first frame"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(tick(s.t), s.asks) << s.what;
        EXPECT_DOUBLE_EQ(shown_time(), fresh(s.t).first) << s.what;
    }
    EXPECT_EQ(stage_of(v).layer_lists_built, 1u) << "the unchanged project's layers were built again";
    // An edit between two ticks of the same frame asks again; stopped within that frame, the list goes
    // once more and the stage shows the exact picture of the cropped clip.
    core::MediaClip cropped = second;
    cropped.crop.left = 0.25;
    put(project_of(v), cropped);
    ++project_revision_of(v);
    EXPECT_TRUE(tick(1.52 + 1.0 / 120.0));
    EXPECT_EQ(stage_of(v).layer_lists_built, 2u);
    app::stop_playback(v);
    EXPECT_TRUE(tick(1.53));
    EXPECT_FALSE(tick(1.53));
    const auto [time, width] = fresh(1.53);
    EXPECT_DOUBLE_EQ(shown_time(), time);
    EXPECT_EQ(stage_of(v).shown.images.at(0).image->width(), width);
    EXPECT_EQ(stage_of(v).moments_held, 4u);
}

TEST(StageTexts, TransportTimeAndPreviewCopyNotice) {
    struct TimeCase {
        double playhead;
        const char* text;
    };
    for (const TimeCase c : {TimeCase{59.6, "01:00"}, TimeCase{0.4, "00:00"}, TimeCase{-3.0, "00:00"},
                             TimeCase{0.5, "00:01"}, TimeCase{3660.0, "61:00"}, TimeCase{std::nan(""), "00:00"}})
        EXPECT_EQ(app::transport_time_text(c.playhead), c.text) << c.playhead;
    EXPECT_FALSE(app::preview_copy_text({}).has_value());
    EXPECT_EQ(app::preview_copy_text({{"a", 0.0}}), "Preparing smooth preview \u00b7 0%");
    EXPECT_EQ(app::preview_copy_text({{"a", 0.5}, {"b", 0.25}}), "Preparing smooth preview of 2 videos \u00b7 38%");
}

TEST(LevelMeter, FillsFromMinus48DecibelsWithWarningColours) {
    struct Case {
        float peak;
        float width;  // of 64 px
        unsigned color;
    };
    for (const Case c : {Case{0.0f, 0.0f, 0x34C759}, Case{-1.0f, 0.0f, 0x34C759}, Case{1.0f, 64.0f, 0xFF4D5E},
                         Case{0.6f, 58.08f, 0xFFD60A}, Case{2.0f, 64.0f, 0xFF4D5E}, Case{0.88f, 62.52f, 0xFF4D5E}}) {
        EXPECT_NEAR(app::level_fill_fraction(c.peak) * 64.0f, c.width, 0.1f) << c.peak;
        EXPECT_EQ(app::level_fill_color(c.peak), c.color) << c.peak;
    }
    EXPECT_LT(app::level_fill_fraction(0.004f) * 64.0f, 0.1f);
    // Drawn in the transport row: the bar's fill follows the held level.
    StageWindow s(empty_project(), {900, 700}, 1200);
    s.with([](app::Vexel& v) { stage_of(v).output_peaks = {1.0f, 0.0f}; });
    const gui::Bounds meter = s.probe("level-meter");
    EXPECT_NEAR(meter.size.width, 64.0f, 0.5f);
    const gui::BgraImage shot = s.k.t.snapshot();
    EXPECT_EQ(guitest::pixel(shot, meter.left() + 60, meter.top() + 1), 0xFFFF4D5Eu);
    EXPECT_EQ(guitest::pixel(shot, meter.left() + 60, meter.bottom() - 1), 0xFF252932u);
}

TEST(PicturePieces, VisibleRectanglesAroundTheNextPieceAndBars) {
    const float W = 400, H = 300;
    app::PicturePiece under;
    under.frame_size = {1080, 1920};
    under.image_size = {1080, 1920};
    under.under_next = true;
    app::PicturePiece next = under;
    next.under_next = false;
    struct Case {
        const char* what;
        app::PieceRect next_rect;
        std::size_t bands;
    };
    for (const Case c : {Case{"covers all", {-10, -10, 500, 400}, 0}, Case{"middle", {100, 100, 200, 200}, 4},
                         Case{"touches the top", {100, 0, 200, 200}, 3}}) {
        const std::vector<app::PicturePiece> pieces{under, next};
        const std::vector<app::PieceRect> rects{{0, 0, W, H}, c.next_rect};
        EXPECT_EQ(app::visible_piece_rects(pieces, rects, 0, W, H).size(), c.bands) << c.what;
    }
    // The last piece has nothing over it: its own region.
    const std::vector<app::PicturePiece> last{under};
    const auto own = app::visible_piece_rects(last, {{0, 0, W, H}}, 0, W, H);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0], (app::PieceRect{0, 0, W, H}));
    // A piece covered all over still draws its bars.
    app::PicturePiece barred = under;
    barred.bar_amount = 1.0f;
    barred.bar_kind = core::FilmBarRatio::Scope239;
    const auto elements = app::picture_piece_elements({barred, next}, {{0, 0, W, H}, {-10, -10, 500, 400}}, W, H);
    EXPECT_EQ(elements.size(), 2u + 1u);  // top and bottom bars, then the next piece's one box
    // A rectangle running backwards gives a box of width 0.
    const auto boxes = app::piece_clip_boxes(gui::Image{}, {0, 0}, {10, 10}, 1.0f, {{50, 0, 40, 10}});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].node()->style.width.resolve(16, {}), 0.0f);
}

// The default style has an outline: its eight black copies must stay under the white letters.
TEST(StageWindow, AnAddedTitleIsDrawnOnThePreview) {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 5.0, false));
    put(p, media("c1", "v1", 0.0, 5.0));  // a picture that never arrives: the box stays black
    StageWindow s(p, {600, 700}, 1200);
    const gui::Bounds preview = s.probe("preview");
    // The clip's file is missing, and the stage says so in a box of its own, whose words are left out.
    const gui::Bounds mark = s.probe("stage-file-mark");
    const auto white = [&] {
        const gui::BgraImage shot = s.k.t.snapshot();
        int n = 0;
        for (float y = preview.top() + 2; y < preview.bottom() - 2; y += 1)
            for (float x = preview.left() + 2; x < preview.right() - 2; x += 1)
                n += !mark.contains(gui::Point{x, y}) && (guitest::pixel(shot, x, y) & 0xE0E0E0u) == 0xE0E0E0u;
        return n;
    };
    EXPECT_EQ(white(), 0);
    s.with([](app::Vexel& v) {
        playback_of(v).playhead = 1.0;
        (void)app::add_title(v, core::TextStyle::default_style(), app::new_title_text);
    });
    EXPECT_GT(white(), 100);
}

}  // namespace
}  // namespace stage_ui_test
