#pragma once
// Lengths as styles write them: pixels, rem (1 rem = the window's rem size, 16 px by default),
// a percentage of the containing box, or automatic.

#include <optional>

namespace gui {

struct Length {
    enum class Kind : unsigned char { Auto, Px, Rem, Percent };
    Kind kind = Kind::Auto;
    float value = 0;

    bool is_auto() const { return kind == Kind::Auto; }
    // Pixels, or nothing when automatic or a percentage of an unknown base.
    std::optional<float> resolve(float rem_px, std::optional<float> base) const {
        switch (kind) {
        case Kind::Px: return value;
        case Kind::Rem: return value * rem_px;
        case Kind::Percent:
            if (base) return *base * value / 100.f;
            return std::nullopt;
        case Kind::Auto: break;
        }
        return std::nullopt;
    }
    // Like resolve(), with automatic and unresolvable lengths counting as `fallback`.
    float resolve_or(float rem_px, std::optional<float> base, float fallback) const {
        return resolve(rem_px, base).value_or(fallback);
    }
    friend bool operator==(const Length&, const Length&) = default;
};

constexpr Length px(float v) { return {Length::Kind::Px, v}; }
constexpr Length rems(float v) { return {Length::Kind::Rem, v}; }
constexpr Length percent(float v) { return {Length::Kind::Percent, v}; }
constexpr Length relative(float fraction) { return {Length::Kind::Percent, fraction * 100.f}; }
constexpr Length full() { return percent(100); }

}  // namespace gui
