/*
 * Builds the marks laid over the picture while a project is edited: the zoom hint and drag box,
 * phone safe areas, centre guides, the mask outline and the selection with its handles.
 * canvas_overlays collects them in one list from the view's current state, in canvas px counted
 * from the canvas's top left corner. The helpers keep no state of their own; they turn shapes into
 * absolutely placed boxes, or into stroked paths where an upright box can't follow the shape.
 * Nothing here handles input or changes the view.
 */
#include "app/ui/stage/canvas_overlays.hpp"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"

namespace app {

namespace canvas_overlay_detail {

using gui::px;

// Shared by the centre guides and a line's bend handle, which sets the bend apart from the white
// handles at the line's ends.
constexpr gui::Rgba kGuide = gui::rgb(0x32D4FF);
constexpr gui::Rgba kHandleBorder = gui::rgba(0x000000AA);

// Negative sizes become 0 while left and top stay as given, so a caller whose corners may be
// swapped has to sort them first, as zoom_parts does.
gui::Div at_box(float left, float top, float w, float h) {
    return gui::div().absolute().left(px(left)).top(px(top)).w(px(std::max(w, 0.0f))).h(px(std::max(h, 0.0f)));
}

// An empty probe name leaves the element unwrapped; any other name is passed to qa_probe.
gui::AnyElement probed(gui::Div d, const std::string& probe) {
    if (probe.empty()) return gui::AnyElement(std::move(d));
    return gui::AnyElement(qa_probe(std::move(d), probe));
}

// Takes the corner's centre: half of the 10 px side comes off each coordinate, so a corner at
// (100, 40) gets a box from (95, 35) to (105, 45). A change of size needs the offset changed with
// it.
gui::AnyElement corner_handle(const std::string& probe, CanvasPoint p) {
    return probed(
        at_box(p[0] - 5, p[1] - 5, 10, 10).rounded(2).bg(gui::rgb(0xFFFFFF)).border(1).border_color(kHandleBorder),
        probe);
}

gui::AnyElement rotate_handle(CanvasPoint p) {
    return probed(
        at_box(p[0] - 7, p[1] - 7, 14, 14).rounded_full().bg(gui::rgb(0xFFFFFF)).border(2).border_color(kHandleBorder),
        "canvas-rotate");
}

// A light frame with a dark line on either side, so that it shows on bright and dark pictures
// alike. The child offsets fit a count from inside the frame's own 1 px border: with w = 100 the
// outer line spans -1 to 101 and the inner one 1 to 99.
gui::AnyElement selection_box(float left, float top, float w, float h) {
    gui::Div d = at_box(left, top, w, h).border(1).border_color(gui::rgba(0xFFFFFFEB));
    d = std::move(d)
            .child(at_box(-2, -2, w + 2, h + 2).border(1).border_color(gui::rgba(0x00000082)))
            .child(at_box(0, 0, std::max(w - 2, 0.0f), std::max(h - 2, 0.0f))
                       .border(1)
                       .border_color(gui::rgba(0x00000082)));
    return probed(std::move(d), "canvas-selection");
}

// The hint shows for as long as the zoom mode isn't idle; the box itself is added once a drag is
// under way.
void zoom_parts(const Vexel& v, std::vector<gui::AnyElement>& out) {
    if (timeline_of(v).focus.zoom_box.mode == ZoomBoxState::Mode::Idle) return;
    gui::Div pill = gui::div()
                        .p_y(px(5))
                        .p_x(gui::rems(0.75f))
                        .rounded_full()
                        .bg(gui::rgba(0x000000BE))
                        .text_size(px(12))
                        .text_color(gui::rgb(0xECEEF3))
                        .child(gui::text("Drag a box over what to zoom into (Esc to cancel)"));
    out.push_back(probed(
        gui::div().absolute().left(px(0)).right(px(0)).top(px(10)).flex_row().justify_center().child(std::move(pill)),
        "zoom-hint"));
    if (!timeline_of(v).focus.box_drag) return;
    // The drag points are in the same space as the canvas origin, so taking the origin off makes
    // them local to the canvas.
    const CanvasPoint o = canvas_origin(v);
    const auto& c = stage_of(v).canvas;
    const float x0 = c.zoom_start[0] - o[0], y0 = c.zoom_start[1] - o[1];
    const float x1 = c.zoom_current[0] - o[0], y1 = c.zoom_current[1] - o[1];
    // The drag may run in any direction, hence the minimum and the absolute difference: from (200,
    // 150) to (120, 180) gives left 120, top 150, width 80, height 30.
    out.push_back(probed(at_box(std::min(x0, x1), std::min(y0, y1), std::abs(x0 - x1), std::abs(y0 - y1))
                             .border(2)
                             .border_color(gui::rgba(0xFFFFFFEB))
                             .bg(gui::rgba(0xFFFFFF1C)),
                         "zoom-box"));
}

// The label stays on one line: a band narrower than its label (the buttons' strip at the right edge of
// a small stage) has it run out to the left, over the picture, rather than wrap or cut.
gui::AnyElement safe_band(float cw, float ch, float l, float t, float w, float h, const char* label, int index) {
    // l, t, w and h are fractions of the canvas, not px. The index goes into the element id, so
    // bands shown together need different ones.
    gui::Div words = gui::div().absolute().top(gui::rems(0.25f)).whitespace_nowrap().child(gui::text(label));
    // A band that touches the right edge without starting at the left pins its label to the right.
    // The full-width bands also reach 1.0, and the test on l keeps their labels on the left.
    if (l + w >= 1.0f && l > 0.0f) words.right(gui::rems(0.25f));
    else words.left(gui::rems(0.25f));
    return gui::AnyElement(at_box(l * cw, t * ch, w * cw, h * ch)
                               .id(gui::ElementId("safe-band", index))
                               .bg(gui::rgba(0xFF4D5E26))
                               .text_size(px(9))
                               .text_color(gui::rgba(0xFFFFFFAA))
                               .child(std::move(words)));
}

void selection_parts(Vexel& v, const std::vector<CanvasItem>& items, float cw, float ch,
                     std::vector<gui::AnyElement>& out) {
    if (!canvas_handles_shown(v)) return;
    // Holds pointers into items, which must therefore stay unchanged for the whole call. Only
    // clips that are on the canvas count here: two selected clips with one of them absent from
    // items go on to the single selection below.
    std::vector<const CanvasItem*> chosen;
    for (const CanvasItem& i : items) {
        const bool sel = selection_of(v).selected_clip == i.id ||
                         std::ranges::find(selection_of(v).also_selected, i.id) != selection_of(v).also_selected.end();
        if (sel) chosen.push_back(&i);
    }
    if (chosen.size() >= 2) {
        // The limits start inverted so that the first box replaces them. Boxes spanning x 10 to 50
        // and 80 to 120 give 10 to 120, and the dashed frame, 3 px wider on each side, starts at 7
        // and is 116 wide.
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (std::size_t j = 0; j < chosen.size(); ++j) {
            const auto bb = canvas_bounds(chosen[j]->shape);
            out.push_back(
                probed(at_box(bb[0], bb[1], bb[2] - bb[0], bb[3] - bb[1]).border(1).border_color(gui::rgba(0xFFFFFF96)),
                       "canvas-also-" + std::to_string(j)));
            l = std::min(l, bb[0]), t = std::min(t, bb[1]), r = std::max(r, bb[2]), b = std::max(b, bb[3]);
        }
        out.push_back(probed(
            at_box(l - 3, t - 3, r - l + 6, b - t + 6).border(2).border_dashed().border_color(gui::rgb(0xFFFFFF)),
            "canvas-group"));
        // A group gets outlines but no handles.
        return;
    }
    // Handles belong to the main selected clip. If the one chosen item is merely among the also
    // selected, nothing is found and nothing is drawn.
    const auto it =
        std::ranges::find_if(items, [&](const CanvasItem& i) { return selection_of(v).selected_clip == i.id; });
    if (it == items.end()) return;
    const CanvasShape& s = it->shape;
    const CanvasHandles h = canvas_handles_of(s, cw, ch);
    const auto bb = canvas_bounds(s);
    // A shaped line is edited by its three points, so it leaves before the box, corner and rotate
    // handles. Its selection element has no border and just carries the probe over the line's
    // bounds. h.line is read unchecked: canvas_handles_of has to fill it for such shapes.
    if (s.is_line() && s.shaped) {
        out.push_back(probed(at_box(bb[0], bb[1], bb[2] - bb[0], bb[3] - bb[1]), "canvas-selection"));
        // The guide through the line's three points: start, bend, end.
        out.push_back(
            probed(gui::div()
                       .id(std::string("canvas-line-guide"))
                       .absolute()
                       .top(px(0))
                       .left(px(0))
                       .w(gui::relative(1))
                       .h(gui::relative(1))
                       .child(tools_canvas_lines(
                           {{s.line_start_x, s.line_start_y}, {s.control_x, s.control_y}, {s.line_end_x, s.line_end_y}},
                           gui::rgba(0xFFFFFF96), false)),
                   "canvas-line-guide"));
        out.push_back(canvas_handle("canvas-line-start", (*h.line)[0], true, gui::rgb(0xFFFFFF)));
        out.push_back(canvas_handle("canvas-line-end", (*h.line)[1], true, gui::rgb(0xFFFFFF)));
        out.push_back(canvas_handle("canvas-line-bend", (*h.line)[2], true, kGuide));
        return;
    }
    // at_box makes upright rectangles only, so a turned shape has its outline stroked through its
    // four corners, while the borderless probe element covers the upright bounds around it.
    if (s.shaped && s.rotation != 0.0f) {
        out.push_back(probed(at_box(bb[0], bb[1], bb[2] - bb[0], bb[3] - bb[1]), "canvas-selection"));
        const auto corners = canvas_box_outline(s);
        std::vector<CanvasPoint> pts(corners.begin(), corners.end());
        out.push_back(tools_canvas_lines(pts, gui::rgba(0x0000008C), true));
        out.push_back(tools_canvas_lines(pts, gui::rgb(0xFFFFFF), true));
    } else {
        // Shapes store their centre; half the size comes off to get the left and top that the box
        // needs.
        out.push_back(selection_box(s.centre_x - s.width / 2.0f, s.centre_y - s.height / 2.0f, s.width, s.height));
    }
    // canvas_handles_of decides which handles a shape has; an empty optional simply leaves that
    // group out.
    if (h.corners)
        for (std::size_t k = 0; k < 4; ++k)
            out.push_back(corner_handle("canvas-corner-" + std::to_string(k), (*h.corners)[k]));
    if (h.edges) {
        out.push_back(canvas_handle("canvas-edge-e", (*h.edges)[0], false, gui::rgb(0xFFFFFF)));
        out.push_back(canvas_handle("canvas-edge-s", (*h.edges)[1], false, gui::rgb(0xFFFFFF)));
    }
    if (h.rotate) out.push_back(rotate_handle(*h.rotate));
}

}  // namespace canvas_overlay_detail

namespace canvas_ovl = canvas_overlay_detail;

// `at` is the handle's centre. The large radius turns the 12 px square into a circle.
gui::AnyElement canvas_handle(const std::string& probe, CanvasPoint at, bool round, gui::Rgba fill) {
    return canvas_ovl::probed(canvas_ovl::at_box(at[0] - 6, at[1] - 6, 12, 12)
                                  .rounded(round ? 9999 : 2)
                                  .bg(fill)
                                  .border(2)
                                  .border_color(canvas_ovl::kHandleBorder),
                              probe);
}

// Points are local to the canvas; the element fills its parent so that its origin is the canvas's.
// With `closed`, the last point is joined back to the first, so four corners give four sides.
gui::AnyElement tools_canvas_lines(std::vector<CanvasPoint> points, gui::Rgba colour, bool closed) {
    // Must be computed before the points are moved into the paint callback. It covers the three
    // captured values the drawing depends on; another captured value that alters the stroke
    // belongs in it too.
    const std::uint64_t key = gui::PaintKey().points(points).color(colour).add(closed).value();
    return gui::AnyElement(gui::canvas([](const gui::PrepaintInfo&) { return std::any{}; },
                                       [points = std::move(points), colour, closed](const gui::PaintInfo& info,
                                                                                    std::any&, gui::Painter& painter) {
                                           // Without this, points[0] below would read past the end
                                           // of an empty list.
                                           if (points.empty()) return;
                                           // The painter works in the space of info.bounds, so the
                                           // origin is added back: with an origin of (300, 40),
                                           // point (10, 20) is drawn at (310, 60).
                                           const float x = info.bounds.origin.x, y = info.bounds.origin.y;
                                           gui::Path path;
                                           path.move_to({x + points[0][0], y + points[0][1]});
                                           for (std::size_t i = 1; i < points.size(); ++i)
                                               path.line_to({x + points[i][0], y + points[i][1]});
                                           if (closed) path.close();
                                           painter.stroke_path(path, 1.5f, colour);
                                       })
                               .paint_key(key)
                               .absolute()
                               .top(gui::px(0))
                               .left(gui::px(0))
                               .w(gui::relative(1))
                               .h(gui::relative(1)));
}

std::vector<gui::AnyElement> canvas_overlays(Vexel& v, float cw, float ch) {
    std::vector<gui::AnyElement> out;
    canvas_ovl::zoom_parts(v, out);
    const std::vector<CanvasItem> items = canvas_items(v);
    // Points into items, so items must outlive it and stay unchanged; it remains null when the
    // selected clip isn't on the canvas.
    const CanvasItem* primary = nullptr;
    for (const CanvasItem& i : items)
        if (selection_of(v).selected_clip == i.id) {
            primary = &i;
            break;
        }
    // Safe areas are for portrait frames, while paused, with a padded shape selected. They don't
    // depend on canvas_handles_shown, which governs the selection marks alone.
    if (primary && !playback_of(v).playing && ch > cw && primary->shape.padded) {
        out.push_back(canvas_ovl::safe_band(cw, ch, 0, 0, 1.0f, 0.09f, "App top bar", 0));
        out.push_back(canvas_ovl::safe_band(cw, ch, 0, 0.8f, 1.0f, 0.2f, "Captions & username", 1));
        out.push_back(canvas_ovl::safe_band(cw, ch, 0.86f, 0.42f, 0.14f, 0.38f, "Buttons", 2));
        // Lies just clear of the three bands. On a 360 × 640 canvas it spans x 21.6 to 302.4 and y
        // 64 to 505.6; the top band ends at 57.6, the buttons start at 309.6 and the captions at
        // 512.
        out.push_back(canvas_ovl::probed(canvas_ovl::at_box(0.06f * cw, 0.1f * ch, 0.78f * cw, 0.69f * ch)
                                             .border(1)
                                             .border_dashed()
                                             .border_color(gui::rgba(0xFFFFFF5A)),
                                         "safe-zone"));
    }
    const CanvasState& c = stage_of(v).canvas;
    if (c.guide_vertical)
        out.push_back(gui::AnyElement(gui::div()
                                          .absolute()
                                          .top(gui::px(0))
                                          .bottom(gui::px(0))
                                          .left(gui::px(cw / 2.0f))
                                          .w(gui::px(1))
                                          .bg(canvas_ovl::kGuide)));
    if (c.guide_horizontal)
        out.push_back(gui::AnyElement(gui::div()
                                          .absolute()
                                          .left(gui::px(0))
                                          .right(gui::px(0))
                                          .top(gui::px(ch / 2.0f))
                                          .h(gui::px(1))
                                          .bg(canvas_ovl::kGuide)));
    // Drawn whenever canvas_mask_box gives a box, whatever the selection handles do. The box is
    // upright, and an ellipse is shown by rounding its corners fully.
    if (const auto mask = canvas_mask_box(v)) {
        const CanvasShape& b = mask->box;
        gui::Div outline =
            canvas_ovl::at_box(b.centre_x - b.width / 2.0f, b.centre_y - b.height / 2.0f, b.width, b.height)
                .border(2)
                .border_dashed()
                .border_color(gui::rgb(0xFFD400));
        if (mask->mask.shape == core::MaskShape::Ellipse) outline = std::move(outline).rounded_full();
        out.push_back(canvas_ovl::probed(std::move(outline), "mask-outline"));
        const CanvasPoint hp = canvas_mask_resize_handle(v, b);
        out.push_back(canvas_ovl::probed(canvas_ovl::at_box(hp[0] - 6, hp[1] - 6, 12, 12)
                                             .rounded(32)
                                             .bg(gui::rgb(0xFFD400))
                                             .border(1)
                                             .border_color(gui::rgb(0x000000)),
                                         "mask-corner"));
    }
    // Comes last in the list, after the mask outline and the guides.
    canvas_ovl::selection_parts(v, items, cw, ch, out);
    return out;
}

}  // namespace app
