/*
 * Defines what a chat step may say and turns text into checked steps. chat_parse_steps finds the
 * JSON in a reply, reads its steps and passes each through chat_step_valid, which relies on the
 * word lists, the settings table and the small parsers for ranges and animations.
 * check_agent_steps then answers a separate question: whether a group of steps is refused, needs
 * approval or can go ahead. The remaining functions pull numbers and quoted wording out of plain
 * sentences. The tables are constant, so the spans and pointers handed out stay valid for the
 * whole run.
 */
#include "core/chat.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/unicode.hpp"
#include "core/motion/text_helpers.hpp"
#include "core/passes/assistant_text.hpp"

namespace core {

namespace chat_detail {

constexpr std::string_view ramps[] = {"hero", "slow-fast", "fast-slow", "bullet", "montage", "flash-in", "flash-out"};
// The names from the transition table in core/browse_lists.cpp, lower-cased, in the same order and
// without None. They keep their blanks, so "cross zoom" is accepted and "cross-zoom" is not.
constexpr std::string_view transitions[] = {
    "fade",      "dissolve",   "slide",     "wipe",   "zoom",      "blur",     "flash",      "whip",
    "spin",      "cross zoom", "spin blur", "glitch", "rgb split", "cover",    "slide over", "squeeze",
    "circle",    "clock wipe", "blinds",    "doors",  "diagonal",  "pixelate", "shake",      "light leak",
    "film burn", "heartbeat",  "tv off",    "rewind", "film roll", "heart",    "star",       "flashback",
    "slices",    "iris",       "roll",      "offset", "spyglass"};
constexpr std::string_view effects[] = {"glitch",
                                        "vhs",
                                        "camera-shake",
                                        "light-leak",
                                        "old-film",
                                        "rgb-split",
                                        "zoom-blur",
                                        "sparkle",
                                        "film-burn",
                                        "old-tv",
                                        "chromatic-aberration",
                                        "ghost",
                                        "heartbeat",
                                        "blur-pulse",
                                        "bw-flash",
                                        "strobe",
                                        "rain",
                                        "snow",
                                        "neon-glow",
                                        "duotone",
                                        "posterize",
                                        "pixelate",
                                        "mirror",
                                        "mirror-four",
                                        "lightning",
                                        "electric-sparks",
                                        "embers",
                                        "smoke",
                                        "energy-ring",
                                        "magic-particles",
                                        "rewind",
                                        "fisheye",
                                        "squish",
                                        "speed-lines",
                                        "lens-streak",
                                        "dream-glow",
                                        "cinema-bars",
                                        "vertigo"};
constexpr std::string_view movements[] = {
    "zoom-in", "zoom-out", "pan-left", "pan-right", "pop-in", "slide-in-left", "slide-in-right", "slide-in-up",
    "drop-in", "spin-in",  "punch-in", "bounce",    "pulse",  "spin",          "wiggle",         "float"};
// What a Remove step can take away. These are groups, not single names: "effect" is listed here,
// "vhs" is not.
constexpr std::string_view removable[] = {"effect", "transition", "look", "movement",
                                          "mask",   "speed-ramp", "crop", "cinematic"};
// "clip" is the one selector that also needs a number; chat_step_valid checks it.
constexpr std::string_view selectors[] = {"clip", "first", "last", "next", "previous", "all", "none", "playhead"};
constexpr std::string_view zoom_areas[] = {"center",   "left",      "right",       "top",         "bottom",
                                           "top-left", "top-right", "bottom-left", "bottom-right"};
constexpr std::string_view shapes[] = {"box",   "rbox",      "circle", "pill",   "triangle", "diamond", "star",
                                       "badge", "line",      "arrow",  "double", "curve",    "dashed",  "hcircle",
                                       "hbox",  "underline", "number", "money",  "percent"};
constexpr std::string_view track_actions[] = {"mute", "unmute", "lock", "unlock", "hide", "show"};
constexpr std::string_view track_kinds[] = {"video", "audio", "text"};
constexpr std::string_view text_styles[] = {"uppercase", "normal-case", "outline", "no-outline",
                                            "shadow",    "no-shadow",   "box",     "no-box"};
constexpr std::string_view text_animations[] = {"none",         "fade",      "pop",        "words pop",  "letters pop",
                                                "slide",        "from left", "from right", "typewriter", "word by word",
                                                "letters rise", "bounce",    "drop",       "zoom",       "blur in",
                                                "wipe",         "draws on",  "glitch",     "rolls up"};
constexpr std::string_view fits[] = {"fill", "fit", "blur"};

constexpr TextColour colours[] = {{"white", "#ffffff"},  {"black", "#000000"},  {"red", "#ef4444"},
                                  {"orange", "#f97316"}, {"yellow", "#facc15"}, {"green", "#22c55e"},
                                  {"blue", "#3b82f6"},   {"purple", "#a855f7"}, {"pink", "#ec4899"},
                                  {"grey", "#9ca3af"},   {"gold", "#f2c933"},   {"teal", "#14b8a6"}};
// The names of the colours table once more, because chat_list hands out spans of plain names. A
// colour added to one has to be added to the other: the step check reads the colours table, while
// the TextColours list comes from here.
constexpr std::string_view colour_names[] = {"white", "black",  "red",  "orange", "yellow", "green",
                                             "blue",  "purple", "pink", "grey",   "gold",   "teal"};

// Name, lowest value, highest value and a hint on the unit. Both ends are allowed.
// check_animate_spec depends on the entries "size", "opacity" and "rotation" being present.
constexpr SetSettingSpec settings[] = {
    {"position-x", 0, 100, "percent from the left"},
    {"position-y", 0, 100, "percent from the top"},
    {"size", 25, 400, "percent of normal size"},
    {"opacity", 0, 100, "percent"},
    {"rotation", -180, 180, "degrees"},
    {"crop-left", 0, 45, "percent cut off"},
    {"crop-right", 0, 45, "percent cut off"},
    {"crop-top", 0, 45, "percent cut off"},
    {"crop-bottom", 0, 45, "percent cut off"},
    {"exposure", -100, 100, "brighter or darker"},
    {"contrast", -100, 100, "less or more"},
    {"highlights", -100, 100, "less or more"},
    {"shadows", -100, 100, "less or more"},
    {"saturation", -100, 100, "colour: grey or vivid"},
    {"warmth", -100, 100, "cooler or warmer"},
    {"tint", -100, 100, "green or magenta"},
    {"fade", 0, 100, "faded film look"},
    {"vignette", 0, 100, "dark corners"},
    {"grain", 0, 100, "film grain"},
    {"glow", 0, 100, "glow"},
    {"filter-strength", 0, 100, "how strong the filter is"},
    {"effect-strength", 0, 100, "how strong the video effect is"},
    {"voice-strength", 0, 99, "how much clean-up of the voice"},
    {"text-position", 5, 95, "percent from the top"},
    {"text-size", 20, 300, "percent of the usual size of the picked title or captions"},
    {"fade-in-seconds", 0, 3, "seconds"},
    {"fade-out-seconds", 0, 3, "seconds"},
    {"volume", 0, 200, "percent"},
    {"speed", 10, 400, "percent of normal speed"},
};

// A number in the usual decimal notation; the words for infinity and not-a-number read too.
std::optional<double> read_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view body = text;
    if (body.front() == '+') body.remove_prefix(1);  // from_chars takes no plus sign
    // Refuses a lone plus sign and doubled signs such as "++5" and "+-5", which would otherwise
    // pass once the first plus is gone.
    if (body.empty() || body.front() == '+' || (body.front() == '-' && text.front() == '+')) return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    // The number has to fill the whole text, so "12px" is refused. This comes before the range
    // check so that a huge number with trailing text is refused too instead of read as infinity.
    if (end != body.data() + body.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, as a float reader rounds.
        const bool tiny = body.find_first_of("eE") != std::string_view::npos &&
                          body.find('-', body.find_first_of("eE")) != std::string_view::npos;
        const bool negative = body.front() == '-';
        // A minus after the exponent letter marks a value too small to hold: "1e-400" gives 0 and
        // "-1e-400" gives minus zero, while "1e400" goes on to infinity.
        if (tiny) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc()) return std::nullopt;
    return v;
}

// True for infinity as well, so callers also need an upper limit. NaN is not whole, because it
// never equals itself.
bool whole(double v) { return std::trunc(v) == v; }

}  // namespace chat_detail

