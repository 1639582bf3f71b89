// The size estimate's windows (on the sources' key frames) and the figure from them, its projection of ProRes samples
// onto the whole stretch, and its fallback.
#include "media/export/size_estimate.hpp"
#include "core/ids.hpp"
#include "media/export/job_builder.hpp"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/media_fixtures.hpp"

namespace {

using media::PacketList;

// One 1000-byte packet every 0.1 s of a sample, 2000 bytes in the first second.
PacketList sample_packets(double seconds, int64_t rate_bytes) {
    PacketList p;
    for (int i = 0; i < int(seconds * 10); ++i) p.emplace_back(i * 0.1, i < 10 ? 2000 : rate_bytes);
    return p;
}

TEST(ExportSize, ProjectionFollowsTheStretch) {
    struct Case {
        double start, end;
        std::vector<std::pair<double, double>> samples;  // expected sample ranges
        double bytes;
    };
    // A 6 s sample holds 10 × 2000 + 50 × 1000 = 70,000 bytes.
    const double sample_rate = 70'000 / 6.0;
    const Case cases[] = {
        {0, 10, {{0, 10}}, 10 * 2000 + 90 * 1000.0},       {0, 12, {{0, 12}}, 10 * 2000 + 110 * 1000.0},
        {0, 12.01, {{0, 6}}, 12.01 * sample_rate},         {5, 25, {{5, 11}}, 20 * sample_rate},
        {0, 60, {{0, 6}, {37.8, 43.8}}, 60 * sample_rate},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<double, double>> asked;
        auto estimate = media::estimate_export_bytes_with(c.start, c.end, [&](double s, double e) {
            asked.emplace_back(s, e);
            return std::optional<PacketList>(sample_packets(e - s, 1000));
        });
        ASSERT_TRUE(estimate);
        EXPECT_NEAR(*estimate, c.bytes, 1e-6) << c.start << ".." << c.end;
        ASSERT_EQ(asked.size(), c.samples.size());
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_NEAR(asked[i].first, c.samples[i].first, 1e-9);
            EXPECT_NEAR(asked[i].second, c.samples[i].second, 1e-9);
        }
    }
    // A failing second sample empties the whole estimate.
    int calls = 0;
    auto failed = media::estimate_export_bytes_with(0, 60, [&](double s, double e) -> std::optional<PacketList> {
        if (++calls == 2) return std::nullopt;
        return sample_packets(e - s, 1000);
    });
    EXPECT_FALSE(failed);
}

// The windows: kSizeWindows, each in the middle of its own equal part, whatever the stretch's length
// (so the work is the same for a minute as for ten), fewer when the stretch holds fewer, and one
// window covering a stretch no longer than it.
TEST(ExportSize, TheWindowsAreSpreadAndTheirCountIsBounded) {
    struct Case {
        const char* what;
        double start, end, window;
        std::vector<double> starts;
    };
    const Case cases[] = {
        {"a minute", 0, 60, 0.2, {4.9, 14.9, 24.9, 34.9, 44.9, 54.9}},
        {"ten minutes", 0, 600, 0.2, {49.9, 149.9, 249.9, 349.9, 449.9, 549.9}},
        {"a marked stretch", 10, 22, 0.2, {10.9, 12.9, 14.9, 16.9, 18.9, 20.9}},
        {"room for three", 0, 0.6, 0.2, {0.0, 0.2, 0.4}},
        {"shorter than a window", 0, 0.1, 0.2, {0.0}},
        {"nothing", 5, 5, 0.2, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = media::size_window_starts(c.start, c.end, c.window);
        ASSERT_EQ(got.size(), c.starts.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.starts[i], 1e-9) << c.what;
            EXPECT_GE(got[i], c.start) << c.what;
            EXPECT_LE(got[i] + std::min(c.window, c.end - c.start), c.end + 1e-9) << c.what;
        }
    }
    EXPECT_LE(media::size_window_starts(0, 3600, 0.2).size(), size_t(media::kSizeWindows));
}

// On a source with key frames 4 s apart, played from 1.3 s in at twice the speed, each window starts
// just past a key frame's picture (within a third of a second), inside its own part of the stretch.
TEST(ExportSize, TheWindowsStartOnTheSourcesKeyFrames) {
    const std::filesystem::path file =
        testsupport::video_file({.fps = 30, .seconds = 40.0, .gop = 120, .extra = {"-x264-params", "scenecut=0"}});
    core::Project p = core::new_project("Keys");
    core::Asset a;
    a.id = "cam";
    a.kind = core::AssetKind::Video;
    a.duration = 40.0;
    a.width = 320;
    a.height = 240;
    a.src = file.string();
    p.assets.emplace(a.id, a);
    core::MediaClip c;
    c.id = "c1";
    c.asset_id = "cam";
    c.track_id = p.tracks[1].id;
    c.start = 0;
    c.duration = 18.0;
    c.source_in = 1.3;
    c.speed = 2.0;
    p.clips.emplace(c.id, core::Clip(c));
    const std::vector<double> starts = media::keyed_window_starts(p, 0, 18, 0.2, 30);
    ASSERT_EQ(starts.size(), std::size_t(media::kSizeWindows));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(starts[i]);
        EXPECT_GE(starts[i], 3.0 * double(i));
        EXPECT_LE(starts[i] + 0.2, 3.0 * double(i + 1) + 1e-9);
        const double source = 1.3 + 2.0 * starts[i];
        const double past_key = source - 4.0 * std::floor(source / 4.0);
        EXPECT_LT(past_key, 2.0 * 0.34) << "decoded from " << 4.0 * std::floor(source / 4.0);
    }
}

