/*
 * Translates a frame format to a label, a stored text and a pixel size, and builds one from a
 * stored text or a picture size. The fixed kinds carry zero sides, so the methods look at the kind
 * before they use the width and height fields. What stored_text writes, parse reads back, provided
 * custom sides are at least 2.
 */
#include "core/frame_format.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace core {

namespace frame_format_detail {

// Euclid's method; when a is the smaller, the first pass only swaps the two. The result is 0 only
// when both arguments are 0.
std::uint32_t gcd(std::uint32_t a, std::uint32_t b) {
    while (b != 0) {
        std::uint32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// An unsigned 16-bit number: optional "+", then one or more digits and nothing else.
std::optional<std::uint16_t> parse_side(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
        // Testing after every digit keeps v at 655359 or less, so a long run of digits cannot wrap
        // the 32-bit value.
        if (v > 65535) return std::nullopt;
    }
    return static_cast<std::uint16_t>(v);
}

}  // namespace frame_format_detail

std::string FrameFormat::label() const {
    switch (kind_) {
    case Kind::Portrait: return "9:16";
    case Kind::Square: return "1:1";
    case Kind::Feed: return "4:5";
    case Kind::Landscape: return "16:9";
    case Kind::Custom: break;
    }
    const std::uint32_t w = width_, h = height_;
    std::uint32_t g = frame_format_detail::gcd(w, h);
    // Custom accepts zero sides, and two of them give a divisor of 0.
    if (g == 0) g = 1;
    // For example 1000x800 has divisor 200 and gives "5:4", while 2560x1080 reduces to 64:27,
    // which is past 32, and so becomes "2.37:1".
    if (w / g <= 32 && h / g <= 32) return fmt::format("{}:{}", w / g, h / g);
    if (w < h) return fmt::format("1:{:.2f}", static_cast<double>(h) / static_cast<double>(w));
    return fmt::format("{:.2f}:1", static_cast<double>(w) / static_cast<double>(h));
}

std::string FrameFormat::stored_text() const {
    if (kind_ == Kind::Custom) return fmt::format("{}x{}", width_, height_);
    return label();
}

std::optional<FrameFormat> FrameFormat::parse(std::string_view text) {
    if (text == "9:16") return Portrait;
    if (text == "16:9") return Landscape;
    if (text == "1:1") return Square;
    if (text == "4:5") return Feed;
    // The split is at the first "x"; a second one falls into the height part and fails there as a
    // non-digit.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto w = frame_format_detail::parse_side(text.substr(0, x));
    auto h = frame_format_detail::parse_side(text.substr(x + 1));
    if (!w || !h || *w < 2 || *h < 2) return std::nullopt;
    return Custom(*w, *h);
}

FrameFormat FrameFormat::from_size(std::uint32_t width, std::uint32_t height) {
    // Sides of 0 to 2 count as 2, which keeps the ratio finite.
    const double w = width < 3 ? 2.0 : static_cast<double>(width);
    const double h = height < 3 ? 2.0 : static_cast<double>(height);
    const double r = std::clamp(w / h, 0.25, 4.0);
    // The match is relative, within half a percent: 1366x768 is 1.7786 against 1.7778, so it
    // becomes Landscape.
    if (std::abs(r / (16.0 / 9.0) - 1.0) < 0.005) return Landscape;
    if (std::abs(r / 0.5625 - 1.0) < 0.005) return Portrait;
    if (std::abs(r - 1.0) < 0.005) return Square;
    if (std::abs(r / 0.8 - 1.0) < 0.005) return Feed;
    // Rounding half the side and then doubling keeps the long side even. A 1000x700 picture has r
    // = 1.4286, half is 771.43, and the result is 1542x1080.
    auto long_side = [](double half) {
        double v = std::clamp(std::round(half), 0.0, 65535.0);
        if (v == 0) v = 1;
        // Doubling can pass 65535 only for ratios far beyond the clamp above.
        return static_cast<std::uint16_t>(std::min(2.0 * v, 65534.0));
    };
    if (r >= 1.0) return Custom(long_side(r * 540.0), 1080);
    return Custom(1080, long_side(540.0 / r));
}

std::pair<std::uint32_t, std::uint32_t> FrameFormat::frame_size() const {
    switch (kind_) {
    case Kind::Portrait: return {1080, 1920};
    case Kind::Square: return {1080, 1080};
    case Kind::Feed: return {1080, 1350};
    case Kind::Landscape: return {1920, 1080};
    case Kind::Custom: break;
    }
    return {width_, height_};
}

std::string unknown_frame_shape(std::string_view text) { return fmt::format("unknown frame shape {}", text); }

}  // namespace core
