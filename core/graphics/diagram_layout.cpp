/*
 * Builds the boxes, connectors and entry order of each diagram kind from fixed tables, one set for
 * tall frames and one for wide, and works out where a connector's line meets the shapes it joins.
 * diagram_layout fills three lists tied together by index: connectors name boxes by position, and
 * the order names boxes and connectors by position, so moving an entry means renumbering its
 * users. connector_ends takes a connector with the same box list, and diagram_step_time turns a
 * position in the order into seconds.
 */
#include "core/graphics/diagram_layout.hpp"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

struct DiagramSizeClasses {
    float large, medium, small;
};
DiagramSizeClasses diagram_sizes(bool portrait) {
    return portrait ? DiagramSizeClasses{0.042f, 0.036f, 0.03f} : DiagramSizeClasses{0.06f, 0.05f, 0.042f};
}

LayoutBox diagram_layout_box(BoxText text, std::uint32_t slot, float x, float y, float size, float box_min,
                             StyleShape shape) {
    LayoutBox b;
    b.text = text;
    b.color = slot;
    b.x = x;
    b.y = y;
    b.size = size;
    b.box_min = box_min;
    b.shape = shape;
    return b;
}

Connector diagram_box_link(std::size_t from, std::size_t to, std::optional<std::size_t> label, float bend, bool dashed,
                           bool head) {
    Connector c;
    c.label = label;
    c.from = from;
    c.to = to;
    c.bend = bend;
    c.dashed = dashed;
    c.head = head;
    return c;
}

LayoutStep diagram_box_step(std::size_t i) { return {LayoutStep::Part::Box, i}; }
LayoutStep diagram_link_step(std::size_t i) { return {LayoutStep::Part::Connector, i}; }

}  // namespace

std::pair<std::uint32_t, std::uint32_t> nominal_frame_size(FrameFormat format) { return format.frame_size(); }

// Equal sides count as portrait: 1080 x 1080 gives true.
bool is_portrait_size(std::uint32_t width, std::uint32_t height) { return height >= width; }

// k is the position in the order, not a box index: the third step, k = 2, comes in at 1.2 s.
double diagram_step_time(std::size_t k) { return 0.3 + 0.45 * static_cast<double>(k); }

