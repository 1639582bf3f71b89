#pragma once
// The small settings documents of the data folder, reading side: the support bookkeeping
// (support.json, Memory), the brand kit (brand.json, BrandKit), the AI account choice (ai.json,
// AiSettings) and the recording options (recording.json, RecordWith). Each record reads in the object
// form (keys in any order, unknown keys skipped, a key given twice refused) or the array form (values
// in declaration order); a whole file allows only white space after its record. The loaders never
// fail: a missing, unreadable or rejected file gives the record's fallback, with nothing shown or
// logged.
//
// Files that matter are replaced safely (write_file_safely): the brand kit and the others are written
// to a temp file beside the target, flushed to disk, then renamed over it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/types.h>

#include "core/forms/form_rules.hpp"
#include "core/forms/logo_corner.hpp"
#include "core/json.hpp"

namespace core {

// ----- support.json -----

struct Memory {
    std::uint64_t last_check = 0;
    std::string skip_version;
    std::string crash_handled;
    std::uint32_t exports = 0;
    bool review_done = false;
    bool review_asked = false;
    std::uint64_t first_seen = 0;
    bool rate_link_shown = false;

    static constexpr std::array<std::string_view, 8> keys{"last_check", "skip_version",   "crash_handled",
                                                          "exports",    "review_done",    "review_asked",
                                                          "first_seen", "rate_link_shown"};
    // 0 to 7, or 8 for a key to skip.
    [[nodiscard]] static std::size_t field_index(std::string_view key);
    // One record at the reader.
    [[nodiscard]] static FormResult<Memory> from_json(JsonReader& r);
    // Reads the file; the default record when it is missing, unreadable or rejected. Never fails.
    [[nodiscard]] static Memory load(const std::filesystem::path& file);
    // The object with all eight keys, in declaration order.
    [[nodiscard]] JsonValue to_value() const;

    friend bool operator==(const Memory&, const Memory&) = default;
};
// The whole file's bytes.
[[nodiscard]] FormResult<Memory> memory_from_json(std::string_view bytes);

// ----- brand.json -----

enum class LogoSize : std::uint8_t { Small, Medium, Large };
inline constexpr std::array<std::string_view, 3> logo_size_names{"small", "medium", "large"};
[[nodiscard]] constexpr std::string_view logo_size_name(LogoSize s) { return form_enum_text(s, logo_size_names); }
[[nodiscard]] FormResult<LogoSize> logo_size_from_json(JsonReader& r);

struct BrandKit {
    std::optional<std::string> logo;  // file paths, taken as written
    std::string name;
    std::string font;
    std::vector<std::string> colors;
    std::optional<std::string> intro;
    std::optional<std::string> outro;
    LogoCorner logo_corner = LogoCorner::TopRight;
    LogoSize logo_size = LogoSize::Medium;
    float logo_opacity = 1.0f;

    static constexpr std::array<std::string_view, 9> keys{"logo",  "name",       "font",     "colors",     "intro",
                                                          "outro", "logoCorner", "logoSize", "logoOpacity"};
    // 0 to 8, or 9 for a key to skip.
    [[nodiscard]] static std::size_t field_index(std::string_view key);
    [[nodiscard]] static FormResult<BrandKit> from_json(JsonReader& r);
    // The kit used when brand.json cannot be read at all: font "inter-black", everything else as a
    // record read from an empty object.
    [[nodiscard]] static BrandKit startup();
    // Reads the file; the start-up kit when it is missing, unreadable or rejected. Never fails and never
    // touches the file.
    [[nodiscard]] static BrandKit load(const std::filesystem::path& file);
    // An independent copy of every field.
    [[nodiscard]] BrandKit clone() const { return *this; }
    // Nothing of the person's own: no files, a blank name, the first three colours empty and the
    // font unset or the default "inter-black".
    [[nodiscard]] bool is_empty() const;
    // Colour slot `slot` becomes the colour (unset for none); the list is padded with empty entries
    // up to the slot and never ends with an empty one.
    void set_color(std::size_t slot, std::optional<std::string> colour);
    // The object with all nine keys in declaration order (absent files as null).
    [[nodiscard]] JsonValue to_value() const;
    // Writes to_value() as pretty text, replacing the file safely.
    [[nodiscard]] FormResult<void> save(const std::filesystem::path& file) const;

    friend bool operator==(const BrandKit&, const BrandKit&) = default;
};
[[nodiscard]] FormResult<BrandKit> brand_kit_from_json(std::string_view bytes);

// ----- ai.json -----

enum class AiProvider : std::uint8_t { Claude, OpenAi, Gemini };
inline constexpr std::array<std::string_view, 3> ai_provider_names{"Claude", "OpenAi", "Gemini"};
[[nodiscard]] constexpr std::string_view ai_provider_name(AiProvider p) { return form_enum_text(p, ai_provider_names); }
[[nodiscard]] FormResult<AiProvider> ai_provider_from_json(JsonReader& r);
// Null gives none; anything else is read by ai_provider_from_json.
[[nodiscard]] FormResult<std::optional<AiProvider>> optional_ai_provider_from_json(JsonReader& r);

struct AiSettings {
    std::optional<AiProvider> provider;
    std::optional<std::string> model;

