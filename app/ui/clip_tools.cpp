/*
 * Builds the controls for a clip's look: colour wheels, curves, scopes, mask and green-screen
 * chips, steadying and pinning. The render functions read the selected clip and the tool state
 * from a const view, while their listeners hold a weak view and make changes through on_vexel. The
 * wheels and the curve box work in two halves: prepaint stores the canvas bounds in the view, and
 * the mouse listeners pass on the raw pointer position, leaving its conversion to the grading
 * functions. Functions that return chips or quads settle what is shown as plain data, which the
 * render functions then turn into elements or paint.
 */
#include "app/ui/clip_tools.hpp"

#include <algorithm>
#include <any>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/grading.hpp"
#include "app/vexel/look/green_screen.hpp"
#include "app/vexel/look/masking.hpp"
#include "app/vexel/look/tracking.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/mask.hpp"
#include "gui/paint.hpp"
#include "gui/window.hpp"
#include "media/compose/clip_look.hpp"
#include "media/compose/segment.hpp"
#include "media/kernels/curves.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace clip_tools_ui {

using gui::px;
using gui::rems;
using Weak = gui::WeakEntity<Vexel>;

// Shared by the wheel disc, the curve box and the scope box. It is also the ring around the
// wheel's puck, which sets the puck off from the hue dots and the cross.
constexpr gui::Rgba box_fill = gui::rgb(0x0D0D10);

// The way into the view for the click and mouse listeners below. They keep only a weak handle, so
// an element that is still around does not keep the view alive.
template <class F>
void on_vexel(gui::App& app, const Weak& weak, F&& f) {
    (void)with_vexel(app, weak, std::forward<F>(f));
}

// Records the canvas's bounds in the view without redrawing it.
template <class F>
void record_bounds(const Weak& weak, F&& f) {
    // The canvas callbacks pass no app, so it is reached through the current window. Without one
    // nothing is stored and the earlier bounds stay. The update makes no notify call: asking for a
    // redraw on each prepaint would bring on the next prepaint, and so on without end.
    gui::Window* w = gui::Window::current();
    if (w == nullptr) return;
    (void)weak.update(w->app(), [&](Vexel& v, gui::Context<Vexel>&) { f(v); });
}

// A radius of half the side turns a square into a disc: the hue dots are 5 by 5 with radius 2.5.
// Without a radius the corners are square, as the grid lines and scope cells need.
gui::Quad box_quad(gui::Bounds b, gui::Rgba colour, float radius = 0.0f) {
    gui::Quad q;
    q.bounds = b;
    q.radii = gui::Corners<float>::all(radius);
    q.fill = colour;
    return q;
}

// Null means either that nothing is selected or that the project has no clip under the selected
// id. The pointer leads into the project's own clip map, so use it within one build and don't
// capture it in a listener, which may run after the clip is gone.
const core::Clip* selected_for_tools(const Vexel& v) {
    if (!selection_of(v).selected_clip) return nullptr;
    auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    return it == project_of(v).clips.end() ? nullptr : &it->second;
}

// An empty result covers three cases that callers can't tell apart: no clip, a clip that is not a
// media clip, and a media clip without a mask. The "No mask" chip is lit in all three.
std::optional<core::Mask> current_mask(const Vexel& v) {
    const core::Clip* c = selected_for_tools(v);
    if (c == nullptr || !c->is<core::MediaClip>()) return std::nullopt;
    return core::clip_mask(*c);
}

// Listeners shared by the wheel and curve boxes: moves with the button held continue the drag, the
// release (over the box or anywhere else) ends it.
template <class D>
D drag_listeners(D d, const Weak& weak) {
    // Takes and returns the element by its own type, so the caller's builder chain can go on. Each
    // box that uses this hears left releases outside it, whether or not a drag began there, so one
    // release can reach finish_grading_drags several times; it has to cope with no drag being
    // open.
    return std::move(d)
        .on_mouse_move([weak](const gui::MouseMoveEvent& e, gui::Window&, gui::App& app) {
            // Plain hovering also sends moves; without this test the pointer would be passed on as
            // a drag with no button down.
            if (e.pressed_button != gui::MouseButton::Left) return;
            on_vexel(app, weak, [&](Vexel& v) { (void)grading_pointer_move(v, e.position); });
        })
        .on_mouse_up(gui::MouseButton::Left,
                     [weak](const gui::MouseUpEvent&, gui::Window&, gui::App& app) {
                         on_vexel(app, weak, [](Vexel& v) { (void)finish_grading_drags(v); });
                     })
        .on_mouse_up_out(gui::MouseButton::Left, [weak](const gui::MouseUpEvent&, gui::Window&, gui::App& app) {
            on_vexel(app, weak, [](Vexel& v) { (void)finish_grading_drags(v); });
        });
}

