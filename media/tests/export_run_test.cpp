// Whole export runs on generated media: file layout, encoder choice, sound, cancel, failures and
// the writer's frame order.
#include "export_support.hpp"

#include "media/export/encoder.hpp"
#include "media/export/render.hpp"
#include "media/export/writer.hpp"
#include "media/kernels/lut.hpp"
#include "media/mix.hpp"
#include "base/pool.hpp"
#include "tests/support/without_raise.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace exporttest;
using media::ExportJob;

media::MixSource sine_source(double seconds) {
    media::MixSource s;
    s.path = testsupport::tone_file(seconds);
    s.duration = seconds;
    return s;
}

TEST(ExportRun, FullFramePortraitWithSound) {
    TempDir dir("portrait");
    const fs::path src = testsupport::video_file({1080, 1920, 30, 10.0});
    ExportJob job = small_job(dir.path / "out.mp4", 1080, 1920, 10.0);
    job.layers.push_back(video_layer(src, 0, 10));
    job.sounds.push_back(sine_source(10));
    const std::atomic<bool> cancel{false};
    std::vector<double> seen;
    media::ExportProgress progress([&](double f) { seen.push_back(f); }, 0.0);
    auto result = media::export_video_parallel(std::move(job), cancel, &progress);
    ASSERT_TRUE(result) << result.error().message();
    const fs::path out = dir.path / "out.mp4";
    EXPECT_EQ(ffprobe(out, "v:0", "stream=nb_read_frames", true), "300");
    EXPECT_EQ(ffprobe(out, "v:0", "stream=width,height"), "1080\n1920");
    EXPECT_EQ(ffprobe(out, "a:0", "stream=codec_name,sample_rate,channels"), "aac\n48000\n2");
    EXPECT_LT(box_offset(out, "moov"), box_offset(out, "mdat"));
    EXPECT_FALSE(fs::exists(dir.path / "out.part.mp4"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0);
    // The picture is the source's: a middle frame matches the fixture's frame at the same time.
    const auto frames = decode_all(out, 1080, 1920);
    ASSERT_EQ(frames.size(), 300u);
    auto reader = media::VideoReader::open(src, 1080, 1920);
    ASSERT_TRUE(reader);
    auto ref = reader->frame_at(frames[150].time);
    ASSERT_TRUE(ref);
    double diff = 0;
    for (size_t i = 0; i < ref->data.size(); i += 4 * 97)
        diff += std::abs(int(ref->data[i]) - int(frames[150].data[i]));
    EXPECT_LT(diff / double(ref->data.size() / (4 * 97)), 6.0);
}

TEST(ExportRun, EncoderChoiceProbesHardwareOnce) {
    ::unsetenv("VEXEL_GPU");
    TempDir dir("choice");
    const std::atomic<bool> cancel{false};
    // Under CTest each case is a process of its own, so the probes run here; run alone in one
    // process with other cases they may have run before.
    const bool fresh = media::encoder_probe_runs.load() == 0;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(media::export_video_parallel(small_job(dir.path / "a.mp4"), cancel, nullptr));
    const uint64_t runs = media::encoder_probe_runs.load();
    ASSERT_TRUE(media::export_video_parallel(small_job(dir.path / "b.mp4"), cancel, nullptr));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(media::encoder_probe_runs.load(), runs);  // answers are kept for the process
    EXPECT_EQ(media::last_export_encoder(), std::optional<std::string>("libx264"));
    EXPECT_FALSE(media::last_export_used_gpu());
    EXPECT_NE(err.find("export encoder: libx264 (processor)\n"), std::string::npos) << err;
    int hardware = 0;
    for (std::string_view name : media::encoder_candidates(media::kCodecH264)) {
        if (media::is_software_encoder(name) || !avcodec_find_encoder_by_name(std::string(name).c_str())) continue;
        ++hardware;
        EXPECT_FALSE(media::probe_encoder(std::string(name))) << name;  // none works on this machine
        if (fresh) {
            EXPECT_NE(err.find("video encoder " + std::string(name) + ": does not work here ("), std::string::npos)
                << err;
        }
    }
    EXPECT_LE(media::encoder_probe_runs.load(), uint64_t(hardware));
    EXPECT_EQ(ffprobe(dir.path / "a.mp4", "v:0", "stream=codec_name"), "h264");
}

TEST(ExportRun, GpuOffSkipsProbes) {
    ::setenv("VEXEL_GPU", "Off", 1);
    TempDir dir("gpuoff");
    const std::atomic<bool> cancel{false};
    const uint64_t runs = media::encoder_probe_runs.load();
    testing::internal::CaptureStderr();
    auto result = media::export_video_parallel(small_job(dir.path / "a.mp4"), cancel, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    ::unsetenv("VEXEL_GPU");
    ASSERT_TRUE(result);
    EXPECT_EQ(media::encoder_probe_runs.load(), runs);
    EXPECT_EQ(err.find("video encoder "), std::string::npos) << err;
    EXPECT_EQ(media::last_export_encoder(), std::optional<std::string>("libx264"));
}

TEST(ExportRun, CodecsAndContainers) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("codecs");
    const std::atomic<bool> cancel{false};
    ExportJob hevc = small_job(dir.path / "h.mp4");
    hevc.codec = media::kCodecHevc;
    ASSERT_TRUE(media::export_video_parallel(std::move(hevc), cancel, nullptr));
    EXPECT_EQ(ffprobe(dir.path / "h.mp4", "v:0", "stream=codec_name,codec_tag_string"), "hevc\nhvc1");
    EXPECT_EQ(media::last_export_encoder(), std::optional<std::string>("libx265"));

    ExportJob prores = small_job(dir.path / "p.mov");
    prores.codec = media::kCodecProRes;
    ASSERT_TRUE(media::export_video_parallel(std::move(prores), cancel, nullptr));
    EXPECT_EQ(ffprobe(dir.path / "p.mov", "v:0", "stream=codec_name,pix_fmt"), "prores\nyuv422p10le");
    EXPECT_LT(box_offset(dir.path / "p.mov", "moov"), box_offset(dir.path / "p.mov", "mdat"));

    ExportJob sound = small_job(dir.path / "s.m4a", 64, 48, 1.0);
    sound.audio_only = true;
    sound.sounds.push_back(sine_source(1.0));
    std::vector<double> seen;
    media::ExportProgress progress([&](double f) { seen.push_back(f); }, 0.0);
    ASSERT_TRUE(media::export_video_parallel(std::move(sound), cancel, &progress));
    EXPECT_EQ(ffprobe(dir.path / "s.m4a", "a", "stream=codec_name,sample_rate,channels"), "aac\n48000\n2");
    EXPECT_EQ(ffprobe(dir.path / "s.m4a", "v", "stream=codec_name"), "");
    EXPECT_EQ(seen.back(), 1.0);
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_GE(seen[i] - seen[i - 1], 0.01 - 1e-12);

    // A preferred encoder of another codec's list is never opened.
    ExportJob wrong = small_job(dir.path / "w.mp4");
    wrong.encoder = "libx265";
    auto failed = media::export_video_parallel(std::move(wrong), cancel, nullptr);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, AVERROR_ENCODER_NOT_FOUND);
    EXPECT_FALSE(fs::exists(dir.path / "w.mp4"));
    EXPECT_FALSE(fs::exists(dir.path / "w.part.mp4"));
    ::unsetenv("VEXEL_GPU");
}

