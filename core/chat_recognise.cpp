#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/unicode.hpp"
#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"
#include "core/passes/assistant_text.hpp"

namespace core {

namespace chat_recognise_detail {

using namespace chat_rule_words;

constexpr std::string_view question_words[] = {"how", "what", "whats", "why", "dont", "not", "without"};

struct Clause {
    std::string_view text;
    bool removing = false;
    bool no_object = false;
    bool scope = false;
    bool question = false;
    std::vector<std::string_view> words;
    std::vector<double> numbers;
};

std::optional<double> ordinal(std::string_view c) {
    static constexpr std::pair<std::string_view, double> ordinals[] = {{"first", 1},  {"second", 2}, {"third", 3},
                                                                       {"fourth", 4}, {"fifth", 5},  {"sixth", 6}};
    for (auto [w, v] : ordinals)
        if (has(c, w)) return v;
    return std::nullopt;
}

bool seconds_unit(std::string_view w) { return is_one(w, {"s", "sec", "secs", "second", "seconds"}); }

// A number word followed by a seconds word; with `after_at`, only one preceded by "at".
std::optional<double> time_in(const Clause& c, bool after_at = false) {
    for (std::size_t i = 0; i + 1 < c.words.size(); ++i) {
        const auto nums = numbers_in(c.words[i]);
        if (nums.empty() || !seconds_unit(c.words[i + 1])) continue;
        if (after_at && (i == 0 || c.words[i - 1] != "at")) continue;
        return nums.front();
    }
    return std::nullopt;
}

bool whole_in(double n, double lo, double hi) { return n >= lo && n < hi && n == std::floor(n); }

std::optional<ChatStep> animate_from_to(const Clause& c) {
    if (c.numbers.size() != 2 || !has(c.text, "from") || !any(c.text, {"to", "until", "till"}) || c.scope)
        return std::nullopt;
    if (any(c.text, {"cut", "remove", "delete", "keep", "trim", "second", "seconds", "minute", "minutes", "times",
                     "frames", "speed"}))
        return std::nullopt;
    std::string_view property;
    if (any(c.text, {"size", "scale", "zoom", "grow", "bigger"})) property = "size";
    else if (any(c.text, {"opacity", "transparency", "visible", "fade"})) property = "opacity";
    else if (stem(c.text, {"rotat", "spin", "turn"})) property = "rotation";
    else return std::nullopt;
    std::string text =
        std::string(property) + "|" + format_step_number(c.numbers[0]) + "|" + format_step_number(c.numbers[1]);
    if (!check_animate_spec(text)) return std::nullopt;
    return make(ChatAction::Animate, std::nullopt, std::move(text));
}

std::string_view first_of(std::string_view text) { return text.substr(0, text.find(' ')); }

std::optional<ChatStep> select_go_to_zoom(const Clause& c) {
    const std::string_view t = c.text;
    if (any(t, {"select", "pick", "choose", "click on", "go to", "go back to"}) &&
        any(t, {"clip", "clips", "video", "shot"}) && !any(t, {"every", "each"})) {
        if (any(t, {"last", "final"})) return make(ChatAction::Select, std::nullopt, "last");
        if (has(t, "next")) return make(ChatAction::Select, std::nullopt, "next");
        if (any(t, {"previous", "prior"})) return make(ChatAction::Select, std::nullopt, "previous");
        if (has(t, "all")) return make(ChatAction::Select, std::nullopt, "all");
        if (auto n = ordinal(t)) return make(ChatAction::Select, n, "clip");
        if (any(t, {"clip", "video", "shot"}) && !c.numbers.empty() && whole_in(c.numbers.front(), 1, 1000))
            return make(ChatAction::Select, c.numbers.front(), "clip");
    }
    if (any(t, {"select all", "select everything", "pick everything"}))
        return make(ChatAction::Select, std::nullopt, "all");
    // The selection taken away is nothing selected; its clips deleted are said as such.
    if (any(t, {"deselect", "unselect", "select nothing", "clear the selection"}) ||
        (has(t, "selection") && any(t, {"remove", "clear", "hide"}) && !any(t, {"delete", "clip", "clips"})))
        return make(ChatAction::Select, std::nullopt, "none");
    if ((any(t, {"go to", "jump to", "move to", "skip to", "seek to", "move the playhead to", "go back to",
                 "jump back to", "back to the start", "back to the beginning", "playhead to"}) ||
         (has(t, "playhead") && has(t, "move"))) &&
        !any(t, {"clip", "clips", "tab", "panel", "screen", "home"})) {
        if (any(t, {"the start", "the beginning", "start"}) && c.numbers.empty()) return make(ChatAction::GoTo, 0.0);
        if (auto time = time_in(c)) return make(ChatAction::GoTo, *time);
    }
    // A zoom toward a place of the picture ("zoom in on the right", "zoom to the left side").
    // The place may follow the verb with no "on" ("punch in bottom right", "zoom in top left", "zoom in at the top"),
    // or the bare verb ("zoom middle", "zoom to the bottom left").
    const bool place_next =
        std::ranges::any_of(std::array{"zoom in ", "punch in ", "zoom "}, [&](std::string_view verb) {
            const std::size_t at = t.find(std::string(" ") + std::string(verb));
            if (at == std::string_view::npos) return false;
            std::string_view next = t.substr(at + verb.size() + 1);
            // "zoom in at the top": the place said with its "at".
            for (std::string_view lead : {"at ", "to ", "the "})
                if (next.starts_with(lead)) next.remove_prefix(lead.size());
            const std::string_view place = first_of(next);
            // "zoom in the middle clip": the middle names a clip there, not a place of the picture.
            const std::string_view after = first_of(next.substr(std::min(next.size(), place.size() + 1)));
            if (is_one(place, {"middle", "center", "centre"}))
                return !is_one(after, {"clip", "clips", "one", "shot", "part", "bit", "piece", "video", "section"});
            return is_one(place, {"top", "bottom", "left", "right", "upper", "lower"});
        });
    const bool toward =
        place_next ||
        any(t, {"zoom in on", "zoom into", "zoom in to", "magnify", "get closer to", "punch in on", "punch into"}) ||
        (has(t, "zoom") && !has(t, "out") && any(t, {"side", "corner", "on", "towards"}));
    if (toward && !any(t, {"every", "each", "all", "slowly", "slow"})) {
        const bool top = any(t, {"top", "upper"}), bottom = any(t, {"bottom", "lower"});
        const bool left = has(t, "left"), right = has(t, "right");
        const char* place = top && left       ? "top-left"
                            : top && right    ? "top-right"
                            : top             ? "top"
                            : bottom && left  ? "bottom-left"
                            : bottom && right ? "bottom-right"
                            : bottom          ? "bottom"
                            : left            ? "left"
                            : right           ? "right"
                            // The step names the middle in one spelling only.
                            : any(t, {"center", "centre", "middle"}) ? "center"
                                                                     : nullptr;
        if (place) return make(ChatAction::ZoomHere, std::nullopt, place);
    }
    return std::nullopt;
}

// The piece after the first `marker` (" word ", " template "), up to the next one or the end.
std::optional<std::string_view> piece_after(std::string_view t, std::string_view marker) {
    const auto at = t.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = t.substr(at + marker.size());
    if (const auto next = rest.find(marker); next != std::string_view::npos) rest = rest.substr(0, next);
    return rest;
}

std::optional<ChatStep> shape_track_bleep_templates(const Clause& c) {
    const std::string_view t = c.text;
    if ((any(t, {"add", "put", "draw", "insert", "place", "make me"}) || has(t, "give me")) && !c.removing &&
        // "add a square version", "put it in square format": the frame the video is made in, no shape drawn on it.
        !any(t, {"transition", "effect", "mask", "caption", "captions", "text", "title", "infographic", "diagram",
                 "music", "sound", "track", "marker", "filter", "look", "version", "format", "ratio", "aspect"}))
        if (auto name = best_phrase_match(t, chat_list(ChatList::Shapes), shape_synonyms()))
            return make(ChatAction::Shape, std::nullopt, std::move(*name));
    if (any(t, {"track", "layer"})) {
        for (std::string_view op : {"unmute", "mute", "unlock", "lock", "hide", "show"}) {
            if (!has(t, op)) continue;
            if (!c.numbers.empty() && whole_in(c.numbers.front(), 1, 100))
                return make(ChatAction::Track, c.numbers.front(), std::string(op));
            if (auto n = ordinal(t)) return make(ChatAction::Track, n, std::string(op));
            // "lock the music track": the track of the clip it names, which the chat picks.
            if (any(t,
                    {"music", "song", "audio", "voiceover", "voice", "text", "title", "captions", "video", "main"}) &&
                !any(t, {"add", "new", "another", "create"}))
                return make(ChatAction::Track, std::nullopt, std::string(op));
        }
        // A track locked, hidden or muted is no new track ("make the video track unlocked").
        const bool track_op = any(t, {"unmute", "mute", "unlock", "lock", "hide", "show"});
        // A track is named by what goes on it ("a track for the music", "another text track").
        static constexpr std::pair<std::string_view, std::array<std::string_view, 5>> kinds[] = {
            {"video", {"video", "picture", "pictures", "photos", "footage"}},
            {"audio", {"audio", "music", "sound", "song", "voiceover"}},
            {"text", {"text", "title", "titles", "caption", "captions"}}};
        // Nor is one made louder or quieter ("make the audio 2 track softer").
        const bool loudness = any(t, {"quieter", "louder", "softer", "volume", "loud", "quiet", "soft"});
        if ((any(t, {"add", "new", "make", "another"}) || has(t, "create")) && !c.removing && !track_op && !loudness)
            for (const auto& [kind, words] : kinds)
                if (any(t, words)) return make(ChatAction::AddTrack, std::nullopt, std::string(kind));
    }
    if (any(t, {"bleep", "beep", "censor"}) && has(t, "word")) {
        // "the word damn", or, where the verb comes last, "damn word on bleep".
        const auto after = piece_after(t, " word ");
        const auto words = after ? base::split_white_space(*after) : std::vector<std::string_view>{};
        if (!words.empty() && !is_one(words.front(), {"bleep", "beep", "censor", "on", "out", "make", "add"}))
            return make(ChatAction::Bleep, std::nullopt, std::string(words.front()));
        const auto before = base::split_white_space(t.substr(0, t.find(" word ")));
        if (!before.empty() && !is_one(before.back(), {"the", "a", "this", "that", "bleep", "beep", "censor"}))
            return make(ChatAction::Bleep, std::nullopt, std::string(before.back()));
    }
    // "bleep out damn", "censor shit": the one word after the verb.
    if (const std::vector<std::string_view>& w = c.words; w.size() >= 2 && is_one(w[0], {"bleep", "beep", "censor"})) {
        const std::size_t at = w[1] == "out" ? 2 : 1;
        if (at + 1 == w.size() &&
            !is_one(w[at], {"it", "this", "that", "them", "everything", "all", "swears", "swearing", "cursing",
                            "profanity", "language", "audio", "sound", "music", "clip", "video", "word", "words"}))
            return make(ChatAction::Bleep, std::nullopt, std::string(w[at]));
    }
    if (any(t, {"template", "templates"}) &&
        any(t, {"open", "show", "browse", "find", "use", "start from", "look for"})) {
        std::string name;
        if (auto after = piece_after(t, " template ")) name = base::trim_white_space(*after);
        else if (auto all = piece_after(t, " templates ")) name = base::trim_white_space(*all);
        if (name.empty()) {
            const std::string_view before = t.substr(0, t.find(" template"));
            for (std::string_view w : words_after_verb(before)) name += (name.empty() ? "" : " ") + std::string(w);
        }
        const bool apply =
            any(t, {"use", "apply", "put", "start from"}) && !any(t, {"open", "show", "browse", "find", "look for"});
        return make(ChatAction::Templates, std::nullopt, apply ? std::move(name) : std::string{});
    }
    return std::nullopt;
}

// "other" 2, "fourth" 4, or a plain floating-point number.
std::optional<double> every_count_word(std::string_view w) {
    if (w == "other") return 2.0;
    if (w == "fourth") return 4.0;
    double v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc{} || end != w.data() + w.size()) return std::nullopt;
    return v;
}

enum class Beat { None, Step, Stop };

Beat beat_cut(const Clause& c, std::optional<ChatStep>& out) {
    const std::string_view t = c.text;
    // "sync the cuts to the music": the cuts timed to it are on its beat.
    const bool cuts_to_music =
        any(t, {"cuts", "edits"}) && any(t, {"music", "song"}) && any(t, {"sync", "match", "time", "line up"});
    if ((!any(t, {"beat", "beats", "rhythm"}) && !cuts_to_music) ||
        !any(t, {"cut", "cuts", "sync", "line up", "match", "edit"}) ||
        any(t, {"how", "what", "whats", "dont", "not", "without", "find", "mark", "where", "drop", "drops", "second",
                "seconds", "minute", "minutes", "first", "last"}))
        return Beat::None;
    out = make(ChatAction::BeatCut);
    const auto every = std::ranges::find(c.words, std::string_view("every"));
    if (every == c.words.end() || every + 1 == c.words.end()) return Beat::Step;
    std::string_view said = *(every + 1);
    // "every 2nd beat", "every 4th beat".
    for (std::string_view suffix : {"nd", "th"})
        if (said.size() > 2 && said.ends_with(suffix) && said[0] >= '0' && said[0] <= '9') said.remove_suffix(2);
    const auto count = every_count_word(said);
    if (!count) return Beat::Step;
    const double whole = std::trunc(*count);
    if (whole == 2 || whole == 4) {
        out->v = *count;
        return Beat::Step;
    }
    out.reset();
    return Beat::Stop;
}

// A short video made as a thing of its own ("make a tiktok", "tiktok video banao", "ek short bana do"),
// where a frame for one ("make it tiktok", "for reels") is the video's format.
bool short_made(const Clause& c) {
    // "lambe video se short nikalo": a short taken from the video.
    if (any(c.text, {"short", "reel"}) && has(c.text, "from") && has(c.text, "video") &&
        !any(c.text, {"clip", "clips", "it", "this", "seconds", "second"}))
        return true;
    if (!any(c.text, {"make", "create"})) return false;
    // "ek youtube short bana do", "youtube ke liye short banao": a YouTube Short made is a short, in any order of the
    // words, unless its frame is what is asked or the thing in hand is made fit for one ("इसे यूट्यूब शॉर्ट्स के
    // लिए बना दो").
    if (has(c.text, "youtube") && any(c.text, {"short", "shorts"}) &&
        !any(c.text, {"format", "size", "ratio", "vertical", "portrait", "frame", "into"}) &&
        !(any(c.text, {"it", "this"}) && has(c.text, "for")))
        return true;
    if (any(c.text, {"it", "this", "for", "into", "format", "size", "ratio"})) return false;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
        if (!is_one(c.words[i], {"short", "reel", "tiktok"})) continue;
        const bool article = i > 0 && is_one(c.words[i - 1], {"a", "an"});
        const bool video = i + 1 < c.words.size() && c.words[i + 1] == "video" && (i == 0 || c.words[i - 1] != "the");
        if (article || video) return true;
    }
    return false;
}

