/*
 * Decides whether a clause of a chat message talks about a given setting, animation, text style or
 * colour, using fixed tables of everyday words. The caller supplies both the clause and the
 * candidate name, and gets back only yes or no, so one clause can match several candidates. The
 * tables are constant and nothing is remembered between calls, so the questions can be asked in
 * any order. A separate table of shape phrases is handed out whole for other code to search.
 */
#include <algorithm>

#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"

namespace core {

namespace chat_mentions_detail {

using namespace chat_rule_words;

constexpr PhraseSynonym shape_synonym_rows[] = {
    {"rectangle", "box"},          {"square", "box"},          {"rounded box", "rbox"},
    {"rounded rectangle", "rbox"}, {"double arrow", "double"}, {"two way arrow", "double"},
    {"curved arrow", "curve"},     {"dashed line", "dashed"},  {"highlight circle", "hcircle"},
    {"highlight box", "hbox"},     {"underline", "underline"}, {"price", "money"}};

struct NamedWords {
    std::string_view name;
    Words words;
};

}  // namespace chat_mentions_detail

using namespace chat_mentions_detail;

// The span points into a constexpr array with static storage, so it stays valid for the whole run
// and callers need not copy it.
std::span<const PhraseSynonym> shape_synonyms() noexcept { return shape_synonym_rows; }

// Tries the setting's own name first, then its everyday words. Yes means the topic came up, not
// which way to change it: "brighter" and "darker" both match exposure. Words may be shared, so
// "bigger" matches size and text-size, and "crop" matches all four crop sides; the caller has to
// choose between them.
bool mentions_setting(std::string_view clause, std::string_view setting) {
    std::string spaced(setting);
    // Setting names are hyphenated but people type spaces, so "text-size" is looked for as "text
    // size". The table below is still matched against the hyphenated original.
    std::ranges::replace(spaced, '-', ' ');
    if (has_word(clause, spaced)) return true;
    static const NamedWords setting_words[] = {
        {"exposure",
         {"brightness", "bright", "brighter", "brighten", "darker", "darken", "dark", "dimmer", "dim", "light",
          "lighter", "lighten"}},
        {"saturation",
         {"colourful", "colorful", "vivid", "vibrant", "saturated", "saturate", "desaturate", "duller", "colour",
          "color", "grey", "gray"}},
        {"warmth", {"warmer", "cooler", "colder", "warm", "cool", "temperature"}},
        {"opacity", {"transparent", "transparency", "see through", "opaque"}},
        {"contrast", {"punchier", "flatter"}},
        {"rotation", {"rotate", "turn", "tilt", "angle", "upside down"}},
        {"size", {"zoom", "bigger", "smaller", "scale", "larger", "shrink", "enlarge"}},
        {"text-size", {"bigger", "smaller", "larger", "font", "shrink", "enlarge", "size"}},
        {"position-x", {"left", "right"}},
        {"position-y", {"up", "down"}},
        {"volume", {"louder", "quieter"}},
        // The setting's own extra words.
        {"crop-top", {"crop", "cut off"}},
        {"crop-left", {"crop", "cut off"}},
        {"crop-right", {"crop", "cut off"}},
        {"crop-bottom", {"crop", "cut off"}},
        {"position-x", {"position", "move"}},
        {"position-y", {"position", "move"}},
        {"text-position", {"text", "title", "caption", "captions"}},
        {"voice-strength", {"voice", "noise"}},
        {"fade-in-seconds", {"fade in"}},
        {"fade-out-seconds", {"fade out"}},
        {"filter-strength", {"filter"}},
        {"effect-strength", {"effect"}},
    };
    // The search must go on after a row whose name fits but whose words don't, because position-x
    // and position-y have two rows each. For position-x, "move it" fails on left/right and matches
    // only in the later row.
    for (const NamedWords& row : setting_words)
        if (row.name == setting && any(clause, row.words)) return true;
    return false;
}

bool mentions_animation(std::string_view clause, std::string_view label) {
    if (has_word(clause, label)) return true;
    static const NamedWords other_words[] = {
        {"pop", {"pops", "popping"}},
        {"none", {"no animation", "stop animating", "plain"}},
        {"fade", {"fades", "fading"}},
        {"slide", {"slide in", "slides"}},
        {"blur in", {"blur"}},
        {"draws on", {"draw", "draws"}},
        {"rolls up", {"roll up"}},
        {"words pop", {"pop words", "words popping"}},
        {"from left", {"slide from the left", "from the left"}},
        {"from right", {"slide from the right", "from the right"}},
        {"letters pop", {"pop letters"}},
        {"word by word", {"one word at a time", "words appear"}},
        {"letters rise", {"rise", "letters float"}},
    };
    // Unlike the settings loop, the first row with this label decides the answer, so extra words
    // belong in the existing row; a second row for the same label would never be reached.
    for (const NamedWords& row : other_words)
        if (row.name == label) return any(clause, row.words);
    return false;
}

// Opposite styles such as box and no-box share the same words, so "remove the background" matches
// both and the caller must work out on or off. The style name itself isn't tried, which is why
// "box" appears in its own row. An unlisted style gives false.
bool mentions_text_style(std::string_view clause, std::string_view style) {
    static const NamedWords style_words[] = {
        {"box", {"box", "background", "backdrop"}},
        {"no-box", {"box", "background", "backdrop"}},
        {"shadow", {"shadow"}},
        {"no-shadow", {"shadow"}},
        {"outline", {"outline", "border", "stroke"}},
        {"no-outline", {"outline", "border", "stroke"}},
        {"uppercase",
         {"uppercase", "upper case", "capitals", "all caps", "capital letters", "caps", "capitalize", "capitalise"}},
        {"normal-case", {"lowercase", "lower case", "normal case", "small letters"}},
    };
    for (const NamedWords& row : style_words)
        if (row.name == style) return any(clause, row.words);
    return false;
}

bool has_colour_word(std::string_view clause, std::string_view colour) {
    // An empty colour names nothing, so it is answered before any word search.
    if (colour.empty()) return false;
    if (has_word(clause, colour)) return true;
    static constexpr std::pair<std::string_view, std::string_view> second_words[] = {
        {"yellow", "golden"}, {"grey", "gray"}, {"gold", "golden"}, {"teal", "turquoise"}};
    // "golden" is listed for both yellow and gold, so "make it golden" is a yes for either colour.
    for (auto [name, word] : second_words)
        if (name == colour && has(clause, word)) return true;
    return false;
}

}  // namespace core
