#pragma once
// Sound analysis behind the multi-camera podcast cut: lining camera files up by their sound,
// measuring who speaks every 10 ms, and the plan of camera switches.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "media/ffmpeg.hpp"

namespace media {

struct SwitchPoint {
    std::uint64_t start_step = 0;  // 10 ms steps from the start
    std::size_t camera = 0;
    bool operator==(const SwitchPoint&) const = default;
};

// Mono 2000 Hz, at most 600 s, trailing exact zeros dropped.
[[nodiscard]] MediaResult<std::vector<float>> podcast_sync_signal(const std::filesystem::path& path);
// Positive: the shared sound happens that many seconds later in the first file.
[[nodiscard]] MediaResult<double> podcast_offset(const std::filesystem::path& first,
                                                 const std::filesystem::path& second);
// The offset of two sync signals (the second step of podcast_offset).
[[nodiscard]] double podcast_signal_offset(std::span<const float> a, std::span<const float> b);
// What the line-up of a camera file needs of its sound, from one reading of the file: the sync signal
// (as podcast_sync_signal) and the levels (as speaker_levels).
struct PodcastSound {
    std::vector<float> sync;
    std::vector<float> levels;
};
[[nodiscard]] MediaResult<PodcastSound> podcast_sound(const std::filesystem::path& path);
// podcast_signal_offset with how clearly the two sounds match: the correlation peak over the mean
// absolute correlation of the lags considered (0 when there is nothing to compare).
struct SignalMatch {
    double offset = 0.0;
    double score = 0.0;
};
[[nodiscard]] SignalMatch podcast_signal_match(std::span<const float> a, std::span<const float> b);
// One RMS level per 10 ms, trailing exact zeros dropped.
[[nodiscard]] MediaResult<std::vector<float>> speaker_levels(const std::filesystem::path& path);
[[nodiscard]] std::vector<SwitchPoint> speaker_switch_plan(const std::vector<std::vector<float>>& tracks,
                                                           double shortest_shot_seconds);

}  // namespace media
