#pragma once
// The words a typed request is read from, in each of its three languages (English, Hindi in Latin
// letters, Hindi in Devanagari): number words, the places of a clip, every clip, and the direction
// words that carry their step's amount when the request gives none ("faster", "dheere", "धीमा").
// The readers of a request and their tests read the same tables, so a word added here is read and
// tested alike.
//
// Constant data; any thread.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/phrase.hpp"

namespace core {

// What a clip is, in the words a request uses for it.
enum class ClipRole : std::uint8_t { Video, Photo, Music, VoiceOver, Title, Captions, Shape, Bleep, Clip };

}  // namespace core

namespace core::request_words {

// The Hindi words of a number are read as numbers before a unit ("do second") and after a clip
// noun ("clip do"); alone, "do" is a verb and "ek" an article.
struct NumberWord {
    double value;
    std::string_view english;
    std::array<std::string_view, 2> hinglish;
    std::array<std::string_view, 2> devanagari;
};
inline constexpr NumberWord numbers[] = {
    {1, "one", {"ek", ""}, {"\u090F\u0915", ""}},
    {2, "two", {"do", ""}, {"\u0926\u094B", ""}},
    {3, "three", {"teen", "tin"}, {"\u0924\u0940\u0928", ""}},
    {4, "four", {"chaar", "char"}, {"\u091A\u093E\u0930", ""}},
    {5, "five", {"paanch", "panch"}, {"\u092A\u093E\u0902\u091A", "\u092A\u093E\u0901\u091A"}},
    {6, "six", {"chhe", "chhah"}, {"\u091B\u0939", ""}},
    {7, "seven", {"saat", ""}, {"\u0938\u093E\u0924", ""}},
    {8, "eight", {"aath", ""}, {"\u0906\u0920", ""}},
    {9, "nine", {"nau", ""}, {"\u0928\u094C", ""}},
    {10, "ten", {"das", ""}, {"\u0926\u0938", ""}},
    {15, "fifteen", {"pandrah", ""}, {"\u092A\u0902\u0926\u094D\u0930\u0939", ""}},
    {20, "twenty", {"bees", ""}, {"\u092C\u0940\u0938", ""}},
    {30, "thirty", {"tees", ""}, {"\u0924\u0940\u0938", ""}},
    {1.5, "", {"dedh", ""}, {"\u0921\u0947\u0922\u093C", ""}},
    {2.5, "", {"dhai", "dhaai"}, {"\u0922\u093E\u0908", ""}},
    // A quarter more than one, in Devanagari ("सवा गुना").
    {1.25, "", {"", ""}, {"\u0938\u0935\u093E", ""}},
};

// A clip's place, as each language first writes it (the readers know more spellings).
struct PlaceWord {
    double n;
    std::string_view english;
    std::string_view digits;
    std::string_view hinglish;
    std::string_view devanagari;
};
inline constexpr PlaceWord places[] = {
    {1, "first", "1st", "pehli", "\u092A\u0939\u0932\u0940"},
    {2, "second", "2nd", "dusri", "\u0926\u0942\u0938\u0930\u0940"},
    {3, "third", "3rd", "teesri", "\u0924\u0940\u0938\u0930\u0940"},
    {4, "fourth", "4th", "chauthi", "\u091A\u094C\u0925\u0940"},
};

// The words that join places into a list ("clips 1 and 4", "pehla aur teesra clip") or a run of
// them ("clips 2 to 4", "2 se 4 tak"), and the middle clip.
inline constexpr std::string_view list_joiners[] = {"and", "plus", "aur", "\u0914\u0930"};
inline constexpr std::string_view run_joiners[] = {"to", "through", "till", "until", "se", "\u0938\u0947"};
// What leaves clips out of every clip ("every clip except the first", "pehli clip ke alawa sab
// clips"): the English words the other languages read as.
inline constexpr std::string_view except_words[] = {"except", "but", "apart from", "other than"};
inline constexpr std::string_view middle_words[] = {"middle", "beech", "beech wali", "\u092C\u0940\u091A"};

// The clip noun and the word "number" written between a count and it ("teen number clip").
inline constexpr std::string_view clip_nouns[] = {"clip", "shot", "\u0915\u094D\u0932\u093F\u092A"};
inline constexpr std::string_view number_nouns[] = {"number", "no", "\u0928\u0902\u092C\u0930"};

// Every piece of the video.
inline constexpr std::string_view every_english[] = {"every clip", "all clips", "each clip", "all the clips"};
inline constexpr std::string_view every_hinglish[] = {"har clip", "sabhi clips", "sab clips", "saari clips"};
inline constexpr std::string_view every_devanagari[] = {"\u0939\u0930 \u0915\u094D\u0932\u093F\u092A",
                                                        "\u0938\u092D\u0940 \u0915\u094D\u0932\u093F\u092A"};

// A direction with no amount takes its step's usual amount: twice or half the speed, half as loud
// again or half as loud.
struct DirectionWord {
    ChatAction action;
    double amount;
    std::array<std::string_view, 5> english;
    std::array<std::string_view, 3> hinglish;
    std::array<std::string_view, 3> devanagari;
};
inline constexpr DirectionWord directions[] = {
    {ChatAction::Speed,
     2.0,
     {"faster", "quicker", "speed up", "speed it up", ""},
     {"tez", "tej", ""},
     {"\u0924\u0947\u091C\u093C", "\u0924\u0947\u091C", ""}},
    {ChatAction::Speed,
     0.5,
     {"slower", "slow down", "slow it down", "", ""},
     {"dheema", "dheere", "dheemi"},
     {"\u0927\u0940\u092E\u093E", "\u0927\u0940\u0930\u0947", ""}},
    {ChatAction::Volume,
     150.0,
     {"louder", "turn up", "turn it up", "turn the volume up", ""},
     {"awaaz zyada", "awaaz badhao", ""},
     {"\u0906\u0935\u093E\u091C\u093C \u092C\u0922\u093C\u093E\u0913", "", ""}},
    {ChatAction::Volume,
     50.0,
     {"quieter", "turn down", "turn it down", "softer", "turn the volume down"},
     {"awaaz kam", "volume kam", ""},
     {"\u0906\u0935\u093E\u091C\u093C \u0915\u092E", "", ""}},
};

// A zoom said as its verb, with a clip or alone ("zoom out", "zoom in karo"): the zoom movement of that
// name on the clip.
struct ZoomWord {
    std::string_view english;
    std::array<std::string_view, 1> hinglish;
    std::array<std::string_view, 1> devanagari;
};
inline constexpr ZoomWord zooms[] = {
    {"zoom in", {"zoom in"}, {"\u091C\u093C\u0942\u092E \u0907\u0928"}},
    {"zoom out", {"zoom out"}, {"\u091C\u093C\u0942\u092E \u0906\u0909\u091F"}},
};

// New words for the title ("title mein 'Hello' likho", "\u091F\u093E\u0907\u091F\u0932 \u092E\u0947\u0902 'Hello'
// \u0932\u093F\u0916\u094B"): the title noun, the postposition after it and the verb of writing, the words between them
// as typed. They read as the English "change the title to 'Hello'".
inline constexpr std::string_view title_nouns[] = {"title", "heading", "\u091F\u093E\u0907\u091F\u0932",
                                                   "\u0936\u0940\u0930\u094D\u0937\u0915"};
inline constexpr std::string_view title_postpositions[] = {
    "mein", "me", "pe", "par", "ko", "\u092E\u0947\u0902", "\u092A\u0930", "\u0915\u094B", "\u092A\u0947"};
inline constexpr std::string_view write_verbs[] = {"likho",
                                                   "likh do",
                                                   "likhiye",
                                                   "likh dijiye",
                                                   "\u0932\u093F\u0916\u094B",
                                                   "\u0932\u093F\u0916 \u0926\u094B",
                                                   "\u0932\u093F\u0916\u093F\u090F"};

// Brighter and darker: the exposure changed from what the clip has.
struct ToneWord {
    std::array<std::string_view, 4> english;
    std::array<std::string_view, 4> hinglish;
    std::array<std::string_view, 2> devanagari;
};
inline constexpr ToneWord brightness_words[] = {
    {{"brighter", "brighten", "lighter", "lighten"},
     {"roshni badhao", "roshni zyada", "chamak badhao", "chamak zyada"},
     {"\u091A\u092E\u0915 \u092C\u0922\u093C\u093E\u0913",
      "\u0930\u094B\u0936\u0928\u0940 \u092C\u0922\u093C\u093E\u0913"}},
    {{"darker", "darken", "dimmer", ""},
     {"roshni kam", "chamak kam", "andhera", ""},
     {"\u091A\u092E\u0915 \u0915\u092E", "\u0930\u094B\u0936\u0928\u0940 \u0915\u092E"}},
};

// A look setting said with a direction: the words that raise it and the words that lower it, and the
// setting's own names, which take "more", "increase", "lower" and the like ("reduce the contrast").
struct SettingDirectionWords {
    std::string_view setting;
    std::array<std::string_view, 3> names;
    std::array<std::string_view, 6> up, down;
};
inline constexpr SettingDirectionWords setting_directions[] = {
    {"contrast", {"contrast"}, {"punchier"}, {"flatter"}},
    {"saturation",
     {"saturation"},
     {"more vivid", "more saturated", "more colourful", "more colorful", "more vibrant", "saturate"},
     {"less vivid", "less saturated", "less colourful", "less colorful", "desaturate", "duller"}},
    {"warmth", {"warmth", "temperature"}, {"warmer"}, {"cooler", "colder"}},
    {"opacity",
     {"opacity"},
     {"less transparent", "more opaque", "less see through"},
     {"more transparent", "less opaque", "more see through"}},
    {"size",
     {"size", "scale"},
     {"bigger", "larger", "zoom in more", "scale up", "scale it up", "enlarge"},
     {"smaller", "zoom out more", "scale down", "scale it down", "shrink"}},
    {"exposure", {"exposure", "brightness"}, {}, {}},
    {"highlights", {"highlights"}, {}, {}},
    {"shadows", {"shadows"}, {}, {}},
    {"tint", {"tint"}, {}, {}},
    {"vignette", {"vignette"}, {}, {}},
    {"grain", {"grain"}, {}, {}},
    {"glow", {"glow"}, {}, {}},
};

// Words that say a length is the whole video's ("under 15 seconds", "30 seconds total", "the whole
// thing"), so a length said with them is the video made that long.
inline constexpr std::string_view whole_length_words[] = {
    "under",       "less than", "no longer than", "at most",    "shorter than", "whole thing",
    "whole video", "total",     "overall",        "altogether", "need it",      "want it",
    "get it",      "keep it",   "in total",       "max",        "maximum",      "version"};

// What a clip is, by the words people use for it in each language; the first is the English word.
// The whole video cut or trimmed to a length ("trim the video to 45 seconds", "cut my video down to a minute").
inline constexpr std::string_view video_cut_to_words[] = {
    "trim the video to", "cut the video to", "trim the video down to", "cut the video down to",
    "trim my video to",  "cut my video to",  "trim my video down to",  "cut my video down to"};

struct KindWords {
    ClipRole role;
    std::array<std::string_view, 12> words;
};
inline constexpr KindWords kinds[] = {
    {ClipRole::Title,
     {"title", "titles", "heading", "the text", "\u091F\u093E\u0907\u091F\u0932",
      "\u0936\u0940\u0930\u094D\u0937\u0915"}},
    {ClipRole::Music,
     {"music", "song", "gaana", "gana", "gaane", "gane", "\u0917\u093E\u0928\u093E", "\u0917\u093E\u0928\u0947",
      "\u0938\u0902\u0917\u0940\u0924", "\u092E\u094D\u092F\u0942\u091C\u093F\u0915",
      "\u092E\u094D\u092F\u0942\u095B\u093F\u0915"}},
    {ClipRole::Captions,
     {"caption", "captions", "subtitle", "subtitles", "\u0915\u0948\u092A\u094D\u0936\u0928",
      "\u0938\u092C\u091F\u093E\u0907\u091F\u0932", "subs"}},
    {ClipRole::VoiceOver,
     {"voiceover", "voice over", "voice-over", "narration", "\u0935\u0949\u0907\u0938\u0913\u0935\u0930",
      "\u0935\u0949\u0907\u0938 \u0913\u0935\u0930", "vo", "\u0935\u0949\u092F\u0938\u0913\u0935\u0930",
      // The person's own voice is the voice they laid over the video.
      "my voice", "the voice"}},
};

// A clip's or the title's length changed by an amount ("2 seconds shorter", "3 second lamba",
// "trim a second off the end"), or set to one ("show the title for 5 seconds", "5 second tak
// dikhao"): the direction, its words in each language, and the English words the other languages
// read as ("chhota" reads as "smaller", which with seconds means shorter).
struct LengthWord {
    int sign;
    std::array<std::string_view, 4> english;
    std::array<std::string_view, 3> hinglish;
    std::array<std::string_view, 2> devanagari;
};
inline constexpr LengthWord length_words[] = {
    {-1,
     {"shorter", "smaller", "", ""},
     {"chhota", "chhoti", "chota"},
     {"\u091B\u094B\u091F\u093E", "\u091B\u094B\u091F\u0940"}},
    {1,
     {"longer", "lengthen", "extend", ""},
     {"lamba", "lambi", "lambe"},
     {"\u0932\u0902\u092C\u093E", "\u0932\u0902\u092C\u0940"}},
};
// Taken off an edge ("trim a second off the end", "cut 2 seconds off the start"); the words of the
// clip's start, its end being the edge when none is said.
inline constexpr std::string_view length_off_verbs[] = {"trim", "cut", "take", "shave", "chop", "remove", "delete"};
inline constexpr std::string_view start_edge_words[] = {"start", "beginning", "front"};
// Shown or kept for a length ("show the title for 5 seconds", "keep the first clip 5 seconds long").
inline constexpr std::string_view length_for_verbs[] = {"show", "keep", "stay"};

// The text colours in the other languages' words ("neela", "\u0928\u0940\u0932\u093E"): each reads as the colour
// the step language names.
struct ColourWord {
    std::string_view name;
    std::array<std::string_view, 4> hinglish;
    std::array<std::string_view, 3> devanagari;
};
inline constexpr ColourWord colour_words[] = {
    {"white", {"safed", "safaid", "", ""}, {"\u0938\u092B\u093C\u0947\u0926", "\u0938\u092B\u0947\u0926", ""}},
    {"black",
     {"kaala", "kala", "kaali", "kali"},
     {"\u0915\u093E\u0932\u093E", "\u0915\u093E\u0932\u0940", "\u0915\u093E\u0932\u0947"}},
    {"red", {"laal", "lal", "", ""}, {"\u0932\u093E\u0932", "", ""}},
    {"orange", {"narangi", "naranji", "", ""}, {"\u0928\u093E\u0930\u0902\u0917\u0940", "", ""}},
    {"yellow",
     {"peela", "pila", "peeli", "pile"},
     {"\u092A\u0940\u0932\u093E", "\u092A\u0940\u0932\u0940", "\u092A\u0940\u0932\u0947"}},
    {"green", {"hara", "hari", "hare", ""}, {"\u0939\u0930\u093E", "\u0939\u0930\u0940", "\u0939\u0930\u0947"}},
    {"blue",
     {"neela", "nila", "neeli", "neele"},
     {"\u0928\u0940\u0932\u093E", "\u0928\u0940\u0932\u0940", "\u0928\u0940\u0932\u0947"}},
    {"purple",
     {"baingani", "jamuni", "", ""},
     {"\u092C\u0948\u0902\u0917\u0928\u0940", "\u091C\u093E\u092E\u0941\u0928\u0940", ""}},
    {"pink", {"gulabi", "", "", ""}, {"\u0917\u0941\u0932\u093E\u092C\u0940", "", ""}},
    {"grey", {"sleti", "", "", ""}, {"\u0938\u094D\u0932\u0947\u091F\u0940", "", ""}},
    {"gold",
     {"sunehra", "sunehri", "sunehre", ""},
     {"\u0938\u0941\u0928\u0939\u0930\u093E", "\u0938\u0941\u0928\u0939\u0930\u0940", ""}},
};

// The joiner of two clauses.
inline constexpr std::string_view and_english = "and";
inline constexpr std::string_view and_hinglish = "aur";
inline constexpr std::string_view and_devanagari = "\u0914\u0930";

}  // namespace core::request_words
