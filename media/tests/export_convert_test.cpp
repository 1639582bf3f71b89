// The export's colour conversions keep their bytes however the work is shared out: a canvas
// converted in row bands equals the one-band conversion, a plain layer converted straight into its
// own buffer equals the packed-frame conversion, and a picture-in-picture export encodes the same
// pictures with one draw thread and one band as with several of each. Plain layers composed in the
// encoder's YUV show the pictures the canvas would.
#include "export_support.hpp"

#include "base/channel.hpp"
#include "media/convert.hpp"
#include "media/export/layer_placement.hpp"
#include "media/export/render.hpp"
#include "media/export/writer.hpp"
#include "media/scale.hpp"
#include "media/text/raster.hpp"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <cstring>
#include <random>
#include <thread>
#include <optional>
#include <vector>

namespace {

using namespace exporttest;

// A canvas with noise in the top half (every chroma sample differs from its neighbours) and a
// smooth ramp below, opaque.
std::vector<uint8_t> test_canvas(uint32_t w, uint32_t h) {
    std::vector<uint8_t> canvas(size_t(w) * h * 4);
    std::mt19937 random(w * 7919u + h);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = canvas.data() + (size_t(y) * w + x) * 4;
            if (y < h / 2) {
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(random());
            } else {
                p[0] = uint8_t(x + y);
                p[1] = uint8_t(2 * x);
                p[2] = uint8_t(3 * y);
            }
            p[3] = 255;
        }
    }
    return canvas;
}

// Every visible byte of the planes of two frames of the same format and size are equal; the
// first difference otherwise.
std::string first_difference(const AVFrame* a, const AVFrame* b) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(a->format));
    const int planes = av_pix_fmt_count_planes(AVPixelFormat(a->format));
    for (int p = 0; p < planes; ++p) {
        const int rows = p == 0 ? a->height : AV_CEIL_RSHIFT(a->height, d->log2_chroma_h);
        const int bytes = av_image_get_linesize(AVPixelFormat(a->format), a->width, p);
        for (int y = 0; y < rows; ++y) {
            if (std::memcmp(a->data[p] + size_t(y) * size_t(a->linesize[p]),
                            b->data[p] + size_t(y) * size_t(b->linesize[p]), size_t(bytes)) != 0)
                return "plane " + std::to_string(p) + " row " + std::to_string(y);
        }
    }
    return {};
}

// The conversion as the writer's converter made it with one context and sws_scale.
media::FramePtr reference_conversion(const std::vector<uint8_t>& canvas, uint32_t w, uint32_t h, AVPixelFormat format) {
    SwsContext* ctx = sws_getContext(int(w), int(h), AV_PIX_FMT_BGRA, int(w), int(h), format, SWS_BILINEAR, nullptr,
                                     nullptr, nullptr);
    if (ctx == nullptr) return nullptr;
    sws_setColorspaceDetails(ctx, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0,
                             1 << 16, 1 << 16);
    media::FramePtr out = media::make_frame();
    out->format = format;
    out->width = int(w);
    out->height = int(h);
    if (av_frame_get_buffer(out.get(), 32) < 0) out.reset();
    const uint8_t* planes[4] = {canvas.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(w) * 4, 0, 0, 0};
    if (out && sws_scale(ctx, planes, strides, 0, int(h), out->data, out->linesize) < 0) out.reset();
    sws_freeContext(ctx);
    return out;
}

TEST(ExportConvert, RowBandsGiveTheBytesOfOneBand) {
    struct Case {
        uint32_t w, h;
        int bands;
        AVPixelFormat format;
    };
    // Odd sizes, heights that no band count divides, and the tall frame of the export benchmark.
    const Case cases[] = {{331, 247, 3, AV_PIX_FMT_YUV420P},
                          {642, 362, 4, AV_PIX_FMT_YUV420P},
                          {1080, 1918, 3, AV_PIX_FMT_YUV420P},
                          {330, 250, 4, AV_PIX_FMT_NV12},
                          {1080, 1920, 8, AV_PIX_FMT_YUV420P}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + std::to_string(c.bands) + " bands");
        const auto canvas = test_canvas(c.w, c.h);
        media::OutputConverter one(1), banded(c.bands);
        auto a = one.convert(canvas, c.w, c.h, c.format, 7);
        auto b = banded.convert(canvas, c.w, c.h, c.format, 7);
        // A second canvas through the same contexts: bands keep no state from the frame before.
        const auto other = test_canvas(c.w + 2, c.h);
        std::vector<uint8_t> second(other.begin(), other.begin() + ptrdiff_t(canvas.size()));
        auto a2 = one.convert(second, c.w, c.h, c.format, 8);
        auto b2 = banded.convert(second, c.w, c.h, c.format, 8);
        ASSERT_TRUE(a && b && a2 && b2);
        EXPECT_EQ((*b)->pts, 7);
        EXPECT_EQ(first_difference(a->get(), b->get()), "");
        EXPECT_EQ(first_difference(a2->get(), b2->get()), "");
        const media::FramePtr before = reference_conversion(canvas, c.w, c.h, c.format);
        ASSERT_TRUE(before);
        EXPECT_EQ(first_difference(before.get(), a->get()), "") << "the one-band conversion changed";
    }
    // A canvas shorter than its size says is refused, not read past its end.
    media::OutputConverter converter(2);
    const std::vector<uint8_t> short_canvas(64 * 48 * 4 - 4, 0);
    auto refused = converter.convert(short_canvas, 64, 48, AV_PIX_FMT_YUV420P, 0);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, AVERROR(EINVAL));
}

