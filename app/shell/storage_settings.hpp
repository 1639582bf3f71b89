#pragma once
// The preview-copy storage settings: storage.json in the data folder (the folder the person chose for
// preview copies and their size limit), the state of the storage page, and the page's operations.
// The timed work of the page (measuring while it is open, clearing, waiting for copies the preview
// still holds) is in storage_tasks.hpp.
//
// storage.json is one compact object: {"previewLimitGb":8,"previewFolder":null}. Only 2, 8 and 20 are
// limits; any other value, type or a missing key reads as 8. Reading never fails and never rewrites
// the file; writing replaces it safely and reports nothing.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/asset.hpp"
#include "core/json.hpp"
#include "media/preview/copies.hpp"

namespace app {

inline constexpr std::uint32_t kDefaultPreviewLimitGb = 8;
inline constexpr std::string_view kChosenPreviewSubfolder = "Korvane preview copies";
inline constexpr std::string_view kWriteTestName = ".korvane-write-test";

// The limit that a previewLimitGb value stands for: 2, 8 or 20 as unsigned integers, else 8.
[[nodiscard]] std::uint32_t preview_limit_from_json(const core::JsonValue* value);
[[nodiscard]] bool is_preview_limit(std::uint32_t gb);

// The result of reading storage.json, kept by the root view for the run.
struct StorageSettings {
    // Folder in use and limit in bytes, shared with the preview-copy workers.
    media::SharedStorageSettings shared;
    // The folder the person chose (without the "Korvane preview copies" part), only while in use.
    std::optional<std::filesystem::path> custom_folder;
    // Set when the chosen folder could not be used at start.
    std::optional<std::string> notice;
    // The message of the last storage action ("Clearing…" while copies are cleared).
    std::optional<std::string> status;
    std::uint64_t used = 0;  // bytes in the folder in use, as last measured
    std::uint32_t limit_gb = kDefaultPreviewLimitGb;
    bool shown = false;      // the storage page is open
    bool measuring = false;  // the measuring task runs
};

// Reads storage.json from `data_folder`. The chosen folder is tried (created and written to) only when
// the cache folder was not set by VEXEL_CACHE_DIR; when it cannot be used the usual folder is used and
// the notice says so.
[[nodiscard]] StorageSettings read_storage_settings(const std::filesystem::path& data_folder,
                                                    const std::filesystem::path& usual_folder, bool cache_dir_set);
// The start-up's reading with this process's folders: storage.json in the data folder (the temporary
// folder when the store folder has no parent), the usual folder in the cache root, VEXEL_CACHE_DIR.
[[nodiscard]] StorageSettings load_storage_settings();
// The exact text of storage.json (a folder that is not valid text is written as null).
[[nodiscard]] std::string storage_settings_text(std::uint32_t limit_gb,
                                                const std::optional<std::filesystem::path>& custom_folder);
// Creates the data folder and replaces storage.json safely; failures are ignored.
void write_storage_settings(const std::filesystem::path& data_folder, std::uint32_t limit_gb,
                            const std::optional<std::filesystem::path>& custom_folder);

// "N MB" below 1000 megabytes (rounded), else "N.N GB" (megabytes / 1024, one decimal).
[[nodiscard]] std::string size_text(std::uint64_t bytes);

// What the storage page needs of the preview-copy engine. The editor wraps its PreviewCopies and
// preview decoder; tests use a fake. measure() and release_preview_files() run on background
// threads, everything else on the UI thread.
class PreviewCopyEngine {
public:
    virtual ~PreviewCopyEngine() = default;
    [[nodiscard]] virtual std::filesystem::path folder() const = 0;
    // Moves the finished copies to `folder` after a write test; an error sentence when it cannot be used.
    [[nodiscard]] virtual std::expected<void, std::string> set_folder(const std::filesystem::path& folder) = 0;
    // A new limit in bytes; the folder is trimmed to it (oldest copies first).
    virtual void set_limit(std::uint64_t bytes) = 0;
    // Drops the copies waiting to be made.
    virtual void stop_queue() = 0;
    // Asks the preview to let go of the copies it has open and waits at most `timeout` for its answer.
    virtual bool release_preview_files(std::chrono::milliseconds timeout) = 0;
    // Deletes every finished copy: (bytes freed, copies that could not be deleted yet).
    virtual std::pair<std::uint64_t, std::uint64_t> clear_all() = 0;
    // Retries the deletions that had to wait.
    virtual void prune_queue() = 0;
    // Copies still waiting to be deleted (held by the preview).
    [[nodiscard]] virtual std::uint64_t jobs_in_progress() const = 0;
    // Bytes taken by the folder's copies.
    [[nodiscard]] virtual std::uint64_t measure(const std::filesystem::path& folder) const = 0;
    // Asks for a copy of one source; with `force` even when the source would not need one.
    virtual void request(const std::filesystem::path& source, bool force) = 0;
    // Forgets a source's copy (and its request), so a new choice starts afresh.
    virtual void forget_source(const std::filesystem::path& source) = 0;
};

// The smooth-preview choice of a video asset, kept in its extra key "smoothPreview": "on", "off",
// anything else (or nothing) automatic.
enum class SmoothPreview : std::uint8_t { Automatic = 0, Off = 1, On = 2 };
[[nodiscard]] SmoothPreview smooth_preview_choice(const core::Asset& asset);
// Writes the choice into the asset's extra keys (automatic removes the key); false when the asset
// already had it, so no edit is made.
bool set_asset_smooth_preview(core::Asset& asset, SmoothPreview choice);

// The storage page as the root view holds it.
struct StoragePage {
    StorageSettings settings;
    std::shared_ptr<PreviewCopyEngine> engine;
    // Where storage.json is written; none when the project store folder has no parent.
    std::optional<std::filesystem::path> data_folder;
    std::filesystem::path usual_folder;
};

// The operations of the page, each on the UI thread. The ones that return a flag tell the caller to
// start the matching task of storage_tasks.hpp.
void save_storage_settings(StoragePage& page);
// storage.json read again (another program changed it): its limit and folder take effect as if chosen
// here, the limit without writing the file back.
void use_storage_settings_file(StoragePage& page);
// Opens the page and measures at once; true when the measuring task must be started.
[[nodiscard]] bool open_storage_settings(StoragePage& page);
void close_storage_settings(StoragePage& page);
// A folder from the folder window, or none for the usual folder.
void set_preview_folder(StoragePage& page, const std::optional<std::filesystem::path>& folder);
// 2, 8 or 20; anything else is ignored.
void set_preview_limit(StoragePage& page, std::uint32_t gb);
// Starts a clear: the waiting copies are dropped and the status says "Clearing…"; the clear task then
// lets the preview release its copies and calls finish_clearing_preview_copies.
void clear_preview_copies(StoragePage& page);
// Deletes the copies and words the status; true when copies are still in use, so the clear-wait task
// must be started.
[[nodiscard]] bool finish_clearing_preview_copies(StoragePage& page);
// One round of the clear-wait task: retry deletions, measure, and count what is still in use.
[[nodiscard]] std::uint64_t clear_wait_step(StoragePage& page);
// The clear-wait task's end: the still-in-use message when copies are left.
void clear_wait_final(StoragePage& page);

// Asks the engine for a preview copy of one asset by its choice: only videos whose file exists; "off"
// asks nothing, "on" forces a copy, automatic first drops unwanted waiting jobs and lets the engine
// decide. True when something was asked.
bool request_preview_copy(StoragePage& page, const core::Asset& asset);

// The texts of the page.
[[nodiscard]] std::string unusable_folder_notice(std::string_view folder);
[[nodiscard]] std::string cleared_text(std::uint64_t bytes, std::uint64_t left);
[[nodiscard]] std::string still_in_use_text(std::uint64_t copies);
inline constexpr std::string_view kClearingText = "Clearing\u2026";
inline constexpr std::string_view kClearedLaterText =
    "Cleared. Your videos are untouched; Korvane makes new copies when a video needs one.";
inline constexpr std::string_view kBackToUsualFolderText = "Preview copies are back in the usual folder.";

// The storage page of the settings panel and the caches it clears.
struct StorageState {
    StoragePage page;  // without an engine, the preview-copy steps are skipped
    std::filesystem::path voice_clean_folder;
    bool export_active = false;  // an export runs or waits: cleaned voices are in use
};

struct Vexel;  // app/vexel/vexel.hpp
// The view's storage page and preview copies (its member's accessor, defined with the view).
[[nodiscard]] StorageState& storage_of(Vexel& v);
[[nodiscard]] const StorageState& storage_of(const Vexel& v);

}  // namespace app