// The spans look straight into the constant arrays; nothing is copied.
std::span<const std::string_view> chat_list(ChatList list) noexcept {
    using namespace chat_detail;
    switch (list) {
    case ChatList::Ramps: return ramps;
    case ChatList::Transitions: return transitions;
    case ChatList::Effects: return effects;
    case ChatList::Movements: return movements;
    case ChatList::Removable: return removable;
    case ChatList::Selectors: return selectors;
    case ChatList::ZoomAreas: return zoom_areas;
    case ChatList::Shapes: return shapes;
    case ChatList::TrackActions: return track_actions;
    case ChatList::TrackKinds: return track_kinds;
    case ChatList::TextStyles: return text_styles;
    case ChatList::TextAnimations: return text_animations;
    case ChatList::Fits: return fits;
    case ChatList::TextColours: return colour_names;
    }
    // A number outside the enum gives an empty list, so is_one_of then finds nothing.
    return {};
}

// Compares exactly, including case and inner blanks. Text typed by a person has to be lower-cased
// and trimmed beforehand.
bool is_one_of(ChatList list, std::string_view text) noexcept {
    const auto names = chat_list(list);
    return std::find(names.begin(), names.end(), text) != names.end();
}

std::span<const TextColour> text_colours() noexcept { return chat_detail::colours; }