TEST(ExportConvert, BandsFollowTheProcessorsTheDrawThreadsLeave) {
    using media::export_convert_bands;
    EXPECT_EQ(export_convert_bands(6, 8), 1);
    EXPECT_EQ(export_convert_bands(1, 2), 1);
    EXPECT_EQ(export_convert_bands(6, 16), 2);
    EXPECT_EQ(export_convert_bands(2, 32), 4);
    EXPECT_EQ(export_convert_bands(0, std::nullopt), 1);
}

// A decoded 4:2:0 picture with noise in its chroma, as the export's decoders hand them over.
media::SharedRawFrame raw_picture(uint32_t w, uint32_t h) {
    media::FramePtr f = media::make_frame();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = int(w);
    f->height = int(h);
    f->color_range = AVCOL_RANGE_MPEG;
    f->colorspace = AVCOL_SPC_BT709;
    if (av_frame_get_buffer(f.get(), 32) < 0) return nullptr;
    std::mt19937 random(w + h);
    for (int p = 0; p < 3; ++p) {
        const uint32_t rows = p == 0 ? h : (h + 1) / 2, cols = p == 0 ? w : (w + 1) / 2;
        for (uint32_t y = 0; y < rows; ++y)
            for (uint32_t x = 0; x < cols; ++x)
                f->data[p][size_t(y) * size_t(f->linesize[p]) + x] = uint8_t(16 + random() % 220);
    }
    return std::make_shared<const media::RawFrame>(media::RawFrame{std::move(f), 0.0, 0});
}

TEST(ExportConvert, PlainLayerConvertedInPlaceEqualsThePackedConversion) {
    // 320 and 360 wide are whole 8-pixel groups (converted in place; at 360 libswscale writes past
    // the last row); 324 is not (the packed frame's rows).
    for (const auto [w, h, out_w, out_h] : {std::array<uint32_t, 4>{320, 240, 320, 240},
                                            {360, 640, 360, 640},
                                            {648, 480, 320, 240},
                                            {324, 240, 324, 240}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " to " + std::to_string(out_w));
        const media::SharedRawFrame raw = raw_picture(w, h);
        ASSERT_TRUE(raw);
        std::vector<media::Layer> layers(1);
        layers[0].source_path = "plain.mp4";
        layers[0].duration = 1;
        auto placement = media::layer_placement(layers[0], 0.0, out_w, out_h, out_w, out_h, true);
        ASSERT_TRUE(placement);
        media::DrawState state;
        bool started = false;
        media::Bytes canvas;
        for (int round = 0; round < 2; ++round) {  // the second round draws into recycled buffers
            media::RawPicture picture{media::CropRect{}, out_w, out_h, raw};
            canvas.clear();
            started = false;
            media::compose_layer(layers, 0.0, out_w, out_h, media::LayerInput{picture, *placement, 0, 1}, canvas,
                                 started, state);
            if (round == 0) state.pool.push_back(std::move(canvas));
        }
        ASSERT_TRUE(started);
        media::FrameScaler scaler{media::SwsSlot(SWS_BILINEAR, 1), media::SwsSlot(SWS_BILINEAR, 1), nullptr, nullptr,
                                  nullptr};
        auto packed = media::convert_frame(raw->frame.get(), 0.0, 0, media::CropRect{}, out_w, out_h, scaler, false);
        ASSERT_TRUE(packed);
        ASSERT_EQ(canvas.size(), packed->data.size());
        EXPECT_TRUE(std::memcmp(canvas.data(), packed->data.data(), canvas.size()) == 0);
    }
}