DiagramLayout diagram_layout(DiagramKind kind, bool portrait) {
    const DiagramSizeClasses sz = diagram_sizes(portrait);
    const bool P = portrait;
    const auto R = StyleShape::Rounded;
    const auto C = StyleShape::Circle;
    DiagramLayout l;
    switch (kind) {
    case DiagramKind::Flow:
        // The first box is 0.7 times as wide as the other two: 0.294 against 0.42 when tall.
        l.boxes = {
            diagram_layout_box(BoxText::at(0), 0, P ? 0.5f : 0.17f, P ? 0.22f : 0.5f, sz.medium,
                               P ? 0.7f * 0.42f : 0.7f * 0.17f, R),
            diagram_layout_box(BoxText::at(1), 1, 0.5f, 0.5f, sz.large, P ? 0.42f : 0.17f, R),
            diagram_layout_box(BoxText::at(2), 2, P ? 0.5f : 0.83f, P ? 0.78f : 0.5f, sz.large, P ? 0.42f : 0.17f, R),
        };
        l.connectors = {diagram_box_link(0, 1, 0, 0.0f, true, true), diagram_box_link(1, 2, 1, 0.0f, true, true)};
        l.order = {diagram_box_step(0), diagram_link_step(0), diagram_box_step(1), diagram_link_step(1),
                   diagram_box_step(2)};
        break;
    case DiagramKind::Branch:
        l.boxes = {
            diagram_layout_box(BoxText::at(0), 1, 0.5f, P ? 0.27f : 0.3f, sz.large, P ? 0.36f : 0.2f, R),
            diagram_layout_box(BoxText::at(1), 1, 0.27f, P ? 0.66f : 0.7f, sz.medium, P ? 0.36f : 0.2f, R),
            diagram_layout_box(BoxText::at(2), 2, 0.73f, P ? 0.66f : 0.7f, sz.medium, P ? 0.36f : 0.2f, R),
        };
        l.connectors = {diagram_box_link(0, 1, std::nullopt, -0.25f, false, true),
                        diagram_box_link(0, 2, std::nullopt, 0.25f, false, true)};
        l.order = {diagram_box_step(0), diagram_link_step(0), diagram_box_step(1), diagram_link_step(1),
                   diagram_box_step(2)};
        break;
    case DiagramKind::OneToFour: {
        // The lead box is index 0, so part k sits at index k + 1 and shows the text of the same
        // index.
        l.boxes = {diagram_layout_box(BoxText::at(0), 1, 0.5f, P ? 0.2f : 0.25f, sz.large, P ? 0.42f : 0.18f, R)};
        const float px[4] = {0.28f, 0.72f, 0.28f, 0.72f};
        const float py[4] = {0.5f, 0.5f, 0.78f, 0.78f};
        const float lx[4] = {0.17f, 0.39f, 0.61f, 0.83f};
        const std::uint32_t slots[4] = {3, 4, 5, 5};
        for (std::size_t k = 0; k < 4; ++k)
            l.boxes.push_back(diagram_layout_box(BoxText::at(k + 1), slots[k], P ? px[k] : lx[k], P ? py[k] : 0.68f,
                                                 sz.small, P ? 0.36f : 0.15f, C));
        // Tall frames put the parts in two rows of two: the lead links to the upper pair, and each
        // of those to the part below it. Wide frames link the lead to all four.
        if (P) {
            l.connectors = {diagram_box_link(0, 1, std::nullopt, -0.15f, false, true),
                            diagram_box_link(0, 2, std::nullopt, 0.15f, false, true),
                            diagram_box_link(1, 3, std::nullopt, 0.0f, false, true),
                            diagram_box_link(2, 4, std::nullopt, 0.0f, false, true)};
        } else {
            const float bends[4] = {-0.2f, -0.1f, 0.1f, 0.2f};
            for (std::size_t k = 0; k < 4; ++k)
                l.connectors.push_back(diagram_box_link(0, k + 1, std::nullopt, bends[k], false, true));
            // These land at connector indexes 4 to 6, behind the four links from the lead, and the
            // order below counts on that. They run between neighbouring parts and carry labels 0
            // to 2.
            for (std::size_t k = 0; k < 3; ++k)
                l.connectors.push_back(diagram_box_link(k + 1, k + 2, k, 0.0f, true, false));
        }
        l.order = {diagram_box_step(0)};
        // Link k - 1 ends at box k in both layouts, so each arrow comes in just before the box it
        // points to.
        for (std::size_t k = 1; k <= 4; ++k) {
            l.order.push_back(diagram_link_step(k - 1));
            l.order.push_back(diagram_box_step(k));
        }
        // The tall layout has no connectors 4 to 6; steps for them would point past the end of its
        // list.
        if (!P)
            for (std::size_t k = 4; k < 7; ++k) l.order.push_back(diagram_link_step(k));
        break;
    }
    case DiagramKind::Compare:
        l.boxes = {
            diagram_layout_box(BoxText::at(0), 1, P ? 0.5f : 0.27f, P ? 0.3f : 0.5f, sz.large, P ? 0.6f : 0.3f, R),
            diagram_layout_box(BoxText::at(1), 2, P ? 0.5f : 0.73f, P ? 0.72f : 0.5f, sz.large, P ? 0.6f : 0.3f, R),
            diagram_layout_box(BoxText::at(2), 5, 0.5f, P ? 0.51f : 0.5f, sz.small, P ? 0.14f : 0.07f, C),
        };
        // The small circle between the two sides, index 2, comes in second.
        l.order = {diagram_box_step(0), diagram_box_step(2), diagram_box_step(1)};
        break;
    case DiagramKind::Steps: {
        // BoxText keeps just a view of the digits, which stays good after the return because
        // string literals live for the whole program.
        static constexpr std::string_view numbers[4] = {"1", "2", "3", "4"};
        const float py[4] = {0.24f, 0.42f, 0.6f, 0.78f};
        const float ly[4] = {0.2f, 0.4f, 0.6f, 0.8f};
        // Each step adds two boxes, the number circle at 2k and the text pill at 2k + 1.
        for (std::size_t k = 0; k < 4; ++k) {
            const float y = P ? py[k] : ly[k];
            l.boxes.push_back(diagram_layout_box(BoxText::literal(numbers[k]), 1, P ? 0.2f : 0.3f, y,
                                                 P ? 0.036f : 0.05f, P ? 0.13f : 0.07f, C));
            l.boxes.push_back(diagram_layout_box(BoxText::at(k), 4, P ? 0.6f : 0.56f, y, sz.medium, P ? 0.5f : 0.3f,
                                                 StyleShape::Pill));
        }
        // Even indexes are the number circles, so the dashed lines run 0 to 2, 2 to 4 and 4 to 6.
        for (std::size_t k = 0; k < 3; ++k)
            l.connectors.push_back(diagram_box_link(2 * k, 2 * k + 2, std::nullopt, 0.0f, true, false));
        l.order = {diagram_box_step(0),  diagram_box_step(1),  diagram_link_step(0), diagram_box_step(2),
                   diagram_box_step(3),  diagram_link_step(1), diagram_box_step(4),  diagram_box_step(5),
                   diagram_link_step(2), diagram_box_step(6),  diagram_box_step(7)};
        break;
    }
    case DiagramKind::Timeline: {
        for (std::size_t k = 0; k < 4; ++k) {
            // Gives 0.22, 0.42, 0.62 and 0.82: positions down a tall frame or across a wide one.
            const float s = 0.2f * static_cast<float>(k) + 0.2f + 0.02f;
            l.boxes.push_back(diagram_layout_box(BoxText::at(k), k % 2 == 0 ? 1 : 3, P ? 0.3f : s, P ? s : 0.5f,
                                                 sz.small, P ? 0.16f : 0.08f, C));
            // Texts 4 to 7 go with circles 0 to 3. In the wide layout they alternate above and
            // below the axis, at 0.3 and 0.7.
            l.boxes.push_back(diagram_layout_box(BoxText::at(4 + k), 4, P ? 0.66f : s,
                                                 P ? s : (k % 2 == 0 ? 0.3f : 0.7f), sz.small, P ? 0.42f : 0.16f, R));
        }
        // The axis joins two fixed points, so it needs no box and can come in first.
        Connector axis;
        axis.from = P ? ConnectorPoint{0.3f, 0.12f} : ConnectorPoint{0.08f, 0.5f};
        axis.to = P ? ConnectorPoint{0.3f, 0.88f} : ConnectorPoint{0.92f, 0.5f};
        axis.head = true;
        l.connectors = {axis};
        l.order = {diagram_link_step(0)};
        for (std::size_t k = 0; k < 8; ++k) l.order.push_back(diagram_box_step(k));
        break;
    }
    case DiagramKind::Cycle:
        l.boxes = {
            diagram_layout_box(BoxText::at(0), 0, 0.5f, P ? 0.22f : 0.2f, sz.medium, P ? 0.32f : 0.15f, R),
            diagram_layout_box(BoxText::at(1), 1, P ? 0.76f : 0.78f, 0.5f, sz.medium, P ? 0.32f : 0.15f, R),
            diagram_layout_box(BoxText::at(2), 2, 0.5f, P ? 0.78f : 0.8f, sz.medium, P ? 0.32f : 0.15f, R),
            diagram_layout_box(BoxText::at(3), 3, P ? 0.24f : 0.22f, 0.5f, sz.medium, P ? 0.32f : 0.15f, R),
        };
        // The modulo closes the ring: the last link runs from box 3 back to box 0.
        for (std::size_t k = 0; k < 4; ++k)
            l.connectors.push_back(diagram_box_link(k, (k + 1) % 4, std::nullopt, 0.3f, false, true));
        l.order = {diagram_box_step(0), diagram_link_step(0), diagram_box_step(1), diagram_link_step(1),
                   diagram_box_step(2), diagram_link_step(2), diagram_box_step(3), diagram_link_step(3)};
        break;
    }
    return l;
}