// Takes names only; a hex code such as "#ffffff" finds nothing.
std::optional<std::string_view> text_colour_hex(std::string_view name) noexcept {
    for (const TextColour& c : chat_detail::colours)
        if (c.name == name) return c.hex;
    return std::nullopt;
}

std::span<const SetSettingSpec> set_settings() noexcept { return chat_detail::settings; }

// Returns a pointer into the constant table, or null for an unknown name.
const SetSettingSpec* find_set_setting(std::string_view name) noexcept {
    for (const SetSettingSpec& s : chat_detail::settings)
        if (s.name == name) return &s;
    return nullptr;
}

std::optional<SettingRange> set_setting_range(std::string_view name) noexcept {
    if (const SetSettingSpec* s = find_set_setting(name)) return SettingRange{s->min, s->max};
    return std::nullopt;
}

std::vector<std::string> chat_action_names() {
    std::vector<std::string> out;
    out.reserve(chat_action_count);
    // Counts through the enum values from 0, so they have to run without gaps up to
    // chat_action_count. Each name's position in the result equals its enum value.
    for (std::size_t i = 0; i < chat_action_count; ++i) out.emplace_back(chat_action_name(static_cast<ChatAction>(i)));
    return out;
}

// ---------------------------------------------------------------------------------------------

std::optional<double> parse_step_time_text(std::string_view text) {
    // Reads seconds, with or without a trailing "s", or minutes and seconds around a colon. "12 s"
    // gives 12 and "1:30" gives 1 * 60 + 30 = 90. No limits are applied and infinity can come out,
    // so callers check the range themselves.
    std::string_view t = base::trim_white_space(text);
    while (!t.empty() && t.back() == 's') t.remove_suffix(1);
    // Trimmed a second time because taking the "s" off "12 s" leaves a blank at the end.
    t = base::trim_white_space(t);
    // Splits at the first colon. In "1:02:03" the second part is "02:03", which is no number, so
    // hours are not understood.
    if (const auto colon = t.find(':'); colon != std::string_view::npos) {
        auto m = chat_detail::read_number(base::trim_white_space(t.substr(0, colon)));
        auto s = chat_detail::read_number(base::trim_white_space(t.substr(colon + 1)));
        if (!m || !s) return std::nullopt;
        return *m * 60.0 + *s;
    }
    return chat_detail::read_number(t);
}

