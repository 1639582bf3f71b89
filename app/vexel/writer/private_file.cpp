/*
 * Makes sure the target's folder exists, then leaves the writing itself to the core function and
 * passes its result through.
 */
#include "app/vexel/writer/private_file.hpp"

#include <fmt/format.h>

#include "core/forms/settings_docs.hpp"

namespace app {

std::expected<void, std::string> write_private_file(const std::filesystem::path& file, std::string_view bytes) {
    // A bare name such as "key" has no parent, so it gets ".".
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) return std::unexpected(fmt::format("Couldn't make the folder {}: {}.", folder.string(), made.message()));
    return core::write_private_file_safely(file, bytes);
}

}  // namespace app
