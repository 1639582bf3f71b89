#include "media/video_reader.hpp"

#include "base/pool.hpp"
#include "media/scale.hpp"
#include "media/tests/fixtures.hpp"
#include "media/tests/probes.hpp"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <thread>

namespace {

using namespace mediatest;
using media::VideoReader;

int centre_frame_number(const media::BgraFrame& f) {
    return frame_number(f.data.data() + (size_t(f.height / 2) * f.width + f.width / 2) * 4);
}

VideoReader open_video(const fs::path& p, uint32_t box = 640) {
    auto r = VideoReader::open(p, box, box);
    if (!r) ADD_FAILURE() << r.error().message();
    return std::move(*r);
}

TEST(VideoReader, ForwardStepsDecodeWithoutSeeking) {
    VideoReader r = open_video(coded_clip(15));
    EXPECT_EQ(r.output_size(), (media::FrameSize{64, 64}));  // never enlarged
    for (int n = 0; n < 40; ++n) {
        auto f = r.frame_at(n / 30.0);
        ASSERT_TRUE(f) << f.error().message();
        EXPECT_EQ(centre_frame_number(*f), n);
        EXPECT_NEAR(f->time, n / 30.0, 1e-6);
    }
    EXPECT_EQ(media::TestProbe::seek_count(r), 0u);
}

TEST(VideoReader, FarJumpSeeksOnlyWhenAKeyFrameIsCloser) {
    // Key frames every 15 frames: a jump of 1.5 s lands past a later key frame, so it seeks.
    VideoReader short_gop = open_video(coded_clip(15));
    ASSERT_TRUE(short_gop.frame_at(0.5));
    auto f = short_gop.frame_at(2.5);
    ASSERT_TRUE(f);
    EXPECT_EQ(centre_frame_number(*f), 75);
    EXPECT_EQ(media::TestProbe::seek_count(short_gop), 1u);
    // Going back far seeks to the key frame before and decodes to the exact frame.
    f = short_gop.frame_at(0.9);
    ASSERT_TRUE(f);
    EXPECT_EQ(centre_frame_number(*f), 27);

    // One key frame in the whole file: decoding forward is the only way, no seek.
    VideoReader long_gop = open_video(coded_clip(300));
    ASSERT_TRUE(long_gop.frame_at(0.5));
    f = long_gop.frame_at(2.5);
    ASSERT_TRUE(f);
    EXPECT_EQ(centre_frame_number(*f), 75);
    EXPECT_EQ(media::TestProbe::seek_count(long_gop), 0u);
}

TEST(VideoReader, PastTheEndGivesTheLastFrameAndTakeFrameEnds) {
    VideoReader r = open_video(coded_clip(15));
    auto f = r.frame_at(50.0);
    ASSERT_TRUE(f);
    EXPECT_EQ(centre_frame_number(*f), 89);
    auto next = r.take_frame();
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->has_value());
    // Reading from the start walks every frame once, in order.
    VideoReader walker = open_video(coded_clip(300));
    int count = 0;
    for (;;) {
        auto t = walker.take_frame();
        ASSERT_TRUE(t);
        if (!*t) break;
        EXPECT_EQ(centre_frame_number(**t), count);
        ++count;
    }
    EXPECT_EQ(count, 90);
}

// A file cut short keeps its header's index of pictures it no longer has: once the reader has met the
// real end, every later request holds the last picture without looking for the missing ones again.
TEST(VideoReader, AFileCutShortIsReadToItsEndOnceAndThenHeld) {
    const fs::path whole = testsupport::make_media(
        "coded_g15_faststart.mp4", {"-i", coded_clip(15).string(), "-c", "copy", "-movflags", "+faststart"});
    const fs::path cut = fs::temp_directory_path() / ("korvane-cut-reader-" + std::to_string(::getpid()) + ".mp4");
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, fs::file_size(whole) / 2);
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "decode_to" : "frame_at");
        VideoReader r = open_video(cut);
        std::optional<int> last;
        std::optional<uint64_t> seeks_at_end;
        for (int n = 0; n < 90; ++n) {
            int shown = -1;
            if (raw) {
                const auto [held, time] = r.decode_to(n / 30.0);
                ASSERT_TRUE(held);
                shown = int(std::lround(time * 30));
            } else {
                auto f = r.frame_at(n / 30.0);
                ASSERT_TRUE(f) << f.error().message();
                shown = centre_frame_number(*f);
            }
            if (shown == n) continue;
            // Past the cut: the same last picture every time, and no seek after the first request there.
            if (!last) {
                last = shown;
                seeks_at_end = media::TestProbe::seek_count(r);
            }
            EXPECT_EQ(shown, *last) << "frame " << n;
            EXPECT_EQ(media::TestProbe::seek_count(r), *seeks_at_end) << "frame " << n << " looked past the end again";
        }
        ASSERT_TRUE(last) << "the cut file showed every frame";
        EXPECT_GT(*last, 10);
        EXPECT_LT(*last, 80);
    }
    fs::remove(cut);
}