TEST(ExportRun, SizesRatesAndDurationsFollowTheRules) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("rules");
    const std::atomic<bool> cancel{false};
    ExportJob odd = small_job(dir.path / "odd.mp4", 65, 49, 0.2);
    ASSERT_TRUE(media::export_video_parallel(std::move(odd), cancel, nullptr));
    EXPECT_EQ(ffprobe(dir.path / "odd.mp4", "v:0", "stream=width,height"), "64\n48");

    ExportJob zero_rate = small_job(dir.path / "rate.mp4", 64, 48, 2.0);
    zero_rate.fps_num = 0;
    zero_rate.fps_den = 0;
    ASSERT_TRUE(media::export_video_parallel(std::move(zero_rate), cancel, nullptr));
    EXPECT_EQ(ffprobe(dir.path / "rate.mp4", "v:0", "stream=nb_read_frames,r_frame_rate", true), "1/1\n2");

    ExportJob short_sound = small_job(dir.path / "short.m4a", 64, 48, 0.01);
    short_sound.audio_only = true;
    short_sound.start = -2;
    std::vector<double> seen;
    media::ExportProgress progress([&](double f) { seen.push_back(f); }, 0.0);
    ASSERT_TRUE(media::export_video_parallel(std::move(short_sound), cancel, &progress));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0);
    ASSERT_TRUE(fs::exists(dir.path / "short.m4a"));
    EXPECT_LT(box_offset(dir.path / "short.m4a", "ftyp"), box_offset(dir.path / "short.m4a", "moov"));
    ::unsetenv("VEXEL_GPU");
}

