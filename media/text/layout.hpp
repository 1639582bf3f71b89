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
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> nth_word_range(std::string_view text, std::size_t n);

// True when the text holds a letter of a script no face here can draw.
[[nodiscard]] bool has_unshowable_letters(std::string_view text);
inline constexpr std::string_view unshowable_letters_message =
    "Some letters in this text can't be shown in the exported video yet.";

// The white space that splits words for wrapping and word counting.
[[nodiscard]] bool is_layout_space(char32_t c);
// The words of one laid-out line: runs of characters between layout spaces.
[[nodiscard]] std::size_t count_line_words(const std::u32string& line);

// Font size in pixels of a layer on a W x H frame: min(1.6 W, H) x size x scale, capped.
[[nodiscard]] float layer_font_size(std::uint32_t width, std::uint32_t height, float size, float scale);

struct TextLayer;

// Where a text layer's lines sit on a W x H frame. The frame renderer draws by it and the stage's
// live text follows it, so both break the same words at the same places and place them at the same
// size: `size` is the height from descender to ascender (glyphs scale by size / (A - D)), shrunk so
// the widest word fits 0.88 W; lines wrap at 0.88 W; each line box is 1.15 x size high with the
// text centred in it.
struct TextBlock {
    float size = 0.0f;         // descender to ascender, px
    float em = 0.0f;           // the face's em at that size, px (what an interface font size means)
    float line_height = 0.0f;  // 1.15 x size
    float baseline = 0.0f;     // from a line box's top down to its baseline
    float cx = 0.0f;           // centre of every line
    float cy = 0.0f;           // centre of the block
    float top = 0.0f;          // top of the first line box
    float width = 0.0f;        // the widest line, letter spacing counted
    std::vector<std::string> lines;
    std::vector<ShapedLine> shaped;  // each line at `size` with the style's letter spacing

    // The spoken word of a caption with a highlight: its line, characters [first, last) of that
    // line, and its left edge and width as drawn.
    struct Word {
        std::size_t line = 0;
        std::uint32_t first = 0, last = 0;
        float left = 0.0f, width = 0.0f;
    };
    std::optional<Word> word;

    struct Rect {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f, radius = 0.0f;
    };
    // The background box, when the style has one.
    std::optional<Rect> box;

    [[nodiscard]] float line_top(std::size_t i) const { return top + static_cast<float>(i) * line_height; }
    [[nodiscard]] float line_left(std::size_t i) const { return cx - shaped[i].width / 2.0f; }
    [[nodiscard]] float block_height() const { return static_cast<float>(lines.size()) * line_height; }
    // The spoken word's highlight box, when there is a word.
    [[nodiscard]] std::optional<Rect> word_box() const;
};
[[nodiscard]] TextBlock lay_out_text_block(const FontBook& book, const TextLayer& layer, float width, float height);

}  // namespace media
