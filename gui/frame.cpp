#include "gui/frame.hpp"
#include "gui/reach.hpp"
#include "gui/tab_focus.hpp"

#include <cairo.h>

#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace gui {

namespace frame_detail {

const ElementNode* find_node(const ElementNode& n, std::string_view id) {
    if (n.id && n.id->text() == id) return &n;
    for (const auto& c : n.children)
        if (const ElementNode* f = find_node(*c, id)) return f;
    return nullptr;
}

void prepaint_node(ElementNode& n, float rem_px, bool shown = true) {
    if (n.style.display == Display::None) return;
    shown = shown && n.style.opacity > 0;
    const PrepaintInfo info{n.layout.bounds, n.layout.content_mask, rem_px, shown};
    if (n.kind == NodeKind::Canvas && n.prepaint) n.layout.prepainted = n.prepaint(info);
    if (n.kind == NodeKind::Custom && n.custom) n.layout.prepainted = n.custom->prepaint(info);
    for (auto& c : n.children) prepaint_node(*c, rem_px, shown);
}

bool has_focus_ring(const Style& s) {
    return !s.shadows.empty() && s.shadows.front() == BoxShadow{focus_ring_color, {}, 0, focus_ring_width};
}

// The focus ring is the control's first shadow, just outside its border box (see
// Window::prepare_elements). A box that clips the control can cut that band away where the control
// meets or passes its edge (a clip flush with its lane, a long clip past the timeline's end): along
// each side where less than half the band is seen, the ring is drawn again just inside what is seen,
// over the control, so every side seen shows it. The sides seen stay as they are.
std::vector<Bounds> cut_focus_ring(const ElementNode& n) {
    const Style& s = n.style;
    if (!has_focus_ring(s)) return {};
    const float w = focus_ring_width;
    const Bounds outer = n.layout.bounds.outset(w);
    const Bounds seen = outer.intersect(n.layout.content_mask);
    if (seen.empty() || seen == outer) return {};
    std::vector<Bounds> bands;
    const float l = seen.left(), t = seen.top(), r = seen.right(), b = seen.bottom();
    if (t - outer.top() > w / 2) bands.push_back(Bounds::from_ltrb(l, t, r, t + w));
    if (outer.bottom() - b > w / 2) bands.push_back(Bounds::from_ltrb(l, b - w, r, b));
    if (l - outer.left() > w / 2) bands.push_back(Bounds::from_ltrb(l, t, l + w, b));
    if (outer.right() - r > w / 2) bands.push_back(Bounds::from_ltrb(r - w, t, r, b));
    return bands;
}

// Radii of the inside of the border, for clipping children.
Corners<float> padding_radii(const Style& s) {
    const Edges<float>& w = s.border_widths;
    auto in = [](float r, float a, float b) { return std::max(0.f, r - std::max(a, b)); };
    const Corners<float>& r = s.corner_radii;
    return {in(r.top_left, w.top, w.left), in(r.top_right, w.top, w.right), in(r.bottom_right, w.bottom, w.right),
            in(r.bottom_left, w.bottom, w.left)};
}

bool touches(const PixelBox& area, std::span<const PixelBox> damage) {
    for (const PixelBox& d : damage)
        if (area.meets(d)) return true;
    return false;
}

const PaintReports* reports_of(const ElementNode& n) {
    return n.extensions.empty() ? nullptr : n.find_extension<PaintReports>();
}

void run_report(const PaintReport& r, const LayoutOptions& o) {
    r.fn(r, PaintInfo{r.bounds, r.content_mask, o.rem_px});
}

// Visits the children in painting order (the in-flow ones, then the absolutely placed ones in front
// of them) and, with `with_reports`, runs the element's paint reports where the children they
// stand for would be.
template <class Visit>
void in_painting_order(ElementNode& n, const LayoutOptions& o, bool with_reports, Visit&& visit) {
    for (auto& c : n.children)
        if (c->style.position != Position::Absolute) visit(*c);
    const PaintReports* r = with_reports ? reports_of(n) : nullptr;
    size_t next = 0;
    for (size_t i = 0; i < n.children.size(); ++i) {
        if (r)
            while (next < r->list.size() && r->list[next].at <= i) run_report(r->list[next++], o);
        if (n.children[i]->style.position == Position::Absolute) visit(*n.children[i]);
    }
    if (r)
        while (next < r->list.size()) run_report(r->list[next++], o);
}

// A subtree outside the damage paints no pixel, but paint steps that may do more than paint (report
// bounds, record probes) run as in a whole frame, clipped to where they stand, and its pictures
// still count as shown.
// `reports` false: canvases that paint nothing and paint reports are left for run_reports().
void run_paint_steps(ElementNode& n, Painter& p, const LayoutOptions& o, bool reports = true) {
    const Style& s = n.style;
    if (s.display == Display::None || s.opacity <= 0) return;
    if (!n.layout.steps_below && !(reports && n.layout.reports_below)) return;
    const PaintInfo info{n.layout.bounds, n.layout.content_mask, o.rem_px};
    if (n.kind == NodeKind::Image && n.image) p.keep_image(*n.image, n.layout.content_box, s.object_fit);
    const bool canvas = n.kind == NodeKind::Canvas && n.paint && !n.paint_key;
    const bool custom = n.kind == NodeKind::Custom && n.custom && !n.custom->paint_key();
    if ((canvas && n.paints_nothing)) {
        if (reports) n.paint(info, n.layout.prepainted, p);
    } else if (canvas || custom) {
        p.push_clip(n.layout.content_mask);
        if (canvas) n.paint(info, n.layout.prepainted, p);
        else n.custom->paint(info, n.layout.prepainted, p);
        p.pop_clip();
    }
    in_painting_order(n, o, reports, [&](ElementNode& c) { run_paint_steps(c, p, o, reports); });
}

// The canvases that paint nothing and the paint reports, in painting order: what they report may
// hang on the order (a probe map completed by the last of them).
void run_reports(ElementNode& n, Painter& p, const LayoutOptions& o) {
    const Style& s = n.style;
    if (s.display == Display::None || s.opacity <= 0 || !n.layout.reports_below) return;
    if (n.kind == NodeKind::Canvas && n.paint && n.paints_nothing)
        n.paint({n.layout.bounds, n.layout.content_mask, o.rem_px}, n.layout.prepainted, p);
    in_painting_order(n, o, true, [&](ElementNode& c) { run_reports(c, p, o); });
}

// Which pixels one paint pass covers: all of them (no damage), or the box `damage[box]`. The
// subtrees reaching no box of the damage run their paint steps once a frame, in the pass of the
// first box their parent reaches (`steps`); canvases that paint nothing wait for run_reports().
struct Pass {
    std::span<const PixelBox> damage;
    size_t box = 0;
    uint32_t from = 0;  // nodes before this place in painting order are hidden in the box
};

size_t first_box(const PixelBox& area, std::span<const PixelBox> damage) {
    for (size_t i = 0; i < damage.size(); ++i)
        if (area.meets(damage[i])) return i;
    return damage.size();
}

// An opacity group is as large as the clip it starts under: a translucent tile on a wide part of the
// window would otherwise composite that whole part once per tile. Its clip is the area the node and
// its subtree paint (with a margin, so the group's edge stays clear of its pixels).
void clip_group_to(Painter& p, const PixelBox& painted) {
    cairo_t* cr = p.cairo();
    cairo_save(cr);
    if (painted.empty()) return;
    constexpr int32_t kMargin = 2;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, painted.x0 - kMargin, painted.y0 - kMargin, painted.x1 - painted.x0 + 2 * kMargin,
                    painted.y1 - painted.y0 + 2 * kMargin);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
}

