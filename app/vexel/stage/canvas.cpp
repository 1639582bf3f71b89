/*
 * Turns the clips drawn at the playhead into boxes in canvas pixels and lets the pointer select,
 * move, scale, turn and reshape them. canvas_items builds the boxes, and the hit tests, handles
 * and mask box work from them. A press chooses a grab, and begin_canvas_drag stores the starting
 * values and a snapshot of the project in the stage's canvas state. Moves edit the live project
 * but count from that press; the release makes the snapshot one undo step, and a cancel puts it
 * back. Drawing a zoom box takes the same pointer path, with its flags in the timeline's focus
 * state.
 */
#include "app/vexel/stage/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/clip_position.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/look_keys.hpp"
#include "core/motion/bubble_layout.hpp"
#include "core/motion/focus_edit.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/queries.hpp"
#include "media/compose/placement.hpp"
#include "media/text/overlay.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace canvas_detail {

// Rotations are kept in degrees while the trigonometry takes radians: this is pi / 180, and kRad
// is its inverse.
constexpr float kDeg = 0.017453292f;
constexpr float kRad = 57.29578f;
constexpr float kHandleReach = 9.0f;  // a press this near a handle on both axes grabs it
constexpr float kSnap = 6.0f;         // px from the canvas centre that snaps a move
// The active_tool value at which canvas_mask_box offers the mask outside the Advanced mode.
constexpr std::uint8_t kMaskTool = 9;

// std::clamp is undefined when lo is above hi, which happens on a canvas narrower than two
// margins. The middle is taken then: margin 7 on a 10 px canvas gives lo 7 and hi 3, so 5.
float clampf(float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2.0f; }

// Takes an offset (u, v) along the shape's own axes to a canvas point. With y pointing down a
// positive rotation turns clockwise: at 90 degrees the offset (10, 0) lands 10 px below the
// centre. A shape without `shaped` is treated as upright, whatever its rotation holds.
CanvasPoint turned(const CanvasShape& s, float u, float v) {
    const float r = s.shaped ? s.rotation * kDeg : 0.0f;
    const float c = std::cos(r), sn = std::sin(r);
    return {s.centre_x + u * c - v * sn, s.centre_y + u * sn + v * c};
}

// Keeps a handle at least `margin` px inside the canvas, so it can still be grabbed when its shape
// reaches past the edge.
CanvasPoint clamp_point(CanvasPoint p, float margin, float cw, float ch) {
    return {clampf(p[0], margin, cw - margin), clampf(p[1], margin, ch - margin)};
}

bool near(CanvasPoint handle, float x, float y) {
    return std::abs(handle[0] - x) <= kHandleReach && std::abs(handle[1] - y) <= kHandleReach;
}

// Rounds halves away from zero.
double round_away(double v) { return std::round(v); }

// Brings an angle into -180 up to but not including 180. fmod keeps the sign of its input, hence
// the added turn: 190 gives 10 and then -170, while -190 gives -10, 350 and then 170. Exactly 180
// comes out as -180.
double normalise_degrees(double a) {
    double r = std::fmod(a + 180.0, 360.0);
    if (r < 0.0) r += 360.0;
    return r - 180.0;
}

// The drag's own copy of what clip_transform_at_playhead reports. Without one begin_canvas_drag
// starts no drag.
std::optional<CanvasStartTransform> start_transform(const core::Project& p, double playhead, const std::string& id) {
    const auto at = clip_transform_at_playhead(p, playhead, id);
    if (!at) return std::nullopt;
    return CanvasStartTransform{at->transform.x, at->transform.y, at->transform.scale, at->transform.rotation,
                                at->transform.opacity};
}

// The pointer leads into the project's own clips, so don't keep it across anything that replaces
// the project, such as cancel_canvas_drag.
const core::Clip* find_clip(const core::Project& p, const std::string& id) {
    const auto it = p.clips.find(id);
    return it == p.clips.end() ? nullptr : &it->second;
}
core::Clip* find_clip(core::Project& p, const std::string& id) {
    const auto it = p.clips.find(id);
    return it == p.clips.end() ? nullptr : &it->second;
}

bool is_selected(const Vexel& v, const std::string& id) {
    if (selection_of(v).selected_clip == id) return true;
    return std::ranges::find(selection_of(v).also_selected, id) != selection_of(v).also_selected.end();
}

// The clip's style is laid over the default style first, so fields it leaves out are filled in.
// None for clips that aren't text and for plain titles.
std::optional<core::Graphic> graphic_of(const core::Clip& clip) {
    const auto* text = clip.get_if<core::TextClip>();
    if (!text) return std::nullopt;
    core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::default_style(), text->style);
    return style.graphic;
}

void set_guides(Vexel& v, bool vertical, bool horizontal) {
    stage_of(v).canvas.guide_vertical = vertical;
    stage_of(v).canvas.guide_horizontal = horizontal;
}

// A graphic's shape at the playhead as the picture draws it: keyed place, the clip's turn, never its scale
// (a graphic's picture does not follow it). The drag starts from it and Line up measures it.
std::optional<CanvasShape> start_graphic_shape(const Vexel& v, const core::Clip& clip, float cw, float ch) {
    const auto* text = clip.get_if<core::TextClip>();
    auto g = graphic_of(clip);
    if (!text || !g) return std::nullopt;
    // The turn is stored on the clip's transform, so it replaces the one in the style's graphic;
    // canvas_items does the same, which keeps the drag's box on the drawn one.
    g->rotation = static_cast<float>(text->transform.rotation);
    // Keyframe times count from the clip's start, not from the start of the timeline.
    const auto [x, y] = keyframed_xy_at(*text, text->transform, playback_of(v).playhead - clip.start());
    return canvas_shape_for_graphic(*g, static_cast<float>(x), static_cast<float>(y), cw, ch);
}

bool locked(const core::Project& p, const std::string& id) { return core::clip_is_locked(p, id); }

}  // namespace canvas_detail

namespace canvas_d = canvas_detail;

// ----- geometry -----

CanvasShape canvas_shape_for_graphic(const core::Graphic& g, float x, float y, float cw, float ch) {
    // x and y are fractions of the canvas, the result is in canvas pixels. For a line they are its
    // start point, for other graphics the centre.
    CanvasShape s;
    s.shaped = true;
    const float px = x * cw, py = y * ch;
    if (g.kind == core::GKind::Line) {
        s.kind = 1;
        const core::LineCurve curve = core::line_curve(x, y, g.dx, g.dy, g.bend, cw, ch);
        s.line_start_x = curve.start[0];
        s.line_start_y = curve.start[1];
        s.line_end_x = curve.end[0];
        s.line_end_y = curve.end[1];
        s.control_x = curve.control[0];
        s.control_y = curve.control[1];
        // A bent line bows out past its two ends, so its box is measured around points sampled
        // along the curve. The turn isn't applied to lines: their direction is already in dx and
        // dy.
        const core::CurveBox box = core::curve_points_box(core::sample_line_curve(curve, 12));
        s.centre_x = box.centre[0];
        s.centre_y = box.centre[1];
        s.width = box.size[0];
        s.height = box.size[1];
        return s;
    }
    s.centre_x = px;
    s.centre_y = py;
    // The floor of 2 px keeps a flat graphic visible to the hit test and keeps reshape, which
    // divides by the width and height, away from zero.
    s.width = std::max(g.w * cw, 2.0f);
    s.height = std::max(g.h * ch, 2.0f);
    s.rotation = g.rotation;
    s.hollow = !g.fill.has_value();
    return s;
}

