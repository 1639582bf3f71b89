#pragma once
// The sounds a bleep clip plays over a word: the kind numbers of their names and the
// synthesis of each kind.
#include <cstdint>
#include <string_view>
#include <vector>

namespace media {

// 0 tone, 1 silence, 2 boing, 3 quack, 4 scratch; 255 marks a media source in the mixer.
inline constexpr std::uint8_t kBleepMediaSource = 255;

// Exact, case-sensitive; any other name gives the tone (0).
[[nodiscard]] std::uint8_t bleep_kind_from_name(std::string_view name);

// round(max(seconds, 0) × rate) mono samples, peak 0.2512, 6 ms raised-cosine ends.
[[nodiscard]] std::vector<float> bleep_sound(std::uint8_t kind, std::uint32_t rate, double seconds);

[[nodiscard]] std::vector<float> record_scratch_samples(double rate, std::size_t count);
// The bleep tone from its first sample.
[[nodiscard]] std::vector<float> bleep_boing_samples(double rate, std::size_t count);
[[nodiscard]] std::vector<float> bleep_quack_samples(double rate, std::size_t count);

}  // namespace media