// A rich part after a plain one is held to the rate asked for: left to their average rate, the
// encoders spent what the plain part did not on the rich part, up to seven times the rate on a short
// stretch. It holds at every frame rate, the sources' and the export's apart, and from sources whose
// frame rate varies: the ceiling is a rate a second, not a share of a frame at some other rate.
TEST(ExportRun, ARichPartAfterAPlainOneKeepsTheRate) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("ceiling");
    struct Case {
        int source_fps;
        bool varying;  // some frames left out at irregular times, as phones write them
        uint32_t export_fps;
    };
    const std::vector<Case> cases{{30, false, 30}, {24, false, 24}, {25, false, 25}, {50, false, 50},
                                  {60, false, 60}, {50, true, 30},  {24, true, 60}};
    const std::atomic<bool> cancel{false};
    constexpr double kSeconds = 4.0;
    for (const Case& c : cases) {
        const std::string rate = std::to_string(c.source_fps);
        const std::string drop = c.varying ? ",select='not(eq(mod(n\\,7)\\,3))*not(eq(mod(n\\,11)\\,5))'" : "";
        std::vector<std::string> vfr;
        if (c.varying) vfr = {"-fps_mode", "vfr"};
        const auto source = [&](const std::string& name, const std::string& graph, std::vector<std::string> settings) {
            std::vector<std::string> args{"-f", "lavfi", "-i", graph + drop, "-t", "2"};
            args.insert(args.end(), settings.begin(), settings.end());
            args.insert(args.end(), vfr.begin(), vfr.end());
            return testsupport::make_media(name + "-360x640-2s-" + rate + (c.varying ? "vfr" : "") + ".mp4", args);
        };
        const fs::path plain =
            source("plain", "color=c=0x406080:s=360x640:r=" + rate, {"-c:v", "libx264", "-pix_fmt", "yuv420p"});
        const fs::path rich =
            source("life-seed1",
                   "life=s=360x640:r=" + rate + ":mold=10:ratio=0.1:death_color=#C83232:life_color=#00ff00:seed=1",
                   {"-c:v", "libx264", "-crf", "12", "-pix_fmt", "yuv420p"});
        // The same bytes a picture at every export rate (100 kbit/s at 30 fps), which the rich
        // pictures can be coarsened to.
        const uint64_t kRate = 100'000 * c.export_fps / 30;
        for (const auto& [name, codec] :
             {std::pair{"HEVC", media::kCodecHevc}, std::pair{"H.264", media::kCodecH264}}) {
            SCOPED_TRACE(fmt::format("{} from {} fps{} to {} fps", name, c.source_fps, c.varying ? " varying" : "",
                                     c.export_fps));
            const fs::path out = dir.path / fmt::format("mixed-{}-{}-{}.mp4", codec, c.source_fps, c.export_fps);
            ExportJob job = small_job(out, 360, 640, kSeconds);
            job.fps_num = c.export_fps;
            job.codec = codec;
            job.bitrate = kRate;
            job.layers = {video_layer(plain, 0, 2), video_layer(rich, 2, 2)};
            ASSERT_TRUE(media::export_video_parallel(std::move(job), cancel, nullptr));
            const auto packets = media::video_packet_times(out);
            ASSERT_TRUE(packets);
            double bytes = 0;
            for (const auto& [t, size] : *packets) bytes += double(size);
            EXPECT_LT(bytes, 1.25 * double(kRate) / 8.0 * kSeconds);
        }
    }
    ::unsetenv("VEXEL_GPU");
}

