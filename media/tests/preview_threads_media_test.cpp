// The thumbnail, filmstrip and waveform threads: answers arrive for requests, bursts do not pile
// up stale work, and the threads end when their owner goes.
#include "base/thread_testing.hpp"
#include "media/frame.hpp"
#include "media/preview/thumbnails.hpp"
#include "media/preview/waveforms.hpp"
#include "media/tests/preview_copies_support.hpp"
#include "media/video_reader.hpp"
#include "tests/support/poll.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <thread>

namespace preview_threads_media_test {

namespace fs = std::filesystem;
using testsupport::VideoSpec;

fs::path video(int w, int h, double seconds, bool audio = false) {
    VideoSpec s;
    s.width = w;
    s.height = h;
    s.fps = 10;
    s.seconds = seconds;
    s.audio = audio;
    s.extra = {"-preset", "ultrafast"};
    return testsupport::video_file(s);
}

fs::path sound(const std::string& name, const std::string& expr, double seconds) {
    return testsupport::make_media(
        "prevwave_" + name + ".wav",
        {"-f", "lavfi", "-i", "aevalsrc=" + expr + "|" + expr + ":s=48000:d=" + std::to_string(seconds), "-c:a",
         "pcm_s16le"});
}

template <class T>
std::vector<T> take(const base::Receiver<T>& rx, size_t count) {
    std::vector<T> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (got.size() < count) {
        auto item = rx.recv_until(deadline);
        if (!item) break;
        got.push_back(std::move(*item));
    }
    return got;
}

TEST(PreviewThreadsMedia, FilmstripTimes) {
    const auto thirty = media::filmstrip_times(30);
    ASSERT_EQ(thirty.size(), 30u);
    for (size_t i = 0; i < 30; ++i) EXPECT_DOUBLE_EQ(thirty[i], double(i));
    const auto long_one = media::filmstrip_times(600);
    ASSERT_EQ(long_one.size(), 48u);
    EXPECT_DOUBLE_EQ(long_one[1], 12.5);
    EXPECT_DOUBLE_EQ(long_one.back(), 587.5);
    EXPECT_EQ(media::filmstrip_times(240).size(), 48u);
    EXPECT_DOUBLE_EQ(media::filmstrip_times(240)[1], 5.0);
    EXPECT_EQ(media::filmstrip_times(0.5), std::vector<double>{0.0});
    EXPECT_EQ(media::filmstrip_times(0), std::vector<double>{0.0});
    EXPECT_EQ(media::filmstrip_times(2.02), (std::vector<double>{0.0, 1.0, 1.97}));
    // Unknown, endless or negative lengths: one frame at the start.
    for (double odd : {std::nan(""), HUGE_VAL, -4.0}) EXPECT_EQ(media::filmstrip_times(odd), std::vector<double>{0.0});
}

TEST(PreviewThreadsMedia, ThumbnailsAndFilmstripsArrive) {
    const fs::path clip = video(320, 240, 3.0);
    auto started = media::start_thumbnail_threads();
    ASSERT_TRUE(started) << started.error();
    auto& threads = **started;
    // A file that cannot be opened gets no answer; the requests after it still do.
    ASSERT_TRUE(threads.request_thumbnail({"bad", "/nonexistent.mp4", 0}));
    ASSERT_TRUE(threads.request_thumbnail({"a", clip, 1.5}));
    ASSERT_TRUE(threads.request_filmstrip({"bad", "/nonexistent.mp4", 3}));
    ASSERT_TRUE(threads.request_filmstrip({"v", clip, 3.0}));
    const auto replies = take(threads.replies(), 4);
    ASSERT_EQ(replies.size(), 4u);
    std::vector<std::string> strip_keys;
    const media::FrameSize thumb = media::fit_even_size(320, 240, 256, 160, false);
    const media::FrameSize strip = media::fit_even_size(320, 240, 160, 100, false);
    for (const auto& r : replies) {
        ASSERT_TRUE(r.image);
        if (r.key == "a") {
            EXPECT_EQ(r.image->width(), thumb.width);
            EXPECT_EQ(r.image->height(), thumb.height);
        } else {
            strip_keys.push_back(r.key);
            EXPECT_EQ(r.image->width(), strip.width);
            EXPECT_EQ(r.image->height(), strip.height);
        }
    }
    EXPECT_EQ(strip_keys, (std::vector<std::string>{"strip:v:0", "strip:v:1", "strip:v:2"}));
}

// A thumbnail thread that runs out of memory ends alone: the editor goes on, its owner's requests are
// refused from then on (so the caller knows), and the filmstrips still arrive.
TEST(PreviewThreadsMedia, AThumbnailThreadThatThrowsEndsAloneAndItsRequestsAreRefused) {
    const fs::path clip = video(320, 240, 3.0);
    base::throw_in_next_thread_for_tests("thumbnails");
    auto started = media::start_thumbnail_threads();
    ASSERT_TRUE(started) << started.error();
    auto& threads = **started;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (threads.request_thumbnail({"a", clip, 1.5})) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the failed thread still takes requests";
        std::this_thread::yield();
    }
    ASSERT_TRUE(threads.request_filmstrip({"v", clip, 3.0}));
    EXPECT_EQ(take(threads.replies(), 3).size(), 3u);
}