// Chips without a tip carry an empty string; they get the bare element instead of an empty
// tooltip.
gui::AnyElement with_tip_if(gui::Div d, std::string_view tip) {
    if (tip.empty()) return gui::AnyElement(std::move(d));
    return kit::with_tip(std::move(d), kit::tip_text(tip));
}

gui::AnyElement tool_separator() { return gui::div().w(px(1)).h(px(24)).bg(kit::HAIRLINE).m_x(rems(0.25f)); }

}  // namespace clip_tools_ui

using namespace clip_tools_ui;

// ----- grading wheels -----

std::vector<gui::Quad> wheel_quads(const gui::Bounds& b, float x, float y) {
    // The quads are listed from back to front: disc, hue dots, cross, puck. The puck has to stay
    // last or the marks would cover it. x and y are offsets from the centre as fractions of the
    // puck's travel, x to the right and y upwards.
    std::vector<gui::Quad> out;
    // Taken from the width alone, so the bounds are expected to be square; the 78 by 78 cell gives
    // 39.
    const float r = b.size.width / 2.0f;
    const gui::Point c{b.origin.x + b.size.width / 2.0f, b.origin.y + b.size.height / 2.0f};
    gui::Quad disc = box_quad(b, box_fill, r);
    disc.border_widths = gui::Edges<float>::all(1.0f);
    disc.border_color = kit::HAIRLINE;
    out.push_back(disc);
    // 24 dots, one every 15 degrees, starting at the right and going anticlockwise.
    for (int k = 0; k < 24; ++k) {
        const double a = k * 2.0 * std::numbers::pi / 24.0;
        const double u = 0.45 * std::cos(a), w = 0.45 * std::sin(a);
        // The BT.601 colour differences at mid grey: the hues lie on the axes the grade moves along.
        auto byte = [](double value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0, 1.0) * 255.0); };
        // The dot at the right has u = 0.45 and w = 0, so red is 0.5, green 0.345 and blue 1.297,
        // which become 127, 88 and 255. The clamp matters for that blue: unclamped it would be
        // 330, and its ninth bit would spill into green.
        const std::uint32_t rgb =
            byte(0.5 + 1.402 * w) << 16 | byte(0.5 - 0.344 * u - 0.714 * w) << 8 | byte(0.5 + 1.772 * u);
        // Dot centres lie 5 inside the rim; with a half size of 2.5 the dots keep clear of the
        // border.
        const float cx = c.x + static_cast<float>(std::cos(a)) * (r - 5.0f);
        // Window y grows downwards, so the sine is subtracted to put positive angles in the upper
        // half. The puck's y is turned round in the same way.
        const float cy = c.y - static_cast<float>(std::sin(a)) * (r - 5.0f);
        out.push_back(box_quad({{cx - 2.5f, cy - 2.5f}, {5.0f, 5.0f}}, gui::rgb(rgb), 2.5f));
    }
    const gui::Rgba cross = gui::with_alpha(kit::WHITE, 0x3C);
    out.push_back(box_quad({{c.x - 0.5f, c.y - 4.0f}, {1.0f, 8.0f}}, cross));
    out.push_back(box_quad({{c.x - 4.0f, c.y - 0.5f}, {8.0f, 1.0f}}, cross));
    // The travel is 8 shorter than the radius, so at x = 1, y = 0 the puck, 5 in radius, still
    // lies inside the disc. With r = 39 the travel is 31, and x = 0.5 puts the puck 15.5 right of
    // the centre. The offsets are used as they come, with no clamp.
    const gui::Point puck{c.x + x * (r - 8.0f), c.y - y * (r - 8.0f)};
    gui::Quad p = box_quad({{puck.x - 5.0f, puck.y - 5.0f}, {10.0f, 10.0f}}, kit::TEXT, 5.0f);
    p.border_widths = gui::Edges<float>::all(2.0f);
    p.border_color = box_fill;
    out.push_back(p);
    return out;
}

// The bounds are stored under the wheel's number, since the three wheels are on screen together
// and each needs its own. The paint key holds x and y, the values the picture depends on besides
// its bounds; anything further that wheel_quads comes to draw from belongs in the key too.
gui::AnyElement wheel_canvas(const Vexel& v, std::uint8_t wheel, float x, float y) {
    const Weak weak = services_of(v).self;
    return gui::canvas(
               [weak, wheel](const gui::PrepaintInfo& info) -> std::any {
                   record_bounds(weak, [&](Vexel& view) { store_wheel_bounds(view, wheel, info.bounds); });
                   return {};
               },
               [x, y](const gui::PaintInfo& info, std::any&, gui::Painter& painter) {
                   for (const gui::Quad& q : wheel_quads(info.bounds, x, y)) painter.quad(q);
               })
        .paint_key(gui::PaintKey().num(x).num(y).value())
        .size_full();
}