// Lengths that would make a one-frame file, or never end, and targets that are folders are refused
// with a sentence before any file is made.
TEST(ExportRun, RefusesUnboundedEmptyOrFolderJobsBeforeMakingAFile) {
    TempDir dir("refused");
    const std::atomic<bool> cancel{false};
    const std::string nothing(media::kNothingToExport);
    const std::string too_long = "This video would be longer than 24 hours, which is more than can be exported.";
    const fs::path folder = dir.path / "folder.mp4";
    fs::create_directories(folder / "inside");
    struct Case {
        double duration;
        fs::path target;
        std::string sentence;
    };
    const std::vector<Case> cases{
        {0.0, dir.path / "zero.mp4", nothing},
        {-3.0, dir.path / "negative.mp4", nothing},
        {std::nan(""), dir.path / "nan.mp4", too_long},
        {1e300, dir.path / "huge.mp4", too_long},
        {std::numeric_limits<double>::infinity(), dir.path / "inf.mp4", too_long},
        {24 * 3600 + 1.0, dir.path / "day.mp4", too_long},
        {1.0, folder, "There's a folder with that name already. Choose another file name."},
    };
    for (bool audio_only : {false, true}) {
        for (const Case& c : cases) {
            ExportJob job = small_job(c.target, 64, 48, c.duration);
            job.audio_only = audio_only;
            auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
            ASSERT_FALSE(result) << c.duration;
            EXPECT_EQ(result.error().message(), c.sentence) << c.duration;
        }
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"folder.mp4"});
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
}

// A source that cannot be opened leaves its layer empty and its sound silent; the export goes on
// and tells its caller about each such file once, with the reason.
TEST(ExportRun, TellsEachUnreadableSourceOnce) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("unreadable");
    const fs::path missing = dir.path / "gone.mp4";
    const fs::path broken = dir.path / "broken.png";
    std::ofstream(broken) << "not a picture";
    ExportJob job = small_job(dir.path / "out.mp4", 64, 48, 0.5);
    job.layers.push_back(video_layer(missing, 0, 0.5));
    job.layers.push_back(video_layer(missing, 0.2, 0.3));
    media::Layer still = video_layer(broken, 0, 0.5);
    still.still = true;
    job.layers.push_back(still);
    media::MixSource sound;
    sound.path = missing;
    sound.duration = 0.5;
    job.sounds.push_back(sound);
    ToldFaults faults;
    job.unreadable = faults.sink();
    const std::atomic<bool> cancel{false};
    auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(ffprobe(dir.path / "out.mp4", "v:0", "stream=nb_read_frames", true), "15");
    const auto told = faults.sorted();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].first, broken);
    EXPECT_EQ(told[0].second.kind, media::SourceFault::Kind::pictures_left_out);
    EXPECT_LT(told[0].second.code, 0);  // FFmpeg's code for a file it has no reader for
    EXPECT_EQ(told[1].first, missing);
    EXPECT_EQ(told[1].second.code, AVERROR(ENOENT));
    ::unsetenv("VEXEL_GPU");
}

