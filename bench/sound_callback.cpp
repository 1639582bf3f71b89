// The sound device's callback, as playback runs it: 1,024-frame stereo callbacks drain a queue the
// mixer keeps about 0.16 s full, under the queue's lock, counting the frames played. The callback's
// own drain (media::take_sample_frames) against a reference in the same process that pops one sample
// at a time and counts each frame, as the callback once did. Five interleaved runs, medians taken.
//
//   build/bench/sound_callback [seconds of sound]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include "media/audio_out.hpp"

namespace {

constexpr std::size_t kFrames = 1024;      // one device buffer
constexpr std::size_t kQueued = 2 * 7680;  // 0.16 s of stereo at 48 kHz

std::size_t one_at_a_time(std::deque<float>& q, float* out, std::size_t frames, std::atomic<std::uint64_t>& played) {
    std::size_t taken = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        float l = 0.0f, r = 0.0f;
        if (q.size() >= 2) {
            l = q.front();
            q.pop_front();
            r = q.front();
            q.pop_front();
            played.fetch_add(1);
            ++taken;
        }
        out[2 * f] = l;
        out[2 * f + 1] = r;
    }
    return taken;
}

// Seconds of work for `callbacks` callbacks, the queue topped up after each as the mixer does.
template <class Drain>
double run(std::size_t callbacks, Drain drain, float& sink) {
    media::SampleQueue queue;
    std::atomic<std::uint64_t> played{0};
    std::vector<float> out(2 * kFrames);
    std::vector<float> block(2 * kFrames);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = 0.0001f * static_cast<float>(i % 977);
    queue.samples.assign(kQueued, 0.5f);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t c = 0; c < callbacks; ++c) {
        {
            std::lock_guard lock(queue.mutex);
            drain(queue.samples, out.data(), played);
        }
        sink += out[c % out.size()];
        std::lock_guard lock(queue.mutex);
        queue.samples.insert(queue.samples.end(), block.begin(), block.end());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (played.load() != callbacks * kFrames) std::fprintf(stderr, "a callback ran short\n");
    return took.count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 600.0;
    const auto callbacks = static_cast<std::size_t>(seconds * 48000.0 / kFrames);
    float sink = 0.0f;
    std::vector<double> reference, drain;
    for (int i = 0; i < 5; ++i) {
        reference.push_back(run(
            callbacks, [](std::deque<float>& q, float* out, auto& played) { one_at_a_time(q, out, kFrames, played); },
            sink));
        drain.push_back(run(
            callbacks,
            [](std::deque<float>& q, float* out, auto& played) {
                played.fetch_add(media::take_sample_frames(q, out, kFrames, 2));
            },
            sink));
    }
    std::printf("%.0f s of stereo sound in %zu callbacks of %zu frames (check %g)\n", seconds, callbacks, kFrames,
                static_cast<double>(sink));
    std::printf("one sample at a time (reference): %.4f s; the callback's drain: %.4f s; ratio %.2f\n",
                median(reference), median(drain), median(drain) / median(reference));
    return 0;
}
