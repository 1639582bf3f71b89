#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "base/unicode.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/request_words.hpp"
#include "core/passes/assistant_text.hpp"

namespace core {

namespace chat_rules_detail {

using namespace chat_rule_words;

std::vector<std::string_view> words_of(std::string_view text) { return base::split_white_space(text); }

std::string framed(std::string_view text) {
    std::string out = " ";
    out += base::trim_white_space(text);
    out += ' ';
    return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool is_number_word(std::string_view w) { return number_word_value(w).has_value(); }

constexpr std::string_view hindi_words[] = {
    "kar", "karo",   "kardo", "lagao", "laga", "aur",   "bhi",  "fir",  "phir", "hatao", "hata", "chahiye",
    "ko",  "ka",     "ki",    "ke",    "me",   "se",    "pe",   "ye",   "yeh",  "isko",  "ise",  "ulta",
    "tez", "dheere", "awaaz", "daalo", "dalo", "banao", "kaat", "likh", "bolo", "kaise", "kahan"};

// Letters beyond Latin-1's ordinals mean a request in another script: left to the model.
bool has_non_ascii_letter(std::string_view raw) {
    for (char32_t c : base::decode_utf8(raw))
        if (c >= 0xAA && base::is_alphabetic(c)) return true;
    return false;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<ChatStep> infographic_request(std::string_view p, std::string_view raw) {
    if (!stem(p, {"infograph", "diagram", "flowchart"})) return std::nullopt;
    if (!any(p, {"make", "add", "create", "build", "put", "draw", "show", "need", "want"})) return std::nullopt;
    if (any(p,
            {"how", "hows", "what", "whats", "why", "explain", "not", "dont", "without", "remove", "delete", "stop"}))
        return std::nullopt;
    struct Kind {
        std::string_view name;
        Words words;
    };
    static const Kind kinds[] = {
        {"compare", {"compare", "comparison", "versus", "vs", "before and after", "pros and cons"}},
        {"timeline", {"timeline", "history"}},
        {"cycle", {"cycle", "loop", "circle", "round"}},
        {"branch", {"branch", "tree", "split into"}},
        {"steps", {"steps", "step", "numbered", "how to", "process", "list"}},
        {"flow", {"flow", "flowchart", "flow chart", "arrow", "arrows", "chain"}},
    };
    std::string_view kind;
    for (const Kind& k : kinds)
        if (any(p, k.words)) {
            kind = k.name;
            break;
        }
    std::string source;
    bool has_source = false;
    if (const auto colon = raw.find(':'); colon != std::string_view::npos) {
        source = raw.substr(colon + 1);
        has_source = true;
    } else {
        // Only ASCII letters change case here (other letters gave no result already), so offsets hold.
        const std::string lower = ascii_lower(raw);
        for (std::string_view lead : {" showing ", " with ", " for "})
            if (const auto at = lower.find(lead); at != std::string::npos) {
                source = raw.substr(at + lead.size());
                has_source = true;
                break;
            }
    }
    std::vector<std::string> items;
    if (has_source) {
        for (std::string_view joiner : {"\u2192", "->", " then ", " vs ", " versus ", " and "})
            replace_all(source, joiner, ",");
        items = short_list_items(replace_byte(replace_byte(source, ';', ','), '>', ','));
    }
    if (kind.empty() && items.empty()) return make(ChatAction::Infographic);
    std::string text(kind);
    text += '|';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ';';
        text += items[i];
    }
    return make(ChatAction::Infographic, std::nullopt, std::move(text));
}

bool tidy_up_request(std::string_view p) {
    // A video said to be a podcast ("this is a podcast so edit it") is the podcast's own edit of its cameras.
    if (any(p, {"podcast", "podcasts", "multicam"})) return false;
    if (any(p, {"how",        "hows",   "where",   "wheres",    "what",     "whats",     "why",        "explain",
                "difference", "not",    "dont",    "without",   "stop",     "never",     "music",      "audio",
                "sound",      "song",   "caption", "captions",  "subtitle", "subtitles", "text",       "title",
                "sticker",    "track",  "logo",    "voiceover", "color",    "colour",    "look",       "speed",
                "clip",       "clips",  "second",  "seconds",   "minute",   "minutes",   "transition", "effect",
                "format",     "shorts", "short",   "reel",      "tiktok",   "vertical"}))
        return false;
    if (!any(p, {"video", "it", "this", "everything", "footage", "recording", "my video", "the video"})) return false;
    if (!any(p, {"edit", "auto edit", "autoedit", "polish", "tidy", "tidy up", "clean up", "cleanup", "tighten",
                 "tighten up", "make it tight", "make it tighter"}))
        return false;
    return words_of(p).size() <= 9;
}

}  // namespace chat_rules_detail

using namespace chat_rules_detail;

std::vector<double> numbers_in(std::string_view text) {
    std::vector<double> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto space = text.find(' ', start);
        if (space == std::string_view::npos) space = text.size();
        if (space > start)
            if (const auto v = number_word_value(text.substr(start, space - start))) out.push_back(*v);
        start = space + 1;
    }
    return out;
}

namespace {

// "the music plus the voiceover", "clip 2 as well as clip 3", "music with voiceover" (Hinglish's "ke saath"): a word
// that joins two things into one list reads as "and" does between them, so the step is done to each thing named.
// Between words that are no things ("speed it up with a ramp") it stays.
void list_joiners_as_and(std::vector<std::string>& words) {
    static constexpr std::string_view thing_words[] = {"music",   "song",     "voiceover", "narration", "over", "title",
                                                       "heading", "captions", "subtitles", "subs",      "one"};
    static constexpr std::string_view starts_of_things[] = {"music",     "song",  "voiceover", "voice",
                                                            "narration", "title", "heading",   "captions",
                                                            "subtitles", "subs",  "clip",      "shot"};
    const auto ends_a_thing = [&](std::size_t at) {
        const std::string_view w = words[at];
        return std::ranges::find(thing_words, w) != std::end(thing_words) || w == "clip" || w == "shot" ||
               (at > 0 && is_number_word(w) && (words[at - 1] == "clip" || words[at - 1] == "shot"));
    };
    const auto begins_a_thing = [&](std::size_t at) {
        while (at < words.size() && is_one(words[at], {"the", "both", "also", "my"})) ++at;
        if (at >= words.size()) return false;
        if (std::ranges::find(starts_of_things, words[at]) != std::end(starts_of_things)) return true;
        return (clip_place_word(words[at]) || clip_last_word(words[at])) && at + 1 < words.size() &&
               is_one(words[at + 1], {"clip", "shot", "one"});
    };
    static constexpr std::array<std::string_view, 3> long_joiners[] = {
        {"as", "well", "as"}, {"along", "with", ""}, {"together", "with", ""}};
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        std::size_t length = 0;
        if (is_one(words[i], {"plus", "with", "\u0924\u0925\u093E", "\u090F\u0935\u0902", "\u0935"})) length = 1;
        for (const auto& joiner : long_joiners) {
            const std::size_t n = joiner[2].empty() ? 2 : 3;
            if (i + n <= words.size() && std::equal(joiner.begin(), joiner.begin() + n, words.begin() + i)) length = n;
        }
        if (length == 0 || !ends_a_thing(i - 1) || !begins_a_thing(i + length)) continue;
        words[i] = "and";
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    words.begin() + static_cast<std::ptrdiff_t>(i + length));
    }
}

