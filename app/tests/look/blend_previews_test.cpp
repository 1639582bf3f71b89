// The stage's blend preview on headless views (picture sizes, the cache and the pictures it lets go)
// and the effect and transition previews (keys, one job a key, the shared bound, the ticker on the
// virtual clock, the frame shown at a moment).
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/shell_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/filter_thumbnails.hpp"
#include "app/vexel/look/previews.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "gui/test_app.hpp"
#include "media/kernels/looks.hpp"
#include "media/preview/render_image.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/blend_cache.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace blend_previews_test {
namespace {

using namespace std::chrono_literals;

// A fresh image is built on every call, so two calls with the same value give equal pixels but
// different pictures; the cache test below depends on that difference.
media::SharedRenderImage picture(std::uint8_t value) {
    media::BgraFrame f;
    f.width = 16;
    f.height = 9;
    // The size is asked for after width and height are set, because the byte count follows from
    // them; one value fills the whole buffer, the alpha bytes included.
    f.data.assign(f.expected_size(), value);
    return media::frame_to_render_image(std::move(f));
}

// Builds a stack entry as the stage would draw it. Pieces made from one picture share its source,
// while blend 0 and opacity 1 are the defaults of a plain piece that needs no composing.
app::PicturePiece piece(const media::SharedRenderImage& source, std::uint8_t blend = 0, float opacity = 1.0f) {
    app::PicturePiece p;
    p.source = source;
    p.image = gui::Image::from_bgra({source->width(), source->height(), source->pixels()});
    p.frame_size = {1080, 1920};
    // A 16:9 picture fitted to the width of the 1080 × 1920 frame: 1080 · 9 / 16 = 607.5.
    p.image_size = {1080, 607.5f};
    p.opacity = opacity;
    p.blend = blend;
    return p;
}

TEST(BlendPreview, PictureSizeFollowsTheCanvasOnScreen) {
    struct Case {
        std::pair<float, float> canvas;
        float scale;
        std::uint32_t w, h;
    };
    // The rows pin the bounds on the longer side, with the shape kept. 960 · 2 is held at 960, 300
    // · 1 is raised to 540 (so 200 becomes 360), and 484 · 1.5 = 726 lies between and stays. In
    // the last row the height would fall to 0.48 and comes out as 2, so a very flat canvas still
    // gives a picture with some height.
    const Case cases[] = {
        {{540, 960}, 1.0f, 540, 960},     {{540, 960}, 2.0f, 540, 960}, {{300, 200}, 1.0f, 540, 360},
        {{272.25f, 484}, 1.5f, 408, 726}, {{2000, 1}, 1.0f, 960, 2},
    };
    for (const Case& c : cases) {
        const auto [w, h] = app::blend_preview_size(c.canvas, c.scale);
        EXPECT_EQ(w, c.w) << c.canvas.first << "x" << c.canvas.second;
        EXPECT_EQ(h, c.h) << c.canvas.first << "x" << c.canvas.second;
    }
}

TEST(BlendPreview, PlainStacksPassAndABlendedStackIsComposedOnceUntilItChanges) {
    app::TestView v = app::TestView(core::Project{});
    const auto a = picture(100);
    const auto b = picture(200);

    // Both pieces have blend 0 and no motion blur, so the stack comes back piece for piece with
    // its own sources, and no composed image enters the cache.
    const std::vector<app::PicturePiece> plain{piece(a), piece(b)};
    const auto same = app::blend_preview(v, plain);
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same[1].source, b);
    EXPECT_FALSE(blend_cache_of(v).image);

    const std::vector<app::PicturePiece> screen{piece(a), piece(b, 1)};
    const auto one = app::blend_preview(v, screen);
    ASSERT_EQ(one.size(), 1u);
    // The one piece covers the canvas: its box is its own fit size, centred at scale 1.
    EXPECT_EQ(one[0].frame_size, one[0].image_size);
    EXPECT_EQ(one[0].centre, (std::array<double, 2>{0.5, 0.5}));
    // The blending is already in the composed pixels, so the resulting piece has to be drawn
    // plainly; keeping the mode would apply it a second time.
    EXPECT_EQ(one[0].blend, 0);
    const auto [w, h] = app::blend_preview_size(app::preview_canvas_size(v), frame_of(v).ui_scale);
    EXPECT_EQ(one[0].image.width(), w);
    EXPECT_EQ(one[0].image.height(), h);
    (void)app::blend_preview(v, screen);
    EXPECT_EQ(blend_cache_of(v).compositions, 1u) << "the same pictures and places are composed once";
    EXPECT_TRUE(blend_cache_of(v).retired_images.empty());

