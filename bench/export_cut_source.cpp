// What a source cut short costs an export per frame: a 360 × 640 H.264 clip of 12 s (key frame every
// 30 frames, index at the front) is cut to half its bytes, so its pictures end near 6 s while its
// header still lists 12 s, and a 12 s clip of it is exported. The export's progress stamps the time
// of each hundredth of the frames; the time per frame of the part past the cut (60-95 %) is set
// against the part before it (5-40 %) of the same export. A reader that holds the last picture once
// it met the end gives about 1 (the frames past the cut are one picture and encode no slower);
// looking for the missing pictures again at every frame gives several times that.
//   export_cut_source [runs]   (default 3; the median ratio is printed)
#include "media/export/run.hpp"
#include "tests/support/media_fixtures.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kSeconds = 12.0;

struct Run {
    double before_ms = 0;  // per frame, 5-40 % of the export
    double past_ms = 0;    // per frame, 60-95 %
    int told = 0;
};

Run export_once(const fs::path& source, const fs::path& out) {
    media::ExportJob job;
    job.output = out;
    job.width = 360;
    job.height = 640;
    job.fps_num = 30;
    job.fps_den = 1;
    job.duration = kSeconds;
    media::Layer layer;
    layer.source_path = source.string();
    layer.start = 0;
    layer.duration = kSeconds;
    job.layers.push_back(layer);
    std::mutex lock;
    Run run;
    job.unreadable = [&](const fs::path&, const media::SourceFault& fault) {
        std::lock_guard hold(lock);
        ++run.told;
        std::printf("  told: fault %d at %.2f s (%s)\n", int(fault.kind), fault.at,
                    media::media_error(fault.code).message().c_str());
    };
    // Progress comes every hundredth: the time at which each was reached.
    std::vector<std::pair<double, Clock::time_point>> stamps;
    media::ExportProgress progress([&](double f) { stamps.emplace_back(f, Clock::now()); }, 0.0);
    const std::atomic<bool> never{false};
    if (auto done = media::export_video_parallel(std::move(job), never, &progress); !done) {
        std::fprintf(stderr, "export failed: %s\n", done.error().message().c_str());
        std::exit(1);
    }
    const double frames = kSeconds * 30;
    auto at = [&](double fraction) {
        for (const auto& [f, t] : stamps)
            if (f >= fraction) return std::make_pair(f, t);
        std::fprintf(stderr, "no progress at %.2f\n", fraction);
        std::exit(1);
    };
    auto per_frame_ms = [&](double from, double to) {
        const auto [f0, t0] = at(from);
        const auto [f1, t1] = at(to);
        return std::chrono::duration<double, std::milli>(t1 - t0).count() / ((f1 - f0) * frames);
    };
    run.before_ms = per_frame_ms(0.05, 0.40);
    run.past_ms = per_frame_ms(0.60, 0.95);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 3;
    const fs::path whole =
        testsupport::make_media("bench-cut-source-12s-faststart.mp4",
                                {"-f", "lavfi", "-i", "testsrc2=size=360x640:rate=30", "-t", "12", "-c:v", "libx264",
                                 "-preset", "ultrafast", "-g", "30", "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
    const fs::path dir = fs::temp_directory_path() / ("korvane-bench-cut-source-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path cut = dir / "cut.mp4";
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, fs::file_size(whole) / 2);

    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        const Run r = export_once(cut, dir / "out.mp4");
        const double ratio = r.past_ms / r.before_ms;
        ratios.push_back(ratio);
        std::printf("run %d: %.2f ms a frame before the cut, %.2f ms past it, ratio %.2f, told %d time(s)\n", i + 1,
                    r.before_ms, r.past_ms, ratio, r.told);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("median ratio per frame, past the cut / before it: %.2f (%d runs)\n", ratios[ratios.size() / 2], runs);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
