/*
 * Builds test frames in memory and checks results against PNG files on disk. Frames hold four
 * bytes per pixel in the order blue, green, red, alpha, with rows packed without gaps, while the
 * PNG codec works in RGBA, so encode_png and decode_png swap red and blue in opposite directions
 * and a round trip gives the same bytes back. expect_matches_reference ties the parts together: an
 * update run encodes the frame and stores it, a normal run decodes the stored file and compares it
 * with the frame.
 */
#pragma once
// Shared pieces of the effect and transition tests: generated frames, lossless PNG files through
// FFmpeg's PNG codec (straight alpha survives, unlike premultiplied surfaces) and the stored
// reference check, which rewrites the references when KORVANE_UPDATE_REFERENCE=1.
#include "media/frame.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace effecttest {

namespace fs = std::filesystem;

// A frame of w × h with every pixel (b, g, r, a).
inline media::RgbaFrame flat_frame(uint32_t w, uint32_t h, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
    media::RgbaFrame f;
    f.width = w;
    f.height = h;
    // A non-zero time lets a test notice a pass that rebuilds the frame and loses its timestamp.
    f.time = 1.25;
    f.data.resize(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < f.data.size(); i += 4) {
        f.data[i] = b;
        f.data[i + 1] = g;
        f.data[i + 2] = r;
        f.data[i + 3] = a;
    }
    return f;
}

// A picture with smooth ramps, a bright disc, dark bars and a few hard edges, so that colour,
// brightness and geometric kernels all have something to act on. Opaque unless `alpha_ramp`.
inline media::RgbaFrame test_picture(uint32_t w = 64, uint32_t h = 48, bool alpha_ramp = false) {
    media::RgbaFrame f = flat_frame(w, h, 0, 0, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = f.data.data() + (std::size_t(y) * w + x) * 4;
            // Sampling at pixel centres keeps u and v strictly between 0 and 1, so the ramps below
            // stay inside a byte: blue peaks below 230, green below 210, and red stays between 80
            // and 200.
            const double u = (x + 0.5) / w, v = (y + 0.5) / h;
            p[0] = uint8_t(40 + 110 * v + 80 * u * u);
            p[1] = uint8_t(30 + 180 * u);
            p[2] = uint8_t(200 - 120 * u * v);
            // The distance is measured in fractions of the width and height, so the disc is round
            // only on a square frame; its radius is √0.03 ≈ 0.17 of each side.
            const double dx = u - 0.62, dy = v - 0.4;
            if (dx * dx + dy * dy < 0.03) p[0] = p[1] = p[2] = 250;          // bright disc
            // Bars are 6 pixels wide and repeat every 24: at 64 × 48 they fill columns 0–5, 24–29
            // and 48–53 in rows 37–47. Coming after the disc, they win where both would apply.
            if ((x / 6) % 4 == 0 && y > h * 3 / 4) p[0] = p[1] = p[2] = 12;  // dark bars
            // The ramp runs from 255 in the first column down to 55 in the last; the lower bound
            // of 1 avoids dividing by zero on a frame one pixel wide.
            p[3] = alpha_ramp ? uint8_t(255 - (x * 200) / std::max<uint32_t>(w - 1, 1)) : 255;
        }
    return f;
}

inline const uint8_t* pixel(const media::RgbaFrame& f, uint32_t x, uint32_t y) {
    return f.data.data() + (std::size_t(y) * f.width + x) * 4;
}
inline uint8_t* pixel(media::RgbaFrame& f, uint32_t x, uint32_t y) {
    return f.data.data() + (std::size_t(y) * f.width + x) * 4;
}

// The frame time is not compared. The empty check keeps a possibly null data pointer away from
// memcmp.
inline bool same_bytes(const media::RgbaFrame& a, const media::RgbaFrame& b) {
    return a.width == b.width && a.height == b.height && a.data.size() == b.data.size() &&
           (a.data.empty() || std::memcmp(a.data.data(), b.data.data(), a.data.size()) == 0);
}

// Colours may differ freely. Only the buffer sizes are compared, so a 6 × 1 and a 1 × 6 frame can
// count as equal.
inline bool alpha_equal(const media::RgbaFrame& a, const media::RgbaFrame& b) {
    if (a.data.size() != b.data.size()) return false;
    for (std::size_t i = 3; i < a.data.size(); i += 4)
        if (a.data[i] != b.data[i]) return false;
    return true;
}

