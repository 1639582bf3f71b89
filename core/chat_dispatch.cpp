#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "base/unicode.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/request_words.hpp"
#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"

namespace core {

namespace chat_dispatch_detail {

using namespace chat_rule_words;

constexpr std::string_view adjusting[] = {"shorter", "longer", "weaker",   "stronger", "softer",  "less",
                                          "more",    "too",    "duration", "length",   "thinner", "thicker",
                                          "faster",  "slower", "smaller",  "bigger",   "lighter"};

constexpr std::string_view replacing[] = {"replace", "swap", "instead", "switch", "change", "from"};

}  // namespace chat_dispatch_detail

// A time written with its unit joined on ("12s", "5sec", "2min") reads as the number and its unit.
namespace chat_dispatch_detail {

std::optional<std::pair<double, std::size_t>> count_below_a_hundred_at(const std::vector<std::string_view>& w,
                                                                       std::size_t at);

// An English count in words to nine hundred ninety-nine ("seven", "forty five", "a hundred and twenty") ending at
// word `at`: its value and the word it starts at. The hundreds are read with the rest: a count read without them
// would be the smaller number ("one hundred twenty percent" is no 20 %).
std::optional<std::pair<double, std::size_t>> spelled_count_at(const std::vector<std::string_view>& w, std::size_t at) {
    std::optional<std::pair<double, std::size_t>> count;
    std::size_t hundred = at;
    if (w[at] != "hundred") {
        count = count_below_a_hundred_at(w, at);
        if (!count) return std::nullopt;
        const std::size_t s = count->second;
        if (s >= 1 && w[s - 1] == "hundred") hundred = s - 1;
        else if (s >= 2 && w[s - 1] == "and" && w[s - 2] == "hundred") hundred = s - 2;
        else return count;
    }
    static constexpr std::string_view ones[] = {"a",    "one", "two",   "three", "four",
                                                "five", "six", "seven", "eight", "nine"};
    const std::size_t m =
        hundred > 0 ? static_cast<std::size_t>(std::ranges::find(ones, w[hundred - 1]) - ones) : std::size(ones);
    const double hundreds = m < std::size(ones) ? std::max<double>(1.0, static_cast<double>(m)) : 1.0;
    return std::pair{100.0 * hundreds + (count ? count->first : 0.0), m < std::size(ones) ? hundred - 1 : hundred};
}

// A share's name, one or many ("quarter", "quarters"), and how many make a whole.
std::optional<int> parts_in_a_whole(std::string_view word) {
    static constexpr std::pair<std::string_view, int> parts[] = {
        {"third", 3},  {"thirds", 3}, {"quarter", 4}, {"quarters", 4}, {"fifth", 5},
        {"fifths", 5}, {"eighth", 8}, {"eighths", 8}, {"tenth", 10},   {"tenths", 10}};
    for (const auto& [name, n] : parts)
        if (word == name) return n;
    return std::nullopt;
}

// A count in words to ninety-nine ending at word `at`.
std::optional<std::pair<double, std::size_t>> count_below_a_hundred_at(const std::vector<std::string_view>& w,
                                                                       std::size_t at) {
    static constexpr std::string_view ones[] = {
        "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
        "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static constexpr std::string_view tens[] = {"twenty", "thirty",  "forty",  "fifty",
                                                "sixty",  "seventy", "eighty", "ninety"};
    const auto index = [](std::span<const std::string_view> list, std::string_view x) {
        return static_cast<std::size_t>(std::ranges::find(list, x) - list.begin());
    };
    if (const std::size_t t = index(tens, w[at]); t < std::size(tens)) return std::pair{20.0 + 10.0 * t, at};
    // The ones may already be in digits ("forty 5"), from a reading of the last word alone.
    const bool digit = w[at].size() == 1 && w[at][0] >= '1' && w[at][0] <= '9';
    const std::size_t o = digit ? static_cast<std::size_t>(w[at][0] - '0') : index(ones, w[at]);
    if (o >= std::size(ones)) return std::nullopt;
    if (digit && !(at > 0 && index(tens, w[at - 1]) < std::size(tens))) return std::nullopt;
    if (o >= 1 && o <= 9 && at > 0)
        if (const std::size_t t = index(tens, w[at - 1]); t < std::size(tens))
            return std::pair{20.0 + 10.0 * t + o, at - 1};
    return std::pair{static_cast<double>(o), at};
}

// A count with a part of one before its unit ("one and a half times", "two point five seconds", "3 and a half
// secs") ending at word `at`: its value and the word it starts at. The part is a half or a tenth's digits.
std::optional<std::pair<double, std::size_t>> count_with_part_at(const std::vector<std::string_view>& w,
                                                                 std::size_t at) {
    const auto whole_at = [&](std::size_t end) -> std::optional<std::pair<double, std::size_t>> {
        double v = 0;
        if (const auto [p, e] = std::from_chars(w[end].data(), w[end].data() + w[end].size(), v);
            e == std::errc() && p == w[end].data() + w[end].size())
            return std::pair{v, end};
        return spelled_count_at(w, end);
    };
    if (at >= 3 && w[at] == "half" && w[at - 1] == "a" && w[at - 2] == "and")
        if (const auto whole = whole_at(at - 3)) return std::pair{whole->first + 0.5, whole->second};
    if (at < 2 || w[at - 1] != "point") return std::nullopt;
    const auto tenth = spelled_count_at(w, at);
    if (!tenth || tenth->second != at || tenth->first > 9) return std::nullopt;
    if (const auto whole = whole_at(at - 2)) return std::pair{whole->first + tenth->first / 10, whole->second};
    return std::nullopt;
}

}  // namespace chat_dispatch_detail

// "forty five seconds", "twenty percent": a count in words before its unit is its number.
std::string with_counts_as_numbers(const std::string& text) {
    const std::vector<std::string_view> said = base::split_white_space(text);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < said.size(); ++i) {
        // A count is a number before a unit of time, a share ("twenty percent"), a multiple ("four times") or a
        // turn ("ninety degrees").
        const bool unit_next =
            i + 1 < said.size() &&
            chat_rule_words::is_one(said[i + 1], {"second", "seconds", "sec", "secs", "minute", "minutes", "min",
                                                  "mins", "percent", "%", "times", "x", "degrees", "degree"});
        // A level is said as a bare count after its setting ("the music volume at forty", "volume to sixty five").
        // A count of a share ("volume to three quarters") is no level: the share is read with its count.
        const bool level_next =
            i + 1 == said.size() || (!chat_dispatch_detail::spelled_count_at(said, i + 1).has_value() &&
                                     !chat_dispatch_detail::parts_in_a_whole(said[i + 1]).has_value());
        const auto level = [&](std::size_t at) {
            return at > 0 && level_next &&
                   (said[at - 1] == "volume" ||
                    (at > 1 && chat_rule_words::is_one(said[at - 1], {"to", "at"}) && said[at - 2] == "volume"));
        };
        auto count = unit_next ? chat_dispatch_detail::count_with_part_at(said, i) : std::nullopt;
        if (!count && unit_next) count = chat_dispatch_detail::spelled_count_at(said, i);
        if (!count && !unit_next)
            if (const auto bare = chat_dispatch_detail::spelled_count_at(said, i);
                bare && bare->first >= 2 && level(bare->second))
                count = bare;
        // The words before the last of the count ("forty" of "forty five") are taken into it.
        for (std::size_t k = count ? count->second : i; k < i && !words.empty(); ++k) words.pop_back();
        words.push_back(count ? format_step_number(count->first) : std::string(said[i]));
    }
    std::string out = " ";
    for (const std::string& w : words) out.append(w).append(" ");
    return out;
}

bool share_said_with_a_count(std::string_view clause) {
    const std::vector<std::string_view> w = base::split_white_space(clause);
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (!chat_dispatch_detail::parts_in_a_whole(w[i])) continue;
        const bool digit = w[i - 1].size() == 1 && w[i - 1][0] >= '2' && w[i - 1][0] <= '9';
        if (digit || (w[i - 1] != "a" && w[i - 1] != "one" && chat_dispatch_detail::spelled_count_at(w, i - 1)))
            return true;
    }
    return false;
}

std::string with_units_apart(const std::string& text) {
    const std::string clause = with_counts_as_numbers(text);
    std::string out = " ";
    bool clock = false;  // the last word was a time in minutes and seconds
    for (std::string_view w : base::split_white_space(clause)) {
        const bool after_clock = std::exchange(clock, false);
        std::size_t digits = 0;
        while (digits < w.size() && ((w[digits] >= '0' && w[digits] <= '9') || w[digits] == '.')) ++digits;
        const std::string_view unit = w.substr(digits);
        // "0:20", "1:05": minutes and seconds; "9:16" is a frame.
        if (digits > 0 && digits <= 2 && unit.size() == 3 && unit[0] == ':' && w != "9:16" &&
            unit.find_first_not_of("0123456789", 1) == std::string_view::npos && unit[1] < '6') {
            const int minutes = std::stoi(std::string(w.substr(0, digits)));
            const int seconds = std::stoi(std::string(unit.substr(1)));
            // Two times side by side ("0:10-0:15", whose dash the preparing dropped) are a span.
            if (after_clock) out.append("to ");
            out.append(std::to_string(minutes * 60 + seconds)).append(" seconds ");
            clock = true;
        } else if (digits > 0 && w[0] != '.' && chat_rule_words::is_one(unit, {"s", "sec", "secs"}))
            out.append(w.substr(0, digits)).append(" seconds ");
        else if (digits > 0 && w[0] != '.' && chat_rule_words::is_one(unit, {"min", "mins"}))
            out.append(w.substr(0, digits)).append(" minutes ");
        else out.append(w).append(" ");
    }
    return out;
}

namespace chat_dispatch_detail {

// An amount said off or from the video's start or end ("cut 5 seconds from the start", "trim 3 seconds
// off the end of the video") is its first or last stretch of that length; said of a clip it is the
// clip's length, read before this.
std::string with_edge_amount_as_stretch(const std::string& clause) {
    const std::vector<std::string_view> w = base::split_white_space(clause);
    for (std::size_t i = 0; i + 4 < w.size(); ++i) {
        if (!number_word_value(w[i]) || !is_one(w[i + 1], {"second", "seconds", "sec", "secs"}) ||
            !is_one(w[i + 2], {"off", "from"}) || w[i + 3] != "the" ||
            !is_one(w[i + 4], {"start", "beginning", "end", "ending"}))
            continue;
        std::size_t next = i + 5;
        if (next + 2 < w.size() && w[next] == "of" && is_one(w[next + 1], {"the", "my"}) && w[next + 2] == "video")
            next += 3;
        else if (next < w.size() && w[next] == "of") return clause;  // of a clip: that clip's
        std::string out = " ";
        for (std::size_t j = 0; j < i; ++j) out.append(w[j]).append(" ");
        out.append(w[i + 4] == "start" || w[i + 4] == "beginning" ? "the first " : "the last ");
        out.append(w[i]).append(" seconds ");
        for (std::size_t j = next; j < w.size(); ++j) out.append(w[j]).append(" ");
        return out;
    }
    return clause;
}

// A request said as its result with no verb: a text's colour ("red title", "captions in yellow") is the
// text made that colour, and the captions' noun said as the verb ("caption this", "subtitle the video")
// asks for captions.
std::string with_bare_result_as_command(const std::string& clause) {
    std::vector<std::string_view> words;
    for (std::string_view w : base::split_white_space(clause))
        if (w != "the") words.push_back(w);
    const auto is_text = [](std::string_view w) {
        return is_one(w, {"title", "caption", "captions", "subtitle", "subtitles", "text"});
    };
    const auto is_colour = [](std::string_view w) {
        return std::ranges::any_of(text_colours(), [&](const TextColour& t) { return t.name == w; });
    };
    const auto made = [](std::string_view thing, std::string_view colour) {
        return " make the " + std::string(thing) + " " + std::string(colour) + " ";
    };
    // "the music has to go", "this clip needs to go": a thing that must go is taken away.
    if (words.size() >= 3 && words.back() == "go" && words[words.size() - 2] == "to" &&
        is_one(words[words.size() - 3], {"has", "needs", "have", "need", "got"})) {
        std::string thing;
        for (std::size_t i = 0; i + 3 < words.size(); ++i) thing.append(words[i]).append(" ");
        if (!thing.empty()) return " delete the " + thing;
    }
    // "music up", "voiceover down a bit": a sound said with its way alone is turned that way (a sound named by its
    // kind reads here as "this clip").
    const std::size_t way = words.size() >= 3 && words[0] == "this" && words[1] == "clip" ? 2 : 1;
    if (words.size() > way && words.size() <= way + 3 &&
        (way == 2 || is_one(words[0], {"music", "song", "voiceover", "narration", "audio", "sound", "volume"})) &&
        is_one(words[way], {"up", "down", "higher"})) {
        std::string thing, rest;
        for (std::size_t i = 0; i < way; ++i) thing.append(words[i]).append(" ");
        for (std::size_t i = way + 1; i < words.size(); ++i) rest.append(words[i]).append(" ");
        return " turn " + thing + (words[way] == "down" ? "down " : "up ") + rest;
    }
    // The text and its colour alone, in either order, with "in" or "colour" or neither ("red title", "title red",
    // "captions in yellow", "subtitles white colour").
    std::vector<std::string_view> named;
    for (std::string_view w : words)
        if (!is_one(w, {"in", "colour", "color"})) named.push_back(w);
    if (named.size() == 2 && words.size() <= 4 && is_colour(named[0]) && is_text(named[1]))
        return made(named[1], named[0]);
    if (named.size() == 2 && words.size() <= 4 && is_text(named[0]) && is_colour(named[1]))
        return made(named[0], named[1]);
    if (words.size() >= 2 && is_one(words[0], {"caption", "subtitle"}) &&
        is_one(words[1], {"this", "it", "video", "my", "everything", "the"}))
        return " add captions to " + clause.substr(clause.find(words[0]) + words[0].size() + 1);
    return clause;
}

// A time said as its mark ("at the 30 second mark", "the 0:20 mark") or as so far in ("split 3 seconds in") is that
// time.
std::string with_mark_as_time(const std::string& clause) {
    std::vector<std::string_view> words = base::split_white_space(clause);
    std::string out = " ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool timed = i + 2 < words.size() && number_word_value(words[i]) &&
                           is_one(words[i + 1], {"second", "seconds", "sec", "minute", "minutes"});
        const bool mark = timed && words[i + 2] == "mark";
        // "3 seconds in" ends the clause or goes on to what is done there; "3 seconds into the clip" is the clip's.
        const bool in = timed && words[i + 2] == "in" && (i + 3 == words.size() || words[i + 3] == "and") &&
                        !(out.ends_with(" at ") || out.ends_with(" for "));
        if (!mark && !in) {
            out.append(words[i]).append(" ");
            continue;
        }
        if (in) out.append("at ");
        if (out.ends_with(" the ")) out.resize(out.size() - 4);
        const double seconds = *number_word_value(words[i]) * (words[i + 1].starts_with("m") ? 60.0 : 1.0);
        out.append(format_step_number(seconds)).append(" seconds ");
        i += 2;
    }
    return out;
}

// A long target between a verb and its particle names one thing told by where it is ("the clip after the first
// one", "the music in the background"); a quantifier or a way in it says more than the thing ("the song under
// everything", "the music all the way"), and the particle stays where it was said.
bool long_target_says_more(std::span<const std::string_view> target) {
    return std::ranges::any_of(target, [](std::string_view w) {
        return is_one(w, {"everything", "all", "every", "each", "way", "and", "then", "but"});
    });
}

