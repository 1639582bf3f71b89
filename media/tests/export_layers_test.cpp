// Layered frames through the whole export, checked on pictures read back from the exported file,
// and the planner's decoder sharing.
#include "export_support.hpp"
#include "fixtures.hpp"

#include "media/export/layer_placement.hpp"
#include "media/export/planner.hpp"
#include "media/export/render.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace exporttest;

// The picture is a single frame of 32x24, the same 4:3 shape as the 64x48 canvas it is exported
// on.
fs::path solid_png(const std::string& name, const std::string& colour) {
    return testsupport::make_media(name, {"-f", "lavfi", "-i", "color=c=" + colour + ":s=32x24", "-frames:v", "1"});
}

// One second at 30 frames a second gives 30 pictures. H.264 in yuv420p does not keep colours
// exactly, so tests that read them back must allow a tolerance.
fs::path solid_video(const std::string& name, const std::string& colour) {
    return testsupport::make_media(name, {"-f", "lavfi", "-i", "color=c=" + colour + ":s=64x48:r=30:d=1", "-c:v",
                                          "libx264", "-pix_fmt", "yuv420p"});
}

// The job must write to `out` and be 64x48, since the file is read back at that fixed size. A
// failed export is only noted here, because a function that returns a value cannot use ASSERT;
// callers therefore check the number of frames before they index into them.
std::vector<media::BgraFrame> export_and_read(media::ExportJob job, const fs::path& out) {
    ::setenv("VEXEL_GPU", "off", 1);
    const std::atomic<bool> cancel{false};
    auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
    EXPECT_TRUE(result) << (result ? "" : result.error().message());
    return decode_all(out, 64, 48);
}

// Centre pixel's blue, green, red.
std::array<int, 3> centre(const media::BgraFrame& f) {
    const uint8_t* p = pixel(f, f.width / 2, f.height / 2);
    return {p[0], p[1], p[2]};
}

// `want` is in the order blue, green, red, so pure blue is {255, 0, 0} and pure red {0, 0, 255}.
// The tolerance holds for each channel by itself.
void expect_colour(const media::BgraFrame& f, std::array<int, 3> want, int tolerance, const std::string& what) {
    const auto got = centre(f);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << what << " channel " << c;
}

// Frame n stands at n/30 s. The frames checked lie well inside their spans: 3 at 0.1 s, 17 at
// about 0.57 s and 25 at about 0.83 s, so rounding at the edges of a layer cannot change the
// result.
TEST(ExportLayers, StillGapAndStacking) {
    TempDir dir("stack");
    const fs::path out = dir.path / "out.mp4";
    media::ExportJob job = small_job(out, 64, 48, 1.0);
    // 0..0.5 s: a blue still picture; 0.5..0.7 s: nothing (black); 0.7..1 s: a red video.
    media::Layer still = video_layer(solid_png("blue32.png", "0x0000FF"), 0, 0.5);
    still.still = true;
    job.layers.push_back(still);
    job.layers.push_back(video_layer(solid_video("red64.mp4", "0xFF0000"), 0.7, 0.3));
    const auto frames = export_and_read(std::move(job), out);
    ASSERT_EQ(frames.size(), 30u);
    expect_colour(frames[3], {255, 0, 0}, 12, "still");
    expect_colour(frames[17], {0, 0, 0}, 6, "gap");
    expect_colour(frames[25], {0, 0, 255}, 12, "video");
}

