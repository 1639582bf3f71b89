#include "core/chat/clip_reference.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/request_words.hpp"
#include "core/chat_rules.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/transcript_words.hpp"

namespace core {

namespace clip_reference_detail {

using Words = std::span<const std::string_view>;

// The words for a clip, and those that join a place word to it ("pehli wali clip").
constexpr std::string_view clip_nouns[] = {"clip", "shot", "\u0915\u094D\u0932\u093F\u092A"};
constexpr std::string_view joiners[] = {"",
                                        "wali",
                                        "wala",
                                        "wale",
                                        "vali",
                                        "vala",
                                        "vale",
                                        "waali",
                                        "waala",
                                        "waale",
                                        "vaali",
                                        "vaala",
                                        "vaale",
                                        "\u0935\u093E\u0932\u0940",
                                        "\u0935\u093E\u0932\u093E",
                                        "\u0935\u093E\u0932\u0947"};

// What may also stand between a place and its clip noun: the place's number in Devanagari ("तीसरे नंबर की
// क्लिप") and the kind of clip the main track holds ("दूसरी वीडियो क्लिप", "the second video clip", "pehli
// video clip"), whose places are counted there.
constexpr std::string_view between_place_and_clip[] = {"video",
                                                       "video wali",
                                                       "video vali",
                                                       "videos",
                                                       "main",
                                                       "\u0928\u0902\u092C\u0930 \u0915\u0940",
                                                       "\u0928\u0902\u092C\u0930 \u0915\u093E",
                                                       "\u0928\u0902\u092C\u0930 \u0915\u0947",
                                                       "\u0928\u0902\u092C\u0930 \u0935\u093E\u0932\u0940",
                                                       "\u0928\u0902\u092C\u0930 \u0935\u093E\u0932\u093E",
                                                       "\u0928\u0902\u092C\u0930",
                                                       "\u0935\u0940\u0921\u093F\u092F\u094B",
                                                       "\u0935\u0940\u0921\u093F\u092F\u094B \u0935\u093E\u0932\u0940"};

constexpr std::string_view seconds_words[] = {"s",
                                              "sec",
                                              "secs",
                                              "second",
                                              "seconds",
                                              "\u0938\u0947\u0915\u0902\u0921",
                                              "\u0938\u0947\u0915\u0947\u0902\u0921",
                                              "\u0938\u0947\u0915\u0923\u094D\u0921",
                                              "\u0938\u0948\u0915\u0902\u0921",
                                              "sekand",
                                              "sekund"};
// What makes a count after the clip noun a multiple, not the clip's number ("this clip 2 times faster", "is clip ko
// 2 guna tez karo").
constexpr std::string_view times_words[] = {"times", "x", "guna", "gunaa", "gun", "\u0917\u0941\u0928\u093E"};
// What ties a time to the clip: "at 10 seconds", "10 second pe", "10 सेकंड वाली".
constexpr std::string_view time_before[] = {"at"};
constexpr std::string_view time_after[] = {"pe",
                                           "par",
                                           "wali",
                                           "wala",
                                           "vali",
                                           "vala",
                                           "\u092A\u0930",
                                           "\u092A\u0947",
                                           "\u0935\u093E\u0932\u0940",
                                           "\u0935\u093E\u0932\u093E",
                                           "\u0935\u093E\u0932\u0947"};

constexpr std::string_view last_words[] = {"last", "final", "ending", "closing", "aakhri", "akhri", "aakhiri", "akhiri",
                                           "antim", "aakhir", "aakhari", "akhari", "\u0906\u0916\u0930\u0940",
                                           "\u0906\u0916\u093F\u0930\u0940", "\u0906\u0916\u093C\u093F\u0930\u0940",
                                           "\u0905\u0902\u0924\u093F\u092E",
                                           // The English words written in Devanagari ("लास्ट क्लिप").
                                           "\u0932\u093E\u0938\u094D\u091F"};
constexpr std::string_view first_words[] = {"first",
                                            "1st",
                                            "opening",
                                            "starting",
                                            "pehli",
                                            "pehla",
                                            "pehle",
                                            "pahli",
                                            "pahla",
                                            "pahle",
                                            "\u092A\u0939\u0932\u0940",
                                            "\u092A\u0939\u0932\u093E",
                                            "\u092A\u0939\u0932\u0947",
                                            "\u092B\u0930\u094D\u0938\u094D\u091F",
                                            "\u092B\u093C\u0930\u094D\u0938\u094D\u091F"};
constexpr std::string_view next_words[] = {"next",
                                           "agli",
                                           "agla",
                                           "agle",
                                           "\u0905\u0917\u0932\u0940",
                                           "\u0905\u0917\u0932\u093E",
                                           "\u0905\u0917\u0932\u0947",
                                           "\u0928\u0947\u0915\u094D\u0938\u094D\u091F"};
constexpr std::string_view previous_words[] = {"previous",
                                               "prior",
                                               "pichli",
                                               "pichla",
                                               "pichle",
                                               "\u092A\u093F\u091B\u0932\u0940",
                                               "\u092A\u093F\u091B\u0932\u093E",
                                               "\u092A\u093F\u091B\u0932\u0947"};
// Each ordinal in its three Hinglish endings (-i, -a, and -e before "ko", "ka", "wale") and in
// Devanagari.
struct Ordinal {
    std::array<std::string_view, 12> words;
    double n;
};
constexpr Ordinal ordinals[] = {
    {{"second", "2nd", "doosri", "dusri", "doosra", "dusra", "doosre", "dusre", "\u0926\u0942\u0938\u0930\u0940",
      "\u0926\u0942\u0938\u0930\u093E", "\u0926\u0942\u0938\u0930\u0947", ""},
     2},
    {{"third", "3rd", "teesri", "tisri", "teesra", "tisra", "teesre", "tisre", "\u0924\u0940\u0938\u0930\u0940",
      "\u0924\u0940\u0938\u0930\u093E", "\u0924\u0940\u0938\u0930\u0947", "\u0925\u0930\u094D\u0921"},
     3},
    {{"fourth", "4th", "chauthi", "chautha", "chauthe", "\u091A\u094C\u0925\u0940", "\u091A\u094C\u0925\u093E",
      "\u091A\u094C\u0925\u0947", "\u092B\u094B\u0930\u094D\u0925", "\u092B\u093C\u094B\u0930\u094D\u0925", "", ""},
     4},
    {{"fifth", "5th", "paanchvi", "panchvi", "\u092A\u093E\u0902\u091A\u0935\u0940\u0902",
      "\u092A\u093E\u0901\u091A\u0935\u0940\u0902", "\u092A\u093E\u0902\u091A\u0935\u0940", ""},
     5},
    {{"sixth", "6th", "chhathi", "chhati", "\u091B\u0920\u0940", "\u091B\u0920\u093E", "", ""}, 6},
};

// A clip named in ways the step language has no selector for: counted from the end, in the middle, by
// its length or by what it shows.
constexpr std::string_view unread_phrases[] = {
    "second last",     "second to last", "last but one", "one before last",
    "before the last", "penultimate",    "middle",       "beech",
    "longest",         "shortest",       "biggest",      "smallest",
    "lambi",           "chhoti",         "clip with",    "clip where",
    "clip that has",   "clip which",     "clip of",      "shot with",
    "shot of",         "jisme",          "jismein",      "\u091C\u093F\u0938\u092E\u0947\u0902"};

// Romanised Hindi's second last ("aakhri se pehli clip"), which counts back from the end as "second last" does.
constexpr std::string_view romanised_unread_phrases[] = {"aakhri se pehli", "aakhri se pehla", "aakhri se pehle",
                                                         "akhri se pehli",  "akhri se pehle",  "last se pehli",
                                                         "last se pehla",   "last se pehle"};

// In Devanagari the middle, long and short name a clip only before its noun ("बीच वाली क्लिप", "छोटी क्लिप");
// after it they say what to do with it or where ("क्लिप छोटी करो", "क्लिप के बीच में ट्रांज़िशन").
constexpr std::string_view devanagari_unread_before_clip[] = {"\u092C\u0940\u091A", "\u0932\u0902\u092C\u0940",
                                                              "\u091B\u094B\u091F\u0940"};

// The clip at the video's edge, named as a clip ("the clip at the end").
constexpr std::string_view end_clip_phrases[] = {"clip at the end", "clip in the end", "end wali clip",
                                                 "end wala clip"};
constexpr std::string_view start_clip_phrases[] = {"clip at the start", "clip at the beginning",
                                                   "clip in the beginning", "start wali clip", "shuru wali clip"};

// The video's own end and start ("fade out at the end", "shuru me fade in").
constexpr std::string_view video_end_phrases[] = {
    "at the end", "in the end", "end of the video",
    // What the video ends on ("end with a fade out").
    "end with", "ending with", "finish with", "end me", "end mein", "ant me", "ant mein", "aakhir me", "aakhir mein",
    "end pe", "end par", "end pr", "ant pe", "ant par", "last me", "last mein", "aakhir pe",
    "\u0905\u0902\u0924 \u092E\u0947\u0902", "\u0906\u0916\u093F\u0930 \u092E\u0947\u0902"};
constexpr std::string_view video_start_phrases[] = {"at the start",
                                                    "at the beginning",
                                                    "in the beginning",
                                                    "start of the video",
                                                    "beginning of the video",
                                                    "start with",
                                                    "starting with",
                                                    "begin with",
                                                    "open with",
                                                    "shuru me",
                                                    "shuru mein",
                                                    "shuruat me",
                                                    "shuruat mein",
                                                    "start me",
                                                    "start mein",
                                                    "start pe",
                                                    "shuru pe",
                                                    "shuru par",
                                                    "\u0936\u0941\u0930\u0942 \u092E\u0947\u0902",
                                                    "\u0936\u0941\u0930\u0941\u0906\u0924 \u092E\u0947\u0902"};

// Every piece of the video ("speed up everything", "sab clips ko 1.5x karo"), and the whole video ("mute the
// whole video", romanised Hindi's "pura video").
constexpr std::string_view every_clip_phrases[] = {"everything",
                                                   "all clips",
                                                   "all the clips",
                                                   "all of the clips",
                                                   "every clip",
                                                   "each clip",
                                                   "whole video",
                                                   "entire video",
                                                   "full video",
                                                   "whole thing",
                                                   "it all",
                                                   "all of it",
                                                   "sab kuch",
                                                   "\u0938\u092C \u0915\u0941\u091B",
                                                   "all shots",
                                                   "every shot",
                                                   "sab clips",
                                                   "sab clip",
                                                   "sabhi clips",
                                                   "sabhi clip",
                                                   "pura video",
                                                   "poora video",
                                                   "puri video",
                                                   "poori video",
                                                   "pure video",
                                                   "poore video",
                                                   "saara video",
                                                   "sara video",
                                                   "saari video",
                                                   "saari clips",
                                                   "saari clip",
                                                   "sari clips",
                                                   "saare clips",
                                                   "sare clips",
                                                   "\u0938\u092C \u0915\u094D\u0932\u093F\u092A",
                                                   "\u0938\u092D\u0940 \u0915\u094D\u0932\u093F\u092A",
                                                   "\u0938\u093E\u0930\u0940 \u0915\u094D\u0932\u093F\u092A"};

// The words of those that name the whole video rather than its clips: every kind of thing in it.
constexpr std::string_view every_kind_phrases[] = {"everything",  "whole video", "entire video",
                                                   "full video",  "whole thing", "it all",
                                                   "all of it",   "sab kuch",    "\u0938\u092C \u0915\u0941\u091B",
                                                   "pura video",  "poora video", "puri video",
                                                   "poori video", "pure video",  "poore video",
                                                   "saara video", "sara video",  "saari video"};

// "it", "them", "isko": a clause that points back at the clip the clause before it named.
constexpr std::string_view pointing_words[] = {"it",
                                               "its",
                                               "them",
                                               "this",
                                               "that",
                                               "isko",
                                               "ise",
                                               "iska",
                                               "isse",
                                               "usko",
                                               "use",
                                               "\u0907\u0938\u0947",
                                               "\u0907\u0938\u0915\u094B"};

// Romanised Hindi's possessive and oblique forms of "it" and "that" ("music lagao aur uski awaaz kam karo").
constexpr std::string_view romanised_pointing_words[] = {"uski", "uska", "uske", "iski", "iske",
                                                         "usse", "unki", "unka", "unko"};

// The words that point at the clip before its noun ("ye clip", "is wali clip").
// "the one right after the first clip": English stresses how near with a word before "after" or "before".
constexpr std::string_view nearness_words[] = {"right", "just", "straight", "immediately", "directly"};
constexpr std::string_view this_words[] = {"this",         "ye",           "yeh",          "yah",
                                           "is",           "iss",          "isi",          "yahi",
                                           "\u092F\u0939", "\u092F\u0947", "\u0907\u0938", "\u0907\u0938\u0940"};

bool says(std::string_view p, std::string_view phrase) { return !phrase.empty() && has_word(p, phrase); }

bool says_any(std::string_view p, Words phrases) {
    return std::ranges::any_of(phrases, [&](std::string_view w) { return says(p, w); });
}

// "<place> clip", "<place> wali clip" for any clip noun, and "<place> wala" alone ("pehle wale ko").
bool names_clip_by(std::string_view p, Words places) {
    for (std::string_view place : places) {
        // Every phrase below begins with the place word, so a request without it says none of them.
        if (place.empty() || !says(p, place)) continue;
        // "बीच वाले हिस्से पर ज़ूम करो": a part of the picture named so is no clip.
        static constexpr std::string_view picture_parts[] = {"\u0939\u093F\u0938\u094D\u0938\u0947",
                                                             "\u0939\u093F\u0938\u094D\u0938\u093E",
                                                             "\u092D\u093E\u0917", "part", "side"};
        for (std::string_view joiner : joiners) {
            const std::string named = std::string(place) + " " + std::string(joiner);
            if (!joiner.empty() && says(p, named) && std::ranges::none_of(picture_parts, [&](std::string_view part) {
                    return says(p, named + " " + std::string(part));
                }))
                return true;
            for (std::string_view noun : clip_nouns) {
                std::string phrase(place);
                if (!joiner.empty()) phrase.append(" ").append(joiner);
                phrase.append(" ").append(noun);
                if (says(p, phrase)) return true;
            }
        }
        for (std::string_view between : between_place_and_clip)
            for (std::string_view noun : clip_nouns)
                if (says(p, std::string(place) + " " + std::string(between) + " " + std::string(noun))) return true;
    }
    return false;
}

// "everything before the playhead", "everything from here to the end": the part of a span, no clip named; the
// words framed by blanks with each such "everything" said as "the part". Everything a thing is said to outdo ("the
// song is drowning everything out") is what it is measured against, no clip the step works on: "the rest".
std::string without_everything_of_a_span(std::string_view p) {
    std::string out(p);
    for (std::string_view outdo : {"drown", "drowns", "drowning", "drowned", "overpower", "overpowers", "overpowering",
                                   "overpowered", "overwhelm", "overwhelms", "overwhelming", "than"})
        for (std::string_view out_word : {" ", " out "}) {
            const std::string said = " " + std::string(outdo) + std::string(out_word) + "everything ";
            for (auto at = out.find(said); at != std::string::npos; at = out.find(said, at + 1))
                out.replace(at + said.size() - 11, 10, "the rest");
        }
    for (std::string_view span : {"before", "after", "from", "between", "until", "till", "up to", "past"}) {
        const std::string said = " everything " + std::string(span) + " ";
        for (auto at = out.find(said); at != std::string::npos; at = out.find(said, at + 1))
            out.replace(at, 12, " the part ");
    }
    return out;
}

std::optional<ClipRole> named_role(std::string_view p);

constexpr std::string_view every_one_of_them[] = {"all of them", "each of them", "every one of them", "all of em"};

// "every single clip", "each and every clip", "all of them": every clip said with words that only stress it, or by a
// pronoun for the clips where the request names no kind of thing the pronoun could stand for.
bool names_every_clip_stressed(std::string_view p) {
    std::string plain(p);
    for (std::string_view stress : {" single ", " and every ", " last "})
        for (std::string_view head : {" every", " each"})
            for (auto at = plain.find(std::string(head) + std::string(stress)); at != std::string::npos;
                 at = plain.find(std::string(head) + std::string(stress), at + 1))
                plain.erase(at + head.size(), stress.size() - 1);
    if (plain != p && says_any(plain, every_clip_phrases)) return true;
    return !named_role(p) && says_any(p, every_one_of_them);
}

std::optional<ClipRole> named_role(std::string_view p) {
    for (const request_words::KindWords& r : request_words::kinds)
        if (says_any(p, r.words)) return r.role;
    // "voice" alone is the voice-over where its loudness is what changes ("louder voice please", "voice down a
    // bit"); elsewhere it may be the speech in a clip or a new voice ("clean up the voice", "add a robot voice").
    static constexpr std::string_view made_or_cleaned[] = {"a voice", "new voice", "clean", "clear",
                                                           "clearer", "noise",     "robot"};
    static constexpr std::string_view loudness[] = {"louder", "quieter", "softer", "volume", "mute", "unmute",
                                                    "fade",   "lower",   "raise",  "boost",  "up",   "down"};
    if (says(p, "voice") && !says_any(p, made_or_cleaned) && says_any(p, loudness)) return ClipRole::VoiceOver;
    // "voice track pe kya hai", "text track": a word that alone may name speech or any words names, before "track",
    // the track of that kind, and so its clips.
    if (says_any(p, std::initializer_list<std::string_view>{"voice track", "voice tracks"})) return ClipRole::VoiceOver;
    if (says_any(p, std::initializer_list<std::string_view>{"text track", "text tracks"})) return ClipRole::Title;
    // "bgm": the background music, as people shorten it; the soundtrack and the tune are it too.
    if (says_any(p, std::initializer_list<std::string_view>{"bgm", "soundtrack", "the tune", "backing track",
                                                            "background track"}))
        return ClipRole::Music;
    return std::nullopt;
}

bool is_folded(std::string_view word, Words list) {
    return std::ranges::any_of(list, [&](std::string_view w) { return !w.empty() && fold_text(w) == word; });
}

// "7th", "3rd", "21st": the place a digit ordinal gives.
std::optional<double> digit_ordinal(std::string_view w) {
    std::size_t digits = 0;
    while (digits < w.size() && w[digits] >= '0' && w[digits] <= '9') ++digits;
    if (digits == 0 || digits > 3 || w.size() != digits + 2) return std::nullopt;
    const std::string_view end = w.substr(digits);
    if (end != "st" && end != "nd" && end != "rd" && end != "th") return std::nullopt;
    const auto n = number_word_value(w.substr(0, digits));
    if (!n || *n < 1) return std::nullopt;
    return *n;
}

// A digit ordinal before a clip noun, a joiner between them or not ("7th clip", "2nd wali clip").
std::optional<double> digit_ordinal_clip(const std::vector<std::string_view>& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const auto n = digit_ordinal(words[i]);
        if (!n) continue;
        std::size_t at = i + 1;
        if (is_folded(words[at], joiners) && at + 1 < words.size()) ++at;
        if (is_folded(words[at], clip_nouns) || words[at] == "clips") return n;
    }
    return std::nullopt;
}

// Spelled places past the sixth: "the seventh clip".
constexpr std::pair<std::string_view, double> far_ordinals[] = {
    {"seventh", 7}, {"eighth", 8}, {"ninth", 9}, {"tenth", 10}};

// A whole count from 1 to 999 in digits, or a number word of any of the three languages.
std::optional<double> count_word(std::string_view w) {
    if (!w.empty() && std::ranges::all_of(w, [](char c) { return c >= '0' && c <= '9'; })) {
        const auto n = number_word_value(w);
        if (n && *n >= 1 && *n < 1000) return n;
        return std::nullopt;
    }
    for (const request_words::NumberWord& n : request_words::numbers) {
        if (n.value != std::floor(n.value)) continue;
        const std::string_view english[] = {n.english};
        if (is_folded(w, english) || is_folded(w, n.hinglish) || is_folded(w, n.devanagari)) return n.value;
    }
    return std::nullopt;
}

// "clip 3", "clip number three", "clip do", "क्लिप चार", "teen number clip": a count that names the
// clip, not a length.
std::optional<double> clip_number(const std::vector<std::string_view>& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (is_folded(words[i], clip_nouns)) {
            std::size_t at = i + 1;
            if (is_folded(words[at], request_words::number_nouns) && at + 1 < words.size()) ++at;
            if (at + 1 < words.size() &&
                (is_folded(words[at + 1], seconds_words) || is_folded(words[at + 1], times_words)))
                continue;
            // "rotate the clip 90 degrees", "the clip 50 percent louder": an amount of the clip's, not its place.
            static constexpr std::string_view amounts[] = {"degrees",
                                                           "degree",
                                                           "percent",
                                                           "%",
                                                           "times",
                                                           "x",
                                                           "\u0921\u093F\u0917\u094D\u0930\u0940",
                                                           "\u092A\u094D\u0930\u0924\u093F\u0936\u0924",
                                                           "\u092A\u0930\u0938\u0947\u0902\u091F",
                                                           "\u092B\u093C\u0940\u0938\u0926\u0940"};
            if (at + 1 < words.size() && is_folded(words[at + 1], amounts)) continue;
            if (const auto n = count_word(words[at])) return n;
        } else if (i + 2 < words.size() && is_folded(words[i + 1], request_words::number_nouns)) {
            // "2 नंबर वाली क्लिप", "3 नंबर की क्लिप": a joiner or the possessive may stand before the noun.
            constexpr std::string_view possessives[] = {"\u0915\u0940", "\u0915\u093E", "\u0915\u0947"};
            std::size_t noun = i + 2;
            if ((is_folded(words[noun], joiners) || is_folded(words[noun], possessives)) && noun + 1 < words.size())
                ++noun;
            if (!is_folded(words[noun], clip_nouns)) continue;
            if (const auto n = count_word(words[i])) return n;
        }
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

// An ordinal of any spelling the tables know, or a count.
std::optional<double> place_word(std::string_view w) {
    if (is_folded(w, first_words)) return 1.0;
    for (const Ordinal& o : ordinals)
        if (is_folded(w, o.words)) return o.n;
    for (const auto& [word, n] : far_ordinals)
        if (w == word) return n;
    if (const auto n = digit_ordinal(w)) return n;
    return count_word(w);
}

bool is_clip_noun(std::string_view w) { return is_folded(w, clip_nouns) || w == "clips" || w == "shots"; }

// The word of an edge before a count of clips: an adjective ("pehli do clips", "the last 2 clips") or the edge's noun
// with Hindi's "of" ("shuru ki do clips", "end wali 2 clips").
constexpr std::string_view start_nouns[] = {"shuru", "shuruat", "start", "beginning"};
constexpr std::string_view end_nouns[] = {"end", "ant", "aakhir", "akhir"};
bool edge_before_count(const std::vector<std::string_view>& t, std::size_t count_at,
                       std::span<const std::string_view> adjectives, std::span<const std::string_view> nouns) {
    constexpr std::string_view of[] = {"ki", "ke", "ka", "wali", "wale", "wala", "vali", "vale", "vala"};
    if (count_at >= 1 && is_folded(t[count_at - 1], adjectives)) return true;
    return count_at >= 2 && is_folded(t[count_at - 1], of) && is_folded(t[count_at - 2], nouns);
}

std::optional<double> ordinal_word(std::string_view w);

// The words that join things into one list for one verb, in the three languages ("clip 2 as well as clip 3", "clip 2
// ke saath clip 3 bhi", "दूसरी क्लिप तथा चौथी क्लिप"), longest first, and the words said around a joiner that add
// nothing to the list ("both", "dono", "bhi", "the").
constexpr std::string_view thing_joiners[] = {"as well as",
                                              "along with",
                                              "together with",
                                              "and also",
                                              "ke saath",
                                              "ke sath",
                                              "\u0915\u0947 \u0938\u093E\u0925",
                                              "and",
                                              "plus",
                                              "aur",
                                              "tatha",
                                              "evam",
                                              "\u0914\u0930",
                                              "\u0924\u0925\u093E",
                                              "\u090F\u0935\u0902",
                                              "\u0935"};
constexpr std::string_view around_a_joiner[] = {
    "the", "both", "also", "too", "dono", "donon", "bhi", "\u092D\u0940", "\u0926\u094B\u0928\u094B\u0902"};

// How many words of `t` from `at` make one joiner of a list, with the words said around it; 0 where none does.
std::size_t joiner_words_at(const std::vector<std::string_view>& t, std::size_t at) {
    std::size_t i = at;
    while (i < t.size() && is_folded(t[i], around_a_joiner)) ++i;
    bool joined = false;
    for (std::string_view joiner : thing_joiners) {
        const std::vector<std::string_view> parts = base::split_white_space(joiner);
        if (i + parts.size() > t.size()) continue;
        if (std::ranges::equal(parts, std::span(t).subspan(i, parts.size()),
                               [](std::string_view a, std::string_view b) { return fold_text(a) == b; })) {
            i += parts.size();
            joined = true;
            break;
        }
    }
    if (!joined) return 0;
    while (i < t.size() && is_folded(t[i], around_a_joiner)) ++i;
    return i - at;
}

// One clip named by its own place at `at`: "clip 3", "clip teen", "the third clip", "teesri wali clip", "the last
// one"; a place word said alone ("the third and the last clip") where `alone` lets it. The place (-1: the last) and
// the word after the thing.
std::optional<std::pair<double, std::size_t>> one_listed_clip(const std::vector<std::string_view>& t, std::size_t at,
                                                              bool alone) {
    if (at >= t.size()) return std::nullopt;
    if (is_folded(t[at], clip_nouns) && at + 1 < t.size()) {
        std::size_t n_at = at + 1;
        if (is_folded(t[n_at], request_words::number_nouns) && n_at + 1 < t.size()) ++n_at;
        const auto n = count_word(t[n_at]);
        // "clip 2 3 times", "clip 2 5 seconds": an amount follows, so the count is no place.
        if (!n ||
            (n_at + 1 < t.size() && (is_folded(t[n_at + 1], seconds_words) || is_folded(t[n_at + 1], times_words))))
            return std::nullopt;
        return std::pair{*n, n_at + 1};
    }
    std::optional<double> place = is_folded(t[at], last_words) ? std::optional<double>(-1.0) : ordinal_word(t[at]);
    if (!place && is_folded(t[at], first_words)) place = 1.0;
    if (!place) return std::nullopt;
    std::size_t end = at + 1;
    if (end + 1 < t.size() && is_folded(t[end], joiners)) ++end;
    if (end < t.size() && (is_folded(t[end], clip_nouns) || t[end] == "one")) return std::pair{*place, end + 1};
    if (alone) return std::pair{*place, at + 1};
    return std::nullopt;
}

// "clip 2 and clip 4", "the second clip as well as the third one", "clip 2 ke saath clip 3 bhi", "क्लिप 2, क्लिप 3
// और क्लिप 4": two or more clips named each by its own place and joined into one list (commas only where a joiner
// ends it), for one verb over all of them. A list none of whose clips is said with its noun is none.
std::optional<std::vector<double>> clips_listed_each_by_place(const std::vector<std::string_view>& t) {
    for (std::size_t from = 0; from < t.size(); ++from) {
        const auto first = one_listed_clip(t, from, true);
        if (!first) continue;
        std::vector<double> places{first->first};
        bool joined = false;
        bool named = first->second > from + 1;
        std::size_t at = first->second;
        while (at < t.size()) {
            const std::size_t gap = joiner_words_at(t, at);
            const auto next = one_listed_clip(t, at + gap, true);
            if (!next) break;
            joined = joined || gap > 0;
            named = named || next->second > at + gap + 1;
            places.push_back(next->first);
            at = next->second;
        }
        if (places.size() >= 2 && joined && named) return places;
    }
    return std::nullopt;
}

// "clips 1 and 4", "clips 2 to 4", "the first and third clips", "pehla aur teesra clip": the places
// of the main-track clips a clause names, in the order named; none unless two or more are named.
std::optional<std::vector<double>> clip_places(const std::vector<std::string_view>& t) {
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (!is_clip_noun(t[k])) continue;
        std::vector<double> out;
        // After the noun: counts joined into a list or a run.
        for (std::size_t i = k + 1; i < t.size();) {
            const auto n = count_word(t[i]);
            if (!n) break;
            if (out.empty() || i == k + 1 || is_folded(t[i - 1], request_words::list_joiners)) {
                out.push_back(*n);
            } else {
                for (double x = out.back() + 1; x <= *n && out.size() < 100; ++x) out.push_back(x);
            }
            if (i + 2 >= t.size() ||
                !(is_folded(t[i + 1], request_words::list_joiners) || is_folded(t[i + 1], request_words::run_joiners)))
                break;
            i += 2;
        }
        if (out.size() >= 2) return out;
        // "the first two clips", "pehli do clips", "shuru ki do clips": the run from the first.
        if (k >= 2 && edge_before_count(t, k - 1, first_words, start_nouns))
            if (const auto n = count_word(t[k - 1]); n && *n >= 2 && *n < 100) {
                out.clear();
                for (double x = 1; x <= *n; ++x) out.push_back(x);
                return out;
            }
        // "2 se 4 tak clips", "1 se 3 tak wali clips": Hindi's run before the noun, its end said with "tak".
        if (const std::size_t until =
                k >= 1 && (is_folded(t[k - 1], joiners) ||
                           is_folded(t[k - 1], std::initializer_list<std::string_view>{"ki", "ke", "ka"}))
                    ? k - 2
                    : k - 1;
            k >= 4 && until >= 3 &&
            is_folded(t[until], std::initializer_list<std::string_view>{"tak", "\u0924\u0915"}) &&
            is_folded(t[until - 2], request_words::run_joiners))
            if (const auto from = count_word(t[until - 3]), to = count_word(t[until - 1]);
                from && to && *from < *to && *to < 100) {
                out.clear();
                for (double x = *from; x <= *to; ++x) out.push_back(x);
                return out;
            }
        // Before the noun: places joined into a list, read back from the noun.
        out.clear();
        for (std::size_t i = k; i > 0;) {
            const auto n = place_word(t[i - 1]);
            if (!n) break;
            out.insert(out.begin(), *n);
            if (i < 3 || !is_folded(t[i - 2], request_words::list_joiners)) break;
            i -= 2;
        }
        if (out.size() >= 2) return out;
    }
    return clips_listed_each_by_place(t);
}

// "the last two clips", "aakhri teen clips": a count of clips back from the last.
bool last_ones_counted(const std::vector<std::string_view>& t) {
    for (std::size_t k = 2; k < t.size(); ++k)
        if (is_clip_noun(t[k]) && is_folded(t[k - 2], last_words))
            if (const auto n = count_word(t[k - 1]); n && *n >= 2) return true;
    return false;
}

// "the last two clips", "the final 3 clips", "aakhri do clips": the clips at places counted from the end (the last
// two: -2 and -1), in timeline order. The count stands right before the clip noun: after the last word alone, or
// with a unit after the noun the clauses put in ("aakhri 5 clip second"), it names seconds.
std::optional<std::vector<double>> clips_counted_back_from_the_last(const std::vector<std::string_view>& t) {
    constexpr std::string_view units[] = {"s", "sec", "secs", "second", "seconds", "min", "minute", "minutes"};
    for (std::size_t k = 2; k < t.size(); ++k)
        if (is_clip_noun(t[k]) && edge_before_count(t, k - 1, last_words, end_nouns) &&
            !(k + 1 < t.size() && is_folded(t[k + 1], units)))
            if (const auto n = count_word(t[k - 1]); n && *n >= 2 && *n < 100) {
                std::vector<double> out;
                for (double x = *n; x >= 1; --x) out.push_back(-x);
                return out;
            }
    return std::nullopt;
}

// A true ordinal ("second", "teesri", "3rd"), never a count: "last 2" counts clips, "second last" places one.
std::optional<double> ordinal_word(std::string_view w) {
    for (const Ordinal& o : ordinals)
        if (is_folded(w, o.words)) return o.n;
    for (const auto& [word, n] : far_ordinals)
        if (w == word) return n;
    return digit_ordinal(w);
}

// A clip counted back from the end, in the orders of either language: "second last", "third from the end", "last
// but one", "the one before the last", "penultimate"; "last se pehle wali", "aakhri se teesri clip", "peeche se
// doosri". Its place counted from the end (2: the one before the last).
std::optional<double> place_from_end(const std::vector<std::string_view>& w) {
    constexpr std::string_view end_words[] = {"end", "peeche", "piche", "pichhe", "\u0905\u0902\u0924"};
    constexpr std::string_view from_words[] = {"from", "to"};
    constexpr std::string_view hindi_from[] = {"se", "ke", "\u0938\u0947", "\u0915\u0947"};
    constexpr std::string_view before_words[] = {"pehle",
                                                 "pehli",
                                                 "pehla",
                                                 "pahle",
                                                 "pahli",
                                                 "phle",
                                                 "pehele",
                                                 "\u092A\u0939\u0932\u0947",
                                                 "\u092A\u0939\u0932\u0940",
                                                 "\u092A\u0939\u0932\u093E"};
    const auto at = [&](std::size_t i) { return i < w.size() ? w[i] : std::string_view{}; };
    const auto an_end = [&](std::size_t i) { return is_folded(at(i), last_words) || is_folded(at(i), end_words); };
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] == "penultimate") return 2.0;
        if (const auto n = ordinal_word(w[i]); n && *n >= 2) {
            if (is_folded(at(i + 1), last_words)) return n;
            const std::size_t end = at(i + 2) == "the" ? i + 3 : i + 2;
            if (is_folded(at(i + 1), from_words) && an_end(end)) return n;
        }
        if (!is_folded(w[i], last_words) && !is_folded(w[i], end_words)) continue;
        if (at(i + 1) == "but") {
            if (at(i + 2) == "one") return 2.0;
            if (at(i + 2) == "two") return 3.0;
        }
        if (!is_folded(at(i + 1), hindi_from)) continue;
        if (is_folded(at(i + 2), before_words) && is_folded(w[i], last_words)) return 2.0;
        if (const auto n = ordinal_word(at(i + 2)); n && *n >= 2) return n;
    }
    // "the one before the last", "the clip before the last one".
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        const std::size_t last = w[i + 1] == "the" ? i + 2 : i + 1;
        // A word of nearness between ("the clip right before the last one") changes nothing.
        const std::size_t named = i >= 1 && is_folded(w[i - 1], nearness_words) ? i - 1 : i;
        if (w[i] == "before" && is_folded(at(last), last_words) &&
            (named == 0 || w[named - 1] == "one" || is_clip_noun(w[named - 1])))
            return 2.0;
    }
    return std::nullopt;
}