// The ring of the control with the tab focus is the top-most thing drawn, in its own colour: a
// neighbour drawn after the control (the next button of a packed row, a badge) would cover a side of
// it, and a control dimmed to say it is off (it still says why when pressed) would dim it too.
// paint_node leaves it out and notes where it is; the frame draws it last.
void paint_ring(const ElementNode* ringed, Painter& p) {
    if (!ringed) return;
    const ElementNode& n = *ringed;
    // As far as the boxes that clip the control let it be seen.
    p.push_clip(n.layout.content_mask);
    p.shadows(n.layout.bounds, n.style.corner_radii, std::span(n.style.shadows).first(1));
    p.pop_clip();
    for (const Bounds& band : cut_focus_ring(n)) p.quad({band, {}, Fill{focus_ring_color}, {}});
}

void paint_node(ElementNode& n, Painter& p, const LayoutOptions& o, const Pass* pass, bool steps,
                const ElementNode*& ring) {
    const Style& s = n.style;
    if (s.display == Display::None || s.opacity <= 0) return;
    bool child_steps = true;
    if (pass) {
        if (!n.layout.painted.meets(pass->damage[pass->box])) {
            if (steps && !touches(n.layout.painted, pass->damage)) run_paint_steps(n, p, o, false);
            return;
        }
        child_steps = first_box(n.layout.painted, pass->damage) == pass->box;
    }
    // Hidden in this box by a node painted later: its pixels would all be painted over, so only its
    // paint steps run (a canvas may do more than paint) and its pictures count as shown.
    const bool under = pass && n.layout.paint_order < pass->from;
    const bool group = s.opacity < 1 && !under;
    if (group) {
        clip_group_to(p, n.layout.painted);
        p.push_opacity(s.opacity);
    }
    const bool ringed = has_focus_ring(s);
    if (ringed) ring = &n;
    const Bounds& b = n.layout.bounds;
    const std::span<const BoxShadow> shadows = std::span(s.shadows).subspan(ringed ? 1 : 0);
    if (!under && !shadows.empty()) p.shadows(b, s.corner_radii, shadows);
    const bool has_border =
        s.border_widths.top > 0 || s.border_widths.right > 0 || s.border_widths.bottom > 0 || s.border_widths.left > 0;
    if (!under && (s.background || has_border))
        p.quad({b, s.corner_radii, s.background, s.border_widths, s.border_color, s.border_style});
    const PaintInfo info{b, n.layout.content_mask, o.rem_px};
    switch (n.kind) {
    case NodeKind::Text:
        if (o.text && !under) o.text->paint(p, n.layout.content_box, n.text, n.layout.text);
        break;
    case NodeKind::Image:
        if (n.image && under) p.keep_image(*n.image, n.layout.content_box, s.object_fit);
        else if (n.image) p.image(*n.image, n.layout.content_box, s.object_fit, padding_radii(s));
        break;
    case NodeKind::Canvas:
        if (n.paint && !(pass && n.paints_nothing)) n.paint(info, n.layout.prepainted, p);
        break;
    case NodeKind::Custom:
        if (n.custom) n.custom->paint(info, n.layout.prepainted, p);
        break;
    case NodeKind::Svg:
        if (o.icons && !under) o.icons->paint(p, n.layout.content_box, n.svg_path, n.layout.text.color);
        break;
    case NodeKind::Box:
    case NodeKind::View: break;
    }
    if (!n.children.empty() || (!pass && reports_of(n))) {
        const bool clip = s.clips();
        if (clip) p.push_clip(n.layout.padding_box, padding_radii(s));
        // Absolutely placed children stand over their in-flow siblings (a badge or busy box is never
        // hidden under a later in-flow child); each group keeps its own order. A pass leaves the
        // reports to run_reports(), as it does the canvases that paint nothing.
        in_painting_order(n, o, !pass, [&](ElementNode& c) { paint_node(c, p, o, pass, child_steps, ring); });
        if (clip) p.pop_clip();
    }
    if (group) {
        p.pop_opacity();
        cairo_restore(p.cairo());
    }
}

// ---- what a frame paints, for damage

struct Hasher {
    uint64_t h;
    explicit Hasher(uint64_t seed) : h(seed) {}
    Hasher& add(uint64_t v) {
        h = PaintKey::mix(h, v);
        return *this;
    }
    Hasher& num(float v) { return add(std::bit_cast<uint32_t>(v)); }
    Hasher& str(std::string_view v) { return add(std::hash<std::string_view>{}(v)).add(v.size()); }
    Hasher& color(const Rgba& c) { return num(c.r).num(c.g).num(c.b).num(c.a); }
    Hasher& box(const Bounds& b) { return num(b.origin.x).num(b.origin.y).num(b.size.width).num(b.size.height); }
    Hasher& corners(const Corners<float>& r) {
        return num(r.top_left).num(r.top_right).num(r.bottom_right).num(r.bottom_left);
    }
    Hasher& edges(const Edges<float>& e) { return num(e.top).num(e.right).num(e.bottom).num(e.left); }
    Hasher& fill(const Fill& f) {
        if (const Rgba* c = std::get_if<Rgba>(&f)) return add(1).color(*c);
        const LinearGradient& g = std::get<LinearGradient>(f);
        return add(2).num(g.angle_deg).color(g.from.color).num(g.from.position).color(g.to.color).num(g.to.position);
    }
    Hasher& text_style(const TextStyle& t) {
        str(t.font_family).num(t.font_size_px).add(t.font_weight).num(t.line_height_px.value_or(-1)).color(t.color);
        return add(static_cast<uint64_t>(t.align))
            .add(static_cast<uint64_t>(t.white_space))
            .add(t.ellipsis)
            .add(t.underline);
    }
};

// A logical rectangle in device pixels: each edge rounded outward (`outward`) or inward, then moved
// out by `grow`.
PixelBox scaled_box(const Bounds& b, float scale, bool outward, int32_t grow) {
    if (b.empty()) return {};
    auto edge = [scale](float v, bool down, int32_t by) {
        const double d = static_cast<double>(v) * scale;
        return static_cast<int32_t>(std::clamp((down ? std::floor(d) : std::ceil(d)) + by, -1e9, 1e9));
    };
    return {edge(b.left(), outward, -grow), edge(b.top(), outward, -grow), edge(b.right(), !outward, grow),
            edge(b.bottom(), !outward, grow)};
}