// A verb's particle said after its clip ("fade the last clip out", "speed the second clip up a lot",
// "turn the music down", "turn the music in the background down") is put back after the verb, where the words of each
// step are read.
std::string with_particle_after_verb(const std::string& clause) {
    static constexpr std::pair<std::string_view, std::array<std::string_view, 2>> verbs[] = {
        {"fade", {"in", "out"}}, {"speed", {"up", ""}},    {"slow", {"down", ""}},    {"turn", {"up", "down"}},
        {"zoom", {"in", "out"}}, {"take", {"off", "out"}}, {"bring", {"up", "down"}}, {"slide", {"in", "out"}},
        {"cut", {"out", ""}},    {"crank", {"up", ""}},    {"pump", {"up", ""}}};
    std::vector<std::string_view> words = base::split_white_space(clause);
    for (std::size_t i = 0; i + 2 < words.size(); ++i)
        for (const auto& [verb, particles] : verbs) {
            if (words[i] != verb || std::ranges::find(particles, words[i + 1]) != particles.end()) continue;
            for (std::size_t j = i + 2; j < words.size() && j <= i + 8; ++j) {
                if (j > i + 5 && long_target_says_more(std::span(words).subspan(i + 2, j - i - 2))) break;
                if (words[j].empty() || std::ranges::find(particles, words[j]) == particles.end()) continue;
                if (words[j - 1] == "upside") break;  // "turn it upside down" turns the picture over
                const bool ends = j + 1 == words.size() ||
                                  is_one(words[j + 1], {"at", "a", "over", "for", "slowly", "gently", "by", "to"});
                if (!ends) break;
                const std::string_view particle = words[j];
                words.erase(words.begin() + static_cast<std::ptrdiff_t>(j));
                words.insert(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, particle);
                break;
            }
        }
    std::string out = " ";
    for (std::string_view w : words) out.append(w).append(" ");
    return out;
}

// A do-verb after the verb it does ("undo make", "freeze make": Hindi's "undo karo", "freeze kar do")
// adds nothing to it.
std::string without_do_after_verb(const std::string& clause) {
    static constexpr std::string_view verbs[] = {
        "undo",   "redo", "split",  "delete", "trim",   "freeze",    "mute",   "unmute", "reverse", "duplicate",
        "export", "save", "select", "lock",   "unlock", "hide",      "blur",   "fix",    "censor",  "bleep",
        "beep",   "flip", "mirror", "rewind", "crop",   "stabilize", "render", "zoom",   "fade"};
    std::vector<std::string_view> words = base::split_white_space(clause);
    std::string out = " ";
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!(i > 0 && words[i] == "make" && std::ranges::find(verbs, words[i - 1]) != std::end(verbs)))
            out.append(words[i]).append(" ");
    return out;
}

std::string_view first_word(std::string_view text) { return text.substr(0, text.find(' ')); }

// The verb a gerund says ("adding", "cutting", "making"); empty for a word that is none.
std::string verb_of_gerund(std::string_view w) {
    if (w.size() < 5 || !w.ends_with("ing")) return {};
    std::string stem(w.substr(0, w.size() - 3));
    // The verbs whose "e" the gerund drops.
    for (std::string_view e_verb :
         {"make",  "remove",    "mute",      "unmute",    "fade",      "reverse",   "freeze", "rotate",
          "move",  "stabilize", "stabilise", "duplicate", "change",    "use",       "type",   "write",
          "place", "slice",     "shake",     "raise",     "normalize", "normalise", "centre"})
        if (e_verb.ends_with('e') && std::string(e_verb.substr(0, e_verb.size() - 1)) == stem)
            return std::string(e_verb);
    // "cutting", "splitting": the doubled last letter is one.
    if (stem.size() >= 3 && stem.back() == stem[stem.size() - 2] && stem.back() != 'l' && stem.back() != 's')
        stem.pop_back();
    return stem;
}

// The verb a word at a command's head misspells by a letter left out, doubled or swapped with the next ("splt",
// "dlete", "cutt", "slpit", "muuute"); empty when it is none. A letter is left out only of the longer verbs and letters
// swapped only in verbs of four or more, whose slips make no other word a command begins with.
std::string_view verb_misspelled(std::string_view w) {
    static constexpr std::string_view verbs[] = {"split", "delete", "trim", "mute", "unmute", "reverse", "freeze",
                                                 "remove", "rotate", "duplicate", "export", "undo", "redo", "fade",
                                                 "crop", "flip", "cut", "stabilize", "speed",
                                                 // The verbs of an amount ("lowr the music", "rasie the volume").
                                                 "lower", "raise", "reduce", "increase", "decrease", "boost"};
    const auto left_out = [](std::string_view typed, std::string_view verb) {
        for (std::size_t i = 0; i < verb.size(); ++i)
            if (typed == std::string(verb.substr(0, i)) + std::string(verb.substr(i + 1))) return true;
        return false;
    };
    const auto swapped = [](std::string_view typed, std::string_view verb) {
        for (std::size_t i = 0; i + 1 < verb.size(); ++i) {
            std::string v(verb);
            std::swap(v[i], v[i + 1]);
            if (v != verb && typed == v) return true;
        }
        return false;
    };
    const auto doubled = [](std::string_view typed, std::string_view verb) {
        for (std::size_t i = 0; i < verb.size(); ++i)
            if (typed == std::string(verb.substr(0, i + 1)) + std::string(verb.substr(i))) return true;
        return false;
    };
    if (std::ranges::find(verbs, w) != std::end(verbs)) return {};
    // A letter held down ("muuute", "speeed", "deleeete"): its run of three or more is the letter twice, or once.
    bool held = false;
    for (std::size_t i = 0; i + 2 < w.size(); ++i) held = held || (w[i] == w[i + 1] && w[i] == w[i + 2]);
    if (held)
        for (const std::size_t keep : {2u, 1u}) {
            std::string once;
            for (std::size_t i = 0; i < w.size(); ++i)
                if (once.size() < keep || !std::ranges::all_of(std::string_view(once).substr(once.size() - keep),
                                                               [&](char c) { return c == w[i]; }))
                    once += w[i];
            if (const auto verb = std::ranges::find(verbs, once); verb != std::end(verbs)) return *verb;
            if (const std::string_view verb = verb_misspelled(once); !verb.empty()) return verb;
        }
    for (std::string_view verb : verbs)
        if ((verb.size() >= 5 && w.size() + 1 == verb.size() && left_out(w, verb)) ||
            (verb.size() >= 4 && w.size() == verb.size() && swapped(w, verb)) ||
            (w.size() == verb.size() + 1 && doubled(w, verb)))
            return verb;
    return {};
}

// "cut the music", "chop out the voiceover": a cutting verb whose whole object is a sound or the title named by its
// kind takes it away; said with a place, a time or a part ("cut the music here", "cut the end of the song") it cuts
// in it.
std::optional<std::string> named_thing_cut_away(std::string_view command) {
    static constexpr std::string_view things[] = {"music",     "background music", "song",      "soundtrack",
                                                  "voiceover", "voice over",       "narration", "title"};
    std::vector<std::string_view> w = base::split_white_space(command);
    if (w.empty() || !is_one(w.front(), {"cut", "chop", "snip"})) return std::nullopt;
    std::size_t from = 1, to = w.size();
    if (from < to && w[from] == "out") ++from;
    if (from < to && is_one(w[from], {"the", "my", "that", "this"})) ++from;
    if (to > from && is_one(w[to - 1], {"out", "completely", "entirely"})) --to;
    std::string thing;
    for (std::size_t i = from; i < to; ++i) thing.append(i > from ? " " : "").append(w[i]);
    if (std::ranges::find(things, thing) == std::end(things)) return std::nullopt;
    return "delete the " + thing + " ";
}

// "reverse the last change", "cancel my last edit", "roll back what you just did": a change of the project's, taken
// back by any verb of taking back, is undone. The whole command is the verb and the change: "reverse the last clip"
// names no change, and stays the clip played backwards.
std::optional<std::string> change_taken_back(std::string_view command) {
    std::vector<std::string_view> w = base::split_white_space(command);
    std::size_t at = 0;
    const auto next_is = [&](std::initializer_list<std::string_view> words) {
        if (at >= w.size() || !is_one(w[at], words)) return false;
        ++at;
        return true;
    };
    if (next_is({"take", "roll"})) {
        if (!next_is({"back"})) return std::nullopt;
    } else if (next_is({"get"})) {
        if (!next_is({"rid"}) || !next_is({"of"})) return std::nullopt;
    } else if (!next_is({"reverse", "cancel", "revert", "undo", "scrap", "remove", "delete", "drop", "ditch"}))
        return std::nullopt;
    bool change = false;
    if (next_is({"what"})) {
        if (!next_is({"you", "u", "i"})) return std::nullopt;
        next_is({"just"});
        change = next_is({"did", "made", "changed", "done"});
    } else {
        next_is({"the", "my", "your", "that", "this"});
        const bool last = next_is({"last", "previous", "latest", "recent"});
        change = next_is({"change", "edit", "step", "thing", "action"}) && (last || at == 2 || w[at - 2] == "that");
        if (change && next_is({"you", "u", "i"})) {
            next_is({"just"});
            change = next_is({"did", "made", "changed", "done"});
        }
    }
    if (!change || at != w.size()) return std::nullopt;
    return std::string(" undo ");
}

// Where the command starts in the clause: what people put before a command adds nothing to it.
std::size_t command_head(std::string_view out) {
    std::size_t head = 1;
    for (bool again = true; again;) {
        again = false;
        for (std::string_view lead : {"go ahead and ", "i want you to ", "i need you to ", "lets ", "let us ", "now ",
                                      "also ", "and ", "then ", "quickly "})
            if (out.substr(head).starts_with(lead)) {
                head += lead.size();
                again = true;
            }
        // "can we lose clip two", "could i trash the intro": asked of us, as "can you" is, the command follows; "can
        // we have captions" stays the wish for a thing.
        for (std::string_view ask : {"can we ", "could we ", "can i ", "could i "})
            if (const std::string_view rest = out.substr(head);
                rest.starts_with(ask) && !is_one(first_word(rest.substr(ask.size())), {"have", "get", "see"})) {
                head += ask.size();
                again = true;
            }
    }
    return head;
}

// A verb said in other words at the head of a command ("trash the third clip", "slice it here", "silence
// the music") is the verb the readers know; elsewhere in the clause the word may be a thing ("remove the
// silence", "take a break"). A verb whose sense needs its object names the words of that object.
std::string with_plain_verb(const std::string& clause) {
    struct Synonym {
        std::string_view said, verb;
        std::initializer_list<std::string_view> objects;  // empty: any
    };
    static const Synonym synonyms[] = {
        {"slice", "split", {}},
        {"break", "split", {}},
        {"trash", "delete", {}},
        {"ditch", "delete", {}},
        {"toss", "delete", {}},
        {"bin", "delete", {}},
        {"axe", "delete", {}},
        {"dump", "delete", {}},
        {"lose", "delete", {}},
        {"throw out", "delete", {}},
        {"silence",
         "mute",
         {"audio", "sound", "music", "song", "voice", "voiceover", "clip", "it", "this", "everything"}},
        {"kill", "mute", {"audio", "sound", "music", "song", "voice", "voiceover"}},
        {"no sound on", "mute", {}},
        {"no sound for", "mute", {}},
        {"no audio on", "mute", {}},
        {"no audio for", "mute", {}},
        {"drop", "delete", {"clip", "clips", "shot", "it", "this", "that", "one"}},
        {"nuke", "delete", {"clip", "clips", "shot", "it", "this", "that", "one"}},
        {"scrap", "delete", {"clip", "clips", "shot", "it", "this", "one"}},
        {"chuck", "delete", {"clip", "clips", "shot", "it", "this", "that", "one"}},
        {"junk", "delete", {"clip", "clips", "shot", "it", "this", "that", "one"}},
        {"yeet", "delete", {"clip", "clips", "shot", "it", "this", "that", "one"}},
        {"snip", "split", {"here", "playhead", "cursor", "in two", "in half"}},
        // "stop this clip here": it ends there, no refusal.
        {"stop", "end", {"here", "playhead", "cursor"}},
        {"dupe", "duplicate", {}},
        // A clip looped plays again after itself, as one repeated does.
        {"loop", "repeat", {"clip", "clips", "shot", "it", "this", "one"}},
        // A clip clicked or highlighted is picked; a spot bookmarked is marked.
        {"click on", "select", {}},
        {"click", "select", {"clip", "clips", "one"}},
        {"highlight", "select", {"clip", "clips"}},
        {"bookmark", "mark", {}},
        {"marker", "add a marker", {"at", "here"}},
        {"dup", "duplicate", {}},
        {"divide", "split", {}},
        {"download", "export", {"video", "it", "this", "mp4"}},
        {"revert", "undo", {"that", "it", "this", "last", "change", "edit"}},
        // The last change taken away is undone ("remove the last change", "delete my last edit").
        {"remove", "undo", {"last change", "last edit", "last step", "previous change", "previous edit"}},
        {"delete", "undo", {"last change", "last edit", "last step", "previous change", "previous edit"}},
        {"pixelate", "blur", {"face", "faces"}},
        {"duck", "turn down", {}},
        // A look or a framing taken back is taken off ("undo the crop", "reset the filter").
        {"undo", "remove", {"crop", "filter", "transition", "effect", "ramp", "movement", "zoom"}},
        {"reset", "remove", {"crop", "filter", "transition", "effect", "ramp", "movement", "zoom"}},
        // "rewind to the beginning": the playhead taken back, no part played backwards.
        {"rewind", "go", {"to the beginning", "to the start", "to start", "to the top", "back to"}},
        {"drop", "lower", {"volume", "music", "song", "voiceover"}},
        // A verb of quieting said of a sound lowers it ("soften the music", "hush the song").
        {"soften", "lower", {"music", "song", "sound", "audio", "voice", "voiceover"}},
        {"hush", "lower", {"music", "song", "sound", "audio", "voice", "voiceover"}},
        {"dim", "lower", {"music", "song", "sound", "audio", "voice", "voiceover"}},
        {"kill", "delete", {"clip", "clips", "shot"}},
        {"stop", "mute", {"music", "song", "sound", "audio"}},
        {"bring down", "turn down", {}},
        {"bring up", "turn up", {}},
        {"crank up", "turn up", {}},
        {"pump up", "turn up", {}},
        {"warm up", "make warm", {}},
        {"cool down", "make cool", {}},
    };
    std::string out = clause;
    const std::size_t head = command_head(out);
    // "would you mind adding captions": the verb asked for, said plainly.
    if (std::string_view rest = std::string_view(out).substr(head);
        rest.starts_with("mind ") || rest.starts_with("do you mind "))
        if (const std::string verb = verb_of_gerund(first_word(rest.substr(rest.find("mind ") + 5))); !verb.empty())
            out = out.substr(0, head) + verb + out.substr(out.find(' ', head + rest.find("mind ") + 5));
    // A thing wished for is added ("can we have captions", "I'd like music"); a wish about a thing named
    // already ("I want the title in pink") is read as it is.
    for (std::string_view wish : {"can we have ", "can we get ", "could we have ", "could we get ", "can i have ",
                                  "can i get ", "could i have ", "could i get ", "id like ", "i would like ", "i want ",
                                  "i need ", "i wanna ", "lets have ", "id love ", "i would love "}) {
        const std::string_view rest = std::string_view(out).substr(head);
        if (!rest.starts_with(wish)) continue;
        const std::vector<std::string_view> next = base::split_white_space(rest.substr(wish.size()));
        if (next.empty() || is_one(next.front(), {"the", "it", "this", "that", "my", "to", "you", "them", "its"}))
            break;
        return out.substr(0, head) + "add " + std::string(rest.substr(wish.size()));
    }
    if (const std::string_view verb = verb_misspelled(first_word(std::string_view(out).substr(head))); !verb.empty()) {
        const std::size_t end = out.find(' ', head);
        out = out.substr(0, head) + std::string(verb) + out.substr(end);
    }
    if (const auto taken = named_thing_cut_away(std::string_view(out).substr(head)))
        return out.substr(0, head) + *taken;
    if (const auto undone = change_taken_back(std::string_view(out).substr(head))) return out.substr(0, head) + *undone;
    for (const Synonym& s : synonyms) {
        const std::string said = std::string(s.said) + " ";
        if (!std::string_view(out).substr(head).starts_with(said)) continue;
        const std::string rest = " " + out.substr(head + said.size());
        if (s.objects.size() > 0 && !std::ranges::any_of(s.objects, [&](std::string_view w) { return has(rest, w); }))
            continue;
        return out.substr(0, head) + std::string(s.verb) + rest;
    }
    return out;
}

