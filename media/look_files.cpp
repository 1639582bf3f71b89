#include "media/look_files.hpp"

#include <fstream>
#include <iterator>

#include "base/unicode.hpp"
#include "core/forms/settings_docs.hpp"

namespace media {

namespace {

std::optional<std::string> file_stem_name(const std::filesystem::path& path) {
    if (!path.has_filename()) return std::nullopt;
    // A name that is not valid UTF-8 is shown with replacement characters rather than refused.
    return base::to_valid_utf8(path.stem().native());
}

}  // namespace

std::optional<LookFileEntry> look_file_entry(std::filesystem::path path) {
    auto stem = file_stem_name(path);
    if (!stem) return std::nullopt;
    const auto text = core::read_file_bytes(path);  // plain files only: a FIFO here never hangs
    if (!text) return std::nullopt;
    auto document = core::json_from_str(*text);
    if (!document) return std::nullopt;
    LookFileEntry entry;
    const core::JsonValue* name = document->is_object() ? document->as_object().find("name") : nullptr;
    entry.name = name != nullptr && name->is_string() ? std::string(name->as_string()) : *stem;
    entry.document = std::move(*document);
    return entry;
}

std::optional<LutFileEntry> lut_file_entry(ListedFile file) {
    auto stem = file_stem_name(file.path);
    if (!stem) return std::nullopt;
    return LutFileEntry{std::move(*stem), std::move(file)};
}

}  // namespace media
