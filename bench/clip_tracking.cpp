// Runs the steadying analysis and the mask-following tracker over a generated 60 s 1920 × 1080 clip
// (a patterned square gliding over a shaking test picture) and prints each one's speed in seconds of
// video per second of work, with its ratio to FFmpeg decoding the same file (`-f null`) in this run.
#include "app/vexel/look/tracking.hpp"
#include "tests/support/media_fixtures.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

constexpr double kSeconds = 60.0;

}  // namespace

int main() {
    const std::filesystem::path clip = testsupport::make_media(
        "bench-clip-tracking-1080p-60s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=s=1984x1144:r=30:d=60", "-f", "lavfi", "-i", "testsrc2=s=240x240:r=30:d=60",
         "-filter_complex",
         "[0]crop=w=1920:h=1080:x='32+24*sin(n*1.3)':y='32+24*cos(n*1.9)'[bg];[bg][1]overlay=x='200+20*t':y=420",
         "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});

    auto t0 = Clock::now();
    if (testsupport::run_program({"ffmpeg", "-nostdin", "-v", "error", "-i", clip.string(), "-f", "null", "-"}) != 0) {
        std::fprintf(stderr, "ffmpeg could not decode %s\n", clip.string().c_str());
        return 1;
    }
    const double reference = kSeconds / seconds_since(t0);
    std::printf("ffmpeg decode (reference)   %7.1f s of video per s\n", reference);

    t0 = Clock::now();
    const auto plan = app::steady_job({clip.string(), 0.0, kSeconds, 0.45});
    const double steady = kSeconds / seconds_since(t0);
    std::printf("steadying                   %7.1f s of video per s   ratio %.3f   (%zu samples)\n", steady,
                steady / reference, plan ? plan->points.size() : 0);

    t0 = Clock::now();
    app::TrackInput input;
    input.path = clip.string();
    input.end = kSeconds;
    input.box = {(200.0 + 120.0) / 1920.0, (420.0 + 120.0) / 1080.0, 240.0 / 1920.0, 240.0 / 1080.0};
    const auto records = app::track_job(input);
    const double follow = kSeconds / seconds_since(t0);
    std::printf("mask following              %7.1f s of video per s   ratio %.3f   (%zu records)\n", follow,
                follow / reference, records.size());
    return 0;
}