// The device pixels a logical rectangle touches, with one more all round: anti-aliased edges and
// rounding never reach past it.
PixelBox device_box(const Bounds& b, float scale) { return scaled_box(b, scale, true, 1); }

// The device pixels a logical rectangle covers at all, and those it covers whole.
PixelBox outer_device_box(const Bounds& b, float scale) { return scaled_box(b, scale, true, 0); }
PixelBox inner_device_box(const Bounds& b, float scale) { return scaled_box(b, scale, false, 0); }

struct PartWalk;

struct RecordWalk {
    float scale;
    const LayoutOptions& options;
    std::vector<PaintedPart>& parts;
    std::vector<MovingBox>& moving;
    uint32_t order = 0;
    PartWalk* part_walk = nullptr;  // where the parts drawn alone are noted, when they are
    // The clips around: the pixels they leave whole, those they leave at all, and whether any of
    // them has round corners.
    PixelBox clip_in, clip_out;
    bool round_clip = false;
    uint64_t group = 0;     // the moving box being walked, 0: none
    double sx = 0, sy = 0;  // its move, logical pixels
    bool in_opacity = false;
};

// A node around a part drawn alone, as the record last saw it: what it paints itself and whether it
// runs paint steps or reports itself; its subtree's are its children's joined to those.
struct RecordedAncestor {
    ElementNode* node = nullptr;
    PixelBox area;
    bool steps = false;
    bool reports = false;
};

// Where the record met a part drawn alone (Window::redraw_part) and what it recorded under it, so that
// a frame in which only such parts were replaced records them again alone: the rest of the tree stands.
// Its painting orders run from `first_order` up to `order_end`, kept free past what it used so that a
// new build of the part may hold more nodes without moving the orders of all that follows.
struct RecordedPartPlace {
    std::string key;
    uint64_t record_key = 0, context = 0;
    PixelBox mask;
    PixelCross flat_mask;
    PixelBox clip_in, clip_out;
    bool round_clip = false;
    uint64_t group = 0;
    double sx = 0, sy = 0;
    bool in_opacity = false;
    uint32_t first_order = 0, used_end = 0, order_end = 0;
    std::vector<uint64_t> part_keys;          // sorted
    std::vector<uint64_t> moving_keys;        // sorted
    std::vector<RecordedAncestor> ancestors;  // outermost first
};

// What a record walk notes of the parts drawn alone.
struct PartWalk {
    std::vector<RecordedPartPlace> places;
    std::vector<RecordedAncestor> chain;  // around the node being recorded, outermost first
    bool inside_part = false;
    bool nested = false;  // a part inside a part: its places do not stand alone
};

// Hung on a frame's root: its last record and where its parts were recorded, with the parts replaced
// since. Kept on the root, which no part replacement reaches but the root's own.
struct PartRecordMemo : ElementExtension {
    bool usable = false;
    float scale = 0;
    PixelBox window;
    uint64_t setup = 0;
    PaintRecord last;
    std::vector<RecordedPartPlace> places;
    std::vector<std::string> replaced;
};

// A box's place as the look hashes it: inside a moving box, relative to the content, in doubles so
// that equal places mean the window places differ by exactly the move.
void place(Hasher& h, const Bounds& b, const RecordWalk& w) {
    if (!w.group) {
        h.box(b);
        return;
    }
    auto d = [&](double v) { h.add(std::bit_cast<uint64_t>(v)); };
    d(static_cast<double>(b.origin.x) - w.sx);
    d(static_cast<double>(b.origin.y) - w.sy);
    h.num(b.size.width).num(b.size.height);
}

bool no_radii(const Corners<float>& r) {
    return r.top_left <= 0 && r.top_right <= 0 && r.bottom_right <= 0 && r.bottom_left <= 0;
}

// What one node paints itself, as record_node gathers it: the hash of its look, the device pixels
// it reaches and those it paints flat, and how it must be painted again.
struct NodePaint {
    Hasher look;
    float scale = 1;
    PixelBox area;
    PixelBox flat;
    PixelBox picture;  // an opaque picture's pixels
    bool every_frame = false;
    bool whole_only = false;
    void reach(const Bounds& r) { area = area.join(device_box(r, scale)); }
};

// Shadows, background and border: where they reach, and the part of a plain fill that stays flat.
void record_box_paint(const ElementNode& n, const RecordWalk& w, const PixelBox& flat_mask, NodePaint& p) {
    const Style& s = n.style;
    const Bounds& b = n.layout.bounds;
    if (!s.shadows.empty()) {
        p.look.add(3).corners(s.corner_radii);
        for (const BoxShadow& sh : s.shadows) {
            p.look.color(sh.color).num(sh.offset.x).num(sh.offset.y).num(sh.blur).num(sh.spread);
            // The blurred mask reaches three sigmas (blur / 2) and a pixel past the shape.
            p.reach(b.translated(sh.offset).outset(sh.spread).outset(std::max(0.f, sh.blur) * 1.5f + 2 / w.scale));
        }
        // Where a clipping box cuts the ring it is drawn inside what is seen: a new edge moves it.
        if (!cut_focus_ring(n).empty()) p.look.box(n.layout.content_mask);
    }
    const bool has_border =
        s.border_widths.top > 0 || s.border_widths.right > 0 || s.border_widths.bottom > 0 || s.border_widths.left > 0;
    if (s.background || has_border) {
        p.look.add(4).corners(s.corner_radii).edges(s.border_widths).color(s.border_color);
        p.look.add(static_cast<uint64_t>(s.border_style));
        if (s.background) p.look.fill(*s.background);
        p.reach(b);
        // Pixman steps a gradient along each row from where the drawing starts: painted in part, it
        // rounds otherwise than painted whole.
        if (s.background && !std::holds_alternative<Rgba>(*s.background)) p.whole_only = true;
        const bool plain = n.kind == NodeKind::Box || n.kind == NodeKind::View;
        if (plain && s.shadows.empty() && s.background && std::holds_alternative<Rgba>(*s.background)) {
            const Corners<float>& r = s.corner_radii;
            const float round = std::max({r.top_left, r.top_right, r.bottom_right, r.bottom_left, 0.f});
            const Edges<float>& e = s.border_widths;
            const Edges<float> in{e.top + round, e.right + round, e.bottom + round, e.left + round};
            p.flat = inner_device_box(b.inset(in), w.scale).intersect(flat_mask);
        }
    }
}

// The size a text leaf was measured at for the record, with the hash of all it was measured from.
// It is kept in the node's prepaint slot, which only paint steps use otherwise: the rest of a window
// whose part is drawn alone stands as it was, and its texts are not measured again for every frame.
struct RecordedText {
    uint64_t key = 0;
    Size size;
};

