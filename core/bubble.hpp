#pragma once
// The camera bubble of a media clip, kept as the JSON value of the clip's open key "bubble".
// No open keys: keys it does not know are dropped when read.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/frame_format.hpp"
#include "core/json.hpp"

namespace core {

struct MediaClip;

struct Bubble {
    enum class Shape : std::uint8_t { Circle = 0, Rounded = 1, Off = 2 };
    enum class Size : std::uint8_t { S = 0, M = 1, L = 2 };  // 0.16, 0.22, 0.3 of the shorter side
    enum class Corner : std::uint8_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    Shape shape = Shape::Circle;
    Size size = Size::M;
    Corner corner = Corner::BottomRight;
    std::optional<std::array<double, 2>> at;  // centre as fractions of the frame; absent: sits in its corner
    double zoom = 1.0;
    std::array<double, 2> pan{0.0, 0.0};

    // {"shape", "size", "corner", ["at"], "zoom", ["pan" unless both zero]}. Never fails.
    [[nodiscard]] JsonValue to_value() const;
    // Object (missing keys default, unknown dropped) or array of up to six values in field order.
    [[nodiscard]] static std::expected<Bubble, std::string> from_value(JsonValue value);

    // The same bubble with `at` set to (x, y) held inside the format's frame so that the whole bubble stays
    // visible. A frame side of zero keeps `at` finite (the point is then only held within 0..1).
    [[nodiscard]] Bubble moved_to(const FrameFormat& format, double x, double y) const;
    // The same for a frame of frame_width x frame_height pixels.
    [[nodiscard]] Bubble moved_to(std::uint32_t frame_width, std::uint32_t frame_height, double x, double y) const;

    // Puts to_value() under the clip's open key "bubble" (in place when present, else appended).
    static void store_in_clip(MediaClip& clip, const Bubble& bubble);

    [[nodiscard]] static double size_factor(Size s);  // 0.16, 0.22, 0.3
    [[nodiscard]] static std::string_view shape_name(Shape s);
    [[nodiscard]] static std::string_view size_name(Size s);
    [[nodiscard]] static std::string_view corner_name(Corner c);

    friend bool operator==(const Bubble&, const Bubble&) = default;
};

}  // namespace core
