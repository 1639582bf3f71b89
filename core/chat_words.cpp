#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/json.hpp"

namespace core {

namespace chat_words_detail {

bool kept(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' || c == '.';
    if ((c >= 0x900 && c <= 0x903) || (c >= 0x93A && c <= 0x94F) || c == 0x962 || c == 0x963) return true;
    return (c >= 0xAA && base::is_alphabetic(c)) || (c >= 0xB2 && base::is_numeric(c));
}

bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace chat_words_detail

std::string fold_text(std::string_view text) {
    // The reading folds the tables' words and phrases again and again for every clause and reference
    // it tries: each short text is folded once a thread, and the memory stays bounded by starting
    // over past a size no table reaches.
    thread_local std::unordered_map<std::string, std::string, detail::JsonKeyHash, std::equal_to<>> folded;
    const bool held = text.size() <= 64;  // table words and phrases; a whole request is folded as it comes
    if (held) {
        if (const auto it = folded.find(text); it != folded.end()) return it->second;
        if (folded.size() > 8192) folded.clear();
    }
    std::string out;
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // ASCII folds to itself lower-cased, without the Unicode round trip.
        out = std::string(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    } else {
        out = base::nfd(base::to_lower(text));
    }
    if (held) folded.emplace(std::string(text), out);
    return out;
}

std::string prepare_text(std::string_view text) {
    const std::string folded = fold_text(text);
    const std::u32string chars = base::decode_utf8(folded);
    std::string out = " ";
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U'\'' || c == U'\u2019') continue;
        const bool time_colon = c == U':' && i > 0 && i + 1 < chars.size() &&
                                chat_words_detail::ascii_digit(chars[i - 1]) &&
                                chat_words_detail::ascii_digit(chars[i + 1]);
        // A minus sign before a number ("exposure -20") is kept; a dash between numbers is not.
        const bool minus =
            c == U'-' && out.back() == ' ' && i + 1 < chars.size() && chat_words_detail::ascii_digit(chars[i + 1]);
        if (c == U'&') {
            // "black & white", "mute it & fade it out": the sign is the word.
            out += out.back() == ' ' ? "and " : " and ";
        } else if (time_colon || minus || chat_words_detail::kept(c)) {
            base::append_utf8(out, c);
        } else if (out.back() != ' ') {
            out += ' ';
        }
    }
    if (out.back() != ' ') out += ' ';
    return out;
}

bool has_word(std::string_view prepared, std::string_view word) {
    return prepared.find(" " + fold_text(word) + " ") != std::string_view::npos;
}

bool has_stem(std::string_view prepared, std::span<const std::string_view> stems) {
    std::vector<std::string> folded;
    folded.reserve(stems.size());
    for (std::string_view s : stems) folded.push_back(fold_text(s));
    std::size_t start = 0;
    while (start <= prepared.size()) {
        const auto space = prepared.find(' ', start);
        const std::string_view piece = prepared.substr(start, space == std::string_view::npos ? space : space - start);
        if (!piece.empty())
            for (const std::string& stem : folded)
                if (piece.starts_with(stem)) return true;
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return false;
}

bool has_says_word(std::string_view prepared) {
    for (std::string_view w : {"says", "saying", "reads", "say", "read", "that says"})
        if (has_word(prepared, w)) return true;
    return false;
}

bool is_usable_text(std::string_view text) {
    const std::string prepared = prepare_text(text);
    const std::string_view t = base::trim_white_space(prepared);
    if (t.empty() || t == "it" || t == "something" || t == "this" || t == "that" || t == "text") return false;
    if (has_word(prepared, "and then") || has_word(prepared, "then") || has_word(prepared, "also")) return false;
    return base::code_point_count(t) >= 2;
}

bool targets_clip(std::string_view prepared) {
    std::string copy(prepared);
    for (std::string_view phrase : {"this video", "the video", "this movie", "the movie", "this project", "the project",
                                    "whole video", "entire video"}) {
        for (auto at = copy.find(phrase); at != std::string::npos; at = copy.find(phrase, at + 1))
            copy.replace(at, phrase.size(), " ");
    }
    for (std::string_view w : {"clip", "clips", "shot", "shots", "this", "that", "it", "its", "selected", "selection",
                               "one", "every", "each"})
        if (has_word(copy, w)) return true;
    return false;
}

}  // namespace core