std::optional<ChatStep> app_features(const Clause& c, bool& stop) {
    const std::string_view t = c.text;
    if (any(t, {"green screen", "greenscreen", "chroma key", "key out the green", "remove the green", "remove green",
                "remove the green background"}) &&
        !any(t,
             {"how", "what", "whats", "dont", "not", "without", "add a green", "caption", "captions", "text", "title"}))
        return make(ChatAction::GreenScreen);
    // A face blurred, hidden or made unknown ("chehra chhupa do", "anonymize the face").
    if (any(t, {"blur", "hide", "cover", "anonymize", "anonymise", "censor"}) &&
        any(t, {"face", "faces", "his face", "her face", "their face", "persons face"}) &&
        !any(t, {"how", "what", "whats", "dont", "not", "without", "background", "behind", "except", "but",
                 "everything", "else", "other"}))
        return make(ChatAction::FaceBlur);
    if (!c.question) {
        if (any(t, {"make a short", "make me a short", "create a short", "turn this into a short",
                    "turn it into a short", "make a youtube short", "make a reel", "make shorts"}) ||
            short_made(c))
            return make(ChatAction::MakeShort);
        if (any(t, {"best moments", "best parts", "best part", "best bits", "highlights", "viral moments",
                    "find the moments", "good moments", "highlight reel", "highlight video", "highlight clip",
                    "good parts", "good bits"}) &&
            !any(t, {"shorten", "trim", "cut", "keep"}))
            return make(ChatAction::BestMoments);
        if (has(t, "podcast") &&
            any(t, {"make", "edit", "cut", "switch", "cameras", "camera", "multi", "create", "open", "start", "mode"}))
            return make(ChatAction::Podcast);
    }
    std::optional<ChatStep> beat;
    switch (beat_cut(c, beat)) {
    case Beat::Step: return beat;
    case Beat::Stop: stop = true; return std::nullopt;
    case Beat::None: break;
    }
    if (any(t, {"brand kit", "my brand", "our brand", "the brand", "brand colours", "brand colors", "branding",
                "brand"}) &&
        any(t, {"apply", "use", "put", "add", "set"}) &&
        !any(t, {"how", "what", "whats", "dont", "not", "without", "save", "create", "make a"}))
        return make(ChatAction::Brand);
    return std::nullopt;
}