// The order is top left, top right, bottom left, bottom right. The index is stored as the grab's
// corner, and reshape reads the side from it (0 and 2 are left, below 2 is top), so it can't be
// changed here alone.
std::array<CanvasPoint, 4> canvas_corner_handles(const CanvasShape& s, float cw, float ch) {
    const float hw = s.width / 2.0f, hh = s.height / 2.0f;
    return {canvas_d::clamp_point(canvas_d::turned(s, -hw, -hh), 7, cw, ch),
            canvas_d::clamp_point(canvas_d::turned(s, hw, -hh), 7, cw, ch),
            canvas_d::clamp_point(canvas_d::turned(s, -hw, hh), 7, cw, ch),
            canvas_d::clamp_point(canvas_d::turned(s, hw, hh), 7, cw, ch)};
}

// First the right edge's middle, then the bottom's. canvas_pointer_down gives them sub 1 and sub
// 0, which reshape reads as width and height.
std::array<CanvasPoint, 2> canvas_edge_handles(const CanvasShape& s, float cw, float ch) {
    return {canvas_d::clamp_point(canvas_d::turned(s, s.width / 2.0f, 0), 7, cw, ch),
            canvas_d::clamp_point(canvas_d::turned(s, 0, s.height / 2.0f), 7, cw, ch)};
}

// Sits 22 px above the top edge. A shaped item's handle turns along with it and is clamped; an
// upright item's handle moves inside the box when there is no room above. With the top at 20, 20 -
// 22 is less than 9, so it goes to 42.
CanvasPoint canvas_rotate_handle(const CanvasShape& s, float cw, float ch) {
    const float hh = s.height / 2.0f;
    if (s.shaped) return canvas_d::clamp_point(canvas_d::turned(s, 0, -(hh + 22.0f)), 9, cw, ch);
    const float top = s.centre_y - hh;
    if (top - 22.0f >= 9.0f) return {s.centre_x, top - 22.0f};
    return {s.centre_x, canvas_d::clampf(top + 22.0f, 9.0f, ch - 9.0f)};
}

// The middle of the quadratic curve, where the start, control and end points weigh 1/4, 1/2 and
// 1/4, so the handle lies on the line itself. Ends (0, 0) and (100, 0) with the control at (50,
// 40) give (50, 20).
CanvasPoint canvas_bend_handle(const CanvasShape& s) {
    return {0.25f * s.line_start_x + 0.5f * s.control_x + 0.25f * s.line_end_x,
            0.25f * s.line_start_y + 0.5f * s.control_y + 0.25f * s.line_end_y};
}

// Goes round the box (bottom right before bottom left), so joining the points in order draws its
// outline. canvas_corner_handles uses another order, and its points are clamped.
std::array<CanvasPoint, 4> canvas_box_outline(const CanvasShape& s) {
    const float hw = s.width / 2.0f, hh = s.height / 2.0f;
    return {canvas_d::turned(s, -hw, -hh), canvas_d::turned(s, hw, -hh), canvas_d::turned(s, hw, hh),
            canvas_d::turned(s, -hw, hh)};
}

// Takes a point in canvas pixels, with the stage's origin already taken off.
bool canvas_hit(const CanvasShape& s, float x, float y) {
    const float hw = s.width / 2.0f, hh = s.height / 2.0f;
    if (s.is_line()) {
        const core::LineCurve curve{
            {s.line_start_x, s.line_start_y}, {s.line_end_x, s.line_end_y}, {s.control_x, s.control_y}};
        // Sampled twice as finely as for the box, so the tested path follows the bend more
        // closely.
        return core::curve_points_hit(core::sample_line_curve(curve, 24), {x, y});
    }
    if (s.shaped) {
        // The pointer is turned back by the shape's angle instead of turning the shape, so the
        // test becomes an upright one with 4 px to spare on each side.
        const float r = -s.rotation * canvas_d::kDeg;
        const float px = x - s.centre_x, py = y - s.centre_y;
        const float u = px * std::cos(r) - py * std::sin(r), v = px * std::sin(r) + py * std::cos(r);
        if (std::abs(u) > hw + 4.0f || std::abs(v) > hh + 4.0f) return false;
        // The inside of a hollow shape lets the pointer through to what lies below.
        if (s.hollow && hw > 14.0f && hh > 14.0f && std::abs(u) < hw - 14.0f && std::abs(v) < hh - 14.0f) return false;
        return true;
    }
    // Titles get 10 px more on each side, since canvas_items only estimates their size.
    const float pad = s.padded ? 10.0f : 0.0f;
    return std::abs(x - s.centre_x) <= hw + pad && std::abs(y - s.centre_y) <= hh + pad;
}

std::array<float, 4> canvas_bounds(const CanvasShape& s) {
    // A turned box needs the smallest and largest of its four corners. A line's centre and size
    // already describe its upright box, so it takes the plain path below.
    if (!s.is_line() && s.rotation != 0.0f && s.shaped) {
        const auto pts = canvas_box_outline(s);
        float l = pts[0][0], t = pts[0][1], r = l, b = t;
        for (const auto& p : pts)
            l = std::min(l, p[0]), t = std::min(t, p[1]), r = std::max(r, p[0]), b = std::max(b, p[1]);
        return {l, t, r, b};
    }
    return {s.centre_x - s.width / 2.0f, s.centre_y - s.height / 2.0f, s.centre_x + s.width / 2.0f,
            s.centre_y + s.height / 2.0f};
}

// Lines get their two ends and the bend; other items get corners. The edge handles are for
// graphics, whose width and height can change separately, and padded titles have no rotate handle.
// canvas_pointer_down tests these same points.
CanvasHandles canvas_handles_of(const CanvasShape& s, float cw, float ch) {
    CanvasHandles h;
    if (s.is_line()) {
        if (s.shaped)
            h.line = std::array<CanvasPoint, 3>{CanvasPoint{s.line_start_x, s.line_start_y},
                                                CanvasPoint{s.line_end_x, s.line_end_y}, canvas_bend_handle(s)};
        return h;
    }
    h.corners = canvas_corner_handles(s, cw, ch);
    if (s.shaped) h.edges = canvas_edge_handles(s, cw, ch);
    if (!s.padded) h.rotate = canvas_rotate_handle(s, cw, ch);
    return h;
}

// ----- the view's canvas -----

CanvasPoint canvas_origin(const Vexel& v) { return {stage_of(v).stage_rect.origin.x, stage_of(v).stage_rect.origin.y}; }

