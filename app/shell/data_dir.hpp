#pragma once
// Where the editor keeps its files on this system. Folders follow the XDG rules:
//   roaming application data  $XDG_DATA_HOME, else ~/.local/share
//   local application data    $XDG_CACHE_HOME, else ~/.cache
//   temporary folder          $TMPDIR, else /tmp
//   Documents                 `xdg-user-dir DOCUMENTS`, else ~/Documents
// The project store folder is VEXEL_DATA_DIR itself when set, else <roaming>/Korvane/Projects; the
// data folder of logs and settings files is its parent. The cache root is VEXEL_CACHE_DIR when set,
// else <local>/Korvane.
//
// Nothing here creates a folder or reports a failure; every function may be called from any thread.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The value of an environment variable; none when unset (an empty value counts as set).
[[nodiscard]] std::optional<std::string> env_text(const char* name);

// The parent folder of `p`, read the way the data-folder rules need it: trailing separators (and a
// trailing "/.") do not count, the root and the empty path have no parent, and a relative path of
// one name has the current folder "." as its parent.
[[nodiscard]] std::optional<std::filesystem::path> parent_folder(const std::filesystem::path& p);

// The person's base folders; none when the system gives none (no HOME and no XDG variable). An XDG
// variable that holds a relative path is ignored, as the XDG rules say.
[[nodiscard]] std::optional<std::filesystem::path> roaming_app_data_dir();
[[nodiscard]] std::optional<std::filesystem::path> local_app_data_dir();
[[nodiscard]] std::filesystem::path temp_dir();
// Where downloaded models live: VEXEL_MODEL_DIR, else <roaming>/Korvane/Models, else <temp>/Korvane/Models.
[[nodiscard]] std::filesystem::path models_dir();
// Asks `xdg-user-dir DOCUMENTS` (a child process with an argument vector); ~/Documents when that
// program is missing, fails or answers with the home folder itself.
[[nodiscard]] std::optional<std::filesystem::path> documents_dir();
// The folder `xdg-user-dir <key>` names (key "VIDEOS", "DOWNLOAD", ...); none when the program is
// missing or fails, or answers with the home folder itself (no such folder configured).
[[nodiscard]] std::optional<std::filesystem::path> xdg_user_dir(std::string_view key);

// The project store folder (see above); the temporary folder stands in for a missing roaming folder.
[[nodiscard]] std::filesystem::path project_store_dir();
// The data folder: the parent of the project store folder; none when the store folder has none.
[[nodiscard]] std::optional<std::filesystem::path> data_dir();
// The folder for settings files that fall back to the store folder itself when it has no parent
// (brand.json, captions.json, the marker files).
[[nodiscard]] std::filesystem::path settings_dir();

// The cache root: VEXEL_CACHE_DIR unchanged when set, else <local>/Korvane, else <temp>/Korvane.
[[nodiscard]] std::filesystem::path cache_root();
[[nodiscard]] bool cache_dir_overridden();
// The usual preview-copy folder: <cache root>/Preview copies.
[[nodiscard]] std::filesystem::path usual_preview_folder();

// Writes a settings file safely (core::write_file_safely: temp file beside it, fsync, checked close,
// rename), then flushes the folder so the rename itself survives a power cut. An error sentence on
// failure; the old file is then untouched. A file another program changed since this program read or
// wrote it (settings_files()) is not written over: the text is held for the person's choice.
[[nodiscard]] std::expected<void, std::string> write_settings_file(const std::filesystem::path& file,
                                                                   std::string_view bytes);
// Flushes a folder's entries to disk; failures are ignored.
void sync_folder(const std::filesystem::path& folder);

}  // namespace app
