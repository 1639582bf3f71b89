#pragma once
// Two small text helpers: one timed word of a transcript read from its JSON object, and the trimming of
// typed phrases. Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace core {

struct WordEntry {
    std::string text;  // trimmed of white space, never empty
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const WordEntry&, const WordEntry&) = default;
};

// {"text": non-blank string, "start": number, "end": number, ...}; none for anything else. The times are
// taken as they are (no order or sign check).
[[nodiscard]] std::optional<WordEntry> read_word_entry(const JsonValue& value);

// The text without Unicode white space and the marks " ' , . : “ ” at either end; inner characters kept.
[[nodiscard]] std::string_view trim_phrase(std::string_view text);

}  // namespace core