TEST(VideoReader, BackwardStepsAreServedFromTheQueue) {
    VideoReader r = open_video(coded_clip(30));
    ASSERT_TRUE(r.frame_at(2.0));
    uint64_t seeks_after_fill = 0;
    for (int step = 1; step <= 10; ++step) {
        const int n = 60 - step;
        auto f = r.frame_at(n / 30.0);
        ASSERT_TRUE(f);
        EXPECT_EQ(centre_frame_number(*f), n) << "step " << step;
        if (step == 2) {
            EXPECT_GT(media::TestProbe::queued_frames(r), 0u);
            seeks_after_fill = media::TestProbe::seek_count(r);
        }
    }
    EXPECT_EQ(media::TestProbe::seek_count(r), seeks_after_fill);  // every step after the fill is a queue copy
}

TEST(VideoReader, RotatedClipIsUpright) {
    VideoReader r = open_video(rotated_clip());
    EXPECT_EQ(r.output_size(), (media::FrameSize{32, 64}));
    auto f = r.frame_at(0);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->width, 32u);
    auto red_at = [&](uint32_t x, uint32_t y) { return f->data[(size_t(y) * f->width + x) * 4 + 2]; };
    // The coded top-left quadrant ends in the top-right (clockwise) or bottom-left (anticlockwise).
    const bool clockwise = r.rotation() == 90;
    EXPECT_TRUE(r.rotation() == 90 || r.rotation() == 270);
    EXPECT_GT(red_at(clockwise ? 28 : 4, clockwise ? 4 : 60), 200);
    EXPECT_LT(red_at(clockwise ? 4 : 28, clockwise ? 4 : 60), 50);
}

TEST(VideoReader, StillPictureAnyTimeAndCropOnTheReader) {
    VideoReader png = open_video(png_rgba8());
    EXPECT_TRUE(png.is_still());
    auto a = png.frame_at(0), b = png.frame_at(7.5);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->data, b->data);

    VideoReader r = open_video(coded_clip(15));
    r.set_crop(media::SourceCrop{{0.25, 0.25, 0.75, 0.75}, 16, 16});
    auto f = r.frame_at(0.1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 16u);
    EXPECT_EQ(centre_frame_number(*f), 3);
    auto [held, t] = r.decode_to(0.5);
    EXPECT_TRUE(held);
    EXPECT_NEAR(t, 0.5, 1e-6);
    ASSERT_NE(r.held_frame(), nullptr);
    EXPECT_EQ(r.held_frame()->width, 64);
}

TEST(VideoReader, OversizedRequestsAreRefusedWithASentence) {
    VideoReader r = open_video(coded_clip(15), 40000);
    r.allow_upscale(true);
    auto f = r.frame_at(0);
    ASSERT_FALSE(f);
    EXPECT_NE(f.error().message().find("16384"), std::string::npos);
}

TEST(VideoReader, OpenErrors) {
    EXPECT_EQ(VideoReader::open("/nonexistent.mp4", 64, 64).error().code, AVERROR(ENOENT));
    EXPECT_EQ(VideoReader::open(testsupport::tone_file(0.2), 64, 64).error().code, AVERROR_STREAM_NOT_FOUND);
}

}  // namespace

namespace {

TEST(VideoReader, FittedFramesAreSmallAndExact) {
    VideoReader r = open_video(mediatest::coded_clip(15));
    for (int n : {0, 3, 6}) {
        auto f = r.frame_at_fitted(n / 30.0, 32, 32);
        ASSERT_TRUE(f) << f.error().message();
        EXPECT_EQ(f->width, 32u);
        EXPECT_EQ(centre_frame_number(*f), n);
    }
    // A box as large as the output gives the ordinary frame.
    auto full = r.frame_at_fitted(0.4, 640, 640);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, 64u);
    EXPECT_EQ(centre_frame_number(*full), 12);
}