// A clip's LUT that is missing and an adjustment layer's LUT that is no LUT: over 300 frames drawn on
// several threads each file is read once and told once, and the pictures are drawn without it.
TEST(ExportRun, AnUnreadableLutIsReadOnceAndToldOnce) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("lut");
    const fs::path src = testsupport::video_file({64, 48, 30, 10.0});
    const fs::path missing = dir.path / "gone.cube";
    const fs::path broken = dir.path / "notes.cube";
    std::ofstream(broken) << "shopping list\n";
    ExportJob job = small_job(dir.path / "out.mp4", 64, 48, 10.0);
    media::Layer layer = video_layer(src, 0, 10);
    layer.lut_path = missing.string();
    auto adjustment = std::make_shared<media::AdjustmentLayer>();
    adjustment->end = 10;
    adjustment->lut_path = broken.string();
    layer.adjustments.push_back(adjustment);
    job.layers.push_back(layer);
    ToldFaults faults;
    job.unreadable = faults.sink();
    const uint64_t reads = media::lut_file_reads.load();
    const std::atomic<bool> cancel{false};
    auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(ffprobe(dir.path / "out.mp4", "v:0", "stream=nb_read_frames", true), "300");
    EXPECT_EQ(media::lut_file_reads.load() - reads, 2u);
    const auto told = faults.sorted();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].first, missing);
    EXPECT_EQ(told[0].second.kind, media::SourceFault::Kind::look_left_out);
    EXPECT_EQ(told[1].first, broken);
    EXPECT_EQ(told[1].second.kind, media::SourceFault::Kind::look_left_out);
    ::unsetenv("VEXEL_GPU");
}

// A playlist named like a video (an m3u8 saved as .mp4) is not a video: the decoder library says
// "moov atom not found" when it is opened, and the export opens it once, however many frames,
// layers and sounds use it.
TEST(ExportRun, ASourceThatCannotBeOpenedIsTriedOnce) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("playlist");
    const fs::path playlist = dir.path / "stream.mp4";
    std::ofstream(playlist) << "#EXTM3U\n#EXTINF:4.0,\nsegment0.ts\n";
    ExportJob job = small_job(dir.path / "out.mp4", 64, 48, 1.0);
    job.layers.push_back(video_layer(playlist, 0, 1.0));
    job.layers.push_back(video_layer(playlist, 0.5, 0.5));
    media::MixSource sound;
    sound.path = playlist;
    sound.duration = 1.0;
    job.sounds.push_back(sound);
    int told = 0;
    job.unreadable = [&](const fs::path&, const media::SourceFault&) { ++told; };
    // The library writes to standard error: read what it wrote there during the export.
    const fs::path log = dir.path / "stderr.txt";
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int sink = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(sink, 0);
    ::dup2(sink, 2);
    const std::atomic<bool> cancel{false};
    auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(sink);
    ASSERT_TRUE(result) << result.error().message();
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::size_t said = 0;
    for (std::size_t at = text.find("moov atom not found"); at != std::string::npos;
         at = text.find("moov atom not found", at + 1))
        ++said;
    EXPECT_LE(said, 1u) << text;
    EXPECT_EQ(told, 1);
    ::unsetenv("VEXEL_GPU");
}

// Two exports to one target at once each write their own temporary file: both finish whole and the
// last to finish wins. A temporary file left by a killed export is taken over.
int own_nice() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); }