TEST(ExportLayers, BlendModesOverTheLayerBelow) {
    TempDir dir("blend");
    const fs::path out = dir.path / "out.mp4";
    media::ExportJob job = small_job(out, 64, 48, 0.2);
    const fs::path grey = solid_video("grey100.mp4", "0x646464");
    const fs::path light = solid_video("grey200.mp4", "0xC8C8C8");
    media::Layer bottom = video_layer(grey, 0, 0.2);
    bottom.blend = media::BlendMode::Screen;  // the first layer is drawn normally over black
    media::Layer top = video_layer(light, 0, 0.2);
    top.blend = media::BlendMode::Multiply;
    job.layers = {bottom, top};
    const auto frames = export_and_read(std::move(job), out);
    ASSERT_FALSE(frames.empty());
    // 100 * 200 / 255 is 78 in whole numbers. The upper layer drawn normally would give 200, far
    // outside the tolerance of 5.
    const int want = 100 * 200 / 255;  // multiply
    expect_colour(frames[2], {want, want, want}, 5, "multiply");
}

TEST(ExportLayers, ReversedLayerPlaysBackwards) {
    TempDir dir("reverse");
    const fs::path out = dir.path / "out.mp4";
    // The canvas is 64x64 here, so this test exports and decodes by itself instead of through
    // export_and_read, which reads at 64x48.
    media::ExportJob job = small_job(out, 64, 64, 1.0);
    media::Layer l = video_layer(mediatest::coded_clip(1), 0, 1.0);
    l.reversed = true;
    l.source_in = 1.0;  // shows source 1..2 s backwards: frame 59 down to 30
    job.layers.push_back(l);
    ::setenv("VEXEL_GPU", "off", 1);
    const std::atomic<bool> cancel{false};
    ASSERT_TRUE(media::export_video_parallel(std::move(job), cancel, nullptr));
    const auto frames = decode_all(out, 64, 64);
    ASSERT_EQ(frames.size(), 30u);
    const int first = mediatest::frame_number(pixel(frames[0], 32, 32));
    const int later = mediatest::frame_number(pixel(frames[20], 32, 32));
    // Source time 2 s is frame 60, and the last picture before it is 59; the tolerance of 1 takes
    // either. Twenty output frames later the clip must have gone back by twenty, to about 40.
    EXPECT_NEAR(first, 60, 1);
    EXPECT_NEAR(later, 40, 1);
}

// No export runs here. The planner is called frame by frame, and the state passed to each call
// carries the decoders and queues from one frame to the next.
TEST(ExportLayers, SameFileSameTimingSharesOneDecoder) {
    const fs::path clip = mediatest::coded_clip(30);
    std::vector<media::Layer> layers{video_layer(clip, 0, 2), video_layer(clip, 0, 2)};
    // The layers differ in scale only, which shows that sharing depends on the file and the timing
    // and not on how the picture is placed.
    layers[1].scale = 0.5;
    media::PlanContext context{&layers, 0, 30, 64, 64};
    media::ExportPlanState state;
    for (uint64_t n = 0; n < 5; ++n) media::plan_export_frame(context, n, state);
    EXPECT_EQ(state.decoders_started, 1u);
    // Five frames with two layers take five requests, not ten, yet each layer still has its own
    // queue of five entries below.
    EXPECT_EQ(state.requests_sent, 5u);
    EXPECT_EQ(state.queued[0].size(), 5u);
    EXPECT_EQ(state.queued[1].size(), 5u);
    EXPECT_EQ(state.sources[1].decoder, 0u);
    // Reversed twins get a picture-mode decoder each.
    layers[0].reversed = layers[1].reversed = true;
    // A fresh state is needed, or the decoder started above would be counted too.
    media::ExportPlanState reversed;
    media::plan_export_frame(context, 0, reversed);
    EXPECT_EQ(reversed.decoders_started, 2u);
    EXPECT_FALSE(reversed.decoders.at(0).raw);
    // A missing file is tried once and never asked for again.
    std::vector<media::Layer> missing{video_layer("/nonexistent/clip.mp4", 0, 2)};
    media::PlanContext missing_context{&missing, 0, 30, 64, 64};
    media::ExportPlanState none;
    for (uint64_t n = 0; n < 3; ++n) media::plan_export_frame(missing_context, n, none);
    // The source has an entry even though it got no decoder; `at` would throw otherwise. That
    // entry is still there after three frames, and no request was sent.
    EXPECT_FALSE(none.sources.at(0).has_decoder);
    EXPECT_EQ(none.requests_sent, 0u);
}

