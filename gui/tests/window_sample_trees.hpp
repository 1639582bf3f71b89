/*
 * Supplies two element trees that several test programs can draw and compare pixel by pixel. One
 * is only declared; the other is built inline from fixed sizes and colours, with a photo computed
 * in code instead of loaded from disk, and ends in a canvas that paints its own paths. A call
 * builds a fresh tree and keeps nothing afterwards, so the headless and the windowed drawing start
 * from the same content. A change to a size, colour or path here changes the drawing that the
 * reference image is compared with.
 */
#pragma once
// The sample trees of the render tests, drawn headless and again in a real window. The text tree is
// the one text_render_tests.cpp defines; the box tree is shared here with sample_render_tests.cpp.

#include <cstdlib>
#include <vector>

#include "gui/element.hpp"
#include "gui/paint.hpp"

namespace text_render_tests {
// Only declared, so a test program that calls it must also link the file that defines it.
gui::AnyElement text_and_icon_tree();
}

namespace guitest {

// Makes 64 x 40 pixels of four bytes, row by row with no padding: 10240 bytes. The factors keep
// the channels inside a byte: x * 4 ends at 252 and y * 6 at 234.
inline gui::Image window_sample_photo() {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 64; ++x) {
            // True where x - y is 9 to 15: a light diagonal seven pixels wide, at x 9 to 15 in the
            // top row and one pixel further right in each row below.
            const bool band = std::abs(x - y - 12) < 4;
            // Blue, green, red, alpha, in the order from_bgra takes them. Blue grows to the right
            // while red falls from 255 to 3, so exchanged channels would show as a mirrored
            // gradient.
            bytes.push_back(static_cast<uint8_t>(band ? 240 : x * 4));
            bytes.push_back(static_cast<uint8_t>(band ? 240 : y * 6));
            bytes.push_back(static_cast<uint8_t>(band ? 240 : 255 - x * 4));
            bytes.push_back(255);
        }
    }
    return gui::Image::from_bgra({64, 40, bytes});
}

// 480 x 320, compared with gui/tests/data/sample_render.png.
inline gui::AnyElement window_sample_box_tree() {
    using namespace gui;
    constexpr Rgba kAccent = rgb(0x7C5CFF);
    constexpr Rgba kDeep = rgb(0x15171B);
    // Fills the page and also borders the badge, so that the badge looks cut out of the card's
    // corner.
    constexpr Rgba kPage = rgb(0xC9CDD6);
    constexpr Rgba kHairline = rgb(0x2A2E37);
    constexpr Rgba kDanger = rgb(0xFF4D5E);
    const std::vector<BoxShadow> shadow = {{with_alpha(black, 0x1A), {0, 10}, 15, -3},
                                           {with_alpha(black, 0x1A), {0, 4}, 6, -4}};
    // The columns fit the width: 24 + 200 + 24 + 200 + 24 = 472 of 480. In "faded" the two boxes
    // overlap at x 40 to 80, y 16 to 44, where fading the group as a whole and fading each box
    // give different colours. In "clip" a child 260 wide and one 200 high exceed their parent, so
    // the rounded clipping has something to cut.
    return div()
        .size_full()
        .bg(kPage)
        .p(px(24))
        .flex_row()
        .gap(px(24))
        .items_start()
        .child(
            div()
                .id("card")
                .relative()
                .w(px(200))
                .flex_col()
                .gap(px(12))
                .p(px(16))
                .rounded(14)
                .border(1)
                .border_color(with_alpha(kAccent, 0x80))
                .bg(linear_gradient(200, with_alpha(kAccent, 0x46), 0, kDeep, 0.6f))
                .shadow(shadow)
                .child(
                    div()
                        .flex_row()
                        .gap(px(12))
                        .items_center()
                        .child(div().size(px(48)).rounded_full().overflow_hidden().border(2).border_color(white).child(
                            img(window_sample_photo()).size_full().object_cover()))
                        .child(
                            div().flex_1().h(px(24)).rounded_full().bg(rgb(0x252932)).border(1).border_color(kDanger)))
                .child(div().h(px(28)).border_b(1).border_color(kHairline))
                .child(div().h(px(40)).rounded(8).border(2).border_dashed().border_color(kAccent))
                .child(div()
                           .id("badge")
                           .absolute()
                           .top(px(-8))
                           .right(px(-8))
                           .size(px(20))
                           .rounded_full()
                           .bg(kDanger)
                           .border(2)
                           .border_color(kPage)))
        .child(
            div()
                .w(px(200))
                .flex_col()
                .gap(px(16))
                .child(div()
                           .id("faded")
                           .relative()
                           .h(px(60))
                           .opacity(0.5f)
                           .child(div().absolute().left(px(0)).top(px(0)).w(px(80)).h(px(44)).bg(rgb(0x3DDC97)))
                           .child(div().absolute().left(px(40)).top(px(16)).w(px(80)).h(px(44)).rounded(6).bg(kAccent)))
                .child(div()
                           .id("clip")
                           .relative()
                           .h(px(80))
                           .rounded(12)
                           .overflow_hidden()
                           .bg(rgb(0x1C1C1C))
                           .border(1)
                           .border_color(kHairline)
                           .child(div().absolute().left(px(-20)).top(px(20)).w(px(260)).h(px(30)).bg(
                               linear_gradient(90, kDanger, 0, rgb(0xFFC94D), 1)))
                           .child(div().m_l(px(120)).w(px(60)).h(px(200)).bg(with_alpha(rgb(0x3DDC97), 0x99))))
                .child(div().h(px(32)).rounded(10).border_r(3).border_color(kAccent).bg(rgb(0x252932)))
                .child(canvas([](const PrepaintInfo&) { return std::any(); },
                              [](const PaintInfo& info, std::any&, Painter& p) {
                                  // The painter works in window coordinates, so the canvas's own
                                  // origin is added to every point; without it the wave would land
                                  // at the window's corner.
                                  const Point o = info.bounds.origin;
                                  auto at = [o](float x, float y) { return Point{o.x + x, o.y + y}; };
                                  Path wave;
                                  // The control points at y -10 and 50 lie outside the canvas, but
                                  // the curve stays in its 36 pixels: it rises to about y 11 and
                                  // dips to about y 26. The lines then close the shape along the
                                  // bottom edge.
                                  wave.move_to(at(0, 20))
                                      .curve_to(at(60, -10), at(120, 50), at(200, 14))
                                      .line_to(at(200, 36))
                                      .line_to(at(0, 36))
                                      .close();
                                  p.fill_path(wave, Fill{with_alpha(kAccent, 0xC0)});
                                  Path ridge;
                                  // Repeats only the top curve and stays open, so the stroke draws
                                  // no line down the sides or along the bottom. It comes after the
                                  // fill to lie on top of it.
                                  ridge.move_to(at(0, 20)).curve_to(at(60, -10), at(120, 50), at(200, 14));
                                  p.stroke_path(ridge, 1.5f, white);
                              })
                           .h(px(36))));
}

}  // namespace guitest
