/*
 * Picks, cuts, reverses and filters UTF-8 text. Number searches walk bytes, while functions that
 * count or test characters walk code points and copy the original bytes by offset and size. Each
 * returns a new string, so the result does not depend on the input view staying alive.
 */
#include "core/forms/text_ops.hpp"

#include <algorithm>

#include "base/unicode.hpp"

namespace core {

namespace text_ops_detail {
constexpr bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace text_ops_detail

std::string first_number_text(std::string_view text) {
    // Bytes of multi-byte characters are never ASCII digits or full stops, so a byte walk is exact.
    std::size_t i = 0;
    while (i < text.size() && !text_ops_detail::ascii_digit(text[i])) ++i;
    // More than one full stop is accepted and a trailing one stays: "v1.2.3." gives "1.2.3.".
    // Without a digit both positions equal the text's size and the result is empty.
    std::size_t end = i;
    while (end < text.size() && (text_ops_detail::ascii_digit(text[end]) || text[end] == '.')) ++end;
    return std::string(text.substr(i, end - i));
}

std::string take_leading_digits(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && text_ops_detail::ascii_digit(text[end])) ++end;
    return std::string(text.substr(0, end));
}

std::string reversed_chars_to_string(std::span<const char32_t> chars) {
    std::string out;
    // One byte per character is only the lower bound; characters outside ASCII make the string
    // grow.
    out.reserve(chars.size());
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) base::append_utf8(out, *it);
    return out;
}

std::string take_chars(std::string_view text, std::size_t n) {
    if (n == 0) return {};
    std::string out;
    // A character takes 1 to 4 bytes, so this never reserves more than the result needs: for 10
    // bytes and n = 5 it is min(5, 3) = 3.
    out.reserve(std::min(n, (text.size() + 3) / 4));
    std::size_t count = 0;
    std::size_t end = 0;
    for (base::CodePoint c : base::CodePoints(text)) {
        if (count == n) break;
        // Only the end of the last accepted character is kept, so the prefix is copied in one go
        // and ends on a character boundary.
        end = c.offset + c.size;
        ++count;
    }
    out.append(text.substr(0, end));
    return out;
}

std::string keep_alnum_apostrophe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (base::CodePoint c : base::CodePoints(text)) {
        const char32_t v = c.value;
        // ASCII is decided by plain ranges and the Unicode lookup is left to the rest. "Don't
        // stop!" gives "Don'tstop"; a curly apostrophe is dropped.
        const bool keep =
            v == U'\'' ||
            (v < 0x80 && ((v >= U'a' && v <= U'z') || (v >= U'A' && v <= U'Z') || (v >= U'0' && v <= U'9'))) ||
            (v >= 0x80 && base::is_alphanumeric(v));
        if (keep) out.append(text.substr(c.offset, c.size));
    }
    return out;
}

std::string scrub_split_pieces(std::string_view text, base::FunctionRef<std::string(std::string_view)> scrub_line) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        // The piece includes its line feed, and nothing adds it back later, so scrub_line must
        // return it to keep the line break. "a\n\nb" makes three calls, with "a\n", "\n" and "b";
        // a final line feed does not cause an extra empty piece.
        std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        out += scrub_line(text.substr(start, end - start));
        start = end;
    }
    return out;
}

}  // namespace core