// A smooth decoded 4:2:0 picture (waves in every plane, so a picture one pixel or one chroma
// sample away from its place differs clearly), BT.709 limited unless told otherwise.
media::SharedRawFrame wave_picture(uint32_t w, uint32_t h, AVColorSpace space = AVCOL_SPC_BT709,
                                   AVColorRange range = AVCOL_RANGE_MPEG) {
    media::FramePtr f = media::make_frame();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = int(w);
    f->height = int(h);
    f->color_range = range;
    f->colorspace = space;
    if (av_frame_get_buffer(f.get(), 32) < 0) return nullptr;
    for (int p = 0; p < 3; ++p) {
        const uint32_t rows = p == 0 ? h : (h + 1) / 2, cols = p == 0 ? w : (w + 1) / 2;
        const double k = p == 0 ? 1.0 : 2.0;  // a chroma sample spans two pixels
        for (uint32_t y = 0; y < rows; ++y)
            for (uint32_t x = 0; x < cols; ++x) {
                // Within the colours RGB can hold, so the canvas path clips none.
                const double v = p == 0   ? 126 + 50 * std::sin(k * x / 5.0) * std::cos(k * y / 4.0)
                                 : p == 1 ? 128 + 25 * std::sin(k * x / 9.0 + k * y / 13.0)
                                          : 128 + 25 * std::cos(k * x / 11.0 - k * y / 6.0);
                f->data[p][size_t(y) * size_t(f->linesize[p]) + x] = uint8_t(std::lround(v));
            }
    }
    return std::make_shared<const media::RawFrame>(media::RawFrame{std::move(f), 0.0, 0});
}

// A layer of the plain test file: the size its source is converted to and its transform.
struct Piece {
    uint32_t w, h;
    double x, y, scale;
};

struct Stack {
    std::vector<media::Layer> layers;
    media::FrameJob job;
};

// The pieces as layers, bottom first, each with its wave picture already converted to its size;
// `brightness` goes on the bottom layer (a look that is drawn on the canvas).
std::optional<Stack> stack_of(const std::vector<Piece>& pieces, uint32_t W, uint32_t H, float brightness = 0.0f) {
    Stack s;
    for (const Piece& piece : pieces) {
        media::Layer layer;
        layer.source_path = "plain.mp4";
        layer.duration = 1;
        layer.x = piece.x;
        layer.y = piece.y;
        layer.scale = piece.scale;
        if (s.layers.empty()) layer.look.brightness = brightness;
        s.layers.push_back(layer);
        auto placement = media::layer_placement(layer, 0.0, piece.w, piece.h, W, H, true);
        if (!placement) return std::nullopt;
        s.job.layers.push_back(media::LayerInput{media::RawPicture{media::CropRect{}, piece.w, piece.h,
                                                                   wave_picture(uint32_t(piece.w / piece.scale + 0.5),
                                                                                uint32_t(piece.h / piece.scale + 0.5))},
                                                 *placement, s.layers.size() - 1, 1});
    }
    return s;
}

