// Playback in the main window draws only what a new picture changes: the stage's picture, the
// timeline's playhead and the sound meter, drawn alone into the last frame; the rest of the window
// is not built, laid out or painted again. The test app compares every such frame with a whole
// build of the window (it stops the run where they differ); a change outside them (the transport's
// seconds) still draws the window whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/tests/ops_support.hpp"
#include "media/preview/preview_engine.hpp"
#include "tests/support/media_fixtures.hpp"
#include "gui/tests/probes.hpp"
#include "app/vexel/view/playback_state.hpp"

namespace playback_parts_test {
namespace {

using namespace std::chrono_literals;

core::Project tall_video(double seconds) {
    core::Project p = frame_test::project_with_media();
    p.assets.clear();
    p.clips.clear();
    core::Asset a = opstest::asset("v", core::AssetKind::Video, seconds, false);
    a.width = 180;
    a.height = 320;
    a.src = testsupport::video_file({.width = 180, .height = 320, .seconds = seconds}).string();
    p.assets.emplace("v", a);
    opstest::put(p, opstest::media("c1", p.tracks[1].id, 0.0, seconds));
    return p;
}

// The main window playing a tall video from `from`, its ticks sent by the test: next_picture moves
// the clock a picture on, ticks, and waits until the window drew the answer.
struct Playing {
    frame_test::MainFrame f{{1440, 900}, true, tall_video(3.0)};
    std::vector<base::Sender<app::PlaybackTick>> tickers;

    explicit Playing(double from, const std::function<void(app::Vexel&)>& setup = {}) {
        f.update([&](app::Vexel& v) {
            if (setup) setup(v);
            stage_of(v).engine = std::make_shared<::media::PreviewEngine>(
                ::media::start_preview_decoder(std::make_shared<::media::PreviewCopyMap>()));
            app::start_preview_loop(v);
            playback_of(v).start_ticker =
                [this](base::Sender<app::PlaybackTick> tx) -> std::expected<base::Thread, std::string> {
                tickers.push_back(std::move(tx));
                return base::Thread{};
            };
            timeline_of(v).follow_playhead = false;
            playback_of(v).playhead = from;
            app::start_playback(v, 1.0);
        });
    }
    ~Playing() {
        f.update([](app::Vexel& v) { app::stop_playback(v); });
    }
    std::uint64_t shown_id() {
        const auto& images = stage_of(f.vexel()).shown.images;
        return images.empty() || !images[0].image ? 0 : images[0].image->id();
    }
    bool next_picture() {
        if (tickers.size() != 1) return false;
        const std::uint64_t before = shown_id();
        f.kit.t.advance_clock(std::chrono::nanoseconds(1'000'000'000 / 30));
        (void)tickers.back().try_send(app::PlaybackTick{});
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < give_up) {
            f.kit.t.run_until_parked();
            if (stage_of(f.vexel()).engine->frames().size() == 0 && shown_id() != before && !f.window().needs_draw())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
};

TEST(PlaybackParts, ANewPictureDrawsTheStageAndThePlayheadAloneWithoutBuildingTheWindow) {
    Playing p(0.2 + 0.02 / 30);
    frame_test::MainFrame& f = p.f;
    const auto next_picture = [&] { return p.next_picture(); };
    const auto shown_id = [&] { return p.shown_id(); };
    ASSERT_TRUE(next_picture());
    ASSERT_TRUE(playback_of(f.vexel()).playing);
    const gui::Bounds playhead_was = *f.bounds("timeline");  // the timeline stands where it was

    // Work the opening started beside the window (the decoder's first answers, the clip's pictures)
    // may land during the first pictures on a loaded machine and build the window once, as it should:
    // the count starts at the first picture that came without a build.
    std::uint64_t built = gui::TestProbe::frames_built(f.window());
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(next_picture()) << "settling " << i;
        const std::uint64_t now = gui::TestProbe::frames_built(f.window());
        if (now == built) break;
        built = now;
    }
    // Within one second of the transport's time: no whole frame for any of these pictures.
    std::uint64_t picture = shown_id();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(next_picture()) << i;
        EXPECT_NE(shown_id(), picture);
        picture = shown_id();
        EXPECT_EQ(gui::TestProbe::frames_built(f.window()), built)
            << "a new picture built the whole window (picture " << i << ")";
    }
    EXPECT_EQ(f.bounds("timeline")->origin.y, playhead_was.origin.y);
    // What the window shows is what painting its last frame whole shows.
    EXPECT_EQ(f.kit.t.snapshot().bytes, f.window().snapshot_painted_whole().bytes);

    // The transport's seconds change outside the parts: that frame is built whole.
    f.update([](app::Vexel& v) { playback_of(v).playhead = 1.4 + 0.02 / 30; });
    const std::uint64_t before_second = gui::TestProbe::frames_built(f.window());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(next_picture());
    EXPECT_GT(gui::TestProbe::frames_built(f.window()), before_second) << "the transport's new second was never drawn";
}

}  // namespace
}  // namespace playback_parts_test
