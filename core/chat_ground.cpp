/*
 * Keeps the steps of a chat request that the request's own words bear out and drops the rest. Both
 * entry points, ground_steps and ground_rule_steps, end in ground_pointed_steps, which prepares
 * several forms of the text, works out what is negated, and then tests the steps one by one:
 * action word or range, negation, named item, every-cut wording, repeat. A last pass over the kept
 * steps removes Undo beside Redo, and Help or Unknown beside real work. Steps are kept or dropped,
 * never altered or reordered, so the result can be empty. The word tables are constants and no
 * state lasts between calls.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "base/unicode.hpp"
#include "core/chat_rule_words.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/request_words.hpp"
#include "core/chat_rules.hpp"

namespace core {

namespace chat_ground_detail {

using chat_rule_words::Words;

// The grounding tables hold Devanagari words, whose decomposed form only has_word's folding matches.
bool holds(std::string_view p, Words words) {
    return std::ranges::any_of(words, [&](std::string_view w) { return has_word(p, w); });
}

// The same test for the named tables in this file, which come in as spans; a braced list written
// at the call goes to the overload above. An empty list holds nothing, so the answer is then
// false.
bool holds(std::string_view p, std::span<const std::string_view> words) {
    return std::ranges::any_of(words, [&](std::string_view w) { return has_word(p, w); });
}

// Looks at bytes from '0' to '9' alone. Devanagari digits are several bytes in UTF-8 and do not
// count here.
bool has_ascii_digit(std::string_view p) {
    return std::ranges::any_of(p, [](char c) { return c >= '0' && c <= '9'; });
}

// English words that drop the steps of refusal_guarded. They are written without apostrophes and
// are looked for in the prepared request. "stop" is among them, though "stop this clip here" is an
// edit, which is why the other negation list is read against the plain words instead.
constexpr std::string_view refusal_words[] = {"dont",   "do not", "never",      "wont",      "shouldnt", "doesnt",
                                              "didnt",  "isnt",   "arent",      "cant",      "cannot",   "wouldnt",
                                              "havent", "hasnt",  "never mind", "nevermind", "stop"};
constexpr std::string_view hindi_negation_words[] = {
    "\u0928\u0939\u0940\u0902", "mat", "\u092E\u0924", "nahi", "nahin", "nhi", "nai", "ni"};
// "ye clip nahi chahiye", "ये क्लिप नहीं चाहिए, हटा दो": a thing said not to be wanted asks for it to go, so that
// "nahi" refuses no taking away.
constexpr std::string_view unwanted_words[] = {
    "nahi chahiye", "nahin chahiye", "nhi chahiye", "nai chahiye", "nahi chaiye", "nahin chaiye", "nhi chaiye",
    "ni chahiye", "ni chaiye", "\u0928\u0939\u0940\u0902 \u091A\u093E\u0939\u093F\u090F",
    // Not needed ("की ज़रूरत नहीं") is not wanted.
    "zarurat nahi", "zaroorat nahi", "\u091C\u093C\u0930\u0942\u0930\u0924 \u0928\u0939\u0940\u0902",
    "\u091C\u0930\u0942\u0930\u0924 \u0928\u0939\u0940\u0902"};

// The verbs that take a span of time away, for CutRange and KeepRange. Deleting a clip has its own
// table, delete_words. "trim" is in this one, so "trim it to 20 seconds" would read as a cut if
// trim_to_phrases did not overrule it.
constexpr std::string_view cut_words[] = {"cut",
                                          "remove",
                                          "delete",
                                          "trim",
                                          "chop",
                                          "shave",
                                          "drop",
                                          "skip",
                                          "take out",
                                          "get rid of",
                                          "cut out",
                                          "cut off",
                                          "erase",
                                          "hata",
                                          "hatao",
                                          "kaat",
                                          "kaato",
                                          "nikal",
                                          "nikalo",
                                          "\u0939\u091F\u093E",
                                          "\u0939\u091F\u093E\u0913",
                                          "\u0915\u093E\u091F",
                                          "\u0915\u093E\u091F\u094B",
                                          "\u0928\u093F\u0915\u093E\u0932",
                                          "\u0928\u093F\u0915\u093E\u0932\u094B",
                                          "mita"};
// A video trimmed to a span keeps it.
constexpr std::string_view trim_to_phrases[] = {"trim it to", "trim the video to", "trim this to",
                                                "trim to",    "trim it down to",   "trim the video down to"};
// Phrases that make "keep" the verb of the request. A lone "keep" is not enough here;
// range_verb_matches takes it only where it opens a clause.
constexpr std::string_view keep_phrases[] = {"keep only",      "only keep",     "just keep", "keep just",
                                             "keep the first", "keep the last", "keep from", "keep between"};

// Says whether the verb agrees with the kind of range step. The request is read as cutting,
// keeping, both or neither, and both or neither fails unless one of the two early returns for
// KeepRange applies. "trim the video to 20 seconds" holds "trim" but also a trim-to phrase, so cut
// is false and keep is true: KeepRange passes and CutRange fails.
bool range_verb_matches(std::string_view p, ChatAction action) {
    const bool trimmed_to = holds(p, trim_to_phrases);
    const bool left_out = chat_rule_words::span_left_out(p);
    const bool cut = holds(p, cut_words) && !trimmed_to;
    const bool keep = holds(p, keep_phrases) ||
                      holds(p, {"rakho", "rakh", "rakhiye", "rakhna", "\u0930\u0916\u094B", "\u0930\u0916",
                                "\u0930\u0916\u093F\u090F", "\u0930\u0916\u0947\u0902"}) ||
                      trimmed_to ||
                      // "keep 10 to 20 seconds": the verb at a clause's head says what is kept.
                      std::ranges::any_of(split_clauses(p), [](const std::string& clause) {
                          return in_plain_words(clause).starts_with(" keep ");
                      });
    // Cutting what comes after a time keeps what comes before it.
    if (action == ChatAction::KeepRange && cut && !keep && holds(p, {"after"})) return true;
    // "10 se 20 second rakho baaki hatao": the rest cut is the span kept.
    if (action == ChatAction::KeepRange && keep && cut && holds(p, {"baaki", "baki", "bakki"})) return true;
    // When the span is the part left out, the verb speaks of everything else, so the two actions
    // swap: a keeping verb now bears out CutRange and a cutting verb bears out KeepRange. Without
    // the swap, a request to keep all but a span would let through the step that keeps only that
    // span.
    if (left_out) return action == ChatAction::CutRange ? keep && !cut : cut && !keep;
    return action == ChatAction::CutRange ? cut && !keep : keep && !cut;
}

// A number in digits, or an English number word before a unit of time ("two seconds", "one minute").
bool says_a_number(std::string_view p) {
    if (has_ascii_digit(p)) return true;
    // The number word must stand right before the unit, in the singular or the plural: for "two"
    // the phrases tried are "two second", "two seconds", "two minute" and "two minutes". A row
    // with no English word is skipped, since its phrase would be the bare unit and the word
    // "second" alone would pass for a number.
    for (const request_words::NumberWord& n : request_words::numbers) {
        if (n.english.empty()) continue;
        for (std::string_view unit : {" second", " minute"}) {
            const std::string one = std::string(n.english) + std::string(unit);
            const std::string many = one + "s";
            if (holds(p, {one, many})) return true;
        }
    }
    return false;
}

// A time written as minutes and seconds ("0:20", "1:05").
bool says_clock_time(std::string_view p) {
    for (std::string_view w : base::split_white_space(p)) {
        // One or two digits, a colon and exactly two digits. "0:20" has its colon at 1 and a size
        // of 4, which is 1 + 3, so it passes; "16:9" has its colon at 2 but a size of 4 instead of
        // 5, and "1:05:30" is too long for its first colon. "9:16" has the right form and so must
        // be turned away by name.
        const std::size_t colon = w.find(':');
        if (colon == 0 || colon == std::string_view::npos || colon > 2 || w.size() != colon + 3 || w == "9:16")
            continue;
        if (std::ranges::all_of(w.substr(0, colon), [](char c) { return c >= '0' && c <= '9'; }) &&
            std::ranges::all_of(w.substr(colon + 1), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

// Number and unit may stand apart in the text, and a clock time needs no unit at all. A word for
// minutes anywhere, or a request aimed at a clip, overrules both, so "2 minutes 10 seconds" is no
// amount of seconds. The lone "s" can match "30s" only because the caller passes text with the
// units set apart.
bool says_seconds_amount(std::string_view p) {
    return ((says_a_number(p) &&
             holds(p, {"second", "seconds", "sec", "secs", "s", "\u0938\u0947\u0915\u0902\u0921",
                       "\u0938\u0947\u0915\u0947\u0902\u0921", "\u0938\u0947\u0915\u0923\u094D\u0921",
                       "\u0938\u0948\u0915\u0902\u0921", "sekand", "sekund"})) ||
            says_clock_time(p)) &&
           !targets_clip(p) && !holds(p, {"minute", "minutes", "min", "\u092E\u093F\u0928\u091F"});
}

// Checks a range step against the limit, in seconds. A span may run up to half a second past it:
// with a limit of 30, an end of 30.4 passes and 31 does not. A "last" range must be shorter than
// the limit, so the last 30 of 30 fails. The comparisons are negated as a whole so that a NaN, for
// which each comparison is false, is turned down. Text that parses as neither kind fails too.
bool range_fits(const ChatStep& step, std::string_view p, double limit) {
    const ChatRange range = parse_range_text(step.s);
    if (const auto* span = std::get_if<RangeSpan>(&range)) {
        if (!(span->start >= 0 && span->end <= limit + 0.5 && span->end > span->start)) return false;
    } else if (const auto* last = std::get_if<RangeLast>(&range)) {
        if (!(last->seconds > 0 && last->seconds < limit)) return false;
    } else {
        return false;
    }
    return range_verb_matches(p, step.a) && !targets_clip(p);
}

// The words of a clip taken away.
constexpr std::string_view delete_words[] = {"delete",
                                             "has to go",
                                             "needs to go",
                                             "need to go",
                                             "have to go",
                                             "got to go",
                                             "remove",
                                             "erase",
                                             "discard",
                                             "get rid of",
                                             "throw away",
                                             "throw it away",
                                             "take out",
                                             "cut out",
                                             "cut off",
                                             "scrap",
                                             "drop",
                                             "trash",
                                             "ditch",
                                             "toss",
                                             "bin",
                                             "lose",
                                             "dump",
                                             "axe",
                                             "hata",
                                             "hatao",
                                             "\u0939\u091F\u093E",
                                             "\u0939\u091F\u093E\u0913",
                                             "\u0939\u091F\u093E\u0928\u093E",
                                             "\u092E\u093F\u091F\u093E",
                                             "\u092E\u093F\u091F\u093E\u0913",
                                             "nikal",
                                             "nikalo",
                                             "\u0928\u093F\u0915\u093E\u0932",
                                             "\u0928\u093F\u0915\u093E\u0932\u094B",
                                             "kaat",
                                             "kaato",
                                             "\u0915\u093E\u091F",
                                             "\u0915\u093E\u091F\u094B",
                                             "khatam",
                                             "\u0916\u093C\u0924\u094D\u092E",
                                             "\u0916\u0924\u094D\u092E",
                                             "delete kar"};

// Whether the request holds a word for the step's action; actions without words pass.
bool action_words_hold(ChatAction a, std::string_view p) {
    // The first gate for a step, read in the text with units set apart. Actions left to the
    // default, such as Set, Remove, Effect or Transition, are judged by item_named instead. A new
    // action that is given no case in either switch passes both without a single word being looked
    // for.
    switch (a) {
    case ChatAction::Delete: return holds(p, delete_words);
    case ChatAction::Fillers:
        return holds(p, {"um", "ums", "umm", "uh", "uhs", "uhh", "ah", "ahs", "aah", "erm", "filler", "fillers",
                         "clean", "tidy", "polish", "tighten", "tighter", "tight", "edit"});
    // Three things must be said: an amount, a unit of time and a wish about the length. "make it
    // 30s" arrives with "30 s" set apart, so the digits, "s" and "make it" answer the three.
    // "shorten the video" has no amount and fails. "cut it to a minute" passes, because "a minute"
    // counts as an amount.
    case ChatAction::Shorten:
        return (has_ascii_digit(p) || says_a_number(p) || holds(p, {"a minute", "a second"})) &&
               holds(p, {"second", "seconds", "sec", "secs", "s", "minute", "minutes", "min", "mins"}) &&
               (holds(p, {"shorten", "make it", "make this", "to be", "cut it down", "trim it down", "bring it down",
                          "reduce it", "get it down", "squeeze it", "condense", "cut it to", "trim it to"}) ||
                holds(p, request_words::video_cut_to_words) || holds(p, request_words::whole_length_words) ||
                (holds(p, {"video"}) && holds(p, {"make", "put", "be"})));
    // The sound's step needs a word of the sound, so a verb of amount said of something else ("raftaar
    // badhao", "brightness kam karo") is never taken for the volume.
    case ChatAction::Volume:
        return holds(p, {"volume",       "sound",      "audio",
                         "loud",         "louder",     "loudness",
                         "quiet",        "quieter",    "softer",
                         "turn up",      "turn it up", "turn down",
                         "turn it down", "music",      "song",
                         "voice",        "voiceover",  "soundtrack",
                         "tune",         "awaaz",      "\u0906\u0935\u093E\u091C\u093C"}) ||
               (has_word(p, "turn") && holds(p, {"up", "down"}));
    case ChatAction::Flip: return holds(p, {"flip", "flipped", "mirror", "mirrored", "mirror image", "palat"});
    case ChatAction::Duplicate:
        return holds(p, {"duplicate", "copy", "clone", "twice", "another one", "repeat", "again"});
    case ChatAction::Marker: return holds(p, {"marker", "markers", "mark", "flag", "bookmark"});
    case ChatAction::Steady:
        return holds(p, {"steady", "stable", "stabilise", "stabilize", "stabilisation", "stabilization", "shaky",
                         "shake", "shaking", "smooth", "jitter", "jittery", "wobbly"});
    case ChatAction::AutoColour:
        return holds(p, {"colour", "color", "colours", "colors", "correct", "grade", "auto", "fix"});
    case ChatAction::CaptionStyle: return holds(p, {"caption", "captions", "subtitle", "subtitles", "style"});
    case ChatAction::GreenScreen: return holds(p, {"green", "greenscreen", "chroma", "blue screen", "key out"});
    case ChatAction::Brand: return holds(p, {"brand", "branding", "brand kit"});
    case ChatAction::FaceBlur: return holds(p, {"face", "faces"});
    case ChatAction::BeatCut:
        return holds(p, {"beat", "beats", "rhythm"}) || (holds(p, {"cuts", "edits"}) && holds(p, {"music", "song"}));
    case ChatAction::MakeShort: return holds(p, {"short", "shorts", "reel", "reels", "tiktok"});
    case ChatAction::BestMoments:
        return holds(p, {"best", "highlight", "highlights", "moments", "viral", "parts", "bits"});
    case ChatAction::Podcast: return has_word(p, "podcast");
    // Both ends of the change must be worded, as in "from 50 to 100". Whether the values are the
    // step's own is left to animate_values_named.
    case ChatAction::Animate: return has_word(p, "from") && holds(p, {"to", "until", "till"});
    case ChatAction::Select:
        return holds(p, {"select", "pick", "choose", "click", "selection", "the first", "the last", "the next",
                         "the previous", "clip", "all", "everything", "nothing", "deselect"});
    // Words such as "at", "start" and "end" turn up in many requests, so a place is needed as
    // well: a number, or the start or end itself. "jump" alone fails, while "jump to 0:20" and "go
    // to the end" pass.
    case ChatAction::GoTo:
        return holds(p, {"go to", "go back to", "jump", "move the playhead", "playhead", "seek", "skip to", "at",
                         "move to", "start", "beginning", "end", "rewind to"}) &&
               (says_a_number(p) || holds(p, {"start", "beginning", "end"}));
    // A number word is enough here without its unit, where says_a_number wants the two side by
    // side. Rows with no English word are skipped, so that an empty word is never looked for.
    case ChatAction::SplitAt:
        // "split at five seconds": the rules read a number word before a unit as its number.
        return has_ascii_digit(p) ||
               std::ranges::any_of(request_words::numbers, [&](const request_words::NumberWord& n) {
                   return !n.english.empty() && has_word(p, n.english);
               });
    case ChatAction::ZoomHere: return holds(p, {"zoom", "closer", "magnify", "punch in"});
    case ChatAction::Shape:
        return holds(
            p, {"add", "put", "draw", "make", "insert", "place", "shape", "arrow", "circle", "box", "star", "line"});
    case ChatAction::Track:
    case ChatAction::AddTrack: return holds(p, {"track", "layer"});
    case ChatAction::Bleep: return holds(p, {"bleep", "beep", "censor"});
    case ChatAction::Templates: return holds(p, {"template", "templates", "ready made", "preset"});
    case ChatAction::Narrate:
        return holds(p, {"narrate", "narration", "voiceover", "voice over", "speak", "read", "say", "says", "saying",
                         "bolo", "bol", "\u092C\u094B\u0932\u094B", "\u092C\u094B\u0932", "\u092A\u0922\u093C\u094B",
                         "\u092A\u0922\u093C", "\u0938\u0941\u0928\u093E\u0913", "padho", "suna"});
    case ChatAction::Music:
        return holds(p,
                     {"music", "song", "songs", "soundtrack", "gaana", "gana", "\u0938\u0902\u0917\u0940\u0924",
                      "\u092E\u094D\u092F\u0942\u091C\u093C\u093F\u0915", "\u092E\u094D\u092F\u0942\u091C\u093F\u0915",
                      "\u0917\u093E\u0928\u093E", "\u0917\u093E\u0928\u0947"});
    case ChatAction::Export:
        return holds(p, {"export", "render", "save", "output", "\u090F\u0915\u094D\u0938\u092A\u094B\u0930\u094D\u091F",
                         "\u0930\u0947\u0902\u0921\u0930", "\u0938\u0947\u0935"});
    case ChatAction::Undo:
        return holds(p, {"undo",
                         "go back",
                         "revert",
                         "scrap",
                         "scratch",
                         "forget",
                         "cancel",
                         "discard",
                         "oops",
                         "take back",
                         "take that back",
                         "take it back",
                         "\u0935\u093E\u092A\u0938",
                         "\u092A\u093F\u091B\u0932\u093E",
                         "\u092A\u093F\u091B\u0932\u0947",
                         "wapas",
                         "pichla",
                         "pichhla",
                         "wapas jao",
                         "back karo",
                         "step",
                         "\u0915\u0926\u092E"});
    case ChatAction::Redo:
        return holds(p, {"redo", "put it back", "bring it back", "restore", "\u092B\u093F\u0930 \u0938\u0947",
                         "\u0926\u094B\u092C\u093E\u0930\u093E", "dobara", "phir se"});
    // Reached only when the caller gave no limit; with one, ground_pointed_steps sends range steps
    // to range_fits. The range text is therefore not parsed on this path, and the words alone
    // decide.
    case ChatAction::CutRange:
    case ChatAction::KeepRange: return says_seconds_amount(p) && range_verb_matches(p, a);
    default: return true;
    }
}

// Steps dropped on a word from negation_words or a Hindi "no". No action is in both this list and
// refusal_guarded, and some, such as Volume, Select and GoTo, are in neither, so a negation leaves
// those steps in place. An action added to the enum falls to the default and is unguarded until it
// is listed.
bool negation_guarded(ChatAction a) {
    switch (a) {
    case ChatAction::Delete:
    case ChatAction::Fillers:
    case ChatAction::Shorten:
    case ChatAction::CutRange:
    case ChatAction::KeepRange:
    case ChatAction::Narrate:
    case ChatAction::Music:
    case ChatAction::Export:
    case ChatAction::Undo:
    case ChatAction::Redo: return true;
    default: return false;
    }
}

// Steps dropped on a word from refusal_words or a Hindi "no". These are read against refusal_words
// rather than negation_words, so a word found only in the latter does not stop them.
bool refusal_guarded(ChatAction a) {
    switch (a) {
    case ChatAction::Ramp:
    case ChatAction::Set:
    case ChatAction::Flip:
    case ChatAction::Duplicate:
    case ChatAction::Steady:
    case ChatAction::AutoColour:
    case ChatAction::Remove:
    case ChatAction::Fit:
    case ChatAction::SplitAt:
    case ChatAction::TextStyle:
    case ChatAction::TextColour:
    case ChatAction::TextAnimation:
    case ChatAction::TextAnimationOut:
    case ChatAction::CaptionAnimation:
    case ChatAction::GreenScreen:
    case ChatAction::Brand:
    case ChatAction::FaceBlur:
    case ChatAction::BeatCut:
    case ChatAction::Animate:
    case ChatAction::ZoomHere:
    case ChatAction::Shape:
    case ChatAction::Track:
    case ChatAction::AddTrack:
    case ChatAction::Transition:
    case ChatAction::TransitionAll:
    case ChatAction::Effect:
    case ChatAction::Movement:
    case ChatAction::Cinematic:
    case ChatAction::BlurBackground: return true;
    default: return false;
    }
}

// Step names may be joined by hyphens while people type spaces, so the hyphens are opened up
// before the search. The table is the second chance: only rows for this same name count, so a
// synonym of another item cannot vouch for this one.
bool mentions_name(std::string_view p, std::string_view name, std::span<const PhraseSynonym> table) {
    std::string spaced(name);
    std::ranges::replace(spaced, '-', ' ');
    if (has_word(p, spaced)) return true;
    return std::ranges::any_of(table,
                               [&](const PhraseSynonym& row) { return row.name == name && has_word(p, row.phrase); });
}

// What may be removed is a kind of thing, not one named item. "speed-ramp" is first sought as
// "speed ramp" and then as plain "ramp". A kind with no line of its own here must be said by its
// own name.
bool mentions_removable(std::string_view p, std::string_view thing) {
    std::string spaced(thing);
    std::ranges::replace(spaced, '-', ' ');
    if (has_word(p, spaced)) return true;
    if (thing == "look") return holds(p, {"filter", "looks"});
    if (thing == "effect") return has_word(p, "effects");
    if (thing == "movement") return holds(p, {"animation", "motion", "zoom", "pan"});
    if (thing == "speed-ramp") return has_word(p, "ramp");
    if (thing == "transition") return has_word(p, "transitions");
    return false;
}

// Any value other than "fill" or "blur", an empty one included, is tested against the words for
// fitting the whole picture.
bool mentions_fit(std::string_view p, std::string_view fit) {
    if (fit == "fill") return holds(p, {"fill", "cover", "full screen", "fullscreen"});
    if (fit == "blur") return holds(p, {"blur", "blurred", "blurry"});
    return holds(p, {"fit", "whole picture", "black bars"});
}

// Checks that the request points at a clip in the way the step says. The word selectors each have
// their own list and return at once; anything else is a clip picked by number and falls through to
// the last lines.
bool selector_named(std::string_view p, std::string_view s, std::optional<double> v) {
    if (s == "all") return holds(p, {"all", "every", "everything"});
    if (s == "first") return holds(p, {"first", "1st", "beginning", "start"});
    if (s == "last") return holds(p, {"last", "final", "end"});
    if (s == "next") return holds(p, {"next", "after"});
    if (s == "previous") return holds(p, {"previous", "prior", "before", "back"});
    if (s == "none") return holds(p, {"nothing", "none", "deselect", "unselect", "clear", "selection"});
    if (s == "playhead") return holds(p, {"playhead", "here", "cursor", "under", "at"});
    // The first clip by its number is said "first".
    if (v == 1.0 && holds(p, {"first", "1st"})) return true;
    // Some number, in digits or as a word, is all that is asked; it is not compared with v. An
    // empty v never equals 1.0 in the test above, so a step without a value ends here too.
    return has_ascii_digit(p) ||
           holds(p, {"second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth", "tenth", "one", "two",
                     "three", "four", "five", "six", "seven", "eight", "nine", "ten"});
}

// Both end values must be among the numbers of the request, compared exactly and in either order,
// so a value the user did not say drops the step. The property must be worded as well: "fade from
// 0 to 100" has both numbers, and "fade" speaks for opacity. A spec that cannot be read fails
// before its fields are touched.
bool animate_values_named(std::string_view p, std::string_view s) {
    const auto spec = check_animate_spec(s);
    if (!spec) return false;
    const auto numbers = numbers_in(p);
    if (std::ranges::find(numbers, spec->from) == numbers.end() ||
        std::ranges::find(numbers, spec->to) == numbers.end())
        return false;
    if (mentions_setting(p, spec->property)) return true;
    if (spec->property == "rotation") return has_stem(p, std::array<std::string_view, 3>{"rotat", "spin", "turn"});
    if (spec->property == "opacity") return holds(p, {"fade", "visible", "transparency"});
    if (spec->property == "size") return holds(p, {"grow", "bigger", "zoom", "scale"});
    return false;
}

// "add a wipe transition" names a transition that an unnamed step does not carry.
bool unnamed_transition_fits(std::string_view p) {
    static constexpr std::string_view lead_words[] = {
        "a", "an", "my", "to", "of", "on", "in", "the", "any", "new", "all", "one", "add", "put", "use", "and", "some",
        "nice", "cool", "good", "each", "same", "this", "that", "make", "give", "with", "quick", "basic", "every",
        "apply", "simple", "smooth", "insert", "another", "default", "between",
        // Hindi's postpositions and determiners, which go before the noun as English's do.
        "mein", "me", "pe", "par", "ko", "ka", "ki", "ke", "har", "ek", "sab", "naya", "koi", "beech", "bich"};
    const auto words = base::split_white_space(p);
    // A Devanagari word before it ends the request as typed, whose English form follows ("ट्रांज़िशन ऐड करो
    // transition add make"): it names no transition.
    const auto devanagari = [](std::string_view w) { return !w.empty() && static_cast<unsigned char>(w[0]) >= 0x80; };
    // The word just before "transition" decides. In "add a transition" it is "a", a lead word, so
    // no name was given and the step fits; in "add a wipe transition" it is "wipe", so the step is
    // dropped. Starting at 1 keeps words[i - 1] in range and lets a request that opens with
    // "transition" through. The prefix test takes in "transitions" too.
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i].starts_with("transition") && std::ranges::find(lead_words, words[i - 1]) == std::end(lead_words) &&
            !devanagari(words[i - 1]))
            return false;
    return true;
}

// A step with no name has nothing to check, so it passes on its action word alone.
bool contains_trimmed_lower(std::string_view p, std::string_view s) {
    if (s.empty()) return true;
    return has_word(p, base::trim_white_space(base::to_lower(s)));
}

// The gate for what a step acts on, after the action word has been found. For Ramp, Transition,
// Effect and Movement an empty name means the user left the choice open and is accepted. For Shape
// the best match in the request must be the step's very shape, so a weaker mention of another
// shape does not do. Actions under the default carry nothing to check here.
bool item_named(const ChatStep& step, std::string_view p) {
    const std::string_view s = step.s;
    switch (step.a) {
    case ChatAction::Ramp: return s.empty() || mentions_name(p, s, ramp_synonyms());
    case ChatAction::CaptionStyle:
    case ChatAction::Templates: return contains_trimmed_lower(p, s);
    case ChatAction::Set: return mentions_setting(p, set_step_setting(step));
    case ChatAction::Remove: return mentions_removable(p, s);
    case ChatAction::Fit: return mentions_fit(p, s);
    case ChatAction::TextStyle: return mentions_text_style(p, s);
    case ChatAction::TextColour: return has_colour_word(p, s);
    case ChatAction::TextAnimation:
    case ChatAction::TextAnimationOut:
    case ChatAction::CaptionAnimation: return mentions_animation(p, s);
    case ChatAction::Animate: return animate_values_named(p, s);
    case ChatAction::Select: return selector_named(p, s, step.v);
    case ChatAction::Shape: return best_phrase_match(p, chat_list(ChatList::Shapes), shape_synonyms()) == s;
    // The word goes through the same preparation as the request, or the two could differ in form
    // alone. It stays in a local string because trimmed is a view into it. Unlike the unnamed
    // steps above, a bleep with no word left after trimming is refused.
    case ChatAction::Bleep: {
        const std::string word = prepare_text(s);
        const std::string_view trimmed = base::trim_white_space(word);
        return !trimmed.empty() && has_word(p, trimmed);
    }
    case ChatAction::Transition:
    case ChatAction::TransitionAll:
        return s.empty() ? unnamed_transition_fits(p) : mentions_name(p, s, transition_synonyms());
    case ChatAction::Effect: return s.empty() || mentions_name(p, s, effect_synonyms());
    case ChatAction::Movement: return s.empty() || mentions_name(p, s, movement_synonyms());
    default: return true;
    }
}

// Whether the step at `at` of `steps`, with every step before it kept, is on other things than the one before it,
// each step read from its own clause.
bool on_things_apart(const std::vector<ClipReference>& things, std::size_t steps, std::size_t kept, std::size_t at) {
    // The clauses can be paired with steps only when there are as many of each, and when no
    // earlier step was dropped, which is what kept == at says. For "mute clip 2 and mute clip 4"
    // the second step has at 1, kept 1 and two differing references, so the answer is true. Once a
    // step has been dropped, kept stays behind at and every later answer is false.
    if (at == 0 || kept != at || things.size() != steps) return false;
    const ClipReference& was = things[at - 1];
    const ClipReference& now = things[at];
    return was.kind != ClipReference::Kind::None && now.kind != ClipReference::Kind::None && !(was == now);
}

// Compares action, text and value. Presence of the value is compared first, so the last line reads
// b.v only when both steps have one.
bool same_step(const ChatStep& a, const ChatStep& b) {
    if (a.a != b.a || a.s != b.s || a.v.has_value() != b.v.has_value()) return false;
    return !a.v || *a.v == *b.v;  // NaN equals nothing
}

}  // namespace chat_ground_detail

using namespace chat_ground_detail;

namespace {

// ground_steps, the steps pointed at the things of the clauses of `pointing` (the request as typed, where `request`
// holds its English form beside it).
std::vector<ChatStep> ground_pointed_steps(std::string_view request, std::vector<ChatStep> steps,
                                           std::optional<double> limit, std::string_view pointing) {
    // Several forms of the request are made, and each test must use its own: p is the prepared
    // text, timed adds separated units and plain words for the action words, plain is the plain
    // words for item names, asked is plain less the words that only look like a negation, and
    // wanted_gone and thrown_away serve the deleting steps and Undo.
    const std::string p = prepare_text(request);
    // "make it 30s": the step's words read with the time's unit apart, as the reading reads them.
    std::string timed = with_units_apart(p);
    for (const std::string& clause : split_clauses(p)) timed += in_plain_words(clause);
    const bool hindi_no = holds(p, hindi_negation_words);
    // "every clip except the first" leaves clips out; it says no edit is unwanted.
    // Read in the plain words, as the reading reads it ("stop this clip here" ends it, no refusal; "uncrop"
    // names the crop).
    std::string plain = " ";
    for (const std::string& clause : split_clauses(p)) plain += in_plain_words(clause);
    std::string asked = plain;
    // Each "except" or "but" is replaced by one space and the search resumes at that space. Words
    // are matched with a space on both sides, so the one left behind lets a following word still
    // be found. The text gets shorter each time, so the loop ends.
    if (read_clip_reference(request).kind == ClipReference::Kind::AllBut)
        for (std::string_view except : {" except ", " but "})
            for (auto at = asked.find(except); at != std::string::npos; at = asked.find(except, at))
                asked = asked.substr(0, at) + " " + asked.substr(at + except.size());
    // "clip no 3" names a clip by its number: that "no" refuses nothing.
    {
        // These are views into asked, so the new text is built in a separate string and moved over
        // only when the loop is done. All three conditions are needed: in "clip no 3" the word
        // before is a clip noun and the one after a number, leaving "clip 3", while the "no" of
        // "no, clip 3" has nothing before it and stays a negation.
        const std::vector<std::string_view> words = base::split_white_space(asked);
        std::string kept = " ";
        for (std::size_t i = 0; i < words.size(); ++i)
            if (!(words[i] == "no" && i > 0 && i + 1 < words.size() && number_word_value(words[i + 1]) &&
                  std::ranges::find(request_words::clip_nouns, words[i - 1]) != std::end(request_words::clip_nouns)))
                kept.append(words[i]).append(" ");
        asked = std::move(kept);
    }
    const bool negated_in_english =
        std::ranges::any_of(chat_rule_words::negation_words, [&](std::string_view w) { return has_word(asked, w); });
    const bool refused_in_english = holds(p, refusal_words);
    std::string wanted_gone = p;
    // Each phrase is prepared as p was, so the two match byte for byte. In "ye clip nahi chahiye,
    // hata do" the phrase goes and takes "nahi" with it, so the delete that "hata" asks for is not
    // blocked. In "clip mat hatao" nothing is removed and "mat" still blocks it.
    for (std::string_view unwanted : unwanted_words)
        for (const std::string said = prepare_text(unwanted); wanted_gone.find(said) != std::string::npos;)
            wanted_gone.replace(wanted_gone.find(said), said.size(), " ");
    const bool hindi_no_but_unwanted = holds(wanted_gone, hindi_negation_words);
    // "cancel that", "never mind, undo it": the change thrown away is no denial of its undo.
    std::string thrown_away = asked;
    // "never mind, undo it" loses its "never mind" before the negations are looked for, so the
    // Undo stands. Only Undo uses this text; other steps are still judged by asked. A Hindi "no"
    // denies Undo either way.
    for (std::string_view away : {" never mind ", " nevermind ", " cancel "})
        for (auto at = thrown_away.find(away); at != std::string::npos; at = thrown_away.find(away, at))
            thrown_away.replace(at, away.size(), " ");
    const bool undo_denied = hindi_no || std::ranges::any_of(chat_rule_words::negation_words, [&](std::string_view w) {
                                 return has_word(thrown_away, w);
                             });
    // "zoom in every clip" names the clips a movement works on, each its own; "between every clip" or
    // "on every cut" asks for what a movement or an effect on one clip is not.
    const ClipReference::Kind named = read_clip_reference(request).kind;
    // True when the words ask for a movement on the clips one by one. It exempts Movement alone
    // from the every-cut test in the loop below; an Effect, Cinematic or BlurBackground step gets
    // no such pass.
    const bool each_clip_named = (named == ClipReference::Kind::Every || named == ClipReference::Kind::AllBut) &&
                                 !holds(p, {"between", "cut", "cuts", "everywhere"});
    // The same step said of two things ("mute clip 2 and mute clip 4") is kept twice: the chat points each at the
    // things of its own clause.
    const std::vector<ClipReference> clause_things = read_clause_references(pointing);
    std::vector<ChatStep> kept;
    for (std::size_t at = 0; at < steps.size(); ++at) {
        ChatStep& step = steps[at];
        const bool ranged = step.a == ChatAction::CutRange || step.a == ChatAction::KeepRange;
        // With a limit, a range step is judged by its parsed range and its verb, and
        // action_words_hold is skipped. Without one it takes the same path as other steps.
        if (ranged && limit) {
            if (!range_fits(step, p, *limit)) continue;
        } else if (!action_words_hold(step.a, timed)) {
            continue;
        }
        // Delete and Remove ignore a "nahi" that belongs to "not wanted", since that phrase asks
        // for the thing to go. For other steps any Hindi negation counts, so "flip mat karo" loses
        // its Flip.
        const bool no = step.a == ChatAction::Delete || step.a == ChatAction::Remove ? hindi_no_but_unwanted : hindi_no;
        const bool denied = step.a == ChatAction::Undo ? undo_denied : negated_in_english || no;
        const bool refused = refused_in_english || no;
        if ((negation_guarded(step.a) && denied) || (refusal_guarded(step.a) && refused)) continue;
        // The name may appear in either form, so the step is dropped only when both the prepared
        // text and the plain words lack it.
        if (!item_named(step, p) && !item_named(step, plain)) continue;
        if ((step.a == ChatAction::Effect || step.a == ChatAction::Movement || step.a == ChatAction::Cinematic ||
             step.a == ChatAction::BlurBackground) &&
            mentions_every_cut(p) && !(step.a == ChatAction::Movement && each_clip_named))
            continue;
        // Only the last kept step is compared, so a repeat in a row collapses to one while A, B, A
        // keeps all three. Two equal steps on different clips are both kept. This must come before
        // the push, as kept.size() stands for the number of steps kept ahead of this one.
        if (!kept.empty() && same_step(kept.back(), step) &&
            !on_things_apart(clause_things, steps.size(), kept.size(), at))
            continue;
        // The step is moved out, so steps[at] must not be read afterwards; later rounds look at
        // kept.back() instead.
        kept.push_back(std::move(step));
    }
    const auto is = [](ChatAction a) { return [a](const ChatStep& s) { return s.a == a; }; };
    // Undo and Redo together would work against each other, so both go and the other steps stay:
    // Undo, Volume, Redo becomes Volume.
    if (std::ranges::any_of(kept, is(ChatAction::Undo)) && std::ranges::any_of(kept, is(ChatAction::Redo)))
        std::erase_if(kept, [](const ChatStep& s) { return s.a == ChatAction::Undo || s.a == ChatAction::Redo; });
    // Help and Unknown stay only when nothing else was kept. This runs after the Undo and Redo
    // removal on purpose: with Undo, Redo and Help, the pair goes first and Help remains, whereas
    // in the other order all three would be lost.
    if (std::ranges::any_of(kept,
                            [](const ChatStep& s) { return s.a != ChatAction::Help && s.a != ChatAction::Unknown; }))
        std::erase_if(kept, [](const ChatStep& s) { return s.a == ChatAction::Help || s.a == ChatAction::Unknown; });
    return kept;
}

}  // namespace

// For a request read in one form only, so the same text serves for the words and for the clauses
// that point at clips. The limit is optional; without it range steps are checked by their words
// and not against a length.
std::vector<ChatStep> ground_steps(std::string_view request, std::vector<ChatStep> steps, std::optional<double> limit) {
    return ground_pointed_steps(request, std::move(steps), limit, request);
}

namespace {

// Minutes said in Hinglish or Hindi ("aadha minute", "dedh minute", "2 minute") are seconds in the English form, which
// the steps were read from; the typed unit then is no amount of minutes left unread.
std::string with_minutes_read_as_seconds(std::string_view request, std::string_view english) {
    // A minute word left in the typed half would make says_seconds_amount refuse the joined text,
    // even though the English half gives seconds. If the English form itself speaks of minutes,
    // the typed text is returned untouched. Otherwise "2 minute" becomes "2 ", with the words
    // tested one at a time after preparation.
    if (holds(english, {"minute", "minutes", "min"})) return std::string(request);
    std::string kept;
    for (std::string_view w : base::split_white_space(request))
        if (!holds(prepare_text(w), {"minute", "minutes", "min", "\u092E\u093F\u0928\u091F"}))
            kept.append(w).append(" ");
    return kept;
}

}  // namespace

// Typed text and English form are joined so that a word in either can bear out a step. The clauses
// that point at clips come from the typed request alone: the joined text says everything twice, so
// its clauses would no longer match the steps in number and "mute clip 2 and mute clip 4" would
// lose its second step.
std::vector<ChatStep> ground_rule_steps(std::string_view request, std::vector<ChatStep> steps) {
    // A Hinglish or Hindi request is read in its own words and in their English form.
    if (const std::optional<std::string> english = english_form(request))
        return ground_pointed_steps(with_minutes_read_as_seconds(request, *english) + " " + *english, std::move(steps),
                                    std::nullopt, request);
    // With no English form to add, the request is grounded as typed. No limit is passed here
    // either, so neither path checks a range against a length.
    return ground_steps(request, std::move(steps), std::nullopt);
}

}  // namespace core