    // The id is read before the next call, since a new composition replaces the cached image and
    // this one can then be found only among the retired ones.
    const std::uint64_t first = blend_cache_of(v).image->id();
    (void)app::blend_preview(v, {piece(a), piece(b, 1, 0.5f)});
    EXPECT_EQ(blend_cache_of(v).compositions, 2u) << "an opacity change composes again";
    (void)app::blend_preview(v, {piece(a), piece(picture(200), 1, 0.5f)});
    EXPECT_EQ(blend_cache_of(v).compositions, 3u) << "a new picture with the same pixels composes again";
    // Three compositions leave two replaced images, oldest first. They are kept in the list, and
    // the image now in use must not be among them, or letting the list go would take the shown
    // picture with it.
    ASSERT_EQ(blend_cache_of(v).retired_images.size(), 2u);
    EXPECT_EQ(blend_cache_of(v).retired_images[0].id(), first);
    for (const gui::Image& old : blend_cache_of(v).retired_images) EXPECT_NE(old.id(), blend_cache_of(v).image->id());

    // Motion blur alone is enough to compose.
    app::PicturePiece blurred = piece(a);
    // A single piece with blend 0 would pass through untouched; the blur entries are what send it
    // to be composed.
    blurred.motion_blur = {{-0.01, 0.0}, {0.01, 0.0}};
    EXPECT_EQ(app::blend_preview(v, {blurred}).size(), 1u);
    EXPECT_EQ(blend_cache_of(v).compositions, 4u);
}

TEST(EffectPreviewKeys, KeysAndTheFrameOfTheLoop) {
    EXPECT_EQ(app::preview_key(app::preview_sort_effect, 29), "fx-magic-particles");
    EXPECT_EQ(app::preview_key(app::preview_sort_effect, 0), "fx-glitch");
    // Without a given direction the kind's own default completes the key: kind 4 gives right and
    // kind 3 gives left. With a direction, as in the calls further down, 0 is left and 3 is down.
    EXPECT_EQ(app::preview_key(app::preview_sort_transition, 4), "Wipe-right");
    EXPECT_EQ(app::preview_key(app::preview_sort_transition, 29), "Film roll-up");
    EXPECT_EQ(app::preview_key(app::preview_sort_transition, 3), "Slide-left");
    EXPECT_EQ(app::transition_preview_key(4, 0), "Wipe-left");
    EXPECT_EQ(app::transition_preview_key(10, 3), "Cross zoom-down");
    // An index past the last effect gives an empty key.
    EXPECT_EQ(app::preview_key(app::preview_sort_effect, 38), "");
    EXPECT_EQ(app::preview_frame_at(0), 0u);
    // Time is not shared out evenly among the frames: 24 frames over 2200 ms would put 1000 ms at
    // frame 10 (1000 · 24 / 2200 = 10.9), yet 9 is expected. The loop wraps at exactly 2200.
    EXPECT_EQ(app::preview_frame_at(1000), 9u);
    EXPECT_EQ(app::preview_frame_at(2199), 23u);
    EXPECT_EQ(app::preview_frame_at(2200), 0u);
}

