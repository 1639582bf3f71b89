#pragma once
// PNG pictures read from bytes and written to files.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include "gui/image.hpp"

namespace gui {

// A PNG's pixels from bytes already read (by a reader that refuses FIFOs and huge files).
[[nodiscard]] std::expected<BgraImage, std::string> decode_png(std::span<const std::uint8_t> bytes);
// Writes through a temporary file in the same folder, then renames it over `path`.
[[nodiscard]] std::expected<void, std::string> write_png(const BgraImage& image, const std::filesystem::path& path);

}  // namespace gui