gui::AnyElement grade_wheel_cell(const Vexel& v, std::uint8_t wheel, float x, float y) {
    const Weak weak = services_of(v).self;
    // The number keeps the ids of the three wheels apart, both for the element and for the probe.
    const std::string id = "wheel-" + std::to_string(wheel);
    gui::Div box = qa_probe(gui::div().id(id), id);
    box = drag_listeners(std::move(box).w(px(78)).h(px(78)).cursor(gui::Cursor::Crosshair), weak)
              .on_mouse_down(gui::MouseButton::Left,
                             [weak, wheel](const gui::MouseDownEvent& e, gui::Window& window, gui::App& app) {
                                 // The click count goes along with the position, so wheel_press
                                 // can treat a repeated press differently from a single one.
                                 on_vexel(app, weak,
                                          [&](Vexel& view) { wheel_press(view, wheel, e.position, e.click_count); });
                                 // Keeps the press from going on to the elements around the wheel,
                                 // which could otherwise act on it as well.
                                 window.stop_propagation();
                             })
              .child(wheel_canvas(v, wheel, x, y));
    // The modulo keeps the label lookup within the first three entries, whatever number is passed
    // in.
    return gui::div()
        .flex_col()
        .items_center()
        .gap(rems(0.25f))
        .child(std::move(box))
        .child(
            gui::div().text_size(px(11)).text_color(kit::MUTED).child(gui::text(std::string(wheel_labels[wheel % 3]))));
}

gui::AnyElement grade_wheels(const Vexel& v) {
    // The zero grade stands in when there is no clip, when the clip is not a media clip and when
    // it has no grade, so the wheels are drawn in each of these cases.
    core::Grade g = media::zero_grade();
    if (const core::Clip* c = selected_for_tools(v); c != nullptr && c->is<core::MediaClip>())
        g = media::read_clip_grade(*c).value_or(g);
    // The numbers 0, 1 and 2 mean shadows, mids and highlights. The same number goes to
    // wheel_press, store_wheel_bounds and the label lookup, so changing it here alone would send a
    // drag to the wrong range.
    return gui::div()
        .flex_row()
        .gap(rems(0.5f))
        .child(grade_wheel_cell(v, 0, g.shadows.x, g.shadows.y))
        .child(grade_wheel_cell(v, 1, g.mids.x, g.mids.y))
        .child(grade_wheel_cell(v, 2, g.highlights.x, g.highlights.y));
}

// ----- curves -----

std::vector<std::array<float, 2>> curve_samples(std::span<const core::CurvePoint> points) {
    // Samples at steps of 1/48 with both ends included, hence 49 entries; i = 12 gives x = 0.25.
    // Joined by straight lines in a box 200 wide, each piece spans about 4 pixels, short enough to
    // look like a smooth curve.
    std::vector<std::array<float, 2>> out;
    out.reserve(49);
    for (int i = 0; i <= 48; ++i) {
        const float x = static_cast<float>(i) / 48.0f;
        out.push_back({x, media::curve_value_at(points, x)});
    }
    return out;
}

gui::AnyElement grading_canvas(const Vexel& v, std::vector<std::array<float, 2>> samples,
                               std::vector<core::CurvePoint> points, std::uint32_t colour) {
    const Weak weak = services_of(v).self;
    // Worked out before the lists are moved into the paint closure below; afterwards they would be
    // empty and different curves would get the same key.
    const std::uint64_t key = gui::PaintKey().add(colour).points(samples).points(points).value();
    return gui::canvas(
               [weak](const gui::PrepaintInfo& info) -> std::any {
                   // One set of bounds is enough here, unlike for the wheels: the four channels
                   // share a single box.
                   record_bounds(weak, [&](Vexel& view) { store_curve_bounds(view, info.bounds); });
                   return {};
               },
               [samples = std::move(samples), points = std::move(points), colour](const gui::PaintInfo& info, std::any&,
                                                                                  gui::Painter& painter) {
                   const gui::Bounds b = info.bounds;
                   const float w = b.size.width, h = b.size.height;
                   // Maps the unit square to the canvas with y turned round, so (0, 0) is the
                   // bottom left corner. In a canvas of 200 by 200, (0.25, 0.75) lands 50 from the
                   // left and 50 from the top.
                   auto at = [&](float x, float y) {
                       return gui::Point{b.origin.x + x * w, b.origin.y + (1.0f - y) * h};
                   };
                   const gui::Rgba grid = gui::with_alpha(kit::WHITE, 0x12);
                   // Lines at a quarter, a half and three quarters in both directions. The outer
                   // edges are left out, as the box has its own border.
                   for (int k = 1; k <= 3; ++k) {
                       painter.quad(box_quad({{b.origin.x + w * k / 4.0f, b.origin.y}, {1.0f, h}}, grid));
                       painter.quad(box_quad({{b.origin.x, b.origin.y + h * (1.0f - k / 4.0f)}, {w, 1.0f}}, grid));
                   }
                   // The line where output equals input, as a reference: a curve above it
                   // brightens and one below it darkens.
                   gui::Path diagonal;
                   diagonal.move_to(at(0.0f, 0.0f)).line_to(at(1.0f, 1.0f));
                   painter.stroke_path(diagonal, 1.0f, gui::with_alpha(kit::WHITE, 0x28));
                   // The path starts from samples[0], so an empty list has to skip the stroke.
                   // curve_samples doesn't return one, but this function takes whatever list it is
                   // given.
                   if (!samples.empty()) {
                       gui::Path curve;
                       curve.move_to(at(samples[0][0], samples[0][1]));
                       for (std::size_t i = 1; i < samples.size(); ++i) curve.line_to(at(samples[i][0], samples[i][1]));
                       painter.stroke_path(curve, 2.0f, gui::rgb(colour));
                   }
                   // Drawn after the curve so that the handles lie on top of it. They come from
                   // the clip's own points and not from the samples, so they sit exactly where the
                   // points are.
                   for (const core::CurvePoint& p : points) {
                       const gui::Point c = at(p[0], p[1]);
                       painter.quad(box_quad({{c.x - 4.0f, c.y - 4.0f}, {8.0f, 8.0f}}, gui::rgb(colour), 4.0f));
                   }
               })
        .paint_key(key)
        .size_full();
}

