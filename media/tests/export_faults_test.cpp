// The export's failure paths: an encoder error that is not "no packet yet" or "no more packets", a
// close that fails and a draw thread that throws each end the export with their reason; sources that
// stop, change or are damaged part-way are told with the times they concern.
#include "export_support.hpp"

#include "base/thread_testing.hpp"
#include "media/export/writer.hpp"
#include "tests/support/damaged_media.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace exporttest;

// An output with one stream, in memory only: enough for packets to be routed to it.
media::OutputPtr stream_output() {
    AVFormatContext* raw = nullptr;
    EXPECT_GE(avformat_alloc_output_context2(&raw, nullptr, "mp4", nullptr), 0);
    media::OutputPtr out(raw);
    EXPECT_NE(avformat_new_stream(out.get(), nullptr), nullptr);
    return out;
}

// A codec context that was never opened: every receive fails with EINVAL, as a broken encoder does.
media::CodecPtr failing_encoder() {
    return media::CodecPtr(avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_AAC)));
}

TEST(ExportWriterFaults, EncoderErrorIsAFailureMidExportAndAtTheFlush) {
    media::ffmpeg_init_once();
    media::OutputPtr out = stream_output();
    media::CodecPtr broken = failing_encoder();
    auto written = media::encode_and_write(broken.get(), 0, AVRational{1, 30}, out.get());
    ASSERT_FALSE(written) << "an encoder error was taken for the end of the packets";
    EXPECT_EQ(written.error().code, AVERROR(EINVAL));

    auto [tx, rx] = base::Channel<media::PacketPtr>::unbounded();
    auto drained = media::drain_packets_to_channel(tx, broken.get());
    EXPECT_FALSE(drained) << "the sound's drain took an encoder error for the end of the packets";

    // An encoder that has handed out all it had ends cleanly: EOF is no failure.
    auto audio = media::add_encoder_stream(out.get());
    ASSERT_TRUE(audio);
    ASSERT_GE(avcodec_send_frame(audio->encoder.get(), nullptr), 0);
    auto flushed = media::encode_and_write(audio->encoder.get(), audio->stream_index, AVRational{1, 48000}, out.get());
    EXPECT_TRUE(flushed) << flushed.error().message();
}

// A disk that fills up shows first when the buffered bytes are flushed at the close.
TEST(ExportWriterFaults, AFailedCloseIsAFailure) {
    media::ffmpeg_init_once();
    TempDir dir("close-fails");
    const fs::path path = dir.path / "out.mp4";
    fs::create_symlink("/dev/full", path);
    auto out = media::open_output_file(path);
    ASSERT_TRUE(out) << out.error().message();
    const unsigned char bytes[64] = {};
    avio_write((*out)->pb, bytes, sizeof bytes);
    auto closed = media::close_output(*out);
    ASSERT_FALSE(closed) << "a close that could not write its bytes was taken as written";
    EXPECT_EQ(closed.error().code, AVERROR(ENOSPC));
    EXPECT_EQ(*out, nullptr);
}

// With one draw thread, a draw thread that dies leaves the writer waiting for a frame that never
// comes; the export must end with the failure instead of hanging or finishing short.
TEST(ExportFaults, ADrawThreadThatThrowsEndsTheExportWithItsMessage) {
    TempDir dir("draw-throws");
    const fs::path src = testsupport::video_file({64, 48, 30, 1.0});
    media::ExportJob job = small_job(dir.path / "out.mp4", 64, 48, 1.0);
    job.layers.push_back(video_layer(src, 0, 1));
    media::set_export_workers_for_tests(1);
    base::throw_in_next_thread_for_tests("export-draw-0");
    const std::atomic<bool> cancel{false};
    auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
    media::set_export_workers_for_tests(0);
    ASSERT_FALSE(result) << "the export finished without the pictures of its draw thread";
    EXPECT_NE(result.error().message().find("drawing the export's pictures failed: std::bad_alloc"), std::string::npos)
        << result.error().message();
    EXPECT_FALSE(fs::exists(dir.path / "out.mp4"));
}