TEST(ExportRun, OverlappingExportsToOneTargetNeverShareATemporaryFile) {
    ::setenv("VEXEL_GPU", "off", 1);
    const int nice_before = own_nice();
    TempDir dir("overlap");
    const fs::path target = dir.path / "clip.mp4";
    std::ofstream(dir.path / "clip.part.mp4") << "left by a killed export";
    const std::atomic<bool> cancel{false};
    std::optional<media::MediaResult<void>> inner;
    bool started = false;
    // The second export runs whole while the first is half done.
    media::ExportProgress progress(
        [&](double f) {
            if (started || f < 0.5) return;
            started = true;
            inner = media::export_video_parallel(small_job(target, 64, 48, 0.2), cancel, nullptr);
        },
        0.0);
    auto outer = media::export_video_parallel(small_job(target, 64, 48, 1.0), cancel, &progress);
    ASSERT_TRUE(inner.has_value());
    EXPECT_TRUE(*inner) << inner->error().message();
    ASSERT_TRUE(outer) << outer.error().message();
    EXPECT_EQ(ffprobe(target, "v:0", "stream=nb_read_frames", true), "30");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"clip.mp4"});
    // The export nested in the other's progress ran on this thread too: both put it back as it was.
    EXPECT_EQ(own_nice(), nice_before);
    ::unsetenv("VEXEL_GPU");
}

TEST(ExportRun, CancelStopsQuicklyAndLeavesNothing) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("cancel");
    const fs::path src = testsupport::video_file({320, 240, 30, 2.0});
    for (bool audio_only : {false, true}) {
        ExportJob job = small_job(dir.path / (audio_only ? "c.m4a" : "c.mp4"), 320, 240, 600.0);
        job.audio_only = audio_only;
        job.layers.push_back(video_layer(src, 0, 600));
        job.sounds.push_back(sine_source(2.0));
        std::atomic<bool> cancel{false};
        std::atomic<bool> started{false};
        media::ExportProgress progress([&](double) { started = true; }, -1.0);
        std::chrono::steady_clock::time_point cancelled_at;
        std::thread stopper([&] {
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!started && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
            cancelled_at = std::chrono::steady_clock::now();
            cancel = true;
        });
        auto result = media::export_video_parallel(std::move(job), cancel, &progress);
        const auto stopped = std::chrono::steady_clock::now();
        stopper.join();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, AVERROR_EXIT);
        EXPECT_LT(std::chrono::duration<double>(stopped - cancelled_at).count(), 5.0);  // safety net only
        EXPECT_TRUE(fs::is_empty(dir.path)) << (audio_only ? "sound only" : "frames");
    }
    // Cancelled before the start: no block is written.
    ExportJob early = small_job(dir.path / "e.m4a", 64, 48, 5.0);
    early.audio_only = true;
    const std::atomic<bool> set{true};
    auto result = media::export_video_parallel(std::move(early), set, nullptr);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, AVERROR_EXIT);
    EXPECT_TRUE(fs::is_empty(dir.path));
    ::unsetenv("VEXEL_GPU");
}

// The export's threads run at a low priority, so on a busy machine they get little of a core. Every
// thread of this export shares one core with a spinning thread of normal priority: the export must
// still end, with every frame and its sound, however long that takes. A wait that counts on another
// thread being prompt would hang here.
TEST(ExportRun, FinishesWithEveryFrameWhenItsThreadsAreStarved) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("starved");
    const fs::path src = testsupport::video_file({320, 240, 30, 1.0});
    ExportJob job = small_job(dir.path / "out.mp4", 320, 240, 1.0);
    job.layers.push_back(video_layer(src, 0, 1));
    job.sounds.push_back(sine_source(1));

    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof before, &before), 0);
    int core = 0;
    while (!CPU_ISSET(core, &before)) ++core;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    // Threads started from here on (the export's and the spinner) inherit the single core.
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    std::atomic<bool> done{false};
    std::thread spinner([&] {
        while (!done.load(std::memory_order_relaxed)) {}
    });
    const std::atomic<bool> cancel{false};
    auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
    done = true;
    spinner.join();
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof before, &before), 0);
    ::unsetenv("VEXEL_GPU");

    ASSERT_TRUE(result) << result.error().message();
    const fs::path out = dir.path / "out.mp4";
    EXPECT_EQ(ffprobe(out, "v:0", "stream=nb_read_frames", true), "30");
    EXPECT_EQ(ffprobe(out, "a:0", "stream=codec_name"), "aac");
}