// A text's animation by its name said next to the text with no verb ("typewriter title", "word by word
// captions", "a typewriter effect on the captions"): every other word is the text's or a filler.
bool named_text_animation(std::string_view t) {
    const std::span<const std::string_view> labels = chat_list(ChatList::TextAnimations);
    const auto label_word = [&](std::string_view w) {
        return std::ranges::any_of(
            labels, [&](std::string_view label) { return label != "none" && has(" " + std::string(label) + " ", w); });
    };
    return std::ranges::all_of(base::split_white_space(t),
                               [&](std::string_view w) {
                                   return label_word(w) ||
                                          is_one(w, {"the", "a", "title", "captions", "caption", "subtitles", "text",
                                                     "effect", "style", "on", "for", "make", "use", "add", "give"});
                               }) &&
           std::ranges::any_of(labels, [&](std::string_view l) { return l != "none" && mentions_animation(t, l); });
}

std::optional<ChatStep> text_phrases(const Clause& c) {
    const std::string_view t = c.text;
    if (!any(t, {"text", "title", "titles", "caption", "captions", "subtitle", "subtitles", "words"}) ||
        any(t, {"how", "what", "whats", "why", "dont", "not", "without", "every", "each", "all", "music", "audio",
                "sound", "voice", "speed", "volume"}))
        return std::nullopt;
    if (any(t, {"make", "change", "set", "turn", "color", "colour", "colored", "coloured", "want"}))
        for (const TextColour& colour : text_colours())
            if (has_colour_word(t, colour.name)) {
                if (!any(t, {"background", "box", "outline", "shadow", "highlight"}))
                    return make(ChatAction::TextColour, std::nullopt, std::string(colour.name));
                break;
            }
    const bool removal = any(t, {"remove", "no", "turn off", "get rid of", "take off"});
    const bool adding = any(t, {"add", "give", "put", "make", "turn on", "with", "use"}) || !removal;
    const bool take_away = any(t, {"remove", "get rid of", "turn off", "take off"});
    const auto style = [&](std::string_view off, std::string_view on) -> std::optional<std::string> {
        if (take_away) return std::string(off);
        if (adding) return std::string(on);
        return std::nullopt;
    };
    std::optional<std::string> s;
    if (any(t, {"uppercase", "upper case", "capitals", "capital letters", "capitalize", "capitalise"}))
        s = style("normal-case", "uppercase");
    if (!s && any(t, {"outline", "border"})) s = style("no-outline", "outline");
    if (!s && any(t, {"shadow", "drop shadow"})) s = style("no-shadow", "shadow");
    // A box said of the title or the captions is theirs, behind the words; one beside some text may be a box
    // shape ("add a box with text").
    if (!s && (has(t, "box") || (has(t, "background") && any(t, {"behind", "under"}))) &&
        any(t, {"title", "titles", "caption", "captions", "subtitle", "subtitles"}))
        s = style("no-box", "box");
    if (!s && any(t, {"lowercase", "lower case", "normal case"})) s = "normal-case";
    if (s) return make(ChatAction::TextStyle, std::nullopt, std::move(*s));
    // A title leaving: its animation out ("make the title fade out", "title wipe away").
    if (any(t, {"out", "leaves", "leave", "leaving", "away", "exit", "exits", "disappear", "disappears"}) &&
        any(t, {"title", "titles", "text"}) && !any(t, {"caption", "captions", "remove", "stop", "take out"}))
        for (std::string_view label : chat_list(ChatList::TextAnimations))
            if (label != "none" && mentions_animation(t, label))
                return make(ChatAction::TextAnimationOut, std::nullopt, std::string(label));
    if ((any(t, {"animation", "animate", "animated", "come in", "comes in", "appear", "appears", "slide in", "fade in",
                 "pop in", "zoom in", "bounce in", "drop in", "slides in", "fades in", "pops in", "zooms in",
                 "bounces in", "drops in"}) ||
         (any(t, {"caption", "captions", "subtitle", "subtitles"}) &&
          any(t, {"pop", "words pop", "pops", "bounce", "bouncing"})) ||
         named_text_animation(t)) &&
        !any(t, {"out", "remove", "stop"})) {
        for (std::string_view label : chat_list(ChatList::TextAnimations)) {
            if (label == "none" || !mentions_animation(t, label)) continue;
            const bool captions =
                any(t, {"caption", "captions", "subtitle", "subtitles"}) && !any(t, {"title", "text"});
            return make(captions ? ChatAction::CaptionAnimation : ChatAction::TextAnimation, std::nullopt,
                        std::string(label));
        }
    }
    return std::nullopt;
}