// A source whose header says 5 s but whose bytes end at 40 %: the export still finishes, holding the
// last picture, and says once which file stopped and where.
TEST(ExportFaults, ASourceThatStopsDecodingPartWayIsToldOnce) {
    TempDir dir("stops-decoding");
    const fs::path whole =
        testsupport::make_media("faults-five-seconds-faststart.mp4",
                                {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=30", "-t", "5", "-c:v", "libx264",
                                 "-preset", "ultrafast", "-g", "10", "-movflags", "+faststart"});
    const fs::path cut = dir.path / "cut.mp4";
    fs::copy_file(whole, cut);
    fs::resize_file(cut, fs::file_size(whole) * 4 / 10);
    media::ExportJob job = small_job(dir.path / "out.mp4", 64, 48, 5.0);
    job.layers.push_back(video_layer(cut, 0, 5));
    // A second layer of the same file must not tell it twice.
    job.layers.push_back(video_layer(cut, 0, 5));
    ToldFaults faults;
    job.unreadable = faults.sink(false);
    const std::atomic<bool> cancel{false};
    auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
    ASSERT_TRUE(result) << result.error().message();
    const auto& told = faults.told;
    ASSERT_EQ(told.size(), 1u) << "the source that stopped decoding was not told, or told more than once";
    EXPECT_EQ(told[0].first, cut);
    EXPECT_EQ(told[0].second.kind, media::SourceFault::Kind::stopped);
    EXPECT_GE(told[0].second.at, 1.0);
    EXPECT_LT(told[0].second.at, 4.0);
    EXPECT_EQ(ffprobe(dir.path / "out.mp4", "v:0", "stream=nb_read_frames", true), "150");
}

// A source written over in place while the export reads it (another video copied onto it, or the
// file cut short): the export goes on from what it had read, holds that last picture, and says so once.
TEST(ExportFaults, ASourceChangedDuringTheExportIsHeldAndTold) {
    const fs::path original =
        testsupport::make_media("faults-five-seconds-faststart.mp4",
                                {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=30", "-t", "5", "-c:v", "libx264",
                                 "-preset", "ultrafast", "-g", "10", "-movflags", "+faststart"});
    const fs::path other = testsupport::make_media(
        "faults-two-seconds-bars.mp4", {"-f", "lavfi", "-i", "smptebars=size=64x48:rate=30", "-t", "2", "-c:v",
                                        "libx264", "-preset", "ultrafast", "-g", "10"});
    enum class Change { copied_over, cut_short };
    // A reversed clip is decoded to finished pictures, a forward one to shared frames.
    for (const auto& [change, reversed] : {std::pair{Change::copied_over, false}, std::pair{Change::cut_short, false},
                                           std::pair{Change::copied_over, true}}) {
        SCOPED_TRACE(std::string(change == Change::copied_over ? "copied over" : "cut short") +
                     (reversed ? ", reversed" : ""));
        TempDir dir("changed-source");
        const fs::path source = dir.path / "clip.mp4";
        fs::copy_file(original, source);
        media::ExportJob job = small_job(dir.path / "out.mp4", 64, 48, 5.0);
        job.layers.push_back(video_layer(source, 0, 5));
        job.layers.back().reversed = reversed;
        ToldFaults faults;
        job.unreadable = faults.sink(false);
        const auto& told = faults.told;
        // Written over in place (the same file, as a copy onto it does) when the export is 40 % done.
        bool changed = false;
        media::ExportProgress progress(
            [&](double fraction) {
                if (changed || fraction < 0.4) return;
                changed = true;
                if (change == Change::copied_over) {
                    std::ifstream in(other, std::ios::binary);
                    std::ofstream out(source, std::ios::binary | std::ios::trunc);
                    out << in.rdbuf();
                } else {
                    fs::resize_file(source, fs::file_size(source) * 4 / 10);
                }
            },
            0.0);
        const std::atomic<bool> cancel{false};
        // Two draw threads: the decoder reads a few frames ahead of the progress, whatever the processors.
        media::set_export_workers_for_tests(2);
        auto result = media::export_video_parallel(std::move(job), cancel, &progress);
        media::set_export_workers_for_tests(0);
        ASSERT_TRUE(result) << result.error().message();
        ASSERT_TRUE(changed);
        ASSERT_EQ(told.size(), 1u) << "the source changed under the export was not told, or told more than once";
        EXPECT_EQ(told[0].first, source);
        EXPECT_EQ(told[0].second.kind, media::SourceFault::Kind::changed);
        EXPECT_GE(told[0].second.at, 0.0);
        EXPECT_LT(told[0].second.at, 5.0);
        // Nothing of the new bytes reaches the video: its last second is one picture, held.
        const std::vector<media::BgraFrame> frames = decode_all(dir.path / "out.mp4", 64, 48);
        ASSERT_EQ(frames.size(), 150u);
        for (size_t i = 120; i < frames.size(); ++i) {
            double diff = 0;
            for (size_t b = 0; b < frames[i].data.size(); ++b)
                diff += std::abs(frames[i].data[b] - frames[119].data[b]);
            EXPECT_LT(diff / double(frames[i].data.size()), 2.0) << "frame " << i << " is not the held picture";
        }
    }
}

