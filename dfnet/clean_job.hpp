#pragma once
// The voice clean-up job: turns one source recording into one cached cleaned copy. What it
// needs of the media layer (probing, decoding at 48 kHz, the channel choice, error codes and texts)
// comes through VoiceCleanIo, so this folder stays free of the decoder.
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "dfnet/cleaner.hpp"

namespace dfnet {

// A decoder of interleaved stereo 32-bit float samples at 48000 Hz, positioned at 0 s.
class VoiceReader {
public:
    virtual ~VoiceReader() = default;
    // Fills all of out; past the end of the input the rest is 0.0.
    [[nodiscard]] virtual std::expected<void, int> read(std::span<float> out) = 0;
};

class VoiceCleanIo {
public:
    virtual ~VoiceCleanIo() = default;
    virtual void init_media() {}
    [[nodiscard]] virtual std::expected<double, int> probe_duration(const std::filesystem::path& source) = 0;
    [[nodiscard]] virtual std::expected<std::unique_ptr<VoiceReader>, int> open_audio(
        const std::filesystem::path& source) = 0;
    // Which channel carries the voice over the first `duration` seconds: 0 the average, 1 left, 2 right;
    // a cancel gives kErrExit.
    [[nodiscard]] virtual std::expected<int, int> voice_channel(const std::filesystem::path& source, double duration,
                                                                const std::atomic<bool>& cancel) = 0;
    // A file error as a media error code: its system error number, or that of an input/output error.
    [[nodiscard]] virtual int file_error_code(const std::error_code& error) = 0;
    // The text of a media error code (FFmpeg's description, or the C runtime's message).
    [[nodiscard]] virtual std::string error_text(int code) = 0;
    // Free bytes of the disk holding the folder, when known.
    [[nodiscard]] virtual std::optional<std::uint64_t> free_disk_space(const std::filesystem::path& folder);
    // Builds the cleaner; the default loads the stored model.
    [[nodiscard]] virtual std::expected<VoiceCleaner, CleanError> load_cleaner() { return load_voice_clean(); }
    // Told once each time the job starts waiting for another job of this process that makes the same copy.
    virtual void waiting_for_other_job() {}
};

struct VoiceCleanOutcome {
    enum class Kind : std::uint8_t { Success, Cancelled, Failed };
    Kind kind = Kind::Failed;
    std::filesystem::path cache_file;  // on success
    std::string message;               // on failure
    std::optional<int> code;           // a failure's error code, when it came with nothing but one
};

void mix_voice_to_mono(std::span<const float> stereo, int mode, std::vector<float>& out);

[[nodiscard]] VoiceCleanOutcome run_voice_clean_job(const std::filesystem::path& source,
                                                    const std::filesystem::path& cache_folder,
                                                    const std::atomic<bool>& cancel, VoiceCleanIo& io,
                                                    const std::function<void(double)>& progress);

}  // namespace dfnet
