// Decodes a generated 1080 × 1920 H.264 clip to BgraFrames and compares the rate with
// `ffmpeg -f null` decoding the same file in the same run; then measures seek-to-exact-frame
// latency on the clip and on an all-key-frame copy, and the reader's memory along the file.
#include "media/video_reader.hpp"
#include "tests/support/media_fixtures.hpp"

#include "base/pool.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Resident memory of this process in KiB, taken from the Linux proc file; -1 if the file can't be
// read or has no such line.
long rss_kib() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // rfind from position 0 tests only the start of the line. The label is 6 characters long, and
    // strtol skips the blanks after it and stops at the unit.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Frames per second of reading the whole file to BgraFrames; prints RSS at quarters of the file.
double reader_fps(const fs::path& clip, int frames_total, bool show_memory) {
    // Opened before the clock starts, so the rate covers taking frames and not opening the file.
    auto reader = media::VideoReader::open(clip, 1080, 1920);
    if (!reader) {
        std::fprintf(stderr, "open failed: %s\n", reader.error().message().c_str());
        std::exit(1);
    }
    int n = 0;
    const auto t0 = Clock::now();
    for (;;) {
        auto f = reader->take_frame();
        if (!f || !*f) break;
        ++n;
        // With 240 frames a line is printed after 60, 120, 180 and 240, which shows whether memory
        // grows along the file.
        if (show_memory && frames_total > 0 && n % (frames_total / 4) == 0)
            std::printf("  reader RSS after %3d frames: %ld KiB\n", n, rss_kib());
    }
    return n / seconds_since(t0);
}

// The time covers the whole ffmpeg process, its start included. The frame count comes from the
// caller because ffmpeg's output isn't read.
double ffmpeg_fps(const fs::path& clip, int frames) {
    const auto t0 = Clock::now();
    int rc = testsupport::run_program({"ffmpeg", "-nostdin", "-v", "error", "-i", clip.string(), "-f", "null", "-"});
    if (rc != 0) {
        std::fprintf(stderr, "ffmpeg failed (%d)\n", rc);
        std::exit(1);
    }
    return frames / seconds_since(t0);
}

void seek_latency(const char* label, const fs::path& clip, double duration) {
    auto reader = media::VideoReader::open(clip, 1080, 1920);
    if (!reader) std::exit(1);
    // The fixed seed gives both clips the same 40 targets when their durations are equal, so the
    // two result lines compare like with like.
    std::mt19937 rng(7);
    // Targets stop 0.1 s short of the end: for 8 s they lie between 0 and 7.9.
    std::uniform_real_distribution<double> pick(0.0, duration - 0.1);
    std::vector<double> ms;
    double last = 0;
    for (int i = 0; i < 40; ++i) {
        double t = pick(rng);
        // A target within a second of the last one moves on by half the clip, wrapping at the end.
        // After 5.5, a pick of 6.0 becomes 10.0 and wraps to 2.1. Without this, some seeks would
        // be short steps forward.
        if (std::abs(t - last) < 1.0) t = std::fmod(t + duration / 2, duration - 0.1);  // a real jump
        last = t;
        const auto t0 = Clock::now();
        auto f = reader->frame_at(t);
        ms.push_back(seconds_since(t0) * 1000.0);
        if (!f) std::exit(1);
    }
    std::sort(ms.begin(), ms.end());
    // Of the 40 sorted times, these are the ones at index 20 and index 36.
    std::printf("%-28s seek median %7.2f ms   p90 %7.2f ms\n", label, ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
}

}  // namespace

int main() {
    const int fps = 30;
    const double seconds = 8;
    const int frames = int(fps * seconds);
    // A key frame at least every 60 frames, at 30 frames a second, is the 2 s named in the seek
    // label below.
    const fs::path clip = testsupport::make_media(
        "bench_1080x1920.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1080x1920:rate=30:duration=8", "-c:v", "libx264",
                                "-pix_fmt", "yuv420p", "-g", "60", "-preset", "veryfast"});
    // Encoded from the first clip, which must exist by now. A group length of 1 makes every frame
    // a key frame, so a seek here needs no earlier frames decoded.
    const fs::path keys = testsupport::make_media(
        "bench_1080x1920_allkeys.mp4", {"-i", clip.string(), "-c:v", "libx264", "-g", "1", "-preset", "veryfast"});

    std::printf("media_decode: 1080 x 1920 H.264, %d frames\n", frames);
    const double ref = ffmpeg_fps(clip, frames);
    double one = 0;
    // The reader is opened inside the call, so its whole life falls under the one-thread limit.
    base::run_with_threads(1, [&] { one = reader_fps(clip, frames, false); });
    const double all = reader_fps(clip, frames, true);
    std::printf("ffmpeg -f null            %8.1f fps\n", ref);
    // The ratio is ffmpeg's rate over the reader's, so above 1 means the reader is slower: 600
    // against 500 frames a second gives 1.20.
    std::printf("reader, pool 1 thread     %8.1f fps   ratio to ffmpeg %.2f\n", one, ref / one);
    std::printf("reader, pool all threads  %8.1f fps   ratio to ffmpeg %.2f (aim <= 1.2)\n", all, ref / all);
    seek_latency("source (key every 2 s)", clip, seconds);
    seek_latency("all-key-frame copy", keys, seconds);
    return 0;
}