Size recorded_text_size(ElementNode& n, const TextEngine& text, uint64_t look, float width) {
    const uint64_t key = Hasher(look).num(width).add(reinterpret_cast<uintptr_t>(&text)).h;
    if (const auto* kept = std::any_cast<RecordedText>(&n.layout.prepainted); kept && kept->key == key)
        return kept->size;
    const Size m = text.measure(n.text, n.layout.text, width);
    n.layout.prepainted = RecordedText{key, m};
    return m;
}

// The node's own content by its kind: text, a picture, a paint step or an icon.
void record_content_paint(ElementNode& n, const RecordWalk& w, NodePaint& p) {
    const Style& s = n.style;
    const LayoutOptions& o = w.options;
    const Bounds& cb = n.layout.content_box;
    switch (n.kind) {
    case NodeKind::Text:
        if (o.text) {
            place(p.look, cb, w);
            p.look.str(n.text).text_style(n.layout.text);
            // Text is not clipped to its box: lines wider or taller than it, and glyphs reaching past
            // their line, still land. A font size all round covers what glyphs reach beyond.
            const Size m = recorded_text_size(n, *o.text, p.look.h, cb.size.width);
            const float fs = std::max(n.layout.text.font_size_px, n.layout.text.line_height_px.value_or(0));
            const float over = std::max(0.f, m.width - cb.size.width);
            const TextAlign align = n.layout.text.align;
            const float left = align == TextAlign::Left ? 0 : align == TextAlign::Center ? over / 2 : over;
            p.reach(Bounds::from_ltrb(cb.left() - left - fs, cb.top() - fs, cb.right() + (over - left) + fs,
                                      cb.top() + std::max(cb.size.height, m.height) + fs));
        }
        break;
    case NodeKind::Image:
        if (n.image) {
            place(p.look, cb, w);
            p.look.add(n.image->id()).add(static_cast<uint64_t>(s.object_fit)).corners(padding_radii(s));
            const std::optional<std::array<int32_t, 4>> px = Painter::image_pixels(cb, w.scale);
            if (px && static_cast<uint32_t>((*px)[2] - (*px)[0]) == n.image->width() &&
                static_cast<uint32_t>((*px)[3] - (*px)[1]) == n.image->height()) {
                // Pixel for pixel: it lands on exactly these pixels, and any part of it is painted as it
                // would be whole.
                const PixelBox at{(*px)[0], (*px)[1], (*px)[2], (*px)[3]};
                p.area = p.area.join(at);
                if (n.image->opaque() && no_radii(padding_radii(s))) p.picture = at;
            } else {
                p.reach(cb);
                p.whole_only = true;
            }
        }
        break;
    case NodeKind::Canvas:
    case NodeKind::Custom: {
        const bool paints = n.kind == NodeKind::Canvas ? n.paint && !n.paints_nothing : n.custom != nullptr;
        if (!paints) break;
        const std::optional<uint64_t> k = n.kind == NodeKind::Canvas ? n.paint_key : n.custom->paint_key();
        // Its paint step may draw anywhere its clips allow.
        place(p.look, n.layout.content_mask, w);
        p.look.num(o.rem_px);
        if (k) p.look.add(*k);
        else p.every_frame = true;
        const std::optional<Bounds> lands = n.kind == NodeKind::Custom ? n.custom->paint_bounds() : std::nullopt;
        if (lands) place(p.look, *lands, w);
        p.reach(lands ? lands->intersect(n.layout.content_mask) : n.layout.content_mask);
        break;
    }
    case NodeKind::Svg:
        if (o.icons) {
            place(p.look, cb, w);
            p.look.str(n.svg_path).color(n.layout.text.color);
            p.reach(cb);
        }
        break;
    case NodeKind::Box:
    case NodeKind::View: break;
    }
}

// The device pixels of `b` that round corners of at most `round` leave whole.
PixelCross round_box_cross(const Bounds& b, float round, float scale) {
    return {inner_device_box(b.inset(Edges<float>{round, 0, round, 0}), scale),
            inner_device_box(b.inset(Edges<float>{0, round, 0, round}), scale)};
}

// What it paints opaquely whatever lies under it: a fill of one opaque colour away from its
// round corners, or an opaque picture painted pixel for pixel; never inside an opacity group,
// and only where no clip cuts a pixel or a curve.
PixelCross opaque_cover(const ElementNode& n, const RecordWalk& w, const PixelBox& picture,
                        const PixelCross& flat_mask) {
    const Style& s = n.style;
    const Bounds& b = n.layout.bounds;
    PixelCross cover;
    if (!w.in_opacity && s.opacity >= 1) {
        if (const Rgba* c = s.background ? std::get_if<Rgba>(&*s.background) : nullptr; c && c->a >= 1) {
            const Corners<float>& r = s.corner_radii;
            const float round = std::max({r.top_left, r.top_right, r.bottom_right, r.bottom_left, 0.f});
            cover = round_box_cross(b, round, w.scale);
        }
        if (picture.area() > cover.area()) cover = PixelCross::of(picture);
        cover = cover.intersect(flat_mask);
    }
    return cover;
}

PixelBox record_node(ElementNode& n, uint64_t key, uint64_t context, const PixelBox& mask, const PixelCross& flat_mask,
                     RecordWalk& w);