// Other words people use for a thing or an action ("subs", "slo-mo", "ctrl z") are the words
// the readers know; a sign said as a word ("exposure minus 20") is the sign.
// "make the music track quieter", "turn the voice track down": a track named by its sound, said with how loud, is
// that sound; a track locked, hidden or muted stays a track.
std::string with_track_as_its_sound(std::string clause) {
    if (!any(clause, {"quieter", "louder", "softer", "volume", "loud", "quiet", "soft", "down", "up", "lower", "raise",
                      "boost", "reduce", "decrease", "increase", "percent", "%"}) ||
        any(clause, {"mute", "unmute", "lock", "unlock", "hide", "show", "add", "new", "another", "create"}))
        return clause;
    static constexpr std::pair<std::string_view, std::string_view> tracks[] = {
        {" music track ", " music "},         {" song track ", " song "},
        {" voice track ", " voiceover "},     {" voiceover track ", " voiceover "},
        {" narration track ", " narration "}, {" voice over track ", " voiceover "}};
    for (auto [track, sound] : tracks)
        for (auto at = clause.find(track); at != std::string::npos; at = clause.find(track, at + 1))
            clause.replace(at, track.size(), sound);
    return clause;
}

// "get rid of the slow motion", "take off the fast forward": a speed taken away by its name is the clip played at its
// normal speed again (the other words stay: "... on clip 2").
std::string with_speed_taken_away_as_normal(std::string clause) {
    static constexpr std::string_view takers[] = {" get rid of ", " take off ", " take away ", " remove ", " no more ",
                                                  " undo ",       " cancel ",   " turn off ",  " drop ",   " lose ",
                                                  " stop ",       " delete ",   " kill "};
    static constexpr std::string_view speeds[] = {"slow motion", "slow mo", "speed up", "speed change"};
    for (std::string_view taker : takers) {
        const std::size_t at = clause.find(taker);
        if (at == std::string::npos) continue;
        std::size_t from = at + taker.size();
        for (std::string_view article : {"the ", "this ", "that ", "all the ", "all "})
            if (std::string_view(clause).substr(from).starts_with(article)) from += article.size();
        for (std::string_view speed : speeds)
            if (std::string_view(clause).substr(from).starts_with(std::string(speed) + " "))
                return clause.substr(0, at) + " make it normal speed " + clause.substr(from + speed.size() + 1);
    }
    return clause;
}

// "make more slow the third clip", "the music more low": "more" before a short word of how a thing is, as people
// new to English say it, is that word's own comparative ("slower", "lower"); "no more slow motion" keeps its name.
std::string with_more_as_comparative(std::string clause) {
    static constexpr std::string_view short_words[] = {"slow", "fast",  "quick", "loud",   "quiet", "soft",
                                                       "big",  "small", "large", "bright", "dark",  "low",
                                                       "high", "short", "long",  "warm",   "cool",  "light"};
    for (std::string_view word : short_words) {
        const std::string said = " more " + std::string(word) + " ";
        for (auto at = clause.find(said); at != std::string::npos; at = clause.find(said, at + 1)) {
            const std::string_view after = std::string_view(clause).substr(at + said.size() - 1);
            if (after.starts_with(" motion ") || after.starts_with(" mo ")) continue;
            // "big" doubles its last letter, "large" has its "e" already.
            const std::string comparative = word == "big"         ? std::string("bigger")
                                            : word.ends_with('e') ? std::string(word) + "r"
                                                                  : std::string(word) + "er";
            clause.replace(at, said.size(), " " + comparative + " ");
        }
    }
    return clause;
}

// "remove 2 last seconds", "cut the 3 first seconds": the count said before the edge's word, as in other languages'
// order, is the stretch said in English order ("the last 2 seconds").
std::string with_count_after_its_edge(const std::string& clause) {
    std::vector<std::string_view> words = base::split_white_space(clause);
    for (std::size_t i = 0; i + 2 < words.size(); ++i)
        if (numbers_in(words[i]).size() == 1 && is_one(words[i + 1], {"first", "last", "final", "opening"}) &&
            is_one(words[i + 2], {"s", "sec", "secs", "second", "seconds", "min", "mins", "minute", "minutes"}))
            std::swap(words[i], words[i + 1]);
    std::string out = " ";
    for (std::string_view w : words) out.append(w).append(" ");
    return out;
}

// "clip 2 muted", "the song muted please", "i want clip 3 mirrored": a thing said with the past participle of a
// step's verb after it asks for the verb done to it. A word of a state or a question ("why is clip 2 muted", "the
// music is not muted") leaves the clause as it was.
std::string with_result_as_participle(const std::string& clause) {
    static constexpr std::pair<std::string_view, std::string_view> participles[] = {
        {"muted", "mute"},       {"unmuted", "unmute"},       {"mirrored", "mirror"},      {"flipped", "flip"},
        {"reversed", "reverse"}, {"stabilized", "stabilize"}, {"stabilised", "stabilise"}, {"deleted", "delete"},
        {"removed", "remove"},   {"duplicated", "duplicate"}, {"looped", "loop"},          {"blurred", "blur"}};
    std::vector<std::string_view> w = base::split_white_space(clause);
    if (w.empty()) return clause;
    const auto verb = std::ranges::find(participles, w.back(), &std::pair<std::string_view, std::string_view>::first);
    // Said alone, a word of taking away may tell what was done ("deleted"); a word of how the clip plays asks it.
    if (verb == std::end(participles) || (w.size() == 1 && is_one(verb->second, {"delete", "remove"}))) return clause;
    std::size_t from = 0;
    for (std::initializer_list<std::string_view> wish : {std::initializer_list<std::string_view>{"i", "want"},
                                                         {"i", "need"},
                                                         {"id", "like"},
                                                         {"i", "would", "like"},
                                                         {"get"},
                                                         {"have"}})
        if (w.size() > wish.size() + 1 && std::ranges::equal(wish, std::span(w).first(wish.size()))) {
            from = wish.size();
            break;
        }
    const std::span thing = std::span(w).subspan(from, w.size() - 1 - from);
    if (thing.size() > 5 || std::ranges::any_of(thing, [](std::string_view x) {
            return is_one(x, {"is", "are", "was", "were", "be", "been", "why", "how", "what", "not", "dont", "no",
                              "still", "already", "who", "isnt", "arent", "when"});
        }))
        return clause;
    std::string out = " " + std::string(verb->second) + " ";
    for (std::string_view x : thing) out.append(x).append(" ");
    return out;
}

// "turn the music down to a quarter", "slow it to three quarters", "crop a third off the top": a share said in words as
// the level a thing is brought to, or as what is taken off, is that share: a multiple where the clause speaks of speed
// ("0.25x", so "down to quarter speed" is no plain "down"), a percent otherwise ("25%"). "by a quarter" is a change by
// the share, read apart; "to a quarter of a second" is a time.
// How many bytes from `from` say "of its volume", "of the speed", "the loudness": the level a share is of, named, with
// "of" or without; none otherwise.
std::size_t share_of_its_level(std::string_view clause, std::size_t from) {
    for (const std::string_view owner :
         {"of its ", "of the ", "of their ", "of it s ", "of the original ", "its ", "the ", "their ", "the original "})
        for (const std::string_view level : {"volume ", "loudness ", "level ", "sound ", "speed ", "size "})
            if (clause.substr(from).starts_with(std::string(owner) + std::string(level)))
                return owner.size() + level.size();
    return 0;
}

// "three quarters", "2 thirds", "three quarter speed": a count of a share is that many of it, in words or in
// digits (a Hindi count comes as digits), the count always below a whole. Longest first, so no share said with its
// count is read as the share alone or as the count alone.
const std::vector<std::pair<std::string, double>>& counted_shares() {
    static const std::vector<std::pair<std::string, double>> said = [] {
        static constexpr std::string_view counts[] = {"two", "three", "four", "five", "six", "seven", "eight", "nine"};
        std::vector<std::pair<std::string, double>> out;
        for (const std::string_view part :
             {"thirds", "third", "quarters", "quarter", "fifths", "fifth", "eighths", "eighth", "tenths", "tenth"}) {
            const int whole = *parts_in_a_whole(part);
            for (int n = 2; n < whole; ++n) {
                const double k = static_cast<double>(n) / whole;
                out.emplace_back(std::string(counts[n - 2]) + " " + std::string(part), k);
                out.emplace_back(std::to_string(n) + " " + std::string(part), k);
            }
        }
        for (const auto& [share, k] :
             std::initializer_list<std::pair<std::string_view, double>>{{"a half", 0.5},
                                                                        {"one half", 0.5},
                                                                        {"a third", 1.0 / 3.0},
                                                                        {"one third", 1.0 / 3.0},
                                                                        {"a quarter", 0.25},
                                                                        {"one quarter", 0.25},
                                                                        {"a fifth", 0.2},
                                                                        {"a tenth", 0.1},
                                                                        {"half", 0.5},
                                                                        {"quarter", 0.25},
                                                                        {"third", 1.0 / 3.0}})
            out.emplace_back(share, k);
        return out;
    }();
    return said;
}

std::string with_share_as_amount(const std::string& clause) {
    const auto& shares = counted_shares();
    // A fade to a level ("fade the captions to half see-through") is no step's.
    if (any(clause, {"fade", "fades", "fading", "faded"})) return clause;
    const bool speed = any(clause, {"speed", "slow", "slower", "fast", "faster", "quicker", "slowdown", "speedup"});
    std::string out = clause;
    for (const auto& [share, k] : shares)
        for (const std::string_view lead : {" to ", " at ", ""}) {
            const std::string said = (lead.empty() ? std::string(" ") : std::string(lead)) + std::string(share) + " ";
            const std::size_t at = out.find(said);
            if (at == std::string::npos) continue;
            const std::string_view next = first_word(std::string_view(out).substr(at + said.size()));
            // "down to a quarter of its volume": the share of the level the thing has, said with the level's name.
            // Without "of" the level is named so only as what the thing is brought to ("down to a third the
            // volume"); "play it at half the speed" is read as a speed of its own.
            const bool named = next == "of" || (lead == " to " && is_one(next, {"the", "its", "their"}));
            const std::size_t of_its = named ? share_of_its_level(out, at + said.size()) : 0;
            // Without "to" or "at", only a share taken off ("a third off the top") is an amount; "quarter" and
            // "third" alone are a share only of the speed ("to quarter speed"), else a place ("go to third clip").
            const bool bare = share == "quarter" || share == "third";
            // A count of a share is an amount wherever it is said ("music volume 3 quarter"), but for a part
            // of a thing ("two thirds of the clip").
            const bool counted =
                share.find(' ') != std::string::npos && !share.starts_with("a ") && !share.starts_with("one ");
            if (of_its == 0 && (lead.empty() ? next != "off" && !(counted && next != "of")
                                             : (next == "speed" ? !speed : bare) ||
                                                   is_one(next, {"of", "a", "an", "second", "seconds", "sec", "secs",
                                                                 "minute", "minutes", "way", "the", "clip", "clips",
                                                                 "one", "shot", "mark", "point", "place", "position"})))
                continue;
            const std::string amount = speed ? format_step_number(k) + "x" : format_step_number(100 * k) + "%";
            out.replace(at, said.size() + of_its, (lead.empty() ? std::string(" ") : std::string(lead)) + amount + " ");
        }
    return out;
}

std::string with_plain_words(const std::string& clause) {
    static constexpr std::pair<std::string_view, std::string_view> words[] = {
        {" subs ", " subtitles "},
        {" closed captions ", " captions "},
        {" vo ", " voiceover "},
        {" slo mo ", " slow motion "},
        {" slomo ", " slow motion "},
        {" a tune ", " a song "},
        {" the tune ", " the song "},
        {" fast forward ", " speed up "},
        {" ctrl z ", " undo "},
        {" in reverse ", " backwards "},
        {" uhms ", " ums "},
        {" all caps ", " in capital letters "},
        {" all capitals ", " in capital letters "},
        {" camera shake ", " shake "},
        {" shakiness ", " shake "},
        {" wobble ", " shake "},
        {" minus ", " -"},
        {" negative ", " -"},
        // English's "me" after a verb or "behind" is the person asking, never Hindi's "in".
        {" take me to ", " go to "},
        {" show me ", " show "},
        {" give me ", " add "},
        {" get me ", " add "},
        {" help me ", " "},
        {" make me a ", " make a "},
        {" behind me ", " behind "},
        {" whats behind ", " the background "},
        {" what is behind ", " the background "},
        {" make me sound ", " make my voice sound "},
        {" center me ", " center the speaker "},
        {" centre me ", " centre the speaker "},
        {" its too ", " it is too "},
        {" change how ", " change "},
        {" less loud ", " quieter "},
        {" less quiet ", " louder "},
        {" slowly zoom in ", " zoom in slowly "},
        {" slowly zoom out ", " zoom out slowly "},
        {" uncrop ", " remove the crop "},
        {" bg ", " background "},
        {" bgm ", " background music "},
        // The music named as the track it plays on beneath the video.
        {" backing track ", " background music "},
        {" background track ", " background music "},
        {" backing music ", " background music "},
        {" cross dissolve ", " dissolve "},
        {" put the playhead at ", " go to "},
        {" set the playhead to ", " go to "},
        {" out of focus ", " blurry "},
        {" 9x16 ", " 9:16 "},
        {" 16x9 ", " 16:9 "},
        {" x2 ", " 2x "},
        {" cc ", " captions "},
        {" deshake ", " stabilize "},
        {" de shake ", " stabilize "},
        {" de noise ", " denoise "},
        {" vol ", " volume "},
        {" vid ", " video "},
        {" chromakey ", " chroma key "},
        {" bnw ", " blackandwhite "},
        {" full hd ", " 1080p "},
        {" fhd ", " 1080p "},
        {" ultra hd ", " 4k "},
        // A frame's shape said with "by" ("16 by 9") is its ratio.
        {" 16 by 9 ", " 16:9 "},
        {" 9 by 16 ", " 9:16 "},
        {" 1 by 1 ", " 1:1 "},
        // A thing said to be gone ("no filter") is taken off.
        {" no filter ", " remove the filter "},
        {" no transition ", " remove the transition "},
        {" no effect ", " remove the effect "},
        {" no effects ", " remove the effect "},
        // A fade said by its colour is the fade in or out ("fade to black").
        {" fade to black ", " fade out "},
        {" fade out to black ", " fade out "},
        {" fade from black ", " fade in "},
        {" fade in from black ", " fade in "},
        // The opening and the closing clips ("delete the intro").
        {" the intro ", " the first clip "},
        {" the outro ", " the last clip "},
        {" intro clip ", " first clip "},
        {" outro clip ", " last clip "},
        {" bw ", " blackandwhite "},
        {" sparkles ", " sparkle "},
        {" halve the speed ", " half speed "},
        {" make the colors pop ", " make it more vivid "},
        {" make the colours pop ", " make it more vivid "},
        {" retro look ", " vintage look "},
        {" retro filter ", " vintage filter "},
        {" noise reduction ", " reduce the noise "},
        {" timelapse ", " speed up "},
        {" time lapse ", " speed up "},
        {" right here ", " here "},
        {" into two ", " in two "},
        {" bokeh ", " blur "},
        {" umms ", " ums "},
        {" color grade ", " color correct "},
        {" colour grade ", " colour correct "},
        {" the heading ", " the title "},
        {" headline ", " title "},
        {" blur me ", " blur my face "},
        {" keep me ", " keep the speaker "},
        {" follow me ", " follow the speaker "},
        // "mute it all", "turn all of it down": all of the video, every clip the step works on.
        {" it all ", " everything "},
        {" all of it ", " everything "},
    };
    std::string out = clause;
    for (auto [said, plain] : words)
        for (auto at = out.find(said); at != std::string::npos; at = out.find(said, at + 1)) {
            // A sign goes only before a number.
            if (plain == " -" &&
                !(at + said.size() < out.size() && out[at + said.size()] >= '0' && out[at + said.size()] <= '9'))
                break;
            out.replace(at, said.size(), plain);
        }
    return with_result_as_participle(with_count_after_its_edge(
        with_more_as_comparative(with_speed_taken_away_as_normal(with_track_as_its_sound(std::move(out))))));
}

