#pragma once
// Helpers of the sound-capture tests: reading back a WAV file's header and samples, asking ffprobe
// about its sound stream, and feeding a capture with blocks as a device would.
#include "media/record/sound_capture.hpp"
#include "media/tests/preview_copies_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace soundtest {

namespace fs = std::filesystem;
using previewtest::ScratchDir;

struct WavFile {
    std::string bytes;
    [[nodiscard]] std::uint32_t u32(std::size_t at) const {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(bytes.at(at + std::size_t(i)));
        return v;
    }
    [[nodiscard]] std::uint16_t u16(std::size_t at) const {
        return std::uint16_t(std::uint8_t(bytes.at(at)) | (std::uint8_t(bytes.at(at + 1)) << 8));
    }
    [[nodiscard]] std::uint32_t riff_size() const { return u32(4); }
    [[nodiscard]] std::uint16_t channels() const { return u16(22); }
    [[nodiscard]] std::uint32_t rate() const { return u32(24); }
    [[nodiscard]] std::uint32_t data_length() const { return u32(40); }
    // The 16-bit samples after the header.
    [[nodiscard]] std::vector<std::int16_t> samples() const {
        std::vector<std::int16_t> out((bytes.size() - 44) / 2);
        std::memcpy(out.data(), bytes.data() + 44, out.size() * 2);
        return out;
    }
};

inline WavFile read_wav(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

// ffprobe's view of the first sound stream: "codec,rate,channels,duration" (empty when unreadable).
inline std::string probe_sound(const fs::path& file) {
    return previewtest::run_capture({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                     "stream=codec_name,sample_rate,channels:format=duration", "-of", "csv=p=0:s=,",
                                     file.string()});
}

// ffprobe's duration of the file in seconds; negative when it cannot be read.
inline double probe_seconds(const fs::path& file) {
    const std::string text = previewtest::run_capture(
        {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", file.string()});
    try {
        return std::stod(text);
    } catch (...) {
        return -1.0;
    }
}

// Sends `seconds` of a constant value in 10 ms blocks of `channels` interleaved samples.
template <class Callback>
void feed(const Callback& callback, std::uint32_t rate, std::uint16_t channels, double seconds, float value) {
    const std::size_t frames = rate / 100;
    const auto blocks = std::size_t(seconds * 100.0 + 0.5);
    const std::vector<float> block(frames * channels, value);
    for (std::size_t i = 0; i < blocks; ++i) callback(block);
}

}  // namespace soundtest