// Lists the boxes from the bottom up, pictures first and titles and graphics after them;
// canvas_pointer_down walks the list backwards to find the topmost. Positions are canvas pixels
// without the stage's origin.
std::vector<CanvasItem> canvas_items(Vexel& v) {
    std::vector<CanvasItem> items;
    const auto [cw, ch] = preview_canvas_size(v);
    const double t = playback_of(v).playhead;
    const SharedLayers layers = cached_layers(v);
    for (const media::LayerItem& item : *layers) {
        // The outgoing and fill layers are passed over, so they can't be pressed on the canvas.
        if (item.is_outgoing || item.is_fill || !layer_visible_at(item.layer, t)) continue;
        const core::Clip* clip = canvas_d::find_clip(project_of(v), item.clip_id);
        const auto* m = clip ? clip->get_if<core::MediaClip>() : nullptr;
        if (!m) continue;
        const auto asset = project_of(v).assets.find(m->asset_id);
        if (asset == project_of(v).assets.end()) continue;
        // An asset without a known size counts as 16:9. Only the proportions matter, because the
        // fit below scales them to the canvas.
        const double aw = asset->second.width ? static_cast<double>(*asset->second.width) : 16.0;
        const double ah = asset->second.height ? static_cast<double>(*asset->second.height) : 9.0;
        // The part left after cropping, held at 2% or more so that crops adding up to everything
        // don't make the fit divide by zero.
        const double pw = aw * std::clamp(1.0 - m->crop.left - m->crop.right, 0.02, 1.0);
        const double ph = ah * std::clamp(1.0 - m->crop.top - m->crop.bottom, 0.02, 1.0);
        const media::Placement place = media::clip_placement_at(item.layer, t);
        // The picture is fitted whole into the canvas, then scaled. A 1920x1080 picture at scale 1
        // on a 1080x1920 canvas has factors 0.5625 and about 1.78; the smaller wins and gives 1080
        // x 607.5.
        double f = place.scale * cw / pw;
        const double f2 = place.scale * ch / ph;
        if (!std::isnan(f2)) f = std::min(f, f2);
        CanvasShape s;
        s.centre_x = static_cast<float>(place.x * cw);
        s.centre_y = static_cast<float>(place.y * ch);
        s.width = static_cast<float>(pw * f);
        s.height = static_cast<float>(ph * f);
        items.push_back({item.clip_id, s});
    }
    std::optional<std::string_view> selected;
    if (!playback_of(v).playing && selection_of(v).selected_clip) selected = *selection_of(v).selected_clip;
    // Text sizes are fractions of the canvas height, but of no more than 1.6 times its width, so a
    // tall canvas doesn't blow titles up. 1080x1920 gives 1728 and 1920x1080 gives 1080.
    const float R = std::isnan(1.6f * cw) ? ch : std::min(ch, 1.6f * cw);
    const auto iw = static_cast<std::uint32_t>(std::max(1.0f, std::round(cw)));
    const auto ih = static_cast<std::uint32_t>(std::max(1.0f, std::round(ch)));
    // A large project's titles are looked for among the clips at the playhead only.
    const std::optional<core::Project> part = project_part(v, t, t);
    for (const media::TextLayer& layer : media::text_overlays_at(part ? *part : project_of(v), t, selected)) {
        if (layer.style.paper) continue;
        // dy is the layer's own shift from its place, added so that the box follows the title
        // where it is drawn.
        const float y = layer.y + layer.dy;
        if (layer.style.graphic) {
            core::Graphic g = *layer.style.graphic;
            if (const core::Clip* clip = canvas_d::find_clip(project_of(v), layer.clip_id))
                if (const auto* text = clip->get_if<core::TextClip>())
                    g.rotation = static_cast<float>(text->transform.rotation);
            items.push_back({layer.clip_id, canvas_shape_for_graphic(g, layer.x, y, cw, ch)});
            continue;
        }
        // From here the title's box is estimated from its letter height V, without laying the text
        // out.
        const float V = layer.style.size * R * layer.scale * layer.fit_width_scale(iw, ih);
        std::size_t chars = 0;
        // Counts characters, not bytes: the following bytes of a UTF-8 character have the top bits
        // 10 and are skipped, so a two-byte letter counts once.
        for (const unsigned char c : layer.text) chars += (c & 0xC0) != 0x80;
        const float Y = static_cast<float>(chars) * V * 0.56f;
        // A character is taken as 0.56 of the height wide, and lines wrap at 88% of the canvas. 40
        // characters at V = 50 on a 1000 px canvas make 1120 px, so 2 lines and a box of 900 x
        // 115. An empty title still gets one line.
        const float lines = std::max(1.0f, std::ceil(Y / (0.88f * cw)));
        CanvasShape s;
        s.centre_x = layer.x * cw;
        s.centre_y = y * ch;
        s.width = V * 0.4f + std::min(Y, 0.88f * cw);
        s.height = lines * V * 1.15f;
        s.padded = true;
        items.push_back({layer.clip_id, s});
    }
    return items;
}

// The selected picture's mask as a box to drag, offered with the mask tool or in the Advanced
// mode. None as well when the picture isn't among the items at the playhead.
std::optional<CanvasMaskBox> canvas_mask_box(Vexel& v) {
    if (frame_of(v).active_tool != canvas_d::kMaskTool && panels_of(v).mode != EditorMode::Advanced)
        return std::nullopt;
    if (!selection_of(v).selected_clip) return std::nullopt;
    const std::string& id = *selection_of(v).selected_clip;
    const core::Clip* clip = canvas_d::find_clip(project_of(v), id);
    if (!clip || !clip->is<core::MediaClip>()) return std::nullopt;
    const auto mask = core::clip_mask(*clip);
    // A Person mask has no box to drag.
    if (!mask || mask->shape == core::MaskShape::Person) return std::nullopt;
    core::Mask at = *mask;
    const double local = playback_of(v).playhead - clip->start();
    // The mask's place can be keyed, so it is read at the playhead; its width and height come
    // straight from the mask.
    at.x = static_cast<float>(linear_keyed_value_at(clip->common(), local, "maskX", mask->x));
    at.y = static_cast<float>(linear_keyed_value_at(clip->common(), local, "maskY", mask->y));
    for (const CanvasItem& item : canvas_items(v)) {
        if (item.id != id) continue;
        const CanvasShape& s = item.shape;
        CanvasShape box;
        // The mask is stored as fractions of the picture, counted from its top left. A picture 400
        // px wide centred at 500 starts at 300, so a mask x of 0.25 is at 400.
        box.centre_x = s.centre_x - s.width / 2.0f + at.x * s.width;
        box.centre_y = s.centre_y - s.height / 2.0f + at.y * s.height;
        box.width = at.w * s.width;
        box.height = at.h * s.height;
        return CanvasMaskBox{id, s, at, box};
    }
    return std::nullopt;
}

// The box's bottom right corner, kept 7 px inside the canvas so a mask larger than the picture can
// still be resized.
CanvasPoint canvas_mask_resize_handle(const Vexel& v, const CanvasShape& box) {
    const auto [cw, ch] = preview_canvas_size(v);
    return canvas_d::clamp_point({box.centre_x + box.width / 2.0f, box.centre_y + box.height / 2.0f}, 7, cw, ch);
}

// The upright bounds at the playhead as left, top, right and bottom, in fractions of the canvas.
// None for clips that don't hold a graphic.
std::optional<std::array<double, 4>> graphic_bounds(const Vexel& v, const std::string& clip_id) {
    const core::Clip* clip = canvas_d::find_clip(project_of(v), clip_id);
    if (!clip) return std::nullopt;
    const auto [cw, ch] = preview_canvas_size(v);
    const auto s = canvas_d::start_graphic_shape(v, *clip, cw, ch);
    if (!s) return std::nullopt;
    const auto b = canvas_bounds(*s);
    return std::array<double, 4>{b[0] / cw, b[1] / ch, b[2] / cw, b[3] / ch};
}

// A running drag keeps the handles even when the pointer leaves the stage. Without a drag or the
// pointer there, they stay for a selected title or graphic, but not for a picture.
bool canvas_handles_shown(Vexel& v) {
    if (playback_of(v).playing || !selection_of(v).selected_clip) return false;
    if (stage_of(v).canvas.drag || stage_of(v).pointer_over_stage) return true;
    for (const CanvasItem& item : canvas_items(v))
        if ((item.shape.padded || item.shape.shaped) && canvas_d::is_selected(v, item.id)) return true;
    return false;
}

