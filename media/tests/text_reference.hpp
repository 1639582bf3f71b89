#pragma once
// Reference pictures for the text and graphics drawing tests: small PAM files (width x height, bytes
// blue, green, red, alpha as drawn) in media/tests/data. KORVANE_UPDATE_REFERENCE=1 rewrites them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "media/frame.hpp"

namespace texttest {

inline std::filesystem::path reference_path(const std::string& name) {
    return std::filesystem::path(KORVANE_TEST_DATA_DIR) / (name + ".pam");
}

inline void write_reference(const std::string& name, const media::BgraFrame& f) {
    std::ofstream out(reference_path(name), std::ios::binary);
    out << "P7\nWIDTH " << f.width << "\nHEIGHT " << f.height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE BGRA\nENDHDR\n";
    out.write(reinterpret_cast<const char*>(f.data.data()), static_cast<std::streamsize>(f.data.size()));
}

inline std::optional<media::BgraFrame> read_reference(const std::string& name) {
    std::ifstream in(reference_path(name), std::ios::binary);
    if (!in) return std::nullopt;
    media::BgraFrame f;
    std::string line;
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "WIDTH") words >> f.width;
        if (key == "HEIGHT") words >> f.height;
    }
    f.data.resize(f.expected_size());
    in.read(reinterpret_cast<char*>(f.data.data()), static_cast<std::streamsize>(f.data.size()));
    if (!in) return std::nullopt;
    return f;
}

// Compares with the stored picture. `max_diff` bounds every byte; `loose_share` is the share of
// bytes allowed to differ by more than 2 (anti-aliasing of a library may move edges slightly).
// Exact comparisons pass 0 and 0.
inline void expect_matches_reference(const std::string& name, const media::BgraFrame& got, int max_diff,
                                     double loose_share) {
    const char* update = std::getenv("KORVANE_UPDATE_REFERENCE");
    if (update != nullptr && std::string(update) == "1") {
        write_reference(name, got);
        return;
    }
    const auto want = read_reference(name);
    ASSERT_TRUE(want) << "no reference picture " << reference_path(name) << " (run with KORVANE_UPDATE_REFERENCE=1)";
    ASSERT_EQ(want->width, got.width);
    ASSERT_EQ(want->height, got.height);
    int worst = 0;
    std::size_t loose = 0;
    for (std::size_t i = 0; i < got.data.size(); ++i) {
        const int d = std::abs(int(got.data[i]) - int(want->data[i]));
        worst = std::max(worst, d);
        if (d > 2) ++loose;
    }
    EXPECT_LE(worst, max_diff) << name;
    EXPECT_LE(double(loose), loose_share * double(got.data.size())) << name;
}

inline media::BgraFrame blank_frame(std::uint32_t w, std::uint32_t h, std::uint8_t b = 0, std::uint8_t g = 0,
                                    std::uint8_t r = 0, std::uint8_t a = 0) {
    media::BgraFrame f;
    f.width = w;
    f.height = h;
    f.data.resize(f.expected_size());
    for (std::size_t i = 0; i < f.data.size(); i += 4) {
        f.data[i] = b;
        f.data[i + 1] = g;
        f.data[i + 2] = r;
        f.data[i + 3] = a;
    }
    return f;
}

}  // namespace texttest
