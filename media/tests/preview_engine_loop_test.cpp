// The "preview-decoder" thread with real threads and real decoding of generated clips.
#include "media/preview/preview_engine.hpp"
#include "media/preview/preview_readers.hpp"
#include "media/tests/preview_engine_support.hpp"
#include "media/tests/probes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace preview_loop_test {

using namespace previewtest;
using media::PreviewFrame;
using media::PreviewRequest;

double at_frame(int n) { return (n + 0.5) / 30.0; }

// The loop on a thread of the test's own, with channels the test holds, so requests can be queued
// before the loop first looks at them.
struct LoopRig {
    base::Sender<PreviewRequest> requests;
    base::Receiver<PreviewFrame> frames;
    std::shared_ptr<media::PreviewShared> shared = std::make_shared<media::PreviewShared>();
    media::SharedCopyMap copy_map = std::make_shared<media::PreviewCopyMap>();
    base::Receiver<PreviewRequest> loop_requests;
    base::Sender<PreviewFrame> loop_frames;
    std::thread thread;

    LoopRig() {
        auto [rtx, rrx] = base::Channel<PreviewRequest>::unbounded();
        auto [ftx, frx] = base::Channel<PreviewFrame>::bounded(2);
        requests = std::move(rtx);
        frames = std::move(frx);
        loop_requests = std::move(rrx);
        loop_frames = std::move(ftx);
    }
    void start(media::PreviewDecoderOptions options = {}) {
        media::PreviewDecoderLink link{std::move(loop_requests), copy_map, shared, std::move(loop_frames),
                                       std::move(options)};
        thread = std::thread([link = std::move(link)]() mutable { media::preview_decoder_loop(std::move(link)); });
    }
    void render(std::vector<media::PreviewLayer> layers) {
        ASSERT_TRUE(requests.send(PreviewRequest{media::PreviewRender{std::move(layers)}}));
    }
    ~LoopRig() {
        requests.reset();  // the loop ends when its request channel closes
        if (thread.joinable()) thread.join();
    }
};

TEST(PreviewLoop, DrawsOnlyTheNewestQueuedRenderAndCarriesOutAPrefetchBehindIt) {
    const auto clip = mediatest::coded_clip(15);
    const auto other = testsupport::video_file({.width = 96, .height = 64, .fps = 30, .seconds = 1.0});
    LoopRig rig;
    rig.render({layer_of(clip, at_frame(3))});
    rig.render({layer_of(clip, at_frame(6))});
    ASSERT_TRUE(rig.requests.send(PreviewRequest{media::PreviewPrefetch{{{other, 0.5}}}}));
    rig.render({layer_of(clip, at_frame(9))});
    rig.start();

    auto frame = next(rig.frames);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->layers.size(), 1u);
    EXPECT_DOUBLE_EQ(frame->layers[0].source_time, at_frame(9));
    ASSERT_EQ(frame->images.size(), 1u);
    EXPECT_EQ(shown_frame(frame->images[0]), 9);

    // The prefetch ran after the frame: a ReleaseCopies answered later finds both readers opened.
    EXPECT_TRUE(media::release_preview_copies(rig.requests, kSafety));
    EXPECT_EQ(rig.shared->readers_opened.load(), 2u);
    EXPECT_EQ(rig.frames.size(), 0u) << "the older renders were dropped unanswered";
}

TEST(PreviewLoop, ReleaseCopiesQueuedBehindARenderIsAnsweredBeforeThatFrameIsSent) {
    const auto clip = mediatest::coded_clip(15);
    LoopRig rig;
    // Two frames nobody reads yet: the loop cannot send a third.
    ASSERT_TRUE(rig.loop_frames.send(PreviewFrame{}));
    ASSERT_TRUE(rig.loop_frames.send(PreviewFrame{}));
    auto [reply_tx, reply_rx] = base::Channel<bool>::bounded(1);
    rig.render({layer_of(clip, at_frame(1))});
    ASSERT_TRUE(rig.requests.send(PreviewRequest{media::PreviewReleaseCopies{std::move(reply_tx)}}));
    rig.start();

    auto answer = next(reply_rx);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(*answer);
    EXPECT_EQ(rig.frames.size(), 2u);
    ASSERT_TRUE(next(rig.frames));
    ASSERT_TRUE(next(rig.frames));
    auto drawn = next(rig.frames);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->images.size(), 1u);
}