// ----- clip helpers -----

std::optional<core::TextStyle> resolved_text_style(const core::Clip& clip) {
    if (const auto* t = clip.get_if<core::TextClip>())
        return core::TextStyle::merge_json(core::TextStyle::default_style(), t->style);
    if (const auto* c = clip.get_if<core::CaptionClip>()) {
        core::TextStyle base = core::TextStyle::default_style();
        // Captions have a default size of their own; a size in the clip's style still overrides
        // it.
        base.size = 0.044f;
        return core::TextStyle::merge_json(base, c->style);
    }
    return std::nullopt;
}

// Writes the whole resolved style back, not just the size, held between 0.015 and 0.25. A clip
// without a text style is left alone.
void set_clip_text_size(core::Clip& clip, double size) {
    auto style = resolved_text_style(clip);
    if (!style) return;
    style->size = static_cast<float>(std::clamp(size, 0.015, 0.25));
    if (auto* t = clip.get_if<core::TextClip>()) t->style = core::TextStyle::to_value_opt(*style);
    if (auto* c = clip.get_if<core::CaptionClip>()) c->style = core::TextStyle::to_value_opt(*style);
}

// `local` is the time from the clip's start. Pictures, titles and captions take the transform in
// different ways: a picture property by property, a title by shifting its keyed path, a caption
// directly.
void set_clip_transform_at(core::Clip& clip, const CanvasStartTransform& t, double local) {
    if (auto* m = clip.get_if<core::MediaClip>()) {
        // Only properties that differ from their value at this time are written, so moving a
        // picture doesn't also touch its scale, turn and opacity. The 1e-9 lets rounding pass as
        // no change.
        const core::Transform now = core::transform_at(*m, local);
        const std::pair<const char*, std::pair<double, double>> parts[] = {{"x", {now.x, t.x}},
                                                                           {"y", {now.y, t.y}},
                                                                           {"scale", {now.scale, t.scale}},
                                                                           {"rotation", {now.rotation, t.rotation}},
                                                                           {"opacity", {now.opacity, t.opacity}}};
        for (const auto& [name, values] : parts)
            if (std::abs(values.first - values.second) > 1e-9) core::set_property_at(*m, name, local, values.second);
        return;
    }
    const auto place = [&](core::Transform& tr) {
        tr.x = t.x, tr.y = t.y, tr.scale = t.scale, tr.rotation = t.rotation, tr.opacity = t.opacity;
    };
    if (auto* text = clip.get_if<core::TextClip>()) {
        if (text->keyframes) {
            // All keys of x and y shift by the same amount, so the title keeps its motion and
            // passes through the new place at this time. With x keys 0.2 and 0.6, now at 0.4 and
            // wanted at 0.5, they become 0.3 and 0.7. The current place must be read before
            // place() overwrites the transform it is worked out from.
            const auto [kx, ky] = keyframed_xy_at(*text, text->transform, local);
            for (auto& [name, keys] : *text->keyframes) {
                const double shift = name == "x" ? t.x - kx : name == "y" ? t.y - ky : 0.0;
                if (shift != 0.0)
                    for (core::Keyframe& k : keys) k.v += shift;
            }
        }
        place(text->transform);
    } else if (auto* caption = clip.get_if<core::CaptionClip>()) {
        place(caption->transform);
    }
}

// ----- press -----

void canvas_pointer_down(Vexel& v, float x, float y, int click_count, bool toggle) {
    // Playback stops before anything is grabbed, because the drag's values are read at the
    // playhead and written back at it.
    playback_of(v).playback_rate = 1.0;
    if (playback_of(v).playing) stop_playback(v);
    playback_of(v).playback_task.reset();
    // An armed zoom box takes the press before any clip does. Its points keep the stage's origin
    // in them; commit_zoom_box takes it off.
    if (timeline_of(v).focus.zoom_box.mode != ZoomBoxState::Mode::Idle) {
        timeline_of(v).focus.box_drag = true;
        stage_of(v).canvas.zoom_start = {x, y};
        stage_of(v).canvas.zoom_current = {x, y};
        return;
    }
    timeline_of(v).context_menu.reset();
    const auto [ox, oy] = canvas_origin(v);
    // px and py are canvas pixels for the hit tests. begin_canvas_drag still gets x and y, which
    // the later moves are compared with.
    const float px = x - ox, py = y - oy;
    const auto [cw, ch] = preview_canvas_size(v);

    // The mask comes before the clip's own handles and body, since it lies over the picture and a
    // press there would otherwise move the picture.
    if (const auto mask = canvas_mask_box(v)) {
        std::optional<CanvasGrab> grab;
        const CanvasPoint handle = canvas_mask_resize_handle(v, mask->box);
        if (std::abs(handle[0] - px) <= 10.0f && std::abs(handle[1] - py) <= 10.0f)
            grab = CanvasGrab{CanvasDragKind::MaskResize};
        else if (canvas_hit(mask->box, px, py)) grab = CanvasGrab{CanvasDragKind::MaskMove};
        if (grab) {
            begin_canvas_drag(v, mask->id, *grab, x, y);
            // begin_canvas_drag may decline, for a locked track for example, so the drag is
            // checked before the mask's starting values are stored in it.
            if (stage_of(v).canvas.drag)
                stage_of(v).canvas.drag->mask_start = {mask->mask.x, mask->mask.y, mask->mask.w, mask->mask.h};
            return;
        }
    }

    const std::vector<CanvasItem> items = canvas_items(v);
    // Handles can be grabbed for a single selected clip; with several selected, a press can only
    // move them together.
    if (selection_of(v).selected_clip && selection_of(v).also_selected.empty()) {
        const std::string& sel = *selection_of(v).selected_clip;
        const auto it = std::ranges::find_if(items, [&](const CanvasItem& i) { return i.id == sel; });
        if (it != items.end()) {
            const CanvasHandles h = canvas_handles_of(it->shape, cw, ch);
            std::optional<CanvasGrab> grab;
            if (h.line) {
                // Sub 1 stands for the line's start and sub 0 for its end; reshape holds the other
                // end still.
                if (canvas_d::near((*h.line)[0], px, py)) grab = CanvasGrab{CanvasDragKind::LineEnd, 1};
                else if (canvas_d::near((*h.line)[1], px, py)) grab = CanvasGrab{CanvasDragKind::LineEnd, 0};
                else if (canvas_d::near((*h.line)[2], px, py)) grab = CanvasGrab{CanvasDragKind::LineBend};
            } else if (it->shape.shaped) {
                // On a small shape the handles overlap, so the order decides: the rotate handle,
                // then the corners, then the edges. The first one found is kept.
                if (h.rotate && canvas_d::near(*h.rotate, px, py)) grab = CanvasGrab{CanvasDragKind::Rotate};
                for (std::uint64_t k = 0; !grab && k < 4; ++k)
                    if (canvas_d::near((*h.corners)[k], px, py)) grab = CanvasGrab{CanvasDragKind::ShapeCorner, 0, k};
                if (!grab && canvas_d::near((*h.edges)[0], px, py)) grab = CanvasGrab{CanvasDragKind::ShapeEdge, 1};
                if (!grab && canvas_d::near((*h.edges)[1], px, py)) grab = CanvasGrab{CanvasDragKind::ShapeEdge, 0};
            } else if (!it->shape.is_line()) {
                // A title or picture scales alike from each corner, so the corner's number isn't
                // stored.
                if (h.rotate && canvas_d::near(*h.rotate, px, py)) grab = CanvasGrab{CanvasDragKind::Rotate};
                for (std::uint64_t k = 0; !grab && k < 4; ++k)
                    if (canvas_d::near((*h.corners)[k], px, py)) grab = CanvasGrab{CanvasDragKind::Scale};
            }
            if (grab) {
                begin_canvas_drag(v, sel, *grab, x, y);
                return;
            }
        }
    }

    const CanvasItem* picked = nullptr;
    // Backwards through the list, so the topmost clip under the pointer wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!canvas_hit(it->shape, px, py)) continue;
        if (canvas_d::locked(project_of(v), it->id)) continue;  // a locked track lets the press through
        picked = &*it;
        break;
    }
    if (!picked) {
        // A missed press with the toggle held keeps the selection, so adding clips one by one
        // isn't undone by a slip.
        if (!toggle) clear_selection(v);
        return;
    }
    const std::string id = picked->id;
    if (toggle) {
        toggle_clip_selection(v, id);
        return;
    }
    // Lines hold no text to edit, so a double click on one starts a move.
    const bool editable = picked->shape.padded || (picked->shape.shaped && !picked->shape.is_line());
    // Pressing a clip that is already selected leaves the selection as it is, which lets a group
    // be dragged by any of its clips.
    if (canvas_d::is_selected(v, id) && click_count < 2) {
        begin_canvas_drag(v, id, CanvasGrab{}, x, y);
        return;
    }
    select_only(v, id);
    if (click_count >= 2 && editable) {
        edit_pressed_clip(v);
        return;
    }
    // The drag starts with the press itself; canvas_drag_move holds it still for the first 3 px,
    // so a plain click changes nothing.
    begin_canvas_drag(v, id, CanvasGrab{}, x, y);
}