// "clip 2 and clip 4", "clip two and clip three": the noun said again names the same list ("clips 2 plus 4").
void join_clips_named_again(std::vector<std::string>& words) {
    for (std::size_t i = 2; i + 2 < words.size(); ++i)
        if (words[i] == "and" && (words[i - 2] == "clip" || words[i - 2] == "shot") && is_number_word(words[i - 1]) &&
            words[i + 1] == words[i - 2] && is_number_word(words[i + 2])) {
            words[i - 2] += "s";
            words[i] = "plus";
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
}

// "two and a half times", "1 and a half seconds": a count with a half before its unit is one amount, not two
// clauses.
void join_counts_and_a_half(std::vector<std::string>& words) {
    for (std::size_t i = 1; i + 3 < words.size(); ++i) {
        if (words[i] != "and" || words[i + 1] != "a" || words[i + 2] != "half") continue;
        if (!is_one(words[i + 3],
                    {"times", "x", "second", "seconds", "sec", "secs", "minute", "minutes", "min", "mins", "percent"}))
            continue;
        std::optional<double> whole = number_word_value(words[i - 1]);
        for (const auto& n : request_words::numbers)
            if (n.english == words[i - 1]) whole = n.value;
        if (!whole || *whole < 0) continue;
        words[i - 1] = format_step_number(*whole + 0.5);
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
}

// "a quarter of a second", "half a minute", "a second and a half", "three quarters of a sec": a share of one unit of
// time is one time in seconds, so its "and" splits no clause and the "a second" inside it is no whole second.
void join_shares_of_a_unit(std::vector<std::string>& words) {
    const auto unit_at = [&](std::size_t at) -> double {
        if (at >= words.size()) return 0.0;
        if (is_one(words[at], {"second", "sec"})) return 1.0;
        return is_one(words[at], {"minute", "min"}) ? 60.0 : 0.0;
    };
    const auto one = [&](std::size_t at) { return at < words.size() && is_one(words[at], {"a", "an", "one"}); };
    for (std::size_t i = 0; i < words.size(); ++i) {
        double seconds = 0.0;
        std::size_t end = i;
        // "a second and a half": the unit and half of it again.
        if (one(i) && unit_at(i + 1) > 0 && i + 4 < words.size() && words[i + 2] == "and" && one(i + 3) &&
            words[i + 4] == "half") {
            seconds = 1.5 * unit_at(i + 1);
            end = i + 5;
        } else {
            // How many of the part: "a" or "one" a single one, "two" or "three" of "thirds" or "quarters".
            const double count = one(i) ? 1.0 : words[i] == "two" ? 2.0 : words[i] == "three" ? 3.0 : 0.0;
            const std::size_t p = count > 0 ? i + 1 : i;
            if (p >= words.size()) continue;
            static constexpr std::pair<std::string_view, double> parts[] = {
                {"half", 0.5}, {"third", 1.0 / 3.0}, {"thirds", 1.0 / 3.0}, {"quarter", 0.25}, {"quarters", 0.25}};
            const auto part =
                std::ranges::find(parts, std::string_view(words[p]), &std::pair<std::string_view, double>::first);
            if (part == std::end(parts)) continue;
            // Only "half" goes without its count; a plural part needs one above one.
            if ((count == 0 && part->first != "half") || (part->first.ends_with('s') != (count > 1))) continue;
            std::size_t u = 0;
            if (unit_at(p + 1) > 0) u = p + 1;  // "a quarter second", "half sec"
            else if (one(p + 1) && unit_at(p + 2) > 0 && part->first == "half") u = p + 2;  // "half a minute"
            else if (p + 1 < words.size() && words[p + 1] == "of" && one(p + 2) && unit_at(p + 3) > 0) u = p + 3;
            if (u == 0) continue;
            seconds = std::max(count, 1.0) * part->second * unit_at(u);
            end = u + 1;
        }
        words[i] = format_step_number(seconds);
        words[i + 1] = "seconds";
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                    words.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

}  // namespace

std::vector<std::string> split_clauses(std::string_view piece) {
    std::string text(piece);
    replace_all(text, " black and white ", " blackandwhite ");
    replace_all(text, " b and w ", " blackandwhite ");
    replace_all(text, " black n white ", " blackandwhite ");
    replace_all(text, " b w ", " blackandwhite ");
    replace_all(text, " ums and uhs ", " ums uhs ");
    replace_all(text, " um and uh ", " um uh ");
    // One thing said with a joiner inside it is no second clause: a ramp's shape, a rewind's way, a brand kit's
    // parts.
    replace_all(text, " fast then slow ", " fast to slow ");
    replace_all(text, " slow then fast ", " slow to fast ");
    replace_all(text, " back and forth ", " back forth ");
    if (has(text, "brand"))
        for (std::string_view part : {" and logo ", " and colors ", " and colours ", " and fonts "})
            replace_all(text, part, std::string(" ") + std::string(part.substr(5)));
    replace_all(text, " copy and paste ", " duplicate ");
    // "one and a half minutes": one time, in seconds, not two clauses.
    for (const auto& [half, seconds] :
         {std::pair<std::string_view, std::string_view>{" one and a half minutes ", " 90 seconds "},
          {" 1 and a half minutes ", " 90 seconds "},
          {" two and a half minutes ", " 150 seconds "}})
        replace_all(text, half, seconds);
    std::vector<std::string> words;
    for (std::string_view w : words_of(text)) words.emplace_back(w);
    // "ums and ahs", "um aur uh": the sounds said between words are one list, not two clauses.
    const auto filler = [](std::string_view w) {
        return is_one(w, {"um", "ums", "umm", "umms", "uh", "uhs", "uhh", "ah", "ahs", "aah", "er", "erm", "hmm"});
    };
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
        if (is_one(words[i], {"and", "or", "aur", "\u0914\u0930"}) && filler(words[i - 1]) && filler(words[i + 1]))
            words[i] = "plus";
    // "between 10 and 20 seconds" is one span, not two clauses.
    for (std::size_t i = 0; i + 3 < words.size(); ++i)
        if (words[i] == "between" && words[i + 2] == "and" && is_number_word(words[i + 1]) &&
            is_number_word(words[i + 3]))
            words[i + 2] = "to";
    // "clips 1 and 4", "the first and third clips", "pehla aur teesra clip": one list of clips.
    const auto clip_noun = [](std::string_view w) {
        return w == "clips" || w == "clip" || w == "shots" || w == "shot" || w == "\u0915\u094D\u0932\u093F\u092A";
    };
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (!is_one(words[i], {"and", "aur", "\u0914\u0930"})) continue;
        if (!clip_place_word(words[i - 1]) || !clip_place_word(words[i + 1])) continue;
        std::size_t before = i - 1;
        while (before >= 2 && words[before - 1] == "plus" && clip_place_word(words[before - 2])) before -= 2;
        const bool noun_before = before > 0 && clip_noun(words[before - 1]);
        const bool noun_after = i + 2 < words.size() && clip_noun(words[i + 2]);
        if (noun_before || noun_after) words[i] = "plus";
        // The list's noun is said as a list's, so its last number is no amount ("fade out clip 2 and 3").
        if (noun_before && (words[before - 1] == "clip" || words[before - 1] == "shot")) words[before - 1] += "s";
    }
    list_joiners_as_and(words);
    join_clips_named_again(words);
    join_counts_and_a_half(words);
    join_shares_of_a_unit(words);
    std::string joined = " ";
    for (const std::string& w : words) joined += w + " ";
    if (joined.size() == 1) joined += ' ';
    std::vector<std::string> pieces{joined};
    // "uske baad" is Hinglish's "after that"; "iske baad" stays whole, since it also names the clip after this one, as
    // "uske baad" does before a joining word ("uske baad wali clip").
    const auto names_a_neighbour = [](std::string_view joiner, std::string_view rest) {
        return joiner.starts_with(" uske ") &&
               std::ranges::any_of(std::initializer_list<std::string_view>{"wali ", "wala ", "wale ", "ki ", "ka "},
                                   [&](std::string_view w) { return rest.starts_with(w); });
    };
    for (std::string_view joiner :
         {" and then ", " then ", " and also ", " and ", " also ", " after that ", " afterwards ", " uske baad ",
          " uske bad ", " aur ", " fir ", " phir ", " \u0914\u0930 ", " \u092B\u093F\u0930 "}) {
        std::vector<std::string> next;
        for (const std::string& part : pieces) {
            std::size_t start = 0;
            while (true) {
                auto at = part.find(joiner, start);
                while (at != std::string::npos &&
                       names_a_neighbour(joiner, std::string_view(part).substr(at + joiner.size())))
                    at = part.find(joiner, at + 1);
                next.push_back(framed(
                    std::string_view(part).substr(start, at == std::string::npos ? std::string::npos : at - start)));
                if (at == std::string::npos) break;
                start = at + joiner.size();
            }
        }
        pieces = std::move(next);
    }
    std::erase_if(pieces, [](const std::string& s) { return base::trim_white_space(s).empty(); });
    // "delete the second clip, then the third" ("dusri clip hatao phir teesri mute karo"): a place said alone
    // after a clause that named a clip is a clip too; a number before or after it makes it a time ("5 second",
    // "aakhri 5 second").
    bool clip_said = false;
    for (std::string& clause : pieces) {
        std::vector<std::string> ws;
        for (std::string_view w : words_of(clause)) ws.emplace_back(w);
        const bool noun = std::ranges::any_of(ws, clip_noun);
        for (std::size_t i = 0; clip_said && !noun && i < ws.size(); ++i)
            if ((clip_place_word(ws[i]) || clip_last_word(ws[i])) && !(i > 0 && is_number_word(ws[i - 1])) &&
                !(i + 1 < ws.size() && is_number_word(ws[i + 1]))) {
                ws.insert(ws.begin() + static_cast<std::ptrdiff_t>(i) + 1, "clip");
                std::string with_noun = " ";
                for (const std::string& w : ws) with_noun += w + " ";
                clause = with_noun;
                break;
            }
        clip_said = clip_said || noun;
    }
    // "delete the third", "mute the last": a place said last after "the" is a clip.
    for (std::string& clause : pieces) {
        const std::vector<std::string_view> ws = words_of(clause);
        if (ws.size() >= 3 && ws[ws.size() - 2] == "the" && !is_number_word(ws.back()) &&
            (clip_place_word(ws.back()) || clip_last_word(ws.back())) && std::ranges::none_of(ws, clip_noun))
            clause += "clip ";
    }
    return pieces;
}

std::vector<std::string> request_clauses(std::string_view request) {
    std::vector<std::string> clauses;
    const std::string p = prepare_text(request);
    if (has_says_word(p)) {
        // A quoted text may hold commas and joiners: never split it.
        clauses.push_back(p);
        return clauses;
    }
    // A sentence's end cuts as a comma does; a point between digits is a decimal's ("1.5x").
    const auto cut_at = [&](std::size_t from) {
        for (auto at = request.find_first_of(";,.?!", from); at != std::string_view::npos;
             at = request.find_first_of(";,.?!", at + 1))
            if (request[at] == ';' || request[at] == ',' || at + 1 == request.size() ||
                std::isspace(static_cast<unsigned char>(request[at + 1])))
                return at;
        return std::string_view::npos;
    };
    std::size_t start = 0;
    while (start <= request.size()) {
        const auto cut = cut_at(start);
        const std::string_view piece =
            request.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
        for (std::string& c : split_clauses(prepare_text(piece))) clauses.push_back(std::move(c));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    return clauses;
}

namespace chat_rules_detail {

// What a clause names by its kind, and the words that stand for the clip the grounding picks.
constexpr std::string_view named_clip_phrases[] = {"the background music",
                                                   "background music",
                                                   "the music",
                                                   "music",
                                                   "the song",
                                                   "song",
                                                   "the title",
                                                   "title",
                                                   "the heading",
                                                   "heading",
                                                   "the text",
                                                   "the captions",
                                                   "captions",
                                                   "the subtitles",
                                                   "the subtitle",
                                                   "subtitle",
                                                   "subtitles",
                                                   "the voiceover",
                                                   "voiceover",
                                                   "the voice over",
                                                   "voice over",
                                                   "the narration",
                                                   "narration",
                                                   "the soundtrack",
                                                   "soundtrack",
                                                   "the tune",
                                                   "my voice"};

bool works_on_a_clip(ChatAction a) {
    switch (a) {
    case ChatAction::Delete:
    case ChatAction::Mute:
    case ChatAction::Volume:
    case ChatAction::FadeIn:
    case ChatAction::FadeOut:
    case ChatAction::Speed:
    case ChatAction::Reverse:
    case ChatAction::Look:
    case ChatAction::Effect:
    case ChatAction::Set:
    case ChatAction::Flip:
    case ChatAction::Duplicate:
    case ChatAction::Movement:
    case ChatAction::Split:
    case ChatAction::TrimStart:
    case ChatAction::TrimEnd:
    case ChatAction::Animate:
    case ChatAction::TextColour:
    case ChatAction::TextStyle:
    case ChatAction::TextAnimation: return true;
    default: return false;
    }
}

// A clause that names its clip by what it is ("mute the music", "make the title bigger"): the
// clip's words read as "this clip", and the grounding of the request picks the clip itself. A
// title or the captions made bigger or smaller is their text size.
// "2 times bigger", "50% smaller": the share of its size a text is made, from the amount said; none when no amount
// is said, or one that leaves no size.
std::optional<double> size_share_said(std::string_view clause, bool bigger) {
    const std::vector<std::string_view> words = words_of(clause);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::vector<double> n = numbers_in(words[i]);
        if (n.empty() || !(n.front() > 0)) continue;
        const std::string_view next = i + 1 < words.size() ? words[i + 1] : std::string_view{};
        if (words[i].ends_with('x') || is_one(next, {"times", "x"}))
            return bigger ? 100.0 * n.front() : 100.0 / n.front();
        if (words[i].ends_with('%') || is_one(next, {"percent", "%"})) {
            const double share = bigger ? 100.0 + n.front() : 100.0 - n.front();
            return share > 0 ? std::optional(share) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<ChatStep> clause_on_named_clip(std::string_view clause, std::string_view request) {
    // Bigger or smaller is a share of the size the text has when the step runs.
    static const std::string text_size_by = "text-size " + std::string(relative_step_text);
    const auto phrase =
        std::ranges::find_if(named_clip_phrases, [&](std::string_view w) { return has_word(clause, w); });
    if (phrase == std::end(named_clip_phrases)) return std::nullopt;
    if (any(clause, std::span<const std::string_view>(negation_words))) return std::nullopt;
    // A title's or the captions' size and place are the text size and text position of those clips.
    if (any(clause, {"title", "heading", "the text", "captions", "subtitles", "caption", "subtitle"}) &&
        !any(clause, {"how", "what", "why", "where"})) {
        if (any(clause, {"bigger", "larger", "enlarge"}))
            return make(ChatAction::Set, size_share_said(clause, true).value_or(125.0), text_size_by);
        if (any(clause, {"smaller", "shrink"}))
            return make(ChatAction::Set, size_share_said(clause, false).value_or(80.0), text_size_by);
        // Its size raised or lowered ("increase the title size", "captions ka size kam karo") is bigger or
        // smaller, never the sound's volume nor the text's place.
        if (has_word(clause, "size") && numbers_in(clause).empty()) {
            const bool up = any(clause, {"increase", "raise", "boost", "more", "up"});
            const bool down = any(clause, {"decrease", "reduce", "lower", "less", "down"});
            if (up != down) return make(ChatAction::Set, up ? 125.0 : 80.0, text_size_by);
        }
        // Its size said as one number ("title ka size 150 kar do", "set the title size to 150") is its text size,
        // not the scale of the clip.
        if (const std::vector<double> n = numbers_in(clause); has_word(clause, "size") && n.size() == 1)
            return make(ChatAction::Set, n.front(), "text-size");
        // A little higher or lower ("title thoda upar karo", "move the title a bit up") moves it from where it is,
        // as a share of the picture's height.
        if (said_a_bit(clause) && numbers_in(clause).empty()) {
            const bool up = any(clause, {"top", "up", "upper", "higher"});
            const bool down = any(clause, {"bottom", "down", "lower"});
            if (up != down)
                return make(ChatAction::Set, up ? -10.0 : 10.0, "text-position " + std::string(relative_step_text));
        }
        // Its place on the picture, as a percent from the top.
        // Said with its place alone ("title at the bottom") or centred, it is put there.
        if (any(clause, {"put", "move", "place", "make", "show", "position", "center", "centre", "at the top",
                         "at the bottom", "to the top", "to the bottom"}) ||
            !numbers_in(clause).empty()) {
            if (any(clause, {"top", "upper"})) return make(ChatAction::Set, 15.0, "text-position");
            if (any(clause, {"bottom", "lower"})) return make(ChatAction::Set, 85.0, "text-position");
            if (any(clause, {"middle", "center", "centre"})) return make(ChatAction::Set, 50.0, "text-position");
        }
    }
    std::string c(clause);
    const std::string from = " " + std::string(*phrase) + " ";
    for (auto at = c.find(from); at != std::string::npos; at = c.find(from, at + 1))
        c.replace(at, from.size(), " this clip ");
    std::optional<ChatStep> step = dispatch_clause(c, request);
    if (!step || !works_on_a_clip(step->a)) return std::nullopt;
    // A text moved as a clip moves ("make the title bounce in") comes in by its animation of that name.
    if (step->a == ChatAction::Movement && any(clause, {"title", "heading", "the text", "captions", "subtitles"})) {
        static constexpr std::pair<std::string_view, std::string_view> entrances[] = {{"bounce", "bounce"},
                                                                                      {"pop-in", "pop"},
                                                                                      {"zoom-in", "zoom"},
                                                                                      {"drop-in", "drop"},
                                                                                      {"slide-in-left", "from left"},
                                                                                      {"slide-in-right", "from right"},
                                                                                      {"slide-in-up", "slide"}};
        const auto entrance =
            std::ranges::find(entrances, step->s, &std::pair<std::string_view, std::string_view>::first);
        if (entrance == std::end(entrances)) return std::nullopt;
        const bool captions = any(clause, {"captions", "subtitles"});
        return make(captions ? ChatAction::CaptionAnimation : ChatAction::TextAnimation, std::nullopt,
                    std::string(entrance->second));
    }
    return step;
}

// "mute the clip at 20 seconds": the time names the clip (the chat picks it), so the clause reads as
// one about "the clip"; a cut, a trim or a jump at a time keeps its time, which says where it works.
std::string without_clip_time(const std::string& clause) {
    if (any(clause, {"split", "cut", "chop", "trim", "go", "jump", "seek", "marker", "freeze", "move", "from"}))
        return clause;
    std::vector<std::string> w;
    for (std::string_view word : words_of(clause)) w.emplace_back(word);
    const auto noun = [](std::string_view x) { return x == "clip" || x == "shot"; };
    const auto unit = [](std::string_view x) {
        return x == "s" || x == "sec" || x == "secs" || x == "second" || x == "seconds";
    };
    for (std::size_t i = 0; i + 3 < w.size(); ++i) {
        if (noun(w[i]) && w[i + 1] == "at" && is_number_word(w[i + 2]) && unit(w[i + 3])) {
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i + 1), w.begin() + static_cast<std::ptrdiff_t>(i + 4));
            break;
        }
        if (w[i] == "at" && is_number_word(w[i + 1]) && unit(w[i + 2]) && noun(w[i + 3])) {
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i), w.begin() + static_cast<std::ptrdiff_t>(i + 3));
            break;
        }
    }
    std::string out = " ";
    for (const std::string& x : w) out += x + " ";
    return out;
}

// "mute clip 3", "clip number 3", "3 number clip": the count names the clip (the chat picks it), so
// the clause reads as one about "the clip" and the count is no amount.
std::string without_clip_number(const std::string& said) {
    const std::string clause = with_counts_as_numbers(said);
    // A step that picks the clip itself keeps the count it picks by.
    if (any(clause, {"select", "pick", "choose", "click on", "go to"})) return clause;
    std::vector<std::string> w;
    for (std::string_view word : words_of(clause)) w.emplace_back(word);
    const auto noun = [](std::string_view x) { return x == "clip" || x == "shot"; };
    const auto count = [](std::string_view x) {
        if (std::ranges::any_of(request_words::numbers, [&](const auto& n) { return n.english == x; })) return true;
        return !x.empty() && x.size() <= 3 && x.find_first_not_of("0123456789") == std::string_view::npos && x != "0";
    };
    const auto unit = [](std::string_view x) {
        return x == "s" || x == "sec" || x == "secs" || x == "second" || x == "seconds";
    };
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        // "clips 1 plus 4", "clips 2 to 4": the list goes with its noun.
        // Named so, the clips are the ones the chat picks: the step reads them as "the clip".
        if (w[i] == "clips" && count(w[i + 1]) && !(i + 2 < w.size() && unit(w[i + 2]))) {
            std::size_t end = i + 2;
            while (end + 1 < w.size() && is_one(w[end], {"plus", "to", "through"}) && count(w[end + 1])) end += 2;
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i + 1), w.begin() + static_cast<std::ptrdiff_t>(end));
            w[i] = "clip";
            break;
        }
        // "slow down the last 2 clips", "fade in the first two clips over 3 seconds": a count of clips is which
        // clips, never the step's amount.
        if (count(w[i]) && is_one(w[i + 1], {"clips", "shots"})) {
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        if (i + 2 < w.size() && w[i] == "plus" && w[i + 2] == "clips") w[i + 2] = "clip";
        std::size_t at = i + 1;
        if (noun(w[i]) && (w[at] == "number" || w[at] == "no") && at + 1 < w.size()) ++at;
        // "clip 3 times faster", "clip 50 percent": the number is an amount of the clip's, not its place; so is a count
        // of a share after a clip already named by its place ("second clip 3 quarter speed").
        if (noun(w[i]) && count(w[at]) &&
            !(at + 1 < w.size() &&
              (unit(w[at + 1]) || is_one(w[at + 1], {"times", "x", "percent", "%", "degrees", "degree"}) ||
               (i > 0 && is_one(w[i - 1], {"first", "second", "third", "fourth", "fifth", "last"}) &&
                share_said_with_a_count(w[at] + " " + w[at + 1]))))) {
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i + 1), w.begin() + static_cast<std::ptrdiff_t>(at + 1));
            break;
        }
        if (i + 2 < w.size() && count(w[i]) && w[i + 1] == "number" && noun(w[i + 2])) {
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i), w.begin() + static_cast<std::ptrdiff_t>(i + 2));
            break;
        }
    }
    // "two seconds": a number word before a unit is the number, as in the other languages.
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        if (!unit(w[i + 1]) && !is_one(w[i + 1], {"min", "mins", "minute", "minutes"})) continue;
        for (const request_words::NumberWord& n : request_words::numbers)
            if (!n.english.empty() && w[i] == n.english) w[i] = format_step_number(n.value);
    }
    std::string out = " ";
    for (const std::string& x : w) out += x + " ";
    // Every way of saying every clip reads as "every clip", which each step that can take it reads.
    for (std::string_view every : {" all of the clips ", " all the clips ", " all clips ", " all clip ", " each clip "})
        replace_all(out, every, " every clip ");
    // "every clip except the first", "everything but the music": the clips left out are the chat's to
    // pick, and no refusal; a kind left out is no clip the clause works on.
    if (has(out, "every clip") || has(out, "everything"))
        for (std::string_view except : request_words::except_words) {
            for (const request_words::KindWords& k : request_words::kinds)
                for (std::string_view kind : k.words) {
                    if (kind.empty()) continue;
                    const std::string e(except), n(kind);
                    for (const std::string& left_out :
                         {" " + e + " the " + n + " ", " " + e + " " + n + " ", " " + n + " " + e + " "})
                        replace_all(out, left_out, " ");
                }
            replace_all(out, " " + std::string(except) + " ", " ");
        }
    return out;
}

