// Per-frame cost of the text drawing on a 1080 x 1920 frame, one thread:
//  1. a two-line caption with word highlighting (box and colour), whose spoken word changes every
//     frame, so every frame is rasterised anew (no cache hits);
//  2. a full frame of a diagram (paper backdrop, boxes with words, connectors with arrow heads).
// References, drawn by Cairo into a frame of the same size: (1) the same caption text filled and
// stroked with the same face through cairo-ft, plus a rounded highlight box; (2) a full-frame fill
// and the same number of rounded boxes and strokes. Prints milliseconds per frame and the ratios.

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/graphics/diagram_record.hpp"
#include "gui/fonts/embedded.hpp"
#include "media/graphics/diagram_render.hpp"
#include "media/text/raster.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kW = 1080;
constexpr std::uint32_t kH = 1920;
constexpr int kFrames = 40;
constexpr const char* kCaption = "THIS IS A TWO LINE CAPTION WITH EVERY WORD HIGHLIGHTED";

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

media::BgraFrame opaque_frame() {
    media::BgraFrame f;
    f.width = kW;
    f.height = kH;
    f.data.assign(f.expected_size(), 60);
    return f;
}

media::TextLayer caption_layer(int frame) {
    media::TextLayer l;
    l.text = kCaption;
    l.style = core::TextStyle::uppercase_default();
    l.style.highlight = "#FFD400";
    l.style.highlight_box = "#1E6BFF";
    l.current_word = static_cast<std::uint32_t>(frame % 10);
    l.letter_mode = media::LetterMode::CaptionWords;
    l.letter_param = 3.0f + 0.05f * static_cast<float>(frame);  // words still popping in: a new picture each frame
    l.y = 0.75f;
    return l;
}

double cairo_caption_ms(cairo_font_face_t* face) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(s);
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        cairo_set_source_rgb(cr, 0.24, 0.24, 0.24);
        cairo_paint(cr);
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, 0.044 * 1728.0);
        cairo_new_path(cr);
        cairo_set_source_rgb(cr, 0.12, 0.42, 1.0);
        const double x = 200 + 40 * (f % 10), y = 1380;
        cairo_move_to(cr, x + 16, y);
        cairo_arc(cr, x + 150, y + 16, 16, -M_PI / 2, 0);
        cairo_arc(cr, x + 150, y + 70, 16, 0, M_PI / 2);
        cairo_arc(cr, x + 16, y + 70, 16, M_PI / 2, M_PI);
        cairo_arc(cr, x + 16, y + 16, 16, M_PI, 3 * M_PI / 2);
        cairo_fill(cr);
        for (int line = 0; line < 2; ++line) {
            cairo_move_to(cr, 60, 1440 + 90 * line);
            cairo_text_path(cr, line == 0 ? "THIS IS A TWO LINE CAPTION" : "WITH EVERY WORD HIGHLIGHTED");
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.09 * 0.044 * 1728.0 * 2);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_surface_flush(s);
    }
    const double ms = ms_since(t0) / kFrames;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return ms;
}

double cairo_diagram_ms() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(s);
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, kW, kH);
        cairo_pattern_add_color_stop_rgb(grad, 0, 0.93, 0.91, 0.87);
        cairo_pattern_add_color_stop_rgb(grad, 1, 0.87, 0.85, 0.80);
        cairo_set_source(cr, grad);
        cairo_paint(cr);
        cairo_pattern_destroy(grad);
        for (int b = 0; b < 4; ++b) {
            cairo_set_source_rgb(cr, 0.9, 0.5, 0.2);
            cairo_rectangle(cr, 300 + 100 * (b % 2), 300 + 350 * b, 480, 160);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.17, 0.17, 0.17);
            cairo_set_line_width(cr, 6.5);
            cairo_move_to(cr, 540, 470 + 350 * b);
            cairo_curve_to(cr, 700, 520 + 350 * b, 700, 580 + 350 * b, 540, 640 + 350 * b);
            cairo_stroke(cr);
        }
        cairo_surface_flush(s);
    }
    const double ms = ms_since(t0) / kFrames;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return ms;
}

}  // namespace

int main() {
    auto book = media::load_bundled_fonts();

    // 1. Caption with word highlighting, a new picture every frame.
    media::BgraFrame frame = opaque_frame();
    {
        const media::TextLayer warm = caption_layer(0);
        media::draw_text_premultiplied(*book, frame, std::span(&warm, 1));
    }
    auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        const media::TextLayer l = caption_layer(f + 1);
        media::draw_text_premultiplied(*book, frame, std::span(&l, 1));
    }
    const double caption_ms = ms_since(t0) / kFrames;

    const fonts::EmbeddedFace* inter = fonts::find_face("inter-black");
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face ft = nullptr;
    FT_New_Memory_Face(lib, inter->bytes.data(), static_cast<FT_Long>(inter->bytes.size()), 0, &ft);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
    const double cairo_caption = cairo_caption_ms(cf);

    // 2. A full frame of a diagram: a cycle, everything in, on paper.
    core::TextClip clip;
    clip.id = "bench";
    clip.duration = 8.0;
    clip.extra = core::diagram_extras(core::diagram_sample_texts(core::DiagramKind::Cycle));
    std::vector<media::TextLayer> layers = media::diagram_overlays_at(clip, 5.0, core::FrameFormat::Portrait);
    media::draw_text_premultiplied(*book, frame, layers);  // warm
    t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        layers = media::diagram_overlays_at(clip, 5.0 + 0.001 * f, core::FrameFormat::Portrait);
        media::draw_text_premultiplied(*book, frame, layers);
    }
    const double diagram_ms = ms_since(t0) / kFrames;
    const double cairo_diagram = cairo_diagram_ms();

    std::printf("caption with highlighting, 1080x1920, new picture each frame: %.2f ms/frame\n", caption_ms);
    std::printf("cairo reference caption:                                      %.2f ms/frame\n", cairo_caption);
    std::printf("ratio (ours / cairo): %.2f\n", caption_ms / cairo_caption);
    std::printf("diagram full frame (paper, 4 boxes, 4 connectors):            %.2f ms/frame\n", diagram_ms);
    std::printf("cairo reference full-frame fill with boxes and curves:        %.2f ms/frame\n", cairo_diagram);
    std::printf("ratio (ours / cairo): %.2f\n", diagram_ms / cairo_diagram);

    cairo_font_face_destroy(cf);
    FT_Done_Face(ft);
    FT_Done_FreeType(lib);
    return 0;
}