// A complaint that a thing is too much of something ("the music is too loud", "this clip is way too
// slow") asks for the other way; a question or a denial of it asks for nothing.
std::string with_complaint_as_wish(const std::string& clause) {
    static constexpr std::pair<std::string_view, std::string_view> ways[] = {
        {"loud", "quieter"},   {"noisy", "quieter"},   {"quiet", "louder"},     {"soft", "louder"},
        {"low", "louder"},     {"fast", "slower"},     {"quick", "slower"},     {"slow", "faster"},
        {"shaky", "steadier"}, {"wobbly", "steadier"}, {"jittery", "steadier"}, {"bright", "darker"},
        {"dark", "brighter"},  {"dim", "brighter"},    {"big", "smaller"},      {"large", "smaller"},
        {"small", "bigger"},   {"tiny", "bigger"},     {"warm", "cooler"},      {"cold", "warmer"},
        {"cool", "warmer"},    {"orange", "cooler"},   {"blue", "warmer"}};
    if (any(clause, std::span<const std::string_view>(negation_words))) return clause;
    const std::vector<std::string_view> words = base::split_white_space(clause);
    if (words.empty() || is_one(words.front(), {"is", "are", "does", "do", "was", "how", "what", "why", "isnt"}))
        return clause;
    // Shaking said of the footage is too much of it at any amount ("the video is shaky").
    if (any(clause, {"is", "are", "its", "looks", "seems", "so", "very", "really", "too"})) {
        std::string out = " ";
        for (std::string_view w : words)
            out.append(is_one(w, {"shaky", "jittery", "wobbly"}) ? std::string_view("steadier") : w).append(" ");
        if (out != clause) return out;
    }
    // "it's so loud", "the music is super loud": said of how a thing is, a word of much is too much.
    const auto much = [&](std::size_t i) {
        const bool so = words[i].size() >= 2 && words[i].starts_with("so") &&
                        words[i].find_first_not_of('o', 1) == std::string_view::npos;
        return i > 0 && i + 1 < words.size() &&
               (so || is_one(words[i], {"super", "really", "very", "extremely", "insanely", "crazy", "way"})) &&
               is_one(words[i - 1], {"is", "are", "its", "was", "sounds", "looks", "seems", "feels"}) &&
               std::ranges::find(ways, words[i + 1], &std::pair<std::string_view, std::string_view>::first) !=
                   std::end(ways);
    };
    // "too much contrast", "too saturated": less of that setting.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "too" &&
            (is_one(words[i + 1], {"saturated", "contrasty", "grainy"}) ||
             (words[i + 1] == "much" && i + 2 < words.size() &&
              is_one(words[i + 2], {"contrast", "saturation", "grain", "vignette", "glow", "warmth"})))) {
            std::string out = " ";
            for (std::size_t j = 0; j < words.size(); ++j)
                if (j != i && !(j == i + 1 && words[j] == "much"))
                    out.append(j == i + 1 || (j == i + 2 && words[i + 1] == "much") ? "less " : "")
                        .append(words[j] == "contrasty" ? "contrast"
                                : words[j] == "grainy"  ? "grain"
                                                        : words[j])
                        .append(" ");
            return out;
        }
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != "too" && !much(i)) continue;
        const auto way = std::ranges::find(ways, words[i + 1], &std::pair<std::string_view, std::string_view>::first);
        if (way == std::end(ways)) return clause;
        // Too big or too small is said of words here ("the title is too big"); said of a clip or the video it may
        // be its file.
        if (way->second.starts_with("smaller") || way->second.starts_with("bigger"))
            if (!any(clause, {"title", "heading", "text", "caption", "captions", "subtitles", "words", "font"}))
                return clause;
        // "a bit too", "way too": how much too much goes with it.
        std::size_t from = i;
        while (from > 0 && is_one(words[from - 1], {"way", "much", "bit", "little", "a", "kinda", "so", "far"})) --from;
        std::string out = " ";
        // "it's too fast" is said of it: "it is faster" reads as the step on it.
        for (std::size_t j = 0; j < words.size(); ++j)
            if (j < from || j > i)
                out.append(j == i + 1                           ? way->second
                           : words[j] == "its" && j + 1 == from ? "it is"
                                                                : words[j])
                    .append(" ");
        return out;
    }
    return clause;
}

// What a person cannot hear for another sound ("I can't hear myself over the music", "the music drowns out my
// voice", "the music is louder than my voice") asks for that sound quieter; a sound they can barely hear ("I can
// hardly hear the voiceover"), for it louder.
std::string with_hearing_as_wish(std::string_view clause) {
    const std::vector<std::string_view> words = base::split_white_space(clause);
    const auto join = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to; ++i)
            if (!is_one(words[i], {"is", "are", "its", "was", "so", "really", "just", "always"}))
                out.append(words[i]).append(" ");
        return out;
    };
    const auto hear = std::ranges::find_if(words, [](std::string_view w) { return is_one(w, {"hear", "hearing"}); });
    const std::size_t h = static_cast<std::size_t>(hear - words.begin());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool over = words[i] == "over" && h < i && i + 1 < words.size();
        const bool covers = is_one(words[i], {"drowns", "drowning", "drown", "overpowers", "overpowering", "overpower",
                                              "overshadows", "overshadowing", "buries", "burying"});
        const bool louder_than = words[i] == "louder" && i > 0 && is_one(words[i - 1], {"is", "are", "its", "way"}) &&
                                 i + 1 < words.size() && words[i + 1] == "than";
        if (over) return " make " + join(i + 1, words.size()) + "quieter ";
        if ((covers || louder_than) && i > 0 && !join(0, i).empty()) return " make " + join(0, i) + "quieter ";
    }
    // "can barely hear", "can't hear", "hard to hear": the thing heard too little.
    if (hear != words.end() && h > 0 && is_one(words[h - 1], {"barely", "hardly", "cant", "cannot", "couldnt", "to"}) &&
        !(words[h - 1] == "to" && !(h > 1 && is_one(words[h - 2], {"hard", "difficult"})))) {
        std::string thing = words[h - 1] == "to" ? std::string() : join(h + 1, words.size());
        if (words[h - 1] == "to") {
            std::size_t end = h - 2;
            while (end > 0 && is_one(words[end - 1], {"is", "are", "its", "so", "really", "too", "kinda", "very"}))
                --end;
            thing = join(0, end);
        }
        if (thing.empty() || is_one(base::trim_white_space(thing), {"myself", "me", "anything"}))
            return std::string(clause);
        return " make " + thing + "louder ";
    }
    return std::string(clause);
}

// A wish said as how a thing should be ("can the title be blue", "the music should be quieter", "I want
// clip 2 to be faster") asks to make it so; said of the person ("can you be quick") it asks nothing.
std::string with_wish_as_command(const std::string& clause) {
    const std::vector<std::string_view> words = base::split_white_space(clause);
    const auto join = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to; ++i) out.append(words[i]).append(" ");
        return out;
    };
    const auto find_be = [&](std::size_t from) {
        for (std::size_t i = from; i < words.size() && i <= from + 4; ++i)
            if (words[i] == "be") return i;
        return words.size();
    };
    std::size_t subject = 0, be = words.size();
    if (words.size() > 3 && is_one(words[0], {"can", "could", "will", "would"})) {
        subject = 1;
        be = find_be(1);
    } else if (words.size() > 3 && is_one(words[0], {"i", "id"}) &&
               (is_one(words[1], {"want", "need", "wanna", "like", "would"}) || words[0] == "id")) {
        // "like" is taken out as a filler before this is read, so "i'd like the title to be red" is left as "id the
        // title to be red".
        subject = words[1] == "would" && words[2] == "like"                                  ? 3
                  : words[0] == "id" && !is_one(words[1], {"want", "need", "wanna", "like"}) ? 1
                                                                                             : 2;
        be = find_be(subject + 1);
        if (be == words.size() || words[be - 1] != "to") return clause;
        --be;
    } else {
        for (std::size_t i = 1; i + 1 < words.size() && i <= 5; ++i) {
            const bool must = is_one(words[i], {"should", "must"}) && words[i + 1] == "be";
            const bool needs = is_one(words[i], {"needs", "need", "has", "have", "ought"}) && i + 2 < words.size() &&
                               words[i + 1] == "to" && words[i + 2] == "be";
            if (!must && !needs) continue;
            be = i;
            break;
        }
    }
    if (be == words.size() || be <= subject) return clause;
    if (std::ranges::any_of(words.begin() + static_cast<std::ptrdiff_t>(subject),
                            words.begin() + static_cast<std::ptrdiff_t>(be), [](std::string_view w) {
                                return is_one(w, {"i", "you", "we", "me", "us"});
                            }))
        return clause;
    const std::size_t said = be + (words[be] == "be" ? 1 : words[be + 1] == "be" ? 2 : 3);
    if (said >= words.size()) return clause;
    const std::string thing = join(subject, be);
    if (is_one(words[said], {"muted", "silent"})) return " mute " + thing + join(said + 1, words.size());
    if (words[said] == "at") return " set " + thing + "to " + join(said + 1, words.size());
    return " make " + thing + join(said, words.size());
}

std::string fmt_pair(std::string_view lead, std::string_view amount, std::string_view unit) {
    return " " + std::string(lead) + " " + std::string(amount) + " " + std::string(unit) + " ";
}

std::string without_courtesy(std::string_view clause) {
    std::string out(clause);
    for (std::string_view phrase :
         {" please ",  " pls ",   " can you ", " could you ", " would you ", " hey ",       " umm ",       " um ",
          " just ",    " maybe ", " like ",    " for me ",    " now ",       " ok ",        " thank you ", " asap ",
          " already ", " ugh ",   " hmm ",     " lol ",       " btw ",       " real quick "}) {
        // Replacing by one blank can frame a new occurrence (" um um "), so go until none is left.
        while (out.find(phrase) != std::string::npos)
            for (auto at = out.find(phrase); at != std::string::npos; at = out.find(phrase, at + 1))
                out.replace(at, phrase.size(), " ");
    }
    return out;
}

std::string cleaned(std::string_view clause) {
    std::string out = without_courtesy(clause);
    // "for a second", "by a minute": one of the unit; "a minute" is one wherever it is said, but "a second"
    // alone may be an ordinal ("a second clip").
    for (auto at = out.find(" a minute "); at != std::string::npos; at = out.find(" a minute ", at + 1))
        if (!std::string_view(out).substr(0, at).ends_with(" half")) out.replace(at, 10, " 1 minutes ");
    for (std::string_view lead : {"for", "to", "by", "than", "under"})
        for (std::string_view unit : {"second", "minute"}) {
            const std::string from = fmt_pair(lead, "a", unit), to = fmt_pair(lead, "1", std::string(unit) + "s");
            for (auto at = out.find(from); at != std::string::npos; at = out.find(from, at + 1))
                out.replace(at, from.size(), to);
        }
    return with_one_as_clip(with_complaint_as_wish(with_plain_verb(with_particle_after_verb(
        without_do_after_verb(with_wish_as_command(with_bare_result_as_command(with_edge_amount_as_stretch(
            with_mark_as_time(with_units_apart(with_plain_words(with_share_as_amount(out))))))))))));
}

std::optional<double> shorten_length(std::string_view c) {
    const auto words = base::split_white_space(c);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const auto n = number_word_value(words[i]);
        if (!n) continue;
        const std::string_view unit = words[i + 1];
        double seconds = 0;
        if (unit == "s" || unit == "sec" || unit == "secs" || unit == "second" || unit == "seconds") seconds = *n;
        else if (unit == "min" || unit == "mins" || unit == "minute" || unit == "minutes") seconds = *n * 60;
        else continue;
        if (seconds >= 5 && seconds <= 3600) return seconds;
        return std::nullopt;
    }
    return std::nullopt;
}

// A look or a frame said alone, with no verb ("black and white please", "vertical video"): every word of
// the clause is the name's or a word for the video.
bool said_alone(std::string_view c, std::initializer_list<std::string_view> names) {
    return std::ranges::all_of(base::split_white_space(c), [&](std::string_view w) {
        return is_one(w, names) || is_one(w, {"the", "a", "video", "clip", "whole", "version", "mode", "format", "in",
                                              "look", "style", "filter"});
    });
}

std::optional<std::string> aspect_ratio(std::string_view said) {
    // "add music from youtube", "songs off tiktok": a site a thing comes from is no frame the video is made for.
    std::string c(said);
    for (std::string_view source : {" from ", " off "})
        for (std::string_view site : {"youtube", "tiktok", "instagram", "insta", "reels", "shorts"}) {
            const std::string phrase = std::string(source) + std::string(site) + " ";
            for (auto at = c.find(phrase); at != std::string::npos; at = c.find(phrase, at))
                c.replace(at, phrase.size(), " ");
        }
    static constexpr std::string_view vertical[] = {"9:16", "vertical", "portrait", "reels", "reel", "tiktok", "shorts",
                                                    "instagram reels", "stories", "story",
                                                    // A YouTube Short is tall, though YouTube's own frame is wide.
                                                    "youtube short"};
    // "flip it horizontally" mirrors the picture; "horizontal" alone is the frame laid down.
    const bool horizontal = has(c, "horizontal") && !any(c, {"flip", "mirror", "rotate", "line", "split", "text"});
    if (!any(c, {"make", "change", "set", "switch", "convert", "turn", "resize", "format", "want", "need", "for", "to",
                 "into", "crop", "go"}) &&
        !said_alone(c,
                    {"vertical", "portrait", "square", "landscape", "widescreen", "horizontal", "9:16", "16:9", "1:1"}))
        return std::nullopt;
    if (any(c, std::span<const std::string_view>(vertical)) && !has(c, "post")) return "9:16";
    if (any(c, {"1:1", "square"})) return "1:1";
    if (has(c, "4:5")) return "4:5";
    if (any(c, {"16:9", "widescreen", "landscape", "youtube"}) || horizontal) return "16:9";
    return std::nullopt;
}

std::optional<std::string> look_name(std::string_view c) {
    static constexpr std::pair<std::string_view, std::string_view> looks[] = {{"blackandwhite", "black and white"},
                                                                              {"monochrome", "black and white"},
                                                                              {"cinematic", "cinematic"},
                                                                              {"vintage", "vintage"},
                                                                              {"warm", "warm"},
                                                                              {"cool", "cool"},
                                                                              {"movie", "cinematic"},
                                                                              {"film", "cinematic"},
                                                                              {"cinema", "cinematic"},
                                                                              {"grayscale", "black and white"},
                                                                              {"greyscale", "black and white"}};
    for (auto [word, name] : looks)
        if (has(c, word)) {
            // "an old film look" is the old film effect's, not a look.
            if (name == "cinematic" && word != "cinematic" && any(c, {"old", "grain", "bars", "bar"}))
                return std::nullopt;
            if (any(c, {"look", "filter", "style", "make", "apply", "give", "turn", "it", "this", "tone", "tones"}) ||
                said_alone(c, {word}))
                return std::string(name);
            return std::nullopt;
        }
    return std::nullopt;
}

std::optional<ChatStep> transition_step(std::string_view c, bool removing) {
    if (removing || any(c, std::span<const std::string_view>(replacing)) ||
        any(c, std::span<const std::string_view>(adjusting)) || mentions_time_span(c) ||
        // "a heart shape": a transition's name said of a shape or sticker is that thing.
        any(c, {"shape", "shapes", "sticker", "stickers"}))
        return std::nullopt;
    auto name = best_phrase_match(c, chat_list(ChatList::Transitions), transition_synonyms());
    return make(mentions_every_cut(c) ? ChatAction::TransitionAll : ChatAction::Transition, std::nullopt,
                name.value_or(std::string{}));
}

// The colour or size of text: what the text colour and text size steps change on a title or the captions.
bool names_text_look(std::string_view c) {
    return any(c, {"colour", "color", "size", "bigger", "smaller", "larger"}) ||
           std::ranges::any_of(text_colours(), [&](const TextColour& t) { return has_colour_word(c, t.name); });
}