// Where the word that leaves clips out stands ("except", the "than" of "other than"); the size when
// there is none.
std::size_t except_at(const std::vector<std::string_view>& t) {
    for (std::size_t i = 0; i < t.size(); ++i)
        if (is_folded(t[i], request_words::except_words) || (t[i] == "other" && i + 1 < t.size() && t[i + 1] == "than"))
            return t[i] == "other" ? i + 1 : i;
    return t.size();
}

// The kind of clip an "except" leaves out, named right after it ("except the music") or, as Hindi
// puts it, right before it ("music ke alawa").
std::optional<ClipRole> left_out_role(const std::vector<std::string_view>& t) {
    const std::size_t at = except_at(t);
    if (at == t.size()) return std::nullopt;
    const auto kind_of = [&](std::size_t from, std::size_t count) -> std::optional<ClipRole> {
        if (from + count > t.size()) return std::nullopt;
        std::string words;
        for (std::size_t i = from; i < from + count; ++i) words.append(i > from ? " " : "").append(t[i]);
        for (const request_words::KindWords& k : request_words::kinds)
            if (is_folded(words, k.words)) return k.role;
        return std::nullopt;
    };
    const std::size_t after = at + 1 < t.size() && t[at + 1] == "the" ? at + 2 : at + 1;
    for (std::size_t count : {2, 1}) {
        if (auto role = kind_of(at + 1, count)) return role;  // "except the text"
        if (auto role = kind_of(after, count)) return role;
        if (at >= count)
            if (auto role = kind_of(at - count, count)) return role;
    }
    return std::nullopt;
}

