// Request-to-frame latency of the preview engine (one "preview-decoder" thread, render height 1080):
// a seek (a jump of several seconds) and the next frame (one frame after the last one), on a
// 1920 × 1080 H.264 source with key frames 10 s apart and on an all-key-frame copy of it made by the
// ffmpeg CLI. Prints medians and the ratios seek / next and source / copy.
#include "media/preview/preview_engine.hpp"
#include "tests/support/media_fixtures.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kSeconds = 12.0;
constexpr double kFps = 30.0;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds from send_layers to the frame arriving.
double request_ms(media::PreviewEngine& engine, const fs::path& file, double t) {
    media::PreviewLayer layer;
    layer.id = "clip";
    layer.source_path = file;
    layer.source_time = t;
    const auto t0 = Clock::now();
    engine.send_layers({layer});
    auto frame = engine.frames().recv_timeout(std::chrono::seconds(60));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!frame || frame->images.size() != 1) {
        std::fprintf(stderr, "no frame for %s at %.3f\n", file.c_str(), t);
        std::exit(1);
    }
    return ms;
}

struct Latency {
    double seek_ms, next_ms;
};

Latency measure(const fs::path& file) {
    auto engine = media::start_preview_decoder(std::make_shared<media::PreviewCopyMap>());
    (void)request_ms(engine, file, 0.5);  // open the reader
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pick(0.5, kSeconds - 1.0);
    std::vector<double> seeks, nexts;
    double last = 0.5;
    for (int i = 0; i < 20; ++i) {
        double t = pick(rng);
        if (std::abs(t - last) < 3.0) t = std::fmod(t + kSeconds / 2, kSeconds - 1.0);
        last = t;
        seeks.push_back(request_ms(engine, file, t));
        // Then ten frames in a row, as playback would ask for them.
        for (int k = 1; k <= 10; ++k) nexts.push_back(request_ms(engine, file, t + k / kFps));
    }
    return {median(seeks), median(nexts)};
}

}  // namespace

int main() {
    const fs::path source = testsupport::video_file({.width = 1920,
                                                     .height = 1080,
                                                     .fps = 30,
                                                     .seconds = kSeconds,
                                                     .gop = 300,
                                                     .extra = {"-x264-params", "scenecut=0"}});
    const fs::path copy = testsupport::make_media(
        "preview_bench_allkey.mp4",
        {"-i", source.string(), "-c:v", "libx264", "-g", "1", "-preset", "veryfast", "-pix_fmt", "yuv420p"});

    const Latency s = measure(source);
    const Latency c = measure(copy);
    std::printf("%-32s seek %8.2f ms   next %7.2f ms   seek/next %6.1f\n", "source (key frame every 10 s)", s.seek_ms,
                s.next_ms, s.seek_ms / s.next_ms);
    std::printf("%-32s seek %8.2f ms   next %7.2f ms   seek/next %6.1f\n", "all-key-frame copy", c.seek_ms, c.next_ms,
                c.seek_ms / c.next_ms);
    std::printf("source/copy: seek %.2f   next %.2f\n", s.seek_ms / c.seek_ms, s.next_ms / c.next_ms);
    return 0;
}
