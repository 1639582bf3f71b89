#include "gui/input.hpp"

#include <utility>

namespace gui {

namespace input_detail {

// The byte length of the UTF-8 character starting at text[i] and its UTF-16 length; a stray byte
// counts as one byte and one unit.
std::pair<size_t, uint32_t> char_at(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t len = 1;
    if (c >= 0xF0 && c < 0xF8) len = 4;
    else if (c >= 0xE0) len = c < 0xF0 ? 3 : 1;
    else if (c >= 0xC0) len = 2;
    if (i + len > text.size()) len = 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            len = 1;
            break;
        }
    return {len, len == 4 ? 2u : 1u};
}

}  // namespace input_detail

size_t utf16_to_utf8_offset(std::string_view text, uint32_t utf16_offset) {
    size_t bytes = 0;
    uint32_t units = 0;
    while (bytes < text.size() && units < utf16_offset) {
        const auto [len, u] = input_detail::char_at(text, bytes);
        bytes += len;
        units += u;
    }
    return bytes;
}

uint32_t utf8_to_utf16_offset(std::string_view text, size_t byte_offset) {
    size_t bytes = 0;
    uint32_t units = 0;
    while (bytes < text.size() && bytes < byte_offset) {
        const auto [len, u] = input_detail::char_at(text, bytes);
        bytes += len;
        units += u;
    }
    return units;
}

}  // namespace gui