// Measures in units of the frame width on both axes, so y is scaled by H / W on the way in and by
// W / H on the way out. The line is taken as straight; bend is not read. At 1920 x 1080 Flow's
// first link runs from x = 0.2415 to 0.395: centres 0.17 and 0.5, less the half widths 0.0595 and
// 0.085 and the gaps.
std::optional<ConnectorSpan> connector_ends(const Connector& connector, const std::vector<LayoutBox>& boxes,
                                            bool portrait, std::uint32_t width, std::uint32_t height) {
    struct EndShape {
        float cx, cy, rx, ry;
    };
    const auto end_shape = [&](const ConnectorEnd& end) -> std::optional<EndShape> {
        // A point gets a tiny radius because reach divides by it; the zero ry is raised there.
        if (const auto* p = std::get_if<ConnectorPoint>(&end)) return EndShape{p->x, p->y, 0.0001f, 0.0f};
        const std::size_t i = std::get<std::size_t>(end);
        if (i >= boxes.size()) return std::nullopt;
        const LayoutBox& b = boxes[i];
        const float half = b.box_min * 0.5f;
        // Half height as a fraction of the frame height. box_min is a fraction of the width, so
        // the factor is width over height, for 9:16 or 16:9. Shapes other than a circle count as
        // 0.55 times as tall as wide.
        const float ry = (b.shape == StyleShape::Circle ? half : 0.55f * half) * (portrait ? 0.5625f : 1.7777778f);
        return EndShape{b.x, b.y, std::max(half, 0.0001f), ry};
    };
    const auto from = end_shape(connector.from);
    const auto to = end_shape(connector.to);
    if (!from || !to || width == 0 || height == 0) return std::nullopt;
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const float dx = to->cx - from->cx;
    const float dyw = (to->cy - from->cy) * H / W;
    // The floor avoids 0 / 0 when the centres coincide: ux and uy are then 0, reach gives infinity
    // and the overlap test returns none.
    const float len = std::max(std::sqrt(dx * dx + dyw * dyw), 0.0001f);
    const float ux = dx / len;
    const float uy = dyw / len;
    // Distance from the centre to the edge of an ellipse along the line: a level line gives rx, an
    // upright one ryw. Rounded boxes are treated as ellipses too.
    const auto reach = [&](const EndShape& e) {
        const float ryw = std::max(e.ry * H / W, 0.0001f);
        const float a = ux / e.rx;
        const float b = uy / ryw;
        return 1.0f / std::sqrt(a * a + b * b);
    };
    // The gap is wider at the end where an arrow head would sit, 0.02 of the frame width against
    // 0.012.
    const float t_from = reach(*from) + 0.012f;
    const float t_to = reach(*to) + 0.02f;
    // Written as a negated less-than so that a NaN length gives none too.
    if (!(t_from + t_to < len)) return std::nullopt;
    ConnectorSpan s;
    s.x0 = from->cx + ux * t_from;
    s.y0 = from->cy + uy * t_from * W / H;
    s.x1 = to->cx - ux * t_to;
    s.y1 = to->cy - uy * t_to * W / H;
    return s;
}

}  // namespace core