// A whole thing asked for by its one word alone ("captions", "stabilize", "music please"): read as that thing
// added or done to the clip. Only steps that add or do a whole thing; a value or a look said alone ("cool",
// "warm") may be no request at all.
std::string fmt_two(std::string_view first, std::string_view second) {
    return std::string(first) + " " + std::string(second);
}

std::optional<ChatStep> said_alone(const std::string& clause, std::string_view request, bool typed_in_english) {
    std::vector<std::string_view> words;
    for (std::string_view w : words_of(clause))
        if (!is_one(w, {"the", "some", "it", "this", "a", "an", "now", "pls", "please"})) words.push_back(w);
    // A thing may have a name of two words ("brand kit", "chapter markers"), as typed in English: two words of
    // another language's English form are no name.
    if (words.size() != 1 && !(words.size() == 2 && typed_in_english)) return std::nullopt;
    // "bouncing captions": a way of moving said before the thing is more than the thing.
    if (words.size() == 2 && words[0].ends_with("ing")) return std::nullopt;
    // "less music", "captions off": a word of how much before the thing, or a switch after it, asks something else
    // of it than the thing.
    if (words.size() == 2 && (is_one(words[0], {"less", "more"}) || words[1] == "off")) return std::nullopt;
    // "shorten the music", "unmute the music", "select the music": a verb of an edit or of picking before the thing
    // asks that of it; the thing is not added again.
    if (words.size() == 2 &&
        is_one(words[0],
               {"shorten", "lengthen", "extend", "unmute",  "mute",      "cut",       "trim",      "split",  "delete",
                "remove",  "speed",    "slow",   "fade",    "lower",     "raise",     "boost",     "reduce", "stop",
                "end",     "loop",     "repeat", "move",    "fix",       "crop",      "reverse",   "hide",   "unhide",
                "show",    "edit",     "adjust", "duck",    "normalize", "normalise", "restart",   "skip",   "silence",
                "quiet",   "hush",     "soften", "amplify", "rewind",    "freeze",    "blur",      "sync",   "align",
                "shift",   "delay",    "select", "pick",    "choose",    "click",     "highlight", "grab"}))
        return std::nullopt;
    const std::string said = words.size() == 1 ? std::string(words[0]) : fmt_two(words[0], words[1]);
    for (const std::string& frame : {" " + said + " this clip ", " add " + said + " ", " open " + said + " "}) {
        std::optional<ChatStep> step = dispatch_clause(frame, request);
        if (!step) continue;
        switch (step->a) {
        case ChatAction::Captions:
        case ChatAction::Music:
        case ChatAction::Steady:
        case ChatAction::VoiceClean:
        case ChatAction::Templates:
        case ChatAction::Chapters:
        case ChatAction::Effect:
        case ChatAction::Freeze:
        case ChatAction::Brand:
        case ChatAction::Fillers:
        case ChatAction::Silences:
        case ChatAction::Loudness:
        case ChatAction::Reverse:
        case ChatAction::Duplicate:
        case ChatAction::Marker:
        case ChatAction::AutoColour:
        case ChatAction::Reframe:
        case ChatAction::GreenScreen:
        case ChatAction::BlurBackground:
        case ChatAction::BestMoments:
        case ChatAction::Podcast:
        case ChatAction::BeatCut: return step;
        // A verb said alone that needs its object ("mute", "flip") is no request of another step either.
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// +1 where a change of the clip's value raises it, -1 where it lowers it, 0 for a value of its own.
int change_way(const ChatStep& step) {
    if (!is_relative_step(step) || !step.v) return 0;
    const double same = step.a == ChatAction::Set ? 0.0 : step.a == ChatAction::Volume ? 100.0 : 1.0;
    return *step.v > same ? 1 : *step.v < same ? -1 : 0;
}

bool says_how_it_is(const std::string& clause) {
    std::vector<std::string_view> words = words_of(clause);
    // "i wish the music wasnt so loud": how a thing is, wished otherwise, still says how it is.
    const std::size_t wish = words.size() >= 2 && words[0] == "i" && words[1] == "wish" ? 2
                             : !words.empty() && words[0] == "wish"                     ? 1
                                                                                        : 0;
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(wish));
    return words.size() >= 3 && is_one(words[0], {"the", "this", "that", "it", "its", "my"}) &&
           std::ranges::any_of(words, [](std::string_view w) {
               return is_one(w, {"is", "are", "was", "looks", "seems", "sounds", "says", "reads", "isnt", "wasnt",
                                 "arent", "were", "werent"});
           });
}

// The steps that put a new thing on the video or a look over it, which a thing said to be there already does not
// ask for again.
bool adds_a_thing(ChatAction a) {
    switch (a) {
    case ChatAction::Transition:
    case ChatAction::TransitionAll:
    case ChatAction::Captions:
    case ChatAction::Music:
    case ChatAction::Text:
    case ChatAction::Shape:
    case ChatAction::Effect:
    case ChatAction::Movement:
    case ChatAction::Look:
    case ChatAction::Cinematic: return true;
    default: return false;
    }
}

// A question of whether a thing should be done ("should i add music", "does this need captions", "would black and
// white look better") asks for advice, not the edit; one asked of the listener ("would you mute it") is a request.
bool asks_advice(std::string_view p) {
    std::vector<std::string_view> words = words_of(p);
    while (!words.empty() && is_one(words[0], {"hmm", "um", "umm", "uh", "so", "ok", "okay", "hey", "and"}))
        words.erase(words.begin());
    if (words.size() < 3) return false;
    if (is_one(words[0], {"should", "shall"})) return is_one(words[1], {"i", "we", "it", "this", "the", "my"});
    if (words[0] == "do") return is_one(words[1], {"i", "we"}) && words[2] == "need";
    if (is_one(words[0], {"does", "will"})) return !is_one(words[1], {"you", "u"});
    // "did you mute the music", "has the title changed": whether a thing was done is asked, not that it be done.
    if (words[0] == "did") return is_one(words[1], {"you", "u", "i", "we", "it", "the", "this", "that", "my"});
    if (words[0] == "has" || words[0] == "was" || words[0] == "were")
        return is_one(words[1], {"it", "the", "this", "that", "my"});
    if (words[0] == "have") return is_one(words[1], {"you", "u", "i", "we"});
    if (words[0] == "would")
        return !is_one(words[1], {"you", "u", "ya", "be", "love", "like"}) &&
               std::ranges::any_of(words, [](std::string_view w) {
                   return is_one(w, {"better", "nicer", "good"});
               });
    return false;
}

// "remove the music from the second clip", "take the title off the first clip": a thing of its own kind said of
// another thing is the part of it over that other thing, which no step picks; the reference reads only the
// second, so a step would land on it instead.
bool speaks_of_one_thing_within_another(std::string_view clause) {
    for (std::string_view within : {" from ", " out of ", " off of ", " off ", " in ", " on "}) {
        const std::size_t at = clause.find(within);
        if (at == std::string_view::npos) continue;
        const ClipReference thing = read_clip_reference(clause.substr(0, at + 1));
        const ClipReference other = read_clip_reference(clause.substr(at + within.size() - 1));
        using Kind = ClipReference::Kind;
        if (thing.kind == Kind::Role && other.kind != Kind::None && other.kind != Kind::AtTime && !(thing == other))
            return true;
    }
    return false;
}

// "speed up the second half of the video", "mute the first half": a half said after a place, or of a thing, is the
// part of the thing a step would be over, not an amount of it; no step is over half of a clip.
bool speaks_of_half_of_a_thing(std::string_view clause) {
    // "down to half of the volume", "half the speed": a half of a level the thing has is a share of it, no part.
    std::string parts = std::string(clause) + " ";
    for (const std::string_view level : {"volume", "loudness", "level", "speed", "pace"})
        for (const std::string_view owner : {"half of the ", "half the "})
            for (std::size_t at = parts.find(std::string(owner) + std::string(level) + " "); at != std::string::npos;
                 at = parts.find(std::string(owner) + std::string(level) + " ", at))
                parts.replace(at, owner.size() + level.size(), "share");
    return any(parts, {"first half", "second half", "last half", "other half", "latter half", "back half", "front half",
                       "half of the", "half of it", "half of this", "half of my", "half of that", "half the video",
                       "half the clip", "half the song", "half the music"});
}

// The steps that change a thing that is there, each thing on its own: said again of another thing, they change it too.
bool works_on_each_thing(ChatAction a) {
    switch (a) {
    case ChatAction::Delete:
    case ChatAction::Mute:
    case ChatAction::Volume:
    case ChatAction::Speed:
    case ChatAction::Reverse:
    case ChatAction::Look:
    case ChatAction::Set:
    case ChatAction::TextColour:
    case ChatAction::TextStyle:
    case ChatAction::Duplicate:
    case ChatAction::Flip:
    case ChatAction::FadeIn:
    case ChatAction::FadeOut:
    case ChatAction::Steady: return true;
    default: return false;
    }
}

// "delete the last word of the title", "mute the last 5 seconds of the song": a step on a whole thing said of a part
// of it (the part named before "of") would change all of it.
bool speaks_of_a_part_of_a_thing(std::string_view clause, ChatAction action) {
    // A fade, a trim or a cut is over a part of a thing already.
    if (!works_on_each_thing(action) || action == ChatAction::FadeIn || action == ChatAction::FadeOut) return false;
    const std::vector<std::string_view> words = words_of(clause);
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
        if (words[i + 1] != "of" ||
            !is_one(words[i], {"word",  "words",     "line",   "lines",   "letter", "letters", "end",      "ending",
                               "start", "beginning", "middle", "part",    "parts",  "bit",     "section",  "half",
                               "intro", "outro",     "rest",   "chunk",   "piece",  "portion", "sentence", "s",
                               "sec",   "secs",      "second", "seconds", "minute", "minutes", "frames"}))
            continue;
        std::string after = " ";
        for (std::size_t j = i + 2; j < words.size(); ++j) after.append(words[j]).append(" ");
        if (read_clip_reference(after).kind != ClipReference::Kind::None) return true;
    }
    return false;
}

// "add a marker every 5 seconds", "zoom in each 10 seconds", "mute every other clip": a step done over and over, in
// time or along the clips, is no one step, and its number is how often, not where.
bool repeats_over_time(std::string_view clause) {
    const std::vector<std::string_view> words = words_of(clause);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (!is_one(words[i], {"every", "each"})) continue;
        std::size_t unit = i + 1;
        if (number_word_value(words[unit]) && unit + 1 < words.size()) ++unit;
        // "every second clip", "every other clip": every so many clips, which no one clip named is either.
        const bool clips = unit + 1 < words.size() && is_one(words[unit + 1], {"clip", "clips", "shot", "shots"});
        if (clips && (clip_place_word(words[unit]) || words[unit] == "other")) return true;
        if (is_one(words[unit], {"s", "sec", "secs", "second", "seconds", "min", "mins", "minute", "minutes"}) &&
            !clips)
            return true;
    }
    return false;
}

