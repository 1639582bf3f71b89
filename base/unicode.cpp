/*
 * Decodes and encodes UTF-8 by hand, and leaves case mapping, normalization, character properties
 * and cluster breaks to ICU. decode_utf8_at is the one decoder: the CodePoints range and the
 * hand-written loops step by the size it returns, which is at least 1, so they always advance.
 * append_utf8 is the one encoder. Text for ICU's string functions goes out through to_utf16 or
 * to_utf16_mapped; strings come back through from_utf16, boundaries through the byte map. The only
 * state kept between calls is the per-thread break iterator in grapheme_boundaries.
 */
#include "base/unicode.hpp"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <algorithm>

namespace base {

namespace unicode_detail {

bool in_range(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// Checks the upper limit only, so surrogates pass and get whatever ICU answers for them. The
// property functions test this before casting to ICU's signed UChar32, where a huge value would
// turn negative.
bool is_code_point(char32_t c) { return c <= 0x10FFFF; }

// Text as UTF-16 for ICU, with the byte offset of every code unit so results map back to the
// caller's bytes. map.size() == utf16.size() + 1, the last entry being the text's size.
struct Utf16Text {
    std::u16string utf16;
    // For "a", U+00E9, U+1F600 (1 + 2 + 4 bytes) the units are 0061 00E9 D83D DE00 and the map is
    // {0, 1, 3, 3, 7}.
    std::vector<std::size_t> map;
};

// Does not check `c`: callers pass decoder output, which is never a surrogate or above U+10FFFF.
// U+1F600 less 0x10000 is 0xF600, whose top ten bits give D83D and low ten bits DE00.
void append_utf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

std::u16string to_utf16(std::string_view text) {
    std::u16string out;
    // The byte count is an upper bound: one to three bytes become one unit, and four bytes become
    // two.
    out.reserve(text.size());
    for (CodePoint cp : CodePoints(text)) append_utf16(out, cp.value);
    return out;
}

Utf16Text to_utf16_mapped(std::string_view text) {
    Utf16Text t;
    t.utf16.reserve(text.size());
    t.map.reserve(text.size() + 1);
    for (CodePoint cp : CodePoints(text)) {
        std::size_t before = t.utf16.size();
        append_utf16(t.utf16, cp.value);
        // Both halves of a surrogate pair get the offset of the code point's first byte, so no
        // entry points inside a character.
        for (std::size_t i = before; i < t.utf16.size(); ++i) t.map.push_back(cp.offset);
    }
    // ICU reports the end of the text as index utf16.size(); this extra entry makes that lookup
    // valid.
    t.map.push_back(text.size());
    return t;
}

std::string from_utf16(const char16_t* s, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        // The `i + 1 < n` test has to come before the reads of s[i + 1]; a high surrogate in last
        // place is then treated as a lone one.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        append_utf8(out, c);  // a lone surrogate becomes U+FFFD there
    }
    return out;
}

// Runs an ICU "preflight" style function: fill `dest` of a guessed size, grow once on overflow.
template <typename Fn>
std::string run_icu_utf16(const std::u16string& src, Fn&& fn) {
    // Half as much again covers modest growth from decomposition or case mapping, and the 8 gives
    // short or empty input some room. `fn` may be called twice, so it must give the same result
    // each time.
    std::u16string dest(src.size() + src.size() / 2 + 8, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = fn(dest.data(), static_cast<int32_t>(dest.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        // On overflow ICU still returns the full length needed, so one retry is enough. The extra
        // unit leaves room for the terminating zero.
        dest.assign(static_cast<std::size_t>(n) + 1, u'\0');
        // ICU functions return at once when the code passed in already holds a failure, so the
        // retry needs a fresh one.
        err = U_ZERO_ERROR;
        n = fn(dest.data(), static_cast<int32_t>(dest.size()), &err);
    }
    // Any remaining ICU error gives an empty string.
    if (U_FAILURE(err) || n < 0) return {};
    return from_utf16(dest.data(), static_cast<std::size_t>(n));
}

std::string normalize(std::string_view text, bool decompose) {
    UErrorCode err = U_ZERO_ERROR;
    // ICU owns these shared instances; they must not be closed here.
    const UNormalizer2* norm = decompose ? unorm2_getNFDInstance(&err) : unorm2_getNFCInstance(&err);
    // Without ICU data there is nothing sound to return but the text itself.
    if (U_FAILURE(err) || norm == nullptr) return to_valid_utf8(text);
    std::u16string src = to_utf16(text);
    return run_icu_utf16(src, [&](UChar* dest, int32_t cap, UErrorCode* e) {
        return unorm2_normalize(norm, src.data(), static_cast<int32_t>(src.size()), dest, cap, e);
    });
}

// The whole string is mapped in one call because some results depend on neighbours, such as the
// final sigma. Ill-formed bytes have already become U+FFFD in to_utf16.
std::string map_case(std::string_view text, bool lower) {
    std::u16string src = to_utf16(text);
    // "" is the root locale for ICU's case mapping.
    return run_icu_utf16(src, [&](UChar* dest, int32_t cap, UErrorCode* e) {
        return lower ? u_strToLower(dest, cap, src.data(), static_cast<int32_t>(src.size()), "", e)
                     : u_strToUpper(dest, cap, src.data(), static_cast<int32_t>(src.size()), "", e);
    });
}

// One character break iterator per thread: opening one loads rule data, so it is reused.
struct GraphemeIterator {
    // Null when ICU could not open an iterator; grapheme_boundaries then falls back to code
    // points.
    UBreakIterator* it = nullptr;
    GraphemeIterator() {
        UErrorCode err = U_ZERO_ERROR;
        it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &err);
        if (U_FAILURE(err)) it = nullptr;
    }
    ~GraphemeIterator() {
        if (it != nullptr) ubrk_close(it);
    }
    // A copy would close the same ICU iterator twice.
    GraphemeIterator(const GraphemeIterator&) = delete;
    GraphemeIterator& operator=(const GraphemeIterator&) = delete;
};

}  // namespace unicode_detail

CodePoint decode_utf8_at(std::string_view text, std::size_t offset) noexcept {
    using unicode_detail::in_range;
    // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(offset);
    if (b0 < 0x80) return {b0, offset, 1};

    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    char32_t value = 0;
    // C0 and C1 are left out because they could only start overlong forms. They fall to the last
    // branch with stray continuation bytes and F5 to FF, each read as one bad byte.
    if (in_range(b0, 0xC2, 0xDF)) {
        len = 2;
        value = b0 & 0x1F;
    } else if (in_range(b0, 0xE0, 0xEF)) {
        len = 3;
        value = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlongs
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (in_range(b0, 0xF0, 0xF4)) {
        len = 4;
        value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // no overlongs
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return {replacement_character, offset, 1};
    }
    for (std::size_t k = 1; k < len; ++k) {
        const std::size_t i = offset + k;
        const unsigned char want_lo = k == 1 ? lo : 0x80;
        const unsigned char want_hi = k == 1 ? hi : 0xBF;
        // The byte that breaks the sequence is not consumed, so it is decoded afresh next time. E2
        // 82 41 gives U+FFFD of size 2, then "A"; ED A0 80 fails at its second byte and gives
        // three U+FFFD of size 1. Running off the end of the text counts as a break too.
        if (i >= text.size() || !in_range(byte(i), want_lo, want_hi)) {
            return {replacement_character, offset, k};  // the maximal ill-formed prefix
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3, and (3 << 6) | 0x29 is U+00E9.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return {value, offset, len};
}

bool is_valid_utf8(std::string_view text) noexcept {
    for (std::size_t i = 0; i < text.size();) {
        // Value and size alone can't tell a real U+FFFD from bad bytes: F0 9F 98 at the end of the
        // text also decodes to U+FFFD with size 3. Hence the comparison of the bytes themselves.
        CodePoint cp = decode_utf8_at(text, i);
        // A real U+FFFD in the text is three bytes; a replacement for bad bytes is never three bytes
        // long unless the bytes were EF BF BD themselves.
        if (cp.value == replacement_character && text.substr(i, cp.size) != std::string_view("\xEF\xBF\xBD")) {
            return false;
        }
        i += cp.size;
    }
    return true;
}

std::string to_valid_utf8(std::string_view text) {
    if (is_valid_utf8(text)) return std::string(text);
    std::string out;
    // Only a starting size: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(text.size() + 8);
    for (CodePoint cp : CodePoints(text)) append_utf8(out, cp.value);
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    // Must come before the length is chosen, so that the replacement takes the three-byte branch.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = replacement_character;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: the top four bits, then six, then six.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (CodePoint cp : CodePoints(text)) out.push_back(cp.value);
    return out;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

std::size_t code_point_count(std::string_view text) noexcept {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += decode_utf8_at(text, i).size) ++n;
    return n;
}

std::string nfd(std::string_view text) { return unicode_detail::normalize(text, true); }
std::string nfc(std::string_view text) { return unicode_detail::normalize(text, false); }

std::string to_lower(std::string_view text) { return unicode_detail::map_case(text, true); }
std::string to_upper(std::string_view text) { return unicode_detail::map_case(text, false); }

// Maps the character without any context, so a capital sigma on its own gives the ordinary small
// sigma, not the final form.
std::string to_lower(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return to_lower(std::string_view(s));
}

std::string to_upper(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return to_upper(std::string_view(s));
}

bool is_alphabetic(char32_t c) noexcept {
    return unicode_detail::is_code_point(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric(char32_t c) noexcept {
    if (!unicode_detail::is_code_point(c)) return false;
    const auto t = u_charType(static_cast<UChar32>(c));
    // Wider than the digits 0 to 9: Roman numeral characters and fractions such as U+00BD count as
    // well.
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

bool is_alphanumeric(char32_t c) noexcept { return is_alphabetic(c) || is_numeric(c); }

bool is_white_space(char32_t c) noexcept {
    return unicode_detail::is_code_point(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_uppercase(char32_t c) noexcept {
    return unicode_detail::is_code_point(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool is_lowercase(char32_t c) noexcept {
    return unicode_detail::is_code_point(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

bool is_mark(char32_t c) noexcept {
    if (!unicode_detail::is_code_point(c)) return false;
    const auto t = u_charType(static_cast<UChar32>(c));
    return t == U_NON_SPACING_MARK || t == U_COMBINING_SPACING_MARK || t == U_ENCLOSING_MARK;
}

std::string_view trim_white_space(std::string_view text) noexcept {
    // text.size() stands for "nothing found yet"; no code point starts there, so `begin` is set
    // once, at the first character that isn't white space.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        CodePoint cp = decode_utf8_at(text, i);
        if (!is_white_space(cp.value)) {
            if (begin == text.size()) begin = cp.offset;
            // Moves forward with each such character, so inner spaces stay: "  a b " ends with
            // begin 2 and end 5, giving "a b".
            end = cp.offset + cp.size;
        }
        i += cp.size;
    }
    // Reached when the text is empty or all white space.
    if (begin >= end) return text.substr(0, 0);
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    bool in_word = false;
    for (CodePoint cp : CodePoints(text)) {
        const bool space = is_white_space(cp.value);
        // A word closes at the first space after it. Further spaces find in_word false, so "a  b"
        // gives two pieces and no empty one.
        if (space && in_word) out.push_back(text.substr(start, cp.offset - start));
        if (!space && !in_word) start = cp.offset;
        in_word = !space;
    }
    // A word that runs to the end of the text has no space to close it.
    if (in_word) out.push_back(text.substr(start));
    return out;
}

std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
    std::vector<std::size_t> out{0};
    if (text.empty()) return out;
    // An ICU break iterator holds its text and position, so threads can't share one. Each thread
    // opens its own on its first non-empty text.
    static thread_local unicode_detail::GraphemeIterator iter;
    unicode_detail::Utf16Text t = unicode_detail::to_utf16_mapped(text);
    UErrorCode err = U_ZERO_ERROR;
    if (iter.it != nullptr) {
        // ICU keeps a pointer to these units and does not copy them, so `t` has to stay alive and
        // unchanged until the iteration is over.
        ubrk_setText(iter.it, t.utf16.data(), static_cast<int32_t>(t.utf16.size()), &err);
    }
    if (iter.it == nullptr || U_FAILURE(err)) {
        // Without break rules, each code point is its own cluster.
        for (CodePoint cp : CodePoints(text)) out.push_back(cp.offset + cp.size);
        return out;
    }
    // Positions come in UTF-16 units and go through the map to bytes. "e" plus U+0301 is two units
    // and three bytes: the one break at unit 2 becomes byte 3, giving {0, 3}.
    for (int32_t b = ubrk_next(iter.it); b != UBRK_DONE; b = ubrk_next(iter.it)) {
        out.push_back(t.map[static_cast<std::size_t>(b)]);
    }
    ubrk_setText(iter.it, nullptr, 0, &err);  // do not keep a pointer to freed text
    // Keeps the promise that the last entry is the text's size, on which graphemes relies to cover
    // all bytes.
    if (out.back() != text.size()) out.push_back(text.size());
    return out;
}

std::vector<std::string_view> graphemes(std::string_view text) {
    std::vector<std::size_t> b = grapheme_boundaries(text);
    std::vector<std::string_view> out;
    // The boundary list always holds at least the 0, so this can't wrap below zero.
    out.reserve(b.size() - 1);
    for (std::size_t i = 0; i + 1 < b.size(); ++i) out.push_back(text.substr(b[i], b[i + 1] - b[i]));
    return out;
}

std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset) {
    std::vector<std::size_t> b = grapheme_boundaries(text);
    // Finds the first boundary at or after `offset`; the one before it is strictly smaller. With
    // {0, 1, 4}, offsets 2 and 4 both give 1. The whole text is segmented on each call.
    auto it = std::lower_bound(b.begin(), b.end(), offset);
    if (it == b.begin()) return 0;
    return *std::prev(it);
}

std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset) {
    std::vector<std::size_t> b = grapheme_boundaries(text);
    // Finds the first boundary strictly greater: with {0, 1, 4}, offset 1 gives 4, and offset 4
    // finds none.
    auto it = std::upper_bound(b.begin(), b.end(), offset);
    if (it == b.end()) return text.size();
    return *it;
}

}  // namespace base
