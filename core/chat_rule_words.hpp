#pragma once
// Word tests shared by the rule parser's source files. The phrases they look for are lower-case
// ASCII constants, so they skip the folding has_word does for arbitrary input.

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// "pehle 15 sec chahiye baaki hata do", "first 10 seconds only, delete the rest", "pehle 10 second ke baad ka sab":
// the rest said beside a span, or the time after the first seconds (before the last), is what the cut takes. A rest
// counted from a time ("cut the rest after 20 seconds") is that time's side, read as such.
inline bool rest_beside_a_span(std::string_view p) {
    std::vector<std::string_view> w;
    for (std::size_t at = 0; at < p.size();) {
        const std::size_t end = std::min(p.find(' ', at), p.size());
        if (end > at) w.push_back(p.substr(at, end - at));
        at = end + 1;
    }
    const auto a_count = [](std::string_view x) {
        return !x.empty() && std::ranges::all_of(x, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    };
    for (std::size_t i = 0; i + 3 < w.size(); ++i)
        if (a_count(w[i + 1]) && is_one(w[i + 2], {"s", "sec", "secs", "second", "seconds"}) &&
            ((w[i] == "first" && w[i + 3] == "after") || (w[i] == "last" && w[i + 3] == "before")))
            return true;
    if (any(p, {"after", "before"})) return false;
    // The rest is what is cut when a cutting verb is said next to it ("delete the rest", "baaki sab hata do").
    const auto cutting = [](std::string_view x) {
        return is_one(x, {"remove", "delete", "cut", "trim", "chop", "drop", "erase"});
    };
    const auto between = [](std::string_view x) { return is_one(x, {"the", "all", "everything", "of"}); };
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] != "rest") continue;
        // Verb last ("baaki hata do" reads "rest remove") or first ("delete the rest").
        std::size_t after = i + 1;
        while (after < w.size() && between(w[after])) ++after;
        if (after < w.size() && cutting(w[after])) return true;
        // Said first, the cutting verb's rest ends the request; a rest followed by more words may be another verb's.
        if (after < w.size() && !is_one(w[after], {"video", "clip", "please"})) continue;
        for (std::size_t k = i; k > 0 && k + 3 > i; --k) {
            if (cutting(w[k - 1])) return true;
            if (!between(w[k - 1])) break;
        }
    }
    return false;
}

// A span said as what is left out of the rest ("cut everything except the first 15 seconds", "remove
// everything after the first 10 seconds"): cutting it keeps the span, keeping it cuts the span.
inline bool span_left_out(std::string_view p) {
    return any(p, {"except", "apart from", "other than", "outside", "everything but", "anything but", "after the first",
                   "after first", "before the last", "before last"}) ||
           rest_beside_a_span(p);
}

// The 24 words that make a clause or a request say what not to do.
inline constexpr std::string_view negation_words[] = {
    "dont",  "do not", "never",  "not",     "without",  "instead of", "except",     "unless",
    "no",    "stop",   "cancel", "wont",    "shouldnt", "doesnt",     "didnt",      "isnt",
    "arent", "cant",   "cannot", "wouldnt", "havent",   "hasnt",      "never mind", "nevermind"};

}  // namespace core::chat_rule_words