// The places an "except" leaves out of every clip, read after it ("except the first and last") or,
// as Hindi puts it, before it ("first clip except all clips"); -1 is the last clip.
std::optional<std::vector<double>> left_out_places(const std::vector<std::string_view>& t) {
    const std::size_t at = except_at(t);
    if (at == t.size()) return std::nullopt;
    const auto filler = [](std::string_view w) {
        return is_clip_noun(w) || w == "the" || w == "one" || w == "ones" || w == "and" || w == "plus" ||
               w == "number" || w == "from";
    };
    const auto place = [](std::string_view w) -> std::optional<double> {
        if (is_folded(w, last_words)) return -1.0;
        // 0: the clip in hand ("everything except this clip", "is clip ko chhod ke sab").
        if (is_folded(w, this_words) || w == "it" || w == "selected") return 0.0;
        return place_word(w);
    };
    std::vector<double> out;
    for (std::size_t i = at + 1; i < t.size() && (filler(t[i]) || place(t[i])); ++i)
        if (const auto n = place(t[i]); n && !filler(t[i])) out.push_back(*n);
    for (std::size_t i = at; out.empty() && i > 0 && (filler(t[i - 1]) || place(t[i - 1])); --i)
        if (const auto n = place(t[i - 1]); n && !filler(t[i - 1])) out.insert(out.begin(), *n);
    if (out.empty()) return std::nullopt;
    return out;
}

