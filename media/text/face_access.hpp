#pragma once
// FreeType access for the text drawing. FreeType faces must not be used by two threads at once, so
// every thread opens its own faces (and its own library) over the shared, program-long font bytes.
// Internal to media/text and media/graphics.

#include <cstdint>
#include <span>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace media::text_detail {

// This thread's face over the bytes (face index 0), opened on first use; null when the bytes do not
// parse. The bytes must live for the whole run of the program.
[[nodiscard]] FT_Face thread_face(std::span<const std::uint8_t> bytes);
// This thread's FreeType library.
[[nodiscard]] FT_Library thread_library();

}  // namespace media::text_detail
