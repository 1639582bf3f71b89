#pragma once
// support.json: what the help, support and feedback features have already done, kept from one run to
// the next (the update check, the skipped version, the crash dealt with, the export count and the
// rating prompts). Every change loads the file, changes a field or two and saves the whole record.
#include <filesystem>

#include "core/forms/settings_docs.hpp"

namespace app {

using Memory = core::Memory;

// The data folder joined with "support.json".
[[nodiscard]] std::filesystem::path support_memory_path(const std::filesystem::path& data_folder);

// The record in the file; all defaults when it is missing, unreadable or damaged. Never fails.
[[nodiscard]] Memory load_memory(const std::filesystem::path& file);

// Writes the whole record (pretty, keys in order), creating the folder first; only its owner may read
// it (0600), and it goes through a temp file and a rename so a crash never leaves half a record.
core::FormResult<void> save_memory(const Memory& memory, const std::filesystem::path& file);

// VEXEL_NO_UPDATE_CHECK is on: set, not empty and not "0". The start-up support steps and the rating
// prompts stay quiet then (test runs and managed installs).
[[nodiscard]] bool update_check_switched_off();

}  // namespace app
