/*
 * Finds, loads and saves the support record through the core JSON and file helpers, and reads the
 * environment switch for update checks.
 */
#include "app/shell/support_memory.hpp"

#include <cstdlib>
#include <string_view>

#include "core/json.hpp"

namespace app {

std::filesystem::path support_memory_path(const std::filesystem::path& data_folder) {
    return data_folder / "support.json";
}

Memory load_memory(const std::filesystem::path& file) { return Memory::load(file); }

core::FormResult<void> save_memory(const Memory& memory, const std::filesystem::path& file) {
    // The error code is not looked at: when the folder could not be made, the result of the write
    // below tells the caller.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return core::write_file_safely(file, core::json_to_string(memory.to_value()), 0600);
}

bool update_check_switched_off() {
    const char* value = std::getenv("VEXEL_NO_UPDATE_CHECK");
    if (value == nullptr) return false;
    const std::string_view text(value);
    return !text.empty() && text != "0";
}

}  // namespace app