// The children in painting order under the node's clips (one moving box when it moves its content
// as one), each joined into `subtree`. `ctx` hashes the clips and opacity groups around the node.
void record_children(ElementNode& n, uint64_t key, Hasher ctx, const PixelBox& mask, const PixelCross& flat_mask,
                     RecordWalk& w, uint32_t order, PixelBox& subtree) {
    const Style& s = n.style;
    const Bounds& b = n.layout.bounds;
    PixelBox inner = mask;
    PixelCross inner_flat = flat_mask;
    const MovedContent* moved = nullptr;
    PixelBox w_clip_in = w.clip_in, w_clip_out = w.clip_out;
    bool w_round = w.round_clip;
    if (s.clips()) {
        ctx.add(2);
        place(ctx, n.layout.padding_box, w);
        ctx.corners(padding_radii(s));
        inner = mask.intersect(device_box(n.layout.padding_box, w.scale));
        const Corners<float> r = padding_radii(s);
        const float round = std::max({r.top_left, r.top_right, r.bottom_right, r.bottom_left, 0.f});
        inner_flat = flat_mask.intersect(round_box_cross(n.layout.padding_box, round, w.scale));
        const PixelBox clip_in = w.clip_in.intersect(inner_device_box(n.layout.padding_box, w.scale));
        const PixelBox clip_out = w.clip_out.intersect(outer_device_box(n.layout.padding_box, w.scale));
        // Only an outermost, opaque box moves its content as one, when all its clips are square and
        // cut whole pixels (its pixels are then its own and nothing else's).
        if (!n.extensions.empty() && !w.group && !w.in_opacity && s.opacity >= 1 && no_radii(r) && !w.round_clip &&
            clip_in == clip_out && !clip_in.empty())
            moved = n.find_extension<MovedContent>();
        w_clip_in = clip_in;
        w_clip_out = clip_out;
        w_round = w.round_clip || !no_radii(r);
    }
    size_t first_key = 0;
    if (!n.extensions.empty())
        if (const FirstChildKey* f = n.find_extension<FirstChildKey>()) first_key = f->first;
    const RecordWalk saved = w;
    if (s.opacity < 1) w.in_opacity = true;
    w.clip_in = w_clip_in;
    w.clip_out = w_clip_out;
    w.round_clip = w_round;
    if (moved) {
        w.group = key;
        w.sx = moved->by.x;
        w.sy = moved->by.y;
    }
    // In painting order (in-flow children, then those placed absolutely), which `order` follows.
    for (const bool absolute : {false, true})
        for (size_t i = 0; i < n.children.size(); ++i) {
            ElementNode& c = *n.children[i];
            if ((c.style.position == Position::Absolute) != absolute) continue;
            // Painting order follows from the key: the child's place and whether it stands over its
            // in-flow siblings.
            const uint64_t child_key = Hasher(key).add(i + first_key).add(absolute).h;
            subtree = subtree.join(record_node(c, child_key, ctx.h, inner, inner_flat, w));
        }
    if (moved) {
        const PixelBox clip = w_clip_in;
        const uint64_t own = Hasher(ctx.h).box(b).add(static_cast<uint64_t>(w.scale * 1000)).h;
        w.moving.push_back({key, own, clip, static_cast<double>(moved->by.x) * w.scale,
                            static_cast<double>(moved->by.y) * w.scale, order});
    }
    w.group = saved.group;
    w.sx = saved.sx;
    w.sy = saved.sy;
    w.in_opacity = saved.in_opacity;
    w.clip_in = saved.clip_in;
    w.clip_out = saved.clip_out;
    w.round_clip = saved.round_clip;
}

// Records what `n` paints under `mask` (the device pixels its clips leave) and returns where it
// and its subtree can paint. `context` hashes the clips and opacity groups around it; `flat_mask`
// is where those clips cut no curve.
PixelBox record_node(ElementNode& n, uint64_t key, uint64_t context, const PixelBox& mask, const PixelCross& flat_mask,
                     RecordWalk& w) {
    const Style& s = n.style;
    if (s.display == Display::None || s.opacity <= 0) {
        n.layout.painted = {};
        n.layout.steps_below = n.layout.reports_below = false;
        return {};
    }
    PartWalk* pw = w.part_walk;
    const bool part_root = pw && !n.extensions.empty() && n.find_extension<RedrawnAlone>();
    std::optional<RecordedPartPlace> part_place;
    size_t parts_at = 0, moving_at = 0;
    if (part_root) {
        if (pw->inside_part) pw->nested = true;
        part_place.emplace();
        RecordedPartPlace& at = *part_place;
        at.key = n.find_extension<RedrawnAlone>()->key;
        at.record_key = key;
        at.context = context;
        at.mask = mask;
        at.flat_mask = flat_mask;
        at.clip_in = w.clip_in;
        at.clip_out = w.clip_out;
        at.round_clip = w.round_clip;
        at.group = w.group;
        at.sx = w.sx;
        at.sy = w.sy;
        at.in_opacity = w.in_opacity;
        at.first_order = w.order;
        at.ancestors = pw->chain;
        parts_at = w.parts.size();
        moving_at = w.moving.size();
        pw->inside_part = true;
    }
    const uint32_t order = w.order++;
    n.layout.paint_order = order;
    Hasher ctx(context);
    if (s.opacity < 1) ctx.add(1).num(s.opacity);
    NodePaint p{.look = Hasher(ctx.h), .scale = w.scale};
    const Bounds& b = n.layout.bounds;
    p.look.add(static_cast<uint64_t>(n.kind));
    place(p.look, b, w);
    record_box_paint(n, w, flat_mask.inner(), p);
    record_content_paint(n, w, p);
    // Inside a moving box, what pixman draws from its position (gradients, blurred shadows) and what
    // a paint step draws by its own rules is painted anew wherever it moves.
    if (w.group && (!s.shadows.empty() || (s.background && !std::holds_alternative<Rgba>(*s.background)) ||
                    n.kind == NodeKind::Canvas || n.kind == NodeKind::Custom))
        p.look.box(b);
    p.area = p.area.intersect(mask);
    const PixelCross cover = opaque_cover(n, w, p.picture, flat_mask);
    if (!p.area.empty())
        w.parts.push_back({key, p.look.h, p.area, p.every_frame, p.whole_only, order, w.group, p.flat, cover});
    PixelBox subtree = p.area;
    // As run_paint_steps and run_reports tell them.
    const bool own_steps = (n.kind == NodeKind::Image && n.image) ||
                           (n.kind == NodeKind::Canvas && n.paint && !n.paint_key && !n.paints_nothing) ||
                           (n.kind == NodeKind::Custom && n.custom && !n.custom->paint_key());
    const bool own_reports = (n.kind == NodeKind::Canvas && n.paint && n.paints_nothing) || reports_of(n);
    if (!n.children.empty()) {
        if (pw) pw->chain.push_back({&n, p.area, own_steps, own_reports});
        record_children(n, key, ctx, mask, flat_mask, w, order, subtree);
        if (pw) pw->chain.pop_back();
    }
    n.layout.painted = subtree;
    n.layout.steps_below = own_steps;
    n.layout.reports_below = own_reports;
    for (const auto& c : n.children) {
        n.layout.steps_below = n.layout.steps_below || c->layout.steps_below;
        n.layout.reports_below = n.layout.reports_below || c->layout.reports_below;
    }
    if (part_place) {
        for (size_t i = parts_at; i < w.parts.size(); ++i) part_place->part_keys.push_back(w.parts[i].key);
        for (size_t i = moving_at; i < w.moving.size(); ++i) part_place->moving_keys.push_back(w.moving[i].key);
        std::ranges::sort(part_place->part_keys);
        std::ranges::sort(part_place->moving_keys);
        // Room for a new build twice as large before the record must be made whole again.
        part_place->used_end = w.order;
        part_place->order_end = part_place->first_order + (w.order - part_place->first_order) * 2 + 64;
        w.order = part_place->order_end;
        pw->inside_part = false;
        pw->places.push_back(std::move(*part_place));
    }
    return subtree;
}

