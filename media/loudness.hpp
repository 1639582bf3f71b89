#pragma once
// Integrated loudness of a stretch of a file's sound (BS.1770: K-weighting, 400 ms blocks,
// absolute and relative gates).
#include <filesystem>
#include <optional>
#include <stop_token>

#include "media/ffmpeg.hpp"

namespace media {

// LUFS, or nothing when the stretch holds too little sound to measure. `blend` is given with
// a cleaned voice file: channel 1 cleaned, channel 2 untreated, both at half level. A stop request
// ends the reading early with AVERROR_EXIT.
[[nodiscard]] MediaResult<std::optional<double>> measure_loudness(const std::filesystem::path& path,
                                                                  double start_seconds, double end_seconds,
                                                                  std::optional<float> blend,
                                                                  const std::stop_token& stop = {});

}  // namespace media
