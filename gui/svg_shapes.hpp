#pragma once
// The icons' own drawing: the few SVG shapes the built-in icons are made of (path, circle, rect under
// one svg element with a viewBox; fill, stroke, stroke width, caps and joins), built into the same
// cairo path, with the same curves, as librsvg builds them. Home's icons need no SVG library; an
// icon that uses anything else is drawn by librsvg, opened then.
#include <cstdint>
#include <span>
#include <string_view>

typedef struct _cairo cairo_t;

namespace gui::svg_detail {

// Draws `text` fitted to width × height (the viewBox centred, its aspect kept) into `cr`; false when
// the text uses anything outside these shapes (what was drawn then is to be thrown away).
[[nodiscard]] bool draw_simple_svg(std::string_view text, cairo_t* cr, int width, int height);

}  // namespace gui::svg_detail
