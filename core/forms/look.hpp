/*
 * Declares the values that describe a clip's colour look and the conversions between them and
 * JSON. Each enum is paired with a name array in the same order, so a stored name and an
 * enumerator stand for one position. Look holds the adjustments as plain fields beside a key array
 * that runs in field order; ClipLook puts one Look together with a filter name and a strength.
 * Defaulted comparisons let two looks be compared field by field.
 */
#pragma once
// A clip's look, kept in its extras under "look": a named look with its strength and seventeen
// adjustments. Every key is written (unset choices as null); no value is clamped.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/forms/form_rules.hpp"

namespace core {

// The number of an enumerator is its position in film_look_names: TealOrange is 2, and entry 2
// there is "teal-orange". Insert or reorder in both places together, or stored names will read
// back as a different look.
enum class FilmLookPreset : std::uint8_t { WarmPrint, SoftFilm, TealOrange, ClassicBw };
enum class FilmBarRatio : std::uint8_t { Classic, Scope239, Univisium200, Flat185, Academy43 };
enum class LogProfile : std::uint8_t { AppleLog, SonySLog3, CanonCLog3 };

// These strings are what a saved clip holds, so rewording one makes looks saved under the old word
// unreadable by name.
inline constexpr std::array<std::string_view, 4> film_look_names{"warm-print", "soft-film", "teal-orange",
                                                                 "classic-bw"};
inline constexpr std::array<std::string_view, 5> film_bar_ratio_names{"classic", "scope239", "univisium200", "flat185",
                                                                      "academy43"};
inline constexpr std::array<std::string_view, 3> log_profile_names{"apple-log", "sony-s-log3", "canon-c-log3"};

[[nodiscard]] constexpr std::string_view film_look_name(FilmLookPreset p) { return form_enum_text(p, film_look_names); }
[[nodiscard]] constexpr std::string_view film_bar_ratio_name(FilmBarRatio r) {
    return form_enum_text(r, film_bar_ratio_names);
}
[[nodiscard]] constexpr std::string_view log_profile_name(LogProfile p) { return form_enum_text(p, log_profile_names); }
[[nodiscard]] FormResult<FilmLookPreset> film_look_from_name(std::string_view name);
[[nodiscard]] FormResult<FilmLookPreset> film_look_from_value(const JsonValue& v);
[[nodiscard]] FormResult<FilmBarRatio> film_bar_ratio_from_value(const JsonValue& v);
[[nodiscard]] FormResult<LogProfile> log_profile_from_value(const JsonValue& v);

// Comparison is by exact float value, so a NaN in any field makes a look unequal even to itself.
struct Look {
    float exposure = 0.0f;
    float brightness = 0.0f;
    float contrast = 0.0f;
    float highlights = 0.0f;
    float shadows = 0.0f;
    float saturation = 0.0f;
    float temperature = 0.0f;
    float tint = 0.0f;
    float fade = 0.0f;
    float vignette = 0.0f;
    float bars = 0.0f;
    float split = 0.0f;
    // Unset is a state of its own, apart from WarmPrint, which is number 0.
    std::optional<FilmLookPreset> film_look;
    // Starts at 0.8 even while film_look is unset, so a preset chosen without touching the
    // strength comes in at 0.8, not at 0.
    float film_strength = 0.8f;
    FilmBarRatio bars_ratio = FilmBarRatio::Classic;
    float bars_y_offset = 0.0f;
    std::optional<LogProfile> log_profile;

    // Same order as the fields above: "filmStrength" is entry 13 and film_strength is the
    // fourteenth field. A new field needs its key at the matching place and a larger array size.
    static constexpr std::array<std::string_view, 17> keys{
        "exposure",    "brightness",   "contrast",  "highlights",  "shadows",   "saturation",
        "temperature", "tint",         "fade",      "vignette",    "bars",      "split",
        "filmLook",    "filmStrength", "barsRatio", "barsYOffset", "logProfile"};
    [[nodiscard]] static std::optional<std::size_t> field_index(std::string_view key);

    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<Look> from_value(JsonValue value);
    friend bool operator==(const Look&, const Look&) = default;
};

struct ClipLook {
    std::optional<std::string> filter;  // the chosen look's name
    float strength = 0.0f;              // a missing key is 0, not 1
    Look adjust;

    static constexpr std::array<std::string_view, 3> keys{"filter", "strength", "adjust"};
    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<ClipLook> from_value(JsonValue value);
    friend bool operator==(const ClipLook&, const ClipLook&) = default;
};

void json_value_field_film_look(JsonObject& o, std::string_view key, std::optional<FilmLookPreset> p);
void json_value_field_log_profile(JsonObject& o, std::string_view key, std::optional<LogProfile> p);
void json_value_field_bars_ratio(JsonObject& o, std::string_view key, FilmBarRatio r);
void json_value_field_look(JsonObject& o, std::string_view key, const Look& look);

}  // namespace core