// Leaves a request in the canvas state instead of opening an editor here: a title asks for text
// editing, an infographic for the focus in its words.
void edit_pressed_clip(Vexel& v) {
    const auto diagram = core::edited_diagram(project_of(v), selection_of(v).selected_clip);
    if (!diagram) {
        stage_of(v).canvas.text_edit_wanted = true;
        return;
    }
    // An infographic's words are typed in the drawer's editor, one input a part; one with no words at
    // all has nothing to edit there.
    const auto has_words = [](const std::vector<std::string>& list) {
        return std::ranges::any_of(
            list, [](const std::string& t) { return t.find_first_not_of(" \t\r\n") != std::string::npos; });
    };
    if (!has_words(diagram->second.texts) && !has_words(diagram->second.labels)) return;
    if (stage_of(v).hooks.edit_infographic_words) stage_of(v).hooks.edit_infographic_words(v);
    stage_of(v).canvas.infographic_focus_wanted = true;
}

// x and y are the pointer with the stage's origin still in them. Nothing starts when the clip is
// missing, has no transform at the playhead or lies on a locked track; callers have to look at
// canvas.drag to know.
void begin_canvas_drag(Vexel& v, std::string clip_id, CanvasGrab grab, float x, float y) {
    const core::Clip* clip = canvas_d::find_clip(project_of(v), clip_id);
    if (!clip) return;
    const auto start = canvas_d::start_transform(project_of(v), playback_of(v).playhead, clip_id);
    if (!start) return;
    if (canvas_d::locked(project_of(v), clip_id)) {
        edit_of(v).pending_notice = std::string(locked_track_notice);
        return;
    }
    CanvasDrag d;
    d.start = *start;
    const auto style = resolved_text_style(*clip);
    // Zero marks a clip without text. scale_or_rotate reads it to choose between changing the
    // letter size and the scale.
    d.start_text_size = style ? style->size : 0.0f;
    // Only a move takes the other selected clips along; scaling, turning and reshaping work on the
    // grabbed one.
    if (grab.kind == CanvasDragKind::Move) {
        bool skipped_locked = false;
        std::vector<std::string> ids;
        if (selection_of(v).selected_clip) ids.push_back(*selection_of(v).selected_clip);
        for (const std::string& id : selection_of(v).also_selected) ids.push_back(id);
        for (const std::string& id : ids) {
            // The grabbed clip is skipped because move_clips places it separately. Selected ids
            // that are no longer in the project are passed over.
            if (id == clip_id || !project_of(v).clips.contains(id)) continue;
            if (canvas_d::locked(project_of(v), id)) {
                // Clips on locked tracks stay behind while the rest move, and the notice is given
                // once however many there are.
                skipped_locked = true;
                continue;
            }
            if (const auto other = canvas_d::start_transform(project_of(v), playback_of(v).playhead, id))
                d.others.emplace_back(id, *other);
        }
        if (skipped_locked) edit_of(v).pending_notice = std::string(locked_track_notice);
    }
    d.id = std::move(clip_id);
    // The whole project as it was before the drag. Cancelling restores it, finishing makes it the
    // undo step, and the mask and shape moves read their starting values from it.
    d.snapshot = project_of(v);
    d.grab = grab;
    d.start_pointer = {x, y};
    stage_of(v).canvas.drag = std::move(d);
}

// ----- moves -----