std::optional<ChatStep> clip_phrases(const Clause& c) {
    const std::string_view t = c.text;
    if ((has(t, "flip") || has(t, "mirror")) && !c.no_object && !c.scope &&
        !any(t, {"vertically", "vertical", "upside"}))
        return make(ChatAction::Flip);
    // A copy made of a clip, the verb or the noun ("copy it", "make a copy of the second clip", "copy banao").
    const bool copy = any(t, {"copy", "copies"}) &&
                      any(t, {"clip", "clips", "this", "it", "shot", "make", "add", "create", "another", "more"});
    // The clip once more ("repeat this clip", "ye clip dobara lagao").
    const bool again = (has(t, "repeat") || (has(t, "again") && any(t, {"add", "put", "use"}))) &&
                       any(t, {"clip", "this", "it", "shot"}) && !any(t, {"music", "song", "loop", "looping"});
    if ((stem(t, {"duplicat"}) || has(t, "clone") || copy || again) &&
        !any(t, {"project", "text", "title", "caption", "captions", "how", "what", "dont", "not"}))
        return make(ChatAction::Duplicate);
    // A marker, or the spot marked ("mark this spot").
    const bool marked = has(t, "mark") && any(t, {"spot", "here", "this", "point", "moment", "place"});
    if ((marked ||
         (stem(t, {"marker"}) && any(t, {"add", "put", "drop", "make", "set", "place", "here", "need", "want"}))) &&
        !c.removing && !any(t, {"chapter", "chapters", "youtube", "how", "what", "dont", "not"}))
        return make(ChatAction::Marker, time_in(c));
    // The shaking taken away needs no clip named ("remove the shake"): the footage is what shakes.
    const bool shake_taken_away = any(t, {"shake", "shaking", "jitter"}) &&
                                  any(t, {"fix", "remove", "get rid of", "smooth", "reduce", "stop", "less"});
    if ((!c.no_object || shake_taken_away) &&
        (any(t, {"stabilise", "stabilize", "stabilisation", "stabilization", "steady", "steadier", "stable", "stabler",
                 "more stable"}) ||
         (any(t, {"shaky", "shake", "shaking", "jitter", "jittery"}) &&
          any(t, {"fix", "remove", "smooth", "reduce", "stop", "less"})) ||
         shake_taken_away ||
         // Footage made smooth is steadied ("footage ko smooth karo").
         (has(t, "smooth") && any(t, {"footage", "video", "clip", "shot"}) &&
          !any(t, {"zoom", "fade", "motion", "audio", "sound", "voice", "skin", "colour", "color", "speed"}))) &&
        !any(t, {"effect", "transition", "text", "title", "caption", "captions", "add", "how", "what", "dont", "not",
                 "every", "each", "all"}))
        return make(ChatAction::Steady);
    if ((any(t, {"auto colour", "auto color", "fix the colour", "fix the color", "fix colours", "fix colors",
                 "colour correct", "color correct", "correct the colour", "correct the color", "colour correction",
                 "color correction", "auto grade", "fix the colours", "fix the colors", "enhance the colors",
                 "enhance the colours", "white balance"}) ||
         // "the colors look off": said wrong, they are fixed.
         (any(t, {"colors", "colours", "color", "colour"}) && any(t, {"off", "wrong", "weird", "strange"}) &&
          any(t, {"look", "looks", "are", "is", "seem"})) ||
         (any(t, {"colour", "color", "colours", "colors"}) && any(t, {"fix", "correct", "correction"}) &&
          !any(t, {"text", "title", "caption", "captions", "one", "two", "filter"}))) &&
        !any(t, {"how", "what", "dont", "not"}))
        return make(ChatAction::AutoColour);
    return std::nullopt;
}

