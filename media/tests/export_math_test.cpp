// Numeric rules of the export: placement, decode sizes, blending, motion blur, tint ramp, encoder
// defaults, frame counts, temporary names and progress throttling.
#include "media/export/blend.hpp"
#include "media/export/encoder.hpp"
#include "media/export/layer_placement.hpp"
#include "media/export/planner.hpp"
#include "media/export/progress.hpp"
#include "media/export/run.hpp"
#include "media/export/timing.hpp"
#include "media/export/tint.hpp"
#include "media/export/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <cstdlib>
#include <vector>

namespace {

using namespace media;

Layer plain_layer() {
    Layer l;
    l.source_path = "/nonexistent.mp4";
    l.start = 0;
    l.duration = 10;
    return l;
}

BgraFrame solid_frame(uint32_t w, uint32_t h, uint8_t v, uint8_t a = 255) {
    BgraFrame f;
    f.width = w;
    f.height = h;
    f.data.assign(size_t(w) * h * 4, v);
    for (size_t i = 3; i < f.data.size(); i += 4) f.data[i] = a;
    return f;
}

std::vector<uint8_t> canvas_of(uint32_t w, uint32_t h, uint8_t v) {
    std::vector<uint8_t> c(size_t(w) * h * 4, v);
    for (size_t i = 3; i < c.size(); i += 4) c[i] = 255;
    return c;
}

TEST(ExportMath, PartFilePath) {
    const std::pair<const char*, const char*> cases[] = {{"/x/clip.mp4", "/x/clip.part.mp4"},
                                                         {"/x/clip", "/x/clip.part"},
                                                         {"/x/a.b.mov", "/x/a.b.part.mov"},
                                                         {"/x/.hidden", "/x/.hidden.part"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(part_file_path(in).string(), out);
}

TEST(ExportMath, ProgressPassesOnlySteps) {
    std::vector<double> seen;
    ExportProgress panel([&](double f) { seen.push_back(f); }, 0.0);
    for (int i = 1; i <= 300; ++i) panel.report(i / 300.0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0);
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_GE(seen[i] - seen[i - 1], 0.01 - 1e-12);
    EXPECT_LE(seen.size(), 101u);
    // The recording starts from -1: its first fraction is passed at once.
    std::vector<double> rec;
    ExportProgress recording([&](double f) { rec.push_back(f); }, -1.0);
    recording.report(0.001);
    EXPECT_EQ(rec, std::vector<double>{0.001});
}

TEST(ExportMath, CountsAndDefaults) {
    EXPECT_EQ(export_token_count(1), 4u);
    EXPECT_EQ(export_token_count(2), 4u);
    EXPECT_EQ(export_token_count(3), 6u);
    EXPECT_EQ(export_token_count(8), 16u);
    // Frames in flight follow the frame size, so any accepted shape keeps its memory bounded; the
    // encoder's own queue is held short for pictures above 4 million pixels.
    struct Shape {
        uint32_t workers, width, height;
        uint64_t tokens;
        std::optional<std::pair<int, int>> caps;  // threads, look-ahead
    };
    for (const Shape& s : std::vector<Shape>{{6, 64, 48, 12, std::nullopt},
                                             {6, 1080, 1920, 6, std::nullopt},
                                             {1, 1080, 1920, 4, std::nullopt},
                                             {6, 2160, 3840, 2, std::pair{2, 5}},
                                             {6, 1080, 10800, 2, std::pair{2, 4}},
                                             {6, 16384, 16384, 2, std::pair{2, 3}}}) {
        EXPECT_EQ(export_token_count(s.workers, s.width, s.height), s.tokens) << s.width << "x" << s.height;
        const auto caps = encoder_memory_caps(s.width, s.height);
        EXPECT_EQ(caps ? std::optional(std::pair{caps->threads, caps->lookahead}) : std::nullopt, s.caps)
            << s.width << "x" << s.height;
    }
    EXPECT_EQ(export_total_frames(30, 10), 300);
    EXPECT_EQ(export_total_frames(30, 0), 1);
    EXPECT_EQ(export_total_frames(30, std::nan("")), 1);
    EXPECT_EQ(export_total_frames(30, 0.05), 2);  // 1.5 rounds away from zero
    EXPECT_EQ(export_sample_target(30, 1, 300), 480000);
    // 1001 × 30 / 30000 × 48000 in doubles falls just short of 48048 and is cut toward zero.
    EXPECT_EQ(export_sample_target(30000, 1001, 30), 48047);
    EXPECT_EQ(default_video_bitrate(1920, 1080, 30), 12'000'000u);
    EXPECT_EQ(default_video_bitrate(1280, 720, 30), 5'333'333u);
    EXPECT_EQ(default_video_bitrate(640, 360, 30), 2'000'000u);
    EXPECT_EQ(default_video_bitrate(3840, 2160, 60), 60'000'000u);
}

TEST(ExportMath, GpuSwitch) {
    const std::pair<const char*, bool> cases[] = {{"OFF", false}, {"No", false},   {"0", false},   {"off", false},
                                                  {"", true},     {"false", true}, {" off", true}, {"1", true}};
    for (const auto& [value, on] : cases) {
        ::setenv("VEXEL_GPU", value, 1);
        EXPECT_EQ(gpu_encoding_enabled(), on) << '"' << value << '"';
    }
    ::unsetenv("VEXEL_GPU");
    EXPECT_TRUE(gpu_encoding_enabled());
}

TEST(ExportMath, EncoderKinds) {
    EXPECT_EQ(encoder_candidates(kCodecH264).back(), "libx264");
    EXPECT_EQ(encoder_candidates(kCodecH264)[6], "libopenh264");
    EXPECT_EQ(encoder_candidates(kCodecHevc).size(), 7u);
    EXPECT_EQ(encoder_candidates(kCodecProRes), std::vector<std::string_view>{"prores_ks"});
    EXPECT_TRUE(is_media_foundation_encoder("h264_mf"));
    EXPECT_FALSE(is_media_foundation_encoder("h264_nvenc"));
    EXPECT_TRUE(is_software_encoder("prores_ks"));
    EXPECT_FALSE(is_software_encoder("hevc_vaapi"));
}

TEST(ExportMath, TimingLineFormat) {
    ExportTimingCounters c;
    export_timing_add(c, ExportCounter::decode_wait, std::chrono::milliseconds(1250));
    export_timing_add(c, ExportCounter::audio, std::chrono::seconds(3));
    export_timing_add(c, ExportCounter::waiting_for_pictures, std::chrono::milliseconds(40));
    EXPECT_EQ(export_timing_line(c, 12.345),
              "export timing (12.3s): decode wait 1.2, compose 0.0, titles/captions 0.0, blocked on writer 0.0 | "
              "writer: waiting for pictures 0.0, convert 0.0, encode 0.0, audio 3.0\n");
}

TEST(ExportMath, TintRamp) {
    const std::array<uint8_t, 3> order{0, 1, 2};
    struct Case {
        std::array<float, 3> tint;
        float v;
        std::array<uint8_t, 3> want;
    };
    const Case cases[] = {
        {{1, 1, 1}, 0.0f, {0, 0, 0}},
        {{1, 1, 1}, 0.5f, {128, 128, 128}},
        {{1, 1, 1}, 2.0f, {255, 255, 255}},
        {{1.0f, 0.62f, 0.25f}, 1.0f, {255, 158, 64}},
        {{1.0f, 0.62f, 0.25f}, 0.5f, {128, 79, 32}},
        {{1.0f, 0.62f, 0.25f}, 2.0f, {255, 255, 128}},
        {{-1, 1, 1}, 1.0f, {0, 255, 255}},
        {{1, 1, 1}, std::nanf(""), {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(tint_rgb(order, c.v, c.tint), c.want) << c.v;
    for (int level : {0, 1, 127, 128, 255}) {
        EXPECT_EQ(tint_rgb(order, float(level) / 255.0f, {1, 1, 1})[0], level);
    }
    EXPECT_EQ(tint_rgb({2, 1, 0}, 1.0f, {0.25f, 0.62f, 1.0f}), (std::array<uint8_t, 3>{255, 158, 64}));
}

TEST(ExportMath, DecodeBoxAndReduction) {
    Layer l = plain_layer();
    EXPECT_EQ(decode_box(l, 1080, 1920), std::make_pair(1080u, 1920u));
    auto keys = std::make_shared<TransformKeys>();
    keys->scale = {{0, 1, true}, {1, 2.5, true}, {2, std::nan(""), true}};
    l.transform_keys = keys;
    EXPECT_DOUBLE_EQ(clip_max_scale(l), 2.5);
    EXPECT_EQ(decode_box(l, 1080, 1920), std::make_pair(2700u, 4800u));
    Layer cropped = plain_layer();
    cropped.crop.left = 0.4;
    cropped.crop.right = 0.4;
    EXPECT_NEAR(crop_visible_fraction(cropped).first, 0.2, 1e-12);
    EXPECT_EQ(decode_box(cropped, 1080, 1920).first, 5400u);
    cropped.crop.left = cropped.crop.right = 0.6;
    EXPECT_EQ(decode_box(cropped, 1080, 1920).first, 54000u);

    struct Case {
        float blur;
        double rotation;
        uint32_t want;
    };
    const Case cases[] = {{0.0f, 0, 1},   {0.005f, 0, 1},  {0.01f, 0, 2},     {0.012f, 0, 4},
                          {0.015f, 0, 8}, {0.015f, 30, 1}, {0.015f, -360, 8}, {0.015f, 720, 8}};
    for (const Case& c : cases) {
        Layer b = plain_layer();
        b.blur = c.blur;
        b.rotation = c.rotation;
        EXPECT_EQ(decode_reduction(b, 1080), c.want) << c.blur << " " << c.rotation;
    }
    Layer steady = plain_layer();
    steady.blur = 0.015f;
    steady.steady = std::make_shared<StabilizationTrack>();
    EXPECT_EQ(decode_reduction(steady, 1080), 1u);
}

TEST(ExportMath, ClipsContinue) {
    Layer a = plain_layer();
    Layer b = a;
    EXPECT_TRUE(clips_continue(a, b));
    b.source_in = std::nan("");
    EXPECT_FALSE(clips_continue(a, b));
    b = a;
    b.reversed = true;
    EXPECT_FALSE(clips_continue(a, b));
    b = a;
    b.still = true;
    EXPECT_FALSE(clips_continue(a, b));
    b = a;
    b.ramp = std::make_shared<std::vector<double>>(std::vector<double>{0, 1, 2});
    EXPECT_FALSE(clips_continue(a, b));
    a.ramp = std::make_shared<std::vector<double>>(std::vector<double>{0, 1, 2});
    EXPECT_TRUE(clips_continue(a, b));
}

TEST(ExportMath, PlacementTrimsToCanvas) {
    // A 5760 × 3240 picture (nine frames) centred on a 1080 × 1920 canvas keeps only its middle
    // 1080 columns.
    Layer l = plain_layer();
    auto p = layer_placement(l, 1.0, 5760, 3240, 1080, 1920, true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->src_x, 2340u);
    EXPECT_EQ(p->src_w, 1080u);
    EXPECT_EQ(p->src_y, 660u);
    EXPECT_EQ(p->src_h, 1920u);
    EXPECT_EQ(p->vis_x, 2340u);
    EXPECT_DOUBLE_EQ(p->cx, 540.0);
    EXPECT_EQ(p->crop_w, 5760u);
    EXPECT_FALSE(p->reduced);
    // Up to four frames large a picture is converted whole: what shows is the same pixels wherever it
    // sits (a part cut first would start at a whole source pixel).
    auto whole = layer_placement(l, 1.0, 1920, 1080, 1080, 1920, true);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->src_x, 0u);
    EXPECT_EQ(whole->src_w, 1920u);
    EXPECT_DOUBLE_EQ(whole->cx, 540.0);
    EXPECT_TRUE(picture_converted_whole(4ull * 1080 * 1920, 1080, 1920));
    EXPECT_FALSE(picture_converted_whole(4ull * 1080 * 1920 + 1, 1080, 1920));
    // Halfway through a wipe it stays whole: the wipe's window is a share of the whole picture.
    {
        Layer wiping = plain_layer();
        wiping.transition = {
            .start = 0.5, .duration = 1.0, .kind = TransitionKind::Wipe, .side = TransitionSide::Incoming};
        auto w = layer_placement(wiping, 1.0, 1920, 1080, 1080, 1920, true);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->src_x, 0u);
        EXPECT_EQ(w->src_w, 1920u);
        EXPECT_DOUBLE_EQ(w->cx, 540.0);
    }
    // Moved so that its centre is far to the left: nothing is drawn.
    l.x = -2880.0 / 1080.0 - 0.5;
    EXPECT_FALSE(layer_placement(l, 1.0, 5760, 3240, 1080, 1920, true));
}

TEST(ExportMath, PlacementMirrorsVisibleColumns) {
    // Visible columns 340..540 of a 1000-wide picture (five frames) become 460..660 once mirrored.
    Layer l = plain_layer();
    l.mirror = true;
    l.x = 0.8;  // centre at 160 of a 200-wide canvas: left edge at -340
    auto p = layer_placement(l, 1.0, 1000, 100, 200, 100, true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->vis_x, 460u);
    EXPECT_EQ(p->src_w, 200u);
}

TEST(ExportMath, PlacementReducedForRawBelowLargestScale) {
    Layer l = plain_layer();
    auto keys = std::make_shared<TransformKeys>();
    keys->scale = {{0, 1, true}, {5, 2, true}};
    l.transform_keys = keys;
    auto p = layer_placement(l, 0.0, 2160, 3840, 1080, 1920, true);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->reduced);
    EXPECT_EQ(p->decode_w, 1080u);
    EXPECT_EQ(p->decode_h, 1920u);
    auto q = layer_placement(l, 0.0, 2160, 3840, 1080, 1920, false);
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->reduced);
    EXPECT_EQ(q->decode_w, 2160u);
    l.steady = std::make_shared<StabilizationTrack>();
    auto s = layer_placement(l, 0.0, 2160, 3840, 1080, 1920, true);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->reduced);
    // Tiny conversion sizes stop at 2.
    Layer tiny = plain_layer();
    tiny.scale = 0.001;
    tiny.transform_keys = keys;
    auto t = layer_placement(tiny, 0.0, 4, 4, 1080, 1920, true);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->decode_w, 2u);
}