// "make the captions fancy", "captions ko thoda accha bana do": the captions made to look some way after they are
// named are restyled, not made anew; a look said before them ("add fancy captions") is of the new ones.
bool captions_made_to_look(std::string_view c) {
    const std::size_t named = std::min({c.find(" caption"), c.find(" subtitle"), c.find(" subs ")});
    if (named == std::string_view::npos) return false;
    return any(c.substr(named),
               {"fancy",      "fancier", "nice",   "nicer",   "better",    "pretty",       "prettier",    "beautiful",
                "attractive", "cool",    "cooler", "trendy",  "aesthetic", "modern",       "catchy",      "accha",
                "acha",       "achha",   "sundar", "badhiya", "great",     "professional", "eye catching"});
}

// A reader's verdict on a clause: none when the clause is not its to read, so the next reader
// tries it; else the step (a ChatStep converts to one), or none when the clause is read and not
// understood.
using Verdict = std::optional<std::optional<ChatStep>>;
Verdict not_understood() { return Verdict(std::in_place); }
Verdict read_as(std::optional<ChatStep> step) { return Verdict(std::in_place, std::move(step)); }

std::optional<ChatAction> undo_said_with_its_change(std::string_view whole) {
    const std::vector<std::string_view> words = base::split_white_space(whole);
    std::optional<ChatAction> verb;
    // A change thrown away ("scratch that", "forget the last edit", "never mind, cancel that") is undone; such a
    // verb's "it" or "this" may be the clip in hand, so only "that" or the last change points at the change.
    bool discarded = false, at_the_change = false;
    for (std::string_view w : words) {
        const bool discard = is_one(w, {"scratch", "scrap", "forget", "cancel", "discard"});
        if (w == "undo" || w == "redo" || discard) {
            if (verb) return std::nullopt;
            verb = w == "redo" ? ChatAction::Redo : ChatAction::Undo;
            discarded = discard;
        } else if (is_one(w, {"that", "last", "previous"})) {
            at_the_change = true;
        } else if (!is_one(w, {"the",      "thing", "change", "edit",   "step", "it",    "this", "one",
                               "actually", "again", "oops",   "whoops", "nvm",  "never", "mind", "nevermind",
                               "what",     "you",   "i",      "just",   "did",  "undid", "made"})) {
            return std::nullopt;
        }
    }
    if (discarded && !at_the_change) return std::nullopt;
    return verb;
}

// Undo and redo said alone; questions, refusals and the caption and ramp words the rules leave to
// the model.
// "make the captions italic", "underline the title": the face of the letters (slant, weight, a line under them, a
// family of type), which no text step changes; a word of it is never the text made anew nor a new title's words.
bool said_of_the_type_face(std::string_view c) {
    return any(c,
               {"italic",        "italics",    "italicise", "italicize", "italicised",     "italicized",  "underline",
                "underlined",    "underlines", "cursive",   "serif",     "sans",           "handwritten", "handwriting",
                "strikethrough", "thinner",    "thicker",   "heavier",   "lighter weight", "condensed",   "monospace"});
}

Verdict guard_words(const std::string& c) {
    const std::string_view whole = base::trim_white_space(c);
    // Before the denials, which "cancel that" and "never mind" are not: they throw a change away.
    if (const std::optional<ChatAction> one = undo_said_with_its_change(whole)) return make(*one);
    if (any(c, std::span<const std::string_view>(negation_words))) return not_understood();
    for (std::string_view w : {"undo", "oops", "revert", "undo it", "go back", "undo that", "undo this", "undo last",
                               "undo the last change", "take that back", "take it back"})
        if (whole == w) return make(ChatAction::Undo);
    for (std::string_view w : {"redo", "redo it", "redo that", "redo this", "redo the last change"})
        if (whole == w) return make(ChatAction::Redo);
    // "undo the last thing", "actually redo it": the verb with words that point at one change only, read above.
    // "go back a step", "remove the last change": the last change taken back.
    if ((has(c, "step") && any(c, {"back", "behind"}) && !any(c, {"clip", "clips", "playhead"})) ||
        (any(c, {"change", "edit"}) && any(c, {"last", "previous"}) && any(c, {"remove", "take back", "cancel"})))
        return make(ChatAction::Undo);
    if (any(c, {"how", "hows", "where", "wheres", "what", "whats", "why", "whys", "explain", "difference", "undo",
                "redo"}))
        return not_understood();
    // The captions' colour and size are the text colour and text size steps, read on; their other looks
    // are the caption style's.
    // The captions' look said as a whole ("restyle the subtitles", "captions ka style badlo") is the
    // caption style, which asks which one when none is named.
    const bool caption_parts =
        any(c, {"bold", "font", "outline", "animation", "animate", "highlight", "move", "shadow", "glow", "neon",
                "emoji", "lines", "line", "words", "background", "opacity", "transparency", "transparent"}) ||
        said_of_the_type_face(c);
    if (stem(c, {"caption", "subtitle"}) && !names_text_look(c) && !caption_parts &&
        (any(c, {"style", "stylish", "restyle", "look", "looks", "design", "theme"}) || captions_made_to_look(c)) &&
        any(c, {"change", "new", "different", "give", "make", "restyle", "apply", "another"}) &&
        !any(c, {"remove", "delete", "off", "export"}))
        return make(ChatAction::CaptionStyle);
    // Their animation by a name the step language has ("typewriter", "pop") is the caption animation step.
    const bool named_animation = any(c, {"animation", "animate", "animated", "pop", "pops", "words"}) &&
                                 std::ranges::any_of(chat_list(ChatList::TextAnimations), [&](std::string_view label) {
                                     return label != "none" && mentions_animation(c, label);
                                 });
    if ((caption_parts || any(c, {"style", "look", "looks", "design", "theme"})) && stem(c, {"caption", "subtitle"}) &&
        !names_text_look(c) && !named_animation)
        return not_understood();
    // A speed ramp by its name ("a bullet time ramp", "montage ramp laga do"); with none, the writer's.
    if (has(c, "ramp") && any(c, {"remove", "take off", "get rid of", "delete", "undo", "turn off"}))
        return make(ChatAction::Remove, std::nullopt, "speed-ramp");
    if (stem(c, {"ramp", "gradual"}) && !stem(c, {"transition", "effect"})) {
        if (auto name = best_phrase_match(c, chat_list(ChatList::Ramps), ramp_synonyms());
            name && has(c, "ramp") && !any(c, std::span<const std::string_view>(adjusting)))
            return make(ChatAction::Ramp, std::nullopt, std::move(*name));
        return not_understood();
    }
    return std::nullopt;
}

Verdict export_words(const std::string& c) {
    // Saved as a video file is exported ("save it as mp4"); the project saved is not.
    if (!any(c, {"export", "render"}) && !(has(c, "save") && any(c, {"mp4", "mov", "webm"}))) return std::nullopt;
    if (any(c, {"caption", "captions",   "subtitle", "subtitles",  "srt",       "audio", "mp3",
                "wav",     "gif",        "frame",    "still",      "thumbnail", "cover", "project",
                "script",  "transcript", "fps",      "frame rate", "framerate", "30fps", "60fps"}))
        return not_understood();
    std::string quality;
    if (has(c, "4k")) {
        quality = "4k";
    } else {
        for (double n : numbers_in(c))
            if (n >= 360) {
                quality = format_step_number(std::trunc(n));
                break;
            }
    }
    return make(ChatAction::Export, std::nullopt, std::move(quality));
}

// What works on the whole video: its length, loudness, chapters, pauses, captions, frame, sound,
// export and music.
// The language the captions are heard in, by its English name ("spanish subtitles"): the code the captions take;
// none said, they find it themselves.
std::string_view caption_language_code(std::string_view c) {
    static constexpr std::pair<std::string_view, std::string_view> languages[] = {
        {"english", "en"}, {"hindi", "hi"},     {"hinglish", "hi"}, {"marathi", "mr"},  {"tamil", "ta"},
        {"telugu", "te"},  {"bengali", "bn"},   {"bangla", "bn"},   {"gujarati", "gu"}, {"punjabi", "pa"},
        {"kannada", "kn"}, {"malayalam", "ml"}, {"spanish", "es"},  {"french", "fr"},   {"portuguese", "pt"}};
    for (auto [name, code] : languages)
        if (has(c, name)) return code;
    return "";
}

Verdict whole_video_words(const std::string& c, bool removing) {
    const std::size_t word_count = base::split_white_space(c).size();
    if ((any(c, {"shorten", "make it", "make this", "cut it down", "trim it down", "bring it down", "reduce it",
                 "get it down", "squeeze it", "condense", "cut it to", "trim it to"}) ||
         // A span the video is trimmed to ("0:10-0:25") is what it keeps, no length.
         (any(c, std::span<const std::string_view>(request_words::video_cut_to_words)) && numbers_in(c).size() == 1 &&
          c.find(':') == std::string::npos) ||
         any(c, std::span<const std::string_view>(request_words::whole_length_words)) ||
         (has(c, "video") && any(c, {"make", "put"}))) &&
        !any(c, {"first", "last",   "final",   "from",   "between", "each",    "every",    "clip",  "clips",
                 "speed", "faster", "slower",  "slow",   "fast",    "caption", "captions", "title", "text",
                 "music", "audio",  "volume",  "fade",   "freeze",  "zoom",    "x",        "times", "frames",
                 "not",   "dont",   "without", "louder", "quieter", "softer",  "after",    "before"}))
        if (const auto length = shorten_length(c)) return make(ChatAction::Shorten, *length);

    if (auto step = recognise_clause(c, removing)) return read_as(std::move(step));

    // The loudness evened out, said of the sound as a whole ("normalize the audio", "audio level same kar do").
    const bool sound_as_a_whole = any(c, {"audio", "sound", "volume", "loudness", "levels", "level"});
    if ((any(c, {"loudness", "loud and quiet", "volume levels", "levels"}) &&
         any(c, {"even", "even out", "level", "balance", "normalise", "normalize", "match", "same", "fix"})) ||
        (sound_as_a_whole && any(c, {"normalise", "normalize", "level out", "even out", "balance"}) &&
         !any(c, {"clip", "music", "voice", "voiceover"})) ||
        (any(c, {"level", "levels"}) && any(c, {"same", "equal", "even"})) ||
        // "level the audio", "make the volume consistent".
        (sound_as_a_whole && any(c, {"level", "consistent", "steady", "balanced"}) &&
         !any(c, {"clip", "music", "voice", "to", "at"})) ||
        // "awaaz ek jaisi karo": the sound said the same all through.
        (sound_as_a_whole && any(c, {"same", "equal", "even"}) && !any(c, {"clip", "music", "voice", "as"})) ||
        any(c, {"normalise the volume", "normalize the volume", "even out the volume", "even out the sound",
                "make the volume even", "make the volume the same", "same volume"}))
        return make(ChatAction::Loudness);
    if (stem(c, {"chapter"}) &&
        any(c, {"add", "make", "create", "generate", "put", "auto", "need", "want", "split", "divide", "break"}) &&
        !removing && !has_says_word(c) && !any(c, {"title", "text", "caption", "captions", "says"}))
        return make(ChatAction::Chapters);
    if (any(c,
            {"ums", "um", "umm", "uhs", "uh", "uhh", "ahs", "ah", "aah", "erm", "filler", "fillers", "filler words"}) &&
        any(c, {"remove", "cut", "delete", "get rid of", "take out", "clear", "clean"}))
        return make(ChatAction::Fillers);
    if ((stem(c, {"silen"}) || any(c, {"pauses", "pause", "dead air", "dead space", "gaps", "quiet"})) &&
        any(c, {"remove", "cut", "delete", "trim", "get rid of", "cut out", "take out", "clear"}) &&
        !any(c, {"audio", "sound", "volume", "clip"}))
        return make(ChatAction::Silences);
    // The speech written out is the captions ("transcribe this").
    const bool transcribed = stem(c, {"transcri"}) && any(c, {"this", "it", "video", "speech", "audio", "talk"});
    // One caption that says its words is new text on the picture ("add a caption that says hi").
    const bool one_caption_said = has(c, "caption") && has_says_word(c);
    // Made higher or lower ("captions upar karo": "captions top make") the captions move; no new ones are made.
    // Put at a place ("put the captions at the bottom") they move too.
    const bool moved =
        any(c, {"top", "bottom", "up", "down", "higher", "lower", "middle", "center", "centre", "between"}) &&
        !any(c, {"add", "generate", "create", "need", "want", "auto", "transcribe"}) &&
        (!has(c, "put") || any(c, {"at the", "to the", "in the"}));
    if ((stem(c, {"caption", "subtitl"}) || transcribed) && !one_caption_said && !moved &&
        any(c, {"add", "make", "generate", "put", "create", "need", "want", "auto", "english", "hindi", "transcribe",
                "turn on", "on"}) &&
        !removing && !any(c, {"srt", "file", "export", "style", "stylish", "look", "looks"}) && !names_text_look(c) &&
        !captions_made_to_look(c) &&
        // Their animation by name is how they come in, not new captions ("make the captions bounce").
        std::ranges::none_of(chat_list(ChatList::TextAnimations),
                             [&](std::string_view label) { return label != "none" && mentions_animation(c, label); })) {
        return make(ChatAction::Captions, std::nullopt, std::string(caption_language_code(c)));
    }
    if (stem(c, {"reframe"}) ||
        (any(c, {"face", "speaker", "person"}) &&
         any(c, {"follow", "centered", "centred", "center", "centre", "keep", "middle", "in frame", "frame"})))
        return make(ChatAction::Reframe);
    if (auto ratio = aspect_ratio(c)) return make(ChatAction::Format, std::nullopt, std::move(*ratio));
    if (word_count <= 8 && !any(c, {"sync", "at", "in", "after", "before", "from", "start", "end", "beginning"}) &&
        (has(c, "denoise") ||
         (any(c, {"clean", "clean up", "denoise", "enhance", "clearer", "clear", "improve"}) &&
          any(c, {"voice", "speech", "audio", "noise", "volume", "sound"})) ||
         (has(c, "fix") && any(c, {"audio", "sound"}) && !any(c, {"volume", "loud", "quiet", "sync"})) ||
         (any(c, {"remove", "reduce", "get rid of", "lower", "less", "cut", "too much"}) &&
          any(c, {"background noise", "noise", "hiss", "echo", "hum"}) && !has(c, "music"))))
        return make(ChatAction::VoiceClean);
    if (Verdict v = export_words(c)) return v;
    // "Background" names the music, and says nothing of adding it when the music is turned down or up or
    // its speed changed.
    // Said of how the music is ("the background music is drowning out my voice"), it asks for none.
    const bool music_asked = any(c, {"add", "put", "throw", "some"}) ||
                             (has(c, "background") && !any(c, {"is", "are", "was", "too", "than", "drowning", "drowns",
                                                               "covers", "covering", "over"}));
    // "put the music at 20", "music 20 pe rakho": a bare number it is put at is a level, not music added.
    const bool at_a_level = first_number(c) && any(c, {"at", "on", "to"}) &&
                            !any(c, {"second", "seconds", "sec", "secs", "minute", "minutes", "s", "end", "start"});
    // The music's beat named is where something else goes ("a flash on the beat of the music"), not music added.
    if (any(c, {"music", "song", "soundtrack"}) && music_asked && !removing && !at_a_level &&
        !any(c, {"mute",  "quieter", "louder", "fade",   "volume", "lower", "reduce", "decrease", "raise", "increase",
                 "boost", "down",    "softer", "slower", "faster", "speed", "slow",   "beat",     "beats", "rhythm"}))
        return make(ChatAction::Music);
    return std::nullopt;
}

// A title's new words, a voice reading words aloud, and new words on the screen.
// Words written on the picture with no "says" ("write Welcome on the screen", "add the text Hello", "put
// 'Sale' on the video"): the words between the verb and the place. "Put" takes only quoted words, since
// what is put on the screen may be a thing ("put a box on the screen").
// Words that only say where on the screen ("at the bottom", "in the top left corner") are no words to write.
bool only_a_place_on_the_screen(std::string_view said) {
    const std::string p = prepare_text(said);
    const std::vector<std::string_view> words = base::split_white_space(p);
    return !words.empty() && is_one(words.front(), {"at", "in", "on", "to", "near", "across", "along"}) &&
           std::ranges::all_of(words, [](std::string_view w) {
               return is_one(w, {"at",   "in",     "on",     "to",     "near",    "across", "along", "the",    "of",
                                 "top",  "bottom", "middle", "center", "centre",  "left",   "right", "corner", "side",
                                 "edge", "screen", "video",  "frame",  "picture", "upper",  "lower"});
           });
}

