/*
 * Renders a diagram clip as it looks at one moment and supplies the pixel routines for its paper
 * and lines. diagram_overlays_at reads the diagram stored with the clip, lays it out and returns
 * text layers from back to front, with opacity, scale and progress already worked out for that
 * time. fill_paper, draw_segment and draw_connector blend straight into packed BGRA bytes, and
 * draw_connector takes its shape and progress from such a layer. diagram_previews runs the path
 * from sample texts to layers to a double-size canvas, then shrinks the result. Nothing is kept
 * between calls, so the same clip and time give the same layers.
 */
#include "media/graphics/diagram_render.hpp"

#include <algorithm>
#include <cmath>

#include "base/float.hpp"
#include "base/unicode.hpp"
#include "core/graphics/diagram_layout.hpp"
#include "core/graphics/diagram_record.hpp"
#include "media/text/raster.hpp"

namespace media {

namespace {

// The position in this table is the palette number that diagram_palette takes. Each row holds six
// colours, which is why box colours are reduced modulo 6.
constexpr DiagramPalette diagram_palette_table[] = {
    {"Warm", {"#F2C933", "#E8852B", "#5E8B2E", "#9FCFE6", "#4FA9D8", "#1F5FA6"}},
    {"Bold", {"#7C3AED", "#DB2777", "#2563EB", "#0D9488", "#EA580C", "#334155"}},
    {"Calm", {"#5B7C99", "#7FA38C", "#C9A66B", "#A5889B", "#6C8EAD", "#475569"}},
};

std::uint8_t diagram_blend_byte(float old, float paint, float a) {
    const float v = old * (1.0f - a) + paint * a;
    return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
}

// Bytes are blue, green, red, alpha, while the colour comes in as red, green, blue. Alpha moves
// towards 255 by the same share: 0 with a = 0.5 becomes 128, and an opaque pixel stays opaque.
inline void diagram_blend(std::uint8_t* p, float r, float g, float b, float a) {
    p[0] = diagram_blend_byte(p[0], b, a);
    p[1] = diagram_blend_byte(p[1], g, a);
    p[2] = diagram_blend_byte(p[2], r, a);
    p[3] = static_cast<std::uint8_t>(
        std::clamp(std::round(255.0f - (255.0f - static_cast<float>(p[3])) * (1.0f - a)), 0.0f, 255.0f));
}

std::string_view diagram_box_words(const core::LayoutBox& box, const core::Diagram& d) {
    if (const auto* lit = std::get_if<std::string_view>(&box.text.value)) return *lit;
    const std::size_t i = std::get<std::size_t>(box.text.value);
    return i < d.texts.size() ? std::string_view(d.texts[i]) : std::string_view();
}

// Triangle-filter resampling of one axis; the picture is premultiplied, so channels mix directly.
std::vector<float> diagram_resample_weights(std::uint32_t src, std::uint32_t dst, std::vector<std::uint32_t>& first,
                                            std::vector<std::uint32_t>& count) {
    // Weights of all output pixels go into one list, one after another; first and count tell which
    // source pixels each run covers. When shrinking, the triangle widens with the ratio so that no
    // source pixel is skipped; when enlarging, it stays one pixel to each side.
    const double ratio = static_cast<double>(src) / static_cast<double>(dst);
    const double support = std::max(ratio, 1.0);
    std::vector<float> weights;
    first.assign(dst, 0);
    count.assign(dst, 0);
    for (std::uint32_t x = 0; x < dst; ++x) {
        const double centre = (x + 0.5) * ratio;
        const auto lo = static_cast<std::int64_t>(std::floor(centre - support));
        const auto hi = static_cast<std::int64_t>(std::ceil(centre + support));
        // The window is cut at the picture's edges and the rest is scaled to sum to 1, so borders
        // do not darken. From 4 to 2 pixels, output 0 reads sources 0 to 2 with 0.75, 0.75 and
        // 0.25, which become about 0.43, 0.43 and 0.14.
        const std::int64_t a = std::max<std::int64_t>(lo, 0);
        const std::int64_t b = std::min<std::int64_t>(hi, src);
        double total = 0.0;
        std::vector<double> w;
        for (std::int64_t i = a; i < b; ++i) {
            const double d = std::fabs((static_cast<double>(i) + 0.5 - centre) / support);
            w.push_back(std::max(0.0, 1.0 - d));
            total += w.back();
        }
        first[x] = static_cast<std::uint32_t>(a);
        count[x] = static_cast<std::uint32_t>(w.size());
        for (double v : w) weights.push_back(static_cast<float>(total > 0.0 ? v / total : 0.0));
    }
    return weights;
}

// Shrinks the width first into a float picture of the old height, then the height. Rounding
// happens once, at the end, so the two passes do not add up their errors.
BgraFrame diagram_downscale(const BgraFrame& src, std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint32_t> fx, cx, fy, cy;
    const std::vector<float> wx = diagram_resample_weights(src.width, w, fx, cx);
    const std::vector<float> wy = diagram_resample_weights(src.height, h, fy, cy);
    std::vector<float> mid(std::size_t(w) * src.height * 4, 0.0f);
    for (std::uint32_t y = 0; y < src.height; ++y) {
        // The column weights are the same for every row, so the running index starts again here;
        // the index for the row weights below runs on through the whole height.
        std::size_t k = 0;
        for (std::uint32_t x = 0; x < w; ++x) {
            for (std::uint32_t i = 0; i < cx[x]; ++i, ++k) {
                const std::uint8_t* p = src.data.data() + (std::size_t(y) * src.width + fx[x] + i) * 4;
                for (int c = 0; c < 4; ++c) mid[(std::size_t(y) * w + x) * 4 + std::size_t(c)] += wx[k] * p[c];
            }
        }
    }
    BgraFrame out;
    out.width = w;
    out.height = h;
    out.data.resize(std::size_t(w) * h * 4);
    std::size_t k = 0;
    for (std::uint32_t y = 0; y < h; ++y) {
        std::vector<float> acc(std::size_t(w) * 4, 0.0f);
        for (std::uint32_t j = 0; j < cy[y]; ++j, ++k)
            for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += wy[k] * mid[std::size_t(fy[y] + j) * w * 4 + i];
        for (std::size_t i = 0; i < acc.size(); ++i)
            out.data[std::size_t(y) * w * 4 + i] =
                static_cast<std::uint8_t>(std::clamp(std::round(acc[i]), 0.0f, 255.0f));
    }
    return out;
}

}  // namespace

const DiagramPalette& diagram_palette(std::uint64_t number) {
    // A number past the table takes the last palette.
    return diagram_palette_table[std::min<std::uint64_t>(number, 2)];
}

std::string_view diagram_ink(bool paper) { return paper ? "#2B2B2B" : "#FFFFFF"; }

// Chooses dark or white words by the box's weighted brightness. #F2C933 comes to about 196 and
// gets dark words; #E8852B comes to about 152 and gets white ones.
std::string_view diagram_words_color(std::string_view box_color) {
    const Rgb c = parse_hex_color(box_color);
    const float brightness =
        0.587f * static_cast<float>(c.g) + 0.299f * static_cast<float>(c.r) + 0.114f * static_cast<float>(c.b);
    return brightness > 170.0f ? "#2B2410" : "#FFFFFF";
}

float diagram_label_size(bool portrait) { return portrait ? 0.02f : 0.034f; }

// Here t counts seconds from the clip's start. A clip without a readable diagram gives an empty
// list.
std::vector<TextLayer> diagram_overlays_at(const core::TextClip& clip, double t, core::FrameFormat format) {
    std::vector<TextLayer> out;
    const core::JsonObject* holder = core::diagram_holder(clip);
    if (holder == nullptr) return out;
    const std::optional<core::Diagram> diagram = core::diagram_from_extras(*holder);
    if (!diagram) return out;
    const auto [fw, fh] = core::nominal_frame_size(format);
    const bool portrait = core::is_portrait_size(fw, fh);
    const core::DiagramLayout layout = core::diagram_layout(diagram->kind, portrait);
    const DiagramPalette& palette = diagram_palette(diagram->palette);
    // Everything fades together over the last 0.3 s: in an 8 s clip, t = 7.85 gives 0.5. Taking
    // the smaller of this and a part's own fade-in keeps short clips from jumping.
    const float fade = static_cast<float>(std::clamp((clip.duration - t) / 0.3, 0.0, 1.0));
    const std::string ink(diagram_ink(diagram->paper));

    // Each layer starts out as fully drawn, at normal scale and belonging to the clip; the code
    // below changes only what is animated.
    const auto base_layer = [&]() {
        TextLayer l;
        l.clip_id = clip.id;
        l.draw = 1.0f;
        l.accent_progress = 1.0f;
        l.scale = 1.0f;
        return l;
    };
    // The delay comes from the part's place in the step order, by the same rule as in
    // diagram_pieces, so the animation and the separate pieces keep the same timing.
    const auto step_time = [&](core::LayoutStep::Part part, std::size_t index) {
        for (std::size_t k = 0; k < layout.order.size(); ++k)
            if (layout.order[k].part == part && layout.order[k].index == index) return core::diagram_step_time(k);
        return core::diagram_step_time(layout.order.size());
    };

    if (diagram->paper) {
        TextLayer l = base_layer();
        l.style.paper = true;
        l.style.outline = false;
        // The paper has no step of its own; it fades in during the first quarter second.
        l.opacity = std::min(static_cast<float>(std::clamp(4.0 * t, 0.0, 1.0)), fade);
        out.push_back(std::move(l));
    }
    for (std::size_t i = 0; i < layout.connectors.size(); ++i) {
        const core::Connector& c = layout.connectors[i];
        const double e = step_time(core::LayoutStep::Part::Connector, i);
        const float p = static_cast<float>(std::clamp((t - e) / 0.45, 0.0, 1.0));
        // A part whose time has not come adds no layer at all, and this form of the test also
        // drops a NaN progress.
        if (!(p > 0.0f)) continue;
        const auto ends = core::connector_ends(c, layout.boxes, portrait, fw, fh);
        if (!ends) continue;
        TextLayer line = base_layer();
        line.style.color = ink;
        line.style.outline = false;
        line.style.line = core::LineShape{ends->x1 - ends->x0, ends->y1 - ends->y0, c.bend, c.dashed, c.head};
        line.x = ends->x0;
        line.y = ends->y0;
        // The line grows from its start through this progress, which draw_connector reads, so its
        // opacity follows the closing fade only. The label cannot grow and uses the progress as
        // its opacity instead.
        line.accent_progress = p;
        line.opacity = fade;
        out.push_back(std::move(line));
        if (c.label && *c.label < diagram->labels.size() &&
            !base::trim_white_space(diagram->labels[*c.label]).empty()) {
            TextLayer label = base_layer();
            label.text = diagram->labels[*c.label];
            label.style.font = "inter";
            label.style.color = ink;
            label.style.size = diagram_label_size(portrait);
            label.style.outline = !diagram->paper;
            const float mx = (ends->x0 + ends->x1) / 2.0f;
            const float my = (ends->y0 + ends->y1) / 2.0f;
            if (std::fabs(ends->y1 - ends->y0) < 0.02f) {
                label.x = mx;
                label.y = my - 0.045f;
            } else {
                label.x = mx + 0.08f;
                label.y = my;
            }
            label.opacity = std::min(p, fade);
            out.push_back(std::move(label));
        }
    }
    for (std::size_t j = 0; j < layout.boxes.size(); ++j) {
        const core::LayoutBox& box = layout.boxes[j];
        const double e = step_time(core::LayoutStep::Part::Box, j);
        const float p = static_cast<float>(std::clamp((t - e) / 0.35, 0.0, 1.0));
        if (!(p > 0.0f)) continue;
        TextLayer l = base_layer();
        l.text = std::string(diagram_box_words(box, *diagram));
        const std::string_view color = palette.colors[box.color % 6];
        l.style.font = "inter-black";
        l.style.color = std::string(diagram_words_color(color));
        l.style.background = std::string(color);
        l.style.size = box.size;
        l.style.box_min = box.box_min;
        l.style.shape = box.shape;
        l.style.outline = false;
        l.style.shadow = false;
        // The box pops in over 0.35 s. The sine term lifts the scale slightly past full size
        // before it settles: p = 0.5 gives 0.98, p = 0.8 about 1.03 and p = 1 gives 1.
        const float ease = 1.0f - (1.0f - p) * (1.0f - p);
        l.opacity = std::min(ease, fade);
        l.scale = 0.6f + 0.4f * ease + 0.08f * std::sin(3.14159265f * p);
        l.x = box.x;
        l.y = box.y;
        out.push_back(std::move(l));
    }
    return out;
}

void fill_paper(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, float opacity) {
    // A buffer too short for the given sides is left untouched, because the loops below write
    // without checks.
    if (width == 0 || height == 0 || frame.size() < std::size_t(width) * height * 4) return;
    const float a = std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    // The two waves split by the angle-sum rule into per-column and per-row factors, so a frame
    // costs W + H sines instead of two per pixel.
    std::vector<double> s1(width), c1(width), s2(width), c2(width);
    for (std::uint32_t x = 0; x < width; ++x) {
        const float u = static_cast<float>(x) / W;
        s1[x] = std::sin(static_cast<double>(7.3f * u));
        c1[x] = std::cos(static_cast<double>(7.3f * u));
        s2[x] = std::sin(static_cast<double>(2.2f * u));
        c2[x] = std::cos(static_cast<double>(2.2f * u));
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        const float v = static_cast<float>(y) / H;
        const double sb = std::sin(static_cast<double>(3.1f * v));
        const double cb = std::cos(static_cast<double>(3.1f * v));
        const double sd = std::sin(static_cast<double>(5.7f * v));
        const double cd = std::cos(static_cast<double>(5.7f * v));
        const float dv = (v - 0.5f) * (v - 0.5f);
        std::uint8_t* row = frame.data() + std::size_t(y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / W;
            // The grain is a hash of the pixel's position, relying on unsigned wrap-around. It
            // does not depend on time, so the paper does not flicker between frames.
            const std::uint32_t n = ((x * 73856093u) ^ (y * 19349663u)) % 1000u;
            const float wave1 = static_cast<float>(s1[x] * cb + c1[x] * sb);  // sin(7.3u + 3.1v)
            const float wave2 = static_cast<float>(s2[x] * cd - c2[x] * sd);  // sin(2.2u − 5.7v)
            // Brightness starts at 238; the waves move it by up to 6, the grain by up to 3.5, and
            // the corners lose up to 10. Green is then 6 and blue 16 below red, which gives the
            // warm tint.
            const float e = 238.0f + 6.0f * (0.5f * wave1 + 0.5f * wave2) +
                            7.0f * (static_cast<float>(n) / 1000.0f - 0.5f) - 20.0f * ((u - 0.5f) * (u - 0.5f) + dv);
            const float r = std::trunc(std::clamp(e, 0.0f, 255.0f));
            const float g = std::trunc(std::clamp(e - 6.0f, 0.0f, 255.0f));
            const float b = std::trunc(std::clamp(e - 16.0f, 0.0f, 255.0f));
            diagram_blend(row + std::size_t(x) * 4, r, g, b, a);
        }
    }
}

// Coordinates and thickness are in pixels. Each pixel near the segment is blended by its distance
// to the nearest point on it.
void draw_segment(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, float x0, float y0,
                  float x1, float y1, float thickness, std::uint8_t r, std::uint8_t g, std::uint8_t b, float opacity) {
    if (width == 0 || height == 0 || frame.size() < std::size_t(width) * height * 4) return;
    const float rad = thickness / 2.0f;
    // Only the segment's bounding box is visited, widened by half the thickness and one pixel for
    // the soft edge. The saturating cast keeps far-off coordinates in range, and a segment outside
    // the frame leaves an empty loop.
    const std::int64_t c0 = base::saturating_cast<std::int32_t>(std::max(std::min(x0, x1) - rad - 1.0f, 0.0f));
    const std::int64_t c1 = std::min<std::int64_t>(
        width, base::saturating_cast<std::int32_t>(std::max(std::max(x0, x1) + rad + 1.0f, 0.0f)));
    const std::int64_t r0 = base::saturating_cast<std::int32_t>(std::max(std::min(y0, y1) - rad - 1.0f, 0.0f));
    const std::int64_t r1 = std::min<std::int64_t>(
        height, base::saturating_cast<std::int32_t>(std::max(std::max(y0, y1) + rad + 1.0f, 0.0f)));
    const float vx = x1 - x0;
    const float vy = y1 - y0;
    // The lower limit avoids dividing by zero when both ends coincide; such a segment comes out as
    // a round dot.
    const float len2 = std::max(vx * vx + vy * vy, 0.000001f);
    for (std::int64_t row = r0; row < r1; ++row) {
        const float qy = static_cast<float>(row) + 0.5f;
        std::uint8_t* line = frame.data() + std::size_t(row) * width * 4;
        for (std::int64_t col = c0; col < c1; ++col) {
            const float qx = static_cast<float>(col) + 0.5f;
            // Holding the position to 0 … 1 measures from the end points beyond either end, which
            // makes the caps round.
            const float s = std::clamp(((qx - x0) * vx + (qy - y0) * vy) / len2, 0.0f, 1.0f);
            const float dx = x0 + s * vx - qx;
            const float dy = y0 + s * vy - qy;
            // The edge is one pixel wide: with thickness 4, a centre 1.5 px away is fully covered,
            // one at 2 px half and one at 2.5 px not at all.
            const float cover = std::clamp(rad + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            if (cover > 0.0f) diagram_blend(line + std::size_t(col) * 4, r, g, b, cover * opacity);
        }
    }
}

void draw_connector(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, const TextLayer& layer,
                    std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (!layer.style.line || width == 0 || height == 0) return;
    const core::LineShape& ls = *layer.style.line;
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const float p0x = layer.x * W;
    const float p0y = layer.y * H;
    const float p1x = (layer.x + ls.dx) * W;
    const float p1y = (layer.y + ls.dy) * H;
    const float len = std::hypot(p1x - p0x, p1y - p0y);
    // Lines shorter than a pixel have no usable direction, and non-finite ends would spoil all
    // later sums.
    if (!(len >= 1.0f) || !std::isfinite(len)) return;
    const float bend = std::isfinite(ls.bend) ? ls.bend : 0.0f;
    // The control point sits off the middle, at a right angle to the line, by bend times its
    // length. From (0, 0) to (100, 0) with bend 0.2 it is (50, 20), and the curve itself passes
    // through (50, 10).
    const float cx = (p0x + p1x) / 2.0f - (p1y - p0y) * bend;
    const float cy = (p0y + p1y) / 2.0f + (p1x - p0x) * bend;
    float bx[97];
    float by[97];
    for (int i = 0; i <= 96; ++i) {
        const float s = static_cast<float>(i) / 96.0f;
        const float a = (1.0f - s) * (1.0f - s);
        const float m = 2.0f * (1.0f - s) * s;
        const float c = s * s;
        bx[i] = a * p0x + m * cx + c * p1x;
        by[i] = a * p0y + m * cy + c * p1y;
    }
    const float thickness = std::max(std::min(W, H) * 0.006f, 2.0f);
    float L = 0.0f;
    // The curve's length is summed first so that progress means a share of the drawn length. Equal
    // steps of the curve parameter are not equally long on a bent line.
    for (int i = 0; i < 96; ++i) L += std::hypot(bx[i + 1] - bx[i], by[i + 1] - by[i]);
    const float progress = std::isnan(layer.accent_progress) ? 0.0f : layer.accent_progress;
    const float shown = std::clamp(progress, 0.0f, 1.0f) * L;
    float done = 0.0f;
    for (int i = 0; i < 96; ++i) {
        if (done >= shown) break;
        const float D = std::hypot(bx[i + 1] - bx[i], by[i + 1] - by[i]);
        // The piece in which the shown length ends is drawn only in part, so the tip moves
        // smoothly instead of jumping from point to point.
        const float gfrac = std::min((shown - done) / D, 1.0f);
        // Dashes and gaps are each four thicknesses long, 24 px at thickness 6. The choice is made
        // at the start of a piece, so dash ends fall on the curve's sample points.
        const bool gap = ls.dashed && static_cast<std::int64_t>(std::floor(done / (4.0f * thickness))) % 2 != 0;
        if (!gap)
            draw_segment(frame, width, height, bx[i], by[i], bx[i] + (bx[i + 1] - bx[i]) * gfrac,
                         by[i] + (by[i + 1] - by[i]) * gfrac, thickness, r, g, b, layer.opacity);
        done += D;
    }
    // The head waits until the line has almost arrived. Its direction comes from the last six
    // pieces, so it follows the curve's end and not the straight line between the ends.
    if (ls.head && progress >= 0.98f) {
        const float dx0 = bx[96] - bx[90];
        const float dy0 = by[96] - by[90];
        const float dl = std::max(std::hypot(dx0, dy0), 0.001f);
        const float dx = dx0 / dl;
        const float dy = dy0 / dl;
        const float hl = 5.0f * thickness;
        const float basex = bx[96] - hl * dx;
        const float basey = by[96] - hl * dy;
        // Two strokes run from points five thicknesses back and three to either side, and meet at
        // the tip as an open arrow.
        for (float k : {-1.0f, 1.0f})
            draw_segment(frame, width, height, basex + k * 0.6f * hl * -dy, basey + k * 0.6f * hl * dx, bx[96], by[96],
                         thickness, r, g, b, layer.opacity);
    }
}

std::vector<BgraFrame> diagram_previews(const FontBook& book, std::span<const core::DiagramKind> kinds,
                                        std::uint32_t width, std::uint32_t height, core::FrameFormat format) {
    std::vector<BgraFrame> out;
    out.reserve(kinds.size());
    for (core::DiagramKind kind : kinds) {
        core::TextClip clip;
        clip.id = "diagram-preview";
        clip.start = 0.0;
        clip.duration = 8.0;
        clip.extra = core::diagram_extras(core::diagram_sample_texts(kind));
        BgraFrame canvas;
        canvas.width = 2 * width;
        canvas.height = 2 * height;
        canvas.data.resize(canvas.expected_size());
        // The buffer's resize leaves new bytes uninitialised, so the canvas must be filled with
        // opaque black before anything is blended onto it.
        for (std::size_t i = 0; i < canvas.data.size(); i += 4) {
            canvas.data[i] = canvas.data[i + 1] = canvas.data[i + 2] = 0;
            canvas.data[i + 3] = 255;
        }
        // At 7.5 s of 8 the closing fade has not begun, as 0.5 / 0.3 is held to 1, so parts whose
        // steps are over show at full strength.
        const std::vector<TextLayer> layers = diagram_overlays_at(clip, 7.5, format);
        draw_text_premultiplied(book, canvas, layers);
        // A zero side gives an empty picture instead of none, so results keep the same positions
        // as the kinds.
        out.push_back(width == 0 || height == 0 ? BgraFrame{} : diagram_downscale(canvas, width, height));
    }
    return out;
}

}  // namespace media