std::optional<ChatStep> removal_framing_split(const Clause& c) {
    const std::string_view t = c.text;
    if (c.removing && !any(t, {"every",      "each",    "all",      "audio", "sound",   "voice",    "text",
                               "title",      "caption", "captions", "music", "silence", "silences", "pauses",
                               "background", "noise",   "how",      "what",  "dont",    "not",      "without"})) {
        const char* s = stem(t, {"effect"})                                          ? "effect"
                        : stem(t, {"transition"})                                    ? "transition"
                        : any(t, {"filter", "look", "looks"})                        ? "look"
                        : any(t, {"movement", "animation", "motion", "zoom", "pan"}) ? "movement"
                        : has(t, "mask")                                             ? "mask"
                        : has(t, "ramp")                                             ? "speed-ramp"
                        : has(t, "crop")                                             ? "crop"
                        : has(t, "cinematic")                                        ? "cinematic"
                                                                                     : nullptr;
        if (s) return make(ChatAction::Remove, std::nullopt, s);
    }
    if (!c.scope || any(t, {"screen", "frame"})) {
        if (any(t, {"blur the sides", "blurred sides", "blur the bars", "blurred bars", "blur fill", "blurred fill",
                    "blurry sides", "blur the edges"}) &&
            !any(t, {"dont", "not"}))
            return make(ChatAction::Fit, std::nullopt, "blur");
        // The frame filled or the picture fitted in it, in any order ("screen bhar do", "frame mein fit karo").
        const bool framed_word = any(t, {"frame", "screen"});
        if ((any(t, {"fill the frame", "fill the screen", "fill the whole frame", "fill the whole screen", "fill frame",
                     "make it fill", "fullscreen it", "full screen it", "zoom to fill", "crop to fill",
                     "scale to fill"}) ||
             (has(t, "fill") && framed_word)) &&
            !any(t, {"dont", "not", "how", "what"}))
            return make(ChatAction::Fit, std::nullopt, "fill");
        if ((any(t,
                 {"fit the frame", "fit in the frame", "fit it in the frame", "fit to the frame", "fit the screen",
                  "fit in the screen", "fit it in", "show the whole picture", "show the whole video", "dont crop"}) ||
             (has(t, "fit") && framed_word)) &&
            !any(t, {"how", "what", "not"}))
            return make(ChatAction::Fit, std::nullopt, "fit");
    }
    // "the first 5 seconds" is a stretch, not a time to cut at; "the first clip" names the clip it falls in.
    const bool first_or_last_span = [&] {
        for (std::size_t i = 0; i + 1 < c.words.size(); ++i)
            if (is_one(c.words[i], {"first", "last", "final"}) && !numbers_in(c.words[i + 1]).empty()) return true;
        return false;
    }();
    if ((stem(t, {"split", "divid"}) || has(t, "cut")) && has(t, "at") && !first_or_last_span &&
        !any(t, {"into", "parts", "pieces", "every", "each", "from", "between", "to", "silence", "pauses", "audio",
                 "dont", "not", "how", "what"}))
        if (auto time = time_in(c, true)) return make(ChatAction::SplitAt, *time);
    return std::nullopt;
}