namespace canvas_detail {

// dx and dy are the whole distance since the press, added to the starting place, so nothing adds
// up from one move to the next.
void move_clips(Vexel& v, const CanvasDrag& d, float dx, float dy, float cw, float ch) {
    double nx = d.start.x + dx / cw, ny = d.start.y + dy / ch;
    // The snap is measured in pixels. On a 1000 px canvas a clip from 0.45 moved by 46 px would be
    // at 0.496, 4 px off the middle, and goes to 0.5 with the guide shown.
    const bool gv = std::abs((nx - 0.5) * cw) < kSnap, gh = std::abs((ny - 0.5) * ch) < kSnap;
    if (gv) nx = 0.5;
    if (gh) ny = 0.5;
    set_guides(v, gv, gh);
    const auto place = [&](const std::string& id, CanvasStartTransform t) {
        core::Clip* clip = find_clip(project_of(v), id);
        if (!clip) return;
        // The others shift by what the grabbed clip really moved, snap included, so the group
        // keeps its spacing.
        t.x += nx - d.start.x;
        t.y += ny - d.start.y;
        set_clip_transform_at(*clip, t, playback_of(v).playhead - clip->start());
    };
    place(d.id, d.start);
    for (const auto& [id, t] : d.others) place(id, t);
}

void scale_or_rotate(Vexel& v, const CanvasDrag& d, float x, float y, float cw, float ch) {
    core::Clip* clip = find_clip(project_of(v), d.id);
    if (!clip) return;
    const auto [ox, oy] = canvas_origin(v);
    // The pivot is the clip's place at the press, with the stage's origin added because the
    // pointer positions include it.
    const float cx = static_cast<float>(d.start.x) * cw + ox, cy = static_cast<float>(d.start.y) * ch + oy;
    const float a0x = d.start_pointer[0] - cx, a0y = d.start_pointer[1] - cy, a1x = x - cx, a1y = y - cy;
    CanvasStartTransform t = d.start;
    const double local = playback_of(v).playhead - clip->start();
    if (d.grab.kind == CanvasDragKind::Scale) {
        // How far the pointer is from the pivot now against at the press: from 100 to 150 px is
        // 1.5. The floor of 1 px keeps a press right on the pivot from dividing by zero.
        const double ratio = std::hypot(a1x, a1y) / std::max(std::hypot(a0x, a0y), 1.0f);
        if (d.start_text_size > 0.0f) {
            // Text grows by its letter size while its transform keeps the starting values.
            set_clip_transform_at(*clip, t, local);
            set_clip_text_size(*clip, d.start_text_size * ratio);
        } else {
            t.scale = std::clamp(d.start.scale * ratio, 0.05, 10.0);
            set_clip_transform_at(*clip, t, local);
        }
    } else {
        // The turn is the angle the pointer swept since the press, so the clip doesn't jump to it.
        // atan2 can leap a full turn behind the pivot, which normalise_degrees removes.
        const double angle = d.start.rotation + (std::atan2(a1y, a1x) - std::atan2(a0y, a0x)) * kRad;
        double r = normalise_degrees(angle);
        // Within 4 degrees of a quarter turn it snaps: 87.2 becomes 90, while 85 stays. Other
        // angles round to whole degrees.
        const double q = 90.0 * round_away(r / 90.0);
        if (std::abs(r - q) < 4.0) r = q;
        t.rotation = round_away(r);
        set_clip_transform_at(*clip, t, local);
    }
    set_guides(v, false, false);
}

// False when the move found nothing to change (the guides then stay as they were).
bool move_mask(Vexel& v, const CanvasDrag& d, float dx, float dy, float px, float py) {
    // The mask is read from the snapshot and written to the live clip, so each move starts again
    // from the press.
    const core::Clip* before = find_clip(d.snapshot, d.id);
    core::Clip* clip = find_clip(project_of(v), d.id);
    if (!before || !clip || !clip->is<core::MediaClip>()) return false;
    auto mask = core::clip_mask(*before);
    if (!mask) return false;
    std::optional<CanvasShape> item;
    for (const CanvasItem& i : canvas_items(v))
        if (i.id == d.id) {
            item = i.shape;
            break;
        }
    if (!item) return false;
    // Pointer distances are divided by the picture's size to become mask fractions; the floor of 1
    // px guards that division.
    const float sw = std::max(item->width, 1.0f), sh = std::max(item->height, 1.0f);
    if (d.grab.kind == CanvasDragKind::MaskMove) {
        const float mx = std::clamp(d.mask_start[0] + dx / sw, 0.0f, 1.0f);
        const float my = std::clamp(d.mask_start[1] + dy / sh, 0.0f, 1.0f);
        mask->x = mx;
        mask->y = my;
        // A keyed mask shifts its whole path by the same amount. The old values come from the
        // snapshot, or each move would add its shift to the last: keys 0.3 and 0.7 with a shift of
        // 0.1 become 0.4 and 0.8 and stay there.
        const double shift[2] = {mx - d.mask_start[0], my - d.mask_start[1]};
        const char* names[2] = {"maskX", "maskY"};
        for (int a = 0; a < 2; ++a) {
            if (!before->common().keyframes || !clip->common().keyframes) continue;
            const auto old = before->common().keyframes->find(names[a]);
            const auto now = clip->common().keyframes->find(names[a]);
            if (old == before->common().keyframes->end() || now == clip->common().keyframes->end()) continue;
            for (std::size_t i = 0; i < std::min(old->second.size(), now->second.size()); ++i)
                now->second[i].v = old->second[i].v + shift[a];
        }
    } else {
        // Resizing holds the mask's centre still.
        const float cx = item->centre_x - item->width / 2.0f + d.mask_start[0] * item->width;
        const float cy = item->centre_y - item->height / 2.0f + d.mask_start[1] * item->height;
        // The handle is half a mask from the centre, so the distance is doubled: 100 px from the
        // centre on a 400 px picture gives a width of 0.5. The sides can grow to twice the
        // picture.
        const float tx = std::clamp(2.0f * std::abs(px - cx) / sw, 0.02f, 2.0f);
        const float ty = std::clamp(2.0f * std::abs(py - cy) / sh, 0.02f, 2.0f);
        // For a starting size of 0.005 or more this comes out as tx; the floor guards the division
        // for a thinner one.
        mask->w = std::clamp(d.mask_start[2] * tx / std::max(d.mask_start[2], 0.005f), 0.02f, 2.0f);
        mask->h = std::clamp(d.mask_start[3] * ty / std::max(d.mask_start[3], 0.005f), 0.02f, 2.0f);
    }
    clip->extra().set(core::look_key::mask, mask->to_value());
    return true;
}

// Works the new graphic out from the snapshot's shape and the pointer in canvas pixels. False
// means nothing was written: not a graphic, a grab that doesn't fit it, or line ends brought too
// close.
bool reshape(Vexel& v, const CanvasDrag& d, float px, float py, bool shift, float cw, float ch) {
    const core::Clip* before = find_clip(d.snapshot, d.id);
    core::Clip* clip = find_clip(project_of(v), d.id);
    if (!before || !clip || !clip->is<core::TextClip>()) return false;
    const auto* old_text = before->get_if<core::TextClip>();
    const auto S = old_text ? start_graphic_shape(v, *before, cw, ch) : std::nullopt;
    if (!S) return false;
    core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::default_style(), old_text->style);
    // The graphic is there: start_graphic_shape gives no shape without one.
    core::Graphic& g = *style.graphic;
    core::Transform tr = old_text->transform;
    const float r = S->rotation * kDeg, cs = std::cos(r), sn = std::sin(r);
    // Turns an offset by the shape's angle without adding the centre, unlike turned().
    const auto rot = [&](float u, float w) { return CanvasPoint{u * cs - w * sn, u * sn + w * cs}; };
    const float hw = S->width / 2.0f, hh = S->height / 2.0f;
    std::optional<CanvasPoint> centre;
    bool gv = false, gh = false;
    switch (d.grab.kind) {
    case CanvasDragKind::Rotate: {
        // The handle is above the centre, where atan2 gives -90, so 90 is added to make upright
        // zero. The graphic points at the pointer itself, not by the angle swept.
        double a = std::atan2(py - S->centre_y, px - S->centre_x) * kRad + 90.0;
        a = normalise_degrees(a);
        if (shift) {
            // With shift the turn goes in steps of 15 degrees: 52 becomes 45. Without it, quarter
            // turns within 4 degrees attract.
            a = 15.0 * round_away(a / 15.0);
        } else {
            for (const double q : {-180.0, -90.0, 0.0, 90.0, 180.0})
                if (std::abs(a - q) < 4.0) {
                    a = q;
                    break;
                }
        }
        tr.rotation = round_away(a);
        break;
    }
    case CanvasDragKind::ShapeEdge: {
        if (d.grab.sub == 1) {
            // The left edge stays put. The pointer's distance from it along the shape's own axis
            // is the new width, at least 14 px, and the centre is set half of that away. With a
            // width of 200 and the pointer at 300, g.w grows by 1.5 and the centre is 150 px from
            // the edge.
            const CanvasPoint o = rot(-hw, 0);
            const CanvasPoint L{S->centre_x + o[0], S->centre_y + o[1]};
            const float u = (px - L[0]) * cs + (py - L[1]) * sn;
            const float w2 = std::max(u, 14.0f);
            g.w = g.w * w2 / S->width;
            const CanvasPoint c = rot(w2 / 2.0f, 0);
            centre = CanvasPoint{L[0] + c[0], L[1] + c[1]};
        } else {
            // The same for the height, with the top edge held and the distance taken along the
            // shape's downward axis.
            const CanvasPoint o = rot(0, -hh);
            const CanvasPoint T{S->centre_x + o[0], S->centre_y + o[1]};
            const float w = -(px - T[0]) * sn + (py - T[1]) * cs;
            const float h2 = std::max(w, 14.0f);
            g.h = g.h * h2 / S->height;
            const CanvasPoint c = rot(0, h2 / 2.0f);
            centre = CanvasPoint{T[0] + c[0], T[1] + c[1]};
        }
        break;
    }
    case CanvasDragKind::ShapeCorner: {
        // Which way the corner lies from the centre, from the order of canvas_corner_handles.
        // Multiplying by it makes pulling outward positive for each corner.
        const float sx = (d.grab.corner == 0 || d.grab.corner == 2) ? -1.0f : 1.0f;
        const float sy = d.grab.corner < 2 ? -1.0f : 1.0f;
        // A is the opposite corner, which stays where it is.
        const CanvasPoint o = rot(-sx * hw, -sy * hh);
        const CanvasPoint A{S->centre_x + o[0], S->centre_y + o[1]};
        const float u = (px - A[0]) * cs + (py - A[1]) * sn, w = -(px - A[0]) * sn + (py - A[1]) * cs;
        const float W = S->width, H = S->height;
        const float shortest = std::isnan(H) ? W : std::min(W, H);
        // One factor keeps the proportions: the pointer is projected onto the diagonal from A. At
        // 200 x 100 with the pointer at (300, 150) that is 75000 / 50000 = 1.5. The lower bound
        // keeps the shorter side at 14 px.
        const float f = std::max((sx * u * W + sy * w * H) / (W * W + H * H), 14.0f / shortest);
        g.w *= f;
        g.h *= f;
        // The text inside the graphic grows with it, within its own limits.
        style.size = std::clamp(style.size * f, 0.01f, 0.4f);
        const CanvasPoint c = rot(sx * W * f / 2.0f, sy * H * f / 2.0f);
        centre = CanvasPoint{A[0] + c[0], A[1] + c[1]};
        break;
    }
    case CanvasDragKind::LineEnd: {
        if (!S->is_line()) return false;
        // F is the end that stays.
        const CanvasPoint F =
            d.grab.sub == 1 ? CanvasPoint{S->line_end_x, S->line_end_y} : CanvasPoint{S->line_start_x, S->line_start_y};
        CanvasPoint M{px, py};
        if (shift) {
            // With shift the line takes the nearest multiple of 45 degrees at the pointer's
            // distance; the centre snap is left out, since it would pull the end off that angle.
            const float len = std::hypot(px - F[0], py - F[1]);
            const float b = std::round(std::atan2(py - F[1], px - F[0]) / (std::numbers::pi_v<float> / 4.0f)) *
                            (std::numbers::pi_v<float> / 4.0f);
            M = {F[0] + len * std::cos(b), F[1] + len * std::sin(b)};
        } else {
            if (std::abs(M[0] - cw / 2.0f) < kSnap) M[0] = cw / 2.0f, gv = true;
            if (std::abs(M[1] - ch / 2.0f) < kSnap) M[1] = ch / 2.0f, gh = true;
        }
        // Ends closer than 6 px are refused, so the line keeps its last length and both ends can
        // still be grabbed.
        if (std::hypot(M[0] - F[0], M[1] - F[1]) < 6.0f) return false;
        // A line is stored as its start and the way to its end, so moving the start has to rewrite
        // both or the far end would follow.
        const CanvasPoint start = d.grab.sub == 1 ? M : F, end = d.grab.sub == 1 ? F : M;
        tr.x = start[0] / cw;
        tr.y = start[1] / ch;
        g.dx = (end[0] - start[0]) / cw;
        g.dy = (end[1] - start[1]) / ch;
        break;
    }
    case CanvasDragKind::LineBend: {
        if (!S->is_line()) return false;
        const float dx = S->line_end_x - S->line_start_x, dy = S->line_end_y - S->line_start_y;
        const float L2 = std::max(dx * dx + dy * dy, 1.0f);
        const float mx = (S->line_start_x + S->line_end_x) / 2.0f, my = (S->line_start_y + S->line_end_y) / 2.0f;
        // The pointer's signed distance from the line's middle, across the line, doubled and
        // divided by the length: 30 px below the middle of a level 200 px line drawn to the right
        // gives 0.3. The doubling makes up for the curve's middle being only halfway to its
        // control point.
        float b = 2.0f * ((py - my) * dx - (px - mx) * dy) / L2;
        // Within 5 px of the straight line the bend becomes zero, which makes a straight line easy
        // to get back.
        if (std::sqrt(L2) * std::abs(b) < 10.0f) b = 0.0f;
        g.bend = b;
        break;
    }
    default: return false;
    }
    if (centre) {
        tr.x = (*centre)[0] / cw;
        tr.y = (*centre)[1] / ch;
    }
    const CanvasStartTransform t{tr.x, tr.y, tr.scale, tr.rotation, tr.opacity};
    // The transform is the snapshot's; the live clip takes it, then the new style.
    clip->get_if<core::TextClip>()->transform = old_text->transform;
    // The keys return to the snapshot's too before set_clip_transform_at shifts them, so each move
    // counts from the press.
    if (old_text->keyframes) clip->common().keyframes = old_text->keyframes;
    set_clip_transform_at(*clip, t, playback_of(v).playhead - clip->start());
    clip->get_if<core::TextClip>()->style = core::TextStyle::to_value_opt(style);
    set_guides(v, gv, gh);
    return true;
}

}  // namespace canvas_detail

