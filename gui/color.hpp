#pragma once
// Colours (straight alpha, sRGB, components 0..1) and the fills a box can have.

#include <cstdint>
#include <variant>

namespace gui {

struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// 0xRRGGBB, fully opaque.
constexpr Rgba rgb(uint32_t rrggbb) {
    return {static_cast<float>((rrggbb >> 16) & 0xFF) / 255.f, static_cast<float>((rrggbb >> 8) & 0xFF) / 255.f,
            static_cast<float>(rrggbb & 0xFF) / 255.f, 1.f};
}
// 0xRRGGBBAA.
constexpr Rgba rgba(uint32_t rrggbbaa) {
    Rgba c = rgb(rrggbbaa >> 8);
    c.a = static_cast<float>(rrggbbaa & 0xFF) / 255.f;
    return c;
}
// A palette colour at an alpha byte ("ACCENT at alpha 0x24").
constexpr Rgba with_alpha(Rgba c, uint8_t alpha) { return {c.r, c.g, c.b, static_cast<float>(alpha) / 255.f}; }

inline constexpr Rgba transparent_black{0, 0, 0, 0};
inline constexpr Rgba black{0, 0, 0, 1};
inline constexpr Rgba white{1, 1, 1, 1};

struct GradientStop {
    Rgba color;
    float position = 0;  // 0.0 at the start of the gradient line, 1.0 at its end
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// A two-stop linear gradient. The angle follows the usual convention for boxes: 0 degrees runs
// bottom to top, 90 left to right, 180 top to bottom; the gradient line is long enough that the
// two stops at 0 and 1 reach the box's corners. Colours are interpolated in sRGB.
struct LinearGradient {
    float angle_deg = 180;
    GradientStop from;
    GradientStop to;
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

constexpr LinearGradient linear_gradient(float angle_deg, Rgba from, float at0, Rgba to, float at1) {
    return {angle_deg, {from, at0}, {to, at1}};
}

using Fill = std::variant<Rgba, LinearGradient>;

}  // namespace gui