    static constexpr std::array<std::string_view, 2> keys{"provider", "model"};
    // Object form: both keys optional. Array form: exactly two values.
    [[nodiscard]] static FormResult<AiSettings> from_json(JsonReader& r);
    [[nodiscard]] JsonValue to_value() const;
    friend bool operator==(const AiSettings&, const AiSettings&) = default;
};
[[nodiscard]] FormResult<AiSettings> ai_settings_from_json(std::string_view bytes);
// The model reader of ai.json: null gives none, else a JSON string.
[[nodiscard]] FormResult<std::optional<std::string>> optional_text_from_json_bytes(JsonReader& r);
// "ai.json" in the folder; no provider and no model when missing, unreadable or rejected.
[[nodiscard]] AiSettings read_ai_settings(const std::filesystem::path& folder);

// ----- recording.json -----

struct RecordWith {
    bool mic = true;
    bool system = true;
    bool cursor_fx = true;
    bool hide_app = true;

    static constexpr std::array<std::string_view, 4> keys{"mic", "system", "cursor_fx", "hide_app"};
    // mic and system are required; the other two are true when left out.
    [[nodiscard]] static FormResult<RecordWith> from_json(JsonReader& r);
    [[nodiscard]] JsonValue to_value() const;
    friend bool operator==(const RecordWith&, const RecordWith&) = default;
};
[[nodiscard]] FormResult<RecordWith> record_with_from_json(std::string_view bytes);
// "recording.json" in the folder; every option on when missing, unreadable or rejected.
[[nodiscard]] RecordWith read_record_with(const std::filesystem::path& folder);
// {"mic":true,"system":false,"cursor_fx":true,"hide_app":false}: compact, in that key order.
[[nodiscard]] std::string record_with_text(const RecordWith& with);
// Writes "recording.json" in the folder (made when missing), replacing it safely; failures are
// ignored (the old file, or none, stays).
void save_record_with(const std::filesystem::path& folder, const RecordWith& with);

// ----- files -----

// No document, setting or list the program reads comes near this; a larger file is refused whole.
inline constexpr std::uint64_t max_read_file_bytes = 512ull << 20;
// The whole file as bytes; an error sentence when it cannot be opened or read, is not a plain file (a
// FIFO or device would block or never end) or holds more than `max_bytes`.
[[nodiscard]] FormResult<std::string> read_file_bytes(const std::filesystem::path& file,
                                                      std::uint64_t max_bytes = max_read_file_bytes);
// A large file's bytes taken for reading once, without a copy where the file system maps files: the
// pages are the system's own cache of the file, so none are allocated, cleared or copied. A mapping
// sees what another program writes into the file in place, so a reader asks `still_as_taken` once it
// is done with the text and reads the file again (`read_file_text` with `map` false) when it is not:
// what it read may be torn. A file cut short under the mapping reads as zeros there, never as a crash.
// Small files, and any the system will not map, are read into memory as `read_file_bytes` does.
class FileText {
public:
    FileText() = default;
    explicit FileText(std::string bytes) : bytes_(std::move(bytes)) {}
    FileText(FileText&& other) noexcept;
    FileText& operator=(FileText&& other) noexcept;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText();
    [[nodiscard]] std::string_view view() const noexcept { return map_ ? std::string_view(map_, size_) : bytes_; }
    [[nodiscard]] bool mapped() const noexcept { return map_ != nullptr; }
    // Whether the text is still the file's content as taken: always for bytes read into memory; for a
    // mapping, while the file keeps its size and times and no page of it has gone from under it.
    [[nodiscard]] bool still_as_taken() const;

private:
    friend FormResult<FileText> read_file_text(const std::filesystem::path&, std::uint64_t, bool);
    void release() noexcept;
    std::string bytes_;
    const char* map_ = nullptr;
    std::size_t size_ = 0, mapped_size_ = 0;
    int fd_ = -1, slot_ = -1;
    std::int64_t modified_ns_ = 0, changed_ns_ = 0;
};
// The same refusals and sentences as `read_file_bytes`.
[[nodiscard]] FormResult<FileText> read_file_text(const std::filesystem::path& file,
                                                  std::uint64_t max_bytes = max_read_file_bytes, bool map = true);
// Opens a file to append to or write in place (`flags` with O_WRONLY or O_RDWR, O_APPEND, O_CREAT,
// O_TRUNC...) without blocking in the open, and only when it is a plain file: a FIFO put where a log
// belongs would otherwise hold the caller in open() until something reads it. A link in its place is
// never followed: with O_CREAT it is replaced by a new file, without it the open fails (ELOOP). The
// descriptor (reads and writes block as usual once open), or -1 with errno set (EINVAL when not a
// plain file).
[[nodiscard]] int open_plain_file_for_writing(const std::filesystem::path& file, int flags, mode_t mode = 0644);
// Asked once the temp file is whole and flushed, just before it is renamed over the target: an error
// leaves the target as it is, removes the temp file and is what the write fails with.
using BeforeReplace = std::function<std::error_code(const std::filesystem::path& temp)>;
// Writes `bytes` to a temp file in the target's folder, flushes it to disk, checks the close, then
// renames it over the target and flushes the folder, so the new name survives a power cut too. On
// failure the target is left as it was and the temp file removed.
// `mode`: the permissions the new file is created with (0600 for files only the person may read).
[[nodiscard]] FormResult<void> write_file_safely(const std::filesystem::path& file, std::string_view bytes,
                                                 mode_t mode = 0644, const BeforeReplace& before = {});
// The same for a file only its owner may read or write (mode 0600 from the start): keys and tokens.
[[nodiscard]] FormResult<void> write_private_file_safely(const std::filesystem::path& file, std::string_view bytes);
// The same through a temp file of the caller's choosing (created or truncated; a link there is not
// followed), for documents whose temp name is part of their format. The errno value on failure.
[[nodiscard]] std::error_code replace_file_through(const std::filesystem::path& file, const std::filesystem::path& temp,
                                                   std::string_view bytes, const BeforeReplace& before = {});

}  // namespace core