TEST(PreviewLoop, APrefetchQueuedBehindARenderWaitsUntilThatFrameIsSent) {
    const auto clip = mediatest::coded_clip(15);
    const auto other = testsupport::video_file({.width = 96, .height = 64, .fps = 30, .seconds = 1.0});
    LoopRig rig;
    ASSERT_TRUE(rig.loop_frames.send(PreviewFrame{}));
    ASSERT_TRUE(rig.loop_frames.send(PreviewFrame{}));
    rig.render({layer_of(clip, at_frame(1))});
    ASSERT_TRUE(rig.requests.send(PreviewRequest{media::PreviewPrefetch{{{other, 0.5}}}}));
    rig.start();

    // The frame cannot be sent while two are unread, so the prefetch cannot have run yet.
    ASSERT_TRUE(wait_until([&] { return rig.shared->readers_opened.load() >= 1; }));
    EXPECT_EQ(rig.shared->readers_opened.load(), 1u);
    ASSERT_TRUE(next(rig.frames));
    EXPECT_TRUE(media::release_preview_copies(rig.requests, kSafety));
    EXPECT_EQ(rig.shared->readers_opened.load(), 2u);
}

// A sweep that outruns the decoder over a file with a key frame every few frames (as a preview copy
// has): a reader left far behind reaches the newest picture by a seek, not by decoding the whole
// way there first.
TEST(PreviewLoop, AnOutrunReaderFarBehindSeeksToTheNewestPictureInsteadOfDecodingTheWayThere) {
    const auto short_gop = testsupport::video_file({.width = 160, .height = 96, .fps = 30, .seconds = 20.0, .gop = 6});
    const auto other = testsupport::video_file({.width = 96, .height = 64, .fps = 30, .seconds = 1.0});
    LoopRig rig;
    ASSERT_TRUE(rig.loop_frames.send(PreviewFrame{}));  // a frame nobody reads yet
    rig.render({layer_of(short_gop, 0.5)});
    rig.start();
    ASSERT_TRUE(wait_until([&] { return rig.frames.size() == 2; }));  // its reader stands at 0.5 s
    const uint64_t before = rig.shared->frames_decoded.load();
    // Another file's picture is drawn and waits for room while the sweep moves on twice.
    rig.render({layer_of(other, 0.2)});
    ASSERT_TRUE(wait_until([&] { return rig.shared->readers_opened.load() == 2; }));
    rig.render({layer_of(short_gop, 15.0)});
    rig.render({layer_of(short_gop, 15.5)});

    std::vector<double> answered;
    for (int i = 0; i < 4; ++i) {
        auto f = next(rig.frames);
        ASSERT_TRUE(f);
        if (!f->layers.empty()) answered.push_back(f->layers[0].source_time);
    }
    EXPECT_EQ(answered, (std::vector<double>{0.5, 0.2, 15.5}));
    EXPECT_LT(rig.shared->frames_decoded.load() - before, 60u)
        << "the 15 s from where the reader stood were decoded on the way to the newest picture";
}

TEST(PreviewLoop, HoldsAtMostTwoFramesAndWaitsForTheReaderBeforeTheThird) {
    const auto clip = mediatest::coded_clip(15);
    const auto third = testsupport::video_file({.width = 96, .height = 64, .fps = 30, .seconds = 1.0});
    LoopRig rig;
    rig.start();
    rig.render({layer_of(clip, at_frame(1))});
    ASSERT_TRUE(wait_until([&] { return rig.frames.size() == 1; }));
    rig.render({layer_of(clip, at_frame(2))});
    ASSERT_TRUE(wait_until([&] { return rig.frames.size() == 2; }));
    rig.render({layer_of(third, 0.2)});
    // The third frame is drawn (its file was opened) but waits for room.
    ASSERT_TRUE(wait_until([&] { return rig.shared->readers_opened.load() == 2; }));
    EXPECT_EQ(rig.frames.size(), 2u);

    std::vector<int> widths;
    for (int i = 0; i < 3; ++i) {
        auto f = next(rig.frames);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->images.size(), 1u);
        widths.push_back(int(f->images[0].image->width()));
    }
    EXPECT_EQ(widths, (std::vector<int>{64, 64, 96}));
}