bool names_middle_clip(const std::vector<std::string_view>& t) {
    for (std::size_t k = 1; k < t.size(); ++k) {
        if (!is_clip_noun(t[k])) continue;
        std::size_t at = k - 1;
        if (is_folded(t[at], joiners) && at > 0) --at;
        if (is_folded(t[at], request_words::middle_words)) return true;
    }
    return false;
}

ClipReference select_ref(std::optional<double> v, std::string s) {
    return {ClipReference::Kind::Select, ChatStep{ChatAction::Select, v, std::move(s)}, 0.0};
}

// "अंत वाली क्लिप", "सबसे आखिर वाली क्लिप", "shuru wala clip": the clip of the video's end or start, named by the edge's
// noun and "wali". Only that joiner: "अंत पर" is a time at the video's end, no clip.
bool names_clip_by_its_edge(const std::vector<std::string_view>& w, std::span<const std::string_view> nouns) {
    constexpr std::string_view of_a_kind[] = {"wali",
                                              "wala",
                                              "wale",
                                              "vali",
                                              "vala",
                                              "vale",
                                              "\u0935\u093E\u0932\u0940",
                                              "\u0935\u093E\u0932\u093E",
                                              "\u0935\u093E\u0932\u0947"};
    for (std::size_t i = 0; i + 2 < w.size(); ++i)
        if (is_folded(w[i], nouns) && is_folded(w[i + 1], of_a_kind) && is_clip_noun(w[i + 2])) return true;
    return false;
}