TEST(PreviewThreadsMedia, BurstKeepsOnlyTheNewestRequestPerKey) {
    const fs::path wide = video(320, 240, 3.0);
    const fs::path narrow = video(160, 160, 3.0);
    {
        auto [tx, rx] = base::Channel<media::ThumbnailRequest>::unbounded();
        auto [reply_tx, reply_rx] = base::Channel<media::PreviewImage>::unbounded();
        // The person scrubs over one asset: twenty requests, the last for the narrow clip.
        for (int i = 0; i < 20; ++i) {
            tx.send({"k", i % 2 ? narrow : wide, 0.1 * i});
            if (i == 10) tx.send({"other", wide, 0});
        }
        tx.reset();
        std::thread worker([&] { media::thumbnail_worker(rx, reply_tx); });
        worker.join();
        reply_tx.reset();
        std::vector<media::PreviewImage> replies;
        while (auto r = reply_rx.try_recv()) replies.push_back(std::move(*r));
        ASSERT_EQ(replies.size(), 2u);
        EXPECT_EQ(replies[0].key, "other");
        EXPECT_EQ(replies[1].key, "k");
        EXPECT_EQ(replies[1].image->width(), replies[1].image->height());  // the narrow clip's square frame
    }
    {
        auto [tx, rx] = base::Channel<media::FilmstripRequest>::unbounded();
        auto [reply_tx, reply_rx] = base::Channel<media::PreviewImage>::unbounded();
        tx.send({"v", wide, 30});
        tx.send({"v", wide, 2});
        tx.reset();
        std::thread worker([&] { media::filmstrip_worker(rx, reply_tx); });
        worker.join();
        reply_tx.reset();
        std::vector<std::string> keys;
        while (auto r = reply_rx.try_recv()) keys.push_back(r->key);
        EXPECT_EQ(keys, (std::vector<std::string>{"strip:v:0", "strip:v:1"}));
    }
    {
        const fs::path tone = sound("full", "sin(440*2*PI*t)", 1.0);
        auto [tx, rx] = base::Channel<media::WaveformRequest>::unbounded();
        auto [reply_tx, reply_rx] = base::Channel<media::WaveformReply>::unbounded();
        for (int i = 0; i < 10; ++i) tx.send({"w", tone});
        tx.reset();
        std::thread worker([&] { media::waveform_worker(rx, reply_tx); });
        worker.join();
        reply_tx.reset();
        EXPECT_EQ(reply_rx.size(), 1u);
    }
}