// The nice values of this process's threads, by thread id.
std::vector<std::pair<int, long>> thread_nice_values() {
    std::vector<std::pair<int, long>> out;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string field;
        // After the name, the state is field 3 and the nice value field 19.
        for (int i = 3; i <= 19 && rest >> field; ++i)
            if (i == 19) out.emplace_back(std::atoi(task.path().filename().c_str()), std::atol(field.c_str()));
    }
    return out;
}

// As a person's own process runs it: without the right to raise a priority again (no CAP_SYS_NICE,
// RLIMIT_NICE 0). An export lowers its threads; none of the program's threads may stay lowered
// after it, or the work they serve next (the stage's conversions, thumbnails) runs below normal.
void export_without_the_right_to_raise() {
    if (!testsupport::give_up_the_right_to_raise()) std::_Exit(3);
    const long before = thread_nice_values().front().second;
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("nice");
    ExportJob job = small_job(dir.path / "out.mp4", 640, 360, 1.0);
    job.layers.push_back(video_layer(testsupport::video_file({640, 360, 30, 1.0}), 0, 1));
    const std::atomic<bool> cancel{false};
    if (!media::export_video_parallel(std::move(job), cancel, nullptr)) std::_Exit(4);
    // Work for the program's shared threads after the export, as the stage gives them.
    std::atomic<int> ran{0};
    base::parallel_chunks(64, 1, [&](std::size_t, std::size_t) {
        volatile double x = 0;
        for (int i = 0; i < 200000; ++i) x = x + i;
        ++ran;
    });
    int lowered = 0;
    for (const auto& [tid, nice] : thread_nice_values())
        if (nice != before) {
            std::fprintf(stderr, "thread %d stays at nice %ld (was %ld)\n", tid, nice, before);
            ++lowered;
        }
    std::_Exit(lowered == 0 && ran == 64 ? 0 : 1);
}

TEST(ExportRun, LeavesNoThreadLoweredWhereItCannotRaiseItAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(export_without_the_right_to_raise(), ::testing::ExitedWithCode(0), "");
}

TEST(ExportRun, TargetReplacedOnSuccessKeptOnFailure) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("target");
    const std::atomic<bool> cancel{false};
    const fs::path target = dir.path / "clip.mp4";
    std::ofstream(target) << "old";
    ExportJob bad = small_job(target);
    bad.encoder = "no-such-encoder";
    EXPECT_FALSE(media::export_video_parallel(std::move(bad), cancel, nullptr));
    EXPECT_EQ(fs::file_size(target), 3u);
    ASSERT_TRUE(media::export_video_parallel(small_job(target), cancel, nullptr));
    EXPECT_GT(fs::file_size(target), 100u);

    // A folder with something in it that appears at the target during the run cannot be replaced: the
    // move fails.
    const fs::path folder = dir.path / "taken.mp4";
    media::ExportProgress make_folder([&](double) { fs::create_directories(folder / "inside"); }, 0.0);
    testing::internal::CaptureStderr();
    auto moved = media::export_video_parallel(small_job(folder), cancel, &make_folder);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(moved);
    EXPECT_TRUE(moved.error().code == AVERROR(EISDIR) || moved.error().code == AVERROR(ENOTEMPTY) ||
                moved.error().code == AVERROR(EEXIST))
        << moved.error().code;
    EXPECT_NE(err.find("couldn't move the finished video into place: "), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir.path / "taken.part.mp4"));
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    ::unsetenv("VEXEL_GPU");
}