// The clip a place names: last, first, next, previous, an ordinal, a digit ordinal or a number.
std::optional<ClipReference> place_reference(std::string_view p, const std::vector<std::string_view>& words) {
    constexpr std::string_view end_nouns_either_script[] = {"end",
                                                            "ant",
                                                            "aakhir",
                                                            "akhir",
                                                            "\u0905\u0902\u0924",
                                                            "\u0906\u0916\u093F\u0930",
                                                            "\u0906\u0916\u093C\u093F\u0930"};
    constexpr std::string_view start_nouns_either_script[] = {"start", "shuru", "shuruat", "\u0936\u0941\u0930\u0942",
                                                              "\u0936\u0941\u0930\u0941\u0906\u0924"};
    if (names_clip_by(p, last_words) || says_any(p, end_clip_phrases) ||
        names_clip_by_its_edge(words, end_nouns_either_script))
        return select_ref(std::nullopt, "last");
    if (names_clip_by(p, first_words) || says_any(p, start_clip_phrases) ||
        names_clip_by_its_edge(words, start_nouns_either_script))
        return select_ref(std::nullopt, "first");
    if (names_clip_by(p, next_words)) return select_ref(std::nullopt, "next");
    if (names_clip_by(p, previous_words)) return select_ref(std::nullopt, "previous");
    // "the clip after this one", "the one before this": the next or the previous clip.
    static constexpr std::string_view after_this[] = {"clip after this", "one after this", "clip after that"};
    static constexpr std::string_view before_this[] = {"clip before this", "one before this", "clip before that"};
    if (says_any(p, after_this)) return select_ref(std::nullopt, "next");
    if (says_any(p, before_this)) return select_ref(std::nullopt, "previous");
    for (const Ordinal& o : ordinals)
        if (names_clip_by(p, o.words)) return select_ref(o.n, "clip");
    for (const auto& [word, n] : far_ordinals) {
        const std::string_view one[] = {word};
        if (names_clip_by(p, one)) return select_ref(n, "clip");
    }
    if (const auto n = digit_ordinal_clip(words)) return select_ref(*n, "clip");
    if (const auto n = clip_number(words)) return select_ref(*n, "clip");
    return std::nullopt;
}

// The words without the time tied to the clip ("at 10 seconds", "10 second pe"), framed by blanks.
std::string without_tied_time(const std::vector<std::string_view>& words) {
    std::string out = " ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto n = number_word_value(words[i]);
        if (n && i + 1 < words.size() && is_folded(words[i + 1], seconds_words)) {
            const bool before = i > 0 && is_folded(words[i - 1], time_before);
            const bool after = i + 2 < words.size() && is_folded(words[i + 2], time_after);
            if (before || after) {
                if (before && out.size() > words[i - 1].size() + 1) out.resize(out.size() - words[i - 1].size() - 1);
                i += after ? 2 : 1;
                continue;
            }
        }
        out.append(words[i]).append(" ");
    }
    return out;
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

namespace clip_reference_detail {

// An English edge said with more words than its phrase: "very" before an edge or an end of the order ("at the very
// end", "the very first clip"), and the video or "it" between an edge verb and "with" ("end the video with a fade
// out", "start it with a zoom"), read as the phrase alone.
std::string with_edges_said_plainly(const std::string& prepared) {
    const std::vector<std::string_view> w = base::split_white_space(prepared);
    constexpr std::string_view edges[] = {"end", "ending", "start", "beginning", "first", "last"};
    constexpr std::string_view edge_verbs[] = {"end", "finish", "start", "begin", "open", "close"};
    constexpr std::string_view objects[] = {"it",       "this",     "video",          "the video",
                                            "my video", "the clip", "the whole thing"};
    std::string out = " ";
    constexpr std::string_view fades[] = {"fade", "fades", "fading"};
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] == "very" && i + 1 < w.size() && is_folded(w[i + 1], edges)) continue;
        // "fade out the end", "fade the ending out": the end as a fade's object is the video's end, where "the end
        // of clip 2" is that clip's own.
        const std::size_t edge = i + 1 < w.size() && w[i + 1] == "very" ? i + 2 : i + 1;
        const bool fade_before = (i >= 1 && is_folded(w[i - 1], fades)) ||
                                 (i >= 2 && is_folded(w[i - 2], fades) && (w[i - 1] == "out" || w[i - 1] == "in"));
        if (w[i] == "the" && fade_before && edge < w.size() && (w[edge] == "end" || w[edge] == "ending") &&
            (edge + 1 == w.size() || w[edge + 1] != "of")) {
            out.append("at the end ");
            i = edge;
            continue;
        }
        out.append(w[i]).append(" ");
        if (!is_folded(w[i], edge_verbs)) continue;
        // The object runs to "with": one or two words, or three for "the whole thing".
        for (std::size_t n = 1; n <= 3 && i + n + 1 < w.size(); ++n) {
            std::string object(w[i + 1]);
            for (std::size_t k = 2; k <= n; ++k) object.append(" ").append(w[i + k]);
            if (w[i + n + 1] == "with" && std::ranges::find(objects, object) != std::end(objects)) {
                i += n;
                break;
            }
        }
    }
    return out;
}

// "ये क्लिप एक बार और चलाओ", "clip do baar chalao", "play the clip 2 times": a count said before "times" counts how
// often, never which clip, so it goes with its word.
std::string without_counts_of_times(const std::string& prepared) {
    static constexpr std::string_view times[] = {
        "baar", "bar", "times", "dafa", "\u092C\u093E\u0930", "\u0926\u092B\u093E", "\u0926\u092B\u093C\u093E"};
    const std::vector<std::string_view> words = base::split_white_space(prepared);
    std::string out = " ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i + 1 < words.size() && is_folded(words[i + 1], times) && count_word(fold_text(words[i]))) {
            ++i;
            continue;
        }
        out.append(words[i]).append(" ");
    }
    return out;
}

// "dusre number ki clip", "3 number wali clip": a place or a number said before "number" and the clip noun is that
// clip, read as "dusre clip" and "clip number 3".
std::string with_number_before_clip_read(const std::string& prepared) {
    const std::vector<std::string_view> w = base::split_white_space(prepared);
    constexpr std::string_view of_words[] = {"ka", "ki", "ke", "\u0915\u093E", "\u0915\u0940", "\u0915\u0947"};
    std::string out = " ";
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::size_t noun =
            i + 2 < w.size() && (is_folded(w[i + 2], joiners) || is_folded(w[i + 2], of_words)) ? i + 3 : i + 2;
        const bool before_clip = i + 1 < w.size() && is_folded(w[i + 1], request_words::number_nouns) &&
                                 noun < w.size() && is_clip_noun(w[noun]);
        // "number 4 wali clip", "नंबर 4 वाली क्लिप": the number said after its noun, before the clip, is the same.
        const std::size_t after =
            i + 3 < w.size() && (is_folded(w[i + 2], joiners) || is_folded(w[i + 2], of_words)) ? i + 3 : i + 2;
        // Written short too, with its stop or without ("नं. 4").
        constexpr std::string_view number_short[] = {"\u0928\u0902"};
        std::string_view head = w[i];
        while (head.ends_with('.')) head.remove_suffix(1);
        if (i + 1 < w.size() && (is_folded(w[i], request_words::number_nouns) || is_folded(head, number_short)) &&
            after < w.size() && is_clip_noun(w[after]) && !w[i + 1].empty() &&
            std::ranges::all_of(w[i + 1], [](char c) { return c >= '0' && c <= '9'; })) {
            out.append(w[after]).append(" number ").append(w[i + 1]).append(" ");
            i = after;
            continue;
        }
        // Digits only: a number word before "number clip" ("do number clip") is read where counts are.
        if (before_clip && std::ranges::all_of(w[i], [](char c) { return c >= '0' && c <= '9'; })) {
            out.append(w[noun]).append(" number ").append(w[i]).append(" ");
            i = noun;
        } else if (before_clip && place_word(w[i]) && !count_word(w[i])) {
            out.append(w[i]).append(" ").append(w[noun]).append(" ");
            i = noun;
        } else {
            out.append(w[i]).append(" ");
        }
    }
    return out;
}

// A clip named by the one before or after it ("the clip after the third clip", "teesri clip ke baad wali clip",
// "dusri clip se pehle wala clip"): the neighbour of a numbered or first clip; asked, when the words give no number
// to count from. None when no clip is named so.
std::optional<ClipReference> neighbour_of_this(const std::vector<std::string_view>& words);

