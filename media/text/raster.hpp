#pragma once
// Drawing half of the text drawing: layers into a frame (background boxes, word highlights, glyphs
// stamped in shadow, outline, glitch and fill passes with per-letter animation and motion blur, accent
// lines), with a per-book cache of rasterised texts.
//
// Buffers are W x H x 4 bytes, rows top to bottom, bytes blue, green, red, alpha. The drawing treats
// them as premultiplied: into a transparent buffer it leaves premultiplied pixels, into an opaque frame
// it gives the ordinary "over" result.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "media/frame.hpp"
#include "media/text/font_book.hpp"
#include "media/text/layer.hpp"

namespace media {

struct Rgb {
    std::uint8_t r = 255, g = 255, b = 255;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Skips every leading "#", then reads three pairs of hex digits; anything else gives white.
[[nodiscard]] Rgb parse_hex_color(std::string_view text);

// One rasterised layer: premultiplied BGRA pixels of its tight box and the box's place in the frame.
struct TextRaster {
    std::vector<std::uint8_t> pixels;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;  // 0: draws nothing
    std::uint32_t height = 0;
};

using TextBoxes = std::vector<std::shared_ptr<const TextRaster>>;

// Draws the layers in order (later on top): paper, graphics and line shapes by their drawers, texts
// from the book's raster cache. `frame` must hold width x height x 4 bytes.
void draw_text_premultiplied(const FontBook& book, std::span<std::uint8_t> frame, std::uint32_t width,
                             std::uint32_t height, std::span<const TextLayer> layers);
inline void draw_text_premultiplied(const FontBook& book, BgraFrame& frame, std::span<const TextLayer> layers) {
    draw_text_premultiplied(book, std::span<std::uint8_t>(frame.data.data(), frame.data.size()), frame.width,
                            frame.height, layers);
}

// The layers' pictures in drawing order, each cut to the box it covers: texts from the book's raster
// cache, paper, graphics and line shapes drawn into a clear frame and cut. Drawing the boxes in
// order over a frame gives what draw_text_premultiplied draws, and leaves every pixel outside them.
[[nodiscard]] TextBoxes text_boxes(const FontBook& book, std::uint32_t width, std::uint32_t height,
                                   std::span<const TextLayer> layers);
// Boxes over a BGRA frame of width x height, premultiplied "over"; a box not wholly inside is left out.
void draw_text_boxes(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height,
                     std::span<const std::shared_ptr<const TextRaster>> boxes);

// A transparent picture of the layers alone, in straight alpha.
[[nodiscard]] BgraFrame render_text_rgba(const FontBook& book, std::uint32_t width, std::uint32_t height,
                                         std::span<const TextLayer> layers);

// One text layer straight into the buffer, without the cache.
void draw_text_layer(const FontBook& book, std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height,
                     const TextLayer& layer);
[[nodiscard]] std::shared_ptr<const TextRaster> rasterise_text_layer(const FontBook& book, std::uint32_t width,
                                                                     std::uint32_t height, const TextLayer& layer);

// Anti-aliased rounded rectangle; nothing at or right of clip_x is touched.
void fill_rounded_rect(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, float x, float y,
                       float w, float h, float radius, Rgb color, float alpha, float clip_x);

// How many times this thread rasterised a text layer (the cache's misses); the tests read it.
extern thread_local std::uint64_t text_rasterisations_on_this_thread;

}  // namespace media