// A program started on a few of the machine's processors (taskset, a container's share) sizes its
// decoders and scalers by those: more threads than processors only wait on each other and on the
// window's thread. The body runs on a thread of its own held to the first `cores` processors this
// one may use; the affinity is the thread's, so the rest of the test run keeps its own.
TEST(ThreadCounts, DecodersAndScalersFollowTheProcessorsTheProgramMayUse) {
    const std::size_t all = base::available_processors().value_or(1);
    const fs::path hd = testsupport::video_file({.width = 1280, .height = 720, .fps = 30, .seconds = 1.0});
    for (const std::size_t cores : {std::size_t{1}, std::size_t{2}}) {
        if (cores > all) continue;
        SCOPED_TRACE(cores);
        std::thread held([&] {
            cpu_set_t mine, some;
            CPU_ZERO(&mine);
            CPU_ZERO(&some);
            ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
            std::size_t taken = 0;
            for (int c = 0; c < CPU_SETSIZE && taken < cores; ++c)
                if (CPU_ISSET(c, &mine)) {
                    CPU_SET(c, &some);
                    ++taken;
                }
            ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
            EXPECT_EQ(base::usable_processors(), cores);
            EXPECT_EQ(media::scaler_thread_count(), 1);
            EXPECT_EQ(media::decoder_thread_count(1920, 1080), int(cores));
            VideoReader r = open_video(hd);
            EXPECT_EQ(media::TestProbe::decoder_threads(r), int(cores));
            auto f = r.frame_at(0.5);
            ASSERT_TRUE(f) << f.error().message();
            EXPECT_NEAR(f->time, 0.5, 0.02);
        });
        held.join();
    }
    if (all >= 8) {
        EXPECT_EQ(media::scaler_thread_count(), 4);
        EXPECT_EQ(media::TestProbe::decoder_threads(open_video(hd)), 4);
    }
    // A small picture (a preview copy's) is decoded on one thread
    // wherever it runs.
    EXPECT_EQ(media::TestProbe::decoder_threads(open_video(coded_clip(15))), 1);
    EXPECT_EQ(media::decoder_thread_count(1080, 608), 1);
    EXPECT_EQ(media::decoder_thread_count(1280, 720), int(std::min<std::size_t>(4, all)));
}

// Playback's reader decodes on one thread while one decodes a picture in a small share of the time it
// is shown, and takes the frame threads at a key frame once it does not (a picture shown 2400 times a
// second is more than one thread decodes in that share), or at the next seek when no key frame comes:
// either way every picture is there, once, in order, with the bytes of a reader on frame threads.
// Clips from several encoders' settings, with and without B-frames and open groups (pictures after a
// key frame in decoding order that are shown before it).
TEST(DecodeThreadsByNeed, OneThreadWhileItKeepsTheRateAndEveryPictureThroughTheChange) {
    struct Case {
        std::string codec;
        std::vector<std::string> extra;
        bool keys_after_first;  // a key frame comes after the first ones are weighed
    };
    const int frame_threads = media::decoder_thread_count(1280, 720);
    for (const Case& c : {Case{"libx264", {"-preset", "ultrafast"}, false},
                          Case{"libx264", {"-preset", "medium", "-bf", "3", "-g", "24"}, true},
                          Case{"libx264", {"-bf", "3", "-x264-params", "keyint=24:open-gop=1"}, true},
                          Case{"libx265", {"-x265-params", "keyint=24:log-level=error"}, true},
                          Case{"mpeg4", {"-bf", "2", "-g", "24", "-q:v", "4"}, true},
                          Case{"libvpx-vp9", {"-deadline", "realtime", "-cpu-used", "8", "-g", "24"}, true}}) {
        for (const int fps : {30, 2400}) {
            const bool heavy = fps > 30;
            SCOPED_TRACE(testing::Message() << c.codec << " " << testing::PrintToString(c.extra) << " at " << fps);
            const fs::path clip = testsupport::video_file({.width = 1280,
                                                           .height = 720,
                                                           .fps = fps,
                                                           .seconds = heavy ? 0.02 : 0.5,
                                                           .codec = c.codec,
                                                           .extra = c.extra});
            auto threaded = VideoReader::open(clip, 320, 320);
            auto by_need = VideoReader::open(clip, 320, 320, media::DecodeThreads::by_need);
            ASSERT_TRUE(threaded && by_need);
            EXPECT_EQ(media::TestProbe::decoder_threads(*by_need), 1);
            const auto same = [](const media::BgraFrame& a, const media::BgraFrame& b) {
                EXPECT_EQ(a.time, b.time);
                EXPECT_TRUE(a.data.size() == b.data.size() &&
                            std::memcmp(a.data.data(), b.data.data(), a.data.size()) == 0)
                    << "the picture at " << a.time << " differs";
            };
            int pictures = 0;
            for (;;) {
                auto a = threaded->take_frame();
                auto b = by_need->take_frame();
                ASSERT_TRUE(a && b);
                ASSERT_EQ(a->has_value(), b->has_value()) << "after " << pictures << " pictures";
                if (!*a) break;
                same(**a, **b);
                ++pictures;
            }
            EXPECT_EQ(pictures, heavy ? 48 : 15);
            EXPECT_EQ(media::TestProbe::decoder_threads(*by_need), heavy && c.keys_after_first ? frame_threads : 1);
            // Back to a picture between the first key frames: a seek.
            const double back = 11.0 / fps;
            auto a = threaded->frame_at(back);
            auto b = by_need->frame_at(back);
            ASSERT_TRUE(a && b);
            same(*a, *b);
            EXPECT_EQ(media::TestProbe::decoder_threads(*by_need), heavy ? frame_threads : 1);
        }
    }
}