// Cuts of one file: source start of each piece, and its start and length on the timeline.
struct Cut {
    // All three are in seconds.
    double source_in, start, duration;
};

// Layer k is made from cut k, in order. The test below relies on this when it gives some of the
// cuts another file.
std::vector<media::Layer> cut_layers(const fs::path& file, const std::vector<Cut>& cuts) {
    std::vector<media::Layer> layers;
    for (const Cut& c : cuts) {
        media::Layer l = video_layer(file, c.start, c.duration);
        l.source_in = c.source_in;
        layers.push_back(l);
    }
    return layers;
}

// A decoder can be handed on when the next cut starts later in the file and the cut before it has
// ended. A cut that starts earlier in the file, or that is on screen at the same time, needs
// another one.
TEST(ExportLayers, ACutGoesOnWithTheDecoderOfTheCutBeforeIt) {
    const fs::path clip = mediatest::coded_clip(30);
    const fs::path other = mediatest::coded_clip(1);
    struct Case {
        const char* what;
        std::vector<Cut> cuts;
        std::vector<bool> other_file;  // per cut; empty: all of `clip`
        uint64_t decoders;
    };
    // In the last case the first and third cuts share the decoder of `clip` across the gap, and
    // the other file has its own, which makes two.
    const std::vector<Case> cases = {
        {"a clip split in four", {{0, 0, 0.2}, {0.2, 0.2, 0.2}, {0.4, 0.4, 0.2}, {0.6, 0.6, 0.2}}, {}, 1},
        {"a jump forward in the file", {{0, 0, 0.2}, {1.5, 0.2, 0.2}}, {}, 1},
        {"a jump back needs its own", {{1.0, 0, 0.2}, {0.2, 0.2, 0.2}}, {}, 2},
        {"overlapping cuts each have one", {{0, 0, 0.4}, {0.4, 0.2, 0.4}}, {}, 2},
        {"another file in between", {{0, 0, 0.2}, {0.2, 0.2, 0.2}, {0.4, 0.4, 0.2}}, {false, true, false}, 2},
    };
    for (const Case& c : cases) {
        std::vector<media::Layer> layers = cut_layers(clip, c.cuts);
        for (size_t k = 0; k < c.other_file.size(); ++k)
            if (c.other_file[k]) layers[k].source_path = other.string();
        media::PlanContext context{&layers, 0, 30, 64, 64};
        media::ExportPlanState state;
        // 24 frames at 30 a second are 0.8 s, the length of the longest case, so the planner meets
        // each cut.
        for (uint64_t n = 0; n < 24; ++n) media::plan_export_frame(context, n, state);
        EXPECT_EQ(state.decoders_started, c.decoders) << c.what;
    }
}