// Frames handed to the writer out of order come out in order; an error frame stops it.
TEST(ExportRun, WriterOrdersFramesAndStopsOnAnError) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("writer");
    auto run_writer = [&](const fs::path& out, std::vector<uint64_t> order, std::optional<uint64_t> broken,
                          uint64_t total) {
        media::VideoOutputSettings s;
        s.output = out;
        s.width = 64;
        s.height = 48;
        s.fps_num = 30;
        s.fps_den = 1;
        auto [drawn_tx, drawn_rx] = base::Channel<media::DrawnFrame>::unbounded();
        auto [token_tx, token_rx] = base::Channel<media::ExportToken>::bounded(16);
        auto [ready_tx, ready_rx] = base::Channel<media::ReadyAnswer>::bounded(1);
        media::MediaResult<void> result;
        std::thread writer(
            [&, tx = std::move(token_tx), rx = std::move(drawn_rx), ready = std::move(ready_tx)]() mutable {
                result = media::export_writer_thread(s, total, std::move(rx), std::move(tx), std::move(ready));
            });
        auto format = ready_rx.recv();
        EXPECT_TRUE(format && *format);
        media::OutputConverter converter;
        for (uint64_t index : order) {
            media::DrawnFrame f;
            f.index = index;
            if (broken == index) {
                f.frame = media::fail(AVERROR(EIO));
            } else {
                std::vector<uint8_t> canvas(64 * 48 * 4, uint8_t(40 + 60 * index));
                f.frame = converter.convert(canvas, 64, 48, **format, index);
            }
            drawn_tx.send(std::move(f));
        }
        drawn_tx.reset();
        writer.join();
        return result;
    };
    const fs::path ordered = dir.path / "ordered.mp4";
    ASSERT_TRUE(run_writer(ordered, {2, 0, 1}, std::nullopt, 3));
    const auto frames = decode_all(ordered, 64, 48);
    ASSERT_EQ(frames.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(pixel(frames[k], 32, 24)[1], 40 + 60 * int(k), 4) << k;

    auto stopped = run_writer(dir.path / "broken.mp4", {0, 1, 2, 3}, 2, 4);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().code, AVERROR(EIO));
    // The frame channel ends with a frame missing: no trailer, a stop.
    auto short_run = run_writer(dir.path / "short.mp4", {0, 1}, std::nullopt, 3);
    ASSERT_FALSE(short_run);
    EXPECT_EQ(short_run.error().code, AVERROR_EXIT);
    ::unsetenv("VEXEL_GPU");
}

// Converted frames come from a recycled buffer pool: frames in flight never share a buffer, and a
// frame still held by the writer outlives the draw thread's converter.
TEST(ExportRecycle, FramesInFlightAreTheirOwnAndOutliveTheirConverter) {
    std::vector<media::FramePtr> held;
    {
        std::optional<media::OutputConverter> converter(std::in_place);
        for (int k = 0; k < 3; ++k) {
            const std::vector<uint8_t> canvas(64 * 48 * 4, uint8_t(255 * (k % 2)));
            auto frame = converter->convert(canvas, 64, 48, AV_PIX_FMT_YUV420P, uint64_t(k));
            ASSERT_TRUE(frame);
            held.push_back(std::move(*frame));
        }
        // One frame goes back (the writer encoded it); the next conversion may take its buffer.
        held.erase(held.begin() + 1);
        const std::vector<uint8_t> white(64 * 48 * 4, 255);
        auto again = converter->convert(white, 64, 48, AV_PIX_FMT_YUV420P, 3);
        ASSERT_TRUE(again);
        held.push_back(std::move(*again));
        converter.reset();
    }
    ASSERT_EQ(held.size(), 3u);
    EXPECT_NE(held[0]->data[0], held[1]->data[0]);
    EXPECT_NE(held[1]->data[0], held[2]->data[0]);
    // Limited range: black is 16, white 235, read after the converter is gone.
    const int expected[] = {16, 16, 235};
    for (size_t k = 0; k < held.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(held[k]->width, 64);
        EXPECT_EQ(held[k]->data[0][10 * held[k]->linesize[0] + 10], expected[k]);
        EXPECT_EQ(held[k]->data[1][5 * held[k]->linesize[1] + 5], 128);
    }
}

}  // namespace
