#pragma once
// Line-up by sound: the shift between two recordings of the same sound, to a fraction of a
// sample, with a confidence.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "media/ffmpeg.hpp"

namespace media {

struct SyncMatch {
    double offset_seconds = 0;  // positive: the shared sound happens later in the first signal
    float confidence = 0;
};

// Both signals are mono at `rate`; nothing when either is shorter than a quarter second.
[[nodiscard]] std::optional<SyncMatch> align_audio_by_correlation(std::span<const float> first,
                                                                  std::span<const float> second, std::uint32_t rate);

// The rate the line-up listens at.
inline constexpr std::uint32_t sync_rate = 8000;

// Up to `length` seconds (at most 90) of a file's sound from `from` seconds on, mono at 8000 per
// second; the silence that pads the end is dropped.
[[nodiscard]] MediaResult<std::vector<float>> read_sound_for_sync(const std::filesystem::path& path, double from,
                                                                  double length);

// Where, in the reference's sound counted from `reference_from`, the recording's sound (from
// `recording_from`) begins; nothing when the sounds give no match.
[[nodiscard]] MediaResult<std::optional<SyncMatch>> measure_sync_offset(const std::filesystem::path& reference,
                                                                        double reference_from,
                                                                        const std::filesystem::path& recording,
                                                                        double recording_from, double length);

}  // namespace media