gui::AnyElement curve_channel_button(const Vexel& v, std::uint8_t channel, std::string_view name, std::uint32_t colour,
                                     std::uint8_t selected_channel) {
    const std::string id = "curve-ch-" + std::string(name);
    const bool chosen = channel == selected_channel;
    gui::Div b = qa_probe(gui::div().id(id), id);
    return std::move(b)
        .text_size(px(11.5f))
        .p_y(px(3))
        .p_x(rems(0.5f))
        .rounded(6)
        .cursor(gui::Cursor::PointingHand)
        .text_color(chosen ? gui::rgb(colour) : kit::MUTED)
        .when(chosen, [](gui::Div& d) { d.bg(kit::RAISED); })
        .on_click([weak = services_of(v).self, channel](const gui::ClickEvent&, gui::Window&, gui::App& app) {
            // The channel belongs to the tool state, not to the clip, so choosing one doesn't go
            // through an undoable edit.
            on_vexel(app, weak, [&](Vexel& view) { clip_tools_of(view).curve_channel = channel; });
        })
        .child(gui::text(std::string(name)));
}

gui::AnyElement curve_channel_row(const Vexel& v) {
    gui::Div row = gui::div().flex_row().gap(rems(0.25f));
    // The position in curve_channels is the channel number that a click stores. curve_box reads 1,
    // 2 and 3 as red, green and blue and 0 as master, so the table has to keep that order.
    for (std::uint8_t i = 0; i < curve_channels.size(); ++i)
        row = std::move(row).child(curve_channel_button(v, i, curve_channels[i].name, curve_channels[i].colour,
                                                        clip_tools_of(v).curve_channel));
    return row;
}

// The label follows colour_fix alone: it reads as working for as long as that is set.
std::string auto_colour_label(const Vexel& v) { return clip_tools_of(v).colour_fix ? "Working\u2026" : "Auto colour"; }

gui::AnyElement curve_box(const Vexel& v) {
    // Default curves stand in when there is no media clip or the clip has none, so the box is
    // still drawn.
    core::Curves curves;
    if (const core::Clip* c = selected_for_tools(v); c != nullptr && c->is<core::MediaClip>())
        curves = core::clip_curves(*c).value_or(core::Curves{});
    // A channel above 3 falls back to 0. The result also indexes curve_channels below, so the
    // check guards the colour lookup as well as the choice of list.
    const std::uint8_t ch = clip_tools_of(v).curve_channel <= 3 ? clip_tools_of(v).curve_channel : 0;
    // A reference into the local `curves`, which ends with this function. The canvas paints later,
    // so grading_canvas takes its points by value and keeps its own copy.
    const std::vector<core::CurvePoint>& list = ch == 1   ? curves.red
                                                : ch == 2 ? curves.green
                                                : ch == 3 ? curves.blue
                                                          : curves.master;
    const Weak weak = services_of(v).self;
    gui::Div box = qa_probe(gui::div().id("curve-box"), "curve-box");
    return drag_listeners(std::move(box)
                              .w(px(200))
                              .h(px(200))
                              .rounded(6)
                              .bg(box_fill)
                              .border(1)
                              .border_color(kit::HAIRLINE)
                              .cursor(gui::Cursor::Crosshair),
                          weak)
        .on_mouse_down(gui::MouseButton::Left,
                       [weak](const gui::MouseDownEvent& e, gui::Window& window, gui::App& app) {
                           on_vexel(app, weak, [&](Vexel& view) { curve_press(view, e.position, e.click_count); });
                           // As with the wheels, the press ends here and isn't passed on to the
                           // elements around the box.
                           window.stop_propagation();
                       })
        .child(grading_canvas(v, curve_samples(list), list, curve_channels[ch].colour));
}

