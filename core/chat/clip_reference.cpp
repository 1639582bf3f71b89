#include "core/chat/clip_reference.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat_rules.hpp"

namespace core {

namespace clip_reference_detail {

using Words = std::span<const std::string_view>;

// The words for a clip, and those that join a place word to it ("pehli wali clip").
constexpr std::string_view clip_nouns[] = {"clip", "shot", "\u0915\u094D\u0932\u093F\u092A"};
constexpr std::string_view joiners[] = {"",     "wali", "wala", "vali", "vala", "\u0935\u093E\u0932\u0940",
                                        "\u0935\u093E\u0932\u093E", "\u0935\u093E\u0932\u0947"};

constexpr std::string_view seconds_words[] = {"s",      "sec",    "secs",   "second", "seconds",
                                              "\u0938\u0947\u0915\u0902\u0921", "\u0938\u0947\u0915\u0947\u0902\u0921",
                                              "\u0938\u0947\u0915\u0923\u094D\u0921", "\u0938\u0948\u0915\u0902\u0921",
                                              "sekand", "sekund"};
// What ties a time to the clip: "at 10 seconds", "10 second pe", "10 सेकंड वाली".
constexpr std::string_view time_before[] = {"at"};
constexpr std::string_view time_after[] = {"pe",   "par",  "wali", "wala", "vali", "vala",
                                           "\u092A\u0930", "\u092A\u0947", "\u0935\u093E\u0932\u0940",
                                           "\u0935\u093E\u0932\u093E", "\u0935\u093E\u0932\u0947"};

constexpr std::string_view last_words[] = {"last", "final", "aakhri", "akhri", "aakhiri", "akhiri", "antim",
                                           "\u0906\u0916\u093F\u0930\u0940", "\u0906\u0916\u093C\u093F\u0930\u0940",
                                           "\u0905\u0902\u0924\u093F\u092E"};
constexpr std::string_view first_words[] = {"first", "1st", "pehli", "pehla", "pahli", "pahla",
                                            "\u092A\u0939\u0932\u0940", "\u092A\u0939\u0932\u093E"};
constexpr std::string_view next_words[] = {"next", "agli", "agla", "\u0905\u0917\u0932\u0940", "\u0905\u0917\u0932\u093E"};
constexpr std::string_view previous_words[] = {"previous", "prior", "pichli", "pichla",
                                               "\u092A\u093F\u091B\u0932\u0940", "\u092A\u093F\u091B\u0932\u093E"};
struct Ordinal {
    std::array<std::string_view, 8> words;
    double n;
};
constexpr Ordinal ordinals[] = {
    {{"second", "2nd", "doosri", "dusri", "doosra", "dusra", "\u0926\u0942\u0938\u0930\u0940", "\u0926\u0942\u0938\u0930\u093E"}, 2},
    {{"third", "3rd", "teesri", "tisri", "teesra", "tisra", "\u0924\u0940\u0938\u0930\u0940", "\u0924\u0940\u0938\u0930\u093E"}, 3},
    {{"fourth", "4th", "chauthi", "chautha", "\u091A\u094C\u0925\u0940", "\u091A\u094C\u0925\u093E", "", ""}, 4},
    {{"fifth", "5th", "paanchvi", "panchvi", "\u092A\u093E\u0902\u091A\u0935\u0940\u0902", "\u092A\u093E\u0901\u091A\u0935\u0940\u0902",
      "\u092A\u093E\u0902\u091A\u0935\u0940", ""},
     5},
    {{"sixth", "6th", "chhathi", "chhati", "\u091B\u0920\u0940", "\u091B\u0920\u093E", "", ""}, 6},
};

// A clip named in ways the step language has no selector for: a place past the sixth, counted from
// the end, in the middle, by its length or by what it shows.
constexpr std::string_view unread_phrases[] = {
    "second last", "second to last", "last but one", "one before last", "before the last", "penultimate",
    "seventh", "eighth", "ninth", "tenth", "7th", "8th", "9th", "10th", "middle", "beech", "\u092C\u0940\u091A",
    "longest", "shortest", "biggest", "smallest", "lambi", "chhoti", "\u0932\u0902\u092C\u0940", "\u091B\u094B\u091F\u0940",
    "clip with", "clip where", "clip that has", "clip which", "clip of", "shot with", "shot of", "jisme", "jismein",
    "clip at the end", "clip at the start", "clip at the beginning",
    "\u091C\u093F\u0938\u092E\u0947\u0902", "\u0938\u093E\u0924\u0935\u0940\u0902"};

bool says(std::string_view p, std::string_view phrase) { return !phrase.empty() && has_word(p, phrase); }

bool says_any(std::string_view p, Words phrases) {
    return std::ranges::any_of(phrases, [&](std::string_view w) { return says(p, w); });
}

// "<place> clip", "<place> wali clip" for any clip noun.
bool names_clip_by(std::string_view p, Words places) {
    for (std::string_view place : places) {
        if (place.empty()) continue;
        for (std::string_view joiner : joiners)
            for (std::string_view noun : clip_nouns) {
                std::string phrase(place);
                if (!joiner.empty()) phrase.append(" ").append(joiner);
                phrase.append(" ").append(noun);
                if (says(p, phrase)) return true;
            }
    }
    return false;
}

bool is_folded(std::string_view word, Words list) {
    return std::ranges::any_of(list, [&](std::string_view w) { return !w.empty() && fold_text(w) == word; });
}

// "clip 3", "clip number 3", "क्लिप 3": a whole number from 1 to 999 written in digits, not a length.
std::optional<double> clip_number(const std::vector<std::string_view>& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (!is_folded(words[i], clip_nouns)) continue;
        std::size_t at = i + 1;
        if ((words[at] == "number" || words[at] == "no") && at + 1 < words.size()) ++at;
        const std::string_view w = words[at];
        if (w.empty() || !std::ranges::all_of(w, [](char c) { return c >= '0' && c <= '9'; })) continue;
        if (at + 1 < words.size() && is_folded(words[at + 1], seconds_words)) continue;
        const auto n = number_word_value(w);
        if (n && *n >= 1 && *n < 1000) return *n;
    }
    return std::nullopt;
}

// The time with its unit tied to the clip by "at", "pe", "wali" and the like.
std::optional<double> tied_time(const std::vector<std::string_view>& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const auto n = number_word_value(words[i]);
        if (!n || !is_folded(words[i + 1], seconds_words)) continue;
        if ((i > 0 && is_folded(words[i - 1], time_before)) ||
            (i + 2 < words.size() && is_folded(words[i + 2], time_after)))
            return *n;
    }
    return std::nullopt;
}