TEST(PreviewThreadsMedia, ThreadsEndWhenTheirOwnerGoes) {
    const fs::path clip = video(320, 240, 3.0);
    {
        auto started = media::start_thumbnail_threads();
        ASSERT_TRUE(started);
        auto& threads = **started;
        threads.request_filmstrip({"v", clip, 3.0});
        ASSERT_EQ(take(threads.replies(), 1).size(), 1u);
        // Dropped in the middle of a filmstrip: the destructor stops and joins both threads.
    }
    // A worker whose answers nobody reads any more ends at its next answer, with its request channel
    // still open.
    auto [tx, rx] = base::Channel<media::ThumbnailRequest>::unbounded();
    auto [reply_tx, reply_rx] = base::Channel<media::PreviewImage>::unbounded();
    reply_rx.reset();
    tx.send({"a", clip, 0});
    std::thread worker([&] { media::thumbnail_worker(rx, reply_tx); });
    worker.join();
    EXPECT_TRUE(tx.send({"b", clip, 0}));  // the channel itself stayed open
}

TEST(PreviewThreadsMedia, WorkersStepAsideWhilePlaybackRunsAndStopWhenAsked) {
    const fs::path clip = video(320, 240, 2.0);
    {
        auto started = media::start_thumbnail_threads();
        ASSERT_TRUE(started);
        auto& threads = **started;
        media::claim_playback(std::chrono::seconds(30));
        threads.request_thumbnail({"held", clip, 0.5});
        EXPECT_FALSE(threads.replies().recv_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(300)))
            << "no picture work while playback holds its claim";
        media::claim_playback(std::chrono::milliseconds(0));  // playback stopped: the claim runs out
        const auto got = take(threads.replies(), 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].key, "held");
        // Claimed again and dropped with work waiting: the owner's stop ends the wait at once.
        media::claim_playback(std::chrono::seconds(30));
        threads.request_filmstrip({"strip", clip, 2.0});
    }
    media::claim_playback(std::chrono::milliseconds(0));
}

// The times this thread has given up its core of its own accord so far (Linux).
long voluntary_switches() {
    std::ifstream in("/proc/thread-self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
    }
    return -1;
}

TEST(PreviewThreadsMedia, AWorkerSteppingAsideSleepsUntilTheClaimEndsAndWakesWhenItIsCut) {
    // Played, the stage renews its claim each tick and four workers wait on it: each should sleep
    // until the end it saw, not wake to look at the clock; a claim cut short lets them go at once.
    struct Case {
        const char* what;
        std::chrono::milliseconds claim;
        bool cut;  // the test cuts the claim short once the worker waits
    };
    const Case cases[] = {
        {"a claim that runs out by itself", std::chrono::milliseconds(400), false},
        {"a long claim cut short", std::chrono::seconds(120), true},
    };
    for (const Case& c : cases) {
        media::claim_playback(c.claim);
        const auto claimed_until = std::chrono::steady_clock::now() + c.claim;
        long woke = -1;
        std::thread worker([&] {
            const long before = voluntary_switches();
            media::yield_to_playback(std::stop_token{});
            woke = voluntary_switches() - before;
        });
        if (c.cut) {
            ASSERT_TRUE(testsupport::wait_until([] { return media::picture_work_waiting.load() > 0; })) << c.what;
            media::claim_playback(std::chrono::milliseconds(0));
        }
        worker.join();
        if (c.cut) {
            EXPECT_LT(std::chrono::steady_clock::now(), claimed_until) << c.what << ": the cut did not wake it";
        }
        EXPECT_GE(std::chrono::steady_clock::now().time_since_epoch(),
                  std::chrono::nanoseconds(media::playback_claim_end_ns.load()))
            << c.what;
        // One sleep, and a few more where a wake-up comes spuriously or meets the locks on a loaded
        // machine; looking at the clock every 20 ms would give 20 in the claim that runs out.
        EXPECT_LE(woke, 5) << c.what;
        EXPECT_EQ(media::picture_work_waiting.load(), 0) << c.what;
    }
    media::claim_playback(std::chrono::milliseconds(0));
}

