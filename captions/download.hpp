#pragma once
// Downloads that carry on where they stopped: the file grows in "<name>.part" beside its target,
// each attempt asks only for the missing bytes, attempts repeat while the partial file keeps growing,
// and the finished file takes its name by a rename. Speech models and the voice pack come this way.
//
// Only https addresses are fetched (plain http only from this machine's loopback address), redirects
// only to https, and certificates are always checked.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "captions/model.hpp"

namespace captions {

struct DownloadTimeouts {
    std::chrono::milliseconds connect{15000};
    std::chrono::milliseconds head{15000};
    std::chrono::milliseconds body{15000};        // the longest silence once the head arrived
    std::chrono::milliseconds retry_pause{2000};  // after an attempt that got no answer
};

using DownloadProgress = std::function<void(double)>;
// Looks at the finished partial file before it takes the target's name; a sentence refuses it (the
// partial file is then deleted), so a file under the target's name is always one that passed.
using DownloadCheck = std::function<std::expected<void, std::string>(const std::filesystem::path& part)>;

// The most bytes a download of `expected_size` may bring: the size and a small margin; no limit
// when the size is not known (0).
[[nodiscard]] std::uint64_t download_size_limit(std::uint64_t expected_size);

// The target path, or a sentence for the person. A body or a declared length past
// `download_size_limit(expected_size)` ends the download and deletes the partial file.
[[nodiscard]] std::expected<std::filesystem::path, std::string> download_resumable(
    const std::string& address, const std::filesystem::path& target, std::uint64_t expected_size,
    const std::atomic<bool>& stop, const DownloadProgress& progress, const DownloadTimeouts& timeouts = {},
    const DownloadCheck& check = {});

// Free bytes on the disk holding `path`; none when that cannot be told.
[[nodiscard]] std::optional<std::uint64_t> free_space_for(const std::filesystem::path& path);
using FreeSpaceFn = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;

// None when the disk holding `folder` has room for `needed` more bytes and a margin (or its free
// space cannot be told); else the sentence "There is not enough free space on the disk for <what>…".
[[nodiscard]] std::optional<std::string> not_enough_space(const FreeSpaceFn& free_space,
                                                          const std::filesystem::path& folder, std::uint64_t needed,
                                                          std::string_view what);

// A speech model into the models folder: refused before it starts when the disk lacks room, and
// checked (`speech_model_check`) before it takes its name.
[[nodiscard]] std::expected<std::filesystem::path, std::string> download_speech_model(
    const std::filesystem::path& models_dir, const SpeechModel& model, const std::atomic<bool>& stop,
    const DownloadProgress& progress, const DownloadTimeouts& timeouts = {},
    const FreeSpaceFn& free_space = free_space_for);

// ---------------------------------------------------------------------------------------------
// The voice pack.

struct VoicePackFile {
    std::string name;  // relative to the pack folder, forward slashes
    std::string sha256;
    std::uint64_t size = 0;
};

// The pack's files in download order.
[[nodiscard]] std::span<const VoicePackFile> builtin_voice_pack_files();

// A progress value shared with the voices feature.
struct SharedProgress {
    mutable std::mutex mutex;
    double value = 0;
    void set(double v) {
        std::lock_guard lock(mutex);
        value = v;
    }
    [[nodiscard]] double get() const {
        std::lock_guard lock(mutex);
        return value;
    }
};

// Keeps two downloads of one process out of one folder; released when destroyed.
class VoicePackClaim {
public:
    explicit VoicePackClaim(std::filesystem::path folder) : folder_(std::move(folder)) {}
    VoicePackClaim(const VoicePackClaim&) = delete;
    VoicePackClaim& operator=(const VoicePackClaim&) = delete;
    ~VoicePackClaim();

private:
    std::filesystem::path folder_;
};
// None when the folder is claimed already.
[[nodiscard]] std::unique_ptr<VoicePackClaim> claim_voice_pack_folder(const std::filesystem::path& folder);

// "name sha256 size" lines of verified.txt.
[[nodiscard]] bool verified_list_has(std::string_view list, const VoicePackFile& file);
void mark_voice_file_verified(const std::filesystem::path& folder, const VoicePackFile& file);
// Files without their verified line, missing, or of another length; in list order.
[[nodiscard]] std::vector<VoicePackFile> voice_files_needed(const std::filesystem::path& folder,
                                                            std::span<const VoicePackFile> files);
// VEXEL_VOICE_PACK_URL, else the model host's voice folder; VEXEL_VOICE_PACK, else models/kokoro.
[[nodiscard]] std::string voice_pack_url();
[[nodiscard]] std::filesystem::path voice_pack_dir(const std::filesystem::path& models_dir);

// The sentence that refuses a pack list with a file that has no digest; none when every file has one.
[[nodiscard]] std::optional<std::string> voice_pack_unchecked(std::span<const VoicePackFile> files);

// Brings the pack folder up to date: keeps verified files, fetches the others, checks each by SHA-256
// before it takes its name. A list with a file that has no digest is refused before anything is
// fetched: such a file could never be checked.
[[nodiscard]] std::expected<void, std::string> download_voice_pack(
    const std::string& base_address, const std::filesystem::path& folder, std::span<const VoicePackFile> files,
    const std::atomic<bool>& stop, SharedProgress& progress, const FreeSpaceFn& free_space = free_space_for,
    const DownloadTimeouts& timeouts = {});

}  // namespace captions