// "zoom in on the timeline", "zoom out the timeline": the timeline is part of the window, whose view no step of the
// picture changes.
bool moves_the_picture_of_the_timeline(std::string_view clause, ChatAction action) {
    return has(clause, "timeline") && (action == ChatAction::Movement || action == ChatAction::ZoomHere ||
                                       action == ChatAction::Fit || action == ChatAction::Effect);
}

// "turn off the black and white", "take away the glitch effect", "crop out the black bars": a look, effect,
// movement or transition named after a verb that takes it away is that kind taken off, never put on; any other
// thing put on the video (music, captions, a shape) said so is no reading.
std::optional<ChatStep> taken_away_instead(const ChatStep& step, std::string_view clause) {
    if (!adds_a_thing(step.a) || step.a == ChatAction::Text ||
        !any(clause, {"remove", "delete", "erase", "take out", "take off", "take away", "get rid of", "turn off",
                      "switch off", "disable", "cut out", "crop out", "edit out", "ditch", "scrap", "strip", "no more",
                      "drop the", "lose the"}))
        return step;
    switch (step.a) {
    case ChatAction::Look:
    case ChatAction::Cinematic: return make(ChatAction::Remove, std::nullopt, "look");
    case ChatAction::Effect: return make(ChatAction::Remove, std::nullopt, "effect");
    case ChatAction::Movement: return make(ChatAction::Remove, std::nullopt, "movement");
    case ChatAction::Transition:
    case ChatAction::TransitionAll: return make(ChatAction::Remove, std::nullopt, "transition");
    default: return std::nullopt;
    }
}

