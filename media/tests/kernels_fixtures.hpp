#pragma once
// Generated pictures and the 1-thread versus all-threads check shared by the kernel tests.
#include "base/pool.hpp"
#include "media/frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>

namespace kerneltest {

inline media::BgraFrame frame_of(uint32_t w, uint32_t h,
                                 const std::function<void(uint32_t, uint32_t, uint8_t*)>& fill) {
    media::BgraFrame f;
    f.width = w;
    f.height = h;
    f.time = 1.25;
    f.data.assign(f.expected_size(), 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) fill(x, y, f.data.data() + (size_t(y) * w + x) * 4);
    return f;
}

inline media::BgraFrame solid(uint32_t w, uint32_t h, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
    return frame_of(w, h, [&](uint32_t, uint32_t, uint8_t* p) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    });
}

inline uint64_t mix_bits(uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Every byte random (alpha too), the same for the same seed.
inline media::BgraFrame noise(uint32_t w, uint32_t h, uint64_t seed = 1) {
    return frame_of(w, h, [&](uint32_t x, uint32_t y, uint8_t* p) {
        const uint64_t v = mix_bits(seed * 0x100000000ull + uint64_t(y) * 65536 + x);
        for (int b = 0; b < 4; ++b) p[b] = uint8_t(v >> (8 * b));
    });
}

inline const uint8_t* px(const media::BgraFrame& f, uint32_t x, uint32_t y) {
    return f.data.data() + (size_t(y) * f.width + x) * 4;
}

// Runs `make` limited to one thread and with all threads; both results must be byte-equal.
inline void expect_same_on_threads(const std::function<media::BgraFrame()>& make) {
    media::BgraFrame one, all;
    base::run_with_threads(1, [&] { one = make(); });
    base::run_with_threads(std::max(4u, std::thread::hardware_concurrency()), [&] { all = make(); });
    EXPECT_EQ(one.width, all.width);
    EXPECT_EQ(one.height, all.height);
    EXPECT_TRUE(one.data == all.data);
}

}  // namespace kerneltest
