// The loudness of 10 one-minute clips measured the way "Even out loudness" does, against the ffmpeg
// program's ebur128 filter reading the same files. Both include decoding; the ratio is ours/ffmpeg's.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "media/loudness.hpp"
#include "platform/child_process.hpp"

namespace {

using bench_clock = std::chrono::steady_clock;

double ms_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(bench_clock::now() - t0).count();
}

// argv[0] serves twice, as the program to start and as the first argument the child sees, so the
// list must not be empty. A spawn that fails and an exit status other than 0 both come back as
// false.
bool run(const std::vector<std::string>& argv) {
    auto child = platform::ChildProcess::spawn(argv[0], argv);
    return child && child->wait().exit_status == 0;
}

}  // namespace

int main() {
    // The process id in the name keeps two runs at the same time out of each other's clips.
    const auto dir = std::filesystem::temp_directory_path() / ("voice-loudness-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 10; ++i) {
        const auto f = dir / ("clip" + std::to_string(i) + ".wav");
        // Pitch and level both change with i: clip 0 is 200 Hz at 0 dB, clip 9 is 200 + 90 * 9 =
        // 1010 Hz at -27 dB.
        const std::string source = "sine=frequency=" + std::to_string(200 + 90 * i) + ":duration=60:sample_rate=48000";
        if (!run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-ac", "2", "-af",
                  "volume=" + std::to_string(-3 * i) + "dB", f.string()})) {
            std::printf("voice_loudness: ffmpeg could not make the clips\n");
            return 1;
        }
        files.push_back(f);
    }
    double ours = 1e300, theirs = 1e300;
    // Each side keeps its fastest round, and a round is the total for all ten files, not the time
    // of one clip.
    for (int round = 0; round < 3; ++round) {
        auto t0 = bench_clock::now();
        for (const auto& f : files)
            if (!media::measure_loudness(f, 0.0, 60.0, std::nullopt)) return 1;
        ours = std::min(ours, ms_since(t0));
        t0 = bench_clock::now();
        // One ffmpeg process per file, so this side's time also holds ten process starts.
        for (const auto& f : files)
            if (!run({"/usr/bin/ffmpeg", "-v", "error", "-nostats", "-i", f.string(), "-af", "ebur128", "-f", "null",
                      "-"}))
                return 1;
        theirs = std::min(theirs, ms_since(t0));
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::printf("voice_loudness: 10 clips of 60 s: ours %.1f ms, ffmpeg ebur128 %.1f ms; ours/ffmpeg %.2f\n", ours,
                theirs, ours / theirs);
    return 0;
}