TEST(ExportLayers, CutsShowTheFramesOfTheirPlaceInTheFile) {
    TempDir dir("cuts");
    const fs::path clip = mediatest::coded_clip(30);
    ::setenv("VEXEL_GPU", "off", 1);
    // Each call writes under its own name in the shared directory and reads the result back at the
    // 64x64 size of the job.
    auto frames_of = [&](const std::vector<Cut>& cuts, double seconds, const std::string& name) {
        media::ExportJob job = small_job(dir.path / name, 64, 64, seconds);
        job.layers = cut_layers(clip, cuts);
        const std::atomic<bool> cancel{false};
        auto done = media::export_video_parallel(std::move(job), cancel, nullptr);
        EXPECT_TRUE(done) << (done ? "" : done.error().message());
        return decode_all(dir.path / name, 64, 64);
    };
    // A clip split into pieces exports as the clip itself, picture for picture.
    const auto whole = frames_of({{0.1, 0, 1.2}}, 1.2, "whole.mp4");
    std::vector<Cut> pieces;
    // Source and timeline advance together: piece 3 starts at 0.7 s in the file and 0.6 s on the
    // timeline, just where piece 2 ends in both.
    for (int k = 0; k < 6; ++k) pieces.push_back({0.1 + 0.2 * k, 0.2 * k, 0.2});
    const auto split = frames_of(pieces, 1.2, "split.mp4");
    ASSERT_EQ(whole.size(), 36u);
    ASSERT_EQ(split.size(), whole.size());
    // The pictures must match byte for byte, with no tolerance: both exports go through the same
    // drawing and encoding, so a difference means that a cut changed what was shown.
    for (size_t f = 0; f < whole.size(); ++f) EXPECT_EQ(split[f].data, whole[f].data) << "frame " << f;
    // Jumps forward and back: each cut starts on its own source frame.
    const auto jumps = frames_of({{1.0, 0, 0.2}, {2.0, 0.2, 0.2}, {0.2, 0.4, 0.2}, {0.4, 0.6, 0.2}}, 0.8, "jumps.mp4");
    ASSERT_EQ(jumps.size(), 24u);
    // These are the source starts times 30: 1.0 s is frame 30, 2.0 s is 60, 0.2 s is 6 and 0.4 s
    // is 12.
    const int want[] = {30, 60, 6, 12};
    // A cut of 0.2 s is six frames, so 6 * k is its first and 6 * k + 5 its last. For k = 1,
    // output frames 6 and 11 must show about 60 and 65.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(mediatest::frame_number(pixel(jumps[6 * k], 32, 32)), want[k], 1) << "cut " << k;
        EXPECT_NEAR(mediatest::frame_number(pixel(jumps[6 * k + 5], 32, 32)), want[k] + 5, 1) << "cut " << k;
    }
}

TEST(ExportLayers, BlurFillPairFadesAsOneAndMotionBlurSmears) {
    // A blurred fill below its sharp twin, both at transition opacity 0.5: drawn fully into a group
    // and mixed onto black with weight 128.
    auto grey = std::make_shared<media::BgraFrame>();
    grey->width = 16;
    grey->height = 16;
    grey->data.assign(16 * 16 * 4, 200);
    // The fill above also set alpha to 200; every fourth byte is raised to 255 to make the picture
    // opaque.
    for (size_t i = 3; i < grey->data.size(); i += 4) grey->data[i] = 255;
    std::vector<media::Layer> layers(2);
    for (auto& l : layers) {
        l.source_path = "same.png";
        l.duration = 1;
        l.still = true;
    }
    layers[0].blur = 0.1f;
    media::FrameJob job;
    for (uint64_t i = 0; i < 2; ++i) {
        auto p = media::layer_placement(layers[i], 0.5, 16, 16, 16, 16, false);
        ASSERT_TRUE(p);
        // The opacity is set on the placement after it is worked out, and equally for both layers,
        // as a transition would do.
        p->motion.opacity = 0.5f;
        job.layers.push_back(media::LayerInput{media::StillPicture{grey}, *p, i, 1});
    }
    media::DrawState state;
    const media::Bytes canvas = media::render_export_frame(layers, 16, 16, job, state);
    // Pixel (8, 8) is (128 * 200 + 128) >> 8 = 100. Had the two layers been faded one after the
    // other, the second would have mixed 200 over 100 and given about 150.
    EXPECT_EQ(canvas[(8 * 16 + 8) * 4], (128 * 200 + 128) >> 8);
    EXPECT_EQ(canvas[(8 * 16 + 8) * 4 + 3], 255);

    // A white square crossing the canvas quickly with motion blur on leaves a partial smear.
    auto square = std::make_shared<media::BgraFrame>();
    square->width = 4;
    square->height = 4;
    square->data.assign(4 * 4 * 4, 255);
    std::vector<media::Layer> moving(1);
    moving[0].source_path = "sq.png";
    moving[0].still = true;
    moving[0].duration = 2;
    moving[0].motion_blur = true;
    moving[0].shutter_angle = 360;
    auto keys = std::make_shared<media::TransformKeys>();
    // The frame time of 0.5 s is halfway between the two keys, so the square is moving when it is
    // drawn. A shutter angle of 360 degrees keeps the shutter open for the whole frame interval.
    keys->x = {{0.4, 0.25, true}, {0.6, 0.75, true}};
    moving[0].transform_keys = keys;
    media::FrameJob frame;
    frame.time = 0.5;
    auto p = media::layer_placement(moving[0], 0.5, 4, 4, 64, 8, false);
    ASSERT_TRUE(p);
    frame.layers.push_back(media::LayerInput{media::StillPicture{square}, *p, 0, 1});
    const media::Bytes smear = media::render_export_frame(moving, 64, 8, frame, state);
    // One row through the square is summed. Sharp edges would give four columns of 255 and the
    // rest black; the smear must have at least four columns in between, while the sum stays within
    // 64 of 4 * 255 = 1020.
    int partial = 0, total = 0;
    for (uint32_t x = 0; x < 64; ++x) {
        const int v = smear[(4 * 64 + x) * 4];
        total += v;
        if (v > 10 && v < 245) ++partial;
    }
    EXPECT_GE(partial, 4);
    EXPECT_NEAR(total, 4 * 255, 4 * 16);  // the square's light is spread, not lost
}

