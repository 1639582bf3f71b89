#pragma once
// The streaming front end of the network (latency hidden, failed hops replaced by the raw
// voice), the cleaned-copy WAV writer and the cache file names.
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "dfnet/model.hpp"

namespace dfnet {

// Error codes of the media layer's kind (FFmpeg's values), so the job's callers can show
// them with their usual texts. Operating-system errors are the negative errno.
inline constexpr int kErrInvalidData = -0x41444E49;  // AVERROR_INVALIDDATA
inline constexpr int kErrExit = -0x54495845;         // AVERROR_EXIT

// A failure of the clean-up: a media-style error code, or a sentence that stands for itself
// (`text` not empty). `fault` marks an internal fault that ends the job as a crash.
struct CleanError {
    int code = 0;
    std::string text;
    bool fault = false;
};

// After this many failed hops in a row the clean-up stops instead of writing the raw voice.
inline constexpr std::uint64_t kMaxFailedHopsInARow = 50;
inline constexpr const char* kNetworkKeepsFailingText =
    "The voice clean-up network kept failing, so the recording was not cleaned.";

struct VoiceCleaner {
    DfnetModel model;
    DfnetParams params;
    DfnetOptions options;
    std::vector<float> pending;
    std::deque<float> history;
    std::uint64_t hop = 0;
    std::uint64_t delay = 0;
    std::uint64_t history_start = 0;
    std::uint64_t hops_done = 0;
    std::uint64_t samples_in = 0;
    std::uint64_t samples_out = 0;
    std::uint64_t failed_in_a_row = 0;
    std::uint64_t rebuilds = 0;  // how often the runtime was built anew after a failed hop
};

// The options the clean-up jobs build the runtime with.
[[nodiscard]] DfnetOptions voice_clean_options();
// Loads the stored model and builds the cleaner.
[[nodiscard]] std::expected<VoiceCleaner, CleanError> load_voice_clean();
// Builds the cleaner from an already loaded model record.
[[nodiscard]] std::expected<VoiceCleaner, CleanError> load_voice_clean_from(DfnetParams params);
[[nodiscard]] std::expected<DfnetModel, CleanError> build_voice_clean_model(const DfnetParams& params,
                                                                            const DfnetOptions& options);
[[nodiscard]] std::expected<void, CleanError> clean_voice(VoiceCleaner& cleaner, std::span<const float> samples,
                                                          std::vector<float>& out);
[[nodiscard]] std::expected<void, CleanError> finish_voice_clean(VoiceCleaner& cleaner, std::vector<float>& out);
[[nodiscard]] std::expected<void, CleanError> clean_hop(VoiceCleaner& cleaner, std::span<const float> hop,
                                                        std::vector<float>& out);

// 16-bit stereo 48 kHz WAV: cleaned voice in channel 1, untreated voice in channel 2, both
// at half level.
class CleanWavWriter {
public:
    CleanWavWriter() = default;
    ~CleanWavWriter();
    CleanWavWriter(CleanWavWriter&& other) noexcept;
    CleanWavWriter& operator=(CleanWavWriter&&) = delete;
    CleanWavWriter(const CleanWavWriter&) = delete;

    int fd = -1;
    std::vector<std::uint8_t> buffer;
    std::uint64_t frames = 0;
};

// A new file at `path`; whatever had that name (a FIFO, a link, an old part) is removed by name first,
// never opened or followed.
[[nodiscard]] std::expected<CleanWavWriter, CleanError> create_clean_wav(const std::filesystem::path& path);
[[nodiscard]] std::expected<void, CleanError> write_clean_frames(CleanWavWriter& w, std::span<const float> cleaned,
                                                                 std::span<const float> raw, std::size_t n);
[[nodiscard]] std::expected<void, CleanError> write_cleaned_pairs(CleanWavWriter& w, std::span<const float> cleaned,
                                                                  std::deque<float>& raw);
[[nodiscard]] std::expected<void, CleanError> finish_clean_wav(CleanWavWriter& w);

[[nodiscard]] std::filesystem::path voice_clean_cache_path(const std::filesystem::path& cache_folder,
                                                           const std::filesystem::path& source);
[[nodiscard]] bool is_clean_cache_name(std::string_view name);
[[nodiscard]] bool is_clean_part_name(std::string_view name);

}  // namespace dfnet
