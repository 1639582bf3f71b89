/*
 * Describes one visual effect as a plain record and ties its kind to text. A kind's numeric value
 * is its position in two parallel tables, one with the names stored in JSON and one with the
 * labels shown to people. ClipEffect pairs to_value with from_value, which finds its fields by
 * their position in the keys array. Enum, tables, keys and the reading switch therefore have to
 * change together.
 */
#pragma once
// One visual effect of a clip, kept in its extras under "effect" (whole clip) or "rangeEffect" (part of
// the clip). Keys at their default value are left out when written (see to_value). No value is clamped.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/forms/form_rules.hpp"

namespace core {

// Values run from 0 (Glitch) to 37 (Vertigo) and serve as table positions: CameraShake is 3, which
// is "camera-shake" in the names and "Shake" in the labels. A kind inserted in the middle needs an
// entry at the same place in both tables.
enum class ClipEffectKind : std::uint8_t {
    Glitch,
    Vhs,
    RgbSplit,
    CameraShake,
    LightLeak,
    FilmBurn,
    OldFilm,
    ZoomBlur,
    Mirror,
    MirrorFour,
    BwFlash,
    Strobe,
    Sparkle,
    ChromaticAberration,
    Pixelate,
    Posterize,
    Duotone,
    NeonGlow,
    Rain,
    Snow,
    Heartbeat,
    Ghost,
    OldTv,
    BlurPulse,
    Lightning,
    ElectricSparks,
    Embers,
    Smoke,
    EnergyRing,
    MagicParticles,
    Rewind,
    Fisheye,
    Squish,
    SpeedLines,
    LensStreak,
    DreamGlow,
    CinemaBars,
    Vertigo
};

// These spellings are what clips store, so a changed entry no longer matches effects already
// written with the old one. The size is fixed at 38: an extra entry fails to compile, but a
// missing one compiles and leaves an empty name at the end.
inline constexpr std::array<std::string_view, 38> clip_effect_kind_names{"glitch",      "vhs",
                                                                         "rgb-split",   "camera-shake",
                                                                         "light-leak",  "film-burn",
                                                                         "old-film",    "zoom-blur",
                                                                         "mirror",      "mirror-four",
                                                                         "bw-flash",    "strobe",
                                                                         "sparkle",     "chromatic-aberration",
                                                                         "pixelate",    "posterize",
                                                                         "duotone",     "neon-glow",
                                                                         "rain",        "snow",
                                                                         "heartbeat",   "ghost",
                                                                         "old-tv",      "blur-pulse",
                                                                         "lightning",   "electric-sparks",
                                                                         "embers",      "smoke",
                                                                         "energy-ring", "magic-particles",
                                                                         "rewind",      "fisheye",
                                                                         "squish",      "speed-lines",
                                                                         "lens-streak", "dream-glow",
                                                                         "cinema-bars", "vertigo"};

[[nodiscard]] constexpr std::string_view clip_effect_kind_name(ClipEffectKind k) {
    return form_enum_text(k, clip_effect_kind_names);
}
// The names people see, in the order of the kinds.
inline constexpr std::array<std::string_view, 38> clip_effect_kind_labels{
    "Glitch",          "VHS",         "RGB split",   "Shake",         "Light leak",
    "Film burn",       "Old film",    "Zoom blur",   "Mirror",        "Four mirrors",
    "B&W flash",       "Strobe",      "Sparkle",     "Colour fringe", "Pixelate",
    "Posterize",       "Duotone",     "Neon edges",  "Rain",          "Snow",
    "Heartbeat",       "Ghost",       "Old TV",      "Blur pulse",    "Lightning",
    "Electric sparks", "Embers",      "Smoke & fog", "Energy ring",   "Magic particles",
    "Rewind",          "Fisheye",     "Squish",      "Speed lines",   "Lens streak",
    "Dream glow",      "Cinema bars", "Vertigo zoom"};

// Labels may differ from the stored names, as with "chromatic-aberration" and "Colour fringe". The
// JSON functions use only the name table, so rewording a label leaves stored clips readable.
[[nodiscard]] constexpr std::string_view effect_kind_label(ClipEffectKind k) {
    return form_enum_text(k, clip_effect_kind_labels);
}
// A failure here becomes the result of the "kind" field in ClipEffect::from_value; it does not
// fall back to Glitch.
[[nodiscard]] FormResult<ClipEffectKind> clip_effect_kind_from_value(const JsonValue& v);

// The initial values double as the meaning of an absent key, so changing one changes how already
// stored effects read.
struct ClipEffect {
    ClipEffectKind kind = ClipEffectKind::Glitch;
    // Written even at 1, unlike the other floats with that default.
    float strength = 1.0f;
    bool handheld = false;
    float speed = 1.0f;                                 // written only when not 1
    float mix = 1.0f;                                   // written only when not 1
    float amount = 1.0f;                                // written only when not 1
    float size = 1.0f;                                  // written only when not 1
    // Unset is not the same as black: {0, 0, 0} counts as set and is written as [0, 0, 0].
    std::optional<std::array<std::uint8_t, 3>> colour;  // red, green, blue; written only when set
    // An angle of 0 is a set value and is written, whereas an ease of 0 is left out.
    std::optional<float> angle;                         // written only when set
    std::uint32_t seed = 0;                             // written only when not 0
    float ease = 0.0f;                                  // written only when not 0
    // Both coordinates are set or neither is; there is no state with only x.
    std::optional<std::array<float, 2>> centre;         // x, y; written only when set

    // The position of a name here is the case number in from_value: "kind" is 0, "seed" is 9,
    // "centre" is 11. Reordering the list without the switch would put values into the wrong
    // fields.
    static constexpr std::array<std::string_view, 12> keys{"kind", "strength", "handheld", "speed", "mix",  "amount",
                                                           "size", "colour",   "angle",    "seed",  "ease", "centre"};
    [[nodiscard]] JsonValue to_value() const;
    // Takes the value by value and consumes it, so a caller that still needs its JSON passes a
    // copy, as the clip readers do.
    [[nodiscard]] static FormResult<ClipEffect> from_value(JsonValue value);
    // Compares member by member with plain float equality, so an effect holding a NaN differs even
    // from its own copy.
    friend bool operator==(const ClipEffect&, const ClipEffect&) = default;
};

// These helpers set the key on every call; whether a key is left out is decided by the caller, as
// in to_value.
void json_value_field_effect_kind(JsonObject& o, std::string_view key, ClipEffectKind k);
void json_value_field_colour(JsonObject& o, std::string_view key, const std::optional<std::array<std::uint8_t, 3>>& c);
// Writes an optional pair of floats as a two-number list, or null when unset; the similarly named
// json_value_field_effect_num2 writes one unsigned integer.
void json_value_field_effect_num(JsonObject& o, std::string_view key, const std::optional<std::array<float, 2>>& p);
void json_value_field_effect_num2(JsonObject& o, std::string_view key, std::uint32_t u);

}  // namespace core