// The parts and moving boxes of `all` (sorted by key) with those of `gone` (sorted keys) taken out and
// `added` put in, sorted by key again.
template <class T>
void splice_by_key(std::vector<T>& all, const std::vector<uint64_t>& gone, std::vector<T> added) {
    std::erase_if(all, [&](const T& e) { return std::ranges::binary_search(gone, e.key); });
    std::ranges::sort(added, {}, &T::key);
    const auto mid = static_cast<ptrdiff_t>(all.size());
    all.insert(all.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    std::inplace_merge(all.begin(), all.begin() + mid, all.end(), [](const T& a, const T& b) { return a.key < b.key; });
}

// Fewer, larger boxes: each Cairo clip box and each test against it costs, and small gaps between
// changes are cheaper to repaint than to keep apart.
std::vector<PixelBox> merge_boxes(std::vector<PixelBox> in, PixelBox window) {
    constexpr int64_t kSlack = 64 * 64;
    constexpr size_t kMaxBoxes = 8;
    constexpr size_t kMaxInput = 512;
    std::vector<PixelBox> out;
    PixelBox all;
    for (PixelBox& b : in) {
        b = b.intersect(window);
        all = all.join(b);
    }
    std::erase_if(in, [](const PixelBox& b) { return b.empty(); });
    if (in.empty()) return out;
    if (in.size() > kMaxInput) return {all};
    for (PixelBox b : in) {
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < out.size(); ++i) {
                const PixelBox j = out[i].join(b);
                if (j.area() <= out[i].area() + b.area() + kSlack) {
                    b = j;
                    out.erase(out.begin() + static_cast<ptrdiff_t>(i));
                    merged = true;
                    break;
                }
            }
        }
        out.push_back(b);
    }
    while (out.size() > kMaxBoxes) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                const int64_t waste = out[i].join(out[j]).area() - out[i].area() - out[j].area();
                if (waste < best) best = waste, bi = i, bj = j;
            }
        out[bi] = out[bi].join(out[bj]);
        out.erase(out.begin() + static_cast<ptrdiff_t>(bj));
    }
    int64_t total = 0;
    for (const PixelBox& b : out) total += b.area();
    // Most of the window: one box is as cheap and simpler.
    if (total * 10 >= window.area() * 6) return {window};
    return out;
}

// The pixels a part's area holds without the margin its reach adds (kept where the window cuts it).
PixelBox covered(const PixelBox& area, const PixelBox& window) {
    const PixelBox a = area.intersect(window);
    return {a.x0 > window.x0 ? a.x0 + 1 : a.x0, a.y0 > window.y0 ? a.y0 + 1 : a.y0, a.x1 < window.x1 ? a.x1 - 1 : a.x1,
            a.y1 < window.y1 ? a.y1 - 1 : a.y1};
}

// A moving box found in both frames, and whether its content moved by whole device pixels
// (`moves`, then by dx, dy) or stood still (`still`).
struct Shift {
    uint64_t key = 0;
    const MovingBox* was = nullptr;
    const MovingBox* is = nullptr;
    PixelBox clip;
    int32_t dx = 0, dy = 0;
    bool moves = false;
    bool still = false;
};

std::vector<Shift> match_moving(const PaintRecord& before, const PaintRecord& now, bool may_move) {
    std::vector<Shift> out;
    const auto& a = before.moving;
    const auto& b = now.moving;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i].key < b[j].key) {
            ++i;
        } else if (b[j].key < a[i].key) {
            ++j;
        } else {
            const MovingBox& x = a[i++];
            const MovingBox& y = b[j++];
            Shift s{x.key, &x, &y, y.clip};
            const bool same_place = x.look == y.look && x.clip == y.clip;
            s.still = same_place && x.dx == y.dx && x.dy == y.dy;
            const double dx = y.dx - x.dx, dy = y.dy - x.dy;
            const int64_t w = y.clip.x1 - y.clip.x0, h = y.clip.y1 - y.clip.y0;
            if (may_move && same_place && !s.still && dx == std::nearbyint(dx) && dy == std::nearbyint(dy) &&
                std::abs(dx) < static_cast<double>(w) && std::abs(dy) < static_cast<double>(h)) {
                s.moves = true;
                s.dx = static_cast<int32_t>(dx);
                s.dy = static_cast<int32_t>(dy);
            }
            out.push_back(s);
        }
    }
    // Two moves over the same pixels would take each other's: neither moves.
    std::vector<size_t> clash;
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t j = 0; j < out.size(); ++j)
            if (i != j && out[i].moves && out[j].moves && out[i].clip.meets(out[j].clip)) clash.push_back(i);
    for (const size_t i : clash) out[i].moves = false;
    return out;
}

// A canvas that paints nothing only reports (a probe, a bounds reporter), and so does a paint report:
// it reports where its element is seen and reached, so its content mask is narrowed to its reach
// (gui/reach.hpp).
void narrow_reports_to_reach(ElementNode& n, const Bounds& reach) {
    if (n.kind == NodeKind::Canvas && n.paints_nothing) n.layout.content_mask = reach;
    if (!n.extensions.empty())
        if (auto* r = n.find_extension<PaintReports>())
            for (PaintReport& each : r->list)
                each.content_mask = child_reach(n, reach, each.bounds, each.content_mask, true);
    for (auto& c : n.children) narrow_reports_to_reach(*c, child_reach(n, reach, *c));
}

}  // namespace frame_detail

Frame Frame::lay_out(AnyElement root, Size viewport, const LayoutOptions& options) {
    static std::atomic<uint64_t> serials{0};
    Frame f;
    f.serial_ = ++serials;
    f.root_ = root.release();
    f.viewport_ = viewport;
    f.options_ = options;
    prepare_tree(f.root_, options);
    compute_layout(*f.root_, viewport, options);
    frame_detail::narrow_reports_to_reach(*f.root_, root_reach(*f.root_));
    f.find_parts();
    return f;
}

namespace {

// The parts marked in the tree under `n` (itself included), with their places, appended to `out`.
// `shown`: what the nodes above it let prepaint steps know (none of them hidden or see-through); none:
// one above is not displayed, so prepaint never reaches it.
template <class Places>
void find_parts_under(Places& out, ElementNode& n, ElementNode* parent, size_t index, const TextStyle& inherited,
                      const Bounds& reach, std::optional<bool> shown) {
    if (!n.extensions.empty())
        if (const auto* mark = n.find_extension<RedrawnAlone>())
            out.push_back({mark->key, parent, index, inherited, reach, shown});
    const std::optional<bool> below =
        shown && n.style.display != Display::None ? std::optional(*shown && n.style.opacity > 0) : std::nullopt;
    for (size_t i = 0; i < n.children.size(); ++i)
        find_parts_under(out, *n.children[i], &n, i, n.layout.text, child_reach(n, reach, *n.children[i]), below);
}

// Whether `n` or a node under it is `node`.
bool holds_node(const ElementNode& n, const ElementNode* node) {
    if (&n == node) return true;
    return std::ranges::any_of(n.children, [&](const auto& c) { return holds_node(*c, node); });
}

}  // namespace

void Frame::find_parts() {
    parts_.clear();
    find_parts_under(parts_, *root_, nullptr, 0, options_.base_text, root_reach(*root_), true);
}