// A damaged stretch in a source, made by other encoders with their own settings: the export finishes
// and tells the file's stretch read with errors once, with times that hold every picture and sound the
// ffmpeg program decodes differently from the undamaged file, and little else. The undamaged file is
// told nothing.
TEST(ExportFaults, AStretchReadWithErrorsIsToldOnceWithItsTimes) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // ffmpeg's output options; the name's ending picks the container
        bool sound;
    };
    const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30", "-t", "12"};
    const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100", "-t", "12"};
    const Case cases[] = {
        {"faults-x264-aac.mp4", {"-c:v", "libx264", "-g", "90", "-c:a", "aac", "-b:a", "96k"}, true},
        {"faults-x264-baseline.mkv", {"-c:v", "libx264", "-profile:v", "baseline", "-g", "60", "-bf", "0"}, false},
        {"faults-mpeg4.avi", {"-c:v", "mpeg4", "-q:v", "4", "-g", "45"}, false},
        {"faults-x265.mp4", {"-c:v", "libx265", "-x265-params", "log-level=error:keyint=60"}, false},
        {"faults-vp9-opus.webm",
         {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "800k", "-c:a", "libopus"},
         true},
        {"faults-mjpeg.mov", {"-c:v", "mjpeg", "-q:v", "5"}, false},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = picture;
        if (c.sound) args.insert(args.end(), tone.begin(), tone.end());
        args.insert(args.end(), c.args.begin(), c.args.end());
        const fs::path clean = testsupport::make_media(c.name, args);
        TempDir dir("damaged-stretch");
        const fs::path bad = testsupport::damaged_copy(clean, dir.path / ("bad-" + std::string(c.name)), seed++);
        const std::set<double> truth = testsupport::damage_the_ffmpeg_program_sees(clean, bad, c.sound);
        ASSERT_FALSE(truth.empty()) << "the damage changed nothing the ffmpeg program decodes";

        for (const fs::path& source : {clean, bad}) {
            media::ExportJob job = small_job(dir.path / "out.mp4", 64, 48, 12.0);
            job.layers.push_back(video_layer(source, 0, 12));
            if (c.sound) {
                media::MixSource sound;
                sound.path = source;
                sound.duration = 12;
                job.sounds.push_back(sound);
            }
            ToldFaults faults;
            job.unreadable = faults.sink();
            const auto& told = faults.told;
            const std::atomic<bool> cancel{false};
            auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
            ASSERT_TRUE(result) << result.error().message();
            if (source == clean) {
                EXPECT_TRUE(told.empty()) << "an undamaged file was told, first as kind " << int(told[0].second.kind);
                continue;
            }
            std::string kinds;
            for (const auto& [file, f] : told) kinds += " " + std::to_string(int(f.kind)) + "@" + std::to_string(f.at);
            ASSERT_EQ(told.size(), 1u) << "the damaged file was not told once:" << kinds;
            EXPECT_EQ(told[0].first, bad);
            const media::SourceFault& fault = told[0].second;
            ASSERT_EQ(fault.kind, media::SourceFault::Kind::damaged);
            EXPECT_GT(fault.damage.errors(), 0u);
            const auto& stretches = fault.damage.stretches();
            ASSERT_FALSE(stretches.empty());
            for (const double t : truth) {
                const bool held = std::ranges::any_of(
                    stretches, [&](const auto& s) { return s.first <= t + 0.05 && t <= s.second + 0.05; });
                EXPECT_TRUE(held) << "damage at " << t << " s lies outside the stretches told, from "
                                  << stretches.front().first << " to " << stretches.back().second;
            }
            EXPECT_GE(stretches.front().first, *truth.begin() - 1.0);
            EXPECT_LE(stretches.back().second, *truth.rbegin() + 1.0);
        }
    }
}

}  // namespace
