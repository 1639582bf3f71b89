/*
 * Parses a small subset of SVG by hand and replays its shapes as cairo paths, refusing whatever
 * lies outside the subset. draw_simple_svg pulls tags out of the text with next_tag, settles the
 * root's style and viewBox, collects the shape elements, then draws them one by one through shape.
 * Path data runs through a PathReader, which holds the read position, and a PathPen, which holds
 * the current point and what the next command may need from the last one. Refusal travels up as
 * false or an empty optional, and the drawing calls stop at the first one. Tags and attributes are
 * views into the caller's text, so that text must outlive the call.
 */
#include "gui/svg_shapes.hpp"

#include <cairo.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace gui::svg_detail {

namespace {

struct Attribute {
    std::string_view name;
    std::string_view value;
};

// Name and attributes point into the parsed text and own no characters; a Tag is valid for as long
// as that text is.
struct Tag {
    std::string_view name;
    std::vector<Attribute> attributes;
    bool closes = false;       // </name>
    bool self_closed = false;  // <name ... />
};

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next tag from `pos`; none at the end or on anything but a plain tag (text, comments,
// declarations, entities make the text not ours).
std::optional<Tag> next_tag(std::string_view s, size_t& pos, bool& bad) {
    while (pos < s.size() && space(s[pos])) ++pos;
    // The end of the text gives none with `bad` left as it was, while the malformed cases below
    // set it.
    if (pos >= s.size()) return std::nullopt;
    if (s[pos] != '<' || pos + 1 >= s.size() || s[pos + 1] == '!' || s[pos + 1] == '?') {
        bad = true;
        return std::nullopt;
    }
    ++pos;
    Tag tag;
    if (s[pos] == '/') {
        tag.closes = true;
        ++pos;
    }
    const size_t name_start = pos;
    while (pos < s.size() && !space(s[pos]) && s[pos] != '>' && s[pos] != '/') ++pos;
    tag.name = s.substr(name_start, pos - name_start);
    for (;;) {
        while (pos < s.size() && space(s[pos])) ++pos;
        if (pos >= s.size()) break;
        if (s[pos] == '>') {
            ++pos;
            return tag;
        }
        // Tested before an attribute is read, since a '/' would otherwise be taken as the start of
        // an attribute name.
        if (s[pos] == '/' && pos + 1 < s.size() && s[pos + 1] == '>') {
            pos += 2;
            tag.self_closed = true;
            return tag;
        }
        const size_t n = pos;
        while (pos < s.size() && s[pos] != '=' && !space(s[pos]) && s[pos] != '>') ++pos;
        Attribute a{s.substr(n, pos - n), {}};
        // The quote has to follow the '=' directly: `r="2"` and `r='2'` pass, while `r = "2"` and
        // a bare `r` end in refusal.
        if (pos >= s.size() || s[pos] != '=' || pos + 1 >= s.size() || (s[pos + 1] != '"' && s[pos + 1] != '\'')) break;
        const char quote = s[pos + 1];
        pos += 2;
        const size_t v = pos;
        while (pos < s.size() && s[pos] != quote) ++pos;
        if (pos >= s.size()) break;
        a.value = s.substr(v, pos - v);
        ++pos;
        // Values are handed on as raw views with nothing decoded, so one that holds an entity is
        // refused instead of being misread.
        if (a.value.find('&') != std::string_view::npos) break;
        tag.attributes.push_back(a);
    }
    bad = true;
    return std::nullopt;
}

// A plain number, the whole text.
std::optional<double> number(std::string_view v) {
    double out = 0;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, out);
    // from_chars stops at the first character it can't use, so `p != end` turns away "2px" and
    // "50%". It also accepts "inf" and "nan", which the last test drops. Empty text fails as well,
    // as there is no digit to read.
    if (ec != std::errc() || p != end || !std::isfinite(out)) return std::nullopt;
    return out;
}

// What one element paints with, inherited from the svg element.
struct Style {
    bool fill = true;  // SVG's initial fill is black
    bool stroke = false;
    double stroke_width = 1;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
};

// A paint: "none", or a colour drawn opaque (only coverage is kept, so which colour is no matter).
std::optional<bool> paint(std::string_view v) {
    // Tested before the length check below, as "none" has four characters too and would be refused
    // there for lacking a '#'.
    if (v == "none") return false;
    if (v == "currentColor" || v == "black" || v == "white") return true;
    // "#abc" has 4 characters and "#aabbcc" has 7. Other colour names, such as "red" or "blue",
    // are refused, which sends the whole text back to the caller.
    if (v.size() == 4 || v.size() == 7) {
        if (v[0] != '#') return std::nullopt;
        for (char c : v.substr(1))
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        return true;
    }
    return std::nullopt;
}

// Takes a style attribute; false when it is a style one but its value is not ours.
bool style_attribute(Style& st, const Attribute& a, bool& taken) {
    // The caller reads `taken` only after a true return: true means the attribute is dealt with,
    // false means it belongs to the element itself.
    taken = true;
    if (a.name == "fill") {
        auto p = paint(a.value);
        if (!p) return false;
        st.fill = *p;
    } else if (a.name == "stroke") {
        auto p = paint(a.value);
        if (!p) return false;
        st.stroke = *p;
    } else if (a.name == "stroke-width") {
        auto w = number(a.value);
        if (!w || *w < 0) return false;
        st.stroke_width = *w;
    } else if (a.name == "stroke-linecap") {
        if (a.value == "round") st.cap = CAIRO_LINE_CAP_ROUND;
        else if (a.value == "square") st.cap = CAIRO_LINE_CAP_SQUARE;
        else if (a.value == "butt") st.cap = CAIRO_LINE_CAP_BUTT;
        else return false;
    } else if (a.name == "stroke-linejoin") {
        if (a.value == "round") st.join = CAIRO_LINE_JOIN_ROUND;
        else if (a.value == "bevel") st.join = CAIRO_LINE_JOIN_BEVEL;
        else if (a.value == "miter") st.join = CAIRO_LINE_JOIN_MITER;
        else return false;
    } else {
        taken = false;
    }
    return true;
}

// An elliptical arc from the current point (x0, y0) as cubic curves, the way librsvg turns one
// into curves: the centre form of the SVG implementation notes, quarter turns at most a curve.
void arc_to(cairo_t* cr, double x0, double y0, double rx, double ry, double angle, bool large, bool sweep, double x,
            double y) {
    // An arc that ends where it starts draws nothing. Going on would give x1 = y1 = 0 and a
    // division by zero in `k`.
    if (x0 == x && y0 == y) return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // Without one of its radii the arc is a straight line, and the divisions by rx and ry below
    // rely on both being nonzero.
    if (rx == 0 || ry == 0) {
        cairo_line_to(cr, x, y);
        return;
    }
    const double phi = angle * std::numbers::pi / 180.0;
    const double cos_phi = std::cos(phi);
    const double sin_phi = std::sin(phi);
    const double hdx = (x0 - x) / 2;
    const double hdy = (y0 - y) / 2;
    // Half the chord, turned into the ellipse's own axes, so the centre can be found as if the
    // ellipse were not rotated.
    const double x1 = cos_phi * hdx + sin_phi * hdy;
    const double y1 = -sin_phi * hdx + cos_phi * hdy;
    const double lambda = (x1 / rx) * (x1 / rx) + (y1 / ry) * (y1 / ry);
    // The radii are too short to span the two points, so both grow by the same factor until they
    // just do. With radii 1 and points 4 apart, lambda is 4 and the radii become 2, with the
    // centre midway.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    double k = (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1);
    // For radii that were just enlarged the exact value is 0, and rounding may leave it slightly
    // below; the clamp keeps sqrt from giving NaN.
    k = k < 0 ? 0 : std::sqrt(k);
    // Two ellipses of these radii pass through both points, and the sign picks the centre. For a
    // corner from (8, 0) to (10, 2) with radii 2, large false and sweep true, k stays 1 and the
    // centre comes out at (8, 2).
    if (large == sweep) k = -k;
    const double cx1 = k * rx * y1 / ry;
    const double cy1 = -k * ry * x1 / rx;
    const double cx = cos_phi * cx1 - sin_phi * cy1 + (x0 + x) / 2;
    const double cy = sin_phi * cx1 + cos_phi * cy1 + (y0 + y) / 2;
    const double ux = (x1 - cx1) / rx;
    const double uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx;
    const double vy = (-y1 - cy1) / ry;
    // The turn from direction a to direction b towards growing angles, from 0 up to a full turn.
    // From -90 to 0 degrees gives 90; from 0 to -90 gives 270.
    const auto vangle = [](double ax, double ay, double bx, double by) {
        const double a = std::atan2(ay, ax);
        const double b = std::atan2(by, bx);
        return b >= a ? b - a : 2 * std::numbers::pi - (a - b);
    };
    const double theta1 = vangle(1, 0, ux, uy);
    double delta = vangle(ux, uy, vx, vy);
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;
    // Without sweep the arc runs towards falling angles, so the turn is replaced by its
    // complement: 270 degrees becomes -90.
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    // The extra 0.001 keeps a quarter turn that rounding made slightly too large from being split
    // in two; a half turn gives 2 curves.
    const int segments = static_cast<int>(std::ceil(std::abs(delta / (std::numbers::pi * 0.5 + 0.001))));
    const double d = delta / segments;
    double th = theta1;
    for (int i = 0; i < segments; ++i, th += d) {
        const double th0 = th;
        const double th1 = th + d;
        const double half = 0.5 * (th1 - th0);
        // Length of the control arms relative to the radius, for a curve spanning twice `half`. A
        // quarter turn has half = π/4 and gives about 0.5523, the constant that circle uses. For a
        // negative turn t is negative too, which points the arms the other way.
        const double t = (8.0 / 3.0) * std::sin(half * 0.5) * std::sin(half * 0.5) / std::sin(half);
        const double ax1 = rx * (std::cos(th0) - t * std::sin(th0));
        const double ay1 = ry * (std::sin(th0) + t * std::cos(th0));
        const double ax3 = rx * std::cos(th1);
        const double ay3 = ry * std::sin(th1);
        const double ax2 = ax3 + rx * (t * std::sin(th1));
        const double ay2 = ay3 + ry * (-t * std::cos(th1));
        // The points were computed on an unrotated ellipse around the origin; here they are
        // rotated by phi and moved to the centre.
        cairo_curve_to(cr, cx + cos_phi * ax1 - sin_phi * ay1, cy + sin_phi * ax1 + cos_phi * ay1,
                       cx + cos_phi * ax2 - sin_phi * ay2, cy + sin_phi * ax2 + cos_phi * ay2,
                       cx + cos_phi * ax3 - sin_phi * ay3, cy + sin_phi * ax3 + cos_phi * ay3);
    }
    // The last curve ends where the arc does, as the path continues from there.
}

// Reads the numbers and flags of path data, skipping white space and commas before each.
struct PathReader {
    std::string_view d;
    size_t pos = 0;