inline std::optional<std::vector<uint8_t>> encode_png(const media::RgbaFrame& f) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec) return std::nullopt;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = int(f.width);
    ctx->height = int(f.height);
    ctx->pix_fmt = AV_PIX_FMT_RGBA;
    // A video encoder needs a time base to open, even for a single picture.
    ctx->time_base = {1, 25};
    std::optional<std::vector<uint8_t>> out;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    if (avcodec_open2(ctx, codec, nullptr) == 0) {
        frame->width = ctx->width;
        frame->height = ctx->height;
        frame->format = AV_PIX_FMT_RGBA;
        if (av_frame_get_buffer(frame, 0) == 0) {
            for (uint32_t y = 0; y < f.height; ++y)
                for (uint32_t x = 0; x < f.width; ++x) {
                    const uint8_t* s = pixel(f, x, y);
                    // FFmpeg may pad its rows for alignment, so a row starts at a multiple of
                    // linesize, not of width × 4.
                    uint8_t* d = frame->data[0] + std::size_t(y) * frame->linesize[0] + x * 4;
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                    d[3] = s[3];
                }
            // The null frame flushes the encoder, so the packet comes out even if the encoder
            // holds pictures back. The bytes are copied into the result before the packet is
            // freed.
            if (avcodec_send_frame(ctx, frame) == 0 && avcodec_send_frame(ctx, nullptr) == 0 &&
                avcodec_receive_packet(ctx, pkt) == 0)
                out.emplace(pkt->data, pkt->data + pkt->size);
        }
    }
    // Failed steps above fall through to here with an empty result, so the codec objects are
    // released on either path.
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

inline std::optional<media::RgbaFrame> decode_png(const std::vector<uint8_t>& bytes) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
    if (!codec || bytes.empty()) return std::nullopt;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    std::optional<media::RgbaFrame> out;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    std::vector<uint8_t> padded(bytes);
    // FFmpeg's readers may run past the end of the data, so the buffer needs zeroed padding; the
    // packet size still states the real length.
    padded.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    pkt->data = padded.data();
    pkt->size = int(bytes.size());
    // A PNG that decodes to another format, such as RGB without alpha, is refused, because the
    // copy below reads four bytes per pixel.
    if (avcodec_open2(ctx, codec, nullptr) == 0 && avcodec_send_packet(ctx, pkt) == 0 &&
        avcodec_receive_frame(ctx, frame) == 0 && frame->format == AV_PIX_FMT_RGBA) {
        media::RgbaFrame f;
        f.width = uint32_t(frame->width);
        f.height = uint32_t(frame->height);
        f.data.resize(std::size_t(f.width) * f.height * 4);
        for (uint32_t y = 0; y < f.height; ++y)
            for (uint32_t x = 0; x < f.width; ++x) {
                const uint8_t* s = frame->data[0] + std::size_t(y) * frame->linesize[0] + x * 4;
                uint8_t* d = pixel(f, x, y);
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                d[3] = s[3];
            }
        out = std::move(f);
    }
    // The vector owns these bytes, so the packet drops its pointer before it is freed.
    pkt->data = nullptr;
    pkt->size = 0;
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

inline fs::path reference_dir() { return fs::path(KORVANE_TEST_DATA_DIR) / "effects"; }

// Only the exact value "1" switches to writing; unset, empty or "true" all mean compare.
inline bool updating_references() {
    const char* v = std::getenv("KORVANE_UPDATE_REFERENCE");
    return v != nullptr && std::string(v) == "1";
}

// Compares the frame with the stored reference `name`.png byte for byte (all four channels);
// with KORVANE_UPDATE_REFERENCE=1 writes it instead.
inline void expect_matches_reference(const media::RgbaFrame& f, const std::string& name) {
    const fs::path path = reference_dir() / (name + ".png");
    if (updating_references()) {
        fs::create_directories(path.parent_path());
        const auto png = encode_png(f);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(png.has_value()) << name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing reference " << path << " (run with KORVANE_UPDATE_REFERENCE=1)";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto ref = decode_png(bytes);
    ASSERT_TRUE(ref.has_value()) << path;
    // Equal dimensions must be established first, since the loop below indexes both buffers with
    // the same i.
    ASSERT_EQ(ref->width, f.width) << name;
    ASSERT_EQ(ref->height, f.height) << name;
    // Here first equal to the buffer size means no difference has been found yet.
    std::size_t differing = 0, first = f.data.size();
    for (std::size_t i = 0; i < f.data.size(); ++i)
        if (f.data[i] != ref->data[i]) {
            ++differing;
            if (first == f.data.size()) first = i;
        }
    // A byte index splits into pixel and channel: at width 48, byte 198 is in pixel 49, which is
    // (1, 1), and 198 % 4 = 2 is its red byte.
    EXPECT_EQ(differing, 0u) << name << ": " << differing << " bytes differ from the reference, first at pixel ("
                             << (first / 4) % f.width << ", " << (first / 4) / f.width << ") byte " << first % 4;
}

}  // namespace effecttest
