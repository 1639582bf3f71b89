#pragma once
// Tempo and beat times of a piece of music from one channel of float samples.
#include "media/ffmpeg.hpp"

#include <filesystem>
#include <span>
#include <stop_token>
#include <vector>

namespace media {

struct BeatAnalysis {
    std::vector<double> beats;  // seconds from the start, ascending
    double tempo = 0;           // beats a minute; 0 when no beat was found
};

// Onset novelty from log-energy flux over 512-sample windows (hop 256), tempo by weighted
// autocorrelation (preference around 120 BPM), then a beat grid snapped to strong onsets.
[[nodiscard]] BeatAnalysis detect_beats(std::span<const float> samples, uint32_t rate);

// Decodes the file's sound at 11,025 Hz, mixes it to mono and analyses its first `seconds`, as
// detect_beats would: each window's energy is taken as it is read, so what is held grows by one value
// per 256 samples, not by the samples. A stop request ends the reading early with AVERROR_EXIT.
[[nodiscard]] MediaResult<BeatAnalysis> detect_beats_in_file(const std::filesystem::path& path, double seconds,
                                                             const std::stop_token& stop = {});

}  // namespace media