    void skip() {
        while (pos < d.size() && (space(d[pos]) || d[pos] == ',')) ++pos;
    }
    bool number(double& out) {
        skip();
        if (pos >= d.size()) return false;
        const char* begin = d.data() + pos;
        const char* end = d.data() + d.size();
        // from_chars takes no leading '+'.
        if (*begin == '+') ++begin;
        // Reading stops where the number does, so numbers packed without separators come apart:
        // "10-5" gives 10 and -5, and "1.5.5" gives 1.5 and .5. `pos` moves on only after a
        // success.
        auto [p, ec] = std::from_chars(begin, end, out);
        if (ec != std::errc() || !std::isfinite(out)) return false;
        pos = static_cast<size_t>(p - d.data());
        return true;
    }
    // Takes exactly one character, as flags may be written with nothing after them: in "01.5.5"
    // the flags are 0 and 1 and the end point is .5 .5. Reading them as numbers would swallow the
    // "1" into 1.5.
    bool flag(bool& out) {
        skip();
        if (pos >= d.size() || (d[pos] != '0' && d[pos] != '1')) return false;
        out = d[pos++] == '1';
        return true;
    }
    bool number_next() {
        skip();
        return pos < d.size() &&
               (std::isdigit(static_cast<unsigned char>(d[pos])) || d[pos] == '-' || d[pos] == '+' || d[pos] == '.');
    }
};

// Where the path stands between its commands.
struct PathPen {
    double cx = 0, cy = 0;    // current point
    double sx = 0, sy = 0;    // subpath start
    double rcx = 0, rcy = 0;  // last control point, for S and T
    // Upper-case letter of the command before this one, 0 at the start. It tells whether rcx and
    // rcy are fit for S or T to mirror, since other commands leave them stale.
    char last = 0;
};

// One command `up` (upper case), its numbers read from `in`, relative to (ox, oy); false when they
// are malformed or the command is unknown.
bool path_command(cairo_t* cr, PathReader& in, PathPen& pen, char up, double ox, double oy) {
    double v[7];
    const auto numbers = [&](int n) {
        for (int i = 0; i < n; ++i)
            if (!in.number(v[i])) return false;
        return true;
    };
    switch (up) {
    case 'M':
        if (!numbers(2)) return false;
        // A move also opens a new subpath, so the point that Z returns to is set along with the
        // current one.
        pen.cx = pen.sx = ox + v[0];
        pen.cy = pen.sy = oy + v[1];
        cairo_move_to(cr, pen.cx, pen.cy);
        break;
    case 'L':
        if (!numbers(2)) return false;
        pen.cx = ox + v[0];
        pen.cy = oy + v[1];
        cairo_line_to(cr, pen.cx, pen.cy);
        break;
    case 'H':
        if (!numbers(1)) return false;
        pen.cx = ox + v[0];
        cairo_line_to(cr, pen.cx, pen.cy);
        break;
    case 'V':
        if (!numbers(1)) return false;
        pen.cy = oy + v[0];
        cairo_line_to(cr, pen.cx, pen.cy);
        break;
    case 'C':
    case 'S': {
        double x1, y1;
        if (up == 'C') {
            if (!numbers(6)) return false;
            x1 = ox + v[0];
            y1 = oy + v[1];
        } else {
            if (!numbers(4)) return false;
            // The first control point mirrors the last one through the current point: at (10, 10)
            // after a control point at (8, 6) it is (12, 14). After anything but C or S it is the
            // current point itself.
            const bool follows = pen.last == 'C' || pen.last == 'S';
            x1 = follows ? 2 * pen.cx - pen.rcx : pen.cx;
            y1 = follows ? 2 * pen.cy - pen.rcy : pen.cy;
            // Shifts the four numbers to where C has its last four, so both share the code below.
            // The end point has to move first, or v[2] and v[3] would be overwritten before they
            // are copied.
            v[4] = v[2], v[5] = v[3], v[2] = v[0], v[3] = v[1];
        }
        pen.rcx = ox + v[2];
        pen.rcy = oy + v[3];
        pen.cx = ox + v[4];
        pen.cy = oy + v[5];
        cairo_curve_to(cr, x1, y1, pen.rcx, pen.rcy, pen.cx, pen.cy);
        break;
    }
    case 'Q':
    case 'T': {
        double qx, qy;
        if (up == 'Q') {
            if (!numbers(4)) return false;
            qx = ox + v[0];
            qy = oy + v[1];
            v[0] = v[2], v[1] = v[3];
        } else {
            if (!numbers(2)) return false;
            const bool follows = pen.last == 'Q' || pen.last == 'T';
            qx = follows ? 2 * pen.cx - pen.rcx : pen.cx;
            qy = follows ? 2 * pen.cy - pen.rcy : pen.cy;
        }
        const double x = ox + v[0];
        const double y = oy + v[1];
        // cairo has no quadratic curve; the same curve as a cubic has its control points two
        // thirds of the way from either end to `q`. Along one axis, from 0 to 6 with control 3,
        // they fall at 2 and 4.
        cairo_curve_to(cr, pen.cx + 2.0 / 3.0 * (qx - pen.cx), pen.cy + 2.0 / 3.0 * (qy - pen.cy),
                       x + 2.0 / 3.0 * (qx - x), y + 2.0 / 3.0 * (qy - y), x, y);
        // Keeps the quadratic control point and not a cubic one, because a following T mirrors
        // this one.
        pen.rcx = qx;
        pen.rcy = qy;
        pen.cx = x;
        pen.cy = y;
        break;
    }
    case 'A': {
        bool large = false, sweep = false;
        // The flags sit between the angle and the end point and need their own reader, so this
        // command can't go through `numbers`.
        if (!in.number(v[0]) || !in.number(v[1]) || !in.number(v[2]) || !in.flag(large) || !in.flag(sweep) ||
            !in.number(v[3]) || !in.number(v[4]))
            return false;
        const double x = ox + v[3];
        const double y = oy + v[4];
        // arc_to gets its start from the pen, which therefore has to match cairo's current point;
        // it is moved on only afterwards.
        arc_to(cr, pen.cx, pen.cy, v[0], v[1], v[2], large, sweep, x, y);
        pen.cx = x;
        pen.cy = y;
        break;
    }
    case 'Z':
        cairo_close_path(cr);
        // A relative command after the close counts from the subpath's start, where cairo's
        // current point is then as well.
        pen.cx = pen.sx;
        pen.cy = pen.sy;
        break;
    default: return false;
    }
    return true;
}

// Path data into `cr`; false on anything malformed.
bool path_data(cairo_t* cr, std::string_view d) {
    PathReader in{d};
    PathPen pen;
    char command = 0;
    for (;;) {
        in.skip();
        if (in.pos >= d.size()) return true;
        if (std::isalpha(static_cast<unsigned char>(d[in.pos]))) {
            command = d[in.pos++];
        } else if (command == 0) {
            return false;
        } else if (command == 'M') {
            // "M1 2 3 4 5 6" is a move to (1, 2) and lines to (3, 4) and (5, 6). Other commands
            // simply repeat while numbers follow.
            command = 'L';  // numbers after a move are lines
        } else if (command == 'm') {
            command = 'l';
        }
        const bool rel = std::islower(static_cast<unsigned char>(command));
        // Taken from the pen before the command runs, so all points of a relative curve count from
        // its start and not from one another. A leading 'm' counts from (0, 0).
        const double ox = rel ? pen.cx : 0;
        const double oy = rel ? pen.cy : 0;
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        if (!path_command(cr, in, pen, up, ox, oy)) return false;
        pen.last = up;
        if (up == 'Z' && in.number_next()) return false;
    }
}

// A circle as librsvg builds one: four curves from its rightmost point, clockwise.
void circle(cairo_t* cr, double cx, double cy, double r) {
    // Control arm length for a quarter circle of radius 1, 4/3 · (√2 - 1).
    constexpr double k = 0.5522847498;
    cairo_move_to(cr, cx + r, cy);
    cairo_curve_to(cr, cx + r, cy + k * r, cx + k * r, cy + r, cx, cy + r);
    cairo_curve_to(cr, cx - k * r, cy + r, cx - r, cy + k * r, cx - r, cy);
    cairo_curve_to(cr, cx - r, cy - k * r, cx - k * r, cy - r, cx, cy - r);
    cairo_curve_to(cr, cx + k * r, cy - r, cx + r, cy - k * r, cx + r, cy);
    cairo_close_path(cr);
}

// A rectangle as librsvg builds one: from the top edge, its corners as arcs.
void rect(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
    // Corners can't take more than half a side: a width of 10 with rx 8 gets 5, and the straight
    // part of the top edge shrinks to nothing. Each radius is limited on its own, so round corners
    // may become elliptical.
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w, y);
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x, y + h);
        cairo_close_path(cr);
        return;
    }
    cairo_move_to(cr, x + rx, y);
    cairo_line_to(cr, x + w - rx, y);
    arc_to(cr, x + w - rx, y, rx, ry, 0, false, true, x + w, y + ry);
    cairo_line_to(cr, x + w, y + h - ry);
    arc_to(cr, x + w, y + h - ry, rx, ry, 0, false, true, x + w - rx, y + h);
    cairo_line_to(cr, x + rx, y + h);
    arc_to(cr, x + rx, y + h, rx, ry, 0, false, true, x, y + h - ry);
    cairo_line_to(cr, x, y + ry);
    arc_to(cr, x, y + ry, rx, ry, 0, false, true, x + rx, y);
    cairo_close_path(cr);
}