// Words that begin as a thing or a pointer does ("a script", "it down", "something"), or are said of the video,
// name a thing, not the words.
bool names_nothing(std::string_view said) {
    const std::string p = prepare_text(said);
    const std::vector<std::string_view> words = base::split_white_space(p);
    // "hashtags for this", "a caption for my video": a thing made for the video.
    if (std::ranges::any_of(words, [](std::string_view w) { return is_one(w, {"this", "it", "video", "clip", "my"}); }))
        return false;
    return !words.empty() && words.size() <= 6 &&
           !is_one(words.front(),
                   {"a",     "an",   "the",   "some", "my", "your", "our",       "it",       "this", "that", "these",
                    "those", "down", "out",   "up",   "me", "us",   "something", "anything", "what", "how",  "about",
                    "more",  "text", "words", "in",   "on", "at",   "to",        "with",     "and"});
}

// "Hello in yellow": the words and their colour, which is no word to write.
bool ends_in_a_colour(std::string_view said) {
    const std::string p = prepare_text(said);
    return std::ranges::any_of(text_colours(), [&](const TextColour& t) {
        return p.ends_with(" in " + std::string(t.name) + " ") || p.ends_with(" in " + std::string(t.name) + " text ");
    });
}

std::optional<std::string> words_written_on_the_picture(std::string_view c, std::string_view request) {
    if (has_says_word(c) || any(c, {"title", "caption", "captions", "subtitle", "subtitles", "voice", "voiceover",
                                    "remove", "delete", "change", "font", "colour", "color"}))
        return std::nullopt;
    const std::string lower = base::to_lower(request);
    if (lower.size() != request.size()) return std::nullopt;  // the cut below is by bytes
    static constexpr std::pair<std::string_view, bool> leads[] = {{"write the words ", true},
                                                                  {"write the text ", true},
                                                                  {"write ", true},
                                                                  {"type the text ", true},
                                                                  {"type ", true},
                                                                  {"add the text ", false},
                                                                  {"add text ", false},
                                                                  {"put text ", true},
                                                                  {"insert text ", false},
                                                                  {"insert the text ", false},
                                                                  {"add the words ", false},
                                                                  {"put the text ", false},
                                                                  {"put the words ", false},
                                                                  {"put the word ", true},
                                                                  {"add the word ", false},
                                                                  {"put ", true},
                                                                  {"add ", false}};
    for (const auto& [lead, needs_place] : leads) {
        const std::size_t at = lower.find(lead);
        if (at == std::string::npos || (at > 0 && lower[at - 1] != ' ')) continue;
        const std::size_t start = at + lead.size();
        std::size_t end = std::string::npos;
        for (std::string_view place :
             {" on the screen", " on screen", " on the video", " over the video", " on the picture", " on top"})
            end = std::min(end, lower.find(place, start));
        std::string_view said =
            base::trim_white_space(request.substr(start, end == std::string::npos ? end : end - start));
        // The colon that brings the words in is none of them ("write : Hello").
        while (said.starts_with(':')) said = base::trim_white_space(said.substr(1));
        // "write hello": words written with no place are the words themselves when they name no thing ("write a
        // script", "write it down").
        if (needs_place && end == std::string::npos &&
            !(lead == "write " && c.find(':') == std::string_view::npos && names_nothing(said)))
            return std::nullopt;
        const auto quoted_in = [](std::string_view text) {
            return text.size() > 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front();
        };
        // The sentence's own end sign is no word of the title, after the closing quote too; a sign inside the
        // quotes is ("add text "Subscribe!"").
        std::string_view unsigned_said = said;
        while (!unsigned_said.empty() && (unsigned_said.back() == '.' || unsigned_said.back() == '!'))
            unsigned_said.remove_suffix(1);
        const bool quoted = quoted_in(said) || quoted_in(unsigned_said);
        // What is put or added may be a thing ("put a box on the screen", "add music"): only quoted words are words.
        if ((lead == "put " || lead == "add ") && !quoted) return std::nullopt;
        if (quoted_in(said)) said = said.substr(1, said.size() - 2);
        else if (quoted_in(unsigned_said)) said = unsigned_said.substr(1, unsigned_said.size() - 2);
        else said = unsigned_said;
        if (!is_usable_text(said) || only_a_place_on_the_screen(said) || ends_in_a_colour(said)) return std::nullopt;
        return std::string(said);
    }
    return std::nullopt;
}

Verdict text_words(const std::string& c, std::string_view request, bool removing) {
    // "make the title say …", "change the title to …": the title's own words, not a voice reading them.
    // A change "to" something is new words only when no look of the title is named ("change the title
    // colour to red" is a colour).
    // So is the title changed or written in with its new words after a colon ("change the title: Hello", "title
    // mein likho: Hello").
    const bool after_colon = request.find(':') != std::string_view::npos;
    const bool renamed =
        ((any(c, {"change", "rename", "edit"}) && (has(c, "to") || after_colon)) ||
         (after_colon && any(c, {"write", "type"}) && any(c, {"in", "on"}))) &&
        !any(c, {"colour", "color", "font", "size", "bigger", "smaller", "larger", "animation", "animate", "style",
                 "bold", "outline", "shadow", "position", "uppercase", "caps", "box", "glow", "background"}) &&
        !said_of_the_type_face(c) &&
        std::ranges::none_of(text_colours(), [&](const TextColour& t) { return has_colour_word(c, t.name); });
    if (any(c, {"title", "heading", "the text"}) && !removing &&
        !any(c, {"add", "new", "another", "put", "voiceover", "voice over", "voice", "narrate", "narration", "aloud",
                 "out loud"}) &&
        (has_says_word(c) || renamed)) {
        static constexpr std::string_view triggers[] = {"to say", "to read", "say", "says", "saying",
                                                        "read",   "reads",   "to",  ":"};
        std::string text = text_after_phrase(request, triggers);
        if (is_usable_text(text)) return make(ChatAction::Text, 1.0, std::move(text));
    }
    // "voiceover: Hello everyone", "add a narration: …": the words after the colon, when only the voice is named
    // before it.
    if (const std::size_t colon = request.find(':'); colon != std::string_view::npos && !has_says_word(c)) {
        const std::string head = prepare_text(request.substr(0, colon));
        const std::vector<std::string_view> named = base::split_white_space(head);
        if (!named.empty() && any(head, {"narration", "narrate", "voiceover", "voice over"}) &&
            std::ranges::all_of(named, [](std::string_view w) {
                return is_one(w, {"add", "a", "the", "narration", "narrate", "voiceover", "voice", "over"});
            }))
            if (std::string text(base::trim_white_space(request.substr(colon + 1))); is_usable_text(text))
                return make(ChatAction::Narrate, std::nullopt, std::move(text));
    }
    if ((any(c, {"read", "say", "narrate", "narration", "narrator", "voiceover", "voice over", "voice"}) &&
         has_says_word(c)) ||
        (has(c, "narration") && request.find(':') != std::string_view::npos)) {
        static constexpr std::string_view triggers[] = {
            "out loud:", "out loud", "saying", "says", "read out:", ":", "read out", "say", "read", "narrate"};
        // "say welcome out loud": said last, "out loud" is how the words are said, not where they begin.
        std::string_view said = base::trim_white_space(request);
        while (!said.empty() && (said.back() == '.' || said.back() == '!')) said.remove_suffix(1);
        for (std::string_view how : {" out loud", " aloud"})
            if (said.size() > how.size() && base::to_lower(std::string(said.substr(said.size() - how.size()))) == how)
                said.remove_suffix(how.size());
        std::string text = text_after_phrase(said, triggers);
        if (!is_usable_text(text)) return not_understood();
        return make(ChatAction::Narrate, std::nullopt, std::move(text));
    }
    if (any(c, {"text", "title", "write", "type", "words", "show the words", "caption"}) && !removing &&
        (has_says_word(c) || request.find(':') != std::string_view::npos)) {
        static constexpr std::string_view triggers[] = {"that says", "saying", "says", "reads",
                                                        "the words", "write",  "type", ":"};
        std::string text = text_after_phrase(request, triggers);
        if (!is_usable_text(text)) return not_understood();
        return make(ChatAction::Text, std::nullopt, std::move(text));
    }
    return std::nullopt;
}

// An effect asked for with no name of its own ("add an effect", "give it some cool effect").
bool unnamed_effect(std::string_view c) {
    const std::vector<std::string_view> words = base::split_white_space(c);
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i].starts_with("effect") &&
            !is_one(words[i - 1],
                    {"a",       "an",  "the",  "some", "any",   "an",  "cool", "nice", "good", "new", "fun",
                     "another", "add", "give", "put",  "apply", "use", "this", "it",   "clip", "my"}))
            return false;
    return true;
}

// "zoom out the second clip", "pan left": the movement's own words say what to do.
bool movement_said_as_verb(std::string_view c) {
    const std::string_view t = base::trim_white_space(c);
    const auto heads = [&](std::string_view name) {
        std::string words(name);
        std::ranges::replace(words, '-', ' ');
        return t.starts_with(words + " ") || t == words;
    };
    return std::ranges::any_of(request_words::zooms,
                               [&](const request_words::ZoomWord& z) { return t.starts_with(z.english); }) ||
           t.starts_with("pan ") ||
           std::ranges::any_of(chat_list(ChatList::Movements),
                               [&](std::string_view m) { return m != "pop-in" && m != "drop-in" && heads(m); }) ||
           std::ranges::any_of(movement_synonyms(), [&](const PhraseSynonym& s) { return heads(s.phrase); });
}

// "glitch it", "shake the camera", "pixelate this": an effect's own name said as the verb.
bool effect_said_as_verb(std::string_view c) {
    const std::vector<std::string_view> words = base::split_white_space(c);
    if (words.size() < 2) return false;
    return std::ranges::any_of(chat_list(ChatList::Effects), [&](std::string_view e) { return e == words[0]; }) ||
           std::ranges::any_of(effect_synonyms(), [&](const PhraseSynonym& s) { return s.phrase == words[0]; });
}

// What a clip looks like and how it moves, and the stretches of the video cut or kept.
Verdict look_words(const std::string& c, bool removing) {
    if (any(c, {"music", "audio", "sound", "song", "caption", "captions", "subtitle", "subtitles", "text", "title",
                "heading", "sticker", "track", "logo", "voiceover"}))
        return not_understood();
    if (stem(c, {"transition"})) return read_as(transition_step(c, removing));
    // "glitch into the next clip": going into the next clip is the cut between the two, so a name said so is the
    // transition's, though an effect or a movement has it too.
    if (any(c, {"into the next", "into next", "into the following"}) && !removing &&
        best_phrase_match(c, chat_list(ChatList::Transitions), transition_synonyms()))
        return read_as(transition_step(c, removing));
    // A transition said by its name alone between clips ("a fade between these clips", "wipe between every
    // clip"): the place says what it is.
    if (any(c, {"between", "every cut", "each cut", "all cuts"}) && !removing &&
        best_phrase_match(c, chat_list(ChatList::Transitions), transition_synonyms()))
        return read_as(transition_step(c, removing));
    // A transition by a name that is no effect's nor movement's ("add a dissolve", "crossfade into the next clip"),
    // nor a thing's put on the picture ("add a heart" is a heart, not the heart transition).
    if (auto name = best_phrase_match(c, chat_list(ChatList::Transitions), transition_synonyms());
        name && !removing && !stem(c, {"effect"}) && !mentions_time_span(c) &&
        !is_one(*name, {"heart", "star", "circle", "doors", "roll", "cover", "blinds", "slices", "film roll"}) &&
        !best_phrase_match(c, chat_list(ChatList::Effects), effect_synonyms()) &&
        !best_phrase_match(c, chat_list(ChatList::Movements), movement_synonyms()) &&
        !any(c, {"fade", "zoom", "slide", "spin", "shake", "blur", "glitch", "flash", "pixelate", "rewind"}) &&
        (any(c, {"add", "put", "use", "give", "apply"}) || any(c, {"into the next", "to the next", "here"})) &&
        !any(c, std::span<const std::string_view>(adjusting)))
        return read_as(transition_step(c, removing));
    if (stem(c, {"effect"}) && !any(c, {"sound", "audio", "voice"})) {
        if (removing || any(c, std::span<const std::string_view>(replacing)) ||
            any(c, std::span<const std::string_view>(adjusting)) || mentions_time_span(c) || mentions_every_cut(c))
            return not_understood();
        if (auto name = best_phrase_match(c, chat_list(ChatList::Effects), effect_synonyms()))
            return make(ChatAction::Effect, std::nullopt, std::move(*name));
        if (best_phrase_match(c, chat_list(ChatList::Transitions), transition_synonyms())) return not_understood();
        // "a ken burns effect" names a movement.
        if (auto name = best_phrase_match(c, chat_list(ChatList::Movements), movement_synonyms());
            name && !any(c, {"every", "each", "all", "clips"}))
            return make(ChatAction::Movement, std::nullopt, std::move(*name));
        // "a 3d spinning cube effect" names an effect the list lacks: not one to ask which of.
        if (!unnamed_effect(c)) return not_understood();
        return make(ChatAction::Effect);
    }
    if (auto name = best_phrase_match(c, chat_list(ChatList::Movements), movement_synonyms());
        name && (any(c, {"add", "give", "make", "put", "apply", "use", "have", "let"}) || movement_said_as_verb(c)) &&
        !removing && !mentions_time_span(c) && !any(c, std::span<const std::string_view>(adjusting)) &&
        !any(c, {"transition", "effect", "speed", "ramp", "caption", "silence", "between", "cut", "cuts", "replace",
                 "swap", "instead"}) &&
        // Every clip is named so by the clip readers; any other "every" or "all" is no clip named.
        (has(c, "every clip") || !any(c, {"every", "each", "all", "clips"})))
        return make(ChatAction::Movement, std::nullopt, std::move(*name));
    // A film's look with its bars is the cinematic mode ("the cinematic film look with bars"), and so is the look
    // called a mode, which is the editor's name for it ("cinematic mode", "movie mode").
    if (any(c, {"cinematic", "film", "movie", "cinema"}) &&
        ((any(c, {"look", "style", "make", "with"}) && any(c, {"bars", "bar"})) || has(c, "mode")) && !removing &&
        !any(c, std::span<const std::string_view>(adjusting)))
        return make(ChatAction::Cinematic);
    // An effect said by its own name ("add a camera shake", "add some rain").
    if ((any(c, {"add", "put", "give", "apply", "make", "look", "looks"}) || effect_said_as_verb(c)) && !removing &&
        !mentions_time_span(c) && !mentions_every_cut(c) && !any(c, std::span<const std::string_view>(adjusting)))
        // A name that is a step of its own ("rewind") is read as that step.
        if (auto name = best_phrase_match(c, chat_list(ChatList::Effects), effect_synonyms());
            name && !chat_action_from_name(*name))
            return make(ChatAction::Effect, std::nullopt, std::move(*name));
    bool skip_blur_background = false;
    if (any(c, {"cinematic bars", "cinema bars", "black bars", "letterbox"})) {
        if (removing) {
            skip_blur_background = true;
        } else if (!any(c, std::span<const std::string_view>(adjusting)) && !mentions_time_span(c)) {
            return make(ChatAction::Effect, std::nullopt, "cinema-bars");
        }
    }
    // What is behind the person blurred or softened, in any order ("mere peeche ka blur karo").
    const bool blur_behind = any(c, {"blur", "soften", "blurry"}) && any(c, {"behind", "background"}) &&
                             !any(c, {"face", "faces", "text", "title", "caption", "captions", "sides", "bars"});
    if (!skip_blur_background &&
        (any(c, {"blur the background", "blur background", "blur behind", "blurry background", "background blur",
                 "blur what is behind", "blur whats behind"}) ||
         blur_behind) &&
        !removing && !mentions_time_span(c))
        return make(ChatAction::BlurBackground);
    if (auto range = read_range_clause(c)) return read_as(std::move(range));
    if (mentions_time_span(c)) return not_understood();
    if (auto look = look_name(c); look && !any(c, {"bars", "bar"}))
        return make(ChatAction::Look, std::nullopt, std::move(*look));
    return std::nullopt;
}