// ----- scopes -----

gui::AnyElement scope_tab_button(const Vexel& v, std::uint8_t mode, std::string_view id, std::string_view label,
                                 std::uint8_t current) {
    const bool chosen = mode == current;
    gui::Div b = qa_probe(gui::div().id(std::string(id)), std::string(id));
    return std::move(b)
        .text_size(px(11.5f))
        .p_y(px(3))
        .p_x(rems(0.5f))
        .rounded(6)
        .cursor(gui::Cursor::PointingHand)
        .text_color(chosen ? kit::TEXT : kit::MUTED)
        .when(chosen, [](gui::Div& d) { d.bg(kit::RAISED); })
        .on_click([weak = services_of(v).self, mode](const gui::ClickEvent&, gui::Window&, gui::App& app) {
            // The next preview request asks the decoder for the scope (or no longer does).
            on_vexel(app, weak, [&](Vexel& view) { clip_tools_of(view).scope_mode = mode; });
        })
        .child(gui::text(std::string(label)));
}

gui::AnyElement scope_tab_row(const Vexel& v) {
    gui::Div row = gui::div().flex_row().gap(rems(0.25f));
    // The mode comes from the table entry and not from its position, so the tabs can be reordered
    // freely.
    for (const ScopeTab& t : scope_tabs)
        row = std::move(row).child(scope_tab_button(v, t.mode, t.id, t.label, clip_tools_of(v).scope_mode));
    return row;
}

// Turns one scope record into quads inside b. Modes other than the waveform and the vectorscope
// are drawn as the histogram. Lists shorter than expected are allowed: missing cells are left out.
std::vector<gui::Quad> scope_quads(const gui::Bounds& b, const media::Scopes& s, std::uint8_t mode) {
    std::vector<gui::Quad> out;
    const float w = b.size.width, h = b.size.height;
    // A value of 1 gives 230 and 0.5 gives 115. Values above about 1.1 stop at 255, since a larger
    // number would not fit the byte. Negative values are not caught here; the callers drop them
    // first.
    auto alpha = [](float value) { return static_cast<std::uint8_t>(std::min(255.0f, value * 230.0f)); };
    if (mode == scope_waveform) {
        // The list runs row by row, 128 columns to a row, with row 0 at the bottom. In a box 120
        // high a row is 1.875 tall, so row 0 starts at 118.125 from the top.
        for (std::size_t r = 0; r < 64; ++r)
            for (std::size_t c = 0; c < 128; ++c) {
                const std::size_t i = r * 128 + c;
                const float value = i < s.waveform.size() ? s.waveform[i] : 0.0f;
                // Faint cells are left out, which saves many of the up to 8192 quads. Written as
                // "not greater", the test also drops NaN, which a plain "less or equal" would let
                // through to the byte conversion.
                if (!(value > 0.02f)) continue;
                out.push_back(box_quad({{b.origin.x + c * w / 128.0f, b.origin.y + h - (r + 1) * h / 64.0f},
                                        {std::max(w / 128.0f, 1.0f), std::max(h / 64.0f, 1.0f)}},
                                       gui::with_alpha(gui::rgb(0x7DFFA0), alpha(value))));
            }
    } else if (mode == scope_vectorscope) {
        // The cell side comes from the width and serves both directions, so the 64 by 64 grid
        // needs a square box; scope_box makes it 200 high for this mode. Unlike in the waveform,
        // row 0 is at the top.
        const float cell = w / 64.0f;
        const gui::Rgba axis = gui::with_alpha(kit::WHITE, 0x14);
        out.push_back(box_quad({{b.origin.x + w / 2.0f, b.origin.y}, {1.0f, h}}, axis));
        out.push_back(box_quad({{b.origin.x, b.origin.y + h / 2.0f}, {w, 1.0f}}, axis));
        // The index splits into column and row: 130 is column 2 of row 2. The second bound stops
        // early on a short list.
        for (std::size_t i = 0; i < 4096 && i < s.vectorscope.size(); ++i) {
            const float value = s.vectorscope[i];
            if (!(value > 0.02f)) continue;
            out.push_back(box_quad({{b.origin.x + (i % 64) * cell, b.origin.y + (i / 64) * cell}, {cell, cell}},
                                   gui::with_alpha(kit::WHITE, alpha(value))));
        }
    } else {
        const float cell = w / 64.0f;
        // Pointers, so the lists are not copied for each paint.
        const std::array<std::pair<const std::vector<float>*, std::uint32_t>, 3> channels{
            {{&s.hist_red, 0xFF5050}, {&s.hist_green, 0x40D060}, {&s.hist_blue, 0x5090FF}}};
        // The channels are painted over one another in this order, each partly see-through, so a
        // red bar still shows behind a blue one.
        for (const auto& [hist, colour] : channels)
            for (std::size_t k = 0; k < 64 && k < hist->size(); ++k) {
                // The bar's height is the value as a share of the box: 0.5 in a box 120 high gives
                // 60, standing on the bottom edge. Bars of half a pixel or less are skipped.
                const float m = (*hist)[k] * h;
                if (!(m > 0.5f)) continue;
                out.push_back(box_quad({{b.origin.x + k * cell, b.origin.y + h - m}, {cell, m}},
                                       gui::with_alpha(gui::rgb(colour), 0x6E)));
            }
    }
    return out;
}

