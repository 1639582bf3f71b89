// What cuts cost an export: N cuts of 0.2 s of one file, each continuing where the previous one
// ended, against one clip of the same span, at N = 10, 100 and 1,000. Every export runs in a child
// process of its own so its processor time and peak resident memory are its own (wait4); the
// pairs run alternately (one clip, cuts, one clip, cuts, ...) and the medians are compared.
// Small frames (a 240 × 320 H.264 source with sound, key frame every 60 frames, exported at
// 180 × 320) keep the run short: what is measured is what a cut adds, not the encoder.
//   export_cuts [pairs] [largest N]   (defaults 3 and 1000)
#include "core/project.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/run.hpp"
#include "tests/support/media_fixtures.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kCut = 0.2;

core::Project cuts_project(const fs::path& source, double source_seconds, int cuts, double span) {
    core::Project p = core::new_project("Cuts");
    core::Asset a;
    a.id = "vid";
    a.name = "clip.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = source_seconds;
    a.width = 240;
    a.height = 320;
    a.src = source.string();
    a.has_audio = true;
    p.assets.emplace(a.id, a);
    for (int k = 0; k < cuts; ++k) {
        core::MediaClip c;
        c.id = "c" + std::to_string(k);
        c.asset_id = "vid";
        c.track_id = p.tracks[1].id;
        // Each piece starts where the previous one ends, on the timeline and in the file, as a split
        // clip's pieces do.
        c.start = span * k / cuts;
        c.duration = span * (k + 1) / cuts - c.start;
        c.source_in = c.start;
        std::string id = c.id;
        p.clips.emplace(std::move(id), core::Clip(std::move(c)));
    }
    return p;
}

// The child: one export of `cuts` pieces over `span` seconds; exits 0 when it succeeded.
int run_child(const fs::path& source, double source_seconds, int cuts, double span, const fs::path& out) {
    const core::Project project = cuts_project(source, source_seconds, cuts, span);
    core::Quality quality;
    quality.short_side = 180;
    media::ExportJob job =
        media::build_export_job(project, out, quality, media::build_mix_sources(project), std::nullopt);
    std::atomic<bool> cancel{false};
    auto done = media::export_video_parallel(std::move(job), cancel, nullptr);
    if (!done) {
        std::fprintf(stderr, "export of %d cuts failed: %s\n", cuts, done.error().message().c_str());
        return 1;
    }
    return 0;
}

struct Run {
    double wall = 0, cpu = 0;  // seconds
    double peak_mib = 0;
};

Run spawn_child(const fs::path& source, double source_seconds, int cuts, double span, const fs::path& out) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self,
                                     "--child",
                                     source.string(),
                                     std::to_string(source_seconds),
                                     std::to_string(cuts),
                                     std::to_string(span),
                                     out.string()};
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    // The encoder search's lines go to a file, shown only when the export fails.
    const std::string log = (out.parent_path() / "child.log").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, self.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (started != 0) {
        std::fprintf(stderr, "could not start the child export\n");
        std::exit(1);
    }
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the child export of %d cuts failed; its messages:\n", cuts);
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) std::fprintf(stderr, "  %s\n", line.c_str());
        std::exit(1);
    }
    Run r;
    r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    auto secs = [](const timeval& tv) { return double(tv.tv_sec) + double(tv.tv_usec) / 1e6; };
    r.cpu = secs(use.ru_utime) + secs(use.ru_stime);
    r.peak_mib = double(use.ru_maxrss) / 1024.0;
    return r;
}

double median(std::vector<double> v) {
    std::ranges::sort(v);
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string(argv[1]) == "--child")
        return run_child(argv[2], std::atof(argv[3]), std::atoi(argv[4]), std::atof(argv[5]), argv[6]);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int largest = argc > 2 ? std::max(10, std::atoi(argv[2])) : 1000;

    const double source_seconds = largest * kCut + 1.0;
    const fs::path source = testsupport::video_file(
        {.width = 240, .height = 320, .fps = 30, .seconds = source_seconds, .gop = 60, .audio = true});
    const fs::path work = fs::temp_directory_path() / ("korvane-export-cuts-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);

    std::printf(
        "Export of N cuts of %.1f s against one clip of the same span (240x320 H.264 source with sound,\n"
        "key frame every 60 frames, exported at 180x320; %d pairs, one clip and cuts alternately, medians)\n",
        kCut, pairs);
    std::printf("%6s %8s | %9s %9s %6s | %9s %9s %6s %10s | %9s %9s %6s %8s\n", "cuts", "span", "wall one", "cuts",
                "ratio", "cpu one", "cuts", "ratio", "per cut", "peak one", "cuts", "ratio", "extra");
    for (int cuts = 10; cuts <= largest; cuts *= 10) {
        const double span = cuts * kCut;
        std::vector<double> wall_one, wall_cuts, cpu_one, cpu_cuts, mem_one, mem_cuts;
        for (int i = 0; i < pairs; ++i) {
            const Run one = spawn_child(source, source_seconds, 1, span, work / "one.mp4");
            const Run many = spawn_child(source, source_seconds, cuts, span, work / "cuts.mp4");
            wall_one.push_back(one.wall);
            wall_cuts.push_back(many.wall);
            cpu_one.push_back(one.cpu);
            cpu_cuts.push_back(many.cpu);
            mem_one.push_back(one.peak_mib);
            mem_cuts.push_back(many.peak_mib);
        }
        const double w1 = median(wall_one), wn = median(wall_cuts);
        const double c1 = median(cpu_one), cn = median(cpu_cuts);
        const double m1 = median(mem_one), mn = median(mem_cuts);
        std::printf(
            "%6d %7.0fs | %8.2fs %8.2fs %5.2fx | %8.2fs %8.2fs %5.2fx %8.1fms | %6.0fMiB %6.0fMiB %5.2fx %+5.0fMiB\n",
            cuts, span, w1, wn, wn / w1, c1, cn, cn / c1, (cn - c1) / (cuts - 1) * 1e3, m1, mn, mn / m1, mn - m1);
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