std::optional<ClipReference> neighbour_reference(const std::vector<std::string_view>& words) {
    if (auto of_this = neighbour_of_this(words)) return of_this;
    // Both of Hindi's scripts ("दूसरी क्लिप के बाद वाली क्लिप"); in Devanagari only the postpositions of place, as
    // "इस क्लिप का बाद वाला हिस्सा" is the clip's own latter part.
    constexpr std::string_view after_words[] = {"after", "baad", "bad", "\u092C\u093E\u0926"};
    constexpr std::string_view before_words[] = {"before", "pehle", "pahle", "phle", "\u092A\u0939\u0932\u0947"};
    constexpr std::string_view linking[] = {"ke", "ki", "ka", "se", "the", "\u0915\u0947", "\u0938\u0947"};
    // "pehli ke baad wali clip": Hindi may leave the first clip's noun out after its place word too.
    const auto place_alone = [&](std::size_t k) {
        // "5 second ke baad" is a time.
        return k + 1 < words.size() && is_folded(words[k + 1], linking) && (k == 0 || !count_word(words[k - 1])) &&
               place_reference(" " + std::string(words[k]) + " clip ", {words[k], "clip"}).has_value();
    };
    for (std::size_t k = 0; k + 2 < words.size(); ++k) {
        // "pehli ke baad wali clip", "पहली के बाद वाली क्लिप", "आखिरी वाली से पहले की क्लिप": Hindi may leave out the noun
        // of the clip counted from, its place alone (and "wali") naming it.
        const bool noun_left_out =
            !is_clip_noun(words[k]) &&
            (place_alone(k) || (place_word(words[k]) && !count_word(words[k])) || is_folded(words[k], last_words));
        if (!is_clip_noun(words[k]) && !noun_left_out) continue;
        std::size_t r = k + 1;
        if (noun_left_out && is_folded(words[r], joiners) && r + 2 < words.size()) ++r;
        if (!noun_left_out && count_word(words[r]) && r + 1 < words.size()) ++r;  // "clip 2 ke baad"
        const std::size_t anchor_end = r;
        if (is_folded(words[r], linking) && r + 1 < words.size()) ++r;
        if (is_folded(words[r], nearness_words) && r + 1 < words.size()) ++r;
        const bool after = is_folded(words[r], after_words), before = is_folded(words[r], before_words);
        if (!after && !before) continue;
        // "the clip after this": the clip in hand said last, by a word that points at it.
        if (r + 2 == words.size() && (is_folded(words[r + 1], this_words) || words[r + 1] == "it"))
            return select_ref(std::nullopt, after ? "next" : "previous");
        // Hindi's order names the neighbour after the word ("ke baad wali clip"), English's before it.
        std::size_t m = r + 1;
        while (m < words.size() && !is_clip_noun(words[m]) && words[m] != "one") ++m;
        // "teesri clip se pehle wali ki awaaz": the joiner stands for the clip noun Hindi leaves out.
        const bool joined = r + 1 < words.size() && is_folded(words[r + 1], joiners);
        if (m == words.size() && !joined) continue;
        // "the clip before clip 4": a clip noun right after English's word, with its number, is the one counted
        // from; Hindi's order puts the neighbour's own noun there.
        const bool numbered = m + 1 < words.size() &&
                              (count_word(words[m + 1]) || (is_folded(words[m + 1], request_words::number_nouns) &&
                                                            m + 2 < words.size() && count_word(words[m + 2])));
        const bool english_word = words[r] == "after" || words[r] == "before";
        const bool hindi_order = (m == r + 1 && !(english_word && numbered)) || joined || noun_left_out;
        const std::size_t anchor_last = numbered && !hindi_order ? m + (count_word(words[m + 1]) ? 1 : 2) : m;
        std::string anchor = " ";
        for (std::size_t i = hindi_order ? (noun_left_out ? k : 0) : r + 1;
             i < (hindi_order ? anchor_end : anchor_last + 1); ++i)
            anchor.append(words[i]).append(" ");
        if (noun_left_out) anchor.append("clip ");
        const std::vector<std::string_view> anchor_words = base::split_white_space(anchor);
        // After or before the clip in hand is the next or previous one.
        if (std::ranges::any_of(anchor_words,
                                [](std::string_view w) { return is_folded(w, this_words) || w == "selected"; }))
            return select_ref(std::nullopt, after ? "next" : "previous");
        const std::optional<ClipReference> from = place_reference(anchor, anchor_words);
        if (!from) continue;
        const ChatStep& at = from->select;
        if (at.s == "clip" && at.v && (after || *at.v > 1)) return select_ref(*at.v + (after ? 1 : -1), "clip");
        if (at.s == "first" && after) return select_ref(2.0, "clip");
        if (at.s == "last" && before)
            return ClipReference{ClipReference::Kind::Places, {}, 0.0, ClipRole::Clip, {-2.0}, {}};
        return ClipReference{ClipReference::Kind::Unread, {}, 0.0};
    }
    return std::nullopt;
}

// "iske pehle wala clip", "isse agli clip", "iske aage wali clip": Hindi fuses "this" with its postposition, so the
// clip before or after the one in hand is named with no clip noun to count from.
std::optional<ClipReference> neighbour_of_this(const std::vector<std::string_view>& words) {
    // The same in Devanagari ("इसके पहले वाली क्लिप", "इसके बाद की क्लिप").
    constexpr std::string_view fused_this[] = {
        "iske", "iski", "iska", "isse", "iskey", "iskay", "isake", "isase", "\u0907\u0938\u0915\u0947",
        "\u0907\u0938\u0915\u0940", "\u0907\u0938\u0915\u093E", "\u0907\u0938\u0938\u0947",
        // "उसके पहले की क्लिप": that one is the clip in hand too.
        "\u0909\u0938\u0915\u0947", "\u0909\u0938\u0915\u0940", "\u0909\u0938\u0915\u093E", "\u0909\u0938\u0938\u0947"};
    // "uske baad wali clip" in Latin letters; "uske baad" alone is "then" ("music hatao uske baad clip mute karo"),
    // so that one is named with its joining word.
    constexpr std::string_view fused_that[] = {"uske", "uski", "uska", "usse"};
    constexpr std::string_view after_words[] = {
        "baad", "bad", "aage", "aagey", "age", "\u092C\u093E\u0926", "\u0906\u0917\u0947"};
    constexpr std::string_view before_words[] = {"pehle",
                                                 "pahle",
                                                 "phle",
                                                 "pehele",
                                                 "pichhe",
                                                 "piche",
                                                 "peeche",
                                                 "\u092A\u0939\u0932\u0947",
                                                 "\u092A\u0940\u091B\u0947"};
    constexpr std::string_view linking[] = {"ke",           "ki",           "ka",           "se",
                                            "\u0915\u0947", "\u0915\u0940", "\u0915\u093E", "\u0938\u0947"};
    for (std::size_t k = 0; k + 2 < words.size(); ++k) {
        const bool that = is_folded(words[k], fused_that);
        if (!that && !is_folded(words[k], fused_this)) continue;
        const bool after = is_folded(words[k + 1], after_words);
        if (!after && !is_folded(words[k + 1], before_words)) continue;
        std::size_t m = k + 2;
        if (m + 1 < words.size() && (is_folded(words[m], joiners) || is_folded(words[m], linking))) ++m;
        if (that && m == k + 2) continue;
        if (is_clip_noun(words[m])) return select_ref(std::nullopt, after ? "next" : "previous");
    }
    return std::nullopt;
}

// "fade everything out at the end", "sab kuch end mein fade out karo": the whole video faded at one of its edges is a
// fade of that edge, where the video's picture and sound end or start; no clip is faded on its own there.
// "the second clip of the video", "the last shot of my whole project", "clip 3 of the timeline": a clip told by its
// place in the whole it belongs to, which adds nothing to which clip it is; "the clip of me cooking" tells it by
// what it shows, so only a clip with a place loses its whole. The words framed by blanks.
std::string without_the_whole_of_a_placed_clip(std::string_view p) {
    constexpr std::string_view owners[] = {"the", "my", "this", "our", "your", "its"};
    constexpr std::string_view wholes[] = {"video", "vid",  "project", "timeline", "edit",
                                           "movie", "film", "reel",    "sequence"};
    const std::vector<std::string_view> w = base::split_white_space(p);
    std::string out = " ";
    for (std::size_t i = 0; i < w.size(); ++i) {
        out.append(w[i]).append(" ");
        if (!is_clip_noun(w[i])) continue;
        // The clip's count after it ("clip 3", "clip number 3") is kept; the whole after that goes.
        std::size_t at = i + 1;
        if (at + 1 < w.size() && is_folded(w[at], request_words::number_nouns) && count_word(w[at + 1])) at += 2;
        else if (at < w.size() && count_word(w[at])) at += 1;
        const bool place_before = i > 0 && (place_word(w[i - 1]) || is_folded(w[i - 1], last_words));
        if (!place_before && at == i + 1) continue;
        if (at + 2 > w.size() || w[at] != "of" || !is_folded(w[at + 1], owners)) continue;
        std::size_t noun = at + 2;
        if (noun < w.size() && (w[noun] == "whole" || w[noun] == "entire")) ++noun;
        if (noun >= w.size() || !is_folded(w[noun], wholes)) continue;
        for (std::size_t k = i + 1; k < at; ++k) out.append(w[k]).append(" ");
        i = noun;
    }
    return out;
}

std::optional<ClipReference> whole_video_at_its_edge(std::string_view p, bool clip_named) {
    if (clip_named) return std::nullopt;
    constexpr std::string_view fades[] = {"fade", "faded", "fading", "\u092B\u0947\u0921", "\u092B\u093C\u0947\u0921"};
    if (std::ranges::none_of(base::split_white_space(p), [&](std::string_view w) { return is_folded(w, fades); }))
        return std::nullopt;
    const bool at_end = says_any(p, video_end_phrases), at_start = says_any(p, video_start_phrases);
    if (at_end == at_start) return std::nullopt;
    return ClipReference{at_end ? ClipReference::Kind::VideoEnd : ClipReference::Kind::VideoStart, {}, 0.0};
}

}  // namespace clip_reference_detail