TEST(ExportMath, PlacementRotationCountsAsUprightOnlyNearZero) {
    // Rotated layers are never trimmed: their drawn part stays the whole cropped picture.
    const std::pair<double, bool> cases[] = {{720.005, true}, {-0.005, false}, {0.02, false}, {0.0, true}};
    for (const auto& [rotation, trimmed] : cases) {
        Layer l = plain_layer();
        l.rotation = rotation;
        auto p = layer_placement(l, 1.0, 5760, 3240, 1080, 1920, true);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->src_w == 1080u, trimmed) << rotation;
    }
}

TEST(ExportMath, BlitPlacesClipsAndBlends) {
    // A 100-wide layer centred at 10.5: columns 40..99 land on canvas columns 0..59.
    BgraFrame layer = solid_frame(100, 2, 200);
    auto canvas = canvas_of(80, 2, 10);
    blit_layer(canvas, 80, 2, layer, 10.5, 1.0, 1.0f, RevealRect{}, 0);
    EXPECT_EQ(canvas[59 * 4], 200);
    EXPECT_EQ(canvas[60 * 4], 10);
    // Reveal (0, 0, 0.5, 1) on a 1080-wide canvas touches columns 0..539 only; (0.5, 0, 0.5, 1) none.
    BgraFrame wide = solid_frame(1080, 1, 200);
    auto c2 = canvas_of(1080, 1, 0);
    blit_layer(c2, 1080, 1, wide, 540, 0.5, 1.0f, RevealRect{0, 0, 0.5f, 1}, 0);
    EXPECT_EQ(c2[539 * 4], 200);
    EXPECT_EQ(c2[540 * 4], 0);
    auto c3 = canvas_of(1080, 1, 0);
    blit_layer(c3, 1080, 1, wide, 540, 0.5, 1.0f, RevealRect{0.5f, 0, 0.5f, 1}, 0);
    EXPECT_EQ(c3, canvas_of(1080, 1, 0));
    // A layer hanging over every edge touches only the canvas.
    BgraFrame big = solid_frame(40, 40, 77);
    auto c4 = canvas_of(10, 10, 0);
    blit_layer(c4, 10, 10, big, 5, 5, 1.0f, RevealRect{}, 0);
    EXPECT_EQ(c4, canvas_of(10, 10, 77));
}

