#pragma once
// Unicode text helpers. Text is UTF-8 in and UTF-8 out. Bytes that are not valid UTF-8 read as
// U+FFFD (one replacement per maximal ill-formed subsequence, the same rule browsers use), so no
// function here fails or throws. Case mapping always uses the root locale: the result never depends
// on the machine's language settings.
//
// Every function is safe to call from any thread at the same time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

inline constexpr char32_t replacement_character = U'\uFFFD';

// One decoded code point and the bytes it came from.
struct CodePoint {
    char32_t value = 0;      // U+FFFD for an ill-formed sequence
    std::size_t offset = 0;  // byte offset of its first byte in the text
    std::size_t size = 0;    // number of bytes it spans (1 to 4)
};

// Decodes the code point that starts at `offset` (which must be < text.size()).
[[nodiscard]] CodePoint decode_utf8_at(std::string_view text, std::size_t offset) noexcept;

// Forward range over the code points of a UTF-8 text: `for (CodePoint c : CodePoints(text))`.
// The text must outlive the range.
class CodePoints {
public:
    class iterator {
    public:
        using value_type = CodePoint;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(std::string_view text, std::size_t offset) noexcept : text_(text), offset_(offset) { load(); }
        CodePoint operator*() const noexcept { return current_; }
        iterator& operator++() noexcept {
            offset_ += current_.size;
            load();
            return *this;
        }
        iterator operator++(int) noexcept {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const noexcept { return offset_ == other.offset_; }

    private:
        void load() noexcept {
            if (offset_ < text_.size()) current_ = decode_utf8_at(text_, offset_);
            else current_ = CodePoint{0, text_.size(), 0};
        }
        std::string_view text_;
        std::size_t offset_ = 0;
        CodePoint current_;
    };

    explicit CodePoints(std::string_view text) noexcept : text_(text) {}
    iterator begin() const noexcept { return iterator(text_, 0); }
    iterator end() const noexcept { return iterator(text_, text_.size()); }

private:
    std::string_view text_;
};

// True when the whole text is well-formed UTF-8 (no surrogates, no overlongs, nothing above U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;
// The text with every ill-formed sequence replaced by U+FFFD; valid text comes back unchanged.
[[nodiscard]] std::string to_valid_utf8(std::string_view text);
// Appends the UTF-8 form of `c`; surrogates and values above U+10FFFF append U+FFFD.
void append_utf8(std::string& out, char32_t c);
[[nodiscard]] std::u32string decode_utf8(std::string_view text);
[[nodiscard]] std::string encode_utf8(std::u32string_view text);
// Number of code points (ill-formed sequences count as one U+FFFD each).
[[nodiscard]] std::size_t code_point_count(std::string_view text) noexcept;

// Canonical decomposition (NFD) and canonical composition (NFC).
[[nodiscard]] std::string nfd(std::string_view text);
[[nodiscard]] std::string nfc(std::string_view text);

// Full case mapping in the root locale: one character may become several ("ß" upper-cases to "SS",
// "İ" lower-cases to "i" + U+0307), and a final capital sigma lower-cases to "ς".
[[nodiscard]] std::string to_lower(std::string_view text);
[[nodiscard]] std::string to_upper(std::string_view text);
// The full mapping of a single code point, as UTF-8.
[[nodiscard]] std::string to_lower(char32_t c);
[[nodiscard]] std::string to_upper(char32_t c);

// Character properties. Values that are not code points answer false.
[[nodiscard]] bool is_alphabetic(char32_t c) noexcept;    // property Alphabetic
[[nodiscard]] bool is_numeric(char32_t c) noexcept;       // general category Nd, Nl or No
[[nodiscard]] bool is_alphanumeric(char32_t c) noexcept;  // is_alphabetic || is_numeric
[[nodiscard]] bool is_white_space(char32_t c) noexcept;   // property White_Space
[[nodiscard]] bool is_uppercase(char32_t c) noexcept;     // property Uppercase
[[nodiscard]] bool is_lowercase(char32_t c) noexcept;     // property Lowercase
[[nodiscard]] bool is_mark(char32_t c) noexcept;          // general category Mn, Mc or Me

// The text without Unicode white space at both ends (a view into `text`).
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;
// The pieces between runs of Unicode white space; empty pieces are dropped.
[[nodiscard]] std::vector<std::string_view> split_white_space(std::string_view text);

// Extended grapheme cluster boundaries (UAX #29) as byte offsets: 0, each inner boundary, and
// text.size(); an empty text gives {0}. Boundaries always fall on code point starts.
[[nodiscard]] std::vector<std::size_t> grapheme_boundaries(std::string_view text);
// The clusters themselves, as views into `text`.
[[nodiscard]] std::vector<std::string_view> graphemes(std::string_view text);
// The last boundary strictly before `offset` (0 when there is none), and the first strictly after it
// (text.size() when there is none). `offset` may be anywhere in 0..text.size().
[[nodiscard]] std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset);
[[nodiscard]] std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset);

}  // namespace base