// Understands "last 5s" as the final 5 seconds and "0:10-0:20" as the span from 10 to 20. Whatever
// else comes in ends as RangeInvalid, which chat_step_valid tests for.
ChatRange parse_range_text(std::string_view text) {
    const std::string lower = base::to_lower(base::trim_white_space(text));
    const std::string_view t = lower;
    if (t.starts_with("last ")) {
        auto n = parse_step_time_text(t.substr(5));
        // Zero, negative and endless lengths are refused; the longest is 36000 seconds, ten hours.
        if (n && std::isfinite(*n) && *n > 0 && *n <= 36000) return RangeLast{*n};
        return RangeInvalid{};
    }
    // The first dash separates the two times. A text that begins with a dash has an empty start,
    // which is no number, so the range is invalid.
    const auto dash = t.find('-');
    if (dash == std::string_view::npos) return RangeInvalid{};
    auto a = parse_step_time_text(t.substr(0, dash));
    auto b = parse_step_time_text(t.substr(dash + 1));
    if (!a || !b) return RangeInvalid{};
    double start = *a;
    // The end must lie after the start, so "5-5" is refused. Written as a negated less-than, the
    // test would also refuse NaN.
    if (!std::isfinite(start) || start < 0 || !std::isfinite(*b) || !(start < *b) || *b > 360000) return RangeInvalid{};
    if (start == 0) start = 0.0;  // minus zero counts as zero
    return RangeSpan{start, *b};
}

// Expects property, start and end with exactly two bars between them: "size|100|150" animates size
// from 100 to 150. Blanks around the numbers are ignored, but the property has to match exactly.
std::optional<AnimateSpec> check_animate_spec(std::string_view text) {
    if (std::count(text.begin(), text.end(), '|') != 2) return std::nullopt;
    const auto first = text.find('|');
    const auto second = text.find('|', first + 1);
    const std::string_view property = text.substr(0, first);
    if (property != "size" && property != "opacity" && property != "rotation") return std::nullopt;
    auto from = chat_detail::read_number(base::trim_white_space(text.substr(first + 1, second - first - 1)));
    auto to = chat_detail::read_number(base::trim_white_space(text.substr(second + 1)));
    if (!from || !to) return std::nullopt;
    // Used without a test for absence, because the three names let through above all have an entry
    // in the settings table. Another property allowed there needs an entry too.
    const auto range = set_setting_range(property);
    // Asks for both values to be inside the range and negates the result, so NaN, which fails each
    // comparison, is refused as well.
    if (!(range->min <= *from && *from <= range->max && range->min <= *to && *to <= range->max)) return std::nullopt;
    // An animation that ends where it starts is refused, as there would be nothing to see.
    if (!(std::fabs(*from - *to) > std::numeric_limits<double>::epsilon())) return std::nullopt;
    return AnimateSpec{property, *from, *to};
}

