#include "gui/frame.hpp"

#include <algorithm>

namespace gui {

namespace frame_detail {

const ElementNode* find_node(const ElementNode& n, std::string_view id) {
  if (n.id && n.id->text() == id) return &n;
  for (const auto& c : n.children)
    if (const ElementNode* f = find_node(*c, id)) return f;
  return nullptr;
}

void prepaint_node(ElementNode& n, float rem_px) {
  if (n.style.display == Display::None) return;
  const PrepaintInfo info{n.layout.bounds, n.layout.content_mask, rem_px};
  if (n.kind == NodeKind::Canvas && n.prepaint) n.layout.prepainted = n.prepaint(info);
  if (n.kind == NodeKind::Custom && n.custom) n.layout.prepainted = n.custom->prepaint(info);
  for (auto& c : n.children) prepaint_node(*c, rem_px);
}

// Radii of the inside of the border, for clipping children.
Corners<float> padding_radii(const Style& s) {
  const Edges<float>& w = s.border_widths;
  auto in = [](float r, float a, float b) { return std::max(0.f, r - std::max(a, b)); };
  const Corners<float>& r = s.corner_radii;
  return {in(r.top_left, w.top, w.left), in(r.top_right, w.top, w.right), in(r.bottom_right, w.bottom, w.right),
          in(r.bottom_left, w.bottom, w.left)};
}

void paint_node(ElementNode& n, Painter& p, const LayoutOptions& o) {
  const Style& s = n.style;
  if (s.display == Display::None || s.opacity <= 0) return;
  const bool group = s.opacity < 1;
  if (group) p.push_opacity(s.opacity);
  const Bounds& b = n.layout.bounds;
  if (!s.shadows.empty()) p.shadows(b, s.corner_radii, s.shadows);
  const bool has_border = s.border_widths.top > 0 || s.border_widths.right > 0 || s.border_widths.bottom > 0 ||
                          s.border_widths.left > 0;
  if (s.background || has_border)
    p.quad({b, s.corner_radii, s.background, s.border_widths, s.border_color, s.border_style});
  const PaintInfo info{b, n.layout.content_mask, o.rem_px};
  switch (n.kind) {
    case NodeKind::Text:
      if (o.text) o.text->paint(p, n.layout.content_box, n.text, n.layout.text);
      break;
    case NodeKind::Image:
      if (n.image) p.image(*n.image, n.layout.content_box, s.object_fit, padding_radii(s));
      break;
    case NodeKind::Canvas:
      if (n.paint) n.paint(info, n.layout.prepainted, p);
      break;
    case NodeKind::Custom:
      if (n.custom) n.custom->paint(info, n.layout.prepainted, p);
      break;
    case NodeKind::Svg:
      if (o.icons) o.icons->paint(p, n.layout.content_box, n.svg_path, n.layout.text.color);
      break;
    case NodeKind::Box:
    case NodeKind::View: break;
  }
  if (!n.children.empty()) {
    const bool clip = s.clips();
    if (clip) p.push_clip(n.layout.padding_box, padding_radii(s));
    // Absolutely placed children stand over their in-flow siblings (a badge or busy box is never
    // hidden under a later in-flow child); each group keeps its own order.
    for (auto& c : n.children)
      if (c->style.position != Position::Absolute) paint_node(*c, p, o);
    for (auto& c : n.children)
      if (c->style.position == Position::Absolute) paint_node(*c, p, o);
    if (clip) p.pop_clip();
  }
  if (group) p.pop_opacity();
}

}  // namespace frame_detail

Frame Frame::lay_out(AnyElement root, Size viewport, const LayoutOptions& options) {
  Frame f;
  f.root_ = root.release();
  f.viewport_ = viewport;
  f.options_ = options;
  prepare_tree(f.root_, options);
  compute_layout(*f.root_, viewport, options);
  return f;
}

const ElementNode* Frame::find(std::string_view id) const { return frame_detail::find_node(*root_, id); }

std::optional<Bounds> Frame::bounds_of(std::string_view id) const {
  if (const ElementNode* n = find(id)) return n->layout.bounds;
  return std::nullopt;
}

void Frame::prepaint() {
  if (prepainted_) return;
  prepainted_ = true;
  frame_detail::prepaint_node(*root_, options_.rem_px);
}

void Frame::paint(Painter& painter) {
  prepaint();
  frame_detail::paint_node(*root_, painter, options_);
}

}  // namespace gui