// Whether a clause only names a thing: its kind ("the voiceover") or its place ("the third clip"), nothing else.
bool names_a_thing_alone(std::string_view clause) {
    using Kind = ClipReference::Kind;
    const Kind kind = read_clip_reference(clause).kind;
    if (kind != Kind::Role && kind != Kind::Select && kind != Kind::Places) return false;
    return std::ranges::all_of(words_of(clause), [](std::string_view w) {
        return is_one(w, {"the",     "a",        "my",        "this",  "that", "also",      "too",
                          "both",    "clip",     "clips",     "one",   "shot", "track",     "background",
                          "music",   "song",     "voiceover", "voice", "over", "narration", "title",
                          "heading", "captions", "subtitles", "number"}) ||
               clip_place_word(w) || clip_last_word(w) || number_word_value(w);
    });
}

// "read the title out loud", "make a voiceover of the captions": the words to say or show are a thing's own, which the
// reading does not hold; its name is no words to say, and a voice of the captions is no new captions.
bool words_are_a_things_name(const ChatStep& step, std::string_view clause) {
    if (step.a == ChatAction::Text || step.a == ChatAction::Narrate) {
        // "i can barely read them": a pronoun points at words said elsewhere, so it gives none to say or show.
        const std::string said = prepare_text(step.s);
        const std::vector<std::string_view> words = words_of(said);
        if (!words.empty() && std::ranges::all_of(words, [](std::string_view w) {
                return is_one(w, {"it", "them", "this", "that", "these", "those", "they", "its", "their"});
            }))
            return true;
        // "make the title say my name", "so it reads on small screens": words that name a fact of the person or the
        // day, or where the words are read, are none to say or show.
        if (words.size() >= 2 && words.size() <= 4 &&
            is_one(words[0], {"my", "your", "his", "her", "their", "our", "todays", "today", "the", "current"}) &&
            is_one(words.back(), {"name", "names", "date", "time", "age", "birthday", "address", "username", "handle",
                                  "location", "day"}))
            return true;
        if (words.size() >= 2 && is_one(words[0], {"on", "in", "at", "from"}) &&
            std::ranges::any_of(words.begin(), words.begin() + std::min<std::size_t>(words.size(), 4),
                                [](std::string_view w) {
                                    return is_one(w, {"phone", "phones", "mobile", "tv", "tvs", "laptop", "computer",
                                                      "tablet", "ipad", "screen", "screens", "monitor", "telly"});
                                }))
            return true;
        return names_a_thing_alone(said);
    }
    return step.a == ChatAction::Captions &&
           any(clause, {"voiceover", "voice over", "narration", "narrate", "aloud", "out loud"}) &&
           !any(clause, {"transcribe", "caption the", "subtitle the", "into captions", "into subtitles",
                         "from the voiceover", "from the narration", "of the voiceover", "of the narration",
                         "for the voiceover", "for the narration"});
}

// Whether two steps make the same change: the same action, and for a setting the same setting ("make the title
// smaller and put it at the bottom" changes its size and its place).
bool same_change(const ChatStep& a, const ChatStep& b) {
    if (a.a != b.a) return false;
    return a.a != ChatAction::Set || a.s.substr(0, a.s.find(' ')) == b.s.substr(0, b.s.find(' '));
}

// "make the text shake", "export for youtube": an effect or a movement said of a title or the captions is no effect
// on the clip under them, and a frame said for an export leaves the export undone.
bool lands_on_another_thing(const ChatStep& step, std::string_view clause) {
    if (step.a == ChatAction::Effect || step.a == ChatAction::Movement)
        return any(clause, {"title", "text", "caption", "captions", "subtitle", "subtitles", "heading", "words"});
    return step.a == ChatAction::Format && any(clause, {"export", "render", "save as", "download"});
}

// "mute clip 2 and mute clip 4", "turn the music down to 20 and the voiceover up to 150": one step said again of
// another thing is a second step, on the things its own clause names; said again of the same thing, or of none,
// it says the first over ("speed it up, 3x"). Two things the chat would not tell apart clause by clause are no
// reading: one step on one of them would leave the other undone.
enum class StepSaidAgain { Over, OfAnotherThing, Unsure };

StepSaidAgain step_said_again(std::string_view request, const std::vector<std::string>& clauses, std::size_t first,
                              std::size_t again) {
    using Kind = ClipReference::Kind;
    const ClipReference was = read_clip_reference(clauses[first]);
    const ClipReference now = read_clip_reference(clauses[again]);
    if (was.kind == Kind::None || now.kind == Kind::None || was == now) return StepSaidAgain::Over;
    // The chat points each step at its clause's things only when it reads the same clauses.
    const std::vector<ClipReference> refs = read_clause_references(request);
    if (refs.size() == clauses.size() && refs[first] == was && refs[again] == now) return StepSaidAgain::OfAnotherThing;
    return StepSaidAgain::Unsure;
}

std::optional<ChatStep> clause_of_text_named_before(const std::string& clause, std::string_view before,
                                                    std::string_view request) {
    const auto names = [](std::string_view c) {
        return std::ranges::find_if(named_clip_phrases, [&](std::string_view w) { return has_word(c, w); });
    };
    if (names(clause) != std::end(named_clip_phrases) ||
        any(clause, {"this", "clip", "clips", "video", "everything", "all"}))
        return std::nullopt;
    const auto named = names(before);
    if (named == std::end(named_clip_phrases) ||
        !any(framed(*named), {"title", "heading", "text", "captions", "subtitles"}))
        return std::nullopt;
    return clause_on_named_clip(clause + std::string(*named) + " ", request);
}

// The sort of thing a clause names, as far as one step fits both of two things: a sound, a text, or a clip of the
// main track; none for anything else.
int sort_of_thing_named(std::string_view clause) {
    const ClipReference ref = read_clip_reference(clause);
    if (ref.kind == ClipReference::Kind::Places || ref.kind == ClipReference::Kind::Select) return 1;
    if (ref.kind != ClipReference::Kind::Role) return 0;
    if (ref.role == ClipRole::Music || ref.role == ClipRole::VoiceOver) return 2;
    if (ref.role == ClipRole::Title || ref.role == ClipRole::Captions) return 3;
    return 0;
}

// The step of the clause after a thing named alone, when that clause names a thing of the same sort and then a step
// done to each thing named ("music and voiceover mute", "the voice over both need muting"); none otherwise
// ("captions aur music band karo": an off said of the captions and of the music is not one step).
std::optional<ChatStep> step_on_the_next_thing(const std::string& named, const std::string& next,
                                               std::string_view request) {
    const std::string clause = without_clip_number(without_clip_time(in_plain_words(next)));
    const int sort = sort_of_thing_named(in_plain_words(named));
    if (sort == 0 || sort != sort_of_thing_named(clause)) return std::nullopt;
    std::optional<ChatStep> step = dispatch_clause(clause, request);
    if (!step) step = clause_on_named_clip(clause, request);
    if (!step || !works_on_each_thing(step->a)) return std::nullopt;
    return step;
}

