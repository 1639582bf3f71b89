// The recording bar's tick, which runs about 15 times a second for the whole recording: with a newer
// 1280×720 camera frame (turned into the bar's picture, the old one released) against a tick with no
// frame (the seconds stored alone). Prints both times and their ratio; the frame copy the camera hands
// out is made before each timed tick, as the capture thread makes it before the tick reads it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/vexel/recording/recording_bar.hpp"

namespace {

using Clock = std::chrono::steady_clock;

media::CameraFrame camera_frame(std::uint64_t number) {
    media::CameraFrame f{{}, number, 1280, 720};
    f.bytes.resize(std::size_t{1280} * 720 * 4);
    for (std::size_t i = 0; i < f.bytes.size(); ++i) f.bytes[i] = static_cast<std::uint8_t>((i * 7 + number) & 0xFF);
    return f;
}

double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

}  // namespace

int main() {
    constexpr int runs = 300;
    app::RecordingBarState bar;
    std::vector<double> with_frame, without;
    for (int i = 0; i < runs; ++i) {
        media::CameraFrame f = camera_frame(static_cast<std::uint64_t>(i) + 1);
        const auto a = Clock::now();
        app::on_recording_bar_tick(bar, i * 0.066, std::move(f));
        const auto b = Clock::now();
        app::on_recording_bar_tick(bar, i * 0.066 + 0.033, std::nullopt);
        const auto c = Clock::now();
        with_frame.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        without.push_back(std::chrono::duration<double, std::micro>(c - b).count());
    }
    const double framed = median(with_frame);
    const double plain = std::max(median(without), 0.001);
    std::printf("recording bar tick, median of %d\n", runs);
    std::printf("  with a 1280x720 camera frame: %10.1f us\n", framed);
    std::printf("  without a frame:              %10.3f us\n", plain);
    std::printf("  ratio: %.0fx; the frame tick is %.1f%% of the 66 ms period\n", framed / plain,
                framed / 66000.0 * 100.0);
    return bar.camera_frame == runs ? 0 : 1;
}