ClipReference read_clip_reference(std::string_view typed) {
    // "सब-टाइटल" names the captions, as "सबटाइटल" does.
    const std::string joined = hyphened_words_joined(typed);
    const std::string_view request = joined;
    const std::string p = crd::without_the_whole_of_a_placed_clip(crd::with_edges_said_plainly(
        crd::with_number_before_clip_read(with_one_as_clip(crd::without_counts_of_times(prepare_text(request))))));
    const std::vector<std::string_view> words = base::split_white_space(p);
    const bool clip_named = std::ranges::any_of(words, [](std::string_view w) {
        return crd::is_clip_noun(w) || (!w.empty() && crd::is_folded(w, crd::joiners));
    });
    // A Hindi request may say everything only in its English form ("music ke alawa sab": "everything except
    // music").
    const std::optional<std::string> hindi_english = english_form(request);
    if (crd::says_any(crd::without_everything_of_a_span(p), crd::every_clip_phrases) ||
        crd::names_every_clip_stressed(p) || crd::says_any(p, request_words::every_english) ||
        crd::says_any(p, request_words::every_hinglish) || crd::says_any(p, request_words::every_devanagari) ||
        (hindi_english && crd::says(*hindi_english, "everything except"))) {
        if (const std::optional<ClipReference> edge = crd::whole_video_at_its_edge(p, clip_named)) return *edge;
        const std::string english = hindi_english.value_or(p);
        const std::vector<std::string_view> english_words = base::split_white_space(english);
        // A quantifier over the clips takes the clips; the whole video, or a kind left out of it, takes every kind.
        const bool every_kind = crd::says_any(crd::without_everything_of_a_span(p), crd::every_kind_phrases) ||
                                (!crd::named_role(p) && crd::says_any(p, crd::every_one_of_them)) ||
                                (hindi_english && crd::says(*hindi_english, "everything except"));
        if (auto left_out = crd::left_out_places(english_words)) {
            ClipReference all_but{ClipReference::Kind::AllBut, {}, 0.0};
            all_but.places = std::move(*left_out);
            all_but.every_kind = every_kind;
            return all_but;
        }
        if (const auto role = crd::left_out_role(english_words)) {
            ClipReference all_but{ClipReference::Kind::AllBut, {}, 0.0};
            all_but.left_out = {*role};
            all_but.every_kind = true;
            return all_but;
        }
        ClipReference every{ClipReference::Kind::Every, {}, 0.0};
        every.every_kind = every_kind;
        return every;
    }
    if (clip_named) {
        ClipReference places{ClipReference::Kind::Places, {}, 0.0};
        if (auto listed = crd::clip_places(words)) {
            places.places = std::move(*listed);
            return places;
        }
        if (crd::names_middle_clip(words)) return {ClipReference::Kind::Middle, {}, 0.0};
        if (const auto back = crd::place_from_end(words)) {
            places.places = {-*back};
            return places;
        }
        if (auto last_ones = crd::clips_counted_back_from_the_last(words)) {
            places.places = std::move(*last_ones);
            return places;
        }
        // Ways of naming a clip that look like a place word but are not one ("second last", "aakhri do clips")
        // go first.
        if (crd::says_any(p, crd::unread_phrases) || crd::says_any(p, crd::romanised_unread_phrases) ||
            crd::names_clip_by(p, crd::devanagari_unread_before_clip) || crd::last_ones_counted(words))
            return {ClipReference::Kind::Unread, {}, 0.0};
        if (const auto t = crd::tied_time(words)) {
            // "split the second clip at 10 seconds": the place names the clip, the time where in it.
            const std::string rest = crd::without_tied_time(words);
            if (auto place = crd::place_reference(rest, base::split_white_space(rest))) return *place;
            return {ClipReference::Kind::AtTime, {}, *t};
        }
        if (auto neighbour = crd::neighbour_reference(words)) return *neighbour;
        if (auto place = crd::place_reference(p, words)) return *place;
    }
    if (const auto role = crd::named_role(p)) return {ClipReference::Kind::Role, {}, 0.0, *role};
    // "the bit after the intro", "the part right before the outro": a part of the time told by what is next to it,
    // which no clip's place says.
    constexpr std::string_view parts[] = {"bit", "part", "section", "moment", "stretch"};
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        const std::size_t at = k + 1 + (crd::is_folded(words[k + 1], crd::nearness_words) ? 1 : 0);
        if (crd::is_folded(words[k], parts) && at < words.size() && (words[at] == "after" || words[at] == "before"))
            return {ClipReference::Kind::Unread, {}, 0.0};
    }
    // The opening and closing clips by their names ("delete the intro", "speed up the outro").
    if (crd::says(p, "intro")) return crd::select_ref(std::nullopt, "first");
    if (crd::says(p, "outro")) return crd::select_ref(std::nullopt, "last");
    // "at the start of this clip", "इस क्लिप की शुरुआत में": the edge of the clip pointed at is its own, not the video's.
    bool this_clip = false;
    for (std::size_t k = 1; k < words.size(); ++k)
        this_clip = this_clip || (crd::is_clip_noun(words[k]) && crd::is_folded(words[k - 1], crd::this_words));
    const bool at_end = crd::says_any(p, crd::video_end_phrases), at_start = crd::says_any(p, crd::video_start_phrases);
    if (this_clip && (at_end || at_start)) return {};
    if (at_end) return {ClipReference::Kind::VideoEnd, {}, 0.0};
    if (at_start) return {ClipReference::Kind::VideoStart, {}, 0.0};
    // "wali clip" after a word none of the above knows ("dog wali clip"); after a word that points at the
    // clip ("ye wala clip", "is wali clip") it is the clip pointed at, as "ye clip" is.
    // "selected wali clip", "current wali clip": the clip in hand, as "ye wala clip" is.
    constexpr std::string_view in_hand[] = {"selected", "select", "chuni", "current"};
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
        if (crd::is_folded(words[i + 1], crd::clip_nouns) && crd::is_folded(words[i], crd::joiners) &&
            !crd::is_folded(words[i - 1], crd::this_words) && !crd::is_folded(words[i - 1], in_hand))
            return {ClipReference::Kind::Unread, {}, 0.0};
    // A clip or thing a Hindi request names in words these tables lack ("दुसरी क्लिप", the English "सेकंड
    // क्लिप", "sangeet", "aakhari clip") is named by the request's English form, read once, without the words
    // it left as typed.
    const auto devanagari = [](std::string_view text) {
        return std::ranges::any_of(base::decode_utf8(text), [](char32_t c) { return c >= 0x900 && c <= 0x97F; });
    };
    thread_local bool reading_english = false;
    if (!reading_english)
        if (const std::optional<std::string> english = english_form(request)) {
            std::string read = " ";
            for (std::string_view w : base::split_white_space(*english))
                if (!devanagari(w)) read.append(w).append(" ");
            reading_english = true;
            ClipReference named = read_clip_reference(read);
            reading_english = false;
            return named;
        }
    return {};
}

std::optional<double> clip_place_word(std::string_view word) { return crd::place_word(fold_text(word)); }

std::optional<double> clip_ordinal_word(std::string_view word) {
    const std::string w = fold_text(word);
    return crd::count_word(w) ? std::nullopt : crd::place_word(w);
}

bool clip_last_word(std::string_view word) { return crd::is_folded(fold_text(word), crd::last_words); }

std::string with_one_as_clip(std::string_view prepared) {
    std::vector<std::string_view> words = base::split_white_space(prepared);
    // Said first, the place needs no article ("last one 2x").
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i + 1] == "one" && (i == 0 || words[i - 1] == "the") &&
            (clip_place_word(words[i]) || crd::is_folded(words[i], crd::last_words) ||
             crd::is_folded(words[i], crd::next_words) || crd::is_folded(words[i], crd::previous_words)))
            words[i + 1] = "clip";
    // "the one after this", "the one right before the last clip": the one told by its neighbour.
    for (std::size_t i = 1; i + 2 < words.size(); ++i) {
        const std::size_t at = i + 1 + (crd::is_folded(words[i + 1], crd::nearness_words) ? 1 : 0);
        if (words[i] == "one" && words[i - 1] == "the" && at < words.size() &&
            (words[at] == "after" || words[at] == "before"))
            words[i] = "clip";
    }
    std::string out = " ";
    for (std::string_view w : words) out.append(w).append(" ");
    return out;
}

bool names_what_the_next_points_at(std::string_view clause, std::string_view next) {
    if (!crd::says_any(prepare_text(next), crd::pointing_words)) return false;
    // The words that only turn the listener to a thing: "look at", "see", "check out", "ok so".
    static constexpr std::string_view lead_ins[] = {"look", "at",   "see",  "check", "out",   "about", "so",
                                                    "ok",   "okay", "now",  "hey",   "right", "um",    "the",
                                                    "my",   "our",  "your", "on",    "over",  "there", "that"};
    const std::string p = with_one_as_clip(prepare_text(clause));
    using Kind = ClipReference::Kind;
    const Kind kind = read_clip_reference(p).kind;
    if (kind == Kind::None || kind == Kind::Unread || kind == Kind::Every || kind == Kind::AllBut) return false;
    const auto kind_word = [](std::string_view w) {
        return std::ranges::any_of(request_words::kinds, [&](const request_words::KindWords& k) {
            return std::ranges::any_of(
                k.words, [&](std::string_view phrase) { return crd::says(" " + std::string(phrase) + " ", w); });
        });
    };
    return std::ranges::all_of(base::split_white_space(p), [&](std::string_view w) {
        return crd::is_folded(w, lead_ins) || crd::is_folded(w, crd::clip_nouns) || w == "clips" ||
               clip_place_word(w) || clip_last_word(w) || crd::is_folded(w, crd::first_words) ||
               crd::is_folded(w, crd::next_words) || crd::is_folded(w, crd::previous_words) || kind_word(w);
    });
}

std::vector<ClipReference> read_clause_references(std::string_view typed) {
    const std::string whole_words = hyphened_words_joined(typed);
    const std::string_view request = whole_words;
    std::vector<ClipReference> out;
    std::vector<std::string> clauses = request_clauses(request);
    // "तीसरी क्लिप को मिटाकर दूसरी को म्यूट करो": a Hindi participle joins two steps with no joiner typed, so the
    // steps come from the clauses of the English form, and so must the clips each names. The step after the
    // participle that names nothing is done to the same thing ("आखिरी क्लिप को म्यूट करके फेड आउट करो").
    bool joined_by_participle = false;
    if (const std::optional<std::string> english = english_form(request))
        if (std::vector<std::string> joined = request_clauses(*english); joined.size() > clauses.size()) {
            clauses = std::move(joined);
            joined_by_participle = true;
        }
    std::optional<ClipReference> named_before;
    for (std::size_t at = 0; at < clauses.size(); ++at) {
        const std::string& clause = clauses[at];
        // "the music. turn it down": the sentence that only names the thing is no step of its own.
        if (at + 1 < clauses.size() && names_what_the_next_points_at(clause, clauses[at + 1])) {
            named_before = read_clip_reference(clause);
            continue;
        }
        ClipReference ref = read_clip_reference(clause);
        const bool points_back = joined_by_participle || crd::says_any(clause, crd::pointing_words) ||
                                 crd::says_any(clause, crd::romanised_pointing_words);
        if (ref.kind == ClipReference::Kind::None && named_before && points_back) ref = *named_before;
        else if (ref.kind == ClipReference::Kind::None && !out.empty() && points_back) ref = out.back();
        named_before.reset();
        // "…the second clip, and the third": a place said alone after a clip named by its place is a clip.
        if (ref.kind == ClipReference::Kind::None && !out.empty() && out.back().kind == ClipReference::Kind::Select) {
            std::string with_noun = " ";
            for (std::string_view w : base::split_white_space(clause))
                with_noun.append(w).append(clip_place_word(w) ? " clip " : " ");
            ref = read_clip_reference(with_noun);
        }
        out.push_back(std::move(ref));
    }
    return out;
}