std::optional<std::vector<ChatStep>> parse_english(std::string_view whole, bool typed_in_english = true) {
    const std::string_view request = without_correction_first(whole);
    const std::string p = prepare_text(request);
    if (auto step = infographic_request(p, request)) return std::vector<ChatStep>{std::move(*step)};
    if (any(p, {"upload", "post", "share", "publish", "send", "email", "tweet"})) return std::nullopt;
    if (asks_advice(p)) return std::nullopt;
    // "lower the music only when i talk": a step done while something happens is none the steps can time.
    if (any(p, {"when i", "while i", "whenever i", "when he", "when she", "when they", "when someone", "only when",
                "except when", "whenever someone"}))
        return std::nullopt;
    if (tidy_up_request(p))
        return std::vector<ChatStep>{make(ChatAction::Fillers), make(ChatAction::Silences),
                                     make(ChatAction::VoiceClean)};
    const std::vector<std::string> clauses = request_clauses(request);
    std::vector<ChatStep> steps;
    std::size_t made_by = 0;  // the clause of the last step
    for (std::size_t at = 0; at < clauses.size(); ++at) {
        const std::string& given = clauses[at];
        // "the second clip is shaky, fix it": a clause that only asks for what another says adds nothing.
        if (std::ranges::all_of(words_of(given), [](std::string_view w) {
                return is_one(w, {"fix", "it", "that", "this", "please", "pls", "do", "now", "thanks", "them"});
            }))
            continue;
        // "im done, export it", "ok perfect, add captions": a clause that only says the person is done adds nothing.
        if (at + 1 < clauses.size() && std::ranges::all_of(words_of(given), [](std::string_view w) {
                return is_one(w, {"im", "i", "am", "done", "finished", "ready", "perfect", "great", "good", "ok",
                                  "okay", "all", "looks", "nice"});
            }))
            continue;
        // "the music. turn it down": the thing named alone is what the next clause's "it" is, picked for it.
        if (at + 1 < clauses.size() && names_what_the_next_points_at(given, clauses[at + 1])) continue;
        const std::string clause = without_clip_number(without_clip_time(in_plain_words(given)));
        // "make the title red and bigger", "... then make it bigger": a clause that names no other thing is of the
        // title or the captions the clause before named, whose size is their text's.
        std::optional<ChatStep> step =
            at > 0 ? clause_of_text_named_before(clause, clauses[at - 1], request) : std::nullopt;
        if (!step) step = dispatch_clause(clause, request);
        if (!step) step = clause_on_named_clip(clause, request);
        // "mute clip 3 and the music": a thing named alone right after a step on a thing the clause before named is one
        // more thing of that list, not a thing added.
        if (!step && !steps.empty() && made_by + 1 == at && works_on_each_thing(steps.back().a) &&
            names_a_thing_alone(given) && read_clip_reference(clauses[made_by]).kind != ClipReference::Kind::None)
            step = steps.back();
        // A thing said alone before a clause that does something is one of the things that clause does it to
        // ("the music and the voiceover mute", "music aur voiceover dono mute karo"), not the thing added.
        if (!step) {
            step = said_alone(clause, request, typed_in_english);
            if (step && (step->a == ChatAction::Music || step->a == ChatAction::Captions) && at + 1 < clauses.size() &&
                words_of(clauses[at + 1]).size() > 1) {
                // "captions aur music daalo", "captions and music please": added with the next, which adds too.
                const std::string then = without_clip_number(without_clip_time(in_plain_words(clauses[at + 1])));
                std::optional<ChatStep> next = dispatch_clause(then, request);
                if (!next) next = said_alone(then, request, typed_in_english);
                if (!next || (next->a != ChatAction::Music && next->a != ChatAction::Captions)) step.reset();
            }
        }
        // "music and voiceover mute", "X aur Y dono mute karo": a thing named alone before the clause that names the
        // other thing and the step is done to it as well.
        if (!step && at + 1 < clauses.size() && names_a_thing_alone(given))
            step = step_on_the_next_thing(given, clauses[at + 1], request);
        // "the second clip is bad, delete it": a clause that only says how a thing is adds nothing to the others.
        if (!step && clauses.size() > 1 && says_how_it_is(clause)) continue;
        // "mute the music and the voiceover", "delete the second clip and the third": a thing named alone right after
        // a step is that step again, on it.
        if (!step && !steps.empty() && made_by + 1 == at && works_on_each_thing(steps.back().a) &&
            names_a_thing_alone(given))
            step = steps.back();
        // "rewind this bit and play it again": a clause that only says the clip plays on adds nothing.
        if (!step && !steps.empty() && std::ranges::all_of(words_of(clause), [](std::string_view w) {
                return is_one(w, {"play", "plays", "it", "again", "forward", "forwards", "normally", "on", "then"});
            }))
            continue;
        if (step) step = taken_away_instead(*step, given);
        if (!step) return std::nullopt;
        if (!adds_a_thing(step->a) && step->a != ChatAction::Narrate && speaks_of_one_thing_within_another(given))
            return std::nullopt;
        if ((speaks_of_half_of_a_thing(given) && !(step->a == ChatAction::Split && step->s == "half")) ||
            repeats_over_time(given) || words_are_a_things_name(*step, given) || lands_on_another_thing(*step, given) ||
            speaks_of_a_part_of_a_thing(given, step->a) || moves_the_picture_of_the_timeline(given, step->a))
            return std::nullopt;
        // "the transition is weird", "the video looks vintage", "the second caption says the wrong word": said of how a
        // thing is, the thing is there already; no more of it is asked.
        if (says_how_it_is(clause) && adds_a_thing(step->a)) return std::nullopt;
        const StepSaidAgain again = !steps.empty() && same_change(steps.back(), *step)
                                        ? step_said_again(request, clauses, made_by, at)
                                        : StepSaidAgain::OfAnotherThing;
        if (again == StepSaidAgain::Unsure) return std::nullopt;
        if (again == StepSaidAgain::Over) {
            // "music quieter and voice louder": one setting changed both ways is said of two things, which the
            // one step the clauses make cannot tell apart.
            if (change_way(steps.back()) * change_way(*step) < 0) return std::nullopt;
            if (step->v || !step->s.empty()) steps.back() = std::move(*step);
        } else {
            steps.push_back(std::move(*step));
        }
        made_by = at;
    }
    if (steps.empty() || steps.size() > 6) return std::nullopt;
    // A thing done on each beat ("zoom on every beat", "shake to the beat") is no step but the cuts on it: the steps
    // would do it once, over the whole clip.
    if (any(p, {"on the beat", "on beat", "on every beat", "on each beat", "to the beat", "with the beat",
                "on the beats", "to the beats", "every beat", "each beat",
                // Hindi puts the postposition after the beat ("song ke beat pe").
                "beat on", "beats on", "beat with", "beats with", "rhythm on", "rhythm with"}) &&
        std::ranges::none_of(steps, [](const ChatStep& s) { return s.a == ChatAction::BeatCut; }))
        return std::nullopt;
    if (steps.size() >= 2 && std::ranges::any_of(steps, [](const ChatStep& s) {
            return s.a == ChatAction::Undo || s.a == ChatAction::Redo;
        }))
        return std::nullopt;
    return steps;
}

}  // namespace chat_rules_detail

std::string_view without_correction_first(std::string_view request) {
    const std::size_t cut = request.find_first_of(",.!;");
    if (cut == std::string_view::npos) return request;
    const std::string said = prepare_text(request.substr(0, cut));
    const std::vector<std::string_view> head = words_of(said);
    if (head.empty() || !std::ranges::all_of(head, [](std::string_view w) {
            return is_one(w, {"no", "nope", "nah", "wait", "sorry", "oh", "actually", "oops", "hmm", "ok", "okay",
                              "never", "mind", "nevermind", "nvm",
                              // Hinglish: "arre", "ruko", "galti ho gayi" (my mistake).
                              "arre", "arey", "are", "oho", "acha", "accha", "achha", "ruko", "nahi", "nahin", "galti",
                              "ho", "gayi", "gaya", "yaar", "haan", "hua", "se", "galat"});
        }))
        return request;
    return request.substr(cut + 1);
}