bool Frame::has_part(std::string_view key) const {
    return std::ranges::any_of(parts_, [&](const PartPlace& p) { return p.key == key; });
}

bool Frame::replace_part(std::string_view key, std::unique_ptr<ElementNode> replacement) {
    const auto at = std::ranges::find_if(parts_, [&](const PartPlace& p) { return p.key == key; });
    if (at == parts_.end() || !replacement) return false;
    const PartPlace place = *at;
    std::unique_ptr<ElementNode>& slot = place.parent ? place.parent->children[place.index] : root_;
    const ElementNode::Layout& was = slot->layout;
    const Bounds bounds = was.bounds, mask = was.content_mask;
    const std::optional<float> percent_base = was.percent_base;
    // The part and those inside it go with the old tree; the places of the others stand, as the rest
    // of the tree does (walking the whole tree again for every part drawn was much of a part frame).
    std::erase_if(parts_, [&](const PartPlace& p) {
        return (p.parent == place.parent && p.index == place.index) || (p.parent && holds_node(*slot, p.parent));
    });
    if (!root_->extensions.empty())
        if (auto* memo = root_->find_extension<frame_detail::PartRecordMemo>()) memo->replaced.push_back(place.key);
    slot = std::move(replacement);
    prepare_subtree(slot, place.inherited, options_);
    lay_out_in(*slot, bounds, percent_base, mask, options_);
    frame_detail::narrow_reports_to_reach(*slot, place.reach);
    const size_t found_at = parts_.size();
    find_parts_under(parts_, *slot, place.parent, place.index, place.inherited, place.reach, place.shown);
    ++edits_;
    bool tracked = false;
    for (size_t i = found_at; i < parts_.size(); ++i) {
        parts_[i].edit = edits_;
        tracked = tracked || (parts_[i].parent == place.parent && parts_[i].index == place.index);
    }
    if (!tracked) untracked_edit_ = edits_;
    // The rest of the tree stands where its prepaint steps saw it: only the new build is prepainted.
    if (prepainted_ && std::ranges::find(to_prepaint_, place.key) == to_prepaint_.end())
        to_prepaint_.push_back(place.key);
    return true;
}

std::optional<std::vector<const ElementNode*>> Frame::replaced_since(uint64_t since) const {
    if (untracked_edit_ > since) return std::nullopt;
    std::vector<const ElementNode*> out;
    for (const PartPlace& p : parts_)
        if (p.edit > since) out.push_back(p.parent ? p.parent->children[p.index].get() : root_.get());
    return out;
}

const ElementNode* Frame::find(std::string_view id) const { return frame_detail::find_node(*root_, id); }

std::optional<Bounds> Frame::bounds_of(std::string_view id) const {
    if (const ElementNode* n = find(id)) return n->layout.bounds;
    return std::nullopt;
}

void Frame::prepaint() {
    std::vector<std::string> parts = std::exchange(to_prepaint_, {});
    if (!prepainted_) {
        prepainted_ = true;
        frame_detail::prepaint_node(*root_, options_.rem_px);
        return;
    }
    for (const std::string& key : parts) {
        const auto where = std::ranges::find(parts_, key, &PartPlace::key);
        // A part that went with another part's old tree: the new tree is prepainted whole.
        if (where == parts_.end()) {
            frame_detail::prepaint_node(*root_, options_.rem_px);
            return;
        }
        if (where->shown)
            frame_detail::prepaint_node(where->parent ? *where->parent->children[where->index] : *root_,
                                        options_.rem_px, *where->shown);
    }
}

void Frame::paint(Painter& painter) {
    prepaint();
    const ElementNode* ring = nullptr;
    frame_detail::paint_node(*root_, painter, options_, nullptr, true, ring);
    frame_detail::paint_ring(ring, painter);
}

void Frame::paint(Painter& painter, std::span<const PixelBox> damage, size_t box, uint32_t from) {
    prepaint();
    if (damage.empty()) {
        frame_detail::run_paint_steps(*root_, painter, options_);
        return;
    }
    if (box >= damage.size()) return;
    const frame_detail::Pass pass{damage, box, from};
    const ElementNode* ring = nullptr;
    frame_detail::paint_node(*root_, painter, options_, &pass, box == 0, ring);
    frame_detail::paint_ring(ring, painter);
}

void Frame::run_reports(Painter& painter) { frame_detail::run_reports(*root_, painter, options_); }

PaintRecord Frame::record(float scale_factor, PixelBox window, uint64_t setup) {
    using frame_detail::PartRecordMemo;
    auto* memo = root_->extensions.empty() ? nullptr : root_->find_extension<PartRecordMemo>();
    // Only parts were replaced since the last record: they alone are recorded again.
    const auto record_parts_again = [&](frame_detail::PartRecordMemo& m) {
        using namespace frame_detail;
        std::vector<std::string> replaced = std::exchange(m.replaced, {});
        std::ranges::sort(replaced);
        const auto [end, last] = std::ranges::unique(replaced);
        replaced.erase(end, last);
        for (const std::string& key : replaced) {
            const auto place = std::ranges::find(m.places, key, &RecordedPartPlace::key);
            const auto where = std::ranges::find(parts_, key, &PartPlace::key);
            if (place == m.places.end() || where == parts_.end()) return false;
            ElementNode& node = where->parent ? *where->parent->children[where->index] : *root_;
            std::vector<PaintedPart> added;
            std::vector<MovingBox> moving;
            PartWalk walked;
            walked.chain = place->ancestors;
            RecordWalk walk{m.scale, options_, added, moving};
            walk.order = place->first_order;
            walk.part_walk = &walked;
            walk.clip_in = place->clip_in;
            walk.clip_out = place->clip_out;
            walk.round_clip = place->round_clip;
            walk.group = place->group;
            walk.sx = place->sx;
            walk.sy = place->sy;
            walk.in_opacity = place->in_opacity;
            record_node(node, place->record_key, place->context, place->mask, place->flat_mask, walk);
            // A part within the new build, or one that outgrew its orders: the whole tree is recorded.
            if (walked.nested || walked.places.size() != 1 || walked.places.front().used_end > place->order_end)
                return false;
            splice_by_key(m.last.parts, place->part_keys, std::move(added));
            splice_by_key(m.last.moving, place->moving_keys, std::move(moving));
            RecordedPartPlace& now = walked.places.front();
            now.order_end = place->order_end;
            *place = std::move(now);
            // The nodes around it join what their children paint, as a whole record would have.
            for (auto a = place->ancestors.rbegin(); a != place->ancestors.rend(); ++a) {
                ElementNode& n = *a->node;
                n.layout.painted = a->area;
                n.layout.steps_below = a->steps;
                n.layout.reports_below = a->reports;
                for (const auto& c : n.children) {
                    n.layout.painted = n.layout.painted.join(c->layout.painted);
                    n.layout.steps_below = n.layout.steps_below || c->layout.steps_below;
                    n.layout.reports_below = n.layout.reports_below || c->layout.reports_below;
                }
            }
        }
        return true;
    };
    if (memo && memo->usable && memo->scale == scale_factor && memo->window == window && memo->setup == setup &&
        record_parts_again(*memo))
        return memo->last;
    PaintRecord r;
    r.setup = setup;
    frame_detail::PartWalk parts;
    frame_detail::RecordWalk walk{scale_factor, options_, r.parts, r.moving};
    walk.clip_in = walk.clip_out = window;
    walk.part_walk = &parts;
    frame_detail::record_node(*root_, 1, 0, window, PixelCross::of(window), walk);
    std::sort(r.parts.begin(), r.parts.end(), [](const PaintedPart& a, const PaintedPart& b) { return a.key < b.key; });
    std::sort(r.moving.begin(), r.moving.end(), [](const MovingBox& a, const MovingBox& b) { return a.key < b.key; });
    if (!memo) memo = &root_->extension<PartRecordMemo>();
    *memo = {};
    memo->usable = !parts.nested;
    memo->scale = scale_factor;
    memo->window = window;
    memo->setup = setup;
    memo->last = r;
    memo->places = std::move(parts.places);
    return r;
}