TEST(PreviewThreadsMedia, LongDecodesStepAsideMidWayWhenAClaimComes) {
    // One key frame in 8 s: the picture at 7 s is 210 pictures' decoding after it, longer than a scrub
    // takes, so the work gives way inside it, not only before the next one.
    VideoSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.seconds = 8.0;
    spec.gop = 1000;
    spec.extra = {"-preset", "ultrafast"};
    const fs::path clip = testsupport::video_file(spec);
    const fs::path tone = sound("long", "0.5*sin(440*2*PI*t)", 30.0);
    std::stop_source stop;
    auto reader = media::VideoReader::open(clip, 320, 180);
    ASSERT_TRUE(reader) << reader.error().message();
    media::yield_to_playback_while_reading(*reader, stop.get_token());
    ASSERT_TRUE(reader->frame_at(0.0));  // under way before the claim

    struct Case {
        const char* what;
        std::function<bool()> work;  // true when it gave what it should
    };
    const Case cases[] = {
        {"a picture far past its key frame",
         [&] {
             auto frame = reader->frame_at(7.0);
             return frame && std::abs(frame->time - 7.0) < 0.02;
         }},
        {"a sound's waveform",
         [&] {
             auto peaks = media::compute_waveform(tone, 20, stop.get_token());
             return peaks && std::abs(double(peaks->size()) - 600.0) <= 1.0;
         }},
    };
    for (const Case& c : cases) {
        media::claim_playback(std::chrono::seconds(30));
        std::atomic<bool> done{false};
        bool right = false;
        std::thread work([&] {
            right = c.work();
            done = true;
        });
        const bool seen =
            testsupport::wait_until([&] { return done.load() || media::picture_work_waiting.load() > 0; });
        const bool went_on = done.load();
        media::claim_playback(std::chrono::milliseconds(0));
        work.join();
        EXPECT_TRUE(seen) << c.what;
        EXPECT_FALSE(went_on) << c.what << " went on while playback held its claim";
        EXPECT_TRUE(right) << c.what;
        EXPECT_EQ(media::picture_work_waiting.load(), 0) << c.what;
    }
}

TEST(PreviewThreadsMedia, WaveformPeaks) {
    // A full-scale tone of one second: twenty peaks at the cap, the padding of the last read dropped.
    const auto full = media::compute_waveform(sound("full", "sin(440*2*PI*t)", 1.0), 20);
    ASSERT_TRUE(full) << full.error().message();
    ASSERT_EQ(full->size(), 20u);
    for (float p : *full) EXPECT_GT(p, 0.95f);
    for (float p : *full) EXPECT_LE(p, 1.0f);

    // Silence inside the sound stays; silence at its end does not.
    const auto gap = media::compute_waveform(
        sound("gap", "if(between(t\\,0.4\\,0.6)\\,0\\,0.5*sin(440*2*PI*t))*lt(t\\,1)", 1.5), 20);
    ASSERT_TRUE(gap);
    ASSERT_GE(gap->size(), 20u);
    EXPECT_LE(gap->size(), 21u);
    EXPECT_EQ((*gap)[9], 0.0f);
    EXPECT_EQ((*gap)[10], 0.0f);
    EXPECT_NEAR((*gap)[2], 0.5f, 0.02f);
    EXPECT_GT(gap->back(), 0.0f);

    // Other rates: 100 peaks a second; 0 counts as 1.
    EXPECT_EQ(media::compute_waveform(sound("full", "sin(440*2*PI*t)", 1.0), 100)->size(), 100u);
    EXPECT_EQ(media::compute_waveform(sound("full", "sin(440*2*PI*t)", 1.0), 0)->size(), 1u);

    // No sound at all: the open error, and the thread sends nothing for it.
    EXPECT_FALSE(media::compute_waveform(video(320, 240, 1.0), 20));
    auto started = media::start_waveform_thread();
    ASSERT_TRUE(started) << started.error();
    auto& thread = **started;
    thread.request({"silent-video", video(320, 240, 1.0)});
    thread.request({"with-sound", video(320, 240, 1.0, true)});
    const auto replies = take(thread.replies(), 1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].key, "with-sound");
    EXPECT_NEAR(double(replies[0].peaks->size()), 20.0, 1.0);
}

}  // namespace preview_threads_media_test