namespace {

// "naya title 'Day 1' lagao", "narration daalo 'ye meri recipe hai'": Hindi puts the words in quotes where the
// object stands, before or after its verb; they are the new text as typed, as the words after a colon are, so
// the request is said with them after a colon. None when no span in quotes stands among other words.
// Where that reads nothing ("'damn' word ko bleep karo"), the request is read as typed.
std::optional<std::string> quoted_words_said_last(std::string_view request) {
    static constexpr std::pair<std::string_view, std::string_view> pairs[] = {
        {"\"", "\""}, {"'", "'"}, {"\u201C", "\u201D"}, {"\u2018", "\u2019"}};
    // A quote opens a word and closes one (an apostrophe inside a word is none).
    const auto apart = [&](std::size_t at) {
        return at >= request.size() || std::string_view(" \t,.!?;").find(request[at]) != std::string_view::npos;
    };
    for (const auto& [open, close] : pairs) {
        const std::size_t from = request.find(open);
        if (from == std::string_view::npos || (from > 0 && !apart(from - 1))) continue;
        const std::size_t to = request.find(close, from + open.size());
        if (to == std::string_view::npos) continue;
        const std::size_t after = to + close.size();
        if (!apart(after)) continue;
        const std::string_view inside =
            base::trim_white_space(request.substr(from + open.size(), to - from - open.size()));
        std::string head = std::string(base::trim_white_space(request.substr(0, from))) + " " +
                           std::string(base::trim_white_space(request.substr(after)));
        if (inside.empty() || base::trim_white_space(head).empty()) return std::nullopt;
        return std::string(base::trim_white_space(head)) + ": " + std::string(inside);
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The steps as the request's own clauses point them: the same step twice running is on the things of two clauses,
// which the chat reads from the request as typed; where it reads other clauses, one of them would get both.
std::optional<std::vector<ChatStep>> pointed_apart(std::string_view request,
                                                   std::optional<std::vector<ChatStep>> steps) {
    if (!steps) return steps;
    const std::vector<ClipReference> refs = read_clause_references(request);
    for (std::size_t i = 1; i < steps->size(); ++i) {
        if (!same_change((*steps)[i], (*steps)[i - 1])) continue;
        if (refs.size() != steps->size() || refs[i].kind == ClipReference::Kind::None ||
            refs[i - 1].kind == ClipReference::Kind::None || refs[i] == refs[i - 1])
            return std::nullopt;
    }
    return steps;
}

std::optional<std::vector<ChatStep>> read_rule_steps(std::string_view whole) {
    const std::string_view request = without_correction_first(whole);
    const std::string p = prepare_text(request);
    if (base::trim_white_space(p).empty()) return std::nullopt;
    // The title's words keep their letters and case, so they are read from the request as typed.
    if (const std::optional<std::string> title = title_words_english(request)) return parse_english(*title);
    // Hinglish and Hindi are read in their English words; what the tables could not turn into
    // English still holds a Hindi word or letter and is left to the model.
    const std::optional<std::string> english = english_form(request);
    // An infographic's items are its own words, kept as typed in any language.
    if (english)
        if (auto step = infographic_request(prepare_text(*english), request)) return std::vector<ChatStep>{*step};
    // The words after a colon are the new text as typed, in any script ("naya title lagao: Welcome",
    // "ye bol do: thanks for watching"); the words before it are read in their English form.
    // A colon between digits is a frame's ratio or a time ("9:16", "0:20"), no text.
    std::size_t colon = request.find(':');
    while (colon != std::string_view::npos && colon > 0 && colon + 1 < request.size() &&
           std::isdigit(static_cast<unsigned char>(request[colon - 1])) &&
           std::isdigit(static_cast<unsigned char>(request[colon + 1])))
        colon = request.find(':', colon + 1);
    // The words to show or say are the quoted ones, whole, or the reading is not one ("'Thank you' likh do screen
    // pe" shows no "screen on").
    const std::optional<std::string> said =
        english && colon == std::string_view::npos ? quoted_words_said_last(request) : std::nullopt;
    const auto holds_the_quoted = [&](const std::optional<std::vector<ChatStep>>& steps) {
        return steps && std::ranges::all_of(*steps, [&](const ChatStep& s) {
                   return (s.a != ChatAction::Text && s.a != ChatAction::Narrate) || said->ends_with(": " + s.s);
               });
    };
    // The steps whose text the quoted words are: the words shown, said or bleeped.
    const auto shows_or_says = [](const std::vector<ChatStep>& steps) {
        return std::ranges::any_of(steps, [](const ChatStep& s) {
            return s.a == ChatAction::Text || s.a == ChatAction::Narrate || s.a == ChatAction::Bleep;
        });
    };
    if (said) {
        if (std::optional<std::vector<ChatStep>> steps = chat_rule_parse(*said);
            holds_the_quoted(steps) && shows_or_says(*steps))
            return steps;
    }
    if (english && colon != std::string_view::npos) {
        const std::string_view typed = base::trim_white_space(request.substr(colon + 1));
        // Words before it typed in English ("change the title: Aaj ka din") are read as typed.
        const std::optional<std::string> head =
            english_form(request.substr(0, colon)).value_or(prepare_text(request.substr(0, colon)));
        if (head && !typed.empty() && !has_non_ascii_letter(*head) &&
            !any(*head, std::span<const std::string_view>(hindi_words))) {
            const std::string before = std::string(base::trim_white_space(*head)) + ": ";
            std::optional<std::vector<ChatStep>> steps = parse_english(before + std::string(typed), false);
            // Where the words before the colon show or say whatever follows it, the words typed are those words,
            // never a request of their own ("likh do: Follow me" follows no face): a reading that took them for one
            // is none.
            if (steps && !shows_or_says(*steps))
                if (const auto shown = parse_english(before + "words", false); shown && shows_or_says(*shown))
                    return std::nullopt;
            return steps;
        }
    }
    const std::string_view text = english ? std::string_view(*english) : request;
    if (has_non_ascii_letter(text)) return std::nullopt;
    if (any(english ? *english : in_plain_words(p), std::span<const std::string_view>(hindi_words)))
        return std::nullopt;
    std::optional<std::vector<ChatStep>> steps = parse_english(text, !english);
    if (said && steps && !holds_the_quoted(steps)) return std::nullopt;
    // Words in quotes are words to show or say, never the request's own ("likh do \"Follow me\"" follows no face):
    // a reading that does not hold them holds only what the words around them ask.
    // The same holds in English ("stick the text "follow me" on it" keeps no speaker in frame).
    const std::optional<std::string> quoted =
        english ? said : (colon == std::string_view::npos ? quoted_words_said_last(request) : std::nullopt);
    if (quoted && steps && !shows_or_says(*steps)) {
        const std::string_view words_around = std::string_view(*quoted).substr(0, quoted->rfind(": "));
        const std::optional<std::string> around = english ? english_form(words_around) : std::string(words_around);
        if (!around || parse_english(*around, !english) != steps) return std::nullopt;
    }
    return steps;
}

}  // namespace

std::optional<std::vector<ChatStep>> chat_rule_parse(std::string_view whole) {
    return pointed_apart(whole, read_rule_steps(whole));
}

// "a glitchy effect", "a sparkly effect", "a ghostly effect": an effect's name said as its adjective, by the
// endings English makes them with (glitch-y, sparkl-y from sparkle, ghost-ly); the effect whose name holds the stem.
std::optional<std::string> effect_said_as_adjective(std::string_view c) {
    for (const std::string_view w : base::split_white_space(c)) {
        if (w.size() < 5 || !w.ends_with('y')) continue;
        const std::string_view y = w.substr(0, w.size() - 1);
        std::vector<std::string> stems{std::string(y), std::string(y) + "e"};
        if (w.ends_with("ly")) stems.emplace_back(w.substr(0, w.size() - 2));
        for (const std::string_view name : chat_list(ChatList::Effects))
            for (std::size_t from = 0; from <= name.size();) {
                const std::size_t dash = std::min(name.find('-', from), name.size());
                if (std::ranges::find(stems, name.substr(from, dash - from)) != stems.end()) return std::string(name);
                from = dash + 1;
            }
    }
    return std::nullopt;
}

// "by half", "by a third", "by a quarter": a share of what the thing has now, in percent.
std::optional<double> share_said(std::string_view c) {
    static constexpr std::pair<std::string_view, double> shares[] = {
        {"by half", 50.0},      {"by a half", 50.0},      {"by a third", 100.0 / 3.0}, {"by one third", 100.0 / 3.0},
        {"by a quarter", 25.0}, {"by one quarter", 25.0}, {"by a fifth", 20.0},        {"by a tenth", 10.0}};
    for (auto [phrase, v] : shares)
        if (has(c, phrase)) return v;
    return std::nullopt;
}

std::optional<double> spelled_number_value(std::string_view clause) {
    // Halves and pairs said in words go first: "half a second" holds "a second", "one and a half" holds "one".
    static constexpr std::pair<std::string_view, double> shares[] = {
        {"half a second", 0.5},    {"half a sec", 0.5},     {"half second", 0.5},    {"a second and a half", 1.5},
        {"a sec and a half", 1.5}, {"one and a half", 1.5}, {"two and a half", 2.5}, {"a couple of", 2},
        {"a couple", 2},           {"couple of", 2},        {"a second", 1},         {"a sec", 1}};
    for (auto [w, v] : shares)
        if (has(clause, w)) return v;
    static constexpr std::pair<std::string_view, double> spelled[] = {
        {"one", 1},   {"two", 2},   {"three", 3}, {"four", 4}, {"five", 5},     {"six", 6},
        {"seven", 7}, {"eight", 8}, {"nine", 9},  {"ten", 10}, {"fifteen", 15}, {"twenty", 20}};
    for (auto [w, v] : spelled)
        if (has(clause, w)) return v;
    return std::nullopt;
}

ChatStep fade_step(ChatAction action, std::string_view clause) {
    std::optional<double> v = first_number(clause);
    // A fade said longer or shorter is a change of the fade the clip has (twice or half as long, half
    // that way again for "a bit"): a fixed length would lengthen a short fade asked to be shorter.
    const bool longer = any(clause, {"longer", "lengthen", "slower", "extend"});
    const bool shorter = any(clause, {"shorter", "shorten", "quicker", "faster", "snappier"});
    // Seconds said in words are the fade's length; said with a change of it ("half a second longer") they are the
    // change, which the other readers take.
    if (!v && longer == shorter && any(clause, {"second", "seconds", "sec", "secs"})) v = spelled_number_value(clause);
    if (!v && longer != shorter) {
        const bool a_bit = said_a_bit(clause);
        return make(action, longer ? (a_bit ? 1.5 : 2.0) : (a_bit ? 0.75 : 0.5), std::string(relative_step_text));
    }
    return make(action, v);
}

std::optional<double> speed_factor(std::string_view clause) {
    // "play it 3 times", "loop it 2x": a count of times without a word of speed is how often it plays; "2 times
    // longer", "3x louder" is a multiple of another quantity.
    if (any(clause, {"play", "plays", "repeat", "loop", "loops", "in a row", "longer", "shorter", "long", "length",
                     "bigger", "smaller", "larger", "louder", "quieter", "brighter", "darker"}) &&
        !any(clause, {"speed", "faster", "slower", "fast", "slow", "quicker", "quick", "pace", "slowmo", "slow mo"}))
        return std::nullopt;
    if (any(clause, {"speed", "faster", "slower", "fast", "slow", "times", "x", "quicker", "slow down", "speed up",
                     "slowmo", "slow mo", "slow motion"}) ||
        clause.find("x ") != std::string_view::npos) {
        const auto words = words_of(clause);
        const bool slower = any(clause, {"slower", "slow", "decrease", "reduce", "lower", "less"}) &&
                            !any(clause, {"faster", "quicker", "fast", "increase", "raise", "up"});
        // A share of the speed it has ("by half", "by 25 percent", "50% faster"): that much faster or slower.
        if (const std::optional<double> share = share_said(clause)) return slower ? 1 - *share / 100 : 1 + *share / 100;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto nums = numbers_in(words[i]);
            if (nums.empty()) continue;
            const double x = nums.front();
            const bool percent =
                words[i].ends_with('%') || (i + 1 < words.size() && is_one(words[i + 1], {"percent", "%"}));
            if (percent && x > 0 && x < 100 &&
                (i == 0 || words[i - 1] == "by" || any(clause, {"faster", "slower", "quicker"})))
                return slower ? 1 - x / 100 : 1 + x / 100;
            if (!(x > 0 && x <= 16)) continue;
            if (i + 1 == words.size()) return x;
            if (is_one(words[i + 1], {"s", "sec", "min", "secs", "second", "frames", "seconds", "minutes"})) continue;
            // A multiple said slower ("3 times slower", "2x slower") divides the speed.
            const bool multiple = is_one(words[i + 1], {"times", "x"}) || words[i].ends_with('x');
            if (multiple && x > 1 && any(clause, {"slower", "slow"}) && !any(clause, {"faster", "fast", "quicker"}))
                return 1 / x;
            return x;
        }
    }
    static constexpr std::pair<std::string_view, double> phrases[] = {
        {"twice as fast", 2},        {"double the speed", 2}, {"double speed", 2},     {"2 times faster", 2},
        {"twice the speed", 2},      {"triple speed", 3},     {"triple the speed", 3}, {"three times as fast", 3},
        {"three times faster", 3},   {"half speed", 0.5},     {"half the speed", 0.5}, {"quarter speed", 0.25},
        {"quarter the speed", 0.25}, {"slow motion", 0.5},    {"slow mo", 0.5},        {"slowmo", 0.5},
        {"normal speed", 1},         {"regular speed", 1},    {"original speed", 1},   {"normal pace", 1}};
    // "three quarter speed" is no quarter speed: the share is read with its count where it is said, or not at all.
    const bool counted = share_said_with_a_count(clause);
    for (auto [phrase, v] : phrases)
        if (has(clause, phrase) && !(counted && (phrase.starts_with("quarter") || phrase.starts_with("half"))))
            return v;
    // Amounts in words: a multiple ("twice", "triple"), or how much of a direction ("a bit faster",
    // "speed it up a lot"), the direction's verb split around its clip or not.
    // The speed raised or lowered by name ("increase the speed", "lower the pace") goes the verb's way.
    const bool pace = any(clause, {"speed", "pace", "tempo"});
    const bool raised = pace && any(clause, {"increase", "raise", "boost", "more", "higher"});
    const bool lowered = pace && any(clause, {"decrease", "reduce", "lower", "less"});
    const bool up = any(clause, {"faster", "quicker", "fast"}) || (has(clause, "speed") && has(clause, "up")) ||
                    (raised && !lowered);
    const bool down = (any(clause, {"slower", "slow"}) || (lowered && !raised)) && !up;
    if (!up && !down && !has(clause, "speed")) return std::nullopt;
    static constexpr std::pair<std::string_view, double> multiples[] = {{"twice", 2},  {"double", 2},    {"triple", 3},
                                                                        {"thrice", 3}, {"quadruple", 4}, {"half", 0.5}};
    for (auto [word, v] : multiples)
        if (has(clause, word)) return down && v > 1 ? 1 / v : v;
    if (up == down) return std::nullopt;
    if (said_a_bit(clause)) return up ? 1.5 : 0.75;
    if (any(clause, {"a lot", "lots", "much"}) || raised || lowered) return up ? 2.0 : 0.5;
    return std::nullopt;
}

bool mentions_time_span(std::string_view clause) {
    if (!numbers_in(clause).empty() && any(clause, {"second", "seconds", "sec", "secs"}) &&
        any(clause, {"from", "at", "between", "after", "before", "until", "till", "for the"}))
        return true;
    const auto words = words_of(clause);
    for (std::size_t i = 0; i + 2 < words.size(); ++i)
        if (is_one(words[i], {"first", "final", "last", "ending", "opening"}) && !numbers_in(words[i + 1]).empty() &&
            is_one(words[i + 2], {"s", "sec", "min", "secs", "second", "frames", "seconds", "minutes"}))
            return true;
    return false;
}

std::optional<ChatStep> read_range_clause(std::string_view clause) {
    // A video trimmed to a span keeps it ("trim the video to 0:10-0:25").
    const bool trimmed_to = any(clause, {"trim it to", "trim the video to", "trim this to", "trim to",
                                         "trim it down to", "trim the video down to"});
    const bool cut = any(clause, {"cut", "remove", "delete", "trim", "chop", "shave", "drop", "skip", "take out",
                                  "get rid of", "cut out"}) &&
                     !trimmed_to;
    const bool keep = any(clause, {"keep only", "only keep", "just keep", "keep just", "keep the first",
                                   "keep the last", "keep from", "keep between"}) ||
                      (has(clause, "only") && has(clause, "put")) || trimmed_to || clause.starts_with(" keep ");
    if (!cut && !keep) return std::nullopt;
    const ChatAction action = cut != span_left_out(clause) ? ChatAction::CutRange : ChatAction::KeepRange;
    if (any(clause, {"silence", "pauses", "noise", "caption", "captions", "music", "audio", "sound", "playhead", "here",
                     "track", "all", "minute", "minutes", "min"}) ||
        targets_clip(clause))
        return std::nullopt;
    if (any(clause,
            {"blackandwhite", "monochrome", "vintage", "warm",    "cool",    "cinematic", "sepia", "volume", "mute",
             "speed",         "zoom",       "louder",  "quieter", "fade",    "black",     "white", "look",   "filter",
             "slow",          "slower",     "fast",    "faster",  "caption", "captions",  "text",  "title",  "effect",
             "transition",    "blur",       "colour",  "color",   "freeze",  "reverse",   "loop",  "play",   "pan",
             "pop",           "bounce",     "ramp",    "grade",   "bright",  "brighter",  "darker"}))
        return std::nullopt;
    const auto words = words_of(clause);
    const Words seconds_units = {"s", "sec", "secs", "second", "seconds"};
    std::string range;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const auto nums = numbers_in(words[i]);
        if (nums.empty() || !is_one(words[i + 1], seconds_units) || i == 0) continue;
        if (is_one(words[i - 1], {"first", "opening", "beginning"})) range = "0-" + format_step_number(nums.front());
        else if (is_one(words[i - 1], {"last", "final", "ending"})) range = "last " + format_step_number(nums.front());
    }
    // "after 20 seconds", "20 seconds after": the rest of the video from there; "before 10 seconds":
    // the part up to there. Cutting what comes after a time keeps what comes before it.
    for (std::size_t i = 0; range.empty() && i + 1 < words.size(); ++i) {
        const auto nums = numbers_in(words[i]);
        if (nums.empty() || !is_one(words[i + 1], seconds_units)) continue;
        const bool after = (i > 0 && words[i - 1] == "after") || (i + 2 < words.size() && words[i + 2] == "after");
        const bool before = (i > 0 && words[i - 1] == "before") || (i + 2 < words.size() && words[i + 2] == "before");
        if (!after && !before) continue;
        range = "0-" + format_step_number(nums.front());
        if (after)
            return make(action == ChatAction::CutRange ? ChatAction::KeepRange : ChatAction::CutRange, std::nullopt,
                        std::move(range));
    }
    if (range.empty()) {
        bool ranged = any(clause, {"to", "and", "till", "until", "through"});
        for (std::size_t i = 0; !ranged && i + 2 < words.size(); ++i)
            ranged = is_number_word(words[i]) && is_number_word(words[i + 1]) &&
                     is_one(words[i + 2], {"s", "sec", "secs", "second", "seconds", "min", "minutes", "frames"});
        const auto nums = numbers_in(clause);
        if (ranged && nums.size() == 2 && any(clause, {"second", "seconds", "sec", "secs", "s"}) && nums[0] < nums[1])
            range = format_step_number(nums[0]) + "-" + format_step_number(nums[1]);
    }
    if (range.empty() || std::holds_alternative<RangeInvalid>(parse_range_text(range))) return std::nullopt;
    return make(action, std::nullopt, std::move(range));
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr PhraseSynonym effect_synonym_rows[] = {{"cinematic bars", "cinema-bars"},
                                                 {"shake", "camera-shake"},
                                                 {"camera shake", "camera-shake"},
                                                 {"neon", "neon-glow"},
                                                 {"old tv", "old-tv"},
                                                 {"retro tv", "old-tv"},
                                                 {"old movie", "old-film"},
                                                 {"vintage film", "old-film"},
                                                 {"black and white flash", "bw-flash"},
                                                 {"bw flash", "bw-flash"},
                                                 {"sparks", "electric-sparks"},
                                                 {"fire", "embers"},
                                                 {"dolly zoom", "vertigo"},
                                                 {"colour fringe", "chromatic-aberration"},
                                                 {"color fringe", "chromatic-aberration"},
                                                 {"fish eye", "fisheye"},
                                                 {"black bars", "cinema-bars"},
                                                 {"letterbox", "cinema-bars"}};
constexpr PhraseSynonym movement_synonym_rows[] = {{"zoom in slowly", "zoom-in"},
                                                   {"slow zoom", "zoom-in"},
                                                   {"push in", "zoom-in"},
                                                   {"zoom out slowly", "zoom-out"},
                                                   {"pan left", "pan-left"},
                                                   {"ken burns", "zoom-in"},
                                                   {"pan right", "pan-right"},
                                                   {"pan to the left", "pan-left"},
                                                   {"pan to the right", "pan-right"},
                                                   {"pop in", "pop-in"},
                                                   {"slide in from the left", "slide-in-left"},
                                                   {"slide in from the right", "slide-in-right"},
                                                   {"slide in from below", "slide-in-up"},
                                                   {"fall in", "drop-in"},
                                                   {"hovering", "float"}};
constexpr PhraseSynonym transition_synonym_rows[] = {{"cross dissolve", "dissolve"}, {"crossfade", "dissolve"},
                                                     {"cross fade", "dissolve"},     {"fade to black", "fade"},
                                                     {"tv switch off", "tv off"},    {"old tv", "tv off"}};
constexpr PhraseSynonym ramp_synonym_rows[] = {{"hero moment", "hero"},         {"bullet time", "bullet"},
                                               {"slow to fast", "slow-fast"},   {"fast to slow", "fast-slow"},
                                               {"slow then fast", "slow-fast"}, {"fast then slow", "fast-slow"}};

}  // namespace

