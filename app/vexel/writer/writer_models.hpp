#pragma once
// The writer program's two language models (quick and better), whether a model's file is in the
// models folder, and its download: resumable, over https only, and used only after its SHA-256
// matches when the row has one.
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "captions/download.hpp"

namespace app {

struct WriterModel {
    std::string id;
    std::string label;
    std::string about;
    std::string file;    // inside the models folder
    std::string url;     // https
    std::string sha256;  // 64 lower-case hex digits; empty: not checked
    std::uint32_t size_mb = 0;

    // The file is in `folder` (no size or checksum test; a part file does not count).
    [[nodiscard]] bool is_downloaded(const std::filesystem::path& folder) const;
    // The same in the models folder.
    [[nodiscard]] bool is_downloaded() const;
};

// quick, then better.
[[nodiscard]] std::span<const WriterModel> writer_models();
[[nodiscard]] const WriterModel& quick_writer_model();
[[nodiscard]] const WriterModel& better_writer_model();
// The assistant's own copy of the better row.
[[nodiscard]] const WriterModel& assistant_writer_model();

// The file's SHA-256 in lower-case hex equals `expected`, byte for byte; an unreadable file: false.
[[nodiscard]] bool file_sha256_matches(const std::filesystem::path& path, std::string_view expected);

inline constexpr std::string_view damaged_download_text =
    "The download was damaged, so I deleted it. Check the internet connection and try again.";

// The row's file into `folder`: refused before it starts when the disk lacks room; the downloader's
// sentences with "Couldn't download." said as "Couldn't download the writer."; a file whose SHA-256
// differs (or, for a row without one, whose size or GGUF mark is wrong) is deleted with the damage
// sentence before it ever has the row's name.
[[nodiscard]] std::expected<std::filesystem::path, std::string> download_writer_model(
    const WriterModel& model, const std::filesystem::path& folder, const std::atomic<bool>& stop,
    const captions::DownloadProgress& progress, const captions::DownloadTimeouts& timeouts = {},
    const captions::FreeSpaceFn& free_space = captions::free_space_for);

}  // namespace app