// PSNR of one plane of two frames of the same size and format (NV12's chroma pairs count as samples).
double plane_psnr(const AVFrame* a, const AVFrame* b, int plane) {
    const int rows = plane == 0 ? a->height : (a->height + 1) / 2;
    const int bytes = av_image_get_linesize(AVPixelFormat(a->format), a->width, plane);
    double sum = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < bytes; ++x) {
            const double d =
                double(a->data[plane][y * a->linesize[plane] + x]) - b->data[plane][y * b->linesize[plane] + x];
            sum += d * d;
        }
    const double mse = sum / (double(rows) * bytes);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST(ExportConvert, PlainLayersComposedInYuvShowTheCanvasPictures) {
    constexpr uint32_t W = 360, H = 640;
    struct Case {
        const char* name;
        std::vector<Piece> pieces;  // bottom first
        AVPixelFormat format = AV_PIX_FMT_YUV420P;
    };
    // The zooms start at odd and at even columns and rows of their pictures; the picture-in-picture
    // ones scale the top layer straight into its place; the last ones leave black around a layer or
    // put one partly off the frame.
    const std::vector<Case> cases = {
        {"zoom, odd start", {{366, 650, 0.5, 0.5, 1.0167}}},
        {"zoom, even start", {{364, 644, 0.5, 0.5, 1.011}}},
        {"picture-in-picture", {{W, H, 0.5, 0.5, 1}, {144, 256, 0.7, 0.25, 0.4}}},
        {"picture-in-picture, NV12", {{W, H, 0.5, 0.5, 1}, {144, 256, 0.7, 0.25, 0.4}}, AV_PIX_FMT_NV12},
        {"zoom under a picture", {{366, 650, 0.5, 0.5, 1.0167}, {144, 256, 0.3, 0.75, 0.4}}},
        {"small layer on black", {{180, 320, 0.5, 0.5, 0.5}}},
        {"narrow layer inside the frame", {{W, H, 0.5, 0.5, 1}, {100, 180, 0.5, 0.5, 100.0 / 360}}},
        {"layer partly off the frame", {{W, H, 0.5, 0.5, 1}, {144, 256, 0.9, 0.25, 0.4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = stack_of(c.pieces, W, H);
        ASSERT_TRUE(stack);
        auto& [layers, job] = *stack;
        auto parts = media::yuv_composed_layers(layers, job, W, H, c.format);
        ASSERT_TRUE(parts);
        media::OutputConverter yuv, canvas_path;
        media::DrawState state, canvas_state;
        // Twice: the second frame goes through the kept scalers and pictures.
        for (int round = 0; round < 2; ++round) {
            auto composed = yuv.compose(layers, 0.0, *parts, W, H, c.format, 4, state);
            ASSERT_TRUE(composed);
            EXPECT_EQ((*composed)->pts, 4);
            EXPECT_EQ((*composed)->colorspace, AVCOL_SPC_BT709);
            EXPECT_EQ((*composed)->color_range, AVCOL_RANGE_MPEG);
            const media::Bytes canvas = media::render_export_frame(layers, W, H, job, canvas_state);
            auto drawn = canvas_path.convert(canvas, W, H, c.format, 4);
            ASSERT_TRUE(drawn);
            // The canvas path loses a little through 8-bit RGB; a picture a pixel or a chroma sample off
            // its place loses far more (under 30 dB here).
            const int planes = c.format == AV_PIX_FMT_NV12 ? 2 : 3;
            for (int p = 0; p < planes; ++p)
                EXPECT_GE(plane_psnr(composed->get(), drawn->get(), p), 40.0) << "plane " << p << ", round " << round;
        }
    }
}

TEST(ExportConvert, LayersThatNeedTheCanvasAreNotComposedInYuv) {
    constexpr uint32_t W = 360, H = 640;
    struct Case {
        const char* name;
        std::function<void(media::Layer&, media::FrameJob&)> change;
        AVPixelFormat format = AV_PIX_FMT_YUV420P;
    };
    const std::vector<Case> cases = {
        {"half opaque", [](media::Layer& l, media::FrameJob&) { l.opacity = 0.5f; }},
        {"brightened", [](media::Layer& l, media::FrameJob&) { l.look.brightness = 0.2f; }},
        {"screen blend", [](media::Layer& l, media::FrameJob&) { l.blend = media::BlendMode::Screen; }},
        {"mirrored", [](media::Layer& l, media::FrameJob&) { l.mirror = true; }},
        {"an odd column on the frame", [](media::Layer& l, media::FrameJob&) { l.x = 0.7 + 1.0 / W; }},
        {"full-range source",
         [](media::Layer&, media::FrameJob& j) {
             std::get<media::RawPicture>(j.layers[1].picture).frame =
                 wave_picture(360, 640, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG);
         }},
        {"BT.601 source",
         [](media::Layer&, media::FrameJob& j) {
             std::get<media::RawPicture>(j.layers[1].picture).frame = wave_picture(360, 640, AVCOL_SPC_BT470BG);
         }},
        {"10-bit output", [](media::Layer&, media::FrameJob&) {}, AV_PIX_FMT_YUV422P10LE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<media::Layer> layers(2);
        for (media::Layer& l : layers) {
            l.source_path = "plain.mp4";
            l.duration = 1;
        }
        layers[1].x = 0.7;
        layers[1].y = 0.25;
        layers[1].scale = 0.4;
        media::FrameJob job;
        for (size_t k = 0; k < 2; ++k) {
            const uint32_t w = k == 0 ? W : 144, h = k == 0 ? H : 256;
            auto placement = media::layer_placement(layers[k], 0.0, w, h, W, H, true);
            ASSERT_TRUE(placement);
            job.layers.push_back(media::LayerInput{media::RawPicture{media::CropRect{}, w, h, wave_picture(360, 640)},
                                                   *placement, k, 1});
        }
        ASSERT_TRUE(media::yuv_composed_layers(layers, job, W, H, AV_PIX_FMT_YUV420P)) << "the unchanged pair";
        c.change(layers[1], job);
        // The placement follows the changed layer, as the planner's would.
        auto placement = media::layer_placement(layers[1], 0.0, 144, 256, W, H, true);
        ASSERT_TRUE(placement);
        job.layers[1].placement = *placement;
        EXPECT_FALSE(media::yuv_composed_layers(layers, job, W, H, c.format));
    }
}

TEST(ExportConvert, ADecodedPictureGoesToTheEncoderAsItIsExactlyWhenTheCanvasWouldShowItUnchanged) {
    // One layer over the whole frame, then each setting that could change its picture: the decoded
    // picture is handed on (by reference, or with its planes rearranged) only where nothing would, and
    // then it shows what the canvas path draws.
    constexpr uint32_t W = 360, H = 640;
    using Change = std::function<void(media::Layer&, media::FrameJob&)>;
    const auto source = [](media::FrameJob& j, media::SharedRawFrame f) {
        std::get<media::RawPicture>(j.layers[0].picture).frame = std::move(f);
    };
    struct Case {
        const char* name;
        Change change;
        bool passes;
        AVPixelFormat format = AV_PIX_FMT_YUV420P;  // the encoder's
    };
    const std::vector<Case> cases = {
        {"as decoded", [](media::Layer&, media::FrameJob&) {}, true},
        {"as decoded, to an NV12 encoder", [](media::Layer&, media::FrameJob&) {}, true, AV_PIX_FMT_NV12},
        {"a blend mode over black", [](media::Layer& l, media::FrameJob&) { l.blend = media::BlendMode::Screen; },
         true},
        {"half opaque", [](media::Layer& l, media::FrameJob&) { l.opacity = 0.5f; }, false},
        {"brightened", [](media::Layer& l, media::FrameJob&) { l.look.brightness = 0.2f; }, false},
        {"mirrored", [](media::Layer& l, media::FrameJob&) { l.mirror = true; }, false},
        {"blurred", [](media::Layer& l, media::FrameJob&) { l.blur = 0.05f; }, false},
        {"cropped", [](media::Layer& l, media::FrameJob&) { l.crop.left = 0.1f; }, false},
        {"turned", [](media::Layer& l, media::FrameJob&) { l.rotation = 90.0; }, false},
        {"moved two pixels", [](media::Layer& l, media::FrameJob&) { l.x = 0.5 + 2.0 / W; }, false},
        {"zoomed", [](media::Layer& l, media::FrameJob&) { l.scale = 1.05; }, false},
        {"motion blur", [](media::Layer& l, media::FrameJob&) { l.motion_blur = true; }, false},
        {"full-range source",
         [&](media::Layer&, media::FrameJob& j) { source(j, wave_picture(W, H, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG)); },
         false},
        {"BT.601 source", [&](media::Layer&, media::FrameJob& j) { source(j, wave_picture(W, H, AVCOL_SPC_BT470BG)); },
         false},
        {"a smaller picture", [&](media::Layer&, media::FrameJob& j) { source(j, wave_picture(W / 2, H / 2)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<media::Layer> layers(1);
        layers[0].source_path = "plain.mp4";
        layers[0].duration = 1;
        media::FrameJob job;
        job.layers.push_back(media::LayerInput{media::RawPicture{media::CropRect{}, W, H, wave_picture(W, H)},
                                               media::LayerPlacement{}, 0, 1});
        c.change(layers[0], job);
        // The placement and the converted size follow the changed layer, as the planner's would.
        const double scale = layers[0].scale;
        const uint32_t w = uint32_t(std::lround(W * scale)) & ~1u, h = uint32_t(std::lround(H * scale)) & ~1u;
        auto& raw = std::get<media::RawPicture>(job.layers[0].picture);
        raw.width = w;
        raw.height = h;
        auto placement = media::layer_placement(layers[0], 0.0, w, h, W, H, true);
        ASSERT_TRUE(placement);
        job.layers[0].placement = *placement;
        const AVFrame* plain = media::pass_through_picture(layers, job, W, H);
        EXPECT_EQ(plain != nullptr, c.passes);
        if (plain == nullptr) continue;
        EXPECT_EQ(plain, raw.frame->frame.get()) << "the decoded picture itself";
        media::OutputConverter converter, canvas_path;
        media::DrawState state;
        auto passed = converter.pass(plain, c.format, 3);
        ASSERT_TRUE(passed);
        EXPECT_EQ((*passed)->pts, 3);
        if (c.format == plain->format) {
            EXPECT_EQ((*passed)->data[0], plain->data[0]) << "handed on, not copied";
        }
        const media::Bytes canvas = media::render_export_frame(layers, W, H, job, state);
        auto drawn = canvas_path.convert(canvas, W, H, c.format, 3);
        ASSERT_TRUE(drawn);
        // The canvas path loses a little through 8-bit RGB, as above.
        for (int p = 0; p < (c.format == AV_PIX_FMT_NV12 ? 2 : 3); ++p)
            EXPECT_GE(plane_psnr(passed->get(), drawn->get(), p), 40.0) << "plane " << p;
    }
}

TEST(ExportConvert, PictureInPictureFramesDoNotDependOnTheThreads) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("convert-pip");
    const fs::path src = testsupport::video_file({.width = 360, .height = 640, .seconds = 0.5});
    auto job = [&](const std::string& name) {
        media::ExportJob j = small_job(dir.path / name, 360, 640, 0.5);
        // At a constant step: under a rate's ceiling the encoder's own threads may move a picture's step.
        j.quantizer = 26;
        j.layers.push_back(video_layer(src, 0, 0.5));
        media::Layer top = video_layer(src, 0, 0.5);
        top.x = 0.7;
        top.y = 0.25;
        top.scale = 0.4;
        j.layers.push_back(top);
        return j;
    };
    const std::atomic<bool> cancel{false};
    media::set_export_workers_for_tests(1);
    media::set_export_convert_bands_for_tests(1);
    auto alone = media::export_video_parallel(job("alone.mp4"), cancel, nullptr);
    media::set_export_workers_for_tests(3);
    media::set_export_convert_bands_for_tests(3);
    auto shared = media::export_video_parallel(job("shared.mp4"), cancel, nullptr);
    media::set_export_workers_for_tests(0);
    media::set_export_convert_bands_for_tests(0);
    ::unsetenv("VEXEL_GPU");
    ASSERT_TRUE(alone);
    ASSERT_TRUE(shared);
    // The encoder's pictures as decoded by the CLI, in their own YUV: a conversion back to BGRA here
    // would be a second, separate path.
    auto video_md5 = [&](const fs::path& file) {
        return capture({"ffmpeg", "-v", "error", "-i", file.string(), "-map", "0:v", "-f", "md5", "-"});
    };
    EXPECT_EQ(ffprobe(dir.path / "alone.mp4", "v:0", "stream=nb_frames"), "15");
    const std::string a = video_md5(dir.path / "alone.mp4");
    EXPECT_EQ(a.rfind("MD5=", 0), 0u) << a;
    EXPECT_EQ(a, video_md5(dir.path / "shared.mp4"));
}

}  // namespace

namespace {

// A caption-like box at an odd column and row: an opaque red core in a two-pixel rim of half-covered
// white, premultiplied.
constexpr int32_t kBoxX = 41, kBoxY = 101;
constexpr uint32_t kBoxW = 30, kBoxH = 20;

media::TextRaster caption_box() {
    media::TextRaster box;
    box.x = kBoxX;
    box.y = kBoxY;
    box.width = kBoxW;
    box.height = kBoxH;
    box.pixels.resize(size_t(kBoxW) * kBoxH * 4);
    for (uint32_t y = 0; y < kBoxH; ++y)
        for (uint32_t x = 0; x < kBoxW; ++x) {
            uint8_t* p = box.pixels.data() + (size_t(y) * kBoxW + x) * 4;
            const bool rim = x < 2 || y < 2 || x + 2 >= kBoxW || y + 2 >= kBoxH;
            const uint8_t px[4] = {uint8_t(rim ? 128 : 0), uint8_t(rim ? 128 : 0), uint8_t(rim ? 128 : 255),
                                   uint8_t(rim ? 128 : 255)};
            std::memcpy(p, px, 4);
        }
    return box;
}

// The frame the draw thread hands the writer for one job.
media::MediaResult<media::FramePtr> drawn_frame(const std::vector<media::Layer>& layers, media::FrameJob job,
                                                const media::DrawText& draw_text, uint32_t W, uint32_t H,
                                                AVPixelFormat format) {
    auto [work_tx, work_rx] = base::Channel<media::FrameJob>::unbounded();
    auto [drawn_tx, drawn_rx] = base::Channel<media::DrawnFrame>::unbounded();
    (void)work_tx.send(std::move(job));
    work_tx.reset();
    // On a thread of its own, as the export runs it: it lowers the thread it runs on for good.
    std::thread([&] {
        media::export_draw_thread(layers, draw_text, W, H, format, nullptr, std::move(work_rx), std::move(drawn_tx));
    }).join();
    auto message = drawn_rx.recv();
    if (!message) return media::fail(AVERROR_BUG);
    return std::move(message->frame);
}

// The first sample of a plane that differs between the frames outside the box (grown by `margin`
// pixels), or "" when none does; NV12's chroma pairs count as one sample.
std::string first_difference_outside(const AVFrame* a, const AVFrame* b, int plane, int margin) {
    const bool nv12 = a->format == AV_PIX_FMT_NV12;
    const int shift = plane == 0 ? 0 : 1;
    const int rows = plane == 0 ? a->height : (a->height + 1) / 2;
    const int cols = plane == 0 ? a->width : (a->width + 1) / 2;
    const int step = plane > 0 && nv12 ? 2 : 1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            // The pixels the sample spans, grown by the margin.
            const int x0 = (x << shift) - margin, x1 = ((x + 1) << shift) + margin;
            const int y0 = (y << shift) - margin, y1 = ((y + 1) << shift) + margin;
            if (x1 > kBoxX && x0 < kBoxX + int(kBoxW) && y1 > kBoxY && y0 < kBoxY + int(kBoxH)) continue;
            for (int s = 0; s < step; ++s) {
                const uint8_t va = a->data[plane][y * a->linesize[plane] + x * step + s];
                const uint8_t vb = b->data[plane][y * b->linesize[plane] + x * step + s];
                if (va != vb)
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(va) + " and " +
                           std::to_string(vb);
            }
        }
    return {};
}

// The Y, U and V of a pixel of a 4:2:0 frame, planar or NV12.
std::array<int, 3> yuv_at(const AVFrame* f, int x, int y) {
    const uint8_t* c = f->data[1] + (y / 2) * f->linesize[1];
    if (f->format == AV_PIX_FMT_NV12) return {f->data[0][y * f->linesize[0] + x], c[(x / 2) * 2], c[(x / 2) * 2 + 1]};
    return {f->data[0][y * f->linesize[0] + x], c[x / 2], f->data[2][(y / 2) * f->linesize[2] + x / 2]};
}

}  // namespace

// Titles and captions change the frame only where their boxes cover it: every other pixel is the one
// the export writes without them, whichever way the layers are drawn, and inside the box the text has
// its colour in the frame's matrix and range.
TEST(ExportConvert, TextChangesTheFrameOnlyInsideItsBox) {
    constexpr uint32_t W = 360, H = 640;
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        AVPixelFormat format = AV_PIX_FMT_YUV420P;
        float brightness = 0.0f;  // on the bottom layer: drawn on the canvas
    };
    const std::vector<Case> cases = {
        {"one layer shown whole", {{W, H, 0.5, 0.5, 1}}},
        {"one layer shown whole, NV12", {{W, H, 0.5, 0.5, 1}}, AV_PIX_FMT_NV12},
        {"zoom", {{366, 650, 0.5, 0.5, 1.0167}}},
        {"picture-in-picture", {{W, H, 0.5, 0.5, 1}, {144, 256, 0.7, 0.25, 0.4}}},
        {"brightened layer", {{W, H, 0.5, 0.5, 1}}, AV_PIX_FMT_YUV420P, 0.2f},
    };
    const auto box = std::make_shared<const media::TextRaster>(caption_box());
    const media::DrawText caption = [&box](double, uint32_t, uint32_t) { return media::TextBoxes{box}; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = stack_of(c.pieces, W, H, c.brightness);
        ASSERT_TRUE(stack);
        auto& [layers, job] = *stack;
        auto plain = drawn_frame(layers, job, {}, W, H, c.format);
        auto titled = drawn_frame(layers, job, caption, W, H, c.format);
        ASSERT_TRUE(plain);
        ASSERT_TRUE(titled);
        const AVFrame* a = plain->get();
        const AVFrame* b = titled->get();
        // A chroma sample is the text's where any pixel it is made from is, and one pixel further
        // for a filter that reaches the neighbouring pixels.
        EXPECT_EQ(first_difference_outside(a, b, 0, 0), "") << "Y";
        for (int p = 1; p < (c.format == AV_PIX_FMT_NV12 ? 2 : 3); ++p)
            EXPECT_EQ(first_difference_outside(a, b, p, 1), "") << "chroma plane " << p;
        // Red in BT.709 limited range inside the core; the rim's half-covered white lies between.
        const auto red = yuv_at(b, kBoxX + 10, kBoxY + 10);
        EXPECT_NEAR(red[0], 63, 2);
        EXPECT_NEAR(red[1], 102, 2);
        EXPECT_NEAR(red[2], 240, 2);
        const auto rim = yuv_at(b, kBoxX, kBoxY + 10), under = yuv_at(a, kBoxX, kBoxY + 10);
        EXPECT_NEAR(rim[0], (under[0] + 235) / 2, 3);
    }
}

// Texts take the frame's own numbering of colours: its matrix, range and bit depth, and its chroma
// siting (a sample between two columns takes half of each, one sited on a column a quarter of each
// neighbour).
TEST(ExportConvert, TextTakesTheFramesColoursAndChromaSiting) {
    struct Case {
        const char* name;
        AVPixelFormat format;
        AVColorSpace space;
        AVColorRange range;
        AVChromaLocation siting;
        std::array<int, 3> red;       // an opaque red pixel
        std::array<double, 2> share;  // of a one-column stripe at column 41 in chroma samples 20 and 21
    };
    const std::vector<Case> cases = {
        {"BT.709 limited",
         AV_PIX_FMT_YUV420P,
         AVCOL_SPC_BT709,
         AVCOL_RANGE_MPEG,
         AVCHROMA_LOC_CENTER,
         {63, 102, 240},
         {0.5, 0}},
        {"BT.709 limited, sited left",
         AV_PIX_FMT_NV12,
         AVCOL_SPC_BT709,
         AVCOL_RANGE_MPEG,
         AVCHROMA_LOC_LEFT,
         {63, 102, 240},
         {0.25, 0.25}},
        {"BT.601 full",
         AV_PIX_FMT_YUV420P,
         AVCOL_SPC_BT470BG,
         AVCOL_RANGE_JPEG,
         AVCHROMA_LOC_UNSPECIFIED,
         {76, 85, 255},
         {0.5, 0}},
        {"10-bit 4:2:2",
         AV_PIX_FMT_YUV422P10LE,
         AVCOL_SPC_BT709,
         AVCOL_RANGE_MPEG,
         AVCHROMA_LOC_LEFT,
         {250, 409, 960},
         {0.25, 0.25}},
    };
    auto red_box = [](int32_t x, int32_t y, uint32_t w, uint32_t h) {
        auto box = std::make_shared<media::TextRaster>();
        box->x = x;
        box->y = y;
        box->width = w;
        box->height = h;
        box->pixels.resize(size_t(w) * h * 4);
        for (size_t i = 0; i < box->pixels.size(); i += 4) {
            box->pixels[i + 2] = 255;
            box->pixels[i + 3] = 255;
        }
        return std::shared_ptr<const media::TextRaster>(box);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(c.format);
        const int depth = d->comp[0].depth;
        media::FramePtr f = media::make_frame();
        f->format = c.format;
        f->width = 96;
        f->height = 64;
        f->colorspace = c.space;
        f->color_range = c.range;
        f->chroma_location = c.siting;
        ASSERT_GE(av_frame_get_buffer(f.get(), 32), 0);
        // Mid grey: chroma at its middle.
        const int grey = 100 << (depth - 8), middle = 128 << (depth - 8);
        auto at = [&](int comp, int x, int y) -> int {
            const AVComponentDescriptor& k = d->comp[comp];
            const uint8_t* p = f->data[k.plane] + y * f->linesize[k.plane] + x * k.step + k.offset;
            return depth > 8 ? int(p[0] | (p[1] << 8)) : int(p[0]);
        };
        auto set_all = [&](int comp, int value) {
            const AVComponentDescriptor& k = d->comp[comp];
            const int rows = comp == 0 ? 64 : 64 >> d->log2_chroma_h, cols = comp == 0 ? 96 : 96 >> d->log2_chroma_w;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x) {
                    uint8_t* p = f->data[k.plane] + y * f->linesize[k.plane] + x * k.step + k.offset;
                    p[0] = uint8_t(value & 255);
                    if (depth > 8) p[1] = uint8_t(value >> 8);
                }
        };
        set_all(0, grey);
        set_all(1, middle);
        set_all(2, middle);
        const media::TextBoxes boxes{red_box(8, 8, 8, 8), red_box(41, 20, 1, 20)};
        ASSERT_TRUE(media::draw_text_boxes(f.get(), boxes));
        for (int comp = 0; comp < 3; ++comp) {
            const int x = comp == 0 ? 12 : 12 >> d->log2_chroma_w, y = comp == 0 ? 12 : 12 >> d->log2_chroma_h;
            EXPECT_NEAR(at(comp, x, y), c.red[comp], 1) << "component " << comp;
        }
        // The stripe's chroma: the share of the red's U in samples 20 and 21 of a row it crosses, none
        // in 19 and 22.
        const int row = 30 >> d->log2_chroma_h;
        for (int s = 19; s <= 22; ++s) {
            const double share = s == 20 ? c.share[0] : s == 21 ? c.share[1] : 0.0;
            EXPECT_NEAR(at(1, s, row), middle + share * (c.red[1] - middle), 1.0) << "chroma sample " << s;
        }
        EXPECT_EQ(at(0, 40, 30), grey);
        EXPECT_EQ(at(0, 42, 30), grey);
    }
}