// One shape element into `cr`'s path; false when it is not one of ours or is malformed.
bool shape(cairo_t* cr, const Tag& tag, Style& st) {
    std::string_view d;
    double n[7] = {0, 0, 0, 0, 0, -1, -1};  // cx cy r x y | rx ry (-1: not given), or x y width height
    double width = 0, height = 0;
    for (const Attribute& a : tag.attributes) {
        bool taken = false;
        // `st` is changed in place, so the element's own attributes override what it was given
        // from the root.
        if (!style_attribute(st, a, taken)) return false;
        if (taken) continue;
        std::optional<double> v;
        if (a.name != "d") {
            v = number(a.value);
            if (!v) return false;
        }
        // `v` is empty for "d" alone, and a "d" outside a path matches no branch and is refused,
        // so no `*v` reads an empty value. An attribute unknown here, such as "transform", is
        // refused too, since ignoring it would draw the wrong picture.
        if (a.name == "d" && tag.name == "path") d = a.value;
        else if (a.name == "cx" && tag.name == "circle") n[0] = *v;
        else if (a.name == "cy" && tag.name == "circle") n[1] = *v;
        else if (a.name == "r" && tag.name == "circle") n[2] = *v;
        else if (a.name == "x" && tag.name == "rect") n[3] = *v;
        else if (a.name == "y" && tag.name == "rect") n[4] = *v;
        else if (a.name == "rx" && tag.name == "rect") n[5] = *v;
        else if (a.name == "ry" && tag.name == "rect") n[6] = *v;
        else if (a.name == "width" && tag.name == "rect") width = *v;
        else if (a.name == "height" && tag.name == "rect") height = *v;
        else return false;
    }
    // A path without data yields an empty path and still counts as drawn.
    if (tag.name == "path") return path_data(cr, d);
    if (tag.name == "circle") {
        if (n[2] > 0) circle(cr, n[0], n[1], n[2]);
        return true;
    }
    if (width <= 0 || height <= 0) return true;
    double rx = n[5], ry = n[6];
    // One radius given alone serves for both: rx 3 without ry gives 3 and 3. With neither, both
    // stay at -1 and are raised to 0 below, which means square corners.
    if (rx < 0) rx = ry;
    if (ry < 0) ry = rx;
    rect(cr, n[3], n[4], width, height, std::max(rx, 0.0), std::max(ry, 0.0));
    return true;
}

}  // namespace

