#pragma once
// The project's frame format: four fixed shapes and a custom pixel size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace core {

class FrameFormat {
public:
    enum class Kind : std::uint8_t { Portrait, Square, Feed, Landscape, Custom };

    static const FrameFormat Portrait;   // "9:16", 1080 x 1920
    static const FrameFormat Square;     // "1:1", 1080 x 1080
    static const FrameFormat Feed;       // "4:5", 1080 x 1350
    static const FrameFormat Landscape;  // "16:9", 1920 x 1080
    [[nodiscard]] static constexpr FrameFormat Custom(std::uint16_t width, std::uint16_t height) {
        return FrameFormat(Kind::Custom, width, height);
    }

    constexpr FrameFormat() = default;  // Portrait

    [[nodiscard]] constexpr Kind kind() const { return kind_; }
    // The custom sides; 0 for the fixed formats (use frame_size for pixels).
    [[nodiscard]] constexpr std::uint16_t custom_width() const { return width_; }
    [[nodiscard]] constexpr std::uint16_t custom_height() const { return height_; }

    // Short ratio label: "9:16", or for Custom the reduced "w:h" (both sides at most 32) or a
    // two-decimal ratio ("1:2.37", "1.00:1").
    [[nodiscard]] std::string label() const;
    // The stored text: the label for the fixed formats, "<w>x<h>" for Custom.
    [[nodiscard]] std::string stored_text() const;
    // Reads a stored text; none when it is not one.
    [[nodiscard]] static std::optional<FrameFormat> parse(std::string_view text);
    // The format for a picture of the given size.
    [[nodiscard]] static FrameFormat from_size(std::uint32_t width, std::uint32_t height);
    // (width, height) in pixels.
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> frame_size() const;

    friend constexpr bool operator==(const FrameFormat&, const FrameFormat&) = default;

private:
    constexpr FrameFormat(Kind k, std::uint16_t w, std::uint16_t h) : kind_(k), width_(w), height_(h) {}
    Kind kind_ = Kind::Portrait;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
};

inline constexpr FrameFormat FrameFormat::Portrait{FrameFormat::Kind::Portrait, 0, 0};
inline constexpr FrameFormat FrameFormat::Square{FrameFormat::Kind::Square, 0, 0};
inline constexpr FrameFormat FrameFormat::Feed{FrameFormat::Kind::Feed, 0, 0};
inline constexpr FrameFormat FrameFormat::Landscape{FrameFormat::Kind::Landscape, 0, 0};

// The error for a stored text that is not a frame format: "unknown frame shape <text>".
[[nodiscard]] std::string unknown_frame_shape(std::string_view text);

}  // namespace core