std::span<const PhraseSynonym> effect_synonyms() noexcept { return effect_synonym_rows; }
std::span<const PhraseSynonym> movement_synonyms() noexcept { return movement_synonym_rows; }
std::span<const PhraseSynonym> transition_synonyms() noexcept { return transition_synonym_rows; }
std::span<const PhraseSynonym> ramp_synonyms() noexcept { return ramp_synonym_rows; }

std::optional<std::string> best_phrase_match(std::string_view prepared, std::span<const std::string_view> names,
                                             std::span<const PhraseSynonym> synonyms) {
    std::optional<std::string_view> best;
    std::size_t best_length = 0;
    for (std::string_view name : names) {
        std::string spaced(name);
        std::ranges::replace(spaced, '-', ' ');
        if (has_word(prepared, spaced) && (!best || name.size() > best_length)) {
            best = name;
            best_length = name.size();
        }
    }
    // A synonym wins over a name said as it is only when it holds that name ("a rounded box" is more
    // than "box"; "a slow zoom out" is the zoom out, not the slow zoom in).
    std::string named;
    if (best) {
        named = std::string(*best);
        std::ranges::replace(named, '-', ' ');
    }
    for (const PhraseSynonym& row : synonyms)
        if (has_word(prepared, row.phrase) && (!best || row.phrase.size() > best_length) &&
            (named.empty() || has_word(" " + std::string(row.phrase) + " ", named))) {
            best = row.name;
            best_length = row.phrase.size();
        }
    if (!best) return std::nullopt;
    return std::string(*best);
}

bool mentions_every_cut(std::string_view text) {
    const std::string p = prepare_text(text);
    return any(p, {"every cut", "every clip", "all cuts", "all clips", "all the clips", "all the cuts", "between clips",
                   "between every", "between all", "between the clips", "each cut", "each clip", "everywhere",
                   // Hindi puts "between" after the clips ("clips ke beech").
                   "clips between", "cuts between"});
}

}  // namespace core
