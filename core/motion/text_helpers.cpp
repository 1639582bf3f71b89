/*
 * Reads one timed word strictly from JSON, and strips quotes, punctuation and white space from the
 * ends of a phrase. The word reader gives nothing at the first missing or wrongly typed field,
 * while the phrase trimmer walks whole UTF-8 code points inward from both ends.
 */
#include "core/motion/text_helpers.hpp"

#include "base/unicode.hpp"

namespace core {

namespace text_helpers_detail {

bool is_trimmed(char32_t c) {
    switch (c) {
    case U'"':
    case U'\'':
    case U',':
    case U'.':
    case U':':
    case U'\u201C':
    case U'\u201D': return true;
    default: return base::is_white_space(c);
    }
}

// A number written as a JSON string is not converted; it counts as missing.
std::optional<double> number_of(const JsonObject& o, std::string_view key) {
    const JsonValue* v = o.find(key);
    if (v == nullptr || !v->is_number()) return std::nullopt;
    return v->as_double();
}

}  // namespace text_helpers_detail

std::optional<WordEntry> read_word_entry(const JsonValue& value) {
    const JsonObject* o = value.if_object();
    if (o == nullptr) return std::nullopt;
    const JsonValue* text = o->find("text");
    if (text == nullptr || !text->is_string()) return std::nullopt;
    WordEntry entry;
    // Trimmed before the emptiness test below, so a text of white space alone is refused too.
    entry.text = std::string(base::trim_white_space(text->as_string()));
    const std::optional<double> start = text_helpers_detail::number_of(*o, "start");
    if (!start) return std::nullopt;
    const std::optional<double> end = text_helpers_detail::number_of(*o, "end");
    if (!end) return std::nullopt;
    if (entry.text.empty()) return std::nullopt;
    entry.start = *start;
    entry.end = *end;
    return entry;
}

// Returns a view into the caller's text, which must outlive it. “Hi.” loses the opening mark, then
// the closing mark, then the full stop, leaving Hi. A phrase made up only of such marks gives an
// empty view.
std::string_view trim_phrase(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const base::CodePoint c = base::decode_utf8_at(text, begin);
        if (!text_helpers_detail::is_trimmed(c.value)) break;
        begin += c.size;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point (continuation bytes are 10xxxxxx).
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const base::CodePoint c = base::decode_utf8_at(text, start);
        // If the decoded code point does not end exactly at `end`, the step back did not land on
        // one whole code point, and trimming stops rather than cut through it.
        if (c.offset + c.size != end || !text_helpers_detail::is_trimmed(c.value)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace core