// Checks the word and the number of a step against what its action needs. Parts an action does not
// use are not looked at: a stray number on a Fit step does no harm.
bool chat_step_valid(const ChatStep& step) {
    const std::string_view s = step.s;
    const std::optional<double>& v = step.v;
    switch (step.a) {
    case ChatAction::Ramp: return is_one_of(ChatList::Ramps, s);
    case ChatAction::Set: {
        const auto range = set_setting_range(s);
        // A missing number fails just like one outside the range: "opacity" with 150 or with no
        // value is refused, while 0 and 100 pass.
        return range && v && range->min <= *v && *v <= range->max;
    }
    case ChatAction::Remove: return is_one_of(ChatList::Removable, s);
    case ChatAction::Fit: return is_one_of(ChatList::Fits, s);
    case ChatAction::SplitAt:
    // A time in seconds from 0 up to, but not including, 86400, one day. It is not compared with
    // the length of the project here.
    case ChatAction::GoTo: return v && *v >= 0 && *v < 86400;
    case ChatAction::TextStyle: return is_one_of(ChatList::TextStyles, s);
    case ChatAction::TextColour: return text_colour_hex(s).has_value();
    case ChatAction::TextAnimation:
    case ChatAction::TextAnimationOut:
    case ChatAction::CaptionAnimation: return is_one_of(ChatList::TextAnimations, s);
    case ChatAction::Animate: return check_animate_spec(s).has_value();
    case ChatAction::Select:
        if (!is_one_of(ChatList::Selectors, s)) return false;
        // "clip" needs a whole number from 1 to 999. The upper limit also stops infinity, which
        // counts as whole.
        return s != "clip" || (v && chat_detail::whole(*v) && *v >= 1 && *v < 1000);
    case ChatAction::ZoomHere: return is_one_of(ChatList::ZoomAreas, s);
    case ChatAction::Shape: return is_one_of(ChatList::Shapes, s);
    case ChatAction::Track:
        // Needs a known action word and a whole track number from 1 to 99.
        return is_one_of(ChatList::TrackActions, s) && v && chat_detail::whole(*v) && *v >= 1 && *v < 100;
    case ChatAction::AddTrack: return is_one_of(ChatList::TrackKinds, s);
    case ChatAction::Transition:
    // The name is optional for transitions, so an empty word is valid here although it is in no
    // list.
    case ChatAction::TransitionAll: return s.empty() || is_one_of(ChatList::Transitions, s);
    case ChatAction::Effect: return is_one_of(ChatList::Effects, s);
    case ChatAction::Movement: return is_one_of(ChatList::Movements, s);
    case ChatAction::CutRange:
    case ChatAction::KeepRange: return !std::holds_alternative<RangeInvalid>(parse_range_text(s));
    // Actions without a case pass whatever they carry. A new action that takes a word or number
    // needs its own case above.
    default: return true;
    }
}