ClipReference select_ref(std::optional<double> v, std::string s) {
    return {ClipReference::Kind::Select, ChatStep{ChatAction::Select, v, std::move(s)}, 0.0};
}

}  // namespace clip_reference_detail

// No using-directive: in a unity build it would reach the next source's own helpers.
namespace crd = clip_reference_detail;

std::optional<double> request_seconds(std::string_view request) {
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> words = base::split_white_space(p);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const auto n = number_word_value(words[i]);
        if (n && std::isfinite(*n) && *n >= 0 && crd::is_folded(words[i + 1], crd::seconds_words)) return *n;
    }
    return std::nullopt;
}

ClipReference read_clip_reference(std::string_view request) {
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> words = base::split_white_space(p);
    if (!std::ranges::any_of(words, [](std::string_view w) { return crd::is_folded(w, crd::clip_nouns); })) return {};
    // Ways of naming a clip that look like a place word but are not one ("second last") go first.
    if (crd::says_any(p, crd::unread_phrases)) return {ClipReference::Kind::Unread, {}, 0.0};
    if (const auto t = crd::tied_time(words)) return {ClipReference::Kind::AtTime, {}, *t};
    if (crd::names_clip_by(p, crd::last_words)) return crd::select_ref(std::nullopt, "last");
    if (crd::names_clip_by(p, crd::first_words)) return crd::select_ref(std::nullopt, "first");
    if (crd::names_clip_by(p, crd::next_words)) return crd::select_ref(std::nullopt, "next");
    if (crd::names_clip_by(p, crd::previous_words)) return crd::select_ref(std::nullopt, "previous");
    for (const crd::Ordinal& o : crd::ordinals)
        if (crd::names_clip_by(p, o.words)) return crd::select_ref(o.n, "clip");
    if (const auto n = crd::clip_number(words)) return crd::select_ref(*n, "clip");
    // "wali clip" after a word none of the above knows ("dog wali clip").
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
        if (crd::is_folded(words[i + 1], crd::clip_nouns) && crd::is_folded(words[i], crd::joiners)) return {ClipReference::Kind::Unread, {}, 0.0};
    return {};
}

std::string clip_reference_words(const ClipReference& reference) {
    switch (reference.kind) {
    case ClipReference::Kind::None:
    case ClipReference::Kind::Unread: return {};
    case ClipReference::Kind::AtTime: return "the clip at " + format_step_number(reference.seconds) + " seconds";
    case ClipReference::Kind::Select: break;
    }
    const std::string& s = reference.select.s;
    if (s == "last" || s == "first" || s == "next" || s == "previous") return "the " + s + " clip";
    static constexpr std::string_view ordinal_names[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    const double n = reference.select.v.value_or(0);
    if (n >= 1 && n <= 6 && n == std::floor(n)) return "the " + std::string(ordinal_names[static_cast<int>(n) - 1]) + " clip";
    return "clip " + format_step_number(n);
}

}  // namespace core
