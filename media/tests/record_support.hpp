#pragma once
// Helpers of the recording tests: waiting on a running recording and checking the MP4 it wrote.
#include "media/record/recorder.hpp"
#include "media/tests/preview_copies_support.hpp"
#include "tests/support/poll.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace recordtest {

namespace fs = std::filesystem;
using previewtest::probe_value;
using previewtest::ScratchDir;

// Polls `done` until it holds; false after a generous safety time-out.
inline bool wait_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    return testsupport::poll_until(
        done, [] {}, limit, std::chrono::milliseconds(10));
}

// Offset of the first top-level box of the given type in an MP4 file, or -1.
inline long long box_offset(const fs::path& file, const std::string& type) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        uint64_t size = (uint64_t(uint8_t(bytes[at])) << 24) | (uint64_t(uint8_t(bytes[at + 1])) << 16) |
                        (uint64_t(uint8_t(bytes[at + 2])) << 8) | uint64_t(uint8_t(bytes[at + 3]));
        if (bytes.compare(at + 4, 4, type) == 0) return (long long)at;
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i) size = (size << 8) | uint8_t(bytes[at + 8 + size_t(i)]);
        }
        if (size < 8) break;
        at += size;
    }
    return -1;
}

// A finished recording: H.264 of the given size, index before the data, and no two pictures within
// one thirtieth of a second.
inline void expect_recording(const fs::path& file, unsigned width, unsigned height, size_t min_pictures) {
    EXPECT_EQ(probe_value(file, "stream=codec_name,width,height"),
              "h264\n" + std::to_string(width) + "\n" + std::to_string(height));
    const long long moov = box_offset(file, "moov");
    const long long mdat = box_offset(file, "mdat");
    EXPECT_GE(moov, 0);
    if (mdat >= 0) {
        EXPECT_LT(moov, mdat) << "the index must come first";
    }
    std::vector<double> times;
    for (const auto& p : previewtest::probe_packets(file)) times.push_back(p.time);
    EXPECT_GE(times.size(), min_pictures);
    std::sort(times.begin(), times.end());  // file order is decode order
    // The container's own clock may shift every time by a fraction of a tick, so the spacing is what
    // is checked: at least one thirtieth of a second between neighbours.
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i] - times[i - 1], 0.9 / 30.0) << "two pictures on one tick at " << times[i];
    }
}

}  // namespace recordtest