// Threads by need: one while a picture's decode takes at most a quarter of the time it is shown, then as
// many as keep each thread within that quarter, no more than the reader may have; an unknown cost or
// picture time keeps one.
TEST(DecodeThreadsByNeed, AsManyThreadsAsKeepEachWithinOneThreadsShare) {
    struct Case {
        double share;  // of the picture's time one thread takes
        int most, threads;
    };
    constexpr double picture = 1.0 / 30.0;
    for (const Case c : {Case{0.01, 4, 1}, Case{0.25, 4, 1}, Case{0.26, 4, 2}, Case{0.5, 4, 2}, Case{0.6, 4, 3},
                         Case{0.9, 4, 4}, Case{3.0, 4, 4}, Case{0.6, 2, 2}, Case{0.6, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.share << " of a picture's time, at most " << c.most);
        EXPECT_EQ(media::threads_by_need(c.share * picture, picture, c.most), c.threads);
    }
    EXPECT_EQ(media::threads_by_need(std::nan(""), picture, 4), 1);
    EXPECT_EQ(media::threads_by_need(0.02, 0.0, 4), 1);
}

// A preview copy's picture is scaled for the stage on one thread, as it is decoded: a scrub under
// load then does not wait on each picture for the slowest of several threads to get a processor. A
// conversion from or to a picture of 1280 × 720 or more uses the scaler's threads.
TEST(ThreadCounts, SmallPicturesAreScaledOnOneThread) {
    struct Case {
        int src_w, src_h, dst_w, dst_h, threads;
    };
    for (const Case c : {Case{1080, 608, 540, 304, 1}, Case{608, 1080, 405, 720, 1}, Case{1280, 720, 640, 360, 4},
                         Case{640, 360, 1920, 1080, 4}}) {
        SCOPED_TRACE(testing::Message() << c.src_w << "x" << c.src_h << " to " << c.dst_w << "x" << c.dst_h);
        const auto frame = [](int w, int h, AVPixelFormat format) {
            media::FramePtr f = media::make_frame();
            f->format = format;
            f->width = w;
            f->height = h;
            EXPECT_GE(av_frame_get_buffer(f.get(), 32), 0);
            return f;
        };
        media::FramePtr src = frame(c.src_w, c.src_h, AV_PIX_FMT_YUV420P);
        for (int p = 0; p < 3; ++p)
            std::memset(src->data[p], 128, size_t(src->linesize[p]) * size_t(p == 0 ? c.src_h : c.src_h / 2));
        media::FramePtr dst = frame(c.dst_w, c.dst_h, AV_PIX_FMT_BGRA);
        media::SwsSlot slot(SWS_BILINEAR, 4);
        ASSERT_TRUE(slot.scale(dst.get(), src.get()));
        EXPECT_EQ(media::TestProbe::threads_in_use(slot), c.threads);
    }
}

}  // namespace