ClipRole clip_role(const Project& project, const Clip& clip) {
    if (const auto* m = clip.get_if<MediaClip>()) {
        const auto asset = project.assets.find(m->asset_id);
        if (asset == project.assets.end()) return ClipRole::Clip;
        switch (asset->second.kind) {
        case AssetKind::Image: return ClipRole::Photo;
        case AssetKind::Video: return ClipRole::Video;
        case AssetKind::Audio: break;
        }
        // A sound is a voice-over where the project says so: a narration made from typed words, a take
        // recorded from the microphone, its track, or speech heard in it.
        const Track* track = project.track_by_id(clip.track_id());
        if (asset->second.extra.contains("aiVoice") || asset->second.name.starts_with("Voiceover") ||
            (track != nullptr && (track->name.starts_with("Voice") || track->name.starts_with("Narration"))) ||
            asset_has_speech(project, m->asset_id))
            return ClipRole::VoiceOver;
        return ClipRole::Music;
    }
    if (clip.is<TextClip>()) return ClipRole::Title;
    if (clip.is<CaptionClip>()) return ClipRole::Captions;
    if (clip.is<ShapeClip>()) return ClipRole::Shape;
    return ClipRole::Bleep;
}

std::string_view clip_role_word(ClipRole role) {
    switch (role) {
    case ClipRole::Video: return "video";
    case ClipRole::Photo: return "photo";
    case ClipRole::Music: return "music";
    case ClipRole::VoiceOver: return "voice-over";
    case ClipRole::Title: return "title";
    case ClipRole::Captions: return "captions";
    case ClipRole::Shape: return "shape";
    case ClipRole::Bleep: return "bleep";
    case ClipRole::Clip: break;
    }
    return "clip";
}

std::vector<std::string> grounded_clip_ids(const Project& project, const ClipReference& reference) {
    using Kind = ClipReference::Kind;
    if (reference.kind == Kind::Role) {
        std::vector<std::pair<double, std::string>> found;
        for (const auto& [id, clip] : project.clips)
            if (clip_role(project, clip) == reference.role) found.emplace_back(clip.start(), id);
        std::ranges::stable_sort(found, [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> out;
        for (auto& f : found) out.push_back(std::move(f.second));
        return out;
    }
    const std::optional<std::string> main = main_track_id(project);
    const std::vector<std::string> ids = main ? track_clip_ids(project, *main) : std::vector<std::string>{};
    if (ids.empty()) return {};
    const auto one = [&](std::size_t i) { return std::vector<std::string>{ids[i]}; };
    // The sounds still playing where the picture starts or ends go with it: the video starts with the
    // first sound or picture and ends with the last.
    const auto with_sounds_at = [&](std::vector<std::string> out, double t) {
        std::vector<std::pair<double, std::string>> sounds;
        for (const auto& [id, clip] : project.clips) {
            if (clip.track_id() == *main || !clip.is<MediaClip>()) continue;
            const ClipRole role = clip_role(project, clip);
            if (role != ClipRole::Music && role != ClipRole::VoiceOver) continue;
            if (clip.start() <= t + 1e-6 && t - 1e-6 <= clip.start() + clip.duration() &&
                (reference.kind == Kind::VideoEnd ? clip.start() + clip.duration() >= t - 1e-6
                                                  : clip.start() <= t + 1e-6))
                sounds.emplace_back(clip.start(), id);
        }
        std::ranges::stable_sort(sounds, [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& s : sounds) out.push_back(std::move(s.second));
        return out;
    };
    switch (reference.kind) {
    case Kind::Every: return ids;
    case Kind::Places: {
        std::vector<std::string> out;
        for (double n : reference.places) {
            // A place counted back from the end: -1 the last clip, -2 the one before it.
            if (n < 0) n += static_cast<double>(ids.size()) + 1;
            if (!(n >= 1 && n <= static_cast<double>(ids.size()) && n == std::floor(n))) return {};
            const std::string& id = ids[static_cast<std::size_t>(n) - 1];
            if (std::ranges::find(out, id) == out.end()) out.push_back(id);
        }
        return out;
    }
    case Kind::Middle:
        if (ids.size() % 2 == 0) return {};
        return one(ids.size() / 2);
    case Kind::AllBut: {
        std::vector<bool> kept(ids.size(), true);
        for (double n : reference.places) {
            if (n == -1) n = static_cast<double>(ids.size());
            if (!(n >= 1 && n <= static_cast<double>(ids.size()) && n == std::floor(n))) return {};
            kept[static_cast<std::size_t>(n) - 1] = false;
        }
        std::vector<std::string> out;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (kept[i] && std::ranges::find(reference.left_out, clip_role(project, project.clips.at(ids[i]))) ==
                               reference.left_out.end())
                out.push_back(ids[i]);
        return out;
    }
    case Kind::VideoStart: {
        const Clip& first = project.clips.at(ids.front());
        return with_sounds_at(one(0), first.start());
    }
    case Kind::VideoEnd: {
        std::size_t at = 0;
        for (std::size_t i = 1; i < ids.size(); ++i) {
            const Clip& c = project.clips.at(ids[i]);
            const Clip& best = project.clips.at(ids[at]);
            if (!(c.start() + c.duration() < best.start() + best.duration())) at = i;
        }
        const Clip& last = project.clips.at(ids[at]);
        return with_sounds_at(one(at), last.start() + last.duration());
    }
    case Kind::AtTime:
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Clip& c = project.clips.at(ids[i]);
            if (c.start() <= reference.seconds && reference.seconds < c.start() + c.duration()) return one(i);
        }
        return {};
    case Kind::Select: {
        const std::string& s = reference.select.s;
        if (s == "first") return one(0);
        if (s == "last") return one(ids.size() - 1);
        const double n = reference.select.v.value_or(0);
        if (s == "clip" && n >= 1 && n <= static_cast<double>(ids.size()) && n == std::floor(n))
            return one(static_cast<std::size_t>(n) - 1);
        return {};
    }
    case Kind::None:
    case Kind::Unread:
    case Kind::Role: break;
    }
    return {};
}

namespace clip_reference_detail {

// "the first and fourth clips", "clips 7, 8 and 9".
std::string places_words(const std::vector<double>& places) {
    static constexpr std::string_view ordinal_names[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    // "the second last clip": one place counted back from the end.
    if (places.size() == 1 && places[0] < 0) {
        const double back = -places[0];
        if (back == 1) return "the last clip";
        if (back <= 6 && back == std::floor(back))
            return "the " + std::string(ordinal_names[static_cast<int>(back) - 1]) + " last clip";
        return "clip " + format_step_number(back) + " from the end";
    }
    // "the last two clips": a run counted back that ends with the last.
    if (places.size() >= 2 && places.back() == -1 && std::ranges::all_of(places, [](double n) { return n < 0; }))
        return "the last " + format_step_number(static_cast<double>(places.size())) + " clips";
    const bool spelled = std::ranges::all_of(places, [](double n) { return n >= 1 && n <= 6 && n == std::floor(n); });
    std::string out = spelled ? "the " : "clips ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) out += i + 1 == places.size() ? " and " : ", ";
        out += spelled ? std::string(ordinal_names[static_cast<int>(places[i]) - 1]) : format_step_number(places[i]);
    }
    return spelled ? out + " clips" : out;
}

}  // namespace clip_reference_detail

std::string clip_reference_words(const ClipReference& reference) {
    using crd::places_words;
    switch (reference.kind) {
    case ClipReference::Kind::None:
    case ClipReference::Kind::Unread: return {};
    case ClipReference::Kind::AtTime: return "the clip at " + format_step_number(reference.seconds) + " seconds";
    case ClipReference::Kind::Role:
        return reference.role == ClipRole::Title ? "the title" : "the " + std::string(clip_role_word(reference.role));
    case ClipReference::Kind::VideoEnd: return "the end of the video";
    case ClipReference::Kind::VideoStart: return "the start of the video";
    case ClipReference::Kind::Every: return "every clip";
    case ClipReference::Kind::Middle: return "the middle clip";
    case ClipReference::Kind::Places: return places_words(reference.places);
    case ClipReference::Kind::AllBut: {
        static constexpr std::string_view ordinal_names[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
        std::string out = "every clip but the ";
        for (std::size_t i = 0; i < reference.places.size(); ++i) {
            const double n = reference.places[i];
            if (i > 0) out += i + 1 == reference.places.size() ? " and " : ", ";
            if (n == -1) out += "last";
            else if (n == 0) out += "selected clip";
            else if (n >= 1 && n <= 6 && n == std::floor(n)) out += ordinal_names[static_cast<int>(n) - 1];
            else out += "clip " + format_step_number(n);
        }
        for (std::size_t i = 0; i < reference.left_out.size(); ++i)
            out.append(i > 0 || !reference.places.empty() ? " and the " : "")
                .append(clip_role_word(reference.left_out[i]));
        return out;
    }
    case ClipReference::Kind::Select: break;
    }
    const std::string& s = reference.select.s;
    if (s == "last" || s == "first" || s == "next" || s == "previous") return "the " + s + " clip";
    if (s == "this") return "this clip";
    static constexpr std::string_view ordinal_names[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    const double n = reference.select.v.value_or(0);
    if (n >= 1 && n <= 6 && n == std::floor(n))
        return "the " + std::string(ordinal_names[static_cast<int>(n) - 1]) + " clip";
    return "clip " + format_step_number(n);
}

}  // namespace core
