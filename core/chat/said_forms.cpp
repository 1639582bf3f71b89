#include "core/chat/said_forms.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include <utility>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"

namespace core {

using chat_rule_words::any;
using chat_rule_words::has;

std::optional<std::vector<ChatStep>> fade_both_ways(std::string_view request) {
    if (english_form(request)) return std::nullopt;
    const std::string p = prepare_text(request);
    if (!any(p, {"fade", "fades"}) || any(p, chat_rule_words::negation_words)) return std::nullopt;
    // "in and out" says both ways; "in" or "out" alone is one way, which the parser reads.
    const bool both = any(p, {"in and out", "in n out", "in out"});
    if (!both && any(p, {"in", "out"})) return std::nullopt;
    // A way said in other words, a part of the thing, a look, a transition, a change of a fade it has, a thing a
    // fade is no step of, more than one ask, or a question.
    static constexpr std::string_view other_meanings[] = {
        "into",      "away",     "black",      "white",       "to grey", "to gray",  "from",       "between", "under",
        "through",   "halfway",  "across",     "during",      "while",   "colour",   "color",      "colours", "colors",
        "look",      "filter",   "transition", "transitions", "opacity", "cross",    "crossfade",  "start",   "starts",
        "beginning", "begin",    "end",        "ends",        "ending",  "off",      "remove",     "delete",  "take",
        "longer",    "shorter",  "quicker",    "slower",      "faster",  "snappier", "extend",     "title",   "text",
        "caption",   "captions", "subtitle",   "subtitles",   "words",   "logo",     "sticker",    "before",  "after",
        "where",     "when",     "if",         "each",        "every",   "all",      "everything", "clips",   "both",
        "then",      "also",     "too",        "and",         "or",      "effect",   "why",        "how",     "what",
        "should",    "would",    "could",      "did",         "was",     "is",       "are"};
    std::string rest = p;
    for (const std::string_view w : {" in and out ", " in n out ", " in out "})
        if (const std::size_t at = rest.find(w); both && at != std::string::npos)
            rest = rest.substr(0, at) + " " + rest.substr(at + w.size());
    if (any(rest, other_meanings)) return std::nullopt;
    // A length is said after "over" or "for"; a number before it names the thing ("fade clip 3").
    std::string_view length = " fade ";
    for (const std::string_view w : {" over ", " for "})
        if (const std::size_t at = p.rfind(w); at != std::string::npos) length = std::string_view(p).substr(at);
    return std::vector<ChatStep>{fade_step(ChatAction::FadeIn, length), fade_step(ChatAction::FadeOut, length)};
}

namespace {

// Words a person gives as a name: quoted, or each capitalised but the small joining words, one of them at least.
std::optional<std::string> given_as_a_name(std::string_view words, bool any_words) {
    std::string_view w = base::trim_white_space(words);
    while (!w.empty() && (w.back() == '.' || w.back() == '!' || w.back() == '?')) w.remove_suffix(1);
    for (const std::string_view tail : {" instead", " please", " pls", " now"})
        if (w.size() > tail.size() && base::to_lower(w.substr(w.size() - tail.size())) == tail)
            w.remove_suffix(tail.size());
    w = base::trim_white_space(w);
    const auto quoted = [&](char open, char close) { return w.size() > 2 && w.front() == open && w.back() == close; };
    if (quoted('"', '"') || quoted('\'', '\'')) w = w.substr(1, w.size() - 2);
    else if (w.size() > 6 && w.starts_with("\u201c") && w.ends_with("\u201d")) w = w.substr(3, w.size() - 6);
    else if (!any_words) {
        bool capital = false;
        for (const std::string_view word : base::split_white_space(w)) {
            const auto c = static_cast<unsigned char>(word.front());
            if (std::isupper(c)) capital = true;
            else if (!std::isdigit(c) && !chat_rule_words::is_one(word, {"a", "an", "the", "of", "and", "at", "in",
                                                                         "on", "with", "for", "to", "&", "my", "is"}))
                return std::nullopt;
        }
        if (!capital) return std::nullopt;
    }
    std::string text(base::trim_white_space(w));
    if (!is_usable_text(text)) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> title_words_in_a_frame(std::string_view request) {
    // English typed in ASCII; curly quotes may hold the words.
    const bool ascii = std::ranges::none_of(request, [](char c) { return (c & 0x80) != 0; });
    if (english_form(request) || (!ascii && request.find("\u201c") == std::string_view::npos)) return std::nullopt;
    const std::string lower = base::to_lower(request);
    if (any(prepare_text(request), chat_rule_words::negation_words)) return std::nullopt;
    // The title named alone before a colon: what follows is its words ("title text: Carbonara 101").
    static constexpr std::string_view heads[] = {
        "title:", "title text:", "title words:", "heading:", "the title:", "new title:", "title wording:"};
    for (const std::string_view head : heads)
        if (lower.starts_with(head)) return given_as_a_name(request.substr(head.size()), true);
    // The title made to be, show or display its words, or a wording verb's "as".
    static constexpr std::string_view shown[] = {"title to be ",
                                                 "title should be ",
                                                 "title needs to be ",
                                                 "title has to be ",
                                                 "title must be ",
                                                 "title to show ",
                                                 "title show ",
                                                 "title should show ",
                                                 "title to display ",
                                                 "title display ",
                                                 "title should display ",
                                                 "heading to be ",
                                                 "heading should be ",
                                                 "heading show ",
                                                 "heading to show ",
                                                 "reword the title as ",
                                                 "rewrite the title as ",
                                                 "retitle it as ",
                                                 "swap the title for ",
                                                 "swap the title wording for ",
                                                 "swap the title text for ",
                                                 "change the title wording to ",
                                                 "change the title wording for "};
    for (const std::string_view frame : shown)
        if (const std::size_t at = lower.find(frame); at != std::string::npos) {
            const bool wording = frame.starts_with("re") || frame.find("wording") != std::string_view::npos;
            return given_as_a_name(request.substr(at + frame.size()), wording);
        }
    // "put Best Lasagna as the title", "use 'Dinner' as the heading".
    for (const std::string_view tail : {" as the title", " as the heading", " as title"})
        if (const std::size_t at = lower.find(tail); at != std::string::npos) {
            std::string_view head = request.substr(0, at);
            const std::size_t space = head.find(' ');
            if (space == std::string_view::npos) return std::nullopt;
            if (!chat_rule_words::is_one(lower.substr(0, space), {"put", "use", "set", "make", "have", "write"}))
                return std::nullopt;
            return given_as_a_name(head.substr(space + 1), false);
        }
    return std::nullopt;
}

std::optional<std::string> multiple_as_comparative(std::string_view request) {
    if (english_form(request)) return std::nullopt;
    const std::string p = prepare_text(request);
    static constexpr std::pair<std::string_view, double> multiples[] = {
        {"twice", 2},  {"double", 2},     {"two times", 2}, {"three times", 3}, {"triple", 3},
        {"thrice", 3}, {"four times", 4}, {"quadruple", 4}, {"half", 0.5}};
    // What is measured, said as an equal's adjective or as its quantity, with its two comparatives.
    struct Measure {
        std::string_view said;
        std::string_view more, less;
    };
    static constexpr Measure measures[] = {{"as loud", "louder", "quieter"},  {"the volume", "louder", "quieter"},
                                           {"volume", "louder", "quieter"},   {"as big", "bigger", "smaller"},
                                           {"as large", "bigger", "smaller"}, {"the size", "bigger", "smaller"},
                                           {"size", "bigger", "smaller"}};
    for (const auto& [multiple, k] : multiples)
        for (const Measure& m : measures) {
            const std::string said = " " + std::string(multiple) + " " + std::string(m.said) + " ";
            const std::size_t at = p.find(said);
            if (at == std::string::npos) continue;
            // Measured against another thing ("half as loud as the voice", "twice the size of the title"): no
            // multiple of its own.
            const std::string rest = p.substr(at + said.size());
            if (rest.starts_with("as ") || rest.starts_with("of ") || rest.starts_with("than ")) return std::nullopt;
            const std::string comparative =
                k > 1 ? fmt::format("{} times {}", k, m.more) : fmt::format("50% {}", m.less);
            return p.substr(0, at) + " " + comparative + " " + rest;
        }
    return std::nullopt;
}

}  // namespace core