bool draw_simple_svg(std::string_view text, cairo_t* cr, int width, int height) {
    size_t pos = 0;
    bool bad = false;
    auto root = next_tag(text, pos, bad);
    if (!root || root->closes || root->self_closed || root->name != "svg") return false;
    Style base;
    std::optional<double> box[4];
    for (const Attribute& a : root->attributes) {
        bool taken = false;
        if (!style_attribute(base, a, taken)) return false;
        // The root's width and height are passed over because the caller decides the size; the
        // viewBox alone sets the coordinates.
        if (taken || a.name == "xmlns" || a.name == "width" || a.name == "height") continue;
        if (a.name != "viewBox") return false;
        std::string_view v = a.value;
        for (auto& b : box) {
            size_t i = 0;
            while (i < v.size() && (space(v[i]) || v[i] == ',')) ++i;
            size_t j = i;
            while (j < v.size() && !space(v[j]) && v[j] != ',') ++j;
            b = number(v.substr(i, j - i));
            v.remove_prefix(j);
        }
    }
    // A missing viewBox leaves all four empty, and a short or malformed one leaves at least one
    // so; both end here.
    for (const auto& b : box)
        if (!b) return false;
    // The scale below divides by these two, so zero or negative sizes are refused.
    if (!(*box[2] > 0) || !(*box[3] > 0)) return false;
    // Every element is read before anything is drawn, so a text not ours draws nothing.
    std::vector<Tag> shapes;
    for (;;) {
        auto tag = next_tag(text, pos, bad);
        if (!tag) return false;
        if (tag->closes) {
            if (tag->name != "svg") return false;
            break;
        }
        // Shapes have to be written as `<path ... />`. An opening tag, such as a group with
        // children, is refused, so the list stays flat and the root's style is the only one to
        // inherit.
        if (!tag->self_closed) return false;
        shapes.push_back(std::move(*tag));
    }
    while (pos < text.size() && space(text[pos])) ++pos;
    if (pos != text.size()) return false;
    // The viewBox fitted to the picture and centred (xMidYMid meet).
    const double scale = std::min(width / *box[2], height / *box[3]);
    cairo_save(cr);
    // Set before the scaling, so the offset is in target units. A viewBox of 0 0 24 12 on 48 x 48
    // has scale 2, fills the width and is moved down by (48 - 24) / 2 = 12.
    cairo_translate(cr, (width - *box[2] * scale) / 2 - *box[0] * scale,
                    (height - *box[3] * scale) / 2 - *box[1] * scale);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    bool ok = true;
    for (const Tag& tag : shapes) {
        // A fresh copy for each element, so one shape's attributes don't leak into the next.
        Style st = base;
        cairo_new_path(cr);
        if (!shape(cr, tag, st)) {
            // Attributes and path data are checked only while drawing, so earlier shapes may
            // already be on the surface when this fails.
            ok = false;
            break;
        }
        // The path is kept for the stroke, which goes on top of the fill as SVG orders them.
        if (st.fill) cairo_fill_preserve(cr);
        if (st.stroke && st.stroke_width > 0) {
            cairo_set_line_width(cr, st.stroke_width);
            cairo_set_line_cap(cr, st.cap);
            cairo_set_line_join(cr, st.join);
            // SVG's initial miter limit is 4, while cairo starts at 10 and would draw longer
            // spikes at sharp corners.
            cairo_set_miter_limit(cr, 4);
            cairo_stroke_preserve(cr);
        }
    }
    // cairo_restore doesn't bring back the path, so it is cleared here, after a failure as well,
    // and the caller gets `cr` without leftovers.
    cairo_new_path(cr);
    cairo_restore(cr);
    return ok;
}

}  // namespace gui::svg_detail
