#pragma once
// Infographics in frames: a diagram clip at a local time becomes a list of layers (paper backdrop,
// connectors, connector labels, boxes) that the text drawing draws with the other texts; plus the
// paper texture, the connector and segment drawers, and the small previews of the kinds.
//
// Buffers are W x H x 4 bytes, blue, green, red, alpha, premultiplied. Nothing here keeps state.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/clip.hpp"
#include "core/forms/graphic.hpp"
#include "core/frame_format.hpp"
#include "media/frame.hpp"
#include "media/text/font_book.hpp"
#include "media/text/layer.hpp"

namespace media {

struct DiagramPalette {
    std::string_view name;
    std::array<std::string_view, 6> colors;
};
// The palette a diagram's number draws with (numbers above 2 draw as Calm).
[[nodiscard]] const DiagramPalette& diagram_palette(std::uint64_t number);
// "#2B2B2B" on paper, else "#FFFFFF".
[[nodiscard]] std::string_view diagram_ink(bool paper);
// "#2B2410" on a box whose brightness is above 170, else "#FFFFFF".
[[nodiscard]] std::string_view diagram_words_color(std::string_view box_color);
// 0.02 on portrait frames, 0.034 on landscape ones.
[[nodiscard]] float diagram_label_size(bool portrait);

// The layers of a diagram clip at local time t (seconds from the clip's start), in drawing order. The
// diagram is read from the clip's style object, or from its open keys when the style lacks it; an
// unreadable diagram gives no layers. The clip's own text, style and transform play no part.
[[nodiscard]] std::vector<TextLayer> diagram_overlays_at(const core::TextClip& clip, double t,
                                                         core::FrameFormat format);

// Paper texture over the whole buffer at an opacity.
void fill_paper(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, float opacity);
// The layer style's line from the layer's x, y, drawn up to its accent progress.
void draw_connector(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, const TextLayer& layer,
                    std::uint8_t r, std::uint8_t g, std::uint8_t b);
// One straight stroke with round ends; coordinates in pixels.
void draw_segment(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, float x0, float y0,
                  float x1, float y1, float thickness, std::uint8_t r, std::uint8_t g, std::uint8_t b, float opacity);

// One width x height picture per kind: the kind's sample at 7.5 s of an 8 s clip, drawn at twice the
// size over black and scaled down with a linear filter.
[[nodiscard]] std::vector<BgraFrame> diagram_previews(const FontBook& book, std::span<const core::DiagramKind> kinds,
                                                      std::uint32_t width, std::uint32_t height,
                                                      core::FrameFormat format);

}  // namespace media
