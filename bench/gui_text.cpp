// Lays out and paints a 1440 x 900 window of 400 text leaves (about 31 letters each, in three
// weights) through gui every frame: measured, wrapped where needed, shaped (cached between frames)
// and drawn. The reference shapes the same strings with HarfBuzz once and draws the glyphs with
// plain Cairo calls at the same places every frame, so the ratio is the cost of gui's text layer
// over bare glyph drawing. Prints both times and their ratio.

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/element.hpp"
#include "gui/font_setup.hpp"
#include "gui/surface.hpp"

namespace {

using namespace gui;
using Clock = std::chrono::steady_clock;

constexpr Size kWindow{1440, 900};
constexpr int kFrames = 60;
constexpr int kColumns = 8;
constexpr int kRows = 50;

std::string label(int i) { return "Clip " + std::to_string(i) + " · intro music and title"; }

AnyElement window_tree() {
    Div grid = std::move(div().size_full().bg(rgb(0x15171B)).flex_row().text_color(rgb(0xE6E8EE)).text_size(px(13)));
    for (int c = 0; c < kColumns; ++c) {
        Div col = std::move(div().flex_1().flex_col().p_x(px(6)));
        for (int r = 0; r < kRows; ++r)
            col.child(
                text(label(c * kRows + r)).font_weight(static_cast<uint16_t>(400 + 100 * (r % 3))).text_ellipsis());
        grid.child(std::move(col));
    }
    return grid;
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

}  // namespace

int main() {
    TextSystem text;
    if (!add_ui_fonts(text)) return 1;
    LayoutOptions options;
    options.text = &text;
    auto surface = WindowSurface::create(kWindow);
    if (!surface) return 1;
    surface->draw(window_tree(), {black, options});  // warm the caches

    auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) surface->draw(window_tree(), {black, options});
    const double gui_ms = ms_since(t0) / kFrames;

    // Reference: the regular face, shaped once, drawn at the same grid positions each frame.
    const fonts::EmbeddedFace* face = fonts::find_face("ui-regular");
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face ft = nullptr;
    FT_New_Memory_Face(lib, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0, &ft);
    hb_blob_t* blob =
        hb_blob_create(reinterpret_cast<const char*>(face->bytes.data()), static_cast<unsigned>(face->bytes.size()),
                       HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hface = hb_face_create(blob, 0);
    hb_font_t* hfont = hb_font_create(hface);
    const double scale = 13.0 / hb_face_get_upem(hface);
    std::vector<std::vector<cairo_glyph_t>> runs;
    for (int i = 0; i < kColumns * kRows; ++i) {
        hb_buffer_t* buf = hb_buffer_create();
        const std::string s = label(i);
        hb_buffer_add_utf8(buf, s.data(), static_cast<int>(s.size()), 0, -1);
        hb_buffer_guess_segment_properties(buf);
        hb_shape(hfont, buf, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        const double x0 = 6 + (i / kRows) * (kWindow.width / kColumns);
        const double y0 = 13 + (i % kRows) * 16;
        std::vector<cairo_glyph_t> g;
        double pen = 0;
        for (unsigned k = 0; k < n; ++k) {
            g.push_back({info[k].codepoint, x0 + pen + pos[k].x_offset * scale, y0});
            pen += pos[k].x_advance * scale;
        }
        runs.push_back(std::move(g));
        hb_buffer_destroy(buf);
    }
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1440, 900);
    cairo_t* cr = cairo_create(target);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
    auto reference_frame = [&] {
        cairo_set_source_rgb(cr, 0.08, 0.09, 0.1);
        cairo_paint(cr);
        cairo_set_font_face(cr, cf);
        cairo_set_font_size(cr, 13);
        cairo_set_source_rgb(cr, 0.9, 0.91, 0.93);
        for (const auto& g : runs) cairo_show_glyphs(cr, g.data(), static_cast<int>(g.size()));
        cairo_surface_flush(target);
    };
    reference_frame();
    t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) reference_frame();
    const double ref_ms = ms_since(t0) / kFrames;

    std::printf("gui text frame (%d leaves): %.2f ms\n", kColumns * kRows, gui_ms);
    std::printf("plain HarfBuzz + Cairo glyphs: %.2f ms\n", ref_ms);
    std::printf("ratio gui / plain: %.2f\n", gui_ms / ref_ms);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_font_face_destroy(cf);
    hb_font_destroy(hfont);
    hb_face_destroy(hface);
    hb_blob_destroy(blob);
    return 0;
}