TEST(PreviewLoop, RestartsAfterFailuresLogsFiveLinesAndSlowsDownAfterTwentyFive) {
    const auto clip = mediatest::coded_clip(15);
    previewtest::RecordedFailures failures;
    LoopRig rig;
    rig.start(failures.options());

    std::vector<std::chrono::milliseconds> pauses;
    auto crash_once = [&] {
        rig.shared->crash_test.store(true);
        rig.render({layer_of(clip, at_frame(1))});
        auto ms = next(failures.pause_rx);
        ASSERT_TRUE(ms);
        pauses.push_back(*ms);
    };
    for (int i = 0; i < 25; ++i) crash_once();
    {
        const auto lines = failures.logged();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "the preview hit a problem and started again: " + std::string(media::kPreviewPanicMessage));
    }
    EXPECT_EQ(pauses[23], std::chrono::milliseconds(40));
    EXPECT_EQ(pauses[24], std::chrono::milliseconds(2000));
    EXPECT_TRUE(rig.shared->restart.load());

    // One frame sent starts the count again.
    rig.render({layer_of(clip, at_frame(2))});
    auto frame = next(rig.frames);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->images.size(), 1u);
    crash_once();
    EXPECT_EQ(pauses.back(), std::chrono::milliseconds(40));
    EXPECT_EQ(failures.logged().size(), 6u);
}

// A layer whose LUT can't be read is drawn without it, and the log says so once, not once a frame.
TEST(PreviewLoop, ALayerStepThatCannotRunIsLoggedOnce) {
    const auto clip = mediatest::coded_clip(15);
    previewtest::RecordedFailures failures;
    LoopRig rig;
    rig.start(failures.options());
    const std::filesystem::path missing = clip.parent_path() / "no-such-look.cube";
    for (int i = 1; i <= 3; ++i) {
        media::PreviewLayer layer = layer_of(clip, at_frame(i));
        layer.look_file = missing;
        rig.render({layer});
        auto frame = next(rig.frames);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->images.size(), 1u);
    }
    const auto lines = failures.logged();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(missing.string() + ": That LUT file can't be read."), std::string::npos) << lines[0];
}

TEST(PreviewLoop, EndsWhenNobodyReadsItsFramesAnyMore) {
    const auto clip = mediatest::coded_clip(15);
    LoopRig rig;
    rig.start();
    rig.frames.reset();
    rig.render({layer_of(clip, at_frame(1))});
    rig.thread.join();  // returns: the send failed and the loop ended
    SUCCEED();
}

TEST(PreviewReaderCache, KeepsSixMostRecentAndOneHeightPerFile) {
    const auto clip = mediatest::coded_clip(15);
    const fs::path dir = testsupport::fixture_dir() / "preview_reader_cache";
    fs::create_directories(dir);
    std::vector<fs::path> names;
    for (int i = 0; i < 7; ++i) {
        names.push_back(dir / ("source" + std::to_string(i) + ".mp4"));
        std::error_code ec;
        fs::remove(names.back(), ec);
        fs::create_symlink(clip, names.back());
    }
    media::ReaderCache cache;
    for (int i = 0; i < 6; ++i) ASSERT_NE(cache.get_or_open(names[i], 1080), nullptr);
    ASSERT_NE(cache.get_or_open(names[0], 1080), nullptr);  // used again: now the most recent
    ASSERT_NE(cache.get_or_open(names[6], 1080), nullptr);
    EXPECT_EQ(cache.size(), 6u);
    EXPECT_TRUE(cache.contains(names[0], 1080));
    EXPECT_FALSE(cache.contains(names[1], 1080)) << "the least recently used is closed";

    ASSERT_NE(cache.get_or_open(names[0], 540), nullptr);
    EXPECT_FALSE(cache.contains(names[0], 1080)) << "a new height replaces the old reader";
    EXPECT_EQ(cache.listing().front(), std::make_pair(names[0], uint32_t(540)));

    EXPECT_EQ(cache.get_or_open(dir / "missing.mp4", 1080), nullptr);
    EXPECT_EQ(cache.size(), 6u);
}

// Playback's readers come from the cache: a clip that one thread decodes with room to spare plays on
// one, however many processors there are.
TEST(PreviewReaderCache, AClipOneThreadKeepsUpWithPlaysOnOne) {
    const auto clip = testsupport::video_file(
        {.width = 1280, .height = 720, .fps = 30, .seconds = 0.5, .extra = {"-preset", "ultrafast"}});
    media::ReaderCache cache;
    media::VideoReader* reader = cache.get_or_open(clip, 1080);
    ASSERT_NE(reader, nullptr);
    for (int n = 0; n < 15; ++n) ASSERT_TRUE(reader->frame_at(n / 30.0));
    EXPECT_EQ(media::TestProbe::decoder_threads(*reader), 1);
}

}  // namespace preview_loop_test
