// Paints a 1440 x 900 window of about 420 boxes (bordered, rounded, some with gradients and
// shadows) through gui: element tree built, laid out, prepainted and painted, every frame. The
// reference fills and strokes the same rounded rectangles with plain Cairo calls in this process.
// Prints both times and their ratio.

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gui/element.hpp"
#include "gui/surface.hpp"

namespace {

using namespace gui;
using Clock = std::chrono::steady_clock;

// The reference surface in main repeats these dimensions as literals, so both have to agree for
// the ratio to compare equal areas.
constexpr Size kWindow{1440, 900};
constexpr int kFrames = 60;

// Two black shadows at 10 %: a wide soft one and a tight one.
std::vector<BoxShadow> two_layer_shadow() {
    return {{with_alpha(black, 0x1A), {0, 10}, 15, -3}, {with_alpha(black, 0x1A), {0, 4}, 6, -4}};
}

// Builds a fresh tree on each call, since drawing and laying out each take one over. 406 of its
// elements have a background: the root, the sidebar, 40 sidebar rows and 14 x 26 = 364 clips. The
// track column and the tracks themselves have none and serve only for layout.
AnyElement window_tree() {
    Div sidebar = std::move(
        div().w(px(280)).flex_col().gap(px(4)).p(px(8)).bg(rgb(0x15171B)).border_r(1).border_color(rgb(0x2A2E37)));
    // 40 rows of 18 px, 39 gaps of 4 px and 16 px of padding come to 892 px, which stays within
    // the 900 px window.
    for (int i = 0; i < 40; ++i)
        sidebar.child(div()
                          .h(px(18))
                          .rounded(4)
                          .bg(rgb(i % 7 == 0 ? 0x2C2440 : 0x1C1F26))
                          .border_b(1)
                          .border_color(rgb(0x2A2E37)));
    Div tracks = std::move(div().flex_1().flex_col().gap(px(6)).p(px(12)));
    for (int t = 0; t < 14; ++t) {
        Div track = std::move(div().h(px(54)).flex_row().gap(px(4)));
        for (int c = 0; c < 26; ++c) {
            Div clip = std::move(div().flex_1().rounded(6).border(1).border_color(rgb(0x3A3F4B)));
            // Adding the track index shifts the gradient clips from track to track: track 0 has
            // them at columns 0, 9 and 18, track 1 at 8, 17 and 26 - 1 = 25 is already plain.
            if ((t + c) % 9 == 0) clip.bg(linear_gradient(180, rgb(0x7C5CFF), 0, rgb(0x24213A), 1));
            else clip.bg(rgb(0x252932 + static_cast<uint32_t>(c % 5) * 0x030303));
            // Numbers the clips 0 to 363 across all tracks and picks 0, 40, up to 360, so ten
            // clips carry the shadow pair.
            if ((t * 26 + c) % 40 == 0) clip.shadow(two_layer_shadow());
            track.child(std::move(clip));
        }
        tracks.child(std::move(track));
    }
    return div().size_full().flex_row().bg(rgb(0x0E0F13)).child(std::move(sidebar)).child(std::move(tracks));
}

// Holds plain values only, so the list stays usable after the frame it was gathered from is gone.
struct Box {
    Bounds b;
    float radius;
    Rgba fill;
    float border;
    Rgba border_color;
};

// Walks the tree parent first, so the reference paints in the same back-to-front order. An element
// without a background adds no box, but its children are still visited. Shadows are not carried
// over, a gradient becomes one solid colour, and the widest of the four borders stands for all
// sides: the sidebar's single right border is stroked all round.
void collect(const ElementNode& n, std::vector<Box>& out) {
    if (n.style.background) {
        const Rgba* c = std::get_if<Rgba>(&*n.style.background);
        out.push_back({n.layout.bounds, n.style.corner_radii.top_left, c ? *c : rgb(0x7C5CFF),
                       std::max({n.style.border_widths.top, n.style.border_widths.right, n.style.border_widths.bottom,
                                 n.style.border_widths.left}),
                       n.style.border_color});
    }
    for (const auto& c : n.children) collect(*c, out);
}

void plain_cairo(cairo_t* cr, const std::vector<Box>& boxes) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (const Box& x : boxes) {
        // A radius above half the shorter side would make the corner arcs overlap; a box 10 px
        // high is held to 5.
        const double r = std::min<double>({x.radius, x.b.size.width / 2, x.b.size.height / 2});
        const double l = x.b.left(), t = x.b.top(), rr = x.b.right(), bb = x.b.bottom();
        cairo_new_sub_path(cr);
        // Cairo's y axis points down, so growing angles run clockwise: top right, bottom right,
        // bottom left, top left. Each arc is joined to the previous one by a straight line, which
        // draws the sides.
        cairo_arc(cr, rr - r, t + r, r, -M_PI / 2, 0);
        cairo_arc(cr, rr - r, bb - r, r, 0, M_PI / 2);
        cairo_arc(cr, l + r, bb - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, l + r, t + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, x.fill.r, x.fill.g, x.fill.b, x.fill.a);
        if (x.border > 0) {
            // Keeps the path for the stroke below, whereas a plain fill would clear it. The stroke
            // is centred on the edge, half of its width on either side.
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, x.border_color.r, x.border_color.g, x.border_color.b, x.border_color.a);
            cairo_set_line_width(cr, x.border);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
}

// Sorts its own copy and needs at least one value. For an even count it takes the upper middle
// one, index 30 of 60.
double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    auto surface = WindowSurface::create(kWindow);
    if (!surface) {
        std::fprintf(stderr, "%s\n", surface.error().c_str());
        return 1;
    }
    std::vector<Box> boxes;
    {
        // This untimed frame takes the first-use costs and supplies the laid-out bounds for the
        // reference.
        const Frame warm = surface->draw(window_tree());
        collect(warm.root(), boxes);
    }
    std::vector<double> frame_ms, layout_ms, plain_ms;
    for (int i = 0; i < kFrames; ++i) {
        auto t0 = Clock::now();
        // The frame stays alive until the iteration ends, so its destruction falls outside both
        // timed spans.
        const Frame f = surface->draw(window_tree());
        frame_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        t0 = Clock::now();
        const Frame laid = Frame::lay_out(window_tree(), kWindow);
        layout_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1440, 900);
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = Clock::now();
        cairo_t* cr = cairo_create(ref);
        plain_cairo(cr, boxes);
        cairo_destroy(cr);
        // Completes any pending drawing before the clock is read.
        cairo_surface_flush(ref);
        plain_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    cairo_surface_destroy(ref);
    const double frame = median_ms(frame_ms), layout = median_ms(layout_ms), plain = median_ms(plain_ms);
    std::printf("gui_paint: %zu painted boxes in a %gx%g window, median of %d frames\n", boxes.size(), kWindow.width,
                kWindow.height, kFrames);
    std::printf("  gui frame (build + layout + prepaint + paint): %.2f ms (build + layout alone %.2f ms)\n", frame,
                layout);
    std::printf("  plain cairo, same rounded rectangles:          %.2f ms\n", plain);
    std::printf("  ratio gui / plain cairo: %.2f\n", frame / plain);
    return 0;
}
