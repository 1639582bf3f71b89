#pragma once
// Measuring half of the text drawing: one line into placed glyphs (the style's face for plain runs,
// the fallback faces for Indic scripts and emoji), wrapping, and word positions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "media/text/font_book.hpp"

namespace media {

struct PlacedGlyph {
    std::uint32_t face = 0;        // 0 the named face, k + 1 fallback face k
    std::uint32_t char_index = 0;  // in Unicode scalar values from the line's start
    float x = 0.0f;                // origin relative to the line start and baseline
    float y = 0.0f;
    float advance = 0.0f;
    std::uint16_t glyph = 0;
};

struct ShapedLine {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> scales;  // pixels per font unit: entry 0 the named face, k + 1 fallback face k
    float width = 0.0f;
    float em = 0.0f;  // em size in pixels
};

// Lays out one line. The size is the height from descender to ascender of the named face; letter
// spacing is in em.
[[nodiscard]] ShapedLine shape_line(const FontBook& book, const NamedFace& face, float size_x, float size_y,
                                    std::string_view line, float letter_spacing);

// The lines of a text after wrapping at `max_width` pixels (letter spacing not counted). Words wider
// than the limit are never broken.
[[nodiscard]] std::vector<std::string> wrap_lines(const FontBook& book, const NamedFace& face, float size,
                                                  std::string_view text, float max_width);

// Byte range of the n-th word (0-based, words are runs of non-white-space); none past the last word.
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> nth_word_range(std::string_view text,
                                                                                std::size_t n);

// True when the text holds a letter of a script no face here can draw.
[[nodiscard]] bool has_unshowable_letters(std::string_view text);
inline constexpr std::string_view unshowable_letters_message =
    "Some letters in this text can't be shown in the exported video yet.";

// The white space that splits words for wrapping and word counting.
[[nodiscard]] bool is_layout_space(char32_t c);

// Font size in pixels of a layer on a W x H frame: min(1.6 W, H) x size x scale, capped.
[[nodiscard]] float layer_font_size(std::uint32_t width, std::uint32_t height, float size, float scale);

}  // namespace media