TEST(ExportMath, WipeWindowCutsThePictureNotTheFrame) {
    // A picture over the middle half of the canvas, wiped halfway to the right, shows its own left
    // half: canvas 0.25 .. 0.5, not the canvas's left half.
    const RevealRect half = reveal_on_canvas({0, 0, 0.5f, 1}, 0.5, 0.5, 0.5, 0.5);
    EXPECT_FLOAT_EQ(half.left, 0.25f);
    EXPECT_FLOAT_EQ(half.right, 0.5f);
    EXPECT_FLOAT_EQ(half.top, 0.25f);
    EXPECT_FLOAT_EQ(half.bottom, 0.75f);
    // Upwards on a picture twice the frame's height: the window is held to the canvas.
    const RevealRect up = reveal_on_canvas({0, 0.5f, 1, 1}, 0.5, 0.5, 1.0, 2.0);
    EXPECT_FLOAT_EQ(up.top, 0.5f);
    EXPECT_FLOAT_EQ(up.bottom, 1.0f);
    EXPECT_FLOAT_EQ(up.left, 0.0f);
    // The whole picture is the whole canvas, however large or far off the picture is.
    const RevealRect whole = reveal_on_canvas({}, 0.9, 0.1, 0.3, 0.3);
    EXPECT_EQ((std::array{whole.left, whole.top, whole.right, whole.bottom}), (std::array{0.0f, 0.0f, 1.0f, 1.0f}));
    // Drawn with it, a 40-wide layer centred on an 80-wide canvas shows columns 20..39.
    BgraFrame layer = solid_frame(40, 1, 200);
    auto canvas = canvas_of(80, 1, 0);
    blit_layer(canvas, 80, 1, layer, 40.0, 0.5, 1.0f, reveal_on_canvas({0, 0, 0.5f, 1}, 0.5, 0.5, 0.5, 1.0), 0);
    EXPECT_EQ(canvas[19 * 4], 0);
    EXPECT_EQ(canvas[20 * 4], 200);
    EXPECT_EQ(canvas[39 * 4], 200);
    EXPECT_EQ(canvas[40 * 4], 0);
}

