// The keyframe graph editor at the end of "Fit, position & size": one setting of the clip over its
// length, its keys as squares to click, drag and double-click, and how the keys are joined.
#include <any>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/inspector/graphs.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/keygraph.hpp"
#include "gui/window.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"

namespace app::inspector_ui {

using gui::px;
using gui::rems;

namespace keyframe_graph_detail {

constexpr gui::Rgba key_yellow = gui::rgb(0xFFD60A);

// A radius left at 0 gives square corners, as the grid and playhead lines use. The key squares
// pass 2 to soften theirs.
gui::Quad key_graph_quad(gui::Bounds b, gui::Rgba colour, float radius = 0.0f) {
    gui::Quad q;
    q.bounds = b;
    q.radii = gui::Corners<float>::all(radius);
    q.fill = colour;
    return q;
}

// Tabs and mode buttons share one look; the active one is raised.
gui::Div key_graph_tab(std::string id, std::string label, bool active) {
    // The id goes to both the element and the probe, so it is copied here. Moving it into one of
    // them could leave the other with an empty string.
    gui::Div d = qa_probe(gui::div().id(id).relative(), id);
    // The style calls work on a moved-from div and hand the result back, so it is stored in d
    // again before the active background is added.
    d = std::move(d)
            .p_y(px(3))
            .p_x(rems(0.5f))
            .rounded(6)
            .text_size(px(11.5f))
            .cursor(gui::Cursor::PointingHand)
            .text_color(active ? kit::TEXT : kit::MUTED);
    if (active) d = std::move(d).bg(kit::RAISED);
    return std::move(d).child(gui::text(std::move(label)));
}

// Two callbacks share one element: the first reports where the graph was laid out, the second
// draws `in`. The canvas fills its parent through absolute and a zero inset, which is why the
// graph box around it is made relative.
gui::AnyElement key_canvas(const gui::WeakEntity<Vexel>& view, KeyGraphInputs in) {
    // The key is computed before `in` is moved into the paint callback, since after the move its
    // curve and keys could be empty. It covers the three values the painter reads; a new drawn
    // value belongs in it too.
    const std::uint64_t key = gui::PaintKey().points(in.curve).points(in.keys).num(in.playhead).value();
    return gui::canvas(
               [view](const gui::PrepaintInfo& info) -> std::any {
                   if (gui::Window* w = gui::Window::current()) {
                       const gui::Bounds b = info.bounds;
                       (void)view.update(w->app(), [&](Vexel& x, gui::Context<Vexel>&) {
                           // The box's place is known once layout has run, so it is passed to the
                           // view from here. Without a current window this step is skipped, and
                           // the result of the update is dropped because the view is held weakly.
                           note_key_graph(x, {b.origin.x, b.origin.y, b.size.width, b.size.height});
                       });
                   }
                   return {};
               },
               [in = std::move(in)](const gui::PaintInfo& info, std::any&, gui::Painter& painter) {
                   const gui::Bounds b = info.bounds;
                   const float l = b.origin.x, t = b.origin.y, w = b.size.width, h = b.size.height;
                   // Both axes take fractions from 0 to 1 and use the full box, with no margin. In
                   // a box 260 wide, u = 0.5 lands 130 px from the left edge.
                   const auto X = [&](float u) { return l + u * w; };
                   // Screen y grows downwards, so the value is flipped: v = 1 is the top edge and
                   // v = 0 the bottom.
                   const auto Y = [&](float v) { return t + (1.0f - v) * h; };
                   // Three faint lines at a quarter, half and three quarters of the height. With h
                   // = 130, i = 1 gives t + 97.5. They are drawn first so that the playhead, curve
                   // and keys lie over them.
                   for (int i = 1; i <= 3; ++i)
                       painter.quad(key_graph_quad({{l, t + (1.0f - static_cast<float>(i) / 4.0f) * h}, {w, 1.0f}},
                                                   gui::with_alpha(kit::WHITE, 0x10)));
                   painter.quad(key_graph_quad({{X(in.playhead), t}, {1.0f, h}}, gui::with_alpha(kit::DANGER, 0xC8)));
                   gui::Path curve;
                   for (std::size_t i = 0; i < in.curve.size(); ++i) {
                       const gui::Point p{X(in.curve[i][0]), Y(in.curve[i][1])};
                       // The first point opens the path and the later ones extend it. With no
                       // points the path stays empty and the stroke below is skipped.
                       if (i == 0) curve.move_to(p);
                       else curve.line_to(p);
                   }
                   if (!curve.empty()) painter.stroke_path(curve, 2.0f, key_yellow);
                   // Keys come last so the curve does not cover them. Subtracting 4.5, half of the
                   // 9 px side, centres the square on its point.
                   for (const auto& [u, v] : in.keys)
                       painter.quad(key_graph_quad({{X(u) - 4.5f, Y(v) - 4.5f}, {9.0f, 9.0f}}, key_yellow, 2.0f));
               })
        .paint_key(key)
        .absolute()
        .inset(px(0));
}

}  // namespace keyframe_graph_detail

using namespace keyframe_graph_detail;

// Builds the block from the view's chosen property and the clip's own keys. Tabs, presses and mode
// buttons change nothing while drawing: they hold a weak view and hand over to the view's
// operations when clicked, and the redraw after that shows the new state.
gui::AnyElement render_key_graph(Vexel& v, const core::MediaClip& clip) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    // The choice is a position in key_graph_properties(), so the tabs must be numbered in that
    // list's order. A position past the end would leave every tab unmarked.
    const std::uint8_t chosen = inspector_of(v).graphs.key_property;
    auto tabs = gui::div().flex_row().flex_wrap().gap(rems(0.25f));
    std::uint8_t index = 0;
    for (const KeyGraphProperty& p : key_graph_properties()) {
        // The handler captures the index by value, because the counter moves on before any click
        // arrives.
        tabs = std::move(tabs).child(
            key_graph_tab("graph-" + std::string(p.key), std::string(p.label), index == chosen)
                .on_click(on_view_click(view, [index](Vexel& x) { choose_key_graph_property(x, index); })));
        ++index;
    }
    auto graph = qa_probe(gui::div().id("key-graph").relative(), "key-graph")
                     .w(px(260))
                     .h(px(130))
                     .flex_none()
                     .rounded(6)
                     .bg(gui::rgb(0x0D0D10))
                     .border(1)
                     .border_color(kit::HAIRLINE)
                     .cursor(gui::Cursor::Crosshair)
                     .on_mouse_down(gui::MouseButton::Left,
                                    [view](const gui::MouseDownEvent& e, gui::Window& w, gui::App& app) {
                                        (void)with_vexel(app, view, [&](Vexel& x) {
                                            // The position is passed on as the event gives it,
                                            // together with the click count, which lets
                                            // key_graph_press tell a double-click from a single
                                            // one.
                                            key_graph_press(x, e.position.x, e.position.y, e.click_count);
                                        });
                                        // Stops the press here, so that elements behind the graph
                                        // do not also act on it.
                                        w.stop_propagation();
                                    })
                     .child(key_canvas(view, key_graph_inputs(v, clip)));
    const core::BetweenMode mode = core::between_mode(clip);
    static constexpr std::tuple<core::BetweenMode, const char*, const char*> modes[] = {
        {core::BetweenMode::Smooth, "smooth", "Smooth"},
        {core::BetweenMode::Steady, "steady", "Steady"},
        {core::BetweenMode::Hold, "hold", "Hold"}};
    auto between = gui::div()
                       .flex_row()
                       .flex_wrap()
                       .items_center()
                       .gap(rems(0.25f))
                       .child(note("Between keyframes:", 11.5f, kit::DIM));
    for (const auto& [m, name, label] : modes) {
        // The click runs long after the loop has ended, so the handler keeps its own copy of the
        // mode.
        const core::BetweenMode pick = m;
        between = std::move(between).child(
            key_graph_tab(std::string("between-") + name, label, m == mode)
                .on_click(on_view_click(view, [pick](Vexel& x) { edit_with_undo_between_mode(x, pick); })));
    }
    return gui::div()
        .flex_col()
        .gap(rems(0.5f))
        .child(std::move(tabs))
        .child(std::move(graph))
        .child(std::move(between))
        .child(note("Drag a point. Click to add a keyframe, double-click one to remove it.", 11.0f, kit::DIM));
}

}  // namespace app::inspector_ui
