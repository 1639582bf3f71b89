#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/json.hpp"
#include "core/chat/request_words.hpp"

namespace core {

namespace chat_words_detail {

bool kept(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' || c == '.';
    if ((c >= 0x900 && c <= 0x903) || (c >= 0x93A && c <= 0x94F) || c == 0x962 || c == 0x963) return true;
    return (c >= 0xAA && base::is_alphabetic(c)) || (c >= 0xB2 && base::is_numeric(c));
}

bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// A Devanagari word as people spell it apart: no nukta, a long vowel as its short one, a candrabindu as
// an anusvara, and an English or a Hindi plural ("क्लिप्स", "कैप्शंस", "क्लिपें") as its one.
std::u32string spelling_of_a_noun(std::u32string_view w) {
    std::u32string k;
    for (char32_t c : w) {
        if (c == 0x93C) continue;
        k += c == 0x940 ? 0x93F : c == 0x942 ? 0x941 : c == 0x908 ? 0x907 : c == 0x90A ? 0x909 : c == 0x901 ? 0x902 : c;
    }
    if (k.size() > 3 && k.ends_with(U"\u0902\u0938")) k.replace(k.size() - 2, 2, U"\u0928");
    else if (k.size() > 3 && k.ends_with(U"\u094D\u0938")) k.resize(k.size() - 2);
    // Hindi's own plural on the English noun ("क्लिपें", "क्लिपों", "कैप्शनों") is its one too.
    else if (k.size() > 4 && (k.ends_with(U"\u0947\u0902") || k.ends_with(U"\u094B\u0902"))) k.resize(k.size() - 2);
    return k;
}

// The nouns of things in the project (the clip, the title, the music, the captions, the video) in the
// tables' own spelling, so that every reader of the request knows "क्लीप" or "कैप्शंस" as the word it has.
std::string with_nouns_spelled_as_the_tables(std::string prepared) {
    static const std::unordered_map<std::u32string, std::string> nouns = [] {
        std::unordered_map<std::u32string, std::string> out;
        const auto add = [&](std::string_view noun) {
            const std::u32string text = base::decode_utf8(noun);
            if (text.empty() || text.front() < 0x900 || text.front() > 0x97F ||
                noun.find(' ') != std::string_view::npos)
                return;
            out.emplace(spelling_of_a_noun(base::decode_utf8(base::nfd(std::string(noun)))),
                        base::nfd(std::string(noun)));
        };
        for (std::string_view noun : request_words::clip_nouns) add(noun);
        for (const request_words::KindWords& kind : request_words::kinds)
            for (std::string_view noun : kind.words) add(noun);
        add("\u0935\u0940\u0921\u093F\u092F\u094B");
        return out;
    }();
    if (prepared.find('\xE0') == std::string::npos) return prepared;
    std::string out;
    for (std::string_view w : base::split_white_space(prepared)) {
        const auto found = nouns.find(spelling_of_a_noun(base::decode_utf8(w)));
        out.append(" ").append(found == nouns.end() ? w : std::string_view(found->second));
    }
    return out + " ";
}

// The English nouns of the project's things mistyped by two letters swapped or one doubled ("muisc", "captoins",
// "tittle") as their own spelling; such slips make no other word. The words framed by blanks.
std::string with_nouns_spelled_right(const std::string& prepared) {
    static constexpr std::string_view nouns[] = {"music", "captions", "subtitles", "title", "video", "voiceover"};
    const auto slip_of = [](std::string_view w, std::string_view noun) {
        if (w.size() == noun.size() && w != noun) {
            for (std::size_t i = 0; i + 1 < noun.size(); ++i) {
                std::string v(noun);
                std::swap(v[i], v[i + 1]);
                if (w == v) return true;
            }
        }
        if (w.size() == noun.size() + 1)
            for (std::size_t i = 0; i < noun.size(); ++i)
                if (w.substr(0, i + 1) == noun.substr(0, i + 1) && w.substr(i + 1) == noun.substr(i)) return true;
        return false;
    };
    std::string out;
    bool changed = false;
    for (std::string_view w : base::split_white_space(prepared)) {
        const auto noun = std::ranges::find_if(nouns, [&](std::string_view n) { return slip_of(w, n); });
        out.append(" ").append(noun == std::end(nouns) ? w : *noun);
        changed = changed || noun != std::end(nouns);
    }
    return changed ? out + " " : prepared;
}

// "clip2", "shot3": a clip's number typed onto its noun is the noun and the number, as every reader of a clip reads
// them. The words framed by blanks.
std::string with_clip_numbers_apart(const std::string& prepared) {
    std::string out;
    bool changed = false;
    for (std::string_view w : base::split_white_space(prepared)) {
        const std::size_t digits = w.find_first_of("0123456789");
        const std::string_view noun = w.substr(0, digits);
        const bool joined = digits != std::string_view::npos && (noun == "clip" || noun == "shot") &&
                            w.size() - digits <= 2 &&
                            w.find_first_not_of("0123456789", digits) == std::string_view::npos;
        out.append(" ").append(noun);
        if (joined) out.append(" ").append(w.substr(digits));
        else out.append(w.substr(noun.size()));
        changed = changed || joined;
    }
    return changed ? out + " " : prepared;
}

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
        if (c == U'\'' || c == U'\u2019') {
            // A thing's possessive is the thing ("the music's volume", "the second clip's speed"); the 's of a
            // word said short ("it's", "what's", "let's") stays on it, as the readers know those words.
            const bool s_ends =
                i + 1 < chars.size() && (chars[i + 1] == U's' || chars[i + 1] == U'S') &&
                (i + 2 == chars.size() || !chat_words_detail::kept(chars[i + 2]) || chars[i + 2] == U'.');
            const std::size_t word_at = out.rfind(' ') + 1;
            static constexpr std::string_view said_short[] = {"it",    "let", "that",  "what",    "there", "here",
                                                              "where", "who", "he",    "she",     "how",   "when",
                                                              "why",   "one", "thats", "everyone"};
            if (s_ends && word_at < out.size() &&
                std::ranges::find(said_short, std::string_view(out).substr(word_at)) == std::end(said_short))
                ++i;
            continue;
        }
        const bool time_colon = c == U':' && i > 0 && i + 1 < chars.size() &&
                                chat_words_detail::ascii_digit(chars[i - 1]) &&
                                chat_words_detail::ascii_digit(chars[i + 1]);
        // A minus sign before a number ("exposure -20") is kept; a dash between numbers is not.
        const bool minus =
            c == U'-' && out.back() == ' ' && i + 1 < chars.size() && chat_words_detail::ascii_digit(chars[i + 1]);
        if (c == U'+' && out.back() == ' ' && i + 1 < chars.size() && chat_words_detail::ascii_digit(chars[i + 1])) {
            // A plus sign before a number ("volume +20%") says a rise by it.
            out += "up ";
        } else if (c == U'&') {
            // "black & white", "mute it & fade it out": the sign is the word.
            out += out.back() == ' ' ? "and " : " and ";
        } else if (time_colon || minus || chat_words_detail::kept(c)) {
            base::append_utf8(out, c);
        } else if (out.back() != ' ') {
            out += ' ';
        }
    }
    if (out.back() != ' ') out += ' ';
    return chat_words_detail::with_nouns_spelled_as_the_tables(
        chat_words_detail::with_nouns_spelled_right(chat_words_detail::with_clip_numbers_apart(out)));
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