gui::AnyElement scope_canvas(std::shared_ptr<const media::Scopes> scopes, std::uint8_t mode) {
    // What it paints from: the record's lists (a few thousand numbers) and the mode.
    gui::PaintKey key;
    // Having a record at all is part of the key, so the canvas repaints when the first one
    // arrives, even if its lists are empty.
    key.add(mode).add(scopes != nullptr);
    if (scopes)
        for (const std::vector<float>* list : {&scopes->waveform, &scopes->vectorscope, &scopes->hist_red,
                                               &scopes->hist_green, &scopes->hist_blue, &scopes->hist_luma})
            key.floats(*list);
    // The key was filled above, before the pointer moves into the paint closure. The closure
    // shares ownership of the record, so it stays alive until painting is done, even if the view
    // has taken up a newer one.
    return gui::canvas(
               [](const gui::PrepaintInfo&) { return std::any(); },
               [scopes = std::move(scopes), mode](const gui::PaintInfo& info, std::any&, gui::Painter& painter) {
                   if (!scopes) return;  // empty until a preview frame brings a record
                   for (const gui::Quad& q : scope_quads(info.bounds, *scopes, mode)) painter.quad(q);
               })
        .paint_key(key.value())
        .size_full();
}

// The size depends on the mode and not on the record, so the box takes the same room while it is
// still empty.
gui::AnyElement scope_box(std::uint8_t mode, std::shared_ptr<const media::Scopes> scopes) {
    gui::Div box = qa_probe(gui::div(), "scope");
    return std::move(box)
        .w(px(200))
        .h(px(mode == scope_vectorscope ? 200 : 120))
        .rounded(6)
        .bg(box_fill)
        .border(1)
        .border_color(kit::HAIRLINE)
        .overflow_hidden()
        .child(scope_canvas(std::move(scopes), mode));
}

// ----- mask and blur -----

std::vector<ToolChip> mask_section_chips(const Vexel& v, bool compact) {
    // Read once, so the chips below agree about the same mask.
    const std::optional<core::Mask> m = current_mask(v);
    // False when there is no mask. The two background chips test this before they read m->effect,
    // so an empty optional isn't dereferenced.
    const bool person = m && m->shape == core::MaskShape::Person;
    const ToolChip person_blur{"mask-person-blur", "Blur background", person && m->effect == core::MaskEffect::Blur,
                               blur_background_tip};
    const ToolChip person_remove{"mask-person-remove", "Remove background",
                                 person && m->effect == core::MaskEffect::Hide, remove_background_tip};
    const ToolChip circle{"mask-ellipse", "Circle", m && m->shape == core::MaskShape::Ellipse, {}};
    // This chip starts a job and is not a setting, so it is never lit; its label alone shows that
    // the job is running.
    const ToolChip face{"mask-face", clip_tools_of(v).face_job ? "Finding the face\u2026" : "Blur a face", false,
                        face_blur_tip};
    if (compact) return {person_blur, person_remove, face, circle};
    // Lit by the effect alone, whatever the shape. A Person mask with Blur lights both "Blur
    // background" and "Blur inside", while a circle with Blur lights "Circle" and "Blur inside".
    auto effect = [&](const char* id, const char* label, core::MaskEffect e) {
        return ToolChip{id, label, m && m->effect == e, {}};
    };
    // The empty entries have no id and stand for separators; render_mask_section recognises them
    // by that. The other ids have to match the strings in mask_click.
    return {person_blur,
            person_remove,
            {},
            {"mask-none", "No mask", !m, {}},
            circle,
            {"mask-rect", "Rectangle", m && m->shape == core::MaskShape::Rect, {}},
            {},
            effect("mask-hide", "Show only inside", core::MaskEffect::Hide),
            effect("mask-blur", "Blur inside", core::MaskEffect::Blur),
            effect("mask-pixelate", "Pixelate inside", core::MaskEffect::Pixelate),
            effect("mask-colour", "Colour inside only", core::MaskEffect::Colour),
            {"mask-invert", "Invert", m && m->invert, {}},
            {},
            face,
            {"mask-follow", tracking_busy(v) ? "Following\u2026" : "Follow what's under it", false, follow_mask_tip}};
}

