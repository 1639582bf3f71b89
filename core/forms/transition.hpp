#pragma once
// How a media clip starts after the clip before it: kept whole as the clip's "transitionIn" value and
// read and written through this record. An unset direction or strength is left out when written.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/forms/form_rules.hpp"

namespace core {

struct MediaClip;

enum class TransitionKind : std::uint8_t {
    None,
    Fade,
    Dissolve,
    Slide,
    Wipe,
    Zoom,
    Blur,
    Flash,
    Whip,
    Spin,
    CrossZoom,
    SpinBlur,
    Glitch,
    RgbSplit,
    Cover,
    PageSlide,
    Squeeze,
    Circle,
    ClockWipe,
    Blinds,
    Doors,
    Diagonal,
    Pixelate,
    Shake,
    LightLeak,
    FilmBurn,
    Heartbeat,
    TvOff,
    Rewind,
    FilmRoll,
    Heart,
    Star,
    Flashback,
    Slices,
    Iris,
    Roll,
    Offset,
    Spyglass
};
enum class TransitionDirection : std::uint8_t { Left, Right, Up, Down };
enum class TransitionStrength : std::uint8_t { Soft, Normal, Bold };

inline constexpr std::array<std::string_view, 38> transition_kind_names{
    "none",      "fade",     "dissolve",  "slide",    "wipe",   "zoom",     "blur",     "flash",
    "whip",      "spin",     "crosszoom", "spinblur", "glitch", "rgbsplit", "cover",    "pageslide",
    "squeeze",   "circle",   "clockwipe", "blinds",   "doors",  "diagonal", "pixelate", "shake",
    "lightleak", "filmburn", "heartbeat", "tvoff",    "rewind", "filmroll", "heart",    "star",
    "flashback", "slices",   "iris",      "roll",     "offset", "spyglass"};
inline constexpr std::array<std::string_view, 4> transition_direction_names{"left", "right", "up", "down"};
inline constexpr std::array<std::string_view, 3> transition_strength_names{"soft", "normal", "bold"};

[[nodiscard]] constexpr std::string_view transition_kind_name(TransitionKind k) {
    return form_enum_text(k, transition_kind_names);
}
[[nodiscard]] constexpr std::string_view transition_direction_name(TransitionDirection d) {
    return form_enum_text(d, transition_direction_names);
}
[[nodiscard]] constexpr std::string_view transition_strength_name(TransitionStrength s) {
    return form_enum_text(s, transition_strength_names);
}
[[nodiscard]] FormResult<TransitionKind> transition_kind_from_value(const JsonValue& v);
// From JSON text at the reader: a name string, or a one-member object whose value is null.
[[nodiscard]] FormResult<TransitionKind> transition_kind_from_json(JsonReader& r);
// Null reads as unset.
[[nodiscard]] FormResult<std::optional<TransitionDirection>> transition_direction_from_value(const JsonValue& v);
[[nodiscard]] FormResult<std::optional<TransitionStrength>> transition_strength_from_value(const JsonValue& v);

struct TransitionIn {
    TransitionKind kind = TransitionKind::None;
    double duration = 0.5;  // seconds
    std::optional<TransitionDirection> direction;
    std::optional<TransitionStrength> strength;

    static constexpr std::array<std::string_view, 4> keys{"kind", "duration", "direction", "strength"};
    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<TransitionIn> from_value(JsonValue value);
    friend bool operator==(const TransitionIn&, const TransitionIn&) = default;
};

// The clip's incoming transition; the default (none, 0.5 s) when absent or unreadable.
[[nodiscard]] TransitionIn media_clip_transition(const MediaClip& clip);

void json_value_field_transition_kind(JsonObject& o, std::string_view key, TransitionKind k);

}  // namespace core
