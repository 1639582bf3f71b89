#pragma once
// Writes 32-bit float WAV files of exact, generated samples for the sound tests.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/media_fixtures.hpp"

namespace mixtest {

inline std::filesystem::path wav_path(const std::string& name) {
    auto dir = testsupport::fixture_dir() / "sound";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Interleaved samples, `channels` per frame.
inline std::filesystem::path write_wav(const std::string& name, std::uint32_t rate, std::uint16_t channels,
                                       const std::vector<float>& samples) {
    // Test processes run in parallel and may write the same file: each writes its own copy
    // and renames it into place, so a reader never sees a half-written file.
    auto path = wav_path(name);
    auto tmp = path;
    tmp += ".tmp-" + std::to_string(getpid());
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto data = static_cast<std::uint32_t>(samples.size() * 4);
    f.write("RIFF", 4);
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(3);  // IEEE float
    u16(channels);
    u32(rate);
    u32(rate * channels * 4);
    u16(static_cast<std::uint16_t>(channels * 4));
    u16(32);
    f.write("data", 4);
    u32(data);
    f.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(data));
    f.close();
    std::filesystem::rename(tmp, path);
    return path;
}

inline std::vector<float> sine(double hz, double amplitude, std::uint32_t rate, std::size_t frames) {
    std::vector<float> v(frames);
    for (std::size_t i = 0; i < frames; ++i)
        v[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return v;
}

inline std::vector<float> white_noise(double amplitude, std::size_t frames, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(frames);
    for (auto& x : v) x = static_cast<float>(amplitude) * u(rng);
    return v;
}

inline std::vector<float> to_stereo(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<float> s(2 * left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        s[2 * i] = left[i];
        s[2 * i + 1] = right[i];
    }
    return s;
}

// Amplitude of the sine of `hz` in x[from, to).
inline double tone_level(const std::vector<float>& x, double hz, std::uint32_t rate, std::size_t from, std::size_t to) {
    double c = 0, s = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double ph = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        c += x[i] * std::cos(ph);
        s += x[i] * std::sin(ph);
    }
    return 2 * std::hypot(c, s) / static_cast<double>(to - from);
}

}  // namespace mixtest
