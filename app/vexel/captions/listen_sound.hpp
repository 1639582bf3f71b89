#pragma once
// The sound that speech recognition hears: one file's sound as mono floats at a given rate, a stretch
// between two times (the listening job and the moments listening).
// Runs on the calling worker thread; errors are the media engine's own sentences.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace app {

// Appends (left + right) / 2 for each interleaved stereo pair of `block`.
void push_mono_from_stereo(std::vector<float>& samples, std::span<const float> block);

// rate × max(end − start, 0) samples from `start` (seeking only when start > 0). Past the file's end
// the list stops at the end of the last whole second read, padded with silence. `read` (when given)
// hears the share read so far (0 to 1) after each block of a long stretch.
[[nodiscard]] std::expected<std::vector<float>, std::string> read_sound_range(
    const std::filesystem::path& file, std::uint32_t rate, double start, double end,
    const std::function<void(double)>& read = {});

}  // namespace app