std::optional<PixelBox> first_paint_difference(const PaintRecord& a, const PaintRecord& b) {
    auto painted = [](const PaintRecord& r) {
        std::vector<const PaintedPart*> out;
        for (const PaintedPart& p : r.parts)
            if (!p.every_frame) out.push_back(&p);
        return out;
    };
    const auto x = painted(a), y = painted(b);
    for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        if (i >= x.size()) return y[i]->area;
        if (i >= y.size()) return x[i]->area;
        if (x[i]->key != y[i]->key || x[i]->look != y[i]->look || !(x[i]->area == y[i]->area))
            return x[i]->area.join(y[i]->area);
    }
    return std::nullopt;
}

std::vector<PixelBox> paint_damage(const PaintRecord& before, const PaintRecord& now, PixelBox window,
                                   std::vector<PixelMove>* moves) {
    using frame_detail::Shift;
    std::vector<PixelBox> boxes;
    const std::vector<Shift> shifts = frame_detail::match_moving(before, now, moves != nullptr);
    auto shift_of = [&](uint64_t key) -> const Shift* {
        const auto it =
            std::lower_bound(shifts.begin(), shifts.end(), key, [](const Shift& s, uint64_t k) { return s.key < k; });
        return it != shifts.end() && it->key == key ? &*it : nullptr;
    };
    // Where the pixels of a part of the frame before stand once its moving box has moved them.
    auto moved = [](const PixelBox& area, const Shift& g) {
        return PixelBox{area.x0 + g.dx, area.y0 + g.dy, area.x1 + g.dx, area.y1 + g.dy}.intersect(g.clip);
    };
    auto gone = [&](const PaintedPart& x) {
        boxes.push_back(x.area);
        if (const Shift* g = x.moving ? shift_of(x.moving) : nullptr; g && g->moves) boxes.push_back(moved(x.area, *g));
    };
    const auto& a = before.parts;
    const auto& b = now.parts;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i].key < b[j].key)) {
            gone(a[i++]);
        } else if (i == a.size() || b[j].key < a[i].key) {
            boxes.push_back(b[j++].area);  // new
        } else {
            const PaintedPart& x = a[i++];
            const PaintedPart& y = b[j++];
            const bool changed = x.every_frame || y.every_frame || x.look != y.look;
            if (x.moving || y.moving) {
                const Shift* g = x.moving == y.moving ? shift_of(x.moving) : nullptr;
                if (g && g->moves) {
                    // Moved with its box: painted again only if it changed, or if a picture's visible part
                    // is not simply the old one moved (the clip cuts it elsewhere).
                    if (changed) {
                        boxes.push_back(moved(x.area, *g));
                        boxes.push_back(y.area);
                    } else if (y.whole_only && !(y.area == PixelBox{x.area.x0 + g->dx, x.area.y0 + g->dy,
                                                                    x.area.x1 + g->dx, x.area.y1 + g->dy})) {
                        boxes.push_back(y.area);
                    }
                    continue;
                }
                if (!g || !g->still) {
                    gone(x);
                    boxes.push_back(y.area);
                    continue;
                }
            }
            if (changed || !(x.area == y.area)) {
                boxes.push_back(x.area);
                boxes.push_back(y.area);
            }
        }
    }
    // Around each moving box: what is painted over it, or under it in more than one colour, was
    // moved with its pixels and is painted again; so is what came into view.
    std::vector<PixelMove> made;
    for (const Shift& g : shifts) {
        if (!g.moves) continue;
        const PixelBox& c = g.clip;
        auto outside = [&](const PaintedPart& p, const MovingBox& m) {
            if (p.moving == g.key || !p.area.meets(c)) return false;
            const bool under = p.order <= m.first;
            return !under || p.flat.intersect(c) != c;
        };
        for (const PaintedPart& x : a)
            if (outside(x, *g.was)) boxes.push_back(moved(x.area, g));
        for (const PaintedPart& y : b)
            if (outside(y, *g.is)) boxes.push_back(y.area.intersect(c));
        // The strips of the box that its old pixels do not reach.
        const PixelBox kept = PixelBox{c.x0 + g.dx, c.y0 + g.dy, c.x1 + g.dx, c.y1 + g.dy}.intersect(c);
        if (kept.y0 > c.y0) boxes.push_back({c.x0, c.y0, c.x1, kept.y0});
        if (kept.y1 < c.y1) boxes.push_back({c.x0, kept.y1, c.x1, c.y1});
        if (kept.x0 > c.x0) boxes.push_back({c.x0, kept.y0, kept.x0, kept.y1});
        if (kept.x1 < c.x1) boxes.push_back({kept.x1, kept.y0, c.x1, kept.y1});
        made.push_back({c, g.dx, g.dy});
    }
    std::vector<PixelBox> damage = frame_detail::merge_boxes(std::move(boxes), window);
    // A part that must be painted whole grows the box that cuts it to hold it, until none is cut.
    // What it must hold is the pixels it covers, not the margin round them: pictures side by side
    // on whole pixels then leave each other out.
    auto full = [&] { return damage.size() == 1 && damage.front() == window; };
    for (bool grown = true; grown && !full();) {
        grown = false;
        for (const PaintedPart& p : now.parts) {
            if (!p.whole_only) continue;
            const PixelBox area = frame_detail::covered(p.area, window);
            for (PixelBox& d : damage)
                if (d.meets(area)) {
                    if (d.intersect(area) != area) {
                        d = d.join(area);
                        grown = true;
                    }
                }
        }
        if (grown) damage = frame_detail::merge_boxes(std::move(damage), window);
    }
    if (moves) {
        moves->clear();
        if (!full()) *moves = std::move(made);
    }
    return damage;
}

}  // namespace gui
