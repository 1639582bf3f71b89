#pragma once
// Line-up by sound: the shift between two recordings of the same sound, to a fraction of a
// sample, with a confidence.
#include <cstdint>
#include <optional>
#include <span>

namespace media {

struct SyncMatch {
    double offset_seconds = 0;  // positive: the shared sound happens later in the first signal
    float confidence = 0;
};

// Both signals are mono at `rate`; nothing when either is shorter than a quarter second.
[[nodiscard]] std::optional<SyncMatch> align_audio_by_correlation(std::span<const float> first,
                                                                  std::span<const float> second, std::uint32_t rate);

}  // namespace media