std::optional<ChatStep> one_number(const Clause& c) {
    const std::string_view t = c.text;
    // "the second clip" is a place, not a unit of time.
    std::string units(t);
    for (auto at = units.find(" second clip "); at != std::string::npos; at = units.find(" second clip "))
        units.replace(at, 13, " clip ");
    if (c.numbers.size() != 1 ||
        any(units, {"every",   "each",   "all",     "caption", "captions", "text",  "title", "music",
                    "audio",   "sound",  "voice",   "how",     "what",     "whats", "dont",  "not",
                    "without", "second", "seconds", "minute",  "minutes",  "times", "x",     "frames"}))
        return std::nullopt;
    const double n = c.numbers.front();
    // A share cropped off one edge ("crop 10% from the left", "crop the top by 20 percent").
    if (has(t, "crop") && !c.removing) {
        static constexpr std::pair<std::string_view, std::string_view> edges[] = {
            {"left", "crop-left"}, {"right", "crop-right"}, {"top", "crop-top"}, {"bottom", "crop-bottom"}};
        const auto edge = std::ranges::find_if(edges, [&](const auto& e) { return has(t, e.first); });
        const auto range = edge == std::end(edges) ? std::nullopt : set_setting_range(edge->second);
        if (range && n > 0 && !(n > range->max) &&
            std::ranges::count_if(edges, [&](const auto& e) { return has(t, e.first); }) == 1)
            return make(ChatAction::Set, n, std::string(edge->second));
    }
    if (any(t, {"transparent", "see through"}) && any(t, {"make", "set", "it", "this"}))
        return make(ChatAction::Set, std::clamp(100 - n, 0.0, 100.0), "opacity");
    // "rotate 90" needs no unit; a turn to the left is anticlockwise, below zero.
    if ((stem(t, {"rotat", "turn", "tilt"}) && any(t, {"degrees", "degree"})) ||
        (stem(t, {"rotat"}) && n > 0 && n <= 180 && std::fmod(n, 90.0) == 0.0)) {
        const bool leftwards =
            any(t, {"left", "anticlockwise", "counterclockwise", "counter clockwise", "anti clockwise"});
        return make(ChatAction::Set, (leftwards ? -1.0 : 1.0) * std::min(n, 180.0), "rotation");
    }
    static constexpr std::pair<std::string_view, std::string_view> settings_words[] = {
        {"exposure", "exposure"}, {"brightness", "exposure"}, {"contrast", "contrast"}, {"saturation", "saturation"},
        {"warmth", "warmth"},     {"temperature", "warmth"},  {"tint", "tint"},         {"vignette", "vignette"},
        {"grain", "grain"},       {"glow", "glow"},           {"opacity", "opacity"},   {"highlights", "highlights"},
        {"shadows", "shadows"},   {"rotation", "rotation"},   {"size", "size"},         {"scale", "size"}};
    // The setting's name with its number said next to it ("exposure -20", "opacity 50 karo") sets it too.
    const auto said_with_number = [&](const std::pair<std::string_view, std::string_view>& row) {
        for (std::size_t i = 0; i + 1 < c.words.size(); ++i)
            if (c.words[i] == row.first && number_word_value(c.words[i + 1])) return true;
        // "50% opacity": the share said before the setting's name.
        for (std::size_t i = 0; i + 1 < c.words.size(); ++i)
            if (c.words[i + 1] == row.first && c.words[i].ends_with('%') &&
                number_word_value(c.words[i].substr(0, c.words[i].size() - 1)))
                return true;
        return false;
    };
    if (any(t, {"to", "set"}) || std::ranges::any_of(settings_words, said_with_number)) {
        for (auto [word, setting] : settings_words)
            if (has(t, word)) {
                const auto range = set_setting_range(setting);
                if (range && !(n > range->max)) return make(ChatAction::Set, n, std::string(setting));
                return std::nullopt;
            }
    }
    return std::nullopt;
}

}  // namespace chat_recognise_detail