// x and y are the pointer with the stage's origin in them, as at the press. A zoom box being drawn
// comes first and just follows the pointer.
void canvas_drag_move(Vexel& v, float x, float y, bool shift) {
    CanvasState& cs = stage_of(v).canvas;
    if (timeline_of(v).focus.box_drag) {
        cs.zoom_current = {x, y};
        return;
    }
    if (!cs.drag) return;
    const CanvasDrag& d = *cs.drag;
    const float dx = x - d.start_pointer[0], dy = y - d.start_pointer[1];
    // Until the drag has changed something, less than 3 px on both axes counts as a click. After
    // that every distance is applied, so a clip can be brought back to its start.
    if (!d.moved && std::max(std::abs(dx), std::abs(dy)) < 3.0f) return;
    const auto [cw, ch] = preview_canvas_size(v);
    const auto [ox, oy] = canvas_origin(v);
    const float px = x - ox, py = y - oy;
    bool changed = true;
    const core::Clip* before = canvas_d::find_clip(d.snapshot, d.id);
    // Graphics turn through reshape, towards the pointer, other clips by the angle swept. The
    // snapshot decides, so it can't change during the drag.
    const bool shape = before && canvas_d::graphic_of(*before).has_value();
    switch (d.grab.kind) {
    case CanvasDragKind::Move: canvas_d::move_clips(v, d, dx, dy, cw, ch); break;
    case CanvasDragKind::Scale: canvas_d::scale_or_rotate(v, d, x, y, cw, ch); break;
    case CanvasDragKind::Rotate:
        if (shape) changed = canvas_d::reshape(v, d, px, py, shift, cw, ch);
        else canvas_d::scale_or_rotate(v, d, x, y, cw, ch);
        break;
    case CanvasDragKind::MaskMove:
    case CanvasDragKind::MaskResize: changed = canvas_d::move_mask(v, d, dx, dy, px, py); break;
    default: changed = canvas_d::reshape(v, d, px, py, shift, cw, ch); break;
    }
    // finish_canvas_drag drops a drag that never moved, so a refused change doesn't count.
    if (changed) cs.drag->moved = true;
}