// Holds the app and the view entity for the preview tests. The order of the members matters: the
// entity is made from the app, and being declared later it is destroyed first.
struct PreviewView {
    gui::TestApp t;
    gui::Entity<app::Vexel> e = app::new_test_vexel(t.app(), workspace_test::every_kind_project(), {});
    template <class F>
    void run(F f) {
        vexeltest::update_view(t.app(), e, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    }
    // Returns a reference into the live state, so a value to compare with later has to be copied
    // out first, as the job count is below.
    const app::PreviewState& p() { return previews_of(vexeltest::read_view(t.app(), e)); }
};

TEST(EffectPreviews, OneJobAKeyAndOneBoundForEveryPreview) {
    PreviewView w;
    w.run([](app::Vexel& v) {
        app::hover_transition(v, 4, 0);
        app::hover_transition(v, 4, 0);
        app::hover_transition(v, 0, 1);  // None records the hover only
    });
    // Jobs are counted when requested, before any has run. The second hover finds its key already
    // pending and starts nothing.
    EXPECT_EQ(w.p().jobs_started, 1u);
    EXPECT_EQ(w.p().hovered_transition.kind, 0);
    w.t.run_until_parked();
    ASSERT_TRUE(w.p().preview_cache.contains("Wipe-left"));
    EXPECT_EQ(w.p().preview_cache.at("Wipe-left").size(), 24u);
    EXPECT_TRUE(w.p().preview_pending.empty());

    // 24 previews fill the cache; the 25th empties it first.
    w.run([](app::Vexel& v) {
        // Effects 0 to 22 are 23 keys; with "Wipe-left" from the hover above, the cache holds 24.
        // Transitions and effects thus count against one bound.
        for (std::uint8_t k = 0; k < 23; ++k) app::request_preview(v, app::preview_sort_effect, k);
    });
    w.t.run_until_parked();
    EXPECT_EQ(w.p().preview_cache.size(), 24u);
    w.run([](app::Vexel& v) { app::request_preview(v, app::preview_sort_effect, 30); });
    w.t.run_until_parked();
    // The whole cache is emptied, not just its oldest entry, so only the newcomer is left.
    ASSERT_EQ(w.p().preview_cache.size(), 1u);
    EXPECT_TRUE(w.p().preview_cache.contains("fx-rewind"));
    const std::uint64_t jobs = w.p().jobs_started;
    w.run([](app::Vexel& v) { app::request_preview(v, app::preview_sort_effect, 0); });
    EXPECT_EQ(w.p().jobs_started, jobs + 1) << "a preview emptied out is made again";
    w.t.run_until_parked();
}

TEST(EffectPreviews, TheTickerStopsAtTheFirstTickWithNothingToAnimate) {
    PreviewView w;
    w.run([](app::Vexel& v) {
        selection_of(v).selected_clip = "video";
        app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Transition));
        app::hover_transition(v, 3, 1);
    });
    w.t.run_until_parked();
    EXPECT_TRUE(w.p().preview_ticker);
    w.t.advance_clock(140ms);
    EXPECT_TRUE(w.p().preview_ticker) << "the transition tool shows a hovered direction";
    // Leaving the tool: the next tick clears the hovered direction and ends the ticker.
    w.run([](app::Vexel& v) { frame_of(v).active_tool.reset(); });
    // One further step of 70 ms is enough for a tick to come round. Leaving the tool does not
    // itself stop the ticker; the tick that finds nothing to animate does.
    w.t.advance_clock(70ms);
    EXPECT_FALSE(w.p().preview_ticker);
    EXPECT_EQ(w.p().hovered_transition.direction, app::no_tool);
    // A new hover starts it again.
    w.run([](app::Vexel& v) { app::request_preview(v, app::preview_sort_effect, 1); });
    EXPECT_TRUE(w.p().preview_ticker);
    w.t.run_until_parked();
}

}  // namespace
}  // namespace blend_previews_test

// The look choices' small pictures made from a real video file made with ffmpeg: one unchanged frame
// and one per built-in look, at most 128 pixels a side, cut by the clip's crop; nothing for a file
// that cannot be read.

namespace look_previews_test {
namespace {

std::filesystem::path orange_wide() {
    // One second of plain colour at 320 × 180, so the moment 0.5 asked for below lies inside the
    // video.
    return testsupport::make_media(
        "look-preview-orange.mp4",
        {"-f", "lavfi", "-i", "color=c=0xd08040:s=320x180:r=30:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
}

TEST(LookPreviews, OnePicturePerLookAfterTheUnchangedFrameCutByTheCrop) {
    const auto previews = app::make_filter_thumbnails({orange_wide().string(), 0.5, {}});
    ASSERT_TRUE(previews) << previews.error();
    const std::vector<media::LookPreset> presets = media::look_presets();
    ASSERT_EQ(previews->size(), presets.size() + 1);
    EXPECT_EQ(previews->front().first, "none");
    // Entry 0 is the unchanged frame, so look i is found at i + 1, in the order of the presets.
    for (std::size_t i = 0; i < presets.size(); ++i) EXPECT_EQ((*previews)[i + 1].first, presets[i].id);
    const media::BgraFrame& plain = previews->front().second;
    EXPECT_EQ(plain.width, 128u);  // the whole 16:9 frame, fitted into 128 × 128
    // 320 × 180 scaled by 128 / 320 = 0.4 gives 128 × 72.
    EXPECT_EQ(plain.height, 72u);
    // A look never changes the picture's size.
    for (const auto& [id, frame] : *previews) EXPECT_EQ(frame.width, plain.width) << id;

    // The clip's crop cuts the picture: half the width gone.
    const auto cropped = app::make_filter_thumbnails({orange_wide().string(), 0.5, {0.0, 0.25, 0.0, 0.25}});
    ASSERT_TRUE(cropped);
    // The second and fourth crop values take a quarter of the width each: 128 · (1 − 0.25 − 0.25)
    // = 64. The crop therefore acts on the fitted size; fitting the cropped 160 × 180 area into
    // 128 × 128 would give a width of about 114.
    EXPECT_EQ(cropped->front().second.width, 64u);
}

}  // namespace
}  // namespace look_previews_test
