// The Speed tab's ramp section: the preset buttons and the graph whose five points are dragged up
// for faster and down for slower. A press only starts the drag; the main window carries it on.
#include <any>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/inspector/graphs.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "core/motion/retime.hpp"
#include "gui/window.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/vexel.hpp"

namespace app::inspector_ui {

using gui::px;
using gui::rems;

namespace ramp_graph_detail {

constexpr gui::Rgba ramp_green = gui::rgb(0x39D98A);
constexpr gui::Rgba ramp_graph_fill = gui::rgb(0x0D0D10);

gui::Quad ramp_quad(gui::Bounds b, gui::Rgba colour, float radius = 0.0f) {
    gui::Quad q;
    q.bounds = b;
    q.radii = gui::Corners<float>::all(radius);
    q.fill = colour;
    return q;
}

// The format must take exactly one double, as "%.2f" does: 1.5 becomes "1.50". Text longer than 63
// characters is cut short by snprintf and cannot overrun the buffer.
std::string ramp_number(double x, const char* format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

// Reports the graph's place to the view before painting, then draws baseline, playhead, curve and
// handles in that order, so the handles end up on top.
gui::AnyElement ramp_canvas(const gui::WeakEntity<Vexel>& view, RampGraphInputs in) {
    // Taken before `in` is moved into the paint callback, which could leave its lists empty. It
    // covers the four values the painter uses; a further drawn value has to be added here.
    const std::uint64_t key =
        gui::PaintKey().points(in.curve).points(in.handles).num(in.baseline).num(in.playhead).value();
    return gui::canvas(
               [view](const gui::PrepaintInfo& info) -> std::any {
                   if (gui::Window* w = gui::Window::current()) {
                       const gui::Bounds b = info.bounds;
                       (void)view.update(w->app(), [&](Vexel& x, gui::Context<Vexel>&) {
                           // The bounds are noted at each prepaint, so they follow the panel when
                           // it scrolls or is resized. The view is held weakly, and a failed
                           // update is ignored.
                           note_ramp_graph(x, {b.origin.x, b.origin.y, b.size.width, b.size.height});
                       });
                   }
                   return {};
               },
               [in = std::move(in)](const gui::PaintInfo& info, std::any&, gui::Painter& painter) {
                   const gui::Bounds b = info.bounds;
                   const float l = b.origin.x, t = b.origin.y, w = b.size.width, h = b.size.height;
                   // A 10 px margin on both sides keeps the 5 px half-width of an end handle
                   // inside the box. With w = 260, u = 0 lands at l + 10 and u = 1 at l + 250.
                   const auto X = [&](float u) { return l + 10.0f + u * (w - 20.0f); };
                   // Flipped because screen y grows downwards, with an 8 px margin above and
                   // below. With h = 120, v = 1 gives t + 8, v = 0.5 gives t + 60 and v = 0 gives
                   // t + 112.
                   const auto Y = [&](float v) { return t + 8.0f + (1.0f - v) * (h - 16.0f); };
                   painter.quad(
                       ramp_quad({{l + 10.0f, Y(in.baseline)}, {w - 20.0f, 1.0f}}, gui::with_alpha(kit::WHITE, 0x28)));
                   // Uses the horizontal mapping of the curve but runs over the full height,
                   // ignoring the vertical margins.
                   painter.quad(ramp_quad({{X(in.playhead), t}, {1.0f, h}}, gui::with_alpha(kit::DANGER, 0xC8)));
                   gui::Path curve;
                   for (std::size_t i = 0; i < in.curve.size(); ++i) {
                       const gui::Point p{X(in.curve[i][0]), Y(in.curve[i][1])};
                       // The first point starts the path. An empty curve leaves it empty, and
                       // nothing is stroked.
                       if (i == 0) curve.move_to(p);
                       else curve.line_to(p);
                   }
                   if (!curve.empty()) painter.stroke_path(curve, 2.0f, ramp_green);
                   // A radius of 5 on a 10 px square makes a round handle, centred on its point by
                   // the 5 px offset.
                   for (const auto& [u, v] : in.handles)
                       painter.quad(ramp_quad({{X(u) - 5.0f, Y(v) - 5.0f}, {10.0f, 10.0f}}, ramp_green, 5.0f));
               })
        .paint_key(key)
        .absolute()
        .inset(px(0));
}

}  // namespace ramp_graph_detail

using namespace ramp_graph_detail;

std::vector<gui::AnyElement> render_speed_ramp_section(Vexel& v, const core::MediaClip& clip) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    // Having a ramp and matching a preset are separate questions. A ramp that ramp_preset_of does
    // not recognise marks neither "No ramp" nor a preset.
    const bool ramped = core::has_speed_ramp(clip);
    const std::optional<std::string_view> active = core::ramp_preset_of(clip);
    std::vector<gui::AnyElement> out;
    out.emplace_back(kit::with_tip(
        tool_chip("ramp-none", "No ramp", !ramped)
            .on_click(on_view_click(view,
                                    [ramped](Vexel& x) {
                                        // The chip is clickable even when the clip has no ramp.
                                        // The test, made when the chip was drawn, keeps such a
                                        // click from making an edit.
                                        if (ramped) edit_with_undo_speed_ramp(x, std::nullopt);
                                    })),
        kit::tip_text("One even speed through the clip. Taking a ramp off puts the clip back to normal speed.")));
    for (const core::RampPreset& preset : core::ramp_presets()) {
        // An owned copy of the id, which the click handler keeps for later use.
        const std::string id(preset.id);
        // `active` is optional, and an empty optional equals no id, so without a matching preset
        // no chip is marked.
        out.emplace_back(kit::with_tip(tool_chip("ramp-" + id, std::string(preset.label), active == preset.id)
                                           .on_click(on_view_click(view, [id](Vexel& x) { apply_ramp_preset(x, id); })),
                                       kit::tip_text(preset.description)));
    }
    return out;
}

// Works out the speed under the playhead once and shows it in both read-outs, then adds the preset
// chips and the graph. The press handler passes the position and click count on to
// ramp_graph_press, and the graph is redrawn from the clip's own ramp.
Section speed_ramp_section(Vexel& v, const core::MediaClip& clip) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    // A negative or non-finite duration becomes 0. This also keeps the upper bound of the clamp
    // below from falling under its lower bound, which std::clamp does not allow.
    const double duration = std::isfinite(clip.duration) ? std::max(clip.duration, 0.0) : 0.0;
    // Project time turned into time within the clip. With the playhead at 7.5, a start of 5 and a
    // duration of 4 this is 2.5; a playhead at 12 gives 7, held to 4. Outside the clip the
    // read-out thus shows the speed at the nearer end.
    double local = std::clamp(playhead_of(v) - clip.start, 0.0, duration);
    note_playhead_shown_outside(v);
    // Clamping deals with infinities but lets NaN through, as comparisons with NaN are false. Here
    // NaN becomes the clip's start.
    if (!std::isfinite(local)) local = 0.0;
    const double speed = core::speed_at(clip, local);
    Section s{"Speed ramp", {}};
    s.children.push_back(
        gui::div()
            .flex_row()
            .items_center()
            .gap(rems(0.5f))
            .text_size(px(11.5f))
            .text_color(kit::MUTED)
            .child(qa_probe(gui::div(), "ramp-now")
                       .child(gui::text(ramp_number(speed, "%.2f") + "× · " + ramp_number(duration, "%.1f") + "s")))
            .child(inspector_chip("speed-curve-reset", "Reset to 1×", false).on_click(on_view_click(view, [](Vexel& x) {
                edit_with_undo_speed_ramp(x, std::nullopt);
            }))));
    s.children.push_back(chip_row(render_speed_ramp_section(v, clip)));
    // The box is relative so that the canvas inside can fill it. Its fixed size keeps the graph
    // from shrinking or stretching with the row.
    auto graph = qa_probe(gui::div().id("ramp-graph").relative(), "ramp-graph")
                     .w(px(260))
                     .h(px(120))
                     .flex_none()
                     .rounded(6)
                     .bg(ramp_graph_fill)
                     .border(1)
                     .border_color(kit::HAIRLINE)
                     .cursor(gui::Cursor::ResizeUpDown)
                     .on_mouse_down(gui::MouseButton::Left,
                                    [view](const gui::MouseDownEvent& e, gui::Window& w, gui::App& app) {
                                        (void)with_vexel(app, view, [&](Vexel& x) {
                                            ramp_graph_press(x, e.position.x, e.position.y, e.click_count);
                                        });
                                        // Keeps the press from also reaching elements behind the
                                        // graph while a drag begins.
                                        w.stop_propagation();
                                    })
                     .child(ramp_canvas(view, ramp_graph_inputs(clip, playhead_of(v))));
    s.children.push_back(std::move(graph));
    // Both readouts carry the one name: a driver reads whichever is drawn last.
    s.children.push_back(qa_probe(gui::div(), "ramp-now")
                             .child(note(ramp_number(speed, "%.2f") + "× at the playhead · the clip lasts " +
                                             ramp_number(duration, "%.1f") + " s",
                                         11.5f, kit::MUTED)));
    s.children.push_back(
        note("Drag a point up for faster, down for slower. The line in the middle is normal speed. "
             "Double-click to take the ramp off.",
             11.0f, kit::DIM));
    return s;
}

}  // namespace app::inspector_ui
