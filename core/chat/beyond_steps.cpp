#include "core/chat/beyond_steps.hpp"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/request_words.hpp"
#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"

namespace core {

namespace beyond_steps_detail {

using namespace chat_rule_words;

constexpr std::string_view stretch_reply =
    "I can't tell which part you mean. Say it with one time, for example \u201cmute after 20 seconds\u201d, "
    "\u201cfade in the music before 5 seconds\u201d or \u201cmake the third clip faster before 25 seconds\u201d.";
constexpr std::string_view clip_length_reply =
    "I can't tell how much longer or shorter. Say it in seconds, for example \u201cmake the second clip 2 seconds "
    "shorter\u201d or \u201ctrim a second off the end of the last clip\u201d.";
constexpr std::string_view title_length_reply =
    "I can't tell how long the title should show. Say it in seconds, for example \u201cshow the title for 5 "
    "seconds\u201d or \u201cmake the title 2 seconds longer\u201d.";
bool clip_order(std::string_view p) {
    if (!any(p, {"clip", "clips", "shot", "shots"})) return false;
    if (any(p, {"reorder", "rearrange", "swap", "order of"}) || (has(p, "order") && has(p, "change"))) return true;
    // "put the last clip first": its new place said last.
    const std::vector<std::string_view> words = base::split_white_space(p);
    const bool place_last = words.size() > 2 && is_one(words.back(), {"first", "last"}) &&
                            is_one(words[words.size() - 2], {"clip", "clips", "shot", "one"});
    return any(p, {"move", "put", "place", "shift"}) &&
           (place_last || any(p, {"before", "after", "to the end", "to the start", "to the beginning", "in front of",
                                  "at the end", "at the start", "at the beginning"})) &&
           !any(p, {"playhead", "seconds", "caption", "captions", "title", "music", "transition", "effect", "fade",
                    "text", "sticker", "marker", "zoom", "logo"});
}

// "mute after 20 seconds", "fade out before 10 seconds": an edit of a stretch the steps only cut.
bool stretch_edit(std::string_view p) {
    if (!any(p, {"mute", "fade", "speed", "faster", "slower", "louder", "quieter", "volume", "slow"})) return false;
    const auto words = base::split_white_space(p);
    const auto amount = [](std::string_view w) {
        return !numbers_in(w).empty() || std::ranges::any_of(request_words::numbers, [&](const auto& n) {
            return !n.english.empty() && n.english == w;
        });
    };
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (!amount(words[i]) || !is_one(words[i + 1], {"s", "sec", "secs", "second", "seconds"})) continue;
        if ((i > 0 && is_one(words[i - 1], {"after", "before"})) ||
            (i + 2 < words.size() && is_one(words[i + 2], {"after", "before"})))
            return true;
    }
    return false;
}

// "make the second clip 2 seconds shorter", "trim a second off the end of the last clip".
bool clip_length(std::string_view p) {
    if (!any(p, {"clip", "clips", "shot"})) return false;
    const bool amount = any(p, {"second", "seconds", "sec", "secs", "a second", "half a second"});
    return amount && (any(p, {"shorter", "longer", "smaller", "lengthen", "extend"}) ||
                      (any(p, {"trim", "cut"}) && has(p, "off")));
}

// "show the title for 5 seconds", "make the title last longer".
bool title_length(std::string_view p) {
    if (!any(p, {"title", "heading"})) return false;
    // "title ko 5 second tak dikhao" reads as "title to 5 seconds show".
    return (any(p, {"show", "keep", "stay", "last"}) && any(p, {"for", "to", "until", "longer", "shorter"}) &&
            any(p, {"second", "seconds", "longer", "shorter"})) ||
           (any(p, {"longer", "shorter"}) && any(p, {"second", "seconds"}));
}

bool music_start(std::string_view p) {
    const auto music = std::ranges::find(request_words::kinds, ClipRole::Music, &request_words::KindWords::role);
    if (!any(p, std::span<const std::string_view>(music->words)) && !has(p, "soundtrack")) return false;
    return any(p, {"move", "shift", "delay", "push", "slide", "drag", "start", "starts", "begin", "begins"}) &&
           any(p, {"later", "after", "from", "at", "to"}) &&
           !any(p,
                {"fade", "mute", "volume", "louder", "quieter", "cut", "trim", "remove", "delete", "add", "playhead"});
}

// "move the title to 5 seconds", "drag the voiceover to 0:10": a clip other than the music put at another
// time along the video; "move the title to the top" is its place on the picture, a step.
bool moved_to_a_time(std::string_view p) {
    return any(p, {"move", "shift", "drag", "slide", "push"}) &&
           any(p, {"title", "text", "caption", "captions", "voiceover", "clip", "sticker", "logo"}) &&
           any(p, {"to", "at"}) && any(p, {"second", "seconds", "sec", "secs"}) &&
           !any(p, {"playhead", "cursor", "top", "bottom", "middle", "center", "centre", "left", "right"});
}

// What no step does, each with what the chat can do instead: the words a request for it holds (any one of
// the first list, with one of the second when it has one) and none of the words that make it a step's.
struct Beyond {
    std::initializer_list<std::string_view> things, verbs, unless;
    std::string_view what, instead;
};

const Beyond beyond[] = {
    {{"person", "people", "guy", "man", "woman", "girl", "boy", "someone", "somebody", "stranger", "object", "car",
      "watermark", "photobomber"},
     {"remove", "erase", "take out", "get rid of", "delete", "cut out", "take"},
     {"clip", "clips", "face", "faces", "noise", "voice", "sound", "audio", "green"},
     "remove a person or a thing from the picture",
     "blur a face, blur the background, or take the green out of a green screen"},
    // Captions in a language are a step; the speech put into one is not, in whichever words it is asked.
    {{"translate", "translation", "dub", "dubbed", "dubbing"},
     {},
     {"caption", "captions", "subtitle", "subtitles"},
     "translate the video",
     "make captions in English or Hindi from the speech"},
    {{"language", "languages"},
     {"change", "switch", "convert", "dub", "translate"},
     {"caption", "captions", "subtitle", "subtitles"},
     "translate the video",
     "make captions in English or Hindi from the speech"},
    // "मेरी आवाज़ को अंग्रेज़ी में बदल दो": a voice changed into a language; a song or a text changed is another ask.
    {{"english", "hindi", "french", "spanish", "german", "arabic", "tamil", "telugu", "bengali", "marathi", "urdu"},
     {"change", "convert"},
     {"caption", "captions", "subtitle", "subtitles", "title", "text", "song", "music", "songs"},
     "translate the video",
     "make captions in English or Hindi from the speech"},
    {{"lyrics"},
     {"change", "replace", "rewrite", "edit"},
     {},
     "change the words of a song",
     "add or swap the music, or mute, fade or change its volume"},
    {{"robot", "robotic", "chipmunk", "deeper", "pitch", "autotune", "helium", "alien", "monster", "reverb",
      "voice changer"},
     // Hindi's "awaaz" is the voice as well as its loudness ("meri awaaz robot jaisi bana do").
     {"voice", "sound", "autotune", "voice changer", "volume", "voiceover"},
     {"music", "song"},
     "change how a voice sounds",
     "clean up a voice, remove noise or echo, or make a voice read your words aloud"},
    {{"fps", "frame rate", "framerate", "frames per second", "24fps", "25fps", "30fps", "50fps", "60fps", "120fps"},
     {},
     {},
     "change the frame rate",
     "export the video in 720p, 1080p or 4K"},
    {{"sticker", "stickers", "gif", "gifs", "emoji", "emojis", "meme"},
     {"add", "put", "insert", "place", "want", "need", "give"},
     {"remove", "delete"},
     "add stickers, GIFs or emoji",
     "add a shape, an arrow or a number card (stickers are on the Stickers page on the left)"},
    {{"split screen", "side by side", "picture in picture", "pip"},
     {},
     {},
     "put videos side by side or one inside another",
     "cut, trim or change the look of a clip, or change the video's frame"},
    {{"sound effect", "sound effects", "sfx", "whoosh", "swoosh", "ding"},
     {"add", "put", "insert", "want", "need", "give"},
     {"remove", "delete", "mute"},
     "add sound effects",
     "add background music, or make a voice read your words aloud"},
    {{"font", "fonts", "typeface"},
     {},
     {"caption", "captions", "subtitle", "subtitles", "size", "bigger", "smaller", "colour", "color", "colours",
      "colors", "brand"},
     "change a title's font",
     "change a title's colour, size, outline, shadow or box, or how it comes in"},
    {{"thumbnail", "hashtags", "hashtag", "script", "description"},
     {"make", "write", "generate", "create", "add", "give", "suggest"},
     {},
     "make thumbnails or write scripts, hashtags or descriptions",
     "edit the video: cut, trim, add captions, titles, music or effects, and export it"},
};

// "record a voiceover", "record my screen": what is recorded is taken from the top bar, not the chat.
bool recording(std::string_view p) {
    return has(p, "record") && any(p, {"voiceover", "voice", "screen", "camera", "webcam", "myself", "me", "audio"});
}

// "post this to instagram", "upload it on youtube", "isko youtube pe daal do": the video put on a site or
// sent to someone, which no step does (export makes the file).
bool posting(std::string_view p) {
    const bool site = any(p, {"youtube", "instagram", "insta", "tiktok", "facebook", "fb", "twitter", "whatsapp",
                              "snapchat", "linkedin", "online", "internet", "my channel", "my story"});
    const bool sent = any(p, {"upload", "post", "share", "publish", "send", "tweet", "bhej", "bhejo", "bhej do",
                              "\u092D\u0947\u091C", "\u092D\u0947\u091C\u094B", "\u0936\u0947\u092F\u0930",
                              "\u0905\u092A\u0932\u094B\u0921", "\u092A\u094B\u0938\u094D\u091F"});
    // "put it on youtube": put or added on or to a site; "make it for youtube", "instagram post ke liye square kar
    // do" is its frame, whatever shape names it.
    const bool put_on = any(p, {"put", "add", "go live"}) && any(p, {"on", "to"});
    // Sent to a person ("send it to my friend", "मेरे दोस्त को भेज दो") or emailed ("ईमेल कर दो"): no site needed.
    const bool to_someone =
        sent && any(p, {"friend", "friends", "mom", "dad", "family", "someone", "somebody", "boss", "client", "dost",
                        "doston", "\u0926\u094B\u0938\u094D\u0924", "\u0926\u094B\u0938\u094D\u0924\u094B\u0902"});
    // Sent to someone of one's own ("मेरे भाई को भेज दो", "send it to my sister"), whoever that is; never a clip sent
    // to a place of the timeline ("send my clip to the back").
    const bool to_mine = sent && has(p, "my") &&
                         !any(p, {"back", "front", "behind", "forward", "layer", "track", "top", "bottom", "timeline"});
    const bool emailed = any(p, {"email it", "email this", "email the", "mail it", "\u0908\u092E\u0947\u0932 make",
                                 "\u0908\u092E\u0947\u0932 \u0915\u0930"});
    return (to_someone || to_mine || emailed || (site && (sent || put_on))) &&
           !any(p, {"format", "size", "frame", "vertical", "horizontal", "square", "landscape", "portrait", "ratio",
                    "export", "save"});
}

// The words of every name the editor's catalogues have for a look put on a clip or between two: the step
// language's lists and the phrases the rules read as one of them, each name cut at its blanks and dashes.
bool catalogue_word(std::string_view word) {
    const auto in_name = [&](std::string_view name) {
        for (std::size_t start = 0; start <= name.size();) {
            const std::size_t end = std::min(name.find_first_of(" -", start), name.size());
            if (name.substr(start, end - start) == word) return true;
            start = end + 1;
        }
        return false;
    };
    for (const ChatList list :
         {ChatList::Effects, ChatList::Transitions, ChatList::Movements, ChatList::Ramps, ChatList::TextAnimations,
          ChatList::TextStyles, ChatList::Shapes, ChatList::Fits, ChatList::TextColours, ChatList::Removable})
        if (std::ranges::any_of(chat_list(list), in_name)) return true;
    for (const auto synonyms : {effect_synonyms(), transition_synonyms(), movement_synonyms(), ramp_synonyms()})
        if (std::ranges::any_of(synonyms, [&](const PhraseSynonym& s) { return in_name(s.phrase) || in_name(s.name); }))
            return true;
    if (std::ranges::any_of(set_settings(), [&](const SetSettingSpec& s) { return in_name(s.name); })) return true;
    // An effect's name said as its adjective ("a glitchy effect") is that name.
    if (effect_said_as_adjective(word)) return true;
    // The looks the rules name ("vintage", "movie") are read, not listed.
    const std::optional<std::vector<ChatStep>> look = chat_rule_parse(fmt::format("give it a {} look", word));
    return look && std::ranges::any_of(*look, [](const ChatStep& s) { return s.a == ChatAction::Look; });
}

// "add a tornado effect", "cube transition daal do": an effect or transition asked by a name none of the
// catalogues has a word of. A name not said ("add an effect") or said by how it should be ("a cool
// transition") is one the writer picks; a word of any catalogue's name may be what the rules missed. A filter
// is the look gallery's, whose names the reading does not have, so it stays the writer's.
bool uncatalogued_look(std::string_view p) {
    static constexpr std::string_view kinds[] = {"effect", "effects", "transition", "transitions"};
    // Words that say which one loosely, or whose it is, not what it is.
    static constexpr std::string_view loose[] = {
        "a",        "an",     "the",   "some",    "any",   "another", "other", "different", "new",     "same",
        "this",     "that",   "these", "those",   "my",    "your",    "its",   "one",       "more",    "few",
        "cool",     "nice",   "good",  "great",   "best",  "better",  "fun",   "funny",     "cute",    "simple",
        "subtle",   "smooth", "fancy", "awesome", "epic",  "random",  "crazy", "trendy",    "viral",   "popular",
        "wala",     "wali",   "vala",  "vali",    "video", "clip",    "clips", "title",     "text",    "caption",
        "captions", "music",  "sound", "audio",   "voice", "picture", "photo", "image",     "light",   "strong",
        "soft",     "big",    "small", "little",  "quick", "slow",    "fast",  "cinematic", "which",   "what",
        "all",      "every",  "koi",   "accha",   "achha", "acha",    "sa",    "si",        "badhiya", "mast"};
    if (!any(p, {"add", "put", "apply", "give", "use", "insert", "want", "need", "laga", "lagao", "daalo", "daal"}) ||
        any(p, {"remove", "delete", "clear", "clean", "off", "undo", "hatao", "hata", "without"}))
        return false;
    const std::vector<std::string_view> words = base::split_white_space(p);
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (std::ranges::find(kinds, words[i]) == std::end(kinds)) continue;
        std::size_t from = i;
        while (
            from > 0 && std::ranges::find(loose, words[from - 1]) == std::end(loose) &&
            !is_one(words[from - 1], {"add", "put",  "apply", "give", "use",  "insert", "want", "need", "in", "on",
                                      "to",  "isme", "ek",    "and",  "with", "of",     "for",  "it",   "me", "some"}))
            --from;
        if (from == i) continue;
        const bool known = std::ranges::any_of(words.begin() + static_cast<std::ptrdiff_t>(from),
                                               words.begin() + static_cast<std::ptrdiff_t>(i),
                                               [](std::string_view w) { return catalogue_word(w); });
        const bool said = std::ranges::all_of(words.begin() + static_cast<std::ptrdiff_t>(from),
                                              words.begin() + static_cast<std::ptrdiff_t>(i), [](std::string_view w) {
                                                  return std::ranges::all_of(
                                                      w, [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
                                              });
        if (!known && said) return true;
    }
    return false;
}

}  // namespace beyond_steps_detail

std::optional<std::string> beyond_steps_reply(std::string_view request) {
    namespace bsd = beyond_steps_detail;
    const std::string p = english_form(request).value_or(prepare_text(request));
    if (chat_rule_words::any(p, std::span<const std::string_view>(chat_rule_words::negation_words)))
        return std::nullopt;
    if (bsd::posting(p))
        return cant_yet_reply("post the video online",
                              "export it as an MP4 file, which you can then upload wherever you like");
    if (bsd::clip_order(p))
        return cant_yet_reply("change the order of the clips",
                              "cut, delete, speed up or change the look of a clip you name (drag a clip along "
                              "the timeline to move it)");
    if (bsd::music_start(p))
        return cant_yet_reply("move the music along the timeline",
                              "fade, mute or change the volume of the music (drag it along its track to start it "
                              "later)");
    if (bsd::stretch_edit(p)) return std::string(bsd::stretch_reply);
    if (bsd::title_length(p)) return std::string(bsd::title_length_reply);
    if (bsd::clip_length(p)) return std::string(bsd::clip_length_reply);
    // How to do it by hand is a question for the help ("how do I add stickers?").
    if (chat_rule_words::any(p, {"how", "where", "why", "what", "whats"})) return std::nullopt;
    if (bsd::moved_to_a_time(p))
        return cant_yet_reply("move a clip along the timeline",
                              "cut, trim, delete or change the look of a clip you name (drag a clip along the "
                              "timeline to move it)");
    if (bsd::uncatalogued_look(p))
        return cant_yet_reply("add an effect or a transition by that name",
                              "add one the Effects page has, for example glitch, VHS or a clock wipe");
    for (const bsd::Beyond& b : bsd::beyond)
        if (chat_rule_words::any(p, b.things) && (b.verbs.size() == 0 || chat_rule_words::any(p, b.verbs)) &&
            !chat_rule_words::any(p, b.unless))
            return cant_yet_reply(b.what, b.instead);
    if (bsd::recording(p))
        return cant_yet_reply("record from the chat",
                              "make a voice read your words aloud (record yourself from the top bar)");
    return std::nullopt;
}

std::string cant_yet_reply(std::string_view what, std::string_view instead) {
    return fmt::format("I can't {} yet, here is what I can do: {}.", what, instead);
}

std::string none_of_the_steps_reply() {
    return cant_yet_reply("do that",
                          "cut, trim, speed up, slow down, mute or fade a clip, change its look or add an effect, add "
                          "captions, titles, transitions or music, and export the video");
}

}  // namespace core
