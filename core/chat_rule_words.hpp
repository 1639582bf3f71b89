#pragma once
// Word tests shared by the rule parser's source files. The phrases they look for are lower-case
// ASCII constants, so they skip the folding has_word does for arbitrary input.

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/chat.hpp"

namespace core::chat_rule_words {

using Words = std::initializer_list<std::string_view>;

// Whole word or phrase of prepared text.
inline bool has(std::string_view p, std::string_view w) {
    if (w.empty()) return false;
    for (auto at = p.find(w); at != std::string_view::npos; at = p.find(w, at + 1)) {
        const std::size_t end = at + w.size();
        if (at > 0 && p[at - 1] == ' ' && end < p.size() && p[end] == ' ') return true;
    }
    return false;
}

inline bool any(std::string_view p, Words words) {
    return std::ranges::any_of(words, [&](std::string_view w) { return has(p, w); });
}

inline bool any(std::string_view p, std::span<const std::string_view> words) {
    return std::ranges::any_of(words, [&](std::string_view w) { return has(p, w); });
}

inline bool stem(std::string_view p, Words stems) { return has_stem(p, std::span(stems.begin(), stems.size())); }

inline bool is_one(std::string_view w, Words list) { return std::ranges::find(list, w) != list.end(); }

inline ChatStep make(ChatAction a, std::optional<double> v = std::nullopt, std::string s = {}) {
    return ChatStep{a, v, std::move(s)};
}

// A change said to be small ("a bit louder", "slightly darker"): half the usual amount, or less.
inline bool said_a_bit(std::string_view p) { return any(p, {"a bit", "a little", "slightly", "somewhat"}); }

// A span said as what is left out of the rest ("cut everything except the first 15 seconds", "remove
// everything after the first 10 seconds"): cutting it keeps the span, keeping it cuts the span.
inline bool span_left_out(std::string_view p) {
    return any(p, {"except", "apart from", "other than", "outside", "everything but", "anything but", "after the first",
                   "after first", "before the last", "before last"});
}

// The 24 words that make a clause or a request say what not to do.
inline constexpr std::string_view negation_words[] = {
    "dont",  "do not", "never",  "not",     "without",  "instead of", "except",     "unless",
    "no",    "stop",   "cancel", "wont",    "shouldnt", "doesnt",     "didnt",      "isnt",
    "arent", "cant",   "cannot", "wouldnt", "havent",   "hasnt",      "never mind", "nevermind"};

}  // namespace core::chat_rule_words