// The windows are measured in an order that spans the stretch soonest, each once.
TEST(ExportSize, TheWindowsAreTakenInAnOrderThatSpansTheStretchSoonest) {
    EXPECT_EQ(media::spread_order(6), (std::vector<std::size_t>{0, 5, 2, 1, 3, 4}));
    EXPECT_EQ(media::spread_order(2), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(media::spread_order(1), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(media::spread_order(0).empty());
}

// A window's bytes a second: its key picture once for each key interval, the pictures after it at
// the frame rate.
TEST(ExportSize, AWindowsKeyPictureCountsOncePerKeyInterval) {
    const PacketList window{{0.0, 60'000}, {0.033, 1'000}, {0.067, 1'000},
                            {0.1, 1'000},  {0.133, 1'000}, {0.167, 1'000}};
    EXPECT_DOUBLE_EQ(media::window_bytes_per_second(window, 30, 2), 30'000 + 30 * 1'000);
    EXPECT_DOUBLE_EQ(media::window_bytes_per_second({{0.0, 8'000}}, 30, 2), 4'000);
    EXPECT_DOUBLE_EQ(media::window_bytes_per_second({}, 30, 2), 0);
}

// A window's key picture and the mean of the others, for the export's frame.
TEST(ExportSize, AWindowsKeyPictureAndTheOthersAreCountedApart) {
    const PacketList window{{0.0, 60'000}, {0.033, 1'000}, {0.067, 3'000}};
    EXPECT_EQ(media::key_and_rest(window, 0.25), std::make_pair(240'000.0, 8'000.0));
    EXPECT_EQ(media::key_and_rest({{0.0, 8'000}}, 1.0), std::make_pair(8'000.0, 0.0));
    EXPECT_EQ(media::key_and_rest({}, 1.0), std::make_pair(0.0, 0.0));
}

// Pictures whose costs fall by half every six steps from `at26` bytes a picture at the middle step,
// down to `at1` at the finest (so below a cost the encoder cannot spend more).
media::WindowCost pictures(double at26, double key_times = 4.0, double finest = 1e12) {
    media::WindowCost w;
    for (std::size_t i = 0; i < media::kCostQuantizers.size(); ++i) {
        const double cost = std::min(finest, at26 * std::exp2((26.0 - media::kCostQuantizers[i]) / 6.0));
        w.rest[i] = cost;
        w.key[i] = key_times * cost;
    }
    return w;
}

// How the rate control spends on the stretch: 10 s at 30 fps, a rate of 100,000 bytes a second
// (3,333 a picture).
TEST(ExportSize, TheRateControlSpendsTheRateWhereThePicturesTakeItInTheirOrder) {
    const double rate = 100'000, seconds = 10;
    const auto spent = [&](std::vector<media::WindowCost> windows, bool hevc = false) {
        return media::average_rate_bytes(windows, rate, 30, seconds, hevc) / (rate * seconds);
    };
    const media::WindowCost rich = pictures(8'000), richer = pictures(40'000), plain = pictures(300, 4.0, 600);
    // Pictures that can take the rate: it is spent.
    EXPECT_NEAR(spent({rich, rich, rich}), 1.0, 0.1);
    EXPECT_NEAR(spent({richer, richer}), 1.0, 0.1);
    // Pictures that cost less than the rate at the finest step: what they cost there.
    EXPECT_NEAR(spent({plain, plain}), (600.0 * (300 - 5) + 2400.0 * 5) / (rate * seconds), 0.02);
    // A plain part first: what it left is not spent on the richer part after it, held to the
    // ceiling (a plain half's 0.1, then 0.55 and the buffer's opening 0.04), in both.
    for (const bool hevc : {false, true}) {
        EXPECT_GT(spent({plain, rich}, hevc), 0.55);
        EXPECT_LT(spent({plain, rich}, hevc), 0.75);
    }
    // A plain part last: what it leaves is lost.
    EXPECT_LT(spent({rich, plain}), 0.7);
    // Pictures that cost more than the rate even at the coarsest step: spent over it.
    EXPECT_GT(spent({plain, plain, pictures(1e6), pictures(1e6)}), 1.2);
    // No windows, no rate: nothing.
    EXPECT_EQ(spent({}), 0.0);
    EXPECT_EQ(media::average_rate_bytes({rich}, 0, 30, seconds, false), 0.0);
    // A stretch of hours costs in proportion to its length.
    const double hours = media::average_rate_bytes({rich, plain}, rate, 30, 10 * 3600, false);
    EXPECT_NEAR(media::average_rate_bytes({rich, plain}, rate, 30, 20 * 3600, false) / hours, 2.0, 0.05);
}

// A project of clips in a row, `lengths[i]` seconds of source i (`width` × `height`), in the
// sources' shape.
core::Project pieces(const std::vector<std::filesystem::path>& sources, const std::vector<double>& lengths,
                     std::uint32_t width, std::uint32_t height) {
    core::Project p = core::new_project("Pieces");
    p.settings.aspect = core::FrameFormat::from_size(width, height);
    double at = 0.0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        core::Asset a;
        a.id = "src" + std::to_string(i);
        a.kind = core::AssetKind::Video;
        a.duration = lengths[i];
        a.width = width;
        a.height = height;
        a.src = sources[i].string();
        p.assets.emplace(a.id, a);
        core::MediaClip clip;
        clip.id = "c" + std::to_string(i);
        clip.asset_id = a.id;
        clip.track_id = p.tracks[1].id;
        clip.start = at;
        clip.duration = lengths[i];
        p.clips.emplace(clip.id, core::Clip(clip));
        at += lengths[i];
    }
    return p;
}

// As above, `piece` seconds of each source.
core::Project pieces(const std::vector<std::filesystem::path>& sources, double piece, std::uint32_t width,
                     std::uint32_t height) {
    return pieces(sources, std::vector<double>(sources.size(), piece), width, height);
}

// The quick figure, before any window is costed at three steps, against the file the export writes
// (a stretch this short is exported whole): a grainy part that takes the whole rate then a still that
// cannot take it, so the file stays well under the rate, and a plain part the encoder saves on before
// grain it spends the savings on, so the file goes over the rate. The quick figure lands on the
// file's side of the rate, and near the file where the encoder keeps to what the pictures cost.
TEST(ExportSize, TheQuickFigureFollowsWhereTheEncoderCanSpendTheRate) {
    struct Case {
        const char* what;
        std::filesystem::path first, second;
        std::optional<double> within;
    };
    const double piece = 2.5;
    const Case cases[] = {
        {"grain then a still", testsupport::grainy_phone_clip(piece), testsupport::still_phone_clip(piece), 0.25},
        {"plain then grain", testsupport::smooth_phone_clip(piece), testsupport::grainy_phone_clip(piece), {}},
    };
    for (const Case& c : cases) {
        core::Project p = pieces({c.first, c.second}, piece, 720, 1280);
        core::Quality quality = core::DEFAULT_QUALITY;
        quality.short_side = 360;
        const std::atomic<bool> stop{false};
        std::optional<double> quick;
        const double seconds = 2 * piece;
        const std::optional<double> file =
            media::estimate_export_bytes(p, quality, 0, seconds, stop, [&](double bytes) { quick = bytes; });
        ASSERT_TRUE(file) << c.what;
        ASSERT_TRUE(quick) << c.what;
        const double at_rate = double(media::video_bitrate(p, quality)) / 8.0 * seconds;
        SCOPED_TRACE(::testing::Message()
                     << c.what << ": quick " << *quick << ", file " << *file << ", rate's " << at_rate);
        EXPECT_EQ(*quick > at_rate, *file > at_rate);
        if (c.within) {
            EXPECT_NEAR(*quick / *file, 1.0, *c.within);
        }
    }
}

// A source made apart from the export: `picture` a lavfi chain of 640 × 360 at 30 fps, written by
// `codec` with its own settings, `seconds` long.
std::filesystem::path piece_of(const std::string& name, const std::string& picture, std::vector<std::string> codec,
                               const std::string& seconds = "2.5") {
    std::vector<std::string> args{"-f", "lavfi", "-i", picture, "-t", seconds};
    args.insert(args.end(), codec.begin(), codec.end());
    args.insert(args.end(), {"-pix_fmt", "yuv420p"});
    return testsupport::make_media(name, args);
}

// Sources other encoders wrote with their own settings, 2.5 s each: a plain gradient (x265), strong
// grain (mpeg4), light grain (x264), a still (VP9; also 7.5 s of it) and motion (x264).
struct OtherEncoders {
    std::filesystem::path plain = piece_of(
        "size-plain-x265.mp4", "gradients=s=640x360:rate=30:speed=0.01:seed=5",
        {"-c:v", "libx265", "-preset", "ultrafast", "-crf", "28", "-x265-params", "keyint=120:log-level=error"});
    std::filesystem::path grain = piece_of("size-grain-mpeg4.mp4", "testsrc2=s=640x360:rate=30,noise=alls=28:allf=t+u",
                                           {"-c:v", "mpeg4", "-q:v", "3", "-g", "30"});
    std::filesystem::path still = piece_of(
        "size-still-vp9.webm", "testsrc2=s=640x360:rate=1,loop=loop=-1:size=1,fps=30",
        {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-crf", "38", "-b:v", "0", "-g", "300"});
    std::filesystem::path motion =
        piece_of("size-motion-x264.mp4", "mandelbrot=size=640x360:rate=30:start_scale=3:end_scale=0.3",
                 {"-c:v", "libx264", "-preset", "veryfast", "-b:v", "3M", "-g", "250"});
    // Light grain, kept by x264 at a fine rate factor.
    std::filesystem::path light_grain =
        piece_of("size-grain3-x264.mp4", "gradients=s=640x360:rate=30:speed=0.01:seed=9,noise=alls=3:allf=t+u",
                 {"-c:v", "libx264", "-preset", "veryfast", "-crf", "16", "-g", "60"});
    std::filesystem::path long_still = piece_of(
        "size-still-vp9-7.5s.webm", "testsrc2=s=640x360:rate=1,loop=loop=-1:size=1,fps=30",
        {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-crf", "38", "-b:v", "0", "-g", "300"},
        "7.5");
};

// Runs `body` on a thread of its own kept to two of the cores this test may use, as the figure's own budget is.
template <class F>
void on_two_cores(F&& body) {
    std::thread two_cores([&] {
        cpu_set_t mine, two;
        CPU_ZERO(&mine);
        CPU_ZERO(&two);
        ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
        for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < 2; ++c)
            if (CPU_ISSET(c, &mine)) CPU_SET(c, &two), ++taken;
        ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
        body();
    });
    two_cores.join();
}

// Pictures that change character along the stretch, from sources other encoders wrote, costed at the
// export's own size so that only the rate control and the windows' costs are judged: the export's
// encoder follows such a change only over some pictures (a key picture at the cut coded at the step
// of the pictures before it, steps that climb a few at a time), so it overspends after a plain part
// and leaves the rate unspent after a rich one, where lighter grain is coded at steps past the middle
// one, at which grain keeps most of its cost. After a long part it keeps that part's step longer:
// with its macroblock tree a picture's step follows only what the pictures so far cost, not its own
// complexity. Played over the windows, the rate control lands within a fifth of the file, so that
// the quarter the panel promises holds once the windows are costed on smaller frames (a model without
// that lag read half the file after a plain part, windows coded without the export's adaptive
// quantization read 0.7 of it after a still, a step that followed the pictures' complexity read
// 0.76 of it after a long still, and costs read on a line from the middle step to the coarsest read
// 0.79 of it for light grain after strong grain). The export runs on two cores, as a two-core machine's does: x264's
// frame threads follow the cores.
TEST(ExportSize, TheRateControlFollowsTheEncoderAcrossAChangeOfPictures) {
    const OtherEncoders src;
    struct Case {
        const char* what;
        std::filesystem::path first, second;
        double first_seconds = 2.5;
    };
    const Case cases[] = {
        {"plain then grain", src.plain, src.grain},
        {"a still then grain", src.still, src.grain},
        {"grain then plain", src.grain, src.plain},
        {"motion then a still", src.motion, src.still},
        {"a long still then grain", src.long_still, src.grain, 7.5},
        {"strong grain then light grain", src.grain, src.light_grain},
    };
    on_two_cores([&] {
        for (const Case& c : cases) {
            const double seconds = c.first_seconds + 2.5;
            const core::Project p = pieces({c.first, c.second}, {c.first_seconds, 2.5}, 640, 360);
            core::Quality quality = core::DEFAULT_QUALITY;
            quality.short_side = 360;
            const std::atomic<bool> stop{false};
            const double window = double(media::kSizeWindowFrames) / 30.0;
            const std::vector<double> starts = media::keyed_window_starts(p, 0, seconds, window, 30);
            const std::vector<bool> cuts = media::window_cuts(media::window_scenes(p, starts, window));
            const std::vector<double> parts = media::window_parts(p, starts, window, 0, seconds);
            std::vector<media::WindowCost> windows(starts.size());
            // A window's samples at each step draw the same pictures: decoded once, as the figure does.
            const auto decoded = std::make_shared<media::DecodedPictureStore>(media::kSamplePicturesBytes);
            for (std::size_t i = 0; i < starts.size(); ++i) {
                windows[i].cut = cuts[i];
                windows[i].from = parts[i];
                for (std::size_t k = 0; k < media::kCostQuantizers.size(); ++k) {
                    const auto packets = media::measure_export_sample(p, quality, starts[i], starts[i] + window, stop,
                                                                      media::kCostQuantizers[k], decoded);
                    ASSERT_TRUE(packets) << c.what;
                    std::tie(windows[i].key[k], windows[i].rest[k]) = media::key_and_rest(*packets, 1.0);
                }
            }
            const double model =
                media::average_rate_bytes(windows, double(media::video_bitrate(p, quality)) / 8.0, 30, seconds, false);
            const auto file = media::measure_export_sample(p, quality, 0, seconds, stop);
            ASSERT_TRUE(file) << c.what;
            const double bytes = media::packet_bytes_between(*file, -1.0, 1e300);
            EXPECT_NEAR(model / bytes, 1.0, 0.2) << c.what << ": " << model << " against " << bytes;
        }
    });
}

// Plain pictures at the export's own size that cannot take its rate (the high quality's) even at the
// finest step, so the file is what they cost there: a photo (JPEG) and a slowly panned still (VP9 with
// its own settings), 9 s of 1080 × 1920, too long to be exported whole. The figure lands within the
// quarter the panel promises of the file the export writes (costed only on the smaller frame, where
// such pictures hold more detail per pixel, it read 1.45 and 1.6 of the file). So does the figure on
// the way, which a busy machine shows, from the first window measured past its test on: the test's
// small frame misreads the other windows of the same source alike (before, it read 5.1 and 3.2 of the
// file until each window was measured in turn). Two cores, as a two-core machine's export runs.
TEST(ExportSize, AFigureHoldsWherePlainPicturesCannotTakeTheRate) {
    const std::string seconds = "9";
    struct Case {
        const char* what;
        std::filesystem::path source;
    };
    const Case cases[] = {
        {"a photo (JPEG)",
         testsupport::make_media("size-photo-1080.jpg", {"-f", "lavfi", "-i", "testsrc2=s=1080x1920,boxblur=2",
                                                         "-frames:v", "1", "-c:v", "mjpeg", "-q:v", "3"})},
        {"a panned still (VP9)",
         piece_of(
             "size-panned-1080-vp9.webm",
             "smptehdbars=s=1080x1920:rate=1,loop=loop=-1:size=1,fps=30,scroll=h=0.002:v=0.0005",
             {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-crf", "34", "-b:v", "0", "-g", "150"},
             seconds)},
    };
    on_two_cores([&] {
        for (const Case& c : cases) {
            core::Project p = pieces({c.source}, 9.0, 1080, 1920);
            if (c.source.extension() == ".jpg") p.assets.at("src0").kind = core::AssetKind::Image;
            core::Quality quality = core::DEFAULT_QUALITY;
            quality.short_side = 1080;
            quality.level = core::QualityLevel::High;
            ASSERT_GT(9.0 * 30.0 * 1080.0 * 1920.0, media::kWholeStretchBudget);
            const std::atomic<bool> stop{false};
            std::vector<double> on_the_way;
            const std::optional<double> figure = media::estimate_export_bytes(
                p, quality, 0, 9.0, stop, [&](double bytes) { on_the_way.push_back(bytes); });
            ASSERT_TRUE(figure) << c.what;
            const auto file = media::measure_export_sample(p, quality, 0, 9.0, stop);
            ASSERT_TRUE(file) << c.what;
            const double bytes = media::packet_bytes_between(*file, -1.0, 1e300);
            const double rate_bytes = double(media::video_bitrate(p, quality)) / 8.0 * 9.0;
            EXPECT_NEAR(*figure / bytes, 1.0, 0.25)
                << c.what << ": " << *figure << " against " << bytes << " (the rate's " << rate_bytes << ")";
            // One figure after each window's test, then one after each step measured.
            const std::size_t tests =
                media::keyed_window_starts(p, 0, 9.0, double(media::kSizeWindowFrames) / 30.0, 30).size();
            ASSERT_GT(on_the_way.size(), tests) << c.what;
            for (std::size_t i = tests; i < on_the_way.size(); ++i) {
                EXPECT_NEAR(on_the_way[i] / bytes, 1.0, 0.25)
                    << c.what << ": figure " << i << " on the way " << on_the_way[i] << " against " << bytes;
                if (std::abs(on_the_way[i] / bytes - 1.0) > 0.25) break;
            }
        }
    });
}

// Sources other encoders wrote at 60 fps, each sized on its own, in a 1080 × 1920 project exported at
// 720, where the export draws them otherwise than the smaller costing frame: 6 s of grain made at
// 1080 × 1920 (x264), shrunk on both, then 6 s of grainy one-pixel cells made at 540 × 960 (x265),
// enlarged on the export's frame but drawn at its own pixels on the smaller one; and 9 s of random
// dots made at 720 × 1280 scrolling a pixel a picture (x264), drawn at its own pixels on the export's
// frame but shrunk on the smaller one. The figure lands within the quarter the panel promises of the
// file the export writes (costed on the smaller frame, the first read 0.74 of the file and the dots
// 1.3 of it). Two cores, as a two-core machine's export runs.
TEST(ExportSize, AFigureHoldsWhereASourceIsDrawnAtItsOwnPixelsOnOneFrameOnly) {
    struct Source {
        std::filesystem::path file;
        std::uint32_t width, height;
    };
    const Source grain{piece_of("size-grain-1080-x264-60.mp4", "smptehdbars=s=1080x1920:rate=60,noise=alls=10:allf=t+u",
                                {"-c:v", "libx264", "-preset", "veryfast", "-crf", "28", "-g", "240"}, "6"),
                       1080, 1920};
    const Source grainy_cells{
        piece_of(
            "size-cells90-540-x265-6-seed1.mp4",
            "cellauto=s=540x960:rate=60:rule=90:scroll=1:random_fill_ratio=0.5:seed=1,noise=alls=28:allf=t+u",
            {"-c:v", "libx265", "-preset", "ultrafast", "-crf", "20", "-x265-params", "keyint=120:log-level=error"},
            "6"),
        540, 960};
    const Source dots{
        piece_of("size-dots-720-x264.mp4",
                 "nullsrc=s=720x1280:rate=1,geq=lum='255*gt(random(0),0.5)':cb=128:cr=128,loop=loop=-1:size=1,"
                 "fps=60,scroll=v=0.00078125",
                 {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-g", "150"}, "9"),
        720, 1280};
    struct Case {
        const char* what;
        std::vector<Source> sources;
        double piece;
    };
    const Case cases[] = {
        {"grain then grainy cells enlarged", {grain, grainy_cells}, 6.0},
        {"scrolled dots at their own pixels", {dots}, 9.0},
    };
    on_two_cores([&] {
        for (const Case& c : cases) {
            std::vector<std::filesystem::path> files;
            for (const Source& s : c.sources) files.push_back(s.file);
            const double seconds = c.piece * double(files.size());
            core::Project p = pieces(files, c.piece, 1080, 1920);
            p.settings.fps = 60;
            for (std::size_t i = 0; i < c.sources.size(); ++i) {
                p.assets.at("src" + std::to_string(i)).width = c.sources[i].width;
                p.assets.at("src" + std::to_string(i)).height = c.sources[i].height;
            }
            core::Quality quality = core::DEFAULT_QUALITY;
            quality.short_side = 720;
            ASSERT_GT(seconds * 60.0 * 720.0 * 1280.0, media::kWholeStretchBudget);
            const std::atomic<bool> stop{false};
            const std::optional<double> figure = media::estimate_export_bytes(p, quality, 0, seconds, stop);
            ASSERT_TRUE(figure) << c.what;
            const auto file = media::measure_export_sample(p, quality, 0, seconds, stop);
            ASSERT_TRUE(file) << c.what;
            const double bytes = media::packet_bytes_between(*file, -1.0, 1e300);
            EXPECT_NEAR(*figure / bytes, 1.0, 0.25) << c.what << ": " << *figure << " against " << bytes;
        }
    });
}

// Stretches short enough to be exported whole, 6 s at 1080 of sources other encoders wrote with their
// own settings, drawn at their own pixels: a wide Sierpinski triangle (mpeg4), which cannot take the
// rate, and grainy colour bars (x264), which take it all. While the stretch is exported, the figure on
// the way, which a busy machine shows until the export ends, is the stretch's own bytes so far
// projected to its end: from a third of its pictures written on it lies within the quarter the panel
// promises of the file the export writes. Read from the windows' short samples until the export
// ended, it missed the encoder's opening (the first key picture, the rate control's start): 3.7-4.3
// times the triangle's file. The figures told while the stretch is written are the last on the way.
// Two cores, as a two-core machine's export runs.
TEST(ExportSize, AStretchExportedWholeIsProjectedFromItsOwnBytesWhileItIsWritten) {
    const double seconds = 6.0;
    struct Case {
        const char* what;
        std::filesystem::path source;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"a wide Sierpinski triangle (mpeg4)",
         piece_of("size-triangle-1920-mpeg4-seed1.mp4", "sierpinski=s=1920x1080:rate=30:type=1:seed=1",
                  {"-c:v", "mpeg4", "-q:v", "3", "-g", "60"}, "6"),
         1920, 1080},
        {"grainy bars (x264)",
         piece_of("size-bars-1080-x264.mp4", "smptehdbars=s=1080x1920:rate=30,noise=alls=12:allf=t+u",
                  {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "26", "-g", "300", "-bf", "0"}, "6"),
         1080, 1920},
    };
    on_two_cores([&] {
        for (const Case& c : cases) {
            const bool wide = c.width > c.height;
            core::Project p = pieces({c.source}, seconds, wide ? 1920 : 1080, wide ? 1080 : 1920);
            p.assets.at("src0").width = c.width;
            p.assets.at("src0").height = c.height;
            core::Quality quality = core::DEFAULT_QUALITY;
            quality.short_side = 1080;
            ASSERT_LE(seconds * 30.0 * 1080.0 * 1920.0, media::kWholeStretchBudget);
            const std::atomic<bool> stop{false};
            std::vector<double> on_the_way;
            const std::optional<double> figure = media::estimate_export_bytes(
                p, quality, 0, seconds, stop, [&](double bytes) { on_the_way.push_back(bytes); });
            ASSERT_TRUE(figure) << c.what;
            const auto file = media::measure_export_sample(p, quality, 0, seconds, stop);
            ASSERT_TRUE(file) << c.what;
            const double bytes = media::packet_bytes_between(*file, -1.0, 1e300);
            EXPECT_NEAR(*figure / bytes, 1.0, 0.02) << c.what;
            EXPECT_LE(on_the_way.size() + 1, std::size_t(media::kSizeReports)) << c.what;
            ASSERT_FALSE(on_the_way.empty()) << c.what;
            EXPECT_NEAR(on_the_way.back() / bytes, 1.0, 0.25)
                << c.what << ": the last figure on the way " << on_the_way.back() << " against " << bytes;
            // Told at 2/16 .. 15/16 of the pictures written: from the fifth (6/16) on, past a third of them.
            constexpr std::size_t kWritten = media::kWholeStretchReports - 2, kFromAThird = 4;
            EXPECT_GE(on_the_way.size(), kWritten) << c.what;
            if (on_the_way.size() < kWritten) continue;
            for (std::size_t i = on_the_way.size() - kWritten + kFromAThird; i < on_the_way.size(); ++i)
                EXPECT_NEAR(on_the_way[i] / bytes, 1.0, 0.25)
                    << c.what << ": figure " << i << " of " << on_the_way.size() << " on the way, " << on_the_way[i]
                    << " against " << bytes;
        }
    });
}

// A stretch too long to be exported whole, costed step by step: the figure on the way, which the panel
// shows when the measured one is late, takes each step as it is measured, so on a busy machine the
// figure shown has whatever was measured by then, and the last one on the way is the measured figure
// itself. The thread sends no more figures than the panel's channel holds (it would wait on the window).
TEST(ExportSize, TheFigureOnTheWayTakesEachStepAsItIsMeasured) {
    const OtherEncoders src;
    const core::Project p = pieces({src.motion, src.grain, src.still}, 2.5, 640, 360);
    core::Quality quality = core::DEFAULT_QUALITY;
    quality.short_side = 1080;
    const double seconds = 7.5;
    ASSERT_GT(seconds * 30.0 * 1920.0 * 1080.0, media::kWholeStretchBudget);
    const std::atomic<bool> stop{false};
    std::vector<double> on_the_way;
    const std::optional<double> measured =
        media::estimate_export_bytes(p, quality, 0, seconds, stop, [&](double bytes) { on_the_way.push_back(bytes); });
    ASSERT_TRUE(measured);
    ASSERT_FALSE(on_the_way.empty());
    EXPECT_LE(on_the_way.size() + 1, std::size_t(media::kSizeReports));
    EXPECT_NEAR(on_the_way.back() / *measured, 1.0, 1e-9) << "the first figure on the way " << on_the_way.front();
}

// The figure codes each window several times, at other sizes and steps; the sources' pictures under a
// window are decoded once for all of them. Sources from other encoders (x264 motion, a JPEG photo,
// mpeg4 grain), copied so that they can be taken away: once a window's first sample has decoded them,
// its later samples read nothing from the files (they code the same bytes with the files gone) and
// code the same bytes as a sample that decodes afresh.
TEST(ExportSize, AWindowsSamplesDecodeItsSourcePicturesOnce) {
    const OtherEncoders src;
    const std::filesystem::path photo = testsupport::make_media(
        "size-photo-mjpeg.jpg",
        {"-f", "lavfi", "-i", "testsrc2=s=640x360,noise=alls=20", "-frames:v", "1", "-c:v", "mjpeg", "-q:v", "4"});
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("size-decoded-" + core::new_id());
    std::filesystem::create_directories(dir);
    std::vector<std::filesystem::path> copies;
    for (const auto& from : {src.motion, photo, src.grain}) {
        copies.push_back(dir / from.filename());
        std::filesystem::copy_file(from, copies.back());
    }
    core::Project p = pieces(copies, 2.5, 640, 360);
    p.assets.at("src1").kind = core::AssetKind::Image;
    const std::atomic<bool> stop{false};
    const double window = double(media::kSizeWindowFrames) / 30.0;
    core::Quality test = core::DEFAULT_QUALITY, costing = core::DEFAULT_QUALITY;
    test.short_side = 180;
    costing.short_side = 360;
    struct Window {
        double start;
        std::optional<PacketList> fresh;
    };
    // Across the cut from motion to the photo, and in the grain.
    Window windows[] = {{2.4, {}}, {6.0, {}}};
    const auto decoded = std::make_shared<media::DecodedPictureStore>(media::kSamplePicturesBytes);
    for (Window& w : windows) {
        ASSERT_TRUE(
            media::measure_export_sample(p, test, w.start, w.start + window, stop, media::kRichQuantizer, decoded));
        w.fresh = media::measure_export_sample(p, costing, w.start, w.start + window, stop, 26);
        ASSERT_TRUE(w.fresh);
        const auto kept = media::measure_export_sample(p, costing, w.start, w.start + window, stop, 26, decoded);
        EXPECT_EQ(kept, w.fresh) << "at " << w.start;
    }
    std::filesystem::remove_all(dir);
    for (const Window& w : windows) {
        const auto kept = media::measure_export_sample(p, costing, w.start, w.start + window, stop, 26, decoded);
        EXPECT_EQ(kept, w.fresh) << "at " << w.start << ", the files gone";
    }
}

// An HEVC stretch long enough to be costed by its windows, from sources other encoders wrote (30 s of
// a zoom by x264, then 30 s of grain by mpeg4), on two cores, where its windows' samples are measured
// two at once: the figure lands within the quarter the panel promises of the file the export writes,
// and the figures on the way come one after each window's test and each sample, as one at a time.
TEST(ExportSize, AnHevcStretchCostedTwoWindowsAtOnceHoldsItsFigure) {
    const std::filesystem::path zoom =
        piece_of("size-zoom-x264-30s.mp4", "mandelbrot=size=640x360:rate=30:start_scale=3:end_scale=0.05",
                 {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-g", "90"}, "30");
    const std::filesystem::path grain =
        piece_of("size-grain-mpeg4-30s.mp4", "testsrc2=s=640x360:rate=30,noise=alls=20:allf=t+u",
                 {"-c:v", "mpeg4", "-q:v", "4", "-g", "60"}, "30");
    on_two_cores([&] {
        core::Project p = pieces({zoom, grain}, 30.0, 640, 360);
        core::Quality quality = core::DEFAULT_QUALITY;
        quality.format = core::ExportFormat::Hevc;
        quality.short_side = 360;
        ASSERT_GT(60.0 * 30.0 * 640.0 * 360.0, media::kWholeStretchBudget);
        const std::atomic<bool> stop{false};
        std::vector<double> on_the_way;
        const std::optional<double> figure =
            media::estimate_export_bytes(p, quality, 0, 60.0, stop, [&](double bytes) { on_the_way.push_back(bytes); });
        ASSERT_TRUE(figure);
        const auto file = media::measure_export_sample(p, quality, 0, 60.0, stop);
        ASSERT_TRUE(file);
        const double bytes = media::packet_bytes_between(*file, -1.0, 1e300);
        EXPECT_NEAR(*figure / bytes, 1.0, 0.25) << *figure << " against " << bytes;
        // Every window tested, then at least the middle step and the finest of each.
        const std::size_t windows =
            media::keyed_window_starts(p, 0, 60.0, double(media::kSizeWindowFrames) / 30.0, 30).size();
        EXPECT_GE(on_the_way.size(), 3 * windows);
        EXPECT_LE(on_the_way.size(), std::size_t(media::kSizeReports));
        for (const double b : on_the_way) EXPECT_GT(b, 0.0);
    });
}

TEST(ExportSize, FallbackCountsThePictureOnly) {
    core::Project project;
    project.settings.fps = 30;
    EXPECT_DOUBLE_EQ(media::size_estimate_fallback(project, core::DEFAULT_QUALITY, 0, 30), 45'000'000.0);
    core::Quality audio = core::DEFAULT_QUALITY;
    audio.format = core::ExportFormat::Audio;
    EXPECT_DOUBLE_EQ(media::size_estimate_fallback(project, audio, 0, 30), 0.0);
}

TEST(ExportSize, ArrivingEstimatesAreStoredByKeyOnlyWhileThePanelIsOpen) {
    core::Project project;
    project.settings.fps = 30;
    media::SizeEstimatePanel panel;
    panel.running_key = "k1";
    media::apply_size_estimate(panel, project, "k1", 1234.0, core::DEFAULT_QUALITY, 0, 30);
    EXPECT_TRUE(panel.cache.empty());  // closed: dropped, the running key left alone
    EXPECT_EQ(panel.running_key, "k1");

    panel.open = true;
    media::apply_size_estimate(panel, project, "k1", 1234.0, core::DEFAULT_QUALITY, 0, 30);
    media::apply_size_estimate(panel, project, "k2", std::nullopt, core::DEFAULT_QUALITY, 0, 30);
    media::apply_size_estimate(panel, project, "k1", 99.0, core::DEFAULT_QUALITY, 0, 30);
    EXPECT_FALSE(panel.running_key);
    EXPECT_EQ(panel.cache, (std::map<std::string, double>{{"k1", 99.0}, {"k2", 45'000'000.0}}));
}
}  // namespace

// A fixture drawn by a filter that picks its pictures at random unless told a seed is another picture
// on every machine that makes it, and a figure read from it passes on one and misses on another: the
// size figure's test of a Sierpinski triangle drew 2.45 MB on one tree and 1.70 MB on the next, and
// missed there only. Which filters draw at random is ffmpeg's own help; the graphs are split as
// ffmpeg splits them (quoted commas, labels, several chains).
TEST(MediaFixtures, AFilterThatDrawsAtRandomIsRefusedWithoutASeed) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> unseeded;
    };
    const std::vector<Case> cases{
        {{"-f", "lavfi", "-i", "sierpinski=s=64x64:type=1"}, "sierpinski"},
        {{"-f", "lavfi", "-i", "sierpinski=s=64x64:type=1:seed=3"}, std::nullopt},
        {{"-f", "lavfi", "-i", "testsrc2=s=64x64,noise=alls=20:allf=t+u,[in]life=s=64x64[out]"}, "life"},
        {{"-f", "lavfi", "-i", "nullsrc=s=64x64,geq=lum='255*gt(random(0),0.5)':cb=128:cr=128"}, std::nullopt},
        {{"-i", "a.mp4", "-filter_complex", "[0:v]scale=64:64[a];cellauto=s=64x64:start_full=1[b]"}, "cellauto"},
        {{"-f", "lavfi", "-i", "anoisesrc=d=1:seed=2", "-af", "aperms=mode=random"}, "aperms"},
        {{"-i", "sierpinski=s=64x64"}, std::nullopt},  // a file's name, not a graph
    };
    for (const Case& c : cases) EXPECT_EQ(testsupport::unseeded_random_filter(c.args), c.unseeded) << c.args.back();
    // A seed is what makes the draw the same on every machine. (Two unseeded draws made close together
    // sometimes agree, so that they differ is not asserted.)
    const auto draw = [](const std::string& graph, const std::string& name) {
        testsupport::run_program({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", graph, "-frames:v", "4", "-f",
                                  "framemd5", (std::filesystem::temp_directory_path() / name).string()});
        std::ifstream in(std::filesystem::temp_directory_path() / name);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(std::filesystem::temp_directory_path() / name);
        return text.substr(text.find("\n0,") == std::string::npos ? 0 : text.find("\n0,"));
    };
    const std::string id = core::new_id();
    const std::string first = draw("sierpinski=s=64x64:seed=3", id + "-a");
    EXPECT_NE(first.find("\n0,          3,"), std::string::npos) << first;
    EXPECT_EQ(first, draw("sierpinski=s=64x64:seed=3", id + "-b"));
}