// Without a mask there is nothing to say. Rect and Ellipse masks get the general hint, and a
// Person mask gets one only while no segmentation model is there to find the person.
std::optional<std::string_view> mask_hint(const Vexel& v) {
    const std::optional<core::Mask> m = current_mask(v);
    if (!m) return std::nullopt;
    if (m->shape != core::MaskShape::Person) return mask_hint_text;
    if (person_mask_without_finder(*m)) return person_finder_missing_text;
    return std::nullopt;
}

bool person_mask_without_finder(const core::Mask& mask) {
    return mask.shape == core::MaskShape::Person && !media::segmentation_model();
}

gui::Div mask_chip(std::string id, std::string label, bool selected) {
    return kit::hover_border_line(kit::chip(std::move(id), std::move(label), selected));
}

namespace clip_tools_ui {

// The chip id is the only link between a chip and its action, and an unknown id does nothing, so a
// renamed chip has to be renamed here too. The first three replace or remove the whole mask,
// whereas the shape, effect and invert chips name just one property to change.
void mask_click(Vexel& v, std::string_view id) {
    if (id == "mask-person-blur") edit_with_undo_set_mask(v, background_blur_mask());
    else if (id == "mask-person-remove") edit_with_undo_set_mask(v, background_removal_mask());
    else if (id == "mask-none") edit_with_undo_set_mask(v, std::nullopt);
    else if (id == "mask-ellipse") set_mask_shape(v, core::MaskShape::Ellipse);
    else if (id == "mask-rect") set_mask_shape(v, core::MaskShape::Rect);
    else if (id == "mask-hide") set_mask_effect(v, core::MaskEffect::Hide);
    else if (id == "mask-blur") set_mask_effect(v, core::MaskEffect::Blur);
    else if (id == "mask-pixelate") set_mask_effect(v, core::MaskEffect::Pixelate);
    else if (id == "mask-colour") set_mask_effect(v, core::MaskEffect::Colour);
    else if (id == "mask-invert") toggle_mask_invert(v);
    else if (id == "mask-face") start_face_blur(v);
    else if (id == "mask-follow") follow_with_mask(v);
}

}  // namespace clip_tools_ui

// Returns separators, chips and, if there is one, the hint in a flat list. The hint has to stay
// the last element, because mask_section_block takes it off the end.
std::vector<gui::AnyElement> render_mask_section(const Vexel& v, bool compact) {
    std::vector<gui::AnyElement> out;
    const Weak weak = services_of(v).self;
    for (const ToolChip& chip : mask_section_chips(v, compact)) {
        if (chip.id.empty()) {
            out.push_back(tool_separator());
            continue;
        }
        gui::Div d = mask_chip(chip.id, chip.label, chip.selected)
                         .on_click([weak, id = chip.id](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                             // The id is captured as a copy, since the chip list is a temporary
                             // that is gone after the loop, long before a click.
                             on_vexel(app, weak, [&](Vexel& view) { mask_click(view, id); });
                         });
        out.push_back(with_tip_if(std::move(d), chip.tip));
    }
    if (const auto hint = mask_hint(v))
        out.push_back(qa_probe(gui::div().id("mask-hint"), "mask-hint")
                          .text_size(px(11.5f))
                          .text_color(kit::MUTED)
                          .child(gui::text(std::string(*hint))));
    return out;
}

gui::AnyElement mask_section_block(const Vexel& v, bool compact) {
    std::vector<gui::AnyElement> items = render_mask_section(v, compact);
    std::optional<gui::AnyElement> hint;
    // A sentence inside a wrapping row of chips would be as wide as its whole text.
    if (mask_hint(v) && !items.empty()) {
        // Moved out before pop_back destroys the slot; after that only chips and separators are
        // left for the wrapping row.
        hint.emplace(std::move(items.back()));
        items.pop_back();
    }
    gui::Div block =
        gui::div()
            .flex_col()
            .gap(rems(0.5f))
            .child(gui::div().flex_row().flex_wrap().items_center().gap(rems(0.375f)).children(std::move(items)));
    if (hint) block = std::move(block).child(std::move(*hint));
    return block;
}

// ----- green screen -----

std::vector<ToolChip> key_chips(const Vexel& v) {
    const core::Clip* c = selected_for_tools(v);
    const std::optional<core::ChromaKey> key =
        c != nullptr && c->is<core::MediaClip>() ? core::clip_chroma_key(*c) : std::nullopt;
    // key_chip_chosen gives a single id and the four ids differ, so no more than one chip is lit.
    const std::string_view chosen = key_chip_chosen(key);
    std::vector<ToolChip> out;
    for (auto [id, label] :
         {std::pair{"key-off", "Off"}, {"key-auto", "Auto"}, {"key-green", "Green"}, {"key-blue", "Blue"}})
        out.push_back({id, label, chosen == id, {}});
    return out;
}