// A layer whose picture cannot be converted (here: converted wider than any picture may be) is left
// out of its frame and the frame's faults name its file; the layer below it is still drawn.
TEST(ExportLayers, AConversionThatFailsIsToldWithItsLayer) {
    auto grey = std::make_shared<media::BgraFrame>();
    grey->width = 16;
    grey->height = 16;
    grey->data.assign(16 * 16 * 4, 200);
    for (size_t i = 3; i < grey->data.size(); i += 4) grey->data[i] = 255;
    std::vector<media::Layer> layers(2);
    layers[0].source_path = "below.png";
    layers[0].still = true;
    layers[0].duration = 1;
    layers[1].source_path = "above.mp4";
    layers[1].duration = 1;
    media::FramePtr raw = media::make_frame();
    raw->format = AV_PIX_FMT_YUV420P;
    raw->width = 32;
    raw->height = 16;
    // The buffer is laid out from the format, width and height, so these must be set before this
    // call.
    ASSERT_GE(av_frame_get_buffer(raw.get(), 32), 0);
    const auto shared = std::make_shared<const media::RawFrame>(media::RawFrame{std::move(raw), 0.5, 0});
    media::FrameJob job;
    job.time = 0.5;
    auto below = media::layer_placement(layers[0], 0.5, 16, 16, 16, 16, false);
    // The width of 20000 is given to the placement here and again to the RawPicture below, while
    // the decoded frame is only 32x16. It is the size asked for that makes the conversion fail,
    // not the frame.
    auto above = media::layer_placement(layers[1], 0.5, 20000, 16, 16, 16, false);
    ASSERT_TRUE(below && above);
    job.layers.push_back(media::LayerInput{media::StillPicture{grey}, *below, 0, 1});
    job.layers.push_back(media::LayerInput{media::RawPicture{media::CropRect{}, 20000, 16, shared}, *above, 1, 1});
    media::DrawState state;
    const media::Bytes canvas = media::render_export_frame(layers, 16, 16, job, state);
    // The grey of the lower layer comes through unchanged, so the failed layer has neither covered
    // it nor stopped the drawing.
    EXPECT_EQ(canvas[(8 * 16 + 8) * 4], 200);
    // The failure is reported through the draw state, since the render call itself returns only
    // the canvas. The file name comes from the layer's source_path; no such file has to exist.
    ASSERT_EQ(state.faults.size(), 1u);
    EXPECT_EQ(state.faults[0].file, "above.mp4");
    EXPECT_FALSE(state.faults[0].reason.empty());
}

}  // namespace
