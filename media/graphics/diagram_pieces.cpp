/*
 * Turns a diagram kind's sample into a flat list of pieces, each with its own style, place and
 * delay. diagram_pieces gets the layout for the frame's orientation, then appends paper,
 * connectors with their labels, and boxes, so later entries are the ones meant to lie over earlier
 * ones. Delays come from a part's position in the layout's step order, not from its position in
 * the list. Colours, ink and label size come from the same helpers that the animated diagram uses.
 */
#include "media/graphics/diagram_pieces.hpp"

#include <algorithm>
#include <cmath>

#include "base/unicode.hpp"
#include "core/graphics/diagram_layout.hpp"
#include "core/graphics/diagram_record.hpp"
#include "media/graphics/diagram_render.hpp"
#include "media/text/layer.hpp"

namespace media {

namespace {

// A connector's line, drawn in at its step's time `e`, and its label beside its middle when it has one.
void add_connector_pieces(std::vector<DiagramPiece>& out, const core::Diagram& diagram, const core::Connector& c,
                          const core::ConnectorSpan& ends, const std::string& ink, bool portrait, double e) {
    DiagramPiece line;
    line.style.color = ink;
    line.style.outline = false;
    line.style.anim_in = core::Anim::Draw;
    line.style.anim_out = core::Anim::Fade;
    core::Graphic g;
    g.kind = core::GKind::Line;
    g.fill.reset();
    g.stroke = ink;
    g.w = 0.3f;
    g.h = 0.12f;
    // The far end is stored as an offset from the start, and the start becomes the piece's own x
    // and y below.
    g.dx = ends.x1 - ends.x0;
    g.dy = ends.y1 - ends.y0;
    g.bend = c.bend;
    g.thick = 0.006f;
    g.round = 0.35f;
    g.dashed = c.dashed;
    g.head_start = false;
    g.head_end = c.head;
    g.count = false;
    line.style.graphic = g;
    line.delay = e;
    line.x = ends.x0;
    line.y = ends.y0;
    out.push_back(std::move(line));
    // The label is an index into the diagram's labels; one out of range, or a text of white space
    // only, adds no piece.
    if (c.label && *c.label < diagram.labels.size() && !base::trim_white_space(diagram.labels[*c.label]).empty()) {
        DiagramPiece label;
        label.text = diagram.labels[*c.label];
        label.style.font = "inter";
        label.style.color = ink;
        label.style.size = diagram_label_size(portrait);
        label.style.outline = !diagram.paper;
        label.style.anim_in = core::Anim::Fade;
        label.style.anim_out = core::Anim::Fade;
        label.delay = e;
        const float mx = (ends.x0 + ends.x1) / 2.0f;
        const float my = (ends.y0 + ends.y1) / 2.0f;
        // A nearly level line gets its label above the middle, other lines to the right of it.
        // Ends at (0.2, 0.5) and (0.6, 0.5) put the label at (0.4, 0.455). The same numbers stand
        // in diagram_overlays_at and must change together.
        if (std::fabs(ends.y1 - ends.y0) < 0.02f) {
            label.x = mx;
            label.y = my - 0.045f;
        } else {
            label.x = mx + 0.08f;
            label.y = my;
        }
        out.push_back(std::move(label));
    }
}

// A box's piece: its words on a shape of its colour, sized as the words measure on a `hw` × `hh`
// frame.
DiagramPiece box_piece(const core::Diagram& diagram, const core::LayoutBox& box, const DiagramPalette& palette,
                       const FontBook& book, std::uint32_t hw, std::uint32_t hh) {
    // The box is measured as a text layer with a background first, because the graphic made
    // afterwards needs a fixed width and height.
    const float Wh = static_cast<float>(hw);
    const float Hh = static_cast<float>(hh);
    std::string words;
    // The words are either a literal from the layout or an index into the sample's texts; an index
    // past the end leaves them empty.
    if (const auto* lit = std::get_if<std::string_view>(&box.text.value)) words = std::string(*lit);
    else if (std::get<std::size_t>(box.text.value) < diagram.texts.size())
        words = diagram.texts[std::get<std::size_t>(box.text.value)];
    const std::string color(palette.colors[box.color % 6]);

    TextLayer measure;
    measure.text = words;
    measure.style.font = "inter-black";
    measure.style.color = std::string(diagram_words_color(color));
    measure.style.background = color;
    measure.style.size = box.size;
    measure.style.box_min = box.box_min;
    measure.style.shape = box.shape;
    measure.style.outline = false;
    measure.style.shadow = false;
    measure.x = box.x;
    measure.y = box.y;
    // These sizes, as fractions of the frame, stay in use when the measurement gives no result.
    float w = 0.2f;
    float h = 0.1f;
    if (auto m = measure.measure_box(book, hw, hh)) {
        w = m->first;
        h = m->second;
    }
    float round = 0.0f;
    if (box.shape == core::StyleShape::Pill) {
        round = 1.0f;
    } else if (box.shape == core::StyleShape::Rounded) {
        // The corner radius is worked out in pixels and stored as a share of half the shorter
        // side. On a 960 × 540 frame, size 0.05 gives a 27 px font and a 6.75 px radius; a 192 ×
        // 54 px box without a minimum then gets 6.75 / 27 = 0.25. A box with a minimum size uses
        // at least 0.18 of its height as radius.
        const float font = box.size * std::min(1.6f * Wh, Hh);
        const float numerator = box.box_min > 0.0f ? std::max(0.25f * font, 0.18f * h * Hh) : 0.25f * font;
        round = std::clamp(numerator / (0.5f * std::min(w * Wh, h * Hh)), 0.0f, 1.0f);
    }
    DiagramPiece piece;
    piece.text = words;
    piece.style = measure.style;
    // The graphic now carries the colour, size and corners, so the text's own background and
    // minimum are cleared.
    piece.style.background.reset();
    piece.style.box_min = 0.0f;
    piece.style.shape = core::StyleShape::Rounded;
    piece.style.anim_in = core::Anim::Pop;
    piece.style.anim_out = core::Anim::Fade;
    core::Graphic g;
    g.kind = box.shape == core::StyleShape::Circle ? core::GKind::Ellipse : core::GKind::Rect;
    g.fill = color;
    g.stroke.reset();
    g.w = w;
    g.h = h;
    g.dx = 0.25f;
    g.dy = 0.0f;
    g.bend = 0.0f;
    g.thick = 0.008f;
    g.round = round;
    piece.style.graphic = g;
    piece.x = box.x;
    piece.y = box.y;
    return piece;
}

}  // namespace

std::vector<DiagramPiece> diagram_pieces(core::DiagramKind kind, core::FrameFormat format, const FontBook& book) {
    std::vector<DiagramPiece> out;
    const core::Diagram diagram = core::diagram_sample_texts(kind);
    const auto [fw, fh] = core::nominal_frame_size(format);
    const bool portrait = core::is_portrait_size(fw, fh);
    const core::DiagramLayout layout = core::diagram_layout(kind, portrait);
    const DiagramPalette& palette = diagram_palette(diagram.palette);
    const std::string ink(diagram_ink(diagram.paper));
    // Finds the part's place in the step order; a part that is not listed takes the step after the
    // last one.
    const auto step_time = [&](core::LayoutStep::Part part, std::size_t index) {
        for (std::size_t k = 0; k < layout.order.size(); ++k)
            if (layout.order[k].part == part && layout.order[k].index == index) return core::diagram_step_time(k);
        return core::diagram_step_time(layout.order.size());
    };

    if (diagram.paper) {
        DiagramPiece p;
        p.style.paper = true;
        p.style.outline = false;
        p.style.anim_in = core::Anim::Fade;
        p.style.anim_out = core::Anim::Fade;
        out.push_back(std::move(p));
    }
    for (std::size_t i = 0; i < layout.connectors.size(); ++i) {
        const core::Connector& c = layout.connectors[i];
        const auto ends = core::connector_ends(c, layout.boxes, portrait, fw, fh);
        // A skipped connector still uses up its index, so the remaining ones keep matching the
        // step order.
        if (!ends) continue;
        add_connector_pieces(out, diagram, c, *ends, ink, portrait, step_time(core::LayoutStep::Part::Connector, i));
    }
    // Boxes are measured on a half-size frame, as the interface's small previews are.
    const std::uint32_t hw = fw / 2 < 3 ? 2 : fw / 2;
    // Half sides below 3 become 2, so even a tiny frame leaves something to measure on.
    const std::uint32_t hh = fh / 2 < 3 ? 2 : fh / 2;
    for (std::size_t j = 0; j < layout.boxes.size(); ++j) {
        DiagramPiece piece = box_piece(diagram, layout.boxes[j], palette, book, hw, hh);
        piece.delay = step_time(core::LayoutStep::Part::Box, j);
        out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace media
