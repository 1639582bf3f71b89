// Making preview copies: which sources need one, the copy itself (checked with ffprobe) and the
// copy workers' messages.
#include "media/export/encoder.hpp"
#include "media/frame.hpp"
#include "media/preview/copies.hpp"
#include "media/preview/make_copy.hpp"
#include "media/probe.hpp"
#include "media/video_reader.hpp"
#include "media/tests/preview_copies_support.hpp"
#include "tests/support/numbered_video.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace preview_copies_make_test {

namespace fs = std::filesystem;
using previewtest::ScratchDir;
using testsupport::VideoSpec;

// Key frames exactly where asked: no extra ones at scene changes.
fs::path clip(int w, int h, int fps, double seconds, int gop) {
    VideoSpec s;
    s.width = w;
    s.height = h;
    s.fps = fps;
    s.seconds = seconds;
    // The spacing in seconds is gop / fps. At 5 fps a gop of 2 puts a key frame every 0.4 s, while
    // 300 is far more than the 8 frames of a 1.6 s clip, so only the first frame is a key frame.
    s.gop = gop;
    s.extra = {"-x264-params", "scenecut=0", "-preset", "ultrafast"};
    return testsupport::video_file(s);
}

// The rate goes unchanged into the ffmpeg filter but also into the file name, where the slash of
// "127/5" would be read as a folder separator. Only that fraction is mapped to a plain name, so
// another fractional rate needs its own mapping here.
fs::path odd_rate_clip(const std::string& rate, double seconds) {
    return testsupport::make_media(
        "prevcopy_rate_" + std::string(rate == "127/5" ? "25.4" : rate) + ".mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=" + rate + ":duration=" + std::to_string(seconds), "-c:v",
         "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

TEST(PreviewCopiesMake, WhichSourcesNeedACopy) {
    // The clips at one size differ only in key frame spacing, which shows that 720p and 1080p
    // depend on it. The 1440p clip has nothing but key frames and still needs a copy, and the
    // 1278-wide one does not even with a lone key frame.
    const struct {
        const char* what;
        fs::path source;
        bool needs;
    } cases[] = {
        {"720p, one key frame", clip(1280, 720, 5, 1.6, 300), true},
        {"720p, key frame every 0.4 s", clip(1280, 720, 5, 1.6, 2), false},
        {"1080p, one key frame", clip(1920, 1080, 5, 1.6, 300), true},
        {"1080p, key frame every 0.4 s", clip(1920, 1080, 5, 1.6, 2), false},
        {"1440p always", clip(2560, 1440, 5, 0.4, 1), true},
        {"1278 x 720 never", clip(1278, 720, 5, 1.6, 300), false},
        {"still picture",
         testsupport::make_media("prevcopy_still.png",
                                 {"-f", "lavfi", "-i", "testsrc2=size=2560x1440", "-frames:v", "1"}),
         false},
        {"sound only", testsupport::tone_file(0.5), false},
        {"missing file", fs::path("/nonexistent/clip.mp4"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(media::needs_preview_copy(c.source), c.needs) << c.what;
    // The measured spacing itself: a lone key frame measures the last packet time seen.
    const auto lone = media::keyframe_spacing(clip(1280, 720, 5, 1.6, 300));
    // The result is optional, so it is checked before it is read. The clip has 8 frames at 5 fps,
    // the last at 7 / 5 = 1.4 s, and that time stands in for the spacing when no second key frame
    // follows.
    ASSERT_TRUE(lone);
    EXPECT_NEAR(*lone, 1.4, 1e-6);
    EXPECT_NEAR(*media::keyframe_spacing(clip(1280, 720, 5, 1.6, 2)), 0.4, 1e-6);
}

TEST(PreviewCopiesMake, RateAndSizeEstimate) {
    // The rate is a whole number kept between 1 and 120: 25.4 becomes 25 and 200 is cut to 120.
    // Zero and NaN, which a probe without a usable rate could pass in, both end at 1, so the rate
    // is never zero.
    EXPECT_EQ(media::preview_copy_rate(25.4), 25u);
    EXPECT_EQ(media::preview_copy_rate(200), 120u);
    EXPECT_EQ(media::preview_copy_rate(0), 1u);
    EXPECT_EQ(media::preview_copy_rate(std::nan("")), 1u);
    media::MediaInfo uhd;
    uhd.width = 3840;
    uhd.height = 2160;
    uhd.fps = 30;
    uhd.duration = 3600;
    // 1080 × 607 at 30 fps: 3,793,750 bit/s, two thirds of it for an hour.
    EXPECT_DOUBLE_EQ(media::estimated_preview_copy_bytes(uhd), 1'138'125'000.0);
    // Twice the length doubles the estimate to 2,276,250,000 bytes, more than a signed 32-bit
    // number can hold. This catches an estimate that is worked out or cut down in 32 bits.
    uhd.duration = 7200;
    EXPECT_GT(media::estimated_preview_copy_bytes(uhd), 2147483648.0);
}

struct Collected {
    std::vector<media::PreviewCopyUpdate> updates;
};

// Takes only what is already queued and never waits for more. It therefore has to be called after
// the copy call has returned, when every progress message has been sent.
Collected drain(const base::Receiver<media::PreviewCopyUpdate>& rx) {
    Collected c;
    while (auto u = rx.try_recv()) c.updates.push_back(std::move(*u));
    return c;
}

TEST(PreviewCopiesMake, CopyIsSmallRegularAndSilent) {
    ScratchDir dir("make");
    VideoSpec spec;
    spec.width = 2560;
    spec.height = 1440;
    spec.fps = 10;
    spec.seconds = 2.0;
    // The source gets sound so that the later question to ffprobe about audio streams tests that
    // the copy drops it.
    spec.audio = true;
    spec.extra = {"-preset", "ultrafast"};
    const fs::path source = testsupport::video_file(spec);
    const fs::path copy = media::preview_copy_path(dir.path / "copies", source);
    auto [tx, rx] = base::Channel<media::PreviewCopyUpdate>::unbounded();
    std::atomic<bool> cancel{false};
    auto made = media::make_preview_copy(source, copy, cancel, media::CopyProgressSink{source, tx});
    ASSERT_TRUE(made) << made.error().message();
    ASSERT_TRUE(fs::exists(copy));
    // Only the finished file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);

    // The expected size comes from the same fitting function, with both sides limited to 1080.
    // Clearing the lowest bit below turns an odd side into the even number under it, for example
    // 607 into 606.
    const media::FrameSize fitted = media::fit_even_size(2560, 1440, 1080, 1080, false);
    EXPECT_EQ(previewtest::probe_value(copy, "stream=codec_name,width,height,r_frame_rate"),
              fmt::format("h264\n{}\n{}\n10/1", fitted.width & ~1u, fitted.height & ~1u));
    EXPECT_EQ(previewtest::run_capture({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                                        "stream=index", "-of", "csv=p=0", copy.string()}),
              "");
    const auto packets = previewtest::probe_packets(copy);
    // 2.0 s at 10 fps gives 20 frames, and each frame is one packet.
    ASSERT_EQ(packets.size(), 20u);
    std::vector<double> times;
    // Key frames are expected at packets 0, 6, 12 and 18, which is one every 0.6 s at 10 fps. The
    // check uses the order in the file, so it has to run on the packets as they were read, before
    // any sorting.
    for (size_t i = 0; i < packets.size(); ++i) {
        times.push_back(packets[i].time);
        EXPECT_EQ(packets[i].key, i % 6 == 0) << "packet " << i;
    }
    // Packets are stored in decoding order, which can differ from display order when there are
    // B-frames, so the times are sorted before the ends are compared. From the first to the last
    // of 20 frames there are 19 steps of 0.1 s, hence 1.9 and not 2.0.
    std::sort(times.begin(), times.end());
    EXPECT_NEAR(times.back() - times.front(), 1.9, 1e-6);
    // A third of the bitrate is saved: well under the normal rate for that size.
    const double bytes = double(fs::file_size(copy));
    // Bytes times 8 over the 2.0 s of the clip gives bits per second, the unit of the encoder's
    // default rate.
    EXPECT_LT(bytes * 8 / 2.0, double(media::default_video_bitrate(1080, 608, 10)));

    const auto got = drain(rx);
    // There is one update for each of the 20 frames.
    ASSERT_EQ(got.updates.size(), 20u);
    // Starting below zero lets a first progress of 0 pass; after that, progress may stay level but
    // never go back.
    double last = -1;
    for (const auto& u : got.updates) {
        EXPECT_EQ(u.source, source);
        EXPECT_GE(u.progress, last);
        // Making the copy stops short of 1.0, because a progress of 1.0 is the worker's message
        // that the job is over. A listener could otherwise take a file still being written for a
        // finished one.
        EXPECT_LE(u.progress, 0.99);
        EXPECT_FALSE(u.failed);
        last = u.progress;
    }
}

TEST(PreviewCopiesMake, RatesAndLengthKept) {
    ScratchDir dir("rates");
    auto [tx, rx] = base::Channel<media::PreviewCopyUpdate>::unbounded();
    std::atomic<bool> cancel{false};
    const struct {
        std::string rate;
        const char* copy_rate;
        size_t frames;
    } cases[] = {{"127/5", "25/1", 25}, {"200", "120/1", 120}};
    for (const auto& c : cases) {
        const fs::path source = odd_rate_clip(c.rate, 1.0);
        // The frame count doubles as a unique name of 16 hex digits: 25 gives 0000000000000019.mp4
        // and 120 gives 0000000000000078.mp4.
        const fs::path copy = dir.path / fmt::format("{:016x}.mp4", c.frames);
        ASSERT_TRUE(media::make_preview_copy(source, copy, cancel, media::CopyProgressSink{source, tx}));
        EXPECT_EQ(previewtest::probe_value(copy, "stream=r_frame_rate"), c.copy_rate) << c.rate;
        const auto packets = previewtest::probe_packets(copy);
        // Faster sources lose frames, not time: the copy is as long as the source.
        EXPECT_NEAR(double(packets.size()), double(c.frames), 1.0) << c.rate;
        // The start values lie outside any real time, so the first packet replaces both. Taking
        // the smallest and largest time makes the order of the packets irrelevant.
        double first = 1e9, end = -1e9;
        for (const auto& p : packets) {
            first = std::min(first, p.time);
            end = std::max(end, p.time);
        }
        // Packet times mark where frames start, so the span is one frame short of the length: 24 /
        // 25 = 0.96 s at 25 fps and 119 / 120 = 0.99 s at 120 fps. The tolerance of 0.06 covers
        // that last frame.
        EXPECT_NEAR(end - first, 1.0, 0.06) << c.rate;
    }
}

// One second at 30 fps and one at 60 fps, each frame of a part showing its number in six black or
// white columns (bit k in column k), with one key frame so that it gets a copy.
fs::path varying_rate_clip() {
    // Column k is the 32 pixels from X = 32k, and it is white when bit k of the frame number N is
    // set: frame 5 has columns 0 and 2 white. Six columns count to 63, enough for the 60 frames of
    // the second part. N starts again at 0 in that part, since each input has its own filter.
    const std::string bits = "format=gray,geq=lum='if(bitand(N,pow(2,floor(X/32))),255,0)'";
    // The passthrough mode keeps the frame times as the join made them, 30 frames in the first
    // second and 60 in the next. A constant output rate would repeat or drop frames, and the clip
    // would no longer vary.
    return testsupport::make_media("prevcopy_vfr_30_60_bits.mp4", {"-f",
                                                                   "lavfi",
                                                                   "-i",
                                                                   "color=c=black:s=192x64:r=30:d=1," + bits,
                                                                   "-f",
                                                                   "lavfi",
                                                                   "-i",
                                                                   "color=c=black:s=192x64:r=60:d=1," + bits,
                                                                   "-filter_complex",
                                                                   "[0][1]concat=n=2:v=1:a=0,format=yuv420p",
                                                                   "-fps_mode",
                                                                   "passthrough",
                                                                   "-c:v",
                                                                   "libx264",
                                                                   "-preset",
                                                                   "ultrafast",
                                                                   "-g",
                                                                   "300",
                                                                   "-x264-params",
                                                                   "scenecut=0"});
}

// The number a frame of that clip shows.
int frame_number(const media::BgraFrame& f) {
    int n = 0;
    for (uint32_t k = 0; k < 6; ++k) {
        // Finds the byte of the pixel in the middle row at the centre of column k, scaled from the
        // clip's 192 pixels to the frame's width. At 192 x 64 and k = 2 that is row 32, x = 80, so
        // byte (32 * 192 + 80) * 4 = 24896. The sum assumes rows without padding and 4 bytes per
        // pixel.
        const size_t at = (size_t(f.height / 2) * f.width + (32 * k + 16) * f.width / 192) * 4;
        // Blue, green and red are added and compared with half of full white, so the small errors
        // of compression do not flip a bit. The fourth byte, alpha, is left out.
        if (int(f.data[at]) + int(f.data[at + 1]) + int(f.data[at + 2]) > 3 * 128) n |= 1 << k;
    }
    return n;
}

TEST(PreviewCopiesMake, AVaryingRateSourceKeepsEveryFrameWhereItWas) {
    ScratchDir dir("vfr");
    const fs::path source = varying_rate_clip();
    // Frames at 30 fps also fall on a 60 fps grid, on every second step, so a copy made at 60 can
    // hold both parts without moving a frame.
    EXPECT_EQ(media::frame_grid_rate(source), std::optional<double>(60.0));
    auto [tx, rx] = base::Channel<media::PreviewCopyUpdate>::unbounded();
    std::atomic<bool> cancel{false};
    const fs::path copy = dir.path / "vfr.mp4";
    ASSERT_TRUE(media::make_preview_copy(source, copy, cancel, media::CopyProgressSink{source, tx}));
    EXPECT_EQ(previewtest::probe_packets(copy).size(), 90u) << "every frame of both parts is kept";
    // The stage reads the copy, the export the source: at any time both show the same frame.
    auto from_copy = media::VideoReader::open(copy, 1080, 1080);
    auto from_source = media::VideoReader::open(source, 1080, 1080);
    ASSERT_TRUE(from_copy && from_source);
    // The times cover both parts and their edges: 0.95 lies between frames 28 and 29 of the first
    // part, and 1.99 comes after the last frame has started at 1 + 59 / 60 = 1.983 s.
    for (const double t : {0.5, 0.95, 1.2, 1.5, 1.99}) {
        auto shown = from_copy->frame_at(t);
        auto exported = from_source->frame_at(t);
        ASSERT_TRUE(shown && exported) << t;
        EXPECT_EQ(frame_number(*shown), frame_number(*exported)) << "at " << t;
        // The number alone is not enough, because it restarts in the second part: 15 is shown at
        // 0.5 s and again at 1.25 s. Comparing the times tells the two apart.
        EXPECT_NEAR(shown->time, exported->time, 1e-3) << t;
    }
}

int numbered_frame(const media::BgraFrame& f) {
    return testsupport::numbered_frame_number(f.data.data(), f.width, f.height);
}

TEST(PreviewCopiesMake, AVideoThatStartsAfterItsSoundShowsTheSameFramesFromItsCopy) {
    ScratchDir dir("late_video");
    const struct {
        const char* name;
        fs::path source;
        std::vector<double> times;
    } cases[] = {
        {"30 then 60 fps, joined", testsupport::joined_numbered_video(30, 60), {1.0, 3.0, 3.5, 5.0}},
        {"30 fps, joined", testsupport::joined_numbered_video(30, 30), {0.5, 1.0, 3.0, 4.5}},
        {"30 fps from 0.5 s",
         testsupport::numbered_video(30, 3.0, 0, {"-output_ts_offset", "0.5"}, "at0.5"),
         {0.5, 1.0, 2.0, 3.0}},
    };
    std::atomic<bool> cancel{false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [tx, rx] = base::Channel<media::PreviewCopyUpdate>::unbounded();
        // Hashing the case name gives each case its own file of 16 hex digits in the shared
        // folder.
        const fs::path copy = dir.path / fmt::format("{:016x}.mp4", std::hash<std::string>{}(c.name));
        ASSERT_TRUE(media::make_preview_copy(c.source, copy, cancel, media::CopyProgressSink{c.source, tx}));
        const auto info = media::probe_media(c.source);
        ASSERT_TRUE(info);
        // The stage reads the copy, the export the source; the clip's End is the source's length.
        std::vector<double> times = c.times;
        // The source's length lies past the start of its last frame, so this asks what is shown at
        // the very end, where a copy that ends a little early would have nothing to give.
        times.push_back(info->duration);
        for (const double t : times) {
            // Both readers are opened anew for each time, so every answer comes from a first
            // request and cannot lean on frames decoded for an earlier one.
            auto from_copy = media::VideoReader::open(copy, 1080, 1080);
            auto from_source = media::VideoReader::open(c.source, 1080, 1080);
            ASSERT_TRUE(from_copy && from_source);
            auto shown = from_copy->frame_at(t);
            auto exported = from_source->frame_at(t);
            // The source is checked first, so that a time at which it shows nothing itself is not
            // blamed on the copy.
            ASSERT_TRUE(exported && exported->is_valid()) << t;
            ASSERT_TRUE(shown && shown->is_valid()) << "the copy shows nothing at " << t;
            EXPECT_EQ(numbered_frame(*shown), numbered_frame(*exported)) << "at " << t;
        }
    }
}

TEST(PreviewCopiesMake, CancelAndFailureLeaveNoFiles) {
    ScratchDir dir("cancel");
    auto [tx, rx] = base::Channel<media::PreviewCopyUpdate>::unbounded();
    const fs::path source = odd_rate_clip("30", 1.0);
    const fs::path copy = dir.path / "copies" / "0000000000000001.mp4";
    // The flag is set before the call, so the copy is cancelled from the start and the result does
    // not depend on timing.
    std::atomic<bool> cancel{true};
    auto cancelled = media::make_preview_copy(source, copy, cancel, media::CopyProgressSink{source, tx});
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().code, AVERROR_EXIT);
    // The test never creates this folder, and is_empty throws for a missing one, so the line also
    // shows that the folder was made and then left without a partial file.
    EXPECT_TRUE(fs::is_empty(dir.path / "copies"));

    // The flag is shared by all calls here. Left set, it would end the next ones as cancelled and
    // hide the errors they are meant to show.
    cancel = false;
    auto sound =
        media::make_preview_copy(testsupport::tone_file(0.5), copy, cancel, media::CopyProgressSink{source, tx});
    EXPECT_FALSE(sound);
    EXPECT_TRUE(fs::is_empty(dir.path / "copies"));

    // The copy's folder cannot be made: an input/output error.
    previewtest::write_bytes(dir.path / "blocker", 1);
    // The parent of the copy is a regular file, so no folder can be made there.
    auto blocked = media::make_preview_copy(source, dir.path / "blocker" / "0000000000000001.mp4", cancel,
                                            media::CopyProgressSink{source, tx});
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().code, AVERROR(EIO));
}

// Runs one worker body over a fixed list of jobs, until the list is used up; on a thread of its own, as
// the editor runs it, since the worker lowers the thread it runs on for good.
struct WorkerRig {
    // Has to be set before run() is called. The fields outlive each run, so a later run sees the
    // jobs taken and the copies published by the earlier ones.
    std::shared_ptr<media::StorageSettings> settings;
    std::shared_ptr<media::TakenJobs> taken = std::make_shared<media::TakenJobs>();
    media::SharedCopyMap ready = std::make_shared<media::PreviewCopyMap>();
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);

    std::vector<media::PreviewCopyUpdate> run(const std::vector<media::PreviewCopyJob>& jobs) {
        auto [job_tx, job_rx] = base::Channel<media::PreviewCopyJob>::unbounded();
        auto [up_tx, up_rx] = base::Channel<media::PreviewCopyUpdate>::unbounded();
        for (const auto& j : jobs) job_tx.send(j);
        // Closing the sending end after the last job lets the worker return once the queue is
        // empty. With it open, the worker would wait for more jobs and the join below would not
        // end.
        job_tx.reset();
        // The lambda holds references to locals of run(), which is sound only because the thread
        // is joined in the same statement.
        std::thread([&] {
            media::preview_copy_worker(
                {job_rx, up_tx, stop, settings, taken, ready, std::make_shared<media::RunningCopies>()});
        }).join();
        // The worker has finished by now, so its updates are all queued and reading without
        // waiting misses none.
        std::vector<media::PreviewCopyUpdate> out;
        while (auto u = up_rx.try_recv()) out.push_back(std::move(*u));
        return out;
    }
};

// The updates with the per-frame progress left out.
std::vector<std::tuple<std::string, double, bool>> milestones(const std::vector<media::PreviewCopyUpdate>& all) {
    std::vector<std::tuple<std::string, double, bool>> out;
    for (const auto& u : all) {
        // Keeps the start (0.0), the end (1.0, also sent for a failed copy) and negative values,
        // which report a disk without enough room.
        if (u.progress == 0.0 || u.progress == 1.0 || u.progress < 0) {
            // Drops a zero that directly follows a zero of the same file. Updates of 0.0, 0.0, 0.5
            // and 1.0 thus come out as 0.0 and 1.0.
            if (u.progress == 0.0 && !out.empty() && std::get<1>(out.back()) == 0.0 &&
                std::get<0>(out.back()) == u.source.filename().string())
                continue;  // the first frame's progress is also 0
            out.emplace_back(u.source.filename().string(), u.progress, u.failed);
        }
    }
    return out;
}

TEST(PreviewCopiesMake, WorkerMessages) {
    ScratchDir dir("worker");
    WorkerRig rig;
    rig.settings = std::make_shared<media::StorageSettings>(dir.path / "copies", 8 * media::kGiB,
                                                            [](const fs::path&) { return std::optional<uint64_t>(); });
    const fs::path small = odd_rate_clip("30", 1.0);
    const fs::path other = odd_rate_clip("24", 1.0);
    const fs::path sound = testsupport::tone_file(0.5);
    const std::string small_name = small.filename().string();

    // A forced copy, asked twice: made once.
    auto first = rig.run({{small, true}, {small, true}});
    using M = std::tuple<std::string, double, bool>;
    EXPECT_EQ(milestones(first), (std::vector<M>{{small_name, 0.0, false}, {small_name, 1.0, false}}));
    const fs::path copy = media::preview_copy_path(rig.settings->folder(), small);
    // The finished copy is also published in the shared map, which is where the preview looks it
    // up.
    EXPECT_EQ(media::copy_for_source(*rig.ready, small), copy);
    ASSERT_TRUE(fs::exists(copy));

    // The same source without force finds its copy: published again with one 1.0 and a fresh time.
    // A copy that fails is reported as failed; a light source without force gets no answer at all.
    ASSERT_TRUE(previewtest::set_mtime(copy, 1'000'000'000));
    auto second = rig.run({{small, false}, {sound, true}, {other, false}});
    // Counts the raw updates, since milestones() would hide extra progress messages: one for the
    // copy found, two for the sound file and none for the light source.
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(milestones(second), (std::vector<M>{{small_name, 1.0, false},
                                                  {sound.filename().string(), 0.0, false},
                                                  {sound.filename().string(), 1.0, true}}));
    // Trimming deletes the oldest copies first and the start-up clean-up goes by age, so the fresh
    // time keeps a copy that is still in use from being deleted early.
    EXPECT_GT(previewtest::mtime_of(copy), 1'000'000'000);
    EXPECT_FALSE(media::copy_for_source(*rig.ready, sound));

    // A nearly full disk: said once, then silence.
    rig.settings = std::make_shared<media::StorageSettings>(
        dir.path / "copies", 8 * media::kGiB, [](const fs::path&) { return std::optional<uint64_t>(media::kGiB); });
    // The new settings carry their own low-space flag, while the rig's taken jobs and ready copies
    // carry over. A full disk is reported as -1.0 with failed unset, which keeps it apart from a
    // copy that went wrong.
    auto third = rig.run({{other, true}, {small, false}, {other, false}, {sound, false}});
    // small's copy exists already: no space is needed for it.
    EXPECT_EQ(milestones(third), (std::vector<M>{{other.filename().string(), -1.0, false}}));
    EXPECT_TRUE(rig.settings->low_space_reported);

    // A set stop flag ends the worker before it takes a job.
    rig.stop->store(true);
    // run() does not clear the flag, so this has to stay the last run of the rig.
    EXPECT_TRUE(rig.run({{other, true}}).empty());
}

TEST(PreviewCopiesMake, ManagerEndToEnd) {
    ScratchDir dir("manager");
    auto settings = std::make_shared<media::StorageSettings>(dir.path / "copies", 8 * media::kGiB,
                                                             [](const fs::path&) { return std::optional<uint64_t>(); });
    auto started = media::start_preview_copy_workers(settings);
    ASSERT_TRUE(started) << started.error();
    // Only a reference: the manager belongs to started, which has to live until the end of the
    // test.
    auto& copies = **started;
    const fs::path source = odd_rate_clip("30", 1.0);

    auto wait_done = [&]() -> std::optional<media::PreviewCopyUpdate> {
        // The deadline is set once, outside the loop, so a stream of progress messages cannot
        // extend the wait beyond 120 seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (true) {
            auto u = copies.updates().recv_until(deadline);
            if (!u) return std::nullopt;
            // Progress messages are skipped until 1.0 arrives. A failed copy ends with 1.0 as
            // well, so the caller has to look at failed.
            if (u->progress == 1.0) return *u;
        }
    };
    ASSERT_TRUE(copies.request({source, true}));
    auto done = wait_done();
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->failed);
    // This is the path as it was at this moment. It stays usable after the map entry is gone, and
    // the checks after the source is forgotten rely on that.
    const auto copy = media::copy_for_source(*copies.ready_map(), source);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(fs::exists(*copy));
    // The folder's size equals that of the one copy, so no partial file is left beside it.
    EXPECT_EQ(media::dir_size_bytes(settings->folder()), fs::file_size(*copy));
    // The worker that made it carries its name, cut to the 15 bytes Linux allows.
    bool named = false;
    // Linux lists each thread of the process here, with its name in comm. The thread is found only
    // while it is alive, so this runs before the manager goes out of scope.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        named = named || name == "preview-copies-";
    }
    EXPECT_TRUE(named);

    // Forgetting the source deletes its copy and lets the same request be taken again.
    copies.forget_source(source);
    // The file is gone as soon as the call returns, with no message to wait for.
    EXPECT_FALSE(fs::exists(*copy));
    EXPECT_FALSE(media::copy_for_source(*copies.ready_map(), source));
    ASSERT_TRUE(copies.request({source, true}));
    done = wait_done();
    ASSERT_TRUE(done);
    // The copy's path is derived from the source, so the second copy appears under the same path
    // as the first.
    EXPECT_TRUE(fs::exists(*copy));
    // Leaving the scope stops and joins both workers.
}

}  // namespace preview_copies_make_test
