#pragma once
// The text-input protocol between the window and the focused text field. The platform's text input
// (typed characters, input-method composition, the candidate window's placement) talks in UTF-16
// code units; a field keeps UTF-8 and converts at this boundary. The window calls these entries on
// the handler registered for the focused handle during the last paint.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/geometry.hpp"

namespace gui {

// A range of UTF-16 code units, start <= end expected (a platform may send otherwise; handlers must
// not slice with such a range unchecked).
struct Utf16Range {
    uint32_t start = 0;
    uint32_t end = 0;
    bool empty() const { return start >= end; }
    friend bool operator==(const Utf16Range&, const Utf16Range&) = default;
};

struct Utf16Selection {
    Utf16Range range;
    bool reversed = false;  // the caret is at the start of the range
    friend bool operator==(const Utf16Selection&, const Utf16Selection&) = default;
};

struct TextForRange {
    std::string text;     // UTF-8
    Utf16Range adjusted;  // the range actually returned, at character boundaries
};

class InputHandler {
public:
    virtual ~InputHandler() = default;
    virtual std::optional<Utf16Selection> selected_text_range() = 0;
    // The text the input method is still composing, if any.
    virtual std::optional<Utf16Range> marked_text_range() = 0;
    virtual std::optional<TextForRange> text_for_range(Utf16Range range) = 0;
    // Typed or committed text. No range: replace the composition, else the selection.
    virtual void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text) = 0;
    // Composition text: replaces like the above and marks the new text; `new_selection` counts from
    // the start of the new text.
    virtual void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view text,
                                                std::optional<Utf16Range> new_selection) = 0;
    virtual void unmark_text() = 0;
    // Where a range is shown, in window coordinates (for the candidate window).
    virtual std::optional<Bounds> bounds_for_range(Utf16Range range) = 0;
    virtual std::optional<uint32_t> character_index_for_point(Point p) = 0;
};

// UTF-16 offsets and UTF-8 byte offsets of the same text. An offset inside a character (inside a
// UTF-8 sequence or between the halves of a surrogate pair) moves to the end of that character; an
// offset past the end gives the text's length. Invalid UTF-8 bytes count as one unit each.
size_t utf16_to_utf8_offset(std::string_view text, uint32_t utf16_offset);
uint32_t utf8_to_utf16_offset(std::string_view text, size_t byte_offset);

}  // namespace gui