gui::Div green_chip(std::string id, std::string label, bool selected) {
    return kit::chip(std::move(id), std::move(label), selected);
}

std::vector<gui::AnyElement> render_key_chips(const Vexel& v) {
    std::vector<gui::AnyElement> out;
    const Weak weak = services_of(v).self;
    // Taken when the chips are built, so Off, Green and Blue act on the clip they were drawn for,
    // even if the selection changes before the click. Auto passes no id and leaves the choice of
    // clip to redetect_key_colour.
    const std::string clip_id = selection_of(v).selected_clip.value_or(std::string());
    for (const ToolChip& chip : key_chips(v)) {
        out.push_back(green_chip(chip.id, chip.label, chip.selected)
                          .on_click([weak, id = chip.id, clip_id](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                              on_vexel(app, weak, [&](Vexel& view) {
                                  // The last branch takes every id not named before it, so a new
                                  // chip added to key_chips would act as Auto until it gets its
                                  // own branch.
                                  if (id == "key-off") edit_with_undo_chroma_key(view, clip_id, std::nullopt);
                                  else if (id == "key-green") edit_with_undo_chroma_key(view, clip_id, key_green);
                                  else if (id == "key-blue") edit_with_undo_chroma_key(view, clip_id, key_blue);
                                  else redetect_key_colour(view);
                              });
                          }));
    }
    return out;
}

// ----- steadying and pinning -----

std::vector<ToolChip> steady_chips(const Vexel& v) {
    const std::optional<double> strength = selected_steady_strength(v);
    // The same flag drives the "Following" labels of the mask and pin controls, so a following job
    // also shows as "Working" here while the clip has no strength.
    const bool busy = tracking_busy(v);
    std::vector<ToolChip> out;
    // Without a strength the chip is lit when idle; when busy it reads "Working" and is unlit, as
    // the outcome is still open. With a strength it reads "Not steadied" and is unlit.
    out.push_back({"steady-off", !strength && busy ? "Working\u2026" : "Not steadied", !busy && !strength, {}});
    // Strengths are compared with a small tolerance, because doubles that stand for the same level
    // may differ in their last digits. A strength that matches no level leaves all of these chips
    // unlit.
    for (const SteadyLevel& level : steady_levels)
        out.push_back({"steady-" + std::string(level.key), std::string(level.label),
                       strength && std::abs(*strength - level.strength) < 1e-6, steady_tip});
    return out;
}

gui::Div steady_chip(std::string id, std::string label, bool selected) {
    return kit::hover_border_line(kit::chip(std::move(id), std::move(label), selected));
}

std::vector<gui::AnyElement> render_steady_control(const Vexel& v) {
    std::vector<gui::AnyElement> out;
    const Weak weak = services_of(v).self;
    const std::vector<ToolChip> chips = steady_chips(v);
    for (std::size_t i = 0; i < chips.size(); ++i) {
        // Chip 0 is the off chip, so chip i belongs to level i - 1: chip 2 takes steady_levels[1].
        // This rests on steady_chips putting off first and then the levels in table order.
        const double strength = i == 0 ? 0.0 : steady_levels[i - 1].strength;
        gui::Div d = steady_chip(chips[i].id, chips[i].label, chips[i].selected)
                         .on_click([weak, strength, on = i != 0](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                             // Off is told by the flag as well as by the strength of 0, so the two
                             // cases stay apart even if a level had strength 0.
                             on_vexel(app, weak, [&](Vexel& view) { steady_selected_clip(view, on, strength); });
                         });
        out.push_back(with_tip_if(std::move(d), chips[i].tip));
    }
    return out;
}

std::string pin_button_label(const Vexel& v) {
    // Tested first, so a running job hides whether the clip is pinned until it ends.
    if (tracking_busy(v)) return "Following\u2026";
    return selected_is_pinned(v) ? "Unpin" : "Follow the object behind it";
}

gui::AnyElement render_follow_controls(const Vexel& v) {
    // One button serves both directions: the label and the lit state show whether the clip is
    // pinned, and the click passes neither on, so pin_button decides from the view as it is at
    // that moment.
    gui::Div d = steady_chip("pin-follow", pin_button_label(v), selected_is_pinned(v))
                     .on_click([weak = services_of(v).self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                         on_vexel(app, weak, [](Vexel& view) { pin_button(view); });
                     });
    return kit::with_tip(std::move(d), kit::tip_text(pin_tip));
}

// The steady chips wrap within their own row, so a narrow panel moves them onto more lines without
// pulling the pin button in among them.
gui::AnyElement steady_follow_block(const Vexel& v) {
    return gui::div()
        .flex_col()
        .gap(rems(0.5f))
        .child(gui::div().flex_row().flex_wrap().gap(rems(0.375f)).children(render_steady_control(v)))
        .child(gui::div().flex_row().child(render_follow_controls(v)));
}

}  // namespace app
