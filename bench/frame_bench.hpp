#pragma once
// What the frame benchmarks share: a generated test picture and a median timer.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "media/frame.hpp"

namespace benchsupport {

using Clock = std::chrono::steady_clock;

// A 4-byte picture with gradients and a little noise, the same every run.
inline media::BgraFrame test_frame(uint32_t w, uint32_t h) {
    media::BgraFrame f;
    f.width = w;
    f.height = h;
    f.data.resize(f.expected_size());
    uint64_t z = 42;
    for (size_t i = 0; i < f.data.size(); i += 4) {
        z = z * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t x = uint32_t((i / 4) % w), y = uint32_t((i / 4) / w);
        f.data[i] = uint8_t(x * 255 / w + (z >> 60));
        f.data[i + 1] = uint8_t(y * 255 / h + (z >> 61));
        f.data[i + 2] = uint8_t((x + y) / 12 + (z >> 62));
        f.data[i + 3] = 255;
    }
    return f;
}

// Median milliseconds of `runs` calls of `body`, each after `prepare` (not timed).
inline double median_ms(int runs, const std::function<void()>& prepare, const std::function<void()>& body) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto t0 = Clock::now();
        body();
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace benchsupport