// ----- release and Escape -----

namespace canvas_detail {

void commit_zoom_box(Vexel& v) {
    // The target is copied and the box disarmed before anything else, so each early return below
    // leaves the tool off.
    const ZoomBoxState target = timeline_of(v).focus.zoom_box;
    timeline_of(v).focus.zoom_box = {};
    timeline_of(v).focus.box_drag = false;
    if (!selection_of(v).selected_clip) return;
    const core::Clip* clip = find_clip(project_of(v), *selection_of(v).selected_clip);
    const auto* m = clip ? clip->get_if<core::MediaClip>() : nullptr;
    if (!m) return;
    std::optional<CanvasShape> item;
    for (const CanvasItem& i : canvas_items(v))
        if (i.id == m->id) {
            item = i.shape;
            break;
        }
    if (!item) return;
    const auto [ox, oy] = canvas_origin(v);
    const CanvasState& cs = stage_of(v).canvas;
    const double p0x = cs.zoom_start[0] - ox, p0y = cs.zoom_start[1] - oy;
    const double p1x = cs.zoom_current[0] - ox, p1y = cs.zoom_current[1] - oy;
    double lo_x = std::min(p0x, p1x), lo_y = std::min(p0y, p1y), hi_x = std::max(p0x, p1x), hi_y = std::max(p0y, p1y);
    const double w = item->width, h = item->height;
    // Under 12 px on both axes it was a click; a long, flat box still counts as drawn.
    if (!(hi_x - lo_x >= 12.0 || hi_y - lo_y >= 12.0)) {
        // A click: half the picture's size each way, centred on it (a 2x zoom).
        lo_x = p0x - w / 4.0, lo_y = p0y - h / 4.0, hi_x = p0x + w / 4.0, hi_y = p0y + h / 4.0;
    }
    const double tlx = item->centre_x - w / 2.0, tly = item->centre_y - h / 2.0;
    const double sx = std::max(w, 1.0), sy = std::max(h, 1.0);
    // The corners become fractions of the visible picture, and what lies outside it is cut off.
    const double Vx = std::clamp((lo_x - tlx) / sx, 0.0, 1.0), Vy = std::clamp((lo_y - tly) / sy, 0.0, 1.0);
    const double Ux = std::clamp((hi_x - tlx) / sx, 0.0, 1.0), Uy = std::clamp((hi_y - tly) / sy, 0.0, 1.0);
    // The fractions are then taken through the crop to the whole source. With 0.1 cropped on the
    // left and right, 0.25 to 0.75 of the visible part starts at 0.1 + 0.8 * 0.25 = 0.3 and is 0.4
    // wide.
    const double vis_x = 1.0 - m->crop.left - m->crop.right, vis_y = 1.0 - m->crop.top - m->crop.bottom;
    const core::FocusBox box{m->crop.left + vis_x * Vx, m->crop.top + vis_y * Vy, (Ux - Vx) * vis_x, (Uy - Vy) * vis_y};
    // A box drawn wholly beside the picture is cut to nothing above and ends here.
    if (!(box.w > 0.005 && box.h > 0.005)) return;
    if (target.mode == ZoomBoxState::Mode::New) {
        if (stage_of(v).hooks.add_focus_zoom) stage_of(v).hooks.add_focus_zoom(v, box);
    } else if (target.mode == ZoomBoxState::Mode::Redraw && selection_of(v).selected_zoom) {
        const std::string clip_id = selection_of(v).selected_zoom->clip_id;
        edit_with_undo(v, [&](core::Project& p) { (void)core::set_focus_zoom_box(p, clip_id, target.zoom_id, box); });
    }
}

// A dragged camera clip keeps its bubble: the bubble takes the place and the nearest size the drag
// left the clip at, and lays the clip out again for it.
void place_camera_bubble(Vexel& v, const std::string& id) {
    const core::Clip* clip = find_clip(project_of(v), id);
    const auto* m = clip ? clip->get_if<core::MediaClip>() : nullptr;
    const auto bubble = clip ? clip->bubble() : std::nullopt;
    if (!m || !bubble || bubble->shape == core::Bubble::Shape::Off) return;
    const double want = 0.86 * m->transform.scale;
    core::Bubble::Size size = core::Bubble::Size::S;
    // Starts from S and changes only for a strictly closer size, so a tie keeps the earlier one.
    for (const auto s : {core::Bubble::Size::M, core::Bubble::Size::L})
        if (std::abs(core::Bubble::size_factor(s) - want) < std::abs(core::Bubble::size_factor(size) - want)) size = s;
    core::Bubble placed = *bubble;
    placed.size = size;
    placed = placed.moved_to(project_of(v).settings.aspect, m->transform.x, m->transform.y);
    (void)core::set_camera_bubble(project_of(v), id, placed);
}

}  // namespace canvas_detail

// Puts the snapshot back whole, which also takes away the moves of the other clips, and adds no
// undo step. Pointers into the project are no longer good afterwards. False when no drag was
// running.
bool cancel_canvas_drag(Vexel& v) {
    canvas_d::set_guides(v, false, false);
    std::optional<CanvasDrag> d = std::exchange(stage_of(v).canvas.drag, std::nullopt);
    if (!d) return false;
    project_of(v) = std::move(d->snapshot);
    return true;
}

void finish_canvas_drag(Vexel& v) {
    canvas_d::set_guides(v, false, false);
    if (timeline_of(v).focus.zoom_box.mode != ZoomBoxState::Mode::Idle && timeline_of(v).focus.box_drag) {
        canvas_d::commit_zoom_box(v);
        return;
    }
    // The drag is taken out of the state first, so it has ended whichever way this returns.
    std::optional<CanvasDrag> d = std::exchange(stage_of(v).canvas.drag, std::nullopt);
    if (!d || !d->moved) return;
    // Before the comparison and the undo step, so that the bubble's new layout belongs to the same
    // step as the drag.
    canvas_d::place_camera_bubble(v, d->id);
    if (!changed_since(project_of(v), d->snapshot)) return;
    // The snapshot is moved away here, so the comparison has to come first. A drag brought back to
    // its start adds no step and leaves the revision alone.
    history_of(v).push_untrimmed(std::move(d->snapshot), project_of(v));
    ++project_revision_of(v);
}

// An armed zoom box is put away before a drag is cancelled, one thing per call. True when there
// was something to dismiss.
bool dismiss_canvas(Vexel& v) {
    if (timeline_of(v).focus.zoom_box.mode != ZoomBoxState::Mode::Idle) {
        timeline_of(v).focus.zoom_box = {};
        timeline_of(v).focus.box_drag = false;
        return true;
    }
    return cancel_canvas_drag(v);
}

bool canvas_route_move(Vexel& v, float x, float y, bool left_held, bool shift) {
    if (!stage_of(v).canvas.drag && !timeline_of(v).focus.box_drag) return false;
    // A move without the button held means the release wasn't seen here, so the drag is finished
    // now instead of sticking to the pointer.
    if (left_held) canvas_drag_move(v, x, y, shift);
    else finish_canvas_drag(v);
    return true;
}

// True when the canvas had a drag or a zoom box to end; otherwise the release isn't the canvas's.
bool canvas_route_up(Vexel& v) {
    if (!stage_of(v).canvas.drag && !timeline_of(v).focus.box_drag) return false;
    finish_canvas_drag(v);
    return true;
}

}  // namespace app