// A sound brought in or let go slowly is faded ("bring the music in slowly", "music ko dheere dheere
// shuru karo"); a title's or a movement's slow entrance is theirs.
std::optional<ChatStep> slow_entrance_or_exit(std::string_view c) {
    if (!any(c, {"slowly", "gradually", "gently"}) ||
        !any(c, {"music", "song", "audio", "sound", "voice", "voiceover", "narration"}) ||
        any(c, {"title", "text", "caption", "captions", "zoom", "pan", "speed", "slide", "motion", "animation"}))
        return std::nullopt;
    const bool begins = any(c, {"start", "starts", "begin", "begins", "come in", "comes in", "bring in", "in"});
    const bool ends = any(c, {"end", "ends", "stop", "stops", "finish", "finishes", "die out", "dies out", "out"});
    if (begins == ends) return std::nullopt;
    return fade_step(begins ? ChatAction::FadeIn : ChatAction::FadeOut, c);
}

// A direction is a change of what the clip has when the step runs, never a value of its own: "louder"
// makes a clip at 180 % louder still, and "quieter" one at 40 % quieter.
ChatStep relative_step(ChatAction a, double v) { return make(a, v, std::string(relative_step_text)); }

// The amount a change is said by: "by 10", "20% louder", "10 percent darker". A number that says
// something else ("clip 2", "at 5 seconds") is no amount.
std::optional<double> amount_said(std::string_view c) {
    // A share said in words after "by" ("by half", "by a quarter") is that share in percent.
    if (const std::optional<double> share = share_said(c)) return share;
    const auto words = base::split_white_space(c);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view w = words[i];
        const bool percent_sign = w.size() > 1 && w.back() == '%';
        const auto v = number_word_value(w);
        if (!v) continue;
        if (percent_sign || (i + 1 < words.size() && is_one(words[i + 1], {"percent", "%"})) ||
            (i > 0 && words[i - 1] == "by"))
            return v;
    }
    return std::nullopt;
}

// The volume turned down or up: by the amount said, else to half or half as loud again, a quarter of
// either way for "a bit".
ChatStep volume_by(bool down, std::string_view c) {
    if (const auto p = amount_said(c); p && *p > 0 && *p <= 100)
        return relative_step(ChatAction::Volume, down ? 100.0 - *p : 100.0 + *p);
    // "all the way down", "fully up": to the end of the volume's range.
    if (any(c, {"all the way", "completely", "fully", "totally", "as far as it goes"}))
        return make(ChatAction::Volume, down ? 0.0 : 200.0);
    const bool a_bit = said_a_bit(c);
    return relative_step(ChatAction::Volume, down ? (a_bit ? 75.0 : 50.0) : (a_bit ? 125.0 : 150.0));
}

// A direction with no amount of its own ("make it slower", "turn it down"): its step's usual amount.
// It works on the clip the clause names, or on the selected one when the clause names nothing else
// ("slower", "make the video faster", "dheema karo"); with other words ("make the zoom slower",
// "faster cuts") it is left to the writer.
std::optional<ChatStep> direction_step(std::string_view c) {
    if (!numbers_in(c).empty() || any(c, {"title", "text", "caption", "captions"})) return std::nullopt;
    for (const request_words::DirectionWord& d : request_words::directions) {
        const auto said = std::ranges::find_if(d.english, [&](std::string_view w) { return has(c, w); });
        if (said == d.english.end()) continue;
        // "A bit" is half the step from as it plays now; "a lot", or no amount, the whole step.
        const double neutral = d.action == ChatAction::Volume ? 100.0 : 1.0;
        const bool a_bit = said_a_bit(c);
        double amount = a_bit ? neutral + (d.amount - neutral) / 2 : d.amount;
        // A share said after "by" ("speed it up by half", "turn it down by a fifth") is that share of it, either way.
        if (const std::optional<double> share = share_said(c))
            amount = neutral * (d.amount > neutral ? 1 + *share / 100 : 1 - *share / 100);
        if (any(c, {"this", "that", "it", "clip", "clips", "selected", "everything"}))
            return relative_step(d.action, amount);
        std::string rest(c);
        const std::string phrase = " " + std::string(*said) + " ";
        rest.replace(rest.find(phrase), phrase.size(), " ");
        const bool bare = std::ranges::all_of(base::split_white_space(rest), [](std::string_view w) {
            return is_one(w, {"make", "the", "video", "a", "bit", "little", "lot", "much", "go", "volume", "sound",
                              "slightly", "somewhat", "speed"});
        });
        return bare ? std::optional<ChatStep>(relative_step(d.action, amount)) : std::nullopt;
    }
    return std::nullopt;
}

// A change said to a number ("lower the volume to 20%", "increase the contrast to 30"): that value.
bool says_a_value(std::string_view c) {
    return std::ranges::any_of(numbers_in(c), [&](double n) {
        const std::string to = "to " + format_step_number(n);
        return has(c, to) || has(c, to + "%") || has(c, to + " percent");
    });
}

// Which way a setting is said to go, if any: brighter or darker (the exposure), a setting's own
// direction words ("warmer", "more transparent"), or its name with "more", "reduce" and the like.
std::optional<std::pair<std::string_view, double>> setting_direction(std::string_view c) {
    // How much is said inside the direction's words too ("zoom in a bit more", "a little more vivid").
    std::string bare(c);
    for (std::string_view amount : {" a bit ", " a little ", " slightly ", " a lot ", " much ", " way "})
        for (auto at = bare.find(amount); at != std::string::npos; at = bare.find(amount, at))
            bare.replace(at, amount.size(), " ");
    const auto said = [&](std::span<const std::string_view> words) {
        return std::ranges::any_of(words,
                                   [&](std::string_view w) { return !w.empty() && (has(c, w) || has(bare, w)); });
    };
    for (std::size_t i = 0; i < std::size(request_words::brightness_words); ++i)
        if (said(request_words::brightness_words[i].english))
            return std::pair<std::string_view, double>{"exposure", i == 0 ? 1.0 : -1.0};
    const bool more = any(c, {"more", "increase", "raise", "boost", "higher", "stronger", "up", "add"});
    const bool less = any(c, {"less", "reduce", "lower", "decrease", "weaker", "down"});
    for (const request_words::SettingDirectionWords& row : request_words::setting_directions) {
        if (said(row.up) != said(row.down)) return std::pair{row.setting, said(row.up) ? 1.0 : -1.0};
        if (said(row.names) && more != less) return std::pair{row.setting, more ? 1.0 : -1.0};
    }
    return std::nullopt;
}

// A setting changed from what the clip has now ("make it brighter", "more contrast", "roshni badhao",
// "darker by 10"): by the amount said, else by a fifth of its range, half that for "a bit". A value said
// ("increase the contrast to 30") is that value, and is left to the setting's own reading.
std::optional<ChatStep> setting_direction_step(std::string_view c) {
    if (any(c, {"title", "text", "caption", "captions", "subtitle", "subtitles", "font", "colour", "color"}))
        return std::nullopt;
    const auto direction = setting_direction(c);
    if (!direction) return std::nullopt;
    if (says_a_value(c)) return std::nullopt;
    // An effect named is that effect, though its name holds a setting's ("add a neon glow effect").
    if (best_phrase_match(c, chat_list(ChatList::Effects), effect_synonyms())) return std::nullopt;
    // Bigger or smaller is the picture's size only when nothing but a clip is named: a logo, a shape or
    // the video's length made smaller is another thing.
    if (direction->first == "size" && !std::ranges::all_of(base::split_white_space(c), [](std::string_view w) {
            return is_one(w, {"make",     "it",       "its",     "this",     "that",   "the",    "clip",     "video",
                              "picture",  "footage",  "shot",    "a",        "bit",    "little", "lot",      "much",
                              "slightly", "somewhat", "more",    "size",     "scale",  "of",     "increase", "reduce",
                              "decrease", "raise",    "lower",   "up",       "down",   "zoom",   "in",       "out",
                              "bigger",   "larger",   "smaller", "enlarge",  "shrink", "first",  "second",   "third",
                              "fourth",   "last",     "one",     "selected", "1",      "2",      "3",        "4"});
        }))
        return std::nullopt;
    const bool a_bit = said_a_bit(c);
    const double amount = amount_said(c).value_or(a_bit ? 10.0 : 20.0);
    return make(ChatAction::Set, direction->second * amount,
                std::string(direction->first) + " " + std::string(relative_step_text));
}

// "volume two times higher", "make the music 3 times quieter": a count before "times" said with a comparative is a
// factor of the loudness the clip has, never a level of its own.
std::optional<ChatStep> volume_by_a_factor(std::string_view c) {
    const bool loud = any(c, {"louder", "quieter", "softer", "loud"});
    const bool up = any(c, {"louder", "higher", "more", "up", "loud"});
    const bool down = any(c, {"quieter", "softer", "lower", "less", "down"});
    if (up == down || any(c, {"speed", "faster", "slower", "fast", "slow"}) ||
        !(loud || any(c, {"volume", "sound", "audio", "music", "song", "voiceover", "voice"})))
        return std::nullopt;
    const std::vector<std::string_view> words = base::split_white_space(c);
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (const auto n = number_word_value(words[i]); n && *n > 1 && is_one(words[i + 1], {"times", "x"}))
            return relative_step(ChatAction::Volume, down ? 100.0 / *n : 100.0 * *n);
    return std::nullopt;
}

// The volume said in words, with no number ("music ki awaaz aadhi", "lower the volume a bit"): half
// or double, or a direction with its usual amount, half of it for "a bit".
std::optional<ChatStep> volume_in_words(std::string_view c) {
    if (any(c, {"half", "halve", "halved"}) && !share_said(c)) return relative_step(ChatAction::Volume, 50.0);
    // "double the volume", "triple the music's volume": a multiple said as the verb is a factor of the loudness.
    for (const auto& [verb, k] :
         {std::pair<std::string_view, double>{"double", 2.0}, {"triple", 3.0}, {"treble", 3.0}, {"quadruple", 4.0}})
        if (has(c, verb)) return relative_step(ChatAction::Volume, 100.0 * k);
    const bool down = any(c, {"down", "less", "lower", "decrease", "reduce"});
    const bool up = any(c, {"up", "more", "raise", "increase", "higher", "boost"});
    if (up == down) return std::nullopt;
    return volume_by(down, c);
}

// A sound said at a share of its level ("set the music to 50%", "put the voiceover at 30 percent"): its
// volume, not the sound added again.
std::optional<ChatStep> sound_at_a_share(std::string_view c) {
    // "set the music to 50": a sound set to a bare number is set to that share of its loudness.
    const bool share = c.find('%') != std::string_view::npos || has(c, "percent") ||
                       (any(c, {"set", "put", "turn", "bring"}) && has(c, "to"));
    if (!share || !any(c, {"music", "song", "audio", "sound", "voiceover", "voice over"}) || has(c, "by") ||
        numbers_in(c).size() != 1 ||
        any(c, {"speed", "opacity", "transparent", "size", "crop", "zoom", "fade", "cut", "trim", "first", "last",
                "seconds", "louder", "quieter", "brightness", "contrast", "saturation"}))
        return std::nullopt;
    // "music volume -50%": a share with its minus is taken off the loudness the clip has.
    if (const double n = numbers_in(c).front(); n < 0)
        return relative_step(ChatAction::Volume, std::max(100.0 + n, 0.0));
    // "music volume down 20%", "voiceover up 10 percent": a share said with its way and no level to reach is a
    // change by it.
    const bool down = any(c, {"down", "less", "lower", "decrease", "reduce"});
    if (down != any(c, {"up", "more", "raise", "increase", "boost"}) && !any(c, {"to", "at"}))
        return relative_step(ChatAction::Volume, std::max(100.0 + (down ? -1 : 1) * numbers_in(c).front(), 0.0));
    return make(ChatAction::Volume, numbers_in(c).front());
}

// A clip's edge cut away up to the playhead: the part before or after it, or the span from an edge to it.
std::optional<ChatStep> edge_cut_at_playhead(const std::string& c) {
    // The part before the playhead taken away trims the clip's start; the part after it, its end. Every verb that
    // takes a part away says it ("chop off everything before the playhead" is no cut in two).
    if (any(c, {"remove", "cut", "delete", "trim", "get rid of", "erase", "chop"}) &&
        any(c, {"playhead", "here", "cursor"}) && any(c, {"part", "bit", "portion", "everything"}) &&
        has(c, "before") != has(c, "after"))
        return make(has(c, "before") ? ChatAction::TrimStart : ChatAction::TrimEnd);
    // The span from the clip's start to the playhead, or from it to the end, cut away ("cut from the start to here",
    // "delete from here till the end") is the trim of that edge.
    if (any(c, {"remove", "cut", "delete", "trim", "get rid of", "erase", "chop"}) && numbers_in(c).empty() &&
        !any(c, {"everything", "all", "every"})) {
        const bool to_here =
            any(c, {"to here", "until here", "till here", "til here", "up to here", "upto here", "to the playhead",
                    "until the playhead", "till the playhead", "up to the playhead", "to the cursor"});
        const bool from_here = any(c, {"from here", "from the playhead", "from the cursor"});
        const bool to_end = any(c, {"to the end", "till the end", "until the end", "til the end", "to end"});
        if (any(c, {"from the start", "from the beginning", "from start", "from beginning"}) && to_here && !to_end)
            return make(ChatAction::TrimStart);
        if (from_here && to_end && !to_here) return make(ChatAction::TrimEnd);
    }
    // "trim the start to here", "chop off the beginning up to here", "cut the end off from here".
    const bool trim_verb = stem(c, {"trim"}) || any(c, {"chop", "chop off", "cut off", "lop off", "snip off"});
    if (trim_verb && any(c, {"start", "beginning", "front"}) && any(c, {"playhead", "here", "cursor"}))
        return make(ChatAction::TrimStart);
    if (trim_verb && has(c, "end") && any(c, {"playhead", "here", "cursor"})) return make(ChatAction::TrimEnd);
    // "chop off the end of clip 3", "cut the end off the last clip": a clip's edge cut off, with no place or amount
    // said, is that edge trimmed, never a cut in two; the video's edges are a span of it.
    const bool cut_off = any(c, {"cut", "chop", "lop", "snip", "trim", "shave"}) && has(c, "off");
    const bool front = any(c, {"start", "beginning", "front"}), back = any(c, {"end", "ending", "tail"});
    if (cut_off && front != back && numbers_in(c).empty() &&
        !any(c, {"video", "silence", "silences", "pauses", "sound", "audio", "music", "title", "text", "caption",
                 "captions", "fade"}))
        return make(front ? ChatAction::TrimStart : ChatAction::TrimEnd);
    return std::nullopt;
}

// "remove the watermark from the clip", "delete the vocals in this clip", "mute the drums of this clip": the words
// between the verb and the word that places them in the clip name another thing than the clip, or a part of it.
bool something_taken_from_the_clip(std::string_view c) {
    const std::vector<std::string_view> w = base::split_white_space(c);
    const auto verb = std::ranges::find_if(w, [](std::string_view x) {
        return is_one(x, {"delete", "remove", "rid", "away", "erase", "out", "mute", "silence", "strip"});
    });
    if (verb == w.end()) return false;
    auto thing = verb + 1;
    if (thing != w.end() && is_one(*verb, {"rid", "out"}) && *thing == "of") ++thing;
    const auto within = std::find_if(thing, w.end(), [](std::string_view x) {
        return is_one(x, {"from", "in", "inside", "within", "off", "of", "on"});
    });
    if (within == w.end()) return false;
    return std::any_of(thing, within, [](std::string_view x) {
        return !is_one(x, {"the", "this", "that", "it", "clip", "clips", "selected", "one", "shot", "out", "sound",
                           "audio", "all", "whole", "everything"}) &&
               !clip_place_word(x) && !clip_last_word(x);
    });
}