using namespace chat_recognise_detail;

std::optional<ChatStep> recognise_clause(std::string_view clause, bool removing) {
    Clause c;
    c.text = clause;
    c.removing = removing;
    c.no_object = !any(
        clause, {"it", "this", "clip", "video", "picture", "image", "photo", "footage", "selected", "shot", "camera"});
    c.scope = any(clause, {"effect", "transition"}) ||
              any(clause, {"text", "title", "caption", "captions", "music", "audio", "sound", "voice", "every", "each",
                           "all", "how", "what", "whats", "why", "dont", "not", "without"}) ||
              has(clause, "never");
    c.question = any(clause, std::span<const std::string_view>(question_words));
    c.words = base::split_white_space(clause);
    c.numbers = numbers_in(clause);

    if (auto s = animate_from_to(c)) return s;
    if (has(clause, "upside down") && !c.scope) return make(ChatAction::Set, 180.0, "rotation");
    if (!c.question) {
        if (auto s = select_go_to_zoom(c)) return s;
        if (auto s = shape_track_bleep_templates(c)) return s;
    }
    bool stop = false;
    if (auto s = app_features(c, stop)) return s;
    if (stop) return std::nullopt;  // a beat count other than 2 or 4 ends the chain
    if (auto s = text_phrases(c)) return s;
    if (auto s = clip_phrases(c)) return s;
    if (auto s = removal_framing_split(c)) return s;
    return one_number(c);
}

}  // namespace core
