#pragma once
// The styling of titles and captions (TextStyle), its document form (a 20-key JSON object, or an array
// of the values in key order), and a template's timed title (Title).
//
// A stored style is read with TextStyle::merge_json over the base style of its clip kind (default()
// for titles, uppercase_default() for captions) and stored with to_value(). One bad member of a stored
// style makes the whole read give the plain default style; nothing is reported.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/form_rules.hpp"
#include "core/forms/graphic.hpp"

namespace core {

enum class Anim : std::uint8_t {
    None,
    Fade,
    Pop,
    Slide,
    Typewriter,
    Words,
    Rise,
    Bounce,
    Drop,
    Zoom,
    Wipe,
    Draw,
    PopLetters,
    PopWords,
    Blur,
    SlideLeft,
    SlideRight,
    Glitch,
    RollUp
};
enum class Loop : std::uint8_t { None, Pulse, Float, Wiggle, Shake, Flicker, Drift };
enum class Accent : std::uint8_t { None, Underline, Bar, Frame };
// The shape of the box behind the text.
enum class StyleShape : std::uint8_t { Rounded, Pill, Circle };

inline constexpr std::array<std::string_view, 19> anim_names{
    "none", "fade", "pop",        "slide",    "typewriter", "words",     "rise",       "bounce", "drop",  "zoom",
    "wipe", "draw", "popletters", "popwords", "blur",       "slideleft", "slideright", "glitch", "rollup"};
// What the person sees and the assistant matches.
inline constexpr std::array<std::string_view, 19> anim_labels{
    "none",    "fade",      "pop",        "slide",  "typewriter", "word by word", "letters rise",
    "bounce",  "drop",      "zoom",       "wipe",   "draws on",   "letters pop",  "words pop",
    "blur in", "from left", "from right", "glitch", "rolls up"};
inline constexpr std::array<std::string_view, 7> loop_names{"none",  "pulse",   "float", "wiggle",
                                                            "shake", "flicker", "drift"};
inline constexpr std::array<std::string_view, 4> accent_names{"none", "underline", "bar", "frame"};
inline constexpr std::array<std::string_view, 3> style_shape_names{"rounded", "pill", "circle"};

[[nodiscard]] constexpr std::string_view anim_name(Anim a) { return form_enum_text(a, anim_names); }
[[nodiscard]] constexpr std::string_view loop_name(Loop l) { return form_enum_text(l, loop_names); }
[[nodiscard]] constexpr std::string_view accent_name(Accent a) { return form_enum_text(a, accent_names); }
[[nodiscard]] constexpr std::string_view style_shape_name(StyleShape s) { return form_enum_text(s, style_shape_names); }

// A name string, or a one-member object whose value is null.
[[nodiscard]] FormResult<Anim> anim_from_value(const JsonValue& v);
[[nodiscard]] FormResult<Loop> loop_from_value(const JsonValue& v);
[[nodiscard]] FormResult<Accent> accent_from_value(const JsonValue& v);
[[nodiscard]] FormResult<StyleShape> style_shape_from_value(const JsonValue& v);
// The same from JSON text at the reader.
[[nodiscard]] FormResult<Anim> anim_from_json(JsonReader& r);
[[nodiscard]] FormResult<Loop> loop_from_json(JsonReader& r);
[[nodiscard]] FormResult<Accent> accent_from_json(JsonReader& r);
[[nodiscard]] FormResult<StyleShape> style_shape_from_json(JsonReader& r);
// The animation whose label equals `label` exactly ("word by word" is Words), or none.
[[nodiscard]] std::optional<Anim> anim_find_by_label(std::string_view label);

struct TextStyle {
    std::string font = "inter-black";
    float size = 0.05f;  // fraction of the frame
    std::string color = "#ffffff";
    std::optional<std::string> background;  // box colour; unset: no box
    bool outline = true;
    bool shadow = false;
    bool uppercase = false;
    Anim anim_in = Anim::None;
    Anim anim_out = Anim::None;
    std::optional<std::string> highlight;
    std::optional<std::string> highlight_box;
    Loop motion = Loop::None;
    Accent accent = Accent::None;
    std::optional<std::string> accent_color;
    StyleShape shape = StyleShape::Rounded;
    float box_min = 0.0f;
    std::optional<LineShape> line;
    bool paper = false;
    std::optional<Graphic> graphic;
    float letter_spacing = 0.0f;

    static constexpr std::array<std::string_view, 20> keys{
        "font",   "size",    "color",     "background",   "outline", "shadow",       "uppercase",
        "animIn", "animOut", "highlight", "highlightBox", "motion",  "accent",       "accentColor",
        "shape",  "boxMin",  "line",      "paper",        "graphic", "letterSpacing"};
    // 0 to 19 for the keys above, 20 for any other text (a member to skip).
    [[nodiscard]] static std::size_t field_index(std::string_view key);

    // Named after the owner's base styles; plain TextStyle{} is the same as default_style().
    [[nodiscard]] static TextStyle default_style() { return TextStyle{}; }
    // The base style of captions: size 0.044, capitals on.
    [[nodiscard]] static TextStyle uppercase_default();

    // The 20-key object, every key written (unset optionals as null, non-finite numbers as null).
    [[nodiscard]] JsonValue to_value() const;
    // The style's value for callers that store it whole; writing a style cannot fail here (numbers
    // that are not finite become null), so this is to_value() under the name those callers use.
    [[nodiscard]] static JsonValue to_value_opt(const TextStyle& style);
    // Object or array form; missing keys take the default style's values.
    [[nodiscard]] static FormResult<TextStyle> from_value(JsonValue value);
    // One style from JSON text at the reader; a key written twice fails.
    [[nodiscard]] static FormResult<TextStyle> from_json(JsonReader& r);
    // The base written out, the patch's members (when the patch is an object) set over it, read back.
    // Never fails: a read-back failure gives the default style.
    [[nodiscard]] static TextStyle merge_json(TextStyle base, const JsonValue& patch);

    // Stores `colour` as given in the colour of a role: "hl" the highlight, "hlbox" the highlight
    // box, any other role the background.
    void set_colour_by_role(std::string_view role, std::string colour);

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// One timed title of a template.
struct Title {
    std::string text;
    double start = 0.0;
    double duration = 0.0;
    double y = 0.0;
    TextStyle style;

    static constexpr std::array<std::string_view, 5> keys{"text", "start", "duration", "y", "style"};
    // 0 to 4, or 5 for a key to skip.
    [[nodiscard]] static std::size_t field_index(std::string_view key);
    // text, start, duration and y are required; a missing style is the default style.
    [[nodiscard]] static FormResult<Title> from_value(JsonValue value);
    [[nodiscard]] static FormResult<Title> from_json(JsonReader& r);
    // The elements of an array; the first title that fails fails the list.
    [[nodiscard]] static FormResult<std::vector<Title>> list_from_values(JsonArray elements);
    // A JSON array of titles in text at the reader.
    [[nodiscard]] static FormResult<std::vector<Title>> list_from_json(JsonReader& r);

    friend bool operator==(const Title&, const Title&) = default;
};

}  // namespace core
