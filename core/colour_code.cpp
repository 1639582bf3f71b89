/*
 * Turns typed or pasted text into the stored colour form in one pass: white space is cut from both
 * ends, leading "#" signs are dropped, and the six characters left are checked and lower-cased as
 * they are copied. The two helpers measure a space in bytes, forwards or backwards, since a UTF-8
 * space takes up to three.
 */
#include "core/colour_code.hpp"

#include <cstddef>

namespace core {

namespace {

// ASCII white space plus the Unicode spaces a paste may bring along (no-break, thin, ideographic...).
std::size_t space_len_at(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
    // Past the end this gives 0, which no pattern below accepts, so a space cut short at the end
    // of the text is not matched.
    auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    if (c == 0xc2 && (at(1) == 0x85 || at(1) == 0xa0)) return 2;
    if (c == 0xe1 && at(1) == 0x9a && at(2) == 0x80) return 3;
    if (c == 0xe2 && at(1) == 0x80 &&
        ((at(2) >= 0x80 && at(2) <= 0x8a) || at(2) == 0xa8 || at(2) == 0xa9 || at(2) == 0xaf))
        return 3;
    if (c == 0xe2 && at(1) == 0x81 && at(2) == 0x9f) return 3;
    if (c == 0xe3 && at(1) == 0x80 && at(2) == 0x80) return 3;
    return 0;
}

std::size_t space_len_before(std::string_view s, std::size_t end) {
    // The match must end exactly at `end`: for a trailing C2 A0, length 1 sees A0 and fails,
    // length 2 matches.
    for (std::size_t len = 1; len <= 3 && len <= end; ++len)
        if (space_len_at(s, end - len) == len) return len;
    return 0;
}

}  // namespace

std::optional<std::string> parse_colour_code(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t n = space_len_at(text, begin);
        if (n == 0) break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t n = space_len_before(text, end);
        if (n == 0) break;
        end -= n;
    }
    std::string_view code = text.substr(begin, end - begin);
    while (!code.empty() && code.front() == '#') code.remove_prefix(1);
    // Bytes are counted, and a space after the "#" was not trimmed, so "# 1E6BFF" leaves seven and
    // is refused.
    if (code.size() != 6) return std::nullopt;
    std::string out = "#";
    for (char c : code) {
        if (c >= '0' && c <= '9') out.push_back(c);
        else if (c >= 'a' && c <= 'f') out.push_back(c);
        else if (c >= 'A' && c <= 'F') out.push_back(static_cast<char>(c - 'A' + 'a'));
        else return std::nullopt;
    }
    return out;
}

}  // namespace core