TEST(ExportMath, BlendModesAndOpacity) {
    struct Case {
        uint8_t mode;
        uint8_t canvas, layer, alpha;
        float opacity;
        uint8_t want;
    };
    const Case cases[] = {
        {0, 100, 200, 255, 0.5f, 150}, {0, 100, 200, 0, 0.5f, 100},   {2, 128, 255, 255, 1.0f, 128},
        {1, 0, 0, 255, 1.0f, 0},       {4, 200, 100, 255, 1.0f, 255}, {5, 50, 200, 255, 1.0f, 50},
        {1, 90, 250, 255, 0.0f, 90},   {3, 100, 200, 255, 0.0f, 100},
    };
    for (const Case& c : cases) {
        auto canvas = canvas_of(1, 1, c.canvas);
        canvas[3] = 17;
        BgraFrame layer = solid_frame(1, 1, c.layer, c.alpha);
        blit_layer(canvas, 1, 1, layer, 0.5, 0.5, c.opacity, RevealRect{}, c.mode);
        EXPECT_EQ(canvas[0], c.want) << int(c.mode) << " " << int(c.canvas) << " " << int(c.layer);
        EXPECT_EQ(canvas[3], 255);
    }
    // One pixel of alpha 254 sends the row through blending; opaque pixels still come out exact.
    BgraFrame row = solid_frame(4, 1, 201);
    row.data[3] = 254;
    auto canvas = canvas_of(4, 1, 3);
    blit_layer(canvas, 4, 1, row, 2, 0.5, 1.0f, RevealRect{}, 0);
    EXPECT_EQ(canvas[4], 201);
    EXPECT_EQ(canvas[12], 201);
}