// Reads the reply as all or nothing: one malformed or invalid step gives no result, so callers
// never receive half a plan.
std::optional<std::vector<ChatStep>> chat_parse_steps(std::string_view text) {
    const auto open = text.find('{');
    const auto close = text.rfind('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    // Cuts from the first opening to the last closing brace, so a sentence before or after the
    // JSON does not matter. A further brace in that sentence becomes part of the cut and normally
    // makes the JSON unreadable.
    auto value = json_from_str(text.substr(open, close - open + 1));
    if (!value) return std::nullopt;
    const JsonObject* root = value->if_object();
    if (!root) return std::nullopt;
    const JsonValue* steps = root->find("steps");
    const JsonArray* list = steps ? steps->if_array() : nullptr;
    // An empty list counts as failure, so a returned vector holds at least one step.
    if (!list || list->empty()) return std::nullopt;
    std::vector<ChatStep> out;
    out.reserve(list->size());
    for (const JsonValue& element : *list) {
        const JsonObject* o = element.if_object();
        if (!o) return std::nullopt;
        const JsonValue* a = o->find("a");
        const std::string* name = a ? a->if_string() : nullptr;
        if (!name) return std::nullopt;
        auto action = chat_action_from_name(*name);
        if (!action) return std::nullopt;
        ChatStep step;
        step.a = *action;
        // A value of another type is skipped here, not refused. The step then has no number, and
        // the validity check decides whether its action can do without.
        if (const JsonValue* v = o->find("v"); v && v->is_number()) {
            const double d = v->as_double();
            if (std::isfinite(d)) step.v = d;
        }
        if (const JsonValue* s = o->find("s"); s && s->is_string())
            step.s = std::string(base::trim_white_space(s->as_string()));
        // Comes after both fields are filled and the word is trimmed, since the check reads them
        // together.
        if (!chat_step_valid(step)) return std::nullopt;
        out.push_back(std::move(step));
    }
    return out;
}

// Decides by the number of steps and their actions alone; s and v are not read. Refusals come
// first, so a list with Undo in it is turned down and never offered for approval.
AgentStepsCheck check_agent_steps(std::span<const ChatStep> steps) {
    if (steps.empty()) return AgentRefused{"No steps were given."};
    if (steps.size() > 40) return AgentRefused{"Too many steps in one go (at most 40)."};
    for (const ChatStep& s : steps)
        if (s.a == ChatAction::Undo || s.a == ChatAction::Redo)
            return AgentRefused{"Undo and Redo can only be done by the person (or by /undo for your own last edit)."};
    // At most three steps, each from the list of styling actions, go ahead without asking. Three
    // Effect steps pass, while four of them, or one Effect together with one SplitAt, need
    // approval. An action missing from the list falls to the default, so a new one asks for
    // approval until it is added.
    if (steps.size() <= 3 && std::all_of(steps.begin(), steps.end(), [](const ChatStep& s) {
            switch (s.a) {
            case ChatAction::TextStyle:
            case ChatAction::TextColour:
            case ChatAction::TextAnimation:
            case ChatAction::TextAnimationOut:
            case ChatAction::CaptionAnimation:
            case ChatAction::Transition:
            case ChatAction::TransitionAll:
            case ChatAction::Effect:
            case ChatAction::Movement:
            case ChatAction::Cinematic:
            case ChatAction::BlurBackground: return true;
            default: return false;
            }
        }))
        return AgentNoApproval{};
    return AgentNeedsApproval{};
}

std::optional<double> number_word_value(std::string_view piece) {
    // A minus sign kept before a number ("exposure -20") makes it below zero.
    if (piece.size() > 1 && piece.front() == '-')
        if (const auto v = number_token_value(piece.substr(1))) return -*v;
    return number_token_value(piece);
}

// Goes through the text blank by blank and returns the first piece that reads as a number. Pieces
// are passed on as they stand, without the handling of a minus sign in number_word_value.
std::optional<double> first_number(std::string_view text) {
    std::size_t start = 0;
    while (true) {
        const auto space = text.find(' ', start);
        // For the last word space is npos and the length becomes huge; substr shortens it to the
        // end of the text.
        if (auto v = number_token_value(text.substr(start, space - start))) return v;
        if (space == std::string_view::npos) return std::nullopt;
        start = space + 1;
    }
}

// Counts code points, not bytes, and cuts where the next one starts, so no character is split. For
// "héllo" and n = 2 the third character starts at byte 3, and the result is "hé". A text with n or
// fewer characters comes back whole.
std::string first_characters(std::string_view text, std::size_t n) {
    std::size_t count = 0;
    for (const base::CodePoint cp : base::CodePoints(text)) {
        if (count == n) return std::string(text.substr(0, cp.offset));
        ++count;
    }
    return std::string(text);
}

// Returns what follows a known phrase, in the caller's own capitals: the phrase is sought in a
// lower-cased copy, but the result is cut from the original. The phrases themselves have to be
// lower-case already. Gives an empty string when none occurs.
std::string text_after_phrase(std::string_view text, std::span<const std::string_view> phrases) {
    const std::string lower = base::to_lower(text);
    std::optional<std::size_t> cut;
    for (std::string_view phrase : phrases) {
        const auto at = lower.find(phrase);
        if (at == std::string::npos) continue;
        const std::size_t end = at + phrase.size();
        // The first phrase found sets the cut. A later one moves it only when it starts at or
        // before the cut and reaches further. With "add text" and "add text saying", the text "add
        // text saying Hi" is cut at 8, then at 15, leaving " Hi".
        if (!cut) cut = end;
        else if (at <= *cut && end > *cut) cut = end;
    }
    // The position was measured in the lower-cased copy, which can be longer than the original, so
    // it may lie past the end.
    if (!cut || *cut > text.size()) return {};
    // Lower-casing can change byte lengths; a cut that is not a character start of the caller's text
    // gives nothing rather than a broken character.
    if (*cut < text.size() && (static_cast<unsigned char>(text[*cut]) & 0xC0) == 0x80) return {};
    std::string_view rest = trim_phrase(text.substr(*cut));
    while (rest.starts_with("that ")) rest.remove_prefix(5);
    rest = base::trim_white_space(rest);
    // Keeps at most 80 characters, counted as code points.
    return first_characters(rest, 80);
}

}  // namespace core