// A fade made longer or shorter by an amount is a change of the fade the clip has, which no step says in seconds (read
// as a length it would set what was asked to be added); one taken away ("fade in hata do") is none, and no step takes
// one off.
bool fade_changed_not_added(const std::string& c) {
    if (!has(c, "fade")) return false;
    if (any(c, {"remove", "take off", "get rid of", "delete"})) return true;
    return any(c, {"longer", "shorter", "lengthen", "shorten", "extend"}) && first_number(c);
}

// A frozen picture: "freeze frame", "hold the picture", or the verb on the clip ("freeze it here").
std::optional<ChatStep> frozen_picture(const std::string& c) {
    const bool freeze_verb =
        has(c, "freeze") && any(c, {"it", "this", "clip", "here", "playhead", "video"}) && !has(c, "effect");
    // A time it is frozen at is another step's; the playhead is where it freezes anyway. So is a frame at an edge
    // ("freeze the last frame"), which the playhead is not on.
    const bool at_a_time = (has(c, "at") && !any(c, {"at the playhead", "at the cursor", "at this point"})) ||
                           any(c, {"last frame", "first frame", "final frame", "end frame", "ending frame",
                                   "opening frame", "last picture", "first picture"});
    // "pause here for 2 seconds": the picture held at the playhead.
    const bool paused_here = has(c, "pause") && any(c, {"here", "playhead"}) && !any(c, {"pauses", "silence"});
    if (((any(c, {"freeze", "hold", "pause"}) && any(c, {"frame", "picture"})) || freeze_verb || paused_here) &&
        !at_a_time) {
        std::optional<double> v = first_number(c);
        if (!v) v = spelled_number_value(c);
        return make(ChatAction::Freeze, v.value_or(2.0));
    }
    return std::nullopt;
}

// The edits of the chosen clip itself: a frozen picture, fades, sound, speed, direction, trims,
// cuts and deletes.
std::optional<ChatStep> clip_edit_words(const std::string& c) {
    // A place said alone names a clip ("delete the second clip, then mute the third").
    const bool has_target = any(c, {"this", "that", "thats", "it", "its", "clip", "clips", "selected", "selection",
                                    "video", "everything", "first", "third", "fourth", "last", "the second"});
    if (auto frozen = frozen_picture(c)) return frozen;
    if (fade_changed_not_added(c)) return std::nullopt;
    if (any(c, {"fade in", "fade it in"})) return fade_step(ChatAction::FadeIn, c);
    if (any(c, {"fade out", "fade it out"})) return fade_step(ChatAction::FadeOut, c);
    // A fade said with no direction fades in at a clip's start and out at its end.
    if (has(c, "fade") && !any(c, {"in", "out"})) {
        const bool start = any(c, {"start", "beginning"}), end = any(c, {"end", "ending"});
        if (start != end) return fade_step(start ? ChatAction::FadeIn : ChatAction::FadeOut, c);
    }
    // Louder or quieter than it plays now: half as loud again, or half.
    if (!any(c, {"title", "text", "caption", "captions"})) {
        if (auto factor = volume_by_a_factor(c)) return factor;
        if (has(c, "louder") != has(c, "quieter")) return volume_by(has(c, "quieter"), c);
        // "lower the music a lot", "boost the voiceover": its volume lowered or raised; "increase the music speed"
        // raises its speed, not how loud it is.
        const bool lowered = any(c, {"lower", "reduce", "decrease"});
        const bool raised = any(c, {"boost", "raise", "increase"});
        if (lowered != raised && any(c, {"this clip", "music", "sound", "audio", "volume"}) && numbers_in(c).empty() &&
            !has(c, "speed"))
            return volume_by(lowered, c);
    }
    if (auto step = direction_step(c)) return step;
    // "turn it down by 30%": a change by the amount said, of what the clip has.
    const bool down_words = any(c, {"down", "less", "lower", "decrease", "reduce"});
    const bool up_words = any(c, {"up", "more", "raise", "increase", "boost"});
    if (has(c, "by") && down_words != up_words && any(c, {"turn", "volume"}))
        if (const auto p = amount_said(c); p && (c.find('%') != std::string::npos || has(c, "percent")))
            return volume_by(down_words, c);
    // "turn the second clip down to 50 percent": the volume said.
    if (any(c, {"turn down", "turn up", "turn it down", "turn it up"}) &&
        (c.find('%') != std::string::npos || has(c, "percent")))
        if (const auto v = first_number(c)) return make(ChatAction::Volume, *v);
    if (has(c, "volume")) {
        const auto v = first_number(c);
        if (!v) return volume_in_words(c);
        // A change by an amount other than a share is no volume of its own; one to a number is ("lower
        // the volume to 20%").
        if (!says_a_value(c) &&
            any(c, {"by", "up", "down", "more", "less", "lower", "raise", "increase", "decrease", "double", "half"}))
            return std::nullopt;
        // A bare 1 may be a clip's number; no clip is numbered 0, so a bare 0 is the sound put out ("music volume 0").
        if (c.find('%') != std::string::npos || has(c, "percent") || *v >= 2 || *v == 0 || says_a_value(c))
            return make(ChatAction::Volume, *v);
        return std::nullopt;
    }
    if (any(c, {"mute", "mute it", "mute this"}) && has_target && !something_taken_from_the_clip(c))
        return make(ChatAction::Mute);
    // A part of the clip played back and forth: the rewind step, on the chosen clip at the playhead.
    // Rewound to a time ("rewind to 0", "rewind to 10 seconds") is the playhead taken there.
    if (stem(c, {"rewind"}) && has(c, "to") && numbers_in(c).size() == 1 && numbers_in(c).front() >= 0)
        return make(ChatAction::GoTo, numbers_in(c).front());
    if (stem(c, {"rewind"}) && !stem(c, {"transition", "effect"})) return make(ChatAction::Rewind);
    if (auto factor = speed_factor(c)) {
        // A speed said by its number or its name ("2x", "half speed", "slow motion") is that speed.
        const bool named =
            !numbers_in(c).empty() || any(c, {"half speed", "double speed", "triple speed", "quarter speed",
                                              "slow motion", "slow mo", "slowmo", "normal speed"});
        return named ? make(ChatAction::Speed, *factor) : relative_step(ChatAction::Speed, *factor);
    }
    if ((stem(c, {"revers"}) || any(c, {"backwards", "backward"})) && has_target && !any(c, {"order", "clips"}))
        return make(ChatAction::Reverse);
    // "the rest of the clip from here" is its end trimmed; the rest of the video, or everything after here, is the
    // video after the playhead on every track, which no trim of the clip in hand is.
    if (any(c, {"remove", "cut", "delete", "trim", "get rid of", "erase", "chop"}) &&
        any(c, {"playhead", "here", "cursor"})) {
        if (has(c, "rest"))
            return any(c, {"clip", "shot", "this"}) ? std::optional(make(ChatAction::TrimEnd)) : std::nullopt;
        if (has(c, "after") && any(c, {"everything", "all"})) return std::nullopt;
    }
    if (auto trim = edge_cut_at_playhead(c)) return trim;
    // "in half": the clip's middle, wherever the playhead is.
    if ((stem(c, {"split"}) || any(c, {"cut", "chop"})) &&
        any(c, {"in half", "half", "halves", "in two", "in the middle", "down the middle"}) && numbers_in(c).empty() &&
        !any(c, {"speed", "volume", "silence", "pauses", "every", "each", "audio"}) &&
        !(has(c, "in two") && any(c, {"here", "playhead", "cursor"})))
        return make(ChatAction::Split, std::nullopt, "half");
    // A clip's start or end put at the playhead ("make this clip start here", "is clip ka end yahan tak
    // trim karo"); what is left after it cut off is its end.
    if (any(c, {"here", "playhead", "cursor"}) && any(c, {"trim", "cut", "make", "start", "end", "stop"}) &&
        any(c, {"this", "it", "clip", "rest"}) && numbers_in(c).empty() &&
        !any(c, {"fade", "go", "jump", "move", "part", "before", "after", "marker", "title", "text", "music"})) {
        const bool start = any(c, {"start", "beginning"}), end = any(c, {"end", "stop", "rest"});
        if (start != end) return make(start ? ChatAction::TrimStart : ChatAction::TrimEnd);
    }
    if ((stem(c, {"split"}) ||
         any(c, {"cut here", "cut it here", "cut at the playhead", "cut at playhead", "cut this here", "chop"}) ||
         (has(c, "cut") && any(c, {"here", "playhead"}) && base::split_white_space(c).size() <= 5) ||
         (any(c, {"cut", "chop"}) && has(c, "in two") && any(c, {"here", "playhead", "cursor"}))) &&
        !any(c, {"silence", "pauses", "into", "parts", "pieces", "every", "each", "equal", "equally", "audio", "screen",
                 "until", "till", "up to", "upto",
                 // Hindi's order of a side of the place ("yahan se pehle ka sab"), a span rather than the place.
                 "here before", "here after", "playhead before", "playhead after",
                 // "chop the end": a cut said of an edge takes that edge off, it is no cut at the playhead.
                 "the end", "the ending", "the start", "the beginning", "the tail", "the front"}) &&
        numbers_in(c).empty())
        return make(ChatAction::Split);
    // "delete it": the clip, where "remove it" may be a thing on it; a thing taken from the clip ("remove the watermark
    // from the clip") is not the clip.
    if (any(c, {"delete", "remove", "get rid of", "throw away", "erase", "take out", "cut out"}) &&
        !something_taken_from_the_clip(c) &&
        (any(c, {"this", "that", "selected", "selection", "clip", "clips"}) || any(c, {"delete it", "erase it"})) &&
        // "remove the first half of the clip" is a part of it, not the clip.
        !any(c, {"silence", "pauses", "noise", "filter", "look", "everything", "all", "half"}))
        return make(ChatAction::Delete);
    return std::nullopt;
}

}  // namespace chat_dispatch_detail

using namespace chat_dispatch_detail;

// "turn the subtitles off", "switch off captions", "remove all the captions", "no captions": the captions as a whole,
// switched off or taken away by any such verb, are taken off. Every other word is one of these or the captions' own;
// a word more ("the sound of the captions", "captions off at the end") says something else.
std::string with_captions_switched_off_as_removed(const std::string& clause) {
    const std::vector<std::string_view> words = base::split_white_space(clause);
    bool captions = false, off = false, verb = false, no = false;
    for (std::string_view w : words) {
        if (is_one(w, {"caption", "captions", "subtitle", "subtitles"})) captions = true;
        else if (w == "off") off = true;
        else if (is_one(w, {"turn", "switch", "take", "shut", "disable", "remove", "delete"})) verb = true;
        else if (w == "no") no = true;
        else if (!is_one(w, {"the", "all", "my", "these", "those", "of"})) return clause;
    }
    const bool switched_off = verb ? (off || is_one(words.front(), {"disable", "remove", "delete"})) : off || no;
    if (!captions || !switched_off || (no && (verb || off)) || (no && words.front() != "no")) return clause;
    return " remove the captions ";
}

// "fades between all the clips", "dissolves between every clip": a transition's name said in the plural before where
// it goes is that transition put at each place.
std::string with_plural_transition_as_its_name(std::string clause) {
    for (std::string_view name : chat_list(ChatList::Transitions))
        for (std::string_view plural : {"s", "es"}) {
            const std::string one = " " + std::string(name) + " between ";
            const std::string said = " " + std::string(name) + std::string(plural) + " between ";
            for (auto at = clause.find(said); at != std::string::npos; at = clause.find(said))
                clause.replace(at, said.size(), one);
        }
    return clause;
}

// "dissolves everywhere", "fade throughout", "wipe to next": a transition's place said short after its name is every
// cut between the clips, or the cut into the next clip.
std::string with_transition_place_said_short(std::string clause) {
    static constexpr std::pair<std::string_view, std::string_view> places[] = {
        {" everywhere ", " between all the clips "},
        {" throughout ", " between all the clips "},
        {" to next ", " to the next clip "},
        {" into next ", " into the next clip "}};
    for (std::string_view name : chat_list(ChatList::Transitions))
        for (std::string_view plural : {"", "s", "es"})
            for (const auto& [short_place, place] : places) {
                const std::string said = " " + std::string(name) + std::string(plural) + std::string(short_place);
                const std::string meant = " " + std::string(name) + std::string(place);
                for (auto at = clause.find(said); at != std::string::npos; at = clause.find(said))
                    clause.replace(at, said.size(), meant);
            }
    return clause;
}

std::string in_plain_words(std::string_view clause) {
    return with_captions_switched_off_as_removed(
        with_transition_place_said_short(with_plural_transition_as_its_name(with_complaint_as_wish(with_plain_verb(
            with_particle_after_verb(with_plain_words(without_courtesy(with_hearing_as_wish(clause)))))))));
}

std::optional<ChatStep> dispatch_clause(std::string_view clause, std::string_view request) {
    const std::string c = cleaned(clause);
    if (Verdict v = guard_words(c)) return *v;
    const bool removing =
        any(c, {"remove", "delete", "erase", "take out", "take off", "get rid of", "turn off", "disable", "hide"});
    // What a text says is its words, never a request ("add text that says Follow me" is no reframe).
    if (any(c, {"says", "saying", "reads"}))
        if (Verdict v = text_words(c, request, removing)) return *v;
    // So are the words to write ("write "follow me" on the video", "add the text "face the music"").
    if (auto written = words_written_on_the_picture(c, request)) return make(ChatAction::Text, std::nullopt, *written);
    if (auto step = setting_direction_step(c)) return step;
    if (auto fade = slow_entrance_or_exit(c)) return fade;
    if (auto volume = sound_at_a_share(c)) return volume;
    // The sound switched off ("turn the sound off", "music off", "make it silent") is the clip muted; the sound taken
    // away may be the clip itself, so not here.
    // "something is off with the audio", "the sound seems off": off said of how a thing is, is wrong, not silent.
    const bool off_as_wrong = any(c, {"is off", "are off", "looks off", "sounds off", "seems off", "feels off",
                                      "off with", "something off", "a bit off", "little off"});
    if ((any(c, {"sound", "audio", "music", "song", "voiceover", "voice over"}) && has(c, "off") && !off_as_wrong) ||
        (has(c, "silent") && any(c, {"make", "this", "it", "clip"}))) {
        if (!any(c, {"effect", "effects", "noise", "fade", "cut", "trim", "remove", "delete", "get rid of", "take",
                     "caption", "captions", "subtitles", "title", "text"}) &&
            !any(c, std::span<const std::string_view>(negation_words)))
            return make(ChatAction::Mute);
    }
    if (Verdict v = whole_video_words(c, removing)) return *v;
    if (Verdict v = text_words(c, request, removing)) return *v;
    // The green behind taken away is the green screen ("remove the green background", "peeche ka green hata
    // do"), not a colour of the picture.
    if (has(c, "green") && removing &&
        !any(c, {"text", "title", "caption", "captions", "tint", "filter", "look", "effect"}) &&
        (any(c, {"background", "screen", "backdrop", "behind", "wall", "curtain"}) || !any(c, {"colour", "color"})))
        return make(ChatAction::GreenScreen);
    // The sound of a clip turned off or taken away is the clip muted.
    if (any(c, {"sound", "audio", "volume"}) &&
        any(c, {"turn off", "off", "remove", "take out", "get rid of", "mute"}) &&
        any(c, {"this", "it", "clip", "selected"}) && !any(c, {"effect", "effects", "noise", "music", "background"}))
        return make(ChatAction::Mute);
    // The sound raised or lowered by name is its volume ("increase the sound", "lower the audio").
    if (any(c, {"sound", "audio"}) && any(c, {"increase", "raise", "boost", "decrease", "reduce", "lower"}) &&
        !any(c, {"effect", "effects", "noise", "music", "background", "voice"}) && numbers_in(c).empty())
        return volume_in_words(c);
    if (Verdict v = look_words(c, removing)) return *v;
    return clip_edit_words(c);
}

}  // namespace core