TEST(ExportMath, MotionBlurMeanOfComposites) {
    // Two samples: the layer once at the left pixel, once at the right one.
    BgraFrame dot = solid_frame(1, 1, 255);
    auto canvas = canvas_of(2, 1, 0);
    blit_layer_motion_blur(canvas, 2, 1, dot, 0.5, 0.5, 1.0f, RevealRect{}, 0, {{0.0, 0.0}, {0.5, 0.0}});
    EXPECT_EQ(canvas[0], 128);
    EXPECT_EQ(canvas[4], 128);
    EXPECT_EQ(canvas[3], 255);
}

TEST(ExportMath, MotionBlurSampleCounts) {
    auto moving = [](double pixels_per_shutter) {
        return [=](double t) {
            // 180° shutter: 1/60 s; the layer covers `pixels_per_shutter` of a 1000-wide canvas in that time.
            return ShutterPlacement{0.5 + t * pixels_per_shutter * 60.0 / 1000.0, 0.5, 1, 0};
        };
    };
    EXPECT_TRUE(motion_blur_offsets_for(0, 1.0, 1000, 1000, moving(100)).empty());
    EXPECT_EQ(motion_blur_offsets_for(180, 1.0, 1000, 1000, moving(100)).size(), 16u);
    EXPECT_EQ(motion_blur_offsets_for(180, 1.0, 1000, 1000, moving(12)).size(), 5u);
    EXPECT_EQ(motion_blur_offsets_for(180, 1.0, 1000, 1000, moving(2)).size(), 4u);
    EXPECT_TRUE(motion_blur_offsets_for(180, 1.0, 1000, 1000, moving(0.4)).empty());
    const auto offsets = motion_blur_offsets_for(180, 1.0, 1000, 1000, moving(100));
    EXPECT_NEAR(offsets.front().first, -0.05 + 0.1 / 32, 1e-9);
    EXPECT_NEAR(offsets.back().first, 0.05 - 0.1 / 32, 1e-9);
}

}  // namespace
