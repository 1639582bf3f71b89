#pragma once
// A clip mask, kept in the clip's extras under "mask" (the first mask) and as elements of the array
// "moreMasks". Every key is written; no value is clamped.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/forms/form_rules.hpp"

namespace core {

class Clip;

enum class MaskShape : std::uint8_t { Rect, Ellipse, Person };
enum class MaskEffect : std::uint8_t { Hide, Blur, Pixelate, Colour };

inline constexpr std::array<std::string_view, 3> mask_shape_names{"rect", "ellipse", "person"};
// British "colour" only.
inline constexpr std::array<std::string_view, 4> mask_effect_names{"hide", "blur", "pixelate", "colour"};

[[nodiscard]] constexpr std::string_view mask_shape_name(MaskShape s) { return form_enum_text(s, mask_shape_names); }
[[nodiscard]] constexpr std::string_view mask_effect_name(MaskEffect e) { return form_enum_text(e, mask_effect_names); }
[[nodiscard]] FormResult<MaskShape> mask_shape_from_value(const JsonValue& v);
[[nodiscard]] FormResult<MaskEffect> mask_effect_from_value(const JsonValue& v);

struct Mask {
    MaskShape shape = MaskShape::Ellipse;  // the default is the second variant
    MaskEffect effect = MaskEffect::Hide;
    float x = 0.5f;
    float y = 0.5f;
    float w = 0.5f;
    float h = 0.5f;
    float feather = 0.2f;
    bool invert = false;
    float amount = 0.5f;

    static constexpr std::array<std::string_view, 9> keys{"shape", "effect",  "x",      "y",     "w",
                                                          "h",     "feather", "invert", "amount"};
    // Field number of a key, or none for a key to skip.
    [[nodiscard]] static std::optional<std::size_t> field_index(std::string_view key);

    [[nodiscard]] JsonValue to_value() const;
    // Object or array form; missing keys take the defaults above, a null number reads as its default.
    [[nodiscard]] static FormResult<Mask> from_value(JsonValue value);

    friend bool operator==(const Mask&, const Mask&) = default;
};

// The clip's first mask (extra "mask"); none when absent or unreadable.
[[nodiscard]] std::optional<Mask> clip_mask(const Clip& clip);

}  // namespace core
